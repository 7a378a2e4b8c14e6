// The skin folder the program ships (made by tools/skins): its control
// template file reads completely and its dialog skins build their controls.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace shippedskin {

std::string SkinFolder() {
  // The buffer starts as zeros, so it is an empty string if the call writes nothing, and sizeof
  // gives the call the full 1024 bytes.
  char path[1024] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/", sizeof path);
  return path;
}

// Gives the child's window rectangle in the dialog's client coordinates. A missing child gives an
// all-zero rectangle, so a test fails on its numbers instead of crashing on a null pointer.
RECT ChildRect(CWnd* dialog, int id) {
  RECT rc = {0, 0, 0, 0};
  CWnd* child = dialog->GetDlgItem(id);
  if (!child) return rc;
  child->GetWindowRect(&rc);
  dialog->ScreenToClient(&rc);
  return rc;
}

class SkinDialog : public CJX_BeautyDialog {
 public:
  // The id given here and the one a test passes to Create are the same number, and a file of that
  // name with ".dlg" must be in the template folder.
  explicit SkinDialog(UINT id) : CJX_BeautyDialog(id, nullptr) {}
};

// Every test starts with the dialog templates 4712 and 4713 on disk and the template folder set.
// Tests that need another layout write a further numbered file into the same scratch folder before
// they create their dialog.
class ShippedSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    // A single screen of fixed size keeps positions and sizes independent of the machine the tests
    // run on.
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    std::filesystem::path dir = jxtest::ScratchDir("shipped-dialogs");
    std::ofstream volume(dir / "4712.dlg");
    volume << "dialog 0 0 40 150 WS_POPUP|WS_CAPTION|WS_SYSMENU\n"
              "item \"Static\" 810 10 10 12 80 WS_VISIBLE \"\"\n"
              "item \"Button\" 988 5 130 30 10 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"Mute\"\n";
    // Closed here so that the whole text is on disk before a test creates the dialog.
    volume.close();
    std::ofstream requester(dir / "4713.dlg");
    requester << "dialog 0 0 221 114 WS_POPUP|DS_MODALFRAME\n"
                 "item \"Button\" 4283 202 3 16 12 WS_VISIBLE \"x\"\n"
                 "item \"Button\" 1026 32 80 183 10 WS_VISIBLE|BS_AUTOCHECKBOX \"Don't show\"\n"
                 "item \"Button\" 197 5 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"1\"\n"
                 "item \"Button\" 399 59 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"2\"\n"
                 "item \"Button\" 834 113 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"3\"\n"
                 "item \"Button\" 401 167 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"4\"\n";
    requester.close();
    JxSetDialogTemplateFolder(dir.string());
  }
  void TearDown() override {
    // The window is destroyed while its object is still whole, so message handlers of the derived
    // class can still run. The check covers tests that never make a dialog.
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
    JxSetDialogTemplateFolder("");
    // GetDlgItem can hand out temporary CWnd objects for windows without a permanent one; they are
    // dropped here so that none outlives its window into the next test.
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // The fixture owns the dialog rather than the test body, because a failing ASSERT returns from
  // the body at once and TearDown must still find the window to destroy it.
  std::unique_ptr<SkinDialog> dialog;
};

TEST_F(ShippedSkin, ControlTemplateFileReadsEveryTemplate) {
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(SkinFolder().c_str(), "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  const char* names[] = {"JXGUIDialog",         "JXGUIToolDialog", "JXGUIRequesterDialog",
                         "JXGUIButton",         "JXGUICheckBox",   "JXGUICaptionClose",
                         "JXGUIFaderVertical",  "JXGUIRadioButton"};
  for (const char* name : names) {
    int index = entry->FindTemplateIndex(name);
    // Stops the test before a negative index could reach GetTemplateAt.
    ASSERT_GE(index, 0) << name;
    ControlTemplateEntry t = entry->GetTemplateAt(index);
    EXPECT_TRUE(t.bResolved) << name;
    EXPECT_NE(t.pRecord, nullptr) << name;
  }
  // The states are asked for one bit at a time, and each must have a picture of its own.
  for (int state : {1, 2, 4, 8}) EXPECT_NE(entry->GetStateDib(state), nullptr) << state;
  // The names run from "dib0" to "dib44", 45 pictures without a gap; one missing name fails with
  // its number.
  for (int n = 0; n <= 44; ++n)
    EXPECT_NE(entry->GetDib(("dib" + std::to_string(n)).c_str()), nullptr) << "dib" << n;
}

