#include "platform/media/dshow/DeviceControlsPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TrackBarControl.h"

namespace {

struct Row {
  JxDeviceControlInfo info;
  LONG opened = 0;   // the value when the page opened
  LONG now = 0;      // what the device holds now
  bool changed = false;
};

struct Page {
  IJxDeviceControls* controls = nullptr;
  std::vector<Row> rows;
};

// Layout in dialog units.
constexpr short kRowHeight = 16, kTop = 7, kLeft = 7, kNameWidth = 90, kFieldWidth = 120, kValueWidth = 30;
constexpr short kWidth = kLeft + kNameWidth + 4 + kFieldWidth + 4 + kValueWidth + kLeft;

void ShowNumber(HWND dialog, size_t i, LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  SetDlgItemText(dialog, kDeviceControlsValue + static_cast<int>(i), text);
}

// Sets a control from its field (a slider tells each step and the end of
// a drag: a value the device holds already is not set again); the field
// shows what the device took.
void Apply(HWND dialog, Page* page, size_t i, LONG value) {
  Row& row = page->rows[i];
  if (row.info.kind != JxDeviceControl_Button && value == row.now) return;
  if (SUCCEEDED(page->controls->SetValue(row.info.id, value))) row.changed = true;
  LONG now = value;
  if (FAILED(page->controls->GetValue(row.info.id, &now))) now = value;
  row.now = now;
  HWND field = GetDlgItem(dialog, kDeviceControlsField + static_cast<int>(i));
  switch (row.info.kind) {
    case JxDeviceControl_Integer:
      SendMessage(field, TBM_SETPOS, TRUE, now);
      ShowNumber(dialog, i, now);
      break;
    case JxDeviceControl_Boolean: SendMessage(field, BM_SETCHECK, now ? BST_CHECKED : BST_UNCHECKED, 0); break;
    default: break;
  }
}

void Fill(HWND dialog, Page* page) {
  for (size_t i = 0; i < page->rows.size(); ++i) {
    Row& row = page->rows[i];
    const int index = static_cast<int>(i);
    HWND field = GetDlgItem(dialog, kDeviceControlsField + index);
    LONG value = row.info.defaultValue;
    page->controls->GetValue(row.info.id, &value);
    row.opened = row.now = value;
    switch (row.info.kind) {
      case JxDeviceControl_Integer:
        SendMessage(field, TBM_SETRANGEMIN, FALSE, row.info.minimum);
        SendMessage(field, TBM_SETRANGEMAX, FALSE, row.info.maximum);
        SendMessage(field, TBM_SETLINESIZE, 0, row.info.step);
        SendMessage(field, TBM_SETPAGESIZE, 0,
                    std::max<LONG>(row.info.step, (row.info.maximum - row.info.minimum) / 10));
        SendMessage(field, TBM_SETPOS, TRUE, value);
        ShowNumber(dialog, i, value);
        break;
      case JxDeviceControl_Boolean: SendMessage(field, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0); break;
      case JxDeviceControl_Menu:
        for (LONG entry = row.info.minimum; entry <= row.info.maximum; ++entry) {
          char name[32];
          // Entries a device leaves out are not offered.
          if (FAILED(page->controls->GetMenuEntry(row.info.id, entry, name, sizeof name))) continue;
          const LRESULT at = SendMessage(field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
          SendMessage(field, CB_SETITEMDATA, static_cast<WPARAM>(at), entry);
          if (entry == value) SendMessage(field, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        }
        break;
      default: break;
    }
    if (row.info.flags & (JxDeviceControl_ReadOnly | JxDeviceControl_Busy)) {
      EnableWindow(field, FALSE);
      EnableWindow(GetDlgItem(dialog, kDeviceControlsName + index), FALSE);
      // A slider's number greys with it.
      if (HWND number = GetDlgItem(dialog, kDeviceControlsValue + index)) EnableWindow(number, FALSE);
    }
  }
}

// The row of a field, or -1.
int RowOf(Page* page, HWND dialog, HWND field) {
  for (size_t i = 0; i < page->rows.size(); ++i)
    if (GetDlgItem(dialog, kDeviceControlsField + static_cast<int>(i)) == field) return static_cast<int>(i);
  return -1;
}

INT_PTR PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Page* page = reinterpret_cast<Page*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      Fill(dialog, reinterpret_cast<Page*>(lParam));
      return TRUE;
    case WM_HSCROLL: {
      if (!page) return FALSE;
      const int i = RowOf(page, dialog, reinterpret_cast<HWND>(lParam));
      if (i < 0) return FALSE;
      const LONG value = static_cast<LONG>(SendMessage(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
      Apply(dialog, page, static_cast<size_t>(i), value);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!page) return FALSE;
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        if (id == IDCANCEL)
          for (Row& row : page->rows)
            if (row.changed) page->controls->SetValue(row.info.id, row.opened);
        EndDialog(dialog, id);
        return TRUE;
      }
      const int i = id - kDeviceControlsField;
      if (i < 0 || i >= static_cast<int>(page->rows.size())) return FALSE;
      const Row& row = page->rows[static_cast<size_t>(i)];
      HWND field = reinterpret_cast<HWND>(lParam);
      if (row.info.kind == JxDeviceControl_Boolean && HIWORD(wParam) == BN_CLICKED) {
        Apply(dialog, page, static_cast<size_t>(i), SendMessage(field, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
      } else if (row.info.kind == JxDeviceControl_Button && HIWORD(wParam) == BN_CLICKED) {
        Apply(dialog, page, static_cast<size_t>(i), 1);
      } else if (row.info.kind == JxDeviceControl_Menu && HIWORD(wParam) == CBN_SELCHANGE) {
        const LRESULT at = SendMessage(field, CB_GETCURSEL, 0, 0);
        if (at >= 0) Apply(dialog, page, static_cast<size_t>(i), static_cast<LONG>(SendMessage(field, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

HRESULT JxShowDeviceControlsPage(HWND parent, int x, int y, const std::string& caption, IJxDeviceControls* controls) {
  if (!controls) return E_POINTER;
  if (!parent || !IsWindow(parent)) return E_FAIL;
  Page page;
  page.controls = controls;
  LONG count = 0;
  if (FAILED(controls->GetControlCount(&count))) return E_FAIL;
  for (LONG i = 0; i < count && static_cast<int>(page.rows.size()) < kDeviceControlsRows; ++i) {
    Row row;
    if (controls->GetControlInfo(i, &row.info) != S_OK) continue;
    row.info.name[sizeof row.info.name - 1] = '\0';
    page.rows.push_back(row);
  }
  if (page.rows.empty()) return E_NOINTERFACE;

  DLGTEMPLATE dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // The template's position is in dialog units (1.5 by 1.625 pixels), from
  // the owner's client area.
  dialog.x = static_cast<short>(x * 2 / 3);
  dialog.y = static_cast<short>(y * 8 / 13);
  dialog.cx = kWidth;
  dialog.caption = caption;
  dialog.fontName = "MS Shell Dlg";
  dialog.pointSize = 8;
  short top = kTop;
  for (size_t i = 0; i < page.rows.size(); ++i, top = static_cast<short>(top + kRowHeight)) {
    const Row& row = page.rows[i];
    const int index = static_cast<int>(i);
    const short fieldX = kLeft + kNameWidth + 4;
    dialog.items.push_back(
        jxdlg::Item("STATIC", kDeviceControlsName + index, kLeft, static_cast<short>(top + 2), kNameWidth, 10, SS_LEFT | WS_VISIBLE,
                    row.info.kind == JxDeviceControl_Boolean || row.info.kind == JxDeviceControl_Button ? ""
                                                                                                      : row.info.name));
    switch (row.info.kind) {
      case JxDeviceControl_Integer:
        dialog.items.push_back(jxdlg::Item(TRACKBAR_CLASS, kDeviceControlsField + index, fieldX, top, kFieldWidth, 14,
                                           WS_TABSTOP | TBS_HORZ | WS_VISIBLE));
        dialog.items.push_back(jxdlg::Item("STATIC", kDeviceControlsValue + index,
                                           static_cast<short>(fieldX + kFieldWidth + 4), static_cast<short>(top + 2),
                                           kValueWidth, 10, SS_LEFT | WS_VISIBLE));
        break;
      case JxDeviceControl_Boolean:
        dialog.items.push_back(jxdlg::Item("BUTTON", kDeviceControlsField + index, kLeft, top,
                                           kNameWidth + 4 + kFieldWidth, 12,
                                           BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, row.info.name));
        break;
      case JxDeviceControl_Menu:
        dialog.items.push_back(jxdlg::Item("COMBOBOX", kDeviceControlsField + index, fieldX, top, kFieldWidth, 80,
                                           CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE));
        break;
      default:
        dialog.items.push_back(jxdlg::Item("BUTTON", kDeviceControlsField + index, kLeft, top, kNameWidth, 14,
                                           BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, row.info.name));
        break;
    }
  }
  top = static_cast<short>(top + 4);
  dialog.items.push_back(jxdlg::Item("BUTTON", IDOK, static_cast<short>(kWidth - kLeft - 2 * 50 - 4), top, 50, 14,
                                     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, "OK"));
  dialog.items.push_back(jxdlg::Item("BUTTON", IDCANCEL, static_cast<short>(kWidth - kLeft - 50), top, 50, 14,
                                     BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, "Cancel"));
  dialog.cy = static_cast<short>(top + 14 + kTop);
  const INT_PTR answer = DialogBoxIndirectParam(nullptr, &dialog, parent, PageProc, reinterpret_cast<LPARAM>(&page));
  if (answer == IDOK) return S_OK;
  if (answer == IDCANCEL) return S_FALSE;
  return E_FAIL;
}
