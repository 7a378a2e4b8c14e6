// The title editor as a person uses it, opened on a title of a generated
// movie: the editing background following the text colour, the length as a
// time code and as seconds, the navigation buttons, a length of 0, and
// Cancel giving back the movie as it was saved before.
#include "titles/dialogs/TitleEditorDialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TitleDialogFixture.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/button/ChooseColorDialog.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "model/records/Undo.h"
#include "platform/ui/AnimateControl.h"
#include "platform/ui/FontDlg.h"
#include "platform/ui/Input.h"
#include "platform/ui/UpDownControl.h"
#include "project/load/ProjectFiles.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/dialogs/TitlePresetBrowser.h"
#include "titles/ttl/TitleRender.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "platform/mfc/WinApp.h"
#include "support/Deadline.h"
#include "model/insert/InsertServices.h"

namespace fs = std::filesystem;

namespace {

class TitleEditorDialogTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    const fs::path folder = jxtest::HomeDir() / "Titles";
    fs::create_directories(folder);
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder.c_str());
    movie_ = NewMovie(2);
    movie_->pi_Periods = kRate;
    title_ = NewTitle(movie_, 0, 5 * kRate);
    SetText(title_, "Hello");
    // The main window with the video monitor in it, as the program opens
    // the editor.
    app_ = std::make_unique<CWinApp>("TitleEditorTest");
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1000, nullptr,
                               nullptr));
    app_->m_pMainWnd = &main_;
    ASSERT_TRUE(monitor_.CreateEx(0, AfxRegisterWndClass(0), "Video", WS_CHILD | WS_VISIBLE, 400, 40, 480, 300,
                                  main_.m_hWnd, nullptr));
    s_monitor = monitor_.m_hWnd;
    s_surfaceReady = false;
    savedOutput_ = GetVideoOutputServices();
    VideoOutputServices output = savedOutput_;
    output.mainMonitorWindow = [] { return s_monitor; };
    output.isDrawSurfaceReady = [] { return s_surfaceReady; };
    SetVideoOutputServices(output);
  }
  void TearDown() override {
    SetVideoOutputServices(savedOutput_);
    s_monitor = nullptr;
    monitor_.DestroyWindow();
    main_.DestroyWindow();
    app_.reset();
    SetTitleEditorOpenedHook(nullptr);
    SetChooseColorHandler(nullptr);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleDialogTest::TearDown();
  }
  // Runs the editor on the title; `act` drives it and must close it.
  bool Edit(const std::function<void(CVideoTitle&)>& act) {
    SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
      EXPECT_TRUE(editor.m_bSetUp);
      act(editor);
    });
    PlayListEntry* object = title_;
    const bool ok = OpenTitleEditor(&object, movie_);
    SetTitleEditorOpenedHook(nullptr);
    title_ = object;
    return ok;
  }
  // Digits of a time code typed into the length edit (they shift in from the right).
  static void TypeTimeCode(CVideoTitle* editor, const char* digits) {
    ::SetFocus(::GetDlgItem(editor->GetSafeHwnd(), CVideoTitle::kLengthId));
    JxPumpMessages();
    JxTypeText(digits);
    JxPumpMessages();
  }
  // The font dialog's answer: 36-point red serif.
  static JxFontDialogAnswer SerifAnswer() {
    JxFontDialogAnswer answer;
    std::snprintf(answer.font.lfFaceName, sizeof answer.font.lfFaceName, "DejaVu Serif");
    answer.font.lfWeight = FW_NORMAL;
    answer.pointSize = 360;
    answer.colour = RGB(255, 0, 0);
    return answer;
  }
  static constexpr int32_t kRate = 48000;
  static inline HWND s_monitor = nullptr;
  static inline bool s_surfaceReady = false;
  std::unique_ptr<CWinApp> app_;
  CWnd main_, monitor_;
  VideoOutputServices savedOutput_;
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* title_ = nullptr;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST(TitleColourRule, TheBackgroundFollowsATextThatWouldVanish) {
  struct Case {
    int mean;
    uint32_t background;
    int switched;
  };
  const Case cases[] = {{20, kTitleBlackBackground, 1}, {21, kTitleBlackBackground, 0},
                        {235, kTitleWhiteBackground, 2}, {234, kTitleWhiteBackground, 0},
                        {0, kTitleWhiteBackground, 0},    {255, kTitleBlackBackground, 0}};
  for (const Case& c : cases) {
    // The mean of three different channels.
    const COLORREF colour = RGB(c.mean - (c.mean > 0), c.mean, c.mean + (c.mean > 0 && c.mean < 255));
    EXPECT_EQ(TitleBackgroundForTextColour(colour, c.background), c.switched) << c.mean;
  }
  EXPECT_EQ(MakeTitleDisplayName("\n  \t\n  A very long first line of a title text here\nnext"),
            "A very long first line of a ti");
  EXPECT_EQ(TitleLengthSeconds(48001, 48000), 2);
  EXPECT_EQ(TitleLengthSeconds(48000, 48000), 1);
}

