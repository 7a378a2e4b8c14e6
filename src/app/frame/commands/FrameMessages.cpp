/*
 * Answers the main frame's own window messages and passes the work on to features, open projects,
 * playback or requesters. HandleFrameMessage picks the branch; its return value tells whether the
 * message was taken, and the message's answer leaves through a separate result. Where code here
 * reads a pointer out of a message parameter, it first checks that the pointer was handed in or
 * belongs to a loaded project. The idle update runs apart from the messages, through an
 * application hook that InstallMainFrameCommandHooks has to set.
 */
#include "app/frame/commands/FrameMessages.h"

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/application/AppHooks.h"
#include "arranger/draw/CompleteView.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/WaveOutFeed.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/Lookups.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/HandedPointers.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int kProjectNotification = 28;
// Added to the panel's own number: a value of 5 opens topic 0x20005.
constexpr LPARAM kHelpTopicBase = 0x20000;
const char* const kLinkCounters[] = {"OnlineLinkNews", "OnlineLinkService", "OnlineLinkShop"};

bool Handed(uintptr_t value) { return JxIsHandedPointer(value); }

void OnOnlineServicesNotify(WPARAM kind, LPARAM value) {
  switch (kind) {
    case 1: {
      if (!Handed(static_cast<uintptr_t>(value))) return;
      const auto* record = reinterpret_cast<const OnlineLinkRecord*>(value);
      // Kinds count from 1, so kind 2 raises "OnlineLinkService". A record with another kind is
      // carried out without being counted.
      if (record->counterKind >= 1 && record->counterKind <= 3) framecmds::CountUse(kLinkCounters[record->counterKind - 1]);
      // A downloaded address opens only as a web or mail address.
      if (record->action == 1 && record->address) OpenWebLink(record->address);
      if (record->action == 2)
        if (auto* call = ShellHelperServiceSlot().Get().runOnlineUpdateCheck) call();
      return;
    }
    case 3:
      // A panel's help: its template names the topic.
      framecmds::OpenProgramHelp(static_cast<DWORD>(value + kHelpTopicBase), framecmds::kHelpContext);
      return;
    case 4:
      features::Run(FeatureArea::Online, kMsgNewsFeedRefresh, nullptr, 0);
      return;
    case 5:
      // With a news feed: whether there is news, and the counts, are the feed's.
      if (!(value & 0x4) || !features::CanRun(FeatureArea::Online, kMsgOnlineServicesNotify, nullptr)) return;
      // Both low bits must be set before the feed is asked. A value of 7 runs it, and message 7320
      // follows if it answers true; a value of 5 goes straight to message 7321.
      if ((value & 0x3) == 0x3 && features::Run(FeatureArea::Online, kMsgOnlineServicesNotify, nullptr, value))
        ShowMessageById(7320, RequesterBox::kOk);
      else
        ShowMessageById(7321, RequesterBox::kOk);
      return;
    default:
      return;
  }
}

constexpr uint32_t kObjectRedraw = 0x800;

// True for an effect object whose file name ends in .M3D or .T3D, in any letter case. The length
// test keeps the extension pointer from starting before the name field.
bool Is3DModelObject(const PlayListEntry* object) {
  if (!object->ple_SourceSample || !(object->ple_SourceSample->si_Kind & SF_VFX)) return false;
  const size_t n = strnlen(object->ple_SourceFileName, sizeof object->ple_SourceFileName);
  if (n < 4) return false;
  const char* ext = object->ple_SourceFileName + n - 4;
  return strcasecmp(ext, ".M3D") == 0 || strcasecmp(ext, ".T3D") == 0;
}

template <class Fn>
void ForEachOpenProjekt(Fn fn) {
  if (!SampleBase) return;
  // The list ends in a node without a successor, which is no project. The next node is read after
  // the callback, so a callback must not take its project out of the list. The cast needs the list
  // node to stand at the very start of ProjektInfo.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    fn(reinterpret_cast<ProjektInfo*>(node));
}

