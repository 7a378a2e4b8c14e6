/*
 * Asks the windows that handle a control's command what state it should have, and puts the answer
 * on the control. UpdateDialogControlsCmdUI fills a CBex4CmdUI for one control and passes it up to
 * the owners; a handler that answers calls back into Enable and SetCheck. Owner-drawn buttons have
 * their check in a table keyed by window handle, which SetCheck writes and
 * IsOwnerDrawnButtonChecked reads.
 */
#include "model/dialogs/DialogCmdUI.h"

#include <unordered_map>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace {

// Owner-drawn buttons keep no check state of their own.
std::unordered_map<HWND, bool>& OwnerDrawnChecks() {
  static std::unordered_map<HWND, bool> checks;
  return checks;
}

CWnd* PermanentOf(CWnd* window) {
  if (!window || !window->m_hWnd) return nullptr;
  // The permanent object has the button's real class, which the casts in SetCheck depend on; a
  // temporary wrapper would be a bare CWnd.
  CWnd* permanent = CWnd::FromHandlePermanent(window->m_hWnd);
  return permanent ? permanent : window;
}

}  // namespace

void CBex4CmdUI::Enable(BOOL on) {
  CWnd* control = PermanentOf(m_pOther);
  if (control && m_pMenu == nullptr && (::IsWindowEnabled(control->m_hWnd) != FALSE) == (on != FALSE)) {
    // Set even though nothing changes, because DoUpdate takes an unset mark to mean that no
    // handler answered.
    m_bEnableChanged = TRUE;
    return;
  }
  CCmdUI::Enable(on);
}

void CBex4CmdUI::SetCheck(int state) {
  CWnd* control = PermanentOf(m_pOther);
  if (!control || m_pMenu) return CCmdUI::SetCheck(state);
  if (auto* uni = DYNAMIC_DOWNCAST(VQ_UniButton, control)) {
    if (state == 1) {
      uni->SetChecked();
    } else {
      uni->SetUnchecked();
      // The third state is reached from the unchecked one, so the button is cleared first.
      if (state == 2) uni->SetCheck(TRUE);
    }
    return;
  }
  if (auto* jx = dynamic_cast<CJX_UniButton*>(control)) {
    jx->SetCheck(state != 0, true);
    return;
  }
  if ((control->GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
    // The owner draws from the stored state: a change is drawn at once.
    const bool checked = state != 0;
    if (IsOwnerDrawnButtonChecked(control->m_hWnd) == checked) return;
    if (checked)
      OwnerDrawnChecks()[control->m_hWnd] = true;
    else
      OwnerDrawnChecks().erase(control->m_hWnd);
    control->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return;
  }
  CCmdUI::SetCheck(state);
}

bool IsOwnerDrawnButtonChecked(HWND button) {
  const auto found = OwnerDrawnChecks().find(button);
  return found != OwnerDrawnChecks().end() && found->second && ::IsWindow(button);
}

bool UpdateDialogControlsCmdUI(CWnd* control, bool walkParents, bool askMainWindow, bool disableIfNoHandler) {
  if (!control || !control->m_hWnd) return false;
  CBex4CmdUI ui;
  ui.m_nID = static_cast<UINT>(::GetDlgCtrlID(control->m_hWnd));
  ui.m_pOther = control;
  // Without walkParents the loop runs once. A parent that has no permanent object is passed over
  // and does not end the walk.
  for (HWND parent = ::GetParent(control->m_hWnd); parent; parent = walkParents ? ::GetParent(parent) : nullptr) {
    CWnd* owner = CWnd::FromHandlePermanent(parent);
    if (owner && owner->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) return true;
  }
  if (!askMainWindow) return false;
  CWnd* main = AfxGetMainWnd();
  if (!main) return false;
  return ui.DoUpdate(main, disableIfNoHandler ? TRUE : FALSE) != FALSE;
}
