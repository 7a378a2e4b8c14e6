// The rich edit control through its messages and the mouse and keyboard:
// text with paragraphs, character formats of a selection, what it draws
// (ground, coloured text, marked links), text and RTF streams both ways, and
// typing that tells its parent only when asked to.
#include "platform/ui/Clipboard.h"
#include "platform/ui/RichEditControl.h"

#include "platform/ui/Input.h"

#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

std::vector<WORD> g_notifications;
std::vector<SELCHANGE> g_selChanges;

LRESULT HostProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_notifications.push_back(HIWORD(wParam));
  if (msg == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->code == EN_SELCHANGE) {
      EXPECT_EQ(wParam, 5u);
      g_selChanges.push_back(*reinterpret_cast<const SELCHANGE*>(lParam));
    }
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

class UiRichEdit : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_notifications.clear();
    g_selChanges.clear();
    ASSERT_TRUE(JxInitRichEditClasses());
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "UiRichEditHost";
    RegisterClass(&wc);
    host = CreateWindowEx(0, "UiRichEditHost", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr, nullptr,
                          nullptr, nullptr);
    edit = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 300, 120, host,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
  }
  std::string Text() {
    char text[256] = {};
    GetWindowText(edit, text, sizeof text);
    return text;
  }
  static CHARFORMATA Format(DWORD mask, DWORD effects, COLORREF colour = 0) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    cf.crTextColor = colour;
    return cf;
  }
  // Pixels of a strong red or blue (text drawn smoothly keeps some of its
  // colour's pure pixels only at larger sizes) within a rectangle.
  static int Count(const QImage& p, RECT r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const QRgb v = p.pixel(x, y);
        const bool red = qRed(v) > 150 && qGreen(v) < 80 && qBlue(v) < 80;
        const bool blue = qBlue(v) > 150 && qRed(v) < 80 && qGreen(v) < 80;
        n += c == RGB(255, 0, 0) ? red : blue;
      }
    return n;
  }
  HWND host = nullptr;
  HWND edit = nullptr;
};

TEST_F(UiRichEdit, TextWithParagraphsGoesInAndComesBack) {
  static_assert(sizeof(CHARFORMATA) == kCharFormatSize);
  SetWindowText(edit, "Hello\r\nWorld");
  EXPECT_EQ(Text(), "Hello\r\nWorld");
  EXPECT_EQ(GetWindowTextLength(edit), 12);
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
  // A replaced selection.
  CHARRANGE range{0, 5};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Good day"));
  EXPECT_EQ(Text(), "Good day\r\nWorld");
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.cpMin, 8);
  EXPECT_EQ(range.cpMax, 8);
}

TEST_F(UiRichEdit, SelectionFormatsAreKeptAndReported) {
  SetWindowText(edit, "bold plain");
  CHARRANGE range{0, 4};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMATA cf = Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(200, 0, 0));
  EXPECT_TRUE(SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  CHARFORMATA got{};
  got.cbSize = sizeof got;
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_EQ(got.crTextColor, RGB(200, 0, 0));
  range = CHARRANGE{6, 8};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_FALSE(got.dwEffects & CFE_BOLD);
  EXPECT_TRUE(got.dwEffects & CFE_AUTOCOLOR);
  // A record smaller than the documented size is refused.
  CHARFORMATA small = cf;
  small.cbSize = kCharFormatSize - 4;
  EXPECT_FALSE(SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&small)));
}

TEST_F(UiRichEdit, ItDrawsItsGroundColouredTextAndMarkedLinks) {
  const COLORREF ground = RGB(0, 0, 60);
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(edit, EM_SETBKGNDCOLOR, 0, ground)), GetSysColor(COLOR_WINDOW));
  SetWindowText(edit, "RED and www.example.com");
  CHARRANGE range{0, 3};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMATA cf = Format(CFM_COLOR, 0, RGB(255, 0, 0));
  SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  range = CHARRANGE{-1, 0};  // no selection left to draw
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  struct Case {
    bool links;
    bool blue;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    SendMessage(edit, EM_AUTOURLDETECT, c.links, 0);
    QImage p = JxReadWindowPixels(edit, true);
    EXPECT_EQ(RGB(qRed(p.pixel(290, 110)), qGreen(p.pixel(290, 110)), qBlue(p.pixel(290, 110))), ground);
    EXPECT_GT(Count(p, RECT{0, 0, 40, 20}, RGB(255, 0, 0)), 5);
    EXPECT_EQ(Count(p, RECT{60, 0, 300, 20}, RGB(255, 0, 0)), 0);
    EXPECT_EQ(Count(p, RECT{60, 0, 300, 20}, RGB(0, 0, 255)) > 5, c.blue) << "links " << c.links;
  }
}

