/*
 * Runs one audio command over the selected objects of a movie and points them at the result.
 * ApplyAudioProcessToProjekt works out factor and rate for an object, takes a new media project
 * from CreateProcessedMediaProjekt or the source itself, lets OpRunProcess call the registered
 * service, and has RetargetObjectToProcessedMedia move the object over. Other selected objects
 * with the same source move along, so the source is not processed again for them. The params
 * record is shared by the whole run, and its command, factor and rate change on the way.
 */
#include "model/edit/OfflineProcessing.h"

#include <strings.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/events/ProjectChanged.h"
#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "core/system/ServiceSlot.h"
#include "model/edit/SampleMemCopy.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {


constexpr double kBarSamplesAt44k = 10584000.0;  // four beats at 44100 samples per second
// Tells finished objects from waiting ones during a run: a finished object trades PLE_SELECTED for
// this mark and gets its selection back at the end.
constexpr uint32_t kProcessedMark = PLE_WAS_SELECTED;
constexpr float kPitchRange = 12.0f;

SampleInfo* OpFirstTrack(ProjektInfo* projekt) {
  return projekt && projekt->pi_SampleInfos > 0
             ? FirstTrack(projekt)
             : nullptr;
}

// The kind of the first track speaks for the whole project. A project without tracks gives 0,
// which ApplyAudioProcessToProjekt skips as neither MIDI, memory nor file.
uint32_t OpSampleFlags(ProjektInfo* projekt) {
  SampleInfo* first = OpFirstTrack(projekt);
  return first ? first->si_Kind : 0;
}

// A stored tempo below 2 counts as not set, and pi_BPM is used in its place.
double OpMaterialTempo(ProjektInfo* media) {
  const double tempo = GetProjectBPM(&media->pi_PiRv, 0);
  return tempo >= 2.0 ? tempo : media->pi_BPM;
}

template <typename Visit>
void OpForEachObject(ProjektInfo* movie, Visit visit) {
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : ObjectsOf(track)) visit(track, object);
  }
}

void OpMarkTrackChanged(SampleInfo* track) { track->si_TrackTempDataStruct.si_ObjectsChanged = 1; }

// These commands can give a result of another length than the source, so they get a new media
// project even when processing in place is switched on.
bool OpIsTempoCommand(int32_t command) {
  return command == kProcessResample || command == kProcessTimestretch || command == kProcessPitchshift ||
         command == kProcessRenderEffects;
}

// Folders compare without one trailing separator and without case.
bool OpSameFolder(const char* a, const char* b) {
  std::string left(a);
  std::string right(b);
  for (std::string* text : {&left, &right})
    if (!text->empty() && (text->back() == '/' || text->back() == '\\')) text->pop_back();
  return strcasecmp(left.c_str(), right.c_str()) == 0;
}

// Both the name and the folder must match, so the same file name in another folder does not block
// a candidate.
bool OpNameTakenByProjekt(MinList* list, int32_t count, const char* folder, const char* name) {
  for (ProjektInfo* projekt : NodesOf<ProjektInfo>(list, &count)) {
    if (projekt->pi_Type == PROJEKT_MEDIA && strcasecmp(projekt->pi_FileName, name) == 0 &&
        OpSameFolder(projekt->pi_DirName, folder))
      return true;
  }
  return false;
}

void OpCopyDspMarkers(ProjektInfo* source, ProjektInfo* target) {
  FreeDspMarkerList(&target->pi_DspMarkerList, &target->pi_DspMarkers);
  for (const DspMarkerEntry* entry : NodesOf<const DspMarkerEntry>(&source->pi_DspMarkerList, &source->pi_DspMarkers)) {
    DspMarkerEntry* copy = CreateDspMarkerEntry(__FILE__, __LINE__);
    if (!copy) return;
    copy->dme_Flags = entry->dme_Flags;
    copy->dme_Position = entry->dme_Position;
    AddTail(&target->pi_DspMarkerList, &copy->dme_Node, &target->pi_DspMarkers);
  }
}

