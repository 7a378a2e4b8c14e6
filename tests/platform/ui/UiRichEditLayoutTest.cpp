// The rich edit control's paragraphs, tables, pictures and scrolling, driven
// through its messages: paragraph formats set and read back in twips, RTF
// streams with paragraphs, tables and pictures taken in, drawn, written out
// and read again, and the window's scroll bar following the text.
#include "platform/ui/RichEditControl.h"
#include "platform/ui/RichEditRtf.h"

#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace uitest {
namespace {

std::vector<WORD> g_codes;

LRESULT LayoutHostProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_codes.push_back(HIWORD(wParam));
  return DefWindowProc(h, msg, wParam, lParam);
}

struct Bytes {
  std::string data;
  size_t at = 0;
};

DWORD ReadBytes(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<Bytes*>(cookie);
  const size_t n = std::min<size_t>(static_cast<size_t>(cb), s->data.size() - s->at);
  std::memcpy(buffer, s->data.data() + s->at, n);
  s->at += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

DWORD WriteBytes(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
  *pcb = cb;
  return 0;
}

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::string RemoveSpace(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }), s.end());
  return s;
}

std::string PngOf(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A packed DIB: header and bottom-up rows of 24-bit pixels, rows padded.
std::string DibOf(int w, int h, BYTE b, BYTE g, BYTE r) {
  std::string dib(40, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&dib[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&dib[at], &v, 2); };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(h));
  put16(12, 1);
  put16(14, 24);
  const int row = (3 * w + 3) & ~3;
  put32(20, static_cast<uint32_t>(row * h));
  for (int y = 0; y < h; ++y) {
    std::string line(static_cast<size_t>(row), '\0');
    for (int x = 0; x < w; ++x) {
      line[static_cast<size_t>(3 * x)] = static_cast<char>(b);
      line[static_cast<size_t>(3 * x + 1)] = static_cast<char>(g);
      line[static_cast<size_t>(3 * x + 2)] = static_cast<char>(r);
    }
    dib += line;
  }
  return dib;
}

class UiRichEditLayout : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_codes.clear();
    ASSERT_TRUE(JxInitRichEditClasses());
    WNDCLASS wc{};
    wc.lpfnWndProc = LayoutHostProc;
    wc.lpszClassName = "UiRichEditLayoutHost";
    RegisterClass(&wc);
    host = CreateWindowEx(0, "UiRichEditLayoutHost", "", WS_POPUP | WS_VISIBLE, 100, 100, 420, 260, nullptr,
                          nullptr, nullptr, nullptr);
    edit = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 10, 10, 360,
                          200, host, reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Black text on white, whatever the system colours.
    SendMessage(edit, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
  }
  void StreamIn(const std::string& rtf, WPARAM format = SF_RTF) {
    Bytes in{rtf};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &ReadBytes};
    SendMessage(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    ASSERT_EQ(stream.dwError, 0u);
  }
  std::string StreamOut() {
    std::string out;
    EDITSTREAM back{reinterpret_cast<DWORD_PTR>(&out), 0, &WriteBytes};
    SendMessage(edit, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&back));
    return out;
  }
  PARAFORMAT2 ParaAt(LONG at) {
    CHARRANGE r{at, at};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf;
  }
  std::string Text() {
    char text[512] = {};
    GetWindowText(edit, text, sizeof text);
    return text;
  }
  // Pixels close to a colour within a rectangle of the client area.
  int Count(RECT r, QColor c) {
    const QImage p = JxReadWindowPixels(edit, true);
    int n = 0;
    for (int y = r.top; y < r.bottom && y < p.height(); ++y)
      for (int x = r.left; x < r.right && x < p.width(); ++x) {
        const QColor v = p.pixelColor(x, y);
        n += std::abs(v.red() - c.red()) < 40 && std::abs(v.green() - c.green()) < 40 &&
             std::abs(v.blue() - c.blue()) < 40;
      }
    return n;
  }
  HWND host = nullptr;
  HWND edit = nullptr;
};