struct Source {
  std::string data;
  size_t at = 0;
  int calls = 0;
};

DWORD Read(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<Source*>(cookie);
  ++s->calls;
  const size_t n = std::min<size_t>(std::min<LONG>(cb, 7), s->data.size() - s->at);  // small pieces
  std::memcpy(buffer, s->data.data() + s->at, n);
  s->at += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

DWORD Write(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
  *pcb = cb;
  return 0;
}

TEST_F(UiRichEdit, PlainTextStreamsBothWays) {
  Source in{"First line\r\nsecond line"};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &Read};
  EXPECT_EQ(SendMessage(edit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&stream)), 22);
  EXPECT_GT(in.calls, 3);
  EXPECT_EQ(Text(), "First line\r\nsecond line");
  std::string out;
  EDITSTREAM back{reinterpret_cast<DWORD_PTR>(&out), 0, &Write};
  SendMessage(edit, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(out, "First line\r\nsecond line");
}

TEST_F(UiRichEdit, RtfStreamsInWithItsFormatsAndOutAgain) {
  Source in{"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
            "Plain {\\b bold} {\\i\\cf1 red italic}\\par\n{\\f1\\fs40 big} caf\\'e9 \\u8364? end\\par}"};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &Read};
  EXPECT_GT(SendMessage(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
  EXPECT_EQ(stream.dwError, 0u);
  EXPECT_EQ(Text(), "Plain bold red italic\r\nbig caf\xC3\xA9 \xE2\x82\xAC end");
  struct Case {
    LONG at;
    DWORD effects;  // bold, italic
    COLORREF colour;  // -1: automatic
    LONG twips;
    const char* face;  // null: any
  };
  const Case cases[] = {
      {0, 0, static_cast<COLORREF>(-1), 240, "Arial"},
      {6, CFE_BOLD, static_cast<COLORREF>(-1), 240, nullptr},
      {11, CFE_ITALIC, RGB(255, 0, 0), 240, nullptr},
      {22, 0, static_cast<COLORREF>(-1), 400, "Courier New"},  // the twips as streamed in
  };
  for (const Case& c : cases) {
    CHARRANGE r{c.at, c.at + 1};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC), c.effects) << c.at;
    if (c.colour == static_cast<COLORREF>(-1)) {
      EXPECT_NE(cf.dwEffects & CFE_AUTOCOLOR, 0u) << c.at;
    } else {
      EXPECT_EQ(cf.crTextColor, c.colour) << c.at;
    }
    EXPECT_EQ(cf.yHeight, c.twips) << c.at;
    if (c.face) {
      EXPECT_STREQ(cf.szFaceName, c.face) << c.at;
    }
  }
  // Out as RTF and in again: the same text and formats.
  std::string out;
  EDITSTREAM back{reinterpret_cast<DWORD_PTR>(&out), 0, &Write};
  SendMessage(edit, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(out.rfind("{\\rtf1\\ansi", 0), 0u) << out;
  SetWindowText(edit, "");
  Source again{out};
  EDITSTREAM in2{reinterpret_cast<DWORD_PTR>(&again), 0, &Read};
  SendMessage(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&in2));
  EXPECT_EQ(Text(), "Plain bold red italic\r\nbig caf\xC3\xA9 \xE2\x82\xAC end");
  CHARRANGE r{11, 12};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_EQ(cf.crTextColor, RGB(255, 0, 0));
  EXPECT_NE(cf.dwEffects & CFE_ITALIC, 0u);
}

