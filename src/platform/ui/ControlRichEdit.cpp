// The rich edit control: a QTextDocument holds the text and its character
// and paragraph formats, tables and pictures, Qt's layout breaks it into
// lines, and the picture of the visible part goes into the window's DC in one
// transfer. Selection, formats, background colour, automatic links, text and
// RTF streams, scrolling, clicks and typing arrive as the usual messages.
#include "platform/ui/RichEditControl.h"
#include "platform/ui/RichEditRtf.h"

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/ControlCore.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ScrollBarParts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jxctl {
namespace richedit {

constexpr int kMargin = 1;

// The timer that scrolls a selecting drag on while the pointer is held
// outside the text, and its period.
constexpr UINT_PTR kDragScrollTimer = 0x5245;
constexpr UINT kDragScrollMs = 50;

struct RichEditState : ControlCore {
  QTextDocument doc;
  int anchor = 0;
  int caret = 0;
  COLORREF background = GetSysColor(COLOR_WINDOW);
  bool systemBackground = true;
  bool autoUrl = false;
  DWORD eventMask = 0;
  int scrollY = 0;
  int scrollX = 0;  // only in a set rectangle, for a line wider than it
  bool syncingScroll = false;
  // A selecting drag: whether one holds the capture, the pointer's last
  // client point, and whether the timer that scrolls on while the pointer
  // stays outside the text runs.
  bool dragging = false;
  bool dragTimer = false;
  POINT dragPoint{};
  int requestedHeight = -1;  // the last height EN_REQUESTRESIZE told
  CHARRANGE toldSelection{0, 0};  // the range as EN_SELCHANGE last knew it
  // EM_SETRECT placed the text in a rectangle of the client area; without
  // one the text takes the client area inside a small margin.
  bool hasFormatRect = false;
  RECT formatRect{};
  int pictures = 0;          // names of pictures taken in
  // The line width of EM_SETTARGETDEVICE: the client's, none (no wrap) or
  // a width in pixels.
  enum class Wrap { Window, None, Width } wrap = Wrap::Window;
  qreal lineWidth = 0;
  // The last range EM_FORMATRANGE laid out, for EM_DISPLAYBAND.
  std::unique_ptr<QTextDocument> band;
  HDC bandDc = nullptr;
  // The last EM_UNDO took a change back: the next one puts it in again,
  // with the selection the change had left.
  bool undone = false;
  int undoneAnchor = 0;
  int undoneCaret = 0;
  // The most characters typing and pasting may bring.
  UINT limit = kDefaultTextLimit;
  // The format of what goes in at a caret next while the text stays as it
  // was left: the first character's of the text last taken out there, or
  // one set there without a selection.
  struct Insertion {
    QTextCharFormat format;
    int at;
    int revision;
  };
  std::optional<Insertion> insertion;
};

// The limit zero sets.
constexpr UINT kLimitOfZero = 65536;

// A twip is a fifteenth of a pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Paragraph values kept in twips beside the pixels Qt lays out with, so that
// what is set or streamed in comes back unchanged.
constexpr int kPropStartIndent = QTextFormat::UserProperty + 1;
constexpr int kPropRightIndent = QTextFormat::UserProperty + 2;
constexpr int kPropFirstIndent = QTextFormat::UserProperty + 3;
constexpr int kPropSpaceBefore = QTextFormat::UserProperty + 4;
constexpr int kPropSpaceAfter = QTextFormat::UserProperty + 5;
constexpr int kPropCellRights = QTextFormat::UserProperty + 6;
// A character height in twips beside the pixels it is drawn at.
constexpr int kPropCharTwips = QTextFormat::UserProperty + 7;

// Picture names: the resource holds the file bytes, the suffix their kind.
const char kPictureScheme[] = "jxrichedit-picture:";

QColor ColourOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF RefOf(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

int Length(const RichEditState* st) { return std::max(0, st->doc.characterCount() - 1); }

// The control's font (WM_SETFONT, else the plain interface font) as the
// document's.
void ApplyControlFont(RichEditState* st) {
  LOGFONT lf{};
  GetObject(st->font ? st->font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), sizeof lf, &lf);
  QFont font(QString::fromUtf8(lf.lfFaceName));
  font.setPixelSize(std::max(1, std::abs(static_cast<int>(lf.lfHeight))));
  font.setBold(lf.lfWeight >= FW_BOLD);
  font.setItalic(lf.lfItalic != 0);
  st->doc.setDefaultFont(font);
}

QTextCursor Selection(RichEditState* st) {
  QTextCursor cursor(&st->doc);
  const int n = Length(st);
  cursor.setPosition(std::clamp(st->anchor, 0, n));
  cursor.setPosition(std::clamp(st->caret, 0, n), QTextCursor::KeepAnchor);
  return cursor;
}

void SetSelection(RichEditState* st, LONG from, LONG to) {
  const int n = Length(st);
  if (from == 0 && to == -1) {
    st->anchor = 0;
    st->caret = n;
    return;
  }
  if (from < 0) {  // no selection, caret at the end of the old one
    st->anchor = st->caret;
    return;
  }
  st->anchor = std::clamp(static_cast<int>(from), 0, n);
  st->caret = to < 0 ? n : std::clamp(static_cast<int>(to), 0, n);
}

QTextCharFormat FormatOf(const CHARFORMATA& cf) {
  QTextCharFormat f;
  if (cf.dwMask & CFM_BOLD) f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (cf.dwMask & CFM_ITALIC) f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
  if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
  if (cf.dwMask & CFM_STRIKEOUT) f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
  if (cf.dwMask & CFM_SIZE) {
    f.setProperty(QTextFormat::FontPixelSize, std::max(1, static_cast<int>(cf.yHeight) / 15));
    f.setProperty(kPropCharTwips, static_cast<int>(cf.yHeight));  // kept exactly
  }
  if (cf.dwMask & CFM_FACE) {
    char face[sizeof cf.szFaceName + 1] = {};
    std::memcpy(face, cf.szFaceName, sizeof cf.szFaceName);
    f.setFontFamilies({QString::fromUtf8(face)});
  }
  if (cf.dwMask & CFM_COLOR) {
    if (cf.dwEffects & CFE_AUTOCOLOR)
      f.clearForeground();
    else
      f.setForeground(ColourOf(cf.crTextColor));
  }
  return f;
}

void FillFormat(const QTextCharFormat& f, const QFont& base, CHARFORMATA* out) {
  const QFont font = f.font().resolve(base);
  out->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR;
  out->dwEffects = 0;
  if (font.bold()) out->dwEffects |= CFE_BOLD;
  if (font.italic()) out->dwEffects |= CFE_ITALIC;
  if (font.underline()) out->dwEffects |= CFE_UNDERLINE;
  if (font.strikeOut()) out->dwEffects |= CFE_STRIKEOUT;
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72);
  out->yHeight = f.hasProperty(kPropCharTwips) && f.intProperty(kPropCharTwips) / 15 == pixels
                     ? f.intProperty(kPropCharTwips)
                     : pixels * 15;
  if (f.hasProperty(QTextFormat::ForegroundBrush))
    out->crTextColor = RefOf(f.foreground().color());
  else
    out->dwEffects |= CFE_AUTOCOLOR, out->crTextColor = GetSysColor(COLOR_WINDOWTEXT);
  std::memset(out->szFaceName, 0, sizeof out->szFaceName);
  const QByteArray face = font.family().toUtf8();
  std::memcpy(out->szFaceName, face.constData(), std::min<size_t>(face.size(), sizeof out->szFaceName - 1));
}

qreal Px(LONG twips) { return static_cast<qreal>(twips) / kTwipsPerPixel; }

LONG TwipsProp(const QTextBlockFormat& b, int prop, qreal px) {
  return b.hasProperty(prop) ? static_cast<LONG>(b.intProperty(prop)) : static_cast<LONG>(px * kTwipsPerPixel);
}

QTextBlockFormat BlockFormatOf(const JxRtfParaFormat& p) {
  QTextBlockFormat b;
  b.setAlignment(p.alignment == PFA_RIGHT    ? Qt::AlignRight
                 : p.alignment == PFA_CENTER ? Qt::AlignHCenter
                 : p.alignment == PFA_JUSTIFY ? Qt::AlignJustify
                                              : Qt::AlignLeft);
  b.setLeftMargin(Px(p.startIndent));
  b.setTextIndent(Px(p.firstIndent));
  b.setRightMargin(Px(p.rightIndent));
  b.setTopMargin(Px(p.spaceBefore));
  b.setBottomMargin(Px(p.spaceAfter));
  b.setProperty(kPropStartIndent, static_cast<int>(p.startIndent));
  b.setProperty(kPropFirstIndent, static_cast<int>(p.firstIndent));
  b.setProperty(kPropRightIndent, static_cast<int>(p.rightIndent));
  b.setProperty(kPropSpaceBefore, static_cast<int>(p.spaceBefore));
  b.setProperty(kPropSpaceAfter, static_cast<int>(p.spaceAfter));
  return b;
}

JxRtfParaFormat ParaOf(const QTextBlock& block) {
  const QTextBlockFormat b = block.blockFormat();
  JxRtfParaFormat p;
  const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
  p.alignment = (a & Qt::AlignRight)     ? PFA_RIGHT
                : (a & Qt::AlignHCenter) ? PFA_CENTER
                : (a & Qt::AlignJustify) ? PFA_JUSTIFY
                                         : PFA_LEFT;
  p.startIndent = TwipsProp(b, kPropStartIndent, b.leftMargin());
  p.firstIndent = TwipsProp(b, kPropFirstIndent, b.textIndent());
  p.rightIndent = TwipsProp(b, kPropRightIndent, b.rightMargin());
  p.spaceBefore = TwipsProp(b, kPropSpaceBefore, b.topMargin());
  p.spaceAfter = TwipsProp(b, kPropSpaceAfter, b.bottomMargin());
  p.inTable = QTextCursor(block).currentTable() != nullptr;
  return p;
}

// The record's view of a paragraph: the first line starts at dxStartIndent,
// the others dxOffset further.
void FillParaFormat(const QTextBlock& block, PARAFORMAT2* pf) {
  const JxRtfParaFormat p = ParaOf(block);
  pf->dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS;
  pf->wNumbering = 0;
  pf->wEffects = 0;
  pf->dxStartIndent = p.startIndent + p.firstIndent;
  pf->dxRightIndent = p.rightIndent;
  pf->dxOffset = -p.firstIndent;
  pf->wAlignment = p.alignment;
  pf->cTabCount = 0;
  std::memset(pf->rgxTabs, 0, sizeof pf->rgxTabs);
  if (pf->cbSize >= kParaFormat2Size) {
    pf->dwMask |= PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_TABLE;
    pf->dySpaceBefore = p.spaceBefore;
    pf->dySpaceAfter = p.spaceAfter;
    if (p.inTable) pf->wEffects |= PFE_TABLE;
  }
}

// Changes the fields the record's mask names.
JxRtfParaFormat MergeParaFormat(JxRtfParaFormat p, const PARAFORMAT2& pf) {
  const LONG firstLine = p.startIndent + p.firstIndent;
  LONG start = firstLine, offset = -p.firstIndent;
  if (pf.dwMask & PFM_OFFSETINDENT) start = firstLine + pf.dxStartIndent;
  else if (pf.dwMask & PFM_STARTINDENT) start = pf.dxStartIndent;
  if (pf.dwMask & PFM_OFFSET) offset = pf.dxOffset;
  p.startIndent = start + offset;
  p.firstIndent = -offset;
  if (pf.dwMask & PFM_RIGHTINDENT) p.rightIndent = pf.dxRightIndent;
  if ((pf.dwMask & PFM_ALIGNMENT) && pf.wAlignment >= PFA_LEFT && pf.wAlignment <= PFA_JUSTIFY)
    p.alignment = pf.wAlignment;
  if (pf.cbSize >= kParaFormat2Size) {
    if (pf.dwMask & PFM_SPACEBEFORE) p.spaceBefore = std::max<LONG>(0, pf.dySpaceBefore);
    if (pf.dwMask & PFM_SPACEAFTER) p.spaceAfter = std::max<LONG>(0, pf.dySpaceAfter);
  }
  return p;
}

std::string PlainText(const RichEditState* st) {
  QString text = st->doc.toPlainText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
}

void SetPlainText(RichEditState* st, const char* utf8) {
  QString text = QString::fromUtf8(utf8 ? utf8 : "");
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  st->doc.setPlainText(text);
  st->anchor = st->caret = 0;
}

// The rectangle the text is laid out, drawn and scrolled in, in client
// coordinates.
RECT FormatRect(HWND h, const RichEditState* st) {
  if (st->hasFormatRect) return st->formatRect;
  RECT r;
  GetClientRect(h, &r);
  return RECT{kMargin, kMargin, r.right - kMargin, r.bottom - kMargin};
}

// The margin the text keeps around it inside its page: none in a set
// rectangle, whose height is the page.
int Pad(const RichEditState* st) { return st->hasFormatRect ? 0 : kMargin; }

// The document's own margin around its text: the layout's usual one, none in
// a set rectangle, so that its lines break and stand as a range drawn at that
// width (EM_FORMATRANGE) does.
qreal DocumentMargin(const RichEditState* st) { return st->hasFormatRect ? 0 : 4; }

// The height scrolled by a page, margins included.
int PageHeight(HWND h, const RichEditState* st) {
  const RECT r = FormatRect(h, st);
  return std::max(0, static_cast<int>(r.bottom - r.top) + 2 * Pad(st));
}

// A width set again lays the whole text out anew, so it is set only when it
// changes.
void SetTextWidth(QTextDocument* doc, qreal width) {
  if (doc->textWidth() != width) doc->setTextWidth(width);
}

// Lays the text out at the line width of the target device: the formatting
// rectangle's, without wrapping (as wide as its longest line), or the width
// set. Nothing is laid out again while the text and the width stay.
void LayOut(HWND h, RichEditState* st) {
  if (st->doc.documentMargin() != DocumentMargin(st)) st->doc.setDocumentMargin(DocumentMargin(st));
  QTextOption option = st->doc.defaultTextOption();
  const QTextOption::WrapMode mode =
      st->wrap == RichEditState::Wrap::None ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (option.wrapMode() != mode) {
    option.setWrapMode(mode);
    st->doc.setDefaultTextOption(option);
  }
  if (st->wrap == RichEditState::Wrap::None) {
    // Unwrapped lines are as long as their text at any width, so the longest
    // one's width is known at the width the text has.
    SetTextWidth(&st->doc, std::max<qreal>(1, std::ceil(st->doc.idealWidth())));
  } else if (st->wrap == RichEditState::Wrap::Width) {
    SetTextWidth(&st->doc, std::max<qreal>(1, st->lineWidth));
  } else {
    const RECT r = FormatRect(h, st);
    SetTextWidth(&st->doc, std::max(1, static_cast<int>(r.right - r.left)));
  }
}

// The laid-out text's height with the margins, at the client width.
int ContentHeight(HWND h, RichEditState* st) {
  LayOut(h, st);
  return static_cast<int>(std::ceil(st->doc.documentLayout()->documentSize().height())) + 2 * Pad(st);
}

// The window's own bars tell the scrolled pixels of the whole text; the
// offset stays within the text.
void SyncScroll(HWND h, RichEditState* st) {
  if (st->syncingScroll) return;
  RECT client;
  GetClientRect(h, &client);
  const int content = ContentHeight(h, st);
  const int page = PageHeight(h, st);
  st->scrollY = std::clamp(st->scrollY, 0, std::max(0, content - page));
  const LONG style = GetWindowLong(h, GWL_STYLE);
  st->syncingScroll = true;
  if (style & WS_VSCROLL) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMax = std::max(0, content - 1);
    si.nPage = static_cast<UINT>(page);
    si.nPos = st->scrollY;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  } else {
    // Without a bar of its own the window still keeps the vertical scroll
    // information, so that a bar beside it reads where the text stands.
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = std::max(0, content - 1);
    si.nPage = static_cast<UINT>(page);
    si.nPos = st->scrollY;
    auto lock = jxui::LockState();
    if (jxui::Window* w = jxui::Find(h)) jxui::ApplyScrollInfo(w->scroll[SB_VERT], si);
  }
  if (style & WS_HSCROLL) {
    // The text wraps at the client width: nothing to scroll sideways.
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMax = std::max(0, static_cast<int>(client.right) - 1);
    si.nPage = static_cast<UINT>(std::max(0, static_cast<int>(client.right)));
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
  }
  st->syncingScroll = false;
}

