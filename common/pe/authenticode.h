#pragma once
// Who signed a PE program (an EFI program, or a Linux kernel built to be
// started by UEFI): the certificate table its security directory points to,
// each PKCS#7 signature in it, and for each signer the common names of the
// signing certificate and of its issuer. Every offset and length in the
// file is checked against the file before it is used.
//
// This says who signed, not that the signature holds: the firmware and shim
// check that when the program starts. It lets a menu say beforehand which
// programs may start with Secure Boot on.

#include <string>
#include <vector>

namespace Pe {

struct Signer {
  std::string subject; // the signing certificate's common name
  std::string issuer;  // its issuer's common name
};

enum class SignatureState {
  NotPe,    // not a PE program at all
  Unsigned, // a PE program without a certificate table
  Signed,   // one or more signatures, each read
  Damaged,  // a certificate table or signature that cannot be read
};

struct Authenticode {
  SignatureState state = SignatureState::NotPe;
  std::vector<Signer> signers;
};

// Reads the program whose bytes are `file`.
Authenticode readAuthenticode(const std::string& file);

} // namespace Pe
