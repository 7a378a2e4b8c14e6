/*
 * Shows a skinned message box with an icon, a text, a check box and up to four buttons, and
 * reports the answer as result flags. SetContent stores the texts and input flags, DoModal decides
 * where and whether the box appears, and OnInitDialog fills the controls and lays them out. Every
 * way of closing ends in EndRequester, which records the cause and the check box. A call from a
 * thread other than the UI thread is sent to the main window, where RunRequesterForOtherThread
 * shows a copy. The thread id, the hook and the waiting requesters are shared between threads.
 */
#include "gui/dialogs/requester/CReqJXGUI.h"

#include "core/text/IniFileReader.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/requester/RequesterIcons.h"
#include "gui/dialogs/requester/RequesterSkin.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Threads.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace req_jxgui_impl {

constexpr UINT kKickIdle = 0x036A;
constexpr UINT kAppTitleString = 57344;

// Zero means that no UI thread has been set; requesters then run on whichever thread calls them.
std::atomic<DWORD> g_uiThread{0};

std::mutex g_hookLock;
RequesterOpenedHook g_openedHook;

// Hands out a copy, so the hook runs without the lock held and may itself call
// SetRequesterOpenedHook without a deadlock.
RequesterOpenedHook CurrentHook() {
  std::lock_guard<std::mutex> guard(g_hookLock);
  return g_openedHook;
}

// Requesters whose thread waits for the main window to show them; the
// handler of the main window's message takes only these.
std::mutex g_pendingLock;
// A pointer in this set stays valid, because its thread is blocked in SendMessage until the
// handler has answered.
std::set<const CReqJXGUI*> g_pending;

// A requester is shown where a display serves the thread (or a test drives it).
bool ShowsWindow() {
  if (CurrentHook()) return true;
  JxPresenter* presenter = JxCurrentPresenter();
  return presenter && std::strcmp(presenter->Name(), "null") != 0 &&
         presenter->OwnsThread(std::this_thread::get_id());
}

std::string AppTitle() {
  std::string title;
  JxLoadString(kAppTitleString, title);
  return title;
}

// The names the requester skin gives its controls.
struct NamedControl {
  const char* name;
  int id;
};
const NamedControl kNames[] = {
    {"IDC_REQ_FRAME", JxReqId::kFrame},         {"IDC_REQ_CONTENT", JxReqId::kContent},
    {"IDC_REQ_BUTTONBAR", JxReqId::kButtonBar}, {"IDC_TITLE_CAPTION", JxReqId::kCaptionText},
    {"IDC_REQ_CLOSE", JxReqId::kClose},         {"IDC_REQ_SEPARATOR", JxReqId::kSeparator},
    {"IDC_REQ_ICON", JxReqId::kIconPlace},      {"IDC_REQ_TEXT", JxReqId::kMessage},
    {"IDC_REQ_CHECK", JxReqId::kCheck},         {"IDC_REQ_BUTTON1", JxReqId::kButton1},
    {"IDC_REQ_BUTTON2", JxReqId::kButton2},     {"IDC_REQ_BUTTON3", JxReqId::kButton3},
    {"IDC_REQ_BUTTON4", JxReqId::kButton4},
};

// These four tables run in parallel: the same index means the same button in each, so their order
// must be changed together.
const int kButtonIds[4] = {JxReqId::kButton1, JxReqId::kButton2, JxReqId::kButton3, JxReqId::kButton4};
const DWORD kShowBits[4] = {JxReqIn::kButton1, JxReqIn::kButton2, JxReqIn::kButton3, JxReqIn::kButton4};
const DWORD kFocusBits[4] = {JxReqIn::kFocus1, JxReqIn::kFocus2, JxReqIn::kFocus3, JxReqIn::kFocus4};
const DWORD kCauseBits[4] = {JxReqOut::kButton1, JxReqOut::kButton2, JxReqOut::kButton3, JxReqOut::kButton4};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
void OffsetX(RECT& r, int dx) {
  r.left += dx;
  r.right += dx;
}
void OffsetY(RECT& r, int dy) {
  r.top += dy;
  r.bottom += dy;
}
void MoveTo(RECT& r, int x, int y) {
  OffsetX(r, x - r.left);
  OffsetY(r, y - r.top);
}