// EN_REQUESTRESIZE with the rectangle the whole text needs; only when the
// height changed unless forced.
void RequestResize(HWND h, RichEditState* st, bool force) {
  if (!(st->eventMask & ENM_REQUESTRESIZE)) return;
  const int height = ContentHeight(h, st);
  if (!force && height == st->requestedHeight) return;
  st->requestedHeight = height;
  REQRESIZE request{};
  request.nmhdr.hwndFrom = h;
  request.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  request.nmhdr.code = EN_REQUESTRESIZE;
  RECT client;
  GetClientRect(h, &client);
  request.rc = RECT{0, 0, client.right, height};
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(request.nmhdr.idFrom), reinterpret_cast<LPARAM>(&request));
}

// The view moved or is about to show changed text: EN_UPDATE when asked.
void Updated(HWND h, RichEditState* st) {
  if (st->eventMask & ENM_UPDATE) NotifyParent(h, EN_UPDATE);
}

void ScrollTo(HWND h, RichEditState* st, int y) {
  const int content = ContentHeight(h, st);
  y = std::clamp(y, 0, std::max(0, content - PageHeight(h, st)));
  if (y == st->scrollY) return;
  st->scrollY = y;
  SyncScroll(h, st);
  Updated(h, st);
  InvalidateRect(h, nullptr, FALSE);
  if (st->eventMask & ENM_SCROLL) NotifyParent(h, EN_VSCROLL);
}

// Scrolls so that the caret's line is in view; in a set rectangle also the
// caret on a line wider than the rectangle.
void ScrollToCaret(HWND h, RichEditState* st) {
  const int page = PageHeight(h, st);
  const int content = ContentHeight(h, st);
  const QTextBlock block = st->doc.findBlock(std::clamp(st->caret, 0, Length(st)));
  if (!block.isValid() || !block.layout()) return;
  const QRectF area = st->doc.documentLayout()->blockBoundingRect(block);
  const QTextLine line = block.layout()->lineForTextPosition(st->caret - block.position());
  const int top = static_cast<int>(area.top() + (line.isValid() ? line.y() : 0)) + Pad(st);
  const int bottom = top + static_cast<int>(std::ceil(line.isValid() ? line.height() : area.height()));
  // The first and the last line bring their margin along.
  const bool firstLine = !block.previous().isValid() && (!line.isValid() || line.lineNumber() == 0);
  const bool lastLine =
      !block.next().isValid() && (!line.isValid() || line.lineNumber() == block.layout()->lineCount() - 1);
  int y = st->scrollY;
  if (bottom > y + page) y = lastLine ? content - page : bottom - page;
  if (top < y) y = firstLine ? 0 : top;
  st->scrollY = std::max(0, y);
  if (st->hasFormatRect && line.isValid()) {
    const RECT frame = FormatRect(h, st);
    const int width = std::max(1, static_cast<int>(frame.right - frame.left));
    const int x = static_cast<int>(std::lround(area.left() + line.cursorToX(st->caret - block.position())));
    int left = st->scrollX;
    if (x >= left + width) left = x - width + 1;
    if (x < left) left = x;
    st->scrollX = std::max(0, left);
  }
}

