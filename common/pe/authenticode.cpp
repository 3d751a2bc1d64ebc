/*
 * Finds the certificate table of a PE file held in memory and lists the names of its signers.
 * readAuthenticode follows the DOS, COFF and optional headers to the security directory, then
 * gives each PKCS#7 entry to readSignature, which gathers the embedded certificates and matches
 * signers to them by issuer and serial number. The result's state is raised step by step, so an
 * early return reports the stage reached. No digest is computed here: Signed means that the table
 * was parsed and named at least one signer.
 */
#include "common/pe/authenticode.h"

#include "common/pe/der_reader.h"

#include <cstring>

namespace Pe {

namespace {

// PE/COFF layout, by offset from where each header begins.
constexpr size_t DosHeaderSize = 0x40;
constexpr size_t DosNewHeaderOffset = 0x3c;   // e_lfanew
constexpr size_t CoffHeaderSize = 20;         // after the "PE\0\0" signature
constexpr size_t CoffOptionalHeaderSize = 16; // SizeOfOptionalHeader, in the COFF header
constexpr uint16_t Pe32Magic = 0x10b;
constexpr uint16_t Pe32PlusMagic = 0x20b;
constexpr size_t Pe32DirectoryCount = 92; // NumberOfRvaAndSizes, in the optional header
constexpr size_t Pe32PlusDirectoryCount = 108;
constexpr size_t SecurityDirectory = 4; // its "address" is a file offset
constexpr size_t DirectorySize = 8;

// WIN_CERTIFICATE: dwLength, wRevision, wCertificateType, then the data.
constexpr size_t CertificateHeaderSize = 8;
constexpr uint16_t CertificateTypePkcsSignedData = 0x0002;

// 1.2.840.113549.1.7.2, PKCS#7 signedData; 2.5.4.3, commonName.
constexpr uint8_t SignedDataOid[] = {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x07, 0x02};
constexpr uint8_t CommonNameOid[] = {0x55, 0x04, 0x03};

// Callers check first that the bytes lie inside the file. The cast through uint8_t keeps a char of
// 0x80 or more from spreading its sign over the higher bytes; 0b 01 gives 0x10b.
uint32_t little(const std::string& file, size_t offset, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i)
    value |= static_cast<uint32_t>(static_cast<uint8_t>(file[offset + i])) << (8 * i);
  return value;
}

// The sizes are compared first, so memcmp does not read past the shorter of the two.
bool same(DerSpan span, const uint8_t* bytes, size_t size) {
  return span.size == size && std::memcmp(span.data, bytes, size) == 0;
}

bool same(DerSpan a, DerSpan b) { return a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0; }

// The common name in a Name (SEQUENCE OF SET OF SEQUENCE {type, value}); the
// string types all hold their characters as bytes, UTF-8 or ASCII, except
// BMPString, whose ASCII characters are kept.
std::string commonName(DerSpan name) {
  DerReader names(name);
  DerElement set;
  std::string found;
  while (names.next(DerTag::Set, set)) {
    DerReader attributes(set.content);
    DerElement attribute;
    while (attributes.next(DerTag::Sequence, attribute)) {
      DerReader parts(attribute.content);
      // The value is read without naming a tag, because the string type differs between
      // certificates.
      DerElement type, value;
      if (!parts.next(DerTag::ObjectId, type) || !parts.next(value) ||
          !same(type.content, CommonNameOid, sizeof CommonNameOid))
        continue;
      // Clearing here makes the last common name win when a Name holds several.
      found.clear();
      if (value.tag == 0x1e) {
        // Two bytes a character, high byte first: 00 41 gives "A", while 20 AC is dropped. The
        // bound i + 1 leaves out an odd last byte.
        for (size_t i = 0; i + 1 < value.content.size; i += 2)
          if (value.content.data[i] == 0 && value.content.data[i + 1] >= 0x20 && value.content.data[i + 1] < 0x7f)
            found += static_cast<char>(value.content.data[i + 1]);
      } else {
        found.assign(reinterpret_cast<const char*>(value.content.data), value.content.size);
      }
    }
  }
  return found;
}

// The spans refer to the file's bytes instead of holding them, so a Certificate must not outlive
// that buffer.
struct Certificate {
  DerSpan issuer; // the whole Name, as a signer names it
  DerSpan serial;
  std::string subjectName, issuerName;
};

// Reads no further than the subject, the last field needed. The output is assigned only after all
// required fields were found, so a false return leaves it untouched.
bool readCertificate(DerSpan whole, Certificate& certificate) {
  DerReader outer(whole);
  DerElement cert, tbs, version, serial, algorithm, issuer, validity, subject;
  if (!outer.next(DerTag::Sequence, cert))
    return false;
  DerReader inCert(cert.content);
  if (!inCert.next(DerTag::Sequence, tbs))
    return false;
  DerReader fields(tbs.content);
  fields.next(DerTag::ContextZero, version); // absent in a version 1 certificate
  if (!fields.next(DerTag::Integer, serial) || !fields.next(DerTag::Sequence, algorithm) ||
      !fields.next(DerTag::Sequence, issuer) || !fields.next(DerTag::Sequence, validity) ||
      !fields.next(DerTag::Sequence, subject))
    return false;
  certificate.issuer = issuer.whole;
  certificate.serial = serial.content;
  certificate.issuerName = commonName(issuer.content);
  certificate.subjectName = commonName(subject.content);
  return true;
}

// One PKCS#7 signature: ContentInfo { signedData, [0] SignedData { version,
// digestAlgorithms, contentInfo, [0] certificates, [1] crls, signerInfos } }.
bool readSignature(DerSpan signature, std::vector<Signer>& signers) {
  DerReader top(signature);
  DerElement info, type, explicitData, signedData;
  if (!top.next(DerTag::Sequence, info))
    return false;
  DerReader inInfo(info.content);
  if (!inInfo.next(DerTag::ObjectId, type) || !same(type.content, SignedDataOid, sizeof SignedDataOid) ||
      !inInfo.next(DerTag::ContextZero, explicitData))
    return false;
  DerReader inExplicit(explicitData.content);
  if (!inExplicit.next(DerTag::Sequence, signedData))
    return false;
  DerReader fields(signedData.content);
  DerElement version, digests, content, certificates, crls, signerInfos;
  if (!fields.next(DerTag::Integer, version) || !fields.next(DerTag::Set, digests) ||
      !fields.next(DerTag::Sequence, content))
    return false;
  // The certificates come before the signers in the structure, so they are collected first and
  // looked up below.
  std::vector<Certificate> known;
  if (fields.next(DerTag::ContextZero, certificates)) {
    DerReader list(certificates.content);
    DerElement one;
    while (list.next(one)) {
      Certificate certificate;
      // An element that is no readable certificate is passed over, whereas a list that fails to
      // parse rejects the whole signature.
      if (one.tag == DerTag::Sequence && readCertificate(one.whole, certificate))
        known.push_back(certificate);
    }
    if (list.failed())
      return false;
  }
  fields.next(DerTag::ContextOne, crls);
  if (!fields.next(DerTag::Set, signerInfos))
    return false;
  DerReader list(signerInfos.content);
  DerElement signerInfo;
  // The vector gathers signers over all entries of the table, so only its growth shows whether
  // this signature added one.
  size_t before = signers.size();
  while (list.next(DerTag::Sequence, signerInfo)) {
    DerReader parts(signerInfo.content);
    DerElement signerVersion, issuerAndSerial, issuer, serial;
    if (!parts.next(DerTag::Integer, signerVersion) || !parts.next(DerTag::Sequence, issuerAndSerial))
      return false;
    DerReader names(issuerAndSerial.content);
    if (!names.next(DerTag::Sequence, issuer) || !names.next(DerTag::Integer, serial))
      return false;
    Signer signer;
    signer.issuer = commonName(issuer.content);
    // A signer without a matching certificate is still listed, with its subject left unset. The
    // issuer is compared with its tag and length, the serial by content alone.
    for (const Certificate& certificate : known)
      if (same(certificate.issuer, issuer.whole) && same(certificate.serial, serial.content))
        signer.subject = certificate.subjectName;
    signers.push_back(signer);
  }
  return !list.failed() && signers.size() > before;
}

} // namespace

