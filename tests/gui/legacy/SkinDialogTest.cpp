// The skin-file dialog: the skin file's keys with their wildcard forms and
// value kinds, state pictures, frame and background painted from them, the
// hit test and close box, and skinned buttons and statics on it driven by the
// mouse.
#include "SkinDialogFixture.h"

#include "gui/legacy/skinfile/CSkinButton.h"
#include "gui/legacy/skinfile/CSkinStatic.h"
#include "platform/mfc/DataExchange.h"

namespace {

using legacy_test::ButtonColour;
using legacy_test::Near;
using legacy_test::SkinDialogTest;
using legacy_test::StateBase;

// Binds the template's ids 100 and 101 to the skin names "ok" and "label", which are the first
// parts of keys such as "ok.dib" and "label.color". It serves in two ways: as a plain reader of
// skin keys without a window, and as a real dialog once CreateIndirect has run.
class TestSkinDialog : public CSkinDialog {
 public:
  explicit TestSkinDialog(const std::filesystem::path& folder, DWORD flags = 7) {
    // The skin is set before a window exists, so that creation can already take its size and the
    // controls' places from the skin file.
    SetSkin(folder.c_str(), flags, "test.ini", "test");
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_SkinControl(pDX, 100, button, "ok");
    DDX_SkinControl(pDX, 101, label, "label");
  }
  // Counts close requests and swallows them, so the window outlives a click on the close box and
  // the test can read the count before and after the release.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      ++closes;
      return 0;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
  }
  CSkinButton button;
  CSkinStatic label;
  int closes = 0;
};

// Reads keys straight from a dialog that has no window; each test writes its own skin file first.
class SkinFileKeysTest : public SkinDialogTest {
 protected:
  // The dialog member is constructed before SetUp runs, hence with an empty folder name. The real
  // folder is set here, after the base class has done its own set-up.
  void SetUp() override {
    SkinDialogTest::SetUp();
    dialog.SetSkin(folder_.c_str(), 7, "test.ini", "test");
  }
  // Replaces the whole file, so keys from an earlier call are gone. The tests write again between
  // reads and expect the new strings from the same dialog.
  void Write(const std::string& lines) { jxtest::WriteFileText(folder_ / "test.ini", "[test]\n" + lines); }
  TestSkinDialog dialog{""};
};

TEST_F(SkinFileKeysTest, WildcardFormsAreTriedInOrder) {
  // The more general line stands first on purpose: the kind of wildcard decides, not the order in
  // the file.
  Write("*.stdfont=star\nok.*=okstar\n");
  EXPECT_STREQ(dialog.ReadSkinFileString("ok.stdfont"), "okstar");  // P.* before *.Q
  EXPECT_STREQ(dialog.ReadSkinFileString("cancel.stdfont"), "star");
  // The exact name wins over every wildcard, and "*.*" serves a name that nothing closer matches.
  Write("*.*=both\nlabel.stdfont=own\n");
  EXPECT_STREQ(dialog.ReadSkinFileString("label.stdfont"), "own");
  EXPECT_STREQ(dialog.ReadSkinFileString("ok.stdfont"), "both");
  // With three parts, one part at a time gives way to the star. "x.y.r" fits neither line: the
  // first needs "ok" in front, the second "q" in the middle.
  Write("ok.*.r=a\n*.q.r=b\n");
  EXPECT_STREQ(dialog.ReadSkinFileString("ok.q.r"), "a");
  EXPECT_STREQ(dialog.ReadSkinFileString("x.q.r"), "b");
  EXPECT_STREQ(dialog.ReadSkinFileString("x.y.r"), "");
  // A key that is present can read just like an absent one. All three give an empty string and not
  // null, since EXPECT_STREQ tells the two apart.
  Write("empty=\nsame=hasdfghalasdf\n");
  EXPECT_STREQ(dialog.ReadSkinFileString("empty"), "");
  EXPECT_STREQ(dialog.ReadSkinFileString("same"), "");
  EXPECT_STREQ(dialog.ReadSkinFileString("absent"), "");
}