TEST_F(UiRichEditLayout, ParagraphFormatsAreSetOnTheSelectedParagraphsAndReadBackInTwips) {
  SetWindowText(edit, "first\r\nsecond\r\nthird");
  CHARRANGE r{8, 9};  // inside "second"
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_SPACEBEFORE | PFM_SPACEAFTER;
  pf.wAlignment = PFA_CENTER;
  pf.dxStartIndent = 720;
  pf.dxOffset = 360;
  pf.dxRightIndent = 144;
  pf.dySpaceBefore = 300;
  pf.dySpaceAfter = 60;
  EXPECT_TRUE(SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));

  struct Case {
    LONG at;
    WORD alignment;
    LONG start, offset, right, before, after;
  };
  const Case cases[] = {
      {1, PFA_LEFT, 0, 0, 0, 0, 0},
      {8, PFA_CENTER, 720, 360, 144, 300, 60},
      {16, PFA_LEFT, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const PARAFORMAT2 got = ParaAt(c.at);
    EXPECT_EQ(got.wAlignment, c.alignment) << c.at;
    EXPECT_EQ(got.dxStartIndent, c.start) << c.at;
    EXPECT_EQ(got.dxOffset, c.offset) << c.at;
    EXPECT_EQ(got.dxRightIndent, c.right) << c.at;
    EXPECT_EQ(got.dySpaceBefore, c.before) << c.at;
    EXPECT_EQ(got.dySpaceAfter, c.after) << c.at;
    EXPECT_EQ(got.wEffects & PFE_TABLE, 0) << c.at;
  }

  // An indent relative to the current one, and only the fields the mask names.
  r = CHARRANGE{8, 8};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  PARAFORMAT2 more{};
  more.cbSize = kParaFormat2Size;
  more.dwMask = PFM_OFFSETINDENT;
  more.dxStartIndent = 100;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&more));
  EXPECT_EQ(ParaAt(8).dxStartIndent, 820);
  EXPECT_EQ(ParaAt(8).dxOffset, 360);
  EXPECT_EQ(ParaAt(8).wAlignment, PFA_CENTER);

  // The first record (156 bytes) is taken; a smaller size is refused.
  PARAFORMAT2 small{};
  small.cbSize = kParaFormatSize;
  small.dwMask = PFM_ALIGNMENT;
  small.wAlignment = PFA_RIGHT;
  EXPECT_TRUE(SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&small)));
  small.cbSize = kParaFormatSize - 4;
  EXPECT_FALSE(SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&small)));
  EXPECT_EQ(SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&small)), 0);
}

TEST_F(UiRichEditLayout, AlignedParagraphsAreDrawnWhereTheirAlignmentPutsThem) {
  StreamIn("{\\rtf1\\pard\\qr\\fs36 WWW\\par\\pard\\qc\\fs36 WWW\\par\\pard\\fs36 WWW\\par}");
  CHARRANGE none{-1, 0};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
  RECT client;
  GetClientRect(edit, &client);
  const int w = client.right;
  // The rows with dark ink in each third of the width: the right-aligned line
  // is the first, the centred one the second, the left-aligned one the third.
  const QImage p = JxReadWindowPixels(edit, true);
  int top[3] = {-1, -1, -1}, bottom[3] = {-1, -1, -1};
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < w; ++x)
      if (qGray(p.pixel(x, y)) < 100) {
        const int third = std::min(2, 3 * x / w);
        if (top[third] < 0) top[third] = y;
        bottom[third] = y;
      }
  for (int third = 0; third < 3; ++third) ASSERT_GE(top[third], 0) << third;
  EXPECT_LT(bottom[2], top[1]);
  EXPECT_LT(bottom[1], top[0]);
  EXPECT_LT(bottom[0], 120);
}