// The message breaks a word wider than its place (a long path) between
// characters, as a message box does, instead of running it past the margin;
// its place grows downwards until every line of the text shows.
void FitMessage(HWND dialog, const std::string& text, RECT& place) {
  HWND message = ::GetDlgItem(dialog, JxReqId::kMessage);
  // The control must already be a CJX_Static known to the window map; with a plain one the place
  // stays as it is.
  auto* skinned = dynamic_cast<CJX_Static*>(CWnd::FromHandlePermanent(message));
  if (!skinned) return;
  UINT format = skinned->SetTextFormat(0, false);
  if (format == static_cast<UINT>(-1)) format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  format |= DT_EDITCONTROL;
  skinned->SetTextFormat(format, false);
  if (text.empty() || Width(place) <= 0) return;
  HDC dc = ::GetDC(message);
  if (!dc) return;
  // The text is measured in the control's own font, as another font would give other line breaks
  // and another height.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(message, WM_GETFONT, 0, 0)));
  RECT calc{0, 0, Width(place), 0};
  const int height = ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
  ::SelectObject(dc, old);
  ::ReleaseDC(message, dc);
  // The place never shrinks: with a top of 10 and a bottom of 50, a text 65 high moves the bottom
  // to 75, and one 20 high leaves it at 50.
  place.bottom = std::max<LONG>(place.bottom, place.top + height);
}

}  // namespace req_jxgui_impl

IMPLEMENT_DYNAMIC(CReqJXGUI, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CReqJXGUI, CJXPirv_BeautyDialog)
ON_WM_CLOSE()
ON_WM_ERASEBKGND()
ON_BN_CLICKED(197, OnButton1)
ON_BN_CLICKED(399, OnButton2)
ON_BN_CLICKED(834, OnButton3)
ON_BN_CLICKED(401, OnButton4)
ON_BN_CLICKED(4283, OnCloseButton)
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CReqJXGUI::CReqJXGUI(CWnd* parent) : CJXPirv_BeautyDialog(kTemplateId, parent), m_Texts(kSlotCount) {
  for (const req_jxgui_impl::NamedControl& named : req_jxgui_impl::kNames)
    AddControlEntry(named.name, named.id, nullptr, nullptr);
}

CReqJXGUI::~CReqJXGUI() = default;

bool CReqJXGUI::SetContent(const std::vector<std::string>& texts, DWORD flags, int iconId) {
  // Without any focus flag the first button gets the focus, so there is a default answer also when
  // the box cannot be shown.
  if (!(flags & JxReqIn::kFocusMask)) flags |= JxReqIn::kFocus1;
  m_dwInputFlags = flags;
  m_nCheck = (flags & JxReqIn::kChecked) ? 1 : 0;
  // Each slot takes the next string not yet handed out; it counts as handed
  // out only when the slot is shown, so a hidden slot takes a copy of it.
  const DWORD shownBits[kSlotCount] = {JxReqIn::kText,    JxReqIn::kCheck,   JxReqIn::kButton1, JxReqIn::kButton2,
                                       JxReqIn::kButton3, JxReqIn::kButton4, 0};
  size_t next = 0;
  // With text and button 1 shown and the strings "Delete?", "Yes" and "Question", slot 0 takes the
  // first, the hidden check box and then button 1 take "Yes", and the remaining hidden buttons and
  // the caption take "Question". Slots after the last string has been handed out keep their
  // earlier text.
  for (int slot = 0; slot < kSlotCount && next < texts.size(); ++slot) {
    m_Texts[static_cast<size_t>(slot)] = texts[next];
    const bool shown = slot == kSlotCount - 1 || (flags & shownBits[slot]);
    if (shown) ++next;
  }
  m_nIconId = iconId;
  return true;
}

