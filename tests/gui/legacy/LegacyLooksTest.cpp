// The further looks of the older controls: the fader's plain system look and
// flat bar, the static's alignment word and captured parent ground, the
// meter's lit length kept in proportion on resizing, the bitmap button drawn
// straight through the key colour, and the hover preview started and stopped.
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "gui/legacy/TW_UniButton.h"

#include "LegacyTestSupport.h"

#include "gui/legacy/LegacyControlServices.h"

#include <string>

namespace legacy_test {
namespace {

std::vector<std::string> g_Previews;

class LegacyLooksTest : public LegacyControlTest {};

TEST_F(LegacyLooksTest, TheSystemLookDrawsAGrooveInTheButtonColours) {
  auto track = Solid(100, 20, RGB(1, 2, 3));
  VQ_Fader fader;
  ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 1));
  fader.InitSimple(1, 100, 0, 50, &parent, track.get(), VQF_HORIZONTAL | VQF_SYSTEM_LOOK, 0, 0, 100, 20);
  EXPECT_EQ(At(fader, 5, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(fader, 5, 9), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(fader, 5, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(LegacyLooksTest, TheFlatBarFillsUpToTheThumbAndFramesRedAtZero) {
  auto track = Solid(100, 20, RGB(1, 2, 3));
  VQ_Fader flat;
  ASSERT_TRUE(flat.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 60), &parent, 3));
  flat.InitSimple(3, 100, 0, 50, &parent, track.get(), VQF_HORIZONTAL | VQF_GRAB_ANYWHERE | VQF_FLAT_RED_AT_ZERO,
                  0, 0, 100, 20);
  flat.SetFlatBarColors(RGB(0, 0, 200), static_cast<COLORREF>(-1));
  flat.Invalidate();
  EXPECT_EQ(At(flat, 20, 10), RGB(0, 0, 200));
  EXPECT_EQ(At(flat, 80, 10), RGB(190, 190, 190));
  EXPECT_EQ(At(flat, 50, 10), RGB(0, 0, 0));
  EXPECT_EQ(At(flat, 0, 0), RGB(50, 50, 50));
  flat.SetPos(0, false);
  EXPECT_EQ(At(flat, 0, 0), RGB(0xF0, 0x0D, 0x0D));
}

TEST_F(LegacyLooksTest, TheAlignmentWordPlacesTheTextRightAndAtTheTop) {
  VQ_Static label;
  ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 60), &parent, 4));
  VQ_StaticInit init;
  init.commandId = 4;
  init.text = "Right";
  init.fontHeight = 14;
  init.textColor = RGB(255, 0, 0);
  init.flags = VQS_BLACK;
  label.Init(init);
  label.SetAlignment(VQS_ALIGN_RIGHT | VQS_ALIGN_TOP);
  const QImage image = Pixels(label);
  int right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (gui_test::PixelAt(image, x, y) == RGB(255, 0, 0)) right = std::max(right, x), bottom = std::max(bottom, y);
  EXPECT_GE(right, 190);
  EXPECT_LT(bottom, 25);
}

TEST_F(LegacyLooksTest, ACapturedGroundIsTheParentsOwn) {
  VQ_Static label;
  ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 5));
  VQ_StaticInit init;
  init.commandId = 5;
  init.flags = VQS_CAPTURE_PARENT;
  label.Init(init);
  const COLORREF ground = gui_test::PixelAt(JxReadWindowPixels(parent.GetSafeHwnd(), true), 200, 200);
  EXPECT_EQ(At(label, 50, 15), ground);
}

TEST_F(LegacyLooksTest, ResizingKeepsTheLitLengthInProportion) {
  auto back = Solid(200, 20, RGB(0, 0, 0));
  auto lit = Solid(200, 20, RGB(0, 255, 0));
  VQ_PeakMeterCtrl meter;
  ASSERT_TRUE(meter.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 6));
  meter.Init(6, 100, back.get(), lit.get(), VQPM_HORIZONTAL, 0, 0, 100, 20, 0, 0, 0, 0);
  meter.SetValue(40);
  EXPECT_EQ(meter.GetLitLength(), 40);
  meter.MoveWindow(10, 10, 200, 20);
  EXPECT_EQ(meter.GetBarLength(), 200);
  EXPECT_EQ(meter.GetLitLength(), 80);
}

TEST_F(LegacyLooksTest, ADirectButtonDrawsItsPictureThroughTheKeyColourAtTheBottomRight) {
  LegacyControlServices s;
  s.loadMainFrameDib = [](const char*, CDIB** out) {
    *out = Picture(20, 10, [](int x, int) { return x < 10 ? RGB(255, 0, 255) : RGB(0, 0, 255); }).release();
    return 1;
  };
  const LegacyControlServices before = SetLegacyControlServices(s);
  TW_UniButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &parent, 7));
  TW_UniButtonInit init;
  init.controlId = 7;
  init.normalImage = "any";
  init.flags = TWB_DIRECT | TWB_DIRECT_BOTTOM | TWB_DIRECT_RIGHT;
  button.Init(init);
  const COLORREF ground = gui_test::PixelAt(JxReadWindowPixels(parent.GetSafeHwnd(), true), 200, 200);
  EXPECT_EQ(At(button, 45, 25), RGB(0, 0, 255));
  EXPECT_EQ(At(button, 35, 25), ground);
  SetLegacyControlServices(before);
}

TEST_F(LegacyLooksTest, TheHoverPreviewStartsOnEnteringAndStopsOnLeaving) {
  LegacyControlServices s;
  s.playFilePreview = [](const char* path) { g_Previews.push_back(path); };
  const LegacyControlServices before = SetLegacyControlServices(s);
  g_Previews.clear();
  auto sheet = Solid(60, 24, RGB(10, 20, 30));
  VQ_UniButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 34), &parent, 8));
  button.Init(8, sheet.get(), nullptr, "", 0, nullptr, nullptr, nullptr, 0, 0, 60, 24, 0);
  button.SetPreviewFile("clip.wav");
  Move(button, 10, 10);
  Move(button, 12, 10);
  Move(button, 200, 100);
  EXPECT_EQ(g_Previews, (std::vector<std::string>{"clip.wav", "clip.wav"}));
  SetLegacyControlServices(before);
}

}  // namespace
}  // namespace legacy_test
