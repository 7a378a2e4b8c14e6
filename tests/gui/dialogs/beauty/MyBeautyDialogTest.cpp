// The plain coloured dialog of older dialogs and the 3D frame helper.
#include "gui/dialogs/beauty/CMyBeautyDialog.h"

#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/beauty/Draw3DFrame.h"
#include "platform/mfc/Dc.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace my_beauty_dialog_test {

// Frame colours and ground differ from one another, so one pixel tells which colour argument of
// Draw3DFrame was used there, or that nothing was drawn.
constexpr COLORREF kFirst = RGB(250, 250, 250);
constexpr COLORREF kSecond = RGB(10, 20, 30);
constexpr COLORREF kPaper = RGB(90, 90, 200);

// Asks GDI for the brush's own description, so the brush returned by a colour message can be
// compared with a COLORREF. The structure starts zeroed: if GetObject fills in nothing, the result
// is 0, which is also black.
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
  // Not pressed, the second colour goes to the top and left edges and the first to the bottom and
  // right; pressed swaps the two. The last row has top 2 and bottom 3, so no row lies between the
  // two lines.
  const Case cases[] = {
      {"raised", 8, false, kSecond, kFirst, true},
      {"pressed", 8, true, kFirst, kSecond, true},
      {"one line high: no right edge", 3, false, kSecond, kFirst, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case draws into a new bitmap, so pixels of the case before cannot satisfy a check. The
    // screen DC only lends its format and is given back before drawing.
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(screen));
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    // A bitmap cannot be deleted while it is selected, so the old one is kept and selected again
    // before DeleteObject. Detach then takes the handle out of the CDC, which would otherwise
    // delete it a second time.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    dc.FillSolidRect(0, 0, 16, 16, kPaper);
    // The right and bottom arguments are inclusive: with right 10 the edge is drawn at x = 10, and
    // x = 11 keeps the paper colour.
    Draw3DFrame(&dc, 2, 2, 10, c.bottom, kFirst, kSecond, c.pressed);
    EXPECT_EQ(c.topLeft, dc.GetPixel(5, 2));               // top edge
    EXPECT_EQ(c.bottomRight, dc.GetPixel(5, c.bottom));    // bottom edge
    EXPECT_EQ(c.bottomRight, dc.GetPixel(2, c.bottom));    // the bottom line starts at the left edge
    EXPECT_EQ(kPaper, dc.GetPixel(11, 2));
    if (c.rightEdge) {
      EXPECT_EQ(c.topLeft, dc.GetPixel(2, 5));  // left edge
      EXPECT_EQ(c.bottomRight, dc.GetPixel(10, 5));
      // The upper right corner belongs to the right edge, not to the top one, and the right edge
      // does not reach above row 2.
      EXPECT_EQ(c.bottomRight, dc.GetPixel(10, 2));
      EXPECT_EQ(kPaper, dc.GetPixel(10, 1));
    } else {
      // Without a right edge the corner keeps the paper colour, which shows that the top line
      // itself stops before x = 10.
      EXPECT_EQ(kPaper, dc.GetPixel(10, 2));
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc.Detach());
  }
  Draw3DFrame(nullptr, 0, 0, 5, 5, kFirst, kSecond, false);  // no DC: nothing
}

// The constructor puts the skin's colours into the global pair and the destructor puts back what
// it found. Nested dialogs must therefore go in the reverse order of their making, which the
// explicit new and delete spell out.
TEST_F(BeautyDialogTest, PlainColouredDialogsPutTheGlobalColoursBack) {
  SetGlobalDialogColors(RGB(1, 2, 3), RGB(4, 5, 6));
  const PlainDialogColours skin = SkinPlainDialogColours();
  {
    auto* outer = new CMyBeautyDialog(kTemplateId);
    EXPECT_EQ(skin.ground, GetGlobalDialogBackgroundColor());
    auto* inner = new CMyBeautyDialog(kTemplateId);
    EXPECT_EQ(skin.field, GetGlobalDialogSecondColor());
    delete inner;
    // The inner dialog found the outer one's colours, so those come back here, not the pair set at
    // the start.
    EXPECT_EQ(skin.ground, GetGlobalDialogBackgroundColor());
    delete outer;
  }
  EXPECT_EQ(RGB(1, 2, 3), GetGlobalDialogBackgroundColor());
  EXPECT_EQ(RGB(4, 5, 6), GetGlobalDialogSecondColor());
  // The global pair outlives the test, so it is left at the class's built-in colours for the tests
  // that follow.
  SetGlobalDialogColors(CMyBeautyDialog::kBackground, CMyBeautyDialog::kSecond);
}

