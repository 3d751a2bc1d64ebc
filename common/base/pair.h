/*
 * Holds copies of two values; default construction value-initializes both, so plain numbers start
 * at zero.
 */
#pragma once
#include "common/base/convertible.h"

namespace Common {

template <class A, class B> class pair : public Convertible {
public:
  pair() : first(), second() {}
  pair(const A& a, const B& b) : first(a), second(b) {}

  A first;
  B second;
};

} // namespace Common
