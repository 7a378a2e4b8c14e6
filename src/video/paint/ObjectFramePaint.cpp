/*
 * Paints the small pictures of a video object in the arrangement: a strip of cells along the
 * object, or one picture at a given position. PaintObjectFrameAtPosition converts the object's
 * view into positions of its media, and PaintVideoObjectFrames walks the cells, fetches a frame
 * for each, has the object's effects applied to a copy and paints it. Between cells waiting
 * messages are looked at, so input can stop the painting. Strip frames are requested with a
 * callback that marks the affected objects as changed and redraws the tracks.
 */
#include "video/paint/ObjectFramePaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/files/FileHandles.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/log/StopWatch.h"
#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "model/insert/ImportMedia.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "platform/ui/User.h"
#include "platform/win/Mmio.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/VideoListEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/FrameReads.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"
#include "video/media/ObjectFrames.h"
#include "video/paint/ObjectPaintServices.h"
#include "video/paint/VideoPaint.h"

namespace {

constexpr const char* kFile = "avi_project";
constexpr int32_t kEffectHalfSpeed = 56;
constexpr int32_t kEffectDoubleSpeed = 57;
constexpr int32_t kEffectReverse = 58;

// Without an arrangement no mode bit is set, so the callers fall back to the ordinary strip.
uint64_t ViewModeFlagsOf(ProjektInfo* arrangement) {
  return arrangement ? views::ViewModeFlags(arrangement->pi_DrawMode) : 0;
}

// The arrangement's mode asks for a single picture, but the view can switch it off for itself.
bool SinglePicture(ProjektInfo* arrangement, const SampleInfoView* view) {
  return (ViewModeFlagsOf(arrangement) & VIEWMODE_SINGLE_PICTURE) && !objectpaint::SinglePictureOff(view);
}

double MediaMs(ProjektInfo* media, double samples) {
  ProjectTimeInfo time = GetProjektTimeInfo(media);
  return ProjectSamplesToMs(&time, samples);
}

// One watch shared by all cells and calls, so each Start must be matched by a Stop on every way
// out of a cell.
CStopWatch& CellStopWatch() {
  static CStopWatch watch;
  return watch;
}

}  // namespace

ServiceSlot<ObjectPaintServices>& ObjectPaintServiceSlot() {
  static ServiceSlot<ObjectPaintServices> slot;
  return slot;
}

// A registered service takes over the whole mapping. Otherwise it is linear: a view from sample
// 1000 to 5000, 400 pixels wide at left 100, puts x 300 at sample 3000. A view without width gives
// its start sample, and no view gives 0.
int32_t objectpaint::ViewXToSample(const SampleInfoView* view, int32_t x) {
  if (auto* call = ObjectPaintServiceSlot().Get().viewXToSample) return call(view, x);
  if (!view || view->siv_Width <= 0) return view ? view->siv_StartSample : 0;
  // Taken in double, as the difference of two 32-bit positions can exceed 32 bits.
  const double span = static_cast<double>(view->siv_EndSample) - view->siv_StartSample;
  const double at = view->siv_StartSample + (static_cast<double>(x) - view->siv_Left) * span / view->siv_Width;
  // floor keeps the steps even on both sides of zero, where a cast would round negative positions
  // upwards. The clamp keeps the conversion to 32 bits defined.
  return static_cast<int32_t>(std::clamp(std::floor(at), -2147483648.0, 2147483647.0));
}

HRESULT CThreadeGetFramePaintStuffCB::OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) {
  if (!bitmap || !reader) return E_POINTER;
  // Checked before the tracks are walked, because the arrangement is held only as a pointer.
  if (!IsLoadedProjekt(m_pArrangement)) return E_INVALIDARG;
  for (SampleInfo* track : TracksOf(m_pArrangement)) {
    for (PlayListEntry* o : ObjectsOf(track)) {
      ProjektInfo* media = o->ple_SourceProjekt;
      if (!media || GetProjectReader(media) != reader) continue;
      // The object's two ends are turned into milliseconds of its media, the unit in which
      // position is compared. Objects of the same media that do not show this moment are not
      // marked.
      const double from = MediaMs(media, CalcLocalPosition(o, o->ple_StartZeit));
      const double to = MediaMs(media, CalcLocalPosition(o, o->ple_EndZeit));
      // A changed object has its picture drawn anew by the redraw below.
      if (position >= from && position <= to) o->ple_Flags |= PLE_CHANGED;
    }
  }
  // One redraw after all objects are marked, instead of one for each.
  objectpaint::RedrawVisibleTracks(m_pArrangement);
  return 0;
}

