// The registration point of the features that the command tables reach but
// that are not part of the program yet (effects, export, disc, capture,
// online services, explorer, titles, wizards ...). Each feature fills the
// member of its area when it is built (InstallServices). Until then a
// command of that area is "not available": its menu item and button show
// disabled and carrying it out does nothing.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

enum class FeatureArea : int32_t {
  VideoEffects,    // effect switches, effect dialogs, analysis, transitions
  Titles,          // title editor, title presets, effect editors
  AudioEffects,    // audio effect files, presets, gater, offline dialogs
  AudioTools,      // spectral dialogs, audio cleaning, tempo finder, loop finder
  Export,          // export targets, play-out
  Disc,            // disc projects, burning, chapter markers
  Capture,         // recording, DV capture and transmit
  Recorder,        // video recorder window, programme guide
  Explorer,        // media explorer folders, apply modes, media pool
  Online,          // online album, links, update check
  Wizards,         // wizards, soundtrack generator, outside programs
  Settings,        // settings and information dialogs, diagnostics
  Monitor,         // video monitor operations not yet in the monitor
  Arranger,        // arranger view operations not yet in the views
  Help,            // help topics
  Layout,          // main screen layouts and the windows they show
  Mixer,           // the real-time mixer window
  Count
};
constexpr int32_t kFeatureAreaCount = static_cast<int32_t>(FeatureArea::Count);

// The name of an area as docs and logs show it.
const char* FeatureAreaName(FeatureArea area);

struct FeatureCommandServices {
  // Whether the feature can carry the command out now (enables its item).
  bool (*canRun[kFeatureAreaCount])(UINT id, ProjektInfo* projekt) = {};
  // Carries the command out; argument is a command's value (a dialog's
  // choice, an export target index), 0 when it has none. False when not done.
  bool (*run[kFeatureAreaCount])(UINT id, ProjektInfo* projekt, intptr_t argument) = {};
  // Whether the command's item shows checked (unset: never).
  bool (*isChecked[kFeatureAreaCount])(UINT id, ProjektInfo* projekt) = {};
};

ServiceSlot<FeatureCommandServices>& FeatureCommandServiceSlot();

// A provider that carries out some commands of an area and passes the rest on
// to the provider the area had before it was installed. `Owner` is a type of
// the provider's own, so that each keeps its own record of the one before.
template <class Owner>
struct ChainedFeatureProvider {
  static FeatureCommandServices& Before() {
    static FeatureCommandServices before;
    return before;
  }
  // Providers that pass on to the one before can come to pass to each other
  // when installed again; a command that comes back has found nobody.
  template <class Call, class... Args>
  static bool Pass(Call call, Args... args) {
    bool& passing = Passing();
    if (passing || !call) return false;
    passing = true;
    const bool answer = call(args...);
    passing = false;
    return answer;
  }

 private:
  static bool& Passing() {
    static thread_local bool passing = false;
    return passing;
  }
};

namespace features {

inline bool CanRun(FeatureArea area, UINT id, ProjektInfo* projekt) {
  auto* call = FeatureCommandServiceSlot().Get().canRun[static_cast<int32_t>(area)];
  return call ? call(id, projekt) : false;
}

inline bool IsChecked(FeatureArea area, UINT id, ProjektInfo* projekt) {
  auto* call = FeatureCommandServiceSlot().Get().isChecked[static_cast<int32_t>(area)];
  return call ? call(id, projekt) : false;
}

inline bool Run(FeatureArea area, UINT id, ProjektInfo* projekt, intptr_t argument = 0) {
  auto* call = FeatureCommandServiceSlot().Get().run[static_cast<int32_t>(area)];
  return call ? call(id, projekt, argument) : false;
}

}  // namespace features
