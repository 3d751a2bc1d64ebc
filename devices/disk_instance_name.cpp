#include "devices/disk_instance_name.h"

namespace Devices {

namespace {

// The value of "&Key_value" (or "Key_value" at the start) in the device part,
// underscores as spaces, runs of spaces as one and none at either end.
std::string field(const std::string& device, const std::string& key) {
  size_t at = 0;
  while ((at = device.find(key, at)) != std::string::npos && at != 0 && device[at - 1] != '&')
    at += key.size();
  if (at == std::string::npos)
    return std::string();
  const size_t begin = at + key.size();
  const size_t end = device.find('&', begin);
  std::string words;
  bool space = false;
  for (char c : device.substr(begin, end == std::string::npos ? std::string::npos : end - begin)) {
    if (c == '_' || c == ' ') {
      space = !words.empty();
      continue;
    }
    if (space)
      words += ' ';
    space = false;
    words += c;
  }
  return words;
}

} // namespace

std::string diskNameOfInstance(const std::string& instancePath) {
  // The device part is the second component; the text may end at a NUL.
  const std::string path = instancePath.substr(0, instancePath.find('\0'));
  const size_t begin = path.find('\\');
  if (begin == std::string::npos)
    return std::string();
  const size_t end = path.find('\\', begin + 1);
  const std::string device = path.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
  const std::string vendor = field(device, "Ven_");
  const std::string model = field(device, "Prod_");
  if (vendor.empty() || model.empty())
    return vendor + model;
  return vendor + " " + model;
}

} // namespace Devices