// One line of scrolling: the default font's line.
int LineStep(RichEditState* st) {
  return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(st->doc.defaultFont()).lineSpacing())));
}

// The caret moved without a change of the text (a key, a drag, a selection
// set): the view follows it the way it follows typing.
void CaretMoved(HWND h, RichEditState* st) {
  const int x = st->scrollX, y = st->scrollY;
  ScrollToCaret(h, st);
  if (st->scrollX != x || st->scrollY != y) {
    SyncScroll(h, st);
    Updated(h, st);
    if (st->scrollY != y && (st->eventMask & ENM_SCROLL)) NotifyParent(h, EN_VSCROLL);
  }
  InvalidateRect(h, nullptr, FALSE);
}

// Where the caret goes one line (lines < 0 up) or one page (pages) up or
// down, at the caret's own x; it stays where it is past the text's first or
// last line.
int VerticalMove(HWND h, RichEditState* st, int lines, int pages) {
  LayOut(h, st);
  const int at = std::clamp(st->caret, 0, Length(st));
  const QTextBlock block = st->doc.findBlock(at);
  if (!block.isValid() || !block.layout()) return at;
  const QRectF area = st->doc.documentLayout()->blockBoundingRect(block);
  const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
  if (!line.isValid()) return at;
  const qreal x = area.left() + line.cursorToX(at - block.position());
  qreal y = area.top() + line.y() + line.height() / 2;
  if (pages != 0) {
    y += pages * std::max(1, PageHeight(h, st));
    y = std::clamp<qreal>(y, 0, std::max<qreal>(0, st->doc.documentLayout()->documentSize().height() - 1));
    const int to = st->doc.documentLayout()->hitTest(QPointF(x, y), Qt::FuzzyHit);
    return to < 0 ? at : to;
  }
  QTextBlock target = block;
  int index = line.lineNumber() + lines;
  if (index < 0) {
    target = block.previous();
    if (!target.isValid() || !target.layout() || target.layout()->lineCount() == 0) return at;
    index = target.layout()->lineCount() - 1;
  } else if (index >= block.layout()->lineCount()) {
    target = block.next();
    if (!target.isValid() || !target.layout() || target.layout()->lineCount() == 0) return at;
    index = 0;
  }
  const QTextLine to = target.layout()->lineAt(index);
  const qreal left = st->doc.documentLayout()->blockBoundingRect(target).left();
  return target.position() + to.xToCursor(x - left);
}

// A selection set by a message: its active end comes into view when the
// selection is shown (the control has the focus or keeps its selection shown
// without it); a hidden one leaves the view where it is.
void SelectionSet(HWND h, RichEditState* st) {
  if (st->focused || (GetWindowLong(h, GWL_STYLE) & ES_NOHIDESEL))
    CaretMoved(h, st);
  else
    InvalidateRect(h, nullptr, FALSE);
}

void Changed(HWND h, RichEditState* st) {
  st->undone = false;
  ScrollToCaret(h, st);
  SyncScroll(h, st);
  Updated(h, st);
  InvalidateRect(h, nullptr, TRUE);
  if (st->eventMask & ENM_CHANGE) NotifyParent(h, EN_CHANGE);
  RequestResize(h, st, false);
}

// Text set or streamed in as a whole: the view starts at the top.
void Replaced(HWND h, RichEditState* st) {
  st->doc.clearUndoRedoStacks();
  st->undone = false;
  st->scrollY = 0;
  st->scrollX = 0;
  SyncScroll(h, st);
  Updated(h, st);
  InvalidateRect(h, nullptr, TRUE);
  RequestResize(h, st, false);
}

// A copy of the document with its links marked, when asked for; without it
// the window shows the document itself.
std::unique_ptr<QTextDocument> WithLinks(const RichEditState* st) {
  if (!st->autoUrl) return nullptr;
  std::unique_ptr<QTextDocument> shown(st->doc.clone());
  static const QRegularExpression url(QStringLiteral(R"((?:https?|ftp)://[^\s<>"]+|www\.[^\s<>"]+)"));
  const QString text = shown->toPlainText();
  for (auto it = url.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QTextCursor cursor(shown.get());
    cursor.setPosition(static_cast<int>(m.capturedStart()));
    cursor.setPosition(static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setFontUnderline(true);
    link.setForeground(ColourOf(GetSysColor(COLOR_HOTLIGHT)));
    link.setAnchor(true);
    link.setAnchorHref(m.captured());
    cursor.mergeCharFormat(link);
  }
  return shown;
}

POINT PlaceOfChar(HWND h, RichEditState* st, int at, int* lineHeight);

// The caret of a focused control without a selection: a column inverted on
// its line, before the character at the insertion point (at a line's start
// on the text's first column), so that it shows on any ground and any text
// colour.
void DrawCaret(HWND h, RichEditState* st, QImage* picture) {
  if (!st->focused || st->anchor != st->caret) return;
  int height = 0;
  const POINT at = PlaceOfChar(h, st, st->caret, &height);
  if (height <= 0) return;
  RECT shown{0, 0, picture->width(), picture->height()};
  if (st->hasFormatRect) {
    const RECT frame = FormatRect(h, st);
    IntersectRect(&shown, &shown, &frame);
  }
  if (IsRectEmpty(&shown)) return;
  const int x = std::clamp(static_cast<int>(at.x) - 1, static_cast<int>(shown.left), static_cast<int>(shown.right) - 1);
  const int top = std::max(static_cast<int>(at.y), static_cast<int>(shown.top));
  const int bottom = std::min(static_cast<int>(at.y) + height, static_cast<int>(shown.bottom));
  for (int y = top; y < bottom; ++y) picture->setPixel(x, y, picture->pixel(x, y) ^ 0x00FFFFFFu);
}

void Paint(HWND h, RichEditState* st) {
  ControlPaint paint(h, *st);
  HDC dc = paint.dc();
  if (!dc) return;
  RECT client;
  GetClientRect(h, &client);
  const int w = client.right, hgt = client.bottom;
  if (w <= 0 || hgt <= 0) return;
  QImage picture(w, hgt, QImage::Format_RGB32);
  const COLORREF ground = st->systemBackground ? GetSysColor(COLOR_WINDOW) : st->background;
  picture.fill(ColourOf(ground));
  // Drawn at the line width the caret and the lines are laid out with.
  const RECT frame = FormatRect(h, st);
  LayOut(h, st);
  std::unique_ptr<QTextDocument> links = WithLinks(st);
  QTextDocument* shown = links ? links.get() : &st->doc;
  if (links) {
    links->setDocumentMargin(st->doc.documentMargin());
    links->setTextWidth(st->doc.textWidth());
  }
  {
    QPainter painter(&picture);
    // A set rectangle shows only what lies inside it.
    if (st->hasFormatRect)
      painter.setClipRect(QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top));
    painter.translate(frame.left - st->scrollX, frame.top - st->scrollY);
    QAbstractTextDocumentLayout::PaintContext context;
    // Only the lines in the window are drawn.
    context.clip = QRectF(st->scrollX - frame.left, st->scrollY - frame.top, w, hgt);
    context.palette.setColor(QPalette::Text, ColourOf(GetSysColor(COLOR_WINDOWTEXT)));
    if (st->anchor != st->caret) {
      QAbstractTextDocumentLayout::Selection selection;
      QTextCursor cursor(shown);
      cursor.setPosition(std::min(st->anchor, Length(st)));
      cursor.setPosition(std::min(st->caret, Length(st)), QTextCursor::KeepAnchor);
      selection.cursor = cursor;
      selection.format.setBackground(ColourOf(GetSysColor(COLOR_HIGHLIGHT)));
      selection.format.setForeground(ColourOf(GetSysColor(COLOR_HIGHLIGHTTEXT)));
      context.selections.push_back(selection);
    }
    shown->documentLayout()->draw(&painter, context);
  }
  DrawCaret(h, st, &picture);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -hgt;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(hgt), 0, 0, 0, static_cast<UINT>(hgt),
                    picture.constBits(), &info, DIB_RGB_COLORS);
}

int PositionAt(HWND h, RichEditState* st, POINT p, bool clampToFrame = true) {
  LayOut(h, st);
  const RECT frame = FormatRect(h, st);
  if (st->hasFormatRect && clampToFrame) {  // a point outside the rectangle takes its nearest edge
    p.x = std::clamp(p.x, frame.left, std::max(frame.left, frame.right - 1));
    p.y = std::clamp(p.y, frame.top, std::max(frame.top, frame.bottom - 1));
  }
  const QPointF inText(p.x - frame.left + st->scrollX, p.y - frame.top + st->scrollY);
  const int at = st->doc.documentLayout()->hitTest(inText, Qt::FuzzyHit);
  return at < 0 ? Length(st) : at;
}

int LineCount(HWND h, RichEditState* st) {
  LayOut(h, st);
  st->doc.documentLayout()->documentSize();  // lays the text out
  int lines = 0;
  for (QTextBlock b = st->doc.begin(); b.isValid(); b = b.next())
    lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
  return lines;
}

// The laid-out lines in order: the character index each starts at and the
// characters it holds without its paragraph's break.
struct LineSpan {
  int start = 0;
  int length = 0;
};
std::vector<LineSpan> Lines(HWND h, RichEditState* st) {
  LayOut(h, st);
  st->doc.documentLayout()->documentSize();
  std::vector<LineSpan> lines;
  for (QTextBlock b = st->doc.begin(); b.isValid(); b = b.next()) {
    QTextLayout* layout = b.layout();
    if (!layout || layout->lineCount() == 0) {
      lines.push_back({b.position(), std::max(0, b.length() - 1)});
      continue;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int length = std::min(line.textLength(), std::max(0, b.length() - 1 - line.textStart()));
      lines.push_back({b.position() + line.textStart(), length});
    }
  }
  return lines;
}

int LineOfChar(HWND h, RichEditState* st, int at) {
  const std::vector<LineSpan> lines = Lines(h, st);
  int index = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].start <= at) index = static_cast<int>(i);
  return index;
}

