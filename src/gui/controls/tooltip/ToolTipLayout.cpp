// The tooltip's layout and painting: measuring the current tool's lines with
// their links, sizing the window, wrapping words to a forced width, and drawing
// the section boxes, border, static pictures, text and links.
#include "gui/controls/tooltip/CJX_ToolTip.h"

#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/mfc/Dc.h"

#include <algorithm>
#include <cstring>

namespace {

// The two mark bytes stand in the plain text where a link goes. The n-th mark belongs to the n-th
// entry of the tool's links, so Measure, Wrap and OnPaint must walk the text in the same order and
// count marks alike.
bool IsMark(char c) { return c == JXTT_GRAPHIC_LINK_MARK || c == JXTT_TEXT_LINK_MARK; }

// The bytes of one character: a UTF-8 lead byte keeps its continuation bytes.
size_t CharLength(const std::string& s, size_t i) {
  // The index must lie inside the string. The result is then at least 1, which is what keeps the
  // scan in Wrap moving forward.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  n = std::min(n, s.size() - i);
  // A lead byte whose continuation bytes are missing counts just for what is there: E2 followed by
  // "a" gives 1, so the "a" is still seen as a character of its own.
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return k;
  return n;
}

// Measures with whatever font the device context holds at the moment, so callers select the body
// or link font first. A failed call leaves the zero width set here.
int Extent(HDC dc, const char* text, size_t length) {
  if (length == 0) return 0;
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text, static_cast<int>(length), &size);
  return size.cx;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  // Insets wider than their box yield an inverted rectangle; it is dropped here, before a brush is
  // created.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The result isn't clamped: a 4 pixel wide box inset by 3 on both sides ends up with right 2 less
// than left. Fill copes with that, and other users have to expect it.
RECT Inset(RECT r, int left, int top, int right, int bottom) {
  return RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

// Gives at least one line, even for an empty text. "a\n" gives "a" and an empty second line, which
// still takes up a row. In single-line mode the line feeds stay inside the one line. Measure, Wrap
// and OnPaint all split through here, so that line numbers mean the same in each.
std::vector<std::string> SplitLines(const std::string& text, bool single) {
  std::vector<std::string> lines;
  if (single) {
    lines.push_back(text);
    return lines;
  }
  size_t start = 0;
  for (;;) {
    const size_t feed = text.find('\n', start);
    if (feed == std::string::npos) break;
    lines.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// ---------------------------------------------------------------- measuring

void CJX_ToolTip::Measure(HDC dc, JXToolTipTool& tool, bool bCaptionsStretch, int* pWidth, int* pHeight,
                          int* pTextHeight) {
  // Fills tool.lines, the link widths and the section heights, which Wrap, OnEraseBkgnd,
  // DrawStatics and OnPaint read later. It has to run again after a change to the text. On return
  // the body font is still selected; restoring the caller's font is left to OnSetText.
  HFONT font = FontAt(0);
  SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, tool.text.c_str(), static_cast<int>(tool.text.size()), &extent);
  // One height serves all rows. It comes from the whole text in the body font, and OnPaint derives
  // it again in the same way to centre the text within a row.
  const int textHeight = extent.cy;
  *pTextHeight = textHeight;

  tool.lines.clear();
  const std::vector<std::string> texts = SplitLines(tool.text, (m_dwFlags & kSingleLine) != 0);
  size_t linkIndex = 0;
  for (const std::string& line : texts) {
    JXToolTipLine measured{0, textHeight};
    size_t run = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      // A mark with no link left is treated as ordinary text and remains part of the run. Wrap and
      // OnPaint apply the same test, so widths and drawing agree.
      if (!IsMark(line[i]) || linkIndex >= tool.links.size()) continue;
      measured.nWidth += Extent(dc, line.data() + run, i - run);
      run = i + 1;
      JXToolTipLink& link = tool.links[linkIndex++];
      // A link may have a font of its own. The body font must be back before the next run is
      // measured, hence the second SelectObject at the end of this block.
      SelectObject(dc, FontAt(link.nFont));
      const int caption = Extent(dc, link.caption.data(), link.caption.size());
      int width = caption;
      if (link.nKind == 1) {
        const int bitmapWidth = link.pNormal ? link.pNormal->GetWidth() : 0;
        // A negative stretch border means not set. With a caption of 40 and borders of 8 and 8 the
        // link is 56 wide, whatever the picture's width. With neither border set and the first
        // pass running, the wider of caption and picture counts: 40 against 60 gives 60.
        const bool stretch = link.nStretchLeft >= 0 || link.nStretchRight >= 0;
        if (!link.HasCaption())
          width = bitmapWidth;
        else if (stretch || bCaptionsStretch)
          width = caption + std::max(link.nStretchLeft, 0) + std::max(link.nStretchRight, 0);
        else
          width = std::max(caption, bitmapWidth);
        // A picture taller than the text raises the whole row; one that is lower changes nothing.
        if (link.pNormal) measured.nHeight = std::max(measured.nHeight, link.pNormal->GetHeight());
      }
      // Just the width matters at this stage. Wrap and OnPaint take it from rc, and OnPaint then
      // moves the rectangle to the place where the link is drawn.
      link.rc.right = link.rc.left + width;
      measured.nWidth += width;
      SelectObject(dc, font);
    }
    measured.nWidth += Extent(dc, line.data() + run, line.size() - run);
    // The cap comes before spacing and borders are added: a line of 10000 pixels counts as 4096.
    // Wrap later compares this capped width with the room it has.
    measured.nWidth = std::min(measured.nWidth, kMaxTipSize);
    tool.lines.push_back(measured);
  }

  JXToolTipStyle& s = tool.style;
  const int n = static_cast<int>(tool.lines.size());
  int width = 0, sum = 0;
  int parts[5] = {};  // line heights by section
  int counts[5] = {};
  for (int i = 0; i < n; ++i) {
    // The section is chosen from the line's index together with the total number of lines, so a
    // changed line count can move lines to another section. OnEraseBkgnd and OnPaint ask with the
    // same total.
    const int which = tool.SectionOf(i, n);
    const JXToolTipSection& sec = tool.Section(which);
    const int extra = sec.rcSpacing.left + sec.rcSpacing.right + 2 * sec.nBorderSize;
    width = std::max(width, tool.lines[static_cast<size_t>(i)].nWidth + extra + s.rcSpacing.left +
                                s.rcSpacing.right + s.nBorderSize);
    parts[which] += tool.lines[static_cast<size_t>(i)].nHeight;
    ++counts[which];
    sum += tool.lines[static_cast<size_t>(i)].nHeight;
  }
  // The vertical room a section's box needs around its lines. Two header lines of 16 with spacing
  // 2 above and below and a border of 1 make a header of 32 + 4 + 2 = 38. A header or footer
  // without lines adds no box, whereas the body's box is added in any case, just as OnEraseBkgnd
  // draws them.
  auto boxed = [](const JXToolTipSection& sec) { return sec.rcSpacing.top + sec.rcSpacing.bottom + 2 * sec.nBorderSize; };
  s.header.nHeight = parts[JXTT_HEADER] + (counts[JXTT_HEADER] ? boxed(s.header) : 0);
  s.footer.nHeight = parts[JXTT_FOOTER] + (counts[JXTT_FOOTER] ? boxed(s.footer) : 0);
  s.body.nHeight = parts[JXTT_BODY];
  // The painting puts the outer border and spacing above the first box and
  // below the last one, so the window holds them too: without them the last
  // line (a footer's button, a body's descenders) ran past the tip's bottom.
  int height = sum + (counts[JXTT_HEADER] ? boxed(s.header) : 0) + (counts[JXTT_FOOTER] ? boxed(s.footer) : 0) +
               boxed(s.body) + s.rcSpacing.top + s.rcSpacing.bottom + 2 * s.nBorderSize;
  // This flag selects the painting path in OnEraseBkgnd: section boxes for two or more lines, a
  // plain fill for one. Wrapping can turn one line into several, so the second pass may set what
  // the first one cleared.
  if (n >= 2)
    m_dwFlags |= kMultiLine;
  else
    m_dwFlags &= ~kMultiLine;
  *pWidth = std::clamp(width, 0, kMaxTipSize);
  *pHeight = std::clamp(height, 0, kMaxTipSize);
}

// Returns the text with line feeds put in where lines are too wide for the forced width. It relies
// on the line and link widths of a preceding Measure and changes neither the tool nor its links.
std::string CJX_ToolTip::Wrap(HDC dc, const JXToolTipTool& tool, int) {
  SelectObject(dc, FontAt(0));
  const JXToolTipStyle& s = tool.style;
  const std::vector<std::string> texts = SplitLines(tool.text, (m_dwFlags & kSingleLine) != 0);
  const int n = static_cast<int>(texts.size());
  // Widths of single-byte characters, measured on first use, with -1 for not yet known. The table
  // holds for the body font alone, which stays selected throughout. Longer characters are measured
  // each time.
  int charWidth[256];
  std::fill(std::begin(charWidth), std::end(charWidth), -1);
  auto extentOf = [&](const std::string& t, size_t i, size_t length) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (length > 1) return Extent(dc, t.data() + i, length);
    if (charWidth[c] < 0) charWidth[c] = Extent(dc, t.data() + i, 1);
    return charWidth[c];
  };
  std::string out;
  size_t linkIndex = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out.push_back('\n');
    const std::string& line = texts[static_cast<size_t>(i)];
    const JXToolTipSection& sec = tool.Section(tool.SectionOf(i, n));
    // The room for text on a line of this section. If borders and spacing use up the forced width,
    // the result is zero or less and the line is kept whole.
    const int available = s.nForcedWidth - 2 * (sec.nBorderSize + s.nBorderSize) - sec.rcSpacing.left -
                          sec.rcSpacing.right;
    const int measured = i < static_cast<int>(tool.lines.size()) ? tool.lines[static_cast<size_t>(i)].nWidth : 0;
    if (!(available > 0 && available < measured)) {
      out += line;
      // The marks of a line that is copied unchanged must be counted too; otherwise the following
      // lines would take their widths from the wrong links.
      for (char c : line)
        if (IsMark(c) && linkIndex < tool.links.size()) ++linkIndex;
      continue;
    }
    // With room for 50 and characters 10 wide, "aaa bbb ccc" reaches 50 at the first "b" and is
    // cut at the space before it. "bbb ccc" is cut in the same way, and "ccc" fits, so three lines
    // come out.
    std::string piece = line;
    bool firstPiece = true;
    for (;;) {
      int sum = 0;
      size_t lastSpace = std::string::npos, i2 = 0;
      size_t links = linkIndex, linksAtSpace = linkIndex;
      bool cut = false;
      while (i2 < piece.size()) {
        const size_t length = CharLength(piece, i2);
        // A space at the very start is no place to cut, as that would give an empty line. The link
        // count is noted with the space, because marks after it move on to the next piece.
        if (piece[i2] == ' ' && i2 > 0) {
          lastSpace = i2;
          linksAtSpace = links;
        }
        if (IsMark(piece[i2]) && links < tool.links.size()) {
          const RECT& r = tool.links[links++].rc;
          sum += r.right - r.left;
        } else {
          sum += extentOf(piece, i2, length);
        }
        i2 += length;
        // Reaching the limit exactly already cuts. A word with no space before it runs on past the
        // limit until the first space, since words are never split.
        if (sum >= available && lastSpace != std::string::npos) {
          cut = true;
          break;
        }
      }
      if (!firstPiece) out.push_back('\n');
      firstPiece = false;
      if (!cut) {
        out += piece;
        linkIndex = links;
        break;
      }
      out += piece.substr(0, lastSpace);
      // Links found after the cut are met again when the rest is scanned, so the count goes back
      // to its value at the space.
      linkIndex = linksAtSpace;
      // The spaces at the cut are dropped, so the next line doesn't start indented. At least one
      // byte goes each time, which ends the loop, and a line ending in spaces adds no empty line.
      size_t rest = lastSpace;
      while (rest < piece.size() && piece[rest] == ' ') ++rest;
      piece.erase(0, rest);
      if (piece.empty()) break;
    }
  }
  return out;
}