TEST_F(ShippedSkin, VolumeDialogGetsItsFaderAndMuteBoxAndKeepsThemAnchored) {
  dialog = std::make_unique<SkinDialog>(4712);
  ASSERT_TRUE(dialog->Create(4712));
  // The entries tie the section names used in the skin file to the ids of the dialog template.
  // They are added before LoadFromIni, which looks the names up while it reads the skin.
  dialog->AddControlEntry("IDC_SCROLLBAR_VERTICAL", 810, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK_MUTE", 988, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(SkinFolder().c_str(), "CObjectVolumeDlg.ini", dialog.get()));

  RECT client;
  dialog->GetClientRect(&client);
  // These are pixels, while the dialog template gives 40 x 150 in dialog units.
  EXPECT_EQ(client.right, 64);
  EXPECT_EQ(client.bottom, 212);
  CString text;
  dialog->GetWindowText(text);
  // The dialog template has no caption line, so the title has to come from the skin.
  EXPECT_STREQ(text.GetString(), "Volume");

  DesignerControlInfo fader;
  ASSERT_GE(dialog->FindControlInfo("IDC_SCROLLBAR_VERTICAL", &fader), 0);
  // The cast gives null for a control of another class as well as for a missing one, so this
  // single check covers both.
  EXPECT_TRUE(dynamic_cast<CJX_Fader*>(fader.control));
  // The template makes a plain "Static" with id 810. The fader's record must hold the very window
  // the dialog finds under that id, not a second window beside it.
  EXPECT_EQ(fader.window, dialog->GetDlgItem(810)->GetSafeHwnd());
  DesignerControlInfo mute;
  ASSERT_GE(dialog->FindControlInfo("IDC_CHECK_MUTE", &mute), 0);
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(mute.control));

  // The tool dialog's close button wears the template its dialog template
  // names, 3 pixels from the right and 4 from the top.
  CJX_UniButton* close = nullptr;
  UINT closeId = 0;
  // Both results are output values, so the button is used only after the call has succeeded and
  // the pointer has been checked.
  ASSERT_TRUE(dialog->GetCaptionButton(JXBDLG_FLG_CLOSE_BUTTON, &close, &closeId));
  ASSERT_NE(close, nullptr);
  // Starts as zeros so that a call that leaves it untouched fails the size checks below.
  RECT placement = {0, 0, 0, 0};
  CJX_DIB* face = close->GetStateBitmap(JXB_DIB_STANDARD, &placement);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(placement.right, 14);
  EXPECT_EQ(placement.bottom, 14);

  struct Case {
    int height;
  };
  // The first height is the skin's own, the second 50 pixels more. The fader is tied to top and
  // bottom: it runs from 22 to 176 at height 212 and from 22 to 226 at 262. The mute box is tied
  // to the bottom only: its top moves from 186 to 236 and it stays 16 pixels high.
  for (Case c : {Case{212}, Case{262}}) {
    dialog->SetWindowPosByClient(nullptr, 0, 0, 64, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The layout is run explicitly for the size just set, so the checks below don't depend on a
    // size message arriving first.
    dialog->ResizeLayout(0, 64, c.height);
    RECT f = ChildRect(dialog.get(), 810);
    EXPECT_EQ(f.left, 18) << c.height;
    EXPECT_EQ(f.top, 22) << c.height;
    EXPECT_EQ(f.right, 46) << c.height;
    EXPECT_EQ(f.bottom, c.height - 36) << c.height;
    // The mute box ends 10 pixels above the bottom edge at both heights: 26 pixels from its top to
    // the edge, less its own 16.
    RECT m = ChildRect(dialog.get(), 988);
    EXPECT_EQ(m.left, 8) << c.height;
    EXPECT_EQ(m.top, c.height - 26) << c.height;
    EXPECT_EQ(m.bottom - m.top, 16) << c.height;
  }
}

TEST_F(ShippedSkin, VolumeDialogDrawsItsSkinWithoutTheKeyColour) {
  dialog = std::make_unique<SkinDialog>(4712);
  ASSERT_TRUE(dialog->Create(4712));
  dialog->AddControlEntry("IDC_SCROLLBAR_VERTICAL", 810, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK_MUTE", 988, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(SkinFolder().c_str(), "CObjectVolumeDlg.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  dialog->UpdateWindow();
  QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
  // The size is asserted first because the pixel positions below are fixed numbers that must lie
  // inside the picture.
  ASSERT_EQ(image.width(), 64);
  ASSERT_EQ(image.height(), 212);
  struct Case {
    const char* what;
    int x;
    int y;
    QRgb colour;
  };
  // The fader's place starts at (18, 22), as the layout test checks, and the sums keep that origin
  // visible. The groove is met 13 columns into the fader, at (31, 42); 5 columns in, at (23, 42),
  // the fader must show the same colour as the dialog around it.
  const Case cases[] = {
      {"dialog ground left of the fader", 10, 100, qRgb(40, 44, 54)},
      {"fader groove", 18 + 13, 22 + 20, qRgb(24, 28, 36)},
      {"fader ground beside the groove", 18 + 5, 22 + 20, qRgb(40, 44, 54)},
  };
  // The mask drops the alpha byte, so only red, green and blue are compared.
  for (const Case& c : cases) EXPECT_EQ(image.pixel(c.x, c.y) & 0xFFFFFF, c.colour & 0xFFFFFF) << c.what;
  // Counts the pixels of pure magenta in the whole picture. Each comparison adds 0 or 1, so a
  // single key-coloured pixel left by a control or by the dialog's face is enough to fail the
  // test.
  int magenta = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) magenta += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
  EXPECT_EQ(magenta, 0);
}

TEST_F(ShippedSkin, RequesterSkinSubclassesItsButtons) {
  dialog = std::make_unique<SkinDialog>(4713);
  ASSERT_TRUE(dialog->Create(4713));
  struct Case {
    const char* name;
    int id;
  };
  // The ids follow no order, so each name is paired with its id by hand. The same table feeds the
  // entries and the checks, which keeps the two in step.
  const Case cases[] = {{"IDC_REQ_CLOSE", 4283}, {"IDC_REQ_CHECK", 1026}, {"IDC_REQ_BUTTON1", 197},
                        {"IDC_REQ_BUTTON2", 399}, {"IDC_REQ_BUTTON3", 834}, {"IDC_REQ_BUTTON4", 401}};
  for (const Case& c : cases) dialog->AddControlEntry(c.name, c.id, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(SkinFolder().c_str(), "CReqJXGUI.ini", dialog.get()));
  for (const Case& c : cases) {
    DesignerControlInfo info;
    ASSERT_GE(dialog->FindControlInfo(c.name, &info), 0) << c.name;
    EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(info.control)) << c.name;
    // The skinned button must be the template's own window under that id, so code that finds the
    // control by id still reaches it.
    EXPECT_EQ(info.window, dialog->GetDlgItem(c.id)->GetSafeHwnd()) << c.name;
  }
}