// The client point of the character's leading edge (a line's end: behind
// its last character).
// The client point of a character's place on its line and that line's
// height (0 when the text has no line there).
POINT PlaceOfChar(HWND h, RichEditState* st, int at, int* lineHeight) {
  LayOut(h, st);
  st->doc.documentLayout()->documentSize();
  at = std::clamp(at, 0, Length(st));
  const QTextBlock block = st->doc.findBlock(at);
  const RECT frame = FormatRect(h, st);
  POINT p{frame.left - st->scrollX, frame.top - st->scrollY};
  if (lineHeight) *lineHeight = 0;
  if (!block.isValid() || !block.layout()) return p;
  const QRectF area = st->doc.documentLayout()->blockBoundingRect(block);
  const int inBlock = at - block.position();
  QTextLine line = block.layout()->lineForTextPosition(inBlock);
  if (!line.isValid() && block.layout()->lineCount() > 0) line = block.layout()->lineAt(block.layout()->lineCount() - 1);
  if (!line.isValid()) return p;
  p.x += static_cast<LONG>(std::lround(area.left() + line.cursorToX(inBlock)));
  p.y += static_cast<LONG>(std::lround(area.top() + line.y()));
  if (lineHeight) *lineHeight = std::max(1, static_cast<int>(std::lround(line.height())));
  return p;
}

POINT PosFromChar(HWND h, RichEditState* st, int at) { return PlaceOfChar(h, st, at, nullptr); }

// Whether a client point lies outside the text's rectangle.
bool OutsideText(HWND h, const RichEditState* st, POINT p) {
  const RECT frame = FormatRect(h, st);
  return p.x < frame.left || p.x >= frame.right || p.y < frame.top || p.y >= frame.bottom;
}

// A selecting drag moved the caret: the view follows it past the rectangle's
// edge into the hidden text; the drag timer runs while the pointer lies
// outside the text.
void DragCaretTo(HWND h, RichEditState* st, int caret) {
  if (caret != st->caret) {
    st->caret = caret;
    CaretMoved(h, st);
  }
  const bool outside = OutsideText(h, st, st->dragPoint);
  if (outside && !st->dragTimer) st->dragTimer = SetTimer(h, kDragScrollTimer, kDragScrollMs, nullptr) != 0;
  if (!outside && st->dragTimer) {
    KillTimer(h, kDragScrollTimer);
    st->dragTimer = false;
  }
}

void DragTo(HWND h, RichEditState* st, POINT p) {
  st->dragPoint = p;
  DragCaretTo(h, st, PositionAt(h, st, p, false));
}

// A tick of the drag timer with the pointer held beyond an edge: the caret
// goes to the character under the pointer again (the view has moved), and
// where that is the caret's place, on by a line or a character the way the
// pointer lies.
void DragOn(HWND h, RichEditState* st) {
  const RECT frame = FormatRect(h, st);
  const POINT p = st->dragPoint;
  int caret = PositionAt(h, st, p, false);
  if (caret == st->caret) {
    if (p.y < frame.top || p.y >= frame.bottom) {
      caret = VerticalMove(h, st, p.y < frame.top ? -1 : 1, 0);
    } else {
      // Sideways only along the caret's line, into text the view hides.
      const int step = std::clamp(st->caret + (p.x < frame.left ? -1 : 1), 0, Length(st));
      const POINT to = PosFromChar(h, st, step);
      const bool hidden = p.x < frame.left ? to.x < frame.left : to.x >= frame.right;
      if (hidden && to.y == PosFromChar(h, st, st->caret).y) caret = step;
    }
  }
  DragCaretTo(h, st, caret);
}

// The drag ended: the button went up or the capture went elsewhere.
void EndDrag(HWND h, RichEditState* st) {
  st->dragging = false;
  if (st->dragTimer) KillTimer(h, kDragScrollTimer);
  st->dragTimer = false;
}

// EM_SETTARGETDEVICE: a DC with a line width in twips, or no DC with 0
// (the client's width) or 1 (no wrap).
void SetTargetDevice(HWND h, RichEditState* st, HDC target, LPARAM width) {
  if (!target) {
    st->wrap = width == 1 ? RichEditState::Wrap::None : RichEditState::Wrap::Window;
  } else {
    st->wrap = RichEditState::Wrap::Width;
    st->lineWidth = static_cast<qreal>(width) * GetDeviceCaps(target, LOGPIXELSX) / 1440.0;
  }
  LayOut(h, st);
}

// The text of a range laid out at a width, for drawing into a DC.
std::unique_ptr<QTextDocument> RangeDocument(const RichEditState* st, CHARRANGE range, qreal width) {
  std::unique_ptr<QTextDocument> doc(st->doc.clone());
  doc->setDocumentMargin(0);
  QTextOption option = doc->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc->setDefaultTextOption(option);
  const int n = Length(st);
  const int from = std::clamp(static_cast<int>(range.cpMin), 0, n);
  const int to = range.cpMax < 0 ? n : std::clamp(static_cast<int>(range.cpMax), from, n);
  if (to < n) {
    QTextCursor tail(doc.get());
    tail.setPosition(to);
    tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    tail.removeSelectedText();
  }
  if (from > 0) {
    QTextCursor head(doc.get());
    head.setPosition(from, QTextCursor::KeepAnchor);
    head.removeSelectedText();
  }
  doc->setTextWidth(std::max<qreal>(1, width));
  doc->documentLayout()->documentSize();
  return doc;
}

// Text drawn several times larger than it is laid out: Qt draws small glyphs
// under a large scale several times slower than glyphs of a font of the
// drawn size. The range is laid out again with every font and indent scaled,
// and when that breaks every line at the same character, each line is drawn
// at the start and on the baseline the scaled layout gives it, widened by
// what the rounding of the scaled font sizes took off. False (nothing drawn)
// for a scale below 1.5, unequal scales, pictures, tables, paragraph shading
// or line spacing, or other line breaks.
bool DrawRangeEnlarged(QTextDocument* doc, QPainter* painter, qreal sx, qreal sy, const QColor& text) {
  if (sy < 1.5 || std::abs(sx - sy) > 0.01 * sy) return false;
  if (!doc->rootFrame()->childFrames().isEmpty()) return false;
  std::unique_ptr<QTextDocument> big(doc->clone());
  QFont font = big->defaultFont();
  const qreal base = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(base * sy))));
  big->setDefaultFont(font);
  big->setIndentWidth(doc->indentWidth() * sy);
  for (QTextBlock b = big->begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat bf = b.blockFormat();
    if (bf.hasProperty(QTextFormat::BackgroundBrush) || bf.lineHeightType() != QTextBlockFormat::SingleHeight ||
        !bf.tabPositions().isEmpty())
      return false;
    bf.setLeftMargin(bf.leftMargin() * sy);
    bf.setRightMargin(bf.rightMargin() * sy);
    bf.setTopMargin(bf.topMargin() * sy);
    bf.setBottomMargin(bf.bottomMargin() * sy);
    bf.setTextIndent(bf.textIndent() * sy);
    QTextCursor(b).setBlockFormat(bf);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      QTextCharFormat cf = f.charFormat();
      if (cf.isImageFormat()) return false;
      if (cf.hasProperty(QTextFormat::FontPixelSize))
        cf.setProperty(QTextFormat::FontPixelSize,
                       std::max(1, static_cast<int>(std::lround(cf.intProperty(QTextFormat::FontPixelSize) * sy))));
      if (cf.hasProperty(QTextFormat::FontPointSize)) cf.setFontPointSize(cf.fontPointSize() * sy);
      if (cf.hasProperty(QTextFormat::FontLetterSpacing) &&
          cf.fontLetterSpacingType() == QFont::AbsoluteSpacing)
        cf.setFontLetterSpacing(cf.fontLetterSpacing() * sy);
      if (cf.hasProperty(QTextFormat::FontWordSpacing)) cf.setFontWordSpacing(cf.fontWordSpacing() * sy);
      QTextCursor c(big.get());
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(cf);
    }
  }
  big->setTextWidth(doc->textWidth() * sy);
  big->documentLayout()->documentSize();
  for (QTextBlock o = doc->begin(), b = big->begin(); o.isValid() || b.isValid(); o = o.next(), b = b.next()) {
    if (!o.isValid() || !b.isValid() || !o.layout() || !b.layout()) return false;
    if (o.layout()->lineCount() != b.layout()->lineCount()) return false;
    for (int i = 0; i < o.layout()->lineCount(); ++i)
      if (o.layout()->lineAt(i).textStart() != b.layout()->lineAt(i).textStart() ||
          o.layout()->lineAt(i).textLength() != b.layout()->lineAt(i).textLength())
        return false;
  }
  painter->setPen(text);
  for (QTextBlock o = doc->begin(), b = big->begin(); o.isValid(); o = o.next(), b = b.next()) {
    const QRectF at = doc->documentLayout()->blockBoundingRect(o);
    for (int i = 0; i < o.layout()->lineCount(); ++i) {
      const QTextLine lo = o.layout()->lineAt(i), lb = b.layout()->lineAt(i);
      const qreal k = lb.naturalTextWidth() > 0 ? sx * lo.naturalTextWidth() / lb.naturalTextWidth() : 1.0;
      painter->save();
      painter->translate(sx * (at.left() + lo.x()), sy * (at.top() + lo.y() + lo.ascent()));
      painter->scale(k, k * sy / sx);
      lb.draw(painter, QPointF(-lb.x(), -(lb.y() + lb.ascent())));
      painter->restore();
    }
  }
  return true;
}

