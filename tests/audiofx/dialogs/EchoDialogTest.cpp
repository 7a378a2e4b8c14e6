// The echo and reverb dialog opened headless: what its edits, buttons,
// radios and sliders do to the echo record and to the mixer's reverb, and
// its diagram read from the window's pixels.
#include "audiofx/dialogs/EchoDialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

class EchoProbe : public CEcho {
 public:
  using CEcho::CEcho;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class EchoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    reverb_.rv_RoomSizeMs = 20.0f;
    reverb_.rv_ReverbTimeMs = 1500.0f;
    reverb_.rv_DryGain = 0.7f;
    reverb_.rv_DampingFactor = 0.75f;
  }
  void TearDown() override {
    if (dialog_) {
      if (dialog_->GetSafeHwnd()) dialog_->DestroyWindow();
      delete dialog_;
    }
    JxPumpMessages();
    CWnd::DeleteTempMap();
    FreeReverb(&reverb_);
  }
  void Open(int32_t delay, int32_t level, int32_t mode) {
    echo_ = EchoRecord{delay, level, mode};
    dialog_ = new EchoProbe(nullptr, &echo_, &reverb_, nullptr);
    ASSERT_TRUE(dialog_->Open());
  }
  std::string Text(int id) {
    char text[64] = {};
    ::GetDlgItemText(dialog_->GetSafeHwnd(), id, text, sizeof text);
    return text;
  }
  void Type(int id, const char* text) {
    HWND edit = ::GetDlgItem(dialog_->GetSafeHwnd(), id);
    ::SetWindowText(edit, text);
    ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  }
  void Leave(int id, const char* text) {
    HWND edit = ::GetDlgItem(dialog_->GetSafeHwnd(), id);
    ::SetWindowText(edit, text);
    ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
  }
  void Press(int id) {
    ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog_->GetSafeHwnd(), id)));
  }
  int Thumb(int id) { return ::GetScrollPos(::GetDlgItem(dialog_->GetSafeHwnd(), id), SB_CTL); }
  EchoRecord echo_;
  ReverbState reverb_{};
  EchoProbe* dialog_ = nullptr;
};

TEST_F(EchoDialogTest, FiveHundredMillisecondsAreOneHundredTwentyBeatsAMinute) {
  Open(500, 16383, CEcho::kOneDelay);
  EXPECT_EQ(Text(CEcho::kBpmEdit), "120.000");
  EXPECT_EQ(dialog_->Intensity(), 50);
  EXPECT_EQ(Text(CEcho::kDelayEdit), "500");
  Leave(CEcho::kBpmEdit, "100");
  EXPECT_EQ(dialog_->Delay(), 600);
  Leave(CEcho::kBpmEdit, "120");
  EXPECT_EQ(dialog_->Delay(), 500);
  EXPECT_EQ(Text(CEcho::kDelayEdit), "500");
  // The delay slider grows upwards: its thumb is the range less the value.
  EXPECT_EQ(Thumb(CEcho::kDelaySlider), 2000 - 500);
  Press(260);
  EXPECT_EQ(dialog_->Delay(), 1000);
  Press(266);
  EXPECT_EQ(dialog_->Intensity(), 95);
}

TEST_F(EchoDialogTest, TrackDelaySetsFullIntensityAndLimitsTheDelay) {
  Open(3000, 16383, CEcho::kFeedback);
  Press(505);
  EXPECT_EQ(dialog_->EchoMode(), CEcho::kTrackDelay);
  EXPECT_EQ(dialog_->Intensity(), 100);
  EXPECT_EQ(dialog_->Delay(), 2000);
  Type(CEcho::kDelayEdit, "2500");
  EXPECT_EQ(dialog_->Delay(), 2000);
}

TEST_F(EchoDialogTest, TheReverbLimitsTypedDelaysAndRoomAndToneFallBackToTheirDefaults) {
  Open(500, 16383, CEcho::kReverb);
  Type(CEcho::kDelayEdit, "20000");
  EXPECT_EQ(dialog_->Delay(), 10000);
  EXPECT_FLOAT_EQ(reverb_.rv_ReverbTimeMs, 10000.0f);
  Type(CEcho::kDelayEdit, "0");
  EXPECT_EQ(dialog_->Delay(), 1);
  Type(CEcho::kIntensityEdit, "150");
  EXPECT_EQ(dialog_->Intensity(), 100);
  EXPECT_FLOAT_EQ(reverb_.rv_DryGain, 0.0f);
  Leave(CEcho::kRoomEdit, "5");
  EXPECT_FLOAT_EQ(reverb_.rv_RoomSizeMs, 20.0f);
  EXPECT_EQ(dialog_->SliderValue(CEcho::kRoomSlider), 30);
  EXPECT_EQ(Thumb(CEcho::kRoomSlider), 10);
  Leave(CEcho::kToneEdit, "3");
  EXPECT_FLOAT_EQ(reverb_.rv_DampingFactor, 0.75f);
  Leave(CEcho::kToneEdit, "0.5");
  EXPECT_FLOAT_EQ(reverb_.rv_DampingFactor, 0.5f);
  EXPECT_EQ(Thumb(CEcho::kToneSlider), 50);
}

