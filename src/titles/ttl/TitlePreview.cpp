/*
 * Plays one title object frame by frame from a windowless system timer. TitlePreviewStart fills
 * the single shared state and sets the timer, Tick works out the position from a frame counter and
 * hands it to the drawer, and the tick past the object's end calls TitlePreviewStop. The file name
 * outlives a stopped preview, which is how a second request for the same file is recognised.
 */
#include "titles/ttl/TitlePreview.h"

#include <cmath>
#include <string>
#include <strings.h>

#include "core/memory/ProgramBase.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/ThreadedRender.h"

namespace {

void DrawOnMonitor(PlayListEntry* object, int32_t position) { DrawObjectFrameOnMonitor(object, position, 0, 0); }

struct PreviewState {
  std::string fileName;
  PlayListEntry* object = nullptr;
  bool owned = false;
  uint32_t counter = 0;
  double frameRate = 25;
  UINT_PTR timer = 0;
  bool running = false;
  TitlePreviewDrawer draw = DrawOnMonitor;
};

PreviewState& State() {
  static auto* state = new PreviewState;
  return *state;
}

std::string SourceFileOf(const PlayListEntry* object) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media) return std::string();
  std::string path = media->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + media->pi_FileName;
}

// The sample is unlocked first, because its pointer is read from the entry that is then freed.
void Release(PlayListEntry* object) {
  if (!object) return;
  UnLockSample(object->ple_SourceSample);
  FreePlayListEntry(object);
}

double ProgramFrameRate() {
  if (ProjektInfo* movie = shell::GetActiveProjekt(); movie && movie->pi_FrameRate > 0) return movie->pi_FrameRate;
  return ProgramBaseIsNtscCountry() ? 30000.0 / 1001.0 : 25.0;
}

void Tick(HWND, UINT, UINT_PTR, DWORD) {
  PreviewState& s = State();
  PlayListEntry* o = s.object;
  if (o) {
    const double rate = o->ple_SourceProjekt && o->ple_SourceProjekt->pi_Periods > 0 ? o->ple_SourceProjekt->pi_Periods
                                                                                      : 48000.0;
    // Computed from the counter each time, so rounding errors do not add up: at 48000 and
    // 30000/1001 frames per second a frame is 1601.6 samples, and frame 5 lands exactly on 8008.
    const auto p = static_cast<int64_t>(std::llround(s.counter * rate / s.frameRate));
    if (p <= int64_t{o->ple_EndZeit} - o->ple_StartZeit) {
      ++s.counter;
      s.draw(o, static_cast<int32_t>(o->ple_StartZeit + p));
      return;
    }
  }
  TitlePreviewStop();
}

}  // namespace

uintptr_t TitlePreviewStart(PlayListEntry* object, bool owned) {
  if (!object) return 0;
  PreviewState& s = State();
  if (s.running) TitlePreviewStop();
  const std::string name = SourceFileOf(object);
  // The stop just before keeps the file name while a preview was running; without that this
  // comparison could not match.
  if (strcasecmp(name.c_str(), s.fileName.c_str()) == 0 && !s.fileName.empty()) {
    // The same file again: no preview, and the next request plays.
    s.fileName.clear();
    Release(object);
    return 0;
  }
  s.fileName = name;
  s.object = object;
  s.owned = owned;
  s.counter = 0;
  s.frameRate = ProgramFrameRate();
  // Whole milliseconds: 25 frames per second give 40, 29.97 give 33.
  s.timer = SetTimer(nullptr, 0, static_cast<UINT>(std::lround(1000.0 / s.frameRate)), Tick);
  s.running = s.timer != 0;
  return s.timer;
}

void TitlePreviewStop() {
  PreviewState& s = State();
  if (!s.running) {
    // A stop without a running preview forgets the file, so the next request for it plays.
    s.fileName.clear();
    return;
  }
  // The timer goes before the object, so that no later tick draws a freed entry.
  KillTimer(nullptr, s.timer);
  s.running = false;
  s.timer = 0;
  if (s.owned) Release(s.object);
  s.object = nullptr;
}

bool IsTitlePreviewRunning() { return State().running; }

TitlePreviewDrawer SetTitlePreviewDrawer(TitlePreviewDrawer drawer) {
  TitlePreviewDrawer old = State().draw;
  State().draw = drawer ? drawer : DrawOnMonitor;
  return old;
}