TEST_F(TitleEditorDialogTest, ADarkColourOnBlackTurnsTheBackgroundWhite) {
  title_->ple_VideoMixFlags |= kTitleBlackBackground;
  struct Case {
    COLORREF colour;
    uint32_t background;
  };
  for (const Case& c : {Case{RGB(21, 21, 21), kTitleBlackBackground}, Case{RGB(20, 20, 20), kTitleWhiteBackground}}) {
    SetChooseColorHandler([&](JXChooseColorRequest& r) {
      r.rgbResult = c.colour;
      return true;
    });
    EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
      Click(&editor, CVideoTitle::kColorId);
      Click(&editor, IDOK);
    }));
    EXPECT_EQ(title_->ple_VideoMixFlags & (kTitleBlackBackground | kTitleWhiteBackground), c.background);
  }
}

// The title shows on the main video monitor: a shown monitor gets the
// editor beside it, its top level with the monitor's less its caption and
// frame, its right edge at the main window's; a hidden monitor whose draw
// surface is ready still previews, and without a monitor "Preview" stays
// off. Where the editor does not follow a monitor it stays centred on the
// main window.
TEST_F(TitleEditorDialogTest, TheEditorOpensBesideAShownMonitorAndPreviewsOnlyWithAMonitor) {
  struct Case {
    const char* name;
    bool monitor, shown, ready;
    int monitorTop;
    bool preview, beside;
  };
  const Case cases[] = {
      {"shown", true, true, false, 40, true, true},
      {"shown low", true, true, false, 700, true, true},
      {"hidden, surface ready", true, false, true, 40, true, false},
      {"hidden", true, false, false, 40, false, false},
      {"none", false, false, false, 40, false, false},
  };
  for (const Case& c : cases) {
    monitor_.SetWindowPos(nullptr, 400, c.monitorTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    monitor_.ShowWindow(c.shown ? SW_SHOW : SW_HIDE);
    s_monitor = c.monitor ? monitor_.m_hWnd : nullptr;
    s_surfaceReady = c.ready;
    RECT placed{}, monitorRect{}, mainRect{};
    bool enabled = !c.preview, playing = !c.preview;
    Edit([&](CVideoTitle& editor) {
      ::GetWindowRect(editor.m_hWnd, &placed);
      enabled = Enabled(&editor, CVideoTitle::kPreviewId);
      Click(&editor, CVideoTitle::kPreviewId);
      playing = editor.m_bPlaying;
      Click(&editor, IDCANCEL);
    });
    ::GetWindowRect(monitor_.m_hWnd, &monitorRect);
    ::GetWindowRect(main_.m_hWnd, &mainRect);
    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    if (c.preview) EXPECT_TRUE(enabled) << c.name;
    EXPECT_EQ(playing, c.preview) << c.name << ": \"Preview\" plays the title";
    if (c.beside) {
      RECT work{};
      SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
      const int top = std::min<int>(monitorRect.top - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME),
                                    work.bottom - height);
      EXPECT_EQ(placed.right, mainRect.right - 5 + GetSystemMetrics(SM_CXDLGFRAME)) << c.name;
      EXPECT_EQ(placed.top, top) << c.name;
    } else {
      EXPECT_EQ(placed.left, mainRect.left + (mainRect.right - mainRect.left - width) / 2) << c.name;
      EXPECT_EQ(placed.top, mainRect.top + (mainRect.bottom - mainRect.top - height) / 2) << c.name;
    }
  }
}

// Clicking into a word of another font and colour, or selecting into it with
// Shift and an arrow, shows that word's face and size on "Font..." and its
// colour on the colour button; going back shows the other word's again. A
// selection change stops a running preview.
TEST_F(TitleEditorDialogTest, TheFontAndColourButtonsFollowTheCaretIntoAWordOfItsOwnFormat) {
  SetText(title_, "Hello World", 480, RGB(0, 0, 255));
  s_monitor = monitor_.m_hWnd;
  JxScriptFontDialogAnswers({SerifAnswer()});
  struct Seen {
    std::string caption;
    COLORREF colour;
  };
  std::vector<Seen> seen;
  bool playing = false, stopped = false;
  Edit([&](CVideoTitle& editor) {
    HWND edit = editor.m_RichEdit.GetSafeHwnd();
    // "World" in 36-point red serif through the font dialog.
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 6, 11);
    Click(&editor, CVideoTitle::kFontId);
    const auto look = [&] {
      JxPumpMessages();
      auto* font = dynamic_cast<CJX_UniButton*>(CWnd::FromHandle(::GetDlgItem(editor.GetSafeHwnd(), CVideoTitle::kFontId)));
      seen.push_back({font ? font->GetText() : "", editor.m_ColorButton.GetColor(JXB_COLOR_MARKER)});
    };
    const auto clickInto = [&](int at) {
      POINTL p{};
      ::SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
      JxClickClient(edit, POINT{p.x + 2, p.y + 10});
    };
    clickInto(2);  // into "Hello"
    look();
    clickInto(8);  // into "World"
    look();
    JxPressKey(VK_HOME);
    look();
    for (int i = 0; i < 7; ++i) JxPressKey(VK_RIGHT);  // "Hello W|orld"
    JxInputKey(VK_SHIFT, true);
    JxPumpMessages();
    JxPressKey(VK_RIGHT);  // "o" selected
    JxInputKey(VK_SHIFT, false);
    look();
    Click(&editor, CVideoTitle::kPreviewId);
    playing = editor.m_bPlaying;
    clickInto(1);
    look();
    stopped = !editor.m_bPlaying;
    Click(&editor, IDCANCEL);
  });
  const Seen sans{"DejaVu Sans, 24", RGB(0, 0, 255)}, serif{"DejaVu Serif, 36", RGB(255, 0, 0)};
  const std::vector<Seen> expected{sans, serif, sans, serif, sans};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].caption, expected[i].caption) << i;
    EXPECT_EQ(seen[i].colour, expected[i].colour) << i;
  }
  EXPECT_TRUE(playing) << "\"Preview\" plays";
  EXPECT_TRUE(stopped) << "the click into the text stops it";
}

