// The ten standard video formats of the program, in one read-only table:
// new movies, export, capture and disc authoring look their format up here
// (by row, or by resolution, display aspect, frame rate and flags).
#pragma once

#include <cstdint>

struct StandardVideoFormat {
  int32_t stringId;  // a string-table id for the name (the names are the fixed texts)
  const char* name;
  int32_t width;
  int32_t height;
  double aspect;     // display aspect ratio
  double frameRate;  // frames per second
  int32_t highDefinition;
};

constexpr int kStandardVideoFormatCount = 10;
constexpr double kNtscFrameRate = 30000.0 / 1001.0;

// The names keep their spacing and their decimal marks as they have always
// been shown.
inline constexpr StandardVideoFormat kStandardVideoFormats[kStandardVideoFormatCount] = {
    {3869, "PAL   4:3 (720x576; 25fps)", 720, 576, 4.0 / 3.0, 25.0, 0},
    {3870, "PAL  16:9 (720x576; 25fps)", 720, 576, 16.0 / 9.0, 25.0, 0},
    {3867, "NTSC  4:3 (720x480; 29.97fps)", 720, 480, 4.0 / 3.0, kNtscFrameRate, 0},
    {3868, "NTSC 16:9 (720x480; 29.97fps)", 720, 480, 16.0 / 9.0, kNtscFrameRate, 0},
    {6539, "PAL HDV1 720p 16:9 (1280x720; 25fps)", 1280, 720, 16.0 / 9.0, 25.0, 1},
    {6541, "PAL HDV2 1080i 16:9 (1440x1080; 25fps)", 1440, 1080, 16.0 / 9.0, 25.0, 1},
    {6536, "PAL HDTV 1080i 16:9 (1920x1080; 25fps)", 1920, 1080, 16.0 / 9.0, 25.0, 1},
    {6540, "NTSC HDV1 720p 16:9 (1280x720; 29,97fps)", 1280, 720, 16.0 / 9.0, kNtscFrameRate, 1},
    {6535, "NTSC HDV2 1080i 16:9 (1440x1080; 29,97fps)", 1440, 1080, 16.0 / 9.0, kNtscFrameRate, 1},
    {6537, "NTSC HDTV 1080i 16:9 (1920x1080; 29,97fps)", 1920, 1080, 16.0 / 9.0, kNtscFrameRate, 1},
};

// Row 1 to 10 of the table; null for any other number.
inline const StandardVideoFormat* GetStandardVideoFormat(int row) {
  return row >= 1 && row <= kStandardVideoFormatCount ? &kStandardVideoFormats[row - 1] : nullptr;
}
