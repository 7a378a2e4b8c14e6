// The transport part of the main monitor: the buttons under the picture,
// made with the window or, when the skin asks for it, right after, and the
// commands of the transport controls, which it answers before the monitor.
#pragma once

#include <memory>
#include <string>

#include "core/system/ServiceSlot.h"
#include "monitor/graphics/CGraphics.h"

class CCmdUI;
struct ProjektInfo;

// Posted by the monitor to itself to make its transport buttons late.
constexpr UINT WM_TRANSPORT_LATE_CREATION = 0x909;

constexpr UINT ID_TRANSPORT_FULL_SCREEN = 34765;
constexpr UINT ID_TRANSPORT_STOP_PREVIEW = 34771;
constexpr UINT ID_TRANSPORT_PREVIOUS_OBJECT = 34783;
constexpr UINT ID_TRANSPORT_NEXT_OBJECT = 34784;

// The transport bar a higher library lays under the monitor's picture (the
// buttons, the shuttle knob, the jog wheel, the position fader and the time
// display of the monitor's skin). The monitor hands it its creation, size,
// paint, command and notification messages; without one the monitor shows
// the plain button row of its own skin.
class MonitorTransportBar {
 public:
  virtual ~MonitorTransportBar() = default;
  // Read at the monitor's creation: the controls come with message 0x909.
  virtual bool WantsLateCreation() = 0;
  // False when a picture of the bar could not be loaded.
  virtual bool CreateControls() = 0;
  virtual void Relayout() = 0;
  // The bar's share of the client area at the bottom; 0 without controls.
  virtual LONG GetTransportHeight() = 0;
  virtual bool HasControls() const = 0;
  // Paints the bar's background and keeps the rest of the painting off it.
  virtual void PaintBackground(HDC dc) = 0;
  // A command or its state update (CN_UPDATE_COMMAND_UI with the CCmdUI in
  // extra): true when the bar took it.
  virtual bool OnCmdMsg(UINT id, int code, void* extra) = 0;
  // The controls' notifications to the monitor (WM_COMMAND codes, the
  // fader's messages and the tip requests of WM_NOTIFY): true when the bar
  // took it.
  virtual bool OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // True when the keys belong to a running shuttle, not to the monitor.
  virtual bool KeysBelongToShuttle() = 0;
  // A key message before the monitor translates it: true when the bar
  // handed it on (to the movie's view, or to the main frame in the name of
  // the active movie window).
  virtual bool PreTranslateMessage(MSG* msg) = 0;
  // A control's status line text and tip, the tip with the keyboard
  // shortcut of the control's command; false for an id that is none of the
  // bar's or a control without text.
  virtual bool TipText(int id, std::string* status, std::string* tip) = 0;
  // Shows or hides the whole bar.
  virtual void ShowBar(bool show) = 0;
  // Gives the monitor the lower margin of the bar's present height before a
  // layout places the monitor; the picture takes the room the margin leaves
  // in the window as it stands.
  virtual void FitMarginBeforeLayout() = 0;
};

struct MonitorTransportServices {
  // The bar for the monitor (owned by it); null: the plain row.
  MonitorTransportBar* (*makeTransportBar)(CGraphics* monitor) = nullptr;
};
ServiceSlot<MonitorTransportServices>& MonitorTransportServiceSlot();

// The plain button row of the monitor's skin, used when no transport bar
// is installed.
class CMonitorButtonRow {
 public:
  explicit CMonitorButtonRow(CGraphics* host) : m_pHost(host) {}
  virtual ~CMonitorButtonRow() = default;

  // Makes the buttons and gives them the loaded skin's pictures; false when
  // none could be made.
  bool CreateTransportControls(const void* createData);
  void LayoutTransportControls();
  // The height of the transport part: the monitor's bottom margin in the
  // normal layout.
  LONG GetTransportHeight() const;
  // A command (code 0, or a button's press 1241 and release 1242) or the
  // update of its state (CN_UPDATE_COMMAND_UI with the CCmdUI in extra):
  // true when the transport part took it.
  bool RouteTransportCommand(UINT id, int code, void* extra, BOOL* result);
  int GetTransportSkinInt(const char* key, int fallback) const;

 private:
  CGraphics* m_pHost;
};

// The previous or next object on the current object's track becomes the
// only selected and the current one, with the start marker at its start;
// with a state to update, only enables it when there is one.
bool SelectNeighbourObject(bool next, CCmdUI* state);

// The global monitor: the monitor in the layout with its transport part.
class CNewDururGraphicsWithPositionHelper : public CGraphicsLayoutWnd, public CMonitorButtonRow {
 public:
  explicit CNewDururGraphicsWithPositionHelper(CWnd* parent);
  ~CNewDururGraphicsWithPositionHelper() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  MonitorTransportBar* GetTransportBar() const { return m_pBar.get(); }
  // When the layout's windows changed, the bottom margin becomes the
  // transport part's height again and the buttons are placed anew.
  void OnLayoutShow(uint32_t updateFlags, bool maximized) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LONG TransportPartHeight() const override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PaintTransportPart(HDC dc) override;
  bool TransportTipText(int id, std::string* status, std::string* tip) override {
    return m_pBar && m_pBar->TipText(id, status, tip);
  }
  void OnTransportPartShown(bool show) override {
    if (m_pBar) m_pBar->ShowBar(show);
  }

 private:
  std::unique_ptr<MonitorTransportBar> m_pBar;
};