TEST_F(UiRichEditLayout, TheTextIsDrawnAtTheLineWidthOfTheTargetDevice) {
  // Letters without ascenders or descenders, so that the rows of ink of two
  // lines stay apart.
  const char* text = "ocean waves scan over a canvas near us";
  HDC screen = GetDC(nullptr);
  const int narrow = 150;  // pixels, well under the window's width
  const LPARAM narrowTwips = narrow * 1440 / GetDeviceCaps(screen, LOGPIXELSX);
  struct Case {
    const char* name;
    bool target;  // EM_SETTARGETDEVICE with the narrow width
    bool noWrap;  // EM_SETTARGETDEVICE without a DC, 1: no wrapping
    bool wraps;
  };
  const Case cases[] = {
      {"no target device", false, false, false},
      {"narrow line width", true, false, true},
      {"no wrap", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND box = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 360, 120, host,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    SendMessage(box, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    if (c.target) SendMessage(box, EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(screen), narrowTwips);
    if (c.noWrap) SendMessage(box, EM_SETTARGETDEVICE, 0, 1);
    SetWindowText(box, text);
    // Centred, so that the line's width shows where each line is drawn.
    SendMessage(box, EM_SETSEL, 0, -1);
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    SendMessage(box, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    CHARRANGE none{-1, 0};
    SendMessage(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));

    const int lines = static_cast<int>(SendMessage(box, EM_GETLINECOUNT, 0, 0));
    EXPECT_EQ(lines > 1, c.wraps) << lines;
    POINTL first{};
    SendMessage(box, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);

    // The bands of rows with dark ink, the first band's left edge and the
    // rightmost ink.
    const QImage p = JxReadWindowPixels(box, true);
    int bands = 0, firstLeft = p.width(), right = -1;
    bool inBand = false;
    for (int y = 0; y < p.height(); ++y) {
      int left = p.width();
      for (int x = 0; x < p.width(); ++x)
        if (qGray(p.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      const bool ink = left < p.width();
      if (ink && !inBand) ++bands;
      if (ink && bands == 1) firstLeft = std::min(firstLeft, left);
      inBand = ink;
    }
    EXPECT_EQ(bands, lines);
    EXPECT_NEAR(firstLeft, first.x, 3);
    if (c.target) EXPECT_LE(right, 1 + narrow);
    else EXPECT_GT(right, narrow);
    DestroyWindow(box);
  }
  ReleaseDC(nullptr, screen);
}

TEST_F(UiRichEditLayout, RtfParagraphFormatsGoInComeOutAndReadAgain) {
  StreamIn("{\\rtf1\\ansi\\pard\\qc centred\\par\\pard\\li720\\fi-360\\ri144\\sb120\\sa240\\qj hanging\\par\\pard plain}");
  EXPECT_EQ(Text(), "centred\r\nhanging\r\nplain");
  auto check = [&](const char* when) {
    EXPECT_EQ(ParaAt(2).wAlignment, PFA_CENTER) << when;
    const PARAFORMAT2 hanging = ParaAt(10);
    EXPECT_EQ(hanging.wAlignment, PFA_JUSTIFY) << when;
    EXPECT_EQ(hanging.dxStartIndent, 360) << when;  // \li720 with \fi-360: the first line at 360
    EXPECT_EQ(hanging.dxOffset, 360) << when;
    EXPECT_EQ(hanging.dxRightIndent, 144) << when;
    EXPECT_EQ(hanging.dySpaceBefore, 120) << when;
    EXPECT_EQ(hanging.dySpaceAfter, 240) << when;
    EXPECT_EQ(ParaAt(18).wAlignment, PFA_LEFT) << when;
    EXPECT_EQ(ParaAt(18).dxStartIndent, 0) << when;
  };
  check("streamed in");
  const std::string out = StreamOut();
  EXPECT_NE(out.find("\\pard\\qc "), std::string::npos) << out;
  EXPECT_NE(out.find("\\pard\\qj\\li720\\ri144\\fi-360\\sb120\\sa240 "), std::string::npos) << out;
  SetWindowText(edit, "");
  StreamIn(out);
  EXPECT_EQ(Text(), "centred\r\nhanging\r\nplain");
  check("read again");
}

TEST_F(UiRichEditLayout, RtfTablesBecomeRowsOfCellsAndGoOutAsRowsAgain) {
  const std::string table =
      "{\\rtf1\\ansi before\\par"
      "\\trowd\\cellx1500\\cellx4500\\pard\\intbl A1\\cell B1\\cell\\row"
      "\\trowd\\cellx1500\\cellx4500\\pard\\intbl A2\\cell\\pard\\intbl\\qr B2\\par second\\cell\\row"
      "\\pard after\\par}";
  StreamIn(table);
  const std::string text = Text();
  for (const char* cell : {"before", "A1", "B1", "A2", "B2", "second", "after"})
    EXPECT_NE(text.find(cell), std::string::npos) << cell << " in " << text;
  // The caret in a cell reports a table paragraph; "B2" keeps its alignment.
  const LONG a1 = static_cast<LONG>(QString::fromStdString(text).indexOf("A1"));
  EXPECT_NE(ParaAt(a1).wEffects & PFE_TABLE, 0);
  EXPECT_EQ(ParaAt(0).wEffects & PFE_TABLE, 0);

  const std::string out = StreamOut();
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\\cell "), 4u) << out;
  EXPECT_EQ(count("\\row"), 2u) << out;
  EXPECT_EQ(count("\\trowd\\cellx1500\\cellx4500"), 2u) << out;
  EXPECT_NE(out.find("\\intbl\\qr "), std::string::npos) << out;

  // What went out reads as the same cells and rows.
  std::vector<JxRtfRun> runs;
  ASSERT_EQ(JxReadRtf(out.data(), out.size(), &runs), JxRtfResult::Ok);
  std::string shape;
  for (const JxRtfRun& run : runs) {
    if (run.kind == JxRtfRunKind::CellEnd) shape += "|";
    if (run.kind == JxRtfRunKind::RowEnd) shape += "#";
    if (run.kind == JxRtfRunKind::Text) shape += run.text;
  }
  EXPECT_EQ(shape, "before\nA1|B1|#A2|B2\nsecond|#after") << out;
  // Read again, it writes the same (the default face is named from then on).
  SetWindowText(edit, "");
  StreamIn(out);
  const std::string again = StreamOut();
  auto body = [](std::string rtf) {
    rtf = rtf.substr(rtf.find("\\pard"));
    for (size_t at = rtf.find("\\f0"); at != std::string::npos; at = rtf.find("\\f0")) rtf.erase(at, 3);
    return rtf;
  };
  EXPECT_EQ(body(again), body(out));
}

TEST_F(UiRichEditLayout, RtfPicturesAreDrawnAtTheirSizeAndGoOutWithTheirBytes) {
  const std::string png = PngOf(4, 3, QColor(255, 0, 0));
  const std::string dib = DibOf(2, 2, 0, 200, 0);
  StreamIn("{\\rtf1 {\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\n" + Hex(png) +
           "}\\par {\\pict\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300 " + Hex(dib) +
           "}{\\pict\\wmetafile8\\picw2\\pich2 0102}\\par}");
  CHARRANGE none{-1, 0};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
  // 600 × 450 twips: 40 × 30 pixels of red at the top left; 20 × 20 green below.
  EXPECT_GE(Count(RECT{0, 0, 60, 40}, QColor(255, 0, 0)), 40 * 30 * 9 / 10);
  EXPECT_LE(Count(RECT{0, 0, 60, 40}, QColor(255, 0, 0)), 41 * 31);
  EXPECT_GE(Count(RECT{0, 30, 40, 60}, QColor(0, 200, 0)), 20 * 20 * 9 / 10);

  const std::string raw = StreamOut();
  const std::string out = RemoveSpace(raw);
  EXPECT_NE(out.find("\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + Hex(png)), std::string::npos) << out;
  EXPECT_NE(out.find("\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300 " + Hex(dib)), std::string::npos) << out;
  EXPECT_EQ(out.find("wmetafile"), std::string::npos) << "a picture kind the control cannot show is left out";
  SetWindowText(edit, "");
  StreamIn(raw);
  EXPECT_EQ(StreamOut(), raw);
}

// A formatting rectangle set by EM_SETRECT holds the text: the lines wrap at
// its width and start at its corner, nothing is drawn outside it, its height
// is the page, clicks outside it take its nearest edge, and it stays where it
// was set when the window changes its size.
TEST_F(UiRichEditLayout, TheFormattingRectangleHoldsTheLinesTheirInkClicksAndThePage) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += "ocean waves scan over a canvas near us ";
  SetWindowText(edit, text.c_str());
  const RECT frame{40, 30, 190, 90};
  SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&frame));
  RECT got{};
  SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(EqualRect(&got, &frame));

  POINTL first{};
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  EXPECT_EQ(first.x, frame.left);
  EXPECT_EQ(first.y, frame.top);
  const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  const int second = static_cast<int>(SendMessage(edit, EM_LINEINDEX, 1, 0));
  POINTL next{};
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&next), second);
  const int lineHeight = next.y - first.y;
  ASSERT_GT(lineHeight, 0);
  EXPECT_GT(lines * lineHeight, 2 * (frame.bottom - frame.top)) << "the text is longer than the page";

  // Ink only inside the rectangle, and its lines there.
  InvalidateRect(edit, nullptr, TRUE);
  JxPumpMessages();
  const QImage p = JxReadWindowPixels(edit, true);
  int inside = 0, outside = 0, right = -1;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (qGray(p.pixel(x, y)) < 128) {
        const POINT at{x, y};
        (PtInRect(&frame, at) ? inside : outside) += 1;
        right = std::max(right, x);
      }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  EXPECT_LT(right, frame.right);

  // A click below the rectangle lands on its last line, one left of it at the
  // start of a line inside it.
  struct Click {
    const char* name;
    POINT at;
  };
  const Click clicks[] = {{"below", {60, 170}}, {"left", {5, frame.top + lineHeight + 2}}, {"inside", {60, 50}}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.name);
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
    SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
    CHARRANGE sel{};
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    POINTL caret{};
    SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&caret), sel.cpMax);
    EXPECT_GE(caret.y, frame.top);
    EXPECT_LT(caret.y, frame.bottom);
    EXPECT_GE(caret.x, frame.left);
    EXPECT_LE(caret.x, frame.right);
    if (c.at.y < frame.bottom) EXPECT_LE(std::abs(caret.y + lineHeight / 2 - c.at.y), lineHeight);
    else EXPECT_GT(caret.y + 2 * lineHeight, frame.bottom);
  }

  // The rectangle's height is the page.
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &si));
  EXPECT_EQ(si.nPage, static_cast<UINT>(frame.bottom - frame.top));
  SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
  SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nPos, frame.bottom - frame.top);
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  EXPECT_EQ(first.y, frame.top - (frame.bottom - frame.top));

  // A new size keeps the rectangle; none gives the client area back.
  SetWindowPos(edit, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(EqualRect(&got, &frame));
  SendMessage(edit, EM_SETRECT, 0, 0);
  SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  RECT client{};
  GetClientRect(edit, &client);
  EXPECT_LE(got.left, 2);
  EXPECT_LE(got.top, 2);
  EXPECT_GE(got.right, client.right - 2);
  EXPECT_LT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), lines);
}