TEST_F(ShippedSkin, CaptionFontDrawsEveryPrintableLetter) {
  CJXTexFontMapper font;
  // The name goes in without an extension. The assertion stops the test here, since all later
  // measurements need a loaded font.
  ASSERT_TRUE(font.Load((SkinFolder() + "fonts/jxgui4_0_caption").c_str()));
  // Drawn for the skins' caption bands: capitals to tails in 13 rows.
  EXPECT_EQ(font.GetGlyphHeight(), 13);
  int inkTop = -1, inkBottom = -1;
  // The bottom row is exclusive: 0 to 13 means that ink may fill all 13 rows of the glyph.
  font.GetInkRows(13, &inkTop, &inkBottom);
  EXPECT_EQ(inkTop, 0);
  EXPECT_EQ(inkBottom, 13);
  // The font covers the codes from the blank, 32, to "z", 122.
  EXPECT_EQ(font.GetFirstCode(), ' ');
  EXPECT_EQ(font.GetLastCode(), 'z');

  HDC screen = ::GetDC(nullptr);
  // Drawing goes to a bitmap in memory. The screen's context serves only as the model for the
  // memory context and the bitmap, and is released as soon as both exist.
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 40);
  ::ReleaseDC(nullptr, screen);
  // The former bitmap is kept so that it can be selected back at the end; a bitmap must not be
  // deleted while it is selected into a context.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  font.SetTextColor(RGB(200, 0, 0));
  font.SetBackgroundColor(RGB(255, 255, 255));
  struct Case {
    const char* text;
    int height;
    int width;
  };
  // Letters are 12 pixels wide at their own height, the blank 6.
  const Case cases[] = {{"Volume", 13, 72}, {"Mute it", 13, 78}, {"Volume", 26, 144}};
  // TextOut returns the width it drew. "Volume" is 6 letters of 12, so 72; "Mute it" is 6 letters
  // and a blank, 72 + 6 = 78; at height 26, twice the font's own, "Volume" doubles to 144.
  for (const Case& c : cases)
    EXPECT_EQ(font.TextOut(dc, 0, 0, c.text, static_cast<int>(std::strlen(c.text)), c.height), c.width) << c.text;
  // "I": a bar of three dots on top, so ink at (4, 0) and ground at (0, 0).
  font.TextOut(dc, 0, 20, "I", 1, 13);
  // The text starts at y 20, so row 20 of the bitmap is row 0 of the glyph.
  EXPECT_EQ(::GetPixel(dc, 4, 20), RGB(200, 0, 0));
  EXPECT_EQ(::GetPixel(dc, 0, 20), RGB(255, 255, 255));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

// A dialog skin of its own beside a copy of the shipped control templates and
// their pictures, so a test can skin the controls it needs.
std::string SkinBesideTheShippedTemplates(const std::string& name, const std::string& text) {
  // All callers share this one folder name, so a test should finish with its skin before another
  // is built.
  const std::filesystem::path dir = jxtest::ScratchDir("own-skin");
  // Takes the files whose name begins with the prefix; rfind with position 0 can match only at the
  // start. The loop doesn't go down into subfolders. Existing files of the same name are
  // overwritten, so a copy left in the folder is no error.
  for (const auto& entry : std::filesystem::directory_iterator(SkinFolder()))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("jxgui4_0_", 0) == 0)
      std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  // Written after the copies, so the test's text stands even if its name equals that of a copied
  // file.
  jxtest::WriteFileText(dir / name, text);
  return dir.string() + "/";
}

// Clicks the middle of the child with simulated mouse input, so the press takes the same way
// through the window as a user's would. The child must exist: a missing one gives a zero
// rectangle, and the click would land on the dialog's top left corner.
void ClickChild(CWnd* dialog, int id) {
  RECT r = ChildRect(dialog, id);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  dialog->ClientToScreen(&p);
  // The pointer is moved first, so the press arrives with the mouse already over the control.
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  // The press is handled completely before the release is sent, so the control has taken it when
  // the button comes up.
  JxPumpMessages();
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
}

// Asks the window itself by message, not the C++ object, so it shows what the dialog's code would
// read. The result is 1 for checked and 0 for unchecked.
int Checked(CWnd* dialog, int id) {
  return static_cast<int>(::SendMessage(dialog->GetDlgItem(id)->GetSafeHwnd(), BM_GETCHECK, 0, 0));
}

// The pixels of the child's place in the dialog's picture that have the colour.
int CountInChild(CWnd* dialog, int id, QRgb colour, const RECT& insets = RECT{0, 0, 0, 0}) {
  // Reads a fresh picture at each call, so whatever should show must be painted before. The insets
  // shrink the child's place on each side, with right and bottom exclusive. The colour is compared
  // with its alpha byte, so pass one made by qRgb, which is opaque.
  const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
  RECT r = ChildRect(dialog, id);
  int n = 0;
  for (int y = r.top + insets.top; y < r.bottom - insets.bottom; ++y)
    for (int x = r.left + insets.left; x < r.right - insets.right; ++x)
      if (image.pixel(x, y) == colour) ++n;
  return n;
}

// Every button here wears the check box template, and only the style words tell radio buttons from
// the check box D. None of the style lines has WS_GROUP, and the sections stand in another order
// than the dialog template's items, so neither can be the source of the grouping. B has
// BS_RADIOBUTTON, without the automatic style of the others.
constexpr const char* kRadioSkin =
    "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n"
    "[IDC_RADIO_A]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
    "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON\n"
    "[IDC_RADIO_B]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
    "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON\n"
    "[IDC_RADIO_C]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
    "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON\n"
    "[IDC_CHECK_D]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
    "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX\n"
    "[IDC_RADIO_E]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
    "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON\n"
    "[IDC_RADIO_X]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
    "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON\n"
    "[IDC_COMBO_F]\ntype = CJX_ComboBox\ncreate = subclass\ntemplate = JXGUIComboBox\n";