TEST_F(SkinFileKeysTest, ValueKinds) {
  Write("r4=10,20,99,29\nr2=10,20\ncol=0,128\nnone=\npt=7\nfont=0,-15,0,0,0,700,1,0,0,0,0,0,0,0,Liberation Sans\n"
        "korva=0,-12,0,0,0,400,0,0,0,0,0,0,2,0,korva_font\n");
  // The third and fourth numbers are one less than width and height: 10 + 99 + 1 = 110 and 20 + 29
  // + 1 = 50.
  gui_test::ExpectRect(RECT{10, 20, 110, 50}, dialog.ReadSkinFileRect("r4", CRect(0, 0, 0, 0)));
  // Two numbers only move the default rectangle. Its size of 30 × 25 stays, so the right edge is
  // 10 + 30 = 40 and the bottom 20 + 25 = 45.
  gui_test::ExpectRect(RECT{10, 20, 40, 45}, dialog.ReadSkinFileRect("r2", CRect(5, 5, 35, 30)));
  gui_test::ExpectRect(RECT{5, 5, 35, 30}, dialog.ReadSkinFileRect("absent", CRect(5, 5, 35, 30)));
  // Missing colour parts count as 255, so "0,128" gets full blue and an absent key gives white. A
  // point's missing part counts as 0 instead.
  EXPECT_EQ(dialog.ReadSkinFileColor("col"), RGB(0, 128, 255));
  EXPECT_EQ(dialog.ReadSkinFileColor("absent"), RGB(255, 255, 255));
  EXPECT_EQ(dialog.ReadSkinFilePoint("pt"), CPoint(7, 0));
  LOGFONT lf;
  ASSERT_TRUE(dialog.ReadSkinFileFont("font", &lf));
  EXPECT_EQ(lf.lfHeight, -15);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Liberation");  // the face ends at the first blank
  // The face name "korva_font" is a placeholder: the face comes from GetDisplayFontName and the
  // quality from GetFontQuality, while the other values are read as usual.
  ASSERT_TRUE(dialog.ReadSkinFileFont("korva", &lf));
  EXPECT_STREQ(lf.lfFaceName, GetDisplayFontName(0));
  EXPECT_EQ(lf.lfQuality, GetFontQuality());
  EXPECT_FALSE(dialog.ReadSkinFileFont("none", &lf));
}

TEST_F(SkinFileKeysTest, StatePicturesFallBackToWildcardAndNormal) {
  legacy_test::WriteJpeg(folder_ / "a.jpg", 4, 4, [](int, int) { return RGB(250, 0, 0); });
  legacy_test::WriteJpeg(folder_ / "b.jpg", 4, 4, [](int, int) { return RGB(0, 0, 250); });
  Write("dlg.back=a.jpg\ndlg.*=b.jpg\n");
  // There is no "dlg.focus" line, so "dlg.*" supplies b.jpg.
  CDIB* focus = dialog.GetStateBitmap(eSkinFocus);
  ASSERT_NE(focus, nullptr);
  // Pixel bytes lie in the order blue, green, red, so index 2 is red and index 0 blue. Green is
  // passed as 0 and not compared.
  EXPECT_TRUE(Near(RGB(focus->GetPixelAddress(1, 1)[2], 0, focus->GetPixelAddress(1, 1)[0]), RGB(0, 0, 250)));
  // A fresh dialog is needed because the first one remembers the pictures it has looked up. The
  // skin file is written after its construction, which works because pictures are looked up on
  // request.
  TestSkinDialog other(folder_);
  Write("dlg.normal=a.jpg\ndlg.on=missing.jpg\n");
  // Neither "dlg.disabled" nor "dlg.*" exists here, so "dlg.normal" steps in. That fallback is for
  // a missing key: "dlg.on" names a file that cannot be loaded and gives null.
  ASSERT_NE(other.GetStateBitmap(eSkinDisabled), nullptr);
  EXPECT_EQ(other.GetStateBitmap(eSkinOn), nullptr);  // a file that does not load
  // Remembered, null included: a picture added later is not looked for again.
  legacy_test::WriteJpeg(folder_ / "missing.jpg", 4, 4, [](int, int) { return RGB(0, 0, 0); });
  EXPECT_EQ(other.GetStateBitmap(eSkinOn), nullptr);
  EXPECT_STREQ(CSkinDialog::GetStateName(3), "on_focus");
  // A number outside the five states gives the normal state's name, and an unknown name gives the
  // normal state. Letter case does not matter.
  EXPECT_STREQ(CSkinDialog::GetStateName(9), "back");
  EXPECT_EQ(CSkinDialog::StateFromName("DISABLED"), eSkinDisabled);
  EXPECT_EQ(CSkinDialog::StateFromName("other"), eSkinBack);
}

