/*
 * Writes texts into the strip's panes, shortened to the pane's width, and keeps track of which
 * main-pane text is in force. SetStatusText is the way in: side-pane texts go straight to
 * ShowInPane, while a main-pane text first passes the rules on m_strSticky and m_strTimed. A timed
 * text starts a timer whose message comes back through WindowProc to OnTimedTextTimer, which
 * blanks the pane if that text is still the current one. Mouse and key messages that reach the
 * strip are passed on to the recorder window.
 */
#include "tv/recorder/VCRStatusBar.h"

#include "core/files/Paths.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "tv/recorder/VideoRecorder.h"

namespace {
constexpr char kSkin[] = "vcr/CVCRStatusBar.ini";
constexpr char kSkinFolder[] = "Bitmaps/jxgui.4.0/";
}  // namespace

// The recorder is looked up once, here; if it has no window yet the pointer stays null and
// PreTranslateMessage forwards nothing.
CVCRStatusBarCtrl::CVCRStatusBarCtrl()
    : CJXPirv_BeautyDialog(IDD_VCR_STATUS_BAR, nullptr), m_pRecorder(vrec::GetRecorderWindow()) {}

BOOL CVCRStatusBarCtrl::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  // A skin that fails to load does not fail the dialog: the result is dropped.
  LoadSkin();
  return result;
}

