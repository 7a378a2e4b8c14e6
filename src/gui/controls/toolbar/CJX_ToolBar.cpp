#include "gui/controls/toolbar/CJX_ToolBar.h"

#include "core/text/IniFileReader.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/layout/CJXLayoutManager.h"
#include "platform/ui/CommCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace toolbar_impl {

constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kInnerStyle = kToolBarStyle | 0x100;
constexpr DWORD kAddedButtonStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr int kUnbounded = 66666;

RECT WindowRectIn(HWND window, HWND reference) {
  RECT rc{0, 0, 0, 0};
  ::GetWindowRect(window, &rc);
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  ::ScreenToClient(reference, &corners[0]);
  ::ScreenToClient(reference, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

int WindowWidth(HWND window) {
  RECT rc{0, 0, 0, 0};
  ::GetWindowRect(window, &rc);
  return rc.right - rc.left;
}

int WindowHeight(HWND window) {
  RECT rc{0, 0, 0, 0};
  ::GetWindowRect(window, &rc);
  return rc.bottom - rc.top;
}

// Keeps an offset between 0 and the part of the sheet the window cannot show.
int ClampOffset(int offset, int sheetExtent, int windowExtent) {
  if (offset >= 0) return 0;
  int range = sheetExtent - windowExtent;
  if (std::abs(offset) > range) return -range;
  return offset;
}

}  // namespace toolbar_impl

// ---------------------------------------------------------------- the inner windows

LRESULT CJX_ToolBarGroundWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pToolBar && m_hWnd) {
    if (message == WM_ERASEBKGND && wParam) {
      CDC dc;
      dc.Attach(reinterpret_cast<HDC>(wParam));
      m_pToolBar->PaintGround(this, &dc);
      dc.Detach();
      return 1;
    }
    if (message == WM_CTLCOLORBTN) {
      if (wParam) ::SetBkColor(reinterpret_cast<HDC>(wParam), m_pToolBar->GetGroundColor());
      return reinterpret_cast<LRESULT>(m_pToolBar->GetGroundBrush());
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- the sheet

LRESULT CJX_ButtonSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT result = 0;
    if (header->code == TTN_NEEDTEXTA && OnToolTipNeedText(header, &result)) return result;
  }
  return CJX_ToolBarGroundWindow::WindowProc(message, wParam, lParam);
}

BOOL CJX_ButtonSheet::OnToolTipNeedText(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  HWND tool = (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(header->idFrom) : nullptr;
  int id = tool ? ::GetDlgCtrlID(tool) : static_cast<int>(header->idFrom);
  CJX_Sender sender(this, 0);
  FireToolTipNeeded(&sender, id);
  *result = 0;
  return TRUE;
}

// ---------------------------------------------------------------- the tool bar

IMPLEMENT_DYNAMIC(CJX_ToolBar, CJX_BeautyDialog)

BEGIN_MESSAGE_MAP(CJX_ToolBar, CJX_BeautyDialog)
  ON_WM_RBUTTONDOWN()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CJX_ToolBar::CJX_ToolBar() {
  m_Fixed.clear();
  m_LastScrollInfo.cbSize = sizeof(SCROLLINFO);
  CJX_BeautyDialog::AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this), 0);
  m_Sheet.AddListener(static_cast<CJX_ButtonSheetListener*>(this), 0);
}

CJX_ToolBar::~CJX_ToolBar() {
  ReleaseLayout();
  m_strButtonBeingAdded.clear();
  if (m_hToolBarBrush) ::DeleteObject(m_hToolBarBrush);
  m_hToolBarBrush = nullptr;
  if (m_hGroundBrush) ::DeleteObject(m_hGroundBrush);
  m_hGroundBrush = nullptr;
  if (m_Sheet.GetSafeHwnd()) m_Sheet.DestroyWindow();
  if (m_ButtonWindow.GetSafeHwnd()) m_ButtonWindow.DestroyWindow();
  // The skin's controls go before the window they live in.
  ReleaseAllControls(false);
  if (GetSafeHwnd()) DestroyWindow();
}

