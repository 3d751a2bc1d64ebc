#pragma once
#include "common/string.h"

namespace Common {

// Polymorphic base of the library's value holders.
class Convertible {
public:
  virtual ~Convertible() = default;
  virtual string toString() const { return string(); }
};

} // namespace Common
