/*
 * Takes over a button already in a dialog and paints it from icons found by its caption. Attach
 * reads the caption once and loads the four handles; DrawItem later picks one by the item's state,
 * or paints a plain face with the caption when it has none. PreSubclassWindow makes the button
 * owner-drawn while it is being subclassed, so Windows asks it to paint itself.
 */
#include "audiofx/dialogs/IconBitmapButton.h"

#include <string>

#include "gui/dialogs/ownerdrawn/CColorButton.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

BOOL CIconBitmapButton::Attach(UINT nID, CWnd* pParent) {
  if (!pParent || !SubclassDlgItem(nID, pParent)) return FALSE;
  char caption[64] = {};
  ::GetWindowText(m_hWnd, caption, sizeof caption);
  const std::string name(caption);
  // The icons are the process's own, kept for its life: nothing to free.
  m_hUp = ::LoadIcon(nullptr, (name + "U").c_str());
  m_hDown = ::LoadIcon(nullptr, (name + "D").c_str());
  m_hFocus = ::LoadIcon(nullptr, (name + "F").c_str());
  m_hDisabled = ::LoadIcon(nullptr, (name + "X").c_str());
  return TRUE;
}

void CIconBitmapButton::PreSubclassWindow() {
  ModifyStyle(0, BS_OWNERDRAW);
  CBitmapButton::PreSubclassWindow();
}

void CIconBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  const UINT state = item->itemState;
  HICON picture = m_hUp;
  // Pressed goes before focused and focused before disabled. A state whose icon was not found
  // falls through to the next test and at last to the up icon.
  if ((state & ODS_SELECTED) && m_hDown) picture = m_hDown;
  else if ((state & ODS_FOCUS) && m_hFocus) picture = m_hFocus;
  else if ((state & ODS_DISABLED) && m_hDisabled) picture = m_hDisabled;
  const RECT& r = item->rcItem;
  if (picture) {
    ::DrawIconEx(item->hDC, r.left, r.top, picture, r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
    return;
  }
  // No pictures: a grey face with the caption, as the coloured buttons look.
  char caption[64] = {};
  ::GetWindowText(m_hWnd, caption, sizeof caption);
  RECT face = r;
  CColorButton::FillFace(item->hDC, face, RGB(192, 192, 192));
  CColorButton::DrawBevel(item->hDC, face, (state & ODS_SELECTED) ? -1 : 1);
  CColorButton::DrawCentredText(item->hDC, r, caption,
                                (state & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
}
