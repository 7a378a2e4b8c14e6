// The gater dialog opened headless on a sound object of a movie: its buttons
// and faders clicked and dragged, what its labels show, and the real-time
// preview heard on the virtual sound device.
#include "audiofx/gater/GaterDialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "audiofx/gater/Gater.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "support/PlainDialogPixels.h"
#include "support/ProgramFolderPictures.h"

namespace audiotest {
namespace {

class GaterProbe : public CGATER {
 public:
  using CGATER::CGATER;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class GaterDialogTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    GetGaterSettings() = GaterSettings{};
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    std::vector<int16_t> samples(2 * kFrames);
    for (int32_t f = 0; f < kFrames; ++f) {
      samples[2 * f] = Tone(f, 0);
      samples[2 * f + 1] = Tone(f, 1);
    }
    source_ = NewSource("gated", samples, 2);
    ASSERT_NE(source_, nullptr);
    media_.back()->pi_Periods = kRate;
    object_ = AddObject(0, 0, kFrames, source_, 0);
    object_->ple_SourceProjekt = media_.back();
    object_->ple_StartOffset = 0;
    object_->ple_EndOffset = kFrames;
    object_->ple_Flags |= PLE_SELECTED;
  }
  void TearDown() override {
    // The device's buffers come back to the test's main frame before it goes.
    StopPreviewPlayback();
    CloseAllPlayUnits();
    Pump();
    GetGaterPreview() = GaterPreview{};
    CWnd::DeleteTempMap();
    GetGaterSettings() = GaterSettings{};
    // The movie goes with its master chains before their kind is unregistered.
    PlaybackTest::TearDown();
    UninstallAudioEffectChainServices();
  }

  static void Click(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    RECT r{};
    control->GetClientRect(&r);
    JxClickClient(control->GetSafeHwnd(), POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }
  static std::string Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(text);
  }
  // Whether the control shows a pixel of the colour (0x00BBGGRR).
  static bool Shows(CWnd& dialog, int id, uint32_t colour) {
    const QImage image = JxReadWindowPixels(dialog.GetDlgItem(id)->GetSafeHwnd(), true);
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
    return false;
  }

  static constexpr int32_t kFrames = 16 * 2400;
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(GaterDialogTest, TheOrderButtonsWrapAndTheLabelTakesTheColourOfItsOrder) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(Text(dialog, CGATER::kFirstLabel), "1");
  EXPECT_EQ(Text(dialog, CGATER::kFirstLabel + 15), "16");
  const struct {
    int id;
    int32_t entry, order;
    const char* label;
  } cases[] = {{CGATER::kFirstDown, 0, 15, "16"}, {CGATER::kFirstUp, 0, 0, "1"}, {CGATER::kFirstUp + 4, 4, 5, "6"},
               {CGATER::kFirstDown + 9, 9, 8, "9"}};
  for (const auto& c : cases) {
    Click(dialog, c.id);
    EXPECT_EQ(GetGaterSettings().order[c.entry], c.order) << c.id;
    EXPECT_EQ(Text(dialog, CGATER::kFirstLabel + c.entry), c.label) << c.id;
  }
  // Entry 0 back at order 0: its label is drawn in order 0's colour, entry
  // 4's in order 5's (each as it reads on the dialog's ground).
  EXPECT_TRUE(Shows(dialog, CGATER::kFirstLabel, dialog.LabelColour(0)));
  EXPECT_TRUE(Shows(dialog, CGATER::kFirstLabel + 4, dialog.LabelColour(5)));
  EXPECT_FALSE(Shows(dialog, CGATER::kFirstLabel + 4, dialog.LabelColour(0)));
  Click(dialog, CGATER::kResetOrder);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(GetGaterSettings().order[i], i);
  EXPECT_EQ(Text(dialog, CGATER::kFirstLabel + 4), "5");
  dialog.DestroyWindow();
}

TEST_F(GaterDialogTest, TheStepCountButtonsCycleThroughTheFourCounts) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  const struct {
    int id;
    int16_t count;
  } presses[] = {{CGATER::kCountUp, 32},   {CGATER::kCountUp, 64},    {CGATER::kCountUp, 128},
                 {CGATER::kCountUp, 16},   {CGATER::kCountDown, 128}, {CGATER::kCountDown, 64},
                 {CGATER::kCountDown, 32}, {CGATER::kCountDown, 16}};
  for (const auto& p : presses) {
    Click(dialog, p.id);
    EXPECT_EQ(GetGaterSettings().stepCount, p.count);
    EXPECT_EQ(Text(dialog, CGATER::kCountLabel), std::to_string(p.count));
  }
  dialog.DestroyWindow();
}

