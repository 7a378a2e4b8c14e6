// The marker name dialog ("Enter marker name"): one edit with the name, which
// starts with the text of a string, OK and Abort. The position markers past
// the tenth ask their name in it.
#pragma once

#include <cstdint>

#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/String.h"

class CCursorName : public CDialog {
 public:
  static constexpr UINT IDD = 203;
  static constexpr int kNameEditId = 185;

  // A title string id of 0 keeps the template's caption.
  CCursorName(CWnd* parent, int nameStringId, int titleStringId);

  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CString m_strName;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  int m_nTitleId = 0;

  DECLARE_MESSAGE_MAP()
};

namespace jx::disc {

// Asks for a marker's name, starting with `name`; true after OK with the
// name entered (cut to `size` − 1 bytes), false after Abort.
bool AskCursorName(char* name, int32_t size);
// How AskCursorName runs the dialog (modally unless a test sets another).
using CursorNameRunner = INT_PTR (*)(CCursorName& dialog);
CursorNameRunner SetCursorNameRunner(CursorNameRunner runner);

}  // namespace jx::disc
