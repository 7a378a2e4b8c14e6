// The skinned dialog base: skin flags, anchored children, keys, message
// routing to designer listeners, forwarded wheel turns, skin load results and
// what WM_DESTROY releases.
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

#include <functional>
#include <vector>

#include <cstdio>

#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/base/GuiDialogTemplates.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"

namespace beauty_base_test {

using beauty_test::kItemA;
using beauty_test::kItemB;
using beauty_test::kTemplateId;

// Answers with a preset value and notes each control id it was asked about, so a test can tell
// "asked and declined" from "not asked at all".
class KeyDialog : public CJX_BeautyDialog {
 public:
  KeyDialog() : CJX_BeautyDialog(kTemplateId, nullptr) {}
  bool answer = false;
  std::vector<int> asked;
  bool OnControlKey(int controlId) override {
    asked.push_back(controlId);
    return answer;
  }
};

class MessageListener : public CJX_BeautyDialogDesignerListener {
 public:
  // With 0 the listener answers WM_NULL alone and declines other messages.
  UINT handled = 0;
  LRESULT result = 0;
  std::vector<UINT> seen;
  bool OnWindowMessage(CJX_Sender*, LRESULT* pResult, UINT message, WPARAM, LPARAM) override {
    // Recorded before the decision, so declined messages show up in the list too.
    seen.push_back(message);
    if (message != handled) return false;
    *pResult = result;
    return true;
  }
};

// A window that records forwarded wheel turns.
std::vector<WPARAM> g_wheelSeen;
// A window procedure is a plain function without an object behind it, so it records into a global.
// The test clears that global before it sends anything.
LRESULT WheelProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == JXBDLG_WM_FORWARDED_WHEEL) {
    g_wheelSeen.push_back(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Counts its destructions in an int owned by the test, which can therefore still be read after the
// object is gone.
class Counted : public CObject {
 public:
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }

 private:
  int* deaths_;
};

}  // namespace beauty_base_test

using beauty_test::BeautyDialogTest;
using beauty_test::kItemA;
using beauty_test::kItemB;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, ModifySkinFlagsReturnsTheMaskBitsBefore) {
  // No window is created: the flags can be changed and read on the bare object.
  CJX_BeautyDialog dialog;
  dialog.ApplyDialogInit(0x10, static_cast<COLORREF>(-1));
  // The return value is the old flags cut down to the mask. From 0x10, adding 0x30 returns 0x10
  // and leaves 0x30; adding it again returns 0x30 and changes nothing. With true as second
  // argument the bits are removed instead: taking away 0x10 returns 0x10 and leaves 0x20.
  EXPECT_EQ(0x10u, dialog.ModifySkinFlags(0x30, false));
  EXPECT_EQ(0x30u, dialog.GetSkinFlags());
  EXPECT_EQ(0x30u, dialog.ModifySkinFlags(0x30, false));
  EXPECT_EQ(0x10u, dialog.ModifySkinFlags(0x10, true));
  EXPECT_EQ(0x20u, dialog.GetSkinFlags());
}