// Measures, wraps if the forced width asks for it, then measures again, since wrapping makes the
// first set of lines stale. With no current tool or no window the message goes straight to the
// base class.
LRESULT CJX_ToolTip::OnSetText(const char* pszText) {
  JXToolTipTool* tool = CurrentTool();
  if (!tool || !m_hWnd) return CWnd::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
  tool->text = pszText ? pszText : "";
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, FontAt(0));
  int width = 0, height = 0, textHeight = 0;
  Measure(dc, *tool, false, &width, &height, &textHeight);
  const int forced = tool->style.nForcedWidth;
  // A negative forced width means none. Text that already fits, or matches the width exactly, is
  // left alone. Otherwise the tool's own text is replaced by the wrapped one, which OnPaint then
  // splits.
  if (forced >= 0 && forced < width) {
    tool->text = Wrap(dc, *tool, textHeight);
    Measure(dc, *tool, true, &width, &height, &textHeight);
  }
  SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);

  RECT wr{};
  GetWindowRect(&wr);
  int right = wr.left + width, bottom = wr.top + height;
  // Grow-only holds for a single text: the flag is cleared here and must be set again for the next
  // one. A tip of 200 by 40 given a text needing 150 by 60 becomes 200 by 60.
  if (m_dwFlags & kGrowOnly) {
    m_dwFlags &= ~kGrowOnly;
    right = std::max(right, static_cast<int>(wr.right));
    bottom = std::max(bottom, static_cast<int>(wr.bottom));
  }
  if (right != wr.right || bottom != wr.bottom)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, right - wr.left, bottom - wr.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A new text is a new picture, whether or not the size changed.
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  // The window receives the laid-out text, including wrap feeds and link marks, so it can differ
  // from what the caller passed. Code comparing window texts has to read the text back, as
  // ShowTipInMainWindow does.
  const std::string text = tool->text;
  return CWnd::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// ---------------------------------------------------------------- background

