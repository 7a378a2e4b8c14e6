// Loading dialog skins: the [dialog] section, control sections, creation of
// controls by class name, alignment rules and the generated file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "DesignerTestSupport.h"
#include <QImage>
#include <QRect>
#include "gui/controls/dib/CJX_DIBList.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/factory/CJX_ControlFactory.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/datetime/CJX_DateTimeCtrl.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/controls/list/CJX_ListCtrl.h"
#include "gui/controls/pointfield/CJX_PointField.h"
#include "gui/controls/status/CJX_StatusBarCtrl.h"
#include "gui/controls/tab/CJX_TabCtrl.h"
#include "gui/controls/listbox/CJX_ListBox.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/layout/CJXStringAndIntTable.h"
#include "platform/win/AtomicFile.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"


// Gives each test a new dialog made from the test template, a skin folder that already holds
// controls.ini, and a listener that records the load events. Tests write a dialog file with Load
// and then ask the dialog what became of its sections.
class DesignerLoad : public ::testing::Test {
 protected:
  // The presenter and the screen are chosen before a window exists, and windows left on the thread
  // are destroyed first, so that every test starts from the same state. The template folder must
  // be prepared before the dialog is created from it.
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    designertest::PrepareDialogTemplate();
    folder = designertest::MakeSkinFolder("skin");
    designertest::WriteText(folder + "controls.ini", designertest::ControlTemplateText());
    dialog = std::make_unique<designertest::TestDialog>();
    DLGTEMPLATE probe;
    std::string error;
    // The template is read once by itself, so that an error in it is reported with its text;
    // Create alone would only say that it failed.
    ASSERT_TRUE(JxLoadDialogTemplate(designertest::kTemplateId, &probe, &error)) << error;
    ASSERT_TRUE(dialog->Create(designertest::kTemplateId));
    dialog->AddListener(&listener, 0);
  }
  // The listener is detached first, since destroying the dialog can raise events. As a member
  // declared after the dialog it would also be destroyed before it, if the dialog were not reset
  // here.
  void TearDown() override {
    dialog->RemoveListener(&listener);
    dialog->DestroyWindow();
    dialog.reset();
    // The template folder is a global setting; tests that point it to their own folder rely on
    // this line to undo that.
    JxSetDialogTemplateFolder("");
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // Writes the text into the skin folder and loads it at once. Loading under the same file name
  // again overwrites the former skin, which the tests for repeated loads make use of. The last
  // argument is the window the skin is applied to.
  bool Load(const std::string& text, const std::string& file = "dlg.ini") {
    designertest::WriteText(folder + file, text);
    return dialog->LoadFromIni(folder.c_str(), file.c_str(), dialog.get());
  }
  // An unknown name is recorded as a failure but does not stop the test, because a fatal check
  // cannot be used in a function that returns a value. The caller then gets a record with its
  // initial values.
  DesignerControlInfo Info(const char* name) {
    DesignerControlInfo info;
    EXPECT_GE(dialog->FindControlInfo(name, &info), 0) << name;
    return info;
  }

  // Ends with a separator, because file names are appended to it directly.
  std::string folder;
  std::unique_ptr<designertest::TestDialog> dialog;
  designertest::RecordingListener listener;
};

// A section that lacks a required key still gets its record and its index, and the load still
// succeeds; only the valid flag tells. Subclass mode needs a type and a template, create mode a
// style and a position as well.
TEST_F(DesignerLoad, ControlSectionsAreKeptInvalidWhenARequiredKeyIsMissing) {
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[A]\ncreate = Create\ntype = CJX_TabCtrl\ntemplate = Tab\n\n"
                   "[B]\ncreate = create\ntype = CJX_TabCtrl\ntemplate = Tab\nposition = 1, 2, 30, 40\n\n"
                   "[C]\ncreate = subclass\ntype = CJX_TabCtrl\ntemplate = Tab\n\n"
                   "[D]\ncreate = create\ntype = CJX_TabCtrl\ntemplate = Tab\nposition = 1 2 30 40\n"
                   "style = WS_CHILD | WS_VISIBLE\nstyleEx = WS_EX_TRANSPARENT\ntext = Hello\n\n"
                   "[E]\ncreate = subclass\ntype = CJX_TabCtrl\n\n"
                   "[F]\ncreate = create\ntype = CJX_TabCtrl\ntemplate = Tab\nstyle = WS_CHILD\n\n"
                   "[ALIGNMENT0]\nx = y\n\n"
                   "[ALIGNMENT3]\nx = y\n\n"
                   "[Dialog]\nname = other\n"));
  struct Case {
    const char* name;
    bool valid;
    bool create;
  };
  // The rows are in the order of the file, because the record's index follows the order of the
  // sections.
  const Case cases[] = {
      {"A", false, false},           // "Create" is not "create"
      {"B", false, true},            // create mode needs a style
      {"C", true, false},            // subclass mode needs neither style nor position
      {"D", true, true},             //
      {"E", false, false},           // no template
      {"F", false, true},            // create mode needs a position
      {"ALIGNMENT0", false, false},  // not an alignment section: a control without keys
  };
  // Ten sections stand in the file, and three of them give no record: [dialog], [Dialog] in its
  // other spelling, and [ALIGNMENT3]. That leaves A to F and ALIGNMENT0.
  ASSERT_EQ(dialog->GetControlCount(), 7);
  for (int i = 0; i < 7; ++i) {
    DesignerControlInfo info;
    ASSERT_TRUE(dialog->GetControlInfo(i, &info));
    EXPECT_EQ(info.name, cases[i].name);
    EXPECT_EQ(info.valid, cases[i].valid) << cases[i].name;
    EXPECT_EQ(info.create, cases[i].create) << cases[i].name;
  }
  DesignerControlInfo d = Info("D");
  EXPECT_EQ(d.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(d.styleEx, static_cast<DWORD>(WS_EX_TRANSPARENT));
  EXPECT_EQ(d.text, "Hello");
  // The position was written with blanks instead of commas and is read all the same. It holds
  // edges, not sizes: 1 2 30 40 gives right 30 and bottom 40.
  EXPECT_EQ(d.rect.right, 30);
  EXPECT_EQ(d.rect.bottom, 40);
  // A null record is accepted when only the index is wanted; -1 means that there is no such
  // control.
  EXPECT_EQ(dialog->FindControlInfo("ALIGNMENT3", nullptr), -1);
  EXPECT_EQ(dialog->FindControlInfo("Dialog", nullptr), -1);
}

TEST_F(DesignerLoad, EventsComeInLoadOrderAndARefusedSectionIsDropped) {
  // Refusing by type lets one section of the skin fall out while the rest of the load goes on.
  listener.acceptSection = [](const std::string& type) { return type != "CJX_Knob"; };
  ASSERT_TRUE(Load("[dialog]\nname = Test\ncontrolTemplateFile = controls.ini\n\n"
                   "[K]\ncreate = subclass\ntype = CJX_Knob\ntemplate = Tab\n\n"
                   "[T]\ncreate = subclass\ntype = CJX_TabCtrl\ntemplate = Tab\n"));
  // The refused knob is still offered as a section event, but no added event follows it. The
  // dialog and template events come before the sections, and the loaded event closes the list.
  std::vector<std::string> expected = {"dialog:Test", "templates:10", "section:CJX_Knob", "section:CJX_TabCtrl",
                                       "added:T", "loaded"};
  EXPECT_EQ(listener.events, expected);
  // A refused section keeps no index, unlike an invalid one, which stays in the list.
  EXPECT_EQ(dialog->GetControlCount(), 1);
}

