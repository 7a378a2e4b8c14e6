/*
 * Checks the conversion of GUIDs to and from text, their comparison and their generation. One
 * sample value runs through the narrow helpers and the wide COM functions, so both families are
 * held to the same format and the same set of accepted texts. They differ in how they report bad
 * text, which the parsing table pins down.
 */
#include "platform/com/ComRuntime.h"
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace guid_test {

JX_DEFINE_GUID(kSample, 0x32595559, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);

// Widens one char at a time, which is correct only for ASCII text such as the strings used here.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace guid_test

using guid_test::kSample;

TEST(Guid, FormatsBracedUpperCaseText) {
  EXPECT_EQ(JxGuidToString(kSample), "{32595559-0000-0010-8000-00AA00389B71}");
  EXPECT_EQ(JxGuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");

  // The text has 32 digits, 4 dashes and 2 braces, 38 characters in all, and the terminator makes
  // 39. The returned count includes that terminator.
  OLECHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), guid_test::Wide("{32595559-0000-0010-8000-00AA00389B71}"));
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);  // no room for the terminator

  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
  EXPECT_EQ(std::u16string(text), guid_test::Wide(JxGuidToString(kSample)));
  // The callee allocated the string from task memory, so the caller has to free it with the
  // matching function.
  CoTaskMemFree(text);
}

TEST(Guid, ParsesAndRejectsTable) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{32595559-0000-0010-8000-00AA00389B71}", true},
      {"{32595559-0000-0010-8000-00aa00389b71}", true},       // lower-case hex
      {"32595559-0000-0010-8000-00AA00389B71", false},        // no braces
      {"{32595559-0000-0010-8000-00AA00389B71", false},       // no closing brace
      {"{32595559-0000-0010-8000-00AA00389B71}x", false},     // trailing text
      {"{32595559-0000-0010-8000-00AA00389B7}", false},       // one digit short
      {"{32595559-0000-0010-8000-00AA00389B711}", false},     // one digit long
      {"{32595559_0000-0010-8000-00AA00389B71}", false},      // wrong separator
      {"{3259555G-0000-0010-8000-00AA00389B71}", false},      // bad hex digit
      {"{32595559-0000-0010-800000AA-00389B71}", false},      // dash moved
      {"{ 2595559-0000-0010-8000-00AA00389B71}", false},      // blank
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Outputs start as a real value, so the rejected rows prove that a failed parse resets them to
    // GUID_NULL.
    GUID narrow = kSample;
    HRESULT hr = JxGuidFromString(c.text, &narrow);
    CLSID clsid = kSample;
    IID iid = kSample;
    std::u16string wide = guid_test::Wide(c.text);
    HRESULT hrClsid = CLSIDFromString(wide.c_str(), &clsid);
    HRESULT hrIid = IIDFromString(wide.c_str(), &iid);
    if (c.ok) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(hrClsid, S_OK);
      EXPECT_EQ(hrIid, S_OK);
      EXPECT_TRUE(narrow == kSample);
      EXPECT_TRUE(IsEqualCLSID(clsid, kSample));
      EXPECT_TRUE(IsEqualIID(iid, kSample));
    } else {
      EXPECT_EQ(hr, CO_E_CLASSSTRING);
      EXPECT_EQ(hrClsid, CO_E_CLASSSTRING);
      // The same bad text is reported as an invalid argument here, not as a bad class string.
      EXPECT_EQ(hrIid, E_INVALIDARG);
      EXPECT_TRUE(narrow == GUID_NULL);
      EXPECT_TRUE(clsid == GUID_NULL);
    }
  }
  GUID g = kSample;
  // A null text is no error: it succeeds and yields GUID_NULL, unlike the empty string in the
  // table.
  EXPECT_EQ(CLSIDFromString(nullptr, &g), S_OK);
  EXPECT_TRUE(g == GUID_NULL);
  EXPECT_EQ(CLSIDFromString(u"{32595559-0000-0010-8000-00AA00389B71}", nullptr), E_INVALIDARG);
}

TEST(Guid, RoundTripsAndComparesEveryField) {
  GUID a = kSample;
  GUID parsed;
  ASSERT_EQ(JxGuidFromString(JxGuidToString(a).c_str(), &parsed), S_OK);
  EXPECT_TRUE(parsed == a);
  for (int i = 0; i < 8; ++i) {
    GUID b = a;
    // Flips the lowest bit of a single byte in a fresh copy, for example 0x80 to 0x81 at index 0,
    // so a comparison that skips any of these eight bytes fails.
    b.Data4[i] ^= 1;
    EXPECT_FALSE(IsEqualGUID(a, b)) << i;
  }
  // Compiles only while IsEqualGUID and both constants can be used in constant expressions.
  static_assert(IsEqualGUID(GUID_NULL, CLSID_NULL));
}

TEST(Guid, NewGuidsAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    // The top four bits of Data3 hold the version: 0x4ABC >> 12 gives 4.
    EXPECT_EQ(g.Data3 >> 12, 4);
    // The variant is the top two bits, which must be 10, so this byte lies between 0x80 and 0xBF.
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    seen.insert(JxGuidToString(g));
  }
  // The set drops duplicates, so a single repeated GUID would leave fewer than 100 entries.
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}
