/*
 * Finds the licence file for the services' language and prints it on standard output, or names its
 * path on standard error and returns -1.
 */
#include "ui/cli/licence_text.h"

#include "common/base/read_file.h"
#include "platform/file_system.h"
#include "wizard/eula.h"
#include "wizard/string_table.h"
#include "wizard/wizard_numbers.h"

int printLicence(CliSession& session, const WizardServices& services) {
  const char* language = services.licenceLanguage();
  const std::string path = CEula::LicencePath(language);
  bool directory = false;
  Common::string text;
  // A directory has attributes too, so it is ruled out before the read; a failed read ends in the
  // same message.
  if (!Platform::fileAttributes(path.c_str(), directory) || directory ||
      !Common::Filesystem::readFile(Common::string(path.c_str()), text)) {
    // The licence page's own message for a licence that is not there.
    const char* format = StringTable::text(Text::LicenceMissing, session.options.language);
    session.console.err(formatText(format, path.c_str()) + "\n");
    return -1;
  }
  session.console.out(CEula::LicenceText(std::string(text.c_str(), text.length()), language));
  return 0;
}
