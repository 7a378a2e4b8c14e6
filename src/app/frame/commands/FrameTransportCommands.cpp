// The main frame's transport, file preview, mouse mode and display commands.
// Commands reach the frame after the active movie window declined them; the
// transport here is live only while a file preview is pending, running or
// paused, and its update handlers decide whenever the document passes on.
#include <array>

#include "app/frame/CMainFrame.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameFamilies.h"
#include "audio/preview/PreviewPoints.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "core/log/Logger.h"
#include "core/memory/EditModes.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/Requesters.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/engine/EngineServices.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/ThreadedRefreshDialog.h"
#include "video/paint/ObjectPaintServices.h"

using namespace framecmds;

namespace {

bool FilePreviewActive() { return IsPreviewClassActive(GetPreviewState()); }

// Each id of the two transport rows has its case; 33222 is in neither row. With no file preview
// active the command does nothing. The active movie may be null and is handed on as it is.
void OnTransport(CMainFrame&, UINT id) {
  if (!FilePreviewActive()) return;
  ProjektInfo* p = GetActiveProjekt();
  switch (id) {
    case 33220: TransportPlay(p); break;
    case 33221: TransportStop(p); break;
    case 33217: TransportGoToStart(p); break;
    case 33223: TransportEndMarkerToEnd(p); break;
    case 33218: TransportStepForward(p); break;
    case 33219: TransportStepBackward(p); break;
    default: break;
  }
}

// Looped playback blinks while a file is only pending: on for 500 ms, off
// for 500 ms, for 1750 ms, then off; each file that becomes pending blinks
// from the start.
struct Blink {
  // True from the first check of a pending file until playback runs or the preview ends, not the
  // lit phase. It stays true after the blink has run out, which keeps the same file from blinking
  // again.
  bool on = false;
  DWORD start = 0;
  uint32_t pending = 0;  // the pending count the blink began with
};
Blink& BlinkState() {
  static Blink blink;
  return blink;
}
constexpr DWORD kBlinkTime = 1750;
constexpr UINT kKickIdle = 874;

// Gives the check state for 33220: 2 while something plays, otherwise 1 or 0 for the lit and dark
// phases. It expects the state of an active preview, as UpdateTransport has sorted out the others.
// Each call that finds playback running ends the blink, so a file that is pending afterwards
// starts a new one.
int LoopedPlaybackCheck(uint32_t state) {
  if (state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING || state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING ||
      state == PREVIEW_STATE_SMARTPREVIEW_RUNNING || GetTransportShuttle().mode == 2) {
    BlinkState().on = false;
    return 2;
  }
  Blink& blink = BlinkState();
  const DWORD now = GetTickCount();
  if (!blink.on || blink.pending != GetPendingPreviewCount()) {
    blink.on = true;
    blink.start = now;
    blink.pending = GetPendingPreviewCount();
  }
  // The unsigned difference stays right when the tick count wraps: start 0xFFFFFF00 and now 0x100
  // give 512 ms, the first dark phase.
  const DWORD elapsed = now - blink.start;
  if (elapsed >= kBlinkTime) return 0;
  // Update handlers run when the message loop goes idle, so without user input the button would
  // stay in its last phase. The posted message brings the loop round again; once kBlinkTime is
  // over no more are posted.
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) ::PostMessage(main->GetSafeHwnd(), kKickIdle, 0, 0);
  // At 1200 ms the remainder is 200, so lit; at 1600 ms it is 600, so dark until the end at 1750.
  return elapsed % 1000 < 500 ? 1 : 0;
}

void UpdateTransport(CMainFrame&, CCmdUI* ui) {
  const uint32_t state = GetPreviewState();
  const UINT id = ui->m_nID;
  if (!IsPreviewClassActive(state)) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    // Forgetting the blink here lets the next pending file blink even if the pending count has not
    // changed.
    if (id == 33220) BlinkState().on = false;
    return;
  }
  const bool pending = state == PREVIEW_STATE_PREVIEW_PENDING;
  const bool playWave = IsPlayWaveState(state);
  bool enabled = true;
  // The three tests cover separate ids, so their order does not matter. 33217 is off only for a
  // pending file that is not in a play wave state.
  if (id == 33217) enabled = (playWave || state == PREVIEW_STATE_SMARTPREVIEW_RUNNING) || !pending;
  // A running smart preview always allows 33219; otherwise both a play wave state and a pending
  // file rule it out.
  if (id == 33219) enabled = state == PREVIEW_STATE_SMARTPREVIEW_RUNNING || (!playWave && !pending);
  if (id == 33218 || id == 33223 || id == 1012) enabled = !playWave;
  ui->Enable(enabled);
  if (id == 33220) ui->SetCheck(LoopedPlaybackCheck(state));
}

