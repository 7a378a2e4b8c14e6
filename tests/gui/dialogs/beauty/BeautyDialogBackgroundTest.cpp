// Background of the skinned dialog: solid colour, the bitmap drawn unscaled,
// the nine-part drawing, the cached background, the control-colour brush and
// the memory-DC picture into which skinned children draw.
#include <QImage>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

namespace beauty_background_test {

using beauty_test::kTemplateId;

// The three channels differ in each of these colours, so a swap of red and blue fails the
// comparison: red would come out as (30, 20, 200).
constexpr COLORREF kRed = RGB(200, 20, 30);
constexpr COLORREF kBlue = RGB(10, 40, 220);
constexpr COLORREF kGreen = RGB(20, 180, 40);

// A 24-bit picture: a 10-pixel green frame around a blue inside.
void MakeFramedPicture(CJX_DIB* dib, int width, int height) {
  // A failed assertion leaves only this helper, not the test that called it. The assertion also
  // requires the helper to return void.
  ASSERT_TRUE(dib->Create(width, height, 24, 0));
  for (int y = 0; y < height; ++y) {
    BYTE* row = dib->GetLine(y);
    for (int x = 0; x < width; ++x) {
      // For the 60 by 40 picture used below, the blue inside covers x from 10 to 49 and y from 10
      // to 29. The frame is symmetric, so the picture looks the same whichever end the lines are
      // counted from.
      bool frame = x < 10 || y < 10 || x >= width - 10 || y >= height - 10;
      COLORREF c = frame ? kGreen : kBlue;
      // A 24-bit pixel is stored as blue, green, red. The green (20, 180, 40) becomes the bytes
      // 40, 180, 20.
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
}

// Exposes the protected erase handling.
class OpenDialog : public CJX_BeautyDialog {
 public:
  OpenDialog() : CJX_BeautyDialog(kTemplateId, nullptr) {}
  using CJX_BeautyDialog::CtlColor;
};

}  // namespace beauty_background_test

using beauty_test::BeautyDialogTest;
using beauty_test::kItemA;
using beauty_test::kItemB;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, SolidBackgroundFillsTheClientWithoutTheDefaultErase) {
  struct Case {
    const char* name;
    DWORD flags;
    COLORREF expected;
  };
  // The custom background flag alone doesn't bring the colour; the second case expects the
  // system's button face although a red is handed over. Only together with the solid erase flag
  // does the red appear, and composing off screen must not change the outcome.
  const Case cases[] = {
      {"custom and solid erase: the colour", JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND,
       beauty_background_test::kRed},
      {"custom only: the platform's erase", JXBDLG_FLG_CUSTOMBKGND, ::GetSysColor(COLOR_BTNFACE)},
      {"composed off screen first", JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_BACKBUFFERERASEBKGND,
       beauty_background_test::kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJX_BeautyDialog dialog(kTemplateId, nullptr);
    ASSERT_TRUE(dialog.Create(kTemplateId));
    dialog.ApplyDialogInit(c.flags, beauty_background_test::kRed);
    // The window already exists when the flags are set, so it has to be redrawn before its pixels
    // say anything about them.
    dialog.RedrawWindow();
    RECT client;
    dialog.GetClientRect(&client);
    // Away from the two items.
    EXPECT_EQ(c.expected, PixelAt(dialog.m_hWnd, client.right - 3, client.bottom - 3));
    EXPECT_EQ(c.expected, PixelAt(dialog.m_hWnd, 2, client.bottom / 2));
    dialog.DestroyWindow();
  }
}

TEST_F(BeautyDialogTest, BackgroundBitmapIsDrawnUnscaledOrInNineParts) {
  // Declared outside the loop because the dialogs get a pointer to it. It outlives each of them.
  CJX_DIB picture;
  beauty_background_test::MakeFramedPicture(&picture, 60, 40);
  struct Case {
    const char* name;
    DWORD flags;
    bool stretched;
  };
  const Case cases[] = {
      {"plain bitmap at the top-left", JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_CUSTOMBKGND, false},
      {"nine parts over the client", JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_CUSTOMBKGND |
                                         JXBDLG_FLG_GENERICDRAWING, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJX_BeautyDialog dialog(kTemplateId, nullptr);
    ASSERT_TRUE(dialog.Create(kTemplateId));
    dialog.ApplyDialogInit(c.flags, beauty_background_test::kRed, &picture, nullptr);
    dialog.RedrawWindow();
    RECT client;
    dialog.GetClientRect(&client);
    HWND h = dialog.m_hWnd;
    // These two points are the same in both cases: x = 1 lies in the left frame, and (12, 12) is
    // just inside the 10-pixel corner.
    EXPECT_EQ(beauty_background_test::kGreen, PixelAt(h, 1, 20));
    EXPECT_EQ(beauty_background_test::kBlue, PixelAt(h, 12, 12));
    if (c.stretched) {
      // The frame follows the client's edges; the inside is stretched blue.
      EXPECT_EQ(beauty_background_test::kGreen, PixelAt(h, client.right - 2, client.bottom - 2));
      // Twenty pixels in from the edges is beyond the 10-pixel frame. Blue here shows that the
      // frame kept its width while the inside grew.
      EXPECT_EQ(beauty_background_test::kBlue, PixelAt(h, client.right - 20, client.bottom - 20));
    } else {
      // Outside the picture the solid colour shows.
      EXPECT_EQ(beauty_background_test::kRed, PixelAt(h, client.right - 2, client.bottom - 2));
      // The point (55, 5) lies within the picture's 60 by 40 pixels, in the top frame, so the
      // picture is still drawn there at its own size.
      EXPECT_EQ(beauty_background_test::kGreen, PixelAt(h, 55, 5));
    }
    dialog.DestroyWindow();
  }
}

TEST_F(BeautyDialogTest, ControlColourBrushFollowsTheBackgroundColour) {
  beauty_background_test::OpenDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // Before a background colour is set there is no brush, and the null result says so.
  EXPECT_EQ(nullptr, dialog.CtlColor(nullptr, CTLCOLOR_DLG));
  dialog.ApplyDialogInit(JXBDLG_FLG_CUSTOMBKGND, beauty_background_test::kBlue);
  HBRUSH brush = dialog.CtlColor(nullptr, CTLCOLOR_DLG);
  ASSERT_NE(nullptr, brush);
  // The brush is read back through its description, so the test checks the colour itself and not
  // merely that some brush came back.
  LOGBRUSH lb{};
  ::GetObject(brush, sizeof(lb), &lb);
  EXPECT_EQ(beauty_background_test::kBlue, lb.lbColor);
  // The setter returns the colour that was in force before, here blue. The value -1 stands for no
  // colour, so afterwards the brush is null again.
  EXPECT_EQ(beauty_background_test::kBlue, dialog.SetBackgroundColor(static_cast<COLORREF>(-1)));
  EXPECT_EQ(nullptr, dialog.CtlColor(nullptr, CTLCOLOR_DLG));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, CachedBackgroundIsRebuiltOnResize) {
  CJX_DIB picture;
  beauty_background_test::MakeFramedPicture(&picture, 60, 40);
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // Nine-part drawing makes the picture depend on the client size, which is what lets a cached
  // copy become outdated.
  DWORD flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_GENERICDRAWING |
                JXBDLG_FLG_CACHE_BACKGROUND;
  dialog.ApplyDialogInit(flags, beauty_background_test::kRed, &picture, nullptr);
  RECT window;
  dialog.GetWindowRect(&window);
  // The window grows by 50 by 30 pixels. A picture kept from before would end that far short of
  // the new edges, and the point two pixels from the corner couldn't show its green frame.
  dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left + 50, window.bottom - window.top + 30,
                      SWP_NOMOVE | SWP_NOZORDER);
  dialog.RedrawWindow();
  RECT client;
  dialog.GetClientRect(&client);
  // The cached picture has the new size: its frame sits at the new edges.
  EXPECT_EQ(beauty_background_test::kGreen, PixelAt(dialog.m_hWnd, client.right - 2, client.bottom - 2));
  EXPECT_EQ(beauty_background_test::kBlue, PixelAt(dialog.m_hWnd, client.right - 20, client.bottom - 20));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, MemoryDrawingCopiesOnlyTheClipBoxFromTheLayer) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_USE_CONTROL_BLITTING,
                         beauty_background_test::kRed);
  // Control blitting switches memory drawing on. The dialog must also carry WS_CLIPCHILDREN, which
  // keeps its own painting off the areas of its children.
  EXPECT_TRUE(dialog.IsMemDCDrawingOn());
  EXPECT_TRUE(dialog.GetStyle() & WS_CLIPCHILDREN);
  RECT window;
  dialog.GetWindowRect(&window);
  // The size change makes the layer and paints the background into it.
  dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left + 2, window.bottom - window.top,
                      SWP_NOMOVE | SWP_NOZORDER);
  dialog.UpdateWindow();
  RECT client;
  dialog.GetClientRect(&client);
  HDC dc = ::GetDC(dialog.m_hWnd);
  // White wipes out the red already on the window, so red found later must come from the erase
  // message sent below.
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRect(dc, &client, white);
  ::DeleteObject(white);
  // Selecting a clip region copies it, so the region can be deleted straight away while the clip
  // of 20 by 20 pixels stays in force.
  HRGN clip = ::CreateRectRgn(0, 0, 20, 20);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
  // The message carries the device context in its first parameter. Sending it directly makes the
  // dialog erase through this clipped context.
  dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
  ::ReleaseDC(dialog.m_hWnd, dc);
  QImage image = JxReadWindowPixels(dialog.m_hWnd, true);
  // The point (5, 5) is inside the clip and has been copied from the layer. The point (40, 40) is
  // outside and must have kept the white.
  EXPECT_EQ(Rgb(beauty_background_test::kRed), image.pixel(5, 5));
  EXPECT_EQ(qRgb(255, 255, 255), image.pixel(40, 40));
  dialog.DestroyWindow();
}
