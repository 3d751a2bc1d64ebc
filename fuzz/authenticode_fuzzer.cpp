// Reads who signed a program made of arbitrary bytes. Whatever the bytes, the
// reading ends, never reads outside them, and names signers only for a
// program it calls signed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/pe/authenticode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Pe::Authenticode read = Pe::readAuthenticode(std::string(reinterpret_cast<const char*>(data), size));
  if ((read.state == Pe::SignatureState::Signed) == read.signers.empty())
    std::abort();
  return 0;
}
