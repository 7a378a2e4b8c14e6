// Memory-DC drawing of the skinned dialog: a skinned child draws its own
// layer, which the dialog copies into its picture at the child's place; the
// background behind a child can be painted again.
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/button/IMemoryDCDrawer.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/layers/CJXDCLayer.h"

namespace beauty_memdc_test {

constexpr COLORREF kRed = RGB(200, 20, 30);
constexpr COLORREF kGreen = RGB(20, 180, 40);

// A child that paints its layer plain green.
class GreenChild : public CWnd, public IMemoryDCDrawer {
 public:
  int drawn = 0;
  void DrawToLayer() override {
    ++drawn;
    // The layer is made anew at the current client size on each call, then filled through its own
    // DC; nothing is painted on the screen here.
    RECT client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    layer_.Recreate(dc, client, 255, false);
    ::ReleaseDC(m_hWnd, dc);
    HBRUSH green = ::CreateSolidBrush(kGreen);
    ::FillRect(layer_.GetDC(), &client, green);
    ::DeleteObject(green);
  }
  CJXDCLayer* GetLayer() override { return &layer_; }
  // Does nothing, so this child doesn't bring itself into the dialog's picture; the tests do that
  // by calling DrawChildIntoLayer.
  void UpdateInDialog(bool) override {}
  bool IsUpdatePending() const override { return false; }

 private:
  CJXDCLayer layer_;
};

// The dialog's picture as its erase copies it into a memory DC.
COLORREF LayerPixel(CJX_BeautyDialog& dialog, int x, int y) {
  HDC screen = ::GetDC(dialog.m_hWnd);
  HDC memory = ::CreateCompatibleDC(screen);
  // Points to be read must lie within 400 × 300; outside the bitmap GetPixel returns CLR_INVALID,
  // which would count as a colour unlike any expected one.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 400, 300);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::ReleaseDC(dialog.m_hWnd, screen);
  // The erase message carries its target DC in wParam, so the dialog paints into the bitmap
  // instead of the window. Each call asks for a fresh copy, which lets a test follow the picture
  // step by step.
  dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory));
  COLORREF c = ::GetPixel(memory, x, y);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  return c;
}

}  // namespace beauty_memdc_test

using beauty_test::BeautyDialogTest;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, ChildLayersAreComposedIntoTheDialogPicture) {
  using beauty_memdc_test::kGreen;
  using beauty_memdc_test::kRed;
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_USE_CONTROL_BLITTING, kRed);
  RECT window;
  dialog.GetWindowRect(&window);
  // One pixel taller than before, because SetWindowPos sends no WM_SIZE when the size stays the
  // same.
  dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top + 1,
                      SWP_NOMOVE | SWP_NOZORDER);
  beauty_memdc_test::GreenChild child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 100, 60, 40, 30, dialog.m_hWnd,
                             nullptr));
  // The child exists and is visible, yet its place is still red: creating it does not compose it.
  EXPECT_EQ(kRed, beauty_memdc_test::LayerPixel(dialog, 110, 70));

  dialog.DrawChildIntoLayer(&child);
  EXPECT_EQ(1, child.drawn);
  EXPECT_EQ(kGreen, beauty_memdc_test::LayerPixel(dialog, 110, 70));
  // The child covers x 100 to 139 and y 60 to 89. This is its last pixel; (140, 90) and (99, 59)
  // lie just outside opposite corners.
  EXPECT_EQ(kGreen, beauty_memdc_test::LayerPixel(dialog, 139, 89));
  EXPECT_EQ(kRed, beauty_memdc_test::LayerPixel(dialog, 140, 90));
  EXPECT_EQ(kRed, beauty_memdc_test::LayerPixel(dialog, 99, 59));

  // A hidden child draws its layer but is not composed.
  dialog.RedrawBackgroundBehind(&child);
  // The green has to be gone before the hidden child is drawn, or the red expected after that
  // would prove nothing.
  EXPECT_EQ(kRed, beauty_memdc_test::LayerPixel(dialog, 110, 70));
  child.ShowWindow(SW_HIDE);
  dialog.DrawChildIntoLayer(&child);
  EXPECT_EQ(2, child.drawn);
  EXPECT_EQ(kRed, beauty_memdc_test::LayerPixel(dialog, 110, 70));

  // Without memory-DC drawing nothing is drawn.
  dialog.ModifySkinFlags(JXBDLG_FLG_USE_CONTROL_BLITTING, true);
  // The flag was removed by the call above (true removes, false sets). The count staying at 2
  // shows that DrawToLayer is not even called.
  dialog.DrawChildIntoLayer(&child);
  EXPECT_EQ(2, child.drawn);
  child.DestroyWindow();
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, SkinnedButtonInAMemoryDrawingDialogPaintsThroughTheLayer) {
  using beauty_memdc_test::kRed;
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_USE_CONTROL_BLITTING, kRed);
  RECT window;
  dialog.GetWindowRect(&window);
  dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top + 1,
                      SWP_NOMOVE | SWP_NOZORDER);
  CJX_UniButton button;
  ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE, RECT{100, 60, 160, 84}, &dialog, 301));
  button.InitButton(301, "Go", 0, 0);
  // Erases and paints the dialog and its children at once, so the red background is there before
  // the button is composed on top.
  dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  JxPumpMessages();
  dialog.DrawChildIntoLayer(&button);
  // The button's own picture now stands in the dialog's layer at its place.
  QImage image = JxReadWindowPixels(dialog.m_hWnd, true);
  // A point left of and below the button, which has to keep the background colour.
  EXPECT_EQ(Rgb(kRed), image.pixel(20, 100));
  // One pixel that isn't red is enough, so the test does not depend on the button's exact look or
  // font. The search stops at the first hit, as each probe makes a bitmap and sends an erase.
  bool buttonDrawn = false;
  for (int y = 60; y < 84 && !buttonDrawn; ++y)
    for (int x = 100; x < 160 && !buttonDrawn; ++x)
      if (beauty_memdc_test::LayerPixel(dialog, x, y) != kRed) buttonDrawn = true;
  EXPECT_TRUE(buttonDrawn);
  button.DestroyWindow();
  dialog.DestroyWindow();
}