// A changed resource: its objects on the tracks in sight are marked for
// redraw (3D models take their path from it again) and those tracks redrawn.
void OnResourceChanged(LPARAM value) {
  if (!Handed(static_cast<uintptr_t>(value))) return;
  const auto* resource = reinterpret_cast<const void*>(value);
  const EffectResourceServices& effects = EffectResourceServiceSlot().Get();
  // Stays set over the whole walk, redraws included. A way out added between here and the reset at
  // the end would leave it on.
  ResourceRefreshBusy = 1;
  ForEachOpenProjekt([&](ProjektInfo* p) {
    for (SampleInfo* track : TracksOf(p)) {
      // A track without height in the active view is not shown, so its objects are not marked.
      if (track->si_View[p->pi_ActiveView].siv_Height <= 0) continue;
      for (PlayListEntry* object : ObjectsOf(track)) {
        if (!effects.usesResource || !effects.usesResource(object, resource)) continue;
        object->ple_Flags |= kObjectRedraw;
        if (Is3DModelObject(object) && effects.rebuild3DModelPath) effects.rebuild3DModelPath(object, resource);
      }
    }
    RedrawVisibleTracks(p);
  });
  ResourceRefreshBusy = 0;
}

// Every 3D effect object of the resource is placed again.
void OnRefresh3DObjects(LPARAM value) {
  if (!Handed(static_cast<uintptr_t>(value))) return;
  const auto* resource = reinterpret_cast<const void*>(value);
  const EffectResourceServices& effects = EffectResourceServiceSlot().Get();
  if (!effects.usesResource || !effects.refresh3DEffectObject) return;
  ForEachOpenProjekt([&](ProjektInfo* p) {
    for (SampleInfo* track : TracksOf(p))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_VFX) &&
            effects.usesResource(object, resource))
          effects.refresh3DEffectObject(resource, object);
  });
}

// Two change notices in the queue give one idle run.
void OnPreviewStateChanged(CMainFrame& frame) {
  MSG msg;
  // The filter names one message as both lowest and highest, so the frame's other messages stay
  // queued. With three notices posted, the first is being handled, two are removed here, and idle
  // work runs once.
  while (::PeekMessage(&msg, frame.GetSafeHwnd(), kMsgPreviewStateChanged, kMsgPreviewStateChanged, PM_REMOVE)) {
  }
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

}  // namespace

uint8_t ResourceRefreshBusy = 0;

ServiceSlot<EffectResourceServices>& EffectResourceServiceSlot() {
  // Built at the first call, so the slot is there even for code that registers its services during
  // static initialisation.
  static ServiceSlot<EffectResourceServices> slot;
  return slot;
}

// Codes -1 to -8 lead to the row 5263 to 5270, for example 5262 - (-3) = 5265. The next two have
// ids outside that row, and a code out of range gets 5263, the same as -1.
long StatusMessageIdOfCode(long code) {
  if (code >= 0 || code < -10) return 5263;
  if (code == -10) return 6554;
  if (code == -9) return 6553;
  return 5262 - code;
}

