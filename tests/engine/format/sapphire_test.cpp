/*
 * Checks TSapphire against known answers read from a tab-separated file, then by round trips over
 * several lengths, dependence on the key, the keyless state and keys past 255 characters. Every
 * test calls SetKey before each Encipher or Decipher, so each pass starts from the state the key
 * sets rather than from where the previous pass left off.
 */
#include "format/sapphire.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::FromHex;
using testing::ToHex;

// One line of the vector file: the key as text, and the plain and cipher bytes as hex strings,
// compared with ToHex output exactly.
struct Vector {
  std::string key, plain, cipher;
};

// Keeps every line that is neither empty nor starts with '#'. A line with fewer than three
// tab-separated fields leaves the missing ones empty. A missing file gives no vectors, which the
// size check in the test then reports.
std::vector<Vector> ReadVectors() {
  std::ifstream in(RUDUV_TEST_DATA "/cipher_vectors.tsv");
  std::vector<Vector> vectors;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Vector v;
    std::getline(fields, v.key, '\t');
    std::getline(fields, v.plain, '\t');
    std::getline(fields, v.cipher, '\t');
    vectors.push_back(v);
  }
  return vectors;
}

TEST(Sapphire, KnownAnswerVectors) {
  const auto vectors = ReadVectors();
  // The fixed count fails the test if a line is dropped or misread, instead of quietly testing
  // fewer vectors.
  ASSERT_EQ(vectors.size(), 6u);
  TSapphire cipher;
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.key);
    std::vector<uint8_t> data = FromHex(v.plain);
    cipher.SetKey(v.key);
    cipher.Encipher(data.data(), data.size());
    EXPECT_EQ(ToHex(data.data(), data.size()), v.cipher);
    cipher.SetKey(v.key);
    cipher.Decipher(data.data(), data.size());
    EXPECT_EQ(ToHex(data.data(), data.size()), v.plain);
  }
}

TEST(Sapphire, RoundTripsEveryLengthAndDependsOnTheKey) {
  TSapphire cipher;
  for (size_t length : {0u, 1u, 2u, 255u, 4096u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> plain(length);
    // The bytes vary with position and wrap modulo 256; for i = 40, 40 * 7 + 3 = 283 becomes 27.
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> once = plain, twice = plain, other = plain;
    cipher.SetKey("CORVASINE");
    cipher.Encipher(once.data(), once.size());
    cipher.SetKey("CORVASINE");
    cipher.Encipher(twice.data(), twice.size());
    EXPECT_EQ(once, twice);
    cipher.SetKey("corvasine");
    cipher.Encipher(other.data(), other.size());
    // For length 0 both outputs are empty and equal whatever the key, so the difference is checked
    // only when there is data.
    if (length > 0) {
      EXPECT_NE(once, other);
    }
    cipher.SetKey("CORVASINE");
    cipher.Decipher(once.data(), once.size());
    EXPECT_EQ(once, plain);
  }
}

TEST(Sapphire, EmptyKeyAndWipeGiveTheKeylessState) {
  std::vector<uint8_t> a(64, 0x41), b(64, 0x41), c(64, 0x41);
  TSapphire cipher;
  cipher.Encipher(a.data(), a.size());  // keyless from creation
  cipher.SetKey("");
  cipher.Encipher(b.data(), b.size());
  cipher.SetKey("something");
  cipher.Wipe();
  cipher.Encipher(c.data(), c.size());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  // The keyless state still changes the data: 64 bytes of 0x41 do not come out unchanged.
  EXPECT_NE(a, std::vector<uint8_t>(64, 0x41));
  cipher.SetKey("");
  cipher.Decipher(a.data(), a.size());
  EXPECT_EQ(a, std::vector<uint8_t>(64, 0x41));
}

TEST(Sapphire, KeysLongerThan255AddTheirLengthModulo256AtEachWrap) {
  // A 257-character key wraps with the same running-sum step (257 mod 256 = 1)
  // as a one-character key would, but its bytes differ, so only the round trip
  // and the difference from its 256-character prefix can be checked here.
  const std::string key(257, 'k');
  const std::string prefix(256, 'k');
  std::vector<uint8_t> a(32, 0), b(32, 0);
  TSapphire cipher;
  cipher.SetKey(key);
  cipher.Encipher(a.data(), a.size());
  cipher.SetKey(prefix);
  cipher.Encipher(b.data(), b.size());
  // The extra 257th character must change the output even though it repeats the same letter.
  EXPECT_NE(a, b);
  cipher.SetKey(key);
  cipher.Decipher(a.data(), a.size());
  EXPECT_EQ(a, std::vector<uint8_t>(32, 0));
}

}  // namespace
}  // namespace ruduv
