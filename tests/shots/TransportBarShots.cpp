// Shots of the transport bar under the main monitor, on the program's skin:
// the normal bar over a movie, the extended one with the jog wheel, the
// shuttle knob and the insert button, and the bar of the record work mode,
// where the extended bar's controls go and the full-screen button stands in
// the extended bar button's place.
#include "Shots.h"

#include "arranger/view/ViewShellServices.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Wnd.h"
#include "core/settings/ProgramSettings.h"
#include "records/Projekt.h"
#include "settings/transport/TransportShuttle.h"
#include "settings/transport/TransportWindow.h"

namespace shots {
namespace {

// The window under the bar, painting what the monitor paints around it.
class BarHost : public CWnd {
 public:
  CNewDururWindowCGraph* bar = nullptr;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (bar && !info && bar->OnCmdMsg(id, code, extra)) return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, info);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ERASEBKGND && bar) {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int saved = SaveDC(dc);
      bar->PaintBackground(dc);
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      HBRUSH ground = CreateSolidBrush(RGB(24, 28, 36));
      FillRect(dc, &client, ground);
      DeleteObject(ground);
      RestoreDC(dc, saved);
      return 1;
    }
    if (bar && message == WM_COMMAND && bar->OnControlMessage(message, wParam, lParam)) return 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

ProjektInfo* g_movie = nullptr;

// The work mode the bar sees (the record work mode is 0).
int g_workMode = 1;

void TransportBarShot(ShotFixture& f, ShotRun& run, bool extended, bool record = false) {
  g_movie = f.movie;
  g_workMode = record ? 0 : 1;
  const ViewShellServices savedView = ViewShellServiceSlot().Get();
  // The edit screen's bar, or the record screen's (a program without a
  // main window answers the record screen).
  ViewShellServiceSlot().Update([](ViewShellServices& s) { s.workMode = [] { return g_workMode; }; });
  f.movie->pi_Size = 48000 * 90;
  f.movie->pi_TimeFormat = 13;
  SetCursorEntry(f.movie, nullptr, MARKER_START, 48000 * 34 + 48000 / 25 * 12);
  const ShellServices saved =
      ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return g_movie; }; });
  const MonitorGeometry geometry = GetMonitorGeometry();
  const bool wanted = DururExtendedWanted();
  DururExtendedWanted() = extended;
  {
    BarHost host;
    host.CreateEx(0, AfxRegisterWndClass(0), "transport", WS_POPUP | WS_VISIBLE, 40, 40, 480,
                  extended && !record ? 80 : 52,
                  f.owner.GetSafeHwnd(), nullptr);
    CNewDururWindowCGraph bar(&host, nullptr);
    host.bar = &bar;
    bar.CreateControls();
    ProgramSettings.GetLastTrakoId = 34663;
    host.UpdateDialogControls(&host, FALSE);
    host.Invalidate(TRUE);
    JxPumpMessages();
    run.Grab(host.m_hWnd);
    host.bar = nullptr;
    host.DestroyWindow();
    JxPumpMessages();
  }
  DururExtendedWanted() = wanted;
  GetMonitorGeometry() = geometry;
  ShellServiceSlot().Exchange(saved);
  ViewShellServiceSlot().Exchange(savedView);
  g_movie = nullptr;
}

std::vector<Shot> TransportBarShotTable() {
  return {
      {"transport-bar", "Transport bar under the monitor: winding, play and take buttons, fader and time display",
       [](ShotFixture& f, ShotRun& run) { TransportBarShot(f, run, false); }},
      {"transport-bar-extended", "Extended transport bar: the jog wheel, the shuttle knob and the insert button",
       [](ShotFixture& f, ShotRun& run) { TransportBarShot(f, run, true); }},
      {"transport-bar-record",
       "Transport bar in the record work mode: no extended bar, the full-screen button in the extended button's place",
       [](ShotFixture& f, ShotRun& run) { TransportBarShot(f, run, true, true); }},
  };
}

const ShotGroup kTransportBarShots("79-transport-bar", TransportBarShotTable);

}  // namespace
}  // namespace shots