// An unwrapped line wider than the formatting rectangle: typing at its end
// brings the caret into the rectangle and a click there lands near it.
TEST_F(UiRichEditLayout, TypingAtTheEndOfALineWiderThanTheRectangleKeepsTheCaretInIt) {
  const RECT frame{40, 30, 190, 90};
  SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&frame));
  SendMessage(edit, EM_SETTARGETDEVICE, 0, 1);
  const std::string text = "ocean waves scan over a canvas near us and on";
  SetWindowText(edit, text.c_str());
  POINTL first{};
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  EXPECT_EQ(first.x, frame.left);
  const LONG end = static_cast<LONG>(text.size());
  CHARRANGE at{end, end};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
  SendMessage(edit, WM_CHAR, 'x', 0);
  POINTL caret{};
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&caret), end + 1);
  EXPECT_GT(caret.x, frame.left);
  EXPECT_LE(caret.x, frame.right);
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  EXPECT_LT(first.x, frame.left) << "the line's start went out on the left";
  SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(caret.x - 1, frame.top + 5));
  SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(caret.x - 1, frame.top + 5));
  CHARRANGE sel{};
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  EXPECT_GE(sel.cpMax, end - 1);
}

// Keys that move the caret bring it into view just as typing does: Down past
// the last whole line scrolls by about a line, Page Down and Ctrl+End keep it
// shown, Ctrl+Home brings the top back; in the client area and in a set
// formatting rectangle alike.
TEST_F(UiRichEditLayout, KeysThatMoveTheCaretScrollItIntoView) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
  RECT client{};
  GetClientRect(edit, &client);
  const RECT rectangle{40, 30, 190, 90};
  struct Case {
    const char* name;
    bool rectangle;
  };
  const Case cases[] = {{"client area", false}, {"formatting rectangle", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(edit, EM_SETRECT, 0, c.rectangle ? reinterpret_cast<LPARAM>(&rectangle) : 0);
    const RECT frame = c.rectangle ? rectangle : client;
    SetWindowText(edit, lines.c_str());
    JxClickClient(edit, POINT{frame.left + 2, frame.top + 2});
    SendMessage(edit, EM_SETSEL, 0, 0);
    const auto caretAt = [&] {
      CHARRANGE sel{};
      SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
      POINTL at{};
      SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), sel.cpMax);
      return std::make_pair(sel.cpMax, at);
    };
    const auto scrolled = [&] {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      GetScrollInfo(edit, SB_VERT, &si);
      return si.nPos;
    };
    const auto shown = [&](const char* after) {
      SCOPED_TRACE(after);
      const POINTL at = caretAt().second;
      EXPECT_GE(at.y, frame.top);
      EXPECT_LT(at.y, frame.bottom);
      EXPECT_GE(at.x, frame.left);
      EXPECT_LE(at.x, frame.right);
    };
    const POINTL first = caretAt().second;
    POINTL second{};
    SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), SendMessage(edit, EM_LINEINDEX, 1, 0));
    const int lineHeight = second.y - first.y;
    ASSERT_GT(lineHeight, 0);

    // Down walks the lines; the view stays until the caret's line would
    // leave it, then moves by no more than a line at a time.
    int moves = 0;
    while (scrolled() == 0 && moves < 40) {
      JxPressKey(VK_DOWN);
      ++moves;
      shown("Down");
    }
    EXPECT_EQ(caretAt().first, SendMessage(edit, EM_LINEINDEX, moves, 0)) << "Down goes to the next line's start";
    EXPECT_GE(moves * lineHeight, frame.bottom - frame.top - lineHeight) << "no scrolling while the line is shown";
    EXPECT_GT(scrolled(), 0);
    EXPECT_LE(scrolled(), lineHeight);
    JxPressKey(VK_DOWN);
    shown("Down again");
    EXPECT_LE(scrolled(), 2 * lineHeight);

    JxPressKey(VK_NEXT);
    shown("Page Down");
    EXPECT_GT(caretAt().first, SendMessage(edit, EM_LINEINDEX, moves + 2, 0));
    JxInputKey(VK_CONTROL, true);
    JxPumpMessages();
    JxPressKey(VK_END);
    shown("Ctrl+End");
    const LRESULT last = SendMessage(edit, EM_GETLINECOUNT, 0, 0) - 1;
    EXPECT_EQ(caretAt().first, SendMessage(edit, EM_LINEINDEX, last, 0));
    JxPressKey(VK_HOME);
    JxInputKey(VK_CONTROL, false);
    JxPumpMessages();
    shown("Ctrl+Home");
    EXPECT_EQ(scrolled(), 0);
    EXPECT_EQ(caretAt().second.y, first.y);

    // Up at the top line stays; Page Up from further down shows the caret.
    JxPressKey(VK_UP);
    EXPECT_EQ(caretAt().first, 0);
    for (int i = 0; i < 30; ++i) JxPressKey(VK_DOWN);
    EXPECT_EQ(caretAt().first, SendMessage(edit, EM_LINEINDEX, 30, 0));
    shown("thirty times Down");
    JxPressKey(VK_PRIOR);
    shown("Page Up");
    EXPECT_LT(caretAt().first, SendMessage(edit, EM_LINEINDEX, 30, 0));
    JxPressKey(VK_UP);
    shown("Up");
  }
}

