// The rich edit control: a QTextDocument holds the text and its character
// formats, Qt's layout breaks it into lines, and the picture of the visible
// part goes into the window's DC in one transfer. Selection, formats,
// background colour, automatic links, text and RTF streams, clicks and typing
// arrive as the usual messages.
#include "platform/ui/RichEditControl.h"
#include "platform/ui/RichEditRtf.h"

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/ControlCore.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace jxctl {
namespace richedit {

constexpr int kMargin = 1;

struct RichEditState : ControlCore {
  QTextDocument doc;
  int anchor = 0;
  int caret = 0;
  COLORREF background = GetSysColor(COLOR_WINDOW);
  bool systemBackground = true;
  bool autoUrl = false;
  DWORD eventMask = 0;
  int scrollY = 0;
};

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
  if (cf.dwMask & CFM_SIZE) f.setProperty(QTextFormat::FontPixelSize, std::max(1, static_cast<int>(cf.yHeight) / 15));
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
  out->yHeight = pixels * 15;
  if (f.hasProperty(QTextFormat::ForegroundBrush))
    out->crTextColor = RefOf(f.foreground().color());
  else
    out->dwEffects |= CFE_AUTOCOLOR, out->crTextColor = GetSysColor(COLOR_WINDOWTEXT);
  std::memset(out->szFaceName, 0, sizeof out->szFaceName);
  const QByteArray face = font.family().toUtf8();
  std::memcpy(out->szFaceName, face.constData(), std::min<size_t>(face.size(), sizeof out->szFaceName - 1));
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

void Changed(HWND h, RichEditState* st) {
  InvalidateRect(h, nullptr, TRUE);
  if (st->eventMask & ENM_CHANGE) NotifyParent(h, EN_CHANGE);
}

// What the window shows: the document, with links marked when asked.
std::unique_ptr<QTextDocument> Shown(const RichEditState* st) {
  std::unique_ptr<QTextDocument> shown(st->doc.clone());
  if (!st->autoUrl) return shown;
  static const QRegularExpression url(QStringLiteral(R"((?:https?|ftp)://[^\s<>"]+|www\.[^\s<>"]+)"));
  const QString text = shown->toPlainText();
  for (auto it = url.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QTextCursor cursor(shown.get());
    cursor.setPosition(static_cast<int>(m.capturedStart()));
    cursor.setPosition(static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setFontUnderline(true);
    link.setForeground(QColor(0, 0, 255));
    link.setAnchor(true);
    link.setAnchorHref(m.captured());
    cursor.mergeCharFormat(link);
  }
  return shown;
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
  std::unique_ptr<QTextDocument> shown = Shown(st);
  shown->setTextWidth(std::max(1, w - 2 * kMargin));
  {
    QPainter painter(&picture);
    painter.translate(kMargin, kMargin - st->scrollY);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, ColourOf(GetSysColor(COLOR_WINDOWTEXT)));
    if (st->anchor != st->caret) {
      QAbstractTextDocumentLayout::Selection selection;
      QTextCursor cursor(shown.get());
      cursor.setPosition(std::min(st->anchor, Length(st)));
      cursor.setPosition(std::min(st->caret, Length(st)), QTextCursor::KeepAnchor);
      selection.cursor = cursor;
      selection.format.setBackground(ColourOf(GetSysColor(COLOR_HIGHLIGHT)));
      selection.format.setForeground(ColourOf(GetSysColor(COLOR_HIGHLIGHTTEXT)));
      context.selections.push_back(selection);
    }
    shown->documentLayout()->draw(&painter, context);
  }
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

int PositionAt(HWND h, RichEditState* st, POINT p) {
  RECT client;
  GetClientRect(h, &client);
  st->doc.setTextWidth(std::max(1, static_cast<int>(client.right) - 2 * kMargin));
  const int at = st->doc.documentLayout()->hitTest(QPointF(p.x - kMargin, p.y - kMargin + st->scrollY),
                                                     Qt::FuzzyHit);
  return at < 0 ? Length(st) : at;
}

int LineCount(HWND h, RichEditState* st) {
  RECT client;
  GetClientRect(h, &client);
  st->doc.setTextWidth(std::max(1, static_cast<int>(client.right) - 2 * kMargin));
  st->doc.documentLayout()->documentSize();  // lays the text out
  int lines = 0;
  for (QTextBlock b = st->doc.begin(); b.isValid(); b = b.next())
    lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
  return lines;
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
    if (!runs.empty() && !runs.back().text.empty() && runs.back().text.back() == '\n') runs.back().text.pop_back();
  }
  for (const JxRtfRun& run : runs) {
    const QTextCharFormat format = FormatOf(run.format);
    const QStringList pieces = QString::fromUtf8(run.text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      if (i > 0) cursor.insertBlock(QTextBlockFormat(), format);
      if (!pieces[i].isEmpty()) cursor.insertText(pieces[i], format);
    }
  }
  st->anchor = st->caret = atSelection ? cursor.position() : 0;
}

// The runs of a document: each fragment in its format, "\n" between blocks.
std::vector<JxRtfRun> RunsOf(const QTextDocument& doc) {
  std::vector<JxRtfRun> runs;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (block != doc.begin()) {
      JxRtfRun mark{"\n", JxRtfDefaultFormat()};
      if (!runs.empty()) mark.format = runs.back().format;
      FillFormat(block.charFormat(), doc.defaultFont(), &mark.format);
      runs.push_back(mark);
    }
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      JxRtfRun run{fragment.text().toStdString(), JxRtfDefaultFormat()};
      FillFormat(fragment.charFormat(), doc.defaultFont(), &run.format);
      runs.push_back(std::move(run));
    }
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
      InvalidateRect(h, nullptr, TRUE);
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
  InvalidateRect(h, nullptr, TRUE);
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
      return SendOut(JxWriteRtf(RunsOf(part)), stream);
    }
    return SendOut(JxWriteRtf(RunsOf(st->doc)), stream);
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

void Type(HWND h, RichEditState* st, unsigned ch) {
  if (GetWindowLong(h, GWL_STYLE) & ES_READONLY) return;
  QTextCursor cursor = Selection(st);
  if (ch == '\b') {
    if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  } else if (ch == '\r') {
    if (!(GetWindowLong(h, GWL_STYLE) & ES_MULTILINE)) return;
    cursor.insertBlock();
  } else if (ch >= 0x20) {
    cursor.insertText(QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1));
  } else {
    return;
  }
  st->anchor = st->caret = cursor.position();
  Changed(h, st);
}

}  // namespace richedit