// Keeps a created dialog on the full test skin, with the window and both controls ready before
// each test body starts.
class SkinnedDialogTest : public SkinDialogTest {
 protected:
  void SetUp() override {
    SkinDialogTest::SetUp();
    // The label's area, (100,40)-(160,60) of the skin, lies outside both coloured button areas, so
    // behind its text there is only the picture's base colour.
    legacy_test::WriteTestSkin(folder_, "label.dib=100,40,59,19\nlabel.color=255,255,0\n");
    dialog = std::make_unique<TestSkinDialog>(folder_);
    const DLGTEMPLATE t = legacy_test::TestTemplate();
    ASSERT_TRUE(dialog->CreateIndirect(&t, nullptr));
    JxPumpMessages();
  }
  // Runs even when the creation check in SetUp failed, hence the tests for a null dialog or
  // window. The window goes before its object, and both before the base class destroys the
  // thread's remaining windows.
  void TearDown() override {
    if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
    dialog.reset();
    SkinDialogTest::TearDown();
  }
  // Client point (5,5) is skin point (35,45), inside the "ok" area, so its colour names the state
  // picture the button was drawn from.
  COLORREF ButtonPixel() { return ClientPixel(dialog->button.m_hWnd, 5, 5); }
  std::unique_ptr<TestSkinDialog> dialog;
};

TEST_F(SkinnedDialogTest, WindowAndControlsTakeTheSkinGeometry) {
  RECT w, c;
  GetWindowRect(dialog->m_hWnd, &w);
  GetClientRect(dialog->m_hWnd, &c);
  // The skin overrides the template's size: the window is as large as the picture, 200 × 150, and
  // "dlg.dib=10,20,179,119" makes the client area 180 × 120.
  EXPECT_EQ(w.right - w.left, 200);
  EXPECT_EQ(w.bottom - w.top, 150);
  EXPECT_EQ(c.right, 180);
  EXPECT_EQ(c.bottom, 120);
  RECT b;
  GetWindowRect(dialog->button.m_hWnd, &b);
  POINT topLeft{b.left, b.top};
  ScreenToClient(dialog->m_hWnd, &topLeft);
  EXPECT_EQ(topLeft.x, 20);  // skin 30,40 less the origin 10,20
  EXPECT_EQ(topLeft.y, 20);
  EXPECT_EQ(b.right - b.left, 60);
  // Window and skin share one origin, so the client origin is (10,20) in both. The button's client
  // area starts at its skin corner, (30,40).
  EXPECT_EQ(dialog->ConvertPoint(&dialog->button, CPoint(30, 40), eSkin, eCtrlClient), CPoint(0, 0));
  EXPECT_EQ(dialog->ConvertPoint(nullptr, CPoint(0, 0), eDlgClient, eSkin), CPoint(10, 20));
  EXPECT_EQ(dialog->ConvertPoint(nullptr, CPoint(0, 0), eDlgClient, eDlgWindow), CPoint(10, 20));
}

TEST_F(SkinnedDialogTest, FrameAndBackgroundComeFromThePictures) {
  const QImage whole = JxReadWindowPixels(dialog->m_hWnd);
  const bool active = GetActiveWindow() == dialog->m_hWnd;
  // Point (3,3) lies left of and above the client area, so it belongs to the frame. An active
  // frame comes from the "on" picture, an inactive one from the normal picture.
  EXPECT_TRUE(Near(gui_test::PixelAt(whole, 3, 3), StateBase(active ? eSkinOn : eSkinBack)));
  // Client (150,100) is skin (160,120), clear of both button areas. The background stays with the
  // normal picture whether or not the dialog is active.
  EXPECT_TRUE(Near(ClientPixel(dialog->m_hWnd, 150, 100), StateBase(eSkinBack)));
  SendMessage(dialog->m_hWnd, WM_NCACTIVATE, FALSE, 0);
  EXPECT_TRUE(Near(gui_test::PixelAt(JxReadWindowPixels(dialog->m_hWnd), 3, 3), StateBase(eSkinBack)));
  SendMessage(dialog->m_hWnd, WM_NCACTIVATE, TRUE, 0);
  EXPECT_TRUE(Near(gui_test::PixelAt(JxReadWindowPixels(dialog->m_hWnd), 3, 3), StateBase(eSkinOn)));
}

