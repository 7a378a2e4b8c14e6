// Shots of the command pop-up menus: the document's tempo menu with the
// movie's tempo checked and the information bar's disc type menu with the
// chosen disc type checked, the movie window's cut and movie menus, each
// with an item under the pointer; and the colour dialog the time display's
// colours are chosen with, closed and with its mixing part.
#include "Shots.h"

#include "MenuShortcuts.h"

#include "gui/legacy/menu/TW_Menu.h"
#include "platform/ui/ColorDlg.h"
#include "platform/ui/FontDlg.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"

#include <cstdio>
#include <deque>
#include <functional>

namespace shots {
namespace {

constexpr COLORREF kStageBack = RGB(40, 44, 54);

// A window that routes the owner-drawn menu's messages to it.
class MenuStage : public CWnd {
 public:
  explicit MenuStage(CWnd* owner) {
    m_brush = CreateSolidBrush(kStageBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE, 40, 40, 300, 60,
             owner->GetSafeHwnd(), nullptr);
  }
  ~MenuStage() override {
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

void PopupShot(ShotFixture& f, ShotRun& run, UINT menuId, UINT checked, UINT hovered,
               const std::function<void(TW_Menu&)>& fill = nullptr) {
  const ProgramShortcuts shortcuts;
  // The menu outlives the window that passes it its owner's messages.
  TW_Menu menu;
  MenuStage stage(&f.owner);
  menu.LoadColors();
  ASSERT_TRUE(menu.BuildFromResource(menuId, 0, TWM_DEFAULTFLAGS));
  if (fill) fill(menu);
  menu.SetFontSizes(11, 11);
  if (checked) menu.CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
  stage.menu = &menu;
  std::deque<std::function<void(HWND)>> steps;
  steps.push_back([&](HWND popup) {
    POINT p{40, 0};
    RECT item{};
    if (menu.GetItemRect(hovered, &item)) p.y = (item.top + item.bottom) / 2;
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
  menu.TrackPopupMenu(TPM_RETURNCMD, 60, 70, &stage);
  JxOnMenuIdle(nullptr);
}

// Grabs the colour dialog once its modal loop runs, then closes it.
void ColorDialogShot(ShotRun& run, DWORD flags, COLORREF start) {
  static ShotRun* s_run;
  s_run = &run;
  JxUseManualClock(true);
  SetTimer(nullptr, 93, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND shown = GetActiveWindow();
    UpdateWindow(shown);
    s_run->Grab(shown);
    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
  });
  JxAdvanceClock(10);
  COLORREF custom[kCustomColorCount];
  for (COLORREF& c : custom) c = RGB(255, 255, 255);
  custom[0] = RGB(0, 0, 255);  // the time display's text colour, added before
  custom[1] = RGB(192, 192, 192);
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = start;
  cc.lpCustColors = custom;
  cc.Flags = flags;
  JxUseColorDialogWindows(true);
  ChooseColor(&cc);
  JxUseColorDialogWindows(false);
  JxUseManualClock(false);
}

// Grabs the font dialog once its modal loop runs, then closes it.
void FontDialogShot(ShotRun& run, COLORREF colour) {
  static ShotRun* s_run;
  s_run = &run;
  JxUseManualClock(true);
  SetTimer(nullptr, 94, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND shown = GetActiveWindow();
    UpdateWindow(shown);
    s_run->Grab(shown);
    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
  });
  JxAdvanceClock(10);
  LOGFONT font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
  font.lfHeight = -32;
  font.lfWeight = FW_BOLD;
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  cf.rgbColors = colour;
  JxUseFontDialogWindows(true);
  ChooseFont(&cf);
  JxUseFontDialogWindows(false);
  JxUseManualClock(false);
}

void TempoMenuShot(ShotFixture& f, ShotRun& run) { PopupShot(f, run, 526, 33232, 33235); }
void DiscTypeMenuShot(ShotFixture& f, ShotRun& run) { PopupShot(f, run, 1121, 34603, 34605); }
void CutMenuShot(ShotFixture& f, ShotRun& run) { PopupShot(f, run, 982, 0, 33483); }
// The movie menu as the document fills it: the open movies in place of the
// placeholder, the document's own movie checked.
void MovieMenuShot(ShotFixture& f, ShotRun& run) {
  PopupShot(f, run, 1119, 32855, 32856, [](TW_Menu& menu) {
    menu.DeleteMenu(33420, MF_BYCOMMAND);
    const char* names[] = {"Summer holiday.LRF", "Birthday party.LRF", "Harbour at dusk.LRF"};
    for (UINT i = 0; i < 3; ++i) menu.InsertItem(i, MF_BYPOSITION | MF_OWNERDRAW, 32854 + i, names[i]);
  });
}

std::vector<Shot> CommandMenuShotTable() {
  return {
      {"commands-tempo-menu", "Tempo pop-up menu: 120 BPM checked, 150 BPM under the pointer", TempoMenuShot},
      {"commands-disc-type-menu", "Disc type menu: DVD checked, VCD under the pointer", DiscTypeMenuShot},
      {"commands-cut-menu", "Cut menu of the scissors button: scene cuts, crops and the movie split",
       CutMenuShot},
      {"commands-movie-menu", "Movie menu: the open movies, the window's own checked, the next under the pointer",
       MovieMenuShot},
      {"commands-colour-dialog", "Colour dialog: basic and custom colours, the chosen basic colour framed",
       [](ShotFixture&, ShotRun& run) { ColorDialogShot(run, CC_RGBINIT | CC_ANYCOLOR, jxui::BasicColors()[10]); }},
      {"commands-font-dialog", "Font dialog: a bold face chosen at its size, the blue colour and the sample",
       [](ShotFixture&, ShotRun& run) { FontDialogShot(run, RGB(0, 0, 255)); }},
      {"commands-font-dialog-white", "Font dialog with white chosen, a title's usual colour: the sample on the field",
       [](ShotFixture&, ShotRun& run) { FontDialogShot(run, RGB(255, 255, 255)); }},
      {"commands-colour-dialog-mixing", "Colour dialog with its mixing part: field, light bar, swatch and numbers",
       [](ShotFixture&, ShotRun& run) {
         ColorDialogShot(run, CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, RGB(224, 96, 32));
       }},
  };
}

}  // namespace

const ShotGroup kCommandMenuShots("54-command-menus", CommandMenuShotTable);

}  // namespace shots