double GetThumbnailAspectRatio(PlayListEntry* object, ProjektInfo* media) {
  // An object that does not know its display shape yet takes its media's.
  double aspect = object ? GetPLEDisplayAspectRatio(object) : 0.0;
  // The negated test also catches a NaN. The media handed in goes before the object's own, and 4:3
  // is the last resort, so callers can multiply by the result without a check.
  if (!(aspect > 0.0)) aspect = GetProjectAspectRatio(media ? media : object ? object->ple_SourceProjekt : nullptr);
  return aspect > 0.0 ? aspect : 4.0 / 3;
}

int32_t GetThumbnailCellWidth(PlayListEntry* object, ProjektInfo* media, int32_t height) {
  if (height <= 0) return 0;
  // A height of 100 at 4:3 gives 133 and one pixel more, 134. CalcObjectFrameRect does not add
  // that pixel.
  return static_cast<int32_t>(std::lround(height * GetThumbnailAspectRatio(object, media))) + 1;
}

bool CalcObjectFrameRect(RECT* out, ProjektInfo* media, ProjektInfo* arrangement, const SampleInfoView* view,
                         PlayListEntry* object, const SampleInfoView* view2) {
  if (!out || !view) return false;
  LONG height = view->siv_Height;
  RECT inner{};
  // The height of the inner rectangle replaces that of the view when there is one; left and top
  // remain the view's.
  if (objectpaint::GetViewAtLevel(&inner, view2 ? view2 : view, object, arrangement, media, 4))
    height = inner.bottom - inner.top;
  const double aspect = GetThumbnailAspectRatio(object, media);
  const LONG width = static_cast<LONG>(std::lround(height * aspect));
  *out = RECT{view->siv_Left, view->siv_Top, view->siv_Left + width, view->siv_Top + height};
  if (SinglePicture(arrangement, view)) {
    // In single-picture mode the cell is fitted into the whole view, so the rectangle computed
    // above is discarded.
    const RECT whole{view->siv_Left, view->siv_Top, view->siv_Left + view->siv_Width, view->siv_Top + view->siv_Height};
    *out = FitRectToAspectRatio(whole, aspect, 0);
  }
  return true;
}

void PaintObjectFrameCell(PlayListEntry* object, int32_t position, ProjektInfo* arrangement, ProjektInfo* media,
                          HDC dc, const RECT* cell, BITMAPINFOHEADER* frame, const RECT* source,
                          const SampleInfoView* view, int32_t index, int32_t lastIndex, int32_t modeIndex, HDC copyDc,
                          const SampleInfoView* view2, bool noCopy) {
  (void)modeIndex;
  if (!cell) return;
  // Without an object there are no effects to apply, so the frame is painted directly.
  if (!object) {
    PaintVideoWithDrawDib(media, dc, cell, frame, source, 0);
    return;
  }
  // The object's effects work on a copy: the frame belongs to the cache.
  BITMAPINFOHEADER* copy = nullptr;
  DWORD bytes = 0;
  if (frame) {
    BITMAPINFOHEADER measured = *frame;
    // An uncompressed bitmap may leave biSizeImage at 0. The size is worked out on a local header,
    // so the cached frame is not written to, and the copy is given the true value below.
    if (!measured.biSizeImage) measured.biSizeImage = GetLpbiImageSize(&measured);
    const DWORD head = GetLpbiHeaderAndTableSize(&measured);
    bytes = head + measured.biSizeImage;
    // Header, colour table and pixels go into one block. If the memory is not to be had, the frame
    // is painted without effects.
    copy = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_TEMPORARY));
    if (copy) {
      std::memcpy(copy, frame, bytes);
      copy->biSizeImage = measured.biSizeImage;
      // A top-down bitmap has a negative height, while the rectangle needs the number of rows.
      const RECT whole{0, 0, copy->biWidth, std::abs(copy->biHeight)};
      ApplyObjectVideoEffects(copy, GetLpbiPixels(copy), nullptr, nullptr, &whole, object, arrangement,
                              CalcLocalPosition(object, position), false, 0);
    }
  }
  PaintVideoWithDrawDib(media, dc, cell, copy ? copy : frame, nullptr, 0);
  // Freed with the same size and memory type it was allocated with, which is why bytes lives
  // outside the block above.
  if (copy) FreeTypedMemory(copy, static_cast<int32_t>(bytes), MEMTYPE_TEMPORARY);
  // The finished cell is also copied to the second device context, relative to the inner view: a
  // cell at 250 in a view starting at 200 lands at 50. The last cell is left out, so a single
  // picture is never copied.
  if (copyDc && !noCopy && index != lastIndex) {
    RECT inner{};
    if (objectpaint::GetViewAtLevel(&inner, view2 ? view2 : view, object, arrangement, media, 4))
      BitBlt(copyDc, cell->left - inner.left, cell->top - inner.top, cell->right - cell->left,
             cell->bottom - cell->top, dc, cell->left, cell->top, SRCCOPY);
  }
}

