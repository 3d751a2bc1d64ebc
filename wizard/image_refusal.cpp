/*
 * Turns the reader's refusal into at most one line of text for CheckImageSource to show beneath
 * its message. Kinds that carry a number have it formatted into their text.
 */
#include "wizard/image_refusal.h"

#include "wizard/wizard97.h"

std::vector<std::string> ImageRefusalLines(const CWizard97& sheet, const Common::IsoRefusal& refusal) {
  using Kind = Common::IsoRefusal::Kind;
  const auto value = static_cast<unsigned long long>(refusal.value);
  switch (refusal.kind) {
  case Kind::TooSmall:
    return {sheet.Format(Text::ImageTooSmall, value)};
  case Kind::NotAnImage:
    return {sheet.Text(Text::NotAnIsoImage)};
  case Kind::UnsupportedVersion:
    return {sheet.Text(Text::ImageVersionUnsupported)};
  case Kind::UnsupportedBlockSize:
    return {sheet.Format(Text::ImageBlockSizeUnsupported, value)};
  case Kind::Damaged:
    return {sheet.Format(Text::ImageDamagedAt, value)};
  case Kind::None:
    break;
  }
  // Reached for Kind::None: the empty list adds no detail line.
  return {};
}
