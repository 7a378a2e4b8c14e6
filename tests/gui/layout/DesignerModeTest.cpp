// The designer mode of a skinned dialog and its Info window, driven as a
// developer does: Ctrl+Shift+F12 in the dialog, clicks on the Info window's
// buttons, values typed into its property list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/designer/DesignerTestSupport.h"
#include "gui/layout/CJX_BeautyDialogDesignerInfo.h"
#include "gui/layout/CJX_BeautyDialogDesignerMode.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/mfc/Wnd.h"

namespace {

// The frame colour of controls that are not current. Reading it back from the pixels is how the
// tests see the frames.
constexpr COLORREF kPlain = RGB(0x10, 0x10, 0x80);
constexpr COLORREF kCurrent = RGB(0xF0, 0, 0);
// The result of position 100,20 and size 60x30, which CreateButton types in.
constexpr RECT kMadeRect = {100, 20, 160, 50};

// A QRgb keeps red in the high colour byte and a COLORREF in the low one, so the channels are
// moved one by one and the alpha is dropped.
COLORREF ToColor(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }
bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != 0; }

// Counts only event 2, which the mode sends when it has redrawn.
class RedrawCounter : public CJX_BeautyDialogDesignerListener {
 public:
  int redrawn = 0;
  void OnDesignerEvent2(CJX_Sender*) override { ++redrawn; }
};