TEST_F(GaterDialogTest, AFaderDraggedToTheBottomInFilterModeSetsTheLowestBand) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(GetGaterSettings().volumeMode, 1);
  Click(dialog, CGATER::kFilterMode);
  EXPECT_EQ(GetGaterSettings().filterMode, 1);
  TW_Fader& fader = dialog.Fader(2);
  EXPECT_EQ(fader.GetPos(), 100);
  const RECT thumb = fader.GetThumbRect();
  POINT p{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  fader.ClientToScreen(&p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxPumpMessages();
  p.y += 200;
  JxInputMouseMove(p);
  JxPumpMessages();
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(fader.GetPos(), 0);
  EXPECT_EQ(GetGaterSettings().faders[2], 0);
  EXPECT_EQ(GetGaterSettings().frequencies[2], 398);
  EXPECT_EQ(GetGaterSettings().bandwidths[2], 199);
  EXPECT_EQ(GetGaterSettings().levels[2], 20);
  // Back in volume mode the fader is the level.
  Click(dialog, CGATER::kVolumeMode);
  EXPECT_EQ(GetGaterSettings().levels[2], 0);
  Click(dialog, CGATER::kResetLevels);
  EXPECT_EQ(fader.GetPos(), 100);
  EXPECT_EQ(GetGaterSettings().levels[2], 100);
  // Random levels spread over the fader's whole range, not onto its ends.
  Click(dialog, CGATER::kRandomLevels);
  std::set<int> levels;
  for (int i = 0; i < 16; ++i) {
    EXPECT_GE(GetGaterSettings().faders[i], 0);
    EXPECT_LE(GetGaterSettings().faders[i], 200);
    if (GetGaterSettings().faders[i] > 0 && GetGaterSettings().faders[i] < 200) levels.insert(GetGaterSettings().faders[i]);
  }
  EXPECT_GE(levels.size(), 8u);
  dialog.DestroyWindow();
}

// Resting the pointer on a fader shows its value in percent in a tip.
TEST_F(GaterDialogTest, AFadersTipShowsItsOwnValue) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  TW_Fader& lowered = dialog.Fader(5);
  const RECT thumb = lowered.GetThumbRect();
  POINT p{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  lowered.ClientToScreen(&p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxPumpMessages();
  p.y += 200;
  JxInputMouseMove(p);
  JxPumpMessages();
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_EQ(GetGaterSettings().faders[5], 0);
  auto tipText = [] {
    char text[256] = {};
    HWND tip = FindWindow(JX_TIP_CLASS, nullptr);
    if (tip && IsWindowVisible(tip)) GetWindowText(tip, text, sizeof text);
    return std::string(text);
  };
  auto centre = [](CWnd& w) {
    RECT r{};
    w.GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  const struct {
    int fader;
    const char* text;
  } cases[] = {{0, "100 %"}, {5, "0 %"}};
  for (const auto& c : cases) {
    // Off the faders first, so that each rest asks anew.
    JxInputMouseMove(POINT{2, 2});
    JxPumpMessages();
    JxInputMouseMove(centre(dialog.Fader(c.fader)));
    EXPECT_TRUE(jxtest::WaitFor(
        "the fader's tip", [&] { return tipText() == c.text; }, [&] { return "tip: " + tipText(); },
        [] { JxPumpMessages(); }))
        << c.fader;
  }
  dialog.DestroyWindow();
}

// Drawing the waveform takes the media's tempo, or the movie's where the
// media has none, and its samples per beat.
TEST_F(GaterDialogTest, TheWaveformTakesTheMediasTempoOrTheMovies) {
  ProjektInfo* media = object_->ple_SourceProjekt;
  movie_->pi_BPM = 100.0;
  const struct {
    double own;
    double tempo;
  } cases[] = {{0.0, 100.0}, {90.0, 90.0}};
  for (const auto& c : cases) {
    SetProjectBPM(&media->pi_PiRv, c.own, false);
    media->pi_BPM = 0;
    GaterProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    CWnd* display = dialog.GetDlgItem(CGATER::kDisplay);
    ASSERT_NE(display, nullptr);
    display->Invalidate();
    display->UpdateWindow();
    EXPECT_DOUBLE_EQ(media->pi_BPM, c.tempo) << c.own;
    EXPECT_DOUBLE_EQ(media->pi_RasterLength, kRate * 60.0 / c.tempo) << c.own;
    dialog.DestroyWindow();
  }
}

// The preview plays the object through the pattern as it stands: here every
// entry plays step 0 at half level, which the device hears block by block.
TEST_F(GaterDialogTest, ThePreviewPlaysTheObjectThroughThePatternUntilPressedAgain) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  for (int32_t i = 0; i < 16; ++i) {
    GetGaterSettings().order[i] = 0;
    SetGaterFader(&GetGaterSettings(), i, 50);
  }
  JxVirtualAudio::StartRecording();
  Click(dialog, CGATER::kPreview);
  ASSERT_TRUE(PlaybackIsPlaying);
  Run(300);
  const std::vector<uint8_t> bytes = JxVirtualAudio::Recording();
  const auto* heard = reinterpret_cast<const int16_t*>(bytes.data());
  const size_t frames = bytes.size() / 4;
  ASSERT_GE(frames, 3 * 2400u);
  // Step 1 plays step 0's audio at half level (its middle, away from the fades).
  for (int32_t f = 2400 + 200; f < 2 * 2400 - 200; f += 37) {
    for (int32_t c = 0; c < 2; ++c) {
      const double want = Tone(f - 2400, c) * 0.5;
      ASSERT_NEAR(heard[2 * f + c], want, 1.0) << f << " " << c;
    }
  }
  // The jump back to step 0 is faded: the first frames of step 2 are near silence.
  EXPECT_LT(std::abs(heard[2 * (2 * 2400 + 1)]), 200);
  Click(dialog, CGATER::kPreview);
  EXPECT_FALSE(PlaybackIsPlaying);
  dialog.DestroyWindow();
}

// The block kernel alone: past the range only silence; the level shift of
// the mix halves the sound per step.
TEST_F(GaterDialogTest, TheBlockKernelShiftsTheLevelAndIsSilentPastTheRange) {
  GaterSettings s;
  ResetGaterSettings(&s);
  GaterPreview preview;
  preview.media = media_.back();
  preview.channels = 2;
  preview.rangeStart = 0;
  preview.rangeEnd = 4800;
  preview.position = 100;
  std::vector<int16_t> block(2 * 6000);
  const int32_t written = GateBlock16(&s, &preview, block.data(), 6000, 1);
  EXPECT_EQ(written, 4700);
  EXPECT_EQ(preview.position, 4800);
  // The identity pattern at full level is the source, here halved; the
  // range's last 100 frames fade out (no step follows).
  for (int32_t f = 0; f < 4600; f += 53) EXPECT_NEAR(block[2 * f], Tone(f + 100, 0) / 2, 1) << f;
  for (int32_t f = 4700; f < 6000; ++f) ASSERT_EQ(block[2 * f], 0) << f;
}

// The gater stands on the skin's dialog ground with the skin's text, as the
// program's other dialogs do; its order arrows are drawn in that text on the
// ground, and the display is a well of the skin's field colour.
TEST_F(GaterDialogTest, TheDialogShowsTheSkinsGroundAndTextItsDisplayTheSkinsField) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  HWND w = dialog.GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  ASSERT_NE(skin.ground, CMyBeautyDialog::kBackground) << "the shipped skin gives its own dialog colour";
  const QImage image = jxtest::PaintedDialog(w);
  jxtest::ExpectGroundBetweenTheControls(w, image, skin.ground);
  // "Steps:" and the two mode buttons' names in the skin's text colour.
  for (int id : {387, CGATER::kVolumeMode, CGATER::kFilterMode}) {
    SCOPED_TRACE(id);
    EXPECT_GT(jxtest::InkOfControl(w, image, id, skin.text), 15);
  }
  EXPECT_EQ(jxtest::InkOfControl(w, image, 387, RGB(0, 0, 0)), 0);
  // An order arrow: the ground around a triangle of the text colour.
  for (int id : {CGATER::kFirstUp, CGATER::kFirstDown + 3, CGATER::kCountUp}) {
    SCOPED_TRACE(id);
    EXPECT_GT(jxtest::InkOfControl(w, image, id, skin.ground), 20);
    EXPECT_GT(jxtest::InkOfControl(w, image, id, skin.text), 8);
    EXPECT_EQ(jxtest::InkOfControl(w, image, id, RGB(212, 208, 200)), 0);
  }
  EXPECT_GT(jxtest::InkOfControl(w, image, CGATER::kDisplay, skin.field), 100);
  dialog.DestroyWindow();
}

// The hue of a colour in degrees (0 red, 120 green, 240 blue).
double Hue(COLORREF c) {
  const double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high == low) return 0;
  double h = high == r ? (g - b) / (high - low) : high == g ? 2 + (b - r) / (high - low) : 4 + (r - g) / (high - low);
  h *= 60;
  return h < 0 ? h + 360 : h;
}

