/*
 * Hosts a skinned tool dialog inside a control bar and draws a text display on it. Creation
 * registers the bar as the dialog's listener; a loaded skin then reports its size, which the
 * layout uses as the bar's height. Resizing stretches the dialog over the bar and notes where the
 * display lies, in the bar's client coordinates. Drawing goes to the dialog's device context, so
 * that rectangle is mapped to the dialog first. Until the dialog and its window exist, most
 * methods do nothing.
 */
#include "app/frame/bars/CJXGUIToolBar.h"

#include <algorithm>
#include <cstring>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/bars/CToolDialogTop.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "settings/toolbars/ToolBarSkin.h"

namespace {
constexpr COLORREF kDisplayText = RGB(224, 228, 236);
constexpr COLORREF kDisplayFrame = RGB(104, 112, 128);
constexpr DWORD kToolDialogStyles = 0x2800;  // at the top, or with a border at the bottom
// GetSkinFile returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoSkin;

COLORREF SkinColourOr(int number, COLORREF fallback) {
  const COLORREF skin = GetSkinColor(number);
  return skin == kSkinNoColor ? fallback : skin;
}
}  // namespace

IMPLEMENT_DYNAMIC(CJXGUIToolBar, CToolDialogBarBase)

BEGIN_MESSAGE_MAP(CJXGUIToolBar, CToolDialogBarBase)
  ON_WM_NCHITTEST()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CJXGUIToolBar::CJXGUIToolBar() = default;

// The listener is removed first, so the dialog cannot call back into a bar that is being
// destroyed. Its window goes before the object that wraps it.
CJXGUIToolBar::~CJXGUIToolBar() {
  if (m_pToolDialog) {
    m_pToolDialog->RemoveListener(this);
    if (m_pToolDialog->m_hWnd) m_pToolDialog->DestroyWindow();
  }
  delete m_pToolDialog;
}