bool PumpPaintMessages(PlayListEntry* object, bool noPump) {
  if (noPump) return false;
  // The drag state is switched off while messages are examined and dispatched, and put back at the
  // end whether or not the painting stops.
  const bool drag = objectpaint::GetDragInProgress();
  objectpaint::SetDragInProgress(false);
  bool abort = false;
  // A key or a mouse message waiting anywhere in the queue may stop the
  // painting; it stays queued for the program's loop either way.
  MSG input{};
  for (const auto& range : {std::pair<UINT, UINT>{WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}}) {
    if (PeekMessage(&input, nullptr, range.first, range.second, PM_NOREMOVE) &&
        objectpaint::IsPaintAbortMessage(object, &input)) {
      objectpaint::SetPendingAbort(object, &input);
      abort = true;
      break;
    }
  }
  // Otherwise painting and timers go on while the pictures fill in, two at the
  // most; every other message (a command, a close) waits in the queue too and
  // is never lost.
  if (!abort) {
    int dispatched = 0;
    // The limit of two is shared by all three ranges, so two paint messages use it up and timers
    // wait for the next cell. It also ends the loop when a WM_PAINT comes back because its window
    // was not validated.
    for (const auto& range : {std::pair<UINT, UINT>{WM_PAINT, WM_PAINT}, {WM_TIMER, WM_TIMER}, {955, 957}}) {
      MSG m{};
      while (dispatched < 2 && PeekMessage(&m, nullptr, range.first, range.second, PM_REMOVE)) {
        DispatchMessage(&m);
        ++dispatched;
      }
    }
  }
  objectpaint::SetDragInProgress(drag);
  return abort;
}