void CJX_ToolTip::DrawStatics(HDC dc, const JXToolTipTool& constTool, const RECT& client) {
  // The cast is needed because negative start offsets are set to 0 in the stored entries while
  // drawing.
  JXToolTipTool& tool = const_cast<JXToolTipTool&>(constTool);
  const JXToolTipStyle& s = tool.style;
  CDC* cdc = CDC::FromHandle(dc);
  for (JXToolTipStatic& st : tool.statics) {
    if (!st.pBitmap || st.pBitmap->IsEmpty()) continue;
    RECT area = client;
    const JXToolTipSection* sec = nullptr;
    // The section heights left by Measure cut the client area down to one band. Any other region
    // value uses the whole client area, without a section border.
    if (st.nRegion == JXTT_HEADER) {
      area.bottom -= s.body.nHeight + s.footer.nHeight;
      sec = &s.header;
    } else if (st.nRegion == JXTT_BODY) {
      area.top += s.header.nHeight;
      area.bottom -= s.footer.nHeight;
      sec = &s.body;
    } else if (st.nRegion == JXTT_FOOTER) {
      area.top += s.header.nHeight + s.body.nHeight;
      sec = &s.footer;
    }
    if (sec) area = Inset(area, sec->nBorderSize, sec->nBorderSize, sec->nBorderSize, sec->nBorderSize);
    OffsetRect(&area, m_ptContentOffset.x, m_ptContentOffset.y);
    if (st.nStartX < 0) st.nStartX = 0;
    if (st.nStartY < 0) st.nStartY = 0;
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    const int W = std::abs(st.pBitmap->GetWidth()), H = std::abs(st.pBitmap->GetHeight());
    const int sx = st.nStartX, sy = st.nStartY;
    POINT p{0, 0};
    // The values number a three by three grid row by row, from 0 at top left to 8 at bottom right;
    // 4 and unknown values mean the centre. Start offsets count inwards from the edges in the four
    // corners. Case 7 uses the vertical one alone, and the rest ignore both.
    switch (st.nAlignment) {
      case 0: p = POINT{L + sx, T + sy}; break;
      case 1: p = POINT{(R - L) / 2 - W / 2, T}; break;
      case 2: p = POINT{R - L - sx - W, T + sy}; break;
      case 3: p = POINT{L, (B - T) / 2 - H / 2}; break;
      case 5: p = POINT{R - L - W, (B - T) / 2 - H / 2}; break;
      case 6: p = POINT{L + sx, B - T - sy - H}; break;
      case 7: p = POINT{(R - L) / 2 - W / 2, B - T - sy - H}; break;
      case 8: p = POINT{R - L - sx - W, B - T - sy - H}; break;
      default: p = POINT{(R - L) / 2 - W / 2, (B - T) / 2 - H / 2}; break;
    }
    // One border that isn't negative is enough to stretch; the other then counts as 0. The
    // alignment still decides the vertical place, but the horizontal extent now comes from the
    // area: 0 to 200 with a left border of 10 and none on the right fills 10 to 200.
    if (st.nHStretchLeft >= 0 || st.nHStretchRight >= 0) {
      if (sec) area = Inset(area, sec->rcSpacing.left, sec->rcSpacing.top, sec->rcSpacing.right, sec->rcSpacing.bottom);
      const int left = area.left + std::max(st.nHStretchLeft, 0);
      const int right = area.right - std::max(st.nHStretchRight, 0);
      if (right > left)
        st.pBitmap->DrawStretched(cdc, left, p.y, right - left, H, 0, 0, W, H, SRCCOPY);
    } else {
      st.pBitmap->DrawTransparent(cdc, p.x, p.y);
    }
  }
}