// Draws a laid-out range into the twips rectangle of the DC: through the
// DC's mapping onto device pixels, on the control's background.
void DrawRange(const RichEditState* st, QTextDocument* doc, HDC dc, const RECT& twips) {
  if (!dc) return;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  POINT corners[2] = {{MulDiv(twips.left, dpiX, 1440), MulDiv(twips.top, dpiY, 1440)},
                      {MulDiv(twips.right, dpiX, 1440), MulDiv(twips.bottom, dpiY, 1440)}};
  const qreal logicalW = corners[1].x - corners[0].x, logicalH = corners[1].y - corners[0].y;
  LPtoDP(dc, corners, 2);
  const int w = corners[1].x - corners[0].x, hgt = corners[1].y - corners[0].y;
  if (w <= 0 || hgt <= 0 || logicalW <= 0 || logicalH <= 0) return;
  BOOL smoothing = TRUE;
  SystemParametersInfo(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
  if (!smoothing) {
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setFontStyleStrategy(QFont::NoAntialias);
    all.mergeCharFormat(plain);
  }
  QImage picture(w, hgt, QImage::Format_RGB32);
  picture.fill(ColourOf(st->systemBackground ? GetSysColor(COLOR_WINDOW) : st->background));
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, smoothing != FALSE);
    painter.setRenderHint(QPainter::Antialiasing, smoothing != FALSE);
    // Logical units are pixels at the DC's resolution; the text is laid out
    // in pixels at 96 per inch.
    const qreal sx = w / logicalW * dpiX / 96.0, sy = hgt / logicalH * dpiY / 96.0;
    const QColor text = ColourOf(GetSysColor(COLOR_WINDOWTEXT));
    if (!DrawRangeEnlarged(doc, &painter, sx, sy, text)) {
      painter.scale(sx, sy);
      QAbstractTextDocumentLayout::PaintContext context;
      context.palette.setColor(QPalette::Text, text);
      doc->documentLayout()->draw(&painter, context);
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -hgt;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetDIBitsToDevice(dc, corners[0].x, corners[0].y, static_cast<DWORD>(w), static_cast<DWORD>(hgt), 0, 0, 0,
                    static_cast<UINT>(hgt), picture.constBits(), &info, DIB_RGB_COLORS);
  RestoreDC(dc, saved);
}

LRESULT FormatRange(RichEditState* st, bool render, FORMATRANGE* fr) {
  if (!fr) {
    st->band.reset();
    st->bandDc = nullptr;
    return 0;
  }
  // The text is laid out in pixels at 96 per inch, 15 twips each, whatever
  // the target's resolution.
  const qreal width = (fr->rc.right - fr->rc.left) / static_cast<qreal>(kTwipsPerPixel);
  std::unique_ptr<QTextDocument> doc = RangeDocument(st, fr->chrg, width);
  const qreal page = (fr->rc.bottom - fr->rc.top) / static_cast<qreal>(kTwipsPerPixel);
  const int from = std::clamp(static_cast<int>(fr->chrg.cpMin), 0, Length(st));
  int fitting = Length(st) - from;
  qreal used = 0;
  bool full = false;
  for (QTextBlock b = doc->begin(); b.isValid() && !full; b = b.next()) {
    const QRectF area = doc->documentLayout()->blockBoundingRect(b);
    QTextLayout* layout = b.layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const qreal bottom = area.top() + line.y() + line.height();
      if (bottom > page + 0.5) {
        fitting = b.position() + line.textStart();
        full = true;
        break;
      }
      used = bottom;
    }
  }
  fr->rc.bottom = fr->rc.top + static_cast<LONG>(std::ceil(used - 1e-6)) * kTwipsPerPixel;
  if (render) DrawRange(st, doc.get(), fr->hdc, fr->rc);
  st->band = std::move(doc);
  st->bandDc = fr->hdc;
  return from + fitting;
}

// A picture of a stream into the document: its bytes become a resource (a
// packed DIB gets its file header so that it reads as a BMP file).
QTextImageFormat PictureFormat(RichEditState* st, QTextDocument* doc, const JxRtfPicture& pic) {
  QByteArray bytes(pic.bytes.data(), static_cast<qsizetype>(pic.bytes.size()));
  const char* suffix = "png";
  if (pic.format == JxRtfPictureFormat::Jpeg) suffix = "jpg";
  if (pic.format == JxRtfPictureFormat::Dib) {
    suffix = "bmp";
    uint32_t headerSize = 0, colours = 0;
    uint16_t bits = 0;
    if (bytes.size() >= 40) {
      std::memcpy(&headerSize, bytes.constData(), 4);
      std::memcpy(&bits, bytes.constData() + 14, 2);
      std::memcpy(&colours, bytes.constData() + 32, 4);
    }
    const uint32_t palette = bits <= 8 ? 4u * (colours ? std::min<uint32_t>(colours, 256) : (1u << bits)) : 0u;
    const uint32_t offset = 14 + std::min<uint32_t>(headerSize, 1024) + palette;
    QByteArray file("BM", 2);
    const uint32_t size = static_cast<uint32_t>(14 + bytes.size());
    const uint32_t zero = 0;
    file.append(reinterpret_cast<const char*>(&size), 4);
    file.append(reinterpret_cast<const char*>(&zero), 4);
    file.append(reinterpret_cast<const char*>(&offset), 4);
    bytes.prepend(file);
  }
  const QString name = QString::fromLatin1("%1%2.%3").arg(QLatin1String(kPictureScheme)).arg(++st->pictures).arg(
      QLatin1String(suffix));
  doc->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
  QTextImageFormat image;
  image.setName(name);
  QImage decoded;
  decoded.loadFromData(bytes);
  const qreal w = pic.goalWidth > 0 ? Px(pic.goalWidth) : decoded.width();
  const qreal hgt = pic.goalHeight > 0 ? Px(pic.goalHeight) : decoded.height();
  if (w > 0) image.setWidth(w);
  if (hgt > 0) image.setHeight(hgt);
  return image;
}

// One run at the cursor: text (a "\n" starts a new paragraph) or a picture.
void InsertPiece(RichEditState* st, QTextCursor& cursor, const JxRtfRun& run) {
  const QTextCharFormat format = FormatOf(run.format);
  if (run.kind == JxRtfRunKind::Picture) {
    cursor.setBlockFormat(BlockFormatOf(run.para));
    cursor.insertImage(PictureFormat(st, cursor.document(), run.picture));
    return;
  }
  if (run.kind != JxRtfRunKind::Text) return;
  const QStringList pieces = QString::fromUtf8(run.text).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) cursor.insertBlock(QTextBlockFormat(), format);
    if (i < pieces.size() - 1 || !pieces[i].isEmpty()) cursor.setBlockFormat(BlockFormatOf(run.para));
    if (!pieces[i].isEmpty()) cursor.insertText(pieces[i], format);
  }
}

// A table row at the cursor: appended to the table just before it when that
// has as many columns, else a new table; the cursor ends behind the table.
void InsertRow(RichEditState* st, QTextCursor& cursor, const std::vector<std::vector<const JxRtfRun*>>& cells,
               const std::vector<LONG>& rights, QTextTable** previous) {
  const int columns = static_cast<int>(std::max<size_t>(1, cells.size()));
  QTextTable* table = *previous;
  int row = 0;
  if (table && table->columns() == columns) {
    row = table->rows();
    table->appendRows(1);
  } else {
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    QVector<QTextLength> widths;
    QList<QVariant> kept;
    LONG left = 0;
    for (size_t c = 0; c < rights.size() && c < static_cast<size_t>(columns); ++c) {
      widths.push_back(QTextLength(QTextLength::FixedLength, std::max<qreal>(1, Px(rights[c] - left))));
      kept.push_back(static_cast<int>(rights[c]));
      left = rights[c];
    }
    if (widths.size() == columns) tf.setColumnWidthConstraints(widths);
    if (!kept.isEmpty()) tf.setProperty(kPropCellRights, kept);
    table = cursor.insertTable(1, columns, tf);
  }
  for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
    QTextCursor in = table->cellAt(row, c).firstCursorPosition();
    for (const JxRtfRun* run : cells[static_cast<size_t>(c)]) InsertPiece(st, in, *run);
  }
  cursor = table->lastCursorPosition();
  cursor.movePosition(QTextCursor::NextBlock);
  *previous = table;
}

// Formatted runs into the document: at the selection, or as the whole text.
void InsertRuns(RichEditState* st, std::vector<JxRtfRun> runs, bool atSelection) {
  QTextCursor cursor = Selection(st);
  if (atSelection) {
    cursor.removeSelectedText();
  } else {
    st->doc.clear();
    cursor = QTextCursor(&st->doc);
    // The last paragraph mark of the stream is the document's own.
    if (!runs.empty() && runs.back().kind == JxRtfRunKind::Text && !runs.back().text.empty() &&
        runs.back().text.back() == '\n')
      runs.back().text.pop_back();
  }
  std::vector<std::vector<const JxRtfRun*>> cells;
  std::vector<const JxRtfRun*> cell;
  QTextTable* table = nullptr;
  cursor.beginEditBlock();
  auto flushRow = [&](const std::vector<LONG>& rights) {
    if (!cell.empty()) cells.push_back(std::move(cell));
    cell.clear();
    if (!cells.empty()) InsertRow(st, cursor, cells, rights, &table);
    cells.clear();
  };
  for (const JxRtfRun& run : runs) {
    if (run.kind == JxRtfRunKind::RowEnd) {
      flushRow(run.cellRights);
    } else if (run.kind == JxRtfRunKind::CellEnd) {
      cells.push_back(std::move(cell));
      cell.clear();
    } else if (run.para.inTable) {
      cell.push_back(&run);
    } else {
      // Cells without their row's end still make a row.
      if (!cells.empty() || !cell.empty()) flushRow({});
      table = nullptr;
      InsertPiece(st, cursor, run);
    }
  }
  if (!cells.empty() || !cell.empty()) flushRow({});
  cursor.endEditBlock();
  st->anchor = st->caret = atSelection ? cursor.position() : 0;
}

