/*
 * Plays previews for the disc library and answers its requests for still frames, file lengths and
 * pictures. A preview lives in one shared MonitorPlayState: the start functions fill it through
 * InitMonitorPlayState and most then start the program's playback, whose events and positions come
 * back through two subscriptions and go on to the library's notify function. It ends with a stop
 * event or with CBMonitorPlayStop, whichever comes first, and FreeMonitorPlayState then clears the
 * state. The still frame requests do not touch that state: PlaceFrame works out the geometry, a
 * picture is rendered or read, and StretchCopy24 puts it into the library's 24-bit buffer.
 */
#include "disc/discmaker/DiscMonitor.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>
#include <cstring>

#include "audio/playback/PlaybackCommands.h"
#include "core/events/PlayPosition.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/events/PlaybackEvent.h"
#include "disc/discmaker/DiscBackgroundSound.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscTime.h"
#include "core/files/ProgramFolders.h"
#include "model/insert/AddFile.h"
#include "formats/import/ImportController.h"
#include "formats/video/VideoStream.h"
#include "video/bitmaps/VideoFrame.h"
#include "model/records/Lookups.h"
#include "project/load/ProjectFiles.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/gdi/Gdi.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/pictures/PictureLoaders.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

// Rounds up to a multiple of 4: 133 becomes 136, and 136 stays.
int32_t Up4(int64_t value) { return static_cast<int32_t>((value + 3) / 4 * 4); }

// Bitmap rows are padded to four bytes: a 24-bit row 5 pixels wide holds 15 bytes and takes 16.
size_t Stride(const BITMAPINFOHEADER* h) { return static_cast<size_t>((h->biWidth * h->biBitCount / 8 + 3) / 4 * 4); }

// Row y counted from the top of a picture, whichever way it is stored.
uint8_t* Row(const BITMAPINFOHEADER* h, uint8_t* bits, int32_t y) {
  const int32_t height = std::abs(h->biHeight);
  // A positive biHeight means the bottom row is stored first, so at height 480 the top row, y = 0,
  // is stored row 479. A negative height means the rows are stored from the top.
  const int32_t stored = h->biHeight < 0 ? y : height - 1 - y;
  return bits + Stride(h) * static_cast<size_t>(stored);
}

// Nearest-neighbour copy of a 24-bit rectangle into another.
void StretchCopy24(const BITMAPINFOHEADER* from, const uint8_t* fromBits, const RECT& source,
                   const BITMAPINFOHEADER* to, uint8_t* toBits, const RECT& destination) {
  const int32_t sw = source.right - source.left, sh = source.bottom - source.top;
  const int32_t dw = destination.right - destination.left, dh = destination.bottom - destination.top;
  // An empty or inverted rectangle copies nothing, which also keeps the divisions by dw and dh
  // below from dividing by zero.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t ty = destination.top + y;
    // Rows and columns outside the target picture are skipped, so the destination may reach over
    // its edges. The source rectangle is not clipped: the caller must keep it inside the source
    // picture.
    if (ty < 0 || ty >= std::abs(to->biHeight)) continue;
    // Multiplied in 64 bits before dividing, so large pictures do not overflow. With 100 source
    // rows on 50 target rows, y = 10 reads row 20; the last y, 49, reads row 98, so the result
    // stays below sh.
    const int32_t sy = source.top + static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
    const uint8_t* in = Row(from, const_cast<uint8_t*>(fromBits), sy);
    uint8_t* out = Row(to, toBits, ty);
    for (int32_t x = 0; x < dw; ++x) {
      const int32_t tx = destination.left + x;
      if (tx < 0 || tx >= to->biWidth) continue;
      const int32_t sx = source.left + static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
      std::memcpy(out + tx * 3, in + sx * 3, 3);
    }
  }
}

// The bytes between a bitmap's header and its pixels: three 4-byte masks for BI_BITFIELDS,
// otherwise 4 bytes for each palette colour. An 8-bit picture with biClrUsed 0 has the full 256
// colours, 1024 bytes; a 24-bit one without palette has none.
size_t ColourPartSize(const BITMAPINFOHEADER* h) {
  if (h->biCompression == BI_BITFIELDS) return 12;
  const DWORD colours = h->biClrUsed ? h->biClrUsed : (h->biBitCount <= 8 ? (1u << h->biBitCount) : 0);
  return colours * 4;
}

