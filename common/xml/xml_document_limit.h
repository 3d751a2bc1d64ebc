#pragma once
#include <cstdint>

// The largest XML document we read: a media definition or command file is a
// few KB. A file far past that is no definition but a way to make the readers
// spend time and memory, so it is refused by its size before it is read.
constexpr uint64_t MaxXmlDocumentBytes = 1024 * 1024;
