// The video style wizard opened as the command opens it, over movies of real
// pictures with styles written for each test, and driven through its
// controls: the sorted style list with "More styles...", a style's preview
// animation advancing on the clock with its key colour showing the dialog,
// the intensity slider and the fine settings choosing the entries a
// following run uses, the intensity number's rules, the own intro text
// reaching the intro's title, apply and undo, Escape, and the refusals of
// movies the wizard cannot style.
#include "wizards/stylewizard/CVideoStyleWizard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/playback/PlayUnit.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "platform/media/AudioDevice.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../formats/support/FfmpegTool.h"
#include "app/document/commands/FeatureForwards.h"
#include "core/DialogScript.h"
#include "app/services/InstallServices.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/TransportCommands.h"
#include "core/files/Paths.h"
#include "core/settings/ProgramProfile.h"
#include "gui/controls/base/CBaseCtrl.h"
#include "online/contentlib/TWDBDialog.h"
#include "wizards/base/WizardMediaPool.h"
#include "support/SkinnedControlPixels.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/UsageStatistics.h"
#include "video/cache/FrameCache.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/paint/VideoPaint.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Sample.h"
#include "titles/ttl/TitleRecord.h"
#include "wizards/stylerun/StyleRun.h"
#include "wizards/stylewizard/CEffectTuningDlg.h"
#include "wizards/stylewizard/CIntroEditDlg.h"
#include "wizards/styles/StyleRandom.h"
#include "wizards/support/StyleFixture.h"
#include "settings/transport/TransportShuttle.h"

