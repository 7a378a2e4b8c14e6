// The one entry every consumer of a movie's sound calls per device buffer,
// and what stands on it: the real-time wave file ("MixToFile.wv") that
// records playback, and the mixdown of a movie's range into a wave file.
//
// Files are written crash-safely: into a new file beside the target that is
// fsync'ed and renamed over it only when the whole render succeeded, so a
// failed or cancelled render leaves no partial file and the target as it
// was.
#pragma once

#include <cstdint>
#include <string>

struct PlayListEntry;
struct PlayUnit;
struct ProjektInfo;

// Frames of a mixdown block.
extern int32_t MixdownBlockLength;
// The name of the real-time wave file, in the folder the caller chooses.
constexpr const char* kRealtimeWaveName = "MixToFile.wv";
// The file dialog's filters of wave files and of media project files.
constexpr const char* kWaveFileFilter = "Wave files (*.wav)|*.wav|All files (*.*)|*.*||";
constexpr const char* kProjectFileFilter = "HD-Projects (*.hdp)|*.hdp|All files (*.*)|*.*||";
// Room a real-time wave file keeps free on its drive beyond each block.
constexpr int64_t kRealtimeWaveReserve = 102400;

// One block of the unit's project: a movie through the unified output, a
// media project through its own renderer (with `finish`, shifted into the
// device buffer and reversed when it plays backwards). The block is
// pu_BlockLength frames when set. 1 rendered, 0 failed.
int32_t RenderArrangementBlock(PlayUnit* unit, bool finish, int32_t meterIndex);
// Sets a unit up to render [start, end) of the project once without a device,
// `block` frames a block, with buffers of its own (a movie also uses the
// program-wide mix buffers, grown to the block). False for a project that
// cannot be rendered or without memory.
bool PrepareUnitWithoutDevice(PlayUnit* unit, ProjektInfo* projekt, int32_t start, int32_t end, int32_t block,
                              uint32_t flags);
// The export engine's unit: playback ends, the project's range becomes
// [start, end), played once, and the project the current one of playback;
// blocks of two video frames at the rate of the project's video reader
// (without one the project's frame rate, else 25 frames a second). The caller gives
// the range and switches back. False when the unit cannot be prepared.
bool PrepareUnitForExport(PlayUnit* unit, ProjektInfo* projekt, int32_t start, int32_t end, uint32_t flags);
// Toggles play-once of the project and of the unit that plays it; that unit,
// or null when none plays the project (then nothing changes).
PlayUnit* TogglePlayOnce(ProjektInfo* projekt);
int32_t GetUnitOutputPosition(const PlayUnit* unit);

// Mixdown kinds.
constexpr int32_t MIXDOWN_REPLACE = 0;
constexpr int32_t MIXDOWN_RENDER_ONLY = 1;
constexpr int32_t MIXDOWN_REPLACE_AUDIO = 2;

// The mixdown as the user starts it: the range (the whole movie from its
// first object to the end of its last, written into the range; or the
// movie's range, an empty one widened towards the objects), a file name
// asked for in the file dialog (a unique name proposed in the folder of the
// last mixdown), then MixdownToFile. A movie with MIDI objects asks first,
// since those stay as they are. Wave export: type 1 into a ".WAV". 1 on
// success; 0 without objects, when cancelled, or when the mixdown fails.
int32_t MixdownCommand(ProjektInfo* projekt, int32_t type, bool wholeMovie, bool asWaveExport);
// Mixes [start, end) of the movie through its mixer into a 16-bit stereo
// wave file. Render only: the file is `path`. Types 0 and 2 make a media
// project of it instead: `path` with the extension ".HDP" and its sound in
// the ".WAV" beside it; the objects of the mixed tracks inside the range
// (type 2: the sound objects only) give way to one object of the mix at
// `start` on `track` (-1: the first free one), and one undo step brings the
// movie back. 1 on success; 0 when refused (no range, no mixer, not enough
// free room, the folder cannot be written, overwrite declined) or when the
// render failed or was cancelled part-way, which leaves no new file and the
// movie as it was.
int32_t MixdownToFile(ProjektInfo* projekt, const char* path, int32_t type, int32_t start, int32_t end,
                      int32_t track);
