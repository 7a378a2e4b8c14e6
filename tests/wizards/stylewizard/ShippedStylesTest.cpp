// The video styles the program folder ships, as a user meets them in the
// video style wizard over a movie of two clips and a picture: each is in the
// style list with its preview animation playing, each styles the movie
// ("Apply style (preview)") with its opening picture first, and Cancel gives
// the movie back while OK keeps the style.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "core/DialogScript.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "records/PlayListEntry.h"
#include "support/TestSupport.h"
#include "videofx/scenerecognition/AnalysisFixture.h"
#include "wizards/stylerun/StyleRun.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/StyleRandom.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CVideoStyleWizard.h"
#include "wizards/support/StyleFixture.h"

namespace styletest {
namespace {

// Runs the video style wizard over a generated movie with the styles of the program folder, and
// compares the source files on track 0 before, during and after. RunWizard hands a test's script
// to the modal dialog; inside it, Choose and Press work the controls, and the final state is
// checked once the dialog has closed. The style seed is fixed for the length of each test, so the
// random choices of a run repeat. Lengths in the movie are counted at kRate units a second.
constexpr int32_t kRate = 44100;

class ShippedStylesTest : public StyleMovieTest {
 protected:
  void SetUp() override {
    StyleMovieTest::SetUp();
    // The replaced source is kept, because TearDown has to put it back for other tests.
    seedBefore_ = SetStyleSeedSource([]() { return 4711u; });
    // The program folder's styles, transitions and default title.
    GetPathInProgramFolder(ProgramSettings.StyleDirectory, "VideoEffects/Styles/",
                           sizeof ProgramSettings.StyleDirectory);
    GetPathInProgramFolder(ProgramSettings.IFXDirectory, "VideoEffects/", sizeof ProgramSettings.IFXDirectory);
    GetPathInProgramFolder(ProgramSettings.SlideDirectory, "Plugins/", sizeof ProgramSettings.SlideDirectory);
    GetPathInProgramFolder(ProgramSettings.TitleDirectory, "Titles/", sizeof ProgramSettings.TitleDirectory);
  }
  void TearDown() override {
    SetStyleSeedSource(seedBefore_);
    StyleMovieTest::TearDown();
  }
  // Two clips of six seconds, the first one scene and the second two of
  // three seconds, and a picture after them.
  ProjektInfo* HolidayMovie() {
    ProjektInfo* movie = NewMovie(5, kRate);
    // Start of the next object: each one begins where the one before ends, so the track has no
    // gaps.
    int32_t at = 0;
    for (const auto& [name, scenes] :
         {std::pair<const char*, std::vector<analysistest::Stretch>>{"beach.avi", {{"testsrc2", 150}}},
          {"harbour.avi", {{"smptebars", 75}, {"testsrc", 75}}}}) {
      const std::string clip = analysistest::Recording(name, scenes);
      EXPECT_FALSE(clip.empty()) << "ffmpeg makes the clip";
      PlayListEntry* object = AddFileToArrangement(clip.c_str(), clip.c_str(), 0, at, movie, 2, true, 0, 0x100000, -1);
      EXPECT_NE(object, nullptr);
      // EXPECT_NE does not stop the function, so a clip that failed to load must not be
      // dereferenced here.
      if (object) at = object->ple_EndZeit;
    }
    const std::string picture = WritePicture("sunset.bmp");
    EXPECT_NE(AddFileToArrangement(picture.c_str(), picture.c_str(), 0, at, movie, 2, true, 0, 0x100000, -1), nullptr);
    return movie;
  }
  // Opens the wizard and plays the script inside it. The call returns only after the dialog has
  // closed, so script may refer to locals of the test. The result tells whether the command ran,
  // which has to agree with the script having been reached.
  bool RunWizard(ProjektInfo* movie, const std::function<void(CVideoStyleWizard&, HWND)>& script) {
    bool ran = false;
    dialogtest::ModalScript modal([&](HWND dialog) {
      CVideoStyleWizard* wizard = CVideoStyleWizard::Current();
      ASSERT_NE(nullptr, wizard);
      ran = true;
      script(*wizard, dialog);
      // A script that ends early, for example at a failed ASSERT, leaves the dialog open; without
      // this click the modal loop would not end.
      if (IsWindow(dialog)) dialogtest::Click(dialog, IDCANCEL);
    });
    const bool done = features::Run(FeatureArea::Wizards, 34178, movie);
    EXPECT_EQ(ran, done);
    return done;
  }
  static std::vector<std::string> ComboItems(CVideoStyleWizard& w) {
    std::vector<std::string> items;
    for (int i = 0; i < w.StyleCombo().GetCount(); ++i) {
      CString text;
      w.StyleCombo().GetLBText(i, text);
      items.push_back(static_cast<const char*>(text));
    }
    return items;
  }
  static void Choose(CVideoStyleWizard& w, int index) {
    w.StyleCombo().SetCurSel(index);
    // SetCurSel changes the selection without notifying the parent, so the message a user's choice
    // would cause is sent by hand.
    SendMessage(w.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CVideoStyleWizard::kStyleCombo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(w.StyleCombo().GetSafeHwnd()));
    JxPumpMessages();
  }
  static void Press(HWND dialog, int id) {
    dialogtest::Click(dialog, id);
    JxPumpMessages();
  }
  // The files of track 0's visible objects in order.
  static std::vector<std::string> Sources(ProjektInfo* movie) {
    std::vector<std::string> out;
    // Transitions lie on the same track as entries of their own and are left out. Only the file
    // names are kept, so the folders of the clips do not matter.
    for (PlayListEntry* o : TrackObjects(movie, 0))
      if (!IsWizardTransitionEntry(o)) out.push_back(std::filesystem::path(o->ple_SourceFileName).filename().string());
    return out;
  }
  StyleSeedSource seedBefore_ = nullptr;
};

TEST_F(ShippedStylesTest, EachShippedStyleIsListedWithItsPreviewAndStylesTheMovieUntilCancel) {
  ProjektInfo* movie = HolidayMovie();
  const std::vector<std::string> before = Sources(movie);
  ASSERT_EQ((std::vector<std::string>{"beach.avi", "harbour.avi", "sunset.bmp"}), before);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    // The last item is no style but opens the way to more, so the loop below covers indexes 0 to
    // 2.
    ASSERT_EQ((std::vector<std::string>{"Action", "Classic", "Holiday", "More styles..."}), ComboItems(w));
    struct Case {
      const char* name;
      bool extro;  // a closing picture last
    } cases[] = {{"Action", false}, {"Classic", true}, {"Holiday", true}};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(cases[i].name);
      Choose(w, i);
      ASSERT_STREQ(cases[i].name, GetSelectedVideoStyle()->vs_Name);
      EXPECT_TRUE(w.Animation().IsOpen()) << "the style's preview";
      EXPECT_TRUE(w.Animation().IsPlaying());
      EXPECT_EQ(80, w.Animation().FrameDuration()) << "12.5 pictures a second";
      Press(dialog, CVideoStyleWizard::kApplyStyle);
      // The preview works on the movie itself, so its track can be read while the dialog is still
      // open.
      const std::vector<std::string> styled = Sources(movie);
      ASSERT_GE(styled.size(), 3u);
      EXPECT_EQ("intro.jpg", styled.front());
      // Checked in both directions: Action must not end with the closing picture, the other two
      // must.
      EXPECT_EQ(cases[i].extro, styled.back() == "extro.jpg");
      EXPECT_NE(before, styled);
    }
    // Without "Scenes", Action cuts the clips into pieces of 1.5 to 3
    // seconds instead of at their scenes.
    Press(dialog, CVideoStyleWizard::kScenes);
    // The loop ended on Holiday, so Action has to be chosen again before it is applied.
    Choose(w, 0);
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    int pieces = 0;
    for (PlayListEntry* o : TrackObjects(movie, 0))
      if (!IsWizardTransitionEntry(o) && (WizardObjectKind(o) & SF_VIDEO)) {
        ++pieces;
        EXPECT_LE(ObjectLength(o), 3 * kRate);
      }
    // Twelve seconds of clips in pieces of at most three seconds make at least four. Cutting at
    // the scenes would give only three, so the count also tells the two ways apart.
    EXPECT_GE(pieces, 4);
    // Four previews have been applied by now; Cancel has to go back to the state before the first
    // of them.
    Press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(before, Sources(movie)) << "Cancel gives the movie back";
}

TEST_F(ShippedStylesTest, OkKeepsTheHolidayStyleWithItsPicturesAndTransitions) {
  ProjektInfo* movie = HolidayMovie();
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    Choose(w, 2);
    ASSERT_STREQ("Holiday", GetSelectedVideoStyle()->vs_Name);
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    Press(dialog, IDOK);
  }));
  const std::vector<std::string> kept = Sources(movie);
  // The three sources plus an opening and a closing picture.
  ASSERT_GE(kept.size(), 5u);
  EXPECT_EQ("intro.jpg", kept.front());
  EXPECT_EQ("extro.jpg", kept.back());
  // The clips are joined by transitions, none a hard cut throughout.
  int overlapping = 0;
  const std::vector<PlayListEntry*> objects = TrackObjects(movie, 0);
  // The bound is written as i + 1 < size() because size() - 1 would wrap around on an empty track.
  // Two neighbours are joined by a transition when the first ends after the second has started.
  for (size_t i = 0; i + 1 < objects.size(); ++i)
    if (objects[i]->ple_EndZeit > objects[i + 1]->ple_StartZeit) ++overlapping;
  EXPECT_GT(overlapping, 0);
  // The marks of the run must be gone after OK, or the objects would still count as part of a
  // preview.
  for (PlayListEntry* o : objects) EXPECT_EQ(0u, o->ple_WizardFlags & WIZ_RUN_MARKS) << "kept, not a preview";
}

}  // namespace
}  // namespace styletest