// Takes over the content and the answer but no window, hook state or layout offsets; the copy gets
// those for itself when it runs.
void CReqJXGUI::CopyFrom(const CReqJXGUI& other) {
  m_dwInputFlags = other.m_dwInputFlags;
  m_dwResultFlags = other.m_dwResultFlags;
  m_nCheck = other.m_nCheck;
  m_nIconId = other.m_nIconId;
  m_hIcon = other.m_hIcon;
  m_nIconWidth = other.m_nIconWidth;
  m_nIconHeight = other.m_nIconHeight;
  m_Texts = other.m_Texts;
}

void CReqJXGUI::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  // Works in both directions: it ticks the box from m_nCheck when the dialog opens and reads it
  // back in EndRequester.
  DDX_Check(pDX, JxReqId::kCheck, m_nCheck);
}

// Each path returns IDCANCEL, whatever button was pressed; the real answer is in the result flags.
INT_PTR CReqJXGUI::DoModal() {
  const DWORD uiThread = req_jxgui_impl::g_uiThread.load();
  if (uiThread && GetCurrentThreadId() != uiThread) {
    CWnd* main = AfxGetMainWnd();
    HWND mainWindow = main ? main->GetSafeHwnd() : nullptr;
    if (mainWindow && ::IsWindow(mainWindow)) {
      {
        std::lock_guard<std::mutex> guard(req_jxgui_impl::g_pendingLock);
        // The entry must be there before the message is sent, since the handler turns away a
        // requester it does not find.
        req_jxgui_impl::g_pending.insert(this);
      }
      // SendMessage waits until the copy on the other side has closed, which keeps this object
      // alive as long as the handler needs it.
      const LRESULT result = ::SendMessage(mainWindow, kRequesterFromOtherThreadMessage, 0,
                                           reinterpret_cast<LPARAM>(this));
      {
        std::lock_guard<std::mutex> guard(req_jxgui_impl::g_pendingLock);
        req_jxgui_impl::g_pending.erase(this);
      }
      m_dwResultFlags = static_cast<DWORD>(result);
      return IDCANCEL;
    }
  }
  if (!req_jxgui_impl::ShowsWindow()) {
    // Nobody can see the box: it answers as its focused button would.
    std::fprintf(stderr, "jxstudio: [requester] %s\n", m_Texts[0].c_str());
    m_dwResultFlags = 0;
    // Searches from the last button down, so with several focus flags the highest one answers.
    // This matches ShowControls, where the last focus set wins.
    for (int i = 3; i >= 0; --i) {
      if (!(m_dwInputFlags & req_jxgui_impl::kFocusBits[i])) continue;
      m_dwResultFlags |= req_jxgui_impl::kCauseBits[i];
      break;
    }
    if (m_nCheck) m_dwResultFlags |= JxReqOut::kChecked;
    return IDCANCEL;
  }
  // Reset for each run, so the hook is called once again if the same object is shown a second
  // time.
  m_bHookCalled = false;
  return CJXPirv_BeautyDialog::DoModal();
}

BOOL CReqJXGUI::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  m_dwResultFlags = 0;
  // The icon comes before the layout, which needs its size, and the skin is loaded before the
  // controls are measured and moved.
  LoadRequesterIcon();
  ShowControls();
  ApplyTexts();
  const bool skinned = LoadRequesterSkin(this);
  LayoutControls();
  // Centring has to follow the layout, which gives the window its final size. The requester is not
  // centred on itself if it is the main window.
  CenterWindow(AfxGetMainWnd() != this ? AfxGetMainWnd() : nullptr);
  ::BringWindowToTop(GetSafeHwnd());
  if (skinned) m_dwResultFlags |= JxReqOut::kSkinLoaded;
  // FALSE keeps the focus that ShowControls has set; TRUE would let Windows move it to the first
  // control.
  return FALSE;
}

void CReqJXGUI::LoadRequesterIcon() {
  m_hIcon = m_nIconId ? LoadRequesterSystemIcon(m_nIconId) : nullptr;
  if (m_hIcon) {
    m_nIconWidth = ::GetSystemMetrics(SM_CXICON);
    m_nIconHeight = ::GetSystemMetrics(SM_CYICON);
  } else {
    // Zero sizes make an icon that failed to load take no width or height of its own in the
    // layout.
    m_nIconWidth = 0;
    m_nIconHeight = 0;
  }
}

