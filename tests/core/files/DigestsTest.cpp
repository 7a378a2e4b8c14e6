/*
 * Checks Base64 encoding and decoding and the MD5 helpers against known values and against each
 * other. Encoding takes two calls: one with a null buffer asks for the size, the next one writes
 * and returns the count including the terminator. Decoding has a separate length function that
 * also validates the text, and the round trip ties all three together. Small buffers and bad
 * arguments must be refused without writing past the given capacity.
 */
#include "core/files/Digests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Runs the size query and then the real encode, checking that the returned count is the text
// length plus one. Returns the text without its terminator.
std::string Encode(const std::vector<BYTE>& data, BYTE lineBreaks = 0) {
  INT size = 0;
  EXPECT_EQ(Base64Encode(data.data(), static_cast<INT>(data.size()), nullptr, &size, lineBreaks), 0);
  // The '#' filling ensures that strlen below stops at the terminator the encoder wrote and not at
  // a zero left in the buffer.
  std::string out(size, '#');
  INT written = Base64Encode(data.data(), static_cast<INT>(data.size()), out.data(), &size, lineBreaks);
  EXPECT_EQ(written, static_cast<INT>(strlen(out.c_str())) + 1);
  out.resize(written - 1);
  return out;
}
std::string Hex(const BYTE d[16]) {
  // 32 digits and a terminator; the length passed on counts the digits only.
  char out[33];
  EXPECT_EQ(FormatDigestHex(d, out, 32), 1);
  return out;
}
}  // namespace

TEST(Base64, SmallInputsAndTheSizeQuery) {
  // The size query covers what is written, also for 0 and 1 bytes.
  struct Case { std::vector<BYTE> data; const char* text; INT query; } cases[] = {
      {{}, "", 1}, {{0xFF}, "/w==", 5}, {{'M', 'a'}, "TWE=", 6}, {{'M', 'a', 'n'}, "TWFu", 9},
  };
  for (const auto& c : cases) {
    INT size = 0;
    EXPECT_EQ(Base64Encode(c.data.data(), static_cast<INT>(c.data.size()), nullptr, &size, 0), 0);
    EXPECT_EQ(size, c.query) << c.text;
    EXPECT_EQ(Encode(c.data), c.text);
  }
  INT size = 30;
  std::vector<BYTE> ten(10, 7);
  EXPECT_EQ(Base64Encode(ten.data(), 10, nullptr, &size, 0), 0);
  EXPECT_EQ(size, 30);
  char buffer[64];
  // 10 bytes encode to 16 characters plus the terminator, yet 29 is refused: the encoder compares
  // against its own estimate of 30.
  size = 29;
  EXPECT_EQ(Base64Encode(ten.data(), 10, buffer, &size, 0), -1);
  EXPECT_EQ(Base64Encode(ten.data(), 10, buffer, nullptr, 0), -1);
  size = 64;
  EXPECT_EQ(Base64Encode(ten.data(), -1, buffer, &size, 0), -1);
  size = 4;
  EXPECT_EQ(Base64Encode(ten.data(), 1, buffer, &size, 0), -1);  // 5 are written
}

TEST(Base64, LineBreaksAreLFThenCR) {
  // A line holds 45 bytes, or 60 characters. A full line gets its break even when nothing follows,
  // hence 62.
  std::string t45 = Encode(std::vector<BYTE>(45, 1), 1);
  ASSERT_EQ(t45.size(), 62u);
  EXPECT_EQ(t45.substr(60), "\n\r");
  // 60 characters, the break and one padded group of 4 make 66; the short last line gets no break.
  std::string t46 = Encode(std::vector<BYTE>(46, 1), 1);
  EXPECT_EQ(t46.size(), 66u);
  EXPECT_EQ(t46.substr(60, 2), "\n\r");
  EXPECT_EQ(t46.substr(64), "==");
  EXPECT_EQ(Encode(std::vector<BYTE>(46, 1), 0).size(), 64u);
}

TEST(Base64, Decoding) {
  BYTE out[16] = {};
  EXPECT_EQ(Base64Decode("TW\r\nFu", out, 16), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "Man");
  // Only CR and LF are skipped. A space inside the group yields no bytes.
  EXPECT_EQ(Base64Decode("T WFu", out, 16), 0);
  EXPECT_EQ(Base64Decode("/w==", out, 16), 1);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(Base64Decode("TWE=", out, 16), 2);
  EXPECT_EQ(Base64Decode("TWFu", nullptr, 16), -1);
  EXPECT_EQ(Base64Decode("TWFu", out, 0), -1);
  // A capacity that ends inside a group is never overrun.
  BYTE small[3] = {0, 0, 0x55};
  // The text holds 6 bytes, but 2 are delivered; the third byte of the buffer is a guard.
  EXPECT_EQ(Base64Decode("TWFuTWFu", small, 2), 2);
  EXPECT_EQ(small[2], 0x55);
}

TEST(Base64, DecodedLengthValidates) {
  // Padding is valid only at the end of a group, and an incomplete group such as "TW" is an error
  // rather than a shorter result.
  struct Case { const char* text; INT length; } cases[] = {
      {"", 0}, {"TWFu", 3}, {"TWE=", 2}, {"/w==", 1}, {"TW", -1}, {"=AAA", -1}, {"A=AA", -1},
      {"TW!u", -1}, {"TWFu\r\nTWFu", 6},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64DecodedLength(c.text), c.length) << c.text;
  EXPECT_EQ(Base64DecodedLength(nullptr), -1);
}

TEST(Base64, RoundTripEveryLength) {
  // Up to 99 bytes covers the three possible remainders of a group and both sides of the line
  // breaks at 45 and 90.
  for (int n = 0; n < 100; ++n) {
    std::vector<BYTE> data(n);
    for (int i = 0; i < n; ++i) data[i] = static_cast<BYTE>(i * 37 + n);
    for (BYTE breaks : {BYTE{0}, BYTE{1}}) {
      std::string text = Encode(data, breaks);
      INT length = Base64DecodedLength(text.c_str());
      ASSERT_EQ(length, n);
      // One byte to spare keeps the capacity above zero for n = 0, since a capacity of 0 is
      // refused with -1.
      std::vector<BYTE> back(n + 1);
      EXPECT_EQ(Base64Decode(text.c_str(), back.data(), n + 1), n);
      back.resize(n);
      EXPECT_EQ(back, data);
    }
  }
}

TEST(MD5, KnownDigests) {
  struct Case { const char* text; const char* hex; } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  for (const auto& c : cases) {
    BYTE d[16];
    EXPECT_EQ(MD5OfString(c.text, d), 1);
    EXPECT_EQ(Hex(d), c.hex);
  }
  BYTE a[16], b[16];
  MD5OfString("abc", a);
  MD5OfString("abc", b);
  EXPECT_EQ(DigestsEqual(a, b), 1);
  // Changing one bit of the last byte shows that the comparison reaches the end of the digest.
  b[15] ^= 1;
  EXPECT_EQ(DigestsEqual(a, b), 0);
  char out[40] = "untouched";
  // One digit too few is refused before anything is written.
  EXPECT_EQ(FormatDigestHex(a, out, 31), 0);
  EXPECT_STREQ(out, "untouched");
}
