/*
 * Renders a project block by block into 16-bit samples, for playback units and for renders without
 * a device, and writes wave files from the result. A mixdown runs from RenderMovieToFile to
 * RenderMovieRangeToWave, which ends playback, takes the movie over with a MovieRender and passes
 * each block from RenderArrangementBlock to a RIFF writer. The file counts only after the writer's
 * commit, and a way out before that drops it. Range, play switches and playback rate are shared
 * with normal playback, so a mixdown saves and restores them. The real-time wave is a separate
 * path: a play unit owns one open recording, which is opened, fed and closed around its blocks.
 */
#include "audio/output/BlockRenderer.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "audio/midi/MidiPlayback.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MediaProjectRender.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/PeakMeters.h"
#include "audio/output/RenderRequest.h"
#include "audio/output/SampleFormats.h"
#include "audio/output/TrackMixing.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/playback/MixPrimitives16.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/records/Lookups.h"
#include "model/services/Traversal.h"
#include "project/riff/RiffFile.h"
#include "project/wave/WaveChunks.h"
#include "video/media/MediaReaders.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

int32_t MixdownBlockLength = 8192;

// One wave file being written crash-safely.
struct RealtimeWaveFile {
  CRiffWriter writer;
  std::string path;
  // Grows only after a successful write, so at the close it gives the true length of the
  // recording.
  int64_t dataBytes = 0;
  // Once set it stays set, and later blocks are refused.
  bool lost = false;  // a block could not be written
  int32_t start = 0;  // where in the movie the recording began
  int32_t rate = 48000;
};

namespace {

constexpr int32_t kWaveHeaderBytes = 44;

bool FileExists(const char* path) {
  // A failed stat counts as no file, whatever the cause; a folder of that name counts as existing.
  struct stat info {};
  return stat(path, &info) == 0;
}

// Takes the movie over for a render without a device and gives everything
// back on every way out: its range, its play switches, the buffers.
class MovieRender {
 public:
  MovieRender(ProjektInfo* projekt, int32_t start, int32_t end)
      : projekt_(projekt), savedRange_(projekt->pi_RangeInfo), savedSwitches_(projekt->pi_PlaySwitches) {
    // The old range and switches were copied in the initialiser list, so these writes must stay in
    // the body.
    projekt->pi_RangeInfo.ri_Left = start;
    projekt->pi_RangeInfo.ri_Right = end;
    // The whole movie is mixed even when playback plays the selected objects
    // only: a mixdown takes the place of every object it covers.
    projekt->pi_PlaySwitches =
        (projekt->pi_PlaySwitches | PLAYMODE_ONCE) & ~(PLAYMODE_REVERSE | PLAY_SELECTED_OBJECTS_ONLY);
    EnterMixdownRender(true);
    // The rate is program-wide and may be left at a backward or zero value by playback. A mixdown
    // needs plain forward speed.
    savedRate_ = PlaybackRate;
    PlaybackRate = 1.0;
    unit_.pu_RangeStart = start;
    unit_.pu_RangeEnd = end;
    // Saved in track order without the tracks' identity; the destructor gives them back by
    // position.
    for (SampleInfo* track : TracksOf(projekt)) savedMixStates_.push_back(track->si_MixState);
  }
  ~MovieRender() {
    // What the render learnt of the tracks (which ended silent) is no
    // change of the movie.
    size_t i = 0;
    for (SampleInfo* track : TracksOf(projekt_))
      if (i < savedMixStates_.size()) track->si_MixState = savedMixStates_[i++];
    // Early returns of the mixdown rely on this destructor, so a new value changed in the
    // constructor needs its restore here.
    projekt_->pi_RangeInfo = savedRange_;
    projekt_->pi_PlaySwitches = savedSwitches_;
    PlaybackRate = savedRate_;
    EnterMixdownRender(false);
  }
  // A copy would restore the movie a second time, perhaps over newer values.
  MovieRender(const MovieRender&) = delete;
  MovieRender& operator=(const MovieRender&) = delete;

