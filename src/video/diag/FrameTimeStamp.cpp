/*
 * Formats a frame's number, times and value as one line of text and draws that line into the
 * frame's bitmap.
 */
#include "video/diag/FrameTimeStamp.h"

#include <cstdio>

#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/dib/GlyphText.h"

std::string FormatFrameTimeStamp(ProjektInfo* project, int32_t frameNumber, int64_t milliseconds, double value) {
  if (!project) return {};
  ProjectTimeInfo time = GetProjektTimeInfo(project);
  const double rate = project->pi_Periods;
  char frameTime[128] = {}, givenTime[128] = {};
  // Both times are passed as project periods, cut to whole numbers: at a rate of 25, frame 50
  // gives 50 × 0.04 × 25 = 50.
  FormatPositionByType(3, &time, static_cast<int32_t>(frameNumber * 0.04 * rate), frameTime, 4, false, 0);
  FormatPositionByType(3, &time, static_cast<int32_t>(static_cast<double>(milliseconds) * 0.001 * rate), givenTime, 4,
                       false, 0);
  char text[320];
  std::snprintf(text, sizeof text, "%06ld-%s  %s %6.1lf", static_cast<long>(frameNumber), frameTime, givenTime, value);
  return text;
}

void MarkFrameTimeStamp(BITMAPINFOHEADER* frame, int32_t frameNumber, int64_t milliseconds, double value) {
  ProjektInfo* project = shell::GetActiveProjekt();
  if (!frame || !project) return;
  const std::string text = FormatFrameTimeStamp(project, frameNumber, milliseconds, value);
  const int h = static_cast<int>(LpbiAbsHeight(frame->biHeight));
  // A frame of 576 rows gets glyph size 36 and y = 576 - 20 - 36 = 520; below 16 rows the size
  // stays at 1.
  const int glyph = h / 16 > 0 ? h / 16 : 1;
  // Rows count from the bottom.
  int y = h - h / 28 - glyph;
  // Only a height of 0 gets here with a negative row.
  if (y < 0) y = 0;
  DrawTextIntoLpbi(frame, -1, y, glyph, text.c_str(), RGB(255, 255, 255), RGB(0, 0, 0), false);
}
