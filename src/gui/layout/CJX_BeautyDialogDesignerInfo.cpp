#include "gui/layout/CJX_BeautyDialogDesignerInfo.h"

#include <cstdio>
#include <cstdlib>

#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/layout/CJXStringAndIntTable.h"
#include "gui/layout/CJX_BeautyDialogDesignerMode.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/User.h"

namespace designer_info_impl {

const char* const kLabels[CJX_BeautyDialogDesignerInfo::kRows] = {
    "Name:",  "Type:",     "Template:",      "Position:",           "Size:",
    "Client:", "Create:",  "Address:",       "Handle:",             "Text:",
    "Style:", "Style Ex:", "State:",         "Info complete:",      "General templates:",
    "Dialog templates:",   "General controls:", "Directory:",       "Dialog:",
    "Dialog ini flags:"};

const char* const kHintNew = "If you like to create a new control, feel free to press New.";

std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

std::string Position(const RECT& r) { return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + "]"; }
std::string Size(const RECT& r) {
  return std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top);
}

std::string WindowText(HWND window) {
  char text[1024] = {};
  if (window) ::GetWindowText(window, text, sizeof text);
  return text;
}

std::string WithoutStars(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '*') out += c;
  return out;
}

// A style row's value: names through the symbol table, else a number.
void ReadStyle(const CJXStringAndIntTable* table, const std::string& text, DWORD* value) {
  const std::string names = WithoutStars(text);
  if (!table->ParseFlagList(names.c_str(), value)) *value = static_cast<DWORD>(std::strtoul(names.c_str(), nullptr, 10));
}

}  // namespace designer_info_impl

using namespace designer_info_impl;

UINT DesignerModeOffMessage() {
  static const UINT message = ::RegisterWindowMessage("JXBeautyDialogDesignerModeOff");
  return message;
}

BEGIN_MESSAGE_MAP(CJX_BeautyDialogDesignerInfo, CDialog)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_NOTIFY(LVN_ENDLABELEDIT, CJX_BeautyDialogDesignerInfo::kListId, OnEndLabelEdit)
  ON_BN_CLICKED(CJX_BeautyDialogDesignerInfo::kFirstButtonId, OnNewButton)
  ON_BN_CLICKED(CJX_BeautyDialogDesignerInfo::kSecondButtonId, OnExitButton)
END_MESSAGE_MAP()

CJX_BeautyDialogDesignerInfo::CJX_BeautyDialogDesignerInfo() = default;

CJX_BeautyDialogDesignerInfo::~CJX_BeautyDialogDesignerInfo() {
  m_First.DestroyWindow();
  m_Second.DestroyWindow();
  m_Hint.DestroyWindow();
  m_List.DestroyWindow();
  DestroyWindow();
}

CJX_BeautyDialogDesigner* CJX_BeautyDialogDesignerInfo::ServedDesigner() const {
  return dynamic_cast<CJX_BeautyDialog*>(m_pServed);
}

CJX_BeautyDialogDesignerMode* CJX_BeautyDialogDesignerInfo::ServedMode() const {
  return dynamic_cast<CJX_BeautyDialog*>(m_pServed);
}

void CJX_BeautyDialogDesignerInfo::FocusServed() {
  if (m_pServed && m_pServed->GetSafeHwnd()) m_pServed->SetFocus();
}

BOOL CJX_BeautyDialogDesignerInfo::Create(CWnd* dialog) {
  m_pServed = dialog;
  if (!dialog || !dialog->GetSafeHwnd()) return FALSE;
  RECT around = {0, 0, 0, 0};
  dialog->GetWindowRect(&around);
  LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), nullptr);
  const RECT place = {around.right, around.top, around.right + kWidth, around.bottom};
  CWnd* owner = dialog->GetParent();
  if (!CreateEx(0x10181, cls, "Info", 0x90C400C4, place, owner, 0)) return FALSE;

  RECT c = {0, 0, 0, 0};
  GetClientRect(&c);
  const int width = c.right - c.left;
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  m_List.Create(0x50810201, RECT{c.left, c.top, c.right, c.bottom - 103}, this, kListId);
  m_List.InsertColumn(0, "Value", LVCFMT_LEFT, 150);
  m_List.InsertColumn(1, "Property", LVCFMT_LEFT, 85);
  int order[2] = {1, 0};
  m_List.SendMessage(LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order));
  for (int row = 0; row < kRows; ++row) {
    m_List.InsertItem(row, "");
    m_List.SetItemText(row, 1, kLabels[row]);
  }
  m_Hint.Create(0x50200844, RECT{c.left, c.bottom - 103, c.right, c.bottom - 23}, this, kHintId);
  m_Hint.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  m_Hint.SetWindowText(kHintNew);
  m_First.Create("&New", WS_CHILD | WS_VISIBLE, RECT{c.left, c.bottom - 23, c.left + width / 2, c.bottom}, this,
                 kFirstButtonId);
  m_First.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  m_Second.Create("&Exit", WS_CHILD | WS_VISIBLE, RECT{c.left + width / 2, c.bottom - 23, c.right, c.bottom}, this,
                  kSecondButtonId);
  m_Second.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  Layout();
  m_dwMode = JXBDI_INFO;
  FocusServed();
  return TRUE;
}