// Ctrl+A and Ctrl+X empty the text but keep its face, size and colour on
// "Font..." and the colour button, and what is typed next comes in them; a
// font chosen for the emptied text is the one the next word takes.
TEST_F(TitleEditorDialogTest, AnEmptiedTextKeepsItsFontOnTheButtonsAndForWhatIsTypedNext) {
  SetText(title_, "Hello World", 480, RGB(0, 0, 255));
  JxScriptFontDialogAnswers({SerifAnswer()});
  struct Seen {
    std::string text;
    std::string caption;
    COLORREF colour;
  };
  std::vector<Seen> seen;
  Edit([&](CVideoTitle& editor) {
    HWND edit = editor.m_RichEdit.GetSafeHwnd();
    const auto chord = [](int key) { JxPressChord(VK_CONTROL, key); };
    const auto look = [&] {
      JxPumpMessages();
      char text[64] = {};
      ::GetWindowText(edit, text, sizeof text);
      auto* font = dynamic_cast<CJX_UniButton*>(CWnd::FromHandle(::GetDlgItem(editor.GetSafeHwnd(), CVideoTitle::kFontId)));
      seen.push_back({text, font ? font->GetText() : "", editor.m_ColorButton.GetColor(JXB_COLOR_MARKER)});
    };
    ::SetFocus(edit);
    chord('A');
    chord('X');
    look();
    JxTypeText("Sea");
    look();
    chord('A');
    chord('X');
    Click(&editor, CVideoTitle::kFontId);
    look();
    JxTypeText("Sky");
    look();
    Click(&editor, IDCANCEL);
  });
  const std::vector<Seen> expected{{"", "DejaVu Sans, 24", RGB(0, 0, 255)},
                                   {"Sea", "DejaVu Sans, 24", RGB(0, 0, 255)},
                                   {"", "DejaVu Serif, 36", RGB(255, 0, 0)},
                                   {"Sky", "DejaVu Serif, 36", RGB(255, 0, 0)}};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].text, expected[i].text) << i;
    EXPECT_EQ(seen[i].caption, expected[i].caption) << i;
    EXPECT_EQ(seen[i].colour, expected[i].colour) << i;
  }
}

// A title with a bold word, an italic word and a plain one: clicking into
// each draws the caption of "Font..." in bold, in italic or plain, in the
// dialog's sans face, its text staying the face and size.
TEST_F(TitleEditorDialogTest, TheFontButtonDrawsItsCaptionInTheBoldOrItalicOfTheWordClickedInto) {
  SetText(title_, "Hello World Again");
  JxFontDialogAnswer bold, italic;
  for (JxFontDialogAnswer* a : {&bold, &italic}) {
    std::snprintf(a->font.lfFaceName, sizeof a->font.lfFaceName, "DejaVu Sans");
    a->font.lfWeight = FW_NORMAL;
    a->pointSize = 240;
  }
  bold.font.lfWeight = FW_BOLD;
  italic.font.lfItalic = 1;
  JxScriptFontDialogAnswers({bold, italic});
  struct Seen {
    std::string caption;
    LOGFONT font{};
    QImage drawn;
  };
  std::vector<Seen> seen;
  Edit([&](CVideoTitle& editor) {
    HWND edit = editor.m_RichEdit.GetSafeHwnd();
    HWND button = ::GetDlgItem(editor.GetSafeHwnd(), CVideoTitle::kFontId);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, 5);
    Click(&editor, CVideoTitle::kFontId);
    ::SendMessage(edit, EM_SETSEL, 6, 11);
    Click(&editor, CVideoTitle::kFontId);
    const auto clickInto = [&](int at) {
      POINTL p{};
      ::SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
      JxClickClient(edit, POINT{p.x + 2, p.y + 10});
      auto* drawn = dynamic_cast<CJX_UniButton*>(CWnd::FromHandle(button));
      ASSERT_NE(drawn, nullptr);
      // The button at rest, as the cursor left it after the font commands.
      EXPECT_TRUE(jxtest::PollUntil(
          [&] {
            return !(drawn->GetState() & (CJX_UniButton::kMouseOver | CJX_UniButton::kDown)) &&
                   !drawn->IsAnimationRunning();
          },
          [] { JxPumpMessages(); }));
      Seen s;
      s.caption = drawn->GetText();
      if (auto font = reinterpret_cast<HFONT>(::SendMessage(button, WM_GETFONT, 0, 0)))
        ::GetObject(font, sizeof s.font, &s.font);
      s.drawn = JxReadWindowPixels(button, true);
      seen.push_back(s);
    };
    clickInto(2);   // "Hello", bold
    clickInto(8);   // "World", italic
    clickInto(14);  // "Again", plain
    clickInto(3);   // back into the bold word
    Click(&editor, IDCANCEL);
  });
  ASSERT_EQ(seen.size(), 4u);
  // The light pixels of the caption on the button's dark face.
  const auto ink = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) > 150;
    return count;
  };
  const struct {
    const char* word;
    LONG weight;
    BYTE italic;
  } expected[] = {{"bold", FW_BOLD, 0}, {"italic", FW_NORMAL, 1}, {"plain", FW_NORMAL, 0}, {"bold", FW_BOLD, 0}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].caption, "DejaVu Sans, 24") << expected[i].word;
    EXPECT_EQ(seen[i].font.lfWeight, expected[i].weight) << expected[i].word;
    EXPECT_EQ(seen[i].font.lfItalic, expected[i].italic) << expected[i].word;
    EXPECT_STREQ(seen[i].font.lfFaceName, "Arial") << expected[i].word;
  }
  const int plain = ink(seen[2].drawn);
  EXPECT_GT(plain, 0);
  EXPECT_GT(ink(seen[0].drawn), plain * 23 / 20) << "the bold caption's strokes are heavier";
  EXPECT_NE(seen[1].drawn, seen[2].drawn) << "the italic caption leans";
  EXPECT_EQ(seen[3].drawn, seen[0].drawn) << "the bold word again draws as before";
}