namespace styletest {
namespace {

constexpr int32_t kRate = 44100;

// What the media pool was asked for, and what it answers.
std::vector<int> g_poolKinds;
// What the main monitor was asked to show: movie and position.
std::vector<std::pair<ProjektInfo*, int32_t>> g_shown;
std::function<int()> g_poolAnswer;

// Three intros in list order: "Late intro" only for high intensities.
const char* kIntroStyle =
    "[Style]\nname=Holiday\n[Thumbavi]\nfile=preview.avi\n"
    "[1]\nname=Late intro\ntype=7\nfile1=late.bmp\nminval=60\nmaxval=100\n"
    "[2]\nname=Intro A\ntype=7\nfile1=a.bmp\n"
    "[3]\nname=Intro B\ntype=7\nfile1=b.bmp\n";

class VideoStyleWizardTest : public StyleMovieTest {
 protected:
  void SetUp() override {
    StyleMovieTest::SetUp();
    ClearUsageLists();
    seedBefore_ = SetStyleSeedSource([]() { return 4711u; });
    g_poolKinds.clear();
    g_poolAnswer = [] { return 0; };
    g_shown.clear();
    playbackBefore_ = PlaybackServiceSlot().Update([](PlaybackServices& s) {
      s.showVideoAt = [](ProjektInfo* movie, int32_t position, bool) { g_shown.emplace_back(movie, position); };
    });
    poolBefore_ = SetWizardMediaPoolChooser([](CWnd*, int, MediaPoolRequest* request) {
      EXPECT_EQ(kMediaPoolRequestSize, request->size);
      g_poolKinds.push_back(request->kind);
      return g_poolAnswer();
    });
  }
  void TearDown() override {
    PlaybackServiceSlot().Exchange(playbackBefore_);
    SetWizardMediaPoolChooser(poolBefore_);
    JxUseManualClock(false);
    SetStyleSeedSource(seedBefore_);
    StyleMovieTest::TearDown();
  }
  // A movie of five tracks with three pictures on the first, and the style
  // of the three intros with its pictures and its preview animation (the
  // left half pure green, the right half red).
  ProjektInfo* IntroMovie(int tracks = 5) {
    ProjektInfo* movie = NewMovie(tracks, kRate);
    LayPictures(movie, 3, false);
    for (const char* name : {"late.bmp", "a.bmp", "b.bmp"}) StylePicture("holiday", name);
    const std::string animation = readerfix::FfmpegFixture(
        "style-preview.avi",
        {"-f", "lavfi", "-i", "color=c=0x00FF00:s=160x120:r=12.5:d=2,drawbox=x=80:y=0:w=80:h=120:color=0xFF0000:t=fill",
         "-frames:v", "25", "-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    EXPECT_FALSE(animation.empty());
    std::filesystem::copy_file(animation, std::string(ProgramSettings.StyleDirectory) + "holiday/preview.avi",
                               std::filesystem::copy_options::overwrite_existing);
    LoadStyleText(movie, kIntroStyle, "holiday");
    LoadStyleText(movie, "[Style]\nname=Autumn\n[1]\nname=Plain\ntype=7\nfile1=a.bmp\n", "autumn");
    StylePicture("autumn", "a.bmp");
    return movie;
  }
  // Opens the wizard through its command and runs the script inside it;
  // whether the command ran the dialog.
  bool RunWizard(ProjektInfo* movie, std::function<void(CVideoStyleWizard&, HWND)> script) {
    bool ran = false;
    dialogtest::ModalScript modal([&](HWND dialog) {
      CVideoStyleWizard* wizard = CVideoStyleWizard::Current();
      ASSERT_NE(nullptr, wizard);
      ASSERT_EQ(dialog, wizard->GetSafeHwnd());
      ran = true;
      script(*wizard, dialog);
      // A script that leaves the wizard open closes it as Cancel would.
      if (IsWindow(dialog)) dialogtest::Click(dialog, IDCANCEL);
    });
    const bool done = features::Run(FeatureArea::Wizards, 34178, movie);
    EXPECT_EQ(ran, done);
    return done;
  }
  static std::string FirstSource(ProjektInfo* movie) {
    std::vector<PlayListEntry*> objects = TrackObjects(movie, 0);
    return objects.empty() ? "" : std::filesystem::path(objects[0]->ple_SourceFileName).filename().string();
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
  static void Press(HWND dialog, int id) {
    dialogtest::Click(dialog, id);
    JxPumpMessages();
  }
  // Typed key by key, or pasted at once.
  static void EnterIntensity(HWND dialog, const char* text, bool typed) {
    HWND edit = GetDlgItem(dialog, CVideoStyleWizard::kIntensityEdit);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    if (typed)
      JxTypeText(text);
    else
      SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    JxPumpMessages();
  }
  StyleSeedSource seedBefore_ = nullptr;
  WizardMediaPoolChooser poolBefore_ = nullptr;
  PlaybackServices playbackBefore_;
};

TEST_F(VideoStyleWizardTest, TheListIsSortedAndTheChosenStylePlaysItsPreviewWithTheKeyShowingTheDialog) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Autumn");
  JxUseManualClock(true);
  const BOOL animations = EnableUniButtonAnimations(FALSE);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND) {
    EXPECT_TRUE(AreUniButtonAnimationsEnabled()) << "the wizard's buttons move under the pointer";
    EXPECT_EQ((std::vector<std::string>{"Autumn", "Holiday", "More styles..."}), ComboItems(w));
    EXPECT_EQ(2, w.MoreStylesIndex());
    EXPECT_EQ(0, w.StyleCombo().GetCurSel());
    EXPECT_FALSE(w.Animation().IsOpen()) << "Autumn has no preview";
    // The user steps the list to the next style.
    w.StyleCombo().SelectNext(1);
    JxPumpMessages();
    ASSERT_STREQ("Holiday", GetSelectedVideoStyle()->vs_Name);
    ASSERT_TRUE(w.Animation().IsOpen());
    EXPECT_TRUE(w.Animation().IsPlaying());
    EXPECT_EQ(80, w.Animation().FrameDuration());
    for (int tick = 1; tick <= 3; ++tick) {
      JxAdvanceClock(80);
      JxPumpMessages();
      EXPECT_EQ(tick, w.Animation().CurrentFrame());
    }
    // Stretched over the control: the red half drawn, the green half keyed
    // out to the dialog beside the control.
    JxPumpMessages();
    HWND animation = w.Animation().GetSafeHwnd();
    const QImage shown = JxReadWindowPixels(animation, true);
    RECT r{};
    GetWindowRect(animation, &r);
    MapWindowPoints(nullptr, w.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    const QImage dialog = JxReadWindowPixels(w.GetSafeHwnd(), true);
    const QRgb drawn = shown.pixel(shown.width() * 3 / 4, shown.height() / 2);
    EXPECT_GT(qRed(drawn), 240);
    EXPECT_LT(qGreen(drawn) + qBlue(drawn), 16);
    const QRgb keyed = shown.pixel(4, shown.height() / 2) & 0xFFFFFF;
    EXPECT_NE(0x00FF00u, keyed);
    EXPECT_EQ(dialog.pixel(r.left + 4, r.top + shown.height() / 2) & 0xFFFFFF, keyed);
    // "More styles..." asks the media pool for styles; when nothing comes
    // the list stays and the first style is chosen.
    w.StyleCombo().SelectNext(1);
    JxPumpMessages();
    EXPECT_EQ((std::vector<int>{kMediaPoolVideoStyles}), g_poolKinds);
    EXPECT_EQ(0, w.StyleCombo().GetCurSel());
    EXPECT_STREQ("Autumn", GetSelectedVideoStyle()->vs_Name);
    EXPECT_EQ(3, w.StyleCombo().GetCount());
    // A style obtained from it joins the list, which starts again at the top.
    g_poolAnswer = [this] {
      StylePicture("winter", "a.bmp");
      jxtest::WriteFileText(std::string(ProgramSettings.StyleDirectory) + "winter/style.ini",
                            "[Style]\nname=Winter\n[1]\nname=Plain\ntype=7\nfile1=a.bmp\n");
      return 1;
    };
    w.StyleCombo().SetCurSel(w.MoreStylesIndex());
    SendMessage(w.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CVideoStyleWizard::kStyleCombo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(w.StyleCombo().GetSafeHwnd()));
    JxPumpMessages();
    EXPECT_EQ((std::vector<std::string>{"Autumn", "Holiday", "Winter", "More styles..."}), ComboItems(w));
    EXPECT_EQ(3, w.MoreStylesIndex());
    EXPECT_EQ(0, w.StyleCombo().GetCurSel());
  }));
  EXPECT_FALSE(AreUniButtonAnimationsEnabled()) << "given back as they were";
  EnableUniButtonAnimations(animations);
}

// A cancelled music choice suggests the online content library; "Search
// online..." asks the media pool for music, and a remembered Cancel asks
// nothing.
// The progress bar under "Apply style (preview)" stood on a black band: the
// skin placed it taller than its pictures.
TEST_F(VideoStyleWizardTest, NoButtonOrBarStandsOnABlackBand) {
  ProjektInfo* movie = IntroMovie();
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard&, HWND dialog) {
    const std::vector<int> looked =
        jxtest::ExpectNoBareBlackRowInTheSkinnedControls(dialog, jxtest::RepaintedWindow(dialog));
    for (int id : {CVideoStyleWizard::kApplyStyle, CVideoStyleWizard::kProgressBar})
      EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "control " << id;
  }));
}