TEST_F(DesignerLoad, RefusedFilesFailTheLoad) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
  };
  // A null text means that the file is not written at all. The other two dialog files exist and
  // each name one template file that does not, so the failure has to come from the file they refer
  // to.
  const Case cases[] = {
      {"missing dialog file", "absent.ini", nullptr},
      {"missing control template file", "dlg1.ini", "[dialog]\ncontrolTemplateFile = none.ini\n"},
      {"missing dialog control template file", "dlg2.ini",
       "[dialog]\ncontrolTemplateFile = controls.ini\ndialogControlTemplateFile = none.ini\n"},
  };
  for (const Case& c : cases) {
    if (c.text) designertest::WriteText(folder + c.file, c.text);
    EXPECT_FALSE(dialog->LoadFromIni(folder.c_str(), c.file, dialog.get())) << c.what;
  }
  EXPECT_FALSE(dialog->LoadFromIni(folder.c_str(), "", dialog.get()));
  // This file is readable and refers to no other, so the window passed in is the only reason left
  // for the refusal: a plain CWnd is no dialog.
  designertest::WriteText(folder + "plain.ini", "[dialog]\n");
  CWnd notADialog;
  EXPECT_FALSE(dialog->LoadFromIni(folder.c_str(), "plain.ini", &notADialog));
}

TEST_F(DesignerLoad, DialogTemplateGivesClientSizeAndTextOnlyWhenApplied) {
  struct Case {
    const char* templateLine;
    const char* position;
    bool textSet;
    bool sized;
  };
  // The order of the rows matters. The last one has no template line and goes on with "Btn" from
  // the row before it, which is no dialog template, so neither its text nor its size is applied.
  const Case cases[] = {
      {"template = Dlg\n", "0, 0, 300, 200", true, true},
      {"template = Dlg\n", "0, 0, 0, 0", true, false},  // an empty rectangle keeps the size
      {"template = Btn\n", "0, 0, 310, 210", false, false},  // not a dialog template
      {"", "0, 0, 320, 220", false, false},  // the template stays the last one read
  };
  int n = 0;
  for (const Case& c : cases) {
    // A row before this one may have changed the title, so it is put back for each case.
    dialog->SetWindowText("Designer test");
    // Measured for each row, because the first one leaves the client area at 300 x 200 and the
    // later ones must keep whatever they found.
    RECT before;
    dialog->GetClientRect(&before);
    std::string text = std::string("[dialog]\ncontrolTemplateFile = controls.ini\n") + c.templateLine +
                       "text = Skinned\nposition = " + c.position + "\n";
    // Each row gets a file of its own, dlg0.ini to dlg3.ini. As n is raised here, the messages
    // below count the rows from 1.
    ASSERT_TRUE(Load(text, "dlg" + std::to_string(n++) + ".ini")) << c.templateLine;
    RECT client;
    dialog->GetClientRect(&client);
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), c.textSet ? "Skinned" : "Designer test") << n;
    // The position gives the client area, not the outer window: 0, 0, 300, 200 must lead to a
    // client right of exactly 300.
    EXPECT_EQ(client.right, c.sized ? 300 : before.right) << n;
    EXPECT_EQ(client.bottom, c.sized ? 200 : before.bottom) << n;
  }
}

TEST_F(DesignerLoad, CreateModeButtonWithoutNameTakesTheFirstFreeId) {
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_NEW]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 20, 30, 80, 50\nstyle = WS_CHILD | WS_VISIBLE\ntext = New\n"));
  // The section name was not registered, so the loader picks an id, 101, and registers the name
  // under it.
  EXPECT_EQ(dialog->GetControlId("IDC_NEW"), 101);
  DesignerControlInfo info = Info("IDC_NEW");
  ASSERT_NE(info.window, nullptr);
  EXPECT_EQ(GetDlgCtrlID(info.window), 101);
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(info.control));
  EXPECT_TRUE(info.owned);
  // The child's rectangle has the same edges as the position key, so 20, 30, 80, 50 makes a button
  // 60 wide and 20 high.
  RECT rc = designertest::ChildRect(info.window);
  EXPECT_EQ(rc.left, 20);
  EXPECT_EQ(rc.top, 30);
  EXPECT_EQ(rc.right, 80);
  EXPECT_EQ(rc.bottom, 50);
  // The button keeps the window text it is given for its own drawing.
  EXPECT_STREQ(static_cast<CJX_UniButton*>(info.control)->GetText(), "New");
  // Fatal, because the fifth event is read by index next.
  ASSERT_GE(listener.events.size(), 5u);
  EXPECT_EQ(listener.events[4], "button:IDC_NEW");  // after dialog, templates, section, added
}

TEST_F(DesignerLoad, SubclassModeNeedsARegisteredName) {
  // Ties the name in the skin to item 300 of the dialog template. In subclass mode that is the
  // only way from a section to its window, and it must be known before the load.
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\nposition = 5, 6, 65, 26\n\n"
                   "[IDC_LOST]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\n"));
  DesignerControlInfo push = Info("IDC_PUSH");
  // The window is the dialog's own item, now driven by the new button object; no second window is
  // made.
  EXPECT_EQ(push.window, dialog->GetDlgItem(300)->GetSafeHwnd());
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(push.control));
  RECT rc = designertest::ChildRect(push.window);
  // Subclassing also moves the item to the section's position, when it has one.
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.bottom, 26);
  DesignerControlInfo lost = Info("IDC_LOST");
  // A name that leads to no item leaves a record without a window, and the load as a whole still
  // succeeds.
  EXPECT_EQ(lost.window, nullptr);
  EXPECT_EQ(dialog->GetControlId("IDC_LOST"), -1);
}

// The id reaches the listener as a pointer before the window is made, so a value written there is
// used for both the window and the registered name.
TEST_F(DesignerLoad, ListenerMayChangeTheIdOfANewButton) {
  listener.onCreateButton = [](void* record, int* id, const std::string&) {
    // A failing ASSERT leaves only this callback, not the test, and the id then stays unchanged,
    // so the checks below fail as well.
    ASSERT_TRUE(static_cast<CJXUniButtonTemplate*>(record)->dwOptions & JXB_OPT_CREATE);
    *id = 555;
  };
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_NEW]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 20, 30, 80, 50\nstyle = WS_CHILD | WS_VISIBLE\n"));
  EXPECT_EQ(dialog->GetControlId("IDC_NEW"), 555);
  ASSERT_NE(dialog->GetDlgItem(555), nullptr);
  // The id the loader had picked itself must not have been used for a second window.
  EXPECT_EQ(dialog->GetDlgItem(101), nullptr);
}

TEST_F(DesignerLoad, FaderStartsAtFiftyOfHundredWhateverItsTemplateSays) {
  dialog->AddControlEntry("IDC_FADER", 302, nullptr, nullptr);
  // The record is copied inside the callback, so that it can still be examined after the load is
  // over.
  CJXFaderTemplate seen;
  listener.onCreateFader = [&seen](void* record, int*, const std::string&) {
    seen = *static_cast<CJXFaderTemplate*>(record);
  };
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_FADER]\ncreate = subclass\ntype = CJX_Fader\ntemplate = Fader\nposition = 120, 10, 140, 130\n"));
  EXPECT_EQ(seen.nMax, 100);
  EXPECT_EQ(seen.nValue, 50);
  // Compared as a whole, so an additional option bit fails the test just as a lost one does.
  EXPECT_EQ(seen.dwOptions, JXF_OPT_INIT | JXF_OPT_SUBCLASS | JXF_OPT_MOVEWINDOW);
  DesignerControlInfo info = Info("IDC_FADER");
  EXPECT_TRUE(dynamic_cast<CJX_Fader*>(info.control));
  EXPECT_EQ(info.window, dialog->GetDlgItem(302)->GetSafeHwnd());
  // The control's record holds the section's edges: 120, 10, 140, 130 gives top 10 and bottom 130.
  EXPECT_EQ(info.rect.top, 10);
  EXPECT_EQ(info.rect.bottom, 130);
}

