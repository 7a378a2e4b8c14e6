// Shots of the painting pieces: a frame whose caption its owner draws, the
// icon static, the big drag cursor made from its skin picture over a track
// and the warning after a frozen sound output.
#include "Shots.h"

#include <QImage>

#include "audio/output/CaptionPainter.h"
#include "audio/playback/FreezeWarning.h"
#include "core/system/Requesters.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"
#include "platform/gdi/GdiSurface.h"
#include "arranger/input/BigCursor.h"
#include "video/bitmaps/dib/BitmapPaint.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibServices.h"
#include "video/bitmaps/dib/IconStatic.h"

namespace shots {
namespace {

// Paints small pieces and grabs each: a caption drawn on request, an icon in a static control, a
// requester and a drag cursor cut from a skin. The icon and the skin are computed pixel by pixel.
// The caption frame and the cursor skin share the accent colour. The DIB services, the skin
// pointer and the requester hook are global, so the shots that replace them put them back at their
// end.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kDimText = RGB(150, 156, 168);
constexpr COLORREF kAccent = RGB(232, 150, 40);
// The number given to CCaptionPainter::Install and the one WindowProc tests for must be the same,
// or the frame never draws its caption.
constexpr UINT kPaintCaption = WM_USER + 310;

// A frame that draws its caption dark, with an accent bar when active.
class CaptionFrame : public CWnd {
 public:
  explicit CaptionFrame(CWnd* owner) {
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "Summer holiday - Movie", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
             60, 60, 420, 160, owner->GetSafeHwnd(), nullptr);
  }
  // The window goes first, because its class paints the background with m_brush.
  ~CaptionFrame() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kPaintCaption) return CWnd::WindowProc(message, wParam, lParam);
    // The request in lParam brings the device context and the size to fill, with the origin at
    // 0,0; a nonzero wParam means the frame is active.
    auto* request = reinterpret_cast<CaptionPaintRequest*>(lParam);
    if (!request) return 0;
    HDC dc = request->dc->m_hDC;
    RECT all{0, 0, request->width, request->height};
    HBRUSH back = CreateSolidBrush(RGB(28, 31, 38));
    FillRect(dc, &all, back);
    DeleteObject(back);
    if (wParam) {
      // Covers the two lowest rows of the caption: at a height of 20 it runs from 18 to 20.
      RECT bar{0, request->height - 2, request->width, request->height};
      HBRUSH accent = CreateSolidBrush(kAccent);
      FillRect(dc, &bar, accent);
      DeleteObject(accent);
    }
    char title[128] = {};
    ::GetWindowText(m_hWnd, title, sizeof title);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, wParam ? kText : kDimText);
    // The negative height asks for 12 pixels of character height rather than of cell height.
    HFONT font = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(dc, font);
    RECT text{8, 0, request->width - 8, request->height};
    ::DrawText(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // A font must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
    return 0;
  }

 private:
  HBRUSH m_brush;
};

// Sending WM_NCACTIVATE directly has the caption drawn in either state without activating another
// window. The two pictures differ in the accent bar and the text colour. The painter is declared
// after the frame and so is destroyed while the window still exists.
void CaptionShot(ShotFixture& f, ShotRun& run) {
  CaptionFrame frame(&f.owner);
  CCaptionPainter painter;
  painter.Install(frame.m_hWnd, kPaintCaption);
  ::SendMessage(frame.m_hWnd, WM_NCACTIVATE, TRUE, 0);
  run.Grab(frame.m_hWnd);
  ::SendMessage(frame.m_hWnd, WM_NCACTIVATE, FALSE, 0);
  run.Grab(frame.m_hWnd, "-inactive");
}

// A 32 × 32 film icon: a frame with sprocket holes around an accent picture.
QImage FilmIcon() {
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  for (int y = 2; y < 30; ++y)
    for (int x = 3; x < 29; ++x) {
      // The holes lie in the columns 3 to 6 and 25 to 28, two rows high in every five: at x = 5,
      // row 8 is a hole (8 % 5 = 3) and row 10 is frame.
      const bool hole = (x < 7 || x > 24) && (y % 5 == 3 || y % 5 == 4);
      const bool picture = x >= 9 && x <= 22 && y >= 6 && y <= 25;
      icon.setPixel(x, y, hole ? qRgba(0, 0, 0, 0) : picture ? qRgb(232, 150, 40) : qRgb(200, 204, 214));
    }
  return icon;
}

void IconStaticShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 60, 60);
  HICON icon = GdiCreateIconFromImage(FilmIcon(), POINT{0, 0}, true);
  CIconStatic picture;
  // From 14 to 46 is 32 pixels, the size of the icon, which leaves 14 on every side of the
  // 60-pixel stage.
  ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE, RECT{14, 14, 46, 46}, &stage, 700));
  picture.SetIconHandle(icon);
  run.Grab(stage.m_hWnd);
  // The control still holds the icon's handle, so it goes before the icon is destroyed.
  picture.DestroyWindow();
  DestroyIcon(icon);
}

