#pragma once
// Writes ISO 9660 images byte by byte, for the images the usual tools will
// not make: names with control characters, the same name twice, names that
// differ only in case, records that share their data, files in several
// extents, trees deeper and names longer than the tools allow.
//
// The image holds a primary descriptor and, for a Joliet image, a Joliet
// supplementary descriptor (whose tree is the one built; the primary one is
// an empty root), then the terminator, the directories and the file data.
// Path tables are left empty: nothing in this system reads them. Dates are
// zero bytes, which count as unrecorded.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class IsoBuilder {
public:
  // What directory(), file() and the others return, to name a parent or a
  // record to share data with.
  using Entry = std::size_t;
  static constexpr Entry Root = 0;
  static constexpr uint8_t DirectoryFlag = 0x02;
  static constexpr uint8_t MultiExtentFlag = 0x80;

  // Joliet names are written as UCS-2 with a zero high byte per name byte;
  // a primary tree's names are the bytes as given.
  explicit IsoBuilder(bool joliet = true);

  Entry directory(Entry parent, const std::string& name);
  Entry file(Entry parent, const std::string& name, const std::string& bytes);
  // One record per piece, all but the last flagged multi-extent, each with
  // its own extent.
  Entry multiExtentFile(Entry parent, const std::string& name, const std::vector<std::string>& pieces);
  // A record of its own that points at the data of a file made before.
  Entry sameData(Entry parent, const std::string& name, Entry target);
  // A file record with any extent, length and flags: data that lies
  // anywhere, or nowhere.
  Entry record(Entry parent, const std::string& name, uint32_t block, uint32_t length, uint8_t flags = 0);

  // Where the data of a file made by file() starts, known once laid out.
  uint64_t dataOffset(Entry file) const;

  // Writes the image; its size is at least `minimumSize` (the rest a hole
  // where the system allows) and always above the 2 MiB the reader needs.
  std::string save(const std::filesystem::path& path, uint64_t minimumSize = 0);

private:
  struct Node {
    Node(Entry parent, std::string name, bool isDirectory, std::string data)
        : parent(parent), name(std::move(name)), isDirectory(isDirectory), data(std::move(data)) {}
    Entry parent;
    std::string name;
    bool isDirectory;
    std::string data;
    // Set for records made by record(); sameData() sets `target` instead.
    bool fixed = false;
    uint32_t block = 0;
    uint32_t length = 0;
    uint8_t flags = 0;
    Entry target = 0;
    std::vector<Entry> children;
    // Laid out: a directory's or a file's first block.
    uint32_t extent = 0;
    uint32_t sectors = 0;
  };

  Entry add(Node node);
  std::string identifier(const std::string& name) const;
  std::string directoryRecord(const std::string& id, uint32_t extent, uint32_t length, uint8_t flags) const;
  std::vector<std::string> recordsOf(const Node& directory) const;
  void layOut();

  bool joliet_;
  std::vector<Node> nodes_;
  uint32_t emptyRoot_ = 0;
  uint32_t nextBlock_ = 0;
  bool laidOut_ = false;
};

} // namespace TestSupport