// The four classes whose windows their owners make: the skin gives each an
// object of its class, creation succeeds, and no window appears.
TEST_F(DesignerLoad, StatusBarsTabsListControlsAndPointFieldsGetAnObjectButNoWindow) {
  // The usual template text already has a template for the tab control; the other three classes
  // are added in a file of their own, so controls.ini stays as the other tests know it.
  designertest::WriteText(folder + "owned.ini", designertest::ControlTemplateText() +
                                                    "\n[Status]\ncontrolClass = CJX_StatusBarCtrl\n"
                                                    "\n[Report]\ncontrolClass = CJX_ListCtrl\n"
                                                    "\n[Field]\ncontrolClass = CJX_PointField\n");
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = owned.ini\n\n"
                   "[IDC_STATUS]\ncreate = create\ntype = CJX_StatusBarCtrl\ntemplate = Status\n"
                   "position = 1, 1, 50, 20\nstyle = WS_CHILD\n\n"
                   "[IDC_TAB]\ncreate = create\ntype = CJX_TabCtrl\ntemplate = Tab\n"
                   "position = 1, 21, 50, 50\nstyle = WS_CHILD\n\n"
                   "[IDC_REPORT]\ncreate = create\ntype = CJX_ListCtrl\ntemplate = Report\n"
                   "position = 1, 51, 50, 80\nstyle = WS_CHILD\n\n"
                   "[IDC_FIELD]\ncreate = create\ntype = CJX_PointField\ntemplate = Field\n"
                   "position = 1, 81, 50, 110\nstyle = WS_CHILD\n"));
  struct Case {
    const char* name;
    int index;
    // The class to test for differs from row to row, and dynamic_cast needs it at compile time.
    // Lambdas without captures turn into plain function pointers, so the table can hold one for
    // each row.
    bool (*isClass)(CWnd*);
  };
  const Case cases[] = {
      {"IDC_STATUS", 0, [](CWnd* w) { return dynamic_cast<CJX_StatusBarCtrl*>(w) != nullptr; }},
      {"IDC_TAB", 1, [](CWnd* w) { return dynamic_cast<CJX_TabCtrl*>(w) != nullptr; }},
      {"IDC_REPORT", 2, [](CWnd* w) { return dynamic_cast<CJX_ListCtrl*>(w) != nullptr; }},
      {"IDC_FIELD", 3, [](CWnd* w) { return dynamic_cast<CJX_PointField*>(w) != nullptr; }},
  };
  for (const Case& c : cases) {
    DesignerControlInfo info = Info(c.name);
    ASSERT_NE(info.control, nullptr) << c.name;
    EXPECT_TRUE(c.isClass(info.control)) << c.name;
    // The object exists, but neither it nor the record has a window, although the sections ask for
    // create mode and give a style and a position.
    EXPECT_EQ(info.control->GetSafeHwnd(), nullptr) << c.name;
    EXPECT_EQ(info.window, nullptr) << c.name;
    // For these classes the lack of a window is no failure, so making the control again by its
    // index still reports success.
    EXPECT_TRUE(dialog->CreateControl(c.index)) << c.name;
  }
}

TEST_F(DesignerLoad, ClassesWithoutWindowAndWrongTemplatesGiveNoWindow) {
  dialog->AddControlEntry("IDC_WRONG", 300, nullptr, nullptr);
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_TAB]\ncreate = create\ntype = CJX_TabCtrl\ntemplate = Tab\n"
                   "position = 1, 1, 50, 50\nstyle = WS_CHILD\n\n"
                   // a fader section naming a button template
                   "[IDC_WRONG]\ncreate = subclass\ntype = CJX_Fader\ntemplate = Btn\n\n"
                   "[IDC_NOTEMPLATE]\ncreate = create\ntype = CJX_UniButton\ntemplate = Missing\n"
                   "position = 1, 1, 50, 50\nstyle = WS_CHILD\n"));
  struct Case {
    const char* name;
    int index;
    bool result;
  };
  // The tab control counts as a success because its class makes no window. A template of another
  // class and a template that does not exist are both failures. None of the three makes the load
  // itself fail.
  const Case cases[] = {{"IDC_TAB", 0, true}, {"IDC_WRONG", 1, false}, {"IDC_NOTEMPLATE", 2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(dialog->CreateControl(c.index), c.result) << c.name;
    EXPECT_EQ(Info(c.name).window, nullptr) << c.name;
  }
  // 101 is the first id given to a created control, so its absence shows that no window was made
  // under a free id.
  EXPECT_EQ(dialog->GetDlgItem(101), nullptr);
}

TEST_F(DesignerLoad, StaticsAndColourFramesAreSubclassedWithTheSkinsText) {
  designertest::WriteText(folder + "texts.ini", designertest::ControlTemplateText() +
                                                    "\n[Label]\ncontrolClass = CJX_Static\n"
                                                    "\n[Frame]\ncontrolClass = CJX_ColorFrame\n");
  // Both names lead to items the dialog template already has, as the sections use subclass mode.
  dialog->AddControlEntry("IDC_LABEL", 303, nullptr, nullptr);
  dialog->AddControlEntry("IDC_FRAME", 302, nullptr, nullptr);
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = texts.ini\n\n"
                   "[IDC_LABEL]\ncreate = subclass\ntype = CJX_Static\ntemplate = Label\ntext = Volume\n\n"
                   "[IDC_FRAME]\ncreate = subclass\ntype = CJX_ColorFrame\ntemplate = Frame\ntext = Mixer\n"));
  DesignerControlInfo label = Info("IDC_LABEL");
  ASSERT_TRUE(dynamic_cast<CJX_Static*>(label.control));
  // The object takes over the existing item, and the text key replaces that item's window text.
  EXPECT_EQ(label.window, dialog->GetDlgItem(303)->GetSafeHwnd());
  char text[32] = {};
  ::GetWindowText(label.window, text, sizeof text);
  EXPECT_STREQ("Volume", text);
  DesignerControlInfo frame = Info("IDC_FRAME");
  ASSERT_TRUE(dynamic_cast<CJX_ColorFrame*>(frame.control));
  EXPECT_EQ(frame.window, dialog->GetDlgItem(302)->GetSafeHwnd());
  ::GetWindowText(frame.window, text, sizeof text);
  EXPECT_STREQ("Mixer", text);
}

TEST_F(DesignerLoad, UnknownControlsAreDialogItemsHandedToTheListeners) {
  dialog->AddControlEntry("IDC_LABEL", 303, nullptr, nullptr);
  // The listener returns an id without making a window. The name is registered with that id
  // nevertheless.
  listener.onCreateUnknown = [](const std::string& name, int* id) {
    if (name == "IDC_MADE") *id = 777;
  };
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_LABEL]\ntype = unknown\ncreate = subclass\ntemplate = Plain\n"
                   "position = 10, 100, 90, 120\ntext = Moved\n\n"
                   "[IDC_MADE]\ntype = unknown\ncreate = create\n"));
  DesignerControlInfo label = Info("IDC_LABEL");
  // Type "unknown" gives no control object of a library class, but the item is still found by its
  // name, moved to the position and given the text.
  ASSERT_EQ(label.window, dialog->GetDlgItem(303)->GetSafeHwnd());
  RECT rc = designertest::ChildRect(label.window);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 100);
  char text[32] = {};
  GetWindowText(label.window, text, sizeof text);
  EXPECT_STREQ(text, "Moved");
  EXPECT_EQ(dialog->GetControlId("IDC_MADE"), 777);
  std::vector<std::string> unknown;
  // Other events of the load are left out, so only the calls for unknown controls and their order
  // are compared.
  for (const std::string& e : listener.events)
    if (e.rfind("unknown:", 0) == 0) unknown.push_back(e);
  // The parts are name, template, mode and a last word that differs between a section with a
  // dialog item and one without. IDC_MADE has no template key, hence the two colons in a row.
  std::vector<std::string> expected = {"unknown:IDC_LABEL:Plain:subclass:owner", "unknown:IDC_MADE::create:none"};
  EXPECT_EQ(unknown, expected);
}

