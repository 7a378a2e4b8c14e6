// The mixdown of a movie's range: render-only into a wave file, or into a
// new media project whose one object takes the place of what was mixed.
//
// Everything that can fail (the render, the media project, its project file)
// runs before the movie is touched, so a refused or failed mixdown leaves the
// movie as it was and removes the files it made. The edit itself is one undo
// step.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/output/AudioServices.h"
#include "core/files/Paths.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/ObjectRender.h"
#include "audio/output/TrackMixing.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/ImportMedia.h"
#include "model/edit/TempoVolume.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/win/Volumes.h"
#include "project/load/ProjectFiles.h"
#include "project/wave/WaveChunks.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Room the media project's own file needs beside its sound.
constexpr int64_t kProjectFileReserve = 64 * 1024;

bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-6; }

// The effect chains of a mixdown that keeps the mixer: told their state at
// the start, reset after it.
constexpr uint32_t kEffectsKeepMixerStart = 0x6;
constexpr uint32_t kEffectsKeepMixerStop = 0x2;
// The program option (InitialSettings.flags) that remembers the object of
// the last mixdown.
constexpr uint32_t kRememberMixdownObject = 0x200000;

// Held by address and checked on every read: the project must still be
// known under its name, the object still lie in a movie and play it.
ProjektInfo* lastMixdownProjekt = nullptr;
std::string lastMixdownName;
PlayListEntry* lastMixdownObject = nullptr;

// A track whose sound went into the mix: neither muted nor left out by a
// solo. Objects on the others were not heard, so they stay.
bool IsTrackMixed(const SampleInfo* track) {
  const uint32_t flags = track->si_TrackFlags;
  if (flags & TRACKFLAG_MUTED) return false;
  return !(flags & TRACKFLAG_SOLO_EXCLUDED) || (flags & TRACKFLAG_SOLO);
}

bool IsSoundObject(const PlayListEntry* object) {
  const SampleInfo* source = object->ple_SourceSample;
  return source && !(source->si_Kind & kNotAudioKinds);
}

// The objects a mixdown of this type replaces.
bool IsReplaced(const PlayListEntry* object, int32_t type) {
  return type == MIXDOWN_REPLACE || IsSoundObject(object);
}

std::string WithExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + extension;
}

