// Transitions between the objects of a track: the value record of one
// transition (its kind, lengths and file), read from the objects around a
// cut and written back onto them, and the operations that put transitions
// onto a movie and change their lengths.
//
// How a transition looks on the objects: the left object's end lies the
// overlap after the right object's start (a negative overlap is a gap); the
// left object's fade-out is its ple_EndOffset, the right one's fade-in its
// ple_StartOffset; a transition with a file (plug-in, alpha video, 3D) has a
// transition object between the two that spans exactly the overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;

// Kinds of a transition.
constexpr int32_t TRANS_CUT = 0;
constexpr int32_t TRANS_FADE_IN = 1;
constexpr int32_t TRANS_FADE_OUT = 2;
constexpr int32_t TRANS_CROSSFADE = 3;
constexpr int32_t TRANS_THRU_BLACK = 4;
constexpr int32_t TRANS_PLUGIN = 5;
constexpr int32_t TRANS_ALPHA = 6;
constexpr int32_t TRANS_3D = 7;
constexpr int32_t TRANS_3D_SERIES = 8;
constexpr int32_t TRANS_USER_PRESET = 9;

// A length that takes the kind's default.
constexpr int32_t kTransitionLengthDefault = static_cast<int32_t>(0x80000000u);
constexpr int32_t kTransitionTextSize = 260;
// Sample rate of the lengths without a movie.
constexpr int32_t kTransitionRateWithoutMovie = 44100;
// The program's default sample rate (the 3D default length without a movie).
constexpr int32_t kTransitionDefaultSampleRate = 48000;

// ple_ViewFlags: the intro mark (the object's own start transition is meant).
constexpr uint32_t PLEV_INTRO_MARK = 0x80000000u;
// ple_Flags bits of transition objects and their neighbours.
constexpr uint32_t PLE_TRANS_DIR = 0x2000;
constexpr uint32_t PLE_TRANS_REVERSE = 0x4000;
constexpr uint32_t PLE_ALPHA_TRANSITION = 0x1000000;
// ple_Flags2 orientation bits of a transition object.
constexpr uint32_t PLE2_TRANS_ORIENT1 = 0x20000;
constexpr uint32_t PLE2_TRANS_ORIENT2 = 0x40000;
// ple_StateFlags.
constexpr uint32_t PLES_TRANSITION_FOCUS = 0x400;
constexpr uint32_t PLES_TRANSITION_APPLIED = 0x2000;

// The stored transition record of a preset file (304 bytes, little-endian).
constexpr int32_t kStoredTransitionSize = 304;
constexpr double kStoredLengthUnset = 1.7976931348623157e308;
struct StoredTransition {
  int32_t kind = TRANS_USER_PRESET;
  double overlapMs = kStoredLengthUnset;
  double alphaStartMs = 0.0;
  char path[kTransitionTextSize] = {};
  uint32_t directionBits = 0;
  double fadeInMs = kStoredLengthUnset;
  double fadeOutMs = kStoredLengthUnset;
};
// Reads the 304 bytes; false for a short buffer.
bool ReadStoredTransition(const uint8_t* bytes, int32_t size, StoredTransition* out);

// The owner calls of a transition object's parameter block (the plug-in
// host sets them); without them the record keeps no block.
struct TransitionBlockCalls {
  void* (*duplicate)(const void* block) = nullptr;
  void (*release)(void* block) = nullptr;
  // A block from the bytes a preset keeps (null when refused), and a
  // block's bytes for a preset.
  void* (*fromBytes)(const uint8_t* bytes, size_t size) = nullptr;
  bool (*toBytes)(const void* block, std::vector<uint8_t>* bytes) = nullptr;
};
void SetTransitionBlockCalls(const TransitionBlockCalls& calls);
// Through the calls; null or false without them.
void* TransitionBlockFromBytes(const uint8_t* bytes, size_t size);
bool TransitionBlockToBytes(const void* block, std::vector<uint8_t>* bytes);

class CTransitionInfo {
 public:
  CTransitionInfo();
  CTransitionInfo(const CTransitionInfo& other);
  CTransitionInfo& operator=(const CTransitionInfo& other);
  // From a stored record (or none), taking the parameter block over; the
  // preset header's frame rate converts the alpha lengths.
  CTransitionInfo(const StoredTransition* stored, void* block, ProjektInfo* movie, double presetFrameRate);
  virtual ~CTransitionInfo();

  void Reset();
  void Clear();
  void Copy(const CTransitionInfo& other);
  bool IsEqual(const CTransitionInfo& other) const;

  bool SetType(int32_t kind, const char* path);
  bool SetStandardType(int32_t index);
  bool ReadFromObject(PlayListEntry* object);
  bool ReadFromNeighbours(PlayListEntry* left, PlayListEntry* right, PlayListEntry* transition);

  int32_t GetDefaultFadeLength(ProjektInfo* movie) const;
  int32_t GetDefaultOverlapLength(ProjektInfo* movie);
  int32_t GetDefaultLength(ProjektInfo* movie);
  int32_t AlphaFileLength(ProjektInfo* movie);
  int32_t ThreeDDefaultLength(ProjektInfo* movie) const;
  int32_t GetLength(ProjektInfo* movie);
  static int32_t GetMaxTransitionLength(ProjektInfo* movie, PlayListEntry* object);
  int32_t GetEffectiveLength(ProjektInfo* movie, PlayListEntry* object, int32_t requested, bool* useRecordLengths);

  bool ResolveName();
  bool LocateInFileList();
  bool IsPresetFile();
  bool ReadFileFromObject(PlayListEntry* transition);
  static bool Is3DTransitionObject(const PlayListEntry* object);

