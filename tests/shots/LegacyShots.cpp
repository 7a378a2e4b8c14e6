// Shots of the older skin-file controls: a skin-file dialog on the shipped
// skin with page buttons, thumbnail buttons, statics, the middle slider, the
// rotary knob, a range selector, an edit and a combo box, in its normal
// look, with a control under the mouse and disabled; and a stacked dialog on
// its second page.
#include "Shots.h"

#include "gui/legacy/TStackedDialogBeauty.h"
#include "gui/legacy/skinfile/CSelectSkinStatic.h"
#include "gui/legacy/skinfile/CSkinButton.h"
#include "gui/legacy/skinfile/CSkinEdit.h"
#include "gui/legacy/skinfile/CSkinSlider.h"
#include "gui/legacy/skinfile/CSkinStatic.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/win/Time.h"
#include "support/TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace shots {
namespace {

// The ids run on from 300, so kDur is 313. ShowcaseTemplate creates each control under its id and
// Showcase::DoDataExchange binds the same id to a member, so a new control needs an entry in both.
enum : int {
  kTab1 = 300, kTab2, kThumb1, kThumb2, kThumb3, kTitle, kAngle, kOpt, kOptVal, kRot, kSpan, kLen, kLenLabel, kDur
};

// Gives each control the same 8 by 8 size and sets no position.
DLGITEMTEMPLATE Item(const char* cls, int id, DWORD style, const char* text = "") {
  DLGITEMTEMPLATE i;
  i.className = cls;
  i.id = id;
  i.style = WS_VISIBLE | style;
  i.cx = i.cy = 8;
  i.text = text;
  return i;
}

DLGTEMPLATE ShowcaseTemplate() {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 200;
  t.cy = 100;
  t.items = {
      Item("Button", kTab1, BS_PUSHBUTTON, "Rotation"),
      Item("Button", kTab2, BS_PUSHBUTTON, "Decoration"),
      Item("Button", kThumb1, BS_PUSHBUTTON),
      Item("Button", kThumb2, BS_PUSHBUTTON),
      Item("Button", kThumb3, BS_PUSHBUTTON),
      Item("Static", kTitle, 0, "Rotation in the picture"),
      Item("Static", kAngle, 0, "Angle: 90\xc2\xb0"),
      Item(TRACKBAR_CLASS, kOpt, 0),
      Item("Static", kOptVal, 0, "Smoothing: 70 %"),
      Item(TRACKBAR_CLASS, kRot, 0),
      Item("Static", kSpan, SS_NOTIFY),
      Item("Edit", kLen, 0, "4 s"),
      Item("Static", kLenLabel, 0, "Length"),
      Item("ComboBox", kDur, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED),
  };
  // A combo box's height includes its drop-down list. With the common height of 8 the list would
  // have no room to open for the "-combo-open" shot.
  for (auto& i : t.items)
    if (i.id == kDur) i.cy = 60;
  return t;
}

class DurationCombo : public CSkinCombo {
 public:
  // Supplies the text by index, whatever string was added for the item. Any index outside 0..2,
  // such as -1 for no selection, gives an empty string.
  CString GetItemText(int item) override {
    static const char* texts[] = {"1 s", "2 s", "5 s"};
    return item >= 0 && item < 3 ? CString(texts[item]) : CString();
  }
};

// A strip of frames for a thumbnail button: a sunset-coloured gradient
// with a disc that moves from frame to frame.
std::string WriteStrip(int hue) {
  const int fw = 50, fh = 50, frames = 4;
  // Four frames of 50 by 50 pixels stand side by side, three bytes a pixel: rows of 600 bytes,
  // 30000 bytes in all, with no padding between rows.
  std::vector<BYTE> rows(static_cast<size_t>(fw) * frames * fh * 3);
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw * frames; ++x) {
      // Splits the strip column into a frame and a column within it: x = 130 gives frame 2, column
      // 30.
      const int f = x / fw, lx = x % fw;
      // The disc's centre steps 8 pixels a frame, through 12, 20, 28 and 36. With the radius of 9
      // used below it stays inside its own 50-pixel frame, so no disc is cut at a frame's edge.
      const double d = std::hypot(lx - (12 + 8 * f), y - 20);
      BYTE* p = &rows[(static_cast<size_t>(y) * fw * frames + x) * 3];
      // Red can pass the byte range: with hue 80 the row y = 39 gives 60 + 117 + 80 = 257. The
      // clamps below hold it at 255, where a bare cast would wrap it round to 1.
      const int r = 60 + y * 3 + hue, g = 40 + y * 2, b = 120 - y + hue / 2;
      const bool sun = d < 9;
      // The bytes go in as blue, green, red, to match the Bgr24 layout named in the Encode call.
      p[0] = static_cast<BYTE>(sun ? 90 : std::min(255, std::max(0, b)));
      p[1] = static_cast<BYTE>(sun ? 220 : std::min(255, g));
      p[2] = static_cast<BYTE>(sun ? 250 : std::min(255, r));
    }
  CJpegEncoder encoder;
  std::vector<BYTE> out;
  encoder.Encode(rows.data(), fw * frames * 3, fw * frames, fh, JpegPixelLayout::Bgr24, 92, out);
  // The hue is part of the folder name, so the strips of the three buttons don't overwrite each
  // other.
  const auto file = jxtest::ScratchDir("strip" + std::to_string(hue)) / "strip.jpg";
  jxtest::WriteFileBytes(file, std::vector<uint8_t>(out.begin(), out.end()));
  return file.string();
}

