// The main tool bar along the frame's top edge: a dialog bar that hosts the
// top tool dialog (the menu buttons, the work-screen buttons and the work
// display, all from a tool bar skin file of "Bitmaps/jxgui.4.0/mainscreen/").
// Its height is the skin's; the work display is the skin's control 5830. It
// leaves presses on the frame's caption buttons, which it draws over itself,
// to the frame.
#pragma once

#include <string>

#include "app/frame/bars/COldWorkDisplay.h"
#include "app/frame/bars/CToolDialogBarBase.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"

class CToolDialogTop;

constexpr UINT kMainToolBarTemplate = 1468;
constexpr UINT kMainToolBarId = 1692;
constexpr UINT kMainToolBarStyle = 0x2800;  // top, border at the bottom
constexpr const char* kMainScreenSkinFolder = "Bitmaps/jxgui.4.0/mainscreen/";

class CJXGUIToolBar : public CToolDialogBarBase, public CJX_BeautyDialogDesignerListener, public COldWorkDisplay {
  DECLARE_DYNAMIC(CJXGUIToolBar)
 public:
  CJXGUIToolBar();
  ~CJXGUIToolBar() override;

  // Makes the bar from template 1468 and, for a bar at the top or with a
  // bottom border, its tool dialog from `nTemplateId` with the skin file;
  // false when the bar's window cannot be made (a skin that does not load
  // leaves the bar without its skin's size).
  BOOL CreateBar(const char* skinIni, CWnd* pParentWnd, DWORD dwStyle, DWORD dwReserved, UINT nTemplateId) override;
  // Switches the tool dialog to another skin file (the work mode's); the
  // frame lays its bars out again.
  int ChangeSkin(const char* skinIni) override;
  // The dialog bar's width, and the skin's height once the skin is loaded.
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  // The skin's buttons follow their commands' update rules; a checked one
  // keeps its pressed look (the work-screen buttons).
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // Tool tips of the bar and of its tool dialog.
  void EnableToolTips(BOOL bEnable);
  BOOL BarToolTipsEnabled() const { return m_bToolTips; }

  CToolDialogTop* GetToolDialog() const { return m_pToolDialog; }
  // A control of the tool dialog (null without).
  HWND GetControl(UINT id) const;
  const std::string& GetSkinFile() const;
  SIZE GetSkinSize() const { return SIZE{m_nSkinWidth, m_nSkinHeight}; }
  const char* GetText() const { return m_szText; }

  // The skin's "position" of section "dialog" gives the bar its size.
  void OnSkinLoaded(CJX_Sender* sender, CJXIniFileReader* reader) override;

  // The work display on the tool dialog.
  HDC GetDisplayDC() override;
  void ReleaseDisplayDC(HDC dc) override;
  void SetText(const char* text, BOOL frame) override;
  using COldWorkDisplay::DrawBackground;
  void DrawBackground(HDC dc, BOOL frame) override;
  void DrawText(BOOL frame) override;
  // What the tool dialog's paint leaves to the bar: the work display (framed
  // while a progress runs) and the frame's caption buttons.
  void PaintOverToolDialog(bool frame);

 protected:
  LRESULT OnNcHitTest(CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);

  CToolDialogTop* m_pToolDialog = nullptr;
  int m_nSkinWidth = 0;
  int m_nSkinHeight = 0;
  char m_szText[1024] = {};
  BOOL m_bToolTips = FALSE;

  DECLARE_MESSAGE_MAP()
};
