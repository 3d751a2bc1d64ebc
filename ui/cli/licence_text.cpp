#include "ui/cli/licence_text.h"

#include "common/base/read_file.h"
#include "platform/file_system.h"
#include "platform/shift_jis.h"
#include "wizard/eula.h"
#include "wizard/string_table.h"
#include "wizard/wizard_numbers.h"

namespace {

void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool leadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

} // namespace

std::string shiftJisToUtf8(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      // Half-width katakana.
      appendUtf8(out, 0xFF61 + (byte - 0xA1));
    } else if (leadByte(byte) && i + 1 < bytes.size()) {
      const int unit = Platform::shiftJisPairToUtf16(byte, static_cast<unsigned char>(bytes[++i]));
      appendUtf8(out, unit < 0 ? 0xFFFD : static_cast<unsigned>(unit));
    } else {
      appendUtf8(out, 0xFFFD);
    }
  }
  return out;
}

int printLicence(CliSession& session, const WizardServices& services) {
  const char* language = services.licenceLanguage();
  const std::string path = CEula::LicencePath(language);
  bool directory = false;
  Common::string text;
  if (!Platform::fileAttributes(path.c_str(), directory) || directory ||
      !Common::Filesystem::readFile(Common::string(path.c_str()), text)) {
    // The licence page's own message for a licence that is not there.
    const char* format = StringTable::text(Text::LicenceMissing, session.options.language);
    session.console.err(formatText(format, path.c_str()) + "\n");
    return -1;
  }
  const std::string bytes(text.c_str(), text.length());
  session.console.out(std::string(language) == "ja" ? shiftJisToUtf8(bytes) : bytes);
  return 0;
}
