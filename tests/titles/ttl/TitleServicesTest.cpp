// The title record as effect file data (copies in and out, alignment, left
// alignment of running titles) and the timed preview of a temporary title.
#include <gtest/gtest.h>

#include <vector>

#include "support/Deadline.h"
#include "support/ProgramPump.h"
#include "titles/ttl/TitleFixture.h"
#include "titles/ttl/TitlePreview.h"
#include "titles/ttl/TitleRecordServices.h"

namespace {

// Preview state outlives a single test: the remembered file name, the installed drawer and the
// static list of drawn positions. The fixture therefore resets the first two after each test, and
// a test that counts frames clears the list itself before it installs the drawer.
class TitleServicesTest : public TitleTest {
 protected:
  void TearDown() override {
    // The first call ends a preview the test left running, the second then finds it idle. With a
    // name left behind, the next test's start of the same file would count as a repeat and return
    // 0.
    TitlePreviewStop();
    TitlePreviewStop();  // forgets the file as well
    SetTitlePreviewDrawer(nullptr);
    TitleTest::TearDown();
  }
  // The alignment of each line, by paragraph.
  static void Align(PlayListEntry* title, std::initializer_list<WORD> alignments) {
    // The control is only a workspace: the title is loaded into it, changed there and written back
    // by the save at the end, without which the record would keep its old alignment.
    HWND edit = LoadTitleIntoMainRichEdit(title);
    LONG line = 0;
    for (WORD a : alignments) {
      const LONG start = static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line++), 0));
      // An empty selection is enough, because paragraph formatting applies to the whole paragraph
      // holding the caret. Lines are counted as displayed, so the texts must be short enough not
      // to wrap.
      CHARRANGE at{start, start};
      SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
      PARAFORMAT2 pf{};
      pf.cbSize = kParaFormat2Size;
      pf.dwMask = PFM_ALIGNMENT;
      pf.wAlignment = a;
      SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    }
    SaveRichEditToTitle(title, edit);
  }
  // A temporary title of the given length in samples at 1000 per second.
  PlayListEntry* Temporary(const char* file, int32_t length) {
    ProjektInfo* media = FlatMedia(0, 0, 0, 1, 1);
    // At 1000 periods a second, lengths and drawn positions read as milliseconds: 2000 is two
    // seconds.
    media->pi_Periods = 1000;
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", file);
    PlayListEntry* o = MakeObject(0, length, 0, NewSource(MEDIA_KIND_TITLE, 100000));
    o->ple_SourceProjekt = media;
    return o;
  }
  // Static because the drawer is a plain function without an object to write to.
  static inline std::vector<int32_t> drawn_;
  static void Count(PlayListEntry*, int32_t position) { drawn_.push_back(position); }
};

TEST_F(TitleServicesTest, TheAlignmentIsLeftAnywhereElseRightBeforeCentre) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  struct Case {
    std::initializer_list<WORD> lines;
    int answer;
  };
  // One right-aligned line outweighs two centred ones (2), and a left-aligned line wins even when
  // it comes last (1); 3 needs every line centred.
  for (const Case& c : {Case{{PFA_CENTER, PFA_RIGHT, PFA_CENTER}, 2}, Case{{PFA_CENTER, PFA_CENTER, PFA_CENTER}, 3},
                        Case{{PFA_CENTER, PFA_RIGHT, PFA_LEFT}, 1}}) {
    SetText(title, "one\ntwo\nthree");
    Align(title, c.lines);
    EXPECT_EQ(TTL_GetAlignment(title), c.answer);
  }
  EXPECT_EQ(TTL_GetAlignment(AddVideo(Track(movie, 0), 2000, 3000, nullptr)), 0);  // not a title
}

TEST_F(TitleServicesTest, ARunningTitleSavedCentredIsLeftAligned) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetText(title, "run");  // centred
  LeftAlignHorizontalTitle(title);
  EXPECT_EQ(TTL_GetAlignment(title), 3);  // a still title keeps it
  title->ple_TitleScrollFlags = kTitleMovesHorizontally;
  LeftAlignHorizontalTitle(title);
  EXPECT_EQ(TTL_GetAlignment(title), 1);
}

