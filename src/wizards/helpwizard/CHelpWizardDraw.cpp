// The help wizard's drawing: categories and topics with the fonts, colours,
// icons and lines of the definition file's "Layout", the areas around them,
// and the areas the tree list gets when the window is sized.
#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/legacy/SkinTables.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"

namespace {

// Rectangle outlines with the selected pen and fills with the brush, so both get the one colour;
// with the DC's old pen a border would show. The old objects go back in before the deletion,
// because GDI does not delete an object that is still selected into a DC.
void FillWith(HDC dc, const RECT& r, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 2, colour);
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
}

// A width of 0 draws nothing here. CreatePen would take it as a line one pixel thick, so a layout
// could not turn its lines off.
void HorizontalLine(HDC dc, int x0, int x1, int y, COLORREF colour, int width) {
  if (width <= 0) return;
  HPEN pen = ::CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x0, y, nullptr);
  ::LineTo(dc, x1, y);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

}  // namespace

// In item.icons the slots 0, 1 and 2 serve the normal, highlighted and selected states, and 3, 4
// and 5 the same states of an expanded item; -1 marks an empty slot. With {7, -1, -1, 8, -1, -1} a
// highlighted expanded item finds slots 4 and 1 empty and falls back to 8, a collapsed one to 7.
int CHelpWizardCtrl::GetIconIndex(const HelpWizardItem& item, int iconState, bool expanded) const {
  const int* n = item.icons;
  int index = -1;
  if (iconState == 1) index = expanded && n[4] != -1 ? n[4] : n[1];
  if (iconState == 2) index = expanded && n[5] != -1 ? n[5] : n[2];
  if (index == -1) index = expanded && n[3] != -1 ? n[3] : n[0];
  if (index == -1) {
    if (expanded) index = m_layout.category.defIcons[1];
    if (index == -1) index = m_layout.topic.defIcons[0];
  }
  return index;
}

