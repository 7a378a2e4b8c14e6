/*
 * Pins down the string class through tables of inputs and exact results: construction, extraction,
 * searching, editing, trimming, comparing, direct buffer access, tokenizing and formatting. Text
 * is held as UTF-8 and lengths count bytes, which explains several expected values. Most table
 * rows are independent, whereas the buffer test edits one string step by step and depends on its
 * order.
 */
#include "platform/mfc/String.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CString, ConstructAssignConcat) {
  CString a("video");
  CString b = a + " " + CString('x', 3) + '!';
  EXPECT_STREQ(b, "video xxx!");
  CString none(static_cast<LPCSTR>(nullptr));
  EXPECT_TRUE(none.IsEmpty());
  CString part("abcdef", 3);
  EXPECT_EQ(part, "abc");
  // The sharp s is one UTF-16 unit but two UTF-8 bytes, so the length is 5 + 2 = 7. The expected
  // literal is split before the final e, which would otherwise be read as another hex digit of the
  // escape.
  CString wide(u"Stra\u00DFe");
  EXPECT_EQ(wide, "Stra\xC3\x9F" "e");
  EXPECT_EQ(wide.GetLength(), 7);
  b = b;  // self-assignment keeps the text
  EXPECT_EQ(b, "video xxx!");
  b = "x" + b;
  EXPECT_EQ(b, "xvideo xxx!");
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE("b" > CString("a"));
  EXPECT_TRUE(CString("a") != "A");
}

TEST(CString, ExtractionClampsTable) {
  // Out-of-range arguments are clamped. Mid(-1, 2) raises the start to 0 and keeps the count,
  // giving "ab" and not "a". The INT_MAX count catches an end computed as start plus count, which
  // would overflow.
  CString s("abcdef");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(2), "ab"},      {s.Left(-1), ""},        {s.Left(99), "abcdef"},
      {s.Right(2), "ef"},     {s.Right(-3), ""},       {s.Right(99), "abcdef"},
      {s.Mid(2), "cdef"},     {s.Mid(-2), "abcdef"},   {s.Mid(6), ""},
      {s.Mid(7), ""},         {s.Mid(1, 2), "bc"},     {s.Mid(4, 99), "ef"},
      {s.Mid(-1, 2), "ab"},   {s.Mid(2, -1), ""},      {s.Mid(2, INT_MAX), "cdef"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
}