// Runs the process of the command on G; false when the object is to be
// skipped. A process nobody registered leaves the copy as it is.
bool OpRunProcess(ProjektInfo* g, PlayListEntry* object, AudioProcessParams* params, int32_t* firstResultTracks) {
  const OfflineProcessServices& s = OfflineProcessServiceSlot().Get();
  switch (params->app_Command) {
    case kProcessRenderEffects:
      if (s.renderObjectEffectChain) s.renderObjectEffectChain(object, g, params);
      return true;
    case kProcessPluginChain:
      // The first object run through the plug-in chain fixes the track count for the rest of the
      // run; -1 means no result yet. If the first had 2 tracks, a later one with 1 is skipped and
      // stays selected.
      if (*firstResultTracks >= 0 && g->pi_SampleInfos != *firstResultTracks) {
        TraceLog("%s(%ld): track count %ld differs from the first result, object skipped\n", __FILE__,
                 static_cast<long>(__LINE__), static_cast<long>(g->pi_SampleInfos));
        return false;
      }
      if (*firstResultTracks < 0) *firstResultTracks = g->pi_SampleInfos;
      if (s.applyPluginChain) s.applyPluginChain(g, params);
      IncProjektChangeCount(g);
      return true;
    case kProcessReverse:
      if (s.reverseProjektRange) s.reverseProjektRange(g);
      return true;
    case kProcessGater:
      if (s.applyGaterPattern) s.applyGaterPattern(g, object);
      return true;
    case kProcessNormalize:
      if (s.normalizeAllTracks) s.normalizeAllTracks(g);
      return true;
    case kProcessResample:
    case kProcessTimestretch:
      // The material tempo moves against the length: 120 BPM with a factor of 2 becomes 60. It is
      // set before the service runs, so the service already sees the new tempo on G.
      SetProjectBPM(&g->pi_PiRv, OpMaterialTempo(g) / params->app_Factor, false);
      if (s.applyTempoChange) s.applyTempoChange(g, object, params);
      g->pi_StateFlags &= ~PS_MODIFIED;
      return true;
    case kProcessSurround:
      if (s.applySurround) s.applySurround(g);
      return true;
    case kProcessFreehandFilter: {
      if (s.applySpectralFilter) s.applySpectralFilter(g);
      if (g->pi_StateFlags & PS_MODIFIED) projectfiles::SaveProjekt(g);
      IncProjektChangeCount(g);
      return true;
    }
    case kProcessFilterNormalize:
      if (s.applySpectralFilter) s.applySpectralFilter(g);
      if (s.normalizeAllTracks) s.normalizeAllTracks(g);
      IncProjektChangeCount(g);
      return true;
    default: return true;
  }
}

}  // namespace

// The slot is built on first use, so code that installs services during static initialisation does
// not depend on the order of the source files.
ServiceSlot<OfflineProcessServices>& OfflineProcessServiceSlot() {
  static ServiceSlot<OfflineProcessServices> slot;
  return slot;
}

const OfflineProcessServices& GetOfflineProcessServices() { return OfflineProcessServiceSlot().Get(); }

namespace {
// Atomic, so that other threads can ask whether a run is going on without a lock.
std::atomic<bool> g_OfflineProcessing{false};
}  // namespace

bool IsOfflineProcessing() { return g_OfflineProcessing; }
void SetOfflineProcessing(bool running) { g_OfflineProcessing = running; }

OfflineProcessServices SetOfflineProcessServices(const OfflineProcessServices& services) {
  return OfflineProcessServiceSlot().Exchange(services);
}