// Paints everything behind the text into an off-screen layer and copies it over in one go, which
// avoids flicker. If the layer can't be made, it draws directly. Returning TRUE tells Windows that
// the background is done.
BOOL CJX_ToolTip::OnEraseBkgnd(HDC hdc) {
  RECT client{};
  GetClientRect(&client);
  if (client.right <= 0 || client.bottom <= 0) return TRUE;
  CJXDCLayer layer(hdc, client, false);
  HDC dc = layer.IsValid() ? layer.GetDC() : hdc;
  const JXToolTipTool* tool = CurrentTool();
  const bool multi = (m_dwFlags & kMultiLine) != 0;
  if (multi && tool) {
    const JXToolTipStyle& s = tool->style;
    // Borders are made by filling a box with the border colour and then its inset with the
    // background, so the order of the fills matters.
    Fill(dc, client, s.crBorder);
    const RECT framed = Inset(client, s.nBorderSize, s.nBorderSize, s.nBorderSize, s.nBorderSize);
    Fill(dc, framed, s.body.crBackground);
    const RECT inner = Inset(framed, s.rcSpacing.left, s.rcSpacing.top, s.rcSpacing.right, s.rcSpacing.bottom);
    const int n = static_cast<int>(tool->lines.size());
    int heights[5] = {};
    for (int i = 0; i < n; ++i) heights[tool->SectionOf(i, n)] += tool->lines[static_cast<size_t>(i)].nHeight;
    int y = inner.top;
    // Draws one section's box at y and moves y below it, so the calls must run from top to bottom:
    // header, body, footer.
    auto box = [&](const JXToolTipSection& sec, int lines) {
      const int h = sec.rcSpacing.top + sec.rcSpacing.bottom + 2 * sec.nBorderSize + lines;
      const RECT r{inner.left, y, inner.right, y + h};
      Fill(dc, r, sec.crBorder);
      Fill(dc, Inset(r, sec.nBorderSize, sec.nBorderSize, sec.nBorderSize, sec.nBorderSize), sec.crBackground);
      y += h;
    };
    int counts[5] = {};
    for (int i = 0; i < n; ++i) ++counts[tool->SectionOf(i, n)];
    if (counts[JXTT_HEADER]) box(s.header, heights[JXTT_HEADER]);
    box(s.body, heights[JXTT_BODY]);
    if (counts[JXTT_FOOTER]) box(s.footer, heights[JXTT_FOOTER]);
  } else if (multi) {
    // Reached when the multi-line flag is still set but no tool is current. The height of the top
    // band is then taken from the shared font, as there are no measured lines to go by.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, s_hFont);
    TEXTMETRIC tm{};
    GetTextMetrics(screen, &tm);
    SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    const int band = tm.tmExternalLeading + tm.tmHeight + 6 * GetSystemMetrics(SM_CYBORDER);
    Fill(dc, RECT{0, 0, client.right, band}, JXTT_INFO_BACKGROUND);
    COLORREF first = JXTT_INFO_BACKGROUND, second = JXTT_INFO_BACKGROUND;
    GetFallbackColors(&first, &second);
    Fill(dc, RECT{0, band + 1, client.right, client.bottom}, first);
  } else {
    Fill(dc, client, tool ? tool->style.body.crBackground : JXTT_INFO_BACKGROUND);
  }

  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies the window's shape into an existing region, which is why an empty one is
  // created first. A window without a shape reports ERROR, and the full client rectangle is framed
  // instead. The copy belongs to this method and is deleted below.
  if (GetWindowRgn(m_hWnd, region) == ERROR) SetRectRgn(region, 0, 0, client.right, client.bottom);
  const COLORREF frame = tool ? tool->style.crBorder : RGB(0, 0, 0);
  const int size = tool ? tool->style.nBorderSize : 1;
  HBRUSH brush = CreateSolidBrush(frame);
  if (size > 0) FrameRgn(dc, region, brush, size, size);
  DeleteObject(brush);
  DeleteObject(region);

  // Pictures come after the boxes and the frame, so they can cover both. The text follows in
  // OnPaint and lies on top of them.
  if (tool) DrawStatics(dc, *tool, client);
  if (layer.IsValid()) layer.BlitTo(&hdc, client);
  return TRUE;
}

