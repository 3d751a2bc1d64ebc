/*
 * Compares the issuer names of a program's signers, exactly and with case, with a fixed list; one
 * match is enough.
 */
#include "devices/secure_boot_signers.h"

namespace Devices::SecureBootSigners {

bool trustedIssuer(const std::string& issuerCommonName) {
  for (const char* trusted :
       {"Debian Secure Boot CA", "Microsoft Corporation UEFI CA 2011", "Microsoft UEFI CA 2023"})
    if (issuerCommonName == trusted)
      return true;
  return false;
}

bool startsWithSecureBoot(const Pe::Authenticode& signature) {
  // Signers are looked at only in the Signed state; any other gives false.
  if (signature.state != Pe::SignatureState::Signed)
    return false;
  for (const Pe::Signer& signer : signature.signers)
    if (trustedIssuer(signer.issuer))
      return true;
  return false;
}

} // namespace Devices::SecureBootSigners
