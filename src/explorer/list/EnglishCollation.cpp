/*
 * Compares two UTF-8 names in two passes over lists of sort elements. Elements turns each name
 * into such a list, taking code points one by one from NextCodePoint and leaving the accented
 * Latin ones to AddLetter. CompareEnglish looks at the primaries and the lengths first, and at the
 * accents only when those are equal.
 */
#include "explorer/list/EnglishCollation.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One sort element: the primary weight orders, the secondary (the accent)
// only breaks ties.
struct Element {
  uint32_t primary;
  uint32_t secondary;
};

// Each class has a band of 1 << 24 primaries. The decoder yields at most 0x1FFFFF, so no code
// point spills into the next band, and the class decides before the character does.
constexpr uint32_t kSymbols = 0, kDigits = 1u << 24, kLetters = 2u << 24, kOther = 3u << 24;

// The plain letters of U+00C0 to U+00FF ('*' a symbol; upper-case letters
// are the lower-case ones' plain letters too): Æ æ, Þ þ and ß expand.
constexpr const char* kLatin1 = "aaaaaaAceeeeiiiidnooooo*ouuuuyTSaaaaaaAceeeeiiiidnooooo*ouuuuyTy";
// The plain letters of U+0100 to U+017F: Ĳ ĳ and Œ œ expand.
constexpr const char* kLatinA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiIIjjkkkllllllllllnnnnnnnnnooooooOOrrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// Decodes the character at *at and moves past it. *at must be below text.size(); a call advances
// by at least one byte, so the loop in Elements ends.
uint32_t NextCodePoint(std::string_view text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || *at + length > text.size()) {
    ++*at;
    return lead;  // a stray byte stands for itself
  }
  // The mask drops the length bits of the lead: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9,
  // which is é.
  uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) {
      ++*at;
      return lead;
    }
    cp = (cp << 6) | (byte(*at + i) & 0x3F);
  }
  *at += length;
  return cp;
}

// An expanded letter gives two elements with the same accent, so æ equals "ae" in the primaries
// and differs only in the tie-break.
void AddLetter(std::vector<Element>* out, char plain, uint32_t accent) {
  switch (plain) {
    case 'A': out->push_back({kLetters + 'a', accent}), out->push_back({kLetters + 'e', accent}); return;
    case 'T': out->push_back({kLetters + 't', accent}), out->push_back({kLetters + 'h', accent}); return;
    case 'S': out->push_back({kLetters + 's', accent}), out->push_back({kLetters + 's', accent}); return;
    case 'I': out->push_back({kLetters + 'i', accent}), out->push_back({kLetters + 'j', accent}); return;
    case 'O': out->push_back({kLetters + 'o', accent}), out->push_back({kLetters + 'e', accent}); return;
    default: out->push_back({kLetters + static_cast<unsigned char>(plain), accent}); return;
  }
}

std::vector<Element> Elements(std::string_view text) {
  std::vector<Element> out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const uint32_t cp = NextCodePoint(text, &at);
    if (cp >= 'A' && cp <= 'Z') {
      out.push_back({kLetters + cp - 'A' + 'a', 0});
    } else if (cp >= 'a' && cp <= 'z') {
      out.push_back({kLetters + cp, 0});
    } else if (cp >= '0' && cp <= '9') {
      out.push_back({kDigits + cp, 0});
    } else if (cp < 0x80) {
      out.push_back({kSymbols + cp, 0});
    } else if (cp >= 0xC0 && cp <= 0xFF && kLatin1[cp - 0xC0] != '*') {
      AddLetter(&out, kLatin1[cp - 0xC0], cp);
    } else if (cp >= 0x100 && cp <= 0x17F) {
      AddLetter(&out, kLatinA[cp - 0x100], cp);
    } else if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7) {
      out.push_back({kSymbols + cp, 0});
    } else {
      out.push_back({kOther + cp, 0});
    }
  }
  return out;
}

}  // namespace

int CompareEnglish(std::string_view a, std::string_view b) {
  const std::vector<Element> ea = Elements(a), eb = Elements(b);
  const size_t n = std::min(ea.size(), eb.size());
  for (size_t i = 0; i < n; ++i)
    if (ea[i].primary != eb[i].primary) return ea[i].primary < eb[i].primary ? -1 : 1;
  // A name that begins the other comes first, before accents count: "résumé" stands before
  // "resumes".
  if (ea.size() != eb.size()) return ea.size() < eb.size() ? -1 : 1;
  for (size_t i = 0; i < n; ++i)
    if (ea[i].secondary != eb[i].secondary) return ea[i].secondary < eb[i].secondary ? -1 : 1;
  return 0;
}