// The size of the pixels. Uncompressed bitmaps may leave biSizeImage at 0, so it is worked out
// from the rows; for other compressions it cannot be, and 0 then means unknown.
DWORD ImageSize(const BITMAPINFOHEADER* h) {
  if (h->biSizeImage) return h->biSizeImage;
  if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS) return 0;
  return static_cast<DWORD>(Stride(h) * static_cast<size_t>(std::abs(h->biHeight)));
}

// The one preview that can run at a time. The other members count only while current is true;
// FreeMonitorPlayState leaves some of them with their old values.
struct MonitorPlayState {
  // The engine may ask from its render thread whether a preview plays.
  std::atomic<bool> current{false};
  RECT rect{};
  // Made at the first start and kept from then on. FreeMonitorPlayState empties it but does not
  // delete it, so a pointer handed out by DiscMakerPreviewTarget still points to an object after
  // the preview has ended.
  std::unique_ptr<CGraphicBuffers> buffers;
  MonitorNotifyFunction notify = nullptr;
  void* userData = nullptr;
  // The played range in samples at the movie's own rate.
  int64_t start = 0, end = 0;
  // Not owned. It tells NotifyChapterCrossings and CloseMediaPlayMovie which movie the preview
  // plays.
  ProjektInfo* movie = nullptr;
  events::Subscription playback, position;
};

MonitorPlayState& Monitor() {
  static MonitorPlayState state;
  return state;
}

// Kept apart from MonitorPlayState, so starting or ending a preview does not reset it.
int32_t g_scanMode = 0;

// Ends the preview without telling the library; callers that must report the end do so first,
// because notify is cleared here. The subscriptions stay, and their handlers do nothing while
// current is false.
void FreeMonitorPlayState() {
  MonitorPlayState& m = Monitor();
  m.current = false;
  m.notify = nullptr;
  m.movie = nullptr;
  if (m.buffers) m.buffers->FreeBuffers();
}

// Takes over the library's rectangle, callback and range for this movie. It does not start
// playback: the callers do that afterwards, so the first events already find the preview current.
bool InitMonitorPlayState(const MonitorRecord& record, ProjektInfo* movie) {
  MonitorPlayState& m = Monitor();
  m.rect = RECT{record.left, record.top, record.right, record.bottom};
  m.notify = record.notify;
  m.userData = record.userData;
  if (!m.buffers) m.buffers = std::make_unique<CGraphicBuffers>();
  const LONG w = m.rect.right - m.rect.left, h = m.rect.bottom - m.rect.top;
  // An empty rectangle is no error: the buffers keep their size and the preview still starts.
  // False comes back only when resizing fails.
  if (w > 0 && h > 0 && !m.buffers->ResizeBuffersSize(w, h, "DiscMonitor", __LINE__)) return false;
  const int32_t rate = GetProjektTimeInfo(movie).periods;
  m.start = TimeRecordToSamples(record.start, rate);
  m.end = TimeRecordToSamples(record.end, rate);
  m.movie = movie;
  // The playback's messages reach the preview while it is current.
  if (!m.playback) {
    m.playback = events::OnPlaybackEvent().Subscribe(
        [](const PlaybackEvent& e) { NotifyMonitorPlayEvent(e.project, e.event); });
    m.position = events::OnPlayPosition().Subscribe(
        [](const PlayPosition& p) { NotifyChapterCrossings(p.project, p.position, p.drawn); });
  }
  // Set last, so that at a fresh start nobody finds the preview current before its callback, range
  // and movie are filled in.
  m.current = true;
  return true;
}

}  // namespace

bool IsMonitorPlayCurrent() { return Monitor().current; }

bool StartDiscMonitorPlay() {
  auto start = DiscExport<StartMonitorPlayFn>("StartMonitorPlay");
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!start || !IsLoadedProjekt(movie)) return false;
  // Zeroed first, so fields the library leaves alone are 0 and not random.
  MonitorRecord record{};
  start(1, &record);
  return InitMonitorPlayState(record, movie);
}

int32_t GetMonitorScanMode() { return g_scanMode; }