// The picture is taken inside ShowDirectSoundFreezeWarning: the hook grabs the box and posts a
// click on its second button, which makes the call return false.
void FreezeWarningShot(ShotFixture&, ShotRun& run) {
  InstallSkinnedRequesters();
  RequesterOpenedHook before = SetRequesterOpenedHook([&run](CReqJXGUI& box) {
    run.Grab(box.GetSafeHwnd());
    PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(JxReqId::kButton2, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(box.GetSafeHwnd(), JxReqId::kButton2)));
  });
  EXPECT_FALSE(ShowDirectSoundFreezeWarning());
  SetRequesterOpenedHook(before);
}

// The big cursor's skin: an accent frame with rounded corners around a dim
// translucent-looking middle, 24 × 24.
CDIB* g_CursorSkin = nullptr;
// The services fetch the skin through a function without arguments, so the bitmap has to be
// reached through a global.
const CDIB* CursorSkin() { return g_CursorSkin; }

void FillSkin(CDIB& skin) {
  ASSERT_TRUE(skin.Create(24, 24, 24, 0));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      // Inside the 4 × 4 corner squares dx and dy count outwards from 0 to 3; elsewhere they are
      // -1. The sum rounds the corner: pixel (0,0) gives 6 and lies outside, (1,1) gives 4 and is
      // border, (2,2) gives 2 and belongs to the middle.
      const int dx = x < 4 ? 3 - x : x > 19 ? x - 20 : -1, dy = y < 4 ? 3 - y : y > 19 ? y - 20 : -1;
      const bool outside = dx >= 0 && dy >= 0 && dx + dy > 4;
      const bool border = !outside && (x < 2 || x > 21 || y < 2 || y > 21 || (dx >= 0 && dy >= 0 && dx + dy >= 3));
      // The pixels outside take the colour of the first track in BigCursorShot, since a 24-bit
      // bitmap has no transparency of its own.
      const COLORREF c = outside ? RGB(52, 58, 70) : border ? kAccent : RGB(92, 80, 62);
      BYTE* p = skin.GetPixelAddress(x, y);
      // A 24-bit DIB stores its pixels as blue, green, red.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
}

void BigCursorShot(ShotFixture& f, ShotRun& run) {
  CDIB skin;
  FillSkin(skin);
  // Points at a local bitmap, so it is cleared again before the function returns.
  g_CursorSkin = &skin;
  DibServices services;
  services.bigCursorSkin = CursorSkin;
  const DibServices before = SetDibServices(services);
  Stage stage(&f.owner, 320, 130);
  HDC dc = ::GetDC(stage.m_hWnd);
  // Two tracks of an arranger.
  const COLORREF tracks[2] = {RGB(52, 58, 70), RGB(46, 51, 62)};
  // The tracks cover 10 to 62 and 66 to 118: each is 52 high, with a gap of 4 between them.
  for (int i = 0; i < 2; ++i) {
    HBRUSH b = CreateSolidBrush(tracks[i]);
    RECT r{0, 10 + 56 * i, 320, 62 + 56 * i};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // A cursor of a clip's size on the first track, a thin one on the second.
  struct Place {
    // In stage coordinates. The first cursor is 160 × 44; the second is 100 × 6, lower than the
    // 24-pixel skin it is made from.
    RECT rect;
  } places[] = {{{24, 14, 184, 58}}, {{200, 90, 300, 96}}};
  for (const Place& p : places) {
    CBigCursor cursor;
    ASSERT_TRUE(cursor.CreateFromSkin(dc, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom));
    // As large as the target, so the cursor's bitmap is copied without scaling.
    const RECT source{0, 0, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top};
    BlitOrStretchBitmap(dc, &p.rect, cursor.GetCursorBitmap(), &source);
  }
  ::ReleaseDC(stage.m_hWnd, dc);
  // The tracks and cursors were drawn straight onto the window and no paint handler would draw
  // them again, so no messages are pumped before the grab.
  run.Grab(stage.m_hWnd);
  SetDibServices(before);
  g_CursorSkin = nullptr;
}

std::vector<Shot> DibPaintShotTable() {
  return {
      {"caption-painter", "Frame caption drawn by its owner: active, and inactive", CaptionShot},
      {"icon-static", "Icon static: a film icon at its own size", IconStaticShot},
      {"big-cursor", "Big drag cursor over two tracks: a clip's size, and a thin one made of three slices",
       BigCursorShot},
      {"freeze-warning", "Warning after the sound output froze during playback", FreezeWarningShot},
  };
}

const ShotGroup kDibPaintShots("40-dibpaint", DibPaintShotTable);

}  // namespace
}  // namespace shots