TEST_F(VideoStyleWizardTest, ACancelledMusicChoiceSuggestsTheOnlineLibrary) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  CProgramProfile profile;
  CProgramProfile* kept = SetProgramProfile(&profile);
  for (int remembered : {1, 2}) {
    profile.WriteIniInt("Hidden Dialogs", "ShowSuggestionOpenQDL", remembered, nullptr);
    g_poolKinds.clear();
    ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard&, HWND dialog) {
      JxScriptFileDialogAnswers({JxFileDialogAnswer{.ok = false}});
      Press(dialog, CVideoStyleWizard::kChooseMusic);
    }));
    EXPECT_EQ(remembered == 1 ? std::vector<int>{kMediaPoolMusic} : std::vector<int>{}, g_poolKinds)
        << remembered;
  }
  SetProgramProfile(kept);
}

TEST_F(VideoStyleWizardTest, TheIntensitySliderAndTheFineSettingsChooseTheEntriesOfTheNextRun) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  std::vector<std::string> firsts;
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "Apply waits for a run";
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    firsts.push_back(FirstSource(movie));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_EQ(" ", dialogtest::ItemText(dialog, CVideoStyleWizard::kProgressText))
        << "the step line is cleared after the run";
    // The result's preview starts where a sound device plays it; Stop ends it.
    Press(dialog, CVideoStyleWizard::kStop);
    EXPECT_FALSE(PlaybackIsPlaying.load());
    // The intro lies before the first picture, which made room for it.
    const std::vector<PlayListEntry*> laid = TrackObjects(movie, 0);
    ASSERT_EQ(4u, laid.size());
    EXPECT_EQ(0, laid[0]->ple_StartZeit);
    EXPECT_EQ(laid[0]->ple_EndZeit, laid[1]->ple_StartZeit);
    // The user moves the intensity to 80: the late intro takes part.
    w.IntensityFader().SetValueEx(80, true, true);
    JxPumpMessages();
    EXPECT_EQ("80", dialogtest::ItemText(dialog, CVideoStyleWizard::kIntensityEdit));
    EXPECT_TRUE(w.SettingsChanged());
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    firsts.push_back(FirstSource(movie));
    EXPECT_FALSE(w.SettingsChanged()) << "the run stops the blinking";
    // The fine settings: the late intro and intro A unticked, OK.
    dialogtest::ModalScript tuning([&](HWND d) {
      auto* t = static_cast<CEffectTuningDlg*>(CWnd::FromHandlePermanent(d));
      ASSERT_NE(nullptr, t);
      EXPECT_EQ(3, t->List().GetItemCount());
      t->List().SetCheck(0, FALSE);
      t->List().SetCheck(1, FALSE);
      dialogtest::Click(d, IDOK);
    });
    Press(dialog, CVideoStyleWizard::kAdvanced);
    EXPECT_TRUE(tuning.Ran());
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    firsts.push_back(FirstSource(movie));
    // Below 60 the late intro leaves the range; intro A, inside its range
    // all the time, stays unticked.
    w.IntensityFader().SetValueEx(40, true, true);
    JxPumpMessages();
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    firsts.push_back(FirstSource(movie));
    // Back at 80 the late intro comes in again, ticked.
    w.IntensityFader().SetValueEx(80, true, true);
    JxPumpMessages();
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    firsts.push_back(FirstSource(movie));
    Press(dialog, IDOK);
  }));
  EXPECT_EQ((std::vector<std::string>{"a.bmp", "late.bmp", "b.bmp", "b.bmp", "late.bmp"}), firsts);
  EXPECT_EQ(4, ObjectCount(movie, 0)) << "each run undid the one before; Apply kept the last";
  for (PlayListEntry* o : TrackObjects(movie, 0)) EXPECT_EQ(0u, o->ple_WizardFlags & WIZ_RUN_MARKS);
}

TEST_F(VideoStyleWizardTest, TheIntensityNumberTakesOnlyOneToAHundredAndLeavesTheEntriesToTheSlider) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    VideoStyle* style = GetSelectedVideoStyle();
    VideoStyleEntry* late = reinterpret_cast<VideoStyleEntry*>(GetHead(&style->vs_EntryList));
    const struct {
      const char* text;
      bool typed;
      const char* shown;
      int fader;
    } cases[] = {{"0", true, "50", 50}, {"150", false, "50", 50}, {"7x", true, "7x", 7}, {"80", true, "80", 80}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EnterIntensity(dialog, c.text, c.typed);
      EXPECT_EQ(c.shown, dialogtest::ItemText(dialog, CVideoStyleWizard::kIntensityEdit));
      EXPECT_EQ(c.fader, w.IntensityFader().GetValue());
    }
    EXPECT_TRUE(w.SettingsChanged());
    EXPECT_FALSE(late->vse_Flags & VSE_ENABLED) << "a typed number chooses no entries";
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    EXPECT_EQ("a.bmp", FirstSource(movie));
  }));
}

TEST_F(VideoStyleWizardTest, CancelAfterRunsGivesBackTheMovieAndItsMarkersAndEscapeNeverCloses) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  SetStartAndEndMarkers(movie, 0, kRate);
  const int32_t start = GetStartMarkerPos(movie), end = GetEndMarkerPos(movie);
  const std::vector<PlayListEntry*> before = TrackObjects(movie, 0);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    EXPECT_EQ(4, ObjectCount(movie, 0));
    SetFocus(dialog);
    JxPressKey(VK_ESCAPE);
    JxPumpMessages();
    EXPECT_TRUE(IsWindow(dialog)) << "Escape does not close the wizard";
    EXPECT_TRUE(w.IsWindowVisible());
    Press(dialog, IDCANCEL);
  }));
  ASSERT_EQ(before.size(), TrackObjects(movie, 0).size());
  EXPECT_EQ("p.bmp", FirstSource(movie));
  EXPECT_EQ(start, GetStartMarkerPos(movie));
  EXPECT_EQ(end, GetEndMarkerPos(movie));
  // The main monitor, which followed the runs, shows the movie given back at
  // its start marker.
  ASSERT_FALSE(g_shown.empty());
  EXPECT_EQ(movie, g_shown.back().first);
  EXPECT_EQ(start, g_shown.back().second);
}

