// The transport part of the main monitor: the buttons under the picture,
// made with the window or, when the skin asks for it, right after, and the
// commands of the transport controls, which it answers before the monitor.
#pragma once

#include "monitor/graphics/CGraphics.h"

class CCmdUI;
struct ProjektInfo;

// Posted by the monitor to itself to make its transport buttons late.
constexpr UINT WM_TRANSPORT_LATE_CREATION = 0x909;

constexpr UINT ID_TRANSPORT_FULL_SCREEN = 34765;
constexpr UINT ID_TRANSPORT_STOP_PREVIEW = 34771;
constexpr UINT ID_TRANSPORT_PREVIOUS_OBJECT = 34783;
constexpr UINT ID_TRANSPORT_NEXT_OBJECT = 34784;

class CNewDururWindowCGraph {
 public:
  explicit CNewDururWindowCGraph(CGraphics* host) : m_pHost(host) {}
  virtual ~CNewDururWindowCGraph() = default;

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
class CNewDururGraphicsWithPositionHelper : public CGraphicsLayoutWnd, public CNewDururWindowCGraph {
 public:
  explicit CNewDururGraphicsWithPositionHelper(CWnd* parent)
      : CGraphicsLayoutWnd(parent), CNewDururWindowCGraph(this) {}
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // When the layout's windows changed, the bottom margin becomes the
  // transport part's height again and the buttons are placed anew.
  void OnLayoutShow(uint32_t updateFlags, bool maximized) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LONG TransportPartHeight() const override { return GetTransportHeight(); }
};