void CJX_BeautyDialogDesignerInfo::Layout() {
  if (!m_List.GetSafeHwnd() || !m_Hint.GetSafeHwnd() || !m_First.GetSafeHwnd() || !m_Second.GetSafeHwnd()) return;
  RECT c = {0, 0, 0, 0};
  GetClientRect(&c);
  const int width = c.right - c.left, height = c.bottom - c.top;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  m_List.SetWindowPos(nullptr, c.left, c.top, width, height - 103, flags);
  m_Hint.SetWindowPos(nullptr, c.left, c.bottom - 103, width, 80, flags);
  m_First.SetWindowPos(nullptr, c.left, c.bottom - 23, width / 2, 23, flags);
  m_Second.SetWindowPos(nullptr, c.left + width / 2, c.bottom - 23, width / 2, 23, flags);
}

void CJX_BeautyDialogDesignerInfo::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  Layout();
}

void CJX_BeautyDialogDesignerInfo::OnClose() {}

BOOL CJX_BeautyDialogDesignerInfo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    FocusServed();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CJX_BeautyDialogDesignerInfo::SetValue(int row, const std::string& text) {
  if (m_List.GetSafeHwnd()) m_List.SetItemText(row, 0, text.c_str());
}

std::string CJX_BeautyDialogDesignerInfo::GetValue(int row) const {
  if (!m_List.GetSafeHwnd()) return std::string();
  return static_cast<const char*>(m_List.GetItemText(row, 0));
}

void CJX_BeautyDialogDesignerInfo::SetHint(const char* text) {
  if (m_Hint.GetSafeHwnd()) m_Hint.SetWindowText(text);
}

void CJX_BeautyDialogDesignerInfo::OnHint(CJX_Sender*, const char* text) { SetHint(text ? text : ""); }

void CJX_BeautyDialogDesignerInfo::OnModeRedrawn(CJX_Sender*) {
  if (!(m_dwMode & JXBDI_CREATION)) RefreshProperties();
}

void CJX_BeautyDialogDesignerInfo::FormatPosition(std::string* text, int* x, int* y, bool format) {
  if (!text || !x || !y) return;
  if (format) {
    *text = Position(RECT{*x, *y, 0, 0});
    return;
  }
  *x = *y = 0;
  std::string plain;
  for (char c : *text)
    if (c != '[' && c != ']') plain += c == ',' ? ' ' : c;
  std::sscanf(plain.c_str(), "%d %d", x, y);
}

void CJX_BeautyDialogDesignerInfo::FormatSize(std::string* text, int* w, int* h, bool format) {
  if (!text || !w || !h) return;
  if (format) {
    *text = Size(RECT{0, 0, *w, *h});
    return;
  }
  *w = *h = 0;
  std::string plain = *text;
  for (char& c : plain)
    if (c == 'x' || c == ',') c = ' ';
  std::sscanf(plain.c_str(), "%d %d", w, h);
}

