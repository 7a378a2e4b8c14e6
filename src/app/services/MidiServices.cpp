/*
 * Puts two commands in front of whatever already serves the Mixer and AudioTools areas: the
 * preview of a MIDI file, and the properties of the selected object's source. The installer saves
 * the earlier provider set once per area, then swaps in its own canRun and run. These answer their
 * one id and pass other ids to the saved set, where an empty entry yields false. An installer that
 * overwrites the Mixer entries without chaining must therefore run before this one.
 */
#include "app/services/MidiServices.h"

#include <string>

#include "app/document/commands/FeatureForwards.h"
#include "audio/midi/FileProperties.h"
#include "audio/midi/MidiPlayback.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::Mixer);
constexpr UINT kMidiFileType = 48;

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool CanRun(UINT id, ProjektInfo* projekt) {
  if (id == kMidiFileType) return true;
  return Before().canRun[kArea] && Before().canRun[kArea](id, projekt);
}

bool Run(UINT id, ProjektInfo* projekt, intptr_t argument) {
  // For this id the argument carries a C string pointer; projekt is not used.
  if (id == kMidiFileType) return PlayMidiFilePreview(reinterpret_cast<const char*>(argument));
  return Before().run[kArea] && Before().run[kArea](id, projekt, argument);
}

constexpr int32_t kToolsArea = static_cast<int32_t>(FeatureArea::AudioTools);
constexpr UINT kFileProperties = 33149;

FeatureCommandServices& ToolsBefore() {
  static FeatureCommandServices before;
  return before;
}

// The first selected object of the movie that has a source.
PlayListEntry* SelectedSourceObject(ProjektInfo* movie) {
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if ((object->ple_Flags & PLE_SELECTED) && object->ple_SourceProjekt) return object;
  return nullptr;
}

bool CanRunTools(UINT id, ProjektInfo* movie) {
  if (id == kFileProperties) return SelectedSourceObject(movie) != nullptr;
  return ToolsBefore().canRun[kToolsArea] && ToolsBefore().canRun[kToolsArea](id, movie);
}

bool RunTools(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id != kFileProperties) return ToolsBefore().run[kToolsArea] && ToolsBefore().run[kToolsArea](id, movie, argument);
  // Searched again here, since the selection may have changed since canRun was asked.
  PlayListEntry* object = SelectedSourceObject(movie);
  if (!object) return false;
  ProjektInfo* source = object->ple_SourceProjekt;
  // Joined without a separator, so pi_DirName must bring its own trailing one.
  const std::string path = std::string(source->pi_DirName) + source->pi_FileName;
  ShowFileProperties(source, path.c_str(), 0, 0);
  return true;
}

}  // namespace

void InstallMidiCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    // Copying is limited to the first install. If a later provider had chained itself on top of
    // Run, a second copy would store that provider in Before(), and the two would call each other
    // without end.
    static bool kept = false;
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
  // Command 33149 of the audio tools: the file properties of the selected object.
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kToolsArea] != RunTools) ToolsBefore() = features;
    kept = true;
    features.canRun[kToolsArea] = CanRunTools;
    features.run[kToolsArea] = RunTools;
  });
}