TEST_F(DesignerLoad, LoadingAgainReleasesTheFirstLoadsControls) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  // One control of each kind: a created window, a dialog item taken over, and an unknown one, as
  // each is given up in a different way.
  std::string text =
      "[dialog]\ncontrolTemplateFile = controls.ini\n\n"
      "[IDC_NEW]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
      "position = 20, 30, 80, 50\nstyle = WS_CHILD | WS_VISIBLE\n\n"
      "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\n\n"
      "[IDC_LABEL]\ntype = unknown\n";
  ASSERT_TRUE(Load(text));
  HWND item = dialog->GetDlgItem(300)->GetSafeHwnd();
  // The permanent map tells which object drives a window, here the button of the first load.
  CWnd* first = CWnd::FromHandlePermanent(item);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Load(text));
  // Three, not six: the records of the first load are gone before the second adds its own.
  EXPECT_EQ(dialog->GetControlCount(), 3);
  // The dialog item was handed back and taken over by the second load's
  // button; the created button was made once more under its id.
  DesignerControlInfo push = Info("IDC_PUSH");
  EXPECT_EQ(push.window, item);
  // The map must lead to the object of the second load. Comparing addresses with the first object
  // would prove nothing, because freed memory may be handed out again.
  EXPECT_EQ(CWnd::FromHandlePermanent(item), push.control);
  EXPECT_NE(Info("IDC_NEW").window, nullptr);
  EXPECT_EQ(GetDlgCtrlID(Info("IDC_NEW").window), 101);
  // Had the first created button still been there, 101 would have been taken and the new one would
  // have received 102.
  EXPECT_EQ(dialog->GetDlgItem(102), nullptr);
  int released = 0;
  // One release event for two loads: it belongs to the first load's control, while the second
  // one's is still in use.
  for (const std::string& e : listener.events) released += e == "release:IDC_LABEL";
  EXPECT_EQ(released, 1);
}

TEST_F(DesignerLoad, AlignmentSectionsStopAtTheFirstGap) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK", 301, nullptr, nullptr);
  // Group 3 is not in the file, so group 4 is never applied. The first group also holds two rules
  // that must be turned down without taking the good one with them.
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[ALIGNMENT1]\n"
                   "a = IDC_PUSH, 0, JXGUI_RIGHT, JXGUI_BOTTOM, 0, 0, 0, 10, 10, 0, 0\n"
                   "bad = IDC_PUSH, 0, JXGUI_TOP, 0, 0, 0, 0\n"
                   "short = IDC_PUSH, 0, JXGUI_LEFT, 0, 0, 0\n"
                   "[ALIGNMENT2]\n"
                   "b = IDC_CHECK, IDC_PUSH, JXGUI_LEFT, 0, 0, 0, JXGUI_SIZEX\n"
                   "[ALIGNMENT4]\n"
                   "c = IDC_CHECK, 0, JXGUI_LEFT, 0, 0, 0, 0\n"));
  CJXLayoutManager* layout = dialog->GetLayoutManager();
  ASSERT_NE(layout, nullptr);
  // Groups 1 and 2 of the file become sets 0 and 1 of the layout manager.
  EXPECT_EQ(layout->GetSetCount(), 2u);
  CJXAnchorEntry entry;
  ASSERT_TRUE(layout->GetEntry(0, 0, &entry));
  EXPECT_EQ(entry.pControl, dialog->GetDlgItem(300));
  // The 0 in the second field stands for no reference control.
  EXPECT_EQ(entry.pReference, nullptr);
  EXPECT_EQ(entry.dwAnchors, CJXLayoutManager::PackAnchors(2, 8, 0, 0));
  EXPECT_EQ(entry.nLeft, 10);
  // Index 1 is the inverse of the good rule, so a third entry would have come from a rejected one.
  // "bad" has JXGUI_TOP in its third field, where the accepted rules have a left or right anchor;
  // "short" has six fields, while the shortest accepted rule has seven.
  EXPECT_FALSE(layout->GetEntry(0, 2, &entry));  // one rule and its inverse only
  ASSERT_TRUE(layout->GetEntry(1, 0, &entry));
  EXPECT_EQ(entry.pReference, dialog->GetDlgItem(300));
  // JXGUI_SIZEX in the seventh field arrives as the option value 128.
  EXPECT_EQ(entry.dwOptions, 128u);

  // The text of the rules is kept line by line, including the two rejected rules and the group
  // after the gap, so it does not depend on what the layout manager accepted.
  std::vector<std::string> expected = {"[ALIGNMENT1]",
                                       "a = IDC_PUSH, 0, JXGUI_RIGHT, JXGUI_BOTTOM, 0, 0, 0, 10, 10, 0, 0",
                                       "bad = IDC_PUSH, 0, JXGUI_TOP, 0, 0, 0, 0",
                                       "short = IDC_PUSH, 0, JXGUI_LEFT, 0, 0, 0",
                                       "[ALIGNMENT2]",
                                       "b = IDC_CHECK, IDC_PUSH, JXGUI_LEFT, 0, 0, 0, JXGUI_SIZEX",
                                       "[ALIGNMENT4]",
                                       "c = IDC_CHECK, 0, JXGUI_LEFT, 0, 0, 0, 0"};
  EXPECT_EQ(dialog->GetAlignmentText(), expected);

  // The rule of group 0 keeps the button 10 pixels inside the bottom-right
  // corner when the dialog grows.
  dialog->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The rules of set 0 are applied here by an explicit call, after the window has its new size.
  dialog->ResizeLayout(0, 0, 0);
  RECT client;
  dialog->GetClientRect(&client);
  RECT rc = designertest::ChildRect(dialog->GetDlgItem(300)->GetSafeHwnd());
  EXPECT_EQ(rc.left, client.right - 10);
  EXPECT_EQ(rc.top, client.bottom - 10);
}

// The old file is moved to a backup name and the new text takes its place. The test checks the
// names, the exact text and that a second write keeps the first backup.
TEST_F(DesignerLoad, GeneratedFileKeepsTheOldSkinUnderABackupName) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  // The section [IDC_INVALID] lacks a template and does not come back in the generated text, but
  // the backup must still have it.
  std::string original =
      "[dialog]\nname = Gen\ntext = Generated\ncontrolTemplateFile = controls.ini\n"
      "template = Dlg\nposition = 0, 0, 220, 160\ndialogIniFlags = JXBDD_FLAG_NONE\n\n"
      "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\nposition = 5, 6, 65, 26\n"
      "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP\n\n"
      "[IDC_INVALID]\ntype = CJX_UniButton\n\n"
      "[ALIGNMENT1]\na = IDC_PUSH, 0, JXGUI_LEFT, 0, 0, 0, 0\n";
  ASSERT_TRUE(Load(original));
  std::string written;
  std::string backup;
  ASSERT_TRUE(dialog->WriteGeneratedIni(&written, &backup));
  EXPECT_EQ(written, folder + "dlg.ini");
  // Searching backwards from position 0 can only match at the start, so this tests a prefix: the
  // backup is the skin's own path followed by an underscore and something more.
  EXPECT_EQ(backup.rfind(folder + "dlg.ini_", 0), 0u) << backup;
  EXPECT_EQ(designertest::ReadText(backup), original);

  // Styles are written back by name, the button class's own names included.
  std::string style;
  ASSERT_NE(GetGuiStringAndIntTable(), nullptr);
  // The window is passed along because button styles have names of their own, which share their
  // bits with other classes. The result goes into the expected text below, so only its beginning
  // is fixed here.
  GetGuiStringAndIntTable()->FormatWindowStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP, &style,
                                               dialog->GetDlgItem(300)->GetSafeHwnd());
  EXPECT_EQ(style.rfind("WS_CHILD | WS_VISIBLE | WS_TABSTOP", 0), 0u) << style;
  // Blanks, empty keys and separator lines are all part of the comparison. Keys without a value
  // are written with nothing after the equals sign.
  std::string expected =
      "########################################################\n"
      "# generated by CJX_BeautyDialogDesigner, do not modify #\n"
      "########################################################\n\n"
      "# dialog related information \n\n"
      "[dialog]\n\n"
      "name                 =            Gen\n"
      "text                       =            Generated\n"
      "template             =            Dlg\n"
      "position             =            0, 0, 220, 160\n"
      "controlTemplateFile        =            controls.ini\n"
      "dialogControlTemplateFile  =            \n\n"
      "generalControlsFile  =            \n\n"
      "dialogIniFlags       =            JXBDD_FLAG_NONE\n\n"
      "# control information \n"
      "\n[IDC_PUSH]\n\n"
      "type            =             CJX_UniButton\n"
      "template        =             Btn\n"
      "text            =             \n"
      "style           =             " + style + "\n"
      "styleEx         =             \n"
      "position        =             5, 6, 65, 26\n"
      "create          =             subclass\n"
      "\n################################################\n"
      "#\n"
      "#                  Alignment infos\n"
      "#\n"
      "################################################\n"
      "[ALIGNMENT1]\n"
      "a = IDC_PUSH, 0, JXGUI_LEFT, 0, 0, 0, 0\n";
  EXPECT_EQ(designertest::ReadText(written), expected);

  // A second file in the same second must not write over the first backup.
  std::string secondBackup;
  // The first argument may be null when the written path is not needed.
  ASSERT_TRUE(dialog->WriteGeneratedIni(nullptr, &secondBackup));
  EXPECT_NE(secondBackup, backup);
  EXPECT_EQ(designertest::ReadText(backup), original);
  // The second backup holds what the first write had produced, and writing again from the same
  // state gives the same text.
  EXPECT_EQ(designertest::ReadText(secondBackup), expected);
  EXPECT_EQ(designertest::ReadText(written), expected);
}

