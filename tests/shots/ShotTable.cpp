// The table of shots: each entry opens one window in one typical state, grabs
// it and leaves the rest to the run (which closes what is still open).
#include "Shots.h"

#include <cstdio>

#include "core/log/LoggerControlDialog.h"
#include "core/log/LoggerRegistry.h"
#include "core/system/MemoryDisplay.h"
#include "core/system/SysInfo.h"
#include "core/files/ProgramFolders.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/controls/spin/CJX_SpinButtonCtrl.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/dialogs/ownerdrawn/CColorButton.h"
#include "gui/dialogs/ownerdrawn/CColoredFrame.h"
#include "gui/dialogs/richedit/CRichEditCtrlEx.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/requester/RequesterIcons.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"
#include "model/dialogs/CrashGuardDialog.h"
#include "model/dialogs/ObjectVolumeDialog.h"
#include "model/services/ModelDebugListDialog.h"
#include "platform/ui/Dialog.h"

namespace shots {
namespace {

// A requester shown by the program's own call; grabbed when it has opened,
// then answered with its first button.
std::function<void(ShotFixture&, ShotRun&)> Requester(std::function<void()> show) {
  // The returned function keeps its own copy of show, since it is called long after the argument
  // given here is gone.
  return [show](ShotFixture&, ShotRun& run) {
    RequesterOpenedHook before = SetRequesterOpenedHook([&run](CReqJXGUI& box) {
      run.Grab(box.GetSafeHwnd());
      // The same message a click on the first button sends, with the button's handle in lParam. It
      // is posted, so the hook returns to the box before the answer is handled.
      PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(JxReqId::kButton1, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(box.GetSafeHwnd(), JxReqId::kButton1)));
    });
    show();
    // By now the box has been answered. The hook refers to run, which is known to last only for
    // this call, so it must not remain installed.
    SetRequesterOpenedHook(before);
  };
}

// The top-level windows of a class of dialog objects that are open now.
template <class Dialog>
Dialog* OpenDialogOf() {
  // Stays null when no top-level window belongs to such an object, which the callers check. If
  // several are open, the first one EnumWindows reports wins.
  Dialog* found = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        // FromHandlePermanent makes no temporary wrapper: a window without an object of its own,
        // such as another program's, gives null, and the cast passes null on. The cast then turns
        // away objects of other classes.
        if (auto* d = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(hwnd))) {
          *reinterpret_cast<Dialog**>(out) = d;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE for the other
// messages leaves them to the default handling.
INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The shipped control templates.
CJXControlTemplateCacheEntry* ShippedTemplates() {
  char folder[512] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  // The meter and spin shots check this entry for null before they search it for a record.
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

// A plain window of the given ground colour to hold controls.
class Stage : public CWnd {
 public:
  Stage(CWnd* owner, int w, int h, COLORREF ground) {
    // Made before the window class that takes it as background, so the system fills the ground and
    // the stage needs no paint code.
    brush_ = CreateSolidBrush(ground);
    font_ = CreateDialogFont();
    // A popup without border or caption has a client area of the full w by h, so the rectangles in
    // the shots count from the window's own corner.
    CreateEx(0, AfxRegisterWndClass(0, nullptr, brush_), "stage", WS_POPUP | WS_VISIBLE, 300, 200, w, h,
             owner->m_hWnd, nullptr);
  }
  ~Stage() override {
    // The window and its children go first, because until then they may still draw with the brush
    // and the font. The handle is null if the creation failed or the window is already gone.
    if (m_hWnd) DestroyWindow();
    DeleteObject(brush_);
    DeleteObject(font_);
  }
  // A control with the dialog font, as a dialog's items get it.
  HWND Item(const char* cls, int id, const char* text, RECT r, DWORD style = 0) {
    // Turns corners into position and size: {20, 18, 100, 40} becomes 80 by 22 at 20, 18. For a
    // child window the menu argument carries the control ID, widened to pointer size before the
    // cast.
    HWND item = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                               nullptr);
    // WM_SETFONT does not pass ownership: the stage keeps the one font for all its items and
    // deletes it in its destructor.
    if (item) ::SendMessage(item, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return item;
  }

 private:
  HBRUSH brush_ = nullptr;
  HFONT font_ = nullptr;
};

void MeterShot(ShotFixture& f, ShotRun& run) {
  CJXControlTemplateCacheEntry* templates = ShippedTemplates();
  ASSERT_NE(templates, nullptr);
  const auto* shipped = templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIPeakMeterVertical");
  ASSERT_NE(shipped, nullptr);
  Stage stage(&f.owner, 120, 160, RGB(40, 44, 54));
  // Declared after the stage, so the meters are destroyed while their parent still exists.
  CJX_PeakMeterCtrl meters[4];
  const float levels[4] = {80, 55, 96, 20};
  for (int i = 0; i < 4; ++i) {
    // A copy, because the record belongs to the cached templates, and the options, style and place
    // set below are for this one meter.
    CJXPeakMeterTemplate t = *shipped;
    t.dwOptions |= JXPM_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    // Columns 12 wide, 24 apart: 16 to 28, 40 to 52, 64 to 76 and 88 to 100, within the stage's
    // width of 120.
    t.rcWindow = RECT{16 + i * 24, 20, 28 + i * 24, 140};
    t.dwReserved = 100;
    ASSERT_TRUE(meters[i].ApplyControlTemplate(&stage, 700 + static_cast<UINT>(i), &t));
    // Set up before the first level arrives, so that the higher level sent first can already leave
    // its mark.
    meters[i].SetPeakMarker(RGB(255, 255, 255), 3, 1);
    // Sends a level ten higher and then the real one, so the bar falls back while the marker stays
    // above it. The first meter gets 90 and then 80, the last 30 and then 20.
    meters[i].SetChannelLevel(levels[i] + 10, FALSE, 0, TRUE);
    meters[i].SetChannelLevel(levels[i], FALSE, 0, TRUE);
  }
  run.Grab(stage.m_hWnd);
}

void SpinShot(ShotFixture& f, ShotRun& run) {
  CJXControlTemplateCacheEntry* templates = ShippedTemplates();
  ASSERT_NE(templates, nullptr);
  const auto* shipped = templates->FindTemplateRecord<CJXSpinButtonTemplate>("JXGUISpinButton");
  ASSERT_NE(shipped, nullptr);
  Stage stage(&f.owner, 140, 60, RGB(40, 44, 54));
  HWND edit = stage.Item("Edit", 800, "", RECT{20, 18, 100, 40}, WS_BORDER);
  CJX_SpinButtonCtrl spin;
  CJXSpinButtonTemplate t = *shipped;
  t.dwOptions |= JXSP_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS;
  // Covers the right 16 pixels of the edit, from 84 to 100. With UDS_ALIGNRIGHT the control places
  // itself at its buddy's right edge and narrows the buddy to make room.
  t.rcWindow = RECT{84, 18, 100, 40};
  ASSERT_TRUE(spin.ApplyTemplate(&stage, 801, &t));
  spin.SetRange32(0, 100);
  // The edit was made as a bare window, so FromHandle supplies the object this call wants; the
  // window itself stays a child of the stage.
  spin.SetBuddy(CWnd::FromHandle(edit));
  spin.SetSkinFlags(t.dwFlags, nullptr);
  // Has to follow the range and the buddy: the position is limited to the range, and
  // UDS_SETBUDDYINT writes it into the buddy, so without one attached the edit would not receive
  // the 42.
  spin.SetPos32(42);
  run.Grab(stage.m_hWnd);
  // The control is 22 high, so its halves meet at 11: y = 4 lies in the upper half and the 17 used
  // further down in the lower. Both are client points and are turned into screen points for the
  // mouse input.
  POINT upper{8, 4};
  spin.ClientToScreen(&upper);
  // The button stays down over the next grab; pumping the messages lets the control see the press
  // and redraw first.
  JxInputMouseButton(upper, VK_LBUTTON, true);
  JxPumpMessages();
  run.Grab(stage.m_hWnd, "-pressed");
  // Released and handled before the mouse moves on, or the hover picture would still show a held
  // button.
  JxInputMouseButton(upper, VK_LBUTTON, false);
  JxPumpMessages();
  POINT lower{8, 17};
  spin.ClientToScreen(&lower);
  JxInputMouseMove(lower);
  JxPumpMessages();
  run.Grab(stage.m_hWnd, "-hover");
}

void RichEditShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 320, 120, RGB(40, 44, 54));
  CRichEditCtrlEx edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 310, 110}, &stage, 950));
  edit.SetWindowText("Summer holiday 2026\r\nA title in bold red, plain text after it, and a link: "
                     "https://example.org/holiday");
  // Characters 0 to 19 are exactly "Summer holiday 2026", so the format set below stops at the end
  // of the first line.
  edit.SetSel(0, 19);
  CHARFORMAT cf{};
  // Only what the mask names is taken from the structure; the font's face, for one, stays as it
  // was.
  cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = RGB(240, 85, 75);
  // The height is in twips, twentieths of a point. 18 * 15 = 270 is 13.5 points, or 18 pixels at
  // 96 dpi, where a pixel is 15 twips.
  cf.yHeight = 18 * 15;
  edit.SetSelectionCharFormat(cf);
  // Takes the selection off the title, so that no highlight hides its colour in the picture.
  edit.SetSel(-1, 0);
  edit.SetAutoURLDetect(TRUE);
  run.Grab(stage.m_hWnd);
}