void CJX_BeautyDialogDesignerInfo::RefreshProperties() {
  for (int row = 0; row < kRows; ++row) SetValue(row, std::string());
  CJX_BeautyDialogDesigner* designer = ServedDesigner();
  const CJXStringAndIntTable* table = GetGuiStringAndIntTable();
  if (!designer || !table) return;
  m_dwMode &= ~(JXBDI_SHOWS_CONTROL | JXBDI_SHOWS_DIALOG);
  DesignerControlInfo info;
  for (int i = 0; designer->GetControlInfo(i, &info); ++i) {
    if (!info.window || !(info.editFlags & JXBDM_CURRENT)) continue;
    SetValue(0, info.name);
    SetValue(1, info.type);
    SetValue(2, info.templateName);
    SetValue(3, Position(info.rect));
    SetValue(4, Size(info.rect));
    SetValue(6, info.create ? "1" : "0");
    SetValue(7, Hex(info.control));
    SetValue(8, Hex(info.window));
    SetValue(9, info.text.empty() ? "*" + WindowText(info.window) : info.text);
    // "*": the window's own style, for a control taken over without one.
    const bool ownStyle = info.style == 0 && !info.create, ownEx = info.styleEx == 0;
    std::string style = ownStyle ? "*" : "", styleEx = ownEx ? "*" : "";
    table->FormatWindowStyle(ownStyle ? static_cast<DWORD>(::GetWindowLong(info.window, GWL_STYLE)) : info.style,
                             &style, info.window);
    table->FormatExtendedStyle(ownEx ? static_cast<DWORD>(::GetWindowLong(info.window, GWL_EXSTYLE)) : info.styleEx,
                               &styleEx);
    SetValue(10, style);
    SetValue(11, styleEx);
    SetValue(12, std::to_string(info.editFlags));
    SetValue(13, info.valid ? "1" : "0");
    m_dwMode |= JXBDI_SHOWS_CONTROL;
  }
  DesignerDialogInfo dialog;
  designer->GetDialogInfo(&dialog);
  SetValue(14, dialog.controlTemplateFile);
  SetValue(15, dialog.dialogControlTemplateFile);
  SetValue(16, dialog.generalControlsFile);
  if (!(m_dwMode & JXBDI_SHOWS_CONTROL)) {
    SetValue(0, dialog.name);
    SetValue(2, dialog.templateName);
    SetValue(3, Position(dialog.position));
    SetValue(4, Size(dialog.position));
    SetValue(5, Size(dialog.client));
    SetValue(9, dialog.text.empty() ? "*" + WindowText(m_pServed->GetSafeHwnd()) : dialog.text);
    SetValue(12, std::to_string(dialog.editFlags));
    m_dwMode |= JXBDI_SHOWS_DIALOG;
  }
  SetValue(17, dialog.folder);
  SetValue(18, dialog.fileName);
  SetValue(19, dialog.dialogIniFlags);
}

bool CJX_BeautyDialogDesignerInfo::ValidateValue(int row, const char* text, std::string* stored) {
  CJX_BeautyDialogDesigner* designer = ServedDesigner();
  const CJXStringAndIntTable* table = GetGuiStringAndIntTable();
  if (!designer || !table || !text || !stored) return false;
  std::string value = text;
  int a = 0, b = 0;
  switch (row) {
    case 0:
      if (!designer->CheckControlName(text, false)) return false;
      break;
    case 2:
      if (!designer->TemplateExists(text)) return false;
      break;
    case 3:
      FormatPosition(&value, &a, &b, false);
      FormatPosition(&value, &a, &b, true);
      break;
    case 4:
      FormatSize(&value, &a, &b, false);
      FormatSize(&value, &a, &b, true);
      break;
    case 9:
    case 14:
    case 15:
    case 16:
      break;
    case 10:
    case 11: {
      const std::string names = WithoutStars(value);
      DWORD flags = 0;
      if (!names.empty() && !table->ParseFlagList(names.c_str(), &flags)) return false;
      break;
    }
    default:
      return false;
  }
  *stored = value;
  return true;
}

void CJX_BeautyDialogDesignerInfo::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
  if (!info->item.pszText) return;
  const int row = info->item.iItem;
  if (m_dwMode & JXBDI_CREATION) {
    std::string stored;
    if (ValidateValue(row, info->item.pszText, &stored)) SetValue(row, stored);
    else SetHint("The value is invalid.");
    return;
  }
  EditInInfoMode(row, info->item.pszText);
}

