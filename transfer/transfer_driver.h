#pragma once
// Fills a prepared key with the content of the source: from an ISO image by
// extracting the whole image and carrying out the definition's file-system
// commands; from a CD/DVD by running the product's creation script and
// judging its work by the bytes in use on the key.
//
// Runs on the transfer's own thread. Only Progress and the script's process
// id in SourceMedia are read from elsewhere while it runs.

#include <atomic>
#include <cstdint>
#include <string>

#include "common/copy/copy_progress.h"
#include "media/source_media.h"
#include "transfer/script_runner.h"
#include "transfer/transfer_host.h"
#include "transfer/transfer_progress.h"
#include "transfer/volume_usage.h"

class TransferDriver {
public:
  // A script that leaves the key this many bytes or more short of the disc
  // has not finished its work.
  static constexpr int64_t CompletenessLimit = 5242880;

  TransferDriver(SourceMedia& source, TransferHost& host, ScriptRunner& scripts, VolumeUsage& volumes);
  TransferDriver(const TransferDriver&) = delete;
  TransferDriver& operator=(const TransferDriver&) = delete;

  // Fills the key of `keyLetter`, into the source's multi-boot directory
  // when it has one and `multiBootPlacement` is true. Returns true when the
  // content is on the key; every failure it can see is shown and ends the
  // process, so false only reaches a host that lets a test go on.
  bool Transfer(char keyLetter, bool multiBootPlacement);

  // Asks the running transfer to end at its next safe point, from any
  // thread: an extraction before its next file, the file-system commands
  // before they start, a creation script before it starts (a running one is
  // for the caller to end). Transfer then returns false and shows nothing.
  void Stop();

  // The work done so far, safe to ask from any thread while Transfer runs.
  // For a CD/DVD this measures the key's volume, a call to the system:
  // callers ask a few times a second, not in a tight loop.
  TransferProgress Progress();

  // Where the image is put: "F:/" or "F:/img1/".
  static std::string ImageRoot(char keyLetter, const std::string& multibootDirectory, bool multiBootPlacement);
  // The script's command line without the interpreter: the script, the
  // source drive, the key and, for a multi-boot source, its directory.
  static std::string ScriptCall(const std::string& creation, char sourceLetter, char keyLetter,
                                const std::string& multibootDirectory, bool multiBootPlacement);

private:
  bool TransferImage(char keyLetter, bool multiBootPlacement);
  bool TransferDrive(char keyLetter, bool multiBootPlacement);
  // Shows message 177 and ends the process.
  [[noreturn]] void Interrupted();
  bool Stopped() const { return extraction_.stop; }
  // A volume could not be measured: the system's reason, then message 177.
  [[noreturn]] void Unmeasured(int systemError);

  SourceMedia& source_;
  TransferHost& host_;
  ScriptRunner& scripts_;
  VolumeUsage& volumes_;

  std::atomic<TransferProgress::Kind> kind_;
  Common::Filesystem::CopyProgress extraction_;
  std::atomic<char> keyLetter_;
  std::atomic<int64_t> discBytes_;
  std::atomic<int64_t> keyBytesBefore_;
};