// Tries the numbers 000 to 999 behind the source name without its last extension: "kick.wav" gives
// "kick000.hdp" for file-based samples and "kick000.wav" for others. Returns 0 and leaves outName
// as it was when none is free. The caller's buffer must hold MAX_PATH characters, and outName
// receives the name without the folder.
int32_t FindFreeProcessedFileName(uint32_t sampleFlags, const char* sourcePath, const char* folder, char* outName) {
  if (!sourcePath || !folder || !outName) return 0;
  char name[MAX_PATH] = {};
  GetFileNameOfPath(sourcePath, name);
  if (char* dot = std::strrchr(name, '.')) *dot = 0;
  std::string base(folder);
  if (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  const char* extension = (sampleFlags & SF_FILE) ? ".hdp" : ".wav";
  for (long n = 0; n < 1000; ++n) {
    char candidate[MAX_PATH];
    std::snprintf(candidate, sizeof(candidate), "%s%03ld", name, n);
    const std::string hdp = base + "/" + candidate + ".hdp";
    const std::string used = std::string(candidate) + extension;
    // The name that will be written must be free too, not only the ".hdp".
    if (GetPathAttributes(hdp.c_str()) != 0 || GetPathAttributes((base + "/" + used).c_str()) != 0) continue;
    // Media projects made in this run but not yet written hold their name.
    if (SampleBase && (OpNameTakenByProjekt(&SampleBase->sb_ProjektList, SampleBase->sb_ProjektCount, base.c_str(),
                                            used.c_str()) ||
                       OpNameTakenByProjekt(&SampleBase->sb_PLProjektList, SampleBase->sb_PLProjektCount,
                                            base.c_str(), used.c_str())))
      continue;
    std::snprintf(outName, MAX_PATH, "%s", used.c_str());
    return 1;
  }
  return 0;
}

// Makes the media project that a process writes to, with the track count, bit depth and sample
// kind of the source. Returns null when no file name is free or creation fails, and the message
// appears in the second case. The source's samples are copied for commands that keep the length;
// for the others the process has to supply the audio.
ProjektInfo* CreateProcessedMediaProjekt(ProjektInfo* source, AudioProcessParams* params, uint32_t beatFlags) {
  if (!source || !params) return nullptr;
  SampleInfo* first = OpFirstTrack(source);
  const uint32_t flags = OpSampleFlags(source) & ~SF_DECODED;
  const float factor = params->app_Factor;
  int64_t frames = source->pi_Size;
  bool copyData = false;
  switch (params->app_Command) {
    case kProcessResample:
    case kProcessTimestretch:
    // The factor multiplies the length here, with one frame added against rounding down: 1000
    // frames at 1.5 give 1501.
    case kProcessPitchshift: frames = static_cast<int64_t>(std::floor(factor * source->pi_Size + 1)); break;
    case kProcessRenderEffects:
      // Rendering divides by the factor instead: 1000 frames at 2 give 501. A factor within
      // 0.00001 of 1 leaves the length exactly as it is.
      if (factor > 0 && (factor < 0.99999f || factor > 1.00001f))
        frames = static_cast<int64_t>(source->pi_Size / factor + 1);
      // Room for one more bar, shortened by the factor: at 120 BPM and a factor of 1 it is
      // 10584000 / 120 = 88200 frames. RetargetObjectToProcessedMedia lengthens the object by a
      // bar worked out the same way, so the two must stay in step.
      if ((beatFlags & kBeatFlagExtraBar) && factor > 0)
        frames += static_cast<int64_t>(kBarSamplesAt44k / (OpMaterialTempo(source) * factor));
      break;
    default: copyData = true; break;
  }
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderSampleData, nullptr, folder, MAX_PATH, 0);
  char name[MAX_PATH] = {};
  if (!FindFreeProcessedFileName(flags, source->pi_OriginalFileName, folder, name)) return nullptr;
  NewProjektParams np;
  InitNewProjektParams(&np);
  np.npp_Type = PROJEKT_MEDIA;
  np.npp_TrackCount = source->pi_SampleInfos;
  np.npp_SampleRate = params->app_SampleRate > 0 ? params->app_SampleRate : source->pi_Periods;
  np.npp_Sample.sp_Bits = first ? first->si_Bits : 16;
  np.npp_Sample.sp_Flags = flags;
  // The length field takes 32 bits, so a longer result is cut to INT32_MAX rather than wrapping to
  // a negative length.
  np.npp_Sample.sp_Length = static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX));
  np.npp_FileName = name;
  np.npp_DirName = folder;
  ProjektInfo* g = CreateProjekt(&np, 0);
  if (!g) {
    ShowMessageById(1499, RequesterBox::kOk);
    return nullptr;
  }
  std::memcpy(g->pi_SourceFileName, source->pi_SourceFileName, sizeof(g->pi_SourceFileName));
  if (auto copyProjektInfoChunks = OfflineProcessServiceSlot().Get().copyProjektInfoChunks) copyProjektInfoChunks(source, g);
  std::memcpy(g->pi_OriginalFileName, source->pi_OriginalFileName, sizeof(g->pi_OriginalFileName));
  if (copyData) {
    MinNode* from = GetHead(&source->pi_SampleInfoList);
    MinNode* to = GetHead(&g->pi_SampleInfoList);
    for (int32_t i = 0; from && to && i < source->pi_SampleInfos && i < g->pi_SampleInfos;
         ++i, from = GetSucc(from), to = GetSucc(to)) {
      auto* old = TrackOfNode(from);
      auto* copy = TrackOfNode(to);
      // Counted in single values, not frames: 1000 stereo frames are 2000 elements. A channel
      // count of 0 or less is taken as 1.
      const int64_t elements = int64_t{source->pi_Size} * (old->si_Channels > 0 ? old->si_Channels : 1);
      MarkBlocksNotInFile(copy, 0, static_cast<uint32_t>(elements));
      CopySampleMemDown(old, copy, 0, 0, elements, 1555);
    }
  }
  views::InitProjektViewGeometry(g);
  CopyViewRanges(source, g);
  CopyRangesInSpan(source, g, 0, source->pi_Size);
  CopyMarkersOfRange(source, g, 0, source->pi_Size);
  // Must be in place before the process runs, because OpRunProcess and the retargeting read the
  // tempo of the new project through it and scale that value.
  g->pi_PiRv = source->pi_PiRv;
  g->pi_RangeInfo = source->pi_RangeInfo;
  g->pi_Flags |= source->pi_Flags & (PF_PROCESSED_1 | PF_PROCESSED_2);
  OpCopyDspMarkers(source, g);
  return g;
}

