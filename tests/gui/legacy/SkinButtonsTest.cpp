// Thumbnail buttons, texts written over controls from the skin and controls
// of a switched page, on the test skin.
#include "SkinDialogFixture.h"

#include "gui/legacy/skinfile/CSkinButton.h"
#include "gui/legacy/skinfile/CSkinStatic.h"
#include "platform/win/Time.h"

#include <cctype>
#include <type_traits>

namespace {

using legacy_test::ButtonColour;
using legacy_test::Near;
using legacy_test::PageTwoColour;
using legacy_test::StateBase;

template <class Button>
class OneButtonDialog : public CSkinDialog {
 public:
  void DoDataExchange(CDataExchange* pDX) override {
    if constexpr (std::is_base_of_v<ISwitchedShapeWnd, Button>)
      DDX_SwitchedSkinControl(pDX, 100, button, "ok", switchKey.c_str());
    else
      DDX_SkinControl(pDX, 100, button, "ok");
  }
  Button button;
  std::string switchKey;
};

class SkinButtonsTest : public legacy_test::SkinDialogTest {
 protected:
  template <class D>
  void Open(D& dialog, const std::string& extra, const std::string& okDib = "30,40,59,19") {
    legacy_test::WriteTestSkin(folder_, extra, okDib);
    dialog.SetSkin(folder_.c_str(), 7, "test.ini", "test");
    const DLGTEMPLATE t = legacy_test::TestTemplate();
    ASSERT_TRUE(dialog.CreateIndirect(&t, nullptr));
    JxPumpMessages();
  }
  // Pixels of a colour close to c in the window's client area.
  static int Count(HWND hwnd, COLORREF c, int tolerance = 30) {
    const QImage image = JxReadWindowPixels(hwnd, true);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (Near(gui_test::PixelAt(image, x, y), c, tolerance)) ++n;
    return n;
  }
  // A strip of `frames` frames 10 × 10, frame i in colour i.
  static COLORREF FrameColour(int i) { return RGB(40 * i, 250 - 40 * i, 128); }
  std::string WriteStrip(int frames) {
    const auto file = folder_ / ("strip" + std::to_string(frames) + ".jpg");
    legacy_test::WriteJpeg(file, 10 * frames, 10, [](int x, int) { return FrameColour(x / 10); });
    return file.string();
  }
};

TEST_F(SkinButtonsTest, TextOverTheControlFollowsTheDescription) {
  OneButtonDialog<CDrawTextOverSkinCtrl<CSkinButton>> dialog;
  Open(dialog, "ok.back.stdtext=4,2,2,4,255,255,255,1,0,1,1,0,#Zoom\n"
               "*.on.stdtext=0,0,0,0,0,0,0,1,1,1,1,0,*\n"
               "ok.disabled.stdtext=0,0,0,0,255,255,255,1,1,1\n");
  HWND b = dialog.button.m_hWnd;
  // "Zoom" in white, left-aligned 4 pixels in.
  const QImage image = JxReadWindowPixels(b, true);
  int firstWhite = -1;
  for (int x = 0; x < image.width() && firstWhite < 0; ++x)
    for (int y = 0; y < image.height(); ++y)
      if (Near(gui_test::PixelAt(image, x, y), RGB(255, 255, 255), 60)) {
        firstWhite = x;
        break;
      }
  EXPECT_GE(firstWhite, 4);
  EXPECT_LT(firstWhite, 12);
  // On: the window text "OK" in black, centred.
  SendMessage(b, BM_SETCHECK, 1, 0);
  EXPECT_GT(Count(b, RGB(0, 0, 0), 60), 5);
  EXPECT_EQ(Count(b, RGB(255, 255, 255), 60), 0);
  // A description with too few numbers writes nothing.
  SendMessage(b, BM_SETCHECK, 0, 0);
  EnableWindow(b, FALSE);
  EXPECT_EQ(Count(b, RGB(255, 255, 255), 60), 0);
  EXPECT_GT(Count(b, ButtonColour(eSkinDisabled)), 1000);
  dialog.DestroyWindow();
}

TEST_F(SkinButtonsTest, DescriptionParsing) {
  SkinTextDescription d;
  ASSERT_TRUE(ParseSkinTextDescription("4,2,2,4,255,255,255,1,0,1,1,0,#Zoom, in", &d));
  EXPECT_STREQ(d.text, "#Zoom, in");
  EXPECT_EQ(SkinTextFlags(d), UINT(DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_VCENTER));
  ASSERT_TRUE(ParseSkinTextDescription("0,0,0,0,0,0,0,0,2,2,0,1,*", &d));
  EXPECT_EQ(SkinTextFlags(d), UINT(DT_WORDBREAK | DT_RIGHT | DT_BOTTOM));
  EXPECT_FALSE(ParseSkinTextDescription("1,2,3,4,5,6,7,8,9,10,11", &d));
}

TEST_F(SkinButtonsTest, ThumbnailStripAnimatesByElapsedTime) {
  OneButtonDialog<CSkinThumbButton> dialog;
  Open(dialog, "ok.thumbarea=40,45,9,9\n");  // 10 × 10 at (10, 5) of the button
  const std::string strip = WriteStrip(5);
  const uint64_t now = GetTickCount();
  dialog.button.SetThumbnail(strip.c_str(), now - 130);
  EXPECT_EQ(dialog.button.m_nFrames, 5);
  EXPECT_EQ(dialog.button.GetCurrentFrame(), 1);
  JxPumpMessages();
  HWND b = dialog.button.m_hWnd;
  EXPECT_TRUE(Near(ClientPixel(b, 15, 10), FrameColour(1)));
  EXPECT_TRUE(Near(ClientPixel(b, 2, 2), ButtonColour(eSkinBack)));
  // 700 ms after the start frame 0 shows again (700 / 120 = 5, 5 mod 5 = 0).
  dialog.button.m_nStartTime = static_cast<int64_t>(GetTickCount()) - 700;
  EXPECT_EQ(dialog.button.GetCurrentFrame(), 0);
  dialog.button.AnimateThumbnail();
  EXPECT_EQ(dialog.button.m_nLastFrame, 0);
  // Twice within one frame draws once: the second call finds nothing to do.
  dialog.button.m_nLastFrame = 0;
  dialog.button.AnimateThumbnail();
  EXPECT_EQ(dialog.button.m_nLastFrame, 0);
  // The same file in other letters keeps the running animation.
  const int64_t start = dialog.button.m_nStartTime;
  std::string upper = strip;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  dialog.button.SetThumbnail(upper.c_str(), 0);
  EXPECT_EQ(dialog.button.m_nStartTime, start);
  // A file that does not load leaves a plain skinned button.
  dialog.button.SetThumbnail((folder_ / "none.jpg").c_str(), 0);
  EXPECT_EQ(dialog.button.GetCurrentFrame(), -1);
  JxPumpMessages();
  EXPECT_TRUE(Near(ClientPixel(b, 15, 10), ButtonColour(eSkinBack)));
  dialog.DestroyWindow();
}

TEST_F(SkinButtonsTest, StillThumbnailSitsInTheArea) {
  OneButtonDialog<CSkinNonAnimatedThumbButton> dialog;
  Open(dialog, "ok.thumbarea=40,45,9,9\n");
  legacy_test::WriteJpeg(folder_ / "still.jpg", 10, 10, [](int, int) { return RGB(250, 120, 0); });
  dialog.button.SetThumbnail((folder_ / "still.jpg").c_str());
  JxPumpMessages();
  EXPECT_TRUE(Near(ClientPixel(dialog.button.m_hWnd, 12, 7), RGB(250, 120, 0)));
  EXPECT_TRUE(Near(ClientPixel(dialog.button.m_hWnd, 30, 15), ButtonColour(eSkinBack)));
  dialog.DestroyWindow();
}

TEST_F(SkinButtonsTest, SwitchKeyDisplacesTheSkinPart) {
  OneButtonDialog<CSwitchedShapeWnd<CSkinButton>> dialog;
  dialog.switchKey = "page2.move";  // "0,60"
  Open(dialog, "", "30,100,59,19");  // its look on the second page
  EXPECT_EQ(dialog.button.GetSwitchKey(), CString("page2.move"));
  EXPECT_EQ(dialog.button.GetSkinOffset(), CPoint(0, 60));
  // Drawn from its ".dib" part, shown 60 pixels higher: where page one's button is.
  RECT r;
  GetWindowRect(dialog.button.m_hWnd, &r);
  POINT p{r.left, r.top};
  ScreenToClient(dialog.m_hWnd, &p);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 20);
  EXPECT_TRUE(Near(ClientPixel(dialog.button.m_hWnd, 5, 5), PageTwoColour(eSkinBack)));
  // A key without a value: no displacement.
  dialog.button.SetSwitchKey("page3.move");
  EXPECT_EQ(dialog.button.GetSkinOffset(), CPoint(0, 0));
  dialog.DestroyWindow();
}

}  // namespace