void CReqJXGUI::ShowControls() {
  ShowDlgItem(this, JxReqId::kCaptionText, false);
  // The close button stays visible but cannot be clicked when escaping is forbidden; OnCloseButton
  // itself does not check that flag.
  EnableDlgItem(this, JxReqId::kClose, !(m_dwInputFlags & JxReqIn::kNoEscape));
  ShowDlgItem(this, JxReqId::kClose, true);
  // The icon's control only marks the place; OnEraseBkgnd draws the icon there itself.
  ShowDlgItem(this, JxReqId::kIconPlace, false);
  ShowDlgItem(this, JxReqId::kMessage, (m_dwInputFlags & JxReqIn::kText) != 0);
  ShowDlgItem(this, JxReqId::kCheck, (m_dwInputFlags & JxReqIn::kCheck) != 0);
  for (int i = 0; i < 4; ++i)
    ShowDlgItem(this, req_jxgui_impl::kButtonIds[i], (m_dwInputFlags & req_jxgui_impl::kShowBits[i]) != 0);
  int focused = 0;
  for (int i = 0; i < 4; ++i)
    if (m_dwInputFlags & req_jxgui_impl::kFocusBits[i]) {
      // If several focus flags are set, the later button takes the focus and also becomes the
      // default one.
      SetFocusToDlgItem(this, req_jxgui_impl::kButtonIds[i], true);
      focused = req_jxgui_impl::kButtonIds[i];
    }
  // Enter takes the focused button also while the focus is elsewhere (the check box).
  if (focused) SendMessage(DM_SETDEFID, static_cast<WPARAM>(focused));
}

void CReqJXGUI::ApplyTexts() {
  // The indices follow the slots of SetContent: 0 the message, 1 the check box, 2 to 5 the buttons
  // and 6 the caption.
  SetDlgItemTextIfWindow(this, JxReqId::kMessage, m_Texts[0].c_str());
  SetDlgItemTextIfWindow(this, JxReqId::kCheck, m_Texts[1].c_str());
  for (int i = 0; i < 4; ++i)
    SetDlgItemTextIfWindow(this, req_jxgui_impl::kButtonIds[i], m_Texts[static_cast<size_t>(2 + i)].c_str());
  const std::string caption = (m_dwInputFlags & JxReqIn::kCaption) ? m_Texts[6] : req_jxgui_impl::AppTitle();
  SetWindowText(caption.c_str());
  SetDlgItemTextIfWindow(this, JxReqId::kCaptionText, caption.c_str());
}

