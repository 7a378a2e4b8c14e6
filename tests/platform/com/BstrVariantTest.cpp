/*
 * Checks the string and variant functions that stand in for the OLE automation ones: the memory
 * layout of a BSTR, its conversion from and to UTF-8, and the ownership and type rules of VARIANT.
 * Most cases sit in tables that a loop runs through. The tests own what they allocate, so strings
 * are freed with SysFreeString and variants that hold one with VariantClear.
 */
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bstr_variant_test {

// Counts references without ever deleting itself, so it can live on the stack and be read after
// the last Release. It starts at 1 for the test's own reference.
struct RefProbe : IUnknown {
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
};

// The caller owns the string in the result and has to clear the variant.
VARIANT MakeBstr(const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = JxBstrFromUtf8(text);
  return v;
}

}  // namespace bstr_variant_test

using namespace bstr_variant_test;

TEST(Bstr, LengthPrefixAndTerminator) {
  BSTR s = SysAllocString(u"Video");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 5u);
  EXPECT_EQ(SysStringByteLen(s), 10u);
  DWORD prefix;
  // The four bytes before the first character hold the length in bytes without the terminator: 5
  // characters of 2 bytes make 10.
  std::memcpy(&prefix, reinterpret_cast<BYTE*>(s) - 4, 4);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(s[5], 0);
  SysFreeString(s);

  BSTR embedded = SysAllocStringLen(u"a\0b", 3);  // embedded zero kept by length
  EXPECT_EQ(SysStringLen(embedded), 3u);
  EXPECT_EQ(JxUtf8FromBstr(embedded), std::string("a\0b", 3));
  SysFreeString(embedded);

  // Without a source the string still gets its full length of 4, so the length does not depend on
  // the content.
  BSTR blank = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(blank), 4u);
  EXPECT_EQ(blank[0], 0);
  SysFreeString(blank);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(Bstr, Utf8Conversions) {
  // The way back differs from the input only for malformed bytes, which become U+FFFD: one for the
  // cut sequence, but one for each of the two bytes of the overlong form. The literals are split
  // before the "e" because it would otherwise be read as part of the hex escape.
  struct Case {
    const char* utf8;
    std::u16string wide;
    const char* back;
  } cases[] = {
      {"", u"", ""},
      {"Stra\xC3\x9F" "e", u"Stra\u00DFe", "Stra\xC3\x9F" "e"},
      {"\xE2\x82\xAC 5", u"\u20AC 5", "\xE2\x82\xAC 5"},
      {"\xF0\x9F\x8E\xAC", u"\U0001F3AC", "\xF0\x9F\x8E\xAC"},  // outside the basic plane: a surrogate pair
      {"a\xFFz", u"a\uFFFDz", "a\xEF\xBF\xBDz"},               // invalid byte
      {"\xC3", u"\uFFFD", "\xEF\xBF\xBD"},                     // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    BSTR b = JxBstrFromUtf8(c.utf8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), c.wide);
    EXPECT_EQ(JxUtf8FromBstr(b), c.back);
    SysFreeString(b);
  }
  // Half a surrogate pair has no UTF-8 form and turns into the three bytes of U+FFFD.
  const OLECHAR lone[] = {u'x', 0xD800, u'y', 0};
  EXPECT_EQ(JxUtf8FromWide(lone), "x\xEF\xBF\xBDy");
}