// The result speaks for the bar alone. The dialog is made just for the styles in
// kToolDialogStyles, and the bar can exist without it.
BOOL CJXGUIToolBar::CreateBar(const char* skinIni, CWnd* pParentWnd, DWORD dwStyle, DWORD, UINT nTemplateId) {
  const BOOL made = CToolDialogBarBase::Create(pParentWnd, kMainToolBarTemplate, dwStyle | WS_VISIBLE, kMainToolBarId);
  if (made && (dwStyle & kToolDialogStyles)) {
    m_pToolDialog = new CToolDialogTop();
    // Registered before the skin is read, so that OnSkinLoaded does not miss a load during
    // creation.
    m_pToolDialog->AddListener(this, 0);
    if (m_pToolDialog->CreateWithSkin(skinIni, this, nTemplateId)) {
      ::SetParent(m_pToolDialog->m_hWnd, m_hWnd);
      // SetParent leaves the style bits alone, so the popup style is exchanged for the child style
      // here.
      m_pToolDialog->ModifyStyle(WS_POPUP, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
      RECT client{};
      GetClientRect(&client);
      m_pToolDialog->SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Bit 3 of the display options: tool tips shown.
  EnableToolTips((ProgramSettings.Flags2 & 0x8) != 0);
  return made;
}

// A missing or unreadable position keeps the previous size. A rectangle from 0,0 to 1024,60 gives
// a width of 1024 and a height of 60.
void CJXGUIToolBar::OnSkinLoaded(CJX_Sender*, CJXIniFileReader* reader) {
  if (!reader) return;
  char position[1024] = {};
  reader->GetString("dialog", "position", "", position, sizeof position);
  RECT r{};
  if (!position[0] || !ParseRectString(position, r)) return;
  m_nSkinWidth = r.right - r.left;
  m_nSkinHeight = r.bottom - r.top;
}

int CJXGUIToolBar::ChangeSkin(const char* skinIni) {
  if (!m_pToolDialog) return 0;
  if (m_pToolDialog->SetSkinIni(skinIni)) {
    // The frame's layout comes first, since the new skin may change the bar's height. The client
    // area read afterwards is the one the dialog has to fill.
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    RECT client{};
    GetClientRect(&client);
    if (m_pToolDialog->m_hWnd)
      m_pToolDialog->SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

const std::string& CJXGUIToolBar::GetSkinFile() const { return m_pToolDialog ? m_pToolDialog->GetSkinIni() : kNoSkin; }

// The controls are children of the tool dialog, not of the bar, so a search on the bar's own
// window would miss them.
HWND CJXGUIToolBar::GetControl(UINT id) const {
  return m_pToolDialog && m_pToolDialog->m_hWnd ? ::GetDlgItem(m_pToolDialog->m_hWnd, static_cast<int>(id)) : nullptr;
}

void CJXGUIToolBar::EnableToolTips(BOOL bEnable) {
  m_bToolTips = bEnable;
  // The qualification is needed: a plain call would enter this method again without end. The bar
  // and the dialog are separate windows, so both are switched.
  if (m_hWnd) CWnd::EnableToolTips(bEnable);
  if (m_pToolDialog && m_pToolDialog->m_hWnd) m_pToolDialog->EnableToolTips(bEnable);
}

CSize CJXGUIToolBar::CalcDynamicLayout(int, DWORD dwMode) {
  CSize size = CToolDialogBarBase::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
  // Before a skin has given its height, this is 0 and the base class's height stands.
  if (m_nSkinHeight) size.cy = m_nSkinHeight;
  return size;
}

// The buttons sit in the dialog, so the bar passes them through the command update itself, using a
// CCmdUI that acts on skinned buttons.
void CJXGUIToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  struct ButtonState : CCmdUI {
    void Enable(BOOL on) override {
      // Tells DoUpdate that a handler has decided. Otherwise, with bDisableIfNoHndler set, it
      // would enable the button again just because a handler exists.
      m_bEnableChanged = TRUE;
      if (m_pOther) m_pOther->EnableWindow(on);
    }
    void SetCheck(int check) override { CheckSkinButton(m_pOther, check != 0); }
    void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
    void SetText(LPCTSTR text) override {
      if (m_pOther) m_pOther->SetWindowText(text);
    }
  };
  if (!m_pToolDialog) return;
  for (HWND button : m_pToolDialog->GetCommandButtons()) {
    CWnd* control = CWnd::FromHandlePermanent(button);
    // The list holds plain handles, so those without a permanent wrapper or a living window are
    // passed over.
    if (!control || !::IsWindow(button)) continue;
    ButtonState state;
    // The control id doubles as the command id, which picks the update handler.
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(button));
    state.m_pOther = control;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CJXGUIToolBar::OnSize(UINT nType, int cx, int cy) {
  CToolDialogBarBase::OnSize(nType, cx, cy);
  // A size message can arrive while the bar is being created, before there is a dialog.
  if (!m_pToolDialog || !m_pToolDialog->m_hWnd) return;
  m_pToolDialog->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // Measured after the dialog took its new size, as its controls may move with it.
  if (HWND display = GetControl(kWorkDisplayControlId)) {
    RECT r{};
    ::GetWindowRect(display, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    m_rcDisplay = r;
  }
}

// Reports the ground as erased, so the bar does not flash through beneath the dialog.
BOOL CJXGUIToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CJXGUIToolBar::OnNcHitTest(CPoint point) {
  // Transparent passes the mouse to the window below, so the frame gets clicks on the caption
  // buttons it draws over the bar.
  if (CMainFrame* frame = GetMainFrame(); frame && frame->CaptionButtonAt(point)) return HTTRANSPARENT;
  return Default();
}

// A context obtained here must go back through ReleaseDisplayDC.
HDC CJXGUIToolBar::GetDisplayDC() {
  return m_pToolDialog && m_pToolDialog->m_hWnd ? ::GetDC(m_pToolDialog->m_hWnd) : nullptr;
}

void CJXGUIToolBar::ReleaseDisplayDC(HDC dc) {
  if (dc && m_pToolDialog && m_pToolDialog->m_hWnd) ::ReleaseDC(m_pToolDialog->m_hWnd, dc);
}

void CJXGUIToolBar::SetText(const char* text, BOOL frame) {
  std::strncpy(m_szText, text ? text : "", sizeof m_szText - 1);
  // strncpy writes no terminator when the text fills the buffer.
  m_szText[sizeof m_szText - 1] = '\0';
  DrawText(frame);
}

void CJXGUIToolBar::DrawBackground(HDC dc, BOOL frame) {
  if (!dc || IsRectEmpty(&m_rcDisplay) || !m_pToolDialog || !m_pToolDialog->m_hWnd) return;
  RECT r = m_rcDisplay;
  ::MapWindowPoints(m_hWnd, m_pToolDialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  RECT client{};
  m_pToolDialog->GetClientRect(&client);
  // The ground is painted for the whole client area but clipped to the display, so it lines up
  // with its surroundings. Restoring the state lifts the clip before the frame and text are drawn.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  m_pToolDialog->PaintBackground(CDC::FromHandle(dc), client);
  ::RestoreDC(dc, saved);
  if (frame) DrawFrameRect(dc, r.left, r.top, r.right, r.bottom, SkinColourOr(kWorkDisplayFrameColour, kDisplayFrame));
}

void CJXGUIToolBar::DrawText(BOOL frame) {
  if (IsRectEmpty(&m_rcDisplay) || !m_pToolDialog || !m_pToolDialog->m_hWnd) return;
  HDC dc = GetDisplayDC();
  if (!dc) return;
  RECT r = m_rcDisplay;
  ::MapWindowPoints(m_hWnd, m_pToolDialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The progress line is drawn again from the display's left edge after the
  // ground was repainted.
  ProgressLastX = m_rcDisplay.left;
  DrawBackground(dc, frame);
  // Empty text shows no arrow, so setting it clears the display.
  const bool arrow = m_szText[0] != '\0';
  if (arrow) DrawWorkArrow(dc, r.left, r.top, r.right, r.bottom, SkinColourOr(kWorkDisplayArrowColour, kDisplayText));
  // The text's line beside the arrow, in the middle of the display.
  RECT line = r;
  // Both calls take the same font and size, so the lift fits the text drawn. With a display from
  // 10 to 34 and a lift of 4, the line ends at 30 while the arrow keeps the full height.
  line.bottom -= WorkDisplayTextLift(dc, r, GetDisplayFontName(0), -13);
  DrawWorkDisplayText(dc, line, m_szText, arrow, GetDisplayFontName(0), -13,
                      SkinColourOr(kWorkDisplayTextColour, kDisplayText));
  ReleaseDisplayDC(dc);
}

void CJXGUIToolBar::PaintOverToolDialog(bool frame) {
  DrawText(frame ? TRUE : FALSE);
  // The frame's caption buttons lie over the bar.
  CMainFrame* frameWnd = GetMainFrame();
  if (!frameWnd || !frameWnd->m_hWnd || !m_pToolDialog || !m_pToolDialog->m_hWnd) return;
  HDC dc = ::GetDC(m_pToolDialog->m_hWnd);
  if (!dc) return;
  RECT own{}, window{};
  m_pToolDialog->GetWindowRect(&own);
  frameWnd->GetWindowRect(&window);
  // The frame's corner as seen from the dialog: a frame at 100,50 and a dialog at 104,80 give
  // -4,-30, which shifts the frame's button positions into the dialog's context.
  POINT offset{window.left - own.left, window.top - own.top};
  frameWnd->DrawCaptionButtons(dc, &offset);
  ::ReleaseDC(m_pToolDialog->m_hWnd, dc);
}