void CHelpWizardCtrl::DrawIcon(HDC dc, int index, int x, int itemHeight) {
  if (index < 0 || m_iconBits.empty() || m_iconWidth <= 0) return;
  // The strip holds its icons side by side. With 16-pixel icons in a strip 64 wide, index 3 ends
  // at 64 and is drawn; index 4 would read past the edge and is left out.
  if ((index + 1) * m_iconWidth > m_iconHeader.biWidth) return;
  BITMAPINFO info{};
  info.bmiHeader = m_iconHeader;
  ::StretchDIBits(dc, x, (itemHeight - m_iconHeight + 1) / 2, m_iconWidth, m_iconHeight, index * m_iconWidth, 0,
                  m_iconWidth, m_iconHeight, m_iconBits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void CHelpWizardCtrl::DrawItem(const JXTLDrawRecord* record) {
  if (!record) return;
  HelpWizardItem* item = ItemOf(record->item);
  if (!item) return;
  DrawOne(record, item, item->children > 0);
}

void CHelpWizardCtrl::DrawOne(const JXTLDrawRecord* record, HelpWizardItem* item, bool category) {
  const Metrics& m = category ? m_layout.category : m_layout.topic;
  // The item in m_hot counts as highlighted whatever its flags say, and highlighting outranks
  // selection, so a row gets exactly one style and icon state.
  const bool highlighted = (record->flags & kHelpWizardHighlighted) || record->item == m_hot;
  const bool selected = !highlighted && (record->flags & 0x02);
  const Style& style = highlighted ? m.highlighted : selected ? m.selected : m.normal;
  const int iconState = highlighted ? 1 : selected ? 2 : 0;

  RECT target = record->rc;
  target.left = m_list.left;
  target.right = m_list.right;
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (width <= 0 || height <= 0) return;

  HDC mem = ::CreateCompatibleDC(record->hdc);
  // The bitmap is made to match record->hdc. A new memory DC holds a monochrome bitmap, and one
  // made to match mem would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(record->hdc, width, height);
  HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
  FillWith(mem, RECT{0, 0, width, height}, style.background);

  int x = m.indent;
  if (!m_iconBits.empty() && m.icons) {
    DrawIcon(mem, GetIconIndex(*item, iconState, category && item->Expanded()), x, height);
    // x moves on even when DrawIcon draws nothing, which keeps the titles in line.
    x += m_iconWidth + m.spacer;
  }

  LOGFONT lf{};
  lf.lfHeight = -static_cast<int>(style.size);
  lf.lfWeight = style.weight;
  lf.lfItalic = static_cast<BYTE>(style.italic != 0);
  lf.lfUnderline = static_cast<BYTE>(style.underline != 0);
  lf.lfQuality = GetFontQuality();
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", style.face.c_str());
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = ::SelectObject(mem, font);

  const std::string text = m.indexing ? item->number + " " + item->Title : item->Title;
  RECT box{x, 0, width - m.cutter, height};
  const UINT format = DT_END_ELLIPSIS | DT_VCENTER | DT_NOPREFIX;
  {
    // This DrawText call is made for its return value, the text's height; the scratch DC and the
    // copied rectangle keep its output off the row's bitmap.
    HDC scratch = ::CreateCompatibleDC(record->hdc);
    HGDIOBJ old = ::SelectObject(scratch, font);
    RECT measure = box;
    item->textHeight = ::DrawText(scratch, text.c_str(), -1, &measure, format);
    ::SelectObject(scratch, old);
    ::DeleteDC(scratch);
  }
  // DrawText centres vertically by itself only with DT_SINGLELINE, so the top moves down by half
  // the spare height: a row of 30 with text of 16 starts it at 7.
  box.top += (height - item->textHeight) / 2;
  ::SetBkMode(mem, OPAQUE);
  ::SetTextColor(mem, style.text);
  ::SetBkColor(mem, style.background);
  ::DrawText(mem, text.c_str(), -1, &box, format);

  if (category) {
    const int line = m_layout.line;
    if (m_flags & kHelpWizardPopup) {
      if (m_items.empty() || m_items.front().get() != item)
        HorizontalLine(mem, 0, width, line / 2, m_layout.foreground, line);
      if (!item->Expanded()) HorizontalLine(mem, 0, width, height - line / 2, m_layout.shades, line);
    } else {
      HorizontalLine(mem, box.left, box.right, height - 6, m_layout.foreground, line);
    }
  }

  // The clip keeps a row that is scrolled half out of the list from painting over the header or
  // margins; SaveDC and RestoreDC give the caller its own clip back.
  const int saved = ::SaveDC(record->hdc);
  ::IntersectClipRect(record->hdc, m_list.left, m_list.top, m_list.right, m_list.bottom);
  ::BitBlt(record->hdc, target.left, target.top, width, height, mem, 0, 0, SRCCOPY);
  ::RestoreDC(record->hdc, saved);
  ::SelectObject(mem, oldFont);
  ::DeleteObject(font);
  ::SelectObject(mem, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
}

void CHelpWizardCtrl::DrawBackground(const JXTLDrawRecord* record) {
  if (record) FillWith(record->hdc, record->rc, m_layout.background);
}

void CHelpWizardCtrl::OnSizeLayout() {
  if (!m_pTree || !m_hWnd) return;
  RECT r{};
  GetClientRect(&r);
  const bool popup = (m_flags & kHelpWizardPopup) != 0;
  if (!popup) {
    r.right = std::max<LONG>(r.right, r.left + 50);
    r.bottom = std::max<LONG>(r.bottom, r.top + 150);
  }
  const RECT& mg = m_layout.margins;
  // DrawOne takes the row's width and its clip from m_list, so this has to be current before rows
  // are drawn.
  m_list = RECT{r.left + mg.left, r.top + mg.top, r.right - mg.right, r.bottom - mg.bottom};
  m_pTree->SetPartRect(JXTLP_WHOLE, &r);
  m_pTree->SetPartRect(JXTLP_LISTAREA, &m_list);
  if (!popup) {
    // Outside a popup the scroll track and both buttons get rectangles without width at the list's
    // right edge, so they take no room.
    const RECT track{m_list.right, m_list.top, m_list.right, m_list.bottom};
    const RECT up{m_list.right, m_list.top, m_list.right, m_list.top};
    const RECT down{m_list.right, m_list.bottom, m_list.right, m_list.bottom};
    m_pTree->SetPartRect(JXTLP_VSCROLL, &track);
    m_pTree->SetPartRect(JXTLP_BUTTONUP, &up);
    m_pTree->SetPartRect(JXTLP_BUTTONDOWN, &down);
  }
  const RECT header{r.left, r.top, r.right, r.top + m_layout.headerHeight};
  m_pTree->SetPartRect(JXTLP_HEADER, &header);
}