TEST_F(BeautyDialogTest, UnskinnedDialogBehavesLikeThePlatformDialog) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  RECT window;
  dialog.GetWindowRect(&window);
  // A point of the system caption stays the system's answer; no buttons.
  POINT inCaption{(window.left + window.right) / 2, window.top + 5};
  // The expected value is asked from the system's own procedure for the same point, so the test
  // doesn't depend on which hit code that is.
  EXPECT_EQ(::DefWindowProc(dialog.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inCaption.x, inCaption.y)),
            dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inCaption.x, inCaption.y)));
  CJX_UniButton* close = nullptr;
  EXPECT_FALSE(dialog.GetCaptionButton(JXBDLG_FLG_CLOSE_BUTTON, &close, nullptr));
  // GetWindowRgn needs an existing region to copy into, hence the empty one. It returns ERROR if
  // the window has no region, which here means the dialog wasn't shaped.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ERROR, ::GetWindowRgn(dialog.m_hWnd, region));
  ::DeleteObject(region);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, AnchoredChildrenFollowTheClientSize) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  RECT client;
  dialog.GetClientRect(&client);
  HWND a = ::GetDlgItem(dialog.m_hWnd, kItemA);
  HWND b = ::GetDlgItem(dialog.m_hWnd, kItemB);
  // Gives a child's rectangle in the dialog's client coordinates, the ones the anchors use. The
  // rectangle is converted as two points, its top-left and bottom-right corners.
  auto rectOf = [&](HWND h) {
    RECT r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT ra = rectOf(a), rb = rectOf(b);
  // The entry without a window carries the client rectangle that belongs to the children's
  // rectangles. All three are measured before the resize, so growth can be counted from them.
  dialog.AddAnchorItem(CJXAnchorItem{nullptr, client, 0});
  dialog.AddAnchorItem(CJXAnchorItem{a, ra, JXANCHOR_MOVE_RIGHT | JXANCHOR_MOVE_DOWN});
  dialog.AddAnchorItem(CJXAnchorItem{b, rb, JXANCHOR_WIDEN});
  RECT window;
  dialog.GetWindowRect(&window);
  dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left + 40, window.bottom - window.top + 20,
                      SWP_NOMOVE | SWP_NOZORDER);
  RECT na = rectOf(a), nb = rectOf(b);
  // The window grows by 40 by 20 and its frame stays the same, so the client grows by as much.
  // Item A moves by both amounts and keeps its size. Item B keeps its left edge and its height,
  // and only its right edge moves, by 40.
  EXPECT_EQ(ra.left + 40, na.left);
  EXPECT_EQ(ra.top + 20, na.top);
  EXPECT_EQ(ra.right - ra.left, na.right - na.left);
  EXPECT_EQ(rb.left, nb.left);
  EXPECT_EQ(rb.right + 40, nb.right);
  EXPECT_EQ(rb.bottom - rb.top, nb.bottom - nb.top);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, SpaceGoesToTheKeyHandlerFirst) {
  struct Case {
    const char* name;
    DWORD flags;
    bool answer;
    bool consumed;
    size_t asked;
  };
  // The last case would take the key if asked. That nobody asks shows that the flag decides, not
  // the handler.
  const Case cases[] = {
      {"handled keys, control key taken", JXBDLG_FLG_HANDLE_KEYS, true, true, 1},
      {"handled keys, control key declined", JXBDLG_FLG_HANDLE_KEYS, false, false, 1},
      {"keys not handled", 0, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    beauty_base_test::KeyDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplateId));
    dialog.ApplyDialogInit(c.flags, static_cast<COLORREF>(-1));
    dialog.answer = c.answer;
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, kItemB));
    // The message is handed straight to the pre-translation step and isn't posted, so the result
    // doesn't depend on the message queue.
    MSG msg{::GetDlgItem(dialog.m_hWnd, kItemB), WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
    BOOL consumed = dialog.PreTranslateMessage(&msg);
    // The return value is checked only where the control took the key. For the other cases the
    // test leaves it open and relies on the number of questions.
    if (c.consumed) {
      EXPECT_TRUE(consumed);
    }
    // Must stop the case on a mismatch, because the next check reads the first entry.
    ASSERT_EQ(c.asked, dialog.asked.size());
    if (c.asked) {
      EXPECT_EQ(kItemB, dialog.asked[0]);
    }
    // Other keys never reach the control key handler.
    MSG other{msg.hwnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    dialog.PreTranslateMessage(&other);
    EXPECT_EQ(c.asked, dialog.asked.size());
    dialog.DestroyWindow();
  }
}