bool CJX_ToolBar::Create(const char* skinFolder, const char* skinFile, CWnd* parent) {
  using namespace toolbar_impl;
  if (!parent || !parent->GetSafeHwnd()) return false;
  const int id = GetFreeControlId(parent);
  if (!CWnd::CreateEx(WS_EX_CONTROLPARENT, nullptr, "JX ToolBarControl", kToolBarStyle, RECT{0, 0, 100, 10}, parent,
                      static_cast<UINT>(id)))
    return false;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);

  if (!LoadFromIni(skinFolder ? skinFolder : "", skinFile ? skinFile : "", this)) return false;

  // A skin that gives the bar no colour of its own leaves it the ground it
  // stands on, not black.
  m_hToolBarBrush = ::CreateSolidBrush(GetGroundColor());
  m_ButtonWindow.SetToolBar(this);
  m_Sheet.SetToolBar(this);
  // The program has no icon of its own to give the class.
  LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), m_hToolBarBrush,
                                    nullptr);
  m_ButtonWindow.CreateEx(0, cls, "JX ToolBar Button Window", kInnerStyle, RECT{0, 0, 100, 10}, this,
                          static_cast<UINT>(-1));
  m_Sheet.CreateEx(0, cls, "JX ToolBar Button Sheet Window", kInnerStyle, RECT{0, 0, 100, 10}, &m_ButtonWindow,
                   static_cast<UINT>(-1));

  for (int i = 0; i < GetControlCount(); ++i) {
    CWnd* control = m_Controls[static_cast<size_t>(i)].control;
    if (auto* button = dynamic_cast<CJX_UniButton*>(control)) {
      button->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
    } else if (auto* bar = dynamic_cast<CJX_ScrollBar*>(control)) {
      CWnd* first = bar->GetPart(CJX_ScrollBar::kFirstButton, FALSE);
      CWnd* second = bar->GetPart(CJX_ScrollBar::kSecondButton, FALSE);
      auto* firstButton = dynamic_cast<CJX_UniButton*>(first);
      auto* secondButton = dynamic_cast<CJX_UniButton*>(second);
      if (firstButton && secondButton) {
        firstButton->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
        secondButton->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
        m_Fixed.insert(firstButton);
        m_Fixed.insert(secondButton);
      }
      bar->AddListener(static_cast<CJX_ScrollBarListener*>(this), 0);
      m_Fixed.insert(bar);
    }
  }

  if (CJXIniFileReader* reader = GetCachedReader(m_FileName)) {
    char buffer[256] = {};
    reader->GetString("dialog", "buttonStandardTemplate", "", buffer, sizeof buffer);
    m_strStandardTemplate = buffer;
  }
  return true;
}

namespace toolbar_impl {

// The skinned dialog whose ground the bar shows: the bar itself when it has a
// colour of its own, else the skinned dialog it lies in; null when neither.
CJX_BeautyDialog* GroundDialog(CJX_ToolBar* bar) {
  if (bar->GetBackgroundColor() != static_cast<COLORREF>(-1)) return bar;
  HWND parent = bar->GetSafeHwnd() ? ::GetParent(bar->GetSafeHwnd()) : nullptr;
  auto* dialog = parent ? dynamic_cast<CJX_BeautyDialog*>(CWnd::FromHandlePermanent(parent)) : nullptr;
  return dialog && dialog->GetBackgroundColor() != static_cast<COLORREF>(-1) ? dialog : nullptr;
}

}  // namespace toolbar_impl

COLORREF CJX_ToolBar::GetGroundColor() const {
  CJX_BeautyDialog* dialog = toolbar_impl::GroundDialog(const_cast<CJX_ToolBar*>(this));
  return dialog ? dialog->GetBackgroundColor() : ::GetSysColor(COLOR_BTNFACE);
}

HBRUSH CJX_ToolBar::GetGroundBrush() {
  const COLORREF colour = GetGroundColor();
  if (!m_hGroundBrush || m_crGroundBrush != colour) {
    if (m_hGroundBrush) ::DeleteObject(m_hGroundBrush);
    m_hGroundBrush = ::CreateSolidBrush(colour);
    m_crGroundBrush = colour;
  }
  return m_hGroundBrush;
}