// A picture of the document as a stream's picture: the bytes it was taken in
// with, or PNG for any other image.
bool PictureOf(const QTextDocument& doc, const QTextImageFormat& image, JxRtfPicture* out) {
  const QString name = image.name();
  const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
  QByteArray bytes;
  QImage decoded;
  if (resource.userType() == QMetaType::QByteArray && name.startsWith(QLatin1String(kPictureScheme))) {
    bytes = resource.toByteArray();
    decoded.loadFromData(bytes);
    if (name.endsWith(QLatin1String(".jpg"))) {
      out->format = JxRtfPictureFormat::Jpeg;
    } else if (name.endsWith(QLatin1String(".bmp"))) {
      out->format = JxRtfPictureFormat::Dib;
      bytes = bytes.mid(14);
    } else {
      out->format = JxRtfPictureFormat::Png;
    }
  } else {
    decoded = resource.value<QImage>();
    if (decoded.isNull()) return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    decoded.save(&buffer, "PNG");
    out->format = JxRtfPictureFormat::Png;
  }
  if (bytes.isEmpty()) return false;
  out->bytes.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  out->width = decoded.width();
  out->height = decoded.height();
  const qreal w = image.width() > 0 ? image.width() : decoded.width();
  const qreal hgt = image.height() > 0 ? image.height() : decoded.height();
  out->goalWidth = static_cast<LONG>(std::lround(w * kTwipsPerPixel));
  out->goalHeight = static_cast<LONG>(std::lround(hgt * kTwipsPerPixel));
  return true;
}

// The runs of one paragraph; pictures are looked up in `resources`.
void RunsOfBlock(const QTextBlock& block, const QTextDocument& doc, const QTextDocument& resources,
                 std::vector<JxRtfRun>* runs) {
  const JxRtfParaFormat para = ParaOf(block);
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QTextCharFormat cf = fragment.charFormat();
    if (cf.isImageFormat()) {
      JxRtfRun run;
      run.kind = JxRtfRunKind::Picture;
      run.format = JxRtfDefaultFormat();
      FillFormat(cf, doc.defaultFont(), &run.format);
      run.para = para;
      if (!PictureOf(resources, cf.toImageFormat(), &run.picture)) continue;
      for (int k = 0; k < fragment.length(); ++k) runs->push_back(run);
      continue;
    }
    JxRtfRun run;
    run.text = fragment.text().toStdString();
    run.format = JxRtfDefaultFormat();
    FillFormat(cf, doc.defaultFont(), &run.format);
    run.para = para;
    runs->push_back(std::move(run));
  }
}

// A paragraph mark: in the format of the paragraph it ends.
void ParagraphMark(const QTextBlock& ended, const QTextDocument& doc, std::vector<JxRtfRun>* runs) {
  JxRtfRun mark;
  mark.text = "\n";
  mark.format = runs->empty() ? JxRtfDefaultFormat() : runs->back().format;
  FillFormat(ended.next().isValid() ? ended.next().charFormat() : ended.charFormat(), doc.defaultFont(), &mark.format);
  mark.para = ParaOf(ended);
  runs->push_back(std::move(mark));
}

void RunsOfTable(QTextTable* table, const QTextDocument& doc, const QTextDocument& resources,
                 std::vector<JxRtfRun>* runs) {
  std::vector<LONG> rights;
  const QVariant kept = table->format().property(kPropCellRights);
  if (kept.isValid()) {
    for (const QVariant& v : kept.toList()) rights.push_back(static_cast<LONG>(v.toInt()));
  }
  if (rights.size() != static_cast<size_t>(table->columns())) {
    rights.clear();
    const QVector<QTextLength> widths = table->format().columnWidthConstraints();
    LONG right = 0;
    for (int c = 0; c < table->columns(); ++c) {
      const qreal w = c < widths.size() && widths[c].type() == QTextLength::FixedLength ? widths[c].rawValue() : 100;
      right += static_cast<LONG>(std::lround(w * kTwipsPerPixel));
      rights.push_back(right);
    }
  }
  for (int r = 0; r < table->rows(); ++r) {
    JxRtfParaFormat lastPara;
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      if (cell.row() != r || cell.column() != c) continue;  // covered by a spanning cell
      const QTextBlock first = cell.firstCursorPosition().block();
      const QTextBlock last = cell.lastCursorPosition().block();
      for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (b != first) ParagraphMark(b.previous(), doc, runs);
        RunsOfBlock(b, doc, resources, runs);
        lastPara = ParaOf(b);
        if (b == last) break;
      }
      JxRtfRun end;
      end.kind = JxRtfRunKind::CellEnd;
      end.format = JxRtfDefaultFormat();
      end.para = lastPara;
      end.para.inTable = true;
      runs->push_back(std::move(end));
    }
    JxRtfRun row;
    row.kind = JxRtfRunKind::RowEnd;
    row.format = JxRtfDefaultFormat();
    row.para = lastPara;
    row.para.inTable = true;
    row.cellRights = rights;
    runs->push_back(std::move(row));
  }
}

// The runs of a document: paragraphs with a mark between them, tables as
// cells and rows. Pictures are looked up in `resources`.
std::vector<JxRtfRun> RunsOf(const QTextDocument& doc, const QTextDocument& resources) {
  std::vector<JxRtfRun> runs;
  bool first = true, afterTable = false;
  QTextBlock previous;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
      RunsOfTable(table, doc, resources, &runs);
      afterTable = true;
      first = false;
      continue;
    }
    const QTextBlock block = it.currentBlock();
    if (!block.isValid()) continue;
    if (!first && !afterTable && previous.isValid()) ParagraphMark(previous, doc, &runs);
    RunsOfBlock(block, doc, resources, &runs);
    previous = block;
    first = afterTable = false;
  }
  return runs;
}

// Hands the bytes to the stream's callback in pieces; the count taken.
LRESULT SendOut(const std::string& bytes, EDITSTREAM* stream) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    LONG taken = 0;
    const LONG chunk = static_cast<LONG>(std::min<size_t>(bytes.size() - sent, 4096));
    std::vector<BYTE> part(bytes.begin() + static_cast<std::ptrdiff_t>(sent),
                           bytes.begin() + static_cast<std::ptrdiff_t>(sent) + chunk);
    const DWORD error = stream->pfnCallback(stream->dwCookie, part.data(), chunk, &taken);
    if (error) {
      stream->dwError = error;
      break;
    }
    if (taken <= 0) break;
    sent += static_cast<size_t>(taken);
  }
  return static_cast<LRESULT>(sent);
}

LRESULT StreamIn(HWND h, RichEditState* st, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  if (!(format & (SF_TEXT | SF_RTF))) {
    stream->dwError = static_cast<DWORD>(-16);  // a format this control does not read
    return 0;
  }
  std::string data;
  BYTE buffer[4096];
  for (;;) {
    LONG got = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, static_cast<LONG>(sizeof buffer), &got);
    if (error) {
      stream->dwError = error;
      break;
    }
    if (got <= 0) break;
    data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::min<LONG>(got, sizeof buffer)));
    if (data.size() > kJxRtfMaxInput) {
      stream->dwError = static_cast<DWORD>(-16);  // more than the control takes
      return 0;
    }
  }
  if (format & SF_RTF) {
    std::vector<JxRtfRun> runs;
    const JxRtfResult read = JxReadRtf(data.data(), data.size(), &runs);
    if (read == JxRtfResult::Refused) {
      stream->dwError = static_cast<DWORD>(-16);
      return 0;
    }
    if (read == JxRtfResult::Ok) {
      InsertRuns(st, std::move(runs), (format & SFF_SELECTION) != 0);
      if (format & SFF_SELECTION)
        Changed(h, st);
      else
        Replaced(h, st);
      return static_cast<LRESULT>(Length(st));
    }
    // Not RTF after all: taken as plain text.
  }
  QString text = QString::fromUtf8(data);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (format & SFF_SELECTION) {
    QTextCursor cursor = Selection(st);
    cursor.insertText(text);
    st->anchor = st->caret = cursor.position();
  } else {
    st->doc.setPlainText(text);
    st->anchor = st->caret = 0;
  }
  if (format & SFF_SELECTION)
    Changed(h, st);
  else
    Replaced(h, st);
  return static_cast<LRESULT>(text.size());
}

LRESULT StreamOut(RichEditState* st, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  if (!(format & (SF_TEXT | SF_RTF))) {
    stream->dwError = static_cast<DWORD>(-16);
    return 0;
  }
  if (format & SF_RTF) {
    if (format & SFF_SELECTION) {
      QTextDocument part;
      part.setDefaultFont(st->doc.defaultFont());
      QTextCursor(&part).insertFragment(Selection(st).selection());
      return SendOut(JxWriteRtf(RunsOf(part, st->doc)), stream);
    }
    return SendOut(JxWriteRtf(RunsOf(st->doc, st->doc)), stream);
  }
  std::string text;
  if (format & SFF_SELECTION) {
    QString part = Selection(st).selectedText();
    part.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text = part.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
  } else {
    text = PlainText(st);
  }
  return SendOut(text, stream);
}

// The format kept for what goes in at a caret, while the text stays as it
// was when it was kept.
const QTextCharFormat* KeptInsertionFormat(const RichEditState* st, int at) {
  if (!st->insertion || st->insertion->at != at || st->doc.revision() != st->insertion->revision) return nullptr;
  return &st->insertion->format;
}

// Keeps the format for what goes in at the cursor next. An empty paragraph
// takes it as its own, so that its line stands at that format's height and
// the caret with it.
void KeepInsertionFormat(RichEditState* st, QTextCursor& cursor, const QTextCharFormat& format) {
  if (cursor.block().length() == 1) cursor.setBlockCharFormat(format);
  st->insertion = RichEditState::Insertion{format, cursor.position(), st->doc.revision()};
}