// On an unwrapped line wider than the rectangle (a ticker) End shows the
// line's end and Home its start again; a drag past the rectangle's bottom
// scrolls the hidden lines in.
TEST_F(UiRichEditLayout, EndHomeAndADragPastTheEdgeShowTheTextBeyondTheRectangle) {
  const RECT frame{40, 30, 190, 90};
  SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&frame));
  SendMessage(edit, EM_SETTARGETDEVICE, 0, 1);
  const std::string ticker = "ocean waves scan over a canvas near us and on";
  SetWindowText(edit, ticker.c_str());
  JxClickClient(edit, POINT{frame.left + 2, frame.top + 2});
  SendMessage(edit, EM_SETSEL, 0, 0);
  const auto pos = [&](LONG at) {
    POINTL p{};
    SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
    return p;
  };
  JxPressKey(VK_END);
  const LONG end = static_cast<LONG>(ticker.size());
  EXPECT_GT(pos(end).x, frame.left);
  EXPECT_LE(pos(end).x, frame.right);
  EXPECT_LT(pos(0).x, frame.left) << "the line's start went out on the left";
  JxPressKey(VK_LEFT);
  EXPECT_LE(pos(end - 1).x, frame.right);
  JxPressKey(VK_HOME);
  EXPECT_EQ(pos(0).x, frame.left);
  JxPressKey(VK_RIGHT);
  EXPECT_EQ(pos(0).x, frame.left) << "a move inside the view leaves it";

  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SendMessage(edit, EM_SETTARGETDEVICE, 0, 0);
  SetWindowText(edit, lines.c_str());
  const int lineHeight = static_cast<int>(pos(static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, 1, 0))).y - frame.top);
  ASSERT_GT(lineHeight, 0);
  SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(frame.left, frame.top + 2));
  for (int i = 0; i < 3; ++i)
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(frame.left + 5, frame.bottom + 20));
  SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(frame.left + 5, frame.bottom + 20));
  CHARRANGE sel{};
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  EXPECT_EQ(sel.cpMin, 0);
  const POINTL caret = pos(sel.cpMax);
  EXPECT_LT(pos(0).y, frame.top) << "the view scrolled down";
  EXPECT_GE(caret.y, frame.top);
  EXPECT_LT(caret.y, frame.bottom);
  EXPECT_GT(sel.cpMax, SendMessage(edit, EM_LINEINDEX, (frame.bottom - frame.top) / lineHeight, 0))
      << "the selection reaches a line that was hidden";
}