TEST_F(VideoStyleWizardTest, MarkersAroundNothingMoveToTheMovieAndTheBetweenMarkersBoxGoes) {
  ProjektInfo* movie = IntroMovie();
  const int32_t end = GetEndOfLastObject(movie, true);
  SetStartAndEndMarkers(movie, end + 10 * kRate, end + 20 * kRate);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard&, HWND dialog) {
    EXPECT_EQ(0, GetStartMarkerPos(movie));
    EXPECT_EQ(end, GetEndMarkerPos(movie));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, CVideoStyleWizard::kBetweenMarkers)));
  }));
}

TEST_F(VideoStyleWizardTest, WithoutMarkersTheWholeMovieIsShown) {
  ProjektInfo* movie = IntroMovie();
  for (int32_t type : {1, 2})
    while (MarkerListEntry* marker = FindCursorEntry(movie, type, nullptr)) DeleteCursorEntry(movie, marker);
  ASSERT_LT(GetStartMarkerPos(movie), 0);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    EXPECT_EQ(0, w.SliderMinimum());
    EXPECT_EQ(15 * kRate, w.SliderMaximum());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, CVideoStyleWizard::kBetweenMarkers)));
  }));
}

TEST_F(VideoStyleWizardTest, TheOwnIntroTextReachesTheIntroTitle) {
  InstallServices(kProjectFileServices | kVideoEngineServices);
  GetPathInProgramFolder(ProgramSettings.TitleDirectory, "Titles/", sizeof ProgramSettings.TitleDirectory);
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  std::string tooLong(3000, 'x');
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, CVideoStyleWizard::kEditText)));
    // Ticking "Own intro text" without a text asks for one.
    dialogtest::ModalScript text([&](HWND d) {
      HWND edit = GetDlgItem(d, CIntroEditDlg::kEditId);
      SetFocus(edit);
      JxTypeText("Summer 2026");
      dialogtest::Click(d, IDOK);
    });
    Press(dialog, CVideoStyleWizard::kOwnIntro);
    EXPECT_TRUE(text.Ran());
    EXPECT_EQ("Summer 2026", w.m_strIntroText);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, CVideoStyleWizard::kEditText)));
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    ASSERT_EQ("a.bmp", FirstSource(movie));
    PlayListEntry* intro = TrackObjects(movie, 0)[0];
    PlayListEntry* title = FindObjectUnderVisualObject(intro, GetTrackAtIndex(movie, 0), SF_TITLE, 0);
    ASSERT_NE(nullptr, title) << "the intro's title";
    TitleObjectRecord* record = GetTitleRecord(title);
    ASSERT_NE(nullptr, record);
    const std::string rtf(record->tr_Text ? record->tr_Text : "", record->tr_TextLength);
    EXPECT_NE(std::string::npos, rtf.find("Summer 2026")) << rtf;
    EXPECT_TRUE(record->tr_Flags & kTitleUserText);
    // An overlong text is cut before it reaches the title.
    dialogtest::ModalScript again([&](HWND d) {
      SetDlgItemText(d, CIntroEditDlg::kEditId, tooLong.c_str());
      dialogtest::Click(d, IDOK);
    });
    Press(dialog, CVideoStyleWizard::kEditText);
    EXPECT_EQ(CVideoStyleWizard::kMaxIntroText, w.m_strIntroText.size());
    record = GetTitleRecord(title);
    const std::string cut(record->tr_Text ? record->tr_Text : "", record->tr_TextLength);
    EXPECT_NE(std::string::npos, cut.find(std::string(CVideoStyleWizard::kMaxIntroText, 'x')));
    EXPECT_EQ(std::string::npos, cut.find(std::string(CVideoStyleWizard::kMaxIntroText + 1, 'x')));
  }));
  // The titles' hidden text control, which the program keeps for its life.
  DestroyWindow(GetMainTitleRichEdit());
}

TEST_F(VideoStyleWizardTest, TheMovieLengthSliderScalesThePicturesFromItsPreviousPosition) {
  // The lengths follow the picture's overlap range, which the arranger keeps.
  InstallServices(kArrangerServices);
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  auto lengths = [&] {
    std::vector<double> out;
    for (PlayListEntry* o : TrackObjects(movie, 0)) out.push_back(ObjectLength(o) / double(kRate));
    return out;
  };
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    auto move = [&](int value) {
      w.MovieLengthFader().SetValueEx(value, true, true);
      JxPumpMessages();
    };
    // The first move scales nothing: there is no previous position yet.
    move(90);
    EXPECT_EQ((std::vector<double>{5, 5, 5}), lengths());
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, CVideoStyleWizard::kAdaptToMusic));
    move(45);
    EXPECT_EQ((std::vector<double>{2.5, 2.5, 2.5}), lengths());
    move(5);
    EXPECT_EQ(10, w.MovieLengthFader().GetValue()) << "at least 10";
    EXPECT_EQ((std::vector<double>{1, 1, 1}), lengths()) << "no picture below a second";
    // "Adapt length to music" takes back the last move and sets 100; from
    // there 200 stands for ten times as long.
    Press(dialog, CVideoStyleWizard::kAdaptToMusic);
    EXPECT_EQ(100, w.MovieLengthFader().GetValue());
    EXPECT_EQ((std::vector<double>{2.5, 2.5, 2.5}), lengths());
    move(200);
    EXPECT_EQ((std::vector<double>{25, 25, 25}), lengths());
  }));
  EXPECT_EQ((std::vector<double>{5, 5, 5}), lengths()) << "Cancel gives the lengths back";
}

