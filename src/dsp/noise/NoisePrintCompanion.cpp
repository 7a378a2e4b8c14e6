/*
 * Manages the noise print choice of one denoiser engine: a list that mixes stored samples with the
 * print last taken, the sample project behind the choice, and the engine buffers with its
 * spectrum. A choice is first set in the list; ApplySelectedNoisePrint then reads it and either
 * loads and analyses the stored sample or brings the taken print back. Buffers 11 to 13 hold the
 * print in use, 14 to 16 its backup. The current and the own sample pointer may name the same
 * project, so releasing one has to look at the other. PrepareForEffect comes before
 * RefreshNoisePrintChoice, because it sets the work project and gives up earlier samples.
 */
#include "dsp/noise/NoisePrintCompanion.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/SamplePages.h"
#include "records/Projekt.h"
#include "records/Sample.h"

#include "audio/mixer/MixerProject.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/media/SampleData.h"
#include "records/PlayListEntry.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/SpectralKernels.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "audiofx/proc/OfflineAudio.h"
#include "model/edit/OfflineProcessing.h"
#include "model/edit/ProjektCopy.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/media/MediaProjekts.h"
#include "platform/ui/CommDlg.h"
#include "project/load/ProjectFiles.h"

namespace {

// The taken print has two possible entries, plain and changed. Code that asks for "the noise print
// entry" must accept either.
bool IsNoisePrintEntry(const char* text) {
  return text && (std::strcmp(text, kNoisePrintEntry) == 0 || std::strcmp(text, kNoisePrintChangedEntry) == 0);
}
// The mark counts anywhere in the name: "Hum_User" and "Hum_User2" are both user samples.
bool IsUserName(const char* text) { return text && std::strstr(text, "_User") != nullptr; }

CSpectralNoiseCompanion* MakeCompanion() { return new CDSP1(); }

// A noise sample file on a CD-ROM cannot be written: the user is told so
// (1645) and nothing is written.
bool RefusedOnCdrom(const std::string& path) {
  if (!IsCDROMPath(path.c_str())) return false;
  char text[kProjektPathSize + 128];
  std::snprintf(text, sizeof(text),
                GetResStringOrDefault(1645, "The path\n%s\nrefers to a CD ROM drive and cannot be used for writing! "),
                path.c_str());
  ShowMessage(text);
  return true;
}

// Room for the sample's wave file at `wave`, or the user's leave to go on
// where the volume has too little (1611, Continue or Cancel).
// The sample's media project file (N.HDP): its freshly written wave opened
// as media and saved as a project naming that wave, so that it reopens it.
// A project file of an earlier sample under the name goes first, so that the
// loader does not read the stale one instead of the new wave.
bool WriteNoiseSampleProjectFile(const std::string& wave, const std::string& project) {
  // A wave that cannot be opened ends the work here, and no project file is written.
  ProjektInfo* media = LoadSampleProject(wave.c_str(), nullptr, false, 0, nullptr);
  if (!media) return false;
  std::snprintf(media->pi_SourceFileName, sizeof(media->pi_SourceFileName), "%s", wave.c_str());
  std::snprintf(media->pi_OriginalFileNameForHDP, sizeof(media->pi_OriginalFileNameForHDP), "%s", wave.c_str());
  const bool written = SaveProjectFile(media, project.c_str(), 0, 0) == 1;
  // The wave is the store's: closing its project leaves it.
  media->pi_Flags |= PF_FILES_NOT_OWN;
  shell::CloseOrDeleteProjekt(media);
  return written;
}

// Describes the project the sample would become at `wave` and hands that to the disk space check;
// nothing is created here. False means that the save must not go on.
bool RoomForNoiseSample(ProjektInfo* sample, const std::string& wave) {
  auto* first = reinterpret_cast<SampleInfo*>(sample->pi_SampleInfoList.mlh_Head);
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  SplitFolderAndFileName(wave.c_str(), folder, name);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Length = sample->pi_Size;
  // A sample without tracks is reckoned as a single 16-bit track.
  params.npp_Sample.sp_Bits = first && sample->pi_SampleInfos > 0 ? first->si_Bits : 16;
  params.npp_Sample.sp_Flags = first && sample->pi_SampleInfos > 0 ? first->si_Kind & ~SF_DECODED : 0;
  params.npp_TrackCount = sample->pi_SampleInfos > 0 ? sample->pi_SampleInfos : 1;
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_SampleRate = sample->pi_Periods;
  params.npp_FileName = name;
  params.npp_DirName = folder;
  return CheckDiskSpaceForNewProjekt(sample, &params) != 0;
}

}  // namespace

// Only the taken print is given up; a stored sample in m_pCurrentNoiseSample is not closed here.
CDSP1::~CDSP1() { ReleaseOwnNoisePrintSample(); }

void InstallNoisePrintCompanion() {
  SetSpectralCompanionMaker(&MakeCompanion);
  InstallNoiseSampleMixers();
}

// Gives up the taken print. The current pointer is cleared first if it names the same project,
// since it would otherwise point at a released one. Calling it without a print does nothing.
void CDSP1::ReleaseOwnNoisePrintSample() {
  if (!m_pOwnNoisePrintSample) return;
  if (m_pCurrentNoiseSample == m_pOwnNoisePrintSample) m_pCurrentNoiseSample = nullptr;
  ReleaseNoiseSampleProjekt(m_pOwnNoisePrintSample);
  m_pOwnNoisePrintSample = nullptr;
}

// The -1 for a missing entry is used by callers: adding 1 gives the place just below the entry, or
// the top of the list when there is none.
int32_t CDSP1::NoisePrintEntryIndex() const {
  for (int32_t i = 0; i < m_list.GetCount(); ++i)
    if (IsNoisePrintEntry(m_list.GetString(i))) return i;
  return -1;
}

std::string CDSP1::SelectedName() const {
  const char* text = m_list.GetString(m_list.GetCurSel(kNoiseSampleListId));
  return text ? text : "";
}

