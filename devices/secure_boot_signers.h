#pragma once
// Which signed programs start with Secure Boot on, from a key whose first
// stage is Debian's shim: decided when the key is made, by the signer's
// issuer, so that the menu offers only what will start and explains the
// rest. The firmware and shim still check every signature at boot; this
// only keeps the menu from offering what they would refuse.

#include "common/pe/authenticode.h"

#include <string>

namespace Devices::SecureBootSigners {

// The issuers whose signatures the key's boot chain accepts:
//  - "Debian Secure Boot CA": the certificate built into Debian's shim,
//    which shim checks Debian's GRUB and kernels against;
//  - "Microsoft Corporation UEFI CA 2011" and "Microsoft UEFI CA 2023": the
//    third-party CAs in the firmware's allowed list on PCs sold with Secure
//    Boot on, which shim accepts as the firmware does.
// A kernel signed under any other key (another distribution's own, a
// user's enrolled machine-owner key) needs that key enrolled, which a key
// made for anyone's PC cannot assume.
bool trustedIssuer(const std::string& issuerCommonName);

// A program starts with Secure Boot on when one of its signers is trusted.
bool startsWithSecureBoot(const Pe::Authenticode& signature);

} // namespace Devices::SecureBootSigners
