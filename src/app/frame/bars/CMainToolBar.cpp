/*
 * Builds a dialog bar from an ini file and lets it stand in for the main frame's caption. Create
 * and ChangeSkin both run LoadSkin, CreateButtons and PlaceButtons in that order: the first fills
 * m_Buttons, the second gives its records their windows, the third sets them out by the client
 * width, which OnSize repeats. A record whose window could not be made stays in the list and is
 * passed over. Mouse presses on the bar's own ground drag or maximise the frame, while OnNcHitTest
 * lets the frame's caption buttons, drawn last by OnPaint, keep their clicks.
 */
#include "app/frame/bars/CMainToolBar.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/frame/CMainFrame.h"
#include "app/frame/CMainFrameLayoutWnd.h"
#include "app/frame/MainFrameAccess.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/ProgramVersion.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "platform/mfc/WinApp.h"
#include "gui/legacy/SkinTables.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/CommCtrl.h"
#include "platform/win/Profile.h"
#include "settings/toolbars/ToolBarSkin.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// File names are appended to this path as it is, so it has to keep the closing slash of
// kMainScreenSkinFolder.
std::string SkinFolder() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, kMainScreenSkinFolder, sizeof folder);
  return folder;
}

// A missing file, section or key gives the fallback, and a value is cut at 511 characters. The
// file needs its full path, because the profile functions look up a bare name in the Windows
// folder.
std::string ReadText(const std::string& file, const char* section, const char* key, const char* fallback = "") {
  char text[512] = {};
  GetPrivateProfileString(section, key, fallback, text, sizeof text, file.c_str());
  return text;
}

// Reads four whole numbers parted by blanks or commas: "12, 4, 80, 24" gives left 12, top 4, right
// 80 and bottom 24. With fewer than four numbers it returns false and leaves `out` untouched, so a
// caller's default survives.
bool ReadFour(const std::string& file, const char* section, const char* key, RECT* out) {
  const std::string text = ReadText(file, section, key);
  if (text.empty()) return false;
  long v[4] = {};
  const char* p = text.c_str();
  for (long& value : v) {
    char* end = nullptr;
    value = std::strtol(p, &end, 10);
    // strtol did not move on, so there is no number here: the text ended early or holds something
    // else.
    if (end == p) return false;
    p = end;
    while (*p == ' ' || *p == ',') ++p;
  }
  *out = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMainToolBar, CDialogBar)

BEGIN_MESSAGE_MAP(CMainToolBar, CDialogBar)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_NCHITTEST()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CMainToolBar::CMainToolBar() = default;

CMainToolBar::~CMainToolBar() {
  m_Buttons.clear();
  delete m_pGround;
}

// The skin is read before the window is made, since the layout takes its height from m_nHeight and
// CreateButtons works through the list that LoadSkin fills.
BOOL CMainToolBar::Create(const char* skinIni, CWnd* pParentWnd, DWORD dwStyle, DWORD, UINT nID) {
  m_skinFile = skinIni ? skinIni : "";
  LoadSkin();
  if (!CDialogBar::Create(pParentWnd, kMainToolBarTemplate, dwStyle | WS_VISIBLE, nID)) return FALSE;
  CreateButtons();
  PlaceButtons();
  // Bit 3 of the display options: tool tips shown.
  EnableBarToolTips((ProgramSettings.Flags2 & 0x8) != 0);
  return TRUE;
}

void CMainToolBar::CreateButtons() {
  CJXControlTemplateCacheEntry* templates = nullptr;
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  templates = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  const std::string file = SkinFolder() + m_skinFile;
  const std::string name = ReadText(file, "toolbar", "buttonTemplate", "JXGUIButton");
  const CJXUniButtonTemplate* record =
      templates ? templates->FindTemplateRecord<CJXUniButtonTemplate>(name.c_str()) : nullptr;
  for (Button& b : m_Buttons) {
    auto control = std::make_unique<CJX_UniButton>();
    bool made = false;
    if (record) {
      // The record serves all buttons of the loop, so each one changes a copy of it.
      CJXUniButtonTemplate t = *record;
      t.dwOptions |= JXB_OPT_CREATE;
      t.dwOptions &= ~JXB_OPT_SUBCLASS;
      t.dwStyle = WS_CHILD | WS_VISIBLE;
      // In a skin place, right and bottom hold the width and height. The button starts at the
      // corner, and PlaceButtons moves it later.
      t.rcWindow = RECT{0, 0, b.place.right, b.place.bottom};
      made = control->ApplyControlTemplate(this, b.id, &t) != FALSE;
    }
    // Without a template, or when applying it fails, the button becomes a standard push button, so
    // its command stays within reach.
    if (!made) made = control->CWnd::Create("Button", b.text.c_str(), WS_CHILD | WS_VISIBLE,
                                            RECT{0, 0, b.place.right, b.place.bottom}, this, b.id) != FALSE;
    if (!made) continue;
    control->SetWindowText(b.text.c_str());
    b.control = std::move(control);
  }
  // `record` came from this entry, which is therefore released only after the last button has used
  // it.
  if (templates) ReleaseControlTemplateCacheEntry(templates);
}

