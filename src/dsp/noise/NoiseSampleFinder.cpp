/*
 * Looks through the source audio of one object for fixed-length stretches that stay under a level
 * threshold without being almost digitally silent, and copies the chosen one into a work sample on
 * disk. Search has to come first: it sets the object, the passage length and the work sample that
 * the other steps rely on. FindPassages and Next both fill the shared passage list through Scan,
 * the first homing in on a level, the second raising it step by step. The stepping methods only
 * move an index; the audio is copied when PrepareCurrent is called, which PlayCurrent does before
 * it plays.
 */
#include "dsp/noise/NoiseSampleFinder.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "dsp/noise/NoiseSampleStore.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "platform/win/Folders.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

SampleInfo* FirstTrackOf(ProjektInfo* projekt) {
  return projekt ? reinterpret_cast<SampleInfo*>(projekt->pi_SampleInfoList.mlh_Head) : nullptr;
}

}  // namespace

// Amplitude ratio (20 dB per factor of ten) times 16-bit full scale, truncated: -50 dB gives 103,
// 0 dB gives 32768, which no 16-bit magnitude exceeds.
int32_t NoiseFinderThreshold(int32_t levelDb) {
  return static_cast<int32_t>(std::pow(10.0, levelDb * 0.05) * 32768.0);
}

CNoiseSampleFinder::CNoiseSampleFinder(int32_t startLevel) : m_level(startLevel), m_startLevel(startLevel) {}

CNoiseSampleFinder::~CNoiseSampleFinder() { Reset(); }

// Keeps the object pointer but releases the work sample, so a pointer obtained from WorkSample()
// must not be used after this or after a new Search.
void CNoiseSampleFinder::Reset() {
  m_passages.clear();
  m_current = m_prepared = -1;
  m_level = m_startLevel;
  if (m_workSample) ReleaseNoiseSampleProjekt(m_workSample);
  m_workSample = nullptr;
}

// Needs m_object and m_passageLength already set. The sample takes over the source's type, track
// count, rate and bit depth, so that passages can be copied into it frame by frame.
bool CNoiseSampleFinder::MakeWorkSample() {
  ProjektInfo* source = m_object->ple_SourceProjekt;
  SampleInfo* first = FirstTrackOf(source);
  if (!first) return false;
  std::string folder = JxHomeDir() + "/NoisePrintSamples/Work";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The folder's existence decides, not the error code.
  if (!std::filesystem::is_directory(folder)) return false;
  folder += "/";
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Length = m_passageLength;
  params.npp_TrackCount = source->pi_SampleInfos;
  params.npp_Type = source->pi_Type;
  params.npp_SampleRate = source->pi_Periods;
  params.npp_Switch = 0;
  if (source->pi_Type == PROJEKT_MEDIA) params.npp_FileName = "WizardNoiseSample";
  // The source's kind is kept except for where and how its data is stored; the work sample is a
  // wave file of its own even when the source lives in memory.
  params.npp_Sample.sp_Flags = (first->si_Kind & ~(SF_MEMORY | SF_EXISTING | SF_DECODED | SF_WAVE_EXISTS)) | SF_FILE | SF_WAVE;
  params.npp_Sample.sp_Bits = first->si_Bits;
  params.npp_DirName = folder.c_str();
  m_workSample = CreateProjekt(&params, 0);
  if (!m_workSample) return false;
  m_workSample->pi_Periods = source->pi_Periods;
  if (SampleInfo* track = FirstTrackOf(m_workSample)) LockSample(track);
  m_workSample->pi_RangeInfo.ri_Left = 0;
  // The right edge is inclusive, hence the -1.
  m_workSample->pi_RangeInfo.ri_Right = m_passageLength - 1;
  return true;
}