void CJX_ToolBar::PaintGround(CWnd* inner, CDC* pDC) {
  if (!inner || !inner->GetSafeHwnd() || !pDC || !pDC->GetSafeHdc()) return;
  RECT rect{0, 0, 0, 0};
  ::GetClientRect(inner->GetSafeHwnd(), &rect);
  pDC->FillSolidRect(&rect, GetGroundColor());
  CJX_BeautyDialog* dialog = toolbar_impl::GroundDialog(this);
  if (!dialog) return;
  // The dialog's whole ground, shifted so that the inner window's place in it
  // lands on the inner window's client area: a skin picture runs on unbroken.
  HWND dialogWnd = dialog->GetSafeHwnd();
  RECT inDialog{0, 0, 0, 0};
  ::GetClientRect(inner->GetSafeHwnd(), &inDialog);
  ::MapWindowPoints(inner->GetSafeHwnd(), dialogWnd, reinterpret_cast<POINT*>(&inDialog), 2);
  RECT shifted{0, 0, 0, 0};
  ::GetClientRect(dialogWnd, &shifted);
  ::OffsetRect(&shifted, -inDialog.left, -inDialog.top);
  const POINT dest{0, 0};
  dialog->EraseBackgroundRect(pDC, shifted, &inDialog, &dest, false);
}

bool CJX_ToolBar::SetOptions(DWORD options) {
  m_dwOptions = options;
  if (CJXLayoutManager* layout = GetLayoutManager()) layout->ChangeOptions(2, 0);
  return true;
}

bool CJX_ToolBar::SetFixedControls(std::vector<std::string> names) {
  if (IsSheetMode()) {
    for (const std::string& name : names) {
      DesignerControlInfo info;
      if (FindControlInfo(name.c_str(), &info) >= 0 && info.control) m_Fixed.insert(info.control);
    }
  }
  m_nReservedScrollWidth = 0;
  for (CWnd* control : m_Fixed) {
    if (!dynamic_cast<CJX_ScrollBar*>(control) || !control->GetSafeHwnd()) continue;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(control->GetSafeHwnd(), &client);
    m_nReservedScrollWidth += client.right - client.left;
  }
  RecalcLayout();
  return false;
}

