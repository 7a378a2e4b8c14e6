// The disc project's part of the main frame: the disc type chosen for the
// open movies, the caption that names the disc project, and the fill level
// of the information bar, which shows how much of the disc the movies fill.
#pragma once

#include <cstdint>
#include <string>

class CWnd;

// The string id of the chosen disc type (2884 "DVD" at start).
int32_t GetDiscTypeSetting();
void SetDiscTypeSetting(int32_t stringId);
// The disc type of a media type command 34603 to 34613 (0 for another id).
int32_t DiscTypeOfCommand(uint32_t id);
// DVD, the HD types and the mini HD-DVD hold about 5 GB; the others 1 GB.
bool IsLargeDiscType(int32_t stringId);

struct DiscFill {
  const char* limitText;  // "5GB" or "1GB"
  bool largeDisc;         // the S fill picture, else the H one
  int32_t meter;          // 0 to 1000
  bool overfull;
  std::string sizeText;   // "%d MB"
};
DiscFill ComputeDiscFill(int32_t discType, int64_t bytes);
// "%dh:%dm:%ds" of a duration in milliseconds.
std::string DiscDurationText(int64_t milliseconds);
// "Disc project: <name>" of a disc project path (string 166 when empty).
std::string DiscProjectCaption(const char* path);

// Refreshes the display of the main frame (nothing without one).
void UpdateMainFrameDiscFillLevel();
// While on, a movie loaded and shown joins the disc project and the display
// is refreshed, as it is when the disc project tells that what it holds
// changed; off when the frame goes.
void HearDiscFillLevelChanges(bool on);
// Gives every descendant of the frame with control id 1214 the caption.
void UpdateDiscProjectCaption(CWnd* frame, const char* discProjectPath);

// Set after a disc project was saved, saved under a new name or deleted;
// the frame's idle title update takes it.
void SetPendingTitleUpdate();
bool TakePendingTitleUpdate();