// Adds the stored titles that the list lacks: user samples in a block below the noise print entry,
// the others at the end. With a filter only that one title is considered. The result tells whether
// the default sample is in the store, even if it was listed already.
bool CDSP1::FillNoisePrintList(const char* filter) {
  bool defaultMet = false;
  int32_t insertAt = NoisePrintEntryIndex() + 1;
  for (const std::string& title : StoredNoiseSampleTitles()) {
    if (filter && title != filter) continue;
    if (title == kDefaultNoiseSample) defaultMet = true;
    if (title == kNoiseSampleProjectName) continue;
    const bool user = IsUserName(title.c_str());
    if (m_list.FindStringExact(kNoiseSampleListId, -1, title.c_str()) >= 0) {
      // A user title already listed still moves the insert position on. With the noise print entry
      // at 0, a listed "A_User" at 1 makes a new "B_User" go in at 2.
      if (user) ++insertAt;
    } else if (user) {
      m_list.InsertString(kNoiseSampleListId, insertAt++, title.c_str());
    } else {
      m_list.AddString(kNoiseSampleListId, title.c_str());
    }
  }
  return defaultMet;
}

// Puts a name into the list if it is missing and selects it. The plain and the changed entry
// exclude each other, so adding one deletes the other first. The temporary sample name is not
// inserted, and selecting it then has no effect unless it is listed already.
void CDSP1::AddNoisePrintEntry(const char* name, int32_t listId, int32_t* savedIndex) {
  if (!name) return;
  if (std::strcmp(name, kNoisePrintEntry) == 0) m_list.DeleteString(listId, kNoisePrintChangedEntry);
  if (std::strcmp(name, kNoisePrintChangedEntry) == 0) m_list.DeleteString(listId, kNoisePrintEntry);
  if (m_list.FindStringExact(listId, -1, name) < 0 && std::strcmp(name, kNoisePrintSampleTemp) != 0) {
    if (IsUserName(name))
      m_list.InsertString(listId, NoisePrintEntryIndex() + 1, name);
    else if (IsNoisePrintEntry(name))
      m_list.InsertString(listId, 0, name);
    else
      m_list.AddString(listId, name);
  }
  SelectNoisePrintEntry(name, listId, savedIndex);
}

// A name that is not listed returns -1 and leaves the selection, the saved index and the engine's
// state as they were.
int32_t CDSP1::SelectNoisePrintEntry(const char* name, int32_t listId, int32_t* savedIndex) {
  const int32_t index = m_list.FindStringExact(listId, -1, name);
  if (index < 0) return -1;
  m_list.SetCurSel(listId, index);
  if (savedIndex) *savedIndex = index;
  WriteNoisePrintSelection();
  return index;
}

void CDSP1::WriteNoisePrintSelection() {
  DenoiseState* st = engine ? engine->m_pDenoiseState : nullptr;
  if (!st) return;
  // Selected and committed index move together. UpdateNoisePrintChangedFlag later compares the
  // selected one with the index last analysed.
  st->SelectedNoisePrint = st->CommittedNoisePrint = m_list.GetCurSel(kNoiseSampleListId);
}

// Spreads one name over the list, the engine's string parameter and the settings record. Null
// stands for the plain noise print entry.
void CDSP1::SetNoisePrintName(const char* name) {
  std::string n = name ? name : kNoisePrintEntry;
  // The settings field keeps its index 255 for the terminator. Cutting the name once, up front,
  // makes all three places hold the same text.
  if (n.size() > 255) n.resize(255);
  AddNoisePrintEntry(n.c_str(), kNoiseSampleListId, &m_savedListIndex);
  SelectNoisePrintEntry(n.c_str(), kNoiseSampleListId, &m_savedListIndex);
  if (engine && engine->m_pParams) engine->m_pParams->SetSpectralStringParameter("NoisePrintName", n.c_str(), 0);
  if (engine && engine->m_pDenoiseSettings) {
    std::strncpy(engine->m_pDenoiseSettings->noisePrintName, n.c_str(), 255);
    // strncpy writes no terminator when the name fills all 255 characters.
    engine->m_pDenoiseSettings->noisePrintName[255] = '\0';
  }
}

// Runs the engine's analysis over the sample and redraws the target curve from it. False when
// there is nothing to analyse, the frame size does not fit or the analysis did not finish; the
// view's sample rate is put back in either case.
bool CDSP1::AnalyseNoisePrintSample(ProjektInfo* sample) {
  if (!engine || !engine->m_pParams || !sample) return false;
  auto* track = reinterpret_cast<SampleInfo*>(sample->pi_SampleInfoList.mlh_Head);
  if (!track || sample->pi_SampleInfoList.mlh_Head->mln_Succ == nullptr || track->si_Length <= 0) return false;
  // Half a frame of values has to fit the print. A missing frame setup counts as 0 and is refused
  // by the same test.
  const int32_t N = engine->m_pFrameSetup ? engine->m_pFrameSetup->frameLength : 0;
  if (N < 4 || N / 2 > kNoisePrintValues) return false;
  const int32_t channels = track->si_Channels > 0 ? track->si_Channels : 1;
  const int32_t frames = NoiseAnalysisLength(static_cast<int32_t>(track->si_Length / channels), sample->pi_Periods, 2.0f);
  // Shorter than one analysis frame, the sample makes no print worth having:
  // the user is told how to get a better one (at the smallest size only a
  // longer sample helps).
  if (frames < N) ShowMessageById(N == 2048 ? 282 : 281, MB_OK | MB_ICONEXCLAMATION);
  // The message above does not stop the work: a short sample is analysed all the same.
  if (!engine->ViewRecords()) engine->AllocateSpectrumViewRecords();
  SpectrumViewRecords* v = engine->ViewRecords();
  if (!v) return false;
  // The analysis counts its seconds at the sample's rate, as the engine's
  // noise print analyser does, and widens the view's level range.
  const int32_t rate = v->scale.SampleRate;
  v->scale.SampleRate = sample->pi_Periods;
  engine->m_noiseAnalysis.UpdateLevelRange = 1;
  // Every sample analysed here may hold other frames than the last one at
  // the same keys (a new take, a "Default" read again, a print brought back
  // from its backups): the passes compute whatever the keys say.
  engine->m_noiseAnalysis.ForcedAnalysis2 = 1;
  engine->AnalyseNoiseSample(sample, sample, 2.0f, 0, -1, -1);
  // Both flags and the rate are put back before the result is looked at, so that an analysis that
  // failed does not leave them set for later passes.
  engine->m_noiseAnalysis.ForcedAnalysis2 = 0;
  engine->m_noiseAnalysis.UpdateLevelRange = 0;
  v->scale.SampleRate = rate;
  // The call's outcome is read from the engine's state: the buffers must be ready and no analysis
  // still running.
  if (engine->m_noiseAnalysis.BuffersReady != 1 || engine->m_noiseAnalysis.AnalysisRunning != 0) return false;
  // The target curve is made afresh at the classic view's size.
  if (v->classic.Resolution >= 2) engine->ReallocateTargetCurve1(v->classic.Resolution / 2);
  UpdateNoisePrintTarget(1);
  return true;
}