// A stop in either direction returns to 0, whichever scan was running. Direction 1 with stop 0
// gives mode 2, and direction 0 with stop 1 then gives 0. Other directions change nothing.
int32_t CBSetMonitorScan(const ScanRequest* request) {
  if (!request) return 0;
  if (request->direction == 0) g_scanMode = request->stop == 0 ? 1 : 0;
  if (request->direction == 1) g_scanMode = request->stop == 0 ? 2 : 0;
  return 0;
}

int32_t CBMonitorPlayStart(void* movie, const MonitorRecord* record) {
  if (!IsLoadedProjekt(movie) || !record) return 1;
  auto* projekt = static_cast<ProjektInfo*>(movie);
  if (!InitMonitorPlayState(*record, projekt)) return 0;
  const MonitorPlayState& m = Monitor();
  // The preview's range replaces the movie's own selected range and its start and end markers
  // before playback begins.
  projekt->pi_RangeInfo.ri_Left = static_cast<int32_t>(m.start);
  projekt->pi_RangeInfo.ri_Right = static_cast<int32_t>(m.end);
  SetStartAndEndMarkers(projekt, static_cast<int32_t>(m.start), static_cast<int32_t>(m.end));
  StartPlayback(projekt, 0, 0);
  return 1;
}

namespace {

PlayListEntry* AddMediaFile(ProjektInfo* movie, const char* path, int32_t track, uint32_t flags) {
  return AddFileToArrangement(path, nullptr, track, 0, movie, 0, false, 0, flags, 0);
}

}  // namespace

void CloseMediaPlayMovie() {
  // The movies marked when they were made, found among the loaded ones: a
  // movie that went meanwhile is never touched through an old pointer.
  if (!SampleBase) return;
  // Collected first and deleted afterwards, so the walk through the list does not go on from a
  // movie that has just been deleted.
  std::vector<ProjektInfo*> marked;
  // The node without a successor is the list's end mark and not a movie, so the walk stops before
  // it.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
    // The cast holds only as long as the list node is the first member of ProjektInfo.
    auto* movie = reinterpret_cast<ProjektInfo*>(node);
    if (movie->pi_StateFlags & PS_CLOSE_PENDING) marked.push_back(movie);
  }
  for (ProjektInfo* movie : marked) {
    // A movie still in the preview is stopped before it goes; otherwise the playback and the
    // shared state would keep pointing to it.
    if (Monitor().current && Monitor().movie == movie) CBMonitorPlayStop();
    DeleteProjekt(movie);
  }
}

int32_t CBMediaPlay(const MenuDescription* item, const char* soundPath, void*, const MonitorRecord* record) {
  // The last media preview is closed even when this request turns out to have nothing to play.
  CloseMediaPlayMovie();
  const bool hasSound = soundPath && *soundPath;
  // The meaning of background depends on kind: a path for 0, a movie for 1. It must not be read as
  // text for any other kind.
  const char* videoPath = item && item->kind == 0 ? static_cast<const char*>(item->background) : nullptr;
  const bool hasVideo = videoPath && *videoPath;
  if (!record || (!hasSound && !hasVideo && !(item && item->kind == 1))) return 0;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 6;
  params.npp_Type = 2;
  params.npp_Switch = 0;
  params.npp_FileName = "MediaPlay";
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  params.npp_DirName = folder;
  params.npp_Sample.sp_Length = 1323000;
  ProjektInfo* movie = (hasSound || hasVideo) ? CreateProjekt(&params, 4) : nullptr;
  if (movie) {
    PlayListEntry* video = hasVideo ? AddMediaFile(movie, videoPath, 0, 0x60) : nullptr;
    if (video) {
      video->ple_Loop = 1;
      // The loop takes the clip's own bounds here, before the entry's end is moved to the sound's.
      // Taken later, the loop would cover the whole stretched entry and the clip would not repeat.
      video->ple_LoopStart = video->ple_StartSample;
      video->ple_LoopEnd = video->ple_EndSample;
    }
    PlayListEntry* sound = hasSound ? AddMediaFile(movie, soundPath, 2, 0x1060) : nullptr;
    // With both files the sound decides the length. A clip of 441000 samples under a sound of
    // 1323000 is stretched to 1323000 and runs three times; under a shorter sound it is cut.
    if (video && sound) {
      video->ple_EndZeit = video->ple_TempEndZeit = sound->ple_EndZeit;
      video->ple_EndSample = video->ple_StartSample + (sound->ple_EndSample - sound->ple_StartSample);
    }
    // One of the two files is enough. When neither could be added the new movie is deleted here,
    // as it does not yet carry the mark by which CloseMediaPlayMovie would find it.
    if (!video && !sound) {
      DiscLog("%sCBMediaPlay: nothing of %s could be added", "DiskMaker: ", hasSound ? soundPath : videoPath);
      DeleteProjekt(movie);
      return 0;
    }
    // The mark hands the movie to CloseMediaPlayMovie. The item's own movie in the branch below is
    // not marked here, so this preview does not cause its deletion.
    movie->pi_StateFlags |= PS_CLOSE_PENDING;
  } else if (item && item->kind == 1 && IsLoadedProjekt(item->background)) {
    movie = static_cast<ProjektInfo*>(item->background);
  } else {
    return 0;
  }
  // On failure a movie made above stays loaded with its mark, and the next CloseMediaPlayMovie
  // removes it.
  if (!InitMonitorPlayState(*record, movie)) return 0;
  const MonitorPlayState& m = Monitor();
  movie->pi_RangeInfo.ri_Left = static_cast<int32_t>(m.start);
  movie->pi_RangeInfo.ri_Right = static_cast<int32_t>(m.end);
  SetStartAndEndMarkers(movie, static_cast<int32_t>(m.start), static_cast<int32_t>(m.end));
  StartPlayback(movie, 0, 0);
  return 1;
}