Authenticode readAuthenticode(const std::string& file) {
  Authenticode result;
  if (file.size() < DosHeaderSize || file.compare(0, 2, "MZ") != 0)
    return result;
  const size_t pe = little(file, DosNewHeaderOffset, 4);
  // Testing pe against the size first keeps the subtraction from wrapping. The 26 bytes required
  // cover the signature, the COFF header and the magic read below. The literal needs its explicit
  // length because it contains zero bytes.
  if (pe > file.size() || file.size() - pe < 4 + CoffHeaderSize + 2 || file.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
    return result;
  const size_t optional = pe + 4 + CoffHeaderSize;
  const size_t optionalSize = little(file, pe + 4 + CoffOptionalHeaderSize, 2);
  if (optionalSize > file.size() - optional)
    return result;
  const uint32_t magic = little(file, optional, 2);
  size_t countAt;
  if (magic == Pe32Magic)
    countAt = Pe32DirectoryCount;
  else if (magic == Pe32PlusMagic)
    countAt = Pe32PlusDirectoryCount;
  else
    return result;
  // The headers are recognised from here on, so a directory that is absent or empty means Unsigned
  // and not the default state.
  result.state = SignatureState::Unsigned;
  if (optionalSize < countAt + 4)
    return result;
  const size_t count = little(file, optional + countAt, 4);
  // Counted from the start of the optional header: 92 + 4 + 4 * 8 = 128 for PE32, and 144 for
  // PE32+.
  const size_t directory = countAt + 4 + SecurityDirectory * DirectorySize;
  // A directory the optional header does not hold is absent.
  if (count <= SecurityDirectory || optionalSize < directory + DirectorySize)
    return result;
  const size_t tableOffset = little(file, optional + directory, 4);
  const size_t tableSize = little(file, optional + directory + 4, 4);
  if (tableOffset == 0 && tableSize == 0)
    return result;
  // Set before the table is examined, so that each return up to the final one reports Damaged.
  // Signers already found are then left out, as they reach the result only at the end.
  result.state = SignatureState::Damaged;
  if (tableOffset > file.size() || tableSize > file.size() - tableOffset || tableSize < CertificateHeaderSize)
    return result;
  std::vector<Signer> signers;
  size_t at = tableOffset;
  const size_t end = tableOffset + tableSize;
  // Holds at <= end throughout, so end - at cannot wrap. Fewer than eight bytes left over are
  // ignored.
  while (end - at >= CertificateHeaderSize) {
    const size_t length = little(file, at, 4);
    const uint16_t type = static_cast<uint16_t>(little(file, at + 6, 2));
    if (length < CertificateHeaderSize || length > end - at)
      return result;
    if (type == CertificateTypePkcsSignedData) {
      const DerSpan signature{reinterpret_cast<const uint8_t*>(file.data()) + at + CertificateHeaderSize,
                              length - CertificateHeaderSize};
      if (!readSignature(signature, signers))
        return result;
    }
    // Each entry starts on an eight-byte boundary.
    const size_t padded = (length + 7) & ~static_cast<size_t>(7);
    // The last entry may come without its padding: with 13 bytes left and a length of 13, padded
    // is 16, and the loop ends instead of stepping past end.
    if (padded >= end - at)
      break;
    at += padded;
  }
  // A table holding only entries of other types names no signer and stays Damaged.
  if (signers.empty())
    return result;
  result.state = SignatureState::Signed;
  result.signers = signers;
  return result;
}

} // namespace Pe