int PaintVideoObjectFrames(HDC dc, ProjektInfo* media, const SampleInfoView* view, int32_t position, LONG left,
                           LONG top, LONG right, LONG bottom, PlayListEntry* object, ProjektInfo* arrangement,
                           LONG cellHeight, HDC copyDc, const SampleInfoView* view2, int32_t mode,
                           const ThumbnailSlots* layout) {
  if (!media || cellHeight <= 0) return 0;
  // Position -1 asks for the strip; any other value is one picture at that position, filling the
  // rectangle from left to right.
  const bool strip = position == -1;
  const auto& output = GetVideoOutputServices();
  if (strip && output.isRecorderWindowActive && output.isRecorderWindowActive()) return 0;
  const bool video = (MediaKindOf(media) & MEDIA_PROJECT_VIDEO) != 0;
  if (!(media->pi_Flags2 & PF2_NO_FILE_CHECK) && !(MediaKindOf(media) & MEDIA_PROJECT_TITLE)) {
    const CString path = CombinePathString(media->pi_DirName, media->pi_FileName);
    // MMIO_EXIST only asks whether the file is there. With the media file missing nothing is
    // painted, and the answer is 0, as after a normal run.
    if (!OpenFileHandle(path.GetString(), MMIO_EXIST, FALSE)) return 0;
  }
  VideoStreamInfo info{};
  if (video && !ReadProjectReaderInfo(media, &info)) return 0;

  LONG w = 0;
  if (strip) {
    w = GetThumbnailCellWidth(object, media, cellHeight);
  } else {
    const LONG sw = info.vsi_Frame.right - info.vsi_Frame.left, sh = info.vsi_Frame.bottom - info.vsi_Frame.top;
    // Media without video leaves the frame rectangle empty, hence the 4:3 fallback. The product is
    // taken in 64 bits. A single picture is stretched to the right edge anyway, so here the width
    // only has to be positive.
    w = sh > 0 ? static_cast<LONG>(static_cast<int64_t>(cellHeight) * sw / sh) + 1 : cellHeight * 4 / 3 + 1;
  }
  if (w <= 0) return 0;
  const uint64_t modeFlags = ViewModeFlagsOf(arrangement);
  // n is the index of the last cell, not a count. 500 pixels with cells of 134 give n = 3: four
  // cells at 0, 134, 268 and 402, the last one cut off at 500 when stretchLast is set.
  int32_t n = std::max<LONG>(0, (right - left) / w);
  if (!strip || SinglePicture(arrangement, view)) n = 0;
  bool stretchLast = !strip || (modeFlags & VIEWMODE_LAST_CELL_STRETCHES);
  // Cells at the slots stand where they were laid, each its own width.
  const bool atSlots = strip && layout && !SinglePicture(arrangement, view);
  if (atSlots) {
    if (layout->count <= 0) return 0;
    // The shortest of the count and the two lists decides, so no index runs past either. An empty
    // list gives n = -1 and the loop does not run.
    n = std::min<int32_t>({layout->count, static_cast<int32_t>(layout->x.size()),
                            static_cast<int32_t>(layout->position.size())}) - 1;
    stretchLast = false;
  }

  ProjectTimeInfo time = GetProjektTimeInfo(media);
  // Without a known frame rate 40 ms is taken, the length of a frame at 25 per second.
  const double frameMs = GetProjectFrameRate(media) > 0.0 ? 1000.0 / GetProjectFrameRate(media) : 40.0;
  for (int32_t i = 0; i <= n; ++i) {
    RECT cell{left + i * w, top, left + (i + 1) * w, bottom};
    if (atSlots) cell = RECT{left + layout->x[i], top, left + layout->x[i] + w, bottom};
    if (i == n && stretchLast) cell.right = right;
    BITMAPINFOHEADER* frame = nullptr;
    IJXVideoFrame* held = nullptr;
    if (mode == 0) CellStopWatch().Start();
    if (!strip) {
      // The added millisecond makes up for truncation: a frame that starts at 33.37 ms would be
      // asked for at 33, still in the frame before, and is asked for at 34 instead.
      const int64_t ms = object ? SamplesToMilliSecondsForGetVideoFrame(object, CalcLocalPosition(object, position))
                                : static_cast<int64_t>(ProjectSamplesToMs(&time, position)) + 1;
      // Only the single picture reports a missing frame; in the strip a cell without one is
      // skipped and the next is tried.
      if (FAILED(GetMediaProjectFrame(media, ms, &held, 0, 0, false, kFile, __LINE__)) || !held) {
        if (mode == 0) CellStopWatch().Stop();
        return PAINT_OBJECT_NO_FRAME;
      }
      frame = held->GetColorLpbi();
    } else {
      // The object's view runs over its source positions already; a slot
      // names its movie position.
      const int32_t sample = atSlots && object ? CalcLocalPosition(object, layout->position[i])
                                               : objectpaint::ViewXToSample(view, cell.left);
      const int64_t ms = object ? SamplesToMilliSecondsForGetVideoFrame(object, sample)
                                : static_cast<int64_t>(ProjectSamplesToMs(&time, sample)) + 1;
      int64_t tolerance = 0;
      // Here the tolerance is practically unlimited, so nearly any frame will do. Otherwise it is
      // 0, except for inner cells of a strip in stretching mode.
      if (mode == 2 || IsFrameCacheBypassed()) {
        tolerance = INT64_MAX / 4;
      } else if ((modeFlags & VIEWMODE_LAST_CELL_STRETCHES) && i > 0 && i < n) {
        const double cellMs = MediaMs(media, static_cast<double>(objectpaint::ViewXToSample(view, cell.right)) - sample);
        // A twentieth of the frames the cell spans: 4000 ms at 40 ms are 100 frames and give 5.
        // Cells of fewer than 20 frames still get 0.
        if (cellMs > frameMs) tolerance = static_cast<int64_t>(cellMs / frameMs) / 20;
      }
      auto* callback = new CThreadeGetFramePaintStuffCB(arrangement);
      FetchMediaFrameArgs(&frame, media, ms, tolerance, callback, 6, 0, 0);
      // Gives up only the reference held by this loop, hence Release and not delete.
      callback->Release();
    }
    if (frame) {
      const RECT whole{0, 0, frame->biWidth, std::abs(frame->biHeight)};
      // The cell's effects are worked out at its movie position.
      const int32_t at = !strip ? position
                         : atSlots ? layout->position[i]
                         : object ? objectpaint::ViewXToSample(view, cell.left) - object->ple_StartSample +
                                        object->ple_StartZeit
                                  : objectpaint::ViewXToSample(view, cell.left);
      PaintObjectFrameCell(object, at, arrangement, media,
                           dc, &cell, frame, &whole, view, i, n, 0, copyDc, view2, false);
    }
    // Released only after painting, because frame points into the held object, and before the
    // message check, so that stopping there leaves nothing behind.
    if (held) held->Release();
    if (mode == 0) CellStopWatch().Stop();
    // The watch has stopped by now, so time spent in message handlers is not measured. Cells
    // without a frame skip the check.
    if (frame && PumpPaintMessages(object, false)) return PAINT_OBJECT_ABORTED;
  }
  return 0;
}

