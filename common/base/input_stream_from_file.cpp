/*
 * Reads a file through C stdio, with the FILE pointer as the only record of position and end. A
 * failed open leaves that pointer null, which atEnd reports as the end, so the read methods then
 * return without touching their output.
 */
#include "common/base/input_stream_from_file.h"

#include <string>

#include "platform/stdio_file.h"

namespace Common {

InputStreamFromFile::InputStreamFromFile(const char* path)
    : readOperation(&readAllOperation), file_(Platform::openStdioFile(path, "rb")) {}

InputStreamFromFile::~InputStreamFromFile() {
  if (file_)
    std::fclose(file_);
}

bool InputStreamFromFile::isOpen() const { return file_ != nullptr; }

bool InputStreamFromFile::atEnd() const { return !file_ || std::feof(file_); }

void InputStreamFromFile::readChar(string& out) {
  if (atEnd())
    return;
  // The end shows only here, after the last byte was read: this call empties the output, while
  // later calls leave it as it is.
  int c = std::fgetc(file_);
  if (c == EOF) {
    out.clear();
    return;
  }
  out = static_cast<char>(c);
}

void InputStreamFromFile::readLine(string& out) {
  if (atEnd())
    return;
  std::string line;
  // "a\r\nb" gives "a" and then "b"; after a final line feed one more call gives an empty line.
  for (int c = std::fgetc(file_); c != EOF && c != '\n'; c = std::fgetc(file_))
    if (c != '\r' && c != '\0')
      line += static_cast<char>(c);
  out.assign(line.data(), line.size());
}

void InputStreamFromFile::readAll(string& out) {
  if (atEnd())
    return;
  int64_t here = Platform::tellStdioFile(file_);
  int64_t end = -1;
  if (here >= 0 && Platform::seekStdioFile(file_, 0, SEEK_END))
    end = Platform::tellStdioFile(file_);
  // Goes back even when measuring failed, so that both ways of reading below start at the caller's
  // position.
  if (here >= 0)
    Platform::seekStdioFile(file_, here, SEEK_SET);
  if (here < 0 || end < here) {
    // Not seekable: read until the end instead of measuring first.
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
      bytes.append(buffer, n);
    out.assign(bytes.data(), bytes.size());
    return;
  }
  // The count is 64-bit so that a rest of 4 GiB or more is read whole rather
  // than cut to its low 32 bits.
  uint64_t remaining = static_cast<uint64_t>(end - here);
  char* buffer = new char[remaining + 1]();
  size_t got = std::fread(buffer, 1, remaining, file_);
  // Takes only the bytes that were really read, in case fewer arrive than were measured.
  out.assign(buffer, got);
  delete[] buffer;
}

void InputStreamFromFile::readAllOperation(InputStreamFromFile& stream, string& out) { stream.readAll(out); }

} // namespace Common
