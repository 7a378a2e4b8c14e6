/*
 * Runs a skinned dialog inside the main window: creation stores the skin name, OnInitDialog loads
 * by it, and SetSkinIni repeats only the loading step. A load can make controls anew, so the
 * button handles are gathered again after it. Tip requests and commands leave for the main frame
 * in WindowProc, ahead of the dialog's own handling. The additional caption text is shared
 * program-wide, and DrawCaptionText places it behind the caption just drawn.
 */
#include "app/frame/bars/CToolDialogBase.h"

#include <strings.h>

#include <cstring>

#include <mutex>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "core/samples/Progress.h"
#include "core/settings/ConfigFiles.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/User.h"

namespace {

// The configuration files the additional program text is read from.
constexpr DWORD kProgramTextSelector = 0x70009;
constexpr UINT kHelpHitTest = 0x0366;

std::mutex g_additionalLock;
bool g_additionalRead = false;
std::string g_additional;

// The application's main window text without the maker's name; while the
// program has no main window yet, the window the dialog lies in.
std::string CaptionOfMainWindow(HWND dialog) {
  CWnd* main = AfxGetMainWnd();
  HWND window = main && main->m_hWnd ? main->m_hWnd : ::GetAncestor(dialog, GA_ROOT);
  char text[256] = {};
  // A dialog that is its own root would only read back its own text, so the caption stays empty
  // and OnInitDialog leaves the window text alone.
  if (window && window != dialog) ::GetWindowText(window, text, sizeof text);
  std::string caption = text;
  // Each hit removes six characters, the five letters and their space, and the search starts over
  // until no hit is left.
  for (size_t at; (at = caption.find("KORVA ")) != std::string::npos;) caption.erase(at, 6);
  return caption;
}

}  // namespace

const std::string& GetProgramTextAdditional() {
  std::lock_guard<std::mutex> hold(g_additionalLock);
  if (!g_additionalRead) {
    g_additional = ReadConfigFileString(kProgramTextSelector, "Web", "ProgramTextAdditional", "none");
    if (g_additional == "none") g_additional.clear();
    // Set even when the text came out empty, so a missing entry does not cause a new read at every
    // caption drawing.
    g_additionalRead = true;
  }
  return g_additional;
}

void ForgetProgramTextAdditional() {
  std::lock_guard<std::mutex> hold(g_additionalLock);
  g_additionalRead = false;
  g_additional.clear();
}

IMPLEMENT_DYNAMIC(CToolDialogBase, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CToolDialogBase, CJXPirv_BeautyDialog)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CToolDialogBase::CToolDialogBase() = default;
CToolDialogBase::~CToolDialogBase() = default;

BOOL CToolDialogBase::CreateWithSkin(const char* skinIni, CWnd* pParent, UINT templateId) {
  // Must be stored before Create, which runs OnInitDialog and with it LoadSkin. A null name keeps
  // the one set earlier.
  if (skinIni) m_skinIni = skinIni;
  return Create(templateId, pParent);
}

BOOL CToolDialogBase::OnInitDialog() {
  BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
    const MainScreenName* entry = CMainScreenNameTable::GetEntry(i);
    AddControlEntry(entry->name, entry->id, nullptr, nullptr);
  }
  if (!LoadSkin()) result = FALSE;
  if (m_pFontMapper) {
    const std::string caption = CaptionOfMainWindow(m_hWnd);
    if (!caption.empty()) SetWindowText(caption.c_str());
  }
  return result;
}

bool CToolDialogBase::LoadSkin() {
  // Emptied first, so a failed load leaves no handles of the previous skin's buttons behind.
  m_CommandButtons.clear();
  if (!LoadDialogSkin(m_skinIni.c_str(), false, kToolDialogSkinFolder, false)) return false;
  if (CWnd* parent = GetParent(); parent && parent->m_hWnd) {
    RECT own{}, client{};
    GetWindowRect(&own);
    parent->GetClientRect(&client);
    // The two zeros are ignored because of SWP_NOMOVE; only the size changes. In a parent with a
    // client width of 1280, a dialog 90 high becomes 1280 by 90.
    SetWindowPos(nullptr, 0, 0, client.right, own.bottom - own.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ResizeLayout(0, client.right, own.bottom - own.top);
  }
  for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
    HWND control = ::GetDlgItem(m_hWnd, CMainScreenNameTable::GetEntry(i)->id);
    // Only a control with a permanent CWnd object of the button class is listed; a missing id or
    // another kind of control is passed over.
    if (control && dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(control)))
      m_CommandButtons.push_back(control);
  }
  // The skin made the news button anew: the news feed follows it.
  if (CMainFrame* frame = GetMainFrame()) frame->AttachNewsFeed(this);
  // The controls are made: the shared control templates leave the cache
  // (the next skin reads them again), kept alive for as long as this
  // dialog's controls and those of other windows made from them live.
  ReleaseControlTemplateCacheEntry(GetControlTemplateEntry());
  return true;
}