// Without a current preview the playback is left alone, so a playback started elsewhere is not
// stopped from here.
int32_t CBMonitorPlayStop() {
  if (!Monitor().current) return 0;
  StopPlayback(1);
  // The stop may have reached the preview already through the playback's message.
  MonitorPlayState& m = Monitor();
  if (m.current) {
    if (m.notify) m.notify(1, 0, 0, m.userData);
    FreeMonitorPlayState();
  }
  return 0;
}

// Event 5 is answered with 1 without asking the library, event 6 ends the preview, and any other
// event is passed on with the library's answer returned. The subscription made in
// InitMonitorPlayState ignores that answer.
int32_t NotifyMonitorPlayEvent(ProjektInfo*, int32_t event) {
  MonitorPlayState& m = Monitor();
  if (!m.current || !m.notify) return 0;
  if (event == 5) return 1;
  if (event == 6) {
    DiscLog("Notify Stop");
    // The library is told before the state is freed, because freeing clears notify.
    m.notify(1, 0, 0, m.userData);
    FreeMonitorPlayState();
    return 0;
  }
  return m.notify(1, 1, 1, m.userData);
}

// Reports each chapter marker between two playback positions by its number. An old position of -1
// means there is none to compare with, and positions of movies other than the previewed one are
// ignored.
void NotifyChapterCrossings(ProjektInfo* movie, int32_t newPosition, int32_t oldPosition) {
  MonitorPlayState& m = Monitor();
  if (!m.current || !m.notify || oldPosition == -1 || !movie || movie != m.movie) return;
  int32_t index = 0;
  // The library is called only after the walk, so a callback that changes the markers cannot
  // disturb it.
  std::vector<int32_t> crossed;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors)) {
    if (marker->mle_Type != MARKER_CHAPTER) continue;
    const int32_t p = marker->mle_StartSample;
    // The old position counts and the new one does not, so a chapter on the border of two steps is
    // reported once. Going from 1000 to 2000 reports a marker at 1000, while one at 2000 waits for
    // the next step. Scanning backward, 2000 to 1000 reports the one at 2000. In the other modes a
    // jump back reports nothing.
    const bool hit = g_scanMode == 2 ? (newPosition < p && p <= oldPosition) : (oldPosition <= p && p < newPosition);
    if (hit) {
      DiscLog(g_scanMode == 2 ? "<- CH: %03ld" : "-> CH: %03ld", static_cast<long>(index));
      crossed.push_back(index);
    }
    // Counts chapter markers alone, from 0 in list order, whether crossed or not. With chapters at
    // 500 and 1500, a step from 1000 to 2000 reports number 1.
    ++index;
  }
  for (int32_t i : crossed) m.notify(1, 3, i, m.userData);
}