// Builds a skinned dialog from an ini file written here and drives it by simulated input. The
// clock is manual, so click timing and timers advance only when a test says so.
class DesignerMode : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    // A fixed screen leaves room to the right of the dialog, where the Info window is expected.
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    designertest::PrepareDialogTemplate();
    folder = designertest::MakeSkinFolder("designer-mode");
    designertest::WriteText(folder + "controls.ini", designertest::ControlTemplateText());
    designertest::WriteText(folder + "dlg.ini",
                            "[dialog]\nname = Main\ntext = Designer\ncontrolTemplateFile = controls.ini\n"
                            "template = Dlg\nposition = 0, 0, 220, 160\n\n"
                            "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\n"
                            "position = 10, 10, 70, 30\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP\n");
    dialog = std::make_unique<designertest::TestDialog>();
    ASSERT_TRUE(dialog->Create(designertest::kTemplateId));
    // The entries tie names to control ids and are in place before the ini is loaded, whose
    // section [IDC_PUSH] is found by name. 303 gets a name but no section of its own.
    dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
    dialog->AddControlEntry("IDC_LABEL", 303, nullptr, nullptr);
    ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "dlg.ini", dialog.get()));
    dialog->SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dialog->SetFocus();
    Pump();
    // Drops whatever loading reported, so a test can count the boxes of its own steps.
    JxClearMessageBoxLog();
  }
  void TearDown() override {
    // One test destroys the dialog's window itself, so this call may find it already gone.
    dialog->DestroyWindow();
    dialog.reset();
    JxSetDialogTemplateFolder("");
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    // The manual clock is global and has to be switched back, or later tests would wait on a clock
    // that stands still.
    JxUseManualClock(false);
  }

  // The program's loop: a message passes the pre-translation of its window
  // and of the window's parents first.
  static void Pump() {
    MSG msg;
    // The bound ends the loop even if handlers keep posting new messages.
    for (int guard = 0; guard < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      bool taken = false;
      // Climbs from the target window to its parents until one of them takes the message. Only
      // windows with an attached CWnd object are asked, and a message without a window skips the
      // climb. The designer key works this way even when the focus is in a child control.
      for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg);
      if (taken) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  // The queue is emptied after the press and again after the release, so each is fully handled
  // before the next input.
  static void Key(int vk) {
    JxInputKey(vk, true);
    Pump();
    JxInputKey(vk, false);
    Pump();
  }
  // The point is given in the window's client coordinates and turned into screen coordinates,
  // which the input functions expect. The move comes first so that the window under the pointer is
  // known before the button goes down.
  static void ClickClient(HWND window, POINT at) {
    ::ClientToScreen(window, &at);
    JxInputMouseMove(at);
    Pump();
    JxInputMouseButton(at, VK_LBUTTON, true);
    Pump();
    JxInputMouseButton(at, VK_LBUTTON, false);
    Pump();
  }
  // The key toggles the mode. Control and Shift must still be down while F12 is handled, so they
  // are released only after Key has emptied the queue.
  void PressDesignerKey() {
    JxInputKey(VK_CONTROL, true);
    JxInputKey(VK_SHIFT, true);
    Key(VK_F12);
    JxInputKey(VK_SHIFT, false);
    JxInputKey(VK_CONTROL, false);
    Pump();
  }
  // Null while the mode is off. List, Hint, Click and EditRow go through it, so they need the mode
  // to be on.
  CJX_BeautyDialogDesignerInfo* Info() { return dialog->GetInfoWindow(); }
  HWND List() { return Info()->GetDlgItem(CJX_BeautyDialogDesignerInfo::kListId)->GetSafeHwnd(); }
  std::string Hint() {
    char text[256] = {};
    ::GetDlgItemText(Info()->GetSafeHwnd(), CJX_BeautyDialogDesignerInfo::kHintId, text, sizeof text);
    return text;
  }
  void Click(UINT id) {
    HWND button = ::GetDlgItem(Info()->GetSafeHwnd(), static_cast<int>(id));
    RECT r{};
    ::GetClientRect(button, &r);
    ClickClient(button, POINT{r.right / 2, r.bottom / 2});
    // Moves time on so the next click isn't joined with this one into a double click, and lets due
    // timers run.
    JxAdvanceClock(1000);
    Pump();
  }
  // Edits a value of the property list in place: two slow clicks on the
  // row's value, the text, Enter.
  void EditRow(int row, const std::string& text) {
    ::SendMessage(List(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);  // the user scrolls to it
    RECT cell{};
    // On the way in, top names the subitem, here 0 for the value column, and left names the part
    // wanted, where 0 is the whole cell. The call then overwrites the structure with the
    // rectangle.
    cell.top = 0;
    ASSERT_TRUE(::SendMessage(List(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
    const POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    // The first click selects the row and the second opens the editor. Between them the double
    // click time must pass, or the pair would count as a double click.
    for (int click = 0; click < 2; ++click) {
      ClickClient(List(), at);
      JxAdvanceClock(GetDoubleClickTime() + 10);
      Pump();
    }
    HWND editor = reinterpret_cast<HWND>(::SendMessage(List(), LVM_GETEDITCONTROL, 0, 0));
    // The editor exists only while a value is being edited. A failure here leaves only this
    // helper, and the calling test goes on.
    ASSERT_NE(editor, nullptr) << "row " << row;
    ::SendMessage(editor, EM_SETSEL, 0, -1);
    // Removes the selected old value, so the typed text replaces it instead of being added.
    Key(VK_DELETE);
    JxTypeText(text);
    Key(VK_RETURN);
    JxAdvanceClock(1000);
    Pump();
  }
  // The focus may sit on the dialog itself or in one of its children, and both count.
  bool InDialog(HWND w) { return w && (w == dialog->GetSafeHwnd() || ::IsChild(dialog->GetSafeHwnd(), w)); }
  COLORREF DialogPixel(int x, int y) { return ToColor(JxReadWindowPixels(dialog->GetSafeHwnd(), true).pixel(x, y)); }
  RECT ChildRect(int id) { return designertest::ChildRect(::GetDlgItem(dialog->GetSafeHwnd(), id)); }
  // The first button opens the creation form and, pressed again, confirms it. Rows 0, 2, 3 and 4
  // are name, template, position and size. The form must not be open already, or the first click
  // would try to create at once.
  void CreateButton(const std::string& name) {
    Click(CJX_BeautyDialogDesignerInfo::kFirstButtonId);
    EditRow(0, name);
    EditRow(2, "Btn");
    EditRow(3, "100,20");
    EditRow(4, "60x30");
    Click(CJX_BeautyDialogDesignerInfo::kFirstButtonId);
  }

  std::string folder;
  std::unique_ptr<designertest::TestDialog> dialog;
};

TEST_F(DesignerMode, TheKeyOpensTheInfoWindowBesideTheDialogAndFramesEveryKnownControl) {
  PressDesignerKey();
  ASSERT_TRUE(dialog->IsDesignerModeOn());
  ASSERT_NE(Info(), nullptr);
  char title[16] = {};
  ::GetWindowText(Info()->GetSafeHwnd(), title, sizeof title);
  EXPECT_STREQ(title, "Info");
  RECT d{}, i{};
  dialog->GetWindowRect(&d);
  // The Info window stands flush against the dialog's right edge, 200 wide and as high as the
  // dialog.
  Info()->GetWindowRect(&i);
  EXPECT_EQ(i.left, d.right);
  EXPECT_EQ(i.right, d.right + 200);
  EXPECT_EQ(i.top, d.top);
  EXPECT_EQ(i.bottom, d.bottom);
  EXPECT_TRUE(InDialog(::GetFocus()));

  // The skinned button and the static taken over by its name are framed, with
  // five-pixel corner handles, and so is the client area.
  for (int id : {300, 303}) {
    const RECT r = ChildRect(id);
    // Three points per control: the left edge at half height lies on the frame line, and the other
    // two lie inside the handles at the top left and bottom right corners.
    EXPECT_EQ(DialogPixel(r.left, (r.top + r.bottom) / 2), kPlain) << id;
    EXPECT_EQ(DialogPixel(r.left + 4, r.top + 2), kPlain) << id;
    EXPECT_EQ(DialogPixel(r.right - 5, r.bottom - 3), kPlain) << id;
  }
  // The left edge of the client area at half of its height of 160.
  EXPECT_EQ(DialogPixel(0, 80), kPlain);
  // 301 was given no entry, so the designer knows no name for it and must leave it unframed.
  EXPECT_NE(DialogPixel(ChildRect(301).left, ChildRect(301).top + 3), kPlain) << "a window without a name";

  PressDesignerKey();
  EXPECT_FALSE(dialog->IsDesignerModeOn());
  EXPECT_EQ(Info(), nullptr);
  const RECT r = ChildRect(300);
  // The frame has to vanish with the mode, so the same point is read once more.
  EXPECT_NE(DialogPixel(r.left, (r.top + r.bottom) / 2), kPlain);
}

TEST_F(DesignerMode, WithoutACurrentControlTheListShowsTheDialog) {
  PressDesignerKey();
  ASSERT_NE(Info(), nullptr);
  // With no control selected, the list falls back to the properties of the dialog.
  EXPECT_EQ(Info()->GetModeFlags(), JXBDI_INFO | JXBDI_SHOWS_DIALOG);
  RECT client{};
  // Row 3 shows the screen position of the client area's corner, which is worked out here because
  // it depends on the dialog's borders.
  dialog->GetClientRect(&client);
  POINT origin{0, 0};
  ::ClientToScreen(dialog->GetSafeHwnd(), &origin);
  const struct {
    int row;
    std::string value;
  } rows[] = {
      {0, "Main"},
      {1, ""},
      {2, "Dlg"},
      {3, "[" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + "]"},
      {4, "220 x 160"},
      {5, "220 x 160"},
      {9, "Designer"},
      {12, "0"},
      {14, "controls.ini"},
      {17, folder},
      {18, "dlg.ini"},
  };
  for (const auto& r : rows) EXPECT_EQ(Info()->GetValue(r.row), r.value) << r.row;
  EXPECT_EQ(static_cast<const char*>(Info()->GetList().GetItemText(4, 1)), std::string("Size:"));
  // The labels stand on the left, the values on the right.
  int order[2] = {};
  ::SendMessage(List(), LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order));
  // Column 1 with the labels is shown first. A list view edits only column 0 in place, so the
  // values have to live there although they appear on the right.
  EXPECT_EQ(order[0], 1);
}

TEST_F(DesignerMode, ANewControlIsCreatedFromTheTypedPropertiesAndBecomesCurrent) {
  PressDesignerKey();
  Click(CJX_BeautyDialogDesignerInfo::kFirstButtonId);
  EXPECT_EQ(Info()->GetModeFlags() & 0x0F, JXBDI_CREATION);
  // What a new form contains. The template is the one value the user must supply.
  const char* defaults[] = {"IDC_NEW", "unknown", "<required>", "[0, 0]", "50 x 50", "", "", "", "", "",
                            "WS_CHILD | WS_VISIBLE", ""};
  for (int row = 0; row < 12; ++row) EXPECT_EQ(Info()->GetValue(row), defaults[row]) << row;

  // Typed values are stored in their own form.
  const struct {
    // What was typed is parsed and written back in one form. A lone "7" becomes [7, 0], the
    // missing coordinate counting as zero.
    int row;
    const char* typed;
    const char* stored;
  } typed[] = {{3, "10,20", "[10, 20]"}, {3, "7", "[7, 0]"}, {4, "40x30", "40 x 30"}};
  for (const auto& t : typed) {
    EditRow(t.row, t.typed);
    EXPECT_EQ(Info()->GetValue(t.row), t.stored) << t.typed;
  }
  Click(CJX_BeautyDialogDesignerInfo::kFirstButtonId);
  // Name, position and size are acceptable by now, so the template still reading "<required>" is
  // what blocks the creation.
  EXPECT_EQ(Hint(), "Creation of the control rejected. Possibly, wrong parameter.") << "no template yet";

  // Cancels the rejected form, because CreateButton starts by opening a new one.
  Click(CJX_BeautyDialogDesignerInfo::kSecondButtonId);
  CreateButton("IDC_MADE");
  EXPECT_EQ(Hint(), "Control successfully created.");
  const int id = dialog->GetControlId("IDC_MADE");
  // The dialog picks the id itself, so the test asks for it by name.
  ASSERT_GT(id, 0);
  HWND made = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(SameRect(designertest::ChildRect(made), kMadeRect));
  // After a success the window leaves creation and shows the new control, which has become the
  // current one.
  EXPECT_EQ(Info()->GetModeFlags(), JXBDI_INFO | JXBDI_SHOWS_CONTROL);
  EXPECT_EQ(Info()->GetValue(0), "IDC_MADE");
  EXPECT_EQ(Info()->GetValue(1), "CJX_UniButton");
  EXPECT_EQ(Info()->GetValue(6), "1");
  // The new control is framed red, every other one dark blue.
  EXPECT_EQ(DialogPixel(100, 35), kCurrent);
  const RECT label = ChildRect(303);
  EXPECT_EQ(DialogPixel(label.left, (label.top + label.bottom) / 2), kPlain);
}

TEST_F(DesignerMode, CreationIsRefusedForBadProperties) {
  PressDesignerKey();
  const struct {
    int row;
    const char* value;
    // Bad input is caught in one of two places: when the edit ends, where the old value returns,
    // or only when the creation is confirmed.
    bool editRefused;  // refused as typed; else the creation is refused
  } cases[] = {
      {0, "IDC_PUSH", true},  // a name the dialog knows
      {2, "NoSuchTemplate", true},
      {1, "CJX_UniButton", true},  // rows without a meaning here
      {6, "1", true},
      {0, "", false},
      {10, "", false},  // style 0
      {4, "0 x 50", false},
      {4, "50 x 0", false},
  };
  for (const auto& c : cases) {
    Click(CJX_BeautyDialogDesignerInfo::kFirstButtonId);
    // A valid template is set first, so that the value under test is the only reason for a
    // refusal.
    EditRow(2, "Btn");
    const std::string before = Info()->GetValue(c.row);
    EditRow(c.row, c.value);
    if (c.editRefused) {
      EXPECT_EQ(Hint(), "The value is invalid.") << c.row << " " << c.value;
      EXPECT_EQ(Info()->GetValue(c.row), before);
    } else {
      // The count shows that a rejected creation leaves no half-made control in the dialog.
      const int count = dialog->GetControlCount();
      Click(CJX_BeautyDialogDesignerInfo::kFirstButtonId);
      EXPECT_EQ(Hint(), "Creation of the control rejected. Possibly, wrong parameter.") << c.row << " " << c.value;
      EXPECT_EQ(dialog->GetControlCount(), count);
      // The form stays open after a rejection so the user can correct it. It must be cancelled
      // below before the next round can open its own.
      EXPECT_EQ(Info()->GetModeFlags() & 0x0F, JXBDI_CREATION);
    }
    Click(CJX_BeautyDialogDesignerInfo::kSecondButtonId);  // Cancel
    EXPECT_EQ(Info()->GetModeFlags() & 0x0F, JXBDI_INFO);
  }
}

TEST_F(DesignerMode, EditsOfTheCurrentControlGoToItsWindowAtOnce) {
  PressDesignerKey();
  CreateButton("IDC_MADE");
  HWND made = ::GetDlgItem(dialog->GetSafeHwnd(), dialog->GetControlId("IDC_MADE"));
  ASSERT_NE(made, nullptr);

  EditRow(3, "30, 40");
  EditRow(4, "20 x 10");
  // Position 30, 40 and size 20 by 10 give right 50 and bottom 50. The two edits are applied one
  // after the other, each keeping what the other set.
  const RECT moved = {30, 40, 50, 50};
  EXPECT_TRUE(SameRect(designertest::ChildRect(made), moved));
  EXPECT_EQ(Info()->GetValue(3), "[30, 40]");

  EditRow(9, "Press");
  // The permanent map gives the object attached to the window, and the cast shows that the
  // template really made a CJX_UniButton.
  auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(made));
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->GetText(), "Press");
  EXPECT_EQ(Info()->GetValue(9), "Press");

  // A template of another class is refused; the name row is not edited here.
  EditRow(2, "Fader");
  // The list shows the value in force, so a refused edit falls back to the old one.
  EXPECT_EQ(Info()->GetValue(2), "Btn");
  EditRow(0, "IDC_OTHER");
  EXPECT_EQ(Info()->GetValue(0), "IDC_MADE");

  // A style replaces every style bit: without WS_VISIBLE the control hides.
  EditRow(10, "*WS_CHILD");
  // The whole style word is compared, which shows that no bit of the earlier style was left over.
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(made, GWL_STYLE)), static_cast<DWORD>(WS_CHILD));
  EXPECT_FALSE(::IsWindowVisible(made));
}

