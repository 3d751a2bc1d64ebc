/*
 * Turns a KeyRecord into name=value lines in the drive table and back. writeKeyRecord renders the
 * fields through recordText; readKeyRecord opens the letter's entry in the table in force and lets
 * parseRecord accept it only when it is complete. The names in the two helpers have to match,
 * since one changed on a single side makes every read fail.
 */
#include "platform/posix/key_record.h"

#include "platform/ascii.h"
#include "platform/drive_table.h"
#include "platform/posix/drive_table_writer.h"

#include <fstream>
#include <map>

namespace Platform {

namespace {

std::string recordText(const KeyRecord& key) {
  std::string text;
  text += "disk_node=" + key.diskNode + "\n";
  text += "disk=" + key.disk.text() + "\n";
  text += "disk_bytes=" + std::to_string(key.diskBytes) + "\n";
  text += "sector_size=" + std::to_string(key.sectorSize) + "\n";
  text += "partition_node=" + key.partitionNode + "\n";
  text += "partition=" + key.partition.text() + "\n";
  text += "partition_bytes=" + std::to_string(key.partitionBytes) + "\n";
  text += "partition_start=" + std::to_string(key.partitionStartSector) + "\n";
  text += "vendor=" + key.vendor + "\n";
  text += "model=" + key.model + "\n";
  text += "serial=" + key.serial + "\n";
  text += "mount_point=" + key.mountPoint;
  return text;
}

bool parseNumber(const std::string& text, uint64_t& out) {
  // Digits only, so no sign or space reaches stoull, and at most 19 of them: even
  // 9999999999999999999 fits in 64 bits, so stoull cannot throw.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    return false;
  out = std::stoull(text);
  return true;
}

bool parseRecord(std::istream& in, KeyRecord& key) {
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    // Only the first '=' splits, so a model "A=B" comes back whole; of a name given twice the last
    // line wins.
    size_t equals = line.find('=');
    if (equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  uint64_t sectorSize = 0;
  // Vendor, model and serial may be empty, so count() asks only whether their lines exist; looking
  // them up with [] earlier would add them and defeat that.
  bool complete = DeviceNumber::parse(values["disk"], key.disk) &&
                  DeviceNumber::parse(values["partition"], key.partition) &&
                  parseNumber(values["disk_bytes"], key.diskBytes) && parseNumber(values["sector_size"], sectorSize) &&
                  parseNumber(values["partition_bytes"], key.partitionBytes) &&
                  parseNumber(values["partition_start"], key.partitionStartSector) && !values["disk_node"].empty() &&
                  !values["partition_node"].empty() && !values["mount_point"].empty() &&
                  values.count("vendor") && values.count("model") && values.count("serial");
  // Checked before the cast to 32 bits; a zero would also break callers that divide by the sector
  // size.
  if (!complete || sectorSize == 0 || sectorSize > 65536)
    return false;
  key.sectorSize = static_cast<uint32_t>(sectorSize);
  key.diskNode = values["disk_node"];
  key.partitionNode = values["partition_node"];
  key.mountPoint = values["mount_point"];
  key.vendor = values["vendor"];
  key.model = values["model"];
  key.serial = values["serial"];
  return true;
}

} // namespace

void writeKeyRecord(const std::string& table, char letter, const KeyRecord& key) {
  writeTableText(tableEntry(table, letter, ":key"), recordText(key));
}

bool readKeyRecord(char letter, KeyRecord& out) {
  if (!Ascii::isLetter(letter))
    return false;
  std::ifstream in(tableEntry(driveTableLocation(), letter, ":key"));
  return in && parseRecord(in, out);
}

} // namespace Platform
