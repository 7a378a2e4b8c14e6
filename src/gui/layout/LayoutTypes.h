// The vocabulary of the main screen's layouts: window ids (one bit each, so
// sets of windows are masks), layout numbers, layout options, window flags,
// alignment codes, and the plain records that describe a layout and the place
// of each of its windows. The layout files use the names of these constants.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "gui/dialogs/regions/WindowAlignment.h"
#include "platform/win/WinTypes.h"

typedef uint32_t _tLayoutWndID;

// Window ids.
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_MAINFRAME = 1;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_VIDEO = 2;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_EXPLORER = 4;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_PROJECT = 8;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_BURN = 16;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_CLIPHOLDER = 32;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO = 64;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_IMPORT = 128;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_VIP_SELECT = 256;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_SOUNDPOOL = 512;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER = 1024;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER = 2048;
constexpr _tLayoutWndID LAYOUT_WINDOW_VISIBLE_MDICLIENT = 4096;
constexpr int kLayoutWindowIdCount = 13;

// Layout numbers.
constexpr int32_t LAYOUT_NUM_IMPORT = 0;
constexpr int32_t LAYOUT_NUM_EDIT = 1;
constexpr int32_t LAYOUT_NUM_BURN = 2;
constexpr int32_t LAYOUT_NUM_BURN_DVDAUDIO = -1;
constexpr int32_t LAYOUT_NUM_MAX_ARRANGER = 257;
constexpr int32_t LAYOUT_NUM_DEFAULT = -16;
constexpr int32_t LAYOUT_NUM_VCR = 258;

// Layout options.
constexpr uint32_t LAYOUT_OPT_EMBEDDED = 0x1;
constexpr uint32_t LAYOUT_OPT_FREE = 0x2;
constexpr uint32_t LAYOUT_OPT_VIDEOSCREEN_FULLSCREEN = 0x8;
constexpr uint32_t LAYOUT_OPT_CHECK_WINDOW_SIZES = 0x20;
constexpr uint32_t LAYOUT_OPT_READ_ONLY = 0x40;
constexpr uint32_t LAYOUT_OPT_ACTUAL_SET = 0x80;
constexpr uint32_t LAYOUT_OPT_USER = 0x100;
constexpr uint32_t LAYOUT_OPT_FORCE_FREE = 0x200;
constexpr uint32_t LAYOUT_OPT_DONT_START_ON_PRIMARY_MONITOR = 0x400;
constexpr uint32_t kLayoutCalculatorBits = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_FREE;

// Window flags.
constexpr uint32_t LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT = 0x1;
constexpr uint32_t LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER = 0x2;
constexpr uint32_t LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE = 0x20;
constexpr uint32_t LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE = 0x40;
constexpr uint32_t LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER = 0x80;
constexpr uint32_t LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE = 0x100;
constexpr uint32_t LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT = 0x400;
constexpr uint32_t LAYOUT_WND_FLAG_DESTROY_INVISIBLE = 0x800;
constexpr uint32_t LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE = 0x1000;
constexpr uint32_t LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE = 0x2000;
constexpr uint32_t LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED = 0x4000;
// Set by the calculator on a window it placed by its rules in this run.
constexpr uint32_t kLayoutWndPlacedByRules = 0x1000000;

// Alignment codes beyond the anchor codes of the dialogs (JXGUI_ ...).
constexpr uint32_t LAYOUT_CENTERX = 0x200;
constexpr uint32_t LAYOUT_CENTERY = 0x400;
constexpr uint32_t LAYOUT_CENTER_SCREEN = 0x10000000;
constexpr uint32_t LAYOUT_OBSERVE_WORKAREA = 0x20000000;

// Position value flags.
constexpr uint32_t POS_VALUE_ALIGNMENT_PERCENT = 0x1;
constexpr uint32_t POS_VALUE_MAX_SIZE_PERCENT = 0x2;
constexpr uint32_t POS_VALUE_MIN_SIZE_PERCENT = 0x4;
constexpr uint32_t POS_VALUE_MAX_SIZE_IS_WINDOW = 0x8;
constexpr uint32_t POS_VALUE_MIN_SIZE_IS_WINDOW = 0x10;

constexpr int kLayoutMaxRules = 4;
constexpr int kLayoutMaxResEntries = 4;
constexpr int kLayoutMaxDefinitionWindows = 32;
constexpr size_t kLayoutNameSize = 256;

// One rule: the window is placed relative to the reference window (`window`,
// 0 for the monitor) by four edge codes, whole-window options and four
// offsets. `number` links a rule to its alternate and resolution variants.
struct _tLayoutAlignInfo {
  uint32_t window = 0;
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t right = 0;
  uint32_t bottom = 0;
  uint32_t options = 0;
  int32_t offsetLeft = 0;
  int32_t offsetTop = 0;
  int32_t offsetRight = 0;
  int32_t offsetBottom = 0;
  int32_t number = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;

  bool operator==(const _tLayoutAlignInfo&) const = default;
};

struct _tLayoutPosForRes {
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  RECT rect{};
};

struct _tLayoutSizeForRes {
  int32_t width = 0;
  int32_t height = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
};

// Everything a layout knows about one window; copied by value.
struct _tLayoutWindowInfo {
  uint32_t id = 0;
  uint32_t alignCount = 0;
  std::array<_tLayoutAlignInfo, kLayoutMaxRules> align{};
  uint32_t alternateCount = 0;
  std::array<_tLayoutAlignInfo, kLayoutMaxRules> alternate{};
  uint32_t screenResCount = 0;
  std::array<_tLayoutAlignInfo, kLayoutMaxRules> screenRes{};
  uint32_t flags = 0;
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
  RECT defaultPosition{};
  uint32_t positionFlags = 0;
  RECT position{};
  double aspectRatio = 0.0;
  uint32_t defaultPosForResCount = 0;
  std::array<_tLayoutPosForRes, kLayoutMaxResEntries> defaultPosForRes{};
  uint32_t minSizeForResCount = 0;
  std::array<_tLayoutSizeForRes, kLayoutMaxResEntries> minSizeForRes{};
  uint32_t maxSizeForResCount = 0;
  std::array<_tLayoutSizeForRes, kLayoutMaxResEntries> maxSizeForRes{};
  uint8_t isMaximized = 0;
  uint8_t isFirstCalculated = 0;
  RECT restorePosition{};
};

// What a layout is made from: a built-in table entry or the keys of a layout
// section.
struct _tLayoutDefinition {
  uint32_t visibleMask = 0;
  uint32_t options = 0;
  int32_t number = 0;
  std::string name;
  uint32_t windowCount = 0;
  std::array<_tLayoutWindowInfo, kLayoutMaxDefinitionWindows> windows{};
  uint32_t wasCalculated = 0;
  std::string fallbackCalculator;  // at most 255 characters
  uint32_t allowedWindows = 0;
  uint32_t defaultFocus = 0;
};

// Window rectangles of a calculation (screen coordinates of the client area).
typedef std::map<_tLayoutWndID, RECT> CLayoutRectMap;

// Pairs of value and name that the layout files use.
struct LayoutFlagName {
  uint32_t value;
  const char* name;
};
