// The audio/video offset dialog over a 25 fps movie at 48 kHz, headless with
// the shipped skin, driven by clicks on its buttons: frame steps, the shown
// total, Reset, and Cancel putting the movie back.
#include "arranger/dialogs/AudioVideoOffsetDialog.h"

#include "../../model/objects/ArrangementFixture.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Undo.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "project/load/ProjectFiles.h"
#include "support/TestSupport.h"

namespace {

class OffsetProbe : public CAudioVideoOffset {
 public:
  using CAudioVideoOffset::CAudioVideoOffset;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
  // Modeless here: the buttons end nothing.
  void EndDialog(int) {}
};

class AudioVideoOffsetDialogTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(2);
    movie_->pi_Periods = 48000;
    movie_->pi_FrameRate = 25.0;
    sound_ = NewSource(SF_MEMORY | SF_WAVE, 480000);
    // Two seconds of sound that start one second into the source.
    object_ = AddObject(Track(movie_, 1), 48000, 144000, sound_, 48000);
    CreateUndoProjekt(movie_);
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  void Click(CWnd* dialog, int id) {
    CWnd* control = dialog->GetDlgItem(id);
    ASSERT_NE(nullptr, control) << id;
    RECT r{};
    ::GetWindowRect(control->m_hWnd, &r);
    JxAdvanceClock(1000);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  std::string Shown(CWnd* dialog) {
    char text[32] = {};
    ::GetWindowText(dialog->GetDlgItem(CAudioVideoOffset::kOffset)->m_hWnd, text, sizeof(text));
    return text;
  }
  ProjektInfo* movie_ = nullptr;
  SampleInfo* sound_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(AudioVideoOffsetDialogTest, FrameStepsMoveTheSoundAndResetPutsItBack) {
  JxUseManualClock(true);
  OffsetProbe dialog(movie_, object_, nullptr);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ("0", Shown(&dialog));
  EXPECT_NE(nullptr, dialog.m_pCheckpoint);  // the skin loaded
  const int32_t start = object_->ple_StartSample;
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  Click(&dialog, CAudioVideoOffset::kForward1);
  EXPECT_EQ(1920, std::abs(object_->ple_StartSample - start));
  EXPECT_EQ("1", Shown(&dialog));
  Click(&dialog, CAudioVideoOffset::kBack5);
  EXPECT_EQ("-4", Shown(&dialog));
  EXPECT_EQ(4 * 1920, std::abs(object_->ple_StartSample - start));
  EXPECT_EQ(undoBefore + 2, movie_->pi_UndoProjekts);  // one step each
  Click(&dialog, CAudioVideoOffset::kReset);
  EXPECT_EQ(start, object_->ple_StartSample);
  EXPECT_EQ("0", Shown(&dialog));
  EXPECT_EQ(48000, object_->ple_StartZeit);  // the object itself stays
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

TEST_F(AudioVideoOffsetDialogTest, CancelPutsTheMovieBackAsItWas) {
  JxUseManualClock(true);
  OffsetProbe dialog(movie_, object_, nullptr);
  ASSERT_TRUE(dialog.Open());
  const int32_t start = object_->ple_StartSample;
  Click(&dialog, CAudioVideoOffset::kForward5);
  Click(&dialog, CAudioVideoOffset::kForward1);
  Click(&dialog, IDCANCEL);
  PlayListEntry* restored = ObjectOfNode(FirstNode(&Track(movie_, 1)->si_PlayListEntryList));
  ASSERT_NE(nullptr, restored);
  EXPECT_EQ(start, restored->ple_StartSample);
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

// The total stays with the object after OK, Cancel takes it back with the
// rest of the movie, and the movie file keeps it in the object's "avof"
// chunk.
TEST_F(AudioVideoOffsetDialogTest, TheTotalStaysWithTheObjectAndItsFile) {
  JxUseManualClock(true);
  {
    OffsetProbe dialog(movie_, object_, nullptr);
    ASSERT_TRUE(dialog.Open());
    Click(&dialog, CAudioVideoOffset::kBack1);
    Click(&dialog, CAudioVideoOffset::kBack1);
    Click(&dialog, CAudioVideoOffset::kBack1);
    Click(&dialog, IDOK);
    dialog.DestroyWindow();
  }
  EXPECT_EQ(-3 * 1920, object_->ple_AVOffset);
  {
    // Opened again it shows the total; Cancel after more steps keeps it.
    OffsetProbe dialog(movie_, object_, nullptr);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ("-3", Shown(&dialog));
    Click(&dialog, CAudioVideoOffset::kForward5);
    EXPECT_EQ("2", Shown(&dialog));
    Click(&dialog, IDCANCEL);
    dialog.DestroyWindow();
  }
  PlayListEntry* kept = ObjectOfNode(FirstNode(&Track(movie_, 1)->si_PlayListEntryList));
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(-3 * 1920, kept->ple_AVOffset);
  JxUseManualClock(false);

  const std::filesystem::path folder = jxtest::ScratchDir("avoffset");
  InstallProjectFileServices();
  std::snprintf(movie_->pi_DirName, kProjektPathSize, "%s/", folder.c_str());
  std::snprintf(movie_->pi_FileName, kProjektPathSize, "offset.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie_, kSaveMovieProjectReferences));
  const std::string path = (folder / "offset.LRF").string();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t chunk = bytes.find("avof");
  ASSERT_NE(std::string::npos, chunk);
  ASSERT_GE(bytes.size(), chunk + 12);
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(4u, le32(chunk + 4));
  EXPECT_EQ(static_cast<uint32_t>(-5760), le32(chunk + 8));
  EXPECT_EQ(1u, [&] { size_t n = 0; for (size_t at = bytes.find("avof"); at != std::string::npos; at = bytes.find("avof", at + 1)) ++n; return n; }())
      << "only the object with an offset has the chunk";
  // Loaded again, the object has its total back.
  ProjektInfo* again = LoadProjectFile(path.c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, again);
  PlayListEntry* loaded = ObjectOfNode(FirstNode(&Track(again, 1)->si_PlayListEntryList));
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(-5760, loaded->ple_AVOffset);
  DeleteProjekt(again);
  // The master object's placeholder picture, which the load opened for it.
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    DeleteProjekt(placeholder);
}

}  // namespace