// Rebuilds the drawn target curve from the analysis in buffer 13: scaled, then smoothed in blocks.
// Returns 1 when the curve was written, 0 when records, buffer or room are missing.
int32_t CDSP1::UpdateNoisePrintTarget(int32_t /*flag*/) {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  if (!v || !engine->m_pParams) return 0;
  const int32_t N = v->classic.Resolution;
  if (N < 2) return 0;
  const float* analysis = engine->m_pParams->GetSpectralBuffer(13, N / 2);
  SpectrumDrawState& d = v->draw;
  // Curves are never written beyond the values the draw state holds.
  if (!analysis || !d.TargetCurve1 || d.TargetCurve1Values < N / 2) return 0;
  const float a = engine->m_pParams->GetSpectralParameter("ampfaktor");
  // With a factor of 2, an analysis value of 0.25 is drawn at 0.5.
  for (int32_t i = 0; i < N / 2; ++i) d.TargetCurve1[i] = a * analysis[i];
  // Drawn as smooth as the denoiser hears it: in blocks of its smoothing width.
  const int32_t width = engine->m_pDenoiseCurves ? engine->m_pDenoiseCurves->frequencyWidth : 0;
  // The smoothing reads the bins of a whole frame, the Nyquist bin too (N / 2
  // + 1 values), where the curve holds N / 2: it works on a copy whose last
  // bin repeats the one before.
  if (width > 0) {
    // For N = 2048 the curve has 1024 values and the copy 1025; smoothing in the curve itself
    // would reach one value past its end.
    std::vector<float> bins(d.TargetCurve1, d.TargetCurve1 + N / 2);
    bins.push_back(bins.back());
    SmoothCurveBlocks(bins.data(), bins.data(), N, width);
    // The repeated last bin is left out again on the way back.
    std::copy(bins.begin(), bins.begin() + N / 2, d.TargetCurve1);
  }
  return 1;
}

// Analyses the given sample and then copies the print and its level range to the backups. With
// null the analysis is left out, and the buffers are backed up as they stand.
void CDSP1::BackupNoisePrint(ProjektInfo* sample) {
  if (sample) AnalyseNoisePrintSample(sample);
  if (!engine || !engine->m_pParams || !engine->m_pFrameSetup) return;
  const int32_t n = engine->m_pFrameSetup->frameLength / 2;
  engine->m_pParams->SetSpectralParameter("SpektrMinBackup", engine->m_pParams->GetSpectralParameter("SpektrMin"));
  engine->m_pParams->SetSpectralParameter("SpektrMaxBackup", engine->m_pParams->GetSpectralParameter("SpektrMax"));
  // Buffer 11 goes to 14, 12 to 15 and 13 to 16; ApplySelectedNoisePrint copies them back by the
  // same offset.
  for (int32_t id = 11; id <= 13; ++id) {
    const float* from = engine->m_pParams->GetSpectralBuffer(id, n);
    float* to = engine->m_pParams->GetSpectralBuffer(id + 3, n);
    if (from && to && from != to) std::copy(from, from + n, to);
  }
}

namespace {

// The noise print sample's frames rendered at `factor` times their length
// (trunc(factor x length + 1) frames) into a new noise print sample, which
// takes the place of `sample` (released). `sample` itself when it could not
// be rendered; null when it was given up and no new one could be made. The
// rendering goes through a copy in memory that is not listed: a second
// noise print sample made beside the first would give it up.
ProjektInfo* RenderedNoisePrintSample(ProjektInfo* sample, double factor) {
  // A sample of 44100 frames at factor 1.5 gives trunc(66150 + 1) = 66151 frames.
  const double frames = std::trunc(factor * sample->pi_Size + 1);
  auto* first = reinterpret_cast<SampleInfo*>(sample->pi_SampleInfoList.mlh_Head);
  // Written as !(frames > 0), the test also turns away a factor that is not a number. A length
  // beyond the 32-bit range would not fit the new project's length field.
  if (!first || !(frames > 0) || frames >= INT32_MAX) return sample;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = sample->pi_SampleInfos;
  params.npp_SampleRate = sample->pi_Periods;
  params.npp_FileName = "rendered.wav";
  params.npp_DirName = "";
  params.npp_Flags = NPP_NOT_LISTED;
  params.npp_Sample.sp_Bits = first->si_Bits;
  params.npp_Sample.sp_Flags = SF_MEMORY | (first->si_Channels == 2 ? SF_STEREO : 0u);
  params.npp_Sample.sp_Length = static_cast<int32_t>(frames);
  ProjektInfo* rendered = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  // Up to here the given sample is untouched, so it can still be handed back.
  if (!rendered) return sample;
  AudioProcessParams process{nullptr, kProcessResample, static_cast<float>(factor), sample->pi_Periods};
  ProjektInfo* played = sample;
  if (ApplyTempoChangeToObject(sample, rendered, &process, true)) {
    ReleaseNoiseSampleProjekt(sample);
    played = CreateNoisePrintSample(rendered, rendered->pi_Size);
    if (played && !CopyFramesIntoNoiseSample(rendered, played, 0, rendered->pi_Size)) {
      ReleaseNoiseSampleProjekt(played);
      played = nullptr;
    }
  }
  // The copy in memory goes on both ways: its frames have been copied by now, or the rendering
  // failed.
  DeleteProjekt(rendered);
  return played;
}

}  // namespace

