#include "platform/posix/volume_label.h"

#include "platform/posix/retry_on_interrupt.h"
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

bool readAt(int descriptor, unsigned char* buffer, size_t size, off_t offset) {
  return retryOnInterrupt(-1, ::pread, descriptor, buffer, size, offset) == static_cast<ssize_t>(size);
}

std::string trimmed(const unsigned char* text, size_t size) {
  std::string out(reinterpret_cast<const char*>(text), size);
  while (!out.empty() && (out.back() == ' ' || out.back() == '\0'))
    out.pop_back();
  return out;
}

// A FAT boot sector: the jump, the signature, and the file-system type text
// where each kind keeps it; the label sits just before that text.
bool fatLabel(const unsigned char (&sector)[512], std::string& label) {
  bool jump = sector[0] == 0xEB || sector[0] == 0xE9;
  if (!jump || sector[510] != 0x55 || sector[511] != 0xAA)
    return false;
  size_t labelOffset;
  if (std::memcmp(sector + 82, "FAT32", 5) == 0)
    labelOffset = 71;
  else if (std::memcmp(sector + 54, "FAT", 3) == 0)
    labelOffset = 43;
  else
    return false;
  label = trimmed(sector + labelOffset, 11);
  if (label == "NO NAME")
    label.clear();
  return true;
}

// The primary volume descriptor of an ISO 9660 disc at 32 KiB.
bool isoLabel(int descriptor, std::string& label) {
  unsigned char descriptorBytes[72];
  if (!readAt(descriptor, descriptorBytes, sizeof descriptorBytes, 16 * 2048))
    return false;
  if (descriptorBytes[0] != 1 || std::memcmp(descriptorBytes + 1, "CD001", 5) != 0)
    return false;
  label = trimmed(descriptorBytes + 40, 32);
  return true;
}

} // namespace

bool readVolumeLabel(const std::string& node, std::string& label) {
  int descriptor = retryOnInterrupt(-1, ::open, node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
    return false;
  unsigned char sector[512];
  bool found = (readAt(descriptor, sector, sizeof sector, 0) && fatLabel(sector, label)) || isoLabel(descriptor, label);
  close(descriptor);
  return found;
}

} // namespace Platform
