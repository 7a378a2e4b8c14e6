/*
 * Turns one step of an object edit into feedback: a status text, up to two border lines and a
 * monitor frame. ShowObjectEditInfo reads the object's current times, so the edit must already be
 * written to the object. Its switch picks the text and the positions for the kind, and the steps
 * after it pass them to DrawObjectBorderLines and Preview. The two skin offsets that place the
 * lines are read once and kept.
 */
#include "arranger/draw/EditFeedback.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/ViewShellServices.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/ThreadedRender.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr COLORREF kBorderLineColour = RGB(0xFF, 0xFF, 0xFF);

std::string Position(ProjektInfo* projekt, int32_t samples) {
  const ProjectTimeInfo time = GetProjektTimeInfo(projekt);
  char text[64] = {};
  FormatPositionByTimeFormat(&time, samples, text, 0, false);
  return text;
}

// An object without a source sample gives 0, matches no flag and so is previewed through the
// object alone.
uint32_t SourceKind(const PlayListEntry* object) {
  return object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

// The monitor shows the frame at the edited position: pictures and titles in
// the movie's frame (a volume change in the pictures' best quality), every
// other source through the object alone.
void Preview(ProjektInfo* projekt, PlayListEntry* object, int32_t kind, int32_t position, bool direct) {
  if (position < 0) return;
  if (!direct) {
    DrawObjectFrameOnMonitorEx(object, position, kind == EDITINFO_VOLUME ? 0 : 1, 0);
    return;
  }
  // The call's result is kept as the level to put back after the frame; -1 means there is nothing
  // to restore.
  const LONG quality = kind == EDITINFO_VOLUME ? SetPictureObjectQualityLevel(object, 4) : -1;
  DrawRealTimeBMPandAVI(projekt, position, 0);
  if (quality >= 0) SetPictureObjectQualityLevel(object, quality);
}

}  // namespace

RECT GetGridObjectBordersOffsetRect() {
  // Top and bottom both count from the track's top. With the defaults, a track at left 100, top 60
  // and width 800 gives the area 95..911 by 42..59.
  static const RECT rect = ReadSkinRectOrDefault("TIMELINE", "GridObjectBordersOffsetRect", RECT{-5, -18, 11, -1});
  return rect;
}

POINT GetGridObjectBordersOffsetLine() {
  static const POINT line = ReadSkinPointOrDefault("TIMELINE", "GridObjectBordersOffsetLine", POINT{-15, -2});
  return line;
}

void DrawObjectBorderLines(ProjektInfo* projekt, int32_t p1, int32_t p2, bool useMarkerArea) {
  // The track lookup runs only when the project has a view window.
  SampleInfo* track = projekt && GetViewWindow(projekt) ? GetFirstVisibleTrack(projekt, 0) : nullptr;
  if (!track) return;
  const SampleInfoView& record = track->si_View[0];
  SampleInfoView content{};
  GetViewAtLevel(&content, &record, nullptr, nullptr, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0);
  RECT area{};
  if (useMarkerArea) {
    GetRulerBandRect(&area, projekt, &content, 0);
  } else {
    const RECT offset = GetGridObjectBordersOffsetRect();
    area = RECT{record.siv_Left + offset.left, record.siv_Top + offset.top,
                record.siv_Left + record.siv_Width + offset.right, record.siv_Top + offset.bottom};
  }
  // An empty area fetches no DC, so the early return has nothing to release.
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  HDC dc = width > 0 && height > 0 ? GetViewDC(projekt, 0) : nullptr;
  if (!dc) return;
  // Composed off screen and copied in one step: the lines never flicker.
  HDC memory = ::CreateCompatibleDC(dc);
  // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
  ::SetWindowOrgEx(memory, area.left, area.top, nullptr);
  // The shifted origin lets this and the lines use window coordinates; it goes back to 0 before
  // the final copy, which reads from 0,0.
  DrawMarkerArea(memory, projekt, &record, 1, 0);
  const POINT line = GetGridObjectBordersOffsetLine();
  HPEN pen = ::CreatePen(PS_SOLID, 1, kBorderLineColour);
  HGDIOBJ oldPen = ::SelectObject(memory, pen);
  for (int32_t p : {p1, p2}) {
    if (p < 0) continue;
    // LineTo leaves out its end point: with the default offsets and a track top of 60, rows 45 to
    // 57 are drawn.
    const int32_t x = ViewSampleToX(&content, p);
    ::MoveToEx(memory, x, record.siv_Top + line.x, nullptr);
    ::LineTo(memory, x, record.siv_Top + line.y);
  }
  ::SelectObject(memory, oldPen);
  ::DeleteObject(pen);
  ::SetWindowOrgEx(memory, 0, 0, nullptr);
  ::BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ReleaseViewDC(projekt, dc);
}