// The common end of all takes: copies the stretch, renders it when `resample` differs from 1, and
// makes the result both the own and the current sample. Null means that no print was made; the
// earlier print is gone even then, and the list shows the noise print entry.
ProjektInfo* CDSP1::TakeNoisePrintFromStretch(ProjektInfo* source, int32_t start, int32_t length, double resample) {
  ReleaseOwnNoisePrintSample();
  // A long operation on the way (the render of a stretched print) stops
  // when the flag is cleared; what it left is not taken.
  ProcessingEnabledFlag = 1;
  ProjektInfo* sample = CreateNoisePrintSample(source, length);
  // A partly filled sample is given up, not used as a print.
  if (sample && !CopyFramesIntoNoiseSample(source, sample, start, length)) {
    ReleaseNoiseSampleProjekt(sample);
    sample = nullptr;
  }
  if (sample && std::fabs(resample - 1.0) >= 0.000001) sample = RenderedNoisePrintSample(sample, resample);
  // The flag was set to 1 above, so a 0 here means that the operation was stopped on the way, and
  // the incomplete result is dropped.
  if (sample && ProcessingEnabledFlag.load() == 0) {
    ReleaseNoiseSampleProjekt(sample);
    sample = nullptr;
  }
  if (sample) {
    // The title matters later: an open print whose title equals this entry is listed as the plain
    // print, one with another title as the changed print.
    std::strncpy(sample->pi_Title, kNoisePrintEntry, sizeof(sample->pi_Title) - 1);
    views::InitProjektViewGeometry(sample);
  }
  // Set again, because a stopped render would otherwise leave the flag cleared for the operations
  // that follow.
  ProcessingEnabledFlag = 1;
  SetNoisePrintName(nullptr);
  // Both pointers become null when the take failed, so no released sample stays reachable.
  m_pOwnNoisePrintSample = m_pCurrentNoiseSample = sample;
  WriteNoisePrintSelection();
  // A sample or passage heard before the take is no preview of it.
  if (GetCurrentProject() != m_pWorkProject) StopPreviewPlayback();
  // Analyses the new print and fills the backups, from which it can be brought back after a stored
  // sample was chosen.
  if (sample) BackupNoisePrint(sample);
  if (sample) shell::ActivateProjektWindow(m_pWorkProject);
  return sample;
}

ProjektInfo* CDSP1::FindOpenNoiseSampleProject() { return FindNoiseSampleProjekt(); }

namespace {

// Null for a missing engine or effect, and for an effect of another type.
CVirtualDenoiser* DenoiserOf(CFFTMBFX* engine) {
  return engine ? dynamic_cast<CVirtualDenoiser*>(engine->m_pDenoiserEffect) : nullptr;
}

}  // namespace

// Makes the stored sample named by the list the current one: an open project is used again,
// otherwise the file is loaded and converted to the denoiser's rate. The settings stored beside
// the sample are then set on the denoiser. The current sample is null afterwards if the name is
// empty or nothing could be loaded.
void CDSP1::LoadSelectedNoiseSample() {
  const std::string name = SelectedName();
  const std::string wave = NoiseSampleWavePath(name);
  ProjektInfo* sample = name.empty() ? nullptr : FindProjektByPath(wave.c_str());
  // The default sample can be rewritten under the same name, so an open project may hold earlier
  // frames; it is closed and read again from its file.
  if (sample && strcasecmp(name.c_str(), kDefaultNoiseSample) == 0) {
    // Cleared before the project is closed, so that the pointer does not outlive it.
    if (sample == m_pCurrentNoiseSample) m_pCurrentNoiseSample = nullptr;
    shell::CloseOrDeleteProjekt(sample);
    sample = nullptr;
  }
  CVirtualDenoiser* denoiser = DenoiserOf(engine);
  if (!sample && !name.empty() && NoiseSampleFileExists(name.c_str())) {
    sample = LoadSampleProject(wave.c_str(), nullptr, false, 0, nullptr);
    // Without a denoiser, or with an unknown rate, the sample stays at its own rate.
    const int32_t rate = denoiser ? denoiser->GetSampleRate() : 0;
    if (sample && rate > 0 && rate != sample->pi_Periods) sample = GetResampledNoiseSample(sample, rate);
  }
  m_pCurrentNoiseSample = sample;
  if (!sample || !denoiser) return;
  int32_t values[kAdditionKeys];
  // A sample without readable additions leaves the denoiser's parameters as they are.
  if (!ReadNoiseSampleAdditions(NoiseSampleStorePath(name, ".nsa"), values)) return;
  for (int32_t i = 0; i < kAdditionKeys; ++i)
    denoiser->SetParameterValueById(kNoiseSampleAdditionKeys[i].parameter, static_cast<float>(values[i]), true, true);
}

// Brings back the level range and buffer 13, the one the target curve is drawn from. Buffers 11
// and 12 are copied back by ApplySelectedNoisePrint itself.
void CDSP1::RestoreNoisePrintView() {
  if (!engine || !engine->m_pParams || !engine->m_pFrameSetup) return;
  engine->m_pParams->SetSpectralParameter("SpektrMin", engine->m_pParams->GetSpectralParameter("SpektrMinBackup"));
  engine->m_pParams->SetSpectralParameter("SpektrMax", engine->m_pParams->GetSpectralParameter("SpektrMaxBackup"));
  const int32_t n = engine->m_pFrameSetup->frameLength / 2;
  float* to = engine->m_pParams->GetSpectralBuffer(13, n);
  const float* from = engine->m_pParams->GetSpectralBuffer(16, n);
  if (to && from && to != from) std::copy(from, from + n, to);
}

