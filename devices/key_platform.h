#pragma once
// Everything a key needs from the system, each a narrow interface of its own,
// so that the rules of TargetKey are written once and a test can stand in
// for any part.

#include "devices/key_files.h"
#include "platform/disk_enumeration_list.h"
#include "platform/format_service.h"
#include "platform/object_namespace.h"
#include "platform/program_runner.h"
#include "platform/raw_devices.h"

namespace Devices {

struct KeyPlatform {
  Platform::DiskEnumerationList& diskList;
  Platform::ObjectNamespace& names;
  Platform::RawDevices& devices;
  Platform::FormatService& format;
  Platform::ProgramRunner& programs;
  KeyFiles& files;
};

// The running system's services.
KeyPlatform systemKeyPlatform();

} // namespace Devices