TEST_F(DesignerMode, DialogEditsResizeInPlaceAndAFileChangeTellsTheUserOnce) {
  PressDesignerKey();
  RECT before{};
  dialog->GetWindowRect(&before);
  EditRow(4, "300 x 200");
  RECT after{};
  dialog->GetWindowRect(&after);
  // Only the size was edited, so the upper left corner has to stay where it was.
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(Info()->GetValue(5), "300 x 200");  // the client area

  EditRow(9, "Renamed");
  char text[32] = {};
  ::GetWindowText(dialog->GetSafeHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "Renamed");

  EditRow(16, "general.ini");
  // Exactly one box: the size and text edits before took effect at once and raised none.
  ASSERT_EQ(JxMessageBoxLog().size(), 1u);
  EXPECT_EQ(JxMessageBoxLog()[0].text,
            "The dialog characteristics have been updated successfully. Please, save changes and restart dialog "
            "for verification.");
  EXPECT_EQ(Info()->GetValue(16), "general.ini");
}

TEST_F(DesignerMode, TabGoesToTheDialogCloseIsIgnoredAndExitEndsTheMode) {
  PressDesignerKey();
  ::SetFocus(List());
  Key(VK_TAB);
  EXPECT_TRUE(InDialog(::GetFocus()));
  ::PostMessage(Info()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  Pump();
  ASSERT_NE(Info(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(Info()->GetSafeHwnd()));
  // Kept now, because Info() is null once the mode has ended and the handle is needed to check
  // that the window is gone.
  HWND info = Info()->GetSafeHwnd();
  // Outside creation the second button ends the mode. While a form is open the same button only
  // cancels it.
  Click(CJX_BeautyDialogDesignerInfo::kSecondButtonId);
  EXPECT_FALSE(dialog->IsDesignerModeOn());
  EXPECT_EQ(Info(), nullptr);
  EXPECT_FALSE(::IsWindow(info));
}

TEST_F(DesignerMode, SwitchingOnTwiceKeepsOneInfoWindowAndRedrawsOnlyTellWhileOn) {
  RedrawCounter counter;
  dialog->AddListener(&counter, 0);
  // SetMode returns the state before the call: false at the first switch, true at the second.
  EXPECT_FALSE(dialog->SetMode(true));
  CJX_BeautyDialogDesignerInfo* first = Info();
  EXPECT_TRUE(dialog->SetMode(true));
  EXPECT_EQ(Info(), first);
  ASSERT_NE(dialog->GetBackupState(), nullptr);
  // The backup state exists as soon as the mode is on, but holds nothing yet, and -1 means that no
  // state is current.
  EXPECT_EQ(dialog->GetBackupState()->GetCount(), 0);
  EXPECT_EQ(dialog->GetBackupState()->GetCurrent(), -1);
  // The second switch changes nothing and so must not send another redraw event.
  EXPECT_EQ(counter.redrawn, 1);
  dialog->SetMode(false);
  counter.redrawn = 0;
  // The redraw itself still succeeds with the mode off. Only the event to the designer's listeners
  // is left out.
  EXPECT_TRUE(dialog->Redraw(true));
  EXPECT_EQ(counter.redrawn, 0);
  // The counter is a local, while the dialog lives until TearDown and would keep a pointer to it.
  dialog->RemoveListener(&counter);
}

TEST_F(DesignerMode, ClosingTheDialogEndsTheMode) {
  PressDesignerKey();
  // Read before the dialog goes, since afterwards only the bare handle can show whether the Info
  // window went with it.
  HWND info = Info()->GetSafeHwnd();
  dialog->DestroyWindow();
  EXPECT_FALSE(::IsWindow(info));
}

}  // namespace