TEST_F(EchoDialogTest, CancelPutsTheReverbBackAndTheEchoKeepsWhatTheDiagramShowed) {
  Open(400, 32767, CEcho::kReverb);
  HWND room = ::GetDlgItem(dialog_->GetSafeHwnd(), CEcho::kRoomSlider);
  // The thumb at 35 of 40: a room of 45.
  ::SendMessage(dialog_->GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 35), reinterpret_cast<LPARAM>(room));
  EXPECT_FLOAT_EQ(reverb_.rv_RoomSizeMs, 45.0f);
  EXPECT_EQ(Text(CEcho::kRoomEdit), "45");
  Press(268);  // intensity 50
  ::UpdateWindow(dialog_->GetSafeHwnd());
  JxPumpMessages();
  // 50 % on the record's scale of 0 ... 32767, the level the dialog reads as 50.
  EXPECT_EQ(echo_.er_Level, 16383);
  EXPECT_EQ(echo_.er_Mode, CEcho::kReverb);
  ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FLOAT_EQ(reverb_.rv_RoomSizeMs, 20.0f);
  EXPECT_FLOAT_EQ(reverb_.rv_DryGain, 0.7f);
  EXPECT_EQ(echo_.er_Level, 16383);
}

// Opening the dialog draws its diagram, which writes the echo record; a level
// nobody changed must come out as it went in, and a percent set in the
// dialog must show again at the next opening.
TEST_F(EchoDialogTest, AnOpeningKeepsTheLevelAndAReopeningShowsTheSetPercent) {
  for (const int32_t level : {0, 1, 16383, 26213, 26214, 32767, 12345}) {
    SCOPED_TRACE(level);
    Open(1000, level, CEcho::kFeedback);
    ::UpdateWindow(dialog_->GetSafeHwnd());
    JxPumpMessages();
    ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(echo_.er_Level, level);
    dialog_->DestroyWindow();
    delete dialog_;
    dialog_ = nullptr;
  }
  Open(1000, 16383, CEcho::kFeedback);
  Press(267);  // 80 %
  ::UpdateWindow(dialog_->GetSafeHwnd());
  JxPumpMessages();
  ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  const int32_t set = echo_.er_Level;
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening);
    dialog_->DestroyWindow();
    delete dialog_;
    dialog_ = new EchoProbe(nullptr, &echo_, &reverb_, nullptr);
    ASSERT_TRUE(dialog_->Open());
    ::UpdateWindow(dialog_->GetSafeHwnd());
    JxPumpMessages();
    EXPECT_EQ(dialog_->Intensity(), 80);
    EXPECT_EQ(Text(CEcho::kIntensityEdit), "80");
    ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(echo_.er_Level, set);
  }
}

// Each percent goes to a level inside the record's range that reads back as it.
TEST(EchoLevelScale, EachPercentReadsBackFromItsLevel) {
  for (int32_t percent = 0; percent <= 200; ++percent) {
    const int32_t level = CEcho::LevelOfIntensity(percent);
    EXPECT_EQ(CEcho::IntensityOfLevel(level), percent) << percent;
    if (percent <= 100) EXPECT_LE(level, 32767) << percent;
  }
  EXPECT_EQ(CEcho::LevelOfIntensity(100), 32767);
  EXPECT_EQ(CEcho::LevelOfIntensity(80), 26214);
}

TEST_F(EchoDialogTest, TheDiagramShowsTheDirectSignalAndTheEchoes) {
  Open(1000, 32767, CEcho::kFeedback);  // intensity 100: echoes at 40 pixels a second
  Press(267);                           // intensity 80: heights 40, 32, 25 ...
  ::UpdateWindow(dialog_->GetSafeHwnd());
  JxPumpMessages();
  const QImage pixels = JxReadWindowPixels(dialog_->GetSafeHwnd(), true);
  ASSERT_GE(pixels.width(), 450);
  ASSERT_GE(pixels.height(), 351);
  auto green = [&](int x, int y) { return pixels.pixelColor(x, y) == QColor(0, 255, 0); };
  auto black = [&](int x, int y) { return pixels.pixelColor(x, y) == QColor(0, 0, 0); };
  // The direct signal at 40 and 41 from 0 dB down.
  EXPECT_TRUE(green(40, 310));
  EXPECT_TRUE(green(41, 340));
  // The first echo one second on (x 80, on the grid), 40 high; the next at 121, 32 high.
  EXPECT_TRUE(green(80, 350 - 39));
  EXPECT_FALSE(green(80, 350 - 45));
  EXPECT_TRUE(green(121, 350 - 31));
  EXPECT_TRUE(black(121, 350 - 34));
  EXPECT_TRUE(black(60, 320));
}

}  // namespace