LRESULT RichEditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace richedit;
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
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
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
      return 0;
    case WM_LBUTTONDOWN: {
      if (!TakeFocusOnClick(h)) return 0;
      const int at = PositionAt(h, st, ClientPoint(lParam));
      st->anchor = st->caret = at;
      SetCapture(h);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == h && (wParam & MK_LBUTTON)) {
        st->caret = PositionAt(h, st, ClientPoint(lParam));
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_CHAR:
      Type(h, st, static_cast<unsigned>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE && !(GetWindowLong(h, GWL_STYLE) & ES_READONLY)) {
        QTextCursor cursor = Selection(st);
        if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        st->anchor = st->caret = cursor.position();
        Changed(h, st);
      } else if (wParam == VK_LEFT || wParam == VK_RIGHT) {
        const int step = wParam == VK_LEFT ? -1 : 1;
        st->caret = std::clamp(st->caret + step, 0, Length(st));
        if (!(GetKeyState(VK_SHIFT) & 0x8000)) st->anchor = st->caret;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case EM_SETSEL:
      SetSelection(st, static_cast<LONG>(wParam), static_cast<LONG>(lParam));
      InvalidateRect(h, nullptr, FALSE);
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
      InvalidateRect(h, nullptr, FALSE);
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
      cursor.insertText(text);
      st->anchor = st->caret = cursor.position();
      Changed(h, st);
      return 0;
    }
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
        if (cursor.hasSelection()) cursor.mergeCharFormat(format);
      } else {
        // The default format: the whole text and what is typed later.
        QFont font = st->doc.defaultFont();
        font = format.font().resolve(font);
        st->doc.setDefaultFont(font);
        QTextCursor all(&st->doc);
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATA*>(lParam);
      if (!cf || cf->cbSize < kCharFormatSize) return 0;
      QTextCharFormat format;
      if (wParam & SCF_SELECTION) {
        QTextCursor at(&st->doc);
        at.setPosition(std::min(std::min(st->anchor, st->caret) + 1, Length(st)));
        format = at.charFormat();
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
    case EM_STREAMIN:
      return StreamIn(h, st, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
      return StreamOut(st, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl

bool JxInitRichEditClasses() {
  // The classes are registered with the other controls on the first lookup.
  WNDCLASS info{};
  return GetClassInfo(nullptr, RICHEDIT_CLASS, &info) && GetClassInfo(nullptr, RICHEDIT_CLASS10A, &info);
}