double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// The colour most of a control's pixels have that are not the ground: its ink.
COLORREF InkOf(HWND dialog, const QImage& image, int id, COLORREF ground) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  std::map<unsigned, int> counts;
  const unsigned groundRgb = qRgb(GetRValue(ground), GetGValue(ground), GetBValue(ground)) & 0xFFFFFFu;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x) {
      const unsigned p = image.pixel(x, y) & 0xFFFFFFu;
      if (p != groundRgb) ++counts[p];
    }
  unsigned best = groundRgb;
  int most = 0;
  for (const auto& [p, n] : counts)
    if (n > most) best = p, most = n;
  return RGB((best >> 16) & 0xFF, (best >> 8) & 0xFF, best & 0xFF);
}

// The order labels show the sixteen pattern colours and the step count its
// own: on the skin's dark ground each reads as small text must (4.5 to 1),
// in the hue of its colour, the light ones unchanged.
TEST_F(GaterDialogTest, TheOrderLabelsAndTheStepCountReadOnTheSkinsGroundInTheirOwnHues) {
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  Click(dialog, CGATER::kResetOrder);
  Click(dialog, CGATER::kCountUp);
  ASSERT_EQ(Text(dialog, CGATER::kCountLabel), "32");
  HWND w = dialog.GetSafeHwnd();
  const COLORREF ground = SkinPlainDialogColours().ground;
  const QImage image = jxtest::PaintedDialog(w);
  struct Label {
    int id;
    COLORREF colour;
  };
  std::vector<Label> labels;
  for (int32_t i = 0; i < 16; ++i) labels.push_back({CGATER::kFirstLabel + i, GaterPatternColour(i)});
  labels.push_back({CGATER::kCountLabel, CGATER::kCountColour});
  for (const Label& l : labels) {
    SCOPED_TRACE(l.id);
    const COLORREF ink = InkOf(w, image, l.id, ground);
    EXPECT_GE(InkContrast(ink, ground), kReadableContrast) << std::hex << ink << " on " << ground;
    EXPECT_LE(HueDistance(Hue(ink), Hue(l.colour)), 12.0) << std::hex << ink << " for " << l.colour;
    // A colour that reads already (the yellows and greens) is drawn as it is.
    if (InkContrast(l.colour, ground) >= kReadableContrast) EXPECT_EQ(ink, l.colour);
  }
  dialog.DestroyWindow();
}

