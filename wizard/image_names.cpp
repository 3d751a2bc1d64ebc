#include "wizard/image_names.h"

#include <algorithm>
#include <map>

#include "common/copy/key_names.h"

namespace {

using Common::IsoDirectoryRecord;

struct Entry {
  const IsoDirectoryRecord* record;
  std::string name;
  // The name as the image's path index orders it: a folder's with its "/".
  Common::istring key;
};

// Every record of the tree is visited, not only those the path index keeps:
// the index holds one of each set of names that are equal ignoring case, and
// the extraction writes only that one. Names clash where the index's lookup
// takes them for one (ASCII letters folded; the same name twice too): the
// names as the reader gives them, which are the names written, and a FAT
// key folds those letters as well.
void visit(const IsoDirectoryRecord& folder, const std::string& path, ImageNames& names) {
  std::vector<Entry> entries;
  entries.reserve(folder.children.size());
  for (const IsoDirectoryRecord& child : folder.children) {
    const Common::string name = child.entryName();
    entries.push_back(Entry{&child, std::string(name.c_str(), name.length()),
                            Common::istring(child.isDirectory() ? name + "/" : name)});
  }
  // The path index's order, so that the path named first is the same every
  // time and the first of equal names stays the one the lookup finds.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::map<Common::istring, std::string> seen;
  for (const Entry& entry : entries) {
    const std::string entryPath = path + entry.name + (entry.record->isDirectory() ? "/" : "");
    if (names.unfitName.empty() && !Common::Filesystem::isPlainKeyName(entry.name))
      names.unfitName = entryPath;
    const auto [first, isNew] =
        seen.emplace(Common::istring(Common::string(entry.name.c_str(), entry.name.size())), entryPath);
    if (!isNew)
      names.clashes.push_back(ImageNames::Clash{first->second, entryPath});
    if (entry.record->isDirectory())
      visit(*entry.record, entryPath, names);
  }
}

} // namespace

ImageNames ImageNames::Check(const Common::IsoImage& image) {
  ImageNames names;
  // The empty path names the root; a failed image has none.
  if (const IsoDirectoryRecord* root = image.find(Common::string()))
    visit(*root, "/", names);
  return names;
}