TEST_F(UiRichEdit, RtfStreamsIntoTheSelectionAndOutOfIt) {
  SetWindowText(edit, "one three");
  CHARRANGE r{4, 4};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  Source in{"{\\rtf1 {\\b two }}"};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &Read};
  SendMessage(edit, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
  EXPECT_EQ(Text(), "one two three");
  r = CHARRANGE{4, 7};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  std::string out;
  EDITSTREAM back{reinterpret_cast<DWORD_PTR>(&out), 0, &Write};
  SendMessage(edit, EM_STREAMOUT, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&back));
  EXPECT_NE(out.find("\\b two}"), std::string::npos) << out;
  EXPECT_EQ(out.find("one"), std::string::npos) << out;
}

TEST_F(UiRichEdit, RtfTheControlCannotTakeIsRefusedAndTextIsText) {
  SetWindowText(edit, "kept");
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 1000; ++i) deep += "{";
  Source in{deep + "x"};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &Read};
  EXPECT_EQ(SendMessage(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
  EXPECT_NE(stream.dwError, 0u);
  EXPECT_EQ(Text(), "kept");
  // Text handed in as RTF is taken as text.
  Source plain{"just text"};
  EDITSTREAM asText{reinterpret_cast<DWORD_PTR>(&plain), 0, &Read};
  SendMessage(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&asText));
  EXPECT_EQ(Text(), "just text");
}

TEST_F(UiRichEdit, TypingChangesTheTextAndTellsTheParentOnlyWhenAsked) {
  SetWindowText(edit, "ab");
  JxClickClient(edit, POINT{250, 5});  // after the end of the line
  JxTypeText("c");
  EXPECT_EQ(Text(), "abc");
  EXPECT_TRUE(g_notifications.empty());
  SendMessage(edit, EM_SETEVENTMASK, 0, ENM_CHANGE);
  JxTypeText("d");
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(g_notifications, std::vector<WORD>{EN_CHANGE});
  JxPressKey(VK_BACK);
  EXPECT_EQ(Text(), "abc");
  SendMessage(edit, EM_SETREADONLY, TRUE, 0);
  JxTypeText("x");
  EXPECT_EQ(Text(), "abc");
}

// With ENM_SELCHANGE each move of the selection or the caret, by a message,
// a click, Shift and an arrow, typing or an undo, tells the parent once with
// the new range and its kind; a selection set again as it was, and any move
// without the mask, tell nothing.
TEST_F(UiRichEdit, SelectionChangesTellTheParentOnceWhenAsked) {
  SetWindowText(edit, "Hello World");
  const auto shifted = [](int key) {
    JxInputKey(VK_SHIFT, true);
    JxPumpMessages();
    JxPressKey(key);
    JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
  };
  const CHARRANGE some{2, 3};
  struct Step {
    const char* name;
    std::function<void()> act;
    bool told;
    CHARRANGE range;
    WORD kind;
  };
  const Step steps[] = {
      {"EM_SETSEL", [&] { SendMessage(edit, EM_SETSEL, 0, 5); }, true, {0, 5}, SEL_TEXT | SEL_MULTICHAR},
      {"the same again", [&] { SendMessage(edit, EM_SETSEL, 0, 5); }, false, {}, 0},
      {"EM_EXSETSEL", [&] { SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&some)); }, true, {2, 3},
       SEL_TEXT},
      {"a click after the end", [&] { JxClickClient(edit, POINT{280, 5}); }, true, {11, 11}, SEL_EMPTY},
      {"Shift+Left", [&] { shifted(VK_LEFT); }, true, {10, 11}, SEL_TEXT},
      {"Shift+Left again", [&] { shifted(VK_LEFT); }, true, {9, 11}, SEL_TEXT | SEL_MULTICHAR},
      {"typing over it", [&] { JxTypeText("!"); }, true, {10, 10}, SEL_EMPTY},
      {"typing on", [&] { JxTypeText("?"); }, true, {11, 11}, SEL_EMPTY},
      {"Left", [&] { JxPressKey(VK_LEFT); }, true, {10, 10}, SEL_EMPTY},
      {"Home", [&] { JxPressKey(VK_HOME); }, true, {0, 0}, SEL_EMPTY},
      {"Left at the text's start", [&] { JxPressKey(VK_LEFT); }, false, {}, 0},
  };
  SendMessage(edit, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
  for (const Step& step : steps) {
    g_selChanges.clear();
    step.act();
    JxPumpMessages();
    if (!step.told) {
      EXPECT_TRUE(g_selChanges.empty()) << step.name;
      continue;
    }
    ASSERT_EQ(g_selChanges.size(), 1u) << step.name;
    const SELCHANGE& told = g_selChanges[0];
    EXPECT_EQ(told.nmhdr.hwndFrom, edit) << step.name;
    EXPECT_EQ(told.nmhdr.idFrom, 5u) << step.name;
    EXPECT_EQ(told.chrg.cpMin, step.range.cpMin) << step.name;
    EXPECT_EQ(told.chrg.cpMax, step.range.cpMax) << step.name;
    EXPECT_EQ(told.seltyp, step.kind) << step.name;
  }
  EXPECT_EQ(Text(), "Hello Wor!?");
  // An undo puts the caret back where the undone typing was.
  g_selChanges.clear();
  SendMessage(edit, EM_UNDO, 0, 0);
  ASSERT_EQ(g_selChanges.size(), 1u);
  CHARRANGE now{};
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(g_selChanges[0].chrg.cpMin, now.cpMin);
  EXPECT_EQ(g_selChanges[0].chrg.cpMax, now.cpMax);
  EXPECT_NE(now.cpMin, 0);

  // Without the mask nothing is told.
  SendMessage(edit, EM_SETEVENTMASK, 0, ENM_CHANGE);
  g_selChanges.clear();
  SendMessage(edit, EM_SETSEL, 1, 4);
  JxClickClient(edit, POINT{280, 5});
  shifted(VK_LEFT);
  JxTypeText("x");
  EXPECT_TRUE(g_selChanges.empty());
}

// Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z, and the messages code sends, copy, cut,
// paste and undo as in the plain field; a read-only field copies only.
TEST_F(UiRichEdit, CopyCutPasteAndUndoByKeysAndMessages) {
  const auto chord = [](int key) { JxPressChord(VK_CONTROL, key); };
  SendMessage(edit, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SetWindowText(edit, "Hello\r\nWorld");
  SetFocus(edit);
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
  SendMessage(edit, EM_SETSEL, 3, 8);  // a paragraph's end counts one
  chord('C');
  std::string clip;
  ASSERT_TRUE(JxGetClipboardText(&clip));
  EXPECT_EQ(clip, "lo\r\nWo");
  g_notifications.clear();
  chord('X');
  EXPECT_EQ(Text(), "Helrld");
  EXPECT_EQ(g_notifications, std::vector<WORD>{EN_CHANGE});
  SendMessage(edit, EM_SETSEL, 0, 0);
  chord('V');
  EXPECT_EQ(Text(), "lo\r\nWoHelrld");
  chord('Z');
  EXPECT_EQ(Text(), "Helrld");
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
  SendMessage(edit, EM_UNDO, 0, 0);  // the undo undone: the paste is back
  EXPECT_EQ(Text(), "lo\r\nWoHelrld");
  SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
  SendMessage(edit, EM_SETSEL, 0, 5);
  SendMessage(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(), "Helrld");
  ASSERT_TRUE(JxGetClipboardText(&clip));
  EXPECT_EQ(clip, "lo\r\nWo");  // a clear leaves the clipboard

  SendMessage(edit, EM_SETREADONLY, TRUE, 0);
  SendMessage(edit, EM_SETSEL, 0, 2);
  SendMessage(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(JxGetClipboardText(&clip));
  EXPECT_EQ(clip, "He");
  JxSetClipboardText("new");
  SendMessage(edit, WM_PASTE, 0, 0);
  SendMessage(edit, WM_CUT, 0, 0);
  EXPECT_EQ(Text(), "Helrld");
  ASSERT_TRUE(JxGetClipboardText(&clip));
  EXPECT_EQ(clip, "new");
  JxEmptyClipboard();
}

// A single-line rich edit takes a pasted text's first line.
TEST_F(UiRichEdit, ASingleLineFieldPastesTheFirstLine) {
  HWND single = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 140, 300, 24, host,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(6)), nullptr, nullptr);
  ASSERT_NE(single, nullptr);
  JxSetClipboardText("one\r\ntwo");
  SendMessage(single, WM_PASTE, 0, 0);
  char text[64] = {};
  GetWindowText(single, text, sizeof text);
  EXPECT_STREQ(text, "one");
  DestroyWindow(single);
  JxEmptyClipboard();
}

