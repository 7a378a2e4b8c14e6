/*
 * Lets button tests run against a parent window that records messages, with a null presenter and a
 * clock that moves on request. The window procedure appends to one process-wide log, which SetUp
 * empties before it creates the parent, so a test also sees what arrives during creation.
 * MakeButton's result stays owned by the fixture until TearDown, and the mouse helpers pump
 * messages before they return, so effects can be checked at once.
 */
#include "ButtonTestSupport.h"

#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"

namespace buttontest {

std::vector<Seen>& ParentLog() {
  static std::vector<Seen> log;
  return log;
}

std::vector<UINT> ParentCodes() {
  std::vector<UINT> codes;
  // WM_COMMAND packs the control id in the low word of wParam and the code in the high word, so
  // 0x00050064 gives 5.
  for (const Seen& s : ParentLog()) codes.push_back(s.msg == WM_COMMAND ? HIWORD(s.wParam) : s.msg);
  return codes;
}

namespace buttontestsupport_impl {

LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND || msg == 0x9029 || msg == 0x9000 || msg == 0x9001 || msg == WM_LBUTTONDOWN)
    ParentLog().push_back(Seen{msg, wParam, lParam});
  // This fixed answer skips DefWindowProc, while the other recorded messages still get default
  // handling.
  if (msg == 0x9000) return 7;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

const char* ParentClass() {
  // The static initialiser runs once per process, since registering the same class name again
  // would fail.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &ParentProc;
    wc.lpszClassName = "ButtonTestParent";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return "ButtonTestParent";
}

}  // namespace buttontestsupport_impl


bool RecordingListener::OnButtonPreTranslateMessage(CJX_Sender*, MSG*) {
  events.push_back("pretranslate");
  return false;
}

void ButtonTest::SetUp() {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  JxUseManualClock(true);
  ParentLog().clear();
  m_parent = CreateWindowEx(0, buttontestsupport_impl::ParentClass(), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(nullptr, m_parent);
}

void ButtonTest::TearDown() {
  for (auto& b : m_buttons)
    if (b->m_hWnd) b->DestroyWindow();
  // The windows go first, while their objects still exist to receive the messages of destruction.
  m_buttons.clear();
  EnableUniButtonAnimations(FALSE);
  JxUseManualClock(false);
  CWnd::DeleteTempMap();
  JxDestroyThreadWindows();
}

CJX_UniButton* ButtonTest::MakeButton(DWORD style, DWORD extStyle, RECT rect, UINT id, const CJX_DIB* standard,
                                      const CJX_DIB* pressed, const char* text) {
  CJXUniButtonTemplate t;
  t.dwOptions = JXB_OPT_CREATE | JXB_OPT_INIT;
  t.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  t.rcWindow = rect;
  t.dwFlags = style;
  t.dwExtendedFlags = extStyle;
  t.pStandardDib = const_cast<CJX_DIB*>(standard);
  t.pPressedDib = const_cast<CJX_DIB*>(pressed);
  if (standard) t.rcPlacement = RECT{0, 0, standard->GetWidth(), standard->GetHeight()};
  std::snprintf(t.szText, sizeof(t.szText), "%s", text);
  auto button = std::make_unique<CJX_UniButton>();
  CWnd* parent = CWnd::FromHandle(m_parent);
  EXPECT_TRUE(button->ApplyControlTemplate(parent, id, &t));
  m_buttons.push_back(std::move(button));
  JxPumpMessages();
  return m_buttons.back().get();
}

void ButtonTest::Press(CJX_UniButton* b, POINT p) {
  JxAdvanceClock(1000);  // never a double click
  ClientToScreen(b->m_hWnd, &p);
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxPumpMessages();
}

void ButtonTest::Release(CJX_UniButton* b, POINT p) {
  ClientToScreen(b->m_hWnd, &p);
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
}

void ButtonTest::MoveTo(CJX_UniButton* b, POINT p) {
  ClientToScreen(b->m_hWnd, &p);
  JxInputMouseMove(p);
  JxPumpMessages();
}

COLORREF ButtonTest::PixelAt(CJX_UniButton* b, int x, int y) {
  QImage image = JxReadWindowPixels(b->m_hWnd, true);
  QRgb c = image.pixel(x, y);
  // QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are
  // repacked.
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

}  // namespace buttontest