TEST_F(BeautyDialogTest, RoutedMessagesGoToDesignerListenersFirst) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  beauty_base_test::MessageListener first, second;
  first.handled = WM_CLOSE;
  first.result = 77;
  dialog.AddListener(&first, JxDesignerEvent::kWindowMessage);
  // Mask 0 hears all designer events, so this listener would notice a WM_CLOSE that the first one
  // let through.
  dialog.AddListener(&second, 0);

  // Without the routing flag nobody hears the window's messages.
  dialog.SendMessage(WM_APP + 3);
  EXPECT_TRUE(first.seen.empty());

  dialog.ApplyDialogInit(JXBDLG_FLG_ROUTE_MESSAGES, static_cast<COLORREF>(-1));
  // The listener's 77 comes back as the result of the message itself, and the dialog's own closing
  // is left out.
  EXPECT_EQ(77, dialog.SendMessage(WM_CLOSE));
  // Lets queued messages run before the window is checked, so a close that was merely put off
  // would be noticed as well.
  JxPumpMessages();
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
  EXPECT_TRUE(dialog.IsWindowVisible());
  // The first listener answered, so the second one never saw WM_CLOSE.
  EXPECT_EQ(std::vector<UINT>{}, [&] {
    std::vector<UINT> closes;
    for (UINT m : second.seen)
      if (m == WM_CLOSE) closes.push_back(m);
    return closes;
  }());
  // The listeners are declared after the dialog and so are destroyed before it. Taking them out
  // first also keeps the messages of the window's destruction from reaching them.
  dialog.RemoveListener(&first);
  dialog.RemoveListener(&second);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, WheelTurnsAreForwardedToTheWindowUnderTheCursor) {
  WNDCLASS wc{};
  wc.lpfnWndProc = beauty_base_test::WheelProbeProc;
  wc.lpszClassName = "BeautyWheelProbe";
  ::RegisterClass(&wc);
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // The probe covers x from 100 to 149 and y from 40 to 69 of the client, so the point (110, 50)
  // falls on it.
  HWND probe = ::CreateWindowEx(0, "BeautyWheelProbe", "", WS_CHILD | WS_VISIBLE, 100, 40, 50, 30, dialog.m_hWnd,
                                nullptr, nullptr, nullptr);
  POINT p{110, 50};
  ::ClientToScreen(dialog.m_hWnd, &p);
  beauty_base_test::g_wheelSeen.clear();

  // A wheel message has its position in screen coordinates, hence the conversion above, and its
  // turn in the high word. Without the reflect flag nothing may arrive at the probe.
  dialog.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(p.x, p.y));
  EXPECT_TRUE(beauty_base_test::g_wheelSeen.empty());

  dialog.ApplyDialogInit(JXBDLG_FLG_MOUSE_REFLECT, static_cast<COLORREF>(-1));
  dialog.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(p.x, p.y));
  ASSERT_EQ(1u, beauty_base_test::g_wheelSeen.size());
  // The forwarded message carries the turn as the whole signed value. In the original message,
  // -120 sits in the high word as 0xFF88; here it can be read without unpacking.
  EXPECT_EQ(-120, static_cast<int>(static_cast<LONG_PTR>(beauty_base_test::g_wheelSeen[0])));
  ::DestroyWindow(probe);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, SkinLoadResultShowsTheTextsAndEndsTheDialog) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // Success returns 1 and ignores both texts, so no message box appears.
  EXPECT_EQ(1, dialog.HandleSkinLoadResult(true, 3, "never", "shown"));
  EXPECT_TRUE(JxMessageBoxLog().empty());
  // Failure returns 0 and shows the two texts joined into one. With 1 as the second argument the
  // dialog stays visible.
  EXPECT_EQ(0, dialog.HandleSkinLoadResult(false, 1, "Skin ", "missing"));
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  EXPECT_EQ("Skin missing", JxMessageBoxLog()[0].text);
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_EQ(0, dialog.HandleSkinLoadResult(false, 2, "quiet", ""));
  // The log still holds the earlier box, so a count of 1 means that this call added none. The
  // dialog is hidden this time.
  EXPECT_EQ(1u, JxMessageBoxLog().size());
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, DestroyDeletesTheCreatedControlsOnce) {
  int deaths = 0;
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // The dialog takes over both objects; the test never deletes them itself.
  auto* one = new beauty_base_test::Counted(&deaths);
  auto* two = new beauty_base_test::Counted(&deaths);
  // Null is refused with false. Adding a known object again reports true, since the object is in
  // the list.
  EXPECT_FALSE(dialog.AddCreatedControl(nullptr));
  EXPECT_TRUE(dialog.AddCreatedControl(one));
  EXPECT_TRUE(dialog.AddCreatedControl(two));
  EXPECT_TRUE(dialog.AddCreatedControl(one));  // already there: not added twice
  dialog.DestroyWindow();
  // Checked while the dialog object still exists, so the deletion must have come from destroying
  // the window. Two deaths for three successful adds show that the repeated object was deleted
  // once.
  EXPECT_EQ(2, deaths);
}

