// Loading dialog skins: the [dialog] section, control sections, creation of
// controls by class name, alignment rules and the generated file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DesignerTestSupport.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/layout/CJXStringAndIntTable.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

using designertest::ChildRect;
using designertest::RecordingListener;
using designertest::TestDialog;

class DesignerLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    designertest::PrepareDialogTemplate();
    folder = designertest::MakeSkinFolder("skin");
    designertest::WriteText(folder + "controls.ini", designertest::ControlTemplateText());
    dialog = std::make_unique<TestDialog>();
    ASSERT_TRUE(dialog->Create(designertest::kTemplateId));
    dialog->AddListener(&listener, 0);
  }
  void TearDown() override {
    dialog->RemoveListener(&listener);
    dialog->DestroyWindow();
    dialog.reset();
    JxSetDialogTemplateFolder("");
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  bool Load(const std::string& text, const std::string& file = "dlg.ini") {
    designertest::WriteText(folder + file, text);
    return dialog->LoadFromIni(folder.c_str(), file.c_str(), dialog.get());
  }
  DesignerControlInfo Info(const char* name) {
    DesignerControlInfo info;
    EXPECT_GE(dialog->FindControlInfo(name, &info), 0) << name;
    return info;
  }

  std::string folder;
  std::unique_ptr<TestDialog> dialog;
  RecordingListener listener;
};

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
  const Case cases[] = {
      {"A", false, false},           // "Create" is not "create"
      {"B", false, true},            // create mode needs a style
      {"C", true, false},            // subclass mode needs neither style nor position
      {"D", true, true},             //
      {"E", false, false},           // no template
      {"F", false, true},            // create mode needs a position
      {"ALIGNMENT0", false, false},  // not an alignment section: a control without keys
  };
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
  EXPECT_EQ(d.rect.right, 30);
  EXPECT_EQ(d.rect.bottom, 40);
  EXPECT_EQ(dialog->FindControlInfo("ALIGNMENT3", nullptr), -1);
  EXPECT_EQ(dialog->FindControlInfo("Dialog", nullptr), -1);
}

TEST_F(DesignerLoad, EventsComeInLoadOrderAndARefusedSectionIsDropped) {
  listener.acceptSection = [](const std::string& type) { return type != "CJX_Knob"; };
  ASSERT_TRUE(Load("[dialog]\nname = Test\ncontrolTemplateFile = controls.ini\n\n"
                   "[K]\ncreate = subclass\ntype = CJX_Knob\ntemplate = Tab\n\n"
                   "[T]\ncreate = subclass\ntype = CJX_TabCtrl\ntemplate = Tab\n"));
  std::vector<std::string> expected = {"dialog:Test", "templates:10", "section:CJX_Knob", "section:CJX_TabCtrl",
                                       "added:T", "loaded"};
  EXPECT_EQ(listener.events, expected);
  EXPECT_EQ(dialog->GetControlCount(), 1);
}

TEST_F(DesignerLoad, RefusedFilesFailTheLoad) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
  };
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
  designertest::WriteText(folder + "plain.ini", "[dialog]\n");
  CWnd notADialog;
  EXPECT_FALSE(dialog->LoadFromIni(folder.c_str(), "plain.ini", &notADialog));
}

TEST_F(DesignerLoad, DialogTemplateGivesClientSizeAndTextOnlyWhenApplied) {
  struct Case {
    const char* templateLine;
    bool applied;
  };
  const Case cases[] = {{"template = Dlg\n", true}, {"template = Btn\n", false}, {"", false}};
  int n = 0;
  for (const Case& c : cases) {
    RECT before;
    dialog->GetClientRect(&before);
    std::string text = std::string("[dialog]\ncontrolTemplateFile = controls.ini\n") + c.templateLine +
                       "text = Skinned\nposition = 0, 0, 300, 200\n";
    ASSERT_TRUE(Load(text, "dlg" + std::to_string(n++) + ".ini")) << c.templateLine;
    RECT client;
    dialog->GetClientRect(&client);
    CString caption;
    dialog->GetWindowText(caption);
    if (c.applied) {
      EXPECT_EQ(client.right, 300);
      EXPECT_EQ(client.bottom, 200);
      EXPECT_STREQ(caption.GetString(), "Skinned");
    } else {
      EXPECT_EQ(client.right, before.right) << c.templateLine;
      EXPECT_EQ(client.bottom, before.bottom) << c.templateLine;
      EXPECT_STREQ(caption.GetString(), "Designer test") << c.templateLine;
    }
    dialog->SetWindowText("Designer test");
  }
}

