/*
 * Lays out and runs the skinned message box with one to four buttons, an icon, a message and a
 * check box. DoModal answers at once when no window would be seen; otherwise OnInitDialog turns
 * the layout kind into a mask of visible parts, sizes buttons and text, loads the skin and places
 * the controls by offsets the skin can set. Mask, texts and control sizes are handed from step to
 * step, so the order matters. The button, Enter and Escape handlers finish in EndWith, which
 * returns the button's number or kReqClosed, plus kReqChecked when the box is ticked.
 */
#include "gui/legacy/requester/CReq.h"

#include "core/text/IniFileReader.h"
#include "gui/controls/base/CBaseCtrl.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/requester/RequesterIcons.h"
#include "gui/dialogs/requester/RequesterSkin.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/legacy/requester/ReqText.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace creq_impl {

constexpr UINT kKickIdle = 0x036A;
constexpr UINT kAppTitleString = 57344;
// Indexed by button number minus one, in step with kButtonBits. The message map and the name table
// in the constructor repeat these ids, so a change has to be made in all of them.
const int kButtonIds[4] = {197, 399, 834, 401};
const DWORD kButtonBits[4] = {ReqMask::kButton1, ReqMask::kButton2, ReqMask::kButton3, ReqMask::kButton4};
constexpr int kMaxWidth = 560;
constexpr int kMaxButtonText = 140;
constexpr int kButtonTextPadding = 16;  // beside a button's text, both sides together
constexpr int kSkinButtonFontHeight = 14;  // the skinned buttons' own default
constexpr int kMaxMessageHeight = 180;

std::mutex g_hookLock;
CReqOpenedHook g_hook;

// Hands out a copy, so the hook is called without the lock held and may itself install another
// hook.
CReqOpenedHook CurrentHook() {
  std::lock_guard<std::mutex> guard(g_hookLock);
  return g_hook;
}

// An installed hook counts as a viewer. Otherwise the calling thread must belong to a presenter
// that is not the "null" one.
bool ShowsWindow() {
  if (CurrentHook()) return true;
  JxPresenter* presenter = JxCurrentPresenter();
  return presenter && std::strcmp(presenter->Name(), "null") != 0 && presenter->OwnsThread(std::this_thread::get_id());
}

// The one button of a group of flags (1 to 4); 0 for none or several.
int ButtonOfGroup(DWORD flags, DWORD first) {
  // With only first << 1 set the result is 2; with first and first << 2 both set the choice is
  // ambiguous and the result is 0.
  int found = 0;
  for (int i = 0; i < 4; ++i)
    if (flags & (first << i)) {
      if (found) return 0;
      found = i + 1;
    }
  return found;
}

int W(const RECT& r) { return r.right - r.left; }
int H(const RECT& r) { return r.bottom - r.top; }
void Move(RECT& r, int x, int y) {
  const int w = W(r), h = H(r);
  r = RECT{x, y, x + w, y + h};
}

