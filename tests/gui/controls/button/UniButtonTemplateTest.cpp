// Applying button template records, the animated icon part and the
// multi-format text part.
#include "ButtonTestSupport.h"
#include "gui/controls/button/CJXMultipleTextFormatControl.h"

namespace buttontest {
namespace unibuttontemplatetest_impl {

using TemplateTest = ButtonTest;

TEST_F(TemplateTest, MissingDialogRecordOrItemFailsAndStops) {
  CJXUniButtonTemplate t;
  t.dwOptions = JXB_OPT_SUBCLASS | JXB_OPT_TEXTFORMAT;
  t.dwTextFormat = DT_LEFT;
  CJX_UniButton button;
  EXPECT_FALSE(button.ApplyControlTemplate(nullptr, 5, &t));
  EXPECT_FALSE(button.ApplyControlTemplate(CWnd::FromHandle(m_parent), 5, nullptr));
  EXPECT_FALSE(button.ApplyControlTemplate(CWnd::FromHandle(m_parent), 5, &t)) << "no item 5 to subclass";
  EXPECT_EQ(0u, button.GetTextFormat()) << "options after the failing one are not applied";
}

TEST_F(TemplateTest, SubclassTakesOverAnItemAndItsCheck) {
  HWND item = CreateWindowEx(0, "Button", "item", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 5, 5, 60, 20, m_parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
  // The check is set while the window is still a plain one, so only the takeover can carry it into
  // the button's own state.
  SendMessage(item, BM_SETCHECK, BST_CHECKED, 0);
  CJXUniButtonTemplate t;
  t.dwOptions = JXB_OPT_SUBCLASS | JXB_OPT_INIT | JXB_OPT_TEXTCOLOR | JXB_OPT_HANDLEKEYS;
  t.dwFlags = JXB_GETTEXT;
  t.crText = RGB(1, 2, 3);
  t.crPressed = RGB(4, 5, 6);
  // -1 marks a colour the record leaves out, so one record can set the text and pressed colours
  // without touching the hilite one.
  t.crHilite = static_cast<COLORREF>(-1);
  t.dwHandledKeys = JXB_HANDLE_SPACE;
  CJX_UniButton button;
  ASSERT_TRUE(button.ApplyControlTemplate(CWnd::FromHandle(m_parent), 7, &t));
  EXPECT_EQ(item, button.m_hWnd);
  EXPECT_EQ(1, button.GetCheck()) << "the subclassed window's check is taken over";
  EXPECT_STREQ("item", button.GetText()) << "JXB_GETTEXT reads the window text";
  EXPECT_EQ(RGB(1, 2, 3), button.GetColor(JXB_COLOR_TEXT));
  EXPECT_EQ(RGB(4, 5, 6), button.GetColor(JXB_COLOR_PRESSED));
  EXPECT_EQ(0u, button.GetColor(JXB_COLOR_HILITE)) << "-1 leaves the hilite colour";
  EXPECT_EQ(JXB_HANDLE_SPACE, button.GetHandledKeys());
  button.DestroyWindow();
}

TEST_F(TemplateTest, InitDerivesTextFormatFromTheStyle) {
  struct Case {
    DWORD style;
    UINT format;
  };
  // JXB_TEXT_LEFT adds no bit because DT_LEFT is 0, so a left-aligned multiline button has
  // DT_WORDBREAK alone.
  for (const Case& c : {Case{JXB_MULTIPLE_FONTS, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER},
                        Case{JXB_MULTILINE | JXB_TEXT_RIGHT, DT_WORDBREAK | DT_RIGHT},
                        Case{JXB_MULTILINE | JXB_TEXT_LEFT, DT_WORDBREAK}, Case{0, 0}}) {
    CJX_UniButton* b = MakeButton(c.style);
    EXPECT_EQ(c.format, b->GetTextFormat()) << c.style;
    b->DestroyWindow();
  }
  CJX_UniButton explicitFormat;
  // DT_LEFT is 0, the same value as a format that was never set. InitButton still has to leave it
  // alone, so the button must remember that the call was made and not only look at the value.
  explicitFormat.SetTextFormat(DT_LEFT);
  explicitFormat.InitButton(1, "x", JXB_MULTIPLE_FONTS, 0);
  EXPECT_EQ(static_cast<UINT>(DT_LEFT), explicitFormat.GetTextFormat()) << "explicit flags stay";
}

TEST_F(TemplateTest, SizeToImageAndSizeToText) {
  auto standard = SolidDib(30, 12, RGB(9, 9, 9));
  CJX_UniButton* b = MakeButton(JXB_BITMAP_SIZE, 0, RECT{10, 10, 110, 50}, 100, standard.get());
  RECT r;
  GetWindowRect(b->m_hWnd, &r);
  EXPECT_EQ(30, r.right - r.left);
  EXPECT_EQ(12, r.bottom - r.top);

  CJX_UniButton* t = MakeButton(0, JXB_XFLG_DYNAMICHRESIZE, RECT{10, 60, 20, 90}, 101, nullptr, nullptr, "a");
  // One letter needs less than 50 pixels, so the minimum decides the width. WM_SETTEXT triggers
  // the resizing, and the height stays at 90 - 60 = 30.
  t->SetMinTextExtent(50, 5);
  SendMessage(t->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("b"));
  GetWindowRect(t->m_hWnd, &r);
  EXPECT_EQ(50, r.right - r.left) << "the minimum extent";
  EXPECT_EQ(30, r.bottom - r.top) << "horizontal resizing keeps the height";
}

TEST_F(TemplateTest, IconFramesLoopAndStopOnTheHostsTimer) {
  CJX_UniButton* b = MakeButton(0);
  auto strip = SolidDib(60, 10, RGB(0, 100, 0));
  RECT all{0, 0, 60, 10};
  EXPECT_EQ(0u, b->GetFrameCount());
  // 60 pixels in 6 frames make frames of 10 pixels, numbered 0 to 5; that is why a loop ending at
  // 6 is refused.
  ASSERT_EQ(1, b->CJXAnimatedIconControl::SetFrames(strip.get(), &all, 6));
  JXIconLoop bad;
  bad.nFirst = 2;
  bad.nLast = 6;
  EXPECT_EQ(0, b->CJXAnimatedIconControl::SetLoop(bad)) << "last frame beyond the strip";
  JXIconLoop loop;
  loop.nFirst = 2;
  loop.nLast = 4;
  loop.nCycles = 2;
  loop.nInterval = 30;
  ASSERT_EQ(1, b->CJXAnimatedIconControl::SetLoop(loop));
  const UINT_PTR timer = b->CJXAnimatedIconControl::StartAnimation();
  EXPECT_EQ(CJXAnimatedIcon::kTimerId, timer);
  EXPECT_EQ(timer, b->CJXAnimatedIconControl::StartAnimation()) << "a running animation is left alone";
  std::vector<uint32_t> shown;
  // The animation starts at frame 2, so the first tick already shows 3. The first cycle ends with
  // 4, the second runs 2, 3, 4, and then the picture rests on frame 4 while the timer is gone, as
  // its id of 0 shows.
  for (int i = 0; i < 7; ++i) {
    JxAdvanceClock(30);
    JxPumpMessages();
    shown.push_back(b->GetFrame());
  }
  EXPECT_EQ((std::vector<uint32_t>{3, 4, 2, 3, 4, 4, 4}), shown);
  EXPECT_EQ(0u, b->CJXAnimatedIconControl::GetIcon()->GetTimerId());
  // Drawn at the icon rectangle's corner: frame 4 of 10 x 10 pixels.
  EXPECT_EQ(RGB(0, 100, 0), PixelAt(b, 5, 5));
  EXPECT_NE(RGB(0, 100, 0), PixelAt(b, 15, 5));
}

TEST_F(TemplateTest, MultipleTextFormatsDrawInKeyOrderWithStateFallback) {
  CJXMultipleTextFormat formats;
  CJXTextFormat plain;
  plain.SetTextColor(RGB(255, 255, 255));
  plain.SetFormatFlags(DT_LEFT | DT_TOP | DT_SINGLELINE);
  EXPECT_FALSE(formats.SetFormat(1, 0, nullptr));
  EXPECT_TRUE(formats.AddFormat(2, plain));
  EXPECT_TRUE(formats.SetText(2, "B"));
  // Key 1 has no format, since SetFormat refused the null pointer, but a text for it is accepted
  // all the same.
  EXPECT_TRUE(formats.SetText(1, "A"));
  // A control without formats has nothing to write to, so SetText fails until
  // SetMultipleTextFormat has been called. From then on it works on its own copy: changing key 2
  // to C leaves B in formats.
  CJXMultipleTextFormatControl control;
  EXPECT_FALSE(control.SetText(1, "x")) << "no format held";
  ASSERT_TRUE(control.SetMultipleTextFormat(&formats));
  EXPECT_TRUE(control.SetText(2, "C"));
  EXPECT_STREQ("B", formats.GetText(2)) << "the control holds a clone";

  // A button drawing through the part with the mouse-over state uses state 0.
  CJX_UniButton* b = MakeButton(0, JXB_XFLG_MULTIPLETEXTFORMATCONTROL, RECT{10, 10, 110, 50}, 100, nullptr,
                                nullptr, "ignored");
  b->SetMultipleTextFormat(&formats);
  b->Redraw(false);
  QImage image = JxReadWindowPixels(b->m_hWnd, true);
  // The one format added draws in white, so a red value above 200 anywhere means that its text has
  // been drawn.
  bool anyWhite = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) anyWhite |= qRed(image.pixel(x, y)) > 200;
  EXPECT_TRUE(anyWhite) << "key 2 is drawn with its state-0 format";
}

}  // namespace unibuttontemplatetest_impl
}  // namespace buttontest
