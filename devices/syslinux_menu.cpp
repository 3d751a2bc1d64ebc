/*
 * Reads a SYSLINUX configuration in two stages. Reader::readFile goes through the lines of the
 * first file and, by recursion, of the files it includes, gathering a Draft for each LABEL; finish
 * then turns the drafts into entries, splitting command lines and resolving paths through keyPath.
 * One Reader serves all the files, so an included file continues the menu where the including line
 * stood, and its keywords apply to the label opened last.
 */
#include "devices/syslinux_menu.h"

#include "devices/boot_menu_entry.h"

#include <algorithm>
#include <cctype>

namespace Devices::SyslinuxMenu {

namespace {

// Deep enough for any vendor's menus, which include two or three levels;
// a menu that includes itself stops here instead of recursing forever.
constexpr int MaxIncludeDepth = 16;
// And however wide: a menu that includes itself twice on each level would
// otherwise be read 2^16 times. No vendor's menu has a hundred files.
constexpr int MaxFilesRead = 128;

std::string upper(std::string text) {
  // toupper is defined only for unsigned char values and EOF, so a byte above 0x7F must not reach
  // it as a negative char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin]))
    ++begin;
  while (end > begin && blank(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

// Splits off the first word of `text`: returns it, leaves the rest trimmed.
std::string firstWord(std::string& text) {
  size_t end = 0;
  while (end < text.size() && !blank(text[end]))
    ++end;
  std::string word = text.substr(0, end);
  text = trimmed(text.substr(end));
  return word;
}

// A kernel's command line as the kernel reads it: words at blanks, except
// inside double quotes (name="two words" is one word).
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  std::string word;
  // Quote marks stay in the word: ro name="two words" gives two words, the second with its quotes.
  // `any` records that a word has begun, so a run of blanks gives no empty words.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    if (!quoted && blank(c)) {
      if (any)
        result.push_back(word);
      word.clear();
      any = false;
      continue;
    }
    word += c;
    any = true;
  }
  if (any)
    result.push_back(word);
  return result;
}

// Empty items are dropped: "a,,b" gives a and b, and an empty text gives an empty list.
std::vector<std::string> commaList(const std::string& text) {
  std::vector<std::string> items;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos)
      end = text.size();
    if (end > begin)
      items.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return items;
}

// What SYSLINUX starts for KERNEL, by the file's extension.
Start kernelByName(const std::string& file) {
  const size_t dot = file.rfind('.');
  const size_t slash = file.rfind('/');
  // A dot before the last slash belongs to a folder: in "/boot.d/vmlinuz" the dot is at 5 and the
  // slash at 7, so the file has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return Start::Linux;
  const std::string extension = upper(file.substr(dot + 1));
  for (const char* other : {"C32", "CBT", "COM", "BS", "BSS", "BIN", "0", "IMG"})
    if (extension == other)
      return Start::Module;
  return Start::Linux;
}

// An entry as read, before its paths are resolved.
struct Draft {
  std::string label;
  std::string menuLabel;
  bool kernelGiven = false;
  Start start = Start::NoKernel;
  std::string kernel;
  std::string kernelWords; // words after the kernel's name on its line
  bool appendGiven = false;
  std::string append;
  std::vector<std::string> initrds;
};

class Reader {
public:
  Reader(const std::string& workingDirectory, const ReadFile& readFile)
      : workingDirectory_(workingDirectory), readFile_(readFile) {}

  void readFile(const std::string& path, int depth) {
    std::string text;
    const std::string file = keyPath(path, workingDirectory_);
    // Both limits are tested before the file is read. A refused or unreadable file is noted by its
    // path as written, and reading goes on after the line that included it; the first file is
    // noted in the same way.
    if (file.empty() || depth > MaxIncludeDepth || filesRead_ >= MaxFilesRead || !readFile_(file, text)) {
      menu_.unreadIncludes.push_back(path);
      return;
    }
    // Counted before its lines are followed, so that files including themselves use up the limit
    // while the recursion is still going down.
    ++filesRead_;
    bool inText = false;
    for (const std::string& raw : BootMenuEntry::lines(text)) {
      std::string rest = trimmed(raw);
      if (rest.empty() || rest[0] == '#')
        continue;
      const std::string keyword = upper(firstWord(rest));
      if (inText) {
        // Inside a help text only a line starting with ENDTEXT has meaning. The state is local to
        // this call, so an unclosed block ends with its file.
        inText = keyword != "ENDTEXT";
        continue;
      }
      if (keyword == "TEXT" && upper(rest) == "HELP")
        inText = true;
      else if (keyword == "MENU")
        menuLine(rest, depth);
      else if (keyword == "INCLUDE")
        readFile(firstWord(rest), depth + 1);
      else
        line(keyword, rest);
    }
  }

  Menu finish() {
    for (const Draft& draft : drafts_)
      menu_.entries.push_back(resolved(draft));
    // Checked only after all files are read, since DEFAULT may stand before the label it names.
    // The match is exact, including case.
    const bool known = std::any_of(drafts_.begin(), drafts_.end(),
                                   [&](const Draft& d) { return d.label == menu_.defaultLabel; });
    if (!known)
      menu_.defaultLabel.clear();
    return menu_;
  }

private:
  void menuLine(std::string rest, int depth) {
    const std::string what = upper(firstWord(rest));
    if (what == "LABEL" && !drafts_.empty())
      drafts_.back().menuLabel = rest;
    else if (what == "DEFAULT" && !drafts_.empty())
      menu_.defaultLabel = drafts_.back().label;
    else if (what == "INCLUDE")
      readFile(firstWord(rest), depth + 1);
  }