TEST_F(SkinnedDialogTest, ButtonFollowsCheckHoverAndEnabling) {
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinBack)));
  SendMessage(dialog->button.m_hWnd, BM_SETCHECK, 1, 0);
  EXPECT_EQ(SendMessage(dialog->button.m_hWnd, BM_GETCHECK, 0, 0), 1);
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinOn)));

  // The mouse must rest 50 ms before the focus picture shows.
  POINT p{10, 10};
  ClientToScreen(dialog->button.m_hWnd, &p);
  JxMoveMouse(p);
  // The clock is manual, so time passes only by these calls: 20 ms is too short a rest, 20 + 40 =
  // 60 ms is enough.
  JxAdvanceClock(20);
  JxPumpMessages();
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinOn)));
  JxAdvanceClock(40);
  JxPumpMessages();
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinOnFocus)));
  SendMessage(dialog->button.m_hWnd, BM_SETCHECK, 0, 0);
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinFocus)));
  // Disabled wins over the mouse resting on it.
  EnableWindow(dialog->button.m_hWnd, FALSE);
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinDisabled)));
  EnableWindow(dialog->button.m_hWnd, TRUE);
  // The check was cleared above, so once the mouse has left, nothing but the normal picture
  // remains.
  JxMoveMouse(POINT{900, 900});
  JxPumpMessages();
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinBack)));
}

TEST_F(SkinnedDialogTest, PressedButtonDrawsOnAndClicks) {
  POINT p{10, 10};
  ClientToScreen(dialog->button.m_hWnd, &p);
  JxMoveMouse(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_TRUE(SendMessage(dialog->button.m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // A pressed button borrows the "on" picture without being checked. The clock has not moved, so
  // the hover look plays no part yet.
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinOn)));
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
  // Either look is accepted, with or without hover; what matters is that a click does not leave
  // the button drawn as "on".
  EXPECT_TRUE(Near(ButtonPixel(), ButtonColour(eSkinBack)) || Near(ButtonPixel(), ButtonColour(eSkinFocus)));
}

TEST_F(SkinnedDialogTest, CloseBoxClosesOnReleaseOnly) {
  POINT close{178, 10};  // skin point inside the close box, window origin = skin origin
  RECT w;
  GetWindowRect(dialog->m_hWnd, &w);
  const POINT screen{w.left + close.x, w.top + close.y};
  // The close box answers HTSYSMENU. The next points fall in the caption (10,0)-(160,20), in the
  // client area, and at (2,145) in the frame, which belongs to no part.
  EXPECT_EQ(SendMessage(dialog->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTSYSMENU);
  EXPECT_EQ(SendMessage(dialog->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 50, w.top + 5)), HTCAPTION);
  EXPECT_EQ(SendMessage(dialog->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 100, w.top + 100)), HTCLIENT);
  EXPECT_EQ(SendMessage(dialog->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 2, w.top + 145)), HTNOWHERE);
  JxMoveMouse(screen);
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_EQ(dialog->closes, 0);
  JxInputMouseButton(screen, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(dialog->closes, 1);
}

TEST_F(SkinnedDialogTest, StaticWritesItsTextInTheSkinColour) {
  const QImage image = JxReadWindowPixels(dialog->label.m_hWnd, true);
  int yellow = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const COLORREF c = gui_test::PixelAt(image, x, y);
      // Smoothed letter edges mix with the background, so the limits are loose; the dark base
      // colour (30,30,40) still cannot pass them.
      if (GetRValue(c) > 180 && GetGValue(c) > 180 && GetBValue(c) < 80) ++yellow;
    }
  EXPECT_GT(yellow, 10);
  // This point near the right edge lies beyond the centred or left-hand text and shows that the
  // picture remains visible behind it.
  EXPECT_TRUE(Near(gui_test::PixelAt(image, 58, 1), StateBase(eSkinBack)));
}