bool CJX_ToolBar::RecalcLayout() {
  using namespace toolbar_impl;
  if (!m_ButtonWindow.GetSafeHwnd() || !m_Sheet.GetSafeHwnd()) return true;
  RECT box{kUnbounded, kUnbounded, -kUnbounded, -kUnbounded};
  for (const DesignerControlInfo& info : m_Controls) {
    auto* button = dynamic_cast<CJX_UniButton*>(info.control);
    if (!button || !button->GetSafeHwnd()) continue;
    if (IsFixedControl(button)) {
      if (::GetParent(button->GetSafeHwnd()) != m_hWnd) ::SetParent(button->GetSafeHwnd(), m_hWnd);
      continue;
    }
    if (::GetParent(button->GetSafeHwnd()) != m_Sheet.GetSafeHwnd()) ::SetParent(button->GetSafeHwnd(), m_Sheet.GetSafeHwnd());
    RECT rc = WindowRectIn(button->GetSafeHwnd(), m_Sheet.GetSafeHwnd());
    box.left = std::min(box.left, rc.left);
    box.top = std::min(box.top, rc.top);
    box.right = std::max(box.right, rc.right);
    box.bottom = std::max(box.bottom, rc.bottom);
  }
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  const int width = std::max<int>(client.right - client.left, box.right - box.left + 1);
  const int height = std::max<int>(client.bottom - client.top, box.bottom - box.top + 10);
  ::SetWindowPos(m_Sheet.GetSafeHwnd(), nullptr, m_ptSheetOffset.x, m_ptSheetOffset.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceButtonWindow();
  return true;
}

void CJX_ToolBar::PlaceButtonWindow() {
  if (!m_ButtonWindow.GetSafeHwnd()) return;
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  RECT offered = client;
  CJX_Sender sender(this, GetDlgCtrlID());
  if (FirePlaceButtonWindow(&sender, &offered)) {
    ::SetWindowPos(m_ButtonWindow.GetSafeHwnd(), nullptr, offered.left, offered.top, offered.right - offered.left,
                   offered.bottom - offered.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  ::SetWindowPos(m_ButtonWindow.GetSafeHwnd(), nullptr, 0, 0,
                 client.right - client.left - m_nReservedScrollWidth, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CJX_ToolBar::InvalidateAll() {
  if (m_ButtonWindow.GetSafeHwnd()) ::InvalidateRect(m_ButtonWindow.GetSafeHwnd(), nullptr, TRUE);
  if (m_Sheet.GetSafeHwnd()) ::InvalidateRect(m_Sheet.GetSafeHwnd(), nullptr, TRUE);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CJX_ToolBar::ScrollBy(int dx, int dy) {
  using namespace toolbar_impl;
  if (!IsSheetMode() || !m_Sheet.GetSafeHwnd() || !m_ButtonWindow.GetSafeHwnd()) return FALSE;
  m_ptLastStep = CPoint(dx, dy);
  HWND sheet = m_Sheet.GetSafeHwnd();
  HWND window = m_ButtonWindow.GetSafeHwnd();
  m_ptSheetOffset.x = ClampOffset(m_ptSheetOffset.x + dx, WindowWidth(sheet), WindowWidth(window));
  m_ptSheetOffset.y = ClampOffset(m_ptSheetOffset.y + dy, WindowHeight(sheet), WindowHeight(window));
  return ::SetWindowPos(sheet, nullptr, m_ptSheetOffset.x, m_ptSheetOffset.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CJX_ToolBar::FindControlByName(const std::string& name) const {
  for (const DesignerControlInfo& info : m_Controls)
    if (info.name == name) return info.control;
  return nullptr;
}

std::string CJX_ToolBar::NameOfIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Controls.size())) return std::string();
  return m_Controls[static_cast<size_t>(index)].name;
}

int CJX_ToolBar::IndexOfControl(const CWnd* control) const {
  for (size_t i = 0; i < m_Controls.size(); ++i)
    if (m_Controls[i].control == control) return static_cast<int>(i);
  return -1;
}

CJX_UniButton* CJX_ToolBar::AddButton(const char* text, const char* name, const RECT* rect) {
  if (!IsSheetMode() || !TemplateExists(m_strStandardTemplate.c_str())) return nullptr;
  DesignerControlInfo info;
  info.type = "CJX_UniButton";
  info.name = name ? name : "";
  info.templateName = m_strStandardTemplate;
  info.create = true;
  info.valid = true;
  info.rect = rect ? *rect : RECT{0, 0, 1, 1};
  info.style = toolbar_impl::kAddedButtonStyle;
  info.styleEx = 0;
  info.text = text ? text : "";
  const int index = AddControlInfo(info);
  m_strButtonBeingAdded = info.name;
  if (!CreateControlObject(index) || !CreateControl(index)) return nullptr;

  auto* button = dynamic_cast<CJX_UniButton*>(FindControlByName(info.name));
  if (!button || !button->GetSafeHwnd()) return nullptr;
  button->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
  ::SetParent(button->GetSafeHwnd(), m_Sheet.GetSafeHwnd());
  if (CJXLayoutManager* layout = GetLayoutManager()) layout->RecalcLayout();
  RecalcLayout();
  m_strButtonBeingAdded.clear();
  return button;
}

void CJX_ToolBar::OnCreateUniButton(CJX_Sender*, void*, int* id, std::string name) {
  // A button of AddButton lives on the sheet, so its id is one free there.
  if (id && !m_strButtonBeingAdded.empty() && name == m_strButtonBeingAdded && m_Sheet.GetSafeHwnd())
    *id = GetFreeControlId(&m_Sheet);
}

bool CJX_ToolBar::OnControlSection(CJX_Sender*, std::string type) {
  return type == "CJX_UniButton" || type == "CJX_ScrollBar";
}

void CJX_ToolBar::DestroyAndErase(int index) {
  CWnd* control = m_Controls[static_cast<size_t>(index)].control;
  m_Fixed.erase(control);
  if (m_pFirstVisible == control) m_pFirstVisible = nullptr;
  ReleaseControl(index, false);
  EraseControlInfo(index);
  // Indexes of later controls moved up by one.
  if (m_nCurrentButton > index) --m_nCurrentButton;
}

bool CJX_ToolBar::RemoveButton(const std::string& name, bool deferred) {
  const int index = FindControlInfo(name.c_str(), nullptr);
  if (index < 0) return false;
  if (deferred) {
    m_nPendingRemoval = index;
    SetTimer(kRemoveTimer, kRemoveDelayMs, nullptr);
    return true;
  }
  DestroyAndErase(index);
  return true;
}

void CJX_ToolBar::OnTimer(UINT_PTR id) {
  if (id != kRemoveTimer) {
    CJX_BeautyDialog::OnTimer(id);
    return;
  }
  if (m_nPendingRemoval >= 0 && m_nPendingRemoval < GetControlCount()) DestroyAndErase(m_nPendingRemoval);
  m_nPendingRemoval = -1;
  KillTimer(kRemoveTimer);
  RecalcLayout();
  CJX_Sender sender(this, GetDlgCtrlID());
  FireButtonsChanged(&sender);
}

CWnd* CJX_ToolBar::GetDlgItem(int id) const {
  CWnd* own = CWnd::GetDlgItem(id);
  if (own || !IsSheetMode() || !m_Sheet.GetSafeHwnd()) return own;
  return m_Sheet.GetDlgItem(id);
}

CJX_UniButton* CJX_ToolBar::FindFirstVisibleButton(bool horizontal) {
  using namespace toolbar_impl;
  if (!IsSheetMode()) return nullptr;
  CJX_UniButton* found = nullptr;
  int bestTop = kUnbounded;
  for (const DesignerControlInfo& info : m_Controls) {
    auto* button = dynamic_cast<CJX_UniButton*>(info.control);
    if (!button || !button->GetSafeHwnd() || IsFixedControl(button)) continue;
    RECT rc = WindowRectIn(button->GetSafeHwnd(), m_hWnd);
    if (horizontal) {
      if (rc.left <= 0 && rc.right > 0) found = button;
    } else if (rc.bottom > 0 && rc.top <= bestTop) {
      bestTop = rc.top;
      found = button;
    }
  }
  m_pFirstVisible = found;
  return found;
}

bool CJX_ToolBar::CheckExclusive(CJX_UniButton* button) {
  if (!IsSheetMode()) return false;
  for (const DesignerControlInfo& info : m_Controls)
    if (auto* each = dynamic_cast<CJX_UniButton*>(info.control)) each->SetCheck(each == button, true);
  return true;
}

CJX_LabelDlg* CJX_ToolBar::EditButtonLabel(const std::string& name) {
  auto* button = dynamic_cast<CJX_UniButton*>(FindControlByName(name));
  if (!button || !button->GetSafeHwnd()) return nullptr;
  auto* label = new CJX_LabelDlg;
  label->AddListener(static_cast<CJX_LabelDlgListener*>(this), 0);
  RECT client{0, 0, 0, 0};
  ::GetClientRect(button->GetSafeHwnd(), &client);
  if (!label->Create(button, button->GetText(), client, button, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT)) {
    delete label;
    return nullptr;
  }
  return label;
}

void CJX_ToolBar::OnLabelDialogClosed(CJX_Sender* sender) {
  auto* label = sender ? static_cast<CJX_LabelDlg*>(sender->GetSource()) : nullptr;
  if (!label) return;
  CJX_Sender own(this, GetDlgCtrlID());
  FireLabelEdited(&own, label, dynamic_cast<CJX_UniButton*>(label->GetTarget()));
}

RECT CJX_ToolBar::GetSheetClientRect() const {
  RECT rc{0, 0, 0, 0};
  if (IsSheetMode() && m_Sheet.GetSafeHwnd()) ::GetClientRect(m_Sheet.GetSafeHwnd(), &rc);
  return rc;
}

CJX_ScrollBar* CJX_ToolBar::GetScrollBar() const {
  if (!IsSheetMode()) return nullptr;
  for (const DesignerControlInfo& info : m_Controls)
    if (auto* bar = dynamic_cast<CJX_ScrollBar*>(info.control)) return bar;
  return nullptr;
}

std::set<CJX_UniButton*> CJX_ToolBar::GetButtons() const {
  std::set<CJX_UniButton*> buttons;
  for (const DesignerControlInfo& info : m_Controls)
    if (auto* button = dynamic_cast<CJX_UniButton*>(info.control)) buttons.insert(button);
  return buttons;
}

void CJX_ToolBar::EnableSheetToolTips(bool enable) { m_Sheet.EnableToolTips(enable ? TRUE : FALSE); }

// ---------------------------------------------------------------- events

void CJX_ToolBar::OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) {
  std::string name = kNoButtonName;
  auto* button = sender ? static_cast<CJX_UniButton*>(sender->GetSource()) : nullptr;
  if (IsSheetMode() && button) {
    if (!IsFixedControl(button)) {
      for (size_t i = 0; i < m_Controls.size(); ++i) {
        auto* each = dynamic_cast<CJX_UniButton*>(m_Controls[i].control);
        if (!each || IsFixedControl(each)) continue;
        if (each == button) {
          name = m_Controls[i].name;
          if (static_cast<int>(i) == m_nCurrentButton)
            each->SetCheck(true, true);
          else
            m_nCurrentButton = static_cast<int>(i);
        } else {
          each->SetCheck(false, true);
        }
      }
    } else {
      name = NameOfIndex(IndexOfControl(button));
    }
  }
  FireButtonDown(sender, name, flags, &point);
}

void CJX_ToolBar::OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) {
  if (!IsSheetMode()) return;
  std::string name;
  auto* button = sender ? static_cast<CJX_UniButton*>(sender->GetSource()) : nullptr;
  if (button) {
    const int index = IndexOfControl(button);
    name = NameOfIndex(index);
    // The button toggles itself on release; the current one stays checked.
    if (index >= 0 && index == m_nCurrentButton) button->SetCheck(true, true);
    for (const DesignerControlInfo& info : m_Controls) {
      auto* bar = dynamic_cast<CJX_ScrollBar*>(info.control);
      if (!bar) continue;
      const bool first = bar->GetPart(CJX_ScrollBar::kFirstButton, FALSE) == button;
      const bool second = bar->GetPart(CJX_ScrollBar::kSecondButton, FALSE) == button;
      if (!first && !second) continue;
      CJX_Sender arrow(button, button->GetDlgCtrlID());
      FireScrollBarButtonPressed(&arrow, first);
      break;
    }
  }
  FireButtonUp(sender, name, flags, &point);
}

void CJX_ToolBar::OnButtonRightDown(CJX_Sender* sender, UINT flags, CPoint point) {
  auto* button = sender ? static_cast<CJX_UniButton*>(sender->GetSource()) : nullptr;
  FireRButtonDown(sender, NameOfIndex(IndexOfControl(button)), flags, &point);
}

void CJX_ToolBar::OnRButtonDown(UINT flags, CPoint point) {
  CJX_BeautyDialog::OnRButtonDown(flags, point);
  CJX_Sender sender(this, GetDlgCtrlID());
  FireRButtonDown(&sender, std::string(), flags, &point);
}

void CJX_ToolBar::OnMouseMove(UINT, CPoint) {
  m_nMouseMoveArgument = 0;
  CPoint origin(0, 0);
  CJX_Sender sender(this, GetDlgCtrlID());
  FireMouseMove(&sender, static_cast<UINT>(m_nMouseMoveArgument), &origin);
}

void CJX_ToolBar::OnSize(UINT type, int cx, int cy) {
  CJX_BeautyDialog::OnSize(type, cx, cy);
  PlaceButtonWindow();
  RecalcLayout();
}

bool CJX_ToolBar::SameScrollInfo(const SCROLLINFO& info) const {
  const SCROLLINFO& last = m_LastScrollInfo;
  return info.cbSize == last.cbSize && info.fMask == last.fMask && info.nMin == last.nMin &&
         info.nMax == last.nMax && info.nPage == last.nPage && info.nPos == last.nPos &&
         info.nTrackPos == last.nTrackPos;
}

void CJX_ToolBar::OnPositionChanged(CJX_Sender*, const SCROLLINFO& info) {
  if (SameScrollInfo(info)) return;
  CJX_Sender sender(this, GetDlgCtrlID());
  FireScrollPosChanged(&sender, info);
  m_LastScrollInfo = info;
}

void CJX_ToolBar::OnArrowButton(CJX_Sender*, const SCROLLINFO& info, bool firstButton) {
  if (!SameScrollInfo(info)) {
    CJX_Sender sender(this, GetDlgCtrlID());
    FireScrollBarButtonPressed(&sender, firstButton);
  }
  m_LastScrollInfo = info;
}

void CJX_ToolBar::OnToolTipNeeded(CJX_Sender*, int controlId) {
  const char* name = GetControlNameById(controlId);
  if (!name) return;
  CJX_Sender sender(this, GetDlgCtrlID());
  FireToolTip(&sender, controlId, name);
}

BOOL CJX_ToolBar::PreTranslateMessage(MSG* msg) {
  if (FirePreTranslateMessage(msg)) return TRUE;
  return CJX_BeautyDialog::PreTranslateMessage(msg);
}

LRESULT CJX_ToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A plain child window, not one of the dialog manager's.
  return CWnd::DefWindowProc(message, wParam, lParam);
}