  void line(const std::string& keyword, std::string rest) {
    if (keyword == "LABEL") {
      drafts_.push_back(Draft{});
      drafts_.back().label = rest;
      return;
    }
    if (keyword == "DEFAULT") {
      menu_.defaultLabel = firstWord(rest);
      return;
    }
    if (keyword == "APPEND") {
      // Before the first LABEL, APPEND sets the words for entries without an APPEND of their own.
      // "APPEND -" leaves `append` empty but appendGiven true, so such an entry takes no global
      // words.
      Draft* entry = drafts_.empty() ? &global_ : &drafts_.back();
      entry->appendGiven = true;
      entry->append = rest == "-" ? "" : rest;
      return;
    }
    if (drafts_.empty())
      return; // the kernel lines below belong to a label
    Draft& entry = drafts_.back();
    if (keyword == "INITRD") {
      for (const std::string& file : commaList(firstWord(rest)))
        entry.initrds.push_back(file);
    } else if (keyword == "KERNEL" || keyword == "LINUX") {
      // "KERNEL /boot/vmlinuz quiet" gives the kernel "/boot/vmlinuz" and the words "quiet". A
      // later kernel line in the same entry replaces the earlier one; LINUX skips the check of the
      // extension.
      entry.kernelGiven = true;
      entry.kernel = firstWord(rest);
      entry.kernelWords = rest;
      entry.start = keyword == "LINUX" ? Start::Linux : kernelByName(entry.kernel);
    } else if (keyword == "LOCALBOOT") {
      entry.kernelGiven = true;
      entry.start = Start::LocalBoot;
    } else {
      for (const char* other : {"COM32", "COMBOOT", "BOOT", "BSS", "PXE", "FDIMAGE", "CONFIG"})
        if (keyword == other) {
          entry.kernelGiven = true;
          entry.start = Start::Module;
        }
    }
  }

  Entry resolved(const Draft& draft) const {
    Entry entry;
    entry.label = draft.label;
    for (char c : draft.menuLabel.empty() ? draft.label : draft.menuLabel)
      if (c != '^')
        entry.title += c;
    entry.start = draft.kernelGiven ? draft.start : Start::NoKernel;
    if (entry.start != Start::Linux)
      return entry;
    entry.kernel = keyPath(draft.kernel, workingDirectory_);
    std::vector<std::string> initrds = draft.initrds;
    std::vector<std::string> line = words(draft.kernelWords);
    // The entry's own APPEND replaces the global one instead of adding to it. With "KERNEL vmlinuz
    // quiet" and "APPEND initrd=a.gz,b.gz ro", the arguments become quiet, ro and the RAM disks
    // a.gz, b.gz, after any from INITRD lines.
    for (const std::string& word : words(draft.appendGiven ? draft.append : global_.append)) {
      if (upper(word.substr(0, 7)) == "INITRD=") {
        for (const std::string& file : commaList(word.substr(7)))
          initrds.push_back(file);
      } else {
        line.push_back(word);
      }
    }
    entry.arguments = line;
    for (const std::string& file : initrds)
      entry.initrds.push_back(keyPath(file, workingDirectory_));
    // One refused path gives up the whole entry, so that it is never offered with a RAM disk
    // missing.
    const bool outside = entry.kernel.empty() ||
                         std::any_of(entry.initrds.begin(), entry.initrds.end(),
                                     [](const std::string& p) { return p.empty(); });
    if (outside) {
      entry.start = Start::OutsideKey;
      entry.kernel.clear();
      entry.initrds.clear();
      entry.arguments.clear();
    }
    return entry;
  }

  const std::string workingDirectory_;
  // Held by reference: the caller's function must outlive the Reader, as it does in read().
  const ReadFile& readFile_;
  int filesRead_ = 0;
  Menu menu_;
  Draft global_;
  std::vector<Draft> drafts_;
};

} // namespace

std::string keyPath(const std::string& path, const std::string& workingDirectory) {
  if (path.empty())
    return "";
  std::vector<std::string> parts;
  // With the working directory "/", "boot//./vmlinuz" becomes "//boot//./vmlinuz"; empty and "."
  // parts are dropped below, which leaves "/boot/vmlinuz".
  const std::string full = path[0] == '/' ? path : workingDirectory + "/" + path;
  size_t begin = 0;
  while (begin <= full.size()) {
    size_t end = full.find('/', begin);
    if (end == std::string::npos)
      end = full.size();
    const std::string part = full.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty() || part == ".")
      continue;
    // Refused wherever it stands, even where it would stay on the key: "/a/../b" gives "".
    if (part == "..")
      return "";
    // No name on the key holds a control character; one here would only
    // serve to break the line it is written into.
    if (std::any_of(part.begin(), part.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
      return "";
    parts.push_back(part);
  }
  if (parts.empty())
    return "";
  std::string result;
  for (const std::string& part : parts)
    result += "/" + part;
  return result;
}

Menu read(const std::string& configPath, const std::string& workingDirectory, const ReadFile& readFile) {
  Reader reader(workingDirectory, readFile);
  reader.readFile(configPath, 0);
  return reader.finish();
}

} // namespace Devices::SyslinuxMenu