// A selecting drag held still beyond the text goes on scrolling on a timer,
// the selection with it, below and above the rectangle and beside an
// unwrapped line wider than it; beside wrapped lines nothing moves. It stops
// when the button goes up or the capture is lost.
TEST_F(UiRichEditLayout, ADragHeldBeyondTheTextScrollsOnUntilTheButtonGoesUpOrTheCaptureIsLost) {
  JxUseManualClock(true);
  const RECT frame{40, 30, 190, 90};
  SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&frame));
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const std::string ticker = "ocean waves scan over a canvas near us and on and on past the picture";
  const auto pos = [&](LONG at) {
    POINTL p{};
    SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
    return p;
  };
  const auto selection = [&] {
    CHARRANGE sel{};
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    return sel;
  };
  const auto tick = [&](int times) {
    for (int i = 0; i < times; ++i) {
      JxAdvanceClock(200);
      JxPumpMessages();
    }
  };
  struct Case {
    const char* name;
    bool ticker;
    bool fromEnd;  // the drag starts with the text's end in view
    bool stays;    // nothing lies hidden the way the pointer is held
    POINT start;
    POINT held;
    bool byCaptureLoss;
  };
  const LONG midX = (frame.left + frame.right) / 2;
  const Case cases[] = {
      {"below", false, false, false, {frame.left + 2, frame.top + 2}, {midX, frame.bottom + 3}, false},
      {"above", false, true, false, {frame.left + 2, frame.bottom - 3}, {midX, frame.top - 3}, false},
      {"right of a single line", true, false, false, {frame.left + 2, frame.top + 5}, {frame.right + 2, frame.top + 5},
       true},
      {"left of a single line", true, true, false, {frame.right - 2, frame.top + 5}, {frame.left - 2, frame.top + 5},
       true},
      {"left of wrapped lines", false, false, true, {frame.right - 5, frame.top + 25}, {frame.left - 5, frame.top + 25},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(edit, EM_SETTARGETDEVICE, 0, c.ticker ? 1 : 0);
    // Held beside wrapped lines, the pointer stands by one paragraph's lines.
    SetWindowText(edit, c.ticker || c.stays ? ticker.c_str() : lines.c_str());
    SendMessage(edit, EM_SETSEL, 0, -1);
    const LONG length = selection().cpMax;
    SendMessage(edit, EM_SETSEL, 0, 0);
    if (c.fromEnd) {
      SetFocus(edit);
      JxInputKey(VK_CONTROL, true);
      JxPumpMessages();
      JxPressKey(VK_END);
      JxInputKey(VK_CONTROL, false);
      JxPumpMessages();
    }
    // Where the first character stands tells how far the view has scrolled.
    const auto offset = [&] { return c.ticker ? pos(0).x : pos(0).y; };
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.start.x, c.start.y));
    ASSERT_EQ(GetCapture(), edit);
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.held.x, c.held.y));
    const LONG moved = offset();
    const CHARRANGE first = selection();
    tick(3);
    const LONG ticked = offset();
    const CHARRANGE later = selection();
    if (c.stays) {
      EXPECT_EQ(ticked, moved);
      EXPECT_EQ(later.cpMin, first.cpMin);
      EXPECT_EQ(later.cpMax, first.cpMax);
    } else if (c.fromEnd) {
      EXPECT_GT(ticked, moved) << "the view went on back towards the text's start";
      EXPECT_LT(later.cpMin, first.cpMin) << "the selection grew towards the start";
      EXPECT_EQ(later.cpMax, first.cpMax);
    } else {
      EXPECT_LT(ticked, moved) << "the view went on towards the text's end";
      EXPECT_GT(later.cpMax, first.cpMax) << "the selection grew towards the end";
      EXPECT_EQ(later.cpMin, first.cpMin);
    }
    const POINTL active = pos(c.fromEnd ? later.cpMin : later.cpMax);
    EXPECT_GE(active.y, frame.top);
    EXPECT_LT(active.y, frame.bottom);
    EXPECT_GE(active.x, frame.left);
    EXPECT_LE(active.x, frame.right);
    tick(40);
    if (c.stays)
      EXPECT_EQ(selection().cpMin, first.cpMin);
    else if (c.fromEnd)
      EXPECT_EQ(selection().cpMin, 0) << "held long enough, the selection reaches the text's start";
    else
      EXPECT_EQ(selection().cpMax, length) << "held long enough, the selection reaches the text's end";

    // Stopped: nothing scrolls on after the button went up or the capture
    // went to another window.
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.start.x, c.start.y));
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.held.x, c.held.y));
    if (c.byCaptureLoss)
      SetCapture(host);
    else
      SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(c.held.x, c.held.y));
    const LONG stopped = offset();
    const CHARRANGE kept = selection();
    tick(3);
    EXPECT_EQ(offset(), stopped);
    EXPECT_EQ(selection().cpMin, kept.cpMin);
    EXPECT_EQ(selection().cpMax, kept.cpMax);
    ReleaseCapture();
  }
}