// Takes the selection out. What is typed or pasted at its place next takes
// the format of its first character, so that a field emptied goes on in its
// text's font and colour rather than the control's default.
void RemoveSelection(RichEditState* st, QTextCursor& cursor) {
  if (!cursor.hasSelection()) return;
  QTextCursor first(&st->doc);
  first.setPosition(cursor.selectionStart() + 1);
  const QTextCharFormat format = first.charFormat();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  if (format.isImageFormat()) st->insertion.reset();
  else KeepInsertionFormat(st, cursor, format);
  cursor.endEditBlock();
  if (st->insertion) st->insertion->revision = st->doc.revision();
}

// Gives the cursor the format kept for what goes in at its place.
void TakeInsertionFormat(RichEditState* st, QTextCursor& cursor) {
  if (const QTextCharFormat* kept = cursor.hasSelection() ? nullptr : KeptInsertionFormat(st, cursor.position()))
    cursor.setCharFormat(*kept);
  st->insertion.reset();
}

// How many characters may take the cursor's selection's place within the
// limit.
size_t Room(const RichEditState* st, const QTextCursor& cursor) {
  return RoomUnderLimit(st->limit, static_cast<size_t>(Length(st)),
                        static_cast<size_t>(cursor.selectionEnd() - cursor.selectionStart()));
}

void Type(HWND h, RichEditState* st, unsigned ch) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  if (style & ES_READONLY) return;
  QTextCursor cursor = Selection(st);
  if (ch == '\b') {
    if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    RemoveSelection(st, cursor);
  } else if (ch == '\r') {
    if (!(style & ES_MULTILINE)) return;
    if (Room(st, cursor) < 1) {
      NotifyParent(h, EN_MAXTEXT);
      return;
    }
    TakeInsertionFormat(st, cursor);
    cursor.insertBlock();
  } else if (ch >= 0x20) {
    const QString typed = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
    if (NumberFieldRefuses(style, typed.toStdString())) {
      MessageBeep(0);
      return;
    }
    if (Room(st, cursor) < static_cast<size_t>(typed.size())) {
      NotifyParent(h, EN_MAXTEXT);
      return;
    }
    TakeInsertionFormat(st, cursor);
    cursor.insertText(typed);
  } else {
    return;
  }
  st->anchor = st->caret = cursor.position();
  Changed(h, st);
}

bool ReadOnly(HWND h) { return (GetWindowLong(h, GWL_STYLE) & ES_READONLY) != 0; }

// WM_COPY: the selection's plain text to the clipboard, its paragraphs
// ended by line breaks.
bool CopySelection(RichEditState* st) {
  const QTextCursor cursor = Selection(st);
  if (!cursor.hasSelection()) return false;
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n")).replace(QChar::LineSeparator, QLatin1String("\r\n"));
  JxSetClipboardText(text.toStdString());
  return true;
}

// WM_CUT and WM_CLEAR: the selection out (to the clipboard for a cut).
void CutSelection(HWND h, RichEditState* st, bool toClipboard) {
  if (ReadOnly(h)) return;
  QTextCursor cursor = Selection(st);
  if (!cursor.hasSelection()) return;
  if (toClipboard) CopySelection(st);
  RemoveSelection(st, cursor);
  st->anchor = st->caret = cursor.position();
  Changed(h, st);
}

// WM_PASTE: the clipboard's text in place of the selection, within the
// limit; a single-line field takes its first line, a number field digits
// only.
void Paste(HWND h, RichEditState* st) {
  if (ReadOnly(h)) return;
  std::string utf8;
  if (!JxGetClipboardText(&utf8)) return;
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  QString text = QString::fromStdString(utf8);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!(style & ES_MULTILINE)) {
    const qsizetype brk = text.indexOf(QLatin1Char('\n'));
    if (brk >= 0) text.truncate(brk);
  }
  if (NumberFieldRefuses(style, text.toStdString())) {
    MessageBeep(0);
    return;
  }
  QTextCursor cursor = Selection(st);
  const size_t room = Room(st, cursor);
  const bool maxed = static_cast<size_t>(text.size()) > room;
  if (maxed) {
    qsizetype keep = static_cast<qsizetype>(room);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
    text.truncate(keep);
  }
  if (text.isEmpty() && !cursor.hasSelection()) {
    if (maxed) NotifyParent(h, EN_MAXTEXT);
    return;
  }
  TakeInsertionFormat(st, cursor);
  cursor.insertText(text);
  st->anchor = st->caret = cursor.position();
  Changed(h, st);
  if (maxed && IsWindow(h)) NotifyParent(h, EN_MAXTEXT);
}

bool CanUndo(HWND h, const RichEditState* st) {
  if (ReadOnly(h)) return false;
  return st->undone ? st->doc.isRedoAvailable() : st->doc.isUndoAvailable();
}

// WM_UNDO: the last change taken back, and with the next undo put in again.
bool Undo(HWND h, RichEditState* st) {
  if (!CanUndo(h, st)) return false;
  QTextCursor cursor = Selection(st);
  const bool redo = st->undone;
  if (redo) {
    st->doc.redo();
    st->anchor = std::clamp(st->undoneAnchor, 0, Length(st));
    st->caret = std::clamp(st->undoneCaret, 0, Length(st));
  } else {
    st->undoneAnchor = st->anchor;
    st->undoneCaret = st->caret;
    st->doc.undo(&cursor);
    st->anchor = cursor.anchor();
    st->caret = cursor.position();
  }
  Changed(h, st);
  st->undone = !redo;
  return true;
}

// After each message: when the selection's range differs from the one last
// known, EN_SELCHANGE tells the parent (with ENM_SELCHANGE). A notice that
// sets the selection again is told on its own, from inside.
void TellSelectionChange(HWND h) {
  RichEditState* st = StateOf<RichEditState>(h);
  if (!st) return;
  const CHARRANGE now{std::min(st->anchor, st->caret), std::max(st->anchor, st->caret)};
  if (now.cpMin == st->toldSelection.cpMin && now.cpMax == st->toldSelection.cpMax) return;
  st->toldSelection = now;
  if (!(st->eventMask & ENM_SELCHANGE)) return;
  SELCHANGE notice{};
  notice.nmhdr.hwndFrom = h;
  notice.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  notice.nmhdr.code = EN_SELCHANGE;
  notice.chrg = now;
  const LONG length = now.cpMax - now.cpMin;
  notice.seltyp = length == 0 ? SEL_EMPTY : length > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT;
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(notice.nmhdr.idFrom), reinterpret_cast<LPARAM>(&notice));
}

