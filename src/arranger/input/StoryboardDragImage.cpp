/*
 * Does the picture work of a cell drag: it halves the brightness of bitmaps, device contexts and
 * cached object pictures, and places and paints the insert marker. DarkenDCArea and DarkenObject
 * both get their picture into a bitmap, pass it to DarkenBitmap and write the result back.
 * GetInsertMarkerRect yields a zero-width rectangle, from which DrawInsertMarker reads the left,
 * top and bottom. The skin arrives through a service slot; without it the marker of an empty track
 * takes its height from the view record.
 */
#include "arranger/input/StoryboardDragImage.h"

#include <algorithm>
#include <vector>

#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/log/Logger.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr COLORREF kMarkerRed = RGB(255, 0, 0);

bool IsTransition(const PlayListEntry* object) { return object && (object->ple_Flags2 & 0x10000); }

int32_t ActiveView(const ProjektInfo* projekt) { return std::clamp(projekt->pi_ActiveView, 0, kViewsPerProjekt - 1); }

// The null pen leaves the polygon without an outline. Both old objects go back into the DC before
// the brush is deleted, because GDI does not delete a selected brush.
void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::Polygon(dc, points, count);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(brush);
}

}  // namespace

// The slot is built on the first call, so static initialisers elsewhere may use it whatever their
// order.
ServiceSlot<StoryboardDragServices>& StoryboardDragServiceSlot() {
  static ServiceSlot<StoryboardDragServices> slot;
  return slot;
}

bool GetStoryboardDragSkin(StoryboardDragSkin* skin) {
  auto* call = StoryboardDragServiceSlot().Get().dragSkin;
  return skin && call && call(skin);
}

// The bitmap must not be selected into a DC, a condition of GetDIBits and SetDIBits. A null or
// empty bitmap is left alone.
void DarkenBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !::GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 24;
  header.bmiHeader.biCompression = BI_RGB;
  // DIB rows are padded to four bytes: a width of 5 needs 15 bytes and gets (15 + 3) & ~3 = 16.
  const size_t stride = (static_cast<size_t>(info.bmWidth) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> bits(stride * static_cast<size_t>(info.bmHeight));
  HDC screen = ::GetDC(nullptr);
  if (::GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), &header, DIB_RGB_COLORS)) {
    // 255 becomes 32768 / 256 = 128, 1 stays 1 and 0 stays 0. The row padding is changed too,
    // which has no visible effect.
    for (uint8_t& v : bits) v = static_cast<uint8_t>((v * 128 + 128) / 256);
    ::SetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), &header, DIB_RGB_COLORS);
  }
  ::ReleaseDC(nullptr, screen);
}

void DarkenDCArea(HDC dc) {
  RECT box{};
  if (!dc || ::GetClipBox(dc, &box) == ERROR || box.right <= box.left || box.bottom <= box.top) return;
  const int width = box.right - box.left, height = box.bottom - box.top;
  HDC memory = ::CreateCompatibleDC(dc);
  // Made from dc and not from memory: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would lose the colours.
  HBITMAP copy = ::CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = ::SelectObject(memory, copy);
  ::BitBlt(memory, 0, 0, width, height, dc, box.left, box.top, SRCCOPY);
  ::SelectObject(memory, old);
  // The copy has been taken out of the memory DC by now, as DarkenBitmap needs, and is selected
  // again for the way back.
  DarkenBitmap(copy);
  old = ::SelectObject(memory, copy);
  ::BitBlt(dc, box.left, box.top, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(copy);
  ::DeleteDC(memory);
}

void DarkenObject(PlayListEntry* object) {
  if (!object || !object->ple_DisplayCache) return;
  HBITMAP bitmap = CreateBitmapFromDisplayCacheForScreen(object->ple_DisplayCache);
  if (!bitmap) return;
  DarkenBitmap(bitmap);
  if (!SaveBitmapToDisplayCache(&object->ple_DisplayCache, bitmap)) TraceLog("DarkenObject failed to save temp bitmap\n");
  if (!DeleteBitmap(bitmap)) TraceLog("DarkenObject failed to delete temp bitmap\n");
}

bool GetInsertMarkerRect(ProjektInfo* projekt, SampleInfo* track, PlayListEntry*, int32_t index, RECT* rect) {
  if (!projekt || !rect || !projekt->pi_BexView) return false;
  if (!track) track = FirstTrack(projekt);
  if (!track) return false;
  const int32_t view = ActiveView(projekt);
  SampleInfoView* record = &track->si_View[view];
  std::vector<PlayListEntry*> cells;
  for (PlayListEntry* object : ObjectsOf(track)) cells.push_back(object);
  if (cells.empty()) {
    StoryboardDragSkin skin;
    // The marker is centred in the record: a height of 200 and a cell of 120 give 40 to 160.
    // Without a skin height it spans the whole record.
    const int32_t cellHeight = GetStoryboardDragSkin(&skin) && skin.cellFrameHeight > 0 ? skin.cellFrameHeight
                                                                                      : record->siv_Height;
    SampleInfoView content{};
    GetViewAtLevel(&content, record, nullptr, track, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_TRACK, 0);
    const int32_t x = content.siv_Width > 0 ? ViewSampleToX(&content, 0) : content.siv_Left;
    const int32_t top = (record->siv_Height - cellHeight) / 2;
    *rect = RECT{x, top, x, top + cellHeight};
    return true;
  }
  const int32_t n = static_cast<int32_t>(cells.size());
  index = std::clamp(index, 0, n);
  // An index of n means behind the last cell, which has no cell of its own, so the last one is
  // measured.
  const int32_t k = std::min(index, n - 1);
  PlayListEntry* q = cells[static_cast<size_t>(k)];
  // A transition is not measured itself: its successor stands in, or its predecessor when it is
  // last. With five cells, index 5 and a transition at 4, cell 3 supplies the right edge. A
  // transition alone on the track is kept.
  if (IsTransition(q)) {
    if (k == n - 1 && k > 0) q = cells[static_cast<size_t>(k - 1)];
    else if (k + 1 < n) q = cells[static_cast<size_t>(k + 1)];
  }
  SampleInfoView cell{};
  if (!GetViewAtLevel(&cell, record, q, track, projekt, 3, SIV_ORIGIN_TRACK, 0)) return false;
  const int32_t x = index == n ? cell.siv_Left + cell.siv_Width : cell.siv_Left;
  *rect = RECT{x, cell.siv_Top, x, cell.siv_Top + cell.siv_Height};
  return true;
}

void DrawInsertMarker(HDC dc, const RECT& marker, const RECT* gap, bool black) {
  if (!dc) return;
  const COLORREF colour = black ? RGB(0, 0, 0) : kMarkerRed;
  const int x = marker.left, top = marker.top, bottom = marker.bottom;
  // The triangles point at each other with their tips on x. The line starts and ends 3 pixels
  // inside them, so no gap shows.
  const POINT upper[3] = {{x - 5, top}, {x + 6, top}, {x, top + 6}};
  FillPolygon(dc, upper, 3, colour);
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  if (gap) {
    ::MoveToEx(dc, x, top + 3, nullptr);
    ::LineTo(dc, x, gap->top);
    ::MoveToEx(dc, x, gap->bottom, nullptr);
    ::LineTo(dc, x, bottom - 3);
  } else {
    ::MoveToEx(dc, x, top + 3, nullptr);
    ::LineTo(dc, x, bottom - 3);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  const POINT lower[3] = {{x - 6, bottom}, {x + 6, bottom}, {x, bottom - 7}};
  FillPolygon(dc, lower, 3, colour);
}
