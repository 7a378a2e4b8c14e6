// The skin's progress bar as the program's own long-task displays draw it:
// the look read from the skin's progress bar pictures (the shipped skin, a
// skin of its own, a folder without templates), the same look the tempo
// dialogs' status line takes its fill from, and the pixels a bar draws.
#include "app/progress/SkinProgressBar.h"

#include "../frame/MainFrameFixture.h"
#include "app/progress/CProgressDlg1.h"
#include "core/files/ProgramFolders.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/legacy/WR_Status.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<COLORREF> Column(COLORREF top, COLORREF middle, COLORREF bottom, int rows) {
  std::vector<COLORREF> c(static_cast<size_t>(rows), middle);
  c.front() = top;
  c.back() = bottom;
  return c;
}

TEST(SkinProgressBar, TheLookIsTheSkinsProgressBarPicturesOrTheBuiltInOne) {
  const fs::path own = jxtest::ScratchDir("progress-look");
  const fs::path none = own / "none";
  fs::create_directories(none);
  jxtest::WriteFileText(own / "jxgui4_0_controls.ini",
                        "[general]\ndib1 = unlit.bmp\ndib2 = lit.bmp\n\n"
                        "[JXGUIEdit]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_CUSTOMCOLORS\n"
                        "textColor = 250, 240, 230\nbackgroundColor = 5, 6, 7\n\n"
                        "[JXGUIProgressBar]\ncontrolClass = CJX_PeakMeterCtrl\nbackgroundPeakmeterDib = dib1\n"
                        "ledPeakmeterDib = dib2\noptions = JXPM_OPT_PREGENERIC | JXPM_OPT_INIT\n"
                        "flags = JXP_HORIZONTAL\n");
  WriteBmp24(own / "unlit.bmp", 30, 6, [](int, int y) { return y == 0 ? 0x010203u : y == 5 ? 0x0A0B0Cu : 0x102030u; });
  WriteBmp24(own / "lit.bmp", 30, 6, [](int, int y) { return y == 0 ? 0x010203u : y == 5 ? 0x0A0B0Cu : 0x50B43Cu; });
  const ProgressBarLook builtIn = BuiltInProgressBarLook();
  struct Case {
    const char* name;
    ProgressBarLook look;
    std::vector<COLORREF> unlit;
    COLORREF litMiddle, text, litText;
  };
  const Case cases[] = {
      // The groove between a dark and a light edge, the amber fill; the edit
      // field's text over the groove, the groove's colour over the fill.
      {"the shipped skin", SkinProgressBarLook(), Column(RGB(24, 28, 36), RGB(28, 32, 42), RGB(104, 112, 128), 10),
       RGB(240, 163, 57), RGB(224, 228, 236), RGB(28, 32, 42)},
      {"a skin of its own", ReadProgressBarLook(own.string().c_str()),
       Column(RGB(1, 2, 3), RGB(16, 32, 48), RGB(10, 11, 12), 6), RGB(80, 180, 60), RGB(250, 240, 230),
       RGB(16, 32, 48)},
      {"no control templates", ReadProgressBarLook(none.string().c_str()), builtIn.unlit,
       builtIn.lit[builtIn.lit.size() / 2], builtIn.text, builtIn.litText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.look.unlit, c.unlit);
    ASSERT_EQ(c.look.lit.size(), c.unlit.size());
    EXPECT_EQ(c.look.lit.front(), c.unlit.front()) << "the fill keeps the groove's edges";
    EXPECT_EQ(c.look.lit.back(), c.unlit.back());
    EXPECT_EQ(c.look.lit[c.look.lit.size() / 2], c.litMiddle);
    EXPECT_EQ(c.look.text, c.text);
    EXPECT_EQ(c.look.litText, c.litText);
  }
  // Without its skin the program keeps the shipped skin's look, and the
  // tempo dialogs' status line fills in the same amber.
  const ProgressBarLook skin = SkinProgressBarLook();
  EXPECT_EQ(builtIn.unlit, skin.unlit);
  EXPECT_EQ(builtIn.lit, skin.lit);
  EXPECT_EQ(builtIn.text, skin.text);
  EXPECT_EQ(builtIn.litText, skin.litText);
  EXPECT_EQ(SkinStatusLineColours().bar, skin.lit[skin.lit.size() / 2]);
  EXPECT_EQ(SkinStatusLineColours().ground, skin.litText);
  fs::remove_all(own);
}