// Starts from the rectangles the controls have now, computes the needed client size W by H, shifts
// the rectangles to fit and only then moves the window and the controls. Nothing on screen changes
// before the last part, apart from the message's text format.
void CReqJXGUI::LayoutControls() {
  using namespace req_jxgui_impl;
  RECT F{}, A{}, B{}, T{}, X{}, S{}, I{}, M{}, K{}, buttons[4]{};
  GetDlgItemClientRect(this, JxReqId::kFrame, F);
  GetDlgItemClientRect(this, JxReqId::kContent, A);
  GetDlgItemClientRect(this, JxReqId::kButtonBar, B);
  GetDlgItemClientRect(this, JxReqId::kCaptionText, T);
  GetDlgItemClientRect(this, JxReqId::kClose, X);
  GetDlgItemClientRect(this, JxReqId::kSeparator, S);
  GetDlgItemClientRect(this, JxReqId::kIconPlace, I);
  GetDlgItemClientRect(this, JxReqId::kMessage, M);
  GetDlgItemClientRect(this, JxReqId::kCheck, K);
  for (int i = 0; i < 4; ++i) GetDlgItemClientRect(this, kButtonIds[i], buttons[i]);
  // The place takes the size of the loaded icon, whatever size the control had.
  I.right = I.left + m_nIconWidth;
  I.bottom = I.top + m_nIconHeight;

  const bool icon = (m_dwInputFlags & JxReqIn::kIcon) != 0;
  const bool text = (m_dwInputFlags & JxReqIn::kText) != 0;
  const bool check = (m_dwInputFlags & JxReqIn::kCheck) != 0;
  const int iconW = icon ? m_nIconWidth : 0;
  // Must come before the height is summed up, because the message may grow here.
  if (text) FitMessage(GetSafeHwnd(), m_Texts[0], M);

  int W = 0;
  // The icon and the message stand side by side. With a border of 10, an icon of 32, a message of
  // 200 and a margin of 8 this gives 20 + 32 + 200 + 8 = 260.
  int c1 = 2 * m_nOffsetBorder + iconW + (text ? Width(M) : 0) + (icon && text ? m_nOffsetMargin : 0);
  // The title row must fit as well: the caption's present right edge plus the close button.
  c1 = std::max(c1, Width(X) + T.right);
  W = std::max(W, c1);
  W = std::max(W, 2 * m_nOffsetBorder + iconW + (check ? Width(K) : 0) + (icon && check ? m_nOffsetMargin : 0));
  int shownButtons = 0, buttonWidths = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(m_dwInputFlags & kShowBits[i])) continue;
    ++shownButtons;
    buttonWidths += Width(buttons[i]);
  }
  // Gaps lie only between shown buttons. Three of 80 with a gap of 6 and a side distance of 12
  // need 24 + 240 + 12 = 276.
  W = std::max(W, 2 * m_nOffsetSubline + buttonWidths + (shownButtons > 1 ? (shownButtons - 1) * m_nOffsetButton : 0));

  const int top = S.bottom + m_nOffsetBorder;
  int H = icon ? top + m_nIconHeight + m_nOffsetMargin + Height(B) : top + Height(B);
  // The icon stands beside the message and the check box, so the taller side decides. With top 40,
  // bar 30, margin 8 and icon 32, the icon side needs 110; a message of 50 and a check box of 16
  // need 40 + 58 + 24 + 30 = 152.
  H = std::max(H, top + (text ? Height(M) + m_nOffsetMargin : 0) + (check ? Height(K) + m_nOffsetMargin : 0) +
                      Height(B));

  F.right = F.left + W;
  F.bottom = F.top + H;
  B.left = F.left + m_nOffsetInset;
  B.right = F.right - m_nOffsetInset;
  const int dy = (F.bottom - m_nOffsetInset) - B.bottom;
  OffsetY(B, dy);
  // The buttons move down by the same distance as the bar, which keeps their height within it.
  for (RECT& r : buttons) OffsetY(r, dy);
  A = RECT{F.left + m_nOffsetInset, F.top + m_nOffsetInset, B.right, B.top};
  OffsetX(X, (A.right - m_nOffsetTitle) - X.right);
  T.left = A.left + m_nOffsetTitle;
  // The close button has to be in its new place already, since the caption ends just before it.
  T.right = X.left - m_nOffsetTitle;
  S.left = A.left + m_nOffsetTitle;
  S.right = A.right - m_nOffsetTitle;

  int x = m_nOffsetBorder;
  int y = S.bottom + m_nOffsetBorder;
  if (icon) {
    MoveTo(I, x, y);
    x += m_nIconWidth + m_nOffsetMargin;
  }
  if (text) {
    MoveTo(M, x, y);
    y += Height(M) + m_nOffsetMargin;
  }
  // By now x lies to the right of the icon and y below the message, so the check box lines up with
  // the text, or takes its place if there is none.
  if (check) MoveTo(K, x, y);
  int r = W - m_nOffsetSubline;
  // Places the buttons from the right, skipping hidden ones so that they leave no gap. With W 276
  // and a side distance of 12, a last button of 80 covers 184 to 264, and with a gap of 6 the next
  // one ends at 178.
  for (int i = 3; i >= 0; --i) {
    if (!(m_dwInputFlags & kShowBits[i])) continue;
    OffsetX(buttons[i], r - buttons[i].right);
    r -= Width(buttons[i]) + m_nOffsetButton;
  }

  // The window keeps its place; its client area becomes W x H.
  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  // The difference between window and client size is the frame: a window 316 wide with a client
  // width of 300 has 16, so W 276 makes it 292 wide.
  SetWindowPos(nullptr, 0, 0, Width(window) - Width(client) + W, Height(window) - Height(client) + H,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const UINT sized = SWP_NOZORDER | SWP_NOACTIVATE;
  // The close button, the check box and the buttons keep their size, so only their position is
  // passed on.
  const UINT moved = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
  MoveDlgItem(this, JxReqId::kFrame, nullptr, F, sized);
  MoveDlgItem(this, JxReqId::kContent, nullptr, A, sized);
  MoveDlgItem(this, JxReqId::kButtonBar, nullptr, B, sized);
  MoveDlgItem(this, JxReqId::kCaptionText, nullptr, T, sized);
  MoveDlgItem(this, JxReqId::kSeparator, nullptr, S, sized);
  MoveDlgItem(this, JxReqId::kIconPlace, nullptr, I, sized);
  MoveDlgItem(this, JxReqId::kMessage, nullptr, M, sized);
  MoveDlgItem(this, JxReqId::kClose, nullptr, X, moved);
  MoveDlgItem(this, JxReqId::kCheck, nullptr, K, moved);
  for (int i = 0; i < 4; ++i) MoveDlgItem(this, kButtonIds[i], nullptr, buttons[i], moved);
}

