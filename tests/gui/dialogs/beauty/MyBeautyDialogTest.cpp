// The plain coloured dialog of older dialogs and the 3D frame helper.
#include "gui/dialogs/beauty/CMyBeautyDialog.h"

#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/beauty/Draw3DFrame.h"
#include "platform/mfc/Dc.h"

namespace my_beauty_dialog_test {

constexpr COLORREF kFirst = RGB(250, 250, 250);
constexpr COLORREF kSecond = RGB(10, 20, 30);
constexpr COLORREF kPaper = RGB(90, 90, 200);

COLORREF BrushColour(HBRUSH brush) {
  LOGBRUSH lb{};
  ::GetObject(brush, sizeof(lb), &lb);
  return lb.lbColor;
}

}  // namespace my_beauty_dialog_test

using beauty_test::BeautyDialogTest;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, ThreeDFrameDrawsLightAndDarkEdges) {
  using my_beauty_dialog_test::kFirst;
  using my_beauty_dialog_test::kPaper;
  using my_beauty_dialog_test::kSecond;
  struct Case {
    const char* name;
    int bottom;
    bool pressed;
    COLORREF topLeft, bottomRight;
    bool rightEdge;
  };
  const Case cases[] = {
      {"raised", 8, false, kSecond, kFirst, true},
      {"pressed", 8, true, kFirst, kSecond, true},
      {"one line high: no right edge", 3, false, kSecond, kFirst, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(screen));
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    dc.FillSolidRect(0, 0, 16, 16, kPaper);
    Draw3DFrame(&dc, 2, 2, 10, c.bottom, kFirst, kSecond, c.pressed);
    EXPECT_EQ(c.topLeft, dc.GetPixel(5, 2));               // top edge
    EXPECT_EQ(c.bottomRight, dc.GetPixel(5, c.bottom));    // bottom edge
    EXPECT_EQ(c.bottomRight, dc.GetPixel(2, c.bottom));    // the bottom line starts at the left edge
    EXPECT_EQ(kPaper, dc.GetPixel(11, 2));
    if (c.rightEdge) {
      EXPECT_EQ(c.topLeft, dc.GetPixel(2, 5));  // left edge
      EXPECT_EQ(c.bottomRight, dc.GetPixel(10, 5));
      EXPECT_EQ(c.bottomRight, dc.GetPixel(10, 2));
      EXPECT_EQ(kPaper, dc.GetPixel(10, 1));
    } else {
      EXPECT_EQ(kPaper, dc.GetPixel(10, 2));
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc.Detach());
  }
  Draw3DFrame(nullptr, 0, 0, 5, 5, kFirst, kSecond, false);  // no DC: nothing
}

TEST_F(BeautyDialogTest, PlainColouredDialogsPutTheGlobalColoursBack) {
  SetGlobalDialogColors(RGB(1, 2, 3), RGB(4, 5, 6));
  {
    auto* outer = new CMyBeautyDialog(kTemplateId);
    EXPECT_EQ(CMyBeautyDialog::kBackground, GetGlobalDialogBackgroundColor());
    auto* inner = new CMyBeautyDialog(kTemplateId);
    EXPECT_EQ(CMyBeautyDialog::kSecond, GetGlobalDialogSecondColor());
    delete inner;
    EXPECT_EQ(CMyBeautyDialog::kBackground, GetGlobalDialogBackgroundColor());
    delete outer;
  }
  EXPECT_EQ(RGB(1, 2, 3), GetGlobalDialogBackgroundColor());
  EXPECT_EQ(RGB(4, 5, 6), GetGlobalDialogSecondColor());
  SetGlobalDialogColors(CMyBeautyDialog::kBackground, CMyBeautyDialog::kSecond);
}

TEST_F(BeautyDialogTest, PlainColouredDialogPaintsAndColoursItsControls) {
  CMyBeautyDialog dialog(kTemplateId);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.RedrawWindow();
  RECT client;
  dialog.GetClientRect(&client);
  EXPECT_EQ(CMyBeautyDialog::kBackground, PixelAt(dialog.m_hWnd, client.right - 2, client.bottom - 2));

  HDC dc = ::GetDC(dialog.m_hWnd);
  HWND item = ::GetDlgItem(dialog.m_hWnd, beauty_test::kItemA);
  struct Case {
    UINT message;
    COLORREF brush, text, back;
  };
  const Case cases[] = {
      {WM_CTLCOLOREDIT, CMyBeautyDialog::kSecond, RGB(255, 255, 255), CMyBeautyDialog::kSecond},
      {WM_CTLCOLORLISTBOX, CMyBeautyDialog::kSecond, RGB(255, 255, 255), CMyBeautyDialog::kSecond},
      {WM_CTLCOLORSTATIC, CMyBeautyDialog::kBackground, RGB(0, 0, 0), CMyBeautyDialog::kBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto brush = reinterpret_cast<HBRUSH>(
        dialog.SendMessage(c.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(item)));
    EXPECT_EQ(c.brush, my_beauty_dialog_test::BrushColour(brush));
    EXPECT_EQ(c.text, ::GetTextColor(dc));
    EXPECT_EQ(c.back, ::GetBkColor(dc));
  }
  ::ReleaseDC(dialog.m_hWnd, dc);
  dialog.DestroyWindow();
}