TEST_F(DesignerLoad, SkinStaysWhenTheGeneratedFileCannotBeWritten) {
  ASSERT_TRUE(Load("[dialog]\nname = Gen\n"));
  // The new text is written beside the skin first; that fails here.
  JxSetAtomicFileStepHook([](const char* step) { return std::string(step) == "create" ? EACCES : 0; });
  // A value that no path can equal, so that a change by the failing call would show.
  std::string written = "untouched";
  EXPECT_FALSE(dialog->WriteGeneratedIni(&written, nullptr));
  // The hook is global, so it is taken out right after the one call it is meant for.
  JxSetAtomicFileStepHook(nullptr);
  EXPECT_EQ(written, "untouched");
  EXPECT_EQ(designertest::ReadText(folder + "dlg.ini"), "[dialog]\nname = Gen\n");
  // Counting the files catches both a backup and a half-written new file, whatever their names.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);  // controls.ini and dlg.ini: no backup was left behind
}

TEST_F(DesignerLoad, GeneralControlsComeFirstAndAreNeverWrittenBack) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK", 301, nullptr, nullptr);
  // This file has a [dialog] section too, whose name must lose against that of the dialog file.
  // Its alignment group has the same number as the one there, so the two have to be merged.
  designertest::WriteText(folder + "general.ini",
                          "[dialog]\nname = ignored\n\n"
                          "[IDC_CHECK]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\n\n"
                          "[ALIGNMENT1]\ng = IDC_CHECK, 0, JXGUI_LEFT, 0, 0, 0, 0, -7, 0, 0, 0\n");
  ASSERT_TRUE(Load("[dialog]\nname = Own\ncontrolTemplateFile = controls.ini\ngeneralControlsFile = general.ini\n\n"
                   "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\n\n"
                   "[ALIGNMENT1]\na = IDC_PUSH, 0, JXGUI_LEFT, 0, 0, 0, 0, -3, 0, 0, 0\n"));
  DesignerControlInfo first;
  // Index 0 belongs to the general file, even though the dialog file is the one that was asked
  // for.
  ASSERT_TRUE(dialog->GetControlInfo(0, &first));
  EXPECT_EQ(first.name, "IDC_CHECK");
  EXPECT_TRUE(first.general);
  EXPECT_EQ(Info("IDC_PUSH").general, false);
  DesignerDialogInfo info;
  ASSERT_TRUE(dialog->GetDialogInfo(&info));
  EXPECT_EQ(info.name, "Own");
  EXPECT_EQ(info.generalControlsFile, "general.ini");

  // The general file's rule comes first in group 0; both were applied.
  CJXAnchorEntry entry;
  ASSERT_TRUE(dialog->GetLayoutManager()->GetEntry(0, 0, &entry));
  EXPECT_EQ(entry.pControl, dialog->GetDlgItem(301));
  // The offset is subtracted from the anchored edge: on the left, 0 - (-7) gives 7 for the general
  // rule and 0 - (-3) gives 3 for the dialog's own.
  EXPECT_EQ(designertest::ChildRect(dialog->GetDlgItem(301)->GetSafeHwnd()).left, 7);
  EXPECT_EQ(designertest::ChildRect(dialog->GetDlgItem(300)->GetSafeHwnd()).left, 3);

  std::string written;
  ASSERT_TRUE(dialog->WriteGeneratedIni(&written, nullptr));
  std::string text = designertest::ReadText(written);
  EXPECT_NE(text.find("[IDC_PUSH]"), std::string::npos);
  // The control stays in the general file alone; written here as well, it would come up twice at
  // the next load.
  EXPECT_EQ(text.find("[IDC_CHECK]"), std::string::npos);
  // Only the dialog file's own rules are written back.
  EXPECT_NE(text.find("a = IDC_PUSH"), std::string::npos);
  EXPECT_EQ(text.find("g = IDC_CHECK"), std::string::npos);
}

TEST_F(DesignerLoad, DialogSpecificTemplatesAreSearchedSecondAndReleasedWithTheLayout) {
  // The name "Btn" is in both files with different classes. Were this file searched first, IDC_B
  // would ask for a button with a template for a static and get no window.
  designertest::WriteText(folder + "own.ini",
                          "[OwnBtn]\ncontrolClass = CJX_UniButton\n\n"
                          "[Btn]\ncontrolClass = CJX_Static\n");
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\ndialogControlTemplateFile = own.ini\n\n"
                   "[IDC_A]\ncreate = create\ntype = CJX_UniButton\ntemplate = OwnBtn\n"
                   "position = 1, 1, 20, 20\nstyle = WS_CHILD\n\n"
                   "[IDC_B]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 1, 30, 20, 50\nstyle = WS_CHILD\n"));
  // "Btn" is found in the shared file first, so the button is made from it.
  EXPECT_NE(Info("IDC_A").window, nullptr);
  EXPECT_NE(Info("IDC_B").window, nullptr);
  EXPECT_TRUE(dialog->TemplateExists("OwnBtn"));
  // The question covers both files: OwnBtn is only in the dialog's file, Fader only in the shared
  // one.
  EXPECT_TRUE(dialog->TemplateExists("Fader"));
  EXPECT_FALSE(dialog->TemplateExists("Nothing"));

  // Two files are cached for this dialog. Releasing the layout lets go of its own file only, so
  // the count falls by one and the shared file stays.
  int cached = GetControlTemplateCacheCount();
  EXPECT_TRUE(dialog->ReleaseLayout());
  EXPECT_EQ(GetControlTemplateCacheCount(), cached - 1);
  EXPECT_EQ(dialog->GetLayoutManager(), nullptr);
  // After the release there is no layout manager; resizing and releasing once more report false.
  EXPECT_FALSE(dialog->ResizeLayout(0, 10, 10));
  EXPECT_FALSE(dialog->ReleaseLayout());
}