// Puts the list's selection into effect. A stored sample is loaded, named in the engine and
// analysed; for either noise print entry the taken print is backed up afresh if its project is
// open, and then restored from the backups.
void CDSP1::ApplySelectedNoisePrint() {
  const int32_t index = m_list.GetCurSel(kNoiseSampleListId);
  WriteNoisePrintSelection();
  const std::string name = SelectedName();
  if (strcasecmp(name.c_str(), kNoisePrintEntry) != 0 && strcasecmp(name.c_str(), kNoisePrintChangedEntry) != 0) {
    LoadSelectedNoiseSample();
    if (m_pCurrentNoiseSample) {
      char path[kProjektPathSize] = {};
      // The name shown comes from the project's file, not from the list, because the sample in use
      // may be a copy converted to another rate.
      GetNoiseSampleFilePath(m_pCurrentNoiseSample, path, sizeof(path));
      const std::string shown = NoisePrintShownName(std::filesystem::path(path).stem().string());
      if (engine && engine->m_pParams)
        engine->m_pParams->SetSpectralStringParameter("NoisePrintName", shown.c_str(), 0);
      if (engine && engine->m_pDenoiseSettings) {
        std::strncpy(engine->m_pDenoiseSettings->noisePrintName, shown.c_str(), 255);
        engine->m_pDenoiseSettings->noisePrintName[255] = '\0';
      }
      if (CAudioEffect* denoiser = engine ? engine->m_pDenoiserEffect : nullptr)
        denoiser->SetParameterString(path, 18, 0);
      AnalyseNoisePrintSample(m_pCurrentNoiseSample);
    }
    // A taken print that is still open keeps its entry while a stored sample is in use, so the
    // user can go back to it.
    if (ProjektInfo* open = FindOpenNoiseSampleProject()) {
      int32_t saved = m_savedListIndex;
      AddNoisePrintEntry(std::strcmp(open->pi_Title, kNoisePrintEntry) == 0 ? kNoisePrintEntry : kNoisePrintChangedEntry,
                         kNoiseSampleListId, &saved);
      // Adding the entry has selected it and may have shifted the list: inserted at 0, it moves a
      // sample from 3 to 4. The choice is therefore found again by name, not by its old index.
      m_list.SetCurSel(kNoiseSampleListId, m_list.FindStringExact(kNoiseSampleListId, -1, name.c_str()));
    }
    (void)index;
    shell::ActivateProjektWindow(m_pWorkProject);
    return;
  }
  if (ProjektInfo* open = FindOpenNoiseSampleProject()) {
    // The open project becomes the own sample again, and its fresh backup is what the copies below
    // bring back.
    m_pOwnNoisePrintSample = open;
    BackupNoisePrint(open);
  }
  RestoreNoisePrintView();
  if (engine && engine->m_pParams && engine->m_pFrameSetup) {
    const int32_t n = engine->m_pFrameSetup->frameLength / 2;
    // Without an open print project, the backups still hold the print of an earlier take.
    for (int32_t id = 11; id <= 13; ++id) {
      float* to = engine->m_pParams->GetSpectralBuffer(id, n);
      const float* from = engine->m_pParams->GetSpectralBuffer(id + 3, n);
      if (to && from && to != from) std::copy(from, from + n, to);
    }
    engine->m_pParams->SetSpectralStringParameter("NoisePrintName", kNoisePrintEntry, 0);
  }
  // Null when no taken print exists as a project; the restored buffers then stand alone.
  m_pCurrentNoiseSample = m_pOwnNoisePrintSample;
  shell::ActivateProjektWindow(m_pWorkProject);
}

// False, with the selection unchanged, when the default sample is not in the list.
bool CDSP1::SelectDefaultNoiseSample() {
  const int32_t index = m_list.FindStringExact(kNoiseSampleListId, -1, kDefaultNoiseSample);
  if (index < 0) return false;
  m_list.SetCurSel(kNoiseSampleListId, index);
  ApplySelectedNoisePrint();
  return true;
}

// Fills the list and finds the entry to start with. A name with a file in the store is selected
// and loaded; otherwise a print already in the engine's buffers becomes the noise print entry.
// With neither, nothing is selected here.
void CDSP1::InitNoisePrintList() {
  const bool defaultMet = FillNoisePrintList();
  char name[260] = {};
  if (engine && engine->m_pDenoiseSettings) std::strncpy(name, engine->m_pDenoiseSettings->noisePrintName, 255);
  // Read into the same buffer after the settings record, so a name stored as the engine's
  // parameter takes the place of the record's.
  if (engine && engine->m_pParams) engine->m_pParams->GetSpectralStringParameter("NoisePrintName", name);
  std::string n = name;
  // The default may be named without being in the store; a stock sample then stands in, and the
  // engine is told its name.
  if (!defaultMet && n == kDefaultNoiseSample) {
    n = StockNoiseSampleName(kFallbackNoiseSampleRow);
    if (engine && engine->m_pParams) engine->m_pParams->SetSpectralStringParameter("NoisePrintName", n.c_str(), 0);
  }
  if (NoiseSampleFileExists(n.c_str()) && n != kNoisePrintEntry && n != kNoisePrintChangedEntry) {
    if (GetCurrentProject() != m_pWorkProject) StopPreviewPlayback();
    if (ProjektInfo* open = FindOpenNoiseSampleProject())
      AddNoisePrintEntry(std::strcmp(open->pi_Title, kNoisePrintEntry) == 0 ? kNoisePrintEntry : kNoisePrintChangedEntry,
                         kNoiseSampleListId, &m_savedListIndex);
    // Comes after the entry of an open print was added, as adding selects that entry and can shift
    // the indexes.
    SelectNoisePrintEntry(n.c_str(), kNoiseSampleListId, &m_savedListIndex);
    LoadSelectedNoiseSample();
    if (defaultMet && m_pCurrentNoiseSample) AnalyseNoisePrintSample(m_pCurrentNoiseSample);
    return;
  }
  if (!engine || !engine->m_pParams || !engine->m_pFrameSetup) return;
  const int32_t half = engine->m_pFrameSetup->frameLength / 2;
  const float* k1 = engine->m_pParams->GetSpectralBuffer(11, half);
  const float* k2 = engine->m_pParams->GetSpectralBuffer(12, half);
  if (!k1 || !k2) return;
  bool any = false;
  // One value other than zero in buffer 11 or 12 is enough to count as a print; a silent pair
  // means that there is none to offer.
  for (int32_t i = 0; i < half && !any; ++i) any = k1[i] != 0.0f || k2[i] != 0.0f;
  if (!any) return;
  AddNoisePrintEntry(kNoisePrintEntry, kNoiseSampleListId, &m_savedListIndex);
  ReleaseOwnNoisePrintSample();
  ProjektInfo* open = FindOpenNoiseSampleProject();
  if (open && std::strcmp(open->pi_Title, kNoisePrintEntry) != 0)
    AddNoisePrintEntry(kNoisePrintChangedEntry, kNoiseSampleListId, &m_savedListIndex);
  engine->m_pParams->SetSpectralStringParameter("NoisePrintName", kNoisePrintEntry, 0);
  m_pOwnNoisePrintSample = m_pCurrentNoiseSample;
  // Null, because there is no sample to analyse: the print exists only in the buffers, and these
  // are backed up as they are.
  BackupNoisePrint(nullptr);
  RestoreNoisePrintView();
}

