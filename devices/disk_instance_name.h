#pragma once
// The vendor and model a disk list entry carries in its device part
// ("USBSTOR\Disk&Ven_Maker&Prod_Flash_Disk&Rev_1.00\0001"), read back as a
// person would write them ("Maker Flash Disk"): the list keeps underscores
// where the names had spaces.

#include <string>

namespace Devices {

// "Vendor Model", either alone when the other is missing; empty when the
// entry names neither.
std::string diskNameOfInstance(const std::string& instancePath);

} // namespace Devices