// Emptying the text shows the movie's picture without it once the text timer
// runs out (the video under the title), not the last picture of the text.
TEST_F(TitleEditorDialogTest, AnEmptiedTextLeavesTheVideoUnderTheTitleOnTheMonitor) {
  static CGraphicBuffers* s_buffers = nullptr;
  static HDC s_dc = nullptr;
  CGraphicBuffers buffers;
  s_buffers = &buffers;
  HDC screen = ::GetDC(nullptr);
  s_dc = ::CreateCompatibleDC(screen);
  HBITMAP surface = ::CreateCompatibleBitmap(screen, 64, 48);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ before = ::SelectObject(s_dc, surface);
  // The main monitor alone, as in the program while no other output shows.
  VideoOutputServices output;
  output.mainMonitorWindow = [] { return s_monitor; };
  output.mainMonitor = [](VideoOutputTarget* t) {
    t->dc = s_dc;
    t->rect = {0, 0, 64, 48};
    t->buffers = s_buffers;
    return true;
  };
  SetVideoOutputServices(output);
  // A title with its media project over a video.
  movie_ = NewMovie(2);
  movie_->pi_Periods = kRate;
  movie_->pi_Res[0] = 64;
  movie_->pi_Res[1] = 48;
  movie_->pi_AspectRatio = 64.0 / 48;
  AddVideo(Track(movie_, 0), 0, 5 * kRate, FlatMedia(40, 160, 220));
  title_ = AddVideo(Track(movie_, 1), 0, 5 * kRate, FlatMedia(0, 0, 0, 1, 1), VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(title_), 1);
  SetText(title_, "HHHH\nHHHH", 1440, 0xFFFFFF);
  title_->ple_VideoMixFlags |= kTitleBlackBackground;
  struct Seen {
    int text = 0;
    COLORREF corner = 0;
  };
  auto look = [] {
    Seen seen;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        if (::GetPixel(s_dc, x, y) == RGB(255, 255, 255)) ++seen.text;
    seen.corner = ::GetPixel(s_dc, 1, 1);
    return seen;
  };
  Seen shown, emptied;
  Edit([&](CVideoTitle& editor) {
    shown = look();
    ::SetFocus(editor.m_RichEdit.GetSafeHwnd());
    editor.m_RichEdit.SendMessage(EM_SETSEL, 0, -1);
    JxPressKey(VK_DELETE);
    JxPumpMessages();
    EXPECT_TRUE(jxtest::WaitFor("the text timer", [&] {
      JxPumpMessages();
      return !editor.m_bTextTimerPending;
    }));
    emptied = look();
    Click(&editor, IDCANCEL);
  });
  EXPECT_GT(shown.text, 0) << "the title's text on the monitor";
  EXPECT_EQ(shown.corner, RGB(220, 160, 40)) << "the video beside the text";
  EXPECT_EQ(emptied.text, 0) << "the emptied title";
  EXPECT_EQ(emptied.corner, RGB(220, 160, 40)) << "the video under the emptied title";
  ::SelectObject(s_dc, before);
  ::DeleteObject(surface);
  ::DeleteDC(s_dc);
  s_dc = nullptr;
  s_buffers = nullptr;
}

TEST_F(TitleEditorDialogTest, TheLengthIsATimeCodeAndWholeSecondsOnTheSpin) {
  int spinSeconds = 0;
  int64_t afterSpin = 0;
  std::string name;
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    EXPECT_EQ(editor.m_Length.ParseValue(), 5 * kRate);
    // Minutes, seconds and frames, as its label says.
    char shown[32] = {};
    ::GetDlgItemText(editor.GetSafeHwnd(), CVideoTitle::kLengthId, shown, sizeof shown);
    EXPECT_STREQ(shown, "00:05:00");
    EXPECT_EQ(editor.SendDlgItemMessage(CVideoTitle::kLengthSpinId, UDM_GETPOS32, 0, 0), 5);
    // A typed time code: its whole seconds on the spin.
    TypeTimeCode(&editor, "00000712");
    spinSeconds = static_cast<int>(editor.SendDlgItemMessage(CVideoTitle::kLengthSpinId, UDM_GETPOS32, 0, 0));
    // The spin's upper half: seconds times the rate in the edit.
    HWND spin = ::GetDlgItem(editor.GetSafeHwnd(), CVideoTitle::kLengthSpinId);
    RECT r{};
    ::GetWindowRect(spin, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, r.top + 2});
    JxPumpMessages();
    afterSpin = editor.m_Length.ParseValue();
    Click(&editor, IDOK);
  }));
  EXPECT_EQ(spinSeconds, 7);
  EXPECT_EQ(afterSpin, 8 * kRate);
  EXPECT_EQ(title_->ple_EndZeit - title_->ple_StartZeit, 8 * kRate);
  EXPECT_STREQ(title_->ple_Name, "Hello");
}