// No new analysis is needed only if precision, resolution and selected entry all equal those of
// the last pass; a single difference sets the flag to 1.
void CDSP1::UpdateNoisePrintChangedFlag() {
  const SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  DenoiseState* st = engine ? engine->m_pDenoiseState : nullptr;
  if (!v || !st) return;
  st->NeedsAnalysis = v->classic.Filter_Precision == st->LastPassPrecision[1] &&
                              v->classic.Resolution == st->LastPassResolution &&
                              st->AnalysedNoisePrint == st->SelectedNoisePrint
                          ? 0
                          : 1;
}

// Brings the companion to a known start for its denoiser: the work project is looked up, view
// records are made if missing, earlier samples are given up and the last pass is marked as
// outdated. It selects no noise print; RefreshNoisePrintChoice does that afterwards.
void CDSP1::PrepareForEffect() {
  if (!engine) return;
  m_pWorkProject = GetMixerProject();
  ProcessingEnabledFlag = 1;
  if (!engine->ViewRecords()) engine->AllocateSpectrumViewRecords();
  SpectrumViewRecords* v = engine->ViewRecords();
  DenoiseState* st = engine->m_pDenoiseState;
  // The view and level defaults are written only while this flag is 1; otherwise the existing
  // settings stay.
  if (engine->m_noiseAnalysis.DefaultsFlag == 1) {
    if (v) {
      SpectrumViewSettings& c = v->classic;
      c.Resolution = v->effect.Resolution;
      c.Filter_Precision = 3;
      c.Analyse_Precision = 0;
      c.Analyse_Accuracy = 1;
      c.Drawmode = 1;
      c.Freq_lin_vs_log = 1;
      c.dB_lin_vs_log = 2;
      c.Edit_Mode = 3;
      c.Channels = 3;
      c.Number_Figures = 2;
      c.ZoomX = 0;
      v->scale.ZoomFactor = 0.0f;
    }
    if (st) st->ResolutionChoice = 2;
    // The denoiser's own levels and smoothing width, as its effect starts them.
    if (DenoiseCurves* tuning = engine->m_pDenoiseCurves) {
      tuning->rise = 1;
      tuning->fall = 10;
      tuning->frequencyWidth = 1;
      const int16_t further[4] = {-65, 12, 40, 90};
      std::copy(further, further + 4, tuning->furtherLevels);
      tuning->lastValue = 0;
    }
  }
  // Playback of the print has to stop before the release below takes its project away.
  if (m_pOwnNoisePrintSample && GetCurrentProject() == m_pOwnNoisePrintSample && PlaybackIsPlaying.load()) {
    StopPlayback(1);
    PlaybackToggleState = 0;
  }
  ReleaseOwnNoisePrintSample();
  engine->m_noiseAnalysis.AnalyseRangeFlag = 1;
  m_pCurrentNoiseSample = nullptr;
  if (v) v->scale.SampleRate = m_pWorkProject ? m_pWorkProject->pi_Periods : 1;
  if (st) {
    // No real resolution or precision equals -100, so the check at the end finds a difference and
    // NeedsAnalysis stays 1.
    st->LastPassResolution = -100;
    st->LastPassPrecision[0] = -100;
    st->NeedsAnalysis = 1;
  }
  if (v) v->classic.Mode = 1;
  engine->m_noiseAnalysis.UpdateLevelRange = 1;
  engine->ResetClassicViewLayout(nullptr);
  engine->ClearClassicStroke();
  UpdateNoisePrintChangedFlag();
}

// Index 0 is only the starting value; InitNoisePrintList replaces it when it selects an entry.
void CDSP1::RefreshNoisePrintChoice() {
  m_savedListIndex = 0;
  InitNoisePrintList();
}

// Takes a print from the object under `position` that carries this denoiser. The position is
// turned into a source frame, the length follows from two denoiser parameters, and the copying is
// left to TakeNoisePrintFromStretch. Null when no object fits or its source is too short there;
// the earlier print is gone by then.
ProjektInfo* CDSP1::TakeNoisePrintAtPosition(CAudioEffect* denoiser, int32_t position) {
  if (PlaybackIsPlaying.load()) {
    StopPlayback(1);
    PlaybackToggleState = 0;
  }
  ProjektInfo* work = m_pWorkProject;
  shell::ActivateProjektWindow(work);
  if (!work || !denoiser) return nullptr;
  // Whatever the take finds, the earlier print sample is given up.
  ReleaseOwnNoisePrintSample();
  m_pCurrentNoiseSample = nullptr;
  // A negative position means the start of the range; others are held inside it, so 7000 in a
  // range of 1000 to 5000 becomes 5000. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow.
  if (position < 0) position = work->pi_RangeInfo.ri_Left;
  else position = std::clamp(position, work->pi_RangeInfo.ri_Left, std::max(work->pi_RangeInfo.ri_Left, work->pi_RangeInfo.ri_Right));
  const int32_t tenths = NoisePrintLengthTenths(denoiser->GetParameterValueById(4), denoiser->GetParameterValueById(3));
  PlayListEntry* found = nullptr;
  // Both walks stop at the node without a successor, the list's end marker, or at the first match.
  for (MinNode* t = work->pi_SampleInfoList.mlh_Head; t && t->mln_Succ && !found; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* o = track->si_PlayListEntryList.mlh_Head; o && o->mln_Succ && !found; o = o->mln_Succ) {
      auto* object = reinterpret_cast<PlayListEntry*>(o);
      // The end is exclusive: where two objects meet, the position belongs to the later one.
      if (position < object->ple_StartZeit || position >= object->ple_EndZeit) continue;
      // An object under the position counts only if one of its four chains yields this very
      // denoiser, so an overlapping object without it is passed over.
      for (int32_t i = 0; i < 4 && !found; ++i)
        if (CAudioEffect* chain = GetObjectChain(object, i); chain && chain->FindFirstEff(200, 8) == denoiser)
          found = object;
    }
  }
  if (!found) {
    ShowMessageById(115, MB_OK);
    SetNoisePrintName(nullptr);
    return nullptr;
  }
  ProjektInfo* source = found->ple_SourceProjekt;
  if (!source) return nullptr;
  // A stretched object plays f source frames in one of its own: the print
  // is taken from the source frames heard there and rendered at 1/f.
  const float f = GetPlayListEntryTempoFactor(found, 1024, nullptr);
  const bool stretched = std::fabs(f - 1.0f) >= 0.000001f && f > 0.0f;
  int32_t n = NoisePrintSampleCount(source->pi_Periods, tenths);
  // At f = 2, 4410 frames wanted need 8820 source frames; rendered at 1/f they become trunc(4410 +
  // 1) = 4411.
  if (stretched) n = static_cast<int32_t>(std::trunc(static_cast<double>(n) * f));
  // With f = 2, an object starting at 10000 and a source start of 500, position 12000 gives 2 x
  // 2000 + 500 = 4500.
  const int64_t start = static_cast<int64_t>(
      std::trunc(static_cast<double>(f) * (position - found->ple_StartZeit) + found->ple_OrigStartSample));
  // The stretch may end exactly at the object's last source frame. A longer one is not shortened:
  // no print is taken, and the list goes to the noise print entry.
  if (start < found->ple_OrigStartSample || start + n > found->ple_OrigEndSample) {
    SetNoisePrintName(nullptr);
    return nullptr;
  }
  return TakeNoisePrintFromStretch(source, static_cast<int32_t>(start), n, stretched ? 1.0 / f : 1.0);
}