// On the skin's dialog ground, with the skin's faces and text, as the plug-in
// chain dialog shows them.
void OwnerDrawnShot(ShotFixture& f, ShotRun& run) {
  // Read once and used for the stage and the buttons alike, so that the button faces match the
  // ground around them.
  const PlainDialogColours skin = SkinPlainDialogColours();
  Stage stage(&f.owner, 300, 150, skin.ground);
  CColoredFrame etched, raised, separator;
  stage.Item("Static", 901, "", RECT{10, 6, 290, 60});
  stage.Item("Static", 902, "", RECT{10, 64, 290, 110});
  stage.Item("Static", 903, "", RECT{10, 116, 290, 118});
  // Attach is given an ID and the parent, so the items above must exist before it is called.
  etched.Attach(901, &stage, CColoredFrame::kEtched);
  raised.Attach(902, &stage, CColoredFrame::kRaised);
  separator.Attach(903, &stage, CColoredFrame::kSeparator);
  CColorButton normal, focused, disabled;
  // The three buttons lie from 20 to 280 across and 22 to 48 down, inside the etched frame of 10
  // to 290 and 6 to 60.
  stage.Item("Button", 911, "Apply", RECT{20, 22, 100, 48});
  stage.Item("Button", 912, "Preview", RECT{110, 22, 190, 48});
  stage.Item("Button", 913, "Reset", RECT{200, 22, 280, 48});
  const int edge = GetSystemMetrics(SM_CXEDGE);
  normal.Attach(911, &stage, skin.ground, skin.text, RGB(160, 160, 160), edge);
  focused.Attach(912, &stage, skin.ground, skin.text, RGB(160, 160, 160), edge);
  disabled.Attach(913, &stage, skin.ground, skin.text, RGB(160, 160, 160), edge);
  // Focus and disabling go to different buttons, since a disabled window cannot hold the keyboard
  // focus.
  focused.SetFocus();
  disabled.EnableWindow(FALSE);
  run.Grab(stage.m_hWnd);
}

}  // namespace