bool Exists(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Whether the mixer settings must stay: something of the movie is not in the
// mix (objects outside the range, tracks left out) or the caller chose the
// track.
bool KeepsMixer(ProjektInfo* movie, int32_t start, int32_t end, int32_t track) {
  if (track >= 0) return true;
  for (SampleInfo* t : TracksOf(movie)) {
    if (t->si_TrackFlags & TRACKFLAG_SOLO_EXCLUDED) return true;
    for (PlayListEntry* object : ObjectsOf(t)) {
      if (object->ple_StartZeit < start || object->ple_EndZeit > end) return true;
      if (!IsTrackMixed(t)) return true;
    }
  }
  return false;
}

// The waveform overview file of the project's first track.
std::string OverviewPath(const std::string& hdpPath) {
  char name[kSampleNameSize] = {};
  BuildSampleHFileName(PathFolderPart(hdpPath).c_str(), PathNamePart(hdpPath).c_str(), 0, name, false);
  return name;
}

// The arranger draws the new object's waveform from its overview.
bool BuildMixdownOverview(ProjektInfo* media, const std::string& hdpPath, int32_t frames) {
  SampleInfo* track = GetTrackAtIndex(media, 0);
  if (!track) return false;
  SampleParams params{};
  params.sp_Length = frames;
  params.sp_Bits = 16;
  params.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
  return CreateOverviewSamples(media, track, &params, OverviewPath(hdpPath).c_str(),
                               CPF_NO_REPORT | CPF_NO_PROGRESS, true);
}

// The media project over the rendered wave, with the texts and the tempo
// record the wave carries and its waveform overview, saved as its project
// file.
ProjektInfo* MakeMixdownProjekt(ProjektInfo* movie, const std::string& hdpPath, const std::string& wavePath,
                                int32_t frames, double tempo, const MovieWaveInfo& info) {
  ProjektInfo* media = OpenRenderedWave(PathFolderPart(hdpPath), PathNamePart(hdpPath), frames, movie->pi_Periods, tempo);
  if (!media) return nullptr;
  // The project file names its wave, so that it reopens that file.
  std::snprintf(media->pi_SourceFileName, sizeof(media->pi_SourceFileName), "%s", wavePath.c_str());
  std::snprintf(media->pi_OriginalFileNameForHDP, sizeof(media->pi_OriginalFileNameForHDP), "%s", wavePath.c_str());
  CopyProjektInfoChunks(media, info.Record());
  media->pi_PiRv = info.Record()->pi_PiRv;
  if (!BuildMixdownOverview(media, hdpPath, frames) || SaveProjectFile(media, hdpPath.c_str(), 0, 0) != 1) {
    // The wave is the mixdown's own; the caller removes it.
    media->pi_Flags |= PF_FILES_NOT_OWN;
    DeleteProjekt(media);
    return nullptr;
  }
  SetHasProjektFile(media, true);
  return media;
}

// A part made by a split has no fade at the cut.
void ClearFadeAtCut(PlayListEntry* left, PlayListEntry* right) {
  if (left) {
    left->ple_TempEndOffset = 0;
    left->ple_TempStartOffset = std::min(left->ple_TempStartOffset, left->ple_TempEndZeit - left->ple_StartZeit);
  }
  if (right) {
    right->ple_TempStartOffset = 0;
    right->ple_TempEndOffset = std::min(right->ple_TempEndOffset, right->ple_TempEndZeit - right->ple_StartZeit);
  }
}

// The mixer settings and the stretch of a movie at one undo step: a mixdown
// of everything resets the mixer and folds the stretch into the tempo, which
// the arrangement's undo alone would not give back.
class MixerUndoState : public UndoSideState {
 public:
  explicit MixerUndoState(ProjektInfo* movie) : tempoFactor_(AudioProjectTempoFactor(movie)) {
    if (const MixMaster* master = GetMixMaster(movie)) {
      hasMaster_ = true;
      master_ = *master;
      master_.mm_Reverb.rv_Memory = nullptr;  // the reverb's lines are made afresh
      master_.mm_Reverb.rv_MemoryLength = 0;
    }
    for (SampleInfo* t : TracksOf(movie)) {
      TrackMix mix{t->si_MixChannel, t->si_Volume, t->si_Pan, t->si_AuxSend1, t->si_AuxSend2, false, {}};
      if (const auto* equaliser = static_cast<const TrackEqualiser*>(t->si_MixChannel.mc_EqFilters[0])) {
        mix.hasEqualiser = true;
        mix.equaliser = *equaliser;
      }
      tracks_.push_back(mix);
    }
  }

  void Restore(ProjektInfo* movie) override {
    if (hasMaster_) {
      MixMaster* master = GetMixMaster(movie);
      if (!master) master = InitProjectMixer(movie);
      FreeReverb(&master->mm_Reverb);
      MixMaster settings = master_;
      // Meters show what plays now.
      std::copy(std::begin(master->mm_PeakLeft), std::end(master->mm_PeakLeft), settings.mm_PeakLeft);
      std::copy(std::begin(master->mm_PeakRight), std::end(master->mm_PeakRight), settings.mm_PeakRight);
      *master = settings;
      ResetMasterReverb(movie);
    }
    size_t i = 0;
    for (SampleInfo* t : TracksOf(movie)) {
      if (i >= tracks_.size()) break;
      const TrackMix& mix = tracks_[i++];
      // The buffers and chains a channel holds stay its own.
      MixChannelRecord channel = mix.channel;
      std::copy(std::begin(t->si_MixChannel.mc_EqFilters), std::end(t->si_MixChannel.mc_EqFilters),
                channel.mc_EqFilters);
      channel.mc_PlugInChain = t->si_MixChannel.mc_PlugInChain;
      channel.mc_PlugInBuffers = t->si_MixChannel.mc_PlugInBuffers;
      t->si_MixChannel = channel;
      t->si_Volume = mix.volume;
      t->si_Pan = mix.pan;
      t->si_AuxSend1 = mix.aux1;
      t->si_AuxSend2 = mix.aux2;
      if (mix.hasEqualiser)
        if (TrackEqualiser* equaliser = GetTrackEqualiser(t)) *equaliser = mix.equaliser;
    }
    if (!NearlyEqual(AudioProjectTempoFactor(movie), tempoFactor_)) AudioSetProjectTempoFactor(movie, tempoFactor_);
  }

 private:
  struct TrackMix {
    MixChannelRecord channel;
    int32_t volume, pan, aux1, aux2;
    bool hasEqualiser;
    TrackEqualiser equaliser;
  };
  double tempoFactor_;
  bool hasMaster_ = false;
  MixMaster master_{};
  std::vector<TrackMix> tracks_;
};

// Splits the replaced objects of a mixed track at the range's edges and
// removes the parts inside.
void ClearTrackRange(ProjektInfo* movie, SampleInfo* track, int32_t start, int32_t end, int32_t type) {
  for (int32_t cut : {start, end}) {
    std::vector<PlayListEntry*> spanning;
    for (PlayListEntry* object : ObjectsOf(track))
      if (IsReplaced(object, type) && object->ple_StartZeit < cut && cut < object->ple_EndZeit)
        spanning.push_back(object);
    for (PlayListEntry* object : spanning) ClearFadeAtCut(object, SplitObjectOnTrack(track, object, cut));
  }
  std::vector<PlayListEntry*> inside;
  for (PlayListEntry* object : ObjectsOf(track))
    if (IsReplaced(object, type) && object->ple_StartZeit >= start && object->ple_EndZeit <= end)
      inside.push_back(object);
  for (PlayListEntry* object : inside) RemoveObjectFromTrack(track, object);
  views::UpdateObjectOverlapRanges(movie, track);
}

bool IsInsertTrack(ProjektInfo* movie, int32_t index, int32_t start, int32_t length) {
  SampleInfo* track = GetTrackAtIndex(movie, index);
  return track && !(track->si_TrackFlags & TRACKFLAG_SOLO_EXCLUDED) && IsTrackRangeFree(movie, index, start, length);
}

// The first of two neighbouring tracks free over the mix, else the first
// free one, else track 0.
int32_t FindMixdownTrack(ProjektInfo* movie, int32_t start, int32_t length) {
  const int32_t count = movie->pi_SampleInfos;
  for (int32_t i = 0; i + 1 < count; ++i)
    if (IsInsertTrack(movie, i, start, length) && IsInsertTrack(movie, i + 1, start, length)) return i;
  for (int32_t i = 0; i < count; ++i)
    if (IsInsertTrack(movie, i, start, length)) return i;
  return 0;
}

// The mix already carries the master volume, which still applies to it in
// the movie: the object gets its inverse, the louder side as volume and the
// difference as balance.
void ApplyInverseMasterVolume(ProjektInfo* movie, PlayListEntry* object) {
  const MixMaster* master = GetMixMaster(movie);
  if (!master) return;
  const double left = master->mm_VolumeLeft;
  const double right = master->mm_VolumeRight;
  if (left <= 1e-6 || right <= 1e-6) return;  // a silent side: nothing to give back
  const double volume = std::max(1.0 / left, 1.0 / right);
  double balance = (1.0 / right - 1.0 / left) / volume;
  if (std::fabs(balance) < 0.0001) balance = 0.0;
  SetObjectVolumeFloat(object, std::ldexp(volume, movie->pi_ShiftBits), false);
  object->ple_Pan = static_cast<float>(balance);
}

int32_t MixdownIntoMovie(ProjektInfo* movie, const char* path, int32_t type, int32_t start, int32_t end,
                         int32_t track) {
  if (movie->pi_Type != PROJEKT_MOVIE || movie->pi_Periods <= 0) return 0;
  if (track >= movie->pi_SampleInfos) return 0;
  const std::string hdpPath = WithExtension(path, ".HDP");
  char wave[kSampleNameSize] = {};
  BuildSampleFileNameFromPath(hdpPath.c_str(), 0, wave, SF_WAVE, 1);
  const std::string wavePath = wave;
  if ((Exists(hdpPath) || Exists(wavePath)) && !AudioConfirmOverwrite(hdpPath.c_str())) return 0;

  // A time-stretched movie is mixed at its playing length and tempo.
  const double factor = AudioProjectTempoFactor(movie);
  const bool stretched = factor > 0.0 && factor < 2.0;
  const double playing = stretched ? (end - start) / factor : end - start;
  if (!(playing >= 1.0 && playing < 2147483647.0)) return 0;  // a stretch no file can hold
  const int32_t frames = static_cast<int32_t>(playing);
  const bool keepMixer = KeepsMixer(movie, start, end, track);

  // The step the undo goes back to, made before anything new is loaded.
  if (movie->pi_UndoProjekts == 0) CreateUndoProjekt(movie);
  auto mixerBefore = keepMixer ? nullptr : std::make_unique<MixerUndoState>(movie);
  const double tempo = movie->pi_BPM * (stretched ? factor : 1.0);
  const MovieWaveInfo info(movie, tempo, false);
  WaveRenderOptions options;
  options.info = &info;
  options.effectStartFlags = keepMixer ? kEffectsKeepMixerStart : 0;
  options.effectStopFlags = keepMixer ? kEffectsKeepMixerStop : 0;
  if (!RenderMovieRangeToWave(movie, wavePath.c_str(), start, end, frames, false, false, kProjectFileReserve, 0,
                              options))
    return 0;
  ProjektInfo* media = MakeMixdownProjekt(movie, hdpPath, wavePath, frames, tempo, info);
  if (!media) {
    std::remove(wavePath.c_str());
    std::remove(OverviewPath(hdpPath).c_str());
    TraceLog("%s(%ld) Mixdown: cannot make %s\n", "OUTPUT", static_cast<long>(__LINE__), hdpPath.c_str());
    return 0;
  }

  for (SampleInfo* t : TracksOf(movie))
    if (IsTrackMixed(t)) ClearTrackRange(movie, t, start, end, type);
  const int32_t target = track >= 0 ? track : FindMixdownTrack(movie, start, frames);
  ProjektInfo* previousSource = GetImportSource();
  SetImportSource(media);
  PlayListEntry* object =
      InsertMediaProjektAsObjects(movie, start, target, 0, 0, 0, 0, nullptr, hdpPath.c_str(), 0);
  SetImportSource(previousSource);
  if (!object) {
    RestoreFromUndoProjekt(movie, GetCurrentUndoProjekt(movie));
    media->pi_Flags |= PF_FILES_NOT_OWN;
    DeleteProjekt(media);
    std::remove(hdpPath.c_str());
    std::remove(wavePath.c_str());
    std::remove(OverviewPath(hdpPath).c_str());
    return 0;
  }
  views::UpdateObjectOverlapRanges(movie, GetTrackAtIndex(movie, target));
  lastMixdownProjekt = media;
  lastMixdownName = media->pi_FileName;
  lastMixdownObject = InitialSettings.flags & kRememberMixdownObject ? object : nullptr;

  if (!keepMixer) {
    // Everything is in the mix now: the mixer starts afresh, and a stretch of
    // the whole movie becomes its tempo.
    FreeProjectMixer(movie);
    InitProjectMixer(movie);
    if (factor > 0.0001 && !NearlyEqual(factor, 1.0)) {
      movie->pi_BPM *= factor;
      UpdateBpmAndRasterTexts(movie);
      AudioSetProjectTempoFactor(movie, 1.0);
    }
  }
  ApplyInverseMasterVolume(movie, object);
  if (mixerBefore) SetUndoSideState(GetCurrentUndoProjekt(movie), std::move(mixerBefore));
  ProjektInfo* step = CreateUndoProjekt(movie);
  if (step && !keepMixer) SetUndoSideState(step, std::make_unique<MixerUndoState>(movie));
  IncProjektChangeCount(movie);
  views::RedrawProjektViews(movie, 1);
  return 1;
}

// The folder of the last successful mixdown, where the next one is proposed.
std::string lastMixdownFolder;

// Button texts of the MIDI question.
constexpr int kButtonContinue = 1633;
constexpr int kButtonCancel = 1583;

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasMidiObjects(ProjektInfo* movie) {
  for (SampleInfo* t : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(t))
      if (ObjectKind(object) & SF_MIDI) return true;
  return false;
}

bool HasObjects(ProjektInfo* movie) {
  for (SampleInfo* t : TracksOf(movie))
    if (t->si_PlayListEntries > 0) return true;
  return false;
}

}  // namespace