// Two dialogs made from one skin: the first releases the shared control
// templates from the cache (as a window that builds its controls once does)
// and goes, which also releases the dialog's own templates. The second keeps
// both, and its button still wears the shared file's face; when it goes too,
// nothing of the skin stays in use.
TEST_F(DesignerLoad, ADialogKeepsItsTemplatesWhenAnotherReleasesThemAndGoes) {
  // A colour of its own, so that the face can be recognised by counting pixels later.
  constexpr COLORREF kFace = RGB(200, 40, 40);
  // The picture has the size of the placement in the template and of the button, 40 x 20.
  gui_test::WriteBmp24(folder + "face.bmp", 40, 20, kFace);
  designertest::WriteText(folder + "shared.ini",
                          "[general]\ndibStandard = face.bmp\ndibPressed = face.bmp\ndibHilite = face.bmp\n"
                          "dibDisabled = face.bmp\n\n[Btn]\ncontrolClass = CJX_UniButton\noptions = JXB_OPT_INIT\n"
                          "placement = 0, 0, 40, 20\n");
  designertest::WriteText(folder + "own.ini", "[OwnBtn]\ncontrolClass = CJX_UniButton\n");
  const std::string skin =
      "[dialog]\ncontrolTemplateFile = shared.ini\ndialogControlTemplateFile = own.ini\n\n"
      "[IDC_A]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\nposition = 10, 10, 50, 30\n"
      "style = WS_CHILD | WS_VISIBLE\n";
  ASSERT_TRUE(Load(skin));
  auto second = std::make_unique<designertest::TestDialog>();
  ASSERT_TRUE(second->Create(designertest::kTemplateId));
  // Reads the dlg.ini that Load has just written, so both dialogs name the very same template
  // files.
  ASSERT_TRUE(second->LoadFromIni(folder.c_str(), "dlg.ini", second.get()));
  CJXControlTemplateCacheEntry* shared = second->GetControlTemplateEntry();
  CJXControlTemplateCacheEntry* own = second->GetDialogControlTemplateEntry();
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(own, nullptr);
  // Equal pointers show that the cache gave both dialogs one entry, without which releasing it
  // through the first would prove nothing about the second.
  ASSERT_EQ(dialog->GetControlTemplateEntry(), shared);
  const std::string face = folder + "face.bmp";
  ASSERT_NE(GetGuiDIBList()->FindByName(face.c_str(), nullptr), nullptr);
  const int cached = GetControlTemplateCacheCount();

  // The entry leaves the cache while the second dialog is still using it. It must then live on
  // until its last user goes.
  EXPECT_TRUE(ReleaseControlTemplateCacheEntry(dialog->GetControlTemplateEntry()));
  // The first dialog is taken down here by hand, in the same order as in TearDown, because its
  // object is about to be replaced.
  dialog->RemoveListener(&listener);
  dialog->DestroyWindow();
  // The old object is destroyed by this assignment. The new one has no window, and gives TearDown
  // something to work on.
  dialog = std::make_unique<designertest::TestDialog>();
  // One entry went with the explicit release, the other with the first dialog itself.
  EXPECT_EQ(GetControlTemplateCacheCount(), cached - 2) << "both files are out of the cache";

  // The second dialog's templates and button are whole.
  EXPECT_GE(shared->FindTemplateIndex("Btn"), 0);
  EXPECT_GE(own->FindTemplateIndex("OwnBtn"), 0);
  EXPECT_TRUE(second->TemplateExists("OwnBtn"));
  HWND button = ::GetDlgItem(second->m_hWnd, second->GetControlId("IDC_A"));
  ASSERT_NE(button, nullptr);
  second->ShowWindow(SW_SHOW);
  ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage image = JxReadWindowPixels(button, true);
  int faces = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) faces += image.pixel(x, y) == qRgb(200, 40, 40);
  // A quarter is enough to tell the picture from a plain button and leaves room for other drawing:
  // for 40 x 20 pixels, more than 200 of 800.
  EXPECT_GT(faces, image.width() * image.height() / 4);

  // The window goes before the object, and only then is the picture looked for: its last user was
  // this dialog's template.
  second->DestroyWindow();
  second.reset();
  EXPECT_EQ(GetGuiDIBList()->FindByName(face.c_str(), nullptr), nullptr) << "the face is given back";
  // Unchanged, because both entries were already out of the cache and must not be taken off the
  // count twice.
  EXPECT_EQ(GetControlTemplateCacheCount(), cached - 2);
}

TEST_F(DesignerLoad, IniZOrderStacksNewWindowsInSectionOrder) {
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\ndialogIniFlags = JXBDD_FLAG_USE_INI_Z_ORDER\n\n"
                   "[IDC_1]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 1, 1, 20, 20\nstyle = WS_CHILD\n\n"
                   "[IDC_2]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 1, 30, 20, 50\nstyle = WS_CHILD\n"));
  EXPECT_EQ(dialog->GetDialogIniFlags(), JXBDD_FLAG_USE_INI_Z_ORDER);
  std::vector<int> order;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the list runs from top
  // to bottom.
  for (HWND child = GetWindow(dialog->GetSafeHwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    order.push_back(GetDlgCtrlID(child));
  ASSERT_GE(order.size(), 2u);
  // The dialog template's own items come earlier in the list, so only the last two are compared.
  // The first section's window, 101, has to lie above the second's, 102.
  std::vector<int> last(order.end() - 2, order.end());
  EXPECT_EQ(last, (std::vector<int>{101, 102}));
}

TEST_F(DesignerLoad, CaptureRefreshesRectanglesAndAddsNamedItems) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  dialog->AddControlEntry("IDC_LABEL", 303, nullptr, nullptr);
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\nposition = 5, 6, 65, 26\n"));
  // Moves the window behind the designer's back, so its record still holds the position from the
  // file until the capture.
  dialog->GetDlgItem(300)->MoveWindow(40, 50, 30, 20);
  // The count is that of the controls recorded afterwards: the one from the skin and the named
  // item that had no section.
  EXPECT_EQ(dialog->CaptureLayoutFromWindows(), 2);
  RECT moved = Info("IDC_PUSH").rect;
  EXPECT_EQ(moved.left, 40);
  // MoveWindow takes a size while the record keeps edges: top 50 plus height 20 gives bottom 70.
  EXPECT_EQ(moved.bottom, 70);
  DesignerControlInfo label = Info("IDC_LABEL");
  // An item that is only known by name gets a record of type "unknown". It lacks the keys of a
  // skin section, so it is not valid.
  EXPECT_EQ(label.type, "unknown");
  EXPECT_FALSE(label.valid);
  EXPECT_FALSE(label.create);
  EXPECT_EQ(label.window, dialog->GetDlgItem(303)->GetSafeHwnd());
  EXPECT_TRUE(label.owned);  // no registered object
}

// The factory's rows for the scroll bar and the edit: a skin names them and
// gets working controls of those classes.
TEST_F(DesignerLoad, ScrollBarsAndEditsAreMadeThroughTheFactory) {
  // The extra templates are written into a file of their own and added to the usual ones, because
  // the dialog file can name only one shared template file.
  designertest::WriteText(folder + "more.ini", designertest::ControlTemplateText() +
                                                   "\n[Bar]\ncontrolClass = CJX_ScrollBar\n"
                                                   "\n[Field]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_INITFLAGS\n"
                                                   "flags = JXE_FLOAT_EDIT\n");
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = more.ini\n\n"
                   "[IDC_BAR]\ncreate = create\ntype = CJX_ScrollBar\ntemplate = Bar\n"
                   "position = 150, 10, 166, 130\nstyle = WS_CHILD | WS_VISIBLE | SBS_VERT\n\n"
                   "[IDC_FIELD]\ncreate = create\ntype = CJX_Edit\ntemplate = Field\n"
                   "position = 10, 100, 100, 120\nstyle = WS_CHILD | WS_VISIBLE | WS_BORDER\n"));
  DesignerControlInfo bar = Info("IDC_BAR");
  auto* scroll = dynamic_cast<CJX_ScrollBar*>(bar.control);
  ASSERT_NE(scroll, nullptr);
  ASSERT_NE(bar.window, nullptr);
  // The system's class name shows that the object drives a real scroll bar, not just a window of
  // some kind.
  char cls[32] = {};
  ::GetClassName(bar.window, cls, sizeof cls);
  EXPECT_STREQ(cls, "ScrollBar");
  // The direction comes from SBS_VERT in the section's style, not from the template.
  EXPECT_TRUE(scroll->IsVertical());
  RECT rc = designertest::ChildRect(bar.window);
  EXPECT_EQ(rc.left, 150);
  EXPECT_EQ(rc.bottom, 130);
  DesignerControlInfo field = Info("IDC_FIELD");
  auto* edit = dynamic_cast<CJX_Edit*>(field.control);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(field.window, nullptr);
  // The template's flags replace the temporary flag a made edit starts with.
  EXPECT_EQ(edit->GetFlags(), JXE_FLOAT_EDIT);
}