// ---------------------------------------------------------------- text and links

void CJX_ToolTip::OnPaint() {
  // BeginPaint sends the pending WM_ERASEBKGND, so the boxes and pictures are in place before any
  // text is drawn. It must be matched by EndPaint on the early return as well.
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (m_bTextFromContext && m_nCurrentTool == -1) m_nCurrentTool = 0;
  JXToolTipTool* tool = CurrentTool();
  if (!dc || !tool) {
    EndPaint(m_hWnd, &ps);
    return;
  }
  CDC* cdc = CDC::FromHandle(dc);
  HFONT font = FontAt(0);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextAlign(dc, TA_LEFT);
  SetBkMode(dc, TRANSPARENT);
  const JXToolTipStyle& s = tool->style;
  SetTextColor(dc, s.body.crText);
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, tool->text.c_str(), static_cast<int>(tool->text.size()), &extent);
  const int textHeight = extent.cy;
  RECT client{};
  GetClientRect(&client);
  const int clientWidth = client.right - client.left;

  const std::vector<std::string> texts = SplitLines(tool->text, (m_dwFlags & kSingleLine) != 0);
  // Text and measured lines should have equal counts; taking the smaller one keeps the index
  // within both lists if they differ.
  const int n = static_cast<int>(std::min(texts.size(), tool->lines.size()));
  const int border = s.nBorderSize;
  size_t linkIndex = 0;
  int y = 0, previous = 0;
  for (int i = 0; i < n; ++i) {
    const int which = tool->SectionOf(i, static_cast<int>(tool->lines.size()));
    const JXToolTipSection& sec = tool->Section(which);
    const JXToolTipLine& line = tool->lines[static_cast<size_t>(i)];
    if (i == 0) {
      // The first row starts below the outer border and spacing and those of its section: with 1
      // and 3 outside and 1 and 2 inside, and no content offset, y is 7.
      y = sec.rcSpacing.top + sec.nBorderSize + m_ptContentOffset.y + s.rcSpacing.top + border;
    } else {
      y += tool->lines[static_cast<size_t>(i - 1)].nHeight;
      if (which != previous) {
        const JXToolTipSection& before = tool->Section(previous);
        y += sec.rcSpacing.top + sec.nBorderSize + before.rcSpacing.bottom + before.nBorderSize + 1;
      }
    }
    previous = which;
    // Alignment 0 is left, 2 right and 6 centred; another value leaves x at 0. Centred, a 90 wide
    // line in a 200 wide client, with an outer border of 1, outer spacing of 4 on both sides and
    // no section spacing or border, starts at 5 + (200 - 2 - 4 - 90 - 4) / 2 = 55.
    int x = 0;
    if (sec.nAlignment == 0)
      x = border + s.rcSpacing.left + sec.nBorderSize + sec.rcSpacing.left;
    else if (sec.nAlignment == 2)
      x = client.right - sec.rcSpacing.right - sec.nBorderSize - s.rcSpacing.right - line.nWidth - border;
    else if (sec.nAlignment == 6)
      x = s.rcSpacing.left + sec.rcSpacing.left + sec.nBorderSize + border +
          (clientWidth - 2 * (sec.nBorderSize + border) - sec.rcSpacing.right - s.rcSpacing.right - line.nWidth -
           s.rcSpacing.left - sec.rcSpacing.left) /
              2;
    // Text is centred in a row that a picture made taller: a row of 24 and text of 16 put it 4
    // lower. Pictures start at the top of the row.
    const int textY = y + (line.nHeight - textHeight) / 2;
    const std::string& t = texts[static_cast<size_t>(i)];
    size_t run = 0;
    // Draws the pending text from run up to end and moves x past it. The body font must be
    // selected whenever this is called, which is why it is selected again after each link.
    auto flush = [&](size_t end) {
      if (end > run) {
        TextOut(dc, x, textY, t.data() + run, static_cast<int>(end - run));
        x += Extent(dc, t.data() + run, end - run);
      }
    };
    for (size_t k = 0; k < t.size(); ++k) {
      if (!IsMark(t[k]) || linkIndex >= tool->links.size()) continue;
      flush(k);
      run = k + 1;
      JXToolTipLink& link = tool->links[linkIndex++];
      // Read before rc is overwritten below. The new rectangle keeps this width, so repeated
      // paints without a new Measure give the same layout.
      const int width = link.rc.right - link.rc.left;
      SelectObject(dc, FontAt(link.nFont));
      if (link.nKind == 1) {
        const CJX_DIB* bitmap = link.StateBitmap();
        // The canvas is as high as the picture, so it is stretched sideways only. Borders of 8 and
        // 8 around a caption of 40 make it 56 wide, and the caption starts 8 in, between the two
        // unstretched ends.
        if (bitmap && link.HasCaption() && link.nStretchLeft >= 0 && link.nStretchRight >= 0) {
          const int caption = Extent(dc, link.caption.data(), link.caption.size());
          const RECT dest{x, y, x + link.nStretchLeft + link.nStretchRight + caption, y + bitmap->GetHeight()};
          const RECT borders{link.nStretchLeft, 0, link.nStretchRight, 0};
          // Stretched off screen first, then put on the tip without the
          // picture's colour key (its corners are magenta).
          const int w = dest.right - dest.left, h = dest.bottom - dest.top;
          HDC scratch = CreateCompatibleDC(dc);
          HBITMAP canvas = CreateCompatibleBitmap(dc, w, h);
          HGDIOBJ oldCanvas = SelectObject(scratch, canvas);
          const RECT inCanvas{0, 0, w, h};
          bitmap->DrawEx(CDC::FromHandle(scratch), &inCanvas, nullptr, &borders, JXDIB_IMG_STRETCH, nullptr, nullptr,
                         JXDIB_NO_COLOR);
          TransparentBlt(dc, dest.left, dest.top, w, h, scratch, 0, 0, w, h, RGB(0xFF, 0x00, 0xFF));
          // The old bitmap goes back first, because a bitmap can't be deleted while it is selected
          // into a device context.
          SelectObject(scratch, oldCanvas);
          DeleteObject(canvas);
          DeleteDC(scratch);
          TextOut(dc, x + link.nStretchLeft, textY, link.caption.data(), static_cast<int>(link.caption.size()));
        } else if (bitmap) {
          bitmap->DrawTransparent(cdc, x, y);
        }
      } else {
        const COLORREF colour = link.nState == JXTT_LINK_HOVER     ? link.crHover
                                : link.nState == JXTT_LINK_PRESSED ? link.crPressed
                                                                   : link.crNormal;
        const COLORREF before = SetTextColor(dc, colour);
        TextOut(dc, x, textY, link.caption.data(), static_cast<int>(link.caption.size()));
        SetTextColor(dc, before);
      }
      // From here on rc holds the link's place in client coordinates; before the first paint just
      // its width is meaningful.
      link.rc = RECT{x, textY, x + width, textY + textHeight};
      x += width;
      SelectObject(dc, font);
    }
    // Text after the last link is still pending at this point, as is the whole line when it has no
    // links.
    flush(t.size());
  }
  SelectObject(dc, oldFont);
  EndPaint(m_hWnd, &ps);
}
