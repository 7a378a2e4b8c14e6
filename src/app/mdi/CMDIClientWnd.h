// The window behind the movie windows: the main frame subclasses its MDI
// client with it, so that the ground between movie windows is the skin's
// dark grey and the client's two-pixel border is drawn from the frame's skin
// pieces instead of the system colours.
#pragma once

#include "gui/layout/CLayoutWnd.h"
#include "platform/mfc/Wnd.h"

class CDIB;
class CMDIFrameWnd;

// The ground colour between movie windows.
constexpr COLORREF kMdiClientGround = RGB(79, 86, 96);

// The skin pieces the border is drawn from: the frame's eight border
// placement slots (4 left, 5 top, 6 right, 7 bottom; 0 to 3 are not drawn
// here), and its arranger edge pieces.
struct MdiClientSkin {
  CDIB* placements[8] = {};
  CDIB* leftTop = nullptr;
  CDIB* left = nullptr;
  CDIB* leftBottom = nullptr;
  CDIB* bottom = nullptr;
  CDIB* rightBottom = nullptr;
  CDIB* rightTop = nullptr;
  CDIB* right = nullptr;
};
// The main frame hands its pieces over here (null: none, no border drawn).
using MdiClientSkinProvider = const MdiClientSkin* (*)();
void SetMdiClientSkinProvider(MdiClientSkinProvider provider);

class CMDIClientWnd : public CWnd {
  DECLARE_DYNAMIC(CMDIClientWnd)
 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CMDIClientLayoutWnd : public CLayoutWndTmpl<CMDIClientWnd, CLayoutWnd> {};

// Subclasses the frame's MDI client with the object (which the frame keeps)
// and joins the layout as "MDIClient" (id 4096); false without a client.
bool InstallMDIClientWindow(CMDIFrameWnd* frame, CMDIClientLayoutWnd* client);