TEST(CString, FindTable) {
  CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 4), -1);
  // Unlike Mid, Find does not clamp a negative start to 0; it reports no match.
  EXPECT_EQ(s.Find('.', -1), -1);
  EXPECT_EQ(s.Find('.', 99), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find("b.c", 3), -1);
  // An empty pattern matches at the start position as long as that is not past the end: 5 equals
  // the length and is accepted, 6 is not.
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find("", 5), 5);
  EXPECT_EQ(s.Find("", 6), -1);
  EXPECT_EQ(s.Find(static_cast<LPCSTR>(nullptr)), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  // The earliest position in the text wins, not the order of the set: b at 2 comes before c at 4.
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.FindOneOf(""), -1);
  EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CString, EditingTable) {
  // The result means different things: Replace and Remove return how many changes were made,
  // Insert and Delete the new length. Replace goes on after the text it put in, so turning "-"
  // into "--" ends after two changes. Swapping a character for itself counts as 0. Insert clamps
  // its index to either end, and Delete past the end still returns the unchanged length, 6.
  struct Case {
    const char* start;
    int (*edit)(CString&);
    int result;
    const char* after;
  } cases[] = {
      {"a-b-c", [](CString& s) { return s.Replace("-", "--"); }, 2, "a--b--c"},
      {"aaaa", [](CString& s) { return s.Replace("aa", "b"); }, 2, "bb"},
      {"aaa", [](CString& s) { return s.Replace("aa", ""); }, 1, "a"},
      {"abc", [](CString& s) { return s.Replace("", "x"); }, 0, "abc"},
      {"abc", [](CString& s) { return s.Replace("z", "x"); }, 0, "abc"},
      {"a.b.c", [](CString& s) { return s.Replace('.', '\\'); }, 2, "a\\b\\c"},
      {"a.b", [](CString& s) { return s.Replace('.', '.'); }, 0, "a.b"},
      {"banana", [](CString& s) { return s.Remove('a'); }, 3, "bnn"},
      {"ac", [](CString& s) { return s.Insert(1, 'b'); }, 3, "abc"},
      {"ac", [](CString& s) { return s.Insert(99, "de"); }, 4, "acde"},
      {"ac", [](CString& s) { return s.Insert(-5, "x"); }, 3, "xac"},
      {"abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, "adef"},
      {"abcdef", [](CString& s) { return s.Delete(4, 99); }, 4, "abcd"},
      {"abcdef", [](CString& s) { return s.Delete(9, 1); }, 6, "abcdef"},
      {"abcdef", [](CString& s) { return s.Delete(-2, 1); }, 5, "bcdef"},
  };
  for (const auto& c : cases) {
    CString s(c.start);
    EXPECT_EQ(c.edit(s), c.result) << c.start << " -> " << c.after;
    EXPECT_EQ(s, c.after);
  }
}

TEST(CString, TrimTable) {
  // A string argument is a set of characters, not a prefix, so "xy" also strips the trailing "yx".
  // The lambdas spell out the reference return type; deduced, it would be a plain CString and
  // would not convert to this function pointer.
  struct Case {
    const char* start;
    CString& (*trim)(CString&);
    const char* after;
  } cases[] = {
      {" \t a b \r\n", [](CString& s) -> CString& { return s.Trim(); }, "a b"},
      {"  ab  ", [](CString& s) -> CString& { return s.TrimLeft(); }, "ab  "},
      {"  ab  ", [](CString& s) -> CString& { return s.TrimRight(); }, "  ab"},
      {"xxabxx", [](CString& s) -> CString& { return s.Trim('x'); }, "ab"},
      {"xyabyx", [](CString& s) -> CString& { return s.Trim("xy"); }, "ab"},
      {"xyabyx", [](CString& s) -> CString& { return s.TrimLeft("yx"); }, "abyx"},
      {"path\\\\", [](CString& s) -> CString& { return s.TrimRight('\\'); }, "path"},
      {"    ", [](CString& s) -> CString& { return s.Trim(); }, ""},
      {"xxx", [](CString& s) -> CString& { return s.TrimLeft('x'); }, ""},
      {"ab", [](CString& s) -> CString& { return s.Trim(""); }, "ab"},
  };
  for (const auto& c : cases) {
    CString s(c.start);
    c.trim(s);
    EXPECT_EQ(s, c.after) << c.start;
  }
}

TEST(CString, CaseAndComparison) {
  CString s("Stra\xC3\x9F" "e Ab_z");
  // The case functions change the string in place, so they run on copies and s keeps its mixed
  // case for the next check.
  EXPECT_EQ(CString(s).MakeUpper(), "STRA\xC3\x9F" "E AB_Z");  // only ASCII letters change
  EXPECT_EQ(CString(s).MakeLower(), "stra\xC3\x9F" "e ab_z");
  EXPECT_EQ(CString("ab\xC3\xA9z").MakeReverse(), "z\xC3\xA9" "ba");  // characters, not bytes
  EXPECT_EQ(CString("abc").Compare("abd"), -1);
  EXPECT_EQ(CString("abc").Compare("abc"), 0);
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  // The underscore (0x5F) lies between A (0x41) and a (0x61), so folding to upper case would
  // reverse this order.
  EXPECT_LT(CString("_").CompareNoCase("A"), 0);  // compared in lower case
  EXPECT_GT(CString("b").CompareNoCase("A"), 0);
  EXPECT_EQ(CString("a").Compare(nullptr), 1);  // null compares as the empty text
}

TEST(CString, BufferAccess) {
  CString s("old");
  // Asking for 260 characters leaves room for a terminator as well, hence the size 261 below.
  // Releasing without a length measures the written text, here 17 bytes.
  char* buffer = s.GetBuffer(260);
  std::snprintf(buffer, 261, "%s", "/home/user/clips/");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "/home/user/clips/");
  EXPECT_EQ(s.GetLength(), 17);

  buffer = s.GetBuffer(0);  // smaller than the text: contents stay
  EXPECT_STREQ(buffer, "/home/user/clips/");
  s.ReleaseBuffer(5);
  EXPECT_EQ(s, "/home");

  // Just three bytes are written and no terminator. Releasing with -1 measures the text, so the
  // end must already be marked at index 3; otherwise the rest of "/home" would follow and give
  // "abcme".
  char* fixed = s.GetBufferSetLength(3);
  fixed[0] = 'a';
  fixed[1] = 'b';
  fixed[2] = 'c';
  s.ReleaseBuffer(-1);
  EXPECT_EQ(s, "abc");
  s.SetAt(1, 'X');
  // An index past the end is ignored, while GetAt at exactly the length, as below, reads the
  // terminator.
  s.SetAt(10, 'Y');
  EXPECT_EQ(s, "aXc");
  EXPECT_EQ(s[2], 'c');
  EXPECT_EQ(s.GetAt(3), '\0');
}

