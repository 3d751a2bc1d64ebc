#pragma once
#include <cstddef>
#include <string>

namespace Platform {

// Replaces each %NAME% in `text` by the value of the environment variable
// NAME; a name that is not set stays as written, "%" signs and all. False
// when the result with its terminating NUL would need more than `capacity`
// bytes (`out` is then unchanged).
bool expandEnvironment(const char* text, std::string& out, size_t capacity);

} // namespace Platform