  // Buffers for blocks of `frames`; the program-wide ones grow when needed.
  bool Prepare(int32_t frames) {
    if (!PrepareUnitWithoutDevice(&unit_, projekt_, unit_.pu_RangeStart, unit_.pu_RangeEnd, frames, 0)) return false;
    // Done after the buffers stand and before the first block, so that the mixdown starts from a
    // reset reverb.
    ResetMasterReverb(projekt_);
    return true;
  }
  // Renders the next block of `frames`; its 16-bit stereo samples.
  const int16_t* Render(int32_t frames) {
    // May be shorter than the prepared block, as the last one often is, but not longer, because
    // the buffer was sized in Prepare. The returned samples live in the unit's buffer and are
    // overwritten by the next call.
    unit_.pu_BlockLength = frames;
    return RenderArrangementBlock(&unit_, false, 0) ? reinterpret_cast<const int16_t*>(unit_.pu_Buffer) : nullptr;
  }

 private:
  ProjektInfo* projekt_;
  RangeInfo savedRange_;
  uint32_t savedSwitches_;
  double savedRate_ = 1.0;
  std::vector<uint32_t> savedMixStates_;
  PlayUnit unit_;
};

// The movie's effect chains run for the length of a render.
class EffectChainsRunning {
 public:
  // Declared after the MovieRender in the mixdown and therefore destroyed before it: the chains
  // stop while the movie still has the render's range and switches.
  EffectChainsRunning(ProjektInfo* projekt, uint32_t startFlags, uint32_t stopFlags)
      : projekt_(projekt), stopFlags_(stopFlags) {
    AudioStartEffectChains(projekt, startFlags);
  }
  ~EffectChainsRunning() { AudioStopEffectChains(projekt_, stopFlags_); }
  EffectChainsRunning(const EffectChainsRunning&) = delete;
  EffectChainsRunning& operator=(const EffectChainsRunning&) = delete;

 private:
  ProjektInfo* projekt_;
  uint32_t stopFlags_;
};

}  // namespace

// Builds a scratch project record that holds just the texts and tempo for the info chunks, so the
// movie itself is not altered. The tempo is set after the copy and so wins over anything copied.
// Without a movie or without its texts the record starts empty.
MovieWaveInfo::MovieWaveInfo(ProjektInfo* movie, double tempo, bool movieTexts) : record_(new ProjektInfo{}) {
  if (movie && movieTexts) {
    CopyProjektInfoChunks(record_, movie);
    record_->pi_PiRv = movie->pi_PiRv;
  }
  record_->pi_BPM = tempo;
  SetWaveInfoStrings(record_, movie && CountTempoObjects(movie) > 0);
}

MovieWaveInfo::~MovieWaveInfo() {
  // Frees what hangs on the record, so it has to come before the record is deleted.
  FreeRiffSampleInfo(record_);
  delete record_;
}

void EndPlaybackForRender() {
  // Units can be open without playing, so they are closed in either case.
  if (PlaybackIsPlaying) StopPlayback(3);
  CloseAllPlayUnits();
}

void WriteModifiedPages(ProjektInfo* projekt) {
  if (!projekt) return;
  // For a project that is not a movie, the first track decides: if it is backed by a file, the
  // pages of the whole project are written.
  if (projekt->pi_Type != PROJEKT_MOVIE) {
    SampleInfo* first = GetTrackAtIndex(projekt, 0);
    if (first && (first->si_Kind & SF_FILE)) WriteAllPagesOfProject(projekt);
    return;
  }
  const SampleInfo* lastSource = nullptr;
  const ProjektInfo* lastProjekt = nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : ObjectsOf(track)) {
      SampleInfo* source = object->ple_SourceSample;
      ProjektInfo* media = object->ple_SourceProjekt;
      // Neighbouring objects are often cut from one source, so a repeat of the one just handled is
      // skipped. Only the last source is remembered: A, A, B, A writes A, B and A again.
      if (!source || !(source->si_Kind & SF_FILE) || (source == lastSource && media == lastProjekt)) continue;
      lastSource = source;
      lastProjekt = media;
      // A source without a project of its own is written too; only media marked read-only are left
      // alone.
      if (!media || !(media->pi_Flags & PF_READ_ONLY_DATA)) WriteAllPagesForSI(media, source);
    }
}