TEST(CString, Tokenize) {
  CString s(" %a, b ,,c%");
  std::vector<std::string> tokens;
  int pos = 0;
  // Tokenize moves pos forward and sets it to -1 when nothing is left, so pos is tested before the
  // token is stored. Runs of delimiters are skipped whole, and ",," yields no empty token.
  for (CString t = s.Tokenize("%, ", pos); pos != -1; t = s.Tokenize("%, ", pos)) tokens.push_back(t.GetString());
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
  pos = 0;
  EXPECT_EQ(CString(",,,").Tokenize(",", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CString, FormatTable) {
  CString name("clip");
  // Needs more than 32 bits: the low half is 5, which %ld prints, while the 64-bit forms print
  // 4294967301.
  long long big = 0x100000005LL;
  // Rows build their text in a lambda called on the spot. For %hd, 70000 wraps to 70000 - 65536 =
  // 4464. A star takes its width or precision from the arguments. String precision counts bytes,
  // so 3 bytes of two-byte characters keep one character. %n prints nothing and the unknown %q is
  // copied as it stands.
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {[&] { CString s; s.Format("%s_%03d.avi", name, 7); return s; }(), "clip_007.avi"},
      {[&] { CString s; s.Format("%ld|%d|%u", big, -1, -1); return s; }(), "5|-1|4294967295"},  // l is 32 bits
      {[&] { CString s; s.Format("%I64d %I64u %lld", big, big, -big); return s; }(), "4294967301 4294967301 -4294967301"},
      {[&] { CString s; s.Format("%-5s|%5s|%.2s", "ab", "ab", "abc"); return s; }(), "ab   |   ab|ab"},
      {[&] { CString s; s.Format("%08.3f %g %e", 3.14159, 0.5, 1500.0); return s; }(), "0003.142 0.5 1.500000e+03"},
      {[&] { CString s; s.Format("%x %X %#x %hd", 255, 255, 255, 70000); return s; }(), "ff FF 0xff 4464"},
      {[&] { CString s; s.Format("%c%c %%", 'o', 'k'); return s; }(), "ok %"},
      {[&] { CString s; s.Format("%s %d", static_cast<const char*>(nullptr)); return s; }(), "(null) 0"},  // missing argument
      {[&] { CString s; s.Format("%ls|%S", u"wide", u"\u00E9"); return s; }(), "wide|\xC3\xA9"},
      {[&] { CString s; s.Format("%*d|%-*d|%.*s", 4, 7, 3, 1, 2, "xyz"); return s; }(), "   7|1  |xy"},
      {[&] { CString s; s.Format("%p", reinterpret_cast<void*>(0x1234)); return s; }(), "0000000000001234"},
      {[&] { CString s; s.Format("%d%n|%q", 5, 0); return s; }(), "5|%q"},
      {[&] { CString s; s.Format("%.2s", "\xC3\xA9\xC3\xA9"); return s; }(), "\xC3\xA9"},
      {[&] { CString s; s.Format("%.3s", "\xC3\xA9\xC3\xA9"); return s; }(), "\xC3\xA9"},  // never half a character
      {[&] { CString s; s.Format("%d %s", 2.9, 5); return s; }(), "2 (null)"},  // mismatched types stay safe
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;

  CString grown;
  grown.Format("%s%s", std::string(5000, 'a').c_str(), "b");  // no fixed buffer
  EXPECT_EQ(grown.GetLength(), 5001);
  // The argument is the text being replaced, so the result has to be complete before the old
  // contents go: 5001 + 1 = 5002.
  grown.Format("%s!", grown);  // the string itself as an argument
  EXPECT_EQ(grown.GetLength(), 5002);
  grown.Format("x");
  grown.AppendFormat("-%d", 2);
  EXPECT_EQ(grown, "x-2");
  CString wide;
  wide.Format("%999999999d", 1);  // widths are capped
  EXPECT_EQ(wide.GetLength(), 100000);
}
