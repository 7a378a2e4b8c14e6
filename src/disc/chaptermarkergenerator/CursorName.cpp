/*
 * Prompts for a marker name and hands it back in a caller's fixed-size buffer. AskCursorName puts
 * the current name into the dialog's string member, runs the dialog, and copies the member back
 * only after OK.
 */
#include "disc/chaptermarkergenerator/CursorName.h"

#include <algorithm>
#include <cstring>

#include "core/text/ResString.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/User.h"

namespace {

jx::disc::CursorNameRunner g_cursorNameRunner = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CCursorName, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CCursorName::CCursorName(CWnd* parent, int nameStringId, int titleStringId)
    : CDialog(IDD, parent), m_nTitleId(titleStringId) {
  if (nameStringId) m_strName = GetResStringOrDefault(nameStringId, "");
}

void CCursorName::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kNameEditId, m_strName);
}

void CCursorName::OnShowWindow(BOOL show, UINT status) {
  // The title is set here and not in the constructor, because the window must exist first.
  if (m_nTitleId) SetWindowText(GetResStringOrDefault(m_nTitleId, ""));
  CDialog::OnShowWindow(show, status);
  if (CWnd* edit = GetDlgItem(kNameEditId)) edit->SetFocus();
}

void CCursorName::OnOK() { CDialog::OnOK(); }

namespace jx::disc {

CursorNameRunner SetCursorNameRunner(CursorNameRunner runner) {
  CursorNameRunner before = g_cursorNameRunner;
  // The former runner goes back to the caller, who can restore it later; null means DoModal.
  g_cursorNameRunner = runner;
  return before;
}

bool AskCursorName(char* name, int32_t size) {
  if (!name || size <= 0) return false;
  CCursorName dialog(nullptr, 0, 0);
  dialog.m_strName = name;
  const INT_PTR result = g_cursorNameRunner ? g_cursorNameRunner(dialog) : dialog.DoModal();
  if (result != IDOK) return false;
  const char* text = dialog.m_strName.GetString();
  // One byte stays free for the closing zero: with size 8, a 10-byte name is cut to 7 bytes and
  // name[7] becomes 0.
  const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(name, text, length);
  name[length] = 0;
  return true;
}

}  // namespace jx::disc
