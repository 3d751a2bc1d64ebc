#pragma once
// The numbers the wizard's pages are known by: dialog templates (which is
// what transitions return and the page history holds), controls, string
// table entries and the other resources the pages use.

#include <cstdint>

#include "transfer/transfer_messages.h"

namespace Page {
constexpr int32_t Splash = 119;
constexpr int32_t Licence = 173;
constexpr int32_t Task = 174;
constexpr int32_t InsertMedia = 106;
constexpr int32_t SelectMedia = 109;
constexpr int32_t FormatCopy = 115;
constexpr int32_t Complete = 108;
} // namespace Page

// What a next or back handler returns besides a template number.
namespace Target {
constexpr int32_t NextInOrder = 0;
constexpr int32_t Stay = -1;
} // namespace Target

namespace Control {
// Licence page.
constexpr int32_t LicenceText = 1046;
constexpr int32_t Agree = 1072;
constexpr int32_t Disagree = 1073;
// Task page.
constexpr int32_t CreateKeyTask = 1090;
constexpr int32_t AddImageTask = 1092;
// Insert-media page.
constexpr int32_t Caution = 1074;
// Select-media page.
constexpr int32_t SourceChoice = 1051;
constexpr int32_t DriveSource = 1093;
constexpr int32_t DriveLabel = 1053;
constexpr int32_t DriveList = 1052;
constexpr int32_t RescanSource = 1065;
constexpr int32_t FileSource = 1094;
constexpr int32_t FileLabel = 1097;
constexpr int32_t ImagePath = 1095;
constexpr int32_t Browse = 1096;
constexpr int32_t KeyChoice = 1009;
constexpr int32_t KeyLabel = 1010;
constexpr int32_t KeyList = 1007;
constexpr int32_t RescanTarget = 1064;
constexpr int32_t SelectionNote = 1068;
// Format/copy page.
constexpr int32_t ProductLine = 1069;
constexpr int32_t KeyLine = 1076;
constexpr int32_t Warning = 1075;
constexpr int32_t Status = 1056;
constexpr int32_t Animation = 1071;
// Complete page.
constexpr int32_t Result = 1070;
constexpr int32_t ViewReadme = 1058;
constexpr int32_t ViewLog = 1067;
} // namespace Control

namespace Text {
constexpr uint32_t SheetCaption = 106;
constexpr uint32_t NoSupportedDisc = 107;
constexpr uint32_t NoKey = 108;
constexpr uint32_t KeyTooSmall = 109;
constexpr uint32_t LicenceMissing = 110;
constexpr uint32_t FormatFailed = 116;
constexpr uint32_t Copying = 117;
constexpr uint32_t WillBeCreated = 118;
constexpr uint32_t CreatedSuccessfully = 119;
constexpr uint32_t NotEnoughFreeSpace = 120;
constexpr uint32_t NoMultipleImages = 121;
constexpr uint32_t NotAMultiImageKey = 122;
constexpr uint32_t ImageAlreadyOnKey = 123;
constexpr uint32_t NoImageFile = 124;
constexpr uint32_t ImageUnreadableWithCode = 125;
constexpr uint32_t NoCreationFromImage = 126;
constexpr uint32_t ImageDamaged = 127;
constexpr uint32_t Formatting = 157;
constexpr uint32_t MakingBootable = 158;
constexpr uint32_t ErrorCaption = 160;
constexpr uint32_t StillCopying = 176;
constexpr uint32_t CopyInterrupted = TransferMessage::Interrupted;
constexpr uint32_t CopyCompleted = TransferMessage::Completed;
constexpr uint32_t FileTooLargeForKey = 179;
// The format/copy page's line naming the key: letter and size, then its
// label and its disk's vendor and model where known.
constexpr uint32_t TargetKeyLine = 180;
constexpr uint32_t TargetKeyLabel = 181;
constexpr uint32_t TargetKeyDisk = 182;
// An image whose names the key cannot take: two image paths that differ
// only in case; one path whose name a FAT key cannot hold or Windows cannot
// open.
constexpr uint32_t NamesDifferOnlyInCase = 183;
constexpr uint32_t NameNotForKey = 184;
// The question before a key above 32999 MB is written: its letter, size and
// the disk's vendor and model as TargetKeyDisk gives them, or nothing.
constexpr uint32_t LargeKeyQuestion = 281;
// The same question before an image is added to such a disk, which erases
// nothing.
constexpr uint32_t LargeKeyAddQuestion = 291;
// An image was not added because the key stopped being the one chosen, or
// one the program writes to: the key's letter; the reason follows.
constexpr uint32_t KeyNoLongerWritable = 290;
// Lines of a key's menu that the UEFI path given to the key does not
// follow; the lines follow.
constexpr uint32_t MenuLinesSkipped = 292;
// Why the image reader refused a file, in a person's words: the file's
// size limit, nothing, nothing, the block size, the damaged byte.
constexpr uint32_t ImageTooSmall = 250;
constexpr uint32_t NotAnIsoImage = 251;
constexpr uint32_t ImageVersionUnsupported = 252;
constexpr uint32_t ImageBlockSizeUnsupported = 253;
constexpr uint32_t ImageDamagedAt = 254;
} // namespace Text

namespace Resource {
constexpr int32_t HeaderBitmap = 129;
constexpr int32_t SplashBitmap = 169;
constexpr int32_t CopyClip = 170;
} // namespace Resource