// A device context of the control with the control's font.
class ControlDc {
 public:
  // A null control or a failed GetDC leaves get() null, and the destructor then does nothing. A
  // control without a font of its own keeps the context's default font.
  explicit ControlDc(HWND control) : control_(control), dc_(control ? ::GetDC(control) : nullptr) {
    if (!dc_) return;
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
    if (font) old_ = ::SelectObject(dc_, font);
  }
  ~ControlDc() {
    if (!dc_) return;
    // The former font goes back in before the context is released, since the control's font is not
    // ours.
    if (old_) ::SelectObject(dc_, old_);
    ::ReleaseDC(control_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace creq_impl

// Counts outside 1 to 4 are pulled to the nearest limit: 0 gives the one-button layout, 7 the
// four-button one.
int ReqLayoutKind(int buttons, bool check) {
  static const int kPlain[4] = {ReqLayout::kOne, ReqLayout::kTwo, ReqLayout::kThree, ReqLayout::kFour};
  static const int kChecked[4] = {ReqLayout::kOneChecked, ReqLayout::kTwoChecked, ReqLayout::kThreeChecked,
                                  ReqLayout::kFourChecked};
  buttons = std::clamp(buttons, 1, 4);
  return check ? kChecked[buttons - 1] : kPlain[buttons - 1];
}

// Each further button adds one bit to the plain mask 0x26: 0x80, then 0x200, then 0x800. The check
// box adds 0x8, so two buttons with a check box give 0x26 + 0x80 + 0x8 = 0xAE. An unknown kind
// counts as one plain button.
DWORD ReqMaskOfKind(int kind) {
  switch (kind) {
    case ReqLayout::kTwo: return 0xA6;
    case ReqLayout::kThree: return 0x2A6;
    case ReqLayout::kFour: return 0xAA6;
    case ReqLayout::kOneChecked: return 0x2E;
    case ReqLayout::kTwoChecked: return 0xAE;
    case ReqLayout::kThreeChecked: return 0x2AE;
    case ReqLayout::kFourChecked: return 0xAAE;
    default: return 0x26;
  }
}

// Only the icon bits of a MessageBox type count: 0x24 is masked to 0x20 and gives the question
// mark. No icon bits, or 0x30, give the exclamation mark.
int ReqIconOfType(DWORD iconType) {
  switch (iconType & 0xF0) {
    case 0x40: return JxRequesterIcon::kAsterisk;
    case 0x20: return JxRequesterIcon::kQuestion;
    case 0x10: return JxRequesterIcon::kHand;
    default: return JxRequesterIcon::kExclamation;
  }
}

namespace creq_impl {
std::mutex g_helpLock;
std::function<void(UINT)> g_help;
}  // namespace creq_impl

// Returns the handler it replaces, so a caller can put that one back later.
std::function<void(UINT)> SetRequesterHelpHandler(std::function<void(UINT)> handler) {
  std::lock_guard<std::mutex> guard(creq_impl::g_helpLock);
  std::function<void(UINT)> previous = std::move(creq_impl::g_help);
  creq_impl::g_help = std::move(handler);
  return previous;
}

// The handler is copied under the lock and called after it is released; called inside, a handler
// that sets another one would block on the same mutex.
void OpenRequesterHelp(UINT helpId) {
  std::function<void(UINT)> help;
  {
    std::lock_guard<std::mutex> guard(creq_impl::g_helpLock);
    help = creq_impl::g_help;
  }
  if (help) help(helpId);
}

CReqOpenedHook SetCReqOpenedHook(CReqOpenedHook hook) {
  std::lock_guard<std::mutex> guard(creq_impl::g_hookLock);
  CReqOpenedHook previous = std::move(creq_impl::g_hook);
  creq_impl::g_hook = std::move(hook);
  return previous;
}

IMPLEMENT_DYNAMIC(CReq, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CReq, CJXPirv_BeautyDialog)
ON_WM_CLOSE()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_BN_CLICKED(197, OnButton1)
ON_BN_CLICKED(399, OnButton2)
ON_BN_CLICKED(834, OnButton3)
ON_BN_CLICKED(401, OnButton4)
ON_BN_CLICKED(4283, OnCloseBox)
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CReq::CReq(UINT templateId, CWnd* parent) : CJXPirv_BeautyDialog(templateId, parent) {
  // The skin names the controls it dresses.
  static const struct {
    const char* name;
    int id;
  } kNames[] = {{"IDC_REQ_FRAME", 4285},   {"IDC_REQ_CONTENT", 1227},   {"IDC_REQ_BUTTONBAR", 4223},
                {"IDC_TITLE_CAPTION", 5831}, {"IDC_REQ_CLOSE", 4283},   {"IDC_REQ_SEPARATOR", 4282},
                {"IDC_REQ_ICON", 5090},    {"IDC_REQ_TEXT", 371},       {"IDC_REQ_CHECK", 1026},
                {"IDC_REQ_BUTTON1", 197},  {"IDC_REQ_BUTTON2", 399},    {"IDC_REQ_BUTTON3", 834},
                {"IDC_REQ_BUTTON4", 401}};
  for (const auto& named : kNames) AddControlEntry(named.name, named.id, nullptr, nullptr);
}

// The timer is still set only when the dialog goes away before the Escape guard has fired.
CReq::~CReq() {
  if (m_nTimerId && GetSafeHwnd()) KillTimer(m_nTimerId);
}

// m_bReady has to be false before the window exists, so that an Escape still held down cannot
// close the box at once. Without a viewer the result has the same form as EndWith's: the single
// Enter button, or button 1, plus kReqChecked if the box was to start ticked.
INT_PTR CReq::DoModal() {
  if (m_dwFlags & ReqFlag::kEscapeGuard) m_bReady = FALSE;
  if (!creq_impl::ShowsWindow()) {
    // Nobody would see it: it answers as Enter would.
    const int enter = creq_impl::ButtonOfGroup(m_dwFlags, ReqFlag::kEnter1);
    return (enter ? enter : 1) + ((m_dwFlags & ReqFlag::kChecked) ? kReqChecked : 0);
  }
  m_bHookCalled = false;
  // -1 when the dialog cannot be created.
  return CJXPirv_BeautyDialog::DoModal();
}

// Texts are trimmed before anything is measured, and the mask is set before the controls are shown
// or sized by it. ArrangeControls comes after both fitting steps because it reads the sizes they
// left in the controls.
BOOL CReq::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  auto trim = [](std::string& s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    // A text of nothing but white space becomes empty.
    s = a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(ws) - a + 1);
  };
  for (std::string& text : m_strButtons) trim(text);
  ApplyLayoutKind();
  PickIcon();
  LoadIconImage();
  ShowControls();
  // The skin takes over the texts its controls hold when it dresses them.
  SetDlgItemTextIfWindow(this, 1026, m_strCheck.c_str());
  for (int i = 0; i < 4; ++i) SetDlgItemTextIfWindow(this, creq_impl::kButtonIds[i], m_strButtons[i].c_str());
  FitButtonsToTexts();
  LoadSkin();
  FitText();
  // Set only now because FitText has put its line breaks into m_strMessage.
  SetDlgItemTextIfWindow(this, 371, m_strMessage.c_str());
  std::string title;
  JxLoadString(creq_impl::kAppTitleString, title);
  SetWindowText(title.c_str());
  SetDlgItemTextIfWindow(this, 5831, title.c_str());
  ArrangeControls();
  if (m_dwFlags & ReqFlag::kChecked) CheckDlgItem(this, 1026, BST_CHECKED);
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  // When the main window is this dialog itself, it must not be centred on itself.
  CenterWindow(parent != this ? parent : nullptr);
  // Focus on the Enter button; button 1 when Enter chooses nothing.
  int focus = 197;
  // The first flagged button wins here, whereas OnOK does nothing when several are flagged.
  for (int i = 0; i < 4; ++i)
    if (m_dwFlags & (ReqFlag::kEnter1 << i)) {
      focus = creq_impl::kButtonIds[i];
      break;
    }
  SetFocusToDlgItem(this, focus, true);
  ::BringWindowToTop(GetSafeHwnd());
  if (m_dwFlags & ReqFlag::kEscapeGuard) {
    m_nTimerId = SetTimer(kEscapeGuardTimer, 100);
  } else {
    m_bReady = TRUE;
  }
  // FALSE tells the dialog manager that the focus has been set already.
  return FALSE;
}

// Overwrites the whole mask, so it has to run before LoadIconImage adds the icon bit.
void CReq::ApplyLayoutKind() { m_dwMask = ReqMaskOfKind(m_nLayoutKind); }

void CReq::PickIcon() { m_nIconResource = ReqIconOfType(m_dwIconType); }

// Without an icon handle the size and the mask stay untouched, and the layout reserves no room for
// an icon.
void CReq::LoadIconImage() {
  m_hIcon = LoadRequesterSystemIcon(m_nIconResource);
  if (!m_hIcon) return;
  m_nIconWidth = ::GetSystemMetrics(SM_CXICON);
  m_nIconHeight = ::GetSystemMetrics(SM_CYICON);
  m_dwMask |= ReqMask::kIcon;
}

void CReq::ShowControls() {
  ShowDlgItem(this, 5831, false);
  // The icon control stays hidden: it only holds the place where OnEraseBkgnd draws the icon.
  ShowDlgItem(this, 5090, false);
  EnableDlgItem(this, 4283, !(m_dwMask & ReqMask::kCloseDisabled));
  ShowDlgItem(this, 4283, true);
  ShowDlgItem(this, 371, (m_dwMask & ReqMask::kMessage) != 0);
  ShowDlgItem(this, 1026, (m_dwMask & ReqMask::kCheck) != 0);
  for (int i = 0; i < 4; ++i) ShowDlgItem(this, creq_impl::kButtonIds[i], (m_dwMask & creq_impl::kButtonBits[i]) != 0);
}

void CReq::LoadSkin() { LoadRequesterSkin(this); }

void CReq::FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                               CJXControlTemplateCacheEntry* dialogControls) {
  CJXPirv_BeautyDialog::FireTemplatesLoaded(s, reader, controls, dialogControls);
  ReadRequesterSection(controls);
}