TEST_F(SkinnedDialogTest, DisabledStaticDrawsFromTheDisabledPicture) {
  HWND label = dialog->label.m_hWnd;
  EXPECT_TRUE(Near(ClientPixel(label, 58, 1), StateBase(eSkinBack)));
  EnableWindow(label, FALSE);
  EXPECT_TRUE(Near(ClientPixel(label, 58, 1), StateBase(eSkinDisabled))) << "a disabled label looks disabled";
  EnableWindow(label, TRUE);
  EXPECT_TRUE(Near(ClientPixel(label, 58, 1), StateBase(eSkinBack)));
}

TEST_F(SkinnedDialogTest, SuspendedPaintingUsesNoPictures) {
  // While painting is suspended the pictures are withheld and the skin origin drops to (0,0), so
  // code that converts through the origin sees unshifted coordinates.
  dialog->SuspendSkinPainting();
  EXPECT_EQ(dialog->GetStateBitmap(eSkinBack), nullptr);
  EXPECT_EQ(dialog->GetSkinOrigin(), CPoint(0, 0));
  dialog->ResumeSkinPainting();
  EXPECT_NE(dialog->GetStateBitmap(eSkinBack), nullptr);
  EXPECT_EQ(dialog->GetSkinOrigin(), CPoint(10, 20));
  dialog->ResumeSkinPainting();  // without a suspension: nothing
  EXPECT_FALSE(dialog->IsSkinPaintingSuspended());
}

TEST_F(SkinnedDialogTest, SkinNameOnRequest) {
  char name[255];
  // The filler shows which bytes the answer touches: the last one turning to 0 proves that the
  // buffer is filled to its end, not just past the name.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(SendMessage(dialog->button.m_hWnd, WM_SKIN_GETNAME, sizeof name, reinterpret_cast<LPARAM>(name)), 1);
  EXPECT_STREQ(name, "ok");
  EXPECT_EQ(name[254], 0);
  char small[2] = {'x', 'x'};
  // The message returns 1 for a skinned control even when the size is 0 and nothing is written, so
  // the result does not say that the buffer holds a name.
  EXPECT_EQ(SendMessage(dialog->button.m_hWnd, WM_SKIN_GETNAME, 0, reinterpret_cast<LPARAM>(small)), 1);
  EXPECT_EQ(small[0], 'x');
  EXPECT_EQ(SendMessage(dialog->button.m_hWnd, WM_SKIN_GETNAME, 2, reinterpret_cast<LPARAM>(small)), 1);
  EXPECT_EQ(small[0], 'o');
  EXPECT_EQ(small[1], 'k');  // no room for a terminator
}

