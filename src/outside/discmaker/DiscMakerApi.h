#pragma once
// The plain C interface of the disc maker library "vorivedi.so" in the program
// folder: the records it exchanges with the program, the program's callback
// table and the names of the library's exports. The program looks every export
// up at each use and skips a missing one.
//
// Every record begins with its size word. Records without addresses are laid
// out byte for byte at their documented offsets; records that carry addresses
// (the init record, the conversion request, the progress record) hold real
// pointers and keep their documented size as the value of their size word,
// which both sides check.
#include <cstddef>
#include <cstdint>

namespace jx::discmaker {

// The size words of the records; a record of another size is refused.
inline constexpr uint32_t kInitRecordSize = 24;
inline constexpr uint32_t kDiscDescriptionSize = 100;
inline constexpr uint32_t kDiscMetricsSize = 40;
inline constexpr uint32_t kLoadRecordSize = 522;
inline constexpr uint32_t kTimeRecordSize = 16;
inline constexpr uint32_t kCallbackTableSize = 196;
inline constexpr uint32_t kConvertInfoSize = 2120;
inline constexpr uint32_t kConvertInfoBufSize = 24;
inline constexpr uint32_t kProgressParmsSize = 16;
inline constexpr uint32_t kContentFormatSize = 88;
inline constexpr uint32_t kEditTabRecordSize = 84;
inline constexpr uint32_t kMoveNotificationSize = 20;

// The oldest library version the program works with.
inline constexpr uint32_t kMinimumLibraryVersion = 0x20006;
// The library's own version.
inline constexpr uint32_t kLibraryVersion = 0x20006;
// The flags the program passes in its init record.
inline constexpr uint32_t kInitFlags = 0x09030088;
// The maker text of the init record.
inline constexpr const char* kDiscMakerText = "KORVA disc maker";

// Disc types (the library uses the program's numbers).
enum DiscType : uint32_t {
  kDiscDvd = 0,
  kDiscVcd = 1,
  kDiscSvcd = 2,
  kDiscMiniDvd = 3,
  kDiscTvJpeg = 4,
  kDiscPcJpeg = 5,
  kDiscHd720 = 6,
  kDiscHd1080 = 7,
  kDiscWmvHd = 8,
  kDiscMultiDisc = 9,
  kDiscMiniHdDvd = 10,
  kDiscTypeCount = 11,
};

// A position or length: format 0 counts ticks of 1/48000 s; any other format
// takes the value as it is (16 bytes).
struct DiscTimeRecord {
  uint32_t format;
  uint32_t reserved;
  int64_t value;
};
static_assert(sizeof(DiscTimeRecord) == kTimeRecordSize && offsetof(DiscTimeRecord, value) == 8);

// The description of a disc (100 bytes).
struct DiscDescription {
  uint32_t cbSize;          // 0: 100
  uint32_t leftObject;      // 4: an object the library may leave on deletion (0: none)
  char name[64];            // 8: the disc name
  uint32_t videoNorm;       // 72: 0 PAL, 1 NTSC
  uint32_t reserved76;      // 76
  uint32_t toolTipsOff;     // 80
  uint32_t tvBorderCrop;    // 84
  uint8_t crop[4];          // 88
  uint32_t colour;          // 92: 0x808080
  uint32_t reserved96;      // 96
};
static_assert(sizeof(DiscDescription) == kDiscDescriptionSize && offsetof(DiscDescription, videoNorm) == 72 &&
              offsetof(DiscDescription, toolTipsOff) == 80 && offsetof(DiscDescription, crop) == 88 &&
              offsetof(DiscDescription, colour) == 92);
// Property masks of SetVideoDiscProp.
inline constexpr uint32_t kDiscPropAll = 0x31;
inline constexpr uint32_t kDiscPropVideoNorm = 0x4;
inline constexpr uint32_t kDiscPropName = 0x1;

// What the library answers about a disc project (40 bytes).
struct DiscMetrics {
  uint32_t cbSize;          // 0: 40
  uint32_t discType;        // 4
  int64_t usedBytes;        // 8
  uint8_t isDiscSizeValid;  // 16
  uint8_t unused17[7];
  int64_t discSize;         // 24
  uint32_t typeOnly;        // 32: 1 when only the disc type is wanted
  uint32_t unused36;
};
static_assert(sizeof(DiscMetrics) == kDiscMetricsSize && offsetof(DiscMetrics, usedBytes) == 8 &&
              offsetof(DiscMetrics, isDiscSizeValid) == 16 && offsetof(DiscMetrics, discSize) == 24 &&
              offsetof(DiscMetrics, typeOnly) == 32);

// The record of a disc project load (522 bytes).
struct DiscLoadRecord {
  char path[260];           // 0: the full path before ".DIP" was put on
  uint8_t marker;           // 260: 63
  uint8_t onDiscEditing;    // 261: 1 for an OnDisc editing restore
  char contentList[260];    // 262
};
static_assert(sizeof(DiscLoadRecord) == kLoadRecordSize && offsetof(DiscLoadRecord, contentList) == 262);
// Modes of LoadVideoDisc.
inline constexpr uint32_t kLoadDiscLoad = 0;
inline constexpr uint32_t kLoadDiscDelete = 2;
// SaveVideoDisc's answer for a path that cannot be written (a read-only medium).
inline constexpr uint32_t kSaveDiscReadOnly = 20;

// What the program's encoder makes (88 bytes).
struct ContentFormat {
  uint32_t cbSize;              // 0: 88
  uint32_t dvdAspect;           // 4: 0 16:9, 1 4:3
  uint32_t dvdFrameSize;        // 8: 0 720 wide, 1 704, 2 352 full height, 3 352 half height
  uint32_t dvdBitrateType;      // 12: 1 variable
  uint32_t dvdAudioFormat;      // 16
  uint32_t dvdAudioChannels;    // 20
  uint32_t dvdAudio96k;         // 24
  uint32_t dvdReserved28;       // 28
  uint32_t reserved32[2];       // 32
  uint8_t generic;              // 40: 1 the generic part holds
  uint8_t reserved41[3];
  uint32_t genEncoderType;      // 44: 1 MPEG, 3 Windows Media
  uint32_t genInterlaced;       // 48
  uint32_t genBitrateType;      // 52
  float genAspect;              // 56
  float genFrameRate;           // 60
  uint32_t genWidth;            // 64
  uint32_t genHeight;           // 68
  uint32_t genAudioFormat;      // 72
  uint32_t genAudioChannels;    // 76
  uint32_t genAudioSampleRate;  // 80
  uint32_t genAudioBits;        // 84
};
static_assert(sizeof(ContentFormat) == kContentFormatSize && offsetof(ContentFormat, generic) == 40 &&
              offsetof(ContentFormat, genEncoderType) == 44 && offsetof(ContentFormat, genAspect) == 56 &&
              offsetof(ContentFormat, genAudioBits) == 84);

// A conversion request (size word 2120).
struct ConvertInfo {
  uint32_t cbSize;           // 2120
  uint32_t resultFlags;      // bit 0: the conversion finished
  const char* targetPath;    // the target file (the source file for a video file)
  uint32_t unused12;
  char* secondPath;          // a second path buffer of 260 characters
  uint32_t sizeQuery;        // nonzero: the size only
  uint32_t sizeValid;        // set with every size answer
  uint32_t unused28;
  int64_t size;              // bytes of the converted movie
  uint32_t fromBuffered40;
  uint32_t fromBuffered44;
  uint8_t unused48[16];
  char fileList[2048];       // the written files, each ended by a zero, closed by an empty one
  int64_t splitPoint;        // the double layer split point; -1 none
};
inline constexpr size_t kConvertFileListSize = 2048;
inline constexpr uint32_t kConvertFinished = 0x1;

// The request of the buffered conversion (size word 24).
struct ConvertInfoBuf {
  uint32_t cbSize;  // 24
  uint32_t value4;
  uint32_t value8;
  uint32_t sizeQuery;
  int64_t size;
};

// Progress: the progress function answers 0 go on, 1 cancel, 3 disc space ran
// out, anything else failure; the message function gets {0, text}.
using ProgressFunction = int32_t (*)(int32_t percent, void* userData);
struct ProgressMessage {
  uint32_t zero;
  const char* text;
};
using MessageFunction = int32_t (*)(const ProgressMessage* message, void* userData);
struct ProgressParms {
  uint32_t cbSize;  // 16
  ProgressFunction progress;
  MessageFunction message;
  void* userData;
};

// A still image made into a short MPEG sequence (slot 17): the picture
// follows its BITMAPINFOHEADER; the request names the target and how long
// the still lasts.
struct StillImageRequest {
  uint32_t ntsc;           // nonzero: 29.97 frames a second, else 25
  char* targetPath;        // its extension becomes "mpg" in this buffer
  uint32_t durationUnit;   // 0 samples at 48000 a second, 1 milliseconds, other: seconds
  int64_t duration;        // not positive: one frame
};

// A path the library asks for (request 13 of slot 16): the program copies
// it with its terminator into the library's buffer.
inline constexpr uint32_t kPathRequestSize = 12;
struct PathRequest {
  uint32_t cbSize;  // 12
  char* buffer;
  uint32_t bufferSize;
};

// The callbacks' small result codes.
enum CallbackResult : int32_t {
  kCbDone = 0,
  kCbFailed = 1,
  kCbUnknownRequest = 2,
  kCbBadRecord = 3,
  kCbCancelled = 4,
  kCbNotAMovie = 5,
  kCbInternalMovie = 9,
  kCbSmartRenderFailed = 10,
};

// The program's callback table: slot k (1 to 48) holds the callback of that
// slot, 0 when empty. Word 0 holds 196.
inline constexpr int kCallbackSlots = 48;
struct CallbackTable {
  uint32_t cbSize;  // 196
  void* slot[kCallbackSlots + 1];  // slot[0] unused
};
// The slots the library calls.
inline constexpr int kSlotGetMovieInfo = 1;
inline constexpr int kSlotConvertMovie = 2;
inline constexpr int kSlotSaveMovie = 3;
inline constexpr int kSlotLoadMovie = 4;
inline constexpr int kSlotShowEncoderSettings = 5;
inline constexpr int kSlotSetChapterInfo = 10;
inline constexpr int kSlotGetChapterInfo = 11;
inline constexpr int kSlotGetChapterData = 12;
inline constexpr int kSlotGetErrorText = 15;
inline constexpr int kSlotShowFrame = 6;
inline constexpr int kSlotMonitorPlayStart = 7;
inline constexpr int kSlotMonitorPlayStop = 8;
inline constexpr int kSlotSetMonitorScan = 9;
inline constexpr int kSlotMediaPlay = 28;
inline constexpr int kSlotEncodeMenu = 21;
inline constexpr int kSlotEncodeAnimatedMenu = 36;
inline constexpr int kSlotGetAudiofileInfo = 25;
inline constexpr int kSlotConvertAudiofile = 44;
inline constexpr int kSlotGetPictureInfo = 45;
inline constexpr int kSlotLoadPicture = 46;
inline constexpr int kSlotCallFuncNr = 16;
inline constexpr int kSlotEncodeStillImage = 17;
inline constexpr int kSlotStartOnDiscEditing = 31;
inline constexpr int kSlotEndOnDiscEditing = 32;
inline constexpr int kSlotDiscTypeChanged = 35;
inline constexpr int kSlotConvertMovieBuffered = 48;

// The callbacks' shapes.
using ConvertMovieCallback = int32_t (*)(void* movie, int32_t kind, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         int32_t, int32_t, int32_t, ConvertInfo* info, ContentFormat* format,
                                         ProgressFunction progress, void* userData, MessageFunction message);
using SaveMovieCallback = int32_t (*)(void* movie, char* pathBuffer);
using LoadMovieCallback = void* (*)(const char* path, int32_t mode, const DiscLoadRecord* record);
using GetErrorTextCallback = const char* (*)(int32_t code);
using EncodeStillImageCallback = int32_t (*)(const void* bitmapHeader, int32_t kind, const StillImageRequest* request,
                                             ProgressFunction progress, void* userData);
using DiscTypeChangedCallback = int32_t (*)();

// A movie's facts (slot 1): 120 bytes.
inline constexpr uint32_t kMovieInfoSize = 120;
struct MovieInfoRecord {
  uint32_t cbSize;          // at least 120 in, 120 out
  char name[64];            // file name without folder and extension
  int32_t chapterCount;     // CHAPTER markers
  DiscTimeRecord length;    // the end of the last object
  uint8_t restoredOnDisc;   // 1: restored by OnDisc editing
  uint8_t reserved89[7];
  int64_t titleFileSize;    // restored movies: the title file's size on the disc
  uint8_t reserved104[12];
  float aspectRatio;
};
static_assert(sizeof(MovieInfoRecord) == kMovieInfoSize && offsetof(MovieInfoRecord, length) == 72 &&
              offsetof(MovieInfoRecord, titleFileSize) == 96 && offsetof(MovieInfoRecord, aspectRatio) == 116);

// One chapter of a movie (slots 10 and 11).
inline constexpr uint32_t kChapterInfoSize = 112;
struct ChapterInfo {
  uint32_t cbSize;               // 112
  char text[68];                 // zero-terminated; 30 characters are read from it
  DiscTimeRecord relPosition;    // the chapter's place in the movie
  DiscTimeRecord length;
  uint32_t flag;                 // non-zero: the library's chapter flag
  uint32_t reserved;
};
static_assert(sizeof(ChapterInfo) == kChapterInfoSize && offsetof(ChapterInfo, relPosition) == 72 &&
              offsetof(ChapterInfo, length) == 88 && offsetof(ChapterInfo, flag) == 104);

// A menu's timing from the library (slots 21 and 36): 112 bytes.
inline constexpr uint32_t kEncodeAnimInfoSize = 112;
struct EncodeAnimInfo {
  uint32_t cbSize;            // at least 112
  uint32_t reserved4;
  DiscTimeRecord videoStart;  // 8
  DiscTimeRecord videoLength; // 24
  DiscTimeRecord audioStart;  // 40
  DiscTimeRecord audioLength; // 56
  uint32_t lengthMode;        // 72: 0 the longer, 1 video, 2 audio
  uint8_t addBackground;      // 76
  uint8_t reserved77[27];
  float aspect;               // 104
  uint8_t loopVideo;          // 108
  uint8_t loopAudio;          // 109
  uint8_t reserved110[2];
};
static_assert(sizeof(EncodeAnimInfo) == kEncodeAnimInfoSize && offsetof(EncodeAnimInfo, lengthMode) == 72 &&
              offsetof(EncodeAnimInfo, aspect) == 104 && offsetof(EncodeAnimInfo, loopVideo) == 108);
// What the menu lies on: word 8 the kind (1: a movie of the program at 12,
// else the path of a media file at 16, null for none).
struct MenuDescription {
  uint32_t cbSize;
  uint32_t reserved4;
  uint32_t kind;
  uint32_t reserved12;
  void* background;
};
using EncodeMenuCallback = int32_t (*)(const char* target, const MenuDescription* menu, const char* soundPath,
                                       const void* menuPicture, const void* alphaPicture, EncodeAnimInfo* info,
                                       ContentFormat* format, ProgressFunction progress, void* userData,
                                       MessageFunction message);

// A frame the library wants drawn into its picture (slots 6 and 23).
struct FrameRequest {
  uint32_t cbSize;
  int32_t left, top, right, bottom;  // where in the picture
  uint32_t reserved20;
  DiscTimeRecord position;           // 24
  void* header;                      // the picture's BITMAPINFOHEADER (24 bits)
  void* bits;                        // its pixels
};
static_assert(offsetof(FrameRequest, position) == 24 && offsetof(FrameRequest, header) == 40);
// A preview the library wants played in its window (slot 7); the program
// tells it what happens through the function: (1, 1, 1) while playing,
// (1, 0, 0) at the stop, (1, 3, index) when a chapter is crossed.
using MonitorNotifyFunction = int32_t (*)(int32_t one, int32_t event, int32_t value, void* userData);
struct MonitorRecord {
  uint32_t cbSize;
  int32_t left, top, right, bottom;
  uint32_t reserved20;
  DiscTimeRecord start;  // 24
  DiscTimeRecord end;    // 40
  MonitorNotifyFunction notify;
  void* userData;
};
static_assert(offsetof(MonitorRecord, start) == 24 && offsetof(MonitorRecord, end) == 40 &&
              offsetof(MonitorRecord, notify) == 56);
// The scan request (slot 9): word 1 the direction (0 forward, 1 backward),
// word 2 the stop flag (0 starts scanning).
struct ScanRequest {
  uint32_t reserved0;
  uint32_t direction;
  uint32_t stop;
};
using MonitorPlayStartCallback = int32_t (*)(void* movie, const MonitorRecord* record);
using MonitorPlayStopCallback = int32_t (*)();
using SetMonitorScanCallback = int32_t (*)(const ScanRequest* request);

// A picture file's facts (slot 45) and the buffers it is loaded into (slot 46).
struct PictureInfoAnswer {
  uint32_t cbSize;
  uint32_t imageSize;  // as the picture's header stores it (may be 0)
  int32_t width;
  int32_t height;      // negative for top-down pictures
};
struct PictureBuffers {
  uint32_t cbSize;
  uint32_t reserved4;
  void* header;  // room for the header and its colour part
  void* bits;    // room for the pixels
};
// A sound file's facts (slot 25).
struct AudioInfoAnswer {
  uint32_t cbSize;
  uint32_t sampleRate;   // 4
  DiscTimeRecord length; // 8
};
static_assert(offsetof(AudioInfoAnswer, length) == 8);
using GetAudiofileInfoCallback = int32_t (*)(const char* path, AudioInfoAnswer* answer);

// What the program tells of a video file (slot 22): its picture's size, its
// frame rate and its length (a record of format 1 in milliseconds).
struct VideoFileAnswer {
  uint32_t cbSize;
  int32_t width;          // 4: the frame rectangle's right edge
  int32_t height;         // 8: its bottom edge
  float frameRate;        // 12
  DiscTimeRecord length;  // 16
};
static_assert(offsetof(VideoFileAnswer, frameRate) == 12 && offsetof(VideoFileAnswer, length) == 16 &&
              sizeof(VideoFileAnswer) == 32);
inline constexpr int kSlotGetVideofileInfo = 22;
using GetVideofileInfoCallback = int32_t (*)(const char* path, VideoFileAnswer* answer);
inline constexpr int kSlotGetVideofileFrame = 23;

using ShowFrameCallback = int32_t (*)(void* movie, FrameRequest* request);
using GetPictureInfoCallback = int32_t (*)(const char* path, PictureInfoAnswer* answer);
using LoadPictureCallback = int32_t (*)(const char* path, PictureBuffers* buffers);

using GetMovieInfoCallback = int32_t (*)(void* movie, MovieInfoRecord* record);
using ChapterInfoCallback = int32_t (*)(void* movie, int32_t index, ChapterInfo* info);
using GetChapterDataCallback = uint32_t (*)(void* movie, int32_t index);
using CallFuncNrCallback = int32_t (*)(int32_t request, void* argument);

// The init record (size word 24).
struct InitRecord {
  uint32_t cbSize;                // 24
  const CallbackTable* callbacks;
  const char* displayName;        // null when the program has none
  const char* makerText;          // kDiscMakerText
  uint32_t reserved;
  uint32_t flags;                 // kInitFlags
};

// The record of HideEditTab (84 bytes).
struct EditTabRecord {
  uint32_t cbSize;       // 84
  uint32_t reserved4;
  void* movie;           // the movie the edit tab had, or null
  uint8_t reserved[56];
  uint8_t discChanged;   // nonzero: the disc project was changed in the edit tab
  uint8_t reserved81[3];
};

// What ShowEditTabExtForMode shows: the disc and the active movie.
struct EditTabView {
  uint32_t disc;
  void* movie;
  int32_t minusOne;  // -1
};

// A movie handed to the library is the address of the program's movie record.
using DiscHandle = uint32_t;

}  // namespace jx::discmaker

