#include "platform/mfc/DataExchange.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr UINT kButtonGetCheck = 0x00F0;  // BM_GETCHECK
constexpr UINT kButtonSetCheckDx = 0x00F1;  // BM_SETCHECK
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
  if (m_hWndLastControl) ::SetFocus(m_hWndLastControl);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(h, kButtonGetCheck, 0, 0));
  else
    ::SendMessage(h, kButtonSetCheckDx, static_cast<WPARAM>(value), 0);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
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
      pDX->Fail();
      return;
    }
    value = static_cast<int>(v);
  } else {
    ::SetWindowText(h, std::to_string(value).c_str());
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h && !rControl.SubclassWindow(h)) pDX->Fail();
}
