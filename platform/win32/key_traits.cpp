/*
 * Finds out whether a disk has removable media and whether the running Windows lies on it.
 * readDiskKeyTraits asks the disk for its descriptor and its number, then gets the numbers of the
 * disks under the Windows volume and compares. One failed query fails the whole answer, so an
 * unknown is not passed off as a no.
 */
#include "platform/win32/key_traits.h"

#include "platform/win32/scoped_handle.h"

#include <cstddef>
#include <string>
#include <vector>
#include <winioctl.h>

namespace Platform {

namespace {

bool removableMediaOf(HANDLE disk, bool& removable) {
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  DWORD returned = 0;
  // The descriptor has a variable length, so the reply only has to reach as far as the
  // RemovableMedia field.
  if (!DeviceIoControl(disk, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &descriptor, sizeof descriptor,
                       &returned, nullptr) ||
      returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, RemovableMedia) + sizeof descriptor.RemovableMedia)
    return false;
  removable = descriptor.RemovableMedia != FALSE;
  return true;
}

bool diskNumberOf(HANDLE disk, DWORD& number) {
  STORAGE_DEVICE_NUMBER device{};
  DWORD returned = 0;
  if (!DeviceIoControl(disk, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &device, sizeof device, &returned, nullptr))
    return false;
  number = device.DeviceNumber;
  return true;
}

// The disks under the volume that holds the Windows directory: a volume may
// span several.
bool systemVolumeDisks(std::vector<DWORD>& disks) {
  wchar_t windows[MAX_PATH];
  wchar_t mountPoint[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || !GetVolumePathNameW(windows, mountPoint, MAX_PATH))
    return false;
  // A mount point of "C:\" becomes "\\.\C:" once the backslash is off, which opens the volume and
  // not its root directory.
  std::wstring volume = std::wstring(L"\\\\.\\") + mountPoint;
  if (!volume.empty() && volume.back() == L'\\')
    volume.pop_back();
  // An access of 0 is enough for asking about the volume and needs no right to read it.
  ScopedHandle handle(
      CreateFileW(volume.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!handle.valid())
    return false;
  // Room for a volume on a few disks; more than that is no key's business.
  alignas(VOLUME_DISK_EXTENTS) unsigned char buffer[sizeof(VOLUME_DISK_EXTENTS) + 15 * sizeof(DISK_EXTENT)];
  DWORD returned = 0;
  // The buffer holds 16 extents. A volume with more makes the call fail, so the list is never a
  // partial one.
  if (!DeviceIoControl(handle.get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buffer, sizeof buffer,
                       &returned, nullptr))
    return false;
  const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buffer);
  for (DWORD i = 0; i < extents->NumberOfDiskExtents; ++i)
    disks.push_back(extents->Extents[i].DiskNumber);
  return true;
}

} // namespace

bool readDiskKeyTraits(HANDLE disk, KeyDiskTraits& traits) {
  bool removable = false;
  DWORD number = 0;
  std::vector<DWORD> system;
  // All three answers are in before traits is touched, so a failure leaves it unchanged.
  if (!removableMediaOf(disk, removable) || !diskNumberOf(disk, number) || !systemVolumeDisks(system))
    return false;
  traits.removableMedia = removable;
  traits.holdsRunningSystem = false;
  for (DWORD systemDisk : system)
    traits.holdsRunningSystem = traits.holdsRunningSystem || systemDisk == number;
  return true;
}

} // namespace Platform
