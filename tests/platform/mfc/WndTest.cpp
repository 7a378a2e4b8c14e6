// The window core of the class library: message-map dispatch with unpacked
// arguments, commands and notifications, reflection to a subclassed child,
// the PreTranslateMessage chain, the idle loop and painting through CPaintDC.
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixed layout of a notification header, as controls send it.
struct TestNotifyHeader {
  // WM_NOTIFY carries the address of this struct in lParam and the receiver reads it as an NMHDR,
  // so the order and widths of these three fields must match that type.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

class MfcWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
  }
  void TearDown() override {
    // FromHandle and GetDlgItem leave temporary objects for windows that no CWnd owns; they are
    // dropped before the windows they point to are destroyed.
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
};

// The system picks the number at run time, the same one for the same string, so it cannot stand as
// a constant in the message map; the static keeps it after the first call.
UINT RegisteredTestMessage() {
  static UINT msg = RegisterWindowMessage("MfcWndTest.Registered");
  return msg;
}
// ON_REGISTERED_MESSAGE takes a variable, not a constant. It must hold the registered number
// before that message is sent, and it stays zero until a test assigns it.
UINT registeredMessage = 0;

class RecordingWnd : public CWnd {
 public:
  std::vector<std::string> log;
  CPoint lastPoint;
  UINT lastFlags = 0;
  int sizeCx = 0, sizeCy = 0;
  UINT_PTR timerId = 0;
  short wheelDelta = 0;
  int createCalls = 0;
  UINT rangeId = 0;
  LRESULT notifyResult = 0;

 protected:
  // The base result is passed on because an answer of -1 to WM_CREATE would make the creation
  // fail. lpszName may be null, and a null char pointer must not be added to a string.
  int OnCreate(LPCREATESTRUCT cs) {
    ++createCalls;
    log.push_back(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    return CWnd::OnCreate(cs);
  }
  void OnLButtonDown(UINT nFlags, CPoint point) {
    lastFlags = nFlags;
    lastPoint = point;
    log.push_back("ldown");
  }
  void OnSize(UINT, int cx, int cy) {
    sizeCx = cx;
    sizeCy = cy;
  }
  void OnTimer(UINT_PTR id) { timerId = id; }
  BOOL OnMouseWheel(UINT, short zDelta, CPoint) {
    wheelDelta = zDelta;
    return TRUE;
  }
  LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
  void OnButtonSeven() { log.push_back("cmd7"); }
  void OnRange(UINT id) { rangeId = id; }
  // A notification handler returns void, so its answer travels through r: the 77 written here is
  // what SendMessage returns for the WM_NOTIFY.
  void OnNotifyNine(NMHDR*, LRESULT* r) {
    log.push_back("notify9");
    *r = 77;
  }
  void OnDestroy() {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()
};

// Messages with no entry here go on to CWnd's map. Code 0 in ON_CONTROL_RANGE is BN_CLICKED, and
// both ends, 20 and 29, belong to the range; ON_NOTIFY takes the code first, then the control's
// id.
BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_MOUSEWHEEL()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_USER + 5, OnPrivate)
  ON_REGISTERED_MESSAGE(registeredMessage, OnRegistered)
  ON_BN_CLICKED(7, OnButtonSeven)
  ON_CONTROL_RANGE(0, 20, 29, OnRange)
  ON_NOTIFY(1234, 9, OnNotifyNine)
END_MESSAGE_MAP()

HWND MakePlainChild(HWND parent, int id, RECT r) {
  // No CWnd is attached, so callers get a bare handle. A child window takes its control id through
  // the menu parameter, and the corners in r become a width and a height.
  return CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                        nullptr);
}