bool CNoiseSampleFinder::Search(PlayListEntry* object, int32_t passageMs, int32_t levelStep, bool now) {
  m_object = object;
  if (!object || !object->ple_SourceProjekt) return false;
  // Must run before MakeWorkSample, which overwrites the pointer to the previous work sample.
  Reset();
  m_passageMs = passageMs;
  // Milliseconds to frames: 500 ms at 48000 Hz gives 24000.
  m_passageLength = static_cast<int32_t>(passageMs * static_cast<double>(object->ple_SourceProjekt->pi_Periods) * 0.001);
  m_level = m_startLevel;
  m_levelStep = levelStep;
  m_current = m_prepared = -1;
  m_scanLimit = 300;
  if (!MakeWorkSample()) return false;
  // Without `now` nothing is scanned yet; the first Next then starts one level step above the
  // start level.
  return now ? FindPassages() : true;
}

// Both FindPassages and Next scan through here, so an override replaces the audio for both.
int32_t CNoiseSampleFinder::Scan(int32_t level, std::vector<NoisePassage>* out) {
  m_levelsTried.push_back(level);
  return scanOverride ? scanOverride(level, out) : ScanLevel(level, out);
}

int32_t CNoiseSampleFinder::ScanLevel(int32_t levelDb, std::vector<NoisePassage>* out) {
  out->clear();
  if (!m_object || !m_object->ple_SourceProjekt) return 0;
  ProjektInfo* source = m_object->ple_SourceProjekt;
  SampleInfo* track = FirstTrackOf(source);
  if (!track || m_passageLength <= 0) return 0;
  const int32_t rate = source->pi_Periods;
  const int32_t channels = track->si_Channels > 0 ? track->si_Channels : 1;
  // 10 ms worth of frames, 480 at 48000 Hz: the near-silent frames a run may contain in total,
  // adjacent or not.
  const int32_t nearSilentLimit = rate / 100;
  int64_t s = m_object->ple_OrigStartSample, e = m_object->ple_OrigEndSample;
  if (ProjektInfo* active = shell::GetActiveProjekt()) {
    // Markers are timeline positions, while s and e are source frames, so only the marker's
    // distance from the object's edge is applied. With an object starting at 1000 and "S" at 1500,
    // s moves on by 500. Markers outside the object are ignored.
    const MarkerListEntry* start = useStartMarker ? FindCursorEntryByName(active, "S") : nullptr;
    if (start && start->mle_StartSample > m_object->ple_StartZeit && start->mle_StartSample < m_object->ple_EndZeit)
      s += start->mle_StartSample - m_object->ple_StartZeit;
    const MarkerListEntry* end = useEndMarker ? FindCursorEntryByName(active, "E") : nullptr;
    if (end && end->mle_StartSample > m_object->ple_StartZeit && end->mle_StartSample < m_object->ple_EndZeit)
      e += end->mle_StartSample - m_object->ple_EndZeit;
  }
  // Caps the scan at m_scanLimit seconds from the start; the next clamp keeps the inclusive end on
  // the track's last frame.
  const int64_t limit = s + static_cast<int64_t>(rate) * m_scanLimit;
  if (limit < e) e = limit;
  e = std::min<int64_t>(e, track->si_Length / channels - 1);
  if (s < 0 || s > e) return 0;
  VPointer* p = CreateSampleVPointer(track, static_cast<int32_t>(s * channels), VP_READ, __FILE__, __LINE__);
  if (!p) return 0;
  const int32_t threshold = NoiseFinderThreshold(levelDb);
  int32_t run = 0, nearSilent = 0, passageStart = 0;
  for (int64_t d = s; d <= e; ++d) {
    int64_t sum = 0;
    for (int32_t c = 0; c < channels; ++c) {
      // The read also moves the pointer on, so every channel of a frame must be read, even once
      // the outcome is clear.
      sum += std::llabs(static_cast<int64_t>(ReadVPointerSampleAsShort(p)));
    }
    const int64_t g = sum / channels;
    if (g < 3) ++nearSilent;
    // One loud frame, or one near-silent frame too many, discards the whole run.
    if (g > threshold || nearSilent > nearSilentLimit) {
      run = nearSilent = 0;
      continue;
    }
    if (++run == 1) {
      // A passage may not begin on a near-silent frame, so leading silence is skipped.
      if (g < 3) {
        run = nearSilent = 0;
        continue;
      }
      passageStart = static_cast<int32_t>(d);
    }
    // Counting restarts after each hit, so the passages of one scan never overlap.
    if (run == m_passageLength) {
      out->push_back({passageStart, static_cast<int32_t>(d), levelDb});
      run = nearSilent = 0;
    }
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return static_cast<int32_t>(out->size());
}

// Example from -50 with step 10: 5 hits, go to -60; none, step 5, go to -55; 3 hits, step 2, go to
// -57; none, step 1, go to -56; 2 hits, step 0, so both are kept.
bool CNoiseSampleFinder::FindPassages() {
  m_passages.clear();
  m_levelsTried.clear();
  int32_t a = m_startLevel, step = 10, previous = 0;
  bool firstPass = true;
  ProcessingEnabledFlag.store(1);
  std::vector<NoisePassage> found;
  for (;;) {
    const int32_t m = Scan(a, &found);
    // Cleared during a scan, the flag cancels the search. Next adds the level step before
    // scanning, so taking it off here makes Next begin at the present level.
    if (ProcessingEnabledFlag.load() == 0) {
      m_level -= m_levelStep;
      break;
    }
    // The first scan has no predecessor; comparing it with itself prevents the step from being
    // halved.
    const int32_t p = firstPass ? m : previous;
    firstPass = false;
    previous = m;
    if (m == 0) {
      if (p > 1) step /= 2;
      if (a >= 0) break;
      a = std::min(a + step, 0);
      // Keeps the level rising after halving has used up the step.
      if (step == 0) step = 1;
      continue;
    }
    if (m == 1) {
      m_passages = found;
      m_current = 0;
      break;
    }
    if (p == 0) step /= 2;
    a -= step;
    if (a < -99) break;
    if (step != 0) continue;
    m_passages = found;
    m_current = 0;
    break;
  }
  return !found.empty();
}

bool CNoiseSampleFinder::Next(bool play) {
  // New levels are scanned only at the end of the list, and their passages are appended, so
  // earlier indices stay valid.
  if (m_current < 0 || m_current >= PassageCount() - 1) {
    std::vector<NoisePassage> found;
    do {
      m_level += m_levelStep;
      if (m_level >= 0) break;
      Scan(m_level, &found);
    } while (found.empty() && m_level < 0);
    if (found.empty()) {
      ShowMessage("No more objects...");
      return false;
    }
    m_passages.insert(m_passages.end(), found.begin(), found.end());
  }
  ++m_current;
  if (play) PlayCurrent();
  return true;
}

bool CNoiseSampleFinder::Previous(bool play) {
  if (m_current <= 0) return false;
  --m_current;
  if (play) PlayCurrent();
  return true;
}

bool CNoiseSampleFinder::First(bool play) {
  if (m_passages.empty()) return false;
  m_current = 0;
  if (play) PlayCurrent();
  return true;
}

bool CNoiseSampleFinder::Last(bool play) {
  if (m_passages.empty()) return false;
  m_current = PassageCount() - 1;
  if (play) PlayCurrent();
  return true;
}

void CNoiseSampleFinder::PlayCurrent() {
  // Acts as a toggle: during playback the call only stops it, even after a step to another
  // passage.
  if (PlaybackIsPlaying.load()) {
    StopPlayback(1);
    return;
  }
  if (PrepareCurrent()) PlayNoiseSampleProject(m_workSample, 0);
}

bool CNoiseSampleFinder::PrepareCurrent() {
  if (!m_workSample || m_passages.empty() || m_current < 0 || m_current >= PassageCount()) return false;
  // Copies only when the index has changed; m_prepared is set after a successful copy, so a failed
  // one is tried again.
  if (m_current != m_prepared) {
    const NoisePassage& passage = m_passages[static_cast<size_t>(m_current)];
    if (!CopyFramesIntoNoiseSample(m_object->ple_SourceProjekt, m_workSample, passage.start,
                                   passage.end - passage.start + 1))
      return false;
    m_prepared = m_current;
  }
  return true;
}