TEST_F(BeautyDialogTest, DialogSkinRecordAppliesOnlyItsOptions) {
  struct Case {
    const char* name;
    DWORD options;
    DWORD skinFlags;
    bool sized;
    int captionBar;
    bool shaped;
  };
  const Case cases[] = {
      {"no options", JXBDLG_OPT_NONE, 0, false, 19, false},
      {"init", JXBDLG_OPT_INIT, JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_HANDLE_FOCUS, false, 19, false},
      {"move window and caption bar", JXBDLG_OPT_MOVEWINDOW | JXBDLG_OPT_CAPTIONBARHEIGHT, 0, true, 12, false},
      {"round corners", JXBDLG_OPT_REGIONCORNERS, 0, false, 19, true},
  };
  // One record with all its values filled in serves each case, and only the options change. A
  // value that takes effect without its option is thus noticed, for instance a caption bar of 12
  // where 19 is expected.
  CJXDialogSkinInfo info;
  info.dwSkinFlags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_HANDLE_FOCUS;
  info.crBackground = RGB(1, 2, 3);
  info.rcWindow = RECT{0, 0, 250, 150};
  info.nCaptionBarHeight = 12;
  info.sizeRegionCorners = SIZE{20, 20};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJX_BeautyDialog dialog(kTemplateId, nullptr);
    ASSERT_TRUE(dialog.Create(kTemplateId));
    RECT before;
    dialog.GetWindowRect(&before);
    info.dwOptions = c.options;
    // Applying a record succeeds even if its options ask for nothing.
    EXPECT_TRUE(dialog.ApplyDialogSkin(&info));
    EXPECT_EQ(c.skinFlags, dialog.GetSkinFlags());
    // Without the init option neither the flags nor the colour are taken over; the colour stays at
    // -1, which means none.
    EXPECT_EQ(c.options & JXBDLG_OPT_INIT ? RGB(1, 2, 3) : static_cast<COLORREF>(-1), dialog.GetBackgroundColor());
    RECT after;
    dialog.GetWindowRect(&after);
    // Only the width and height of the record's rectangle matter: its left edge is 0, yet the
    // window keeps its place while its width becomes 250.
    EXPECT_EQ(c.sized ? 250 : before.right - before.left, after.right - after.left);
    EXPECT_EQ(before.left, after.left);  // never moved
    EXPECT_EQ(c.captionBar, dialog.GetCaptionBarHeight());
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(c.shaped, ::GetWindowRgn(dialog.m_hWnd, region) != ERROR);
    ::DeleteObject(region);
    dialog.DestroyWindow();
  }
  CJX_BeautyDialog dialog;
  // A missing record is refused with false, here on a dialog that has no window.
  EXPECT_FALSE(dialog.ApplyDialogSkin(nullptr));
}

TEST_F(BeautyDialogTest, TemplateInMemoryCarriesTheTemplateFont) {
  // The settings are shared by the whole program, so they are put back at the end for the tests
  // that follow.
  JXTemplateFontSettings saved = GetTemplateFontSettings();
  struct Case {
    const char* name;
    int mode;
    const char* face;
  };
  const Case cases[] = {
      {"font mode never: the resource template", -1, nullptr},
      {"font mode always: the template font", 1, "Verdana"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JXTemplateFontSettings settings = saved;
    settings.mode = c.mode;
    // Both cases name the same face and differ only in the mode, so mode -1 has to leave the named
    // font unused.
    std::snprintf(settings.face, sizeof(settings.face), "%s", "Verdana");
    // Must come before the dialog is created, because its controls already have their font when
    // the test asks for it.
    SetTemplateFontSettings(settings);
    CJX_BeautyDialog dialog(kTemplateId, nullptr, JXBDLG_DLGFLAG_TEMPLATE_IN_MEMORY | JXBDLG_DLGFLAG_RESCALE);
    ASSERT_TRUE(dialog.Create(kTemplateId));
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(::GetDlgItem(dialog.m_hWnd, kItemB), WM_GETFONT, 0, 0));
    // A control that uses the system font may answer null. The structure then stays zeroed with an
    // empty face name, which also counts as not being the template font.
    LOGFONT lf{};
    if (font) ::GetObject(font, sizeof(lf), &lf);
    if (c.face)
      EXPECT_STREQ(c.face, lf.lfFaceName);
    else
      EXPECT_STRNE("Verdana", lf.lfFaceName);
    dialog.DestroyWindow();
  }
  SetTemplateFontSettings(saved);
}
