/*
 * Builds a tree of nodes in memory and writes it out as an ISO 9660 image. Entries are indices
 * into one vector, and adding is allowed until the first save, which fixes the layout. Laying out
 * takes two passes: directories get their blocks first, then file data. Saving then builds the
 * directory records a second time, now with real extents, and copies descriptors, directories and
 * data into one string at their block offsets. Both passes over the records must split them into
 * sectors by the same rule, or a directory would outgrow the blocks reserved for it.
 */
#include "tests/support/iso_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace TestSupport {

namespace {

constexpr uint32_t Sector = 2048;
constexpr uint32_t FirstDescriptor = 16;
// The reader refuses files of 2 MiB or less.
constexpr uint64_t SmallestImage = 0x200000 + Sector;

// Little-endian first, then big-endian: 2048 (0x0800) is stored as 00 08 08 00.
void putBoth16(std::string& out, std::size_t at, uint16_t value) {
  out[at] = out[at + 3] = static_cast<char>(value & 0xFF);
  out[at + 1] = out[at + 2] = static_cast<char>(value >> 8);
}

// Byte i of the value goes to place i and, mirrored, to place 7 - i, which gives the little-endian
// copy followed by the big-endian one.
void putBoth32(std::string& out, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = out[at + 7 - i] = static_cast<char>(value >> (8 * i));
}

// Rounds up: 2049 bytes take 2 sectors. No bytes take none, so an empty file has the same first
// block as the file laid out after it.
uint32_t sectorsFor(uint64_t bytes) { return static_cast<uint32_t>((bytes + Sector - 1) / Sector); }

} // namespace

// The root is node 0 and its own parent, so its ".." record points back at itself.
IsoBuilder::IsoBuilder(bool joliet) : joliet_(joliet) { nodes_.push_back(Node{Root, "", true, ""}); }

IsoBuilder::Entry IsoBuilder::add(Node node) {
  if (laidOut_)
    throw std::logic_error("entries are added before the image is saved");
  if (node.parent >= nodes_.size() || !nodes_[node.parent].isDirectory)
    throw std::logic_error("a parent must be a directory made before");
  nodes_.push_back(node);
  Entry entry = nodes_.size() - 1;
  // The parent is reached by index, not by a kept reference, because push_back may have moved the
  // nodes.
  nodes_[node.parent].children.push_back(entry);
  return entry;
}

IsoBuilder::Entry IsoBuilder::directory(Entry parent, const std::string& name) {
  return add(Node{parent, name, true, ""});
}

IsoBuilder::Entry IsoBuilder::file(Entry parent, const std::string& name, const std::string& bytes) {
  return add(Node{parent, name, false, bytes});
}

IsoBuilder::Entry IsoBuilder::multiExtentFile(Entry parent, const std::string& name,
                                              const std::vector<std::string>& pieces) {
  // With no pieces nothing is added and the result stays 0, which is Root.
  Entry first = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Node piece{parent, name, false, pieces[i]};
    piece.flags = i + 1 < pieces.size() ? MultiExtentFlag : 0;
    Entry entry = add(piece);
    if (i == 0)
      first = entry;
  }
  return first;
}

IsoBuilder::Entry IsoBuilder::sameData(Entry parent, const std::string& name, Entry target) {
  Node node{parent, name, false, ""};
  // A target of 0 means "shares nothing": 0 is the root directory, so no file has that number.
  node.target = target;
  return add(node);
}

IsoBuilder::Entry IsoBuilder::record(Entry parent, const std::string& name, uint32_t block, uint32_t length,
                                     uint8_t flags) {
  Node node{parent, name, (flags & DirectoryFlag) != 0, ""};
  node.fixed = true;
  node.block = block;
  node.length = length;
  node.flags = flags;
  return add(node);
}

// An entry made by record() is given no extent in the layout, so its offset comes out as 0.
uint64_t IsoBuilder::dataOffset(Entry file) const {
  if (!laidOut_)
    throw std::logic_error("the image is laid out when saved");
  return uint64_t(nodes_.at(file).extent) * Sector;
}

std::string IsoBuilder::identifier(const std::string& name) const {
  if (!joliet_)
    return name;
  std::string wide;
  for (char c : name) {
    wide += '\0';
    wide += c;
  }
  return wide;
}

std::string IsoBuilder::directoryRecord(const std::string& id, uint32_t extent, uint32_t length, uint8_t flags) const {
  // 33 fixed bytes and the name, padded to an even length: a 1-byte name gives 34, a 2-byte name
  // 36. The length is stored in one byte, so the longest name is 221 bytes, or 110 characters in
  // Joliet.
  const std::size_t size = 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0);
  if (size > 255)
    throw std::logic_error("a name too long for a directory record");
  std::string out(size, '\0');
  out[0] = static_cast<char>(size);
  putBoth32(out, 2, extent);
  putBoth32(out, 10, length);
  out[25] = static_cast<char>(flags);
  putBoth16(out, 28, 1);
  out[32] = static_cast<char>(id.size());
  out.replace(33, id.size(), id);
  return out;
}