// Under an ordinary dialog the classes are the framework's controls.
TEST_F(SkinDialogTest, OrdinaryParentLeavesControlsPlain) {
  class Plain : public CDialog {
   public:
    void DoDataExchange(CDataExchange* pDX) override { DDX_SkinControl(pDX, 100, button, "ok"); }
    CSkinButton button;
  } plain;
  const DLGTEMPLATE t = legacy_test::TestTemplate();
  ASSERT_TRUE(plain.CreateIndirect(&t, nullptr));
  RECT r;
  GetClientRect(plain.button.m_hWnd, &r);
  RECT unit{0, 0, 10, 10};
  // Turns the template's 10 × 10 dialog units into pixels, the size the button must have when no
  // skin moves it.
  MapDialogRect(plain.m_hWnd, &unit);
  EXPECT_EQ(r.right, unit.right);  // where the template put it
  // The low four bits hold the button type; it is still the template's push button.
  EXPECT_EQ(GetWindowLongPtr(plain.button.m_hWnd, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
  char name[8] = {};
  // An answer of 0 tells a sender that this control has no skin.
  EXPECT_EQ(SendMessage(plain.button.m_hWnd, WM_SKIN_GETNAME, sizeof name, reinterpret_cast<LPARAM>(name)), 0);
  SendMessage(plain.button.m_hWnd, BM_SETCHECK, 1, 0);
  EXPECT_EQ(SendMessage(plain.button.m_hWnd, BM_GETCHECK, 0, 0), 1);  // kept by the class under any parent
  plain.DestroyWindow();
}

}  // namespace

namespace {

// The video monitor and the explorer panel as the layout reports them.
HWND g_monitorPanel = nullptr;
// The service functions read these globals at each call, so the test can change an answer without
// installing the services again.
HWND g_explorerPanel = nullptr;
DWORD g_layoutFlags = 0;

// With layout flag bit 0 the dialog pushes an overlapping, visible monitor
// or explorer panel from above it to directly behind it; others keep their
// place.
TEST_F(SkinnedDialogTest, KeepsAboveOverlappingMonitorAndExplorer) {
  // Starts from a copy of the current services so that the ones not replaced keep working; the
  // previous set is put back at the end.
  LegacySkinServices services = GetLegacySkinServices();
  services.currentLayoutFlags = [] { return g_layoutFlags; };
  services.videoMonitorWindow = [] { return g_monitorPanel; };
  services.explorerLayoutWindow = [] { return g_explorerPanel; };
  const LegacySkinServices before = SetLegacySkinServices(services);
  RECT d{};
  GetWindowRect(dialog->m_hWnd, &d);
  // Every panel is 100 × 100 at the dialog's top edge, so dx alone decides the overlap with the
  // 200 pixel wide dialog: 50 and 20 overlap, 1000 does not.
  auto panel = [&](int dx, DWORD visible) {
    return CreateWindowEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | visible, d.left + dx, d.top, 100, 100,
                          nullptr, nullptr, nullptr, nullptr);
  };
  // Made after the dialog: above it in the z-order.
  g_monitorPanel = panel(50, WS_VISIBLE);
  g_explorerPanel = panel(1000, WS_VISIBLE);  // beside the dialog, no overlap
  HWND top = GetWindow(dialog->m_hWnd, GW_HWNDFIRST);
  EXPECT_EQ(top, g_explorerPanel);
  // Climbs the z-order from the dialog towards the top; a null handle ends the walk.
  auto above = [&](HWND w) {
    for (HWND h = GetWindow(dialog->m_hWnd, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
      if (h == w) return true;
    return false;
  };
  ASSERT_TRUE(above(g_monitorPanel));
  g_layoutFlags = 0;
  dialog->KeepAboveMonitorAndExplorer();
  EXPECT_TRUE(above(g_monitorPanel));
  g_layoutFlags = 1;
  dialog->KeepAboveMonitorAndExplorer();
  EXPECT_FALSE(above(g_monitorPanel));
  EXPECT_EQ(GetWindow(dialog->m_hWnd, GW_HWNDNEXT), g_monitorPanel);
  EXPECT_TRUE(above(g_explorerPanel));
  // A hidden panel over the dialog keeps its place.
  HWND hidden = panel(20, 0);
  g_explorerPanel = hidden;
  // Raises the panel explicitly, so that being hidden is the one reason left for it to keep its
  // place.
  SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  dialog->KeepAboveMonitorAndExplorer();
  EXPECT_TRUE(above(hidden));
  // The globals outlive the test, while the panels they name are destroyed in TearDown.
  g_monitorPanel = g_explorerPanel = nullptr;
  g_layoutFlags = 0;
  SetLegacySkinServices(before);
}

// A font whose first value is not 0 is made for 96 dpi and scaled to the
// screen's: at 120 dpi (a desktop at 125 %) it is four fifths as tall.
TEST_F(SkinFileKeysTest, FontsScaleToTheScreensDpi) {
  Write("scaled=1,-15,10,0,0,400,0,0,0,0,0,0,0,0,Arial\nfixed=0,-15,10,0,0,400,0,0,0,0,0,0,0,0,Arial\n");
  // Returns the former value, which is restored at the end because the setting outlives the
  // dialog.
  const int before = JxSetLogPixels(120);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
  ReleaseDC(nullptr, screen);
  LOGFONT lf;
  ASSERT_TRUE(dialog.ReadSkinFileFont("scaled", &lf));
  // Height and width both scale by 96 / 120: -15 becomes -12 and 10 becomes 8. "fixed" starts with
  // 0 and keeps its numbers.
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWidth, 8);
  ASSERT_TRUE(dialog.ReadSkinFileFont("fixed", &lf));
  EXPECT_EQ(lf.lfHeight, -15);
  // The same dialog now gives the unscaled height, so the screen's dpi is taken at each read and
  // not remembered.
  JxSetLogPixels(96);
  ASSERT_TRUE(dialog.ReadSkinFileFont("scaled", &lf));
  EXPECT_EQ(lf.lfHeight, -15);
  JxSetLogPixels(before);
}

}  // namespace
