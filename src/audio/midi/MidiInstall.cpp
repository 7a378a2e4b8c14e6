/*
 * Fills the service slots of the mixer, arrangement, offline processing and insert code with MIDI
 * functions, so that they reach MIDI through function pointers. The lambdas adapt argument order
 * and results, and the last call adds the slots that playback needs.
 */
#include "audio/midi/MidiInstall.h"

#include "audio/midi/MidiPlayback.h"
#include "audio/midi/MidiProjects.h"
#include "audio/midi/MovieMidiFiles.h"
#include "model/edit/OfflineProcessing.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/MixerServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

void InstallMidiServices() {
  MixerServiceSlot().Update([](MixerServices& s) {
    s.scaleMidiEventTimes = [](ProjektInfo* midi, double fromBpm, double toBpm) {
      ScaleMidiEventTimes(MidiEventsOf(midi), MidiEventCount(midi), fromBpm, toBpm);
    };
    // DuplicateMidiProject takes the destination first, the other way round from the service.
    s.duplicateMidiProject = [](ProjektInfo* midi, ProjektInfo* into) {
      return DuplicateMidiProject(into, midi, -1, -1, 1);
    };
    s.saveMovieMidiProject = [](ProjektInfo* movie, ProjektInfo* midi) {
      return SaveMidiProjectWithMovie(movie, midi) == 1;
    };
  });
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.setMidiObjectTempo = SetMidiProjectTempo;
  });
  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    offline.processMidiObject = [](PlayListEntry* object, AudioProcessParams* params) {
      // The project comes from the parameters too, so without them nothing can be done.
      if (!params) return;
      HandleMidiObjectCommand(params->app_Projekt, object,
                              MidiObjectCommand{params->app_Command, params->app_Projekt, params->app_Factor});
    };
  });
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.readMidiEvents = [](const char* path, ProjektInfo* media, ProjektInfo* movie) {
      // A non-null answer of the import counts as success.
      return ImportMidiFile(path, movie, media, nullptr, nullptr) != nullptr;
    };
  });
  InstallMidiPlaybackServices();
}
