#include "platform/mfc/DataExchange.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr UINT kEditSetSelDx = 0x00B1;  // EM_SETSEL

// The exchange's complaints go through the message box, as the user's error.
void DataExchangeComplain(CDataExchange* pDX, const char* text) {
  CWinApp* app = AfxGetApp();
  LPCTSTR caption = app && app->m_pszAppName ? app->m_pszAppName : "";
  ::MessageBox(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->m_hWnd : nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  m_hWndLastControl = h;
  return h;
}

void CDataExchange::Fail() {
  m_bFailed = TRUE;
  if (m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
    ::SetFocus(m_hWndLastControl);
    if (::SendMessage(m_hWndLastControl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      ::SendMessage(m_hWndLastControl, kEditSetSelDx, 0, -1);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    int n = ::GetWindowTextLength(h);
    std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
    ::GetWindowText(h, buf.data(), n + 1);
    value = buf.data();
  } else {
    ::SetWindowText(h, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    int n = ::GetWindowTextLength(h);
    std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
    ::GetWindowText(h, buf.data(), n + 1);
    const char* s = buf.data();
    while (*s == ' ' || *s == '\t') ++s;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == s || !end || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
      DataExchangeComplain(pDX, "Please enter an integer.");
      pDX->Fail();
      return;
    }
    value = static_cast<int>(v);
  } else {
    ::SetWindowText(h, std::to_string(value).c_str());
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    int n = ::GetWindowTextLength(h);
    std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
    ::GetWindowText(h, buf.data(), n + 1);
    const char* s = buf.data();
    while (*s == ' ' || *s == '\t') ++s;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // NaN, infinities and values beyond a float are no numbers here.
    if (end == s || !end || *end != '\0' || errno == ERANGE || !(v >= -3.4e38 && v <= 3.4e38)) {
      DataExchangeComplain(pDX, "Please enter a number.");
      pDX->Fail();
      return;
    }
    value = static_cast<float>(v);
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    ::SetWindowText(h, text);
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (pDX->m_bFailed || rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h && !rControl.SubclassWindow(h)) pDX->Fail();
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bFailed) return;
  HWND first = pDX->PrepareCtrl(nIDC);
  if (!first) return;
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (::GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bFailed || !pDX->m_bSaveAndValidate) return;
  if (value >= minVal && value <= maxVal) return;
  char text[96];
  std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", minVal, maxVal);
  DataExchangeComplain(pDX, text);
  pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bFailed || !pDX->m_bSaveAndValidate) return;
  if (value.GetLength() <= nChars) return;
  char text[96];
  std::snprintf(text, sizeof text, "Enter no more than %d characters.", nChars);
  DataExchangeComplain(pDX, text);
  pDX->Fail();
}