void CJX_BeautyDialogDesignerInfo::EditInInfoMode(int row, const char* text) {
  CJX_BeautyDialogDesignerMode* mode = ServedMode();
  const CJXStringAndIntTable* table = GetGuiStringAndIntTable();
  std::string stored;
  if (row == 0 || !mode || !table || !ValidateValue(row, text, &stored)) return;
  CJX_BeautyDialogDesignerChange change;
  std::string position = row == 3 ? std::string(text) : GetValue(3);
  std::string size = row == 4 ? std::string(text) : GetValue(4);
  int x = 0, y = 0, w = 0, h = 0;
  switch (row) {
    case 2:
      change.templateName = text;
      change.property = JXBDM_TEMPLATE;
      break;
    case 3:
    case 4:
      FormatPosition(&position, &x, &y, false);
      FormatSize(&size, &w, &h, false);
      change.rect = RECT{x, y, x + w, y + h};
      change.property = JXBDM_RECT;
      break;
    case 9:
      change.text = text;
      change.property = JXBDM_TEXT;
      break;
    case 10:
    case 11: {
      DWORD value = 0;
      table->ParseFlagList(WithoutStars(text).c_str(), &value);
      (row == 10 ? change.style : change.styleEx) = value;
      change.property = row == 10 ? JXBDM_STYLE : JXBDM_STYLEEX;
      break;
    }
    case 14:
      change.generalTemplatesFile = text;
      change.property = JXBDM_GENERAL_TEMPLATES;
      break;
    case 15:
      change.dialogTemplatesFile = text;
      change.property = JXBDM_DIALOG_TEMPLATES;
      break;
    case 16:
      change.generalControlsFile = text;
      change.property = JXBDM_GENERAL_CONTROLS;
      break;
    default:
      return;
  }
  mode->ApplyProperty(&change, !(m_dwMode & JXBDI_SHOWS_CONTROL));
  FocusServed();
}

bool CJX_BeautyDialogDesignerInfo::CreateNewControl() {
  CJX_BeautyDialogDesignerMode* mode = ServedMode();
  const CJXStringAndIntTable* table = GetGuiStringAndIntTable();
  if (!mode || !table) return false;
  CJX_BeautyDialogDesignerChange change;
  change.name = GetValue(0);
  std::string position = GetValue(3), size = GetValue(4);
  int x = 0, y = 0, w = 0, h = 0;
  FormatPosition(&position, &x, &y, false);
  FormatSize(&size, &w, &h, false);
  change.rect = RECT{x, y, x + w, y + h};
  ReadStyle(table, GetValue(10), &change.style);
  ReadStyle(table, GetValue(11), &change.styleEx);
  change.templateName = GetValue(2);
  change.text = GetValue(9);
  change.property = JXBDM_CREATE;
  const bool made = mode->ApplyProperty(&change, !(m_dwMode & JXBDI_SHOWS_CONTROL));
  FocusServed();
  return made;
}

void CJX_BeautyDialogDesignerInfo::ShowMode(DWORD bits) {
  if (bits & JXBDI_CREATION) {
    for (int row = 0; row < kRows; ++row) SetValue(row, std::string());
    SetValue(0, "IDC_NEW");
    SetValue(3, "[0, 0]");
    SetValue(4, "50 x 50");
    SetValue(10, "WS_CHILD | WS_VISIBLE");
    SetValue(1, "unknown");
    SetValue(2, "<required>");
    SetHint("Please, submit the properties for the new control then press Create.");
    m_First.SetWindowText("C&reate");
    m_Second.SetWindowText("&Cancel");
    m_dwMode = (m_dwMode & ~0x0Fu) | JXBDI_CREATION;
  }
  if (bits & JXBDI_INFO) {
    m_dwMode = (m_dwMode & ~(JXBDI_CREATION | JXBDI_CREATED | 0x08u)) | JXBDI_INFO;
    RefreshProperties();
    SetHint((bits & JXBDI_CREATED) ? "Control successfully created." : kHintNew);
    m_First.SetWindowText("&New");
    m_Second.SetWindowText("&Exit");
  }
}

void CJX_BeautyDialogDesignerInfo::OnNewButton() {
  if (m_dwMode & JXBDI_CREATION) {
    if (CreateNewControl()) ShowMode(JXBDI_INFO | JXBDI_CREATED);
    else SetHint("Creation of the control rejected. Possibly, wrong parameter.");
  } else if (m_dwMode & JXBDI_INFO) {
    ShowMode(JXBDI_CREATION);
  }
}

void CJX_BeautyDialogDesignerInfo::OnExitButton() {
  if (m_dwMode & JXBDI_CREATION) {
    ShowMode(JXBDI_INFO);
  } else if ((m_dwMode & JXBDI_INFO) && m_pServed && m_pServed->GetSafeHwnd()) {
    // Switching the mode off deletes this window: that happens in the
    // dialog's own message, after this handler has returned.
    ::PostMessage(m_pServed->GetSafeHwnd(), DesignerModeOffMessage(), 0, 0);
  }
}