// The exports, each looked up by name.
extern "C" {
using InitDMDLLFn = int32_t (*)(const jx::discmaker::InitRecord* record);
using GetDllVersionNrFn = uint32_t (*)();
using SetTempDirFn = int32_t (*)(const char* folder);
using CreateVideoDiscFn = jx::discmaker::DiscHandle (*)(const jx::discmaker::DiscDescription* description);
using GetVideoDiscPropFn = int32_t (*)(jx::discmaker::DiscHandle disc, jx::discmaker::DiscDescription* description);
using SetVideoDiscPropFn = int32_t (*)(jx::discmaker::DiscHandle disc, const jx::discmaker::DiscDescription* description,
                                       uint32_t mask);
using SetDiscTypeFn = void (*)(jx::discmaker::DiscHandle disc, uint32_t type);
using QueryDiscMetricsFn = int32_t (*)(jx::discmaker::DiscHandle disc, jx::discmaker::DiscMetrics* metrics);
using HideEditTabFn = void (*)(jx::discmaker::EditTabRecord* record);
using DMDLLNotificationFn = void (*)(int32_t code, const void* record);
using AddMovieToDiscFn = int32_t (*)(jx::discmaker::DiscHandle disc, void* movie);
using RemoveMovieFromDiscFn = int32_t (*)(jx::discmaker::DiscHandle disc, void* movie);
using LoadVideoDiscFn = void (*)(jx::discmaker::DiscHandle disc, const char* path, uint32_t mode,
                                 const jx::discmaker::DiscLoadRecord* record);
using SaveVideoDiscFn = int32_t (*)(jx::discmaker::DiscHandle disc, const char* path);
using GetWorkStateFn = int32_t (*)();
using CallFunctionFn = void (*)(int32_t code, void* movie, int32_t argument);
using DeleteVideoDiscFn = void (*)(jx::discmaker::DiscHandle disc, jx::discmaker::DiscDescription* description);
using ExitDMDLLFn = void (*)();
using ShowEditTabExtForModeFn = int32_t (*)(void* window, jx::discmaker::DiscHandle disc, int32_t zero,
                                            const jx::discmaker::EditTabView* view, uint32_t mode, int32_t extra);
// Authoring (the library's own addition for the program's burn step): writes
// the disc of the handle into a folder (DVD types) or an image (the others).
using AuthorVideoDiscFn = int32_t (*)(jx::discmaker::DiscHandle disc, const char* target);
// Authoring as AuthorVideoDisc, told to the program as it goes: the message
// function gets the text of each step ("Converting movie 1 of 2", "Making the
// disc menu", "Authoring the disc", "Writing the disc image"), the progress
// function the share of the whole authoring done in percent, rising to 100,
// while a movie converts (through the conversion's own progress) and while a
// tool runs (its start, asked again and again until it ends). An answer of 1
// cancels: the conversion running ends, the tool running is stopped, the
// library's work folder goes and the target is removed as far as this
// authoring wrote it, and 4 is answered; any other nonzero answer fails the
// authoring (1). A null record, or one whose size word is not 16, authors
// without telling.
using AuthorVideoDiscWithProgressFn = int32_t (*)(jx::discmaker::DiscHandle disc, const char* target,
                                                  const jx::discmaker::ProgressParms* progress);
// The library's own preview for the program's monitor playback: it fills the
// record (its picture rectangle, the whole movie, its notification function).
using StartMonitorPlayFn = void (*)(int32_t one, jx::discmaker::MonitorRecord* record);
// The disc's movies in their order: the count, and up to `capacity` of them.
using GetDiscMoviesFn = int32_t (*)(jx::discmaker::DiscHandle disc, void** movies, int32_t capacity);
// The disc's menu: a picture (any kind ffmpeg reads) that the library lays
// one button per title over; null or empty: no menu.
using SetDiscMenuFn = int32_t (*)(jx::discmaker::DiscHandle disc, const char* picture);
// What the menu lies over and plays: a video file (looped to the menu's
// length, seen where the menu picture is black) and a sound file; null or
// empty: none. The menu lasts as long as the longer of both, at least a second.
using SetDiscMenuMediaFn = int32_t (*)(jx::discmaker::DiscHandle disc, const char* background, const char* sound);
// What the disc's menu holds: 0 its picture, 1 its background video, 2 its
// sound, copied with its terminator into the buffer (empty when none); 0 done,
// 1 no such disc or part, or a buffer too small.
using GetDiscMenuFn = int32_t (*)(jx::discmaker::DiscHandle disc, int32_t part, char* buffer, uint32_t size);
// A chapter's data block, kept by the library under a handle (0: none).
using CreateChapterDataFn = uint32_t (*)();
using DuplicateChapterDataFn = uint32_t (*)(uint32_t handle);
using DeleteChapterDataFn = void (*)(uint32_t handle);
// The stream a chapter's data is saved into or loaded from (the "mcin" chunk
// the program has opened in its project file): the open file and the
// program's functions that write or read its bytes (the count done, or -1).
struct ChapterStream {
  uint32_t reserved0;
  uint32_t reserved4;
  void* file;
  uint32_t chunkSize;  // 0 when saving; the chunk's size when loading
  uint32_t reserved20;
  int32_t (*write)(void* file, const void* data, int32_t size);
  int32_t (*read)(void* file, void* data, int32_t size);
};
// 0 done; 1 no such data, a stream that failed or a chunk that is not the library's.
using SaveChapterDataFn = int32_t (*)(uint32_t handle, ChapterStream* stream);
using LoadChapterDataFn = int32_t (*)(uint32_t handle, ChapterStream* stream);
}
