#pragma once
#include <cstdio>

#include "common/base/input_stream.h"

namespace Common {

// An input stream over a file opened for binary reading.
class InputStreamFromFile : public InputStream {
public:
  using ReadOperation = void (*)(InputStreamFromFile& stream, string& out);

  explicit InputStreamFromFile(const char* path);
  ~InputStreamFromFile() override;
  InputStreamFromFile(const InputStreamFromFile&) = delete;
  InputStreamFromFile& operator=(const InputStreamFromFile&) = delete;

  bool isOpen() const override;
  // True once a read has found no byte left (or when not open): after the
  // last byte was read it stays false until the next read.
  bool atEnd() const override;
  void readChar(string& out) override;
  // Up to a line feed, which is not stored; carriage returns and NUL bytes
  // are dropped.
  void readLine(string& out) override;
  // Everything from the current position to the end of the file.
  void readAll(string& out) override;

  // The operation a whole-file read goes through; calls readAll.
  ReadOperation readOperation;
  static void readAllOperation(InputStreamFromFile& stream, string& out);

private:
  std::FILE* file_;
};

} // namespace Common
