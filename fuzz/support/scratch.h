#pragma once
// Files the fuzz targets hand to code that reads paths: one directory per
// fuzzing process, in memory where the system offers it (/dev/shm), removed
// when the process ends normally (a finding ends it at once).

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport {

const std::string& workDirectory();

// Writes the bytes to `name` in the work directory, replacing what it held,
// and gives its path.
std::string writeFile(const std::string& name, const uint8_t* data, size_t size);

// Writes the input as an image file and gives its path: 32 KiB of zeros (the
// system area, which the reader never looks at), then the input, so that
// the input's first byte is the first volume descriptor; zeros after it up
// to one sector past 2 MiB, the smallest image the reader takes. The zeros
// are holes, so each run writes only the input.
std::string writeImage(const uint8_t* data, size_t size);

} // namespace FuzzSupport