LRESULT HandleMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Qt's text layout needs its application object.
  if (msg == WM_NCCREATE) GdiEnsureGuiApplication();
  RichEditState* st = StateOf<RichEditState>(h);
  if (ControlStateLife(h, msg, st)) {
    if (msg == WM_NCCREATE && st) ApplyControlFont(st);
    return DefWindowProc(h, msg, wParam, lParam);
  }
  if (msg == WM_SETFONT) {
    LRESULT core = 0;
    ControlCoreMessage(h, *st, msg, wParam, lParam, &core);
    ApplyControlFont(st);
    InvalidateRect(h, nullptr, TRUE);
    return core;
  }
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) SetPlainText(st, cs->lpszName);
      return 0;
    }
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_SETTEXT:
      SetPlainText(st, reinterpret_cast<const char*>(lParam));
      Replaced(h, st);
      return TRUE;
    case WM_SIZE:
      SyncScroll(h, st);
      return 0;
    case WM_VSCROLL: {
      const int page = std::max(1, PageHeight(h, st));
      int y = st->scrollY;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: y -= LineStep(st); break;
        case SB_LINEDOWN: y += LineStep(st); break;
        case SB_PAGEUP: y -= page; break;
        case SB_PAGEDOWN: y += page; break;
        case SB_TOP: y = 0; break;
        case SB_BOTTOM: y = ContentHeight(h, st); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: y = HIWORD(wParam); break;
        default: break;
      }
      ScrollTo(h, st, y);
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(h, st, st->scrollY - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * LineStep(st));
      return 0;
    case EM_REQUESTRESIZE:
      RequestResize(h, st, true);
      return 0;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(h, st);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP: {
      // No rectangle gives the client area back. A set one stays where it
      // was put when the window changes its size.
      st->hasFormatRect = lParam != 0;
      if (lParam) {
        RECT r = *reinterpret_cast<const RECT*>(lParam);
        r.right = std::max(r.left, r.right);
        r.bottom = std::max(r.top, r.bottom);
        st->formatRect = r;
      }
      st->scrollX = 0;
      LayOut(h, st);
      SyncScroll(h, st);
      if (msg == EM_SETRECT) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_SETPARAFORMAT: {
      const auto* pf = reinterpret_cast<const PARAFORMAT2*>(lParam);
      if (!pf || pf->cbSize < kParaFormatSize) return FALSE;
      QTextCursor cursor = Selection(st);
      const int from = cursor.selectionStart(), to = cursor.selectionEnd();
      QTextCursor edit(&st->doc);
      edit.beginEditBlock();
      for (QTextBlock b = st->doc.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        edit.setPosition(b.position());
        const JxRtfParaFormat merged = MergeParaFormat(ParaOf(b), *pf);
        QTextBlockFormat format = BlockFormatOf(merged);
        edit.mergeBlockFormat(format);
      }
      edit.endEditBlock();
      SyncScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETPARAFORMAT: {
      auto* pf = reinterpret_cast<PARAFORMAT2*>(lParam);
      if (!pf || pf->cbSize < kParaFormatSize) return 0;
      FillParaFormat(st->doc.findBlock(std::min(st->anchor, st->caret)), pf);
      return pf->dwMask;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(PlainText(st).size());
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      CopyTextOut(PlainText(st), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
      return static_cast<LRESULT>(std::strlen(reinterpret_cast<LPSTR>(lParam)));
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (GetWindowLong(h, GWL_STYLE) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TakeFocusMessage(*st, msg);
      InvalidateRect(h, nullptr, FALSE);  // the caret comes or goes
      return 0;
    case WM_LBUTTONDOWN: {
      if (!TakeFocusOnClick(h)) return 0;
      const int at = PositionAt(h, st, ClientPoint(lParam));
      st->anchor = st->caret = at;
      SetCapture(h);
      st->dragging = GetCapture() == h;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == h && (wParam & MK_LBUTTON)) DragTo(h, st, ClientPoint(lParam));
      return 0;
    case WM_TIMER:
      if (wParam != kDragScrollTimer) break;
      if (st->dragging && GetCapture() == h)
        DragOn(h, st);
      else
        EndDrag(h, st);
      return 0;
    case WM_LBUTTONUP:
      EndDrag(h, st);
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      EndDrag(h, st);
      return 0;
    case WM_CHAR:
      Type(h, st, static_cast<unsigned>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE && !(GetWindowLong(h, GWL_STYLE) & ES_READONLY)) {
        QTextCursor cursor = Selection(st);
        if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        RemoveSelection(st, cursor);
        st->anchor = st->caret = cursor.position();
        Changed(h, st);
      } else if (wParam == VK_LEFT || wParam == VK_RIGHT) {
        const int step = wParam == VK_LEFT ? -1 : 1;
        st->caret = std::clamp(st->caret + step, 0, Length(st));
        if (!(GetKeyState(VK_SHIFT) & 0x8000)) st->anchor = st->caret;
        CaretMoved(h, st);
      } else if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT) {
        // A line or a page up or down; Shift keeps the anchor.
        const int step = wParam == VK_UP || wParam == VK_PRIOR ? -1 : 1;
        const bool page = wParam == VK_PRIOR || wParam == VK_NEXT;
        st->caret = VerticalMove(h, st, page ? 0 : step, page ? step : 0);
        if (!(GetKeyState(VK_SHIFT) & 0x8000)) st->anchor = st->caret;
        CaretMoved(h, st);
      } else if (wParam == VK_HOME || wParam == VK_END) {
        // The paragraph's start or end, with Ctrl the text's; Shift keeps the
        // anchor.
        const bool home = wParam == VK_HOME;
        if (GetKeyState(VK_CONTROL) & 0x8000) {
          st->caret = home ? 0 : Length(st);
        } else {
          const QTextBlock block = st->doc.findBlock(std::clamp(st->caret, 0, Length(st)));
          st->caret = home ? block.position() : block.position() + std::max(0, block.length() - 1);
        }
        if (!(GetKeyState(VK_SHIFT) & 0x8000)) st->anchor = st->caret;
        CaretMoved(h, st);
      } else if (wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        // Ctrl+A selects the whole text and shows its end.
        st->anchor = 0;
        st->caret = Length(st);
        CaretMoved(h, st);
      } else if ((wParam == 'C' || wParam == 'X' || wParam == 'V' || wParam == 'Z') &&
                 (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                 !(GetKeyState(VK_MENU) & 0x8000)) {
        // Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes, Ctrl+Z undoes.
        const UINT command = wParam == 'C' ? WM_COPY : wParam == 'X' ? WM_CUT : wParam == 'V' ? WM_PASTE : WM_UNDO;
        SendMessage(h, command, 0, 0);
      }
      return 0;
    case EM_SETSEL:
      SetSelection(st, static_cast<LONG>(wParam), static_cast<LONG>(lParam));
      SelectionSet(h, st);
      return 0;
    case EM_GETSEL: {
      const DWORD from = static_cast<DWORD>(std::min(st->anchor, st->caret));
      const DWORD to = static_cast<DWORD>(std::max(st->anchor, st->caret));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
      return MAKELRESULT(from, to);
    }
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (range) SetSelection(st, range->cpMin, range->cpMax);
      SelectionSet(h, st);
      return std::max(st->anchor, st->caret);
    }
    case EM_EXGETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lParam);
      if (range) *range = CHARRANGE{std::min(st->anchor, st->caret), std::max(st->anchor, st->caret)};
      return 0;
    }
    case EM_REPLACESEL: {
      QTextCursor cursor = Selection(st);
      QString text = QString::fromUtf8(reinterpret_cast<const char*>(lParam) ? reinterpret_cast<const char*>(lParam)
                                                                               : "");
      text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      TakeInsertionFormat(st, cursor);
      cursor.insertText(text);
      st->anchor = st->caret = cursor.position();
      Changed(h, st);
      return 0;
    }
    case WM_COPY:
      CopySelection(st);
      return 0;
    case WM_CUT:
    case WM_CLEAR:
      CutSelection(h, st, msg == WM_CUT);
      return 0;
    case WM_PASTE:
      Paste(h, st);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      return Undo(h, st) ? TRUE : FALSE;
    case EM_CANUNDO:
      return CanUndo(h, st) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      st->doc.clearUndoRedoStacks();
      st->undone = false;
      return 0;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
      const UINT limit = static_cast<UINT>(msg == EM_LIMITTEXT ? wParam : static_cast<WPARAM>(lParam));
      st->limit = limit ? limit : kLimitOfZero;
      return 0;
    }
    case EM_GETLIMITTEXT:
      return st->limit;
    case EM_SETCHARFORMAT: {
      const auto* cf = reinterpret_cast<const CHARFORMATA*>(lParam);
      if (!cf || cf->cbSize < kCharFormatSize) return FALSE;
      const QTextCharFormat format = FormatOf(*cf);
      if (wParam & SCF_ALL) {
        QTextCursor all(&st->doc);
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
      } else if (wParam & SCF_SELECTION) {
        QTextCursor cursor = Selection(st);
        if (cursor.hasSelection()) {
          cursor.mergeCharFormat(format);
        } else {
          // No selection: the format of what is typed at the caret next.
          const QTextCharFormat* kept = KeptInsertionFormat(st, cursor.position());
          QTextCharFormat next = kept ? *kept : cursor.charFormat();
          next.merge(format);
          // An empty line taking the format is part of the change before
          // it, so that one undo takes both back.
          cursor.joinPreviousEditBlock();
          KeepInsertionFormat(st, cursor, next);
          cursor.endEditBlock();
          st->insertion->revision = st->doc.revision();
        }
      } else {
        // The default format: the whole text and what is typed later.
        QFont font = st->doc.defaultFont();
        font = format.font().resolve(font);
        st->doc.setDefaultFont(font);
        QTextCursor all(&st->doc);
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
      }
      SyncScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATA*>(lParam);
      if (!cf || cf->cbSize < kCharFormatSize) return 0;
      QTextCharFormat format;
      if (wParam & SCF_SELECTION) {
        const QTextCharFormat* kept =
            st->anchor == st->caret ? KeptInsertionFormat(st, std::clamp(st->caret, 0, Length(st))) : nullptr;
        if (kept) {
          format = *kept;
        } else {
          QTextCursor at(&st->doc);
          at.setPosition(std::min(std::min(st->anchor, st->caret) + 1, Length(st)));
          format = at.charFormat();
        }
      }
      FillFormat(format, st->doc.defaultFont(), cf);
      return cf->dwMask;
    }
    case EM_SETBKGNDCOLOR: {
      const COLORREF previous = st->systemBackground ? GetSysColor(COLOR_WINDOW) : st->background;
      st->systemBackground = wParam != 0;
      st->background = static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, TRUE);
      return previous;
    }
    case EM_AUTOURLDETECT:
      st->autoUrl = wParam != 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_SETEVENTMASK: {
      const DWORD previous = st->eventMask;
      st->eventMask = static_cast<DWORD>(lParam);
      return previous;
    }
    case EM_GETEVENTMASK:
      return st->eventMask;
    case EM_SETREADONLY:
      SetWindowLong(h, GWL_STYLE,
                    wParam ? GetWindowLong(h, GWL_STYLE) | ES_READONLY : GetWindowLong(h, GWL_STYLE) & ~ES_READONLY);
      return TRUE;
    case EM_GETLINECOUNT:
      return LineCount(h, st);
    case EM_LINEINDEX: {
      const std::vector<LineSpan> lines = Lines(h, st);
      const int line = static_cast<int>(wParam) < 0 ? LineOfChar(h, st, st->caret) : static_cast<int>(wParam);
      return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)].start : -1;
    }
    case EM_LINELENGTH: {
      const std::vector<LineSpan> lines = Lines(h, st);
      if (lines.empty()) return 0;
      return lines[static_cast<size_t>(LineOfChar(h, st, static_cast<int>(lParam < 0 ? st->caret : lParam)))].length;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
      return LineOfChar(h, st, static_cast<int>(lParam < 0 ? st->caret : lParam));
    case EM_POSFROMCHAR: {
      auto* point = reinterpret_cast<POINTL*>(wParam);
      if (!point) return -1;
      const POINT p = PosFromChar(h, st, static_cast<int>(lParam));
      point->x = p.x;
      point->y = p.y;
      return 0;
    }
    case EM_SETTARGETDEVICE:
      SetTargetDevice(h, st, reinterpret_cast<HDC>(wParam), lParam);
      return TRUE;
    case EM_FORMATRANGE:
      return FormatRange(st, wParam != 0, reinterpret_cast<FORMATRANGE*>(lParam));
    case EM_DISPLAYBAND: {
      const RECT* rect = reinterpret_cast<const RECT*>(lParam);
      if (!rect || !st->band || !st->bandDc) return FALSE;
      DrawRange(st, st->band.get(), st->bandDc, *rect);
      return TRUE;
    }
    case EM_STREAMIN:
      return StreamIn(h, st, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
      return StreamOut(st, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace richedit

LRESULT RichEditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = richedit::HandleMessage(h, msg, wParam, lParam);
  richedit::TellSelectionChange(h);
  return result;
}

}  // namespace jxctl

bool JxInitRichEditClasses() {
  // The classes are registered with the other controls on the first lookup.
  WNDCLASS info{};
  return GetClassInfo(nullptr, RICHEDIT_CLASS, &info) && GetClassInfo(nullptr, RICHEDIT_CLASS10A, &info);
}