bool CVCRStatusBarCtrl::LoadSkin() {
  AddControlEntry("IDC_STATUS_LEFT", IDC_STATUS_LEFT, nullptr, nullptr);
  AddControlEntry("IDC_STATUS_MAIN", IDC_STATUS_MAIN, nullptr, nullptr);
  AddControlEntry("IDC_STATUS_RIGHT", IDC_STATUS_RIGHT, nullptr, nullptr);
  if (!LoadDialogSkin(kSkin, false, kSkinFolder, true)) return false;
  return ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

std::string CVCRStatusBarCtrl::PaneText(int controlId) const {
  char text[512] = {};
  if (HWND pane = m_hWnd ? ::GetDlgItem(m_hWnd, controlId) : nullptr) ::GetWindowText(pane, text, sizeof text);
  return text;
}

void CVCRStatusBarCtrl::FitTextToPane(int controlId, std::string& text, bool isPath) {
  HWND pane = m_hWnd ? ::GetDlgItem(m_hWnd, controlId) : nullptr;
  if (!pane) return;
  RECT r{};
  ::GetWindowRect(pane, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  const LONG width = r.right - r.left;
  HDC dc = ::GetDC(m_hWnd);
  // A null font means the pane uses the system font, so the DC's own font does the measuring.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessage(pane, WM_GETFONT, 0, 0));
  HGDIOBJ before = font ? ::SelectObject(dc, font) : nullptr;
  auto wide = [&](const std::string& s) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx > width;
  };
  if (wide(text)) {
    if (isPath) {
      CString path(text.c_str());
      FitPathToWindow(pane, path, 3);
      text = static_cast<const char*>(path);
    } else {
      // Two characters make room for the dots, then the one before the dots goes until the text
      // fits: "Recording" becomes "Recordi..", then "Record..". At worst only ".." is left.
      text = text.size() < 2 ? std::string() : text.substr(0, text.size() - 2);
      text += "..";
      while (text.size() > 2 && wide(text)) text.erase(text.size() - 3, 1);
    }
  }
  if (before) ::SelectObject(dc, before);
  ::ReleaseDC(m_hWnd, dc);
}

void CVCRStatusBarCtrl::ShowInPane(int controlId, const std::string& text, bool isPath) {
  // Fitting works on a copy, so callers keep the full text. An empty text is written as one space,
  // which PaneText then returns.
  std::string shown = text;
  if (shown.empty())
    shown = " ";
  else
    FitTextToPane(controlId, shown, isPath);
  if (m_hWnd) ::SetDlgItemText(m_hWnd, controlId, shown.c_str());
}

void CVCRStatusBarCtrl::KillTimedTextTimer() {
  if (m_hWnd) ::KillTimer(m_hWnd, TIMER_STATUS_TIMED_TEXT);
  m_bTimer = false;
}

void CVCRStatusBarCtrl::SetStatusText(const std::string& text, int pane, int flags) {
  // The side panes ignore the flags and leave the main pane's sticky, current and timed texts
  // alone.
  if (pane == STATUS_PANE_LEFT || pane == STATUS_PANE_RIGHT) {
    ShowInPane(pane == STATUS_PANE_LEFT ? IDC_STATUS_LEFT : IDC_STATUS_RIGHT, text, false);
    return;
  }
  if (pane == STATUS_CLEAR_ALL) {
    for (int id : {IDC_STATUS_SPARE, IDC_STATUS_RIGHT, IDC_STATUS_LEFT, IDC_STATUS_MAIN})
      if (m_hWnd && ::GetDlgItem(m_hWnd, id)) ::SetDlgItemText(m_hWnd, id, " ");
    KillTimedTextTimer();
    m_strSticky.clear();
    m_strCurrent.clear();
    m_strTimed.clear();
    return;
  }
  if (flags & STATUS_TEXT_TIMED) KillTimedTextTimer();
  // A text for idle times neither shows nor drops a sticky or timed text.
  if ((flags & STATUS_TEXT_IF_IDLE) && (!m_strSticky.empty() || !m_strTimed.empty())) return;
  if (flags & STATUS_TEXT_STICKY) {
    // An empty sticky text never blanks a shown text that is not sticky.
    if (!text.empty() || !m_strSticky.empty() || m_strCurrent.empty())
      m_strSticky = text;
    else
      return;
  } else if (!m_strSticky.empty()) {
    // A plain or timed text ends the sticky one for good; it does not return when a timed text
    // runs out.
    m_strSticky.clear();
  }
  // Kept unshortened, because OnTimedTextTimer compares it with m_strTimed.
  m_strCurrent = text;
  ShowInPane(IDC_STATUS_MAIN, text, (flags & STATUS_TEXT_PATH) != 0);
  if (flags & STATUS_TEXT_TIMED) {
    if (!m_strTimed.empty()) KillTimedTextTimer();
    m_strTimed = text;
    if (m_hWnd) ::SetTimer(m_hWnd, TIMER_STATUS_TIMED_TEXT, kStatusTimedMillis, nullptr);
    m_bTimer = true;
  }
}

void CVCRStatusBarCtrl::OnTimedTextTimer() {
  // Windows timers repeat, so it is stopped first. m_strTimed is cleared last, as the comparison
  // needs it; until then it holds off idle texts.
  KillTimedTextTimer();
  // A text that replaced the timed one meanwhile stays.
  if (m_strCurrent == m_strTimed) SetStatusText("", STATUS_PANE_MAIN, 0);
  m_strTimed.clear();
}

LRESULT CVCRStatusBarCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == TIMER_STATUS_TIMED_TEXT) {
    OnTimedTextTimer();
    return 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

BOOL CVCRStatusBarCtrl::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  if (m_pRecorder && m_pRecorder->m_hWnd) {
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_F4) return TRUE;
    if (pMsg->wParam == VK_ESCAPE) return TRUE;
    if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_MOUSEMOVE) {
      // The position is relative to the window the message was for, which may be a pane, so it is
      // converted to the recorder's client area.
      POINT p{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
      ::MapWindowPoints(pMsg->hwnd, m_pRecorder->m_hWnd, &p, 1);
      ::PostMessage(m_pRecorder->m_hWnd, pMsg->message, pMsg->wParam, MAKELPARAM(p.x, p.y));
    }
    if (m_pRecorder->ForwardKeyToBar(pMsg->message, pMsg->wParam)) return TRUE;
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}