TEST_F(TitleServicesTest, ACopyIntoAnObjectKeepsItsOwnStateBits) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  GetTitleRecord(title)->tr_Flags = kTitleInEditor | kTitleShadow;
  TitleObjectRecord from;
  from.tr_Flags = kTitleOutline | kTitleEmpty;
  from.tr_OutlineWidth = 5;
  from.tr_MotionStepY = 9;
  SetTitleText(&from, "{\\rtf1 In}", 10);
  CopyTitleRecordIntoObject(title, &from, false);
  TitleObjectRecord* r = GetTitleRecord(title);
  // The in-editor and empty bits stay as the object has them, so the source's empty bit is not
  // taken over. The other bits are replaced: the shadow goes, the outline comes.
  EXPECT_EQ(r->tr_Flags, kTitleInEditor | kTitleOutline);
  EXPECT_EQ(r->tr_OutlineWidth, 5);
  EXPECT_EQ(r->tr_MotionStepY, 9);
  // With false as the last argument the settings are copied but the text is not.
  EXPECT_EQ(r->tr_TextLength, 0u);
  CopyTitleRecordIntoObject(title, &from, true);
  EXPECT_NE(std::string(r->tr_Text, r->tr_TextLength).find("In"), std::string::npos);
  TitleObjectRecord out;
  CopyTitleRecordOutOfObject(title, &out, true);
  EXPECT_EQ(out.tr_Flags, kTitleInEditor | kTitleOutline);
  EXPECT_EQ(std::string(out.tr_Text, out.tr_TextLength), std::string(r->tr_Text, r->tr_TextLength));
  SetTitleText(&from, nullptr, 0);
  SetTitleText(&out, nullptr, 0);
}

TEST_F(TitleServicesTest, ATwoSecondPreviewAtTwentyFiveFramesDrawsFiftyOneFrames) {
  drawn_.clear();
  SetTitlePreviewDrawer(Count);
  ASSERT_NE(TitlePreviewStart(Temporary("two.tfx", 2000), true), 0u);
  EXPECT_TRUE(jxtest::WaitFor("the end of the preview", [] { return !IsTitlePreviewRunning(); }, [] { return std::string("still running"); },
                              [] { jxtest::PumpAsTheProgram(); }));
  // Frames are 40 apart and both ends are drawn: 2000 / 40 = 50 steps, so 51 positions from 0 to
  // 2000.
  ASSERT_EQ(drawn_.size(), 51u);
  EXPECT_EQ(drawn_.front(), 0);
  EXPECT_EQ(drawn_[1], 40);
  EXPECT_EQ(drawn_.back(), 2000);
}

TEST_F(TitleServicesTest, TheSameFileTwiceStopsAndAStopWhileIdlePlaysItAgain) {
  drawn_.clear();
  SetTitlePreviewDrawer(Count);
  ASSERT_NE(TitlePreviewStart(Temporary("same.tfx", 4000), true), 0u);
  // The 4000 length keeps the first preview running when this call arrives, and the capitals show
  // that names are compared without regard to case.
  EXPECT_EQ(TitlePreviewStart(Temporary("SAME.tfx", 4000), true), 0u);  // released without playing
  EXPECT_FALSE(IsTitlePreviewRunning());
  ASSERT_NE(TitlePreviewStart(Temporary("same.tfx", 40), true), 0u);  // the name was cleared
  EXPECT_TRUE(jxtest::WaitFor("the end of the preview", [] { return !IsTitlePreviewRunning(); }, [] { return std::string("still running"); },
                              [] { jxtest::PumpAsTheProgram(); }));
  EXPECT_EQ(TitlePreviewStart(Temporary("same.tfx", 40), true), 0u);  // ended by itself: the name is kept
  // Nothing is running here, so this stop clears the kept name, and the next start plays instead
  // of counting as a repeat.
  TitlePreviewStop();
  EXPECT_NE(TitlePreviewStart(Temporary("same.tfx", 40), true), 0u);
}

}  // namespace