void OnPreviewStartFile(CMainFrame&, UINT) { HandlePreviewRequest(PREVIEW_REQUEST_PLAY_SELECTED, nullptr); }

void UpdatePreviewStartFile(CMainFrame&, CCmdUI* ui) {
  const uint32_t state = GetPreviewState();
  ui->Enable(state != PREVIEW_STATE_ARRANGER_PLAYBACK);
  // Check state 2 is the indeterminate look, shown for any preview except the arranger's own
  // playback.
  ui->SetCheck(state != PREVIEW_STATE_NONE && state != PREVIEW_STATE_ARRANGER_PLAYBACK ? 2 : 0);
}

void OnPreviewPoint(CMainFrame&, UINT id) {
  switch (id) {
    case 33396: SetPreviewInPointHere(); break;
    case 33397: SetPreviewOutPointHere(); break;
    case 33398: PreviewGoToInPoint(); break;
    case 33399: PreviewGoToOutPoint(); break;
    case 33400: PlayPreviewRange(); break;
    case 33401:
      AddToProgramFileLists("DURUR_Take_Save.arrangeractions", false);
      features::Run(FeatureArea::Explorer, id, GetActiveProjekt());
      break;
    case 34663:
      AddToProgramFileLists("DURUR_Insert_take_into_arrangement.arrangeractions", false);
      InsertPreviewRangeIntoMovie();
      break;
    default: break;
  }
}

// A file pending for preview, or a preview running with a movie to take it.
void UpdatePreviewPoints(CMainFrame&, CCmdUI* ui) {
  const uint32_t state = GetPreviewState();
  ui->Enable(state == PREVIEW_STATE_PREVIEW_PENDING || (IsPreviewClassActive(state) && GetActiveProjekt()));
}

// ---------------------------------------------------------------- mouse modes

const char* MouseModeName(UINT id) {
  // The order must follow the ids from 482: 482 gives "Intelli", 487 gives "Scrubb". The rest of
  // the mouse mode row, 488 to 493, falls to "Context".
  static const char* const kNames[] = {"Intelli", "Object", "Rubber", "Stretch", "Preview", "Scrubb"};
  return id >= 482 && id <= 487 ? kNames[id - 482] : "Context";
}

constexpr UINT kContextHelp = 57669;
constexpr UINT kDrawCurvesMode = 485;

// Switches the mode and returns the command id of the mode before it, also when context help
// leaves the mode alone. The use is recorded before that case is told apart, so context help is
// counted too.
UINT SetMouseMode(CMainFrame& frame, UINT id) {
  // Must be read before CurrentMouseMode is overwritten, as the redraw test below needs the old
  // mode.
  const UINT previous = static_cast<UINT>(CommandFromEditMode(CurrentMouseMode));
  if (const char* name = MouseModeName(id); name && *name) {
    std::string action = std::string(name) + ".mousemode";
    AddToProgramFileLists(action.c_str(), false);
  }
  uint32_t mask = EditModeFromCommand(static_cast<int32_t>(id));
  if (mask == EDITMODE_CONTEXT) {
    // Context help takes the mouse; the mode stays as it was.
    frame.SendMessage(WM_COMMAND, kContextHelp, 0);
    return previous;
  }
  CurrentMouseMode = mask;
  // Both entering and leaving mode 485 redraw the tracks, and only after the new mode is stored.
  // Other switches cause no redraw here.
  if (id == kDrawCurvesMode || previous == kDrawCurvesMode)
    if (ProjektInfo* p = GetActiveProjekt()) objectpaint::RedrawVisibleTracks(p);
  return previous;
}

void OnMouseMode(CMainFrame& frame, UINT id) {
  TraceLog("MouseMode %ld\n", static_cast<long>(id));
  SetMouseMode(frame, id);
}

void UpdateMouseMode(CMainFrame&, CCmdUI* ui) {
  ui->SetCheck(CurrentMouseMode == EditModeFromCommand(static_cast<int32_t>(ui->m_nID)) ? 2 : 0);
}

// Does not return to the mode used before: from object mode it goes to Intelli, from every other
// mode to object.
void OnToggleObjectMouseMode(CMainFrame& frame, UINT) {
  SetMouseMode(frame, CurrentMouseMode == EDITMODE_SINGLE ? ID_MOUSEMODE_INTELLI : ID_MOUSEMODE_OBJECT);
}

void UpdateObjectMouseMode(CMainFrame&, CCmdUI* ui) { ui->SetCheck(CurrentMouseMode == EDITMODE_SINGLE); }

// ---------------------------------------------------------------- display