void CReqJXGUI::FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                                    CJXControlTemplateCacheEntry* dialogControls) {
  CJXPirv_BeautyDialog::FireTemplatesLoaded(s, reader, controls, dialogControls);
  OnControlTemplatesLoaded(controls);
}

void CReqJXGUI::OnControlTemplatesLoaded(CJXControlTemplateCacheEntry* controls) {
  // Without control templates the offsets stay as they are.
  if (!controls) return;
  CJXIniFileReader* reader = controls->GetIniReader();
  const char* section = "JXGUIRequester";
  m_nOffsetBorder = ReadIntFromIni(reader, section, "offsetBorder", m_nOffsetBorder);
  m_nOffsetMargin = ReadIntFromIni(reader, section, "offsetMargin", m_nOffsetMargin);
  m_nOffsetTitle = ReadIntFromIni(reader, section, "offsetTitle", m_nOffsetTitle);
  m_nOffsetButton = ReadIntFromIni(reader, section, "offsetButton", m_nOffsetButton);
  m_nOffsetSubline = ReadIntFromIni(reader, section, "offsetSubline", m_nOffsetSubline);
  m_nOffsetInset = ReadIntFromIni(reader, section, "offsetInset", m_nOffsetInset);
}

BOOL CReqJXGUI::OnEraseBkgnd(CDC* pDC) {
  // The base class paints first; the icon would otherwise be covered by the background.
  const BOOL erased = CJXPirv_BeautyDialog::OnEraseBkgnd(pDC);
  if ((m_dwInputFlags & JxReqIn::kIcon) && m_hIcon && pDC) {
    RECT place{};
    if (GetDlgItemClientRect(this, JxReqId::kIconPlace, place)) pDC->DrawIcon(place.left, place.top, m_hIcon);
  }
  return erased;
}

LRESULT CReqJXGUI::OnKickIdle(WPARAM, LPARAM) {
  if (!m_bHookCalled) {
    // Set before the call, so a hook that runs a message loop of its own is not entered a second
    // time.
    m_bHookCalled = true;
    if (RequesterOpenedHook hook = req_jxgui_impl::CurrentHook()) hook(*this);
  }
  return 0;
}

void CReqJXGUI::EndRequester(DWORD cause) {
  // Only the latest cause is kept, which matters with kKeepOpen, where several buttons can be
  // pressed one after another.
  m_dwResultFlags = (m_dwResultFlags & ~JxReqOut::kCauses) | cause;
  // Brings the check box into m_nCheck, so it must run before that is tested and while the window
  // still exists.
  UpdateData(TRUE);
  if (m_nCheck)
    m_dwResultFlags |= JxReqOut::kChecked;
  else
    m_dwResultFlags &= ~JxReqOut::kChecked;
  if (!(m_dwInputFlags & JxReqIn::kKeepOpen)) EndDialog(IDCANCEL);
}

