/*
 * Checks how Pe::readAuthenticode sorts a program's bytes into signed, unsigned, damaged or not
 * PE, and which names it gives for the signer. Two ready-made programs cover the plain answers.
 * The damaged ones are built in memory: the signed program is copied and one field or length is
 * changed, so each case differs from a good file in a single respect. The little-endian helpers
 * find and rewrite those fields, starting from the security directory.
 */
#include "common/pe/authenticode.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Pe::SignatureState;

std::string fixture(const std::string& name) {
  return TestSupport::readWholeFile(TestSupport::fixturePath("signed_programs/" + name));
}

// Each byte goes through uint8_t first, since a plain char of 0x80 or more may be negative and
// would spread ones over the higher bytes. Nothing checks the range: offset + 4 must lie within
// the file.
uint32_t little32(const std::string& file, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(static_cast<uint8_t>(file[offset + i])) << (8 * i);
  return value;
}

void putLittle32(std::string& file, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i)
    file[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Where the security directory's offset and size sit in a PE32+ program.
size_t securityDirectory(const std::string& file) { return little32(file, 0x3c) + 4 + 20 + 112 + 4 * 8; }

TEST(Authenticode, SignerAndIssuerOfAProgramSignedByTheUefiTools) {
  const Pe::Authenticode read = Pe::readAuthenticode(fixture("signed.efi"));
  ASSERT_EQ(read.state, SignatureState::Signed);
  // Stops the test here if the list is empty, as the next lines index it.
  ASSERT_EQ(read.signers.size(), 1u);
  EXPECT_EQ(read.signers[0].subject, "Tarnwick Test Signer");
  EXPECT_EQ(read.signers[0].issuer, "Tarnwick Test CA");
  EXPECT_EQ(Pe::readAuthenticode(fixture("unsigned.efi")).state, SignatureState::Unsigned);
}

// A table or signature whose fields lead outside it is damaged, never read
// past its end nor taken for signed.
TEST(Authenticode, DamagedTablesAndOtherFiles) {
  const std::string signedProgram = fixture("signed.efi");
  const size_t directory = securityDirectory(signedProgram);
  const uint32_t table = little32(signedProgram, directory);
  const uint32_t tableSize = little32(signedProgram, directory + 4);
  // The cases below rely on the table ending the file: only then does a size 8 larger, or a file
  // 100 bytes shorter, leave the table running past the end.
  ASSERT_EQ(size_t(table) + tableSize, signedProgram.size()) << "sbsign appends the table";

  struct Case {
    const char* what;
    std::string file;
    SignatureState state;
  };
  std::vector<Case> cases;
  // The zeros put the PE header's offset at 0, where "MZ" stands instead of a PE signature.
  cases.push_back({"no PE at all", "MZ" + std::string(200, '\0'), SignatureState::NotPe});
  cases.push_back({"empty", "", SignatureState::NotPe});
  std::string header = signedProgram;
  putLittle32(header, 0x3c, 0x7fffffff);
  cases.push_back({"the PE header's offset past the end", header, SignatureState::NotPe});
  std::string past = signedProgram;
  putLittle32(past, directory + 4, tableSize + 8);
  cases.push_back({"the table's size past the end", past, SignatureState::Damaged});
  std::string entry = signedProgram;
  // The directory holds a file offset, so the table's first four bytes are the first entry's
  // length, which counts its own 8-byte header.
  putLittle32(entry, table, tableSize + 64);
  cases.push_back({"an entry's length past the table", entry, SignatureState::Damaged});
  std::string shortEntry = signedProgram;
  putLittle32(shortEntry, table, 4);
  cases.push_back({"an entry shorter than its header", shortEntry, SignatureState::Damaged});
  std::string der = signedProgram;
  // The signature begins after the 8-byte header with its tag, then its length. 0x84 announces
  // four length bytes, and 0xff as the highest makes the length at least 0xff000000.
  der[table + 8 + 1] = static_cast<char>(0x84); // the signature's length: four bytes of 0xff.. follow
  der[table + 8 + 2] = static_cast<char>(0xff);
  cases.push_back({"a signature whose length passes its entry", der, SignatureState::Damaged});
  std::string indefinite = signedProgram;
  indefinite[table + 8 + 1] = static_cast<char>(0x80);
  cases.push_back({"an indefinite length, which DER forbids", indefinite, SignatureState::Damaged});
  cases.push_back({"cut within the table", signedProgram.substr(0, signedProgram.size() - 100),
                   SignatureState::Damaged});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pe::Authenticode read = Pe::readAuthenticode(c.file);
    EXPECT_EQ(read.state, c.state);
    EXPECT_TRUE(read.signers.empty());
  }
}

} // namespace
