#include "platform/file_system.h"

#include "platform/drive_table.h"
#include "platform/posix/block_device.h"
#include "platform/posix/file_handle.h"
#include "platform/posix/open_without_blocking.h"
#include "platform/posix/range_copy_refusals.h"
#include "platform/posix/retry_on_interrupt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>
#include <vector>

namespace Platform {

struct DirectorySearch {
  DIR* stream;
  std::string hostDirectory;
};

struct File {
  int descriptor;
  // Set for a file each of whose writes goes out as the whole file written
  // anew (see writeFile): the file's host path.
  std::string rewrittenWhole;
  // Synced before it is closed: a file that replaced another through
  // fusefat, whose close alone does not say its clusters reached the key.
  bool syncOnClose = false;
};

namespace {

// Directories are told by what a link points at, as the system's own
// enumeration does with directory links.
bool isDirectoryEntry(const std::string& hostDirectory, const dirent* entry) {
  if (entry->d_type == DT_DIR)
    return true;
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
    return false;
  struct stat info;
  std::string full = hostDirectory + "/" + entry->d_name;
  return stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool nextEntry(DirectorySearch* search, DirectoryEntry& out) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(search->stream);
    if (!entry)
      return false;
    std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    out.name = name;
    out.directory = isDirectoryEntry(search->hostDirectory, entry);
    return true;
  }
}

#ifdef __linux__
constexpr long fuseMagic = 0x65735546;
#endif

// fusefat, which mounts a key where the kernel has no FAT driver, writes
// wrong bytes when a file grows inside its last cluster, and a file it
// empties keeps a freed cluster chain. A new file written from its start
// comes out right: the grown file is written as a new one beside the old,
// which it then replaces.
bool onFuse(int descriptor) {
#ifdef __linux__
  struct statfs info;
  return fstatfs(descriptor, &info) == 0 && static_cast<long>(info.f_type) == fuseMagic;
#else
  (void)descriptor;
  return false;
#endif
}

// fusefat also leaves a file it truncates with its old size and no
// clusters: a file that is written over is removed first and written as a
// new one. True when nothing was in the way or it is gone now.
bool removedBeforeRewrite(const std::string& host, bool& replaced) {
  replaced = false;
#ifdef __linux__
  struct statfs fileSystem;
  struct stat info;
  if (lstat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || statfs(host.c_str(), &fileSystem) != 0 ||
      static_cast<long>(fileSystem.f_type) != fuseMagic)
    return true;
  replaced = true;
  return unlink(host.c_str()) == 0;
#else
  (void)host;
  return true;
#endif
}

// The system may take fewer bytes than asked (a full disk, a size limit, a
// signal); keep going until all are written or it refuses outright.
bool writeAll(int descriptor, const char* bytes, uint64_t size) {
  while (size > 0) {
    ssize_t n = retryOnInterrupt(-1, ::write, descriptor, bytes, size);
    if (n <= 0)
      return false;
    bytes += n;
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

// Writes the file anew: its bytes up to the position, then the new ones.
bool writeWhole(File* file, const void* buffer, uint64_t size) {
  off_t end = lseek(file->descriptor, 0, SEEK_CUR);
  if (end < 0)
    return false;
  // One handle at a time: fusefat writes a file's entry back as each of its
  // handles saw it. Ours goes first; the bytes are read through a handle of
  // their own.
  close(file->descriptor);
  file->descriptor = -1;
  const std::string& path = file->rewrittenWhole;
  std::vector<char> whole(static_cast<size_t>(end) + size);
  int old = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (old < 0)
    return false;
  bool read = true;
  for (off_t done = 0; read && done < end;) {
    ssize_t n = retryOnInterrupt(-1, ::pread, old, whole.data() + done, static_cast<size_t>(end - done), done);
    read = n > 0;
    done += n > 0 ? n : 0;
  }
  int error = errno;
  close(old);
  if (!read) {
    errno = error;
    return false;
  }
  std::memcpy(whole.data() + end, buffer, size);
  std::string fresh = path + ".new";
  unlink(fresh.c_str());
  int anew = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (anew < 0)
    return false;
  bool written = writeAll(anew, whole.data(), whole.size());
  error = errno;
  if (close(anew) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(fresh.c_str());
    errno = error;
    return false;
  }
  // The old file goes before the new takes its name, which fusefat does not
  // replace by itself.
  if (unlink(path.c_str()) != 0 || rename(fresh.c_str(), path.c_str()) != 0)
    return false;
  file->descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  return file->descriptor >= 0 && lseek(file->descriptor, 0, SEEK_END) >= 0;
}

} // namespace

bool fileAttributes(const char* path, bool& directory) {
  std::string host;
  struct stat info;
  if (!hostPath(path, host) || stat(host.c_str(), &info) != 0)
    return false;
  directory = S_ISDIR(info.st_mode);
  return true;
}

DirectorySearch* findFirstEntry(const char* directory, DirectoryEntry& entry) {
  std::string host;
  if (!hostPath(directory, host))
    return nullptr;
  DIR* stream = opendir(host.c_str());
  if (!stream)
    return nullptr;
  auto* search = new DirectorySearch{stream, host};
  if (!nextEntry(search, entry)) {
    findClose(search);
    return nullptr;
  }
  return search;
}

bool findNextEntry(DirectorySearch* search, DirectoryEntry& entry) { return nextEntry(search, entry); }

void findClose(DirectorySearch* search) {
  closedir(search->stream);
  delete search;
}

bool createDirectory(const char* path) {
  std::string host;
  return hostPath(path, host) && mkdir(host.c_str(), 0777) == 0;
}

bool removeDirectory(const char* path) {
  std::string host;
  return hostPath(path, host) && rmdir(host.c_str()) == 0;
}

bool deleteFile(const char* path) {
  std::string host;
  struct stat info;
  if (!hostPath(path, host) || lstat(host.c_str(), &info) != 0)
    return false;
  // A directory is removed only by removeDirectory, as on Windows.
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return unlink(host.c_str()) == 0;
}

bool copyFile(const char* source, const char* destination) {
  File* from = openFile(source, OpenMode::Read);
  if (!from)
    return false;
  int64_t length = fileLength(from);
  File* to = length < 0 ? nullptr : openFile(destination, OpenMode::Truncate);
  if (!to) {
    int error = errno;
    closeFile(from);
    errno = error;
    return false;
  }
  bool copied = copyRange(from, 0, static_cast<uint64_t>(length), to) == RangeCopy::Done;
  int error = errno;
  closeFile(from);
  bool closed = closeFile(to);
  if (!copied)
    errno = error;
  return copied && closed;
}

void setNormalAttributes(const char* path) {
  std::string host;
  struct stat info;
  if (hostPath(path, host) && stat(host.c_str(), &info) == 0)
    chmod(host.c_str(), info.st_mode | S_IWUSR);
}

File* fileOnDescriptor(int descriptor) { return new File{descriptor, std::string()}; }

File* openFile(const char* path, OpenMode mode) {
  std::string host;
  if (!hostPath(path, host))
    return nullptr;
  int flags = 0;
  switch (mode) {
  case OpenMode::Read:
    flags |= O_RDONLY;
    break;
  case OpenMode::Truncate:
    flags |= O_WRONLY | O_CREAT | O_TRUNC;
    break;
  case OpenMode::AppendExisting:
    flags |= O_WRONLY;
    break;
  case OpenMode::Append:
    // Positioned at the end below rather than opened O_APPEND, which the
    // in-kernel range copy refuses; each file has one writer here.
    flags |= O_WRONLY | O_CREAT;
    break;
  case OpenMode::CreateNew:
    flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    break;
  }
  bool replaced = false;
  if (mode == OpenMode::Truncate && !removedBeforeRewrite(host, replaced))
    return nullptr;
  int descriptor = openWithoutBlocking(host.c_str(), flags);
  if (descriptor < 0)
    return nullptr;
  // Reading a directory opens here but not on Windows, where a directory is
  // never a file; keep the one meaning.
  struct stat info;
  if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(descriptor);
    errno = EISDIR;
    return nullptr;
  }
  if ((mode == OpenMode::Append || mode == OpenMode::AppendExisting) && lseek(descriptor, 0, SEEK_END) < 0) {
    close(descriptor);
    return nullptr;
  }
  File* file = new File{descriptor, std::string()};
  if (mode == OpenMode::AppendExisting && onFuse(descriptor))
    file->rewrittenWhole = host;
  file->syncOnClose = replaced || !file->rewrittenWhole.empty();
  return file;
}

int64_t fileLength(File* file) {
  struct stat info;
  if (fstat(file->descriptor, &info) != 0)
    return -1;
  if (S_ISREG(info.st_mode))
    return info.st_size;
  uint64_t size;
  if (S_ISBLK(info.st_mode))
    return blockDeviceSize(file->descriptor, size) ? static_cast<int64_t>(size) : -1;
  errno = ESPIPE;
  return -1;
}

int64_t readFile(File* file, void* buffer, uint64_t size) {
  return retryOnInterrupt(-1, ::read, file->descriptor, buffer, size);
}

bool writeFile(File* file, const void* buffer, uint64_t size) {
  if (!file->rewrittenWhole.empty())
    return writeWhole(file, buffer, size);
  return writeAll(file->descriptor, static_cast<const char*>(buffer), size);
}

RangeCopy copyRange(File* source, uint64_t offset, uint64_t length, File* destination) {
  off_t from = static_cast<off_t>(offset);
#ifdef __linux__
  // The kernel copies page cache to page cache without passing the bytes
  // through this process, where the two file systems allow it.
  struct stat fromInfo, toInfo;
  const bool known = fstat(source->descriptor, &fromInfo) == 0 && fstat(destination->descriptor, &toInfo) == 0;
  RangeCopyRefusals& refusals = rangeCopyRefusals();
  while (length > 0 && !(known && refusals.refused(fromInfo.st_dev, toInfo.st_dev))) {
    size_t step = length < (1u << 30) ? static_cast<size_t>(length) : (1u << 30);
    ssize_t n = copy_file_range(source->descriptor, &from, destination->descriptor, nullptr, step, 0);
    if (n > 0) {
      length -= static_cast<uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0)
      return RangeCopy::ReadFailed;
    if (known && RangeCopyRefusals::meansUnsupported(errno))
      refusals.remember(fromInfo.st_dev, toInfo.st_dev);
    // Not supported between these files, or a failure: the plain loop
    // below goes on from here and tells which side failed.
    break;
  }
#endif
  constexpr uint64_t blockSize = 1 << 20;
  std::vector<char> block(length < blockSize ? length : blockSize);
  while (length > 0) {
    size_t step = length < block.size() ? static_cast<size_t>(length) : block.size();
    ssize_t n = retryOnInterrupt(-1, ::pread, source->descriptor, block.data(), step, from);
    if (n <= 0)
      return RangeCopy::ReadFailed;
    if (!writeFile(destination, block.data(), static_cast<uint64_t>(n)))
      return RangeCopy::WriteFailed;
    from += n;
    length -= static_cast<uint64_t>(n);
  }
  return RangeCopy::Done;
}

bool freeSpaceAt(const char* path, uint64_t& freeBytes) {
  std::string host;
  if (!hostPath(path, host))
    return false;
  for (;;) {
    struct statvfs info;
    if (statvfs(host.c_str(), &info) == 0) {
      freeBytes = uint64_t(info.f_bavail) * info.f_frsize;
      return true;
    }
    if (errno != ENOENT && errno != ENOTDIR)
      return false;
    // Up one level: drop trailing slashes, then the last name.
    while (host.size() > 1 && host.back() == '/')
      host.pop_back();
    const std::size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) {
      if (host == ".")
        return false;
      host.assign(1, '.');
    } else {
      host.resize(slash == 0 ? 1 : slash);
    }
  }
}

bool closeFile(File* file) {
  // A rewrite cut short leaves no descriptor; its failure was told already.
  if (file->descriptor < 0) {
    delete file;
    return false;
  }
  // A file system that keeps nothing to sync says so; that is no failure.
  const bool synced =
      !file->syncOnClose || retryOnInterrupt(-1, ::fsync, file->descriptor) == 0 || errno == EINVAL || errno == ENOSYS;
  int result = close(file->descriptor);
  delete file;
  if (!synced)
    return false;
  // After an interrupted close the descriptor is gone on this system; only
  // a real error means the bytes may not have arrived.
  return result == 0 || errno == EINTR;
}

} // namespace Platform