std::vector<std::string> IsoBuilder::recordsOf(const Node& directory) const {
  const Node& parent = nodes_[directory.parent];
  std::vector<std::string> records;
  // The one-byte names 0 and 1 stand for the directory itself and its parent, and come before the
  // children.
  records.push_back(directoryRecord(std::string(1, '\0'), directory.extent, directory.sectors * Sector, DirectoryFlag));
  records.push_back(directoryRecord(std::string(1, '\1'), parent.extent, parent.sectors * Sector, DirectoryFlag));
  for (Entry e : directory.children) {
    const Node& child = nodes_[e];
    const std::string id = identifier(child.name);
    if (child.isDirectory && !child.fixed)
      records.push_back(directoryRecord(id, child.extent, child.sectors * Sector, DirectoryFlag));
    else if (child.fixed)
      records.push_back(directoryRecord(id, child.block, child.length, child.flags));
    else if (child.target != 0)
      records.push_back(directoryRecord(id, nodes_[child.target].extent,
                                        static_cast<uint32_t>(nodes_[child.target].data.size()), child.flags));
    else
      records.push_back(directoryRecord(id, child.extent, static_cast<uint32_t>(child.data.size()), child.flags));
  }
  return records;
}

void IsoBuilder::layOut() {
  // Descriptors, terminator, then (for Joliet) the primary tree's empty root.
  nextBlock_ = FirstDescriptor + (joliet_ ? 3 : 2);
  if (joliet_)
    emptyRoot_ = nextBlock_++;
  // A directory's size depends only on its records' lengths, known before
  // any extent is.
  for (Node& node : nodes_) {
    if (!node.isDirectory || node.fixed)
      continue;
    uint64_t used = 0;
    uint32_t sectors = 1;
    // Extents are still unset here, so these records are used for their sizes alone.
    for (const std::string& record : recordsOf(node)) {
      // A record may not cross a sector boundary: with 2040 bytes used, a 34-byte record opens the
      // next sector.
      if (used + record.size() > Sector) {
        ++sectors;
        used = 0;
      }
      used += record.size();
    }
    node.sectors = sectors;
    node.extent = nextBlock_;
    nextBlock_ += sectors;
  }
  for (Node& node : nodes_) {
    // Records that share data or carry their own block number reserve no space.
    if (node.isDirectory || node.fixed || node.target != 0)
      continue;
    node.extent = nextBlock_;
    nextBlock_ += sectorsFor(node.data.size());
  }
  laidOut_ = true;
}

std::string IsoBuilder::save(const std::filesystem::path& path, uint64_t minimumSize) {
  if (!laidOut_)
    layOut();
  std::string image(uint64_t(nextBlock_) * Sector, '\0');
  const uint64_t size = std::max({uint64_t(image.size()), minimumSize, SmallestImage});

  auto descriptor = [&](uint32_t block, uint8_t type, uint32_t rootExtent, uint32_t rootLength, bool wide) {
    std::string d(Sector, '\0');
    d[0] = static_cast<char>(type);
    d.replace(1, 5, "CD001");
    d[6] = 1;
    d.replace(8, 64, std::string(64, ' '));
    // Counted in whole sectors, rounded down: a size of 3000001 bytes is entered as 1464.
    putBoth32(d, 80, static_cast<uint32_t>(size / Sector));
    if (wide) // UCS-2 level 3
      d[88] = 0x25, d[89] = 0x2F, d[90] = 0x45;
    putBoth16(d, 120, 1);
    putBoth16(d, 124, 1);
    putBoth16(d, 128, Sector);
    // The root's record has a one-byte name and so fills exactly the 34 bytes kept for it.
    d.replace(156, 34, directoryRecord(std::string(1, '\0'), rootExtent, rootLength, DirectoryFlag));
    d.replace(190, 623, std::string(623, ' '));
    d[881] = 1;
    image.replace(uint64_t(block) * Sector, Sector, d);
  };
  const Node& root = nodes_[Root];
  // Must match the count in layOut(): a Joliet image has descriptors in blocks 16 and 17, the
  // terminator in 18 and the empty root in 19; a plain one has 16, then 17, and its directories
  // start at 18.
  uint32_t block = FirstDescriptor;
  if (joliet_) {
    descriptor(block++, 1, emptyRoot_, Sector, false);
    descriptor(block++, 2, root.extent, root.sectors * Sector, true);
    std::string empty = directoryRecord(std::string(1, '\0'), emptyRoot_, Sector, DirectoryFlag) +
                        directoryRecord(std::string(1, '\1'), emptyRoot_, Sector, DirectoryFlag);
    image.replace(uint64_t(emptyRoot_) * Sector, empty.size(), empty);
  } else {
    descriptor(block++, 1, root.extent, root.sectors * Sector, false);
  }
  std::string terminator(Sector, '\0');
  terminator[0] = static_cast<char>(0xFF);
  terminator.replace(1, 5, "CD001");
  terminator[6] = 1;
  image.replace(uint64_t(block) * Sector, Sector, terminator);

  for (const Node& node : nodes_) {
    if (node.isDirectory && !node.fixed) {
      uint64_t at = uint64_t(node.extent) * Sector;
      uint64_t used = 0;
      for (const std::string& record : recordsOf(node)) {
        // The same test as in layOut(); the skipped tail of the sector stays zero.
        if (used + record.size() > Sector) {
          at += Sector - used;
          used = 0;
        }
        image.replace(at, record.size(), record);
        at += record.size();
        used += record.size();
      }
    } else if (!node.isDirectory && !node.fixed && node.target == 0) {
      image.replace(uint64_t(node.extent) * Sector, node.data.size(), node.data);
    }
  }

  {
    // The inner scope closes the stream, so its bytes are written out before resize_file sets the
    // final length.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out)
      throw std::runtime_error("cannot write " + path.string());
  }
  // The rest is a hole: an image of gigabytes costs nothing.
  std::filesystem::resize_file(path, size);
  return path.string();
}

} // namespace TestSupport
