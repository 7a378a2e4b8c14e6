// Soundtrack styles found below the styles folder and their "style.inf".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "wizards/soundtrack/StyleInfo.h"

namespace {

// Gives the smallest complete style with two emotions. The extra text lands behind [Paths], so it
// either goes on with that section or opens one of its own, as the "[Names_D]" texts do.
std::string StyleText(const std::string& extra) {
  return "[Speed]\nBPM=120\n[Names]\nStyle=Pop\nEmotion1=Calm\nEmotion2=Happy\n[Paths]\nVIPFile=pop.vip\n" + extra;
}

class StyleInfTest : public testing::Test {
 protected:
  // Creates the folder with all its parents below the root and returns its full path, which the
  // tests need because the paths read from a style are expected in full. Another file name can be
  // given to test which names the search accepts.
  std::string Write(const std::string& folder, const std::string& text, const std::string& name = "style.inf") {
    const std::string dir = root_ + "/" + folder;
    std::filesystem::create_directories(dir);
    jxtest::WriteFileText(dir + "/" + name, text);
    return dir;
  }
  // Each call searches into a new, empty list and notes the results in kept_, so a test may scan
  // more than once without deleting a style twice. The returned pointers hold until TearDown.
  std::vector<SStyleInfo*> Scan(int language = 0) {
    std::vector<SStyleInfo*> styles;
    ScanStyleFolder(root_, language, &styles);
    kept_.insert(kept_.end(), styles.begin(), styles.end());
    return styles;
  }
  void TearDown() override {
    for (SStyleInfo* s : kept_) delete s;
  }
  // The styles folder comes into being with the first Write, as the path here is just put
  // together.
  std::string root_ = jxtest::ScratchDir("styles").string() + "/Melorath Styles";
  std::vector<SStyleInfo*> kept_;
};

TEST_F(StyleInfTest, AStyleIsReadFieldByField) {
  // The text leaves gaps on purpose: no fourth emotion before the fifth, a maximum without its
  // minimum, and no second preview.
  const std::string folder = Write("pop",
      "[Speed]\nBPM=120\n[Names]\nStyle=Pop\nEmotion1=Calm\nEmotion1_min=32\nEmotion1_max=64\n"
      "Emotion2=Happy\nEmotion2_max=16\nEmotion3=Sad\nEmotion5=Lost\n"
      "[Names_D]\nEmotion1=Ruhig\n[Paths]\nVIPFile=pop.vip\nPreview1=calm.wav\nPreview3=sad.wav\n");
  const auto styles = Scan();
  ASSERT_EQ(1u, styles.size());
  const SStyleInfo* s = styles[0];
  EXPECT_EQ(120.0f, s->tempo);
  EXPECT_STREQ("Pop", s->name);
  EXPECT_STREQ("Calm", s->emotions[0].name);
  // Language 0 takes its display names from "Names", so the German "Ruhig" in the same file has no
  // effect here.
  EXPECT_STREQ("Calm", s->emotions[0].displayName);
  EXPECT_STREQ("Sad", s->emotions[2].name);
  EXPECT_STREQ("", s->emotions[3].name) << "the names end at the first missing slot";
  EXPECT_STREQ("", s->emotions[4].name);
  EXPECT_EQ(32, s->lengthLimits[0][0]);
  EXPECT_EQ(64, s->lengthLimits[0][1]);
  EXPECT_EQ(-1, s->lengthLimits[1][0]) << "a maximum without a minimum is not read";
  EXPECT_EQ(-1, s->lengthLimits[1][1]);
  EXPECT_EQ(folder + "/pop.vip", s->vipFile);
  EXPECT_EQ(folder + "/calm.wav", s->previewFiles[0]);
  // A missing preview leaves its own slot empty and does not end the reading: the third one still
  // arrives in slot 2. The emotion names above behave differently.
  EXPECT_STREQ("", s->previewFiles[1]);
  EXPECT_EQ(folder + "/sad.wav", s->previewFiles[2]);
  // Tempo 120, 32 beats at 48 kHz.
  EXPECT_EQ(768000, StyleBeatsToSamples(120, 32, 48000));
  // A tempo of 0 is reckoned as 90, about 21.3 seconds for the 32 beats, so there is no division
  // by zero.
  EXPECT_EQ(StyleBeatsToSamples(90, 32, 48000), StyleBeatsToSamples(0, 32, 48000));
}

TEST_F(StyleInfTest, OnlyUsableStylesAreListed) {
  // "zero", "nospeed", "noname" and "novip" each spoil one thing a style needs: a tempo above 0, a
  // name or a project file. "noemotions" lacks just its emotions and is still listed.
  const struct {
    const char* folder;
    std::string text;
  } cases[] = {
      {"ok", StyleText("")},
      {"zero", "[Speed]\nBPM=0\n[Names]\nStyle=Zero\n[Paths]\nVIPFile=z.vip\n"},
      {"nospeed", "[Names]\nStyle=NoSpeed\n[Paths]\nVIPFile=z.vip\n"},
      {"noname", "[Speed]\nBPM=100\n[Paths]\nVIPFile=z.vip\n"},
      {"novip", "[Speed]\nBPM=100\n[Names]\nStyle=NoVip\n"},
      {"noemotions", "[Speed]\nBPM=100\n[Names]\nStyle=Empty\n[Paths]\nVIPFile=e.vip\n"},
  };
  // All cases lie below one root and are found by a single scan, so an unusable style must not
  // keep the search from going on to the others.
  for (const auto& c : cases) Write(c.folder, c.text);
  const auto styles = Scan();
  std::vector<std::string> names;
  for (const SStyleInfo* s : styles) names.push_back(s->name);
  // Sorted because the order in which folders are visited is not part of what is tested.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Empty", "Pop"}), names);
}

TEST_F(StyleInfTest, NestedFoldersAndCapitalNamesAreFound) {
  Write("a/b/c", StyleText(""));
  Write("x", StyleText(""), "STYLE.INF");
  Write("y", StyleText(""), "style.ini");  // another file
  // The two hits are the style three folders down and the one with the capital file name. Both are
  // called "Pop", so equal names are not merged.
  EXPECT_EQ(2u, Scan().size());
}

TEST_F(StyleInfTest, TheProgramLanguageChoosesTheSection) {
  // The arguments are Windows language identifiers: German, French, Dutch, Spanish, Italian and,
  // for index 0, US English.
  EXPECT_EQ(1, StyleLanguageIndexOf(1031));
  EXPECT_EQ(2, StyleLanguageIndexOf(1036));
  EXPECT_EQ(3, StyleLanguageIndexOf(1043));
  EXPECT_EQ(4, StyleLanguageIndexOf(3082));
  EXPECT_EQ(5, StyleLanguageIndexOf(1040));
  EXPECT_EQ(0, StyleLanguageIndexOf(1033));
  // An index beyond the known languages falls back to the plain "Names" section.
  EXPECT_STREQ("Names", StyleLanguageSection(9));
  EXPECT_STREQ("Names_NL", StyleLanguageSection(3));
  Write("de", StyleText("[Names_D]\nStyle=Pop DE\nEmotion1=Ruhig\nEmotion2=Froh\n"));
  // This style has a German emotion name but no German style name. The missing style name decides
  // for the whole section, so "Ruhig" is not shown.
  Write("en", "[Speed]\nBPM=100\n[Names]\nStyle=English\nEmotion1=Calm\n[Names_D]\nEmotion1=Ruhig\n"
              "[Paths]\nVIPFile=e.vip\n");
  auto styles = Scan(1);
  ASSERT_EQ(2u, styles.size());
  // The names are turned into strings because comparing the character arrays themselves would
  // compare addresses. "English" sorts before "Pop DE", which fixes the indexes used below.
  std::sort(styles.begin(), styles.end(), [](auto* a, auto* b) { return std::string(a->name) < b->name; });
  // Without a German style name the English one is shown, and the display
  // names come from "Names" as well.
  EXPECT_STREQ("English", styles[0]->name);
  EXPECT_STREQ("Calm", styles[0]->emotions[0].displayName);
  EXPECT_STREQ("Pop DE", styles[1]->name);
  EXPECT_STREQ("Froh", styles[1]->emotions[1].displayName);
  // The name itself stays the one from "Names" while the display name is translated, so an emotion
  // can be recognised in any program language.
  EXPECT_STREQ("Happy", styles[1]->emotions[1].name);
}

}  // namespace