// A grouped title's new length carries the group's objects that end with it
// or later, each once: one running into its end grows by the change, one
// after it moves by it; an object of the group that ends before stays, and an
// object of no group is left alone.
TEST_F(TitleEditorDialogTest, ANewLengthGrowsOrMovesTheGroupsObjectsThatEndWithTheTitleOrLater) {
  // Clips of a source long enough for any of their lengths.
  auto clip = [&](int32_t from, int32_t to) {
    return AddObject(Track(movie_, 1), from * kRate, to * kRate, NewSource(MEDIA_KIND_VIDEO, 20 * kRate));
  };
  PlayListEntry* before = clip(0, 2);
  PlayListEntry* partner = clip(2, 5);
  PlayListEntry* after = clip(6, 8);
  PlayListEntry* stranger = clip(9, 10);
  for (PlayListEntry* o : {title_, before, partner, after}) o->ple_GroupId = 7;
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    // One second more on the spin's upper half.
    HWND spin = ::GetDlgItem(editor.GetSafeHwnd(), CVideoTitle::kLengthSpinId);
    RECT r{};
    ::GetWindowRect(spin, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, r.top + 2});
    JxPumpMessages();
    Click(&editor, IDOK);
  }));
  struct Span {
    PlayListEntry* object;
    int32_t start, end;
  };
  for (const Span& s :
       {Span{title_, 0, 6}, Span{before, 0, 2}, Span{partner, 2, 6}, Span{after, 7, 9}, Span{stranger, 9, 10}}) {
    EXPECT_EQ(s.object->ple_StartZeit, s.start * kRate) << s.start << ".." << s.end;
    EXPECT_EQ(s.object->ple_EndZeit, s.end * kRate) << s.start << ".." << s.end;
    EXPECT_EQ(s.object->ple_EndSample - s.object->ple_StartSample, s.object->ple_EndZeit - s.object->ple_StartZeit);
  }
}

TEST_F(TitleEditorDialogTest, TheNavigationButtonsFollowTheTitlesOfTheTrack) {
  PlayListEntry* second = NewTitle(movie_, 6 * kRate, 8 * kRate);
  SetText(second, "World");
  bool previous = true, next = false, previousAfter = false, nextAfter = true;
  std::string shown;
  Edit([&](CVideoTitle& editor) {
    previous = Enabled(&editor, kPrevNextPreviousId);
    next = Enabled(&editor, kPrevNextNextId);
    Click(&editor, kPrevNextNextId);
    previousAfter = Enabled(&editor, kPrevNextPreviousId);
    nextAfter = Enabled(&editor, kPrevNextNextId);
    shown = editor.PlainText();
    Click(&editor, IDOK);
  });
  EXPECT_FALSE(previous);
  EXPECT_TRUE(next);
  EXPECT_TRUE(previousAfter);
  EXPECT_FALSE(nextAfter);
  EXPECT_EQ(shown, "World");
}

TEST_F(TitleEditorDialogTest, ALengthOfZeroDeletesTheTitleInsideTheUndoCheckpoint) {
  title_->ple_EndZeit = kRate;  // within its source, as undo restores it
  CreateUndoProjekt(movie_);
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    TypeTimeCode(&editor, "00000000");
    Click(&editor, IDOK);
  }));
  EXPECT_EQ(Track(movie_, 0)->si_PlayListEntries, 0);
  // The deletion is one step: one undo brings the title back.
  UndoProjekt(movie_);
  ASSERT_EQ(Track(movie_, 0)->si_PlayListEntries, 1);
  EXPECT_EQ(FirstObject(Track(movie_, 0))->ple_EndZeit, kRate);
}

TEST_F(TitleEditorDialogTest, CancelGivesBackTheMovieAsItWasSaved) {
  // A title within its source, as undo restores it.
  movie_ = NewMovie(2);
  movie_->pi_Periods = kRate;
  title_ = NewTitle(movie_, 0, kRate);
  SetText(title_, "Hello");
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", jxtest::HomeDir().c_str());
  std::snprintf(movie_->pi_FileName, sizeof movie_->pi_FileName, "Round.LRF");
  CreateUndoProjekt(movie_);
  ASSERT_TRUE(SaveVirtualProject(movie_, kSaveMovieProjectReferences));
  const std::vector<uint8_t> before = jxtest::ReadFileBytes(jxtest::HomeDir() / "Round.LRF");
  EXPECT_FALSE(Edit([&](CVideoTitle& editor) {
    TypeInto(&editor, CVideoTitle::kRichEditId, "Changed");
    Click(&editor, CVideoTitle::kShadowId);
    Click(&editor, CVideoTitle::kMoveRightToLeftId);
    TypeTimeCode(&editor, "00000200");
    Click(&editor, IDCANCEL);
  }));
  ASSERT_TRUE(SaveVirtualProject(movie_, kSaveMovieProjectReferences));
  const std::vector<uint8_t> after = jxtest::ReadFileBytes(jxtest::HomeDir() / "Round.LRF");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << "byte " << i;
}