TEST_F(VideoStyleWizardTest, ThePreviewShowsThePositionTheSliderChoosesAndHomeGoesBack) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  SetStartAndEndMarkers(movie, 0, 15 * kRate);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    EXPECT_EQ(0, w.SliderMinimum());
    EXPECT_EQ(15 * kRate, w.SliderMaximum());
    w.PositionFader().SetValueEx(7 * kRate, true, true);
    JxPumpMessages();
    EXPECT_EQ(7 * kRate, w.Cursor());
    EXPECT_EQ(7 * kRate, GetStartMarkerPos(movie));
    EXPECT_NE(nullptr, w.Preview().Frame()) << "the frame at the position";
    EXPECT_EQ("00:00:07:00", dialogtest::ItemText(dialog, CVideoStyleWizard::kTime)) << "hours to frames";
    // Rewind held: the shuttle runs backwards from the position, two frames
    // at once, until the button is let go.
    HWND rewind = GetDlgItem(dialog, CVideoStyleWizard::kRewind);
    PostMessage(rewind, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    JxPumpMessages();
    EXPECT_TRUE(GetTransportShuttle().active);
    EXPECT_EQ(3, GetTransportShuttle().mode);
    EXPECT_EQ(7 * kRate - 2 * kRate / 25, GetStartMarkerPos(movie));
    EXPECT_EQ(GetStartMarkerPos(movie), w.Cursor());
    PostMessage(rewind, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    JxPumpMessages();
    EXPECT_FALSE(GetTransportShuttle().active);
    EXPECT_EQ(0, GetTransportShuttle().mode);
    Press(dialog, CVideoStyleWizard::kHome);
    EXPECT_EQ(0, w.Cursor());
    EXPECT_EQ(0, w.PositionFader().GetValue());
    EXPECT_EQ("00:00:00:00", dialogtest::ItemText(dialog, CVideoStyleWizard::kTime));
    // A play position inside the range moves the slider; the range's end
    // shows only as text.
    w.ShowPlayPosition(3 * kRate + kRate / 25);
    EXPECT_EQ(3 * kRate + kRate / 25, w.PositionFader().GetValue());
    EXPECT_EQ("00:00:03:01", dialogtest::ItemText(dialog, CVideoStyleWizard::kTime));
    w.ShowPlayPosition(15 * kRate);
    EXPECT_EQ(3 * kRate + kRate / 25, w.PositionFader().GetValue());
    EXPECT_EQ("00:00:15:00", dialogtest::ItemText(dialog, CVideoStyleWizard::kTime));
    w.ShowPlayPosition(-1);
    EXPECT_EQ("00:00:15:00", dialogtest::ItemText(dialog, CVideoStyleWizard::kTime));
    Press(dialog, CVideoStyleWizard::kHome);
    // While the wizard shows, the engine draws into its preview.
    VideoOutputTarget target;
    ASSERT_TRUE(GetVideoOutputServices().videoStyleWizardPreview(&target));
    EXPECT_EQ(w.Preview().GetSafeHwnd(), target.window);
    EXPECT_EQ(w.PreviewOutput().buffers, target.buffers);
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    Press(dialog, IDOK);
  }));
  VideoOutputTarget target;
  EXPECT_FALSE(GetVideoOutputServices().videoStyleWizardPreview(&target)) << "no wizard, no preview";
  EXPECT_EQ((std::vector<std::string>{"Holiday"}), GetUsageList("SHOW_MAKER"));
}

// The preview draws its frames into the video output's buffers, and a frame
// rendered for playback resizes those buffers to the movie's size: the
// preview still paints the picture it showed (it painted from the freed
// buffers before).
TEST_F(VideoStyleWizardTest, AFrameRenderedForPlaybackLeavesThePreviewPaintingItsPicture) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  SetStartAndEndMarkers(movie, 0, 15 * kRate);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    w.PositionFader().SetValueEx(2 * kRate, true, true);
    JxPumpMessages();
    ASSERT_NE(nullptr, w.Preview().Frame()) << "the frame at the position";
    HWND preview = w.Preview().GetSafeHwnd();
    const QImage before = JxReadWindowPixels(preview, true);
    ASSERT_FALSE(before.isNull());
    CGraphicBuffers* buffers = w.PreviewOutput().buffers;
    ASSERT_NE(nullptr, buffers);
    const SIZE drawn = buffers->GetAllocatedSize();
    RenderFrameIntoCache(movie, 2 * kRate);
    const SIZE rendered = buffers->GetAllocatedSize();
    ASSERT_TRUE(drawn.cx != rendered.cx || drawn.cy != rendered.cy) << "the render resized the preview's buffers";
    InvalidateRect(preview, nullptr, FALSE);
    const QImage after = JxReadWindowPixels(preview, true);
    EXPECT_EQ(before, after) << "the picture shown before the render";
    Press(dialog, IDCANCEL);
  }));
  // The render opened the movie's drawing handles, which its media code
  // closes when a movie of the program goes.
  ReleaseProjectDrawDib(movie);
}