int CToolDialogBase::SetSkinIni(const char* skinIni) {
  if (!skinIni || strcasecmp(skinIni, m_skinIni.c_str()) == 0) return 0;
  m_skinIni = skinIni;
  // Before the window exists the name is only kept, and OnInitDialog loads it later.
  if (!m_hWnd) return 1;
  ShowWindow(SW_HIDE);
  LoadSkin();
  ShowWindow(SW_SHOW);
  return 1;
}

LRESULT CToolDialogBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool tipRequest =
      message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == TTN_NEEDTEXTA;
  if (tipRequest || message == WM_COMMAND) {
    CMainFrame* frame = GetMainFrame();
    // Sent, not posted: the tip request's structure belongs to the sender and must be filled
    // before this returns. Without a frame window the message ends here with 0.
    return frame && frame->m_hWnd ? frame->SendMessage(message, wParam, lParam) : 0;
  }
  if (message == kHelpHitTest) return CWnd::WindowProc(message, wParam, lParam);
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

int CToolDialogBase::DrawCaptionText(CDC* pDC) {
  if (!m_pFontMapper || !m_hWnd) return 0;
  // A DC is borrowed only when the caller gave none, and only a borrowed one is released at the
  // end.
  HDC own = pDC ? nullptr : ::GetDC(m_hWnd);
  HDC dc = pDC ? pDC->GetSafeHdc() : own;
  char text[128] = {};
  // The skin's point serves only when there is no caption control; otherwise the control's top
  // left corner replaces it. JXBDLG_CFM_USEDIALOGTEXT changes whose text is drawn, not where.
  POINT at = m_CaptionFont.ptText;
  HWND control = m_CaptionFont.nCaptionCtrlId ? ::GetDlgItem(m_hWnd, m_CaptionFont.nCaptionCtrlId) : nullptr;
  ::GetWindowText(control && !(m_CaptionFont.dwMode & JXBDLG_CFM_USEDIALOGTEXT) ? control : m_hWnd, text,
                  sizeof text);
  if (control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    at = POINT{r.left, r.top};
  }
  const int height = m_CaptionFont.nFontHeight;
  const int drawn = m_pFontMapper->TextOut(dc, at.x, at.y, text, static_cast<int>(std::strlen(text)), height);
  const std::string& additional = GetProgramTextAdditional();
  // The offset builds on the width just drawn: a caption at x 20 that is 100 wide puts this text
  // at x 130, two pixels lower, and a font height of 14 becomes 11.
  if (!additional.empty())
    m_pFontMapper->TryTextOut(dc, at.x + drawn + 10, at.y + 2, additional.c_str(), static_cast<int>(additional.size()),
                              height - 3);
  if (own) ::ReleaseDC(m_hWnd, own);
  return drawn;
}

void CToolDialogBase::OnPaint() {
  // Default handling comes first, so that what the parent bar paints afterwards lies on top of the
  // dialog.
  Default();
  if (auto* bar = dynamic_cast<CJXGUIToolBar*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
    bar->PaintOverToolDialog(ProgressDisplayActive != 0);
}

void CToolDialogBase::OnMouseMove(UINT nFlags, CPoint point) {
  if (CMainFrame* frame = GetMainFrame()) frame->GetStatusLine().SetStatusText("");
  CJXPirv_BeautyDialog::OnMouseMove(nFlags, point);
}

LRESULT CToolDialogBase::OnNcHitTest(CPoint point) {
  // The main frame's caption buttons lie over the dialog: they are the
  // frame's.
  if (CMainFrame* frame = GetMainFrame(); frame && frame->CaptionButtonAt(point)) return HTTRANSPARENT;
  // Points off the caption buttons get the plain window's answer, past the skinned dialog's own
  // hit test.
  return CWnd::OnNcHitTest(point);
}