// Returns 1 for a finished file and 0 otherwise. The range is counted in the arrangement, while
// `frames` is the length of the file; the two differ when the movie is stretched. Refusals up to
// the overwrite question leave a running playback untouched.
int32_t RenderMovieRangeToWave(ProjektInfo* projekt, const char* path, int32_t start, int32_t end, int32_t frames,
                               bool mono, bool askOverwrite, int64_t reserve, int32_t blockFrames,
                               const WaveRenderOptions& options) {
  if (!projekt || !path || !*path || frames <= 0 || end <= start) return 0;
  if (!GetMixMaster(projekt)) {
    TraceLog("%s(%ld) Mixdown: the movie has no mixer\n", "OUTPUT", static_cast<long>(__LINE__));
    return 0;
  }
  const int32_t channels = mono ? 1 : 2;
  // One second of stereo at 48000 Hz needs 48000 * 2 * 2 + 44 = 192044 bytes. The sum is 64-bit
  // because long stereo files pass the 32-bit limit, and a negative reserve counts as none.
  const int64_t needed = int64_t{frames} * channels * 2 + kWaveHeaderBytes + std::max<int64_t>(0, reserve);
  const int64_t free = AudioFreeDiskBytes(path);
  // An unknown amount of free space (-1) does not stop the render.
  if (free >= 0 && free < needed) {
    TraceLog("%s(%ld) Mixdown: %lld bytes needed, %lld free for %s\n", "OUTPUT", static_cast<long>(__LINE__),
             static_cast<long long>(needed), static_cast<long long>(free), path);
    return 0;
  }
  if (askOverwrite && FileExists(path) && !AudioConfirmOverwrite(path)) return 0;
  // Playback goes first, so that it no longer uses the project while pages are written and the
  // range is taken over.
  EndPlaybackForRender();
  WriteModifiedPages(projekt);
  const int32_t rate = projekt->pi_Periods > 0 ? projekt->pi_Periods : 48000;
  // Declared before the render and the effects, so it is destroyed last. Every return before
  // Commit gives the file up.
  CRiffWriter writer;
  if (!BeginPcm16Wave(writer, path, rate, channels)) {
    TraceLog("%s(%ld) Mixdown: cannot write %s\n", "OUTPUT", static_cast<long>(__LINE__), path);
    return 0;
  }
  MovieRender render(projekt, start, end);
  // Zero or less selects the program's block length, and a block has at least one frame, or the
  // loop below would not advance.
  const int32_t block = std::max(1, blockFrames > 0 ? blockFrames : MixdownBlockLength);
  if (!render.Prepare(block)) return 0;
  EffectChainsRunning effects(projekt, options.effectStartFlags, options.effectStopFlags);
  std::vector<int16_t> left;
  for (int32_t done = 0; done < frames;) {
    if (AudioAbortRequested()) return 0;  // the writer removes its new file
    // 20000 frames in blocks of 8192 are rendered as 8192, 8192 and 3616.
    const int32_t n = std::min(block, frames - done);
    const int16_t* samples = render.Render(n);
    if (!samples) return 0;
    if (mono) {
      left.resize(static_cast<size_t>(n));
      // Mono takes the left sample of each frame; the right one is dropped, not mixed in.
      for (int32_t i = 0; i < n; ++i) left[i] = samples[2 * i];
      if (!writer.Write(left.data(), left.size() * 2)) return 0;
    } else if (!writer.Write(samples, static_cast<size_t>(n) * 4)) {
      return 0;
    }
    done += n;
  }
  // The information chunks follow the samples inside the form.
  const bool chunks = writer.End() && (!options.info || WriteWaveInfoChunks(options.info->Record(),
                                                                            writer.Handle(), path, 0) == 1);
  // A failure while ending the data or writing the info chunks skips the commit, so no
  // half-described file takes the target's place.
  if (!chunks || !writer.Commit()) {
    TraceLog("%s(%ld) Mixdown: cannot finish %s\n", "OUTPUT", static_cast<long>(__LINE__), path);
    return 0;
  }
  return 1;
}