// The movie's sound from `start` (-1: 0) for at most `length` frames into a
// 16-bit wave file with the movie's information chunks (MovieWaveInfo);
// mono keeps the left channel. 1 or 0.
int32_t ExportMovieToWave(ProjektInfo* projekt, const char* path, bool mono, int32_t start, int32_t length);
// The render of the export: blocks of one video frame, the movie's playing
// length (its stretch applied). 0 when nothing is to be rendered, the movie
// has no frame rate or the render fails; the movie's range, play switches
// and MixdownBlockLength are as before on every way out.
int32_t RenderMovieToFile(ProjektInfo* projekt, const char* path, int32_t length, bool mono, int32_t start);
// The information chunks of a new wave file of a movie's sound, kept in a
// record of their own so that the movie keeps its texts and tempo record:
// the creating software and the date (with `movieTexts` over the movie's own
// texts and tempo record), and `tempo` when the movie has tempo objects.
class MovieWaveInfo {
 public:
  MovieWaveInfo(ProjektInfo* movie, double tempo, bool movieTexts);
  ~MovieWaveInfo();
  MovieWaveInfo(const MovieWaveInfo&) = delete;
  MovieWaveInfo& operator=(const MovieWaveInfo&) = delete;
  // Texts (RiffInfoText) and tempo record in the project's members.
  ProjektInfo* Record() const { return record_; }

 private:
  ProjektInfo* record_;
};

// What a render into a wave file does besides the samples.
struct WaveRenderOptions {
  // Written behind the samples; none when null.
  const MovieWaveInfo* info = nullptr;
  // The flags the movie's effect chains are started and stopped with around
  // the render.
  uint32_t effectStartFlags = 0;
  uint32_t effectStopFlags = 0;
};

// Ends playback and closes every play unit, so that no device renders while
// a mixdown or an export takes the movie over.
void EndPlaybackForRender();
// Writes the edited sample pages the render will read back to their files:
// every file-backed source of a movie's objects, or all tracks of a media
// project kept in a file.
void WriteModifiedPages(ProjektInfo* projekt);

// The render under all of them: `frames` output frames of the movie's
// [start, end) in blocks of `block` frames (0: MixdownBlockLength) into a new
// wave file put in place only when all of it was written. `reserve` bytes
// more must be free beside the samples; an existing file is replaced only
// after the overwrite question when `askOverwrite`. Playback ends first. 1
// or 0.
int32_t RenderMovieRangeToWave(ProjektInfo* projekt, const char* path, int32_t start, int32_t end, int32_t frames,
                               bool mono, bool askOverwrite, int64_t reserve, int32_t block = 0,
                               const WaveRenderOptions& options = {});
// Keeps the left value of every 16-bit stereo frame, in place.
void StereoToMono16(int16_t* buffer, int32_t bytes);
// Appends a number 0..99 to `path` (before `extension`, which the result
// carries) until no such file exists; false after 100.
bool MakeUniqueFileName(std::string& path, const char* extension = "");

// The real-time wave file of a unit: opened in `folder` when playback of a
// movie starts, one block written after each render, finished at the stop.
// Open: 0 success, -1 when the file cannot be made.
int32_t OpenRealtimeWave(ProjektInfo* projekt, PlayUnit* unit, const char* folder);
// False once a block could not be written (no room, write error): the file
// then stops growing and its close reports the loss.
bool WriteRealtimeWave(PlayUnit* unit, const void* data, int32_t bytes);
// Puts the file in place with what was recorded and asks what becomes of it
// (KeepRealtimeWave); 0 when complete, -1 when a block was lost or the file
// could not be finished, 1 without an open file.
int32_t CloseRealtimeWave(PlayUnit* unit);
// The user's choice for a finished recording: delete it, or give it a name
// (".WAV") and keep it, or load it into the active movie at `position`.
// Without an answer, or when a name is cancelled, an overwrite declined or
// the move fails, the recording stays where it is. A name that a loaded
// media project reads is not written over: the first free numbered name is
// taken instead.
void KeepRealtimeWave(const std::string& recording, bool complete, int32_t position, int32_t frames, int32_t rate);
// The media project of the last mixdown into a movie and, while the program
// option of remembering it is on, its object; null when none was made or it
// is no longer loaded or in a movie.
ProjektInfo* LastMixdownProjekt();
PlayListEntry* LastMixdownObject();
// A media project over a 16-bit stereo wave this program wrote: `name` in
// `folder` (its ".WAV" is the sound), `frames` long; null when it cannot be
// opened.
ProjektInfo* OpenRenderedWave(const std::string& folder, const std::string& name, int32_t frames, int32_t rate,
                              double tempo);
