#include "gui/dialogs/richedit/CRichEditCtrlEx.h"

IMPLEMENT_DYNAMIC(CRichEditCtrlEx, CRichEditCtrl)

namespace rich_edit_ex_impl {

// The process-wide record of the 2.0 control: held once it was found.
struct RichEdit20State {
  bool available = false;
};
RichEdit20State g_state;

}  // namespace rich_edit_ex_impl

bool InitRichEdit20() {
  using rich_edit_ex_impl::g_state;
  if (!AfxInitRichEdit()) return false;
  if (!g_state.available) {
    WNDCLASS info{};
    g_state.available = GetClassInfo(nullptr, RICHEDIT_CLASS, &info) != FALSE;
  }
  return g_state.available;
}

BOOL CRichEditCtrlEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!InitRichEdit20()) return FALSE;
  return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

LRESULT CRichEditCtrlEx::SetAutoURLDetect(BOOL bEnable) {
  return ::SendMessage(m_hWnd, EM_AUTOURLDETECT, static_cast<WPARAM>(bEnable), 0);
}