// Each output may be null when the caller does not need it. The buffers remain the preview's own,
// so the caller must not delete them.
bool DiscMakerPreviewTarget(RECT* rect, HWND* window, CGraphicBuffers** buffers) {
  MonitorPlayState& m = Monitor();
  if (!IsDiscMakerLayoutShown() || !m.current || !m.buffers) return false;
  if (rect) *rect = m.rect;
  // Without an edit window the answer is still true, but the window is null.
  if (window) *window = DiscMakerEditWindowExists() ? DiscMakerEditWindow().GetSafeHwnd() : nullptr;
  if (buffers) *buffers = m.buffers.get();
  return true;
}

bool PlaceFrame(RECT target, double aspect, FramePlacement* p) {
  // Written as a negated range so that an aspect that is not a number is refused as well.
  if (!p || !(aspect >= 0.1 && aspect <= 10.0)) return false;
  if (target.top < 0) {
    // The rectangle is moved, not cut: top -10 and bottom 90 become 0 and 100, keeping the height.
    target.bottom -= target.top;
    target.top = 0;
  }
  if (target.left < 0) {
    target.right -= target.left;
    target.left = 0;
  }
  const int32_t w = target.right - target.left, h = target.bottom - target.top;
  if (w < 1 || h < 1) return false;
  // In a target wider than the picture the height decides. A target of 400 x 100 with aspect 1.5
  // gives height 100 and width 150, rounded up to 152. Otherwise the width decides: 300 x 250 with
  // the same aspect gives 300 x 200.
  if (static_cast<double>(w) / h > aspect) {
    p->height = Up4(h);
    p->width = Up4(static_cast<int64_t>(p->height * aspect));
  } else {
    p->width = Up4(w);
    p->height = Up4(static_cast<int64_t>(p->width / aspect));
  }
  p->source = RECT{0, 0, p->width, p->height};
  p->destination = target;
  // A smaller picture is centred: height 200 in 250 leaves 25 rows above and below. A picture made
  // larger by the rounding is cut evenly instead: for a target height of 98 it has 100 rows, and
  // rows 1 to 98 are used. Source and destination therefore always have the same size.
  if (h > p->height) {
    p->destination.top = target.top + (h - p->height) / 2;
    p->destination.bottom = p->destination.top + p->height;
  } else if (h < p->height) {
    p->source.top = (p->height - h) / 2;
    p->source.bottom = p->source.top + h;
  }
  if (w > p->width) {
    p->destination.left = target.left + (w - p->width) / 2;
    p->destination.right = p->destination.left + p->width;
  } else if (w < p->width) {
    p->source.left = (p->width - w) / 2;
    p->source.right = p->source.left + w;
  }
  return true;
}

// Draws one frame of the movie into the library's 24-bit picture, using buffers of its own so that
// a running preview's are not disturbed. Just the destination rectangle is written; the bars
// beside it keep what the library put there.
int32_t CBShowFrame(void* movie, FrameRequest* request) {
  auto* projekt = static_cast<ProjektInfo*>(movie);
  FramePlacement place;
  auto* header = request ? static_cast<BITMAPINFOHEADER*>(request->header) : nullptr;
  if (!request || !projekt || !header || !request->bits || header->biBitCount != 24 ||
      !PlaceFrame(RECT{request->left, request->top, request->right, request->bottom}, projekt->pi_AspectRatio, &place)) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBShowFrame");
    return kCbFailed;
  }
  const int64_t position = TimeRecordToSamples(request->position, GetProjektTimeInfo(projekt).periods);
  CGraphicBuffers buffers;
  const SIZE size{place.width, place.height};
  const RECT paint{0, 0, place.width, place.height};
  BITMAPINFOHEADER* frame = buffers.CheckBuffers(size, size, "CBShowFrame", __LINE__)
                                ? DrawRealTimeBMPandAVIToBuffers(projekt, static_cast<int32_t>(position), nullptr,
                                                                 &paint, size, projekt->pi_AspectRatio, &buffers, 112)
                                : nullptr;
  if (!frame || frame->biBitCount != 24) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBShowFrame");
    return kCbFailed;
  }
  // The pixels follow the header and its colour part in the same block. That block belongs to the
  // local buffers, so it must be copied before the function returns.
  const auto* frameBits = reinterpret_cast<const uint8_t*>(frame) + frame->biSize + ColourPartSize(frame);
  StretchCopy24(frame, frameBits, place.source, header, static_cast<uint8_t*>(request->bits), place.destination);
  return kCbDone;
}

