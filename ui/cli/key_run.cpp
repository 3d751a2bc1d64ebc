#include "ui/cli/key_run.h"

#include "ui/cli/cli_wizard_host.h"
#include "ui/cli/drive_listing.h"
#include "wizard/format.h"

namespace {

// Selects the source on the select-media page: an image path typed into
// its box, or a CD/DVD drive chosen from its list. False when the drive is
// not one the page offers.
bool chooseSource(CliWizardHost& host, CWizard97& sheet, PageMemory& page, const CliOptions& options) {
  const char drive = options.sourceDrive();
  const int32_t radio = drive ? Control::DriveSource : Control::FileSource;
  page.checkRadio(radio);
  host.act([&] { sheet.Click(radio); });
  if (!drive) {
    page.setText(Control::ImagePath, options.source);
    return true;
  }
  return page.selectStartingWith(Control::DriveList, std::string(1, drive) + ":");
}

// What will happen, and the person's yes where one is asked for. A large
// key is refused without --large-key; with it, the same yes answers the
// wizard's question about it, which is shown where the yes is asked.
bool confirmed(CliSession& session, CWizard97& sheet, PageMemory& page, char keyLetter) {
  std::string plan = page.text(Control::ProductLine) + "\n";
  plan += session.text(CliText::KeyLine, keyLetter, static_cast<unsigned>(sheet.targetKey.SizeMB()));
  if (page.control(Control::Warning).visible)
    plan += page.text(Control::Warning) + "\n" + session.text(CliText::KeyWillBeErased, keyLetter);
  const std::string largeKey = LargeKeyQuestion(sheet);
  if (!largeKey.empty() && !session.options.largeKey) {
    session.progress.line(plan + largeKey + "\n" + session.text(CliText::LargeKeyNeedsOption, keyLetter));
    session.largeKeyRefused = true;
    return false;
  }
  if (!largeKey.empty() && !session.options.yes)
    plan += largeKey + "\n";
  session.progress.line(plan);
  if (session.options.yes)
    return true;
  session.progress.line(session.text(CliText::ConfirmPrompt));
  std::string answer;
  if (session.console.readLine(answer) && answer == "yes")
    return true;
  session.progress.line(session.text(CliText::NotConfirmed, keyLetter));
  return false;
}

} // namespace

bool makeKey(CliSession& session, const WizardServices& services, char keyLetter) {
  CliWizardHost host(session);
  CWizard97 sheet(host, services);
  host.attach(sheet);
  auto on = [&](int32_t page) { return !host.closedWith && sheet.CurrentPage() == page; };

  host.act([&] { sheet.Create(); });
  host.act([&] { sheet.PressNext(); });
  // The licence: agreed to by --accept-licence, which the run asked for.
  if (!on(Page::Licence))
    return false;
  host.page(Page::Licence).checkRadio(Control::Agree);
  host.act([&] { sheet.Click(Control::Agree); });
  host.act([&] { sheet.PressNext(); });
  if (!on(Page::Task))
    return false;
  const int32_t task = session.options.command == CliCommand::Create ? Control::CreateKeyTask : Control::AddImageTask;
  host.page(Page::Task).checkRadio(task);
  host.act([&] { sheet.Click(task); });
  host.act([&] { sheet.PressNext(); });
  host.act([&] { sheet.PressNext(); });
  if (!on(Page::SelectMedia))
    return false;

  PageMemory& select = host.page(Page::SelectMedia);
  if (!chooseSource(host, sheet, select, session.options)) {
    session.progress.line(session.text(CliText::NoSuchDrive, session.options.sourceDrive()));
    return false;
  }
  // A key the page does not offer: the page's own message would speak of a
  // button to press, so the keys that can be used are named instead.
  if (!select.selectStartingWith(Control::KeyList, std::string(1, keyLetter) + ":")) {
    session.progress.line(session.text(CliText::NoSuchKey, keyLetter) + keyListing(session, sheet.targetKey));
    return false;
  }
  host.act([&] { sheet.PressNext(); });
  if (!on(Page::FormatCopy))
    return false;

  if (!confirmed(session, sheet, host.page(Page::FormatCopy), keyLetter)) {
    host.act([&] { sheet.PressCancel(); });
    return false;
  }
  host.largeKeyConfirmed = true;
  host.act([&] { sheet.PressNext(); });
  session.progress.settle();
  if (!on(Page::Complete))
    return false;
  PageMemory& complete = host.page(Page::Complete);
  session.progress.line(complete.text(Control::Result) + "\n");
  // No viewer to open the readme in.
  complete.setChecked(Control::ViewReadme, false);
  host.act([&] { sheet.PressFinish(); });
  return host.closedWith == 0;
}
