/*
 * Runs a modal dialog that moves an object's sound against its picture in steps of one or five
 * frames. Each button goes through ShiftObjectAudio, which slides the object's source, keeps the
 * running total in ple_AVOffset and makes an undo step; the display is then read back from that
 * total. A checkpoint opened with the dialog spans all these steps, so OK commits them together
 * and Cancel takes the project back to the start.
 */
#include "arranger/dialogs/AudioVideoOffsetDialog.h"

#include <cmath>
#include <cstdio>

#include "arranger/draw/ViewRedraw.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/log/Logger.h"
#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "platform/mfc/Controls.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace av_offset_impl {

constexpr uint32_t kSoundKinds = 0x23;
constexpr const char* kSkinFile = "CAudioVideoOffset.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";

// One shared bit is enough: a kind of 0x22 passes the mask 0x23, while 0x08 does not. A null
// object or one without a source counts as no sound.
bool IsSound(const PlayListEntry* object) {
  return object && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & kSoundKinds);
}

}  // namespace av_offset_impl

using namespace av_offset_impl;

IMPLEMENT_DYNAMIC(CAudioVideoOffset, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CAudioVideoOffset, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CAudioVideoOffset::kBack5, OnBack5)
ON_BN_CLICKED(CAudioVideoOffset::kBack1, OnBack1)
ON_BN_CLICKED(CAudioVideoOffset::kForward1, OnForward1)
ON_BN_CLICKED(CAudioVideoOffset::kForward5, OnForward5)
ON_BN_CLICKED(CAudioVideoOffset::kReset, OnReset)
ON_BN_CLICKED(CAudioVideoOffset::kStop, OnStop)
ON_BN_CLICKED(CAudioVideoOffset::kPlay, OnPlay)
END_MESSAGE_MAP()

CAudioVideoOffset::CAudioVideoOffset(ProjektInfo* projekt, PlayListEntry* object, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pObject(object), m_pProjekt(projekt) {}

BOOL CAudioVideoOffset::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  const struct {
    const char* name;
    int id;
  } names[] = {{"IDC_AV_BACK5", kBack5},   {"IDC_AV_BACK1", kBack1}, {"IDC_AV_OFFSET", kOffset},
               {"IDC_AV_FORWARD1", kForward1}, {"IDC_AV_FORWARD5", kForward5}, {"IDC_AV_RESET", kReset},
               {"IDC_AV_STOP", kStop},     {"IDC_AV_PLAY", kPlay},   {"IDOK", IDOK},
               {"IDCANCEL", IDCANCEL},     {"IDC_TITLE_CAPTION", 5831}};
  for (const auto& entry : names) AddControlEntry(entry.name, entry.id, nullptr, nullptr);
  // The checkpoint is opened only when both skin and caption font load, and before any button can
  // shift the sound. OnOK and OnCancel therefore test it before use.
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder) && ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) {
    m_pCheckpoint = OpenUndoCheckpoint(m_pProjekt);
    UpdateOffsetDisplay();
  }
  CenterWindow();
  return 1;
}

// The total has the sign of the frames, the slide the opposite one. If five frames make 9600
// samples, a step of -5 slides the source by 9600 and adds -9600 to the total. A reset slides by
// the total itself, -9600, which cancels the step, and then clears it.
void CAudioVideoOffset::ShiftObjectAudio(int32_t frames, bool reset, bool undoTotalFirst) {
  if (!m_pProjekt || !m_pObject) return;
  int32_t& total = m_pObject->ple_AVOffset;
  if (reset) {
    SlideObjectSource(m_pProjekt, total, m_pObject);
    total = 0;
  } else {
    const ProjectTimeInfo time = GetProjektTimeInfo(m_pProjekt);
    // The length is converted without its sign, which is put back afterwards, so steps of 5 and -5
    // are equally long.
    const double magnitude = FramesToSamples(&time, std::abs(frames));
    const double x = frames < 0 ? -magnitude : magnitude;
    // Takes back the offset so far, so that the new shift counts from zero and not on top of the
    // old total.
    if (undoTotalFirst) {
      SlideObjectSource(m_pProjekt, total, m_pObject);
      total = 0;
    }
    const int32_t before = m_pObject->ple_StartSample;
    // The sound moves against the picture.
    SlideObjectSource(m_pProjekt, static_cast<int32_t>(-x), m_pObject);
    const int32_t after = m_pObject->ple_StartSample;
    TraceLog("SS %8ld OSS %8ld D %8ld RD %8ld\n", static_cast<long>(after), static_cast<long>(before),
             static_cast<long>(static_cast<int32_t>(x)), static_cast<long>(after - before));
    total += static_cast<int32_t>(x);
  }
  // Comes after the slide and the new total, so the undo step covers both.
  CreateUndoProjekt(m_pProjekt);
  RedrawProjektViews(m_pProjekt, 0);
}

// The total is stored in samples and turned into frames only for display, using the project's
// current time settings. Without an object it shows 0.
void CAudioVideoOffset::UpdateOffsetDisplay() {
  const ProjectTimeInfo time = GetProjektTimeInfo(m_pProjekt);
  const double frames = SamplesToFrames(&time, m_pObject ? m_pObject->ple_AVOffset : 0);
  char text[32];
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(std::trunc(frames)));
  SetDlgItemText(kOffset, text);
}

void CAudioVideoOffset::Step(int32_t frames) {
  ShiftObjectAudio(frames, false, false);
  UpdateOffsetDisplay();
}

void CAudioVideoOffset::OnReset() {
  ShiftObjectAudio(0, true, false);
  UpdateOffsetDisplay();
}

void CAudioVideoOffset::OnStop() { StopPlaybackAndSetCursor(nullptr, true); }

// Works as a toggle: while the project plays, the button stops it. Otherwise playback begins at
// the start marker, or at sample 0 if there is none.
void CAudioVideoOffset::OnPlay() {
  if (!m_pProjekt) return;
  if (playback::IsPlaying(m_pProjekt)) {
    StopPlaybackAndSetCursor(nullptr, true);
    return;
  }
  MarkerListEntry* start = FindCursorEntry(m_pProjekt, MARKER_START, nullptr);
  StartPlaybackFrom(m_pProjekt, start ? start->mle_StartSample : 0);
}

void CAudioVideoOffset::OnOK() {
  if (m_pCheckpoint) CommitUndoCheckpoint(m_pProjekt, m_pCheckpoint);
  CJXPirv_BeautyDialog::OnOK();
}

// The checkpoint is reverted before the base class closes the dialog, and this drops the sum of
// all steps, resets included.
void CAudioVideoOffset::OnCancel() {
  if (m_pCheckpoint) {
    // The project goes back to where the dialog began.
    RevertToUndoCheckpoint(m_pProjekt, m_pCheckpoint);
  }
  CJXPirv_BeautyDialog::OnCancel();
}

void ShowAudioVideoOffsetDialog(ProjektInfo* projekt) {
  if (!projekt) return;
  PlayListEntry* object = shell::GetCurrentObject();
  // When the current object is no sound, such as a video, its linked object below is shifted
  // instead. Without one, the dialog does not open.
  if (object && !IsSound(object)) object = GetLinkedObjectBelowOnTrack(object, GetTrackOfObject(projekt, object));
  if (!object) return;
  CAudioVideoOffset dialog(projekt, object, nullptr);
  dialog.DoModal();
}