TEST_F(DesignerLoad, ListBoxesKnobsAndDateFieldsAreMadeThroughTheFactory) {
  designertest::WriteText(folder + "more.ini", designertest::ControlTemplateText() +
                                                   "\n[List]\ncontrolClass = CJX_ListBox\n"
                                                   "options = JXL_OPT_INIT | JXL_OPT_SETCOLOR\n"
                                                   "textColor = 224, 228, 236\nbackgroundColor = 28, 32, 42\n"
                                                   "\n[Dial]\ncontrolClass = CJX_Knob\noptions = JXK_OPT_INIT\n"
                                                   "flags = JXK_360DEGREES\n"
                                                   "\n[When]\ncontrolClass = CJX_DateTimeCtrl\n"
                                                   "options = JXDTC_OPTION_NONE\n");
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = more.ini\n\n"
                   "[IDC_LIST]\ncreate = create\ntype = CJX_ListBox\ntemplate = List\n"
                   "position = 10, 10, 110, 90\nstyle = WS_CHILD | WS_VISIBLE\n\n"
                   "[IDC_DIAL]\ncreate = create\ntype = CJX_Knob\ntemplate = Dial\n"
                   "position = 120, 10, 156, 46\nstyle = WS_CHILD | WS_VISIBLE\n\n"
                   "[IDC_WHEN]\ncreate = create\ntype = CJX_DateTimeCtrl\ntemplate = When\n"
                   "position = 10, 100, 150, 124\nstyle = WS_CHILD | WS_VISIBLE\n"));
  struct Case {
    const char* name;
    const char* windowClass;
    RECT place;
  };
  // The knob has no window class of its own here and sits on a Static. Only the upper left corner
  // of each place is compared below, not the size.
  const Case cases[] = {{"IDC_LIST", "ListBox", {10, 10, 110, 90}},
                        {"IDC_DIAL", "Static", {120, 10, 156, 46}},
                        {"IDC_WHEN", "SysDateTimePick32", {10, 100, 150, 124}}};
  for (const Case& c : cases) {
    DesignerControlInfo info = Info(c.name);
    ASSERT_NE(info.window, nullptr) << c.name;
    char cls[32] = {};
    ::GetClassName(info.window, cls, sizeof cls);
    EXPECT_STREQ(cls, c.windowClass);
    const RECT rc = designertest::ChildRect(info.window);
    EXPECT_EQ(rc.left, c.place.left) << c.name;
    EXPECT_EQ(rc.top, c.place.top) << c.name;
  }
  auto* list = dynamic_cast<CJX_ListBox*>(Info("IDC_LIST").control);
  ASSERT_NE(list, nullptr);
  // JXL_OPT_SETCOLOR is among the template's options, and the background colour it goes with must
  // have reached the control.
  EXPECT_EQ(list->GetBackgroundColor(), RGB(28, 32, 42));
  auto* knob = dynamic_cast<CJX_Knob*>(Info("IDC_DIAL").control);
  ASSERT_NE(knob, nullptr);
  // Taken from the flags key of the template, with no other flag added.
  EXPECT_EQ(knob->GetKnobFlags(), JXK_360DEGREES);
  EXPECT_NE(dynamic_cast<CJX_DateTimeCtrl*>(Info("IDC_WHEN").control), nullptr);
}

