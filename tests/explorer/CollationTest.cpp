// The order of names in the explorer's lists: the English rules, without
// regard to case, whatever the user's language.
#include "explorer/list/EnglishCollation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExplorerCollation, NamesFollowTheEnglishRulesWithoutRegardToCase) {
  struct Case {
    std::string first, second;
    int order;
  } cases[] = {
      {"A.avi", "b.avi", -1},
      {"b.avi", "A.avi", 1},
      {"CLIP.avi", "clip.avi", 0},
      {"_intro.avi", "1clip.avi", -1},   // symbols before digits
      {"9.avi", "a.avi", -1},            // digits before letters
      {"clip 2.avi", "clip2.avi", -1},   // a blank is a symbol
      {"Emile.avi", "\xc3\x89mile.avi", -1},  // the plain letter first when all else is equal
      {"\xc3\x89mile.avi", "Enzo.avi", -1},   // É sorts with E
      {"\xc3\xa9t\xc3\xa9.avi", "ETE.avi", 1},
      {"Strasse", "Stra\xc3\x9f" "e", -1},     // ß as ss
      {"Stra\xc3\x9f" "e", "Strasser", -1},
      {"\xc3\x86on", "Aeon", 1},               // Æ as ae
      {"\xc3\x86on", "Afar", -1},
      {"Zebra", "\xd0\x92\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbe", -1},  // other scripts after Latin letters
      {"clip", "clip.avi", -1},
      {"", "a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareEnglish(c.first, c.second), c.order) << c.first << " / " << c.second;
    EXPECT_EQ(CompareEnglish(c.second, c.first), -c.order) << c.second << " / " << c.first;
  }
}

TEST(ExplorerCollation, BrokenUtf8IsOrderedByItsBytesWithoutReadingPastTheEnd) {
  const std::string cut = "clip\xc3";
  EXPECT_EQ(CompareEnglish(cut, cut), 0);
  EXPECT_NE(CompareEnglish(cut, "clip"), 0);
  EXPECT_EQ(CompareEnglish("\xff\xfe", "\xff\xfe"), 0);
}

}  // namespace