// Ctrl+A and a selection set by message bring the selection's active end
// into view when the selection is shown: with the focus, or without it in a
// control that keeps its selection shown. A hidden selection leaves the view.
TEST_F(UiRichEditLayout, SelectingAllOrByMessageShowsTheActiveEndUnlessTheSelectionIsHidden) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
  RECT client{};
  GetClientRect(edit, &client);
  const auto inView = [&](LONG at) {
    POINTL p{};
    SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
    return p.y >= 0 && p.y < client.bottom;
  };
  const auto lineStart = [&](int line) { return static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, line, 0)); };
  struct Case {
    const char* name;
    bool focused;
    bool noHideSel;
    bool shown;
  };
  const Case cases[] = {
      {"focused", true, false, true},
      {"without the focus, selection kept shown", false, true, true},
      {"without the focus, selection hidden", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LONG style = GetWindowLong(edit, GWL_STYLE);
    SetWindowLong(edit, GWL_STYLE, c.noHideSel ? style | ES_NOHIDESEL : style & ~static_cast<LONG>(ES_NOHIDESEL));
    SetFocus(c.focused ? edit : host);
    SetWindowText(edit, lines.c_str());
    ASSERT_FALSE(inView(lineStart(30)));

    SendMessage(edit, EM_SETSEL, lineStart(30), lineStart(31));
    EXPECT_EQ(inView(lineStart(31)), c.shown) << "EM_SETSEL's active end";
    SendMessage(edit, EM_SETSEL, 0, 0);
    EXPECT_TRUE(inView(0));
    CHARRANGE backwards{lineStart(33), lineStart(25)};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&backwards));
    EXPECT_EQ(inView(lineStart(25)), c.shown) << "EM_EXSETSEL's active end";
    CHARRANGE start{0, 0};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    EXPECT_TRUE(inView(0));
  }

  // Ctrl+A comes with the focus: the text's end is shown, all of it selected.
  SetFocus(edit);
  SetWindowText(edit, lines.c_str());
  JxInputKey(VK_CONTROL, true);
  JxPumpMessages();
  JxPressKey('A');
  JxInputKey(VK_CONTROL, false);
  JxPumpMessages();
  CHARRANGE all{};
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(all.cpMin, 0);
  EXPECT_TRUE(inView(all.cpMax));
  EXPECT_FALSE(inView(0));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nPos, si.nMax + 1 - static_cast<int>(si.nPage)) << "the bar shows the bottom";
}