namespace {

// The picture stream of a video file, open; null when the file has none.
struct OpenVideoFile {
  explicit OpenVideoFile(const char* path) {
    iFileImportController* controller = CreateImportController();
    if (!controller || !path || !*path) return;
    if (controller->CreateReaderForFile(path, JX_TYPE_VIDEO, IID_IJXVideoStream, reinterpret_cast<void**>(&stream)) !=
            S_OK ||
        !stream)
      return;
    info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    if (stream->Open(path, nullptr, 0) != S_OK || stream->GetStreamInfo(&info) != S_OK ||
        info.vsi_Frame.right - info.vsi_Frame.left <= 0 || info.vsi_Frame.bottom - info.vsi_Frame.top <= 0) {
      stream->Release();
      stream = nullptr;
    }
  }
  ~OpenVideoFile() {
    if (stream) {
      stream->Close();
      stream->Release();
    }
  }
  IJXVideoStream* stream = nullptr;
  VideoStreamInfo info{};
};

}  // namespace

int32_t CBGetVideofileInfo(const char* path, VideoFileAnswer* answer) {
  if (!answer) return kCbFailed;
  OpenVideoFile file(path);
  if (!file.stream) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBGetVideofileInfo");
    return kCbFailed;
  }
  LONGLONG length = 0;
  // An unknown length is reported as 0 and does not fail the request.
  if (file.stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &length) != S_OK || length < 0) length = 0;
  answer->width = file.info.vsi_Frame.right;
  answer->height = file.info.vsi_Frame.bottom;
  answer->frameRate = static_cast<float>(file.info.vsi_FrameRate);
  answer->length = DiscTimeRecord{};
  answer->length.format = 1;
  answer->length.value = length;
  return kCbDone;
}

int32_t CBGetVideofileFrame(const char* path, FrameRequest* request) {
  auto* header = request ? static_cast<BITMAPINFOHEADER*>(request->header) : nullptr;
  OpenVideoFile file(path);
  const int32_t width = file.info.vsi_Frame.right - file.info.vsi_Frame.left;
  const int32_t height = file.info.vsi_Frame.bottom - file.info.vsi_Frame.top;
  FramePlacement place;
  // The stream is tested first, so the aspect is worked out only for an open file, whose height is
  // above 0.
  if (!file.stream || !header || !request->bits || header->biBitCount != 24 ||
      !PlaceFrame(RECT{request->left, request->top, request->right, request->bottom},
                  static_cast<double>(width) / height, &place)) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBGetVideofileFrame");
    return kCbFailed;
  }
  // The library's position, as samples at the default rate, in milliseconds.
  constexpr int32_t kRate = 44100;
  // Multiplied before dividing to keep parts of a second: 22050 samples give 500 ms, where
  // dividing first would give 0.
  const int64_t ms = TimeRecordToSamples(request->position, kRate) * 1000 / kRate;
  IJXVideoFrame* frame = nullptr;
  file.stream->BeginFrameRead(JX_SEEK_MS, 0, 0);
  const HRESULT read = file.stream->GetFrame(JX_SEEK_MS, ms < 0 ? 0 : ms, nullptr, 0, &frame);
  // The read is ended whether or not a frame came, so each begin has its end.
  file.stream->EndFrameRead();
  // The picture is reached through the frame, so the frame is released only after the copy, or on
  // the failure path below.
  const BITMAPINFOHEADER* picture = read == S_OK && frame ? frame->GetColorLpbi() : nullptr;
  if (!picture || picture->biBitCount != 24 || picture->biWidth <= 0) {
    if (frame) frame->Release();
    DiscLog("%s%s failed", "DiskMaker: ", "CBGetVideofileFrame");
    return kCbFailed;
  }
  // The placement's part of the picture, on the file's own picture size.
  const int32_t fw = picture->biWidth, fh = std::abs(picture->biHeight);
  // PlaceFrame counts in its own picture size, so its source is scaled to the file's. With a
  // placed height of 100 and a file height of 480, rows 1 to 99 become 4 to 475. Unlike in
  // CBShowFrame, the copy then really scales.
  const RECT source{static_cast<LONG>(static_cast<int64_t>(place.source.left) * fw / place.width),
                    static_cast<LONG>(static_cast<int64_t>(place.source.top) * fh / place.height),
                    static_cast<LONG>(static_cast<int64_t>(place.source.right) * fw / place.width),
                    static_cast<LONG>(static_cast<int64_t>(place.source.bottom) * fh / place.height)};
  StretchCopy24(picture, frame->GetColorBits(), source, header, static_cast<uint8_t*>(request->bits),
                place.destination);
  frame->Release();
  return kCbDone;
}