// An edit the skin makes draws its text in the dialog's font, the font an
// edit the skin takes over from the dialog template has; an edit whose
// template names a font of its own keeps that one.
TEST_F(DesignerLoad, AMadeEditDrawsInTheDialogsFontUnlessItsTemplateGivesOne) {
  const std::filesystem::path dialogs = jxtest::ScratchDir("fonted-dialogs");
  // The file is named after the template id the dialog class below passes on. The template sets
  // the dialog's font and holds an edit, which serves as the measure for the made ones.
  designertest::WriteText((dialogs / "4712.dlg").string(),
                          "dialog 0 0 200 100 WS_POPUP|WS_CAPTION|DS_MODALFRAME\n"
                          "font 8 \"MS Sans Serif\"\n"
                          "item \"Edit\" 310 10 10 60 14 WS_VISIBLE|ES_AUTOHSCROLL \"\"\n"
                          "item \"Button\" 311 140 10 50 14 WS_VISIBLE|BS_PUSHBUTTON \"OK\"\n");
  // From here on templates are looked up in this folder. The fixture's own dialog already exists
  // and is not affected; TearDown sets the folder back.
  JxSetDialogTemplateFolder(dialogs.string());
  // "Field" names no font, "BigField" brings its own. A negative height gives the character
  // height, so -24 is far larger than the dialog's 8 point font.
  designertest::WriteText(folder + "fields.ini", designertest::ControlTemplateText() +
                                                     "\n[Field]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_INITFLAGS\n"
                                                     "\n[BigField]\ncontrolClass = CJX_Edit\n"
                                                     "options = JXE_OPT_FONTINDIRECT\nfont.name = Arial\n"
                                                     "font.height = -24\n");
  designertest::WriteText(folder + "fonted.ini",
                          "[dialog]\ncontrolTemplateFile = fields.ini\n\n"
                          "[IDC_OLD]\ncreate = subclass\ntype = CJX_Edit\ntemplate = Field\n\n"
                          "[IDC_NEW]\ncreate = create\ntype = CJX_Edit\ntemplate = Field\n"
                          "position = 10, 40, 110, 62\nstyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL\n\n"
                          "[IDC_BIG]\ncreate = create\ntype = CJX_Edit\ntemplate = BigField\n"
                          "position = 10, 70, 110, 110\nstyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL\n");
  class FontedDialog : public CJX_BeautyDialog {
   public:
    FontedDialog() : CJX_BeautyDialog(4712, nullptr) {}
  };
  FontedDialog fonted;
  ASSERT_TRUE(fonted.Create(4712));
  // Registered after Create and before the load, so that the subclassed section finds edit 310.
  fonted.AddControlEntry("IDC_OLD", 310, nullptr, nullptr);
  ASSERT_TRUE(fonted.LoadFromIni(folder.c_str(), "fonted.ini", &fonted));
  // The pixels are read from the window, so it must be shown and have handled its messages first.
  fonted.ShowWindow(SW_SHOW);
  JxPumpMessages();

  // The focus on the button: no caret in the fields.
  ::SetFocus(::GetDlgItem(fonted.m_hWnd, 311));

  // The size of the ink "2192" leaves in the field's client area.
  auto textSize = [&fonted](const char* name) {
    // Each field gets the same text and is redrawn, so sizes can be compared. A pixel near the
    // upper right corner gives the ground colour, and each pixel that differs from it widens the
    // rectangle. With no ink at all the size is 0 x 0.
    DesignerControlInfo info;
    EXPECT_GE(fonted.FindControlInfo(name, &info), 0) << name;
    // An invalid size makes the comparisons below fail without touching a window that is not
    // there.
    if (!info.window) return QSize();
    ::SetWindowText(info.window, "2192");
    ::RedrawWindow(info.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(info.window, true);
    const QRgb ground = image.pixel(image.width() - 2, 1);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
    return ink.size();
  };
  const QSize taken = textSize("IDC_OLD");
  // Comes before the comparisons, because two fields that draw nothing would also have equal
  // sizes.
  ASSERT_GT(taken.height(), 4) << "the template's edit draws its text";
  const QSize made = textSize("IDC_NEW");
  EXPECT_EQ(made.width(), taken.width()) << "the made edit draws in the dialog's font";
  EXPECT_EQ(made.height(), taken.height()) << "the made edit draws in the dialog's font";
  // The margin of 4 pixels keeps small differences in drawing from passing as a larger font.
  EXPECT_GT(textSize("IDC_BIG").height(), taken.height() + 4) << "the template's own font stays";
  fonted.DestroyWindow();
}

// A window a listener of the dialog makes for a control of type "unknown"
// draws its text in the dialog's font, as the dialog template's own items do;
// one the listener gave a font of its own keeps it.
TEST_F(DesignerLoad, AWindowMadeForAnUnknownControlDrawsInTheDialogsFont) {
  const std::filesystem::path dialogs = jxtest::ScratchDir("fonted-unknown-dialogs");
  // Static 310 has the same text as the windows the listener makes, so it shows how that text
  // looks in the dialog's font.
  designertest::WriteText((dialogs / "4713.dlg").string(),
                          "dialog 0 0 200 100 WS_POPUP|WS_CAPTION|DS_MODALFRAME\n"
                          "font 8 \"MS Sans Serif\"\n"
                          "item \"Static\" 310 10 10 60 14 WS_VISIBLE \"2192\"\n");
  JxSetDialogTemplateFolder(dialogs.string());
  designertest::WriteText(folder + "made.ini",
                          "[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                          "[IDC_MADE]\ntype = unknown\ncreate = create\ntemplate = Plain\n"
                          "position = 10, 40, 110, 62\n\n"
                          "[IDC_OWNFONT]\ntype = unknown\ncreate = create\ntemplate = Plain\n"
                          "position = 10, 70, 110, 110\n");
  class FontedDialog : public CJX_BeautyDialog {
   public:
    FontedDialog() : CJX_BeautyDialog(4713, nullptr) {}
  };
  // The listener makes a plain static for each, in the place the skin gives;
  // the second one in a large font of its own.
  struct Maker : CJX_BeautyDialogDesignerListener {
    HWND dialog = nullptr;
    HFONT big = nullptr;
    // Makes the window in the rectangle given by the skin, which holds edges: 10, 40, 110, 62
    // gives a static 100 wide and 22 high. It reports only the id; the loader has to find the
    // window through it.
    void OnCreateUnknownControl(CJX_Sender*, std::string name, std::string, RECT rect, bool, CWnd**, int* id,
                                CJXControlTemplateCacheEntry*) override {
      const int made = name == "IDC_MADE" ? 320 : 321;
      // For a child window the menu argument carries the control id, hence the cast by way of an
      // integer of pointer size.
      HWND window = ::CreateWindowEx(0, "Static", "2192", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                     rect.right - rect.left, rect.bottom - rect.top, dialog,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(made)), nullptr, nullptr);
      // The font is set before the callback returns, so when the loader gives the dialog's font to
      // new windows, this one already has its own and must be passed over.
      if (window && made == 321) ::SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
      if (id) *id = made;
    }
  } maker;
  LOGFONT large{};
  large.lfHeight = -24;
  std::strcpy(large.lfFaceName, "Arial");
  // Made before the load, since the callback needs it.
  maker.big = ::CreateFontIndirect(&large);
  FontedDialog fonted;
  ASSERT_TRUE(fonted.Create(4713));
  // The parent window is known only after Create, and the callback needs it during LoadFromIni, so
  // it is stored between the two.
  maker.dialog = fonted.m_hWnd;
  fonted.AddListener(&maker, 0);
  ASSERT_TRUE(fonted.LoadFromIni(folder.c_str(), "made.ini", &fonted));
  fonted.ShowWindow(SW_SHOW);
  JxPumpMessages();

  // The size of the ink the static's text leaves in its client area.
  auto textSize = [&fonted](int id) {
    HWND window = ::GetDlgItem(fonted.m_hWnd, id);
    if (!window) return QSize();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(window, true);
    // Here the ground is read near the lower right corner, away from the text at the upper left of
    // the static.
    const QRgb ground = image.pixel(image.width() - 2, image.height() - 2);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
    return ink.size();
  };
  const QSize item = textSize(310);
  // Without ink in the measure, the equal sizes expected below would mean nothing.
  ASSERT_GT(item.height(), 4) << "the template's static draws its text";
  const QSize made = textSize(320);
  EXPECT_EQ(made.width(), item.width()) << "the made static draws in the dialog's font";
  EXPECT_EQ(made.height(), item.height()) << "the made static draws in the dialog's font";
  EXPECT_GT(textSize(321).height(), item.height() + 4) << "the listener's own font stays";
  // The listener is detached while the dialog still exists, so no event of the destruction reaches
  // it.
  fonted.RemoveListener(&maker);
  // The window goes before the font is deleted, because static 321 uses the font for as long as it
  // exists.
  fonted.DestroyWindow();
  ::DeleteObject(maker.big);
}

// Each row describes a class by its name and its functions. A row may make no object, an object
// without a window, or both; which functions must be set depends on that.
TEST(ControlFactory, EveryClassNameIsOneRowAndMadeClassesMakeTheirObjects) {
  size_t count = 0;
  const JXControlClass* rows = GetControlClasses(&count);
  // A fixed number, so a row that is added or dropped has to be matched here.
  ASSERT_EQ(count, 18u);
  for (size_t i = 0; i < count; ++i) {
    const JXControlClass& row = rows[i];
    // The address is compared, not the name: if two rows had the same name, the search would stop
    // at the first and the second would fail. The flag makes the search ignore case.
    EXPECT_EQ(FindControlClass(row.name, false), &row) << row.name;
    EXPECT_EQ(FindControlClass(CString(row.name).MakeLower(), true), &row) << row.name;
    EXPECT_EQ(FindControlClass(CString(row.name).MakeLower(), false), nullptr) << row.name;
    // A class that makes no window must not offer a create function. Without an object there is
    // nothing further to check, so the loop goes on to the next row.
    if (!row.newObject || !row.makesWindow) {
      EXPECT_EQ(row.create, nullptr) << row.name;
      if (!row.newObject) continue;
    } else {
      ASSERT_NE(row.copyRecord, nullptr) << row.name;
      // Classes with a window need both functions, the one that copies the template record and the
      // one that creates from it.
      ASSERT_NE(row.create, nullptr) << row.name;
    }
    ASSERT_NE(row.isInstance, nullptr) << row.name;
    // The object is made without a window, so it can simply be deleted after the class check.
    CWnd* made = row.newObject();
    EXPECT_TRUE(row.isInstance(made)) << row.name;
    delete made;
  }
  // Sixteen of the eighteen names must make objects. The loop above accepts a row without
  // newObject, so losing that function would go unnoticed there.
  const char* made[] = {"CJX_UniButton", "CJX_Static", "CJX_ColorFrame", "CJX_Edit", "CJX_ComboBox", "CJX_Fader",
                        "CJX_PeakMeterCtrl", "CJX_ScrollBar", "CJX_SpinButtonCtrl", "CJX_ListBox", "CJX_Knob",
                        "CJX_DateTimeCtrl", "CJX_StatusBarCtrl", "CJX_TabCtrl", "CJX_ListCtrl", "CJX_PointField"};
  for (const char* name : made) EXPECT_NE(FindControlClass(name, false)->newObject, nullptr) << name;
  EXPECT_EQ(FindControlClass("CJX_Unheard", true), nullptr);
}