// A bar of any height keeps the pictures' edge rows and stretches the rows
// between; nothing is drawn outside its place, and the fill ends where asked.
TEST(SkinProgressBar, ABarOfAnyHeightKeepsTheEdgesAndFillsUpToItsColumn) {
  const ProgressBarLook look = BuiltInProgressBarLook();
  for (const int height : {6, 10, 20}) {
    SCOPED_TRACE(height);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 60, height + 4);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, 60, height + 4};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);
    DrawProgressBar(dc, RECT{5, 2, 55, 2 + height}, 25, look);
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < height + 4; ++y) {
        const bool inside = x >= 5 && x < 55 && y >= 2 && y < 2 + height;
        const COLORREF expected =
            !inside ? RGB(255, 255, 255) : ProgressBarRow(x < 25 ? look.lit : look.unlit, y - 2, height);
        ASSERT_EQ(::GetPixel(dc, x, y), expected) << x << "," << y;
      }
    EXPECT_EQ(ProgressBarRow(look.lit, 0, height), look.lit.front());
    EXPECT_EQ(ProgressBarRow(look.lit, height - 1, height), look.lit.back());
    EXPECT_EQ(ProgressBarRow(look.lit, height / 2, height), look.lit[look.lit.size() / 2]);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
  }
}

// The progress dialog's bar and the skin's own progress bar control, made
// from the shipped skin's template at the same size, show the same pixels at
// the start, half way and at the end.
TEST(SkinProgressBar, TheDialogsBarLooksAsTheSkinsProgressBarControl) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* templates = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(templates, nullptr);
  const auto* shipped = templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar");
  ASSERT_NE(shipped, nullptr);
  ASSERT_TRUE(shipped->pBackgroundDib && shipped->pLedDib);
  const int height = std::abs(static_cast<int>(shipped->pBackgroundDib->GetHeight()));
  constexpr int kWidth = 240;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr,
                              nullptr));
  CJXPeakMeterTemplate t = *shipped;
  t.dwOptions |= JXPM_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{10, 10, 10 + kWidth, 10 + height};
  auto skinned = std::make_unique<CJX_ProgressCtrl>();
  ASSERT_TRUE(skinned->ApplyControlTemplate(&parent, 900, &t));
  skinned->SetRange32(0, 100);
  HWND place = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 40, kWidth, height, parent.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(901)), nullptr, nullptr);
  ASSERT_NE(place, nullptr);
  CProgressDlgBar own;
  ASSERT_TRUE(own.SubclassWindow(place));
  own.SetLook(SkinProgressBarLook());
  own.SetRange32(0, 100);
  for (const int position : {0, 50, 100}) {
    SCOPED_TRACE(position);
    skinned->SetPos(position);
    own.SetPos(position);
    ::RedrawWindow(own.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::RedrawWindow(skinned->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const QImage a = JxReadWindowPixels(skinned->GetSafeHwnd(), true);
    const QImage b = JxReadWindowPixels(own.m_hWnd, true);
    ASSERT_EQ(a.width(), kWidth);
    ASSERT_EQ(a.height(), height);
    ASSERT_EQ(a.size(), b.size());
    // The skin's control lit where the dialog's bar is, and unlit beyond.
    const QRgb middle = a.pixel(0, height / 2);
    const COLORREF lit = SkinProgressBarLook().lit[static_cast<size_t>(height / 2)];
    EXPECT_EQ(RGB(qRed(middle), qGreen(middle), qBlue(middle)) == lit, position > 0);
    int differ = 0;
    for (int x = 0; x < a.width(); ++x)
      for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y) && differ++ < 5)
          ADD_FAILURE() << x << "," << y << ": the skin's " << std::hex << a.pixel(x, y) << ", the dialog's "
                        << b.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
  own.UnsubclassWindow();
  skinned.reset();
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
  JxDestroyThreadWindows();
}

}  // namespace