// Renders one block at the unit's position and returns 0 when nothing was rendered. Movies go
// through the unified mixer, media projects through a fill in the play direction. With `finish`
// false a media block stays as the fill left it, without level shift and reversal.
int32_t RenderArrangementBlock(PlayUnit* unit, bool finish, int32_t meterIndex) {
  ProjektInfo* projekt = unit ? unit->pu_Project : nullptr;
  if (!projekt) return 0;
  // A block length of zero keeps the render length that the unit already has.
  if (unit->pu_BlockLength > 0) unit->pu_RenderLength = unit->pu_BlockLength;
  unit->pu_WriteOffset = 0;
  if (projekt->pi_Type == PROJEKT_MOVIE) {
    const int32_t rendered = RenderUnifiedBlock(unit, meterIndex);
    // The MIDI objects play along, block by block (nothing while MIDI does not play).
    if (rendered && unit->pu_IsFirstUnit) PlayMovieMidiBlock(projekt, unit, unit->pu_RenderLength);
    return rendered;
  }
  if (projekt->pi_Type != PROJEKT_MEDIA || !GetMixMaster(projekt)) return 0;
  const bool reverse = projekt->pi_PlaySwitches & PLAYMODE_REVERSE;
  if (!(reverse ? FillMediaBackward(unit) : FillMediaForward(unit))) return 0;
  if (!finish) return 1;
  // A media file plays at the level of the movies around it.
  int32_t shiftBits = 0;
  // The first movie in the program's list sets the level. Without a movie the shift stays 0.
  if (ProgramBase* base = SampleBase)
    for (ProjektInfo* movie : ProjektsIn(&base->sb_PLProjektList)) {
      shiftBits = movie->pi_ShiftBits;
      break;
    }
  ShiftBlockDown(unit, projekt, shiftBits);
  // The length goes in as 16-bit samples, hence the bytes halved: 32768 bytes are 16384 samples.
  if (reverse) ReverseSampleBlock(OUTPUT_FORMAT_INT16, unit->pu_Buffer, unit->pu_BufferLength / 2, unit->pu_Channels);
  return 1;
}

// Sets a unit up as if a device had given it a buffer. All checks come before the first write, so
// a refused unit is unchanged. An empty range is accepted here.
bool PrepareUnitWithoutDevice(PlayUnit* unit, ProjektInfo* projekt, int32_t start, int32_t end, int32_t block,
                              uint32_t flags) {
  if (!unit || !projekt || block <= 0 || end < start) return false;
  const bool movie = projekt->pi_Type == PROJEKT_MOVIE;
  int32_t channels = 2;
  if (!movie) {
    const SampleInfo* first = GetTrackAtIndex(projekt, 0);
    if (projekt->pi_Type != PROJEKT_MEDIA || !first) return false;
    // Anything but one channel is treated as stereo.
    channels = first->si_Channels == 1 ? 1 : 2;
  }
  const size_t bytes = static_cast<size_t>(block) * channels * 2;
  // Must run before the shared buffers are fetched below, since growing them can move them.
  if (movie && !EnsureAudioBlockBuffers(block)) return false;
  // The device buffer, and for a media project a track buffer for each of
  // its tracks behind it.
  const size_t trackBytes =
      movie ? 0 : static_cast<size_t>(MediaTrackBufferBytes(std::max(1, projekt->pi_SampleInfos), block, channels));
  // Zeroed and sized once: 8192 stereo frames take 32768 bytes. The unit's pointers lead into this
  // vector, so resizing it later would leave them dangling.
  unit->pu_OwnBuffers.assign(bytes + trackBytes, 0);
  unit->pu_Buffer = unit->pu_OwnBuffers.data();
  unit->pu_FinalBuffer = movie ? GetMixBusBuffer() : nullptr;
  unit->pu_MixBuffer = movie ? GetTrackMixBuffer() : nullptr;
  // For media the track buffers begin right behind the output block in the same allocation.
  unit->pu_TrackBuffer = movie ? GetObjectBuffer() : unit->pu_OwnBuffers.data() + bytes;
  unit->pu_TrackBufferLength = movie ? 0 : static_cast<int32_t>(trackBytes);
  unit->pu_Project = projekt;
  unit->pu_IsFirstUnit = true;
  unit->pu_Channels = channels;
  unit->pu_BytesPerSample = 2;
  unit->pu_FirstTrack = 0;
  unit->pu_TrackEnd = projekt->pi_SampleInfos;
  unit->pu_OutputFormat = OUTPUT_FORMAT_INT16;
  unit->pu_EndState = 0;
  unit->pu_ProjectFlags = PLAYMODE_ONCE;
  unit->pu_Flags = flags;
  unit->pu_BlockLength = unit->pu_RenderLength = block;
  unit->pu_BufferLength = static_cast<int32_t>(bytes);
  unit->pu_WriteOffset = 0;
  // Rendering and output both start at the range's beginning, so the reported position is right
  // before any block is rendered.
  unit->pu_RenderPosition = unit->pu_RangeStart = unit->pu_OutputPosition = start;
  unit->pu_RangeEnd = end;
  unit->pu_RenderedSamples = 0;
  return true;
}

