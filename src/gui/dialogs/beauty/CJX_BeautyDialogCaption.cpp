// The skinned dialog's caption: text drawn with a bitmap font in active and
// inactive colours, and up to four skinned caption buttons.
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/regions/WindowAlignment.h"

namespace beauty_dialog_caption_impl {

// Visible child of the static class that notifies its parent.
constexpr DWORD kCaptionButtonStyle = 0x50000100;
constexpr int kFirstFreeId = 101;
constexpr int kLastFreeId = 0xE000;

// The first id from 101 up that no child of the parent uses.
UINT FirstFreeChildId(HWND parent) {
  for (int id = kFirstFreeId; id < kLastFreeId; ++id)
    if (!::GetDlgItem(parent, id)) return static_cast<UINT>(id);
  return kLastFreeId;
}

// A caption button at the placeholder rectangle (from the client's right and
// top edges); null when its window cannot be made.
CJX_UniButton* MakeCaptionButton(CJX_BeautyDialog* dialog, const RECT& client, int fromRight, int width) {
  auto* button = new CJX_UniButton();
  RECT r{client.right - fromRight, client.top + 5, client.right - fromRight + width, client.top + 15};
  if (!button->Create("", kCaptionButtonStyle, r, dialog, FirstFreeChildId(dialog->GetSafeHwnd()))) {
    delete button;
    return nullptr;
  }
  button->AddListener(static_cast<CJX_UniButtonListener*>(dialog), 0);
  return button;
}

int ButtonId(const CJX_UniButton* button) { return button && button->m_hWnd ? button->GetDlgCtrlID() : 0; }

// Places window directly left of reference, tops aligned.
void PlaceLeftOf(CJX_UniButton* window, CJX_UniButton* reference) {
  if (!window || !reference || !window->m_hWnd || !reference->m_hWnd) return;
  AlignWindowTo(window->m_hWnd, reference->m_hWnd, JXGUI_LEFT | JXGUI_TOP, JXGUI_RIGHT | JXGUI_TOP, false, nullptr,
                0);
}

}  // namespace beauty_dialog_caption_impl

bool CJX_BeautyDialog::ApplyCaptionFont(const CJXCaptionFontInfo* pInfo) { return pInfo != nullptr && false; }
int CJX_BeautyDialog::DrawCaptionText(CDC*) { return 0; }
void CJX_BeautyDialog::DeleteCaptionFontMapper() { m_pFontMapper = nullptr; }

void CJX_BeautyDialog::CreateCaptionButtons() {
  DeleteCaptionButtons();
  if (!m_hWnd) return;
  using beauty_dialog_caption_impl::MakeCaptionButton;
  RECT client;
  GetClientRect(&client);
  if (m_dwSkinFlags & JXBDLG_FLG_CLOSE_BUTTON) m_pCloseButton = MakeCaptionButton(this, client, 30, 10);
  if ((m_dwSkinFlags & JXBDLG_FLG_MAXIMIZE_BUTTON) && (m_dwSkinFlags & JXBDLG_FLG_RESTORE_BUTTON)) {
    m_pMaximizeButton = MakeCaptionButton(this, client, 40, 10);
    m_pRestoreButton = MakeCaptionButton(this, client, 40, 10);
  }
  if (m_dwSkinFlags & JXBDLG_FLG_MINIMIZE_BUTTON) m_pMinimizeButton = MakeCaptionButton(this, client, 50, 10);
}

void CJX_BeautyDialog::LayoutCaptionButtons() {
  if (!m_pCloseButton || !m_pCloseButton->m_hWnd || !m_hWnd) return;
  RECT client, button;
  GetClientRect(&client);
  m_pCloseButton->GetWindowRect(&button);
  int x = client.right - m_ptCaptionButtonOffset.x - (button.right - button.left);
  int y = client.top + m_ptCaptionButtonOffset.y;
  m_pCloseButton->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  using beauty_dialog_caption_impl::PlaceLeftOf;
  bool both = m_pMaximizeButton && m_pRestoreButton;
  if (both) {
    PlaceLeftOf(m_pMaximizeButton, m_pCloseButton);
    PlaceLeftOf(m_pRestoreButton, m_pCloseButton);
  }
  if (m_pMinimizeButton) PlaceLeftOf(m_pMinimizeButton, both ? m_pRestoreButton : m_pCloseButton);
}

void CJX_BeautyDialog::SetCaptionButtonOffset(const POINT* pOffset) {
  if (pOffset) m_ptCaptionButtonOffset = *pOffset;
}

bool CJX_BeautyDialog::GetCaptionButton(DWORD flag, CJX_UniButton** ppButton, UINT* pId) const {
  CJX_UniButton* button = nullptr;
  switch (flag) {
    case JXBDLG_FLG_CLOSE_BUTTON:
      button = m_pCloseButton;
      break;
    case JXBDLG_FLG_MAXIMIZE_BUTTON:
      button = m_pMaximizeButton;
      break;
    case JXBDLG_FLG_RESTORE_BUTTON:
      button = m_pRestoreButton;
      break;
    case JXBDLG_FLG_MINIMIZE_BUTTON:
      button = m_pMinimizeButton;
      break;
    default:
      return false;
  }
  if (!(m_dwSkinFlags & flag)) return false;
  if (ppButton) *ppButton = button;
  if (button && pId) *pId = static_cast<UINT>(beauty_dialog_caption_impl::ButtonId(button));
  return true;
}

void CJX_BeautyDialog::DeleteCaptionButtons() {
  CJX_UniButton** buttons[] = {&m_pCloseButton, &m_pMaximizeButton, &m_pRestoreButton, &m_pMinimizeButton};
  for (CJX_UniButton** button : buttons) {
    if (!*button) continue;
    (*button)->RemoveListener(static_cast<CJX_UniButtonListener*>(this));
    delete *button;
    *button = nullptr;
  }
}

void CJX_BeautyDialog::OnButtonClicked(CJX_Sender* sender, UINT, CPoint) {
  if (!sender || !m_hWnd) return;
  using beauty_dialog_caption_impl::ButtonId;
  const int id = sender->GetControlId();
  if (id != 0 && id == ButtonId(m_pCloseButton)) {
    PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  } else if (id != 0 && id == ButtonId(m_pMaximizeButton)) {
    m_pMaximizeButton->ShowWindow(SW_HIDE);
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    if (m_pRestoreButton) m_pRestoreButton->ShowWindow(SW_SHOW);
    LayoutCaptionButtons();
  } else if (id != 0 && id == ButtonId(m_pRestoreButton)) {
    m_pRestoreButton->ShowWindow(SW_HIDE);
    SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    if (m_pMaximizeButton) m_pMaximizeButton->ShowWindow(SW_SHOW);
    LayoutCaptionButtons();
  } else if (id != 0 && id == ButtonId(m_pMinimizeButton)) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  } else {
    // Buttons marked as close buttons register this dialog as their listener.
    HWND item = ::GetDlgItem(m_hWnd, id);
    auto* button = dynamic_cast<CJX_UniButton*>(item ? CWnd::FromHandlePermanent(item) : nullptr);
    if (button && (button->GetButtonExtStyle() & JXB_XFLG_CLOSEBUTTON)) PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  }
}

void CJX_BeautyDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  DesignerFireActivate(nState, pWndOther, bMinimized);
}