TEST_F(TitleEditorDialogTest, ApplyToAllGivesTheOtherTitlesTheLookButKeepsTheirWords) {
  PlayListEntry* other = NewTitle(movie_, 6 * kRate, 8 * kRate);
  SetText(other, "World");
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    Click(&editor, CVideoTitle::kShadowId);
    Click(&editor, CVideoTitle::kMoveUpId);
    Click(&editor, CVideoTitle::kApplyToAllId);
  }));
  const TitleObjectRecord* r = GetTitleRecord(other);
  EXPECT_TRUE(r->tr_Flags & kTitleShadow);
  EXPECT_EQ(other->ple_TitleScrollFlags, kTitleMovesVertically);
  EXPECT_TRUE(other->ple_Flags & PLE_CHANGED);
  HWND edit = LoadTitleIntoMainRichEdit(other);
  char text[64] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "World");
}

// The template the edited title had goes onto every other title too, found
// by its name in the title folder when its file moved; the browser shows a
// title's template chosen; the last title changed (with its group) is the
// selection.
TEST_F(TitleEditorDialogTest, ApplyToAllGivesTheOtherTitlesTheEditedTitlesTemplate) {
  const fs::path folder = jxtest::HomeDir() / "Titles";
  fs::create_directories(folder / "Party");
  jxtest::WriteFileText(folder / "Party" / "balloons.tfx", "template");
  jxtest::WriteFileText(folder / "Party" / "cake.tfx", "template");
  PlayListEntry* edited = title_;
  SetObjectTemplatePath(edited, (folder / "Old" / "balloons.tfx").string());  // moved since
  PlayListEntry* second = NewTitle(movie_, 6 * kRate, 8 * kRate);
  SetText(second, "World");
  SetObjectTemplatePath(second, (folder / "Party" / "cake.tfx").string());
  PlayListEntry* partner = AddVideo(Track(movie_, 1), 9 * kRate, 12 * kRate, nullptr);
  PlayListEntry* third = NewTitle(movie_, 9 * kRate, 12 * kRate);
  SetText(third, "Again");
  third->ple_GroupId = partner->ple_GroupId = 4;
  static std::vector<std::pair<PlayListEntry*, std::string>> applied;
  applied.clear();
  const InsertServices saved = GetInsertServices();
  InsertServices insert = saved;
  insert.applyTitleTemplateToObject = [](PlayListEntry* object, const char* path) {
    applied.emplace_back(object, path);
    return 1;
  };
  SetInsertServices(insert);
  // Opened on the second title, its template's row is the chosen one.
  bool chosen = false;
  title_ = second;
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM cake = editor.m_pPresets->ItemOfPath((folder / "Party" / "cake.tfx").string());
    chosen = cake && v->GetFirstSelectedItem() == cake;
    Click(&editor, IDOK);
  }));
  EXPECT_TRUE(chosen);
  title_ = edited;
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) { Click(&editor, CVideoTitle::kApplyToAllId); }));
  SetInsertServices(saved);
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[0].first, second);
  EXPECT_EQ(applied[1].first, third);
  for (const auto& [object, path] : applied) EXPECT_EQ(fs::path(path), folder / "Party" / "balloons.tfx");
  // The last title changed and its group partner are the selection.
  EXPECT_TRUE(third->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(partner->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(second->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(title_->ple_Flags & PLE_SELECTED);
}

TEST_F(TitleEditorDialogTest, TheMovementRadioFollowsTheTitleAndRightToLeftLeftAlignsTheText) {
  struct Case {
    uint8_t motion;
    int radio;
  };
  for (const Case& c : {Case{0x10, CVideoTitle::kMoveRightToLeftId}, Case{0xA0, CVideoTitle::kMoveDownId},
                        Case{0x20, CVideoTitle::kMoveUpId}, Case{0x33, CVideoTitle::kMoveNoneId}}) {
    title_->ple_TitleScrollFlags = c.motion;
    bool checked = false;
    Edit([&](CVideoTitle& editor) {
      checked = Checked(&editor, c.radio);
      Click(&editor, IDCANCEL);
    });
    EXPECT_TRUE(checked) << int(c.motion);
  }
  title_->ple_TitleScrollFlags = 0;
  SetTitlePosX(title_, 0.2f);
  bool alignEnabled = true, alignBack = false, playing = false, stopped = true;
  std::string stopCaption;
  WORD alignment = 0;
  double x = 0;
  Edit([&](CVideoTitle& editor) {
    Click(&editor, CVideoTitle::kMoveRightToLeftId);
    alignEnabled = Enabled(&editor, CVideoTitle::kCenterAlignId);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    editor.m_RichEdit.GetParaFormat(pf);
    alignment = pf.wAlignment;
    Click(&editor, CVideoTitle::kMoveNoneId);
    alignBack = Enabled(&editor, CVideoTitle::kCenterAlignId);
    x = GetTitlePosX(editor.m_pCurrent);
    // "Preview" plays and shows "Stop"; pressed again it stops.
    Click(&editor, CVideoTitle::kPreviewId);
    playing = editor.m_bPlaying;
    // The text the skinned button draws.
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandle(::GetDlgItem(editor.GetSafeHwnd(), CVideoTitle::kPreviewId)));
    stopCaption = button ? button->GetText() : "";
    Click(&editor, CVideoTitle::kPreviewId);
    stopped = !editor.m_bPlaying;
    Click(&editor, IDOK);
  });
  EXPECT_FALSE(alignEnabled);
  EXPECT_EQ(alignment, PFA_LEFT);
  EXPECT_TRUE(alignBack);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_TRUE(playing);
  EXPECT_EQ(stopCaption, "Stop");
  EXPECT_TRUE(stopped);
}

// Dragging a position fader while the title plays shows still pictures of the
// new place and plays again once the fader is let go.
// The arrows beside the movement radios run in their direction, a frame a
// tick, each frame on the dialog's background: after a whole pass a strip
// shows what it showed before, not the trail of its frames.
TEST_F(TitleEditorDialogTest, TheMovementArrowsShowOneFrameAtATimeOnTheDialogsBackground) {
  JxUseManualClock(true);
  Edit([&](CVideoTitle& editor) {
    ASSERT_EQ(editor.m_Animations.size(), 4u);
    editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    std::vector<QImage> before;
    for (const auto& animation : editor.m_Animations) before.push_back(JxReadWindowPixels(animation->m_hWnd, true));
    const QImage dialog = JxReadWindowPixels(editor.m_hWnd, true);
    for (int i = 0; i < 10; ++i) {
      JxAdvanceClock(jxui::kAnimateFrameMs);
      JxPumpMessages();
    }
    for (size_t k = 0; k < editor.m_Animations.size(); ++k) {
      const HWND animation = editor.m_Animations[k]->m_hWnd;
      EXPECT_TRUE(jxui::AnimateStateOf(animation).playing);
      const QImage after = JxReadWindowPixels(animation, true);
      EXPECT_TRUE(after == before[k]) << "arrow " << k << " after a whole pass";
      RECT r{};
      ::GetWindowRect(animation, &r);
      ::MapWindowPoints(nullptr, editor.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_EQ(after.pixel(0, 0), dialog.pixel(r.left, r.top)) << "arrow " << k << "'s corner";
      EXPECT_EQ(after.pixel(0, 0) & 0xFFFFFF, dialog.pixel(r.left, r.top - 1) & 0xFFFFFF)
          << "arrow " << k << ": the dialog above it";
    }
    Click(&editor, IDCANCEL);
  });
  JxUseManualClock(false);
}

TEST_F(TitleEditorDialogTest, AFaderDraggedDuringPlaybackStopsItAndPlaysAgainWhenLetGo) {
  bool playingBefore = false, playingWhileHeld = true, playingAfter = false;
  double heldX = 0.5, x = 0.5;
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    Click(&editor, CVideoTitle::kPreviewId);
    playingBefore = editor.m_bPlaying;
    RECT r{};
    ::GetWindowRect(editor.m_Horizontal.GetSafeHwnd(), &r);
    const POINT thumb{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxInputMouseButton(thumb, VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseMove(POINT{thumb.x + 30, thumb.y});
    JxPumpMessages();
    playingWhileHeld = editor.m_bPlaying;
    heldX = GetTitlePosX(editor.m_pCurrent);
    JxInputMouseButton(POINT{thumb.x + 30, thumb.y}, VK_LBUTTON, false);
    JxPumpMessages();
    playingAfter = editor.m_bPlaying;
    x = GetTitlePosX(editor.m_pCurrent);
    Click(&editor, CVideoTitle::kPreviewId);
    Click(&editor, IDOK);
  }));
  EXPECT_TRUE(playingBefore);
  EXPECT_FALSE(playingWhileHeld);
  EXPECT_LT(heldX, 0.5);  // the fader runs from the right
  EXPECT_TRUE(playingAfter);
  EXPECT_DOUBLE_EQ(x, heldX);
}

// The rows of a picture that hold text, as (first row, last row) runs: rows
// with at least two pixels of ink.
std::vector<std::pair<int, int>> TextRows(IJXVideoFrame* frame) {
  BITMAPINFOHEADER* a = frame->GetAlphaLpbi();
  std::vector<std::pair<int, int>> bands;
  bool inside = false;
  for (int y = 0; y < a->biHeight; ++y) {
    const BYTE* row = frame->GetAlphaBits() + LpbiStride(a->biWidth, 8) * static_cast<size_t>(a->biHeight - 1 - y);
    const bool ink = std::count_if(row, row + a->biWidth, [](BYTE v) { return v > 128; }) >= 2;
    if (ink && !inside) bands.push_back({y, y});
    if (ink) bands.back().second = y;
    inside = ink;
  }
  return bands;
}

// A wrapping title in the editor's text area and drawn by the renderer at
// the movie's size: the editor's lines are the picture's text rows, at the
// picture's distances at its scale. A running title stays one line in both.
TEST_F(TitleEditorDialogTest, TheTextAreaBreaksTheLinesWhereThePictureDoes) {
  struct Case {
    double aspect;
    SIZE frame;
    uint8_t motion;
    std::vector<std::string> lines;
  };
  const int u = TitleLayoutUnitHeight();
  const Case cases[] = {{16.0 / 9, {1024, 576}, kTitleMovesHorizontally, {"Beach and Beach"}},
                        {16.0 / 9, {1024, 576}, 0, {"Beach ", "and ", "Beach"}},
                        {4.0 / 3, {768, 576}, 0, {"Beach ", "and ", "Beach"}}};
  for (const Case& c : cases) {
    movie_->pi_AspectRatio = c.aspect;
    title_->ple_TitleScrollFlags = c.motion;
    title_->ple_VideoMixFlags |= kTitleBlackBackground;
    SetText(title_, "Beach and Beach", 960, 0xFFFFFF);  // 64 pixels
    IJXVideoFrame* frame = TitleHQRender(title_, c.frame, c.aspect, nullptr);
    ASSERT_NE(frame, nullptr);
    const auto rows = TextRows(frame);
    frame->Release();
    std::vector<std::string> lines;
    std::vector<LONG> tops;
    Edit([&](CVideoTitle& editor) {
      HWND edit = editor.m_RichEdit.GetSafeHwnd();
      const std::string text = editor.PlainText();
      const int n = static_cast<int>(::SendMessage(edit, EM_GETLINECOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        const auto from = static_cast<size_t>(::SendMessage(edit, EM_LINEINDEX, i, 0));
        const auto to = i + 1 < n ? static_cast<size_t>(::SendMessage(edit, EM_LINEINDEX, i + 1, 0)) : text.size();
        lines.push_back(text.substr(from, to - from));
        POINTL at{};
        ::SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), static_cast<LPARAM>(from));
        tops.push_back(at.y);
      }
      Click(&editor, IDCANCEL);
    });
    EXPECT_EQ(lines, c.lines) << c.aspect << " " << int(c.motion);
    ASSERT_EQ(rows.size(), c.lines.size()) << c.aspect << " " << int(c.motion);
    ASSERT_EQ(tops.size(), rows.size());
    // The first and the last line both begin with a capital B.
    const double scale = static_cast<double>(c.frame.cy) / u;
    EXPECT_NEAR((tops.back() - tops.front()) * scale, rows.back().first - rows.front().first, scale + 1);
  }
}

