// Helpers the model offers the user interface: edit-mode tests, the movies
// open in views, a case-blind search, texts cut to a width with an
// ellipsis, scaled rectangles, a band of a dialog's controls closed up, and
// the text of a multimedia file error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

class CDC;
class COwnerDrawnButton;
class CWnd;
struct BlockEntry;
struct ProjektInfo;
struct SampleInfo;

namespace modelui {

// Edit modes of the program base and of each movie.
bool IsTimelineMode(int32_t editMode);    // 0
bool IsStoryboardMode(int32_t editMode);  // 2 and 4

using EditModeFilter = bool (*)(int32_t editMode);
// The movies open in a view of their own whose edit mode the filter takes
// (all without one), in list order; the array, when given, is emptied first.
int32_t CollectProjekts(EditModeFilter filter, std::vector<ProjektInfo*>* projekts);

}  // namespace modelui

// The pattern in the text, ignoring case: a pointer into the text, or null.
const char* StrStrNoCase(const char* text, const char* pattern);
// Cuts the text to the width in the device context's font: three dots at
// the end (or the start), and characters beside them taken away until it
// fits; never fewer than two characters of the text remain.
void FitTextWithEllipsis(CDC* dc, CString& text, int width, bool cutAtStart);
// The rectangle scaled by the factors, each coordinate rounded half up;
// with keepCentre it keeps the centre of the given one.
void ScaleRectAroundCenter(double left, double top, double right, double bottom, RECT* out, double xFactor,
                           double yFactor, bool keepCentre);
void ScaleRect(double left, double top, double right, double bottom, RECT* out, double xFactor, double yFactor);
// The band between top and bottom (client coordinates) taken out of the
// window: children wholly inside it go, the others below or across it move
// up and shrink by what the band took of them (moved only with `move`).
void CloseChildWindowGap(HWND window, int top, int bottom, bool move);
// A "TransportButton" with the 16 × 16 icon in the dialog item's place: the
// button takes the item's id and its place in the window order, and the
// item is destroyed. False when the item or the button cannot be had.
bool CreateTransportButton(CWnd* dialog, COwnerDrawnButton* button, UINT controlId, UINT iconId);
// "MIOERROR: ..." for the multimedia file error code, shown (or traced
// where the system wants it); always 0.
int ReportMmioError(int code);
// The text ReportMmioError shows for a code.
const char* MmioErrorText(int code);

// The file is the video whose sound the project is: the media project
// loaded under the file's name lies elsewhere, in the project's parent video path.
bool IsSameFileAsParentVideo(const char* file, const ProjektInfo* projekt);
// The file is another version (same name, other extension) of the project's
// source file, and not its parent video. Case-blind.
bool IsOtherVersionOfSource(const char* file, const ProjektInfo* projekt);
// The sample's last block entry; a negative block count is reported.
BlockEntry* FindLastBlockEntry(SampleInfo* sample);
// The root of every drive the system reports ("/" first, then mounted
// discs, removable and remote volumes), appended.
void ListLogicalDrives(std::vector<std::string>& drives);
// The processor clock in kHz: the larger of two estimates over a sleep of
// the given length (time-stamp counter ticks per performance-counter time
// and per tick-count time); 0 where the processor has no such counter.
int64_t MeasureCpuClock(int milliseconds);
// The kind flags of an effect file: 160 for a user effect, a style effect or
// a file with a style companion, else 32.
uint32_t GetEffectFileKindFlags(const char* file);
