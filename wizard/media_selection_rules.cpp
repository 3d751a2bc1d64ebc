// The checks the select-media page runs when Next is pressed: can this
// source be put on this key for this task? They run in a fixed order; the
// first that fails shows its message and keeps the user on the page. What
// they select and load stays selected and loaded either way.
#include "wizard/find_key.h"

#include "common/base/printable_text.h"
#include "devices/busy_cursor.h"
#include "platform/system_error.h"
#include "transfer/filesystem_commands.h"
#include "transfer/medium_paths.h"
#include "wizard/image_content.h"
#include "wizard/image_names.h"
#include "wizard/image_refusal.h"
#include "wizard/wizard97.h"

int32_t CFindKey::OnWizardNext() {
  const int32_t target = CheckSelection();
  if (target != Target::Stay)
    Sheet().Push(Page::SelectMedia);
  return target;
}

void CFindKey::Stop(uint32_t message) { Sheet().Message(message, MessageIcon::Error); }

int32_t CFindKey::CheckSelection() {
  BusyCursor busy(Sheet().Host());
  const bool fromDrive = Controls().checked(Control::DriveSource);
  if (fromDrive ? !CheckDriveSource() : !CheckImageSource())
    return Target::Stay;
  Sheet().source.LoadDefinition();
  if (!fromDrive && !CheckImageContent())
    return Target::Stay;
  if (!CheckKey())
    return Target::Stay;
  return Page::FormatCopy;
}

bool CFindKey::CheckDriveSource() {
  const char letter = SelectedLetter(Control::DriveList);
  if (!letter) {
    Stop(Text::NoSupportedDisc);
    return false;
  }
  SourceMedia& source = Sheet().source;
  source.SelectDrive(letter);
  if (!source.IsSupported()) {
    Stop(Text::NoSupportedDisc);
    return false;
  }
  return true;
}

bool CFindKey::CheckImageSource() {
  CWizard97& sheet = Sheet();
  SourceMedia& source = sheet.source;
  // Whatever image was chosen before is let go first.
  source.SelectImage(Common::IsoImage(Common::string()));
  const std::string path = Controls().text(Control::ImagePath);
  if (path.empty()) {
    Stop(Text::NoImageFile);
    return false;
  }
  Common::IsoImage image = sheet.Host().openImage(path);
  if (!image.valid()) {
    const int code = image.systemError();
    if (code == 0) {
      // Where the reader knows why, the reason goes beneath the message.
      sheet.MessageWithDetails(Text::ImageDamaged, ImageRefusalLines(sheet, image.refusal()), MessageIcon::Error);
    } else {
      const std::string reason = Platform::systemErrorText(code);
      sheet.MessageText(sheet.Format(Text::ImageUnreadableWithCode, static_cast<unsigned>(code), reason.c_str()),
                        MessageIcon::Error);
    }
    return false;
  }
  source.SelectImage(image);
  // Only a product whose definition carries file-system commands can be
  // made from an image.
  if (!image.isFile(SourceMedia::DefinitionFile) ||
      !source.LoadCommandFile(SourceMedia::DefinitionFile)->hasChild("filesystem_commands")) {
    Stop(Text::NoCreationFromImage);
    return false;
  }
  return true;
}

// What the definition and the image say about the key, checked before the
// key is touched: afterwards it has been wiped.
bool CFindKey::CheckImageContent() {
  CWizard97& sheet = Sheet();
  SourceMedia& source = sheet.source;
  // The image's directory name is joined to the key's root as written: one
  // that is not a single plain name would put the image, and the commands'
  // deletions, somewhere else on the key.
  if (!MediumPaths::isPlainDirectoryName(source.multiboot_directory)) {
    Stop(Text::NoCreationFromImage);
    return false;
  }
  const ImageContent content = ImageContent::Measure(source.image);
  if (!content.tooLargeFile.empty()) {
    sheet.MessageText(sheet.Format(Text::FileTooLargeForKey, content.tooLargeFile.c_str()), MessageIcon::Error);
    return false;
  }
  // A name the key cannot take would fail the copy half way, after the
  // format, or be written where Windows cannot open it. A control character
  // in a name is shown, not sent to a terminal.
  const ImageNames names = ImageNames::Check(source.image);
  if (!names.unfitName.empty()) {
    sheet.MessageText(sheet.Format(Text::NameNotForKey,
                                   Common::printableText(names.unfitName.c_str(), names.unfitName.size()).c_str()),
                      MessageIcon::Error);
    return false;
  }
  // Of two such entries the extraction writes one, and the other is lost. A
  // delete of either path deletes the one name the key has for both, so
  // after the commands neither is there, as the definition asks.
  const auto commands = source.LoadCommandFile(SourceMedia::DefinitionFile);
  for (const ImageNames::Clash& clash : names.clashes) {
    if (FilesystemCommands::deletes(*commands, clash.first.substr(1)) ||
        FilesystemCommands::deletes(*commands, clash.second.substr(1)))
      continue;
    const std::string first = Common::printableText(clash.first.c_str(), clash.first.size());
    const std::string second = Common::printableText(clash.second.c_str(), clash.second.size());
    sheet.MessageText(sheet.Format(Text::NamesDifferOnlyInCase, first.c_str(), second.c_str()), MessageIcon::Error);
    return false;
  }
  return true;
}

bool CFindKey::CheckKey() {
  CWizard97& sheet = Sheet();
  SourceMedia& source = sheet.source;
  TargetKey& key = sheet.targetKey;
  const char letter = SelectedLetter(Control::KeyList);
  if (!letter) {
    Stop(Text::NoKey);
    return false;
  }
  key.Open(letter);

  if (sheet.taskMode == AddImage) {
    if (!source.multiboot_support) {
      Stop(Text::NoMultipleImages);
      return false;
    }
    if (!key.IsMultiBootKey()) {
      Stop(Text::NotAMultiImageKey);
      return false;
    }
    // A folder that no entry of the menu leads to is what an add cut short
    // left: the add replaces it.
    if (key.HasImageDirectory(source.multiboot_directory) && key.HasBootMenuEntry(source.multiboot_directory)) {
      Stop(Text::ImageAlreadyOnKey);
      return false;
    }
  }

  // The definition's minimum is only its claim: an image needs at least the
  // bytes of its files.
  uint32_t needed = source.size_MB;
  if (source.isImage) {
    const uint32_t content = ImageContent::Measure(source.image).SizeMB();
    if (content > needed)
      needed = content;
  }
  if (sheet.taskMode == AddImage) {
    const uint32_t free = key.FreeSpaceMB();
    if (free < needed) {
      sheet.MessageText(
          sheet.Format(Text::NotEnoughFreeSpace, key.Letter(), static_cast<int>(free), static_cast<int>(needed)),
          MessageIcon::Error);
      return false;
    }
  } else {
    const uint32_t size = key.SizeMB();
    if (size < needed) {
      sheet.MessageText(sheet.Format(Text::KeyTooSmall, key.Letter(), static_cast<int>(size), static_cast<int>(needed),
                                     source.display_size.c_str()),
                        MessageIcon::Error);
      return false;
    }
  }
  return true;
}
