// The previewed file's in and out points and the insertion of the range
// between them: the points are set where the preview stands, kept in order
// and remembered for the last file only; the range goes to the program's
// insertion handler as the file it was read from, or one range after
// another into a movie that takes sequential insertion, shortened to the
// room before the next object, which ends the sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/PreviewFixture.h"
#include "platform/ui/Input.h"

namespace audiotest {
namespace {

struct Inserted {
  std::string path;
  int32_t in, out;
  uint32_t modifiers;
};
std::vector<Inserted> inserted;
ProjektInfo* mixerProject = nullptr;
HWND insertionDialog = nullptr;

class PreviewInsertTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    ASSERT_TRUE(ActiveMovie(96000));
    inserted.clear();
    mixerProject = nullptr;
    insertionDialog = frame_;
    PreviewServiceSlot().Update([](PreviewServices& s) {
      s.insertItem = [](const PreviewInsertItem* item, uint32_t modifiers) {
        inserted.push_back({item->pii_Path, item->pii_In, item->pii_Out, modifiers});
        return true;
      };
      s.getMixerProject = [] { return mixerProject; };
      s.insertionDialog = [] { return insertionDialog; };
    });
    loop_ = WaveFile("loop.wav", 24000);
  }
  void TearDown() override {
    EndSequentialInsertion();
    Pump();
    JxInputKey(VK_SHIFT, false);
    PreviewTest::TearDown();
  }
  // A smart preview of the loop, paused: the transport moves its START.
  ProjektInfo* PausedSmartPreview() {
    ProgramSettings.PreviewParameter[0] = 3;
    if (!HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, loop_.c_str())) return nullptr;
    TransportPlay(movie_);
    if (GetPreviewState() != PREVIEW_STATE_SMARTPREVIEW_PAUSED) return nullptr;
    return FindSmartPrvProject();
  }
  std::string loop_;
};

TEST_F(PreviewInsertTest, PointsAreSetWhereThePreviewStandsKeptInOrderAndForTheLastFileOnly) {
  ProjektInfo* smart = PausedSmartPreview();
  ASSERT_TRUE(smart);
  struct Case {
    int32_t at;
    bool out;  // the out point, else the in point
    int32_t wantIn, wantOut;
  } cases[] = {{9000, true, -1, 9000}, {3000, false, 3000, 9000}, {12000, false, 9000, 12000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    SetCursorEntry(smart, nullptr, MARKER_START, c.at);
    ASSERT_TRUE(c.out ? SetPreviewOutPointHere() : SetPreviewInPointHere());
    EXPECT_EQ(c.wantIn, World().points[PREVIEW_POINT_IN]);
    EXPECT_EQ(c.wantOut, World().points[PREVIEW_POINT_OUT]);
    int32_t in = 0, out = 0;
    std::string upper = loop_;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(FindPreviewPoints(upper.c_str(), &in, &out));  // the name in any case
    EXPECT_EQ(c.wantIn, in);
    EXPECT_EQ(c.wantOut, out);
  }
  // The in point is found again by the transport's go-to.
  ASSERT_TRUE(PreviewGoToInPoint());
  EXPECT_EQ(9000, GetStartMarkerPos(smart));
  // Another file's points replace the loop's.
  const int32_t in = 10, out = 20;
  StorePreviewPoints("other.wav", &in, &out);
  EXPECT_FALSE(FindPreviewPoints(loop_.c_str(), nullptr, nullptr));
  EXPECT_TRUE(FindPreviewPoints("OTHER.WAV", nullptr, nullptr));
}

// A file previewed on its own goes to the insertion handler as that file,
// with the points and the modifier keys held; the preview then waits again.
// A smart preview of sound alone has no video object to take a range from
// and inserts nothing.
TEST_F(PreviewInsertTest, ThePreviewedRangeGoesToTheInsertionHandlerAsItsFile) {
  ASSERT_TRUE(PausedSmartPreview());
  EXPECT_FALSE(InsertPreviewRangeIntoMovie());
  EXPECT_TRUE(inserted.empty());
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  ResetPreviewGlobals();
  Run(10);

  ProjektInfo* media = LoadProjectFile(loop_.c_str(), kLoadModeMedia, nullptr, 1, 0, -1, 120.0f, nullptr);
  ASSERT_TRUE(media);
  loaded_.push_back(media);
  World().monitorProject = media;
  World().points[PREVIEW_POINT_IN] = 2400;
  World().points[PREVIEW_POINT_OUT] = 7200;
  SetFocus(frame_);
  JxInputKey(VK_SHIFT, true);
  Pump();
  ASSERT_TRUE(InsertPreviewRangeIntoMovie());
  JxInputKey(VK_SHIFT, false);
  ASSERT_EQ(1u, inserted.size());
  EXPECT_EQ(loop_, inserted[0].path);
  EXPECT_EQ(2400, inserted[0].in);
  EXPECT_EQ(7200, inserted[0].out);
  EXPECT_EQ(1u, inserted[0].modifiers);  // Shift
}

TEST_F(PreviewInsertTest, RangesFollowOneAnotherIntoAMovieThatTakesThemUntilOneMustBeShortened) {
  movie_->pi_Flags |= 0x200;  // takes sequential insertion
  mixerProject = movie_;
  SetSequentialInsertionTarget(movie_, 96000);
  PreviewInsertItem item{};
  std::snprintf(item.pii_Path, sizeof(item.pii_Path), "%s", loop_.c_str());
  item.pii_In = 0;
  item.pii_Out = 12000;
  ASSERT_TRUE(InsertSequentially(&item));
  EXPECT_EQ(108000, GetSequentialInsertionPosition());
  EXPECT_EQ(1, GetSequentialInsertionCount());
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (PlayListEntry* object : MovieObjectsOf(movie_))
    if (object->ple_StartZeit >= 96000) spans.emplace_back(object->ple_StartZeit, object->ple_EndZeit);
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(96000, spans[0].first);
  EXPECT_EQ(108000, spans[0].second);
  EXPECT_TRUE(inserted.empty());  // not through the handler

  // An object 6000 frames on leaves room for half of the next range.
  SampleInfo* source = FirstTrack(movie_) ? ObjectsOf(Track(0)).begin().operator*()->ple_SourceSample : nullptr;
  ASSERT_TRUE(source);
  AddObject(1, 114000, 1000, source, 0);
  ASSERT_TRUE(InsertSequentially(&item));
  spans.clear();
  for (PlayListEntry* object : MovieObjectsOf(movie_))
    if (object->ple_StartZeit >= 108000 && object->ple_StartZeit < 114000)
      spans.emplace_back(object->ple_StartZeit, object->ple_EndZeit);
  ASSERT_EQ(1u, spans.size());
  EXPECT_EQ(114000, spans[0].second);
  // The sequence is over: the insertion dialog is told, and the next range
  // is the handler's again.
  EXPECT_EQ(0, GetSequentialInsertionCount());
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(35194u, LOWORD(msg.wParam));
  EXPECT_FALSE(InsertSequentially(&item));
}

}  // namespace
}  // namespace audiotest