// Replaces the buttons and the ground in a bar that may already be on screen. Before the window
// exists it only loads the new skin's data.
int CMainToolBar::ChangeSkin(const char* skinIni) {
  if (!skinIni || strcasecmp(skinIni, m_skinFile.c_str()) == 0) return 0;
  m_skinFile = skinIni;
  if (m_hWnd) ShowWindow(SW_HIDE);
  // The windows must go before LoadSkin, which clears the list that owns their control objects.
  for (Button& b : m_Buttons)
    if (b.control && b.control->m_hWnd) b.control->DestroyWindow();
  LoadSkin();
  if (m_hWnd) {
    CreateButtons();
    PlaceButtons();
    ShowWindow(SW_SHOW);
    // The new skin may have another height, so the frame has to place its bars again.
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    Invalidate(FALSE);
  }
  return 1;
}

void CMainToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  CMainFrame* frame = GetMainFrame();
  if (frame && frame->m_hWnd && !::IsZoomed(frame->m_hWnd)) {
    // With the capture the moves keep coming when the pointer runs off the bar during a quick
    // drag.
    SetCapture();
    m_ptDragStart = POINT{point.x, point.y};
    m_bDragging = true;
  }
  CDialogBar::OnLButtonDown(nFlags, point);
}

void CMainToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  CMainFrame* frame = GetMainFrame();
  if (!m_bDragging || !frame) {
    if (frame) frame->GetStatusLine().SetStatusText("");
    CDialogBar::OnMouseMove(nFlags, point);
    return;
  }
  // Windows also sends mouse moves without any movement, for instance after a window has moved
  // under the pointer.
  if (point.x == m_ptDragStart.x && point.y == m_ptDragStart.y) return;
  // The start point is not updated, because it is in client coordinates and the bar travels with
  // the frame. Grabbed at (50, 10) with the pointer now at (58, 13), the frame moves by (8, 3).
  DragWindowBy(frame->m_hWnd, point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
}

void CMainToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) ::ReleaseCapture();
  m_bDragging = false;
  m_ptDragStart = POINT{};
  CDialogBar::OnLButtonUp(nFlags, point);
}

// Ends the drag also when another window takes the capture and no button release arrives here.
void CMainToolBar::OnCaptureChanged(CWnd* pWnd) {
  m_bDragging = false;
  CDialogBar::OnCaptureChanged(pWnd);
}

void CMainToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CMainFrame* frame = GetMainFrame();
  if (frame && frame->m_hWnd && (frame->GetStyle() & WS_MAXIMIZEBOX))
    frame->SendMessage(WM_COMMAND, ::IsZoomed(frame->m_hWnd) ? ID_TOGGLE_MAXIMIZE_FULL : ID_TOGGLE_MAXIMIZE, 0);
  CDialogBar::OnLButtonDblClk(nFlags, point);
}

// Before the window exists the choice is only remembered.
void CMainToolBar::EnableBarToolTips(BOOL bEnable) {
  m_bToolTips = bEnable;
  if (m_hWnd) EnableToolTips(bEnable);
}

// Catches the text request ahead of the message map, so that the frame answers it and not the base
// class.
LRESULT CMainToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == TTN_NEEDTEXTA) {
    CMainFrame* frame = GetMainFrame();
    return frame && frame->GetSafeHwnd() ? frame->SendMessage(message, wParam, lParam) : 0;
  }
  return CDialogBar::WindowProc(message, wParam, lParam);
}

void CMainToolBar::LoadSkin() {
  // The skin file: [toolbar] height, ground picture and title colour, then
  // [button0] ... with id, text and place (left, top, width, height).
  const std::string folder = SkinFolder();
  const std::string file = folder + m_skinFile;
  m_nHeight = static_cast<int>(GetPrivateProfileInt("toolbar", "height", 40, file.c_str()));
  const std::string ground = ReadText(file, "toolbar", "ground");
  delete m_pGround;
  // Cleared before loading, so that a picture that does not load leaves null and OnPaint fills a
  // plain ground.
  m_pGround = nullptr;
  if (!ground.empty()) LoadSkinImageFromFile(ground.c_str(), folder.c_str(), &m_pGround);
  RECT colour{};
  if (ReadFour(file, "toolbar", "titleColor", &colour))
    m_crTitle = RGB(colour.left, colour.top, colour.right);
  m_Buttons.clear();
  const int count = static_cast<int>(GetPrivateProfileInt("toolbar", "count", 0, file.c_str()));
  for (int i = 0; i < count; ++i) {
    const std::string section = "button" + std::to_string(i);
    Button b;
    b.id = GetPrivateProfileInt(section.c_str(), "id", 0, file.c_str());
    b.text = ReadText(file, section.c_str(), "text");
    // An entry without an id or a full place is left out, but the numbering goes on: with count 3
    // and a bad button1, button0 and button2 are still made.
    if (!b.id || !ReadFour(file, section.c_str(), "place", &b.place)) continue;
    m_Buttons.push_back(std::move(b));
  }
}