  bool ApplyToObject(PlayListEntry* object, int32_t requested, bool redraw);
  void GetPreviewRange(ProjektInfo* movie, PlayListEntry* object, bool intro, int32_t* start, int32_t* end);

  int32_t ti_Kind;
  int32_t ti_FadeOutLength;
  int32_t ti_FadeInLength;
  int32_t ti_OverlapLength;
  int32_t ti_AlphaStartOffset;
  int32_t ti_CachedFileLength;
  char ti_Name[kTransitionTextSize];
  char ti_Path[kTransitionTextSize];
  int32_t ti_ListIndex;
  int32_t ti_PresetState;
  void* ti_EffectRecord;
  uint32_t ti_DirectionBits;

 private:
  bool ApplyIntro(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool useRecordLengths);
  bool ApplyBetween(ProjektInfo* movie, PlayListEntry* left, PlayListEntry* right, int32_t length,
                    bool useRecordLengths);
  bool ApplyOutro(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool useRecordLengths);
};

// The sample rate of the lengths: the movie's, 44100 without one.
int32_t TransitionSampleRate(const ProjektInfo* movie);

// Transition objects.
bool IsTransitionObjectEntry(const PlayListEntry* object);
uint32_t GetTransitionDirectionBits(const PlayListEntry* object);
PlayListEntry* SetTransitionDirectionBits(PlayListEntry* object, uint32_t bits);
PlayListEntry* CreateTransitionObject(PlayListEntry* left, PlayListEntry* right, int32_t length, const char* path,
                                      const void* block, uint32_t bits);
PlayListEntry* InsertTransitionFileObject(ProjektInfo* movie, int32_t start, int32_t length, int32_t track,
                                          const char* path);

// Operations on a movie's objects.
bool SetObjectTransition(ProjektInfo* movie, PlayListEntry* object, CTransitionInfo* record, bool intro);
bool SetTransitionBetweenObjects(ProjektInfo* movie, PlayListEntry* object, int32_t index, bool preview);
bool SetTransitionForAllObjects(ProjektInfo* movie, PlayListEntry* source);
// A random transition at every cut (a crossfade into the first object and
// after the last one); `random` gives numbers 0 .. 32767 (rand when empty).
bool SetRandomTransitionForAllObjects(ProjektInfo* movie, PlayListEntry* object, int (*random)() = nullptr);
// A menu index: mostly a cut, fade, plug-in or preset (of `count` = V + P + 3),
// now and then (15 in 100) one of the `threeD` 3D files after the `alpha` alpha videos.
int32_t RandomTransitionIndex(int32_t count, int32_t alpha, int32_t threeD, int (*random)() = nullptr);
bool SetObjectTransitionLength(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool redraw);
bool SetTransitionLengthBefore(ProjektInfo* movie, PlayListEntry* object, int32_t length, CTransitionInfo* record,
                               bool redraw);
bool SetTransitionLengthForAllObjects(ProjektInfo* movie, int32_t length);
// Object lengths: through the arrangement's length edit (the objects after
// the object follow it); a video object only when forced.
bool SetObjectLength(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool redraw, bool force);
// Every object of the first track but the transition objects, last to first.
bool SetAllObjectsLength(ProjektInfo* movie, int32_t length);
// The object's length scaled by the factor, keeping the part it overlaps
// its successor by as it is (at least one frame).
bool ScaleObjectLength(ProjektInfo* movie, PlayListEntry* object, double factor, bool redraw, bool force);
int32_t GetObjectTransitionLength(ProjektInfo* movie, PlayListEntry* object);
int32_t GetObjectTransitionKind(PlayListEntry* object, int32_t* listIndex);
int32_t GetTransitionOverlapBefore(ProjektInfo* movie, PlayListEntry* object);
// The transition focus (PLES_TRANSITION_FOCUS) of a movie shown in a
// timeline: on the object before the transition the object starts with.
void SetTransitionFocus(ProjektInfo* movie, PlayListEntry* object);
PlayListEntry* GetTransitionFocusObject(ProjektInfo* movie);
// Plays the range around the transition once, the start and end markers
// moved there for the time and put back when playback ends.
bool ShowTransitionPreview(CTransitionInfo* record, PlayListEntry* object, bool intro);

// A transition file (plug-in, preset, alpha video, 3D file) after the object,
// or at its start while it carries the intro mark.
bool ApplyTransitionFileToObject(ProjektInfo* movie, PlayListEntry* object, const char* path);

// The two objects that form a transition in a range of a track, as the
// mouse finds them: the outgoing object O (ending first) and the incoming
// object I, each with its track index and the object aligned below it.
struct TransitionPair {
  PlayListEntry* outgoing = nullptr;
  int32_t outgoingTrack = -1;
  PlayListEntry* outgoingBelow = nullptr;
  PlayListEntry* incoming = nullptr;
  int32_t incomingTrack = -1;
  PlayListEntry* incomingBelow = nullptr;
};
TransitionPair FindTransitionPair(ProjektInfo* movie, int32_t track, int32_t from, int32_t to);
// Around a position, `tolerance` samples either side and `extra` more to the right.
TransitionPair FindTransitionObjectsAt(ProjektInfo* movie, int32_t position, int32_t track, int32_t tolerance,
                                       int32_t extra);
// Both objects found and following each other on one track.
bool IsOnTransition(ProjektInfo* movie, int32_t position, int32_t track, int32_t tolerance, int32_t extra);
// The object whose transition lies at the movie's cursor (the start marker),
// for a movie shown in a view: on a storyboard the cell the cursor is in; in
// a timeline the object a transition object under the cursor follows, else
// the object before the cut or fade of the first track at the cursor (to a
// frame); null when there is none.
PlayListEntry* GetTransitionObjectAtCursor(ProjektInfo* movie);