TEST(Variant, ClearAndCopyOwnStringsAndReferences) {
  VARIANT a = MakeBstr("title");
  VARIANT b;
  VariantInit(&b);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  // The copy has a string of its own, so clearing a leaves b intact.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(JxUtf8FromBstr(b.bstrVal), "title");
  EXPECT_EQ(VariantClear(&a), S_OK);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(JxUtf8FromBstr(b.bstrVal), "title");

  RefProbe probe;
  VARIANT u;
  VariantInit(&u);
  u.vt = VT_UNKNOWN;
  u.punkVal = &probe;
  // The variant u needs its own reference, since clearing it releases one: 1 becomes 2 here, 3
  // with the copy, and 1 again after both are cleared.
  probe.AddRef();
  ASSERT_EQ(VariantCopy(&b, &u), S_OK);  // b's string is freed first
  EXPECT_EQ(probe.refs, 3u);
  VariantClear(&b);
  VariantClear(&u);
  EXPECT_EQ(probe.refs, 1u);

  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_ARRAY | VT_I4;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(Variant, ChangeTypeTable) {
  auto i4 = [](LONG x) { VARIANT v; VariantInit(&v); v.vt = VT_I4; v.lVal = x; return v; };
  auto r8 = [](double x) { VARIANT v; VariantInit(&v); v.vt = VT_R8; v.dblVal = x; return v; };
  auto boolean = [](bool x) { VARIANT v; VariantInit(&v); v.vt = VT_BOOL; v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; return v; };
  auto ui4 = [](ULONG x) { VARIANT v; VariantInit(&v); v.vt = VT_UI4; v.ulVal = x; return v; };
  VARIANT empty;
  VariantInit(&empty);

  // True is stored as -1, so it reads "-1" unless the flag asks for words.
  struct ToText {
    VARIANT v;
    USHORT flags;
    const char* text;
  } toText[] = {
      {i4(-42), 0, "-42"},
      {ui4(4000000000u), 0, "4000000000"},
      {r8(2.5), 0, "2.5"},
      {r8(0.1), 0, "0.1"},
      {boolean(true), 0, "-1"},
      {boolean(true), VARIANT_ALPHABOOL, "True"},
      {boolean(false), VARIANT_ALPHABOOL, "False"},
      {empty, 0, ""},
  };
  for (auto& c : toText) {
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &c.v, c.flags, VT_BSTR), S_OK) << c.text;
    EXPECT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(JxUtf8FromBstr(out.bstrVal), c.text);
    VariantClear(&out);
  }

  // 4000000000 is above the largest LONG, 2147483647, and gives an overflow error instead of
  // wrapping to a negative number.
  struct ToI4 {
    VARIANT v;
    HRESULT hr;
    LONG value;
  } toI4[] = {
      {r8(2.5), S_OK, 2},  // halves round to even
      {r8(3.5), S_OK, 4},
      {r8(-2.5), S_OK, -2},
      {boolean(true), S_OK, -1},
      {ui4(4000000000u), DISP_E_OVERFLOW, 0},
      {r8(1e12), DISP_E_OVERFLOW, 0},
  };
  for (auto& c : toI4) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.v, 0, VT_I4), c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(out.lVal, c.value);
    }
  }

  // One double holds the expected value for all three target types; blanks around a number are
  // accepted, an empty text is not.
  struct FromText {
    const char* text;
    VARTYPE vt;
    HRESULT hr;
    double value;
  } fromText[] = {
      {" 17 ", VT_I4, S_OK, 17},
      {"-3", VT_I4, S_OK, -3},
      {"2.75", VT_R8, S_OK, 2.75},
      {"abc", VT_I4, DISP_E_TYPEMISMATCH, 0},
      {"", VT_R8, DISP_E_TYPEMISMATCH, 0},
      {"true", VT_BOOL, S_OK, -1},
      {"0", VT_BOOL, S_OK, 0},
  };
  for (auto& c : fromText) {
    VARIANT in = MakeBstr(c.text);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &in, 0, c.vt), c.hr) << c.text;
    if (c.hr == S_OK) {
      double got = c.vt == VT_I4 ? out.lVal : c.vt == VT_R8 ? out.dblVal : out.boolVal;
      EXPECT_EQ(got, c.value) << c.text;
    }
    VariantClear(&in);
  }

  // In place: the old string is freed, the new one is built.
  VARIANT self = MakeBstr("12");
  // Source and target are the same variant, so the text must be read before its string is freed.
  ASSERT_EQ(VariantChangeType(&self, &self, 0, VT_I4), S_OK);
  EXPECT_EQ(self.vt, VT_I4);
  EXPECT_EQ(self.lVal, 12);

  VARIANT unknown;
  VariantInit(&unknown);
  unknown.vt = VT_UNKNOWN;
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(VariantChangeType(&out, &unknown, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  // A failed conversion leaves the target empty, with nothing to clear.
  EXPECT_EQ(out.vt, VT_EMPTY);
}