// Swaps the media under an object and converts its positions to suit the command. The new track is
// the one at the same index as the old; if there is none, 0 is returned before the object is
// changed. With null params it is a plain exchange of media, where just a difference in size
// matters. A command without a branch below, such as normalize or pitch shift, keeps the
// positions.
int32_t RetargetObjectToProcessedMedia(PlayListEntry* object, ProjektInfo* newMedia, AudioProcessParams* params,
                                       uint32_t beatFlags) {
  if (!object || !newMedia) return 0;
  ProjektInfo* oldMedia = object->ple_SourceProjekt;
  int32_t index = -1;
  if (oldMedia) {
    MinNode* node = GetHead(&oldMedia->pi_SampleInfoList);
    for (int32_t i = 0; node && i < oldMedia->pi_SampleInfos; ++i, node = GetSucc(node))
      if (TrackOfNode(node) == object->ple_SourceSample) index = i;
  }
  SampleInfo* target = GetTrackAtIndex(newMedia, index);
  if (!target) return 0;
  ProjektInfo* movie = params ? params->app_Projekt : GetProjektOfObject(object);
  PlayListEntry& o = *object;
  const int32_t command = params ? params->app_Command : 0;
  if (params && command == kProcessRenderEffects) {
    float f = 1.0f;
    float p = 0.0f;
    if (auto getTempoAndPitch = OfflineProcessServiceSlot().Get().getTempoAndPitch) getTempoAndPitch(object, &f, &p);
    // The object grows by the bar that the new media has room for. The Orig fields then take over
    // the current values, so that the division by the tempo factor below starts from the
    // lengthened object.
    if ((beatFlags & kBeatFlagExtraBar) && f != 0) {
      double t = GetProjectBPM(&newMedia->pi_PiRv, 0);
      if (!(t > 0)) t = newMedia->pi_BPM;
      const int32_t bar = static_cast<int32_t>(kBarSamplesAt44k / (t * f));
      o.ple_EndSample += bar;
      o.ple_LoopEnd += bar;
      o.ple_EndZeit += bar;
      o.ple_OrigStartSample = o.ple_StartSample;
      o.ple_OrigEndSample = o.ple_EndSample;
      o.ple_OrigLoopStart = o.ple_LoopStart;
      o.ple_OrigLoopEnd = o.ple_LoopEnd;
    }
    auto recordPitchForMaterial = OfflineProcessServiceSlot().Get().recordPitchForMaterial;
    // A pitch beyond 12 either way is not recorded.
    if (p >= -kPitchRange && p <= kPitchRange && f != 0 && recordPitchForMaterial)
      recordPitchForMaterial(newMedia, p);
    // The tempo is already in the rendered audio, so the material is described anew: with a factor
    // of 2, 120 BPM becomes 240 and an original end of 1000 becomes 500. Zero is left out because
    // of the divisions.
    if (f != 1.0f && f != 0.0f) {
      if (auto scaleBeatMarkersForTempo = OfflineProcessServiceSlot().Get().scaleBeatMarkersForTempo)
        scaleBeatMarkersForTempo(newMedia, 1.0 / f);
      SetProjectBPM(&newMedia->pi_PiRv, GetProjectBPM(&newMedia->pi_PiRv, 0) * f, false);
      o.ple_OrigStartSample = static_cast<int32_t>(o.ple_OrigStartSample / f);
      o.ple_OrigEndSample = static_cast<int32_t>(o.ple_OrigEndSample / f);
      o.ple_OrigLoopStart = static_cast<int32_t>(o.ple_OrigLoopStart / f);
      o.ple_OrigLoopEnd = static_cast<int32_t>(o.ple_OrigLoopEnd / f);
    }
    newMedia->pi_BPMAdaptRealtime = 0;
    newMedia->pi_BPMInitial = 0;
    newMedia->pi_BPMMultipleToVIP = 1.0;
    if (movie) newMedia->pi_BPM = movie->pi_BPM;
  } else if (params && command == kProcessReverse && oldMedia) {
    const int32_t s = oldMedia->pi_Size;
    // Positions are mirrored at the end of the media: with a size of 1000, a part from 200 to 300
    // moves to 700 to 800, and a loop from 100 to 400 becomes 600 to 900.
    int64_t v = int64_t{s} - o.ple_OrigEndSample;
    const bool looped = (o.ple_Flags & PLE_LOOPED) != 0;
    const int32_t loopStart = s - o.ple_LoopEnd;
    const int32_t loopEnd = s - o.ple_LoopStart;
    const bool loopFits = loopStart >= 0 && loopEnd <= s && loopStart < loopEnd;
    // An object that can't be mirrored inside the media keeps its positions and is just adapted to
    // the tempo. That covers an unlooped end beyond the media, a loop that does not fit and an
    // empty media.
    if ((v < 0 && !looped) || (looped && !loopFits) || s <= 0) {
      AdaptObjectToProjektTempo(movie, object, 0);
    } else {
      if (looped) {
        o.ple_LoopStart = loopStart;
        o.ple_LoopEnd = loopEnd;
      }
      while (v < 0) v += s;
      const int32_t length = o.ple_EndSample - o.ple_StartSample;
      o.ple_OrigStartSample = o.ple_StartSample = static_cast<int32_t>(v);
      o.ple_OrigEndSample = o.ple_EndSample = static_cast<int32_t>(v + length);
      AdaptObjectToProjektTempo(movie, object, 0);
    }
  } else if (params && (command == kProcessResample || command == kProcessTimestretch)) {
    const float factor = params->app_Factor;
    o.ple_StartSample = static_cast<int32_t>(o.ple_StartSample * factor);
    o.ple_EndSample = static_cast<int32_t>(o.ple_EndSample * factor);
    o.ple_LoopStart = static_cast<int32_t>(o.ple_LoopStart * factor);
    o.ple_LoopEnd = static_cast<int32_t>(o.ple_LoopEnd * factor);
    // The object keeps its place in the movie and its duration is scaled: from 1000 to 3000 with a
    // factor of 1.5 it ends at 4000.
    o.ple_EndZeit = o.ple_StartZeit + static_cast<int32_t>((o.ple_EndZeit - o.ple_StartZeit) * factor);
  } else if (!params && oldMedia) {
    const int32_t newSize = newMedia->pi_Size;
    // Shorter media: ends are drawn in to the new size, and a loop start beyond it goes back to 0.
    // Looped objects are left out.
    if (newSize < oldMedia->pi_Size && !(o.ple_Flags & PLE_LOOPED)) {
      if (o.ple_OrigEndSample > newSize) o.ple_OrigEndSample = newSize;
      if (o.ple_LoopEnd > newSize) o.ple_LoopEnd = newSize;
      if (o.ple_LoopStart > newSize) o.ple_LoopStart = 0;
      AdaptObjectToProjektTempo(movie, object, 0);
    } else if (newSize > oldMedia->pi_Size && o.ple_LoopEnd == oldMedia->pi_Size) {
      o.ple_LoopEnd = newSize;
    }
  }
  // The old track has to be unlocked while the object still points to it; after the swap the lock
  // goes to the new one.
  UnLockSample(o.ple_SourceSample);
  o.ple_SourceSample = target;
  o.ple_SourceProjekt = newMedia;
  LockSample(target);
  o.ple_Flags |= PLE_CHANGED;
  return 1;
}

