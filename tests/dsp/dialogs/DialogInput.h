// Input to the spectral dialogs as a user gives it: a click on a control,
// text typed into a field.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ProgramPump.h"

namespace dialogtest {

inline void Click(CWnd& dialog, int id) {
  CWnd* control = dialog.GetDlgItem(id);
  ASSERT_NE(control, nullptr) << id;
  CRect r;
  control->GetWindowRect(&r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseButton(p, VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  JxInputMouseButton(p, VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();
}

// Replaces the field's text key by key.
inline void Type(CWnd& dialog, int id, const std::string& text) {
  CWnd* edit = dialog.GetDlgItem(id);
  ASSERT_NE(edit, nullptr) << id;
  edit->SetFocus();
  edit->SendMessage(EM_SETSEL, 0, -1);
  JxTypeText(text);
  jxtest::PumpAsTheProgram();
}

}  // namespace dialogtest
