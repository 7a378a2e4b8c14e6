// Helpers of the main-screen layout: the name tables of the layout files and
// their flag texts, monitors (with the 1024-pixel design area), rectangle
// conversions between window and client area, aspect ratios, and the reads
// and writes of the two configuration sources the layouts live in.
#pragma once

#include <string>

#include "gui/layout/LayoutTypes.h"
#include "platform/ui/User.h"

// ---------------------------------------------------------------- name tables

extern const LayoutFlagName kLayoutWindowNames[];
extern const int kLayoutWindowNameCount;
extern const LayoutFlagName kLayoutNumberNames[];
extern const int kLayoutNumberNameCount;
extern const LayoutFlagName kLayoutOptionNames[];
extern const int kLayoutOptionNameCount;
extern const LayoutFlagName kLayoutWndFlagNames[];
extern const int kLayoutWndFlagNameCount;
extern const LayoutFlagName kLayoutAlignNames[];
extern const int kLayoutAlignNameCount;
extern const LayoutFlagName kLayoutPosValueNames[];
extern const int kLayoutPosValueNameCount;

// The name of a window id ("MAINFRAME" part of the sections), or null when the
// id is none of the 13.
const char* GetLayoutWindowName(_tLayoutWndID id);
bool IsLayoutWindowId(_tLayoutWndID id);

// "|"-separated names (blanks ignored, case ignored). With `single` the last
// matching part gives the value; else all matching values are ORed into
// `defaultValue`.
uint32_t ParseLayoutFlagString(const char* text, const LayoutFlagName* table, int count, bool single,
                               uint32_t defaultValue);
// Names of the bits of `value` (with `single`: of the exact value; a bit two
// names share takes the first) joined by
// "|", "0" when none matches; never more than size − 1 characters.
void FormatLayoutFlagString(uint32_t value, char* buffer, size_t size, const LayoutFlagName* table, int count,
                            bool single);
std::string FormatLayoutFlagString(uint32_t value, const LayoutFlagName* table, int count, bool single);
void RemoveCharFromString(std::string& text, char ch);
// Blanks removed and commas turned into blanks.
void NormalizeNumberList(std::string& text);

// ---------------------------------------------------------------- monitors and rectangles

// Monitor and work rectangles; false when the monitor does not exist. With
// "Force1024Design" on, a monitor wider than 1024 pixels is answered as a
// centred 1024-pixel area of its aspect.
bool GetLayoutMonitorInfo(HMONITOR monitor, MONITORINFO* info);
// Moves rect to the same relative place on the reference's monitor; true when
// moved.
bool MoveRectToMonitorOf(const RECT& reference, RECT* rect);
// The window's frame taken off a window rectangle, or put around a client
// rectangle.
void WindowRectToClientRect(HWND window, RECT* rect);
void ClientRectToWindowRect(HWND window, RECT* rect);
bool IsDescendantWindow(HWND window, HWND ancestor);
// Whether a rectangle lies on some monitor.
bool IsRectOnAnyMonitor(const RECT& rect);
// Centres the rectangle on the primary screen (0, 0, width, height), size kept.
void CenterRectOnPrimaryScreen(RECT* rect);
bool IsLayoutRectEmpty(const RECT& rect);
bool LayoutRectEquals(const RECT& a, const RECT& b);

// The largest rectangle of the width/height ratio inside source, centred.
RECT FitLayoutRectToAspect(const RECT& source, double aspect);
// "16:9" or a decimal number; -1 for an empty text, 0 for a text that is no
// ratio.
double ParseLayoutRatioText(const char* text);
// "16:9", "16:10", "2.21", "w:h" of small integers, else "%.6f".
std::string FormatLayoutAspectRatio(double ratio);

// ---------------------------------------------------------------- configuration

// The configuration sources: the skin's layout file (read only) and the
// program's settings file.
constexpr DWORD kLayoutConfigSkin = 0xd0009;
constexpr DWORD kLayoutConfigSettings = 0xc0006;

// The application shell lends its layered configuration here; without it the
// layouts read "Bitmaps/Default/surface.ini" of the program folder and write
// "jxstudio.ini" of the home folder through the profile functions.
struct LayoutConfigServices {
  // The INI file a kind stands for, read and written through the profile
  // functions by the default reader and writer ("" for none).
  std::string (*configFile)(DWORD kind) = nullptr;
  // A key's value (the default when missing); a null key answers the key
  // names of the section separated by zeros (empty when it does not exist).
  std::string (*readString)(DWORD kind, const char* section, const char* key, const char* defaultValue) = nullptr;
  // Null key deletes the section, null value the key; only settings-side kinds.
  bool (*writeString)(DWORD kind, const char* section, const char* key, const char* value) = nullptr;
};
LayoutConfigServices SetLayoutConfigServices(const LayoutConfigServices& services);

// The file a kind stands for with the default provider ("" for none).
std::string LayoutConfigFile(DWORD kind);
std::string ReadLayoutConfigString(DWORD kind, const char* section, const char* key, const char* defaultValue);
int32_t ReadLayoutConfigInt(DWORD kind, const char* section, const char* key, int32_t defaultValue);
bool LayoutConfigSectionExists(DWORD kind, const char* section);
bool WriteLayoutConfigString(DWORD kind, const char* section, const char* key, const char* value);
bool WriteLayoutConfigInt(DWORD kind, const char* section, const char* key, long value);

// The program settings the layouts follow ("SaveLayout" and "initialTab" of
// section "SaveLayout", "Force1024Design" of section "system").
bool IsSaveLayoutOn();
bool IsForce1024DesignOn();
int32_t GetInitialTabSetting();
