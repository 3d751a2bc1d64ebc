#include "ui/cli/cli_program.h"

#include <string>

#include "platform/console.h"
#include "ui/cli/cli_options.h"
#include "ui/cli/cli_session.h"
#include "ui/cli/drive_listing.h"
#include "ui/cli/key_run.h"
#include "ui/cli/licence_text.h"

namespace {

const char* english() { return "en"; }
const char* japanese() { return "ja"; }

// The system with the chosen language for the definition's values and the
// licence file.
WizardServices inLanguage(const WizardServices& services, UiLanguage language) {
  WizardServices chosen(services);
  const bool ja = language == UiLanguage::Japanese;
  chosen.definitionLanguage = ja ? japanese : english;
  chosen.licenceLanguage = ja ? japanese : english;
  return chosen;
}

int makeKeys(CliSession& session, const WizardServices& services) {
  // Ctrl-C must reach the wizard as a question, never cut a copy short; a
  // request to end, or an output nobody reads, stops the copy at a safe
  // point, so that the key's mount can go with the program.
  const Platform::InterruptCatch interrupts;
  const Platform::EndRequestCatch endRequests;
  const unsigned interruptsBefore = Platform::interruptsCaught();
  bool allMade = true;
  while (!session.keysLeft.empty()) {
    const char letter = session.keysLeft.front();
    const bool started = Platform::interruptsCaught() == interruptsBefore && !session.endAsked();
    const bool made = started && makeKey(session, services, letter);
    session.progress.settle();
    session.console.out(session.text(made      ? CliText::KeyMade
                                     : started ? CliText::KeyNotMade
                                               : CliText::KeyNotStarted,
                                     letter));
    session.keysLeft.erase(session.keysLeft.begin());
    allMade = allMade && made;
  }
  if (session.largeKeyRefused)
    return UsageError;
  return allMade ? 0 : -1;
}

} // namespace

int runCommandLine(const std::vector<std::string>& arguments, CliEnvironment& environment) {
  CliConsole& console = environment.console;
  CliOptions options;
  CliUsageError error;
  const bool parsed = parseCliOptions(arguments, options, error);
  // The system's language unless --lang chose one: the texts follow the
  // licence's language, which is Japanese only on a Japanese system.
  if (!options.languageChosen)
    options.language =
        std::string(environment.services.licenceLanguage()) == "ja" ? UiLanguage::Japanese : UiLanguage::English;
  environment.language = options.language;
  if (!parsed) {
    console.err("tarnwick-cli: " + error.in(options.language) + "\n" + cliText(CliText::Usage, options.language));
    return UsageError;
  }
  const WizardServices services =
      options.languageChosen ? inLanguage(environment.services, options.language) : environment.services;
  CliSession session(options, console, environment.endProcess, environment.questionWait);
  switch (options.command) {
  case CliCommand::Licence:
    return printLicence(session, services);
  case CliCommand::List:
    return listDrives(session, services);
  case CliCommand::Help:
    console.out(std::string(cliText(CliText::HelpIntroduction, options.language)) +
                cliText(CliText::Usage, options.language) + cliText(CliText::HelpEnd, options.language));
    return 0;
  case CliCommand::Version:
    console.out(session.text(CliText::VersionLine, TARNWICK_VERSION));
    return 0;
  case CliCommand::Create:
  case CliCommand::Add:
    break;
  }
  // Checked before anything is looked at: the licence page needs its
  // choice, and nothing is written without a yes.
  if (!options.acceptLicence) {
    console.err(cliText(CliText::LicenceNotAccepted, options.language));
    return UsageError;
  }
  if (!options.yes && !console.inputIsTerminal()) {
    console.err(cliText(CliText::NoTerminalToConfirm, options.language));
    return UsageError;
  }
  return makeKeys(session, services);
}