// For an unknown message it returns false and leaves the result untouched, so the caller can pass
// the message on.
bool HandleFrameMessage(CMainFrame& frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT answer = 0;
  switch (message) {
    case kMsgResourceChanged:
      OnResourceChanged(lParam);
      break;
    case kMsgRefresh3DObjects:
      OnRefresh3DObjects(lParam);
      break;
    case kMsgExportDiscProjectMovie:
      // Packs both parameters into one 64-bit value, wParam in the upper half. The mask stops a
      // negative lParam from spreading its sign into that half: 2 and -1 give 0x2FFFFFFFF.
      features::Run(FeatureArea::Disc, message, nullptr, (static_cast<intptr_t>(wParam) << 32) | (lParam & 0xFFFFFFFF));
      break;
    case kMsgLoadDiscProjectFile:
      if (Handed(wParam)) features::Run(FeatureArea::Disc, message, nullptr, static_cast<intptr_t>(wParam));
      break;
    case kMsgRestoreProjectStep:
      // The disc feature is asked first, and only with a handed pointer in wParam. If it declines,
      // the settings feature gets lParam, and the answer becomes 1 when that declines as well.
      if (!(Handed(wParam) && features::Run(FeatureArea::Disc, message, nullptr, static_cast<intptr_t>(wParam))) &&
          !features::Run(FeatureArea::Settings, message, nullptr, lParam)) {
        TraceLog("Back");
        answer = 1;
      }
      break;
    case kMsgSaveLoadedProject:
      if (Handed(static_cast<uintptr_t>(lParam)) && IsLoadedProjekt(reinterpret_cast<void*>(lParam))) {
        auto* projekt = reinterpret_cast<ProjektInfo*>(lParam);
        projectfiles::SaveVirtualProject(projekt, 0);
        SetProjektChangeCount(projekt, 0);
      }
      break;
    case kMsgRunCallback:
      answer = RunFlexReqMessage(wParam, lParam);
      break;
    case kMsgExportCall: {
      // A progress notice of an export module's sink connector, or a call
      // into the export engine.
      bool connector = false;
      // The flag starts false, so unless the dispatcher reports the notice as a connector's, the
      // call goes on to the export feature.
      DispatchUiCallbackMessage(wParam, lParam, &connector);
      if (!connector && Handed(wParam)) features::Run(FeatureArea::Export, message, nullptr, lParam);
      break;
    }
    case kMsgShowStatusMessage:
      // Any other wParam shows nothing, yet the message still counts as handled.
      if (wParam == 1) ShowMessageById(StatusMessageIdOfCode(static_cast<long>(lParam)), RequesterBox::kOk);
      break;
    case kMsgShowRequest:
      // The answer stays -1 unless the settings feature takes the request, which makes it 0.
      answer = -1;
      if (Handed(static_cast<uintptr_t>(lParam)) && features::Run(FeatureArea::Settings, message, nullptr, lParam)) answer = 0;
      break;
    case kMsgMixerRefresh:
      features::Run(FeatureArea::Mixer, message, nullptr, static_cast<intptr_t>(wParam));
      answer = 1;
      break;
    case kMsgPreviewStateChanged:
      OnPreviewStateChanged(frame);
      break;
    case kMsgBeep:
      // The frame caches' fault beep: its frequency and duration where a
      // tone can be played, else the system's beep.
      if (FrameCacheServiceSlot().Get().playTone)
        AnswerCacheFaultBeep(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
      else
        ::MessageBeep(0);
      break;
    case kMsgProjectNotify: {
      // Playback posts the end of play-once with the project in lParam; a
      // posted pointer cannot stay handed in, so only a movie of the open
      // list is taken (compared, never read before).
      void* project = Handed(wParam) ? reinterpret_cast<void*>(wParam) : reinterpret_cast<void*>(lParam);
      if (IsLoadedProjekt(project)) NotifyProjektEvent(static_cast<ProjektInfo*>(project), kProjectNotification);
      break;
    }
    case kMsgOnlineServicesNotify:
      OnOnlineServicesNotify(wParam, lParam);
      break;
    case kMsgNewsFeedRefresh:
      features::Run(FeatureArea::Online, message, nullptr, 0);
      break;
    case MM_WOM_DONE:
      // The frame is the receiver of the preview playback's returned buffers.
      answer = OnWaveOutDone(wParam, lParam);
      break;
    case kMsgStartUpdater:
      features::Run(FeatureArea::Online, message, nullptr, 0);
      break;
    default:
      return false;
  }
  // A caller that does not need the answer may pass null.
  if (result) *result = answer;
  return true;
}

void MainFrameIdleUpdate() {
  // Media files edited in an outside program come back first.
  features::Run(FeatureArea::Settings, 0, nullptr, 0);
  // Stopped units are closed from idle time, and only while nothing plays.
  if (!PlaybackIsPlaying.load()) CloseStoppedPlayUnits();
}

void InstallMainFrameCommandHooks() {
  SetAppHook("MainFrameIdleUpdate", [](intptr_t) -> intptr_t {
    MainFrameIdleUpdate();
    return 0;
  });
}