// After a run the start and end markers enclose the result, the end one at
// the movie's end: the slider still moves the start marker forward within
// it (in the timeline the two markers are tied, and a start dragging its end
// along could not move at all), and the end marker stays where it is.
TEST_F(VideoStyleWizardTest, AfterARunTheSliderMovesTheStartMarkerForwardAndLeavesTheEnd) {
  ProjektInfo* movie = IntroMovie();
  ASSERT_EQ(6, movie->pi_TimeFormat) << "the timeline, where the markers are tied";
  SelectVideoStyleByName("Holiday");
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    Press(dialog, CVideoStyleWizard::kStop);
    const int32_t low = w.SliderMinimum(), high = w.SliderMaximum();
    ASSERT_LT(low + 2 * kRate, high);
    const int32_t end = GetEndMarkerPos(movie);
    EXPECT_EQ(high, end) << "the whole result shows, the intro's five seconds with it";
    EXPECT_LE(GetEndOfLastObject(movie, false), movie->pi_Size);
    for (int32_t to : {low + kRate, high - kRate, low + kRate / 2}) {
      w.PositionFader().SetValueEx(to, true, true);
      JxPumpMessages();
      EXPECT_EQ(to, w.Cursor());
      EXPECT_EQ(to, GetStartMarkerPos(movie)) << to;
      EXPECT_EQ(end, GetEndMarkerPos(movie)) << to;
    }
    Press(dialog, CVideoStyleWizard::kHome);
    EXPECT_EQ(low, GetStartMarkerPos(movie));
    EXPECT_EQ(end, GetEndMarkerPos(movie)) << "Home leaves the end";
    Press(dialog, IDOK);
  }));
}

// A move of the movie length slider after a run, and "Adapt length to
// music", start from the movie as the run left it, shown afresh: whole in
// its view, with its markers.
TEST_F(VideoStyleWizardTest, ALengthMoveAfterARunShowsTheMovieWhole) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  auto view = [&]() -> SampleInfoView& { return GetTrackAtIndex(movie, 0)->si_View[std::max(0, movie->pi_ActiveView)]; };
  auto zoomIn = [&] {
    view().siv_StartSample = 2 * kRate;
    view().siv_EndSample = 3 * kRate;
  };
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    Press(dialog, CVideoStyleWizard::kStop);
    zoomIn();
    w.MovieLengthFader().SetValueEx(90, true, true);
    JxPumpMessages();
    EXPECT_EQ(0, view().siv_StartSample);
    EXPECT_EQ(movie->pi_Size, view().siv_EndSample);
    EXPECT_LE(GetEndOfLastObject(movie, false), movie->pi_Size);
    EXPECT_NE(nullptr, FindCursorEntry(movie, MARKER_END, nullptr));
    // "Adapt length to music" takes the move back and shows the movie afresh too.
    zoomIn();
    Press(dialog, CVideoStyleWizard::kAdaptToMusic);
    EXPECT_EQ(0, view().siv_StartSample);
    EXPECT_EQ(movie->pi_Size, view().siv_EndSample);
    Press(dialog, IDOK);
  }));
}

// With the program's shuttle the wind buttons wind as those under the
// monitor do: at twice the speed of playing while held, from where the
// position stood, and letting go ends it.
TEST_F(VideoStyleWizardTest, HoldingAWindButtonWindsTheProgramsShuttle) {
  const PreviewServices saved = PreviewServiceSlot().Get();
  InstallTransportShuttleServices();
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  SetStartAndEndMarkers(movie, 0, 15 * kRate);
  CTransportShuttleButtons& shuttle = TheTransportShuttle();
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    w.PositionFader().SetValueEx(7 * kRate, true, true);
    JxPumpMessages();
    ASSERT_EQ(7 * kRate, GetStartMarkerPos(movie));
    HWND rewind = GetDlgItem(dialog, CVideoStyleWizard::kRewind);
    PostMessage(rewind, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    JxPumpMessages();
    EXPECT_TRUE(shuttle.IsActive());
    EXPECT_EQ(SHUTTLE_CONTROL_REWIND, shuttle.activeControl);
    EXPECT_DOUBLE_EQ(-2.0, shuttle.GetSpeed());
    EXPECT_FALSE(GetTransportShuttle().active) << "the old stepping stays out";
    // Held, it winds back on the shuttle's ticks (the main window's timer
    // gives them in the program).
    EXPECT_TRUE(jxtest::PollUntil([&] {
      shuttle.Update();
      return GetStartMarkerPos(movie) < 6 * kRate;
    }));
    JxPumpMessages();
    EXPECT_EQ(GetStartMarkerPos(movie), w.Cursor()) << "the wizard shows where it stands";
    PostMessage(rewind, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    JxPumpMessages();
    EXPECT_FALSE(shuttle.IsActive());
    EXPECT_EQ(SHUTTLE_CONTROL_NONE, shuttle.activeControl);
    const int32_t stopped = GetStartMarkerPos(movie);
    shuttle.Update();
    EXPECT_EQ(stopped, GetStartMarkerPos(movie)) << "let go, it stays";
    // Fast forward the same way the other way.
    HWND forward = GetDlgItem(dialog, CVideoStyleWizard::kForward);
    PostMessage(forward, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    JxPumpMessages();
    EXPECT_EQ(SHUTTLE_CONTROL_FAST_FORWARD, shuttle.activeControl);
    EXPECT_TRUE(jxtest::PollUntil([&] {
      shuttle.Update();
      return GetStartMarkerPos(movie) > stopped + kRate;
    }));
    // Closing the wizard with the button held lets the shuttle go.
    Press(dialog, IDCANCEL);
  }));
  EXPECT_FALSE(shuttle.IsActive());
  PreviewServiceSlot().Exchange(saved);
}