void ShowObjectEditInfo(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t kind, bool preview,
                        bool /*offscreen*/) {
  if (!projekt || !object || kind < EDITINFO_VOLUME || kind > EDITINFO_MOVE) return;
  // A null track skips the storyboard test, so lines remain possible.
  const bool lines = !(IsStoryboardDrawMode(0, projekt) && track && track == FirstTrack(projekt)) && !projekt->pi_RedrawAll;
  const int32_t start = object->ple_StartZeit, end = object->ple_EndZeit;
  const bool direct = (SourceKind(object) & (SF_PICTURE | SF_TITLE)) != 0;
  std::string text;
  // -1 means none; each case sets only what it shows.
  int32_t line1 = -1, line2 = -1, previewAt = -1;
  switch (kind) {
    case EDITINFO_VOLUME: {
      // The floor of 1 keeps the logarithm finite. 65536 reads 0 dB, 32768 reads -6 dB, and 0
      // reads -96 dB.
      const double volume = object->ple_Volume > 0 ? object->ple_Volume : 1;
      char db[32];
      std::snprintf(db, sizeof db, "%ld dB", static_cast<long>(std::trunc(-20.0 * std::log10(65536.0 / volume))));
      text = std::string("V: ") + db;
      line1 = start;
      previewAt = start + object->ple_StartOffset;
      break;
    }
    case EDITINFO_START:
      text = "S: " + Position(projekt, start);
      line1 = previewAt = start;
      break;
    case EDITINFO_END: {
      text = "E: " + Position(projekt, end);
      line1 = end;
      // The frame just before the end: the end itself shows the next object.
      const int32_t ms = static_cast<int32_t>(static_cast<int64_t>(projekt->pi_Periods) / 1000 + 1);
      // With pi_Periods at 48000 the step back is 49 samples.
      previewAt = direct ? end - ms : end;
      break;
    }
    // The offset kinds leave line1 at -1, so no border line is drawn.
    case EDITINFO_START_OFFSET:
      text = "SO: " + Position(projekt, object->ple_StartOffset);
      previewAt = start + object->ple_StartOffset;
      break;
    case EDITINFO_END_OFFSET:
      text = "EO: " + Position(projekt, object->ple_EndOffset);
      previewAt = end - object->ple_EndOffset;
      break;
    // Only EDITINFO_MOVE gets here, as the guard at the top turns other values away.
    default:
      text = "S: " + Position(projekt, start);
      if (object->ple_SnapOffset != 0) text += " X: " + Position(projekt, start + object->ple_SnapOffset);
      text += " E: " + Position(projekt, end);
      line1 = start;
      line2 = end;
      // A title shows its middle: 1000 to 5000 gives 3000. Without the preview flag the monitor is
      // left alone.
      if (preview) previewAt = (SourceKind(object) & SF_TITLE) ? start + (end - start) / 2 : start;
      break;
  }
  view_shell::SetStatusText(text.c_str());
  if (lines && line1 >= 0) DrawObjectBorderLines(projekt, line1, line2, false);
  // A move previews even pictures and titles through the object alone, not in the movie's frame.
  Preview(projekt, object, kind, previewAt, direct && kind != EDITINFO_MOVE);
}
