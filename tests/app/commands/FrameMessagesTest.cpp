// Private messages to the main frame, sent as other threads and subsystems
// send them: a message that carries a pointer acts only on a pointer that a
// sender of this process handed in.
#include "CommandShell.h"

#include "app/frame/commands/FrameMessages.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/HandedPointers.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "records/Sample.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace cmdtest {
namespace {

// Drives the main frame through its private window messages and checks the effects from outside.
// Messages go in either sent, so the handler's result comes back at once, or posted, so they wait
// in the queue until it is pumped. Services in process-wide slots are swapped for recorders that
// write to static or global lists, which each test clears before use. Where a message carries a
// pointer under a JxHandedPointer, the send has to happen while that object is in scope.
class FrameMessages : public CommandShell {
 protected:
  // Pumping after the send lets whatever the handler queued run too, so the caller's checks see
  // the settled state.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = frame->SendMessage(message, wParam, lParam);
    app->Pump();
    return result;
  }
  // Static so that the captureless recorder lambda can reach it without a fixture instance.
  static inline std::vector<ProjektInfo*> saved_;
};

TEST_F(FrameMessages, ASavedProjectMustBeHandedInAndLoaded) {
  ProjectStoreServices store = ProjectStoreServiceSlot().Get();
  store.saveVirtualProject = [](ProjektInfo* p, int32_t) {
    saved_.push_back(p);
    return true;
  };
  ProjectStoreServiceSlot().Exchange(store);
  saved_.clear();
  // A count other than zero tells the outcomes apart: it stays 3 when the message is refused and
  // drops to 0 once the save has gone through.
  SetProjektChangeCount(movie, 3);
  // The project's address alone, from no sender that handed it in.
  EXPECT_EQ(0, Send(kMsgSaveLoadedProject, 0, reinterpret_cast<LPARAM>(movie)));
  EXPECT_TRUE(saved_.empty());
  EXPECT_EQ(3, GetProjektChangeCount(movie));
  // Handing a pointer in is not enough by itself: this address is registered, yet it belongs to no
  // loaded project, so nothing is saved.
  int notAProject = 0;
  {
    JxHandedPointer handed(&notAProject);
    Send(kMsgSaveLoadedProject, 0, reinterpret_cast<LPARAM>(&notAProject));
  }
  EXPECT_TRUE(saved_.empty());
  {
    JxHandedPointer handed(movie);
    Send(kMsgSaveLoadedProject, 0, reinterpret_cast<LPARAM>(movie));
  }
  ASSERT_EQ(1u, saved_.size());
  EXPECT_EQ(movie, saved_[0]);
  EXPECT_EQ(0, GetProjektChangeCount(movie));
}

TEST_F(FrameMessages, ARequesterRunsOnlyWhenItsSenderHandedItIn) {
  CFlexReq req;
  // A made-up address gets no requester run.
  EXPECT_EQ(-1, Send(kMsgRunCallback, reinterpret_cast<WPARAM>(&req), 0));
  LRESULT answer = 0;
  {
    JxHandedPointer handed(&req);
    answer = Send(kMsgRunCallback, reinterpret_cast<WPARAM>(&req), 0);
  }
  // Only the refusal value -1 is ruled out; what the requester itself answers is left open.
  EXPECT_NE(-1, answer);
}

TEST_F(FrameMessages, StatusCodesAndTheQueueOfStateChanges) {
  // Codes without a text of their own, here 0, 5 and -11, share 5263. From -10 to -9 the id falls
  // by one, 6554 to 6553, but -3 lies outside that run and gives 5265.
  const std::pair<long, long> codes[] = {{0, 5263}, {5, 5263}, {-11, 5263}, {-10, 6554}, {-9, 6553}, {-3, 5265}};
  for (auto [code, id] : codes) EXPECT_EQ(id, StatusMessageIdOfCode(code)) << code;
  ScriptedRequesters requesters;
  Send(kMsgShowStatusMessage, 0, -10);  // wParam 0 shows nothing
  EXPECT_TRUE(requesters.Shown().empty());
  Send(kMsgShowStatusMessage, 1, -10);
  EXPECT_EQ(1u, requesters.Shown().size());
  // Two queued notices: the first takes the second with it.
  ::PostMessage(frame->GetSafeHwnd(), kMsgPreviewStateChanged, 0, 0);
  ::PostMessage(frame->GetSafeHwnd(), kMsgPreviewStateChanged, 0, 0);
  MSG msg;
  // One message is taken out and dispatched by hand, because pumping would deliver both notices
  // and an empty queue would then prove nothing.
  ASSERT_TRUE(::PeekMessage(&msg, frame->GetSafeHwnd(), kMsgPreviewStateChanged, kMsgPreviewStateChanged, PM_REMOVE));
  ::DispatchMessage(&msg);
  EXPECT_FALSE(::PeekMessage(&msg, frame->GetSafeHwnd(), kMsgPreviewStateChanged, kMsgPreviewStateChanged, PM_NOREMOVE));
  EXPECT_EQ(1, Send(kMsgMixerRefresh, 0, 0));
}

// The messages carry only an address, which the recorder casts back to this type to compare ids.
struct Resource {
  int32_t id;
};
std::vector<PlayListEntry*> g_rebuilt, g_refreshed;