TEST_F(BeautyDialogTest, PlainColouredDialogPaintsAndColoursItsControls) {
  CMyBeautyDialog dialog(kTemplateId);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.RedrawWindow();
  RECT client;
  dialog.GetClientRect(&client);
  const PlainDialogColours skin = dialog.Colours();
  // The client rectangle's right and bottom lie just outside the area, so minus 2 is the last
  // pixel but one.
  EXPECT_EQ(skin.ground, PixelAt(dialog.m_hWnd, client.right - 2, client.bottom - 2));

  HDC dc = ::GetDC(dialog.m_hWnd);
  HWND item = ::GetDlgItem(dialog.m_hWnd, beauty_test::kItemA);
  struct Case {
    UINT message;
    COLORREF brush, text, back;
  };
  // Edits and list boxes wear the field colours, statics the ground. One and the same item is sent
  // with each message, so the message number decides the answer.
  const Case cases[] = {
      {WM_CTLCOLOREDIT, skin.field, skin.fieldText, skin.field},
      {WM_CTLCOLORLISTBOX, skin.field, skin.fieldText, skin.field},
      {WM_CTLCOLORSTATIC, skin.ground, skin.text, skin.ground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The handler returns the brush and also sets the text and background colours on the DC it is
    // handed, which is why the same DC is read afterwards.
    auto brush = reinterpret_cast<HBRUSH>(
        dialog.SendMessage(c.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(item)));
    EXPECT_EQ(c.brush, my_beauty_dialog_test::BrushColour(brush));
    EXPECT_EQ(c.text, ::GetTextColor(dc));
    EXPECT_EQ(c.back, ::GetBkColor(dc));
  }
  ::ReleaseDC(dialog.m_hWnd, dc);
  dialog.DestroyWindow();
}

// A plain coloured dialog wears the skin's dialog colours: the ground of its
// dialog template, the text of its dialog text, the ground and text of its
// edit field; without the skin's control templates the built-in ones.
TEST_F(BeautyDialogTest, PlainColouredDialogsTakeTheSkinsDialogColours) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path own = fs::temp_directory_path() / ("jx-plain-skin-" + std::to_string(::getpid()));
  const fs::path none = own / "none";
  fs::create_directories(none);
  {
    // The inner block closes the stream, so the text is on disk before it is read.
    std::ofstream file(own / "jxgui4_0_controls.ini");
    file << "[general]\n\n"
            "[JXGUIDialog]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_INIT\n"
            "backgroundColor = 10, 20, 30\n\n"
            "[JXGUIRequesterText]\ncontrolClass = CJX_Static\noptions = JXS_OPT_INIT\ntextColor = 200, 210, 220\n\n"
            "[JXGUIEdit]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_CUSTOMCOLORS\ntextColor = 250, 240, 230\n"
            "backgroundColor = 5, 6, 7\n";
  }
  struct Case {
    const char* name;
    PlainDialogColours colours;
    COLORREF ground, text, field, fieldText;
  };
  // The colours are read while this table is built, so both folders must be ready by now. The last
  // row's folder is empty and gives the background constant with black text and the second
  // constant with white text.
  const Case cases[] = {
      {"the shipped skin", SkinPlainDialogColours(), RGB(40, 44, 54), RGB(224, 228, 236), RGB(28, 32, 42),
       RGB(224, 228, 236)},
      {"a skin of its own", ReadPlainDialogColours(own.string().c_str()), RGB(10, 20, 30), RGB(200, 210, 220),
       RGB(5, 6, 7), RGB(250, 240, 230)},
      {"no control templates", ReadPlainDialogColours(none.string().c_str()), CMyBeautyDialog::kBackground,
       RGB(0, 0, 0), CMyBeautyDialog::kSecond, RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.colours.ground, c.ground);
    EXPECT_EQ(c.colours.text, c.text);
    EXPECT_EQ(c.colours.field, c.field);
    EXPECT_EQ(c.colours.fieldText, c.fieldText);
  }
  fs::remove_all(own);
}