int32_t MixdownCommand(ProjektInfo* projekt, int32_t type, bool wholeMovie, bool asWaveExport) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  if (HasMidiObjects(projekt) &&
      AskTwoChoices("There are MIDI objects in the movie!\nOnly wave objects will be mixed to one file. MIDI objects "
                    "remain unchanged.",
                    kButtonContinue, kButtonCancel) != 1)
    return 0;
  if (!HasObjects(projekt)) return 0;
  const int32_t first = GetFirstObjectStartTime(projekt);
  const int32_t last = GetEndOfLastObject(projekt, false);
  int32_t start = 0;
  int32_t end = 0;
  if (wholeMovie) {
    start = projekt->pi_RangeInfo.ri_Left = first;
    end = projekt->pi_RangeInfo.ri_Right = last;
  } else {
    start = std::min(projekt->pi_RangeInfo.ri_Left, projekt->pi_RangeInfo.ri_Right);
    end = std::max(projekt->pi_RangeInfo.ri_Left, projekt->pi_RangeInfo.ri_Right);
    if (start == end) {
      // A cursor, not a range: from there to the end of the movie's sound.
      end = last;
      if (start >= end) start = first;
    }
  }
  if (end <= start) return 0;
  SetAbortFlag(0);
  EndPlaybackForRender();

  // A unique name beside the last mixdown (else beside the movie), then the
  // user's choice.
  const bool toWave = asWaveExport || type == MIXDOWN_RENDER_ONLY;
  const char* extension = toWave ? ".WAV" : ".HDP";
  std::string folder = IsFolder(lastMixdownFolder) ? lastMixdownFolder : std::string(projekt->pi_DirName);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string name = projekt->pi_FileName[0] ? WithExtension(projekt->pi_FileName, "") : std::string("MIXDOWN");
  std::string proposal = folder + name;
  if (!MakeUniqueFileName(proposal, extension)) proposal = folder + name + extension;
  if (!AudioShowFileDialog(toWave ? "Export movie..." : "File name for MIX file...",
                           toWave ? kWaveFileFilter : kProjectFileFilter, &proposal) ||
      proposal.empty())
    return 0;
  const std::string path = WithExtension(proposal, extension);
  if (MixdownToFile(projekt, path.c_str(), toWave ? MIXDOWN_RENDER_ONLY : type, start, end, -1) != 1) return 0;
  lastMixdownFolder = PathFolderPart(path);
  return 1;
}