// The effects as a recorder: an object uses the resource whose id is its own.
EffectResourceServices RecordingEffects() {
  EffectResourceServices fx;
  fx.usesResource = [](const PlayListEntry* o, const void* r) {
    return o->ple_ObjectId == static_cast<const Resource*>(r)->id;
  };
  fx.rebuild3DModelPath = [](PlayListEntry* o, const void*) { g_rebuilt.push_back(o); };
  fx.refresh3DEffectObject = [](const void*, PlayListEntry* o) { g_refreshed.push_back(o); };
  return fx;
}

TEST_F(FrameMessages, AChangedResourceMarksItsObjectsInSightAndPlaces3DObjectsAgain) {
  const EffectResourceServices saved = EffectResourceServiceSlot().Exchange(RecordingEffects());
  g_rebuilt.clear();
  g_refreshed.clear();
  SampleInfo* effect = Source(SF_VFX);
  SampleInfo* sound = Source(0x3);
  struct Made {
    int32_t track, id;
    SampleInfo* source;
    const char* file;
  };
  // Each row differs in one respect: a 3D file in sight, a sound with the same id, another id, a
  // 3D file on the hidden track, and an effect that is no 3D file.
  const Made made[] = {{0, 5, effect, "scene.t3d"}, {0, 5, sound, "music.wav"}, {1, 6, effect, "logo.M3D"},
                       {2, 5, effect, "hidden.m3d"}, {1, 5, effect, "flare.vfx"}};
  std::vector<PlayListEntry*> objects;
  for (const Made& m : made) {
    PlayListEntry* o = AddObject(m.track, 1000 * static_cast<int32_t>(objects.size()), 1000 * static_cast<int32_t>(objects.size()) + 500, m.source);
    o->ple_ObjectId = m.id;
    std::snprintf(o->ple_SourceFileName, sizeof o->ple_SourceFileName, "/clips/%s", m.file);
    // Cleared so that bit 0x800, read by marked below, can only come from the message.
    o->ple_Flags = 0;
    objects.push_back(o);
  }
  int32_t index = 0;
  // The third track gets height 0 in the active view, which puts objects[3] out of sight; the
  // others get 40.
  for (SampleInfo* track : TracksOf(movie)) track->si_View[movie->pi_ActiveView].siv_Height = index++ == 2 ? 0 : 40;
  Resource resource{5};
  auto marked = [&] {
    std::vector<bool> out;
    for (PlayListEntry* o : objects) out.push_back((o->ple_Flags & 0x800) != 0);
    return out;
  };
  // An address nobody handed in changes nothing.
  EXPECT_EQ(0, Send(kMsgResourceChanged, 0, reinterpret_cast<LPARAM>(&resource)));
  Send(kMsgRefresh3DObjects, 0, reinterpret_cast<LPARAM>(&resource));
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, false, false, false}));
  EXPECT_TRUE(g_refreshed.empty());
  {
    JxHandedPointer handed(&resource);
    EXPECT_EQ(0, Send(kMsgResourceChanged, 0, reinterpret_cast<LPARAM>(&resource)));
    EXPECT_EQ(0, Send(kMsgRefresh3DObjects, 0, reinterpret_cast<LPARAM>(&resource)));
  }
  // Object 2 has id 6 and object 3 sits on the track of height 0, so both stay unmarked; the sound
  // is marked like the effects.
  EXPECT_EQ(marked(), (std::vector<bool>{true, true, false, false, true}));
  // Of the three marked objects only scene.t3d names a 3D model, so only its path is rebuilt.
  EXPECT_EQ(g_rebuilt, (std::vector<PlayListEntry*>{objects[0]}));
  // Every track, effect objects only.
  std::sort(g_refreshed.begin(), g_refreshed.end());
  // The hidden objects[3] is included here although it was not marked: this message does not look
  // at track height.
  std::vector<PlayListEntry*> placed{objects[0], objects[3], objects[4]};
  // Both lists are sorted by address, so the order of the refresh calls does not matter.
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(g_refreshed, placed);
  EXPECT_EQ(0, ResourceRefreshBusy);
  EffectResourceServiceSlot().Exchange(saved);
}

// The end of play-once that playback posts reaches the playback listeners as
// event 28, for a movie of the open list only.
TEST_F(FrameMessages, TheEndOfPlayOncePostedByPlaybackIsBroadcastForAnOpenMovie) {
  // Declared before the subscription and so destroyed after it, which keeps the listener's
  // reference valid.
  std::vector<int32_t> heard;
  events::Subscription listening =
      events::OnPlaybackEvent().Subscribe([&heard](const PlaybackEvent& e) { heard.push_back(e.event); });
  int notAProject = 0;
  ::PostMessage(frame->GetSafeHwnd(), WM_PLAYBACK_ONCE_END, 0, reinterpret_cast<LPARAM>(&notAProject));
  // The message is only queued until this pump, so checking for silence any earlier would pass
  // without testing anything.
  app->Pump();
  EXPECT_TRUE(heard.empty());
  ::PostMessage(frame->GetSafeHwnd(), WM_PLAYBACK_ONCE_END, 0, reinterpret_cast<LPARAM>(movie));
  app->Pump();
  EXPECT_EQ(std::vector<int32_t>{PLAYBACK_EVENT_ONCE_END}, heard);
}

}  // namespace
}  // namespace cmdtest