TEST_F(MfcWnd, CreateExBindsTheObjectBeforeWmCreateAndFromHandleFindsIt) {
  RecordingWnd w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "main", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr));
  // WM_CREATE arrives while CreateEx is still running, so a count of 1 shows that the handle was
  // tied to w in time for its own OnCreate.
  EXPECT_EQ(w.createCalls, 1);
  EXPECT_EQ(w.log.front(), "create main");
  EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
  EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);

  // Any other window gets a temporary object, gone after DeleteTempMap.
  HWND plain = MakePlainChild(w.m_hWnd, 3, RECT{0, 0, 10, 10});
  CWnd* temp = CWnd::FromHandle(plain);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(w.GetDlgItem(3)->m_hWnd, plain);

  // DestroyWindow sets m_hWnd to null, so the handle is kept aside to check that the permanent map
  // has forgotten it.
  HWND h = w.m_hWnd;
  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_EQ(w.log.back(), "destroy");
}

TEST_F(MfcWnd, MessageMapHandlersGetTheirArgumentsUnpacked) {
  registeredMessage = RegisteredTestMessage();
  RecordingWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT expect;
  };
  // Coordinates and wheel steps arrive as 16-bit words and must be sign-extended: -3 travels as
  // 0xFFFD in the low word, -120 as 0xFF88 in the high word. Handlers that return void answer 0.
  // The table copies registeredMessage, which therefore has to be set first.
  const Case cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(static_cast<WORD>(-3), 40), 0},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200), 0},
      {WM_TIMER, 61291, 0, 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0, TRUE},
      {WM_USER + 5, 4, 6, 10},
      {registeredMessage, 21, 0, 42},
  };
  for (const Case& c : cases) EXPECT_EQ(w.SendMessage(c.msg, c.w, c.l), c.expect) << c.msg;
  EXPECT_EQ(w.lastPoint, CPoint(-3, 40));
  EXPECT_EQ(w.lastFlags, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(w.sizeCx, 300);
  EXPECT_EQ(w.sizeCy, 200);
  EXPECT_EQ(w.timerId, 61291u);
  EXPECT_EQ(w.wheelDelta, -120);
}

TEST_F(MfcWnd, CommandsAndNotificationsReachTheirEntries) {
  RecordingWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  HWND seven = MakePlainChild(w.m_hWnd, 7, RECT{0, 0, 5, 5});
  // The low word is the control's id and the high word the notification code, 0 being BN_CLICKED.
  // A result of 1 says that an entry took the command.
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(7, 0), reinterpret_cast<LPARAM>(seven)), 1);
  EXPECT_EQ(w.log.back(), "cmd7");
  // Another notification code of the same control is not the click.
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(7, 5), reinterpret_cast<LPARAM>(seven)), 0);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(25, 0), reinterpret_cast<LPARAM>(seven));
  EXPECT_EQ(w.rangeId, 25u);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(30, 0), reinterpret_cast<LPARAM>(seven));
  EXPECT_EQ(w.rangeId, 25u);

  HWND nine = MakePlainChild(w.m_hWnd, 9, RECT{0, 0, 5, 5});
  TestNotifyHeader hdr{nine, 9, 1234};
  EXPECT_EQ(w.SendMessage(WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&hdr)), 77);
  EXPECT_EQ(w.log.back(), "notify9");
}

// A child class answering its own notifications.
class ReflectingChild : public CWnd {
 public:
  int clicks = 0;
  int notifies = 0;
  BOOL presubclassed = FALSE;
  HBRUSH brush = nullptr;
  // 99 is no CTLCOLOR_ value, so a later match with CTLCOLOR_STATIC proves that the handler ran.
  UINT ctlKind = 99;

