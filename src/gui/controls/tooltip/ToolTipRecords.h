// The records a styled tooltip keeps per tool: the style (outer border and
// spacing, shape, and the header, body and footer sections), the links a
// text's mark-up made (text links and bitmap links) and its decorative static
// pictures, and the tool entry that holds them with the text and its lines.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"
#include "platform/gdi/Gdi.h"

#include <memory>
#include <string>
#include <vector>

// Shape bits of a style ("TT_DWSTYLE").
constexpr DWORD JXTT_SHAPE_ROUNDED = 0x1;
constexpr DWORD JXTT_SHAPE_CALLOUT = 0x2;

// Link placeholders in a parsed text, one per link in the order of the links.
constexpr char JXTT_GRAPHIC_LINK_MARK = '\x01';
constexpr char JXTT_TEXT_LINK_MARK = '\x02';

// Link states.
constexpr int JXTT_LINK_NORMAL = 1;
constexpr int JXTT_LINK_HOVER = 2;
constexpr int JXTT_LINK_PRESSED = 3;

// Which section a line or a static belongs to.
constexpr int JXTT_HEADER = 1;
constexpr int JXTT_BODY = 2;
constexpr int JXTT_FOOTER = 4;
constexpr int JXTT_ALL_SECTIONS = 8;

// The background of a tip without style.
constexpr COLORREF JXTT_INFO_BACKGROUND = RGB(255, 255, 225);

struct JXToolTipSection {
  COLORREF crBackground = JXTT_INFO_BACKGROUND;
  COLORREF crText = RGB(0, 0, 0);
  COLORREF crBorder = RGB(0, 0, 0);
  int nAlignment = 0;  // 0 left, 2 right, 6 centred
  int nBorderSize = 0;
  int nLines = 0;  // header: the first lines; footer: the last lines
  RECT rcSpacing = {0, 0, 0, 0};
  int nHeight = 0;  // computed by measuring
};

struct JXToolTipStyle {
  COLORREF crBorder = RGB(0, 0, 0);
  int nBorderSize = 1;
  DWORD dwShape = 0;
  RECT rcSpacing = {0, 0, 0, 0};
  int nForcedWidth = -1;
  SIZE szRounded = {0, 0};
  JXToolTipSection header, body, footer;
};

struct JXToolTipLink {
  RECT rc = {0, 0, 0, 0};  // on the tip window, set when painted
  int nKind = 0;           // 1 graphic, 0 text
  std::unique_ptr<CJX_DIB> pHover, pPressed, pNormal;
  std::string caption;
  COLORREF crNormal = RGB(40, 40, 200);
  COLORREF crHover = RGB(100, 100, 100);
  COLORREF crPressed = RGB(50, 50, 50);
  int nStretchLeft = -1;
  int nStretchRight = -1;
  int nActionFlag = 0;
  // Posted to the owner by address, so it lives apart from the vector.
  std::unique_ptr<std::string> action;
  int nFont = 0;
  int nState = JXTT_LINK_NORMAL;

  bool HasCaption() const { return !caption.empty(); }
  const CJX_DIB* StateBitmap() const {
    if (nState == JXTT_LINK_HOVER && pHover) return pHover.get();
    if (nState == JXTT_LINK_PRESSED && pPressed) return pPressed.get();
    return pNormal.get();
  }
};

struct JXToolTipStatic {
  std::unique_ptr<CJX_DIB> pBitmap;
  int nRegion = JXTT_ALL_SECTIONS;
  int nStartX = -1;
  int nStartY = -1;
  int nAlignment = 4;
  int nHStretchLeft = -1;
  int nHStretchRight = -1;
  int nVStretch[2] = {-1, -1};  // kept, not drawn
};

struct JXToolTipLine {
  int nWidth = 0;
  int nHeight = 0;
};

struct JXToolTipTool {
  int nId = 0;
  RECT rc = {0, 0, 0, 0};  // parent client coordinates; empty: no rectangle
  bool bHasText = false;
  std::string text;  // parsed: plain text with link placeholders
  JXToolTipStyle style;
  std::vector<JXToolTipLink> links;
  std::vector<JXToolTipStatic> statics;
  std::vector<JXToolTipLine> lines;

  bool HasRect() const { return rc.right > rc.left && rc.bottom > rc.top; }
  // The section of line i out of n: header, body or footer.
  int SectionOf(int line, int count) const {
    if (line >= count - style.footer.nLines) return JXTT_FOOTER;
    if (line < style.header.nLines) return JXTT_HEADER;
    return JXTT_BODY;
  }
  const JXToolTipSection& Section(int which) const {
    return which == JXTT_HEADER ? style.header : which == JXTT_FOOTER ? style.footer : style.body;
  }
};
