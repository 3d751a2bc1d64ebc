// The boot-loader installer of the Linux build. The program starts it the
// way the Windows program starts SYSLINUX's installer, "NAME -fma E:", found
// beside the program, and reads its exit code:
//
//   -f  force: passed on to the system's syslinux
//   -m  write SYSLINUX's master boot record code (the first 440 bytes of
//       mbr.bin; the disk signature and partition table stay)
//   -a  mark the first partition active, and no other
//
// It works on the key the letter names in the program's drive table, only
// while that is still the USB key that was listed, with nothing mounted on
// it; it mounts the key again afterwards. Exit code 0 when installed, 1 when
// not, 2 for a command line it does not take.

#include "platform/ascii.h"
#include "platform/posix/child_process.h"
#include "platform/posix/key_write_guard.h"
#include "platform/posix/master_boot_record.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int installed = 0;
constexpr int notInstalled = 1;
constexpr int badCommandLine = 2;

struct Request {
  bool force = false;
  bool bootCode = false;
  bool activate = false;
  char letter = '\0';
};

// "E:", or "E:\" as a root.
bool isDriveArgument(const std::string& text) {
  return text.size() >= 2 && text.size() <= 3 && Ascii::isLetter(text[0]) && text[1] == ':' &&
         (text.size() == 2 || text[2] == '\\' || text[2] == '/');
}

bool parse(int argc, char** argv, Request& request) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.size() > 1 && argument[0] == '-') {
      for (char option : argument.substr(1)) {
        if (option == 'f')
          request.force = true;
        else if (option == 'm')
          request.bootCode = true;
        else if (option == 'a')
          request.activate = true;
        else
          return false;
      }
    } else if (!request.letter && isDriveArgument(argument)) {
      request.letter = argument[0];
    } else {
      return false;
    }
  }
  return request.letter != '\0';
}

bool readBootCode(unsigned char (&code)[Platform::MasterBootRecord::bootCodeSize]) {
  std::ifstream in(TARNWICK_SYSLINUX_MBR, std::ios::binary);
  in.read(reinterpret_cast<char*>(code), sizeof code);
  return in.gcount() == static_cast<std::streamsize>(sizeof code);
}

int fail(const Request& request, const std::string& why) {
  std::fprintf(stderr, "%s: %c: %s\n", TARNWICK_KEY_INSTALLER, request.letter, why.c_str());
  return notInstalled;
}

int install(const Request& request) {
  unsigned char code[Platform::MasterBootRecord::bootCodeSize];
  if (request.bootCode && !readBootCode(code))
    return fail(request, std::string("no master boot record code in ") + TARNWICK_SYSLINUX_MBR);
  std::string syslinux = Platform::findSystemProgram("syslinux");
  if (syslinux.empty())
    return fail(request, "the system's syslinux is not installed");

  Platform::KeyRecord key;
  std::string why;
  if (!Platform::takeKeyForWriting(request.letter, key, why))
    return fail(request, why);
  // Whatever happens from here, the key is mounted again at the end.
  auto finish = [&](bool done, const std::string& failure) {
    Platform::mountKey(request.letter, key);
    return done ? installed : fail(request, failure);
  };

  // Only a disk with a PC partition table gets its code and mark.
  Platform::MasterBootRecord record;
  bool recordWanted = request.bootCode || request.activate;
  if (recordWanted && (!Platform::readMasterBootRecord(key.diskNode, record) || !record.hasSignature()))
    return finish(false, "the disk has no PC partition table");
  if (request.activate && record.protectsGuidTable())
    return finish(false, "a disk with a GUID partition table has no active mark");

  std::vector<std::string> arguments = {syslinux, "--install"};
  if (request.force)
    arguments.push_back("--force");
  arguments.push_back(key.partitionNode);
  if (!Platform::runChildSucceeds(arguments))
    return finish(false, "the system's syslinux failed");

  if (recordWanted) {
    // Read again: only the boot code and the marks change.
    if (!Platform::readMasterBootRecord(key.diskNode, record) || !record.hasSignature())
      return finish(false, "the disk's first sector cannot be read");
    if (request.bootCode)
      record.setBootCode(code);
    if (request.activate)
      record.setOnlyActive(0);
    if (!Platform::writeMasterBootRecord(key.diskNode, record))
      return finish(false, "the disk's first sector cannot be written");
  }
  return finish(true, "");
}

} // namespace

int main(int argc, char** argv) {
  Request request;
  if (!parse(argc, argv, request)) {
    std::fprintf(stderr, "usage: %s [-f] [-m] [-a] X:\n", TARNWICK_KEY_INSTALLER);
    return badCommandLine;
  }
  return install(request);
}