// Each current offset is passed along as the default for its key. The values matter to
// ArrangeControls, so they have to be read before it runs.
void CReq::ReadRequesterSection(CJXControlTemplateCacheEntry* controls) {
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

// Width of the row of shown buttons, or -1 when there is none or one follows a missing one. Two
// buttons 80 wide and 10 apart with a widest text of 60 give 80 + 10 + 80 = 170. A button counts
// for at most kMaxButtonText, the row for at most kMaxWidth.
int CReq::MeasureButtonRow() {
  using creq_impl::kButtonIds;
  int widest = 0, count = 0;
  bool gap = false;
  RECT rects[4]{};
  for (int i = 0; i < 4; ++i) {
    HWND button = ::GetDlgItem(GetSafeHwnd(), kButtonIds[i]);
    const bool exists = button && (m_dwMask & creq_impl::kButtonBits[i]);
    if (!exists) {
      gap = true;
      continue;
    }
    if (gap) return -1;  // a button after a missing one
    GetDlgItemClientRect(this, kButtonIds[i], rects[count]);
    creq_impl::ControlDc dc(button);
    int w = 0, h = 0;
    if (MeasureText(dc.get(), m_strButtons[i], 0, w, h)) widest = std::max(widest, w);
    ++count;
  }
  if (!count) return -1;
  widest = std::min(widest, creq_impl::kMaxButtonText);
  int row = 0;
  for (int i = 0; i < count; ++i) {
    row += std::min(std::max(creq_impl::W(rects[i]), widest), creq_impl::kMaxButtonText);
    if (i) row += rects[i].left - rects[i - 1].right;
  }
  return std::min(row, creq_impl::kMaxWidth);
}

// Wraps the message to a pleasing width and enlarges its control, and the window with it, to hold
// the result. An empty message or a failed measurement before wrapping leaves everything as it
// was.
void CReq::FitText() {
  std::vector<std::string> lines = SplitTextIntoLines(m_strMessage);
  if (lines.empty()) return;
  HWND message = ::GetDlgItem(GetSafeHwnd(), 371);
  if (!message) return;
  creq_impl::ControlDc dc(message);
  int w = 0, h = 0;
  if (!MeasureLines(dc.get(), lines, w, h)) return;
  int wrap = w;
  // A text more than about six times as wide as high is wrapped to a 6:1 block of the same area:
  // 1200 by 20 gives sqrt(6 * 1200 * 20), cut to 379.
  if (w / h > 6) wrap = static_cast<int>(std::sqrt(6.0 * w * h));
  wrap = std::min(wrap, creq_impl::kMaxWidth);
  RECT window{};
  GetWindowRect(&window);
  // Applied after the kMaxWidth limit, so a window already wider than that still sets the wrap
  // width.
  wrap = std::max(wrap, creq_impl::W(window));
  const int row = MeasureButtonRow();
  if (row >= 0) wrap = std::max(wrap, row);
  WrapLines(m_dwFlags, lines, dc.get(), wrap);
  int w1 = 0, h1 = 0;
  if (!MeasureLines(dc.get(), lines, w1, h1)) return;
  const int height = std::min(h1 + 1, creq_impl::kMaxMessageHeight);
  // A row of -1 drops out here, as the text's width is larger.
  const int width = std::max(w1 + 1, row);
  m_strMessage = JoinLines(lines);
  RECT m{};
  GetDlgItemClientRect(this, 371, m);
  // The control only grows; a short message keeps the template's size.
  const int growX = std::max(0, width - creq_impl::W(m));
  const int growY = std::max(0, height - creq_impl::H(m));
  m.right += growX;
  m.bottom += growY;
  MoveDlgItem(this, 371, nullptr, m, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT k{};
  if (GetDlgItemClientRect(this, 1026, k)) {
    // The check box sits below the message and moves down by as much as that grew.
    k.top += growY;
    k.bottom += growY;
    MoveDlgItem(this, 1026, nullptr, k, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  }
  SetWindowPos(nullptr, 0, 0, creq_impl::W(window) + growX, creq_impl::H(window) + growY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Computes all rectangles first, starting from the controls' present sizes, then resizes the
// window and moves the controls in one go.
void CReq::ArrangeControls() {
  using namespace creq_impl;
  RECT F{}, A{}, B{}, T{}, X{}, S{}, I{}, M{}, K{}, buttons[4]{};
  GetDlgItemClientRect(this, 4285, F);
  GetDlgItemClientRect(this, 1227, A);
  GetDlgItemClientRect(this, 4223, B);
  GetDlgItemClientRect(this, 5831, T);
  GetDlgItemClientRect(this, 4283, X);
  GetDlgItemClientRect(this, 4282, S);
  GetDlgItemClientRect(this, 5090, I);
  GetDlgItemClientRect(this, 371, M);
  GetDlgItemClientRect(this, 1026, K);
  for (int i = 0; i < 4; ++i) GetDlgItemClientRect(this, kButtonIds[i], buttons[i]);
  I.right = I.left + m_nIconWidth;
  I.bottom = I.top + m_nIconHeight;
  const bool icon = (m_dwMask & ReqMask::kIcon) && m_hIcon;
  const bool text = (m_dwMask & ReqMask::kMessage) != 0;
  const bool check = (m_dwMask & ReqMask::kCheck) != 0;
  const int iconW = icon ? m_nIconWidth : 0;

  // The widest of three rows decides: icon with message, icon with check box, and the buttons.
  // With a border of 10, a margin of 8, an icon of 32 and a message of 200, the first needs 20 +
  // 32 + 200 + 8 = 260.
  int width = 2 * m_nOffsetBorder + iconW + (text ? W(M) : 0) + (icon && text ? m_nOffsetMargin : 0);
  width = std::max(width, 2 * m_nOffsetBorder + iconW + (check ? W(K) : 0) + (icon && check ? m_nOffsetMargin : 0));
  int shown = 0, sum = 0;
  for (int i = 0; i < 4; ++i)
    if (m_dwMask & kButtonBits[i]) {
      ++shown;
      sum += W(buttons[i]);
    }
  width = std::max(width, 2 * m_nOffsetSubline + sum + (shown > 1 ? (shown - 1) * m_nOffsetButton : 0));

  const int top = S.bottom + m_nOffsetBorder;
  // Icon and texts stand side by side, so the taller of the two columns sets the height above the
  // button bar.
  int height = icon ? top + m_nIconHeight + m_nOffsetMargin + H(B) : top + H(B);
  height = std::max(height, top + (text ? H(M) + m_nOffsetMargin : 0) + (check ? H(K) + m_nOffsetMargin : 0) + H(B));

  F.right = F.left + width;
  F.bottom = F.top + height;
  B.left = F.left + m_nOffsetInset;
  B.right = F.right - m_nOffsetInset;
  // The buttons move by the same distance as the bar and so keep their vertical place in it.
  const int dy = (F.bottom - m_nOffsetInset) - B.bottom;
  B.top += dy;
  B.bottom += dy;
  for (RECT& r : buttons) {
    r.top += dy;
    r.bottom += dy;
  }
  A = RECT{F.left + m_nOffsetInset, F.top + m_nOffsetInset, B.right, B.top};
  // The close box keeps its size and moves to the right edge of the content area; title and
  // separator are then stretched to fit.
  const int dx = (A.right - m_nOffsetTitle) - X.right;
  X.left += dx;
  X.right += dx;
  T.left = A.left + m_nOffsetTitle;
  T.right = X.left - m_nOffsetTitle;
  S.left = A.left + m_nOffsetTitle;
  S.right = A.right - m_nOffsetTitle;

  int x = m_nOffsetBorder, y = S.bottom + m_nOffsetBorder;
  if (icon) {
    Move(I, x, y);
    x += m_nIconWidth + m_nOffsetMargin;
  }
  if (text) {
    Move(M, x, y);
    y += H(M) + m_nOffsetMargin;
  }
  if (check) Move(K, x, y);
  // Buttons are placed from the right edge leftwards, the last one first; a hidden one takes no
  // room.
  int right = width - m_nOffsetSubline;
  for (int i = 3; i >= 0; --i) {
    if (!(m_dwMask & kButtonBits[i])) continue;
    Move(buttons[i], right - W(buttons[i]), buttons[i].top);
    right = buttons[i].left - m_nOffsetButton;
  }

  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  // Window minus client size is the window's own border, which has to be added to the computed
  // client size: 400 - 390 + 260 = 270.
  SetWindowPos(nullptr, 0, 0, W(window) - W(client) + width, H(window) - H(client) + height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const UINT sized = SWP_NOZORDER | SWP_NOACTIVATE;
  // Close box, check box and buttons keep their size and are only moved.
  const UINT moved = sized | SWP_NOSIZE;
  MoveDlgItem(this, 4285, nullptr, F, sized);
  MoveDlgItem(this, 1227, nullptr, A, sized);
  MoveDlgItem(this, 4223, nullptr, B, sized);
  MoveDlgItem(this, 5831, nullptr, T, sized);
  MoveDlgItem(this, 4282, nullptr, S, sized);
  MoveDlgItem(this, 5090, nullptr, I, sized);
  MoveDlgItem(this, 371, nullptr, M, sized);
  MoveDlgItem(this, 4283, nullptr, X, moved);
  MoveDlgItem(this, 1026, nullptr, K, moved);
  for (int i = 0; i < 4; ++i) MoveDlgItem(this, kButtonIds[i], nullptr, buttons[i], moved);
}

void CReq::FitButtonsToTexts() {
  using namespace creq_impl;
  // The shown buttons share one width that their widest text fits in
  // (within the limit), never narrower than the template made them. Done
  // before the skin dresses them: it draws its pictures to their size.
  // The skin's buttons draw their text in the controls' default font unless
  // the skin gives one; the wider of that and the template's font counts.
  LOGFONT lf{};
  GetDefaultControlFont(&lf);
  lf.lfHeight = kSkinButtonFontHeight;
  HFONT skinFont = CreateFontIndirect(&lf);
  int fit = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(m_dwMask & kButtonBits[i])) continue;
    ControlDc dc(::GetDlgItem(GetSafeHwnd(), kButtonIds[i]));
    if (!dc.get()) continue;
    std::string label = m_strButtons[i];
    // The '&' marking a mnemonic takes no width when drawn, so "&Yes" is measured as "Yes".
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    int w = 0, h = 0;
    if (MeasureText(dc.get(), label, 0, w, h)) fit = std::max(fit, w + kButtonTextPadding);
    HGDIOBJ old = ::SelectObject(dc.get(), skinFont);
    if (MeasureText(dc.get(), label, 0, w, h)) fit = std::max(fit, w + kButtonTextPadding);
    ::SelectObject(dc.get(), old);
  }
  ::DeleteObject(skinFont);
  // A text 130 wide would need 146 with its padding and is held to 140.
  fit = std::min(fit, kMaxButtonText);
  for (int i = 0; i < 4; ++i) {
    if (!(m_dwMask & kButtonBits[i])) continue;
    RECT r{};
    // Only narrower buttons are widened, to the right; ArrangeControls later spaces them out
    // again.
    if (!GetDlgItemClientRect(this, kButtonIds[i], r) || W(r) >= fit) continue;
    r.right = r.left + fit;
    MoveDlgItem(this, kButtonIds[i], nullptr, r, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The code must come without the check bit, since kReqChecked is added and not or-ed in.
void CReq::EndWith(int code) {
  if (IsDlgItemChecked(this, 1026) == BST_CHECKED) code += kReqChecked;
  EndDialog(code);
}

void CReq::OnButton(int index) {
  if (m_nHelpIds[index]) {
    // Help for this button; the requester stays open.
    OpenRequesterHelp(m_nHelpIds[index]);
    return;
  }
  EndWith(index + 1);
}

// Without exactly one Enter button the box stays open. The choice goes straight to EndWith, so a
// help topic on that button is not opened as it would be by a click.
void CReq::OnOK() {
  const int button = creq_impl::ButtonOfGroup(m_dwFlags, ReqFlag::kEnter1);
  if (button) EndWith(button);
}

// Does nothing until the Escape guard has set m_bReady; OnClose comes through here and is held
// back too.
void CReq::OnCancel() {
  if (!m_bReady) return;
  const int button = creq_impl::ButtonOfGroup(m_dwFlags, ReqFlag::kEscape1);
  EndWith(button ? button : kReqClosed);
}

void CReq::OnClose() { OnCancel(); }

void CReq::OnTimer(UINT_PTR id) {
  if (id == m_nTimerId && m_nTimerId) OnEscapeGuardTimer();
}

// Waits, blocking this thread, until Escape is up, then throws away the messages queued for the
// dialog. Only then is m_bReady set, so a key press meant for an earlier window cannot answer this
// one.
void CReq::OnEscapeGuardTimer() {
  KillTimer(m_nTimerId);
  while (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  MSG msg;
  while (::PeekMessage(&msg, GetSafeHwnd(), 0, 0, PM_REMOVE)) {
  }
  m_bReady = TRUE;
  m_nTimerId = 0;
}

BOOL CReq::OnEraseBkgnd(CDC* pDC) {
  const BOOL erased = CJXPirv_BeautyDialog::OnEraseBkgnd(pDC);
  // Drawn after the base class has erased, or the background would cover the icon.
  if ((m_dwMask & ReqMask::kIcon) && m_hIcon && pDC) {
    RECT place{};
    if (GetDlgItemClientRect(this, 5090, place)) pDC->DrawIcon(place.left, place.top, m_hIcon);
  }
  return erased;
}

// The modal loop sends this message when it is idle, by which time the dialog is set up. The flag
// is raised before the hook runs, so a loop started inside the hook does not call it again;
// DoModal clears it for the next run.
LRESULT CReq::OnKickIdle(WPARAM, LPARAM) {
  if (!m_bHookCalled) {
    m_bHookCalled = true;
    if (CReqOpenedHook hook = creq_impl::CurrentHook()) hook(*this);
  }
  return 0;
}
