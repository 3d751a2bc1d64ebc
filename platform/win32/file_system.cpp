/*
 * Wraps the system's file calls and the runtime's buffered streams behind File and DirectorySearch
 * objects. openFile turns a mode into flags, opens a system handle and passes it to fileOnHandle,
 * which makes it the stream that the read, write, length and copy calls share, along with its file
 * position. The caller must end a File with closeFile and a search with findClose, as both own a
 * heap object and a system resource. Paths go through systemPath or widePath, except in
 * freeSpaceAt.
 */
#include "platform/file_system.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/literal_path.h"
#include "platform/win32/utf16.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <vector>
#include <windows.h>

namespace Platform {

struct DirectorySearch {
  HANDLE handle;
};

struct File {
  FILE* stream;
};

namespace {

bool isDotEntry(const wchar_t* name) { return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0')); }

void fill(const WIN32_FIND_DATAW& data, DirectoryEntry& entry) {
  entry.name = toUtf8(data.cFileName);
  entry.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// False stands for the end of the listing and for a failed call alike, and entry is then left as
// it was.
bool nextEntry(HANDLE handle, DirectoryEntry& entry) {
  WIN32_FIND_DATAW data;
  while (FindNextFileW(handle, &data)) {
    if (!isDotEntry(data.cFileName)) {
      fill(data, entry);
      return true;
    }
  }
  return false;
}

// What the system and the runtime are told for each mode.
struct OpenFlags {
  DWORD access;
  DWORD share;
  DWORD disposition;
  int runtimeFlags;
  const char* streamMode;
};

OpenFlags openFlags(OpenMode mode) {
  constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (mode) {
  case OpenMode::Read:
    return {GENERIC_READ, shareAll, OPEN_EXISTING, _O_RDONLY, "rb"};
  case OpenMode::Append:
    return {GENERIC_WRITE, shareAll, OPEN_ALWAYS, _O_WRONLY | _O_APPEND, "ab"};
  case OpenMode::AppendExisting:
    // Others may read but not write while we append.
    return {GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, _O_WRONLY | _O_APPEND, "ab"};
  case OpenMode::CreateNew:
    // CREATE_NEW fails if the file is there. The "wb" cannot empty anything here, because _fdopen
    // never truncates; the disposition alone decides that.
    return {GENERIC_WRITE, shareAll, CREATE_NEW, _O_WRONLY, "wb"};
  case OpenMode::Truncate:
    break;
  }
  return {GENERIC_WRITE, shareAll, CREATE_ALWAYS, _O_WRONLY, "wb"};
}

} // namespace

bool fileAttributes(const char* path, bool& directory) {
  DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return false;
  directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

DirectorySearch* findFirstEntry(const char* directory, DirectoryEntry& entry) {
  std::string pattern = systemPath(directory);
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/'))
    pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW data;
  HANDLE handle = FindFirstFileW(toWide(pattern).c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE)
    return nullptr;
  // The root of a drive lists no dot entries, so the first result may already be a real one and
  // must not be dropped. A directory holding only dot entries gives null, as a failed search does.
  if (isDotEntry(data.cFileName)) {
    if (!nextEntry(handle, entry)) {
      FindClose(handle);
      return nullptr;
    }
  } else {
    fill(data, entry);
  }
  return new DirectorySearch{handle};
}

bool findNextEntry(DirectorySearch* search, DirectoryEntry& entry) { return nextEntry(search->handle, entry); }

void findClose(DirectorySearch* search) {
  FindClose(search->handle);
  delete search;
}

bool createDirectory(const char* path) { return CreateDirectoryW(widePath(path).c_str(), nullptr) != 0; }

bool removeDirectory(const char* path) { return RemoveDirectoryW(widePath(path).c_str()) != 0; }

bool deleteFile(const char* path) { return DeleteFileW(widePath(path).c_str()) != 0; }

// FALSE lets the copy replace a destination that already exists.
bool copyFile(const char* source, const char* destination) {
  return CopyFileW(widePath(source).c_str(), widePath(destination).c_str(), FALSE) != 0;
}

void setNormalAttributes(const char* path) { SetFileAttributesW(widePath(path).c_str(), FILE_ATTRIBUTE_NORMAL); }

File* openFile(const char* path, OpenMode mode) {
  // The system's own call, so that each mode gets exactly its disposition
  // (the runtime's fopen has none for "only when new" or "only when there");
  // the handle then becomes a runtime stream for the buffered calls below.
  const OpenFlags flags = openFlags(mode);
  ScopedHandle handle(CreateFileW(widePath(path).c_str(), flags.access, flags.share, nullptr, flags.disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid())
    return nullptr;
  return fileOnHandle(std::move(handle), flags.runtimeFlags, flags.streamMode);
}

File* fileOnHandle(ScopedHandle handle, int flags, const char* streamMode) {
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), flags | _O_BINARY);
  if (descriptor < 0) {
    // Closed before the error is set, so that closing cannot overwrite the code the caller reads.
    handle.reset();
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  // The runtime's descriptor owns it now, and closes it with the stream.
  handle.release();
  FILE* stream = _fdopen(descriptor, streamMode);
  if (!stream) {
    // Closing the descriptor closes the system handle too, which handle has given up by now.
    _close(descriptor);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  return new File{stream};
}

// Measures by seeking to the end and back, so the caller's position survives and data still in the
// stream's buffer is counted.
int64_t fileLength(File* file) {
  long long here = _ftelli64(file->stream);
  if (here < 0 || _fseeki64(file->stream, 0, SEEK_END) != 0)
    return -1;
  long long end = _ftelli64(file->stream);
  if (_fseeki64(file->stream, here, SEEK_SET) != 0)
    return -1;
  return end;
}

// A short count is a normal result near the end of the file, and 0 means the end. An error after
// some bytes still returns those bytes; -1 comes only when none were read.
int64_t readFile(File* file, void* buffer, uint64_t size) {
  size_t n = std::fread(buffer, 1, size, file->stream);
  if (n == 0 && std::ferror(file->stream))
    return -1;
  return static_cast<int64_t>(n);
}

bool writeFile(File* file, const void* buffer, uint64_t size) {
  return std::fwrite(buffer, 1, size, file->stream) == size;
}

// Reads from offset in the source but writes at the destination's current position. With a length
// of 2.5 MiB the steps are 1 MiB, 1 MiB and 0.5 MiB. A source that ends before length is used up
// gives ReadFailed, with the earlier blocks already written.
RangeCopy copyRange(File* source, uint64_t offset, uint64_t length, File* destination) {
  if (_fseeki64(source->stream, static_cast<long long>(offset), SEEK_SET) != 0)
    return RangeCopy::ReadFailed;
  constexpr uint64_t blockSize = 1 << 20;
  std::vector<char> block(length < blockSize ? length : blockSize);
  while (length > 0) {
    size_t step = length < block.size() ? static_cast<size_t>(length) : block.size();
    size_t n = std::fread(block.data(), 1, step, source->stream);
    if (n == 0)
      return RangeCopy::ReadFailed;
    if (std::fwrite(block.data(), 1, n, destination->stream) != n)
      return RangeCopy::WriteFailed;
    length -= n;
  }
  return RangeCopy::Done;
}

// Climbs until a directory answers: "C:\a\b.txt" is followed by "C:\a\" and then "C:\". The figure
// is what the calling user may use, which a quota can make smaller than the free space of the
// disk.
bool freeSpaceAt(const char* path, uint64_t& freeBytes) {
  std::string directory = path;
  for (;;) {
    ULARGE_INTEGER available;
    if (GetDiskFreeSpaceExW(toWide(directory).c_str(), &available, nullptr, nullptr)) {
      freeBytes = available.QuadPart;
      return true;
    }
    // A path that is missing, or names a file, is asked by its directory.
    const DWORD error = GetLastError();
    // Without this the search below would find the same trailing separator again and the loop
    // would never end.
    while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/'))
      directory.pop_back();
    const std::size_t separator = directory.find_last_of("\\/");
    if (separator == std::string::npos) {
      SetLastError(error);
      return false;
    }
    // "C:\x" goes up to "C:\", which names the drive's root.
    directory.resize(separator + 1);
  }
}

// Buffered data is written out here, so false can mean that earlier writes which seemed to succeed
// were lost. The File is gone in either case.
bool closeFile(File* file) {
  int result = std::fclose(file->stream);
  delete file;
  return result == 0;
}

} // namespace Platform