TEST_F(UiRichEditLayout, TheScrollBarFollowsTheTextAndScrollsIt) {
  SendMessage(edit, EM_SETEVENTMASK, 0, ENM_UPDATE | ENM_CHANGE);
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SetWindowText(edit, lines.c_str());
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &si));
  RECT client;
  GetClientRect(edit, &client);
  EXPECT_EQ(si.nPage, static_cast<UINT>(client.bottom));
  EXPECT_GT(si.nMax + 1, static_cast<int>(si.nPage) * 2);
  EXPECT_EQ(si.nPos, 0);

  g_codes.clear();
  SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
  GetScrollInfo(edit, SB_VERT, &si);
  const int line = si.nPos;
  EXPECT_GT(line, 5);
  EXPECT_LT(line, 40);
  EXPECT_NE(std::find(g_codes.begin(), g_codes.end(), EN_UPDATE), g_codes.end());
  SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nPos, line + client.bottom);
  SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nPos, si.nMax + 1 - static_cast<int>(si.nPage));
  SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 0);

  // Typing at the end brings the caret's line into view.
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  CHARRANGE end{static_cast<LONG>(lines.size()), static_cast<LONG>(lines.size())};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
  g_codes.clear();
  SendMessage(edit, WM_CHAR, 'x', 0);
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_GE(si.nPos, si.nMax + 1 - static_cast<int>(si.nPage) - line);
  EXPECT_NE(std::find(g_codes.begin(), g_codes.end(), EN_UPDATE), g_codes.end());
  EXPECT_NE(std::find(g_codes.begin(), g_codes.end(), EN_CHANGE), g_codes.end());

  // Without ENM_UPDATE nothing is told.
  SendMessage(edit, EM_SETEVENTMASK, 0, 0);
  g_codes.clear();
  SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
  EXPECT_TRUE(g_codes.empty());
}

// A focused control without a selection shows its caret at the insertion
// point, a column in the colour of the text on white and on black ground; a
// selection or the focus elsewhere takes it away.
TEST_F(UiRichEditLayout, TheFocusedControlShowsItsCaretAtTheInsertionPointOnAnyGround) {
  struct Case {
    const char* name;
    COLORREF ground;
    COLORREF text;
  };
  const Case cases[] = {{"black on white", RGB(255, 255, 255), RGB(0, 0, 0)},
                        {"white on black", RGB(0, 0, 0), RGB(255, 255, 255)}};
  const RECT frame{0, 0, 240, 180};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&frame));
    SetWindowText(edit, "Beach\r\nand");
    SendMessage(edit, EM_SETBKGNDCOLOR, 0, c.ground);
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = c.text;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, 0);
    JxPressKey(VK_END);
    const auto pos = [&](LONG at) {
      POINTL p{};
      SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
      return p;
    };
    const POINTL end = pos(5);
    const int lineHeight = static_cast<int>(pos(static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, 1, 0))).y - end.y);
    ASSERT_GT(lineHeight, 4);
    // How many pixels of the column just before x, along the first line,
    // have the text's colour.
    const auto inked = [&](LONG x) {
      InvalidateRect(edit, nullptr, FALSE);
      JxPumpMessages();
      const QImage p = JxReadWindowPixels(edit, true);
      int n = 0;
      for (int y = end.y; y < end.y + lineHeight; ++y)
        if (std::abs(qGray(p.pixel(x - 1, y)) - qGray(QColor(GetRValue(c.text), GetGValue(c.text), GetBValue(c.text)).rgb())) < 64) ++n;
      return n;
    };
    EXPECT_GE(inked(end.x), lineHeight - 1) << "the caret stands after the line's last letter";
    EXPECT_EQ(inked(end.x + 6), 0) << "nothing beyond it";
    SendMessage(edit, EM_SETSEL, 7, 5);  // the line end and the next line's "a"
    EXPECT_LT(inked(end.x), lineHeight / 2) << "a selection shows no caret";
    SendMessage(edit, EM_SETSEL, 5, 5);
    EXPECT_GE(inked(end.x), lineHeight - 1);
    SetFocus(host);
    JxPumpMessages();
    EXPECT_LT(inked(end.x), lineHeight / 2) << "without the focus no caret";
  }
}

// A control made without a bar of its own still keeps its vertical scroll
// information, so that a bar placed beside it can follow the text.
TEST_F(UiRichEditLayout, WithoutItsOwnBarTheControlStillTellsWhereItIsScrolled) {
  HWND bare = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 120, host,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(8)), nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  const RECT frame{0, 0, 150, 60};
  SendMessage(bare, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&frame));
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SetWindowText(bare, lines.c_str());
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bare, SB_VERT, &si));
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(si.nPage, static_cast<UINT>(frame.bottom));
  EXPECT_GT(si.nMax + 1, 2 * frame.bottom);
  SetFocus(bare);
  JxInputKey(VK_CONTROL, true);
  JxPumpMessages();
  JxPressKey(VK_END);
  JxInputKey(VK_CONTROL, false);
  JxPumpMessages();
  POINTL first{};
  SendMessage(bare, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  ASSERT_LT(first.y, 0);
  GetScrollInfo(bare, SB_VERT, &si);
  EXPECT_EQ(si.nPos, -first.y);
  EXPECT_EQ(si.nPos, si.nMax + 1 - static_cast<int>(si.nPage));
  EXPECT_EQ(GetWindowLong(bare, GWL_STYLE) & WS_VSCROLL, 0) << "no bar of its own appeared";
  RECT client{};
  GetClientRect(bare, &client);
  EXPECT_EQ(client.right, 200);
  DestroyWindow(bare);
}

}  // namespace
}  // namespace uitest