TEST_F(DesignerLoad, CreateModeButtonWithoutNameTakesTheFirstFreeId) {
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_NEW]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 20, 30, 80, 50\nstyle = WS_CHILD | WS_VISIBLE\ntext = New\n"));
  EXPECT_EQ(dialog->GetControlId("IDC_NEW"), 101);
  DesignerControlInfo info = Info("IDC_NEW");
  ASSERT_NE(info.window, nullptr);
  EXPECT_EQ(GetDlgCtrlID(info.window), 101);
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(info.control));
  EXPECT_TRUE(info.owned);
  RECT rc = ChildRect(info.window);
  EXPECT_EQ(rc.left, 20);
  EXPECT_EQ(rc.top, 30);
  EXPECT_EQ(rc.right, 80);
  EXPECT_EQ(rc.bottom, 50);
  char text[32] = {};
  GetWindowText(info.window, text, sizeof text);
  EXPECT_STREQ(text, "New");
  ASSERT_GE(listener.events.size(), 5u);
  EXPECT_EQ(listener.events[4], "button:IDC_NEW");  // after dialog, templates, section, added
}

TEST_F(DesignerLoad, SubclassModeNeedsARegisteredName) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_PUSH]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\nposition = 5, 6, 65, 26\n\n"
                   "[IDC_LOST]\ncreate = subclass\ntype = CJX_UniButton\ntemplate = Btn\n"));
  DesignerControlInfo push = Info("IDC_PUSH");
  EXPECT_EQ(push.window, dialog->GetDlgItem(300)->GetSafeHwnd());
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(push.control));
  RECT rc = ChildRect(push.window);
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.bottom, 26);
  DesignerControlInfo lost = Info("IDC_LOST");
  EXPECT_EQ(lost.window, nullptr);
  EXPECT_EQ(dialog->GetControlId("IDC_LOST"), -1);
}

TEST_F(DesignerLoad, ListenerMayChangeTheIdOfANewButton) {
  listener.onCreateButton = [](void* record, int* id, const std::string&) {
    ASSERT_TRUE(static_cast<CJXUniButtonTemplate*>(record)->dwOptions & JXB_OPT_CREATE);
    *id = 555;
  };
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_NEW]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
                   "position = 20, 30, 80, 50\nstyle = WS_CHILD | WS_VISIBLE\n"));
  EXPECT_EQ(dialog->GetControlId("IDC_NEW"), 555);
  ASSERT_NE(dialog->GetDlgItem(555), nullptr);
  EXPECT_EQ(dialog->GetDlgItem(101), nullptr);
}

TEST_F(DesignerLoad, FaderStartsAtFiftyOfHundredWhateverItsTemplateSays) {
  dialog->AddControlEntry("IDC_FADER", 302, nullptr, nullptr);
  CJXFaderTemplate seen;
  listener.onCreateFader = [&seen](void* record, int*, const std::string&) {
    seen = *static_cast<CJXFaderTemplate*>(record);
  };
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_FADER]\ncreate = subclass\ntype = CJX_Fader\ntemplate = Fader\nposition = 120, 10, 140, 130\n"));
  EXPECT_EQ(seen.nMax, 100);
  EXPECT_EQ(seen.nValue, 50);
  EXPECT_EQ(seen.dwOptions, JXF_OPT_INIT | JXF_OPT_SUBCLASS | JXF_OPT_MOVEWINDOW);
  DesignerControlInfo info = Info("IDC_FADER");
  EXPECT_TRUE(dynamic_cast<CJX_Fader*>(info.control));
  EXPECT_EQ(info.window, dialog->GetDlgItem(302)->GetSafeHwnd());
  EXPECT_EQ(info.rect.top, 10);
  EXPECT_EQ(info.rect.bottom, 130);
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
  const Case cases[] = {{"IDC_TAB", 0, true}, {"IDC_WRONG", 1, false}, {"IDC_NOTEMPLATE", 2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(dialog->CreateControl(c.index), c.result) << c.name;
    EXPECT_EQ(Info(c.name).window, nullptr) << c.name;
  }
  EXPECT_EQ(dialog->GetDlgItem(101), nullptr);
}