// The result plays at once after a run; Play plays it once from the start
// marker and stops it when pressed again; Stop ends it and leaves the start
// marker where playing began.
TEST_F(VideoStyleWizardTest, PlayAndStopPlayTheResultOnceFromTheStartMarker) {
  ProjektInfo* movie = IntroMovie();
  SelectVideoStyleByName("Holiday");
  SetStartAndEndMarkers(movie, 0, 15 * kRate);
  // The movie plays through its mixer on the virtual sound device.
  InitProjectMixer(movie);
  JxVirtualAudio::Enable(true);
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    Press(dialog, CVideoStyleWizard::kStop);
    EXPECT_FALSE(PlaybackIsPlaying) << "Stop with nothing playing does nothing";
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    EXPECT_TRUE(PlaybackIsPlaying) << "the result plays at once";
    Press(dialog, CVideoStyleWizard::kStop);
    EXPECT_FALSE(PlaybackIsPlaying);
    const int32_t from = GetStartMarkerPos(movie);
    Press(dialog, CVideoStyleWizard::kPlay);
    EXPECT_TRUE(PlaybackIsPlaying);
    EXPECT_EQ(8u, movie->pi_PlaySwitches) << "played once, not looped";
    EXPECT_EQ(from, w.Cursor()) << "from the start marker";
    // Play again stops.
    Press(dialog, CVideoStyleWizard::kPlay);
    EXPECT_FALSE(PlaybackIsPlaying);
    Press(dialog, CVideoStyleWizard::kPlay);
    ASSERT_TRUE(PlaybackIsPlaying);
    // The device plays on for a while.
    for (int i = 0; i < 50; ++i) {
      JxVirtualAudio::Advance(10);
      JxPumpMessages();
    }
    Press(dialog, CVideoStyleWizard::kStop);
    EXPECT_FALSE(PlaybackIsPlaying);
    EXPECT_EQ(from, GetStartMarkerPos(movie)) << "where playing began";
    EXPECT_EQ(from, w.Cursor());
    Press(dialog, IDOK);
  }));
  StopPlayback(3);
  JxPumpMessages();
  CloseAllPlayUnits();
  JxVirtualAudio::Enable(false);
  FreeProjectMixer(movie);
}

TEST_F(VideoStyleWizardTest, TheChosenSongIsLaidAndApplyTakesTheBarAndBeatMarksOutOfItsMedia) {
  ProjektInfo* movie = NewMovie(5, kRate);
  LayPictures(movie, 2, false);
  StyleSong("song.wav", 20);
  LoadStyleText(movie, "[Style]\nname=Song\n[Sound]\nfile=song.wav\n[1]\nname=Plain\ntype=5\n", "song");
  SelectVideoStyleByName("Song");
  ProjektInfo* media = nullptr;
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard&, HWND dialog) {
    const std::string shown = dialogtest::ItemText(dialog, CVideoStyleWizard::kMusicEdit);
    EXPECT_LE(shown.size(), 36u) << shown;
    EXPECT_NE(std::string::npos, shown.find("/Music/song.wav")) << "shortened in the middle: " << shown;
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    ASSERT_EQ(1, ObjectCount(movie, kWizardMusicTrack)) << "the style's song laid under the movie";
    EXPECT_NE(nullptr, ObjectAt(movie, kWizardMusicTrack, 0)->ple_SourceProjekt);
    // Another song chosen with "...": the next run lays it instead.
    const std::string other = WriteWave("other.wav", 2, 20 * 44100, 16, 44100);
    JxClearFileDialogLog();
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {other}, 0}});
    Press(dialog, CVideoStyleWizard::kChooseMusic);
    ASSERT_EQ(1u, JxFileDialogLog().size());
    EXPECT_EQ("Choose audio files...", JxFileDialogLog()[0].title);
    EXPECT_NE(std::string::npos, JxFileDialogLog()[0].initialDir.find("Music")) << "opened at the style's song";
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    ASSERT_EQ(1, ObjectCount(movie, kWizardMusicTrack));
    EXPECT_EQ(other, std::string(ObjectAt(movie, kWizardMusicTrack, 0)->ple_SourceFileName));
    media = ObjectAt(movie, kWizardMusicTrack, 0)->ple_SourceProjekt;
    for (int32_t type : {kBarMarker, kBeatMarker, 3}) {
      CursorPosition at{kRate, "mark"};
      NewCursorEntry(media, type, &at, nullptr);
    }
    Press(dialog, IDOK);
  }));
  ASSERT_EQ(1, ObjectCount(movie, kWizardMusicTrack));
  std::vector<int32_t> left;
  for (MinNode* node = GetHead(&media->pi_CursorList); node; node = GetSucc(node))
    left.push_back(reinterpret_cast<MarkerListEntry*>(node)->mle_Type);
  EXPECT_EQ(std::vector<int32_t>{3}, left);
}