// The skin's radio button shows a round hole, a dot in it when chosen; its
// check box a square box with a tick. The corner of the radio's 14 x 14 place
// is the dialog's ground, the check box's is its frame.
TEST_F(ShippedSkin, RadioButtonsAreRoundAndCheckBoxesSquare) {
  // The stream is a temporary that ends with this statement, so the file is closed and complete
  // before Create reads it. It goes to the folder that SetUp has set for templates.
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4715.dlg")
      << "dialog 0 0 200 60 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 310 10 10 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"Radio\"\n"
         "item \"Button\" 311 10 30 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTOCHECKBOX \"Check\"\n";
  const std::string folder = shippedskin::SkinBesideTheShippedTemplates(
      "round.ini",
      "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n"
      "[IDC_RADIO]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIRadioButton\n"
      "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON\n"
      "[IDC_CHECK]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
      "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX\n");
  // The order matters: Create makes the windows from the template, the entries name them, and
  // LoadFromIni then finds them, since "create = subclass" takes over windows that already exist.
  dialog = std::make_unique<SkinDialog>(4715);
  ASSERT_TRUE(dialog->Create(4715));
  dialog->AddControlEntry("IDC_RADIO", 310, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK", 311, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "round.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  dialog->CheckDlgButton(310, BST_CHECKED);
  dialog->CheckDlgButton(311, BST_CHECKED);
  // Lets the pending paint messages run, so the picture read next shows the checked state.
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
  // Both places are taken from the real windows, so the pixel checks hold whatever pixel size the
  // dialog units come to. In a row 24 pixels high, for instance, the 16-row picture would start
  // (24 - 16) / 2 = 4 rows down.
  const RECT radio = shippedskin::ChildRect(dialog.get(), 310), check = shippedskin::ChildRect(dialog.get(), 311);
  // The boxes sit at the left, vertically centred in their 16 pixels rows.
  const int radioTop = radio.top + (radio.bottom - radio.top - 16) / 2;
  const int checkTop = check.top + (check.bottom - check.top - 16) / 2;
  // The dialog's ground is sampled near the right end of the radio's row, past its short label, so
  // the test needs no fixed ground colour.
  const QRgb ground = image.pixel(radio.right - 2, radioTop);
  // The 14 x 14 place lies one row below the top of the 16-row picture, so its corner is at column
  // 0, row 1. A round hole leaves that pixel free, while a square one covers it.
  EXPECT_EQ(image.pixel(radio.left, radioTop + 1), ground) << "the radio's corner is ground";
  EXPECT_NE(image.pixel(check.left, checkTop + 1), ground) << "the check box's corner is its frame";
  const QRgb accent = qRgb(232, 150, 40);
  // Column 7 and row 8 are the middle of that place, which spans columns 0 to 13 and rows 1 to 14.
  EXPECT_EQ(image.pixel(radio.left + 7, radioTop + 8), accent) << "the chosen radio's dot";
}

// A disabled radio button or check box still tells whether it is chosen: the
// chosen one keeps its dot (tick) in the disabled text colour, the other
// shows the empty disabled hole (box); enabled again, the dot is the accent.
TEST_F(ShippedSkin, DisabledRadioAndCheckBoxesShowWhetherTheyAreChosen) {
  // All four buttons have WS_GROUP, so each radio button is a group by itself and choosing 310
  // can't affect 311.
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4717.dlg")
      << "dialog 0 0 200 100 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 310 10 10 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"Chosen\"\n"
         "item \"Button\" 311 10 25 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"Other\"\n"
         "item \"Button\" 312 10 40 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTOCHECKBOX \"Ticked\"\n"
         "item \"Button\" 313 10 55 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTOCHECKBOX \"Empty\"\n";
  std::string skin = "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n";
  const char* const names[] = {"IDC_R1", "IDC_R2", "IDC_C1", "IDC_C2"};
  // The first two sections become radio buttons and the last two check boxes; the later loops rely
  // on this order, with ids 310 + i.
  for (int i = 0; i < 4; ++i)
    skin += std::string("[") + names[i] + "]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = " +
            (i < 2 ? "JXGUIRadioButton" : "JXGUICheckBox") + "\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | " +
            (i < 2 ? "BS_AUTORADIOBUTTON" : "BS_AUTOCHECKBOX") + "\n";
  const std::string folder = shippedskin::SkinBesideTheShippedTemplates("disabled.ini", skin);
  dialog = std::make_unique<SkinDialog>(4717);
  ASSERT_TRUE(dialog->Create(4717));
  for (int i = 0; i < 4; ++i) dialog->AddControlEntry(names[i], 310 + i, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "disabled.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  // Only 310 and 312 are marked, which leaves one chosen and one empty control of each kind. This
  // is done while they are still enabled, so disabling them has to keep the mark.
  for (int id : {310, 312}) ::SendMessage(dialog->GetDlgItem(id)->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
  for (int id = 310; id <= 313; ++id) dialog->GetDlgItem(id)->EnableWindow(FALSE);
  JxPumpMessages();
  const QRgb accent = qRgb(232, 150, 40), dimmed = qRgb(128, 130, 136), hole = qRgb(70, 72, 76);
  // The mark's pixel in the 24 x 16 picture: the dot's middle, a pixel of the tick.
  auto mark = [this](int id) {
    const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
    const RECT r = shippedskin::ChildRect(dialog.get(), id);
    const int top = r.top + (r.bottom - r.top - 16) / 2;
    return id < 312 ? image.pixel(r.left + 7, top + 8) : image.pixel(r.left + 5, top + 10);
  };
  struct Case {
    int id;
    QRgb disabled, enabled;
  };
  // Each row gives the colour of one pixel in both states. For 310 it goes from the dimmed mark to
  // the accent; for 311, which is empty, from the disabled hole to the enabled one. Chosen and
  // empty therefore differ in either state.
  const Case cases[] = {{310, dimmed, accent}, {311, hole, qRgb(52, 56, 66)}, {312, dimmed, accent},
                        {313, hole, qRgb(52, 56, 66)}};
  // Compares colours as text such as "#e89628", which drops alpha and makes a failure readable.
  auto name = [](QRgb colour) { return QColor(colour).name().toStdString(); };
  for (const Case& c : cases) EXPECT_EQ(name(mark(c.id)), name(c.disabled)) << c.id;
  // Disabling must change the look only; the window still reports the button as checked.
  EXPECT_EQ(BST_CHECKED, shippedskin::Checked(dialog.get(), 310));
  for (int id = 310; id <= 313; ++id) dialog->GetDlgItem(id)->EnableWindow(TRUE);
  JxPumpMessages();
  for (const Case& c : cases) EXPECT_EQ(name(mark(c.id)), name(c.enabled)) << c.id;
}

// In a row taller than its pictures a radio button's hole stays round and a
// check box's square, each vertically centred: the pictures are not
// stretched to the row's height.
TEST_F(ShippedSkin, RadioAndCheckBoxesKeepTheirShapeInTallerRows) {
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4716.dlg")
      << "dialog 0 0 200 80 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 310 10 10 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"Radio\"\n"
         "item \"Button\" 311 10 30 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTOCHECKBOX \"Check\"\n";
  // The skin's positions set the height: 34 - 10 and 74 - 50 both give rows of 24 pixels, 8 more
  // than the 16-row pictures.
  const std::string folder = shippedskin::SkinBesideTheShippedTemplates(
      "tall.ini",
      "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n"
      "[IDC_RADIO]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIRadioButton\n"
      "position = 10, 10, 160, 34\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON\n"
      "[IDC_CHECK]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n"
      "position = 10, 50, 160, 74\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX\n");
  dialog = std::make_unique<SkinDialog>(4716);
  ASSERT_TRUE(dialog->Create(4716));
  dialog->AddControlEntry("IDC_RADIO", 310, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK", 311, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "tall.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
  for (int id : {310, 311}) {
    const RECT r = shippedskin::ChildRect(dialog.get(), id);
    // Without the taller row the shape checks below would prove nothing, so the height is asserted
    // first.
    ASSERT_EQ(r.bottom - r.top, 24) << id;
    // Ground is sampled at the right end near the top of the row, away from both the mark and the
    // label.
    const QRgb ground = image.pixel(r.right - 2, r.top + 1);
    // The mark's rows down its middle column and its columns along its middle row.
    const int middleX = r.left + 7, middleY = (r.top + r.bottom) / 2;
    // The values stay -1 if nothing but ground is met. Only the outermost pixels count, so a mark
    // whose inside has the colour of the ground still gives its full extent.
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y)
      if (image.pixel(middleX, y) != ground) {
        if (first < 0) first = y;
        last = y;
      }
    int left = -1, right = -1;
    // Stops after 16 columns so that the label's text to the right of the mark isn't measured with
    // it.
    for (int x = r.left; x < r.left + 16; ++x)
      if (image.pixel(x, middleY) != ground) {
        if (left < 0) left = x;
        right = x;
      }
    // A mark that wasn't drawn would leave both spans at 0 and pass as equally tall and wide, so
    // it is ruled out first.
    ASSERT_GE(first, 0) << id;
    ASSERT_GE(left, 0) << id;
    // For a mark of 14 x 14 both differences are 13. Stretched from 16 to 24 rows it would be 21
    // rows high and still 14 wide, and the check would fail.
    EXPECT_EQ(last - first, right - left) << id << ": as tall as wide";
    // Compares the free rows above and below the mark. A 14-row mark in a row of 24 leaves 5 on
    // each side; one row of difference is allowed because an odd remainder can't be split evenly.
    EXPECT_LE(std::abs((first - r.top) - (r.bottom - 1 - last)), 1) << id << ": centred in its row";
  }
}

// A wide push button keeps its face's frame one pixel wide at either side,
// the face beside it the same colour as in its middle, whatever its width;
// placed taller than the picture, the face fills its place, the light line
// on its top row and the dark one on its bottom row.
TEST_F(ShippedSkin, WidePushButtonsKeepASharpFrameAtEveryWidth) {
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4718.dlg")
      << "dialog 0 0 300 100 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 320 10 10 100 14 WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON \"Narrow\"\n"
         "item \"Button\" 321 10 40 250 14 WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON \"Wide\"\n";
  // The positions give the sizes checked below: 130 - 10 by 32 - 10 is 120 x 22, and 310 - 10 by
  // 80 - 50 is 300 x 30.
  const std::string folder = shippedskin::SkinBesideTheShippedTemplates(
      "wide.ini",
      "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n"
      "[IDC_NARROW]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIButton\n"
      "position = 10, 10, 130, 32\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON\n"
      "[IDC_WIDE]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIButton\n"
      "position = 10, 50, 310, 80\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON\n");
  dialog = std::make_unique<SkinDialog>(4718);
  ASSERT_TRUE(dialog->Create(4718));
  dialog->AddControlEntry("IDC_NARROW", 320, nullptr, nullptr);
  dialog->AddControlEntry("IDC_WIDE", 321, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "wide.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
  auto name = [](QRgb colour) { return QColor(colour).name().toStdString(); };
  const QRgb light = qRgb(104, 112, 128), dark = qRgb(24, 28, 36);
  struct Case {
    int id, width, height;
  };
  // The same pixel checks run at two widths, so a frame that grows with the button would show at
  // least in the wider one.
  for (const Case& c : {Case{320, 120, 22}, Case{321, 300, 30}}) {
    const RECT r = shippedskin::ChildRect(dialog.get(), c.id);
    ASSERT_EQ(r.right - r.left, c.width) << c.id;
    ASSERT_EQ(r.bottom - r.top, c.height) << c.id;
    // A row clear of the text, and the face's colour in its middle there.
    const int y = r.top + 4;
    // The middle of the row serves as the reference for the face, so the test needs no fixed face
    // colour.
    const QRgb face = image.pixel((r.left + r.right) / 2, y);
    // The left column is light and the right one dark. Since right is exclusive, the last column
    // is right - 1.
    EXPECT_EQ(name(image.pixel(r.left, y)), name(light)) << c.id;
    EXPECT_EQ(name(image.pixel(r.right - 1, y)), name(dark)) << c.id;
    // Checks 1, 2 and 4 columns inside each frame column; on the right these are right - 2, right
    // - 3 and right - 5. A frame widened with the picture would spill into the nearest of them.
    for (int x : {r.left + 1, r.left + 2, r.left + 4, r.right - 2, r.right - 3, r.right - 5})
      EXPECT_EQ(name(image.pixel(x, y)), name(face)) << c.id << " at x " << x - r.left;
    // Ten columns in is clear of the corners, where the side lines meet the top and bottom ones.
    const int x = r.left + 10;
    EXPECT_EQ(name(image.pixel(x, r.top)), name(light)) << c.id << ": the top row";
    EXPECT_EQ(name(image.pixel(x, r.bottom - 1)), name(dark)) << c.id << ": the bottom row";
  }
}

// A skin's check boxes in place of a dialog's radio buttons stay radio buttons
// of the groups their dialog template marks, though the skin's style words
// name no group: X is a group of its own, A to D another (the plain check box
// D inside it is no radio button and keeps its tick), E a third.
TEST_F(ShippedSkin, CheckBoxesInPlaceOfRadioButtonsKeepTheirGroup) {
  // WS_GROUP at 300, 301 and 305 starts the groups, and they follow the order of the items, not
  // their place on the dialog: X stands lowest but comes first. B, C and D have no WS_GROUP and so
  // belong to the group that A begins.
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4714.dlg")
      << "dialog 0 0 200 136 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 300 10 106 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"X\"\n"
         "item \"Button\" 301 10 10 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"A\"\n"
         "item \"Button\" 302 10 26 150 12 WS_VISIBLE|BS_RADIOBUTTON \"B\"\n"
         "item \"Button\" 303 10 42 150 12 WS_VISIBLE|BS_AUTORADIOBUTTON \"C\"\n"
         "item \"Button\" 304 10 58 150 12 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"D\"\n"
         "item \"Button\" 305 10 74 150 12 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_AUTORADIOBUTTON \"E\"\n"
         "item \"ComboBox\" 306 10 90 150 60 WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST \"\"\n";
  const std::string folder = shippedskin::SkinBesideTheShippedTemplates("radios.ini", shippedskin::kRadioSkin);
  dialog = std::make_unique<SkinDialog>(4714);
  ASSERT_TRUE(dialog->Create(4714));
  // The names must stay in the order of the ids 300 to 306, because the loop pairs them by index.
  const char* names[] = {"IDC_RADIO_X", "IDC_RADIO_A", "IDC_RADIO_B", "IDC_RADIO_C",
                         "IDC_CHECK_D", "IDC_RADIO_E", "IDC_COMBO_F"};
  for (int i = 0; i < 7; ++i) dialog->AddControlEntry(names[i], 300 + i, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "radios.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  // FromHandlePermanent finds only objects that are really attached to the window, not temporary
  // wrappers. This makes sure the clicks below reach the skin's buttons.
  for (int id = 300; id <= 305; ++id)
    ASSERT_TRUE(dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(dialog->GetDlgItem(id)->GetSafeHwnd()))) << id;

  // Chooses one button in each group and ticks D, so any tick that a click wrongly clears can be
  // seen. In the terms of the steps, the start is a = 1, b = 0, c = 0, d = 1, e = 1.
  dialog->CheckDlgButton(300, BST_CHECKED);
  dialog->CheckDlgButton(301, BST_CHECKED);
  dialog->CheckDlgButton(304, BST_CHECKED);
  dialog->CheckDlgButton(305, BST_CHECKED);
  struct Step {
    int click;
    int a, b, c, d, e;
  };
  // The steps build on each other, so their order can't be changed. B is expected to take the tick
  // although its style lacks the automatic one. D goes from 1 to 0 at its click while C keeps its
  // tick, and the last click moves the tick back from C to A.
  const Step steps[] = {
      {302, 0, 1, 0, 1, 1},  // B takes the tick from A
      {302, 0, 1, 0, 1, 1},  // a second click keeps it
      {303, 0, 0, 1, 1, 1},
      {304, 0, 0, 1, 0, 1},  // the check box toggles alone
      {301, 1, 0, 0, 0, 1},
  };
  for (const Step& s : steps) {
    // Adds the clicked id to every failure message of this step.
    SCOPED_TRACE(s.click);
    shippedskin::ClickChild(dialog.get(), s.click);
    EXPECT_EQ(s.a, shippedskin::Checked(dialog.get(), 301));
    EXPECT_EQ(s.b, shippedskin::Checked(dialog.get(), 302));
    EXPECT_EQ(s.c, shippedskin::Checked(dialog.get(), 303));
    EXPECT_EQ(s.d, shippedskin::Checked(dialog.get(), 304));
    EXPECT_EQ(s.e, shippedskin::Checked(dialog.get(), 305)) << "another group";
    EXPECT_EQ(1, shippedskin::Checked(dialog.get(), 300)) << "the group before";
  }
  // Dialogs use this code to recognise radio buttons, for example when arrow keys move through a
  // group. It must follow the button's kind: B reports it, and D doesn't, though both wear the
  // check box template.
  EXPECT_TRUE(::SendMessage(dialog->GetDlgItem(302)->GetSafeHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
  EXPECT_FALSE(::SendMessage(dialog->GetDlgItem(304)->GetSafeHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
}

// A focused skinned check box or combo box shows a whole dotted frame in the
// text colour inside its face, not white corner bars a sixth of its width.
TEST_F(ShippedSkin, FocusedCheckBoxesAndComboBoxesShowAWholeDottedFrame) {
  // Opening the stream replaces any earlier 4714.dlg, so this test gets its own smaller layout
  // under the same id.
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4714.dlg")
      << "dialog 0 0 200 120 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 304 10 58 150 12 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"D\"\n"
         "item \"ComboBox\" 306 10 90 150 60 WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST \"\"\n";
  // The skin also has sections for the radio buttons, which have neither a window nor an entry
  // here; the load is still expected to succeed.
  const std::string folder = shippedskin::SkinBesideTheShippedTemplates("radios.ini", shippedskin::kRadioSkin);
  dialog = std::make_unique<SkinDialog>(4714);
  ASSERT_TRUE(dialog->Create(4714));
  dialog->AddControlEntry("IDC_CHECK_D", 304, nullptr, nullptr);
  dialog->AddControlEntry("IDC_COMBO_F", 306, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "radios.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  const QRgb white = qRgb(255, 255, 255), frame = qRgb(224, 228, 236);
  struct Case {
    const char* name;
    int id;
    RECT insets;  // of the frame in the control
  };
  // The check box's frame starts 16 pixels in, right of its box, and otherwise reaches the
  // control's edges. The combo box's frame keeps 3 pixels from each edge, and 16 more on the
  // right.
  const Case cases[] = {{"check box", 304, RECT{16, 0, 0, 0}}, {"combo box", 306, RECT{3, 3, 19, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A combo box shows its current item on a button in its place, which
    // takes the focus.
    HWND control = dialog->GetDlgItem(c.id)->GetSafeHwnd();
    // For the check box the cast gives null, and its own window takes the focus.
    if (auto* combo = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(control))) {
      ASSERT_NE(nullptr, combo->GetDisplayButton());
      control = combo->GetDisplayButton()->GetSafeHwnd();
    }
    ::SetFocus(control);
    JxPumpMessages();
    // Repaints the dialog and its children at once, so the picture read next is sure to have been
    // drawn after the change of focus.
    dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Read back from the window because for the combo box it is now the display button, whose id
    // and place the checks need.
    const int id = ::GetDlgCtrlID(control);
    EXPECT_EQ(0, shippedskin::CountInChild(dialog.get(), id, white));
    // Every other pixel of the frame's four sides.
    const RECT r = shippedskin::ChildRect(dialog.get(), id);
    const int width = r.right - r.left - c.insets.left - c.insets.right;
    const int height = r.bottom - r.top - c.insets.top - c.insets.bottom;
    // In a very narrow frame the bounds below would fall to zero or less, and a missing frame
    // would pass.
    ASSERT_GT(width, 20);
    const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
    const int left = r.left + c.insets.left, top = r.top + c.insets.top;
    int top_row = 0, bottom_row = 0, left_column = 0, right_column = 0;
    for (int x = left; x < left + width; ++x) {
      // Each comparison adds 0 or 1, which counts the frame-coloured pixels of one side. The
      // corner pixels count for both sides that meet there.
      top_row += image.pixel(x, top) == frame;
      bottom_row += image.pixel(x, top + height - 1) == frame;
    }
    for (int y = top; y < top + height; ++y) {
      left_column += image.pixel(left, y) == frame;
      right_column += image.pixel(left + width - 1, y) == frame;
    }
    // Every other pixel of a side 150 wide makes 75 dots, and at least 74 are required. The one
    // spare dot allows for where the pattern starts.
    EXPECT_GE(top_row, width / 2 - 1);
    EXPECT_GE(bottom_row, width / 2 - 1);
    EXPECT_GE(left_column, height / 2 - 1);
    EXPECT_GE(right_column, height / 2 - 1);
  }
}

}  // namespace shippedskin

namespace shippedskin {

// Counts the clicks that reach the dialog, so a test can tell whether a button really answered and
// not only how it looks.
class ClickCountingDialog : public SkinDialog {
 public:
  using SkinDialog::SkinDialog;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The high word of wParam holds the notification code and the low word the control's id. An id
    // seen for the first time starts from 0.
    if (HIWORD(wParam) == BN_CLICKED) ++clicks[LOWORD(wParam)];
    // The command is passed on after counting, so the dialog handles it as it would without the
    // counter.
    return SkinDialog::OnCommand(wParam, lParam);
  }
  // Clicks by control id. Reading an id that never clicked gives 0, which the test relies on for
  // the disabled buttons.
  std::map<int, int> clicks;
};

// A skinned push button draws the state its window has, whatever its dialog
// template said: a button the template disables and the dialog's code enables
// shows its light text and answers a click; one the code disables (from either
// start) shows the grey text and answers none; one the code leaves alone is
// drawn as enabled or disabled as its window is.
TEST_F(ShippedSkin, SkinnedButtonsDrawTheStateTheirWindowHas) {
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4719.dlg")
      << "dialog 0 0 300 140 WS_POPUP|WS_CAPTION\n"
         "item \"Button\" 330 10 10 120 14 WS_VISIBLE|WS_DISABLED|WS_TABSTOP \"Enabled later\"\n"
         "item \"Button\" 331 10 30 120 14 WS_VISIBLE|WS_DISABLED|WS_TABSTOP \"Disabled again\"\n"
         "item \"Button\" 332 10 50 120 14 WS_VISIBLE|WS_TABSTOP \"Disabled later\"\n"
         "item \"Button\" 333 10 70 120 14 WS_VISIBLE|WS_DISABLED|WS_TABSTOP \"Left alone\"\n";
  std::string skin = "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n";
  // Each button gets a place of 180 x 24, 40 pixels below the one before: the second lies at 10,
  // 50, 190, 74. The style words don't mention WS_DISABLED, so they differ from the template for
  // three of the four buttons.
  for (int i = 0; i < 4; ++i)
    skin += "[IDC_B" + std::to_string(i) + "]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIButton\n" +
            "position = 10, " + std::to_string(10 + 40 * i) + ", 190, " + std::to_string(34 + 40 * i) +
            "\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP\n";
  const std::string folder = SkinBesideTheShippedTemplates("states.ini", skin);
  auto counting = std::make_unique<ClickCountingDialog>(4719);
  // The fixture's pointer has the type SkinDialog, which has no click counts, so this plain
  // pointer is kept before ownership moves. It stays valid until TearDown resets the dialog.
  ClickCountingDialog* clicked = counting.get();
  dialog = std::move(counting);
  ASSERT_TRUE(dialog->Create(4719));
  for (int i = 0; i < 4; ++i) dialog->AddControlEntry(("IDC_B" + std::to_string(i)).c_str(), 330 + i, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "states.ini", dialog.get()));
  // What the dialog's code does once its controls are made.
  dialog->GetDlgItem(330)->EnableWindow(TRUE);
  dialog->GetDlgItem(331)->EnableWindow(FALSE);
  dialog->GetDlgItem(332)->EnableWindow(FALSE);
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  const QRgb light = qRgb(224, 228, 236), grey = qRgb(128, 130, 136);
  struct Case {
    int id;
    bool enabled;
  };
  // The state of the untouched button is read, not assumed: the test asks only that its drawing
  // and its answer to a click agree with its window.
  const bool alone = ::IsWindowEnabled(dialog->GetDlgItem(333)->GetSafeHwnd()) != FALSE;
  for (const Case& c : {Case{330, true}, Case{331, false}, Case{332, false}, Case{333, alone}}) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(c.enabled, ::IsWindowEnabled(dialog->GetDlgItem(c.id)->GetSafeHwnd()) != FALSE);
    // The text's brightest pixel: the enabled text colour, or no lighter than
    // the grey of the disabled text.
    const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
    const RECT r = ChildRect(dialog.get(), c.id);
    // Starts at black, so the first lighter pixel replaces it. The scan leaves out 4 pixels on
    // each side, which keeps the face's frame from being taken for text.
    QRgb brightest = 0;
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
      for (int x = r.left + 4; x < r.right - 4; ++x)
        if (qGray(image.pixel(x, y)) > qGray(brightest)) brightest = image.pixel(x, y);
    // By qGray the light text has the value 227 and the grey one 130, so the limit of 130 clearly
    // separates the two states.
    if (c.enabled)
      EXPECT_EQ(QColor(brightest).name().toStdString(), QColor(light).name().toStdString());
    else
      EXPECT_LE(qGray(brightest), qGray(grey)) << QColor(brightest).name().toStdString();
  }
  // The clicks come in a loop of their own after all pictures are read, so a focus or pressed
  // state left by a click can't show in the drawing checks.
  for (const Case& c : {Case{330, true}, Case{331, false}, Case{332, false}, Case{333, alone}}) {
    ClickChild(dialog.get(), c.id);
    // Exactly one click is required, so a button that reports twice fails as well.
    EXPECT_EQ(c.enabled ? 1 : 0, clicked->clicks[c.id]) << c.id;
  }
}

}  // namespace shippedskin

namespace shippedskin {

// A label of the skin's text templates, disabled by its dialog, draws its text
// in the grey of the skin's disabled text; enabled again, in the light text
// colour.
TEST_F(ShippedSkin, DisabledLabelsDrawTheirTextGrey) {
  // The index links the three arrays of this test: template i is worn by section "IDC_L" + i on
  // the label with id 340 + i.
  const char* templates[] = {"JXGUIRequesterText", "JXGUIRequesterTextRight", "JXGUIRequesterTextCentre"};
  std::ofstream(jxtest::ScratchDir("shipped-dialogs") / "4720.dlg")
      << "dialog 0 0 300 100 WS_POPUP|WS_CAPTION\n"
         "item \"Static\" 340 10 10 150 12 WS_VISIBLE \"Black value (0...255) :\"\n"
         "item \"Static\" 341 10 30 150 12 WS_VISIBLE \"Black value (0...255) :\"\n"
         "item \"Static\" 342 10 50 150 12 WS_VISIBLE \"Black value (0...255) :\"\n";
  std::string skin = "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\ntemplate = JXGUIDialog\n";
  for (int i = 0; i < 3; ++i)
    skin += "[IDC_L" + std::to_string(i) + "]\ntype = CJX_Static\ncreate = subclass\ntemplate = " + templates[i] + "\n";
  const std::string folder = SkinBesideTheShippedTemplates("labels.ini", skin);
  dialog = std::make_unique<SkinDialog>(4720);
  ASSERT_TRUE(dialog->Create(4720));
  for (int i = 0; i < 3; ++i) dialog->AddControlEntry(("IDC_L" + std::to_string(i)).c_str(), 340 + i, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(folder.c_str(), "labels.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  JxPumpMessages();
  // Gives the colour of the label's brightest pixel. It stands for the text because both text
  // colours, 227 and 130 by qGray, are lighter than the skin's dialog ground of about 44. The
  // whole place is scanned, since the text may sit left, right or centred.
  auto brightest = [this](int id) {
    const QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
    const RECT r = ChildRect(dialog.get(), id);
    QRgb found = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (qGray(image.pixel(x, y)) > qGray(found)) found = image.pixel(x, y);
    return QColor(found).name().toStdString();
  };
  const std::string light = QColor(qRgb(224, 228, 236)).name().toStdString();
  const std::string grey = QColor(qRgb(128, 130, 136)).name().toStdString();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(templates[i]);
    const int id = 340 + i;
    // Checked before the label is disabled, so the grey found afterwards is a change and not
    // simply how this label is drawn.
    EXPECT_EQ(light, brightest(id));
    dialog->GetDlgItem(id)->EnableWindow(FALSE);
    JxPumpMessages();
    EXPECT_EQ(grey, brightest(id));
    dialog->GetDlgItem(id)->EnableWindow(TRUE);
    JxPumpMessages();
    // Enabling must bring the light text back, which shows that the label follows its window in
    // both directions and doesn't keep the grey.
    EXPECT_EQ(light, brightest(id));
  }
}

}  // namespace shippedskin