 protected:
  void PreSubclassWindow() override { presubclassed = TRUE; }
  void OnClicked() { ++clicks; }
  void OnNotifyReflect(NMHDR*, LRESULT* r) {
    ++notifies;
    *r = 5;
  }
  HBRUSH CtlColor(CDC*, UINT nCtlColor) {
    ctlKind = nCtlColor;
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

// These entries match messages that the parent received and handed back, which is why they name a
// code but no control id: the child answers just for itself.
BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
  ON_CONTROL_REFLECT(0, OnClicked)
  ON_NOTIFY_REFLECT(4321, OnNotifyReflect)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
 public:
  int parentClicks = 0;

 protected:
  void OnChildClicked() { ++parentClicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
  ON_BN_CLICKED(11, OnChildClicked)
END_MESSAGE_MAP()

TEST_F(MfcWnd, ParentReflectsNotificationsToASubclassedChild) {
  ParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  HWND item = MakePlainChild(parent.m_hWnd, 11, RECT{0, 0, 20, 20});
  ReflectingChild child;
  ASSERT_TRUE(child.SubclassDlgItem(11, &parent));
  EXPECT_TRUE(child.presubclassed);
  EXPECT_EQ(child.m_hWnd, item);

  // The child takes its click; the parent's own entry is not reached.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(11, 0), reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(child.clicks, 1);
  EXPECT_EQ(parent.parentClicks, 0);

  TestNotifyHeader hdr{item, 11, 4321};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&hdr)), 5);
  EXPECT_EQ(child.notifies, 1);

  // A colour request comes back with the child's brush; a null brush leaves
  // the answer to the parent's default.
  HDC dc = GetDC(item);
  child.brush = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(item)),
            reinterpret_cast<LRESULT>(child.brush));
  EXPECT_EQ(child.ctlKind, CTLCOLOR_STATIC);
  ReleaseDC(item, dc);

  // Unsubclassed, the child no longer answers and the parent's entry runs.
  EXPECT_EQ(child.UnsubclassWindow(), item);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(11, 0), reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(child.clicks, 1);
  EXPECT_EQ(parent.parentClicks, 1);
}

class EatingWnd : public CWnd {
 public:
  UINT eat = 0;
  // Borrowed, and shared by both windows of the test. It must be set before a message reaches
  // PreTranslateMessage, which dereferences it unchecked.
  std::vector<std::string>* order = nullptr;
  std::string name;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    order->push_back(name);
    return pMsg->message == eat;
  }
};

class CountingApp : public CWinApp {
 public:
  std::vector<LONG> idleCounts;
  LONG stopAfter = 2;
  // With stopAfter at 2, counts 0 and 1 return TRUE and ask for another round; count 2 posts the
  // quit message and returns FALSE. The base class's answer is dropped, so this rule alone
  // decides.
  BOOL OnIdle(LONG lCount) override {
    idleCounts.push_back(lCount);
    CWinApp::OnIdle(lCount);
    if (lCount >= stopAfter) PostQuitMessage(3);
    return lCount < stopAfter;
  }
};

TEST_F(MfcWnd, PreTranslateMessageWalksFromTheWindowUpToTheMainWindow) {
  std::vector<std::string> order;
  EatingWnd top, mid;
  top.order = mid.order = &order;
  top.name = "top";
  mid.name = "mid";
  ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_TRUE(mid.CreateEx(0, nullptr, "m", WS_CHILD, 0, 0, 50, 50, top.m_hWnd, nullptr));
  HWND leaf = MakePlainChild(mid.m_hWnd, 1, RECT{0, 0, 5, 5});  // no object: skipped
  CountingApp app;
  app.m_pMainWnd = &top;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetMainWnd(), &top);

  // Built by hand and passed to PreTranslateMessage directly, so nothing is queued. The target is
  // leaf, which makes mid the first window with an object on the way up.
  MSG m{leaf, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  top.eat = WM_KEYDOWN;
  EXPECT_TRUE(app.PreTranslateMessage(&m));
  EXPECT_EQ(order, (std::vector<std::string>{"mid", "top"}));

  order.clear();
  mid.eat = WM_KEYDOWN;
  EXPECT_TRUE(app.PreTranslateMessage(&m));
  EXPECT_EQ(order, (std::vector<std::string>{"mid"}));

  order.clear();
  m.message = WM_CHAR;
  EXPECT_FALSE(app.PreTranslateMessage(&m));
  EXPECT_EQ(order, (std::vector<std::string>{"mid", "top"}));
}