TEST_F(VideoStyleWizardTest, MoviesTheWizardCannotStyleAreRefusedWithTheirMessage) {
  const struct {
    const char* name;
    std::function<void(ProjektInfo*)> make;
    const char* text;
  } cases[] = {
      {"empty movie", [](ProjektInfo*) {}, "add your project media"},
      {"first track empty",
       [this](ProjektInfo* m) {
         const std::string picture = WritePicture("p.bmp");
         AddFileToArrangement(picture.c_str(), picture.c_str(), 1, 0, m, 2, true, 0, 0x100000, -1);
       },
       "first track contains no objects"},
      {"blocked track",
       [this](ProjektInfo* m) {
         LayPictures(m, 2, false);
         GetTrackAtIndex(m, 3)->si_TrackFlags |= TRACK_LOCKED;
       },
       "track(s) are blocked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(5, kRate);
    c.make(movie);
    LoadStyleText(movie, "[Style]\nname=Any\n[1]\nname=Plain\ntype=5\n", "any");
    ScriptedRequesters requesters;
    EXPECT_FALSE(features::Run(FeatureArea::Wizards, 34178, movie));
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find(c.text));
    EXPECT_EQ(nullptr, CVideoStyleWizard::Current());
    FreeAllVideoStyles();
  }
  // Fewer than five tracks: the question, whose "Cancel" stops.
  ProjektInfo* movie = NewMovie(3, kRate);
  LayPictures(movie, 2, false);
  LoadStyleText(movie, "[Style]\nname=Any\n[1]\nname=Plain\ntype=5\n", "any");
  std::string question;
  std::vector<std::string> buttons;
  SetCReqOpenedHook([&](CReq& req) {
    HWND d = req.GetSafeHwnd();
    question = dialogtest::ItemText(d, 371);
    for (int id : {197, 399, 834}) buttons.push_back(dialogtest::ItemText(d, id));
    // The third button, as the mouse presses it.
    HWND cancel = GetDlgItem(d, 834);
    PostMessage(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessage(cancel, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  });
  EXPECT_FALSE(features::Run(FeatureArea::Wizards, 34178, movie));
  SetCReqOpenedHook(nullptr);
  EXPECT_NE(std::string::npos, question.find("fewer tracks")) << question;
  EXPECT_EQ((std::vector<std::string>{"Movie properties...", "Continue", "Cancel"}), buttons);
  EXPECT_EQ(nullptr, CVideoStyleWizard::Current());
}

}  // namespace
}  // namespace styletest

namespace styletest {
namespace {

// The style list is the skin's display button from the opening on: the box
// under it stays hidden, so the list's place shows the button's face (its
// left part and its arrow as the skin draws them) when the wizard opens, when
// it is clicked into and after a run, never the owner-drawn field.
TEST_F(VideoStyleWizardTest, TheStyleListShowsTheSkinsFaceWhenOpenedAndAfterARun) {
  ProjektInfo* movie = IntroMovie();
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    CJX_UniButton* face = w.StyleCombo().GetDisplayButton();
    ASSERT_TRUE(face && face->GetSafeHwnd());
    const CJX_DIB* skin = w.StyleCombo().GetDisplayBitmap(false);
    ASSERT_NE(nullptr, skin);
    auto expectFace = [&](const char* when) {
      EXPECT_FALSE(w.StyleCombo().IsWindowVisible()) << when;
      // The list painted again, as a change of the focus paints it.
      ::RedrawWindow(w.StyleCombo().GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      const QImage shown = JxReadWindowPixels(face->GetSafeHwnd(), true);
      ASSERT_EQ(skin->GetWidth(), shown.width()) << when;
      const int arrow = w.StyleCombo().GetArrowWidth();
      const int width = shown.width(), height = shown.height();
      for (const POINT at : {POINT{1, 1}, POINT{1, height - 2}, POINT{width - 2, 1}, POINT{width - 2, height - 2},
                             POINT{width - arrow + 1, 1}}) {
        const QRgb p = shown.pixel(at.x, at.y);
        EXPECT_EQ(skin->GetPixelColor(at.x, at.y), RGB(qRed(p), qGreen(p), qBlue(p)))
            << when << " at " << at.x << "," << at.y;
      }
    };
    expectFace("opened");
    dialogtest::Click(dialog, face->GetDlgCtrlID());
    JxPumpMessages();
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    expectFace("after a run");
  }));
}

// The style list holds the focus when the wizard opens and after a run, and
// shows the skin's face then too: its picture is the one it shows without the
// focus (the same text, font and arrow) but for the skin's dotted frame, which
// lies on the outline at the skin's insets and leaves the arrow part outside.
TEST_F(VideoStyleWizardTest, TheFocusedStyleListShowsTheSkinsFaceWithOnlyItsDottedFrameAdded) {
  ProjektInfo* movie = IntroMovie();
  ASSERT_TRUE(RunWizard(movie, [&](CVideoStyleWizard& w, HWND dialog) {
    CJX_UniButton* face = w.StyleCombo().GetDisplayButton();
    ASSERT_TRUE(face && face->GetSafeHwnd());
    const HWND button = face->GetSafeHwnd();
    auto picture = [&] {
      ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      return JxReadWindowPixels(button, true);
    };
    const RECT insets = face->GetFocusFrameStyle().rcFrame;
    auto expectFrameOnly = [&](const char* when) {
      EXPECT_EQ(button, ::GetFocus()) << when;
      const QImage focused = picture();
      ::SetFocus(::GetDlgItem(dialog, IDCANCEL));
      JxPumpMessages();
      const QImage plain = picture();
      ::SetFocus(button);
      JxPumpMessages();
      ASSERT_EQ(plain.size(), focused.size()) << when;
      const int left = insets.left, top = insets.top;
      const int right = plain.width() - 1 - insets.right, bottom = plain.height() - 1 - insets.bottom;
      ASSERT_LT(right, plain.width() - w.StyleCombo().GetArrowWidth()) << when;
      int framed = 0, elsewhere = 0;
      for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
          if (plain.pixel(x, y) == focused.pixel(x, y)) continue;
          const bool inside = x >= left && x <= right && y >= top && y <= bottom;
          const bool outline = inside && (x == left || x == right || y == top || y == bottom);
          ++(outline ? framed : elsewhere);
        }
      EXPECT_EQ(0, elsewhere) << when;
      // Every other pixel of the outline.
      EXPECT_GE(framed, (right - left + bottom - top) - 2) << when;
    };
    expectFrameOnly("opened");
    Press(dialog, CVideoStyleWizard::kApplyStyle);
    expectFrameOnly("after a run");
  }));
}

}  // namespace
}  // namespace styletest