// The limit and a number field's digits hold for typing and pasting as in
// the plain field: what does not fit is cut and EN_MAXTEXT says so, letters
// are refused whole.
TEST_F(UiRichEdit, TheLimitAndNumberFieldsHoldForTypingAndPasting) {
  struct Case {
    const char* name;
    DWORD style;
    UINT limitMsg;  // 0: the default limit
    UINT limit;
    const char* start;
    int selFrom, selTo;
    const char* typed;   // by WM_CHAR through the keyboard
    const char* pasted;  // by Ctrl+V
    const char* held;
    bool maxText;
  };
  const std::vector<Case> cases = {
      {"typing stops at the limit", 0, EM_EXLIMITTEXT, 4, "", 0, 0, "abcdef", nullptr, "abcd", true},
      {"typing over a selection", 0, EM_EXLIMITTEXT, 4, "abcd", 1, 3, "xyz", nullptr, "axyd", true},
      {"a paragraph break counts one", ES_MULTILINE, EM_LIMITTEXT, 3, "ab", 2, 2, "\rc", nullptr, "ab\r\n", true},
      {"a paste is cut at the limit", 0, EM_LIMITTEXT, 5, "ab", 2, 2, nullptr, "cdefg", "abcde", true},
      {"a paste in place of a selection", 0, EM_EXLIMITTEXT, 4, "abcd", 0, 2, nullptr, "123", "12cd", true},
      {"a paste that fits", 0, EM_EXLIMITTEXT, 6, "ab", 2, 2, nullptr, "cdef", "abcdef", false},
      {"the default limit leaves room", 0, 0, 0, "ab", 2, 2, "cd", "ef", "abcdef", false},
      {"a number field takes typed digits only", ES_NUMBER, 0, 0, "", 0, 0, "1a2-3", nullptr, "123", false},
      {"a number field takes pasted digits", ES_NUMBER, 0, 0, "1", 1, 1, nullptr, "234", "1234", false},
      {"a number field refuses pasted letters", ES_NUMBER, 0, 0, "1", 1, 1, nullptr, "2a3", "1", false},
  };
  int id = 20;
  for (const Case& c : cases) {
    HWND e = CreateWindowEx(0, RICHEDIT_CLASS, c.start, WS_CHILD | WS_VISIBLE | c.style, 10, 140, 300, 40, host,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    ASSERT_NE(e, nullptr) << c.name;
    if (c.limitMsg == EM_LIMITTEXT) SendMessage(e, EM_LIMITTEXT, c.limit, 0);
    if (c.limitMsg == EM_EXLIMITTEXT) SendMessage(e, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(c.limit));
    SetFocus(e);
    JxPumpMessages();
    SendMessage(e, EM_SETSEL, c.selFrom, c.selTo);
    g_notifications.clear();
    if (c.typed) JxTypeText(c.typed);
    if (c.pasted) {
      JxSetClipboardText(c.pasted);
      JxInputKey(VK_CONTROL, true);
      JxPumpMessages();
      JxPressKey('V');
      JxInputKey(VK_CONTROL, false);
      JxPumpMessages();
    }
    char text[64] = {};
    GetWindowText(e, text, sizeof text);
    EXPECT_STREQ(text, c.held) << c.name;
    const bool maxed = std::find(g_notifications.begin(), g_notifications.end(), EN_MAXTEXT) != g_notifications.end();
    EXPECT_EQ(maxed, c.maxText) << c.name;
    DestroyWindow(e);
    ++id;
  }
  JxEmptyClipboard();
}

// The limit starts at 32767 characters; zero sets the largest default, and
// text that code sets is not cut.
TEST_F(UiRichEdit, TheLimitIsReportedAndLeavesTextSetByCode) {
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessage(edit, EM_EXLIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 65536);
  SendMessage(edit, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);
  SetWindowText(edit, "Hello");
  EXPECT_EQ(Text(), "Hello");
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 5, 5);
  JxTypeText("!");
  EXPECT_EQ(Text(), "Hello");
  JxPressKey(VK_BACK);
  JxPressKey(VK_BACK);
  JxPressKey(VK_BACK);
  JxTypeText("p!");
  EXPECT_EQ(Text(), "Hep");
}