void CMainToolBar::PlaceButtons() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  for (Button& b : m_Buttons) {
    if (!b.control || !b.control->m_hWnd) continue;
    // In a client area 1000 wide, a left of -120 puts the button at 880, and it keeps that
    // distance to the right edge as the bar is resized.
    const int x = b.place.left < 0 ? client.right + b.place.left : b.place.left;
    b.control->SetWindowPos(nullptr, x, b.place.top, b.place.right, b.place.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CMainToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  struct ButtonState : CCmdUI {
    void Enable(BOOL on) override {
      // Tells DoUpdate that a handler has decided the state; otherwise it would set it again by
      // whether the command has a handler.
      m_bEnableChanged = TRUE;
      if (m_pOther) m_pOther->EnableWindow(on);
    }
    void SetCheck(int check) override { CheckSkinButton(m_pOther, check != 0); }
    void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
    void SetText(LPCTSTR text) override {
      if (m_pOther) m_pOther->SetWindowText(text);
    }
  };
  for (Button& b : m_Buttons) {
    if (!b.control || !b.control->m_hWnd) continue;
    ButtonState state;
    state.m_nID = b.id;
    state.m_pOther = b.control.get();
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// The width stays the base class's; the height is the skin's, whatever the dialog template says.
CSize CMainToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CDialogBar::CalcFixedLayout(bStretch, bHorz);
  size.cy = m_nHeight;
  return size;
}

// OnPaint covers the whole client area, so erasing first would only add flicker.
BOOL CMainToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CMainToolBar::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(&client);
  CDC* cdc = CDC::FromHandle(dc);
  if (m_pGround) {
    // A DIB stored top-down has a negative height.
    const int w = m_pGround->GetWidth(), h = std::abs(static_cast<int>(m_pGround->GetHeight()));
    m_pGround->StretchDraw(cdc, 0, 0, client.right, client.bottom, 0, 0, w, h);
  } else {
    HBRUSH ground = ::CreateSolidBrush(RGB(40, 44, 54));
    ::FillRect(dc, &client, ground);
    ::DeleteObject(ground);
  }
  // The program's name at the left, as a caption would show it.
  LOGFONT font{};
  font.lfHeight = -15;
  font.lfWeight = FW_BOLD;
  font.lfQuality = GetFontQuality();
  std::strncpy(font.lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
  HFONT hfont = ::CreateFontIndirect(&font);
  HGDIOBJ old = ::SelectObject(dc, hfont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, m_crTitle);
  CMainFrame* frame = GetMainFrame();
  // The frame's title as the frame last set it (mirrored onto the bar), else its name.
  char own[256] = {};
  ::GetWindowText(m_hWnd, own, sizeof own);
  const std::string title =
      own[0] ? std::string(own) : frame ? std::string(static_cast<const char*>(frame->GetTitle())) : GetProductName();
  RECT text{12, 0, client.right, client.bottom};
  ::DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::DeleteObject(hfont);
  // The frame's caption buttons lie over the bar.
  if (frame && frame->m_hWnd) {
    RECT bar{}, window{};
    GetWindowRect(&bar);
    frame->GetWindowRect(&window);
    // Turns the frame's window coordinates into the bar's: with the frame at (100, 100) and the
    // bar at (104, 104) on the screen, the offset is (-4, -4).
    POINT offset{window.left - bar.left, window.top - bar.top};
    frame->DrawCaptionButtons(dc, &offset);
  }
  ::EndPaint(m_hWnd, &ps);
}

// HTTRANSPARENT hands the mouse to the window below of the same thread, here the frame. The point
// is in screen coordinates and is compared with the buttons' rectangles as they come.
LRESULT CMainToolBar::OnNcHitTest(CPoint point) {
  if (CMainFrame* frame = GetMainFrame())
    for (int i = 0; i < 3; ++i) {
      CaptionButtonInfo b = frame->GetCaptionButton(i);
      if (b.nId && point.x >= b.rect.left && point.x < b.rect.right && point.y >= b.rect.top &&
          point.y < b.rect.bottom)
        return HTTRANSPARENT;
    }
  return Default();
}

// Buttons with a negative left depend on the client width, and the stretched ground changes with
// any size.
void CMainToolBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBar::OnSize(nType, cx, cy);
  PlaceButtons();
  Invalidate(FALSE);
}