HWND FindDescendant(HWND parent, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        // EnumChildWindows also visits the children of children. Returning FALSE ends the search
        // at the first match; without one, found stays null.
        if (::GetDlgCtrlID(child) != s->id) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The control of 7055 is enabled while the frame shows an active window of
// that id.
void UpdateActiveDescendant(CMainFrame& frame, CCmdUI* ui) {
  // With a null parent EnumChildWindows would go through the top-level windows of the desktop,
  // hence the test for a frame window first.
  HWND window = frame.GetSafeHwnd() ? FindDescendant(frame.GetSafeHwnd(), 7055) : nullptr;
  ui->Enable(window && ::IsWindowVisible(window) && ::IsWindowEnabled(window));
}

// 35006: background work on or off. It stays off while an open movie has 3D
// effects that can only be rendered on this thread.
void OnToggleBackgroundUpdate(CMainFrame&, UINT) {
  // Works on a copy, so nothing changes until the write at the end. Only switching on has to look
  // at the movies; switching off always goes through.
  DWORD flags = GetThreadedRefreshFlags() ^ THREADED_USE;
  if ((flags & THREADED_USE) && SampleBase) {
    // The list ends in a sentinel node whose mln_Succ is null; it is no movie and must not be cast
    // to one.
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
      if (!Check3DEffectsForBackgroundRender(reinterpret_cast<ProjektInfo*>(node))) continue;
      ShowMessageById(6555, RequesterBox::kOk);
      flags &= ~THREADED_USE;
      // One such movie is enough, so the message appears once however many movies have these
      // effects.
      break;
    }
  }
  WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", static_cast<long>(flags));
}

void UpdateBackgroundUpdate(CMainFrame&, CCmdUI* ui) {
  constexpr DWORD kAll = THREADED_USE | THREADED_CURSOR | THREADED_THUMBNAILS | THREADED_OBJECTS;
  ui->Enable(TRUE);
  // Checked only with all four flags set, while the command flips THREADED_USE alone. An active
  // recorder window shows it unchecked whatever the flags are.
  ui->SetCheck(!mediaframes::IsRecorderWindowActive() && (GetThreadedRefreshFlags() & kAll) == kAll);
}

void OnThreadedRefreshSettings(CMainFrame&, UINT) { EditThreadedRefreshSettings(); }
void EnableAlways(CMainFrame&, CCmdUI* ui) { ui->Enable(TRUE); }

constexpr auto kRecorder = &Forward<FeatureArea::Recorder>;
constexpr auto kRecorderUpdate = &ForwardUpdate<FeatureArea::Recorder>;
constexpr auto kArranger = &Forward<FeatureArea::Arranger>;
// The view display switches: 34410 shows pressed (state 2) while on.
void UpdateViewDisplaySwitch(CMainFrame&, CCmdUI* ui) {
  ProjektInfo* active = GetActiveProjekt();
  ui->Enable(features::CanRun(FeatureArea::Arranger, ui->m_nID, active));
  const bool on = features::IsChecked(FeatureArea::Arranger, ui->m_nID, active);
  ui->SetCheck(on ? (ui->m_nID == 34410 ? 2 : 1) : 0);
}

// Each row covers an inclusive id range. Rows without a command function (33394, 1012, 7055) only
// set the state of their control here. A new id inside a range also needs its case in the shared
// handler, or OnTransport and OnPreviewPoint ignore it.
const FrameCommand kRows[] = {
    {33217, 33221, nullptr, OnTransport, UpdateTransport},
    {33223, 33223, nullptr, OnTransport, UpdateTransport},
    {33394, 33394, nullptr, nullptr, UpdateTransport},
    {1012, 1012, nullptr, nullptr, UpdateTransport},
    {2906, 2906, nullptr, OnPreviewStartFile, UpdatePreviewStartFile},
    {33396, 33401, nullptr, OnPreviewPoint, UpdatePreviewPoints},
    {34663, 34663, nullptr, OnPreviewPoint, UpdatePreviewPoints},
    {482, 493, nullptr, OnMouseMode, UpdateMouseMode},
    {34216, 34216, nullptr, OnToggleObjectMouseMode, UpdateObjectMouseMode},
    {34382, 34387, nullptr, kRecorder, kRecorderUpdate},
    {34389, 34392, nullptr, kRecorder, kRecorderUpdate},
    {34377, 34377, nullptr, kRecorder, ContinueRoutingUpdate},
    {35206, 35207, nullptr, kRecorder, kRecorderUpdate},
    {34506, 34506, nullptr, kRecorder, kRecorderUpdate},
    {34309, 34309, nullptr, kArranger, UpdateViewDisplaySwitch},
    {34410, 34410, nullptr, kArranger, UpdateViewDisplaySwitch},
    {35006, 35006, nullptr, OnToggleBackgroundUpdate, UpdateBackgroundUpdate},
    {34957, 34957, nullptr, OnThreadedRefreshSettings, EnableAlways},
    {7055, 7055, nullptr, nullptr, UpdateActiveDescendant},
};

}  // namespace

const FrameCommandFamily kTransportCommandFamily = {"transport", kRows};