std::vector<Shot> ShotTable() {
  // The lambda below copies only the pointer. That is enough, because a string literal lasts as
  // long as the program.
  const char* longText =
      "The movie \"Summer holiday\" has changes that are not saved yet. Save them before the program ends?";
  return {
      {"messagebox-ok", "Message box: OK, information",
       Requester([] { ShowSkinnedMessageBox("The export has finished.", MB_OK | MB_ICONINFORMATION); })},
      {"messagebox-yesnocancel", "Message box: Yes/No/Cancel, question, second button default",
       Requester([longText] { ShowSkinnedMessageBox(longText, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2); })},
      {"messagebox-abortretryignore", "Message box: Abort/Repeat/Ignore, stop",
       Requester([] { ShowSkinnedMessageBox("The disc could not be read.", MB_ABORTRETRYIGNORE | MB_ICONSTOP); })},
      {"messagebox-long-path", "Question naming a long path, broken inside the text's margins",
       Requester([] {
         // The path has no spaces to wrap at, so a line that is too narrow for it has to break
         // inside it. The line feed puts the question on a line of its own.
         RunSkinnedRequester({"The video \"/home/user/Videos/Holidays/2026-Summer/Camera/hd1080-beach-evening.mp4\" "
                              "has the resolution 1920x1080 (16:9), the movie has 720x576 (4:3).\n"
                              "Adjust the movie to the resolution of the video?",
                              "Adjust", "Not adjust"},
                             JxReqIn::kIcon | JxReqIn::kText | JxReqIn::kButton1 | JxReqIn::kButton2 |
                                 JxReqIn::kFocus1,
                             JxRequesterIcon::kQuestion);
       })},
      {"messagebox-long-name-quoted",
       "Question naming a file wider than the text: the marks closing it keep its last letter",
       Requester([] {
         // The two literals join into one name without a space or a slash, which leaves no natural
         // place for a break.
         RunSkinnedRequester({"Replace \"Summer_holiday_by_the_sea_with_grandmother_and_the_children_in_late_August_"
                              "2026_1.mov\"?",
                              "Replace", "Keep"},
                             JxReqIn::kIcon | JxReqIn::kText | JxReqIn::kButton1 | JxReqIn::kButton2 |
                                 JxReqIn::kFocus1,
                             JxRequesterIcon::kQuestion);
       })},
      {"messagebox-dontshowagain", "Message box with its don't-show-again check box",
       Requester([] {
         // The strings go with the flags in order: text, check box, button. kIcon and kFocus1 have
         // no string. In the rows above kCheck is missing, so there the second string is already
         // the first button's.
         RunSkinnedRequester({"Objects are moved together with their track.", "Don't show this message again", "OK"},
                             JxReqIn::kIcon | JxReqIn::kText | JxReqIn::kCheck | JxReqIn::kButton1 |
                                 JxReqIn::kFocus1,
                             JxRequesterIcon::kAsterisk);
       })},
      {"volume", "Object volume (fader and mute box)",
       [](ShotFixture& f, ShotRun& run) {
         // The call returns while the dialog is open and gives back only a number, so the window
         // is then looked up by its class. The last argument decides on the mute box: 1 here, 0 in
         // the next row.
         ASSERT_EQ(1, ShowObjectVolumeDialog(f.movie, f.SoundObject(), &f.owner, 200, 150, 1));
         JxPumpMessages();
         CObjectVolumeDlg* dialog = OpenDialogOf<CObjectVolumeDlg>();
         ASSERT_NE(dialog, nullptr);
         run.Grab(dialog->m_hWnd);
       }},
      {"volume-nomute", "Object volume without the mute box",
       [](ShotFixture& f, ShotRun& run) {
         ASSERT_EQ(1, ShowObjectVolumeDialog(f.movie, f.SoundObject(), &f.owner, 200, 150, 0));
         JxPumpMessages();
         // The search goes by class alone, so the dialog of the row before must be closed by now,
         // or it could be found instead of this one.
         CObjectVolumeDlg* dialog = OpenDialogOf<CObjectVolumeDlg>();
         ASSERT_NE(dialog, nullptr);
         run.Grab(dialog->m_hWnd);
       }},
      {"logging-console", "Logging console",
       [](ShotFixture& f, ShotRun& run) {
         // Declared before the dialog that is given its address, so the record outlives it.
         LoggingConsoleRecord record;
         record.level = 3;
         record.fileName = "jxstudio.log";
         record.entries = {{nullptr, "Import", 2}, {nullptr, "Project files", 4}, {nullptr, "Video engine", 1}};
         CLoggerControlDialog dialog(&record, &f.owner);
         ASSERT_TRUE(dialog.Create(kLoggingConsoleTemplate, &f.owner));
         dialog.ShowWindow(SW_SHOW);
         run.Grab(dialog.m_hWnd);
         // Destroyed here and not left to the run: the dialog object is a local, and its window
         // must not outlast it.
         dialog.DestroyWindow();
       }},
      {"system-information", "System information",
       [](ShotFixture& f, ShotRun& run) {
         CSysInfo dialog;
         ASSERT_TRUE(dialog.Create(kSysInfoTemplate, &f.owner));
         dialog.ShowWindow(SW_SHOW);
         run.Grab(dialog.m_hWnd);
         dialog.DestroyWindow();
       }},
      {"memory-display", "Memory display",
       [](ShotFixture&, ShotRun& run) {
         ShowMemoryDisplay();
         CMemoryDisplay* display = GetOpenMemoryDisplay();
         ASSERT_NE(display, nullptr);
         run.Grab(display->m_hWnd);
       }},
      {"crash-guard", "Crash guard",
       [](ShotFixture& f, ShotRun& run) {
         const char* summary = "The program stopped in the video engine while it read \"holiday.avi\".";
         // The summary reaches the dialog procedure as the start parameter. It is a literal, so
         // the pointer stays valid while the dialog is left open after this function returns.
         HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kCrashGuardDialogId), f.owner.m_hWnd,
                                         CrashGuardDialogProc, reinterpret_cast<LPARAM>(summary));
         ASSERT_NE(dialog, nullptr);
         ShowWindow(dialog, SW_SHOW);
         run.Grab(dialog);
       }},
      {"debug-list", "Debug list of the model objects",
       [](ShotFixture& f, ShotRun& run) {
         // A movie of its own with named objects on two tracks: the list
         // shows each object's name, times and track.
         ProjektInfo* movie = f.FreshMovie(2);
         const struct {
           int32_t track, start, end;
           uint32_t kind;
           const char* name;
         } objects[] = {{0, 0, 48000 * 4, SF_VIDEO, "Beach.avi"},
                        {0, 48000 * 4, 48000 * 9, SF_VIDEO, "Harbour.avi"},
                        {1, 0, 48000 * 9, SF_MEMORY | SF_WAVE, "Waves.wav"}};
         for (const auto& o : objects) {
           // The source is made exactly as long as the object: "Harbour.avi" runs from 192000 to
           // 432000 and gets a source of 240000.
           PlayListEntry* object = f.ObjectOn(movie, o.track, o.start, o.end, f.Source(o.kind, o.end - o.start));
           // Cuts a name that is too long for the field and still ends it with a null; the "%s"
           // keeps a percent sign in a name from being read as a format.
           std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", o.name);
         }
         auto* dialog = new CVIPObjectsListDialog(movie, &f.owner);
         ASSERT_TRUE(dialog->Create(kVIPObjectsListTemplate, &f.owner));
         dialog->ShowWindow(SW_SHOW);
         run.Grab(dialog->m_hWnd);
         // Closed as the user closes it: a list still open when it went is
         // stored as open, and the next program start would open it again
         // over its main window.
         dialog->Close();
       }},
      {"meters", "Level meters (shipped template, held peaks)", MeterShot},
      {"spin", "Spin button with its buddy edit: normal, upper half pressed, lower half hovered", SpinShot},
      {"richedit", "Rich edit 2.0 control: formatted title, wrapped text, marked link", RichEditShot},
      {"owner-drawn", "Owner-drawn buttons (normal, focused, disabled) and frames (etched, raised, separator)",
       OwnerDrawnShot},
      {"requester-template", "Message box template without its skin",
       [](ShotFixture& f, ShotRun& run) {
         // The procedure puts nothing into the controls, so the picture shows the template as it
         // is laid out in the resources.
         HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(168), f.owner.m_hWnd, QuietDialogProc, 0);
         ASSERT_NE(dialog, nullptr);
         ShowWindow(dialog, SW_SHOW);
         run.Grab(dialog);
       }},
  };
}

}  // namespace shots