ProjektInfo* OpenRenderedWave(const std::string& folder, const std::string& name, int32_t frames, int32_t rate,
                              double tempo) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_DirName = folder.c_str();
  params.npp_FileName = name.c_str();
  params.npp_SampleRate = rate;
  params.npp_BPM = tempo;
  params.npp_Sample.sp_Length = frames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!media) return nullptr;
  media->pi_BPM = tempo;
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = frames;
  return media;
}

int32_t MixdownToFile(ProjektInfo* projekt, const char* path, int32_t type, int32_t start, int32_t end,
                      int32_t track) {
  if (!projekt || !path || !*path || end <= start) return 0;
  const std::string folder = PathFolderPart(path);
  if (GetDriveType(folder.empty() ? "." : folder.c_str()) == DRIVE_CDROM) {
    char text[kProjektPathSize + 96];
    std::snprintf(text, sizeof(text), "The path\n%s\nrefers to a CD ROM drive and cannot be used for writing! ",
                  path);
    ShowMessage(text);
    return 0;
  }
  if (type == MIXDOWN_REPLACE || type == MIXDOWN_REPLACE_AUDIO)
    return MixdownIntoMovie(projekt, path, type, start, end, track);
  const MovieWaveInfo info(projekt, projekt->pi_BPM, false);
  WaveRenderOptions options;
  options.info = &info;
  return RenderMovieRangeToWave(projekt, path, start, end, end - start, false, true, 0, 0, options);
}

ProjektInfo* LastMixdownProjekt() {
  if (!lastMixdownProjekt || !IsKnownProjekt(lastMixdownProjekt)) return nullptr;
  return lastMixdownName == lastMixdownProjekt->pi_FileName ? lastMixdownProjekt : nullptr;
}

PlayListEntry* LastMixdownObject() {
  ProjektInfo* media = LastMixdownProjekt();
  if (!lastMixdownObject || !media || !SampleBase) return nullptr;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList))
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object == lastMixdownObject && object->ple_SourceProjekt == media) return object;
  return nullptr;
}