// Works through the selected objects in track order and gives them their selection back at the
// end. A source that is missing, or an object whose media or process fails, is passed over without
// ending the run.
int32_t ApplyAudioProcessToProjekt(AudioProcessParams* params, bool refresh) {
  if (!params) return 0;
  ProjektInfo* movie = params->app_Projekt;
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return params->app_Command;
  // Marked for the whole run, whichever way it ends; a run inside a run leaves
  // the mark to the outer one.
  struct RunMark {
    // Read before the constructor body sets the flag, so it is true just for the outermost run,
    // the one that clears the flag again.
    bool outer = !IsOfflineProcessing();
    RunMark() { SetOfflineProcessing(true); }
    ~RunMark() {
      if (outer) SetOfflineProcessing(false);
    }
  } mark;
  const OfflineProcessServices& s = OfflineProcessServiceSlot().Get();
  if (s.resetTrackTempData) s.resetTrackTempData(movie);
  const int32_t command = params->app_Command;
  int32_t processed = 0;
  int32_t firstResultTracks = -1;
  OpForEachObject(movie, [&](SampleInfo* track, PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_SELECTED)) return;
    OpMarkTrackChanged(track);
    ++processed;
    // Restored for every object, since the record is shared and the services are handed it too.
    params->app_Command = command;
    ProjektInfo* source = object->ple_SourceProjekt;
    int32_t rate = source ? source->pi_Periods : 44100;
    if (command != kProcessMidiTranspose)
      params->app_Factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, movie);
    uint32_t beatFlags = 0;
    if (command == kProcessRenderEffects && source) {
      const float resample = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie);
      // The rendered file takes the rate that the object effectively plays at: 48000 with an
      // adaption of 1.5 gives 32000. Adding 0.5 before floor rounds to the nearest whole rate.
      if (resample > 0) rate = static_cast<int32_t>(std::floor(source->pi_Periods / resample + 0.5));
      const int64_t played = std::llround(static_cast<double>(object->ple_EndSample) * params->app_Factor);
      // The extra bar needs both a scaled object end within 4 samples of the media's end and an
      // effect reported by the beat marker service.
      if (std::llabs(source->pi_Size - played) < 5 && s.hasBeatMarkerTempoEffect &&
          s.hasBeatMarkerTempoEffect(object))
        beatFlags |= kBeatFlagExtraBar;
    }
    params->app_SampleRate = rate;
    if (!source) return;
    const uint32_t sampleFlags = OpSampleFlags(source);
    if (sampleFlags & SF_MIDI) {
      if (s.processMidiObject) s.processMidiObject(object, params);
      return;
    }
    if (!(sampleFlags & (SF_MEMORY | SF_FILE))) return;
    ProjektInfo* g = nullptr;
    // Memory samples, commands that can change the length and media on a CD-ROM, which can't be
    // written to, get a new project. For the rest the setting decides, except that the gater never
    // works on the source itself.
    if ((sampleFlags & SF_MEMORY) || OpIsTempoCommand(command) || IsCDROMPath(source->pi_DirName)) {
      g = CreateProcessedMediaProjekt(source, params, beatFlags);
    } else {
      const bool inPlace = (ProgramSettings.Flags2 & kFlags2ProcessInPlace) != 0;
      if (command == kProcessGater || !inPlace) {
        g = CreateProcessedMediaProjekt(source, params, 0);
      } else {
        g = source;
        g->pi_OriginalFileNameForHDP[0] = 0;
      }
    }
    if (!g) return;
    // The range is opened to the whole media before processing, because the services get G with no
    // separate range argument. The range brought over from the source would otherwise limit those
    // that go by it.
    g->pi_RangeInfo.ri_Left = 0;
    g->pi_RangeInfo.ri_Right = g->pi_Size;
    if (command == kProcessPitchshift) {
      // Stretched in time, then resampled back: the pitch moves, the length stays.
      params->app_Command = kProcessTimestretch;
      OpRunProcess(g, object, params, &firstResultTracks);
      // A copy, so that turning the factor round for the way back leaves the shared params as they
      // are for the retargeting and the other objects.
      AudioProcessParams back = *params;
      back.app_Command = kProcessResample;
      back.app_Factor = params->app_Factor != 0 ? 1.0f / params->app_Factor : 1.0f;
      ProjektInfo* m = CreateProcessedMediaProjekt(g, &back, 0);
      if (m) {
        OpRunProcess(m, object, &back, &firstResultTracks);
        g = m;
      }
      // Put back before the retargeting: as a time stretch the object's positions would be scaled,
      // though the pitch shift is meant to keep the length.
      params->app_Command = kProcessPitchshift;
    } else if (!OpRunProcess(g, object, params, &firstResultTracks)) {
      return;
    }
    // Comes after the process because the object must still name the old media until then: the
    // services receive the object, and the retargeting compares old and new media.
    RetargetObjectToProcessedMedia(object, g, params, beatFlags);
    object->ple_Flags = (object->ple_Flags & ~PLE_SELECTED) | kProcessedMark | PLE_CHANGED;
    // Selected objects sharing the source take over this result. Losing PLE_SELECTED makes the
    // outer walk pass them by, which also keeps media processed in place from being processed
    // twice.
    OpForEachObject(movie, [&](SampleInfo* otherTrack, PlayListEntry* other) {
      if (other == object || !(other->ple_Flags & PLE_SELECTED) || other->ple_SourceProjekt != source) return;
      OpMarkTrackChanged(otherTrack);
      RetargetObjectToProcessedMedia(other, g, params, beatFlags);
      other->ple_Flags = (other->ple_Flags & ~PLE_SELECTED) | kProcessedMark | PLE_CHANGED;
    });
  });
  // Callers get their record back with the command they passed in, while factor and rate keep the
  // values of the last object that set them.
  params->app_Command = command;
  OpForEachObject(movie, [&](SampleInfo*, PlayListEntry* object) {
    if (object->ple_Flags & kProcessedMark) object->ple_Flags = (object->ple_Flags & ~kProcessedMark) | PLE_SELECTED;
  });
  if (processed > 0 && refresh) PublishProjectChanged({movie, ProjectChange::Tracks});
  IncProjektChangeCount(movie);
  // Without the service undo counts as switched on. The step is made after the objects are
  // retargeted and their selection is back.
  if (!(s.areUndoStepsSwitchedOff && s.areUndoStepsSwitchedOff())) CreateUndoProjekt(movie);
  shell::CloseAllProjekts();
  return 1;
}