// Lines taller than the movie's picture in the editor's box: they fill the
// box before it scrolls, it then scrolls only as far as the caret's line
// needs, and the box's scroll bar shows where the text stands.
TEST_F(TitleEditorDialogTest, LinesTallerThanThePictureFillTheBoxAndItsScrollBarFollowsThem) {
  movie_->pi_AspectRatio = 16.0 / 9;
  title_->ple_VideoMixFlags |= kTitleBlackBackground;
  SetText(title_, "Beach\nand\nBeach", 960, 0xFFFFFF);  // 64 pixels
  Edit([&](CVideoTitle& editor) {
    HWND edit = editor.m_RichEdit.GetSafeHwnd();
    CJX_ScrollBar* bar = editor.m_RichEdit.GetScrollBar(1, FALSE);
    ASSERT_NE(bar, nullptr);
    const auto pos = [&](LONG at) {
      POINTL p{};
      ::SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
      return p;
    };
    const auto barAt = [&] {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      EXPECT_TRUE(bar->GetScrollInfo(&si));
      return si.nPos;
    };
    RECT box{};
    ::GetClientRect(edit, &box);
    ASSERT_EQ(::SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    const int lineHeight = static_cast<int>(pos(static_cast<LONG>(::SendMessage(edit, EM_LINEINDEX, 1, 0))).y - pos(0).y);
    ASSERT_GT(lineHeight, 0);
    ASSERT_GT(3 * lineHeight, TitleLayoutUnitHeight()) << "the lines are taller than the picture";
    ASSERT_LT(3 * lineHeight, box.bottom) << "and fit the box";
    ::SetFocus(edit);
    JxInputKey(VK_CONTROL, true);
    JxPumpMessages();
    JxPressKey(VK_END);
    JxInputKey(VK_CONTROL, false);
    JxPumpMessages();
    EXPECT_EQ(pos(0).y, 0) << "the first line stays whole while the box has room";
    EXPECT_EQ(barAt(), 0);

    // More lines than the box holds: the view goes down as far as the
    // caret's line needs, and the bar with it.
    JxTypeText("\nmore\nand more");
    JxPumpMessages();
    const LONG end = static_cast<LONG>(editor.PlainText().size());
    const int scrolled = -static_cast<int>(pos(0).y);
    EXPECT_GT(scrolled, 0);
    EXPECT_LE(pos(end).y + lineHeight, box.bottom) << "the caret's line is in the box";
    EXPECT_GT(pos(end).y + 2 * lineHeight, box.bottom) << "no more than it needs";
    EXPECT_EQ(barAt(), scrolled);
    JxInputKey(VK_CONTROL, true);
    JxPumpMessages();
    JxPressKey(VK_HOME);
    JxInputKey(VK_CONTROL, false);
    JxPumpMessages();
    EXPECT_EQ(pos(0).y, 0);
    EXPECT_EQ(barAt(), 0);
    Click(&editor, IDCANCEL);
  });
}

}  // namespace
