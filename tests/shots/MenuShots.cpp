// Shots of the older skinned menu, the time-code edit and the quadrangle
// tracker: the File menu open with a command highlighted, its Burn submenu,
// time-code edits in three formats, a tracker over a picture.
#include "Shots.h"

#include "MenuShortcuts.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "gui/legacy/timecode/CSmpteEdit.h"
#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>

namespace shots {
namespace {

constexpr COLORREF kDialogBack = RGB(40, 44, 54);

// A window in the dialog colour that routes owner-drawn menus to its menu.
class Stage : public CWnd {
 public:
  Stage(CWnd* owner, int x, int y, int w, int h) {
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE, x, y, w, h,
             owner->GetSafeHwnd(), nullptr);
  }
  ~Stage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }
  TW_Menu* menu = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = 0;
    if (menu && menu->OnOwnerMessage(message, wParam, lParam, &r)) return r;
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  HBRUSH m_brush;
};

// The owner-drawn menu `id` with the command `highlighted` under the pointer.
void OwnerDrawnMenuShot(ShotRun& run, ShotFixture& f, UINT id, UINT highlighted) {
  const ProgramShortcuts shortcuts;
  // The menu outlives the window that passes it its owner's messages.
  TW_Menu menu;
  Stage stage(&f.owner, 40, 40, 300, 60);
  menu.LoadColors();
  menu.BuildFromResource(id, 0, TWM_DEFAULTFLAGS);
  menu.SetFontSizes(11, 11);
  stage.menu = &menu;
  std::deque<std::function<void(HWND)>> steps;
  steps.push_back([&](HWND popup) {
    RECT r{};
    GetClientRect(popup, &r);
    POINT p{40, 0};
    RECT item{};
    if (menu.GetItemRect(highlighted, &item)) p.y = (item.top + item.bottom) / 2;
    ClientToScreen(popup, &p);
    JxInputMouseMove(p);
  });
  steps.push_back([&](HWND popup) {
    UpdateWindow(popup);
    run.Grab(popup);
  });
  JxOnMenuIdle([&](HWND popup) {
    if (steps.empty()) return;
    auto step = steps.front();
    steps.pop_front();
    step(popup);
  });
  POINT at{60, 70};
  menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, &stage);
  JxOnMenuIdle(nullptr);
}

// The File menu with its second command highlighted.
void MenuShot(ShotFixture& f, ShotRun& run) { OwnerDrawnMenuShot(run, f, 979, 57601); }
// The Effects menu with the video style wizard highlighted.
void EffectsMenuShot(ShotFixture& f, ShotRun& run) { OwnerDrawnMenuShot(run, f, 1122, 34178); }

// The File menu's Burn submenu, opened by the mouse, with the disc menu
// background command highlighted.
void BurnMenuShot(ShotFixture& f, ShotRun& run) {
  const ProgramShortcuts shortcuts;
  // The menu outlives the window that passes it its owner's messages.
  TW_Menu menu;
  Stage stage(&f.owner, 40, 40, 300, 60);
  menu.LoadColors();
  menu.BuildFromResource(979, 0, TWM_DEFAULTFLAGS);
  menu.SetFontSizes(11, 11);
  stage.menu = &menu;
  // The mouse onto "Burn" (the popup that holds the command), which opens
  // it, then, once the submenu is drawn, onto the command; each step is done
  // when it answers true.
  HMENU burn = nullptr;
  for (int pos = 0; pos < ::GetMenuItemCount(menu.m_hMenu) && !burn; ++pos) {
    HMENU sub = ::GetSubMenu(menu.m_hMenu, pos);
    for (int i = 0; sub && i < ::GetMenuItemCount(sub); ++i)
      if (::GetMenuItemID(sub, i) == 34295) burn = sub;
  }
  auto hover = [](TW_Menu* owner, HWND popup, UINT id) {
    RECT item{};
    if (!owner || !owner->GetItemRect(id, &item)) return false;
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(popup, &p);
    JxInputMouseMove(p);
    return true;
  };
  std::deque<std::function<bool(HWND)>> steps;
  steps.push_back([&](HWND popup) {
    return hover(&menu, popup, static_cast<UINT>(reinterpret_cast<uintptr_t>(burn)));
  });
  steps.push_back([&](HWND popup) { return hover(menu.FindMenu(burn), popup, 34295); });
  steps.push_back([&](HWND popup) {
    UpdateWindow(popup);
    run.Grab(popup);
    return true;
  });
  int idles = 0;
  JxOnMenuIdle([&](HWND popup) {
    if (steps.empty()) return;
    if (steps.front()(popup) || ++idles > 200) {
      steps.pop_front();
      idles = 0;
    }
  });
  menu.TrackPopupMenu(TPM_RETURNCMD, 60, 70, &stage);
  JxOnMenuIdle(nullptr);
}

void TimeCodeShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 40, 40, 240, 110);
  static ProjectTimeInfo p25, p2997, pms;
  p25.periods = p2997.periods = pms.periods = 48000;
  p25.frameRate = 25.0;
  p25.timeFormat = TIMEFORMAT_SMPTE25;
  p2997.frameRate = 29.97;
  p2997.timeFormat = TIMEFORMAT_SMPTE30DF;
  pms.frameRate = 25.0;
  pms.timeFormat = TIMEFORMAT_MILLISECONDS;
  std::unique_ptr<CSmpteEdit> edits[3];
  const ProjectTimeInfo* projects[3] = {&p25, &p2997, &pms};
  const int64_t values[3] = {83 * 48000 + 12 * 1920, 3600 * 48000 + 25 * 48000, 12345 * 48};
  for (int i = 0; i < 3; ++i) {
    edits[i] = std::make_unique<CSmpteEdit>();
    edits[i]->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{20, 15 + i * 30, 220, 37 + i * 30}, &stage,
                     static_cast<UINT>(100 + i));
    edits[i]->SetColors(RGB(24, 26, 34), RGB(224, 228, 236), RGB(24, 26, 34), RGB(224, 228, 236));
    edits[i]->Init(projects[i], values[i], 0, nullptr);
  }
  JxPumpMessages();
  run.Grab(stage.GetSafeHwnd());
}

// A still of a landscape, as a picture the tracker is laid over: sky
// darkening upwards, a sun, a hill and the lake below it.
class LandscapeWnd : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    const int horizon = r.bottom * 3 / 5;
    for (int y = 0; y < horizon; y += 4) {
      HBRUSH band = ::CreateSolidBrush(RGB(60 + y * 120 / horizon, 110 + y * 100 / horizon, 190 + y * 50 / horizon));
      RECT row{0, y, r.right, std::min(y + 4, horizon)};
      ::FillRect(dc, &row, band);
      ::DeleteObject(band);
    }
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    HBRUSH sun = ::CreateSolidBrush(RGB(255, 226, 120));
    HGDIOBJ oldBrush = ::SelectObject(dc, sun);
    ::Ellipse(dc, r.right * 2 / 3, 24, r.right * 2 / 3 + 44, 68);
    HBRUSH lake = ::CreateSolidBrush(RGB(40, 84, 130));
    ::SelectObject(dc, lake);
    ::Rectangle(dc, 0, horizon, r.right + 1, r.bottom + 1);
    HBRUSH hill = ::CreateSolidBrush(RGB(62, 120, 64));
    ::SelectObject(dc, hill);
    const POINT slope[] = {{0, horizon + 1}, {0, horizon - 40}, {r.right / 4, horizon - 70}, {r.right / 2, horizon - 30},
                           {r.right * 3 / 4, horizon - 55}, {r.right, horizon - 20}, {r.right, horizon + 1}};
    ::Polygon(dc, slope, static_cast<int>(std::size(slope)));
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(sun);
    ::DeleteObject(lake);
    ::DeleteObject(hill);
    return 0;
  }
};

void TrackerShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 40, 40, 320, 240);
  LandscapeWnd target;
  target.CreateEx(0, AfxRegisterWndClass(0), "picture", WS_CHILD | WS_VISIBLE, 10, 10, 300, 220, stage.GetSafeHwnd(),
                  nullptr);
  CQuadrangleTracker tracker(&target);
  tracker.SetColors(RGB(0x33, 0x86, 0xFF), RGB(255, 255, 255));
  CQuadrangle q;
  q.FromInts(60, 40, 240, 60, 260, 190, 40, 170);
  tracker.SetPoints(q, TRUE);
  JxPumpMessages();
  run.Grab(stage.GetSafeHwnd());
  target.DestroyWindow();
}

std::vector<Shot> MenuShotTable() {
  return {
      {"menus-owner-drawn-file-menu", "Owner-drawn File menu, a command highlighted", MenuShot},
      {"menus-effects-menu", "The Effects menu, the video style wizard (Vistrelle..., Ctrl+Shift+M) highlighted",
       EffectsMenuShot},
      {"menus-file-burn-submenu", "The File menu's Burn submenu, \"Disc menu background...\" highlighted", BurnMenuShot},
      {"menus-time-code-edits", "Time-code edits: SMPTE 25, 29.97 drop frame, milliseconds", TimeCodeShot},
      {"menus-quadrangle-tracker", "Quadrangle tracker over a picture", TrackerShot},
  };
}

}  // namespace

const ShotGroup kMenuShots("52-menus", MenuShotTable);

}  // namespace shots