int32_t CBGetAudiofileInfo(const char* path, AudioInfoAnswer* answer) {
  if (!path || !*path || !answer) return kCbFailed;
  ProjektInfo* media = ::LoadProjectFile(path, 3, nullptr, 0, 0, -1, 120.0f, nullptr);
  if (!media || media->pi_Periods <= 0) {
    // A sound the media project loader cannot open is measured in a movie.
    const HRESULT hr = BackgroundSoundInfo(path, answer);
    if (FAILED(hr)) DiscLog("%s%s failed", "DiskMaker: ", "CBGetAudiofileInfo");
    return DiscMakerResultFromHResult(hr);
  }
  answer->sampleRate = static_cast<uint32_t>(media->pi_Periods);
  // The length in samples is converted with the same rate that is reported, so the two answers
  // agree.
  answer->length = SamplesToTimeRecord(media->pi_Size, media->pi_Periods);
  return kCbDone;
}

int32_t CBGetPictureInfo(const char* path, PictureInfoAnswer* answer) {
  if (!path || !answer) return kCbBadRecord;
  BITMAPINFOHEADER* picture = nullptr;
  // The header alone is tried first, which spares reading the pixels. The flags go in by address
  // and are tested again after the load, so the way of freeing follows what they say then.
  DWORD flags = PICTURE_LOAD_HEADER_ONLY;
  if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) {
    // A file whose header cannot be had alone is loaded whole.
    flags = 0;
    if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) return kCbFailed;
  }
  answer->imageSize = picture->biSizeImage;
  answer->width = picture->biWidth;
  answer->height = picture->biHeight;
  // A header alone is freed as the header it is.
  if (flags & PICTURE_LOAD_HEADER_ONLY) {
    FreeTypedMemory(picture, LPBI_HEADER_SIZE, MEMTYPE_GRAPHICS);
  } else {
    FreePictureLpbi(picture);
  }
  return kCbDone;
}

// Fills buffers the library owns. They must have room for the header with its colour part and,
// separately, for the pixels.
int32_t CBLoadPicture(const char* path, PictureBuffers* buffers) {
  if (!path || !buffers || !buffers->header || !buffers->bits) return kCbBadRecord;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = 0;
  if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) return kCbFailed;
  auto* header = static_cast<BITMAPINFOHEADER*>(buffers->header);
  std::memcpy(header, picture, sizeof(BITMAPINFOHEADER));
  const DWORD size = ImageSize(picture);
  int32_t result = kCbFailed;
  // A size of 0, a compressed picture that does not state its size, ends as a failure, though the
  // header has been written by then.
  if (size && size == ImageSize(header)) {
    const size_t colours = ColourPartSize(picture);
    std::memcpy(reinterpret_cast<uint8_t*>(header) + sizeof(BITMAPINFOHEADER),
                reinterpret_cast<const uint8_t*>(picture) + picture->biSize, colours);
    // The loaded picture is one block of header, colours and pixels, while the library takes the
    // pixels in a buffer of their own. For an 8-bit picture with 256 colours they begin 1024 bytes
    // after the header.
    std::memcpy(buffers->bits, reinterpret_cast<const uint8_t*>(picture) + picture->biSize + colours, size);
    result = kCbDone;
  }
  FreePictureLpbi(picture);
  return result;
}

}  // namespace jx::disc