TEST_F(DesignerLoad, UnknownControlsAreDialogItemsHandedToTheListeners) {
  dialog->AddControlEntry("IDC_LABEL", 303, nullptr, nullptr);
  listener.onCreateUnknown = [](const std::string& name, int* id) {
    if (name == "IDC_MADE") *id = 777;
  };
  ASSERT_TRUE(Load("[dialog]\ncontrolTemplateFile = controls.ini\n\n"
                   "[IDC_LABEL]\ntype = unknown\ncreate = subclass\ntemplate = Plain\n"
                   "position = 10, 100, 90, 120\ntext = Moved\n\n"
                   "[IDC_MADE]\ntype = unknown\ncreate = create\n"));
  DesignerControlInfo label = Info("IDC_LABEL");
  ASSERT_EQ(label.window, dialog->GetDlgItem(303)->GetSafeHwnd());
  RECT rc = ChildRect(label.window);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 100);
  char text[32] = {};
  GetWindowText(label.window, text, sizeof text);
  EXPECT_STREQ(text, "Moved");
  EXPECT_EQ(dialog->GetControlId("IDC_MADE"), 777);
  std::vector<std::string> unknown;
  for (const std::string& e : listener.events)
    if (e.rfind("unknown:", 0) == 0) unknown.push_back(e);
  std::vector<std::string> expected = {"unknown:IDC_LABEL:Plain:subclass:owner", "unknown:IDC_MADE::create:none"};
  EXPECT_EQ(unknown, expected);
}

TEST_F(DesignerLoad, LoadingAgainReleasesTheFirstLoadsControls) {
  std::string text =
      "[dialog]\ncontrolTemplateFile = controls.ini\n\n"
      "[IDC_NEW]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\n"
      "position = 20, 30, 80, 50\nstyle = WS_CHILD | WS_VISIBLE\n\n"
      "[IDC_LABEL]\ntype = unknown\n";
  ASSERT_TRUE(Load(text));
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(dialog->GetControlCount(), 2);
  int released = 0;
  for (const std::string& e : listener.events) released += e == "release:IDC_LABEL";
  EXPECT_EQ(released, 1);
}

TEST_F(DesignerLoad, AlignmentSectionsStopAtTheFirstGap) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK", 301, nullptr, nullptr);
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
  EXPECT_EQ(layout->GetSetCount(), 2u);
  CJXAnchorEntry entry;
  ASSERT_TRUE(layout->GetEntry(0, 0, &entry));
  EXPECT_EQ(entry.pControl, dialog->GetDlgItem(300));
  EXPECT_EQ(entry.pReference, nullptr);
  EXPECT_EQ(entry.dwAnchors, CJXLayoutManager::PackAnchors(2, 8, 0, 0));
  EXPECT_EQ(entry.nLeft, 10);
  EXPECT_FALSE(layout->GetEntry(0, 2, &entry));  // one rule and its inverse only
  ASSERT_TRUE(layout->GetEntry(1, 0, &entry));
  EXPECT_EQ(entry.pReference, dialog->GetDlgItem(300));
  EXPECT_EQ(entry.dwOptions, 128u);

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
  dialog->ResizeLayout(0, 0, 0);
  RECT client;
  dialog->GetClientRect(&client);
  RECT rc = ChildRect(dialog->GetDlgItem(300)->GetSafeHwnd());
  EXPECT_EQ(rc.left, client.right - 10);
  EXPECT_EQ(rc.top, client.bottom - 10);
}

TEST_F(DesignerLoad, GeneratedFileKeepsTheOldSkinUnderABackupName) {
  dialog->AddControlEntry("IDC_PUSH", 300, nullptr, nullptr);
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
  EXPECT_EQ(backup.rfind(folder + "dlg.ini_", 0), 0u) << backup;
  EXPECT_EQ(designertest::ReadText(backup), original);

  // Styles are written back by name, the button class's own names included.
  std::string style;
  ASSERT_NE(GetGuiStringAndIntTable(), nullptr);
  GetGuiStringAndIntTable()->FormatWindowStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP, &style,
                                               dialog->GetDlgItem(300)->GetSafeHwnd());
  EXPECT_EQ(style.rfind("WS_CHILD | WS_VISIBLE | WS_TABSTOP", 0), 0u) << style;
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
  ASSERT_TRUE(dialog->WriteGeneratedIni(nullptr, &secondBackup));
  EXPECT_NE(secondBackup, backup);
  EXPECT_EQ(designertest::ReadText(backup), original);
  EXPECT_EQ(designertest::ReadText(secondBackup), expected);
  EXPECT_EQ(designertest::ReadText(written), expected);
}

TEST_F(DesignerLoad, SkinStaysWhenTheGeneratedFileCannotBeWritten) {
  ASSERT_TRUE(Load("[dialog]\nname = Gen\n"));
  // The new text is written beside the skin first; a folder in its place
  // makes that fail.
  std::filesystem::create_directory(folder + "dlg.ini.generated");
  std::string written = "untouched";
  EXPECT_FALSE(dialog->WriteGeneratedIni(&written, nullptr));
  EXPECT_EQ(written, "untouched");
  EXPECT_EQ(designertest::ReadText(folder + "dlg.ini"), "[dialog]\nname = Gen\n");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);  // controls.ini and dlg.ini: no backup was left behind
}