// Takes a whole passage as the print, rendered as the object plays it, and then converts it to the
// denoiser's rate if that differs. If the conversion fails, the print at its own rate stays in
// use.
ProjektInfo* CDSP1::TakeNoisePrintFromSample(ProjektInfo* sample, PlayListEntry* object) {
  if (!sample || !object || !m_pWorkProject) return nullptr;
  // The finder's passage holds the source frames: a stretched object's are
  // rendered as it plays them.
  const float f = object->ple_SourceProjekt ? GetPlayListEntryTempoFactor(object, 1024, nullptr) : 1.0f;
  const bool stretched = std::fabs(f - 1.0f) >= 0.000001f && f > 0.0f;
  ProjektInfo* taken = TakeNoisePrintFromStretch(sample, 0, sample->pi_Size, stretched ? 1.0 / f : 1.0);
  CVirtualDenoiser* denoiser = DenoiserOf(engine);
  const int32_t rate = denoiser ? denoiser->GetSampleRate() : 0;
  // Without a known denoiser rate, or when the rates agree already, the take is final.
  if (!taken || rate <= 0 || taken->pi_Periods <= 0 || rate == taken->pi_Periods) return taken;
  // The print the denoiser uses is at its own rate. The copy is made afresh:
  // the copy of an earlier take (of the same temporary name) is no copy of
  // this one.
  char file[kProjektPathSize] = {};
  if (!GetNoiseSampleFilePath(taken, file, sizeof(file))) return taken;
  std::error_code error;
  std::filesystem::remove(ResampledNoiseSamplePath(file, rate), error);
  WriteAllPagesOfProject(taken);
  // Closed by the rate change once its copy exists, as its release would.
  if (auto* first = reinterpret_cast<SampleInfo*>(taken->pi_SampleInfoList.mlh_Head); first && first->si_Users > 0)
    UnLockSample(first);
  ProjektInfo* resampled = GetResampledNoiseSample(taken, rate);
  if (!resampled) return taken;
  // The converted copy is another project, so it needs the title by which an open print is
  // recognised as the plain one.
  std::snprintf(resampled->pi_Title, sizeof(resampled->pi_Title), "%s", kNoisePrintEntry);
  m_pOwnNoisePrintSample = m_pCurrentNoiseSample = resampled;
  // The buffers still hold the analysis made at the earlier rate, so the copy is analysed and
  // backed up in its place.
  BackupNoisePrint(resampled);
  return resampled;
}

// Writes the current sample into the store as the default: wave, project file and the denoiser's
// additions, then lists, selects and reloads it. False without a current sample, on a CD-ROM path
// or a declined overwrite, and after a failed write, which is also reported.
bool CDSP1::SaveAsDefaultNoiseSample(CAudioEffect* denoiser) {
  ProjektInfo* current = m_pCurrentNoiseSample;
  m_savedListIndex = 0;
  if (!current) return false;
  const std::string project = NoiseSampleStorePath(kDefaultNoiseSample, ".HDP");
  const std::string wave = NoiseSampleStorePath(kDefaultNoiseSample, ".wav");
  bool done = false;
  if (RefusedOnCdrom(project)) return false;
  // The default there is replaced only when the user agrees; declined,
  // nothing is written and nothing reported.
  if (ProjektInfo* open = FindProjektByPath(wave.c_str()); open != current && std::filesystem::exists(wave)) {
    char text[kProjektPathSize + 128];
    std::snprintf(text, sizeof(text), GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"),
                  wave.c_str());
    if (AskTwoChoices(text, 1643, 1583) != 1) return false;
  }
  // An open project of the old default is closed before its file is removed and written again.
  if (ProjektInfo* open = FindProjektByPath(project.c_str()); open && open != current) shell::CloseOrDeleteProjekt(open);
  ProjektInfo* openWave = FindProjektByPath(wave.c_str());
  if (openWave != current) {
    if (openWave) shell::CloseOrDeleteProjekt(openWave);
    // Written from any current sample, stored or taken: the copy, its
    // project file and its additions together. Stopped for want of room, it
    // counts as not written.
    std::error_code error;
    std::filesystem::remove(project, error);
    // Each step runs only if the one before succeeded: room, wave, then the project file, which is
    // made by opening that wave.
    done = RoomForNoiseSample(current, wave) && SaveMediaProjektFile(wave.c_str(), current) != 0 &&
           WriteNoiseSampleProjectFile(wave, project);
    if (ProjektInfo* open = FindProjektByPath(project.c_str()); open && open != current)
      shell::CloseOrDeleteProjekt(open);
  }
  // For another kind of effect no additions are written, and the result of the sample files
  // stands.
  if (done && dynamic_cast<CVirtualDenoiser*>(denoiser)) {
    float values[kAdditionKeys];
    for (int32_t i = 0; i < kAdditionKeys; ++i)
      values[i] = denoiser->GetParameterValueById(kNoiseSampleAdditionKeys[i].parameter);
    done = WriteNoiseSampleAdditions(NoiseSampleStorePath(kDefaultNoiseSample, ".nsa"), values);
  }
  if (!done) {
    const char* text = GetResStringOrDefault(2072, "Default noise sample couldn't written.");
    ShowMessage(text);
  }
  shell::ActivateProjektWindow(m_pWorkProject);
  if (!done) return false;
  // The filter limits the refill to the default title, so other stored samples are not added here.
  FillNoisePrintList(kDefaultNoiseSample);
  SelectDefaultNoiseSample();
  return true;
}

