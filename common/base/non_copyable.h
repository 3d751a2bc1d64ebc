/*
 * Deletes copying for derived classes and gives them a virtual destructor.
 */
#pragma once

namespace Common {

class NonCopyable {
public:
  NonCopyable() = default;
  virtual ~NonCopyable() = default;
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;
};

} // namespace Common