// Text taken out leaves its format to what is typed or pasted in its place:
// a field emptied by a cut, a clear or the Backspace and Delete keys goes on
// in the red bold of its text, not in the control's plain default.
TEST_F(UiRichEdit, AnEmptiedFieldGoesOnInItsTextsFormat) {
  struct Case {
    const char* name;
    std::function<void()> empty;
    std::function<void()> refill;
  };
  const auto chord = [](int key) { JxPressChord(VK_CONTROL, key); };
  const auto type = [] { JxTypeText("NEW"); };
  const auto paste = [&] {
    JxSetClipboardText("NEW");
    chord('V');
  };
  const auto backspaces = [] {
    for (int i = 0; i < 3; ++i) JxPressKey(VK_BACK);
  };
  const auto deletes = [] {
    SendMessage(GetFocus(), EM_SETSEL, 0, 0);
    for (int i = 0; i < 3; ++i) JxPressKey(VK_DELETE);
  };
  const std::vector<Case> cases = {
      {"Ctrl+A, Ctrl+X, typed", [&] { chord('A'), chord('X'); }, type},
      {"Ctrl+A, Ctrl+X, pasted", [&] { chord('A'), chord('X'); }, paste},
      {"WM_CLEAR, typed", [&] { SendMessage(edit, EM_SETSEL, 0, -1), SendMessage(edit, WM_CLEAR, 0, 0); }, type},
      {"Backspace, typed", backspaces, type},
      {"Delete, pasted", deletes, paste},
  };
  for (const Case& c : cases) {
    SetWindowText(edit, "OLD");
    SendMessage(edit, EM_SETSEL, 0, -1);
    CHARFORMATA cf = Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(255, 0, 0));
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessage(edit, EM_SETSEL, 3, 3);
    SetFocus(edit);
    JxPumpMessages();
    c.empty();
    EXPECT_EQ(Text(), "") << c.name;
    c.refill();
    EXPECT_EQ(Text(), "NEW") << c.name;
    SendMessage(edit, EM_SETSEL, 0, -1);
    CHARFORMATA got{};
    got.cbSize = sizeof got;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_TRUE(got.dwEffects & CFE_BOLD) << c.name;
    EXPECT_EQ(got.crTextColor, RGB(255, 0, 0)) << c.name;
    SendMessage(edit, EM_SETSEL, 3, 3);  // no selection drawn over the text
    EXPECT_GT(Count(JxReadWindowPixels(edit, true), RECT{0, 0, 60, 24}, RGB(255, 0, 0)), 5) << c.name;
  }
  JxEmptyClipboard();
}

// The tallest column of dark pixels in a picture: the caret inverted on the
// white ground of an empty field.
int TallestDarkColumn(const QImage& p) {
  int tallest = 0;
  for (int x = 0; x < p.width(); ++x)
    for (int y = 0, run = 0; y < p.height(); ++y) {
      run = qGray(p.pixel(x, y)) < 80 ? run + 1 : 0;
      tallest = std::max(tallest, run);
    }
  return tallest;
}