// Unlike a mixdown, this leaves the new range, the play-once switch and the current playback
// project in place when it returns, because the caller goes on rendering with the unit. They stay
// set also when the preparation fails at the end.
bool PrepareUnitForExport(PlayUnit* unit, ProjektInfo* projekt, int32_t start, int32_t end, uint32_t flags) {
  if (!unit || !projekt || end <= start || projekt->pi_Periods <= 0) return false;
  EndPlaybackForRender();
  WriteModifiedPages(projekt);
  projekt->pi_RangeInfo.ri_Left = start;
  projekt->pi_RangeInfo.ri_Right = end;
  SetCurrentPlaybackProject(projekt);
  projekt->pi_PlaySwitches |= PLAYMODE_ONCE;
  // Two video frames of sound a block.
  VideoStreamInfo stream{};
  // The frame rate of the media wins over the project's. The test below also catches a NaN.
  double rate = ReadProjectReaderInfo(projekt, &stream) ? stream.vsi_FrameRate : projekt->pi_FrameRate;
  if (!(rate > 0.0)) rate = 25.0;
  // 48000 Hz at 25 frames per second gives 3840 frames of sound. A result of 0 is refused by the
  // preparation.
  const int32_t block = static_cast<int32_t>(2.0 * projekt->pi_Periods / rate);
  if (!PrepareUnitWithoutDevice(unit, projekt, start, end, block, flags)) return false;
  if (projekt->pi_Type == PROJEKT_MOVIE) ResetMasterReverb(projekt);
  return true;
}

PlayUnit* TogglePlayOnce(ProjektInfo* projekt) {
  // Without a unit the project's switch is left alone too, so the two cannot drift apart here.
  PlayUnit* unit = FindPlayUnitOfProject(projekt);
  if (!unit) return nullptr;
  projekt->pi_PlaySwitches ^= PLAYMODE_ONCE;
  // Copies the one bit and keeps the unit's other flags, so a playing unit follows the change.
  unit->pu_ProjectFlags = (unit->pu_ProjectFlags & ~PLAYMODE_ONCE) | (projekt->pi_PlaySwitches & PLAYMODE_ONCE);
  return unit;
}

int32_t GetUnitOutputPosition(const PlayUnit* unit) { return unit ? unit->pu_OutputPosition : 0; }

int32_t ExportMovieToWave(ProjektInfo* projekt, const char* path, bool mono, int32_t start, int32_t length) {
  // Start and length change places between the two functions; both are int32_t, so a mix-up would
  // compile.
  return RenderMovieToFile(projekt, path, length, mono, start);
}

int32_t RenderMovieToFile(ProjektInfo* projekt, const char* path, int32_t length, bool mono, int32_t start) {
  if (!projekt) return 0;
  // Length is limited to the movie's size, and an empty result ends the export before a file is
  // touched.
  const int32_t n = std::min(projekt->pi_Size, length);
  if (n <= 0) return 0;
  const int32_t from = start < 0 ? 0 : start;
  // One video frame of sound a block; the program's mixdown block length
  // is not touched.
  if (!(projekt->pi_FrameRate > 0.0) || projekt->pi_Periods <= 0) return 0;
  // 48000 Hz at 25 frames per second gives blocks of 1920.
  const int32_t block = std::max(1, static_cast<int32_t>(projekt->pi_Periods / projekt->pi_FrameRate));
  // A stretched movie plays longer or shorter than its arrangement.
  const double factor = AudioProjectTempoFactor(projekt);
  // With a factor of 2.0, 96000 arrangement samples play as 48000 frames. A factor of zero or less
  // counts as unstretched.
  const double playing = factor > 0.0 ? n / factor : n;
  // Written so that a NaN fails as well, and so that the conversion to int32_t below stays in
  // range.
  if (!(playing >= 1.0 && playing < 2147483647.0)) return 0;
  // The options hold a pointer to this record, so it has to live until the render returns.
  const MovieWaveInfo info(projekt, projekt->pi_BPM, true);
  WaveRenderOptions options;
  options.info = &info;
  return RenderMovieRangeToWave(projekt, path, from, from + n, static_cast<int32_t>(playing), mono, true, 0, block,
                                options);
}