// The sixteen fader wells and the display are the skin's dark look, not a
// light-grey one: outside each thumb no pixel of a well is lighter than the
// skin's lit edge, the display shows the field, and its wave stands out.
TEST_F(GaterDialogTest, TheFaderWellsAndTheDisplayAreDarkLikeTheSkin) {
  const jxtest::ProgramFolderPictures pictures;
  GaterProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  HWND w = dialog.GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  const QImage image = jxtest::PaintedDialog(w);
  auto brightness = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };
  const int litEdge = 104 + 112 + 128;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    TW_Fader& fader = dialog.Fader(i);
    RECT r{};
    fader.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    RECT thumb = fader.GetThumbRect();
    ::MapWindowPoints(fader.GetSafeHwnd(), w, reinterpret_cast<POINT*>(&thumb), 2);
    int lighter = 0, looked = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        if (y >= thumb.top - 1 && y < thumb.bottom + 1) continue;
        ++looked;
        if (brightness(image.pixel(x, y)) > litEdge) ++lighter;
      }
    EXPECT_GT(looked, 500);
    EXPECT_EQ(lighter, 0);
  }
  RECT d{};
  ::GetWindowRect(::GetDlgItem(w, CGATER::kDisplay), &d);
  ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&d), 2);
  const int area = (d.right - d.left) * (d.bottom - d.top);
  EXPECT_GT(jxtest::InkOfControl(w, image, CGATER::kDisplay, skin.field), area / 4);
  EXPECT_EQ(jxtest::InkOfControl(w, image, CGATER::kDisplay, RGB(192, 192, 192)), 0);
  const COLORREF wave = InkOf(w, image, CGATER::kDisplay, skin.field);
  EXPECT_GE(InkContrast(wave, skin.field), 3.0) << std::hex << wave;
  EXPECT_GT(jxtest::InkOfControl(w, image, CGATER::kDisplay, wave), area / 4);
  dialog.DestroyWindow();
}

}  // namespace audiotest
