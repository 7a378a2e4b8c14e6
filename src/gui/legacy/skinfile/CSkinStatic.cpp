/*
 * Draws text over skins: CSkinStatic writes its own window text, while DrawSkinStateText writes a
 * text picked by the control's visual state. Both read colour, insets and text settings from the
 * skin file at each draw; the font of CSkinStatic is made once in InitSkin. A state text passes
 * through ParseSkinTextDescription and then SkinTextFlags, and afterwards the device context gets
 * back its old font, mode and colour.
 */
#include "gui/legacy/skinfile/CSkinStatic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void CSkinStatic::InitSkin() {
  CSkin_BaseFunctionality<CStatic>::InitSkin();
  ::SetWindowLongPtr(m_hWnd, GWL_STYLE, ::GetWindowLongPtr(m_hWnd, GWL_STYLE) | SS_OWNERDRAW);
  // A font that already exists is kept, so a second call does not create another. The size is in
  // tenths of a point: 90 gives 9 points.
  if (!m_font.GetSafeHandle()) {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog) {
      const CString face = dialog->ReadSkinFileString(SkinKey(".font"));
      const int size = std::atoi(dialog->ReadSkinFileString(SkinKey(".size")));
      m_font.CreatePointFont(size, face);
    }
  }
  m_nEraseMode = 1;
}

void CSkinStatic::DrawItem(LPDRAWITEMSTRUCT drawItem) {
  DrawSkin(drawItem, eCtrlClient);
  CSkinDialog* dialog = GetSkinDialog();
  if (!m_bDrawOwnText || !drawItem || !drawItem->hDC) return;
  char text[1024] = {};
  ::GetWindowText(m_hWnd, text, sizeof text);
  HDC dc = drawItem->hDC;
  const COLORREF colour = dialog ? dialog->ReadSkinFileColor(SkinKey(".color")) : RGB(255, 255, 255);
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  RECT r = drawItem->rcItem;
  if (dialog) {
    int insets[4] = {0, 0, 0, 0};
    const CString value = dialog->ReadSkinFileString(SkinKey(".textrectofs"));
    // The order here is left, top, right, bottom; in the state descriptions bottom comes before
    // right. Numbers that are absent leave their inset at 0.
    std::sscanf(value.GetString(), "%d,%d,%d,%d", &insets[0], &insets[1], &insets[2], &insets[3]);
    r.left += insets[0];
    r.top += insets[1];
    r.right -= insets[2];
    r.bottom -= insets[3];
  }
  HGDIOBJ oldFont = m_font.GetSafeHandle() ? ::SelectObject(dc, m_font.GetSafeHandle()) : nullptr;
  ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColour);
}

bool ParseSkinTextDescription(const char* value, SkinTextDescription* out) {
  if (!value || !out) return false;
  int v[12];
  const char* p = value;
  for (int i = 0; i < 12; ++i) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    // A comma must follow each number, the twelfth too, so the text is all that remains and may
    // hold commas itself. A failure leaves out unchanged, since v is copied only after the loop.
    if (end == p || *end != ',') return false;
    v[i] = static_cast<int>(n);
    p = end + 1;
  }
  out->insetLeft = v[0];
  out->insetTop = v[1];
  out->insetBottom = v[2];
  out->insetRight = v[3];
  out->red = v[4];
  out->green = v[5];
  out->blue = v[6];
  out->singleLine = v[7];
  out->hAlign = v[8];
  out->vAlign = v[9];
  out->noPrefix = v[10];
  out->wordBreak = v[11];
  out->text = p;
  return true;
}

UINT SkinTextFlags(const SkinTextDescription& d) {
  UINT flags = 0;
  if (d.noPrefix) flags |= DT_NOPREFIX;
  if (d.singleLine) flags |= DT_SINGLELINE;
  if (d.wordBreak) flags |= DT_WORDBREAK;
  // 0 is left or top, 2 or more is right or bottom, and other values centre. DT_VCENTER acts only
  // together with DT_SINGLELINE.
  flags |= d.hAlign == 0 ? DT_LEFT : d.hAlign >= 2 ? DT_RIGHT : DT_CENTER;
  flags |= d.vAlign == 0 ? DT_TOP : d.vAlign >= 2 ? DT_BOTTOM : DT_VCENTER;
  return flags;
}

void DrawSkinStateText(CSkinDialog* dialog, CWnd* control, const CString& name, TSkinDialogBitmap state,
                       const DRAWITEMSTRUCT* drawItem, HFONT font) {
  if (!dialog || !control || !drawItem || !drawItem->hDC) return;
  const CString value = dialog->ReadSkinFileString(name + "." + CSkinDialog::GetStateName(state) + ".stdtext");
  if (value.IsEmpty()) return;
  SkinTextDescription d;
  if (!ParseSkinTextDescription(value, &d)) return;
  CString text;
  // A leading * stands for the control's window text and a leading # for the literal text after
  // it, so #Play draws Play. With another first character nothing is drawn.
  if (d.text.GetString()[0] == '*') {
    char buffer[1024] = {};
    ::GetWindowText(control->GetSafeHwnd(), buffer, sizeof buffer);
    text = buffer;
  } else if (d.text.GetString()[0] == '#') {
    text = d.text.GetString() + 1;
  }
  if (text.IsEmpty()) return;
  HDC dc = drawItem->hDC;
  const COLORREF oldColour =
      ::SetTextColor(dc, RGB(static_cast<BYTE>(d.red), static_cast<BYTE>(d.green), static_cast<BYTE>(d.blue)));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  RECT r = drawItem->rcItem;
  r.left += d.insetLeft;
  r.top += d.insetTop;
  r.right -= d.insetRight;
  r.bottom -= d.insetBottom;
  HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
  ::DrawText(dc, text, -1, &r, SkinTextFlags(d));
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColour);
}
