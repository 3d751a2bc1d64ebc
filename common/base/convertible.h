#pragma once
#include "common/base/string.h"

namespace Common {

// Polymorphic base of the library's value holders.
class Convertible {
public:
  virtual ~Convertible() = default;
  virtual string toString() const { return string(); }
};

} // namespace Common