class Showcase : public CSkinDialog {
 public:
  Showcase() { SetSkin("Bitmaps/easyfx", SKIN_ERASE_BACKGROUND | SKIN_SIZE_FROM_SKIN | SKIN_NONCLIENT, "showcase.ini", "easyfx"); }
  // Ties each dialog item to its member and to a skin name. The ids must match the template's, and
  // the three thumbnail ids fill thumbs[] in order.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_SkinControl(pDX, kTab1, tab1, "tab1");
    DDX_SkinControl(pDX, kTab2, tab2, "tab2");
    DDX_SkinControl(pDX, kThumb1, thumbs[0], "thumb1");
    DDX_SkinControl(pDX, kThumb2, thumbs[1], "thumb2");
    DDX_SkinControl(pDX, kThumb3, thumbs[2], "thumb3");
    DDX_SkinControl(pDX, kTitle, title, "title");
    DDX_SkinControl(pDX, kAngle, angle, "angle");
    DDX_SkinControl(pDX, kOpt, opt, "opt");
    DDX_SkinControl(pDX, kOptVal, optval, "optval");
    DDX_SkinControl(pDX, kRot, rot, "rot");
    DDX_SkinControl(pDX, kSpan, span, "span");
    DDX_SkinControl(pDX, kLen, len, "len");
    DDX_SkinControl(pDX, kLenLabel, lenlabel, "lenlabel");
    DDX_SkinControl(pDX, kDur, dur, "dur");
  }
  BOOL OnInitDialog() override {
    // The base class goes first: as in MFC, its OnInitDialog runs DoDataExchange, and until then
    // the members have no windows to receive the messages below.
    CSkinDialog::OnInitDialog();
    tab1.SendMessage(BM_SETCHECK, 1, 0);
    opt.SetRange(0, 100);
    // Matches the fixed "Smoothing: 70 %" label in the template; nothing here updates that text
    // from the slider.
    opt.SetPos(70);
    // The knob lays its range round the dial from six o'clock, with the
    // middle at twelve: an angle of -180..180 degrees reads from twelve
    // o'clock clockwise, so 90 points to three o'clock as its label says.
    rot.SetRange(-180, 180);
    rot.SetPos(90);
    // The handles must exist before they are placed. The positions are fractions of the whole
    // range.
    span.SetHandleCount(2);
    span.SetHandlePos(0, 0.2, TRUE);
    span.SetHandlePos(1, 0.7, TRUE);
    // Only the number of entries matters: DurationCombo::GetItemText replaces the "x" with the
    // real text. Selecting index 1 below therefore shows "2 s".
    for (int i = 0; i < 3; ++i) dur.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    dur.SendMessage(CB_SETCURSEL, 1, 0);
    // Read once, so the times given to the three buttons stay exactly 120 ms apart: 10, 130 and
    // 250 ms before now.
    const uint64_t now = GetTickCount();
    for (int i = 0; i < 3; ++i) thumbs[i].SetThumbnail(WriteStrip(i * 40).c_str(), now - 120 * i - 10);
    return TRUE;
  }
  // Answers the range selector's notifications itself and passes other messages to the base class.
  // Text is filled in for index 0 only; the remaining select notifications just return 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SKIN_SELECTNOTIFY) {
      auto* n = reinterpret_cast<TSelectNotify*>(lParam);
      // A fixed string that fits the handles set in OnInitDialog and the length of 4 s in the
      // edit: 0.2 * 4 = 0.8 and 0.7 * 4 = 2.8. Change one and the others must follow.
      if (n->nEvent == SELECT_NOTIFY_TEXT && n->nIndex == 0 && n->pText) *n->pText = "0.8 s - 2.8 s";
      return 0;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
  }

  CDrawTextOverSkinCtrl<CSkinButton> tab1, tab2;
  CSkinThumbButton thumbs[3];
  CSkinStatic title, angle, optval, lenlabel;
  CSkinMiddleDiffSlider opt;
  CSkinRotateSlider rot;
  CSelectSkinStatic span;
  CSkinEdit len;
  DurationCombo dur;
};