bool CReqJXGUI::HandleKey(UINT virtualKey) {
  // The key is reported as handled, so under kNoEscape Enter does not reach the base class's
  // handling.
  if (virtualKey == VK_RETURN && (m_dwInputFlags & JxReqIn::kNoEscape)) return true;
  return CJXPirv_BeautyDialog::HandleKey(virtualKey);
}

void CReqJXGUI::OnOK() {
  // Under kNoEscape this and the next two do nothing, and the box stays open until one of its
  // buttons is pressed.
  if (!(m_dwInputFlags & JxReqIn::kNoEscape)) EndRequester(JxReqOut::kOk);
}

void CReqJXGUI::OnCancel() {
  if (!(m_dwInputFlags & JxReqIn::kNoEscape)) EndRequester(JxReqOut::kCancel);
}

void CReqJXGUI::OnClose() {
  if (!(m_dwInputFlags & JxReqIn::kNoEscape)) EndRequester(JxReqOut::kWmClose);
}

// The four buttons answer regardless of kNoEscape, since they are the choice the box asks for.
void CReqJXGUI::OnButton1() { EndRequester(JxReqOut::kButton1); }
void CReqJXGUI::OnButton2() { EndRequester(JxReqOut::kButton2); }
void CReqJXGUI::OnButton3() { EndRequester(JxReqOut::kButton3); }
void CReqJXGUI::OnButton4() { EndRequester(JxReqOut::kButton4); }
void CReqJXGUI::OnCloseButton() { EndRequester(JxReqOut::kClose); }

DWORD RunSkinnedRequester(const std::vector<std::string>& texts, DWORD flags, int iconId) {
  CReqJXGUI requester(nullptr);
  requester.SetContent(texts, flags, iconId);
  requester.DoModal();
  return requester.GetResultFlags();
}

// Handles the message DoModal sends from another thread. It shows a copy, so the dialog's window
// belongs to an object of this thread, and the returned flags go back as the result of
// SendMessage.
LRESULT RunRequesterForOtherThread(WPARAM, LPARAM requester) {
  const CReqJXGUI* waiting = reinterpret_cast<const CReqJXGUI*>(requester);
  CReqJXGUI copy(nullptr);
  {
    std::lock_guard<std::mutex> guard(req_jxgui_impl::g_pendingLock);
    // The pointer is looked up before it is used, so one that is null or not waiting is answered
    // with 2 and never read.
    if (!waiting || !req_jxgui_impl::g_pending.count(waiting)) return 2;
    copy.CopyFrom(*waiting);
  }
  // Runs after the lock is released; holding it while the box is open would block every other
  // thread that wants to enter or leave the set.
  copy.DoModal();
  return static_cast<LRESULT>(copy.GetResultFlags());
}

bool RequesterCanShow() {
  // Follows the same order as DoModal, so the answer fits what a call from this thread would do:
  // hand over to the main window if there is one, else show the box here.
  const DWORD uiThread = req_jxgui_impl::g_uiThread.load();
  if (uiThread && GetCurrentThreadId() != uiThread) {
    CWnd* main = AfxGetMainWnd();
    if (main && ::IsWindow(main->GetSafeHwnd())) return true;
  }
  return req_jxgui_impl::ShowsWindow();
}

void SetRequesterUiThread(DWORD threadId) { req_jxgui_impl::g_uiThread.store(threadId); }

RequesterOpenedHook SetRequesterOpenedHook(RequesterOpenedHook hook) {
  std::lock_guard<std::mutex> guard(req_jxgui_impl::g_hookLock);
  // The earlier hook goes back to the caller, who can set it again afterwards; an empty hook
  // switches the call off.
  RequesterOpenedHook previous = std::move(req_jxgui_impl::g_openedHook);
  req_jxgui_impl::g_openedHook = std::move(hook);
  return previous;
}
