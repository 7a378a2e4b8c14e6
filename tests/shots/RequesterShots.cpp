// Shots of the older controls' requesters and progress windows: the
// requester dialog (a question with a check box, a long wrapped message),
// the number dialogs, the progress dialog, the please-wait window, the
// progress status display, and the link text.
#include "Shots.h"

#include "app/progress/CPleaseWait.h"
#include "app/progress/CProgressDlg1.h"
#include "gui/legacy/QUIVR/CStaticUrl.h"
#include "gui/legacy/WR_Status.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/NumberDialogs.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/mfc/WinApp.h"

#include <string>
#include <vector>

namespace shots {
namespace {

// Opens the older requesters and progress windows in one fixed state apiece and hands their
// windows to the run as pictures. The requesters and number dialogs come from calls that return
// only once they are closed, so a hook installed beforehand takes the picture from inside and
// posts the message that ends them. The progress and please-wait windows and the child controls
// are made, set up and grabbed directly. The table near the end pairs names and descriptions with
// these functions and goes to the group object as a function.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);

// Grabs the requester, then closes it.
void GrabRequester(ShotRun& run, const std::function<void()>& show) {
  // The lambda holds run by reference, so the hook must not stay behind after this call; the
  // previous one is put back below as soon as show() returns.
  CReqOpenedHook before = SetCReqOpenedHook([&run](CReq& req) {
    run.Grab(req.GetSafeHwnd());
    // Posted, not sent: the message waits in the queue until the hook has returned, so the
    // requester is not torn down while it is still opening.
    PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  show();
  SetCReqOpenedHook(before);
}

void QuestionShot(ShotFixture&, ShotRun& run) {
  GrabRequester(run, [] {
    Req::ShowRequesterWithCheckboxEx(0x2400, "The movie has unsaved changes.\nSave them before closing?",
                                     "Don't show this message again", "Save", 0, "Don't save", 0, "Cancel", 0,
                                     nullptr, 0, 0x20, nullptr);
  });
}

void LongMessageShot(ShotFixture&, ShotRun& run) {
  GrabRequester(run, [] {
    // The text has no line breaks of its own, so the wrapping is left to the requester. The
    // longest stretch without a space is "lake/clip_0042_with_a_long_name.mp4".
    Req::ShowRequester(0x2000 | 0x4,
                       "The file /home/user/Videos/Holidays 2026/Day three at the lake/clip_0042_with_a_long_name.mp4 "
                       "could not be read. It may be damaged, or it may use a format that this program cannot "
                       "decode. Please check the file with another player and import it again.",
                       "OK", 0, nullptr, 0, nullptr, 0, nullptr, 0, 0x10, nullptr);
  });
}

void GrabNumberDialog(ShotRun& run, const std::function<void()>& show) {
  NumberDialogOpenedHook before = SetNumberDialogOpenedHook([&run](CDialog& dialog) {
    run.Grab(dialog.GetSafeHwnd());
    // Ends the dialog by its Cancel command, handled in the modal loop after the hook has
    // returned; DoModal then comes back and the old hook can be restored.
    PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  show();
  SetNumberDialogOpenedHook(before);
}

void NumberShot(ShotFixture&, ShotRun& run) {
  GrabNumberDialog(run, [] {
    CNumber dialog(nullptr, 100, "Speed change", "Change the speed by this many percent (50 to 200):", "");
    dialog.DoModal();
  });
}

void TempoShot(ShotFixture&, ShotRun& run) {
  GrabNumberDialog(run, [] {
    C2Numbers dialog(nullptr, 120, 128, "Tempo adaption", "");
    dialog.DoModal();
  });
}

// The time the progress dialog is given in place of the real clock. The shot moves it by hand, so
// the remaining time in the picture does not depend on the machine's speed.
double g_now = 0;
double ShotClock() { return g_now; }

void ProgressShot(ShotFixture&, ShotRun& run) {
  ProgressClock before = SetProgressClock(ShotClock);
  g_now = 0;
  CProgressDlg1 dlg;
  dlg.Create(nullptr, 1);
  dlg.SetTitle("Saving the movie");
  dlg.SetRange(0, 100);
  dlg.SetProgress(5);
  // Puts 84 on the clock between the two progress values. Measured from zero, 42 of 100 at 84 is
  // two units a point, so a straight projection leaves 58 * 2 = 116.
  g_now = 84;
  dlg.SetProgress(42);
  dlg.SetMessageLine("Writing clip 7 of 16");
  run.Grab(dlg.GetSafeHwnd());
  dlg.Destroy();
  SetProgressClock(before);
}

void PleaseWaitShot(ShotFixture&, ShotRun& run) {
  CPleaseWait wait("Analysing the tempo, please wait...");
  run.Grab(wait.GetSafeHwnd());
}

void StatusDisplayShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 76);
  // Declared after the stage, so they are destroyed before their parent.
  WR_Status status, span;
  status.Create("Detecting beats: 128 BPM", WS_CHILD | WS_VISIBLE, RECT{12, 12, 288, 32}, &stage, 500);
  span.Create("Tempo search: 92 to 140 BPM", WS_CHILD | WS_VISIBLE, RECT{12, 44, 288, 64}, &stage, 501);
  status.SetText("Detecting beats: 128 BPM");
  for (int pos : {10, 30, 60}) status.SetPos(pos);
  span.SetText("Tempo search: 92 to 140 BPM");
  // With two values the control marks a span, here 30 to 70, where a single value sets the end of
  // the bar.
  span.SetPos(30, 70);
  run.Grab(stage.m_hWnd);
}

void LinkShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 260, 56);
  CStaticUrl link, hovered;
  link.Create("https://example.org/support", WS_CHILD | WS_VISIBLE, RECT{12, 10, 248, 24}, &stage, 510);
  hovered.Create("", WS_CHILD | WS_VISIBLE, RECT{12, 32, 248, 46}, &stage, 511);
  // A mail link shows the address alone, as the about box gives it.
  hovered.SetLink("mailto:support@example.org");
  hovered.SetDisplayText("support@example.org");
  hovered.m_bHover = TRUE;  // as under the mouse
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> RequesterShotTable() {
  return {
      {"requester-question", "Requester: a question with three buttons and the don't-show-again check box",
       QuestionShot},
      {"requester-long", "Requester: a long message wrapped at word breaks, error icon", LongMessageShot},
      {"number-dialog", "Number input: one number", NumberShot},
      {"tempo-dialog", "Number input: tempo adaption from and to", TempoShot},
      {"progress-dialog", "Progress dialog at 42 percent with the remaining time and a message line", ProgressShot},
      {"please-wait", "Please-wait window", PleaseWaitShot},
      {"status-display", "Progress status display: a growing bar over inverted text, and a marked span",
       StatusDisplayShot},
      {"link-text", "Link text: normal and under the mouse", LinkShot},
  };
}

const ShotGroup kRequesterShots("53-requesters", RequesterShotTable);

}  // namespace
}  // namespace shots