// A field emptied however it is keeps its text's format until something goes
// in: the selection's format answers the large red bold face of the text
// taken out, and the caret stands as tall as that text's line, not the
// control's small default.
TEST_F(UiRichEdit, AnEmptiedFieldAnswersAndDrawsItsTextsFormatBeforeAnythingIsTyped) {
  const auto chord = [](int key) { JxPressChord(VK_CONTROL, key); };
  struct Case {
    const char* name;
    std::function<void()> empty;
  };
  const std::vector<Case> cases = {
      {"Ctrl+A, Ctrl+X", [&] { chord('A'), chord('X'); }},
      {"WM_CUT", [&] { SendMessage(edit, EM_SETSEL, 0, -1), SendMessage(edit, WM_CUT, 0, 0); }},
      {"WM_CLEAR", [&] { SendMessage(edit, EM_SETSEL, 0, -1), SendMessage(edit, WM_CLEAR, 0, 0); }},
      {"Backspace", [] { for (int i = 0; i < 3; ++i) JxPressKey(VK_BACK); }},
      {"Delete", [&] { SendMessage(edit, EM_SETSEL, 0, 0); for (int i = 0; i < 3; ++i) JxPressKey(VK_DELETE); }},
  };
  for (const Case& c : cases) {
    SetWindowText(edit, "OLD");
    SendMessage(edit, EM_SETSEL, 0, -1);
    CHARFORMATA cf = Format(CFM_BOLD | CFM_COLOR | CFM_SIZE | CFM_FACE, CFE_BOLD, RGB(255, 0, 0));
    cf.yHeight = 48 * 20;
    std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "DejaVu Sans");
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    CHARFORMATA text{};
    text.cbSize = sizeof text;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&text));
    SendMessage(edit, EM_SETSEL, 3, 3);
    SetFocus(edit);
    JxPumpMessages();
    const int full = TallestDarkColumn(JxReadWindowPixels(edit, true));
    c.empty();
    ASSERT_EQ(Text(), "") << c.name;
    CHARFORMATA got{};
    got.cbSize = sizeof got;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_STREQ(got.szFaceName, text.szFaceName) << c.name;
    EXPECT_EQ(got.yHeight, 48 * 20) << c.name;
    EXPECT_TRUE(got.dwEffects & CFE_BOLD) << c.name;
    EXPECT_FALSE(got.dwEffects & CFE_AUTOCOLOR) << c.name;
    EXPECT_EQ(got.crTextColor, RGB(255, 0, 0)) << c.name;
    // The caret of the empty line: at least the height of the large letters.
    EXPECT_GE(TallestDarkColumn(JxReadWindowPixels(edit, true)), 48) << c.name << " (the text stood " << full
                                                                       << " pixels tall)";
  }
}

// A format set while nothing is selected is the format of what is typed at
// the caret next: in an emptied field it changes the text's kept format
// (the rest stays), in a text the new letter takes it and its neighbours
// keep theirs.
TEST_F(UiRichEdit, AFormatSetWithoutASelectionFormatsWhatIsTypedAtTheCaret) {
  const auto formatAt = [&](int from, int to) {
    SendMessage(edit, EM_SETSEL, from, to);
    CHARFORMATA got{};
    got.cbSize = sizeof got;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    return got;
  };
  SetFocus(edit);
  // An emptied field of large red bold text turned blue and italic.
  SetWindowText(edit, "OLD");
  SendMessage(edit, EM_SETSEL, 0, -1);
  CHARFORMATA cf = Format(CFM_BOLD | CFM_COLOR | CFM_SIZE, CFE_BOLD, RGB(255, 0, 0));
  cf.yHeight = 36 * 20;
  SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  SendMessage(edit, WM_CUT, 0, 0);
  ASSERT_EQ(Text(), "");
  CHARFORMATA blue = Format(CFM_ITALIC | CFM_COLOR, CFE_ITALIC, RGB(0, 0, 255));
  EXPECT_TRUE(SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&blue)));
  CHARFORMATA got = formatAt(0, 0);
  EXPECT_EQ(got.crTextColor, RGB(0, 0, 255));
  EXPECT_TRUE(got.dwEffects & CFE_ITALIC);
  EXPECT_TRUE(got.dwEffects & CFE_BOLD) << "what the format leaves out stays";
  EXPECT_EQ(got.yHeight, 36 * 20);
  JxTypeText("NEW");
  EXPECT_EQ(Text(), "NEW");
  got = formatAt(0, -1);
  EXPECT_EQ(got.crTextColor, RGB(0, 0, 255));
  EXPECT_TRUE(got.dwEffects & CFE_ITALIC);
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_EQ(got.yHeight, 36 * 20);
  SendMessage(edit, EM_SETSEL, 3, 3);  // no selection drawn over the text
  EXPECT_GT(Count(JxReadWindowPixels(edit, true), RECT{0, 0, 120, 60}, RGB(0, 0, 255)), 5);

  // Bold at a caret inside a plain text: the letter typed there is bold.
  SetWindowText(edit, "abcd");
  SendMessage(edit, EM_SETSEL, 2, 2);
  CHARFORMATA bold = Format(CFM_BOLD, CFE_BOLD);
  SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
  EXPECT_TRUE(formatAt(2, 2).dwEffects & CFE_BOLD);
  JxTypeText("X");
  EXPECT_EQ(Text(), "abXcd");
  EXPECT_TRUE(formatAt(2, 3).dwEffects & CFE_BOLD) << "the typed letter";
  EXPECT_FALSE(formatAt(1, 2).dwEffects & CFE_BOLD) << "the letter before it";
  EXPECT_FALSE(formatAt(3, 4).dwEffects & CFE_BOLD) << "the letter after it";
}