TEST_F(MfcWnd, RunCallsOnIdleWithRisingCountsAndRestartsAfterAMessage) {
  CountingApp app;
  app.stopAfter = 2;
  EXPECT_EQ(app.Run(), 3);
  EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 2}));

  // A message between idle rounds starts the count again.
  CountingApp again;
  again.stopAfter = 1;
  RecordingWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  w.PostMessage(WM_USER + 5, 1, 1);
  EXPECT_EQ(again.Run(), 3);
  EXPECT_EQ(again.idleCounts, (std::vector<LONG>{0, 1}));
}

class PaintingWnd : public CWnd {
 protected:
  void OnPaint() {
    // The constructor calls BeginPaint and the destructor EndPaint; without that pair the window
    // would stay invalid and WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 0, 255));
    CBrush red(RGB(255, 0, 0));
    // Covers x 10 to 29 and y 10 to 19, as the right and bottom edges are left out; the test
    // probes (15, 15) inside and (30, 15) just outside.
    CRect inner(10, 10, 30, 20);
    dc.FillRect(&inner, &red);
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* old = dc.SelectObject(&green);
    dc.MoveTo(0, 40);
    dc.LineTo(50, 40);
    // green is declared after dc and so is destroyed first; a pen must not be deleted while it is
    // selected, hence the old one goes back here.
    dc.SelectObject(old);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintingWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(MfcWnd, CPaintDcDrawingShowsInTheWindowPixels) {
  PaintingWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr));
  QImage img = JxReadWindowPixels(w.m_hWnd, true);
  ASSERT_FALSE(img.isNull());
  // A QRgb is 0xAARRGGBB and the mask drops the alpha. Red thus reads 0xFF0000, whereas a COLORREF
  // keeps red in its low byte.
  auto at = [&](int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(15, 15), 0xFF0000u);
  EXPECT_EQ(at(5, 5), 0x0000FFu);
  EXPECT_EQ(at(30, 15), 0x0000FFu);  // right edge exclusive
  EXPECT_EQ(at(49, 40), 0x00FF00u);
  EXPECT_EQ(at(50, 40), 0x0000FFu);  // line end point exclusive
}

class UpdatingWnd : public CWnd {
 public:
  BOOL enableFive = FALSE;

 protected:
  void OnUpdateFive(CCmdUI* ui) { ui->Enable(enableFive); }
  // The body does not matter: the command entry alone lets the update pass leave control 6
  // enabled.
  void OnSix() {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdatingWnd, CWnd)
  ON_UPDATE_COMMAND_UI(5, OnUpdateFive)
  ON_COMMAND(6, OnSix)
END_MESSAGE_MAP()

TEST_F(MfcWnd, UpdateCommandUiEnablesControlsByHandler) {
  UpdatingWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "u", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  HWND five = MakePlainChild(w.m_hWnd, 5, RECT{0, 0, 5, 5});
  HWND six = MakePlainChild(w.m_hWnd, 6, RECT{0, 0, 5, 5});
  HWND seven = MakePlainChild(w.m_hWnd, 7, RECT{0, 0, 5, 5});
  // TRUE disables controls whose id has neither an update handler nor a command handler, as
  // happens to 7. The children are created enabled, so a disabled one owes it to this call.
  w.UpdateDialogControls(&w, TRUE);
  EXPECT_FALSE(IsWindowEnabled(five));   // its handler said so
  EXPECT_TRUE(IsWindowEnabled(six));     // has a command handler
  EXPECT_FALSE(IsWindowEnabled(seven));  // nobody handles it
  w.enableFive = TRUE;
  w.UpdateDialogControls(&w, TRUE);
  EXPECT_TRUE(IsWindowEnabled(five));
}

}  // namespace