namespace {

// The title of a chosen file: its last path part without the extension of a
// project or wave file.
std::string ChosenTitle(const std::string& chosen) {
  // "C:\x\Hum.v2.wav" gives "Hum.v2", while "Hum.v2" stays whole because ".v2" is neither
  // extension. A name that begins with its only dot, such as ".wav", is kept too.
  std::string title = chosen;
  if (const size_t slash = title.find_last_of("/\\"); slash != std::string::npos) title.erase(0, slash + 1);
  if (const size_t dot = title.find_last_of('.'); dot != std::string::npos && dot > 0) {
    const std::string extension = title.substr(dot);
    if (strcasecmp(extension.c_str(), ".hdp") == 0 || strcasecmp(extension.c_str(), ".wav") == 0) title.erase(dot);
  }
  return title;
}

}  // namespace

// Saves the taken print under a name the user picks. True only when both the wave and its project
// file were written. The list is refilled in every case, also after a cancel or without a print.
bool CDSP1::SaveNoisePrintSample() {
  bool saved = false;
  if (ProjektInfo* sample = m_pOwnNoisePrintSample) {
    const std::string folder = NoiseSampleStoreFolder();
    // The dialog expects zeros between the parts of the filter and two at its end; the closing
    // "||" turns into these. The string has to live until the dialog returns.
    std::string filter = GetResStringOrDefault(1515, "HD-Projects (*.hdp)|*.hdp|All files (*.*)|*.*||");
    for (char& c : filter)
      if (c == '|') c = '\0';
    char file[kProjektPathSize] = "PrivateNoisePrintSample.hdp";
    OPENFILENAME ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = GetResStringOrDefault(1702, "File name for HD-Project...");
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    if (GetSaveFileName(&ofn)) {
      // Only the name is taken: a noise sample lives in the store, whatever
      // folder the dialog showed, and a typed name never reaches outside it.
      std::string name;
      if (!CleanNoiseSampleName(ChosenTitle(file).c_str(), &name)) {
        ShowMessageById(4943, MB_OK | MB_ICONEXCLAMATION);
      } else {
        const std::string wave = NoiseSampleStorePath(name, ".wav");
        ProjektInfo* open = FindProjektByPath(wave.c_str());
        // A print whose project already is the file at this path is not written over itself.
        bool write = open != sample && !RefusedOnCdrom(wave);
        if (write && std::filesystem::exists(wave)) {
          char text[kProjektPathSize + 128];
          std::snprintf(text, sizeof(text), GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"),
                        wave.c_str());
          write = AskTwoChoices(text, 1643, 1583) == 1;
        }
        if (write) write = RoomForNoiseSample(sample, wave);
        if (write) {
          // An open project on the old wave is closed before the file is overwritten.
          if (open) shell::CloseOrDeleteProjekt(open);
          const std::string project = NoiseSampleStorePath(name, ".HDP");
          if (ProjektInfo* stale = FindProjektByPath(project.c_str()); stale && stale != sample)
            shell::CloseOrDeleteProjekt(stale);
          std::error_code error;
          std::filesystem::remove(project, error);
          saved = SaveMediaProjektFile(wave.c_str(), sample) != 0 && WriteNoiseSampleProjectFile(wave, project);
          // A half-finished save is removed whole, so the store does not keep a wave without its
          // project file.
          if (!saved) {
            std::filesystem::remove(wave, error);
            std::filesystem::remove(project, error);
          }
        }
      }
    }
    shell::ActivateProjektWindow(m_pWorkProject);
  }
  m_savedListIndex = 0;
  FillNoisePrintList();
  return saved;
}

// The stored flag means bypass, so it is the reverse of the argument: on writes 0, off writes 1.
void CDSP1::SetEngineActive(bool on) {
  if (engine && engine->m_pParams) engine->m_pParams->SetSpectralParameter("bypflag", on ? 0.0f : 1.0f);
}

// Any value other than 0 counts as inverse; without an engine the answer is false.
bool CDSP1::IsInverse() const {
  return engine && engine->m_pParams && engine->m_pParams->GetSpectralParameter("inversflag") != 0.0f;
}

void CDSP1::SetInverse(bool on) {
  shell::ActivateProjektWindow(m_pWorkProject);
  if (engine && engine->m_pParams) engine->m_pParams->SetSpectralParameter("inversflag", on ? 1.0f : 0.0f);
}

// For a stored sample this is a toggle: while something plays, the call only stops it. For the
// taken print it stops and starts again from the print.
void CDSP1::PlayNoiseSample() {
  const bool wasPlaying = PlaybackIsPlaying.load();
  if (wasPlaying) StopPlayback(1);
  const std::string name = SelectedName();
  if (strcasecmp(name.c_str(), kNoisePrintEntry) == 0 || strcasecmp(name.c_str(), kNoisePrintChangedEntry) == 0) {
    PlayNoiseSampleProject(m_pOwnNoisePrintSample, 1);
    return;
  }
  if (wasPlaying) return;
  // Loaded first, since the current sample may still belong to another entry. Loading also sets
  // the sample's stored additions on the denoiser.
  LoadSelectedNoiseSample();
  PlayNoiseSampleProject(m_pCurrentNoiseSample, 1);
}
