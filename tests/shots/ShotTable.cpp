// The table of shots: each entry opens one window in one typical state, grabs
// it and leaves the rest to the run (which closes what is still open).
#include "Shots.h"

#include "core/log/LoggerControlDialog.h"
#include "core/log/LoggerRegistry.h"
#include "core/system/MemoryDisplay.h"
#include "core/system/SysInfo.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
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
  return [show](ShotFixture&, ShotRun& run) {
    RequesterOpenedHook before = SetRequesterOpenedHook([&run](CReqJXGUI& box) {
      run.Grab(box.GetSafeHwnd());
      PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(JxReqId::kButton1, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(box.GetSafeHwnd(), JxReqId::kButton1)));
    });
    show();
    SetRequesterOpenedHook(before);
  };
}

// The top-level windows of a class of dialog objects that are open now.
template <class Dialog>
Dialog* OpenDialogOf() {
  Dialog* found = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        if (auto* d = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(hwnd))) {
          *reinterpret_cast<Dialog**>(out) = d;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

std::vector<Shot> ShotTable() {
  const char* longText =
      "The movie \"Summer holiday\" has changes that are not saved yet. Save them before the program ends?";
  return {
      {"messagebox-ok", "Message box: OK, information",
       Requester([] { ShowSkinnedMessageBox("The export has finished.", MB_OK | MB_ICONINFORMATION); })},
      {"messagebox-yesnocancel", "Message box: Yes/No/Cancel, question, second button default",
       Requester([longText] { ShowSkinnedMessageBox(longText, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2); })},
      {"messagebox-abortretryignore", "Message box: Abort/Repeat/Ignore, stop",
       Requester([] { ShowSkinnedMessageBox("The disc could not be read.", MB_ABORTRETRYIGNORE | MB_ICONSTOP); })},
      {"messagebox-dontshowagain", "Message box with its don't-show-again check box",
       Requester([] {
         RunSkinnedRequester({"Objects are moved together with their track.", "Don't show this message again", "OK"},
                             JxReqIn::kIcon | JxReqIn::kText | JxReqIn::kCheck | JxReqIn::kButton1 |
                                 JxReqIn::kFocus1,
                             JxRequesterIcon::kAsterisk);
       })},
      {"volume", "Object volume (fader and mute box)",
       [](ShotFixture& f, ShotRun& run) {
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
         CObjectVolumeDlg* dialog = OpenDialogOf<CObjectVolumeDlg>();
         ASSERT_NE(dialog, nullptr);
         run.Grab(dialog->m_hWnd);
       }},
      {"logging-console", "Logging console",
       [](ShotFixture& f, ShotRun& run) {
         LoggingConsoleRecord record;
         record.level = 3;
         record.fileName = "jxstudio.log";
         record.entries = {{nullptr, "Import", 2}, {nullptr, "Project files", 4}, {nullptr, "Video engine", 1}};
         CLoggerControlDialog dialog(&record, &f.owner);
         ASSERT_TRUE(dialog.Create(kLoggingConsoleTemplate, &f.owner));
         dialog.ShowWindow(SW_SHOW);
         run.Grab(dialog.m_hWnd);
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
         HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kCrashGuardDialogId), f.owner.m_hWnd,
                                         CrashGuardDialogProc, reinterpret_cast<LPARAM>(summary));
         ASSERT_NE(dialog, nullptr);
         ShowWindow(dialog, SW_SHOW);
         run.Grab(dialog);
       }},
      {"debug-list", "Debug list of the model objects",
       [](ShotFixture& f, ShotRun& run) {
         f.SoundObject();
         auto* dialog = new CVIPObjectsListDialog(f.movie, &f.owner);
         ASSERT_TRUE(dialog->Create(kVIPObjectsListTemplate, &f.owner));
         dialog->ShowWindow(SW_SHOW);
         run.Grab(dialog->m_hWnd);
       }},
      {"requester-template", "Message box template without its skin",
       [](ShotFixture& f, ShotRun& run) {
         HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(168), f.owner.m_hWnd, QuietDialogProc, 0);
         ASSERT_NE(dialog, nullptr);
         ShowWindow(dialog, SW_SHOW);
         run.Grab(dialog);
       }},
  };
}

}  // namespace shots
