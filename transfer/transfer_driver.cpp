#include "transfer/transfer_driver.h"

#include <cstdio>

#include "common/copy/copy_thread.h"
#include "common/copy/filesystem.h"
#include "platform/system_error.h"
#include "transfer/filesystem_commands.h"
#include "transfer/transfer_messages.h"

TransferDriver::TransferDriver(SourceMedia& source, TransferHost& host, ScriptRunner& scripts, VolumeUsage& volumes)
    : source_(source), host_(host), scripts_(scripts), volumes_(volumes), kind_(TransferProgress::Kind::Nothing),
      keyLetter_('\0'), discBytes_(0), keyBytesBefore_(0) {}

std::string TransferDriver::ImageRoot(char keyLetter, const std::string& multibootDirectory, bool multiBootPlacement) {
  std::string root = std::string(1, keyLetter) + ":/";
  if (!multibootDirectory.empty() && multiBootPlacement)
    root += multibootDirectory + "/";
  return root;
}

std::string TransferDriver::ScriptCall(const std::string& creation, char sourceLetter, char keyLetter,
                                       const std::string& multibootDirectory, bool multiBootPlacement) {
  std::string call = creation + " " + sourceLetter + ": " + keyLetter + ":";
  if (!multibootDirectory.empty() && multiBootPlacement)
    call += " " + multibootDirectory;
  return call;
}

bool TransferDriver::Transfer(char keyLetter, bool multiBootPlacement) {
  keyLetter_ = keyLetter;
  if (source_.isImage)
    return TransferImage(keyLetter, multiBootPlacement);
  return TransferDrive(keyLetter, multiBootPlacement);
}

bool TransferDriver::TransferImage(char keyLetter, bool multiBootPlacement) {
  kind_ = TransferProgress::Kind::Image;
  const std::string root = ImageRoot(keyLetter, source_.multiboot_directory, multiBootPlacement);
  // A key that filled up or a file that could not be written leaves the
  // image incomplete; the key must not then be called a success.
  const Common::Filesystem::CopyResult extracted = source_.image.extract("/", root.c_str(), &extraction_);
  // Whoever stopped the transfer ends the program; a write that failed as
  // the stop came is part of that end, not a fault of its own.
  if (Stopped())
    return false;
  if (extracted != Common::Filesystem::Ok)
    Interrupted();
  if (!host_.imageExtracted(source_, root))
    Interrupted();
  if (Stopped())
    return false;
  CommandOutput written(root);
  FilesystemCommands::carryOut(*source_.LoadCommandFile(), root, &written);
  // What the commands wrote is checked as the extraction's files were.
  if (!host_.commandsCarriedOut(source_, root, written))
    Interrupted();
  return true;
}

void TransferDriver::Stop() { extraction_.stop = true; }

bool TransferDriver::TransferDrive(char keyLetter, bool multiBootPlacement) {
  const char sourceLetter = source_.driveLetter;
  // A disc or key that cannot be measured could never be judged: the
  // comparison below would pass whatever the script left.
  const int64_t discBytes = volumes_.UsedBytes(sourceLetter);
  if (discBytes < 0)
    Unmeasured(Platform::lastSystemError());
  discBytes_ = discBytes;
  const int64_t keyBytesBefore = volumes_.UsedBytes(keyLetter);
  if (keyBytesBefore < 0)
    Unmeasured(Platform::lastSystemError());
  keyBytesBefore_ = keyBytesBefore;
  kind_ = TransferProgress::Kind::Drive;

  const std::string call =
      ScriptCall(source_.creation, sourceLetter, keyLetter, source_.multiboot_directory, multiBootPlacement);
  // The cancel handler reads the id on the page's thread while this one runs.
  auto started = [this](uint32_t processId) {
    std::atomic_ref<uint32_t>(source_.scriptProcessId).store(processId);
    // A stop that came while the script started found no process to end.
    if (Stopped())
      scripts_.killTree(processId);
  };
  if (Stopped())
    return false;
  int startError = 0;
  host_.setBusyCursor(true);
  const bool ran = scripts_.run(call, started, startError);
  host_.setBusyCursor(false);
  if (Stopped())
    return false;
  if (!ran) {
    host_.showSystemMessage(startError);
    // Nothing was copied: the key is formatted but empty, not created.
    Interrupted();
  }

  // The script's exit code says nothing reliable; what it left on the key
  // does, once it is on the key: a key pulled out under the script shows
  // its files in the system's cache until they are written back.
  if (!volumes_.Flushed(keyLetter))
    Unmeasured(Platform::lastSystemError());
  const int64_t keyBytes = volumes_.UsedBytes(keyLetter);
  if (keyBytes < 0)
    Unmeasured(Platform::lastSystemError());
  if (keyBytes < discBytes && discBytes - keyBytes >= CompletenessLimit)
    Interrupted();
  host_.showMessage(TransferMessage::Completed, TransferHost::Icon::Information);
  return true;
}

void TransferDriver::Unmeasured(int systemError) {
  host_.showSystemMessage(systemError);
  Interrupted();
}

void TransferDriver::Interrupted() {
  host_.showMessage(TransferMessage::Interrupted, TransferHost::Icon::Error);
  host_.endProcess(-1);
}

TransferProgress TransferDriver::Progress() {
  TransferProgress progress;
  progress.kind = kind_;
  if (progress.kind == TransferProgress::Kind::Image) {
    progress.filesTotal = extraction_.totalFiles;
    progress.filesDone = extraction_.filesDone;
    progress.bytesTotal = extraction_.totalBytes;
    progress.bytesDone = extraction_.bytesDone;
  } else if (progress.kind == TransferProgress::Kind::Drive) {
    const int64_t disc = discBytes_;
    const int64_t added = volumes_.UsedBytes(keyLetter_) - keyBytesBefore_;
    progress.bytesTotal = disc > 0 ? static_cast<uint64_t>(disc) : 0;
    progress.bytesDone = added > 0 ? static_cast<uint64_t>(added) : 0;
  }
  return progress;
}
