#include "devices/secure_boot_signers.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using Pe::SignatureState;

Pe::Authenticode signedBy(std::vector<Pe::Signer> signers, SignatureState state = SignatureState::Signed) {
  return Pe::Authenticode{state, std::move(signers)};
}

// The issuer decides, by its exact name: a signer that only calls itself by
// a trusted name, or an issuer named like one, is not trusted.
TEST(SecureBootSigners, OnlyATrustedIssuerStartsAProgram) {
  struct Case {
    const char* what;
    Pe::Authenticode signature;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"Debian's kernel", signedBy({{"Debian Secure Boot Signer 2022 - linux", "Debian Secure Boot CA"}}), true},
      {"the firmware's third-party CA",
       signedBy({{"Microsoft Windows UEFI Driver Publisher", "Microsoft Corporation UEFI CA 2011"}}), true},
      {"one trusted signer among others", signedBy({{"x", "Other CA"}, {"y", "Microsoft UEFI CA 2023"}}), true},
      {"another distribution's own key", signedBy({{"Other Signer", "Other Secure Boot CA"}}), false},
      {"a signer named as the CA", signedBy({{"Debian Secure Boot CA", "Made Up CA"}}), false},
      {"an issuer named like the CA", signedBy({{"x", "Debian Secure Boot CA 2"}}), false},
      {"unsigned", signedBy({}, SignatureState::Unsigned), false},
      {"damaged", signedBy({}, SignatureState::Damaged), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Devices::SecureBootSigners::startsWithSecureBoot(c.signature), c.starts);
  }
  // A program signed with a key of our tests' own CA.
  const std::string file = TestSupport::readWholeFile(TestSupport::fixturePath("signed_programs/signed.efi"));
  EXPECT_FALSE(Devices::SecureBootSigners::startsWithSecureBoot(Pe::readAuthenticode(file)));
}

} // namespace