// A format set at the caret of an empty line goes with the change that left
// the line empty into one undo step: an undo brings the text back, the next
// takes it out again.
TEST_F(UiRichEdit, AnUndoAfterAFormatSetAtTheCaretOfAnEmptyLineTakesBackTheChangeBefore) {
  struct Case {
    const char* name;
    std::function<void()> change;  // from "Hello" selected whole
    int formats;                   // how many formats are set at the caret then
    const char* changed;
    DWORD caret;  // after the change
  };
  const std::vector<Case> cases = {
      {"cleared, then bold", [&] { SendMessage(edit, WM_CLEAR, 0, 0); }, 1, "", 0},
      {"cut, then bold", [&] { SendMessage(edit, WM_CUT, 0, 0); }, 1, "", 0},
      {"deleted by key, then bold twice", [] { JxPressKey(VK_DELETE); }, 2, "", 0},
      {"a new line begun, then bold",
       [&] {
         SendMessage(edit, EM_SETSEL, 5, 5);
         JxTypeText("\r");
       },
       1, "Hello\r\n", 6},
  };
  SetFocus(edit);
  for (const Case& c : cases) {
    SetWindowText(edit, "Hello");
    SendMessage(edit, EM_SETSEL, 0, -1);
    c.change();
    ASSERT_EQ(Text(), c.changed) << c.name;
    CHARFORMATA bold = Format(CFM_BOLD, CFE_BOLD);
    for (int i = 0; i < c.formats; ++i)
      EXPECT_TRUE(SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold))) << c.name;
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0)) << c.name;
    SendMessage(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), "Hello") << c.name;
    SendMessage(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), c.changed) << c.name << ": the undo undone";
    DWORD from = 0, to = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, c.caret) << c.name << ": the caret as the change left it";
    EXPECT_EQ(to, c.caret) << c.name;
    CHARFORMATA got{};
    got.cbSize = sizeof got;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_TRUE(got.dwEffects & CFE_BOLD) << c.name << ": the empty line's format is back";
  }
  JxEmptyClipboard();
}

// Home and End go to the paragraph's ends, with Ctrl to the text's, Shift
// selecting on the way; Ctrl+A selects all, so typing replaces the text.
TEST_F(UiRichEdit, HomeEndAndCtrlAMoveAndSelectByKeys) {
  SetWindowText(edit, "Hello\r\nWorld");
  const auto chord = [](int modifier, int key) { JxPressChord(modifier, key); };
  JxClickClient(edit, POINT{250, 5});  // after the end of the first line
  JxPressKey(VK_HOME);
  JxTypeText(">");
  EXPECT_EQ(Text(), ">Hello\r\nWorld");
  JxPressKey(VK_END);
  JxTypeText("<");
  EXPECT_EQ(Text(), ">Hello<\r\nWorld");
  chord(VK_CONTROL, VK_END);
  JxTypeText("!");
  EXPECT_EQ(Text(), ">Hello<\r\nWorld!");
  chord(VK_SHIFT, VK_HOME);
  JxTypeText("Earth");
  EXPECT_EQ(Text(), ">Hello<\r\nEarth");
  chord(VK_CONTROL, VK_HOME);
  JxTypeText("#");
  EXPECT_EQ(Text(), "#>Hello<\r\nEarth");
  chord(VK_CONTROL, 'A');
  EXPECT_EQ(Text(), "#>Hello<\r\nEarth") << "Ctrl+A types nothing";
  JxTypeText("Holiday");
  EXPECT_EQ(Text(), "Holiday");
}

}  // namespace
}  // namespace uitest
