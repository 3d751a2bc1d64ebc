#pragma once
#include <string>

namespace TestSupport {

// The path of a file made by tests/fixtures/make_*.sh before the tests ran.
// Under Wine the Unix path is reached through drive Z:.
std::string fixturePath(const std::string& name);

} // namespace TestSupport
