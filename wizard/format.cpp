#include "wizard/format.h"

#include "platform/key_policy.h"
#include "wizard/wizard97.h"

CFormat::CFormat() : CInteriorPropertyPage(Page::FormatCopy), copyInProgress(false) {}

bool CFormat::OnInitDialog() {
  Controls().makeBold(Control::Warning);
  return true;
}

// Set anew each time: the source or the task may have changed since.
bool CFormat::OnSetActive() {
  CWizard97& sheet = Sheet();
  sheet.SetButtons(CWizard97::Back | CWizard97::Next);
  Controls().setVisible(Control::Warning, sheet.taskMode == CreateKey);
  Controls().setText(Control::ProductLine, sheet.Format(Text::WillBeCreated, sheet.source.name.c_str()));
  Controls().setText(Control::KeyLine, KeyLine());
  Controls().setText(Control::Status, "");
  return true;
}

std::string LargeKeyQuestion(CWizard97& sheet) {
  TargetKey& key = sheet.targetKey;
  if (!Platform::isLargeKeyMB(key.SizeMB()))
    return std::string();
  const std::string disk = key.DiskName();
  const std::string named = disk.empty() ? std::string() : sheet.Format(Text::TargetKeyDisk, disk.c_str());
  // Adding an image erases nothing, and the question must not say it does.
  const uint32_t question = sheet.taskMode == AddImage ? Text::LargeKeyAddQuestion : Text::LargeKeyQuestion;
  return sheet.Format(question, key.Letter(), static_cast<unsigned>(key.SizeMB()), named.c_str());
}

bool CFormat::LargeKeyConfirmed() {
  const std::string question = LargeKeyQuestion(Sheet());
  return question.empty() || Sheet().Host().confirmLargeKey(question);
}

// Which key is written, as a person tells it from the others: the letter and
// size the key list showed, then whatever else the system knows of it.
std::string CFormat::KeyLine() {
  CWizard97& sheet = Sheet();
  TargetKey& key = sheet.targetKey;
  std::string line = sheet.Format(Text::TargetKeyLine, key.Letter(), static_cast<unsigned>(key.SizeMB()));
  const std::string label = key.Label();
  if (!label.empty())
    line += sheet.Format(Text::TargetKeyLabel, label.c_str());
  const std::string disk = key.DiskName();
  if (!disk.empty())
    line += sheet.Format(Text::TargetKeyDisk, disk.c_str());
  return line;
}