int PaintObjectFrameAtPosition(HDC dc, ProjektInfo* media, ProjektInfo* arrangement, const SampleInfoView* view,
                               PlayListEntry* object, HDC copyDc, const SampleInfoView* view2, int32_t mode) {
  if (!view) return 0;
  RECT cell{};
  if (!CalcObjectFrameRect(&cell, media, arrangement, view, object, view2)) return 0;
  // The samples are changed in a copy; left and width stay those of the view, so ViewXToSample
  // spreads the new span over the same pixels.
  SampleInfoView span = *view;
  if (object) {
    double start = span.siv_StartSample, end = span.siv_EndSample;
    // Speed effects and tempo multiply up: samples 1000 to 2000 at double speed become 2000 to
    // 4000 of the media.
    if (SFXIsActive(object, kEffectDoubleSpeed)) {
      start *= 2;
      end *= 2;
    }
    if (SFXIsActive(object, kEffectHalfSpeed)) {
      start /= 2;
      end /= 2;
    }
    const double tempo = GetPlayListEntryTempoFactor(object, 0, arrangement);
    if (tempo > 0.0) {
      start *= tempo;
      end *= tempo;
    }
    if (SFXIsActive(object, kEffectReverse)) {
      SampleInfo* source = media ? FirstTrack(media) : nullptr;
      const double length = source ? static_cast<double>(source->si_Length) : 0.0;
      // Mirrored last, because the length counts media samples and the span must be in the same
      // unit. In a media of 10000 samples, 2000 to 4000 becomes 6000 to 8000, and swapping the
      // ends keeps the start below the end.
      const double s = length - end, e = length - start;
      start = s;
      end = e;
    }
    span.siv_StartSample = static_cast<int32_t>(std::clamp(start, -2147483648.0, 2147483647.0));
    span.siv_EndSample = static_cast<int32_t>(std::clamp(end, -2147483648.0, 2147483647.0));
  }
  // The cell gives only left, top and height; the strip runs on to the right edge of the view. No
  // slots are passed, so the cells stand side by side.
  return PaintVideoObjectFrames(dc, media, &span, -1, cell.left, cell.top, view->siv_Left + view->siv_Width,
                                cell.bottom, object, arrangement, cell.bottom - cell.top, copyDc, view2, mode);
}