// Takes its shots from one dialog in turn: normal, hover, list open, disabled. The list is closed
// and the mouse moved away before the last one, so that neither state carries over into it.
void SkinFileDialogShot(ShotFixture& f, ShotRun& run) {
  Showcase dialog;
  const DLGTEMPLATE t = ShowcaseTemplate();
  ASSERT_TRUE(dialog.CreateIndirect(&t, &f.owner));
  dialog.SetWindowPos(nullptr, 120, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::SetActiveWindow(dialog.m_hWnd);
  run.Grab(dialog.m_hWnd);
  // The mouse resting on the second page button: the button takes its
  // hover face once the pointer has rested there for its hover time.
  POINT p{20, 10};
  ClientToScreen(dialog.tab2.m_hWnd, &p);
  // Manual time starts before the mouse moves, so the hover wait is covered by the 60 ms step
  // below and not by real waiting. The messages are pumped before the normal clock returns.
  JxUseManualClock(true);
  JxMoveMouse(p);
  JxAdvanceClock(60);
  JxPumpMessages();
  JxUseManualClock(false);
  // A failed EXPECT doesn't end the function, so the later shots are still taken.
  EXPECT_TRUE(dialog.tab2.m_bHover) << "the page button under the mouse shows its hover face";
  run.Grab(dialog.m_hWnd, "-hover");
  // The duration combo's list, opened.
  dialog.dur.SendMessage(CB_SHOWDROPDOWN, TRUE, 0);
  JxPumpMessages();
  // If no visible list is found, this shot is left out without failing the test.
  if (HWND list = FindWindow("ComboLBox", nullptr); list && IsWindowVisible(list)) run.Grab(list, "-combo-open");
  dialog.dur.SendMessage(CB_SHOWDROPDOWN, FALSE, 0);
  // Screen coordinates: the dialog was placed at 120, 100, so this point lies outside it.
  JxMoveMouse(POINT{5, 5});
  // Disables the dialog's direct children one by one; the dialog window itself stays enabled.
  for (HWND child = GetWindow(dialog.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    EnableWindow(child, FALSE);
  run.Grab(dialog.m_hWnd, "-disabled");
  dialog.DestroyWindow();
}

class WizardPage : public TStackedPageBeauty {
 public:
  using TStackedPageBeauty::TStackedPageBeauty;
};

class Wizard : public TStackedDialogBeauty {
 public:
  // 2857 is the dialog template written by StackedDialogShot, and 2224 is the static item in it
  // whose 224 by 90 area has the same size as the page templates.
  Wizard(CWnd* owner) : TStackedDialogBeauty(2224, 2857, owner) {}
  TStackedPageBeauty* CreatePage(int id) override { return new WizardPage(static_cast<UINT>(id), this); }
  void OnPageActivated(int, int) override {}
};

// Writes its dialog templates as text files named after their ids, then builds the wizard from
// them.
void StackedDialogShot(ShotFixture& f, ShotRun& run) {
  const auto folder = jxtest::ScratchDir("stacked");
  jxtest::WriteFileText(folder / "2857.dlg",
                        "dialog 0 0 240 130 WS_POPUP|WS_VISIBLE|WS_CAPTION|DS_SETFONT\n"
                        "caption \"Tempo and bars\"\n"
                        "font 8 \"MS Sans Serif\"\n"
                        "item \"Static\" 2224 8 8 224 90 0 \"\"\n"
                        "item \"Button\" 701 126 108 50 14 WS_VISIBLE|BS_PUSHBUTTON \"< Back\"\n"
                        "item \"Button\" 700 182 108 50 14 WS_VISIBLE|BS_PUSHBUTTON \"Next >\"\n");
  // Each page: its step, the value it asks for and the value's unit.
  const char* pages[][3] = {{"Step 1: play the movie and tap along with the beat.", "120.0", "beats per minute"},
                            {"Step 2: set where the first bar starts.", "0.50", "seconds"},
                            {"Step 3: check the bars.", "4", "beats per bar"}};
  // The ids aren't consecutive, so file names and AddPage both take them from this array. Entry i
  // belongs to pages[i].
  int ids[] = {2858, 2859, 2861};
  for (int i = 0; i < 3; ++i)
    jxtest::WriteFileText(folder / (std::to_string(ids[i]) + ".dlg"),
                          "dialog 0 0 224 90 WS_CHILD|DS_SETFONT\nfont 8 \"MS Sans Serif\"\n"
                          "item \"Static\" 100 4 6 216 24 WS_VISIBLE \"" + std::string(pages[i][0]) + "\"\n"
                          "item \"Edit\" 101 4 36 80 12 WS_VISIBLE|WS_BORDER \"" + pages[i][1] + "\"\n"
                          "item \"Static\" 102 90 38 60 10 WS_VISIBLE \"" + pages[i][2] + "\"\n");
  // Must come before Create, which asks for template 2857 by its id.
  JxSetDialogTemplateFolder(folder.string());
  Wizard wizard(&f.owner);
  ASSERT_TRUE(wizard.Create(2857, &f.owner));
  for (int id : ids) wizard.AddPage(id, 0, 0, 0);
  wizard.ActivateFirstPage();
  JxPumpMessages();
  // One step on from the first page, so the picture shows "Step 2" with its value 0.50.
  wizard.ActivateNextPage();
  run.Grab(wizard.m_hWnd);
  wizard.DestroyWindow();
  JxSetDialogTemplateFolder("");
}

std::vector<Shot> LegacyShotTable() {
  return {
      {"legacy-skin-file-dialog", "Skin-file dialog with its controls", SkinFileDialogShot},
      {"legacy-stacked-dialog", "Stacked dialog, second page", StackedDialogShot},
  };
}

}  // namespace

const ShotGroup kLegacyShots("50-legacy", LegacyShotTable);

}  // namespace shots
