// Painting video objects in the views: a row of frame cells (the filmstrip)
// or one frame fitted into the object, with the object's effects, frames
// asked of the media frame cache so that a frame still being read shows up
// through a redraw when it arrives, and the user interface kept alive while a
// long row paints.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/media/FrameReaderThread.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfoView;

// View mode bits of the object painting.
constexpr uint64_t VIEWMODE_LAST_CELL_STRETCHES = 0x80;
constexpr uint64_t VIEWMODE_SINGLE_PICTURE = 0x100;
constexpr uint64_t VIEWMODE_SCENE_CELLS = 0x2000;
constexpr uint64_t VIEWMODE_SCENE_POSITIONS = 0x10000;
constexpr uint64_t VIEWMODE_STORED_POSITIONS = 0x12000;

// Where a video object's thumbnails stand on a timeline: `count` cells, each
// at an x offset from the left of the object's visible part and showing the
// frame of the movie position under it. The first may be at the object's
// start, the last may end at the object's end.
constexpr uint32_t THUMBNAIL_SLOT_AT_START = 0x200000;
constexpr uint32_t THUMBNAIL_SLOT_AT_END = 0x400000;
struct ThumbnailSlots {
  int32_t count = 0;              // the cells of x and position in use
  std::vector<int32_t> x;
  std::vector<int32_t> position;  // movie samples
  uint32_t flags = 0;             // THUMBNAIL_SLOT_AT_*
};

// The shape of a video object's thumbnails: its displayed picture's aspect
// (its source size, rotation and crop), or its media's while the object does
// not know its size yet; 4:3 without either. The grid that keeps the
// thumbnails apart and the cells themselves both measure with it.
double GetThumbnailAspectRatio(PlayListEntry* object, ProjektInfo* media);
// A thumbnail cell of that shape `height` pixels high: its picture and the
// pixel beside it.
int32_t GetThumbnailCellWidth(PlayListEntry* object, ProjektInfo* media, int32_t height);

// Results of PaintVideoObjectFrames.
constexpr int PAINT_OBJECT_ABORTED = -1;
constexpr int PAINT_OBJECT_NO_FRAME = -2;

// Redraws the objects of an arrangement that show a frame the reader has
// just delivered.
class CThreadeGetFramePaintStuffCB : public CThreadedGetFrameCallback {
 public:
  explicit CThreadeGetFramePaintStuffCB(ProjektInfo* arrangement) : m_pArrangement(arrangement) {}
  HRESULT OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) override;

 private:
  ProjektInfo* m_pArrangement;
};

// The first frame cell of the object in the view (or, in the one-picture
// mode, the object's picture fitted into the view); false without a view.
bool CalcObjectFrameRect(RECT* out, ProjektInfo* media, ProjektInfo* arrangement, const SampleInfoView* view,
                         PlayListEntry* object, const SampleInfoView* view2);
// One cell: the frame with the object's effects at its local position.
void PaintObjectFrameCell(PlayListEntry* object, int32_t position, ProjektInfo* arrangement, ProjektInfo* media,
                          HDC dc, const RECT* cell, BITMAPINFOHEADER* frame, const RECT* source,
                          const SampleInfoView* view, int32_t index, int32_t lastIndex, int32_t modeIndex, HDC copyDc,
                          const SampleInfoView* view2, bool noCopy);
// Lets paints and timers through while an object paints; true when a
// waiting message asks to stop the paint (it stays queued).
bool PumpPaintMessages(PlayListEntry* object, bool noPump);
// The object's cells between left and right (position -1: the filmstrip
// over the view's span; else the frame at that arrangement position).
// With `layout` the filmstrip's cells stand at its slots, from `left`, each
// showing its slot's frame. 0, PAINT_OBJECT_ABORTED or PAINT_OBJECT_NO_FRAME.
int PaintVideoObjectFrames(HDC dc, ProjektInfo* media, const SampleInfoView* view, int32_t position, LONG left,
                           LONG top, LONG right, LONG bottom, PlayListEntry* object, ProjektInfo* arrangement,
                           LONG cellHeight, HDC copyDc, const SampleInfoView* view2, int32_t mode,
                           const ThumbnailSlots* layout = nullptr);
// The filmstrip of the object over the view, with the view's span adapted to
// the object's speed and direction.
int PaintObjectFrameAtPosition(HDC dc, ProjektInfo* media, ProjektInfo* arrangement, const SampleInfoView* view,
                               PlayListEntry* object, HDC copyDc, const SampleInfoView* view2, int32_t mode);