void StereoToMono16(int16_t* buffer, int32_t bytes) {
  // Works in place because the read index 2i is never behind the write index i: L0 R0 L1 R1
  // becomes L0 L1. Only the first half of the buffer is meaningful afterwards.
  for (int32_t i = 0; i < bytes / 4; ++i) buffer[i] = buffer[2 * i];
}

bool MakeUniqueFileName(std::string& path, const char* extension) {
  const std::string base = path;
  for (int32_t number = 0; number < 100; ++number) {
    // "take" with ".wav" tries take0.wav, take1.wav and on to take99.wav. If all exist, the path
    // keeps its base name.
    std::string candidate = base + std::to_string(number) + (extension ? extension : "");
    if (!FileExists(candidate.c_str())) {
      path = candidate;
      return true;
    }
  }
  return false;
}

int32_t OpenRealtimeWave(ProjektInfo* projekt, PlayUnit* unit, const char* folder) {
  if (!projekt || !unit || !folder) return -1;
  // A recording that is still open on this unit is finished first, before the same file name can
  // be used again.
  CloseRealtimeWave(unit);
  auto file = std::make_unique<RealtimeWaveFile>();
  file->path = std::string(folder);
  if (!file->path.empty() && file->path.back() != '/') file->path += '/';
  file->path += kRealtimeWaveName;
  file->rate = projekt->pi_Periods > 0 ? projekt->pi_Periods : 48000;
  if (!BeginPcm16Wave(file->writer, file->path.c_str(), file->rate, 2)) return -1;
  file->start = unit->pu_RenderPosition;
  // From here the unit owns the file through a raw pointer until CloseRealtimeWave takes it back.
  // On the failure above, the unique_ptr frees it.
  unit->pu_RealtimeWaveFile = file.release();
  return 0;
}

bool WriteRealtimeWave(PlayUnit* unit, const void* data, int32_t bytes) {
  RealtimeWaveFile* file = unit ? unit->pu_RealtimeWaveFile : nullptr;
  if (!file || file->lost || !data || bytes <= 0) return false;
  const int64_t free = AudioFreeDiskBytes(file->path.c_str());
  // The reserve must remain free after the block; an unknown amount of space does not stop the
  // recording.
  if ((free >= 0 && free <= bytes + kRealtimeWaveReserve) || !file->writer.Write(data, static_cast<size_t>(bytes))) {
    // A recording with a hole is no recording of the session: stop here and
    // let the close say so instead of reporting it saved.
    file->lost = true;
    TraceLog("%s(%ld) Real-time wave: block not written, recording stopped\n", "OUTPUT",
             static_cast<long>(__LINE__));
    return false;
  }
  file->dataBytes += bytes;
  return true;
}

// Returns 1 when nothing was open, 0 for a complete recording and -1 when blocks were lost or the
// file could not be finished.
int32_t CloseRealtimeWave(PlayUnit* unit) {
  RealtimeWaveFile* file = unit ? unit->pu_RealtimeWaveFile : nullptr;
  if (!file) return 1;
  // Cleared before the file is finished, so a second close finds nothing and returns 1.
  unit->pu_RealtimeWaveFile = nullptr;
  std::unique_ptr<RealtimeWaveFile> owned(file);
  // What was recorded up to a lost block is kept, but the close says that the
  // session is not all there.
  const bool finished = file->writer.End() && file->writer.Commit();
  // A frame is two 16-bit samples, so 192000 bytes are reported as 48000 frames. A file that was
  // not committed is not reported.
  if (finished)
    KeepRealtimeWave(file->path, !file->lost, file->start, static_cast<int32_t>(file->dataBytes / 4), file->rate);
  return finished && !file->lost ? 0 : -1;
}
