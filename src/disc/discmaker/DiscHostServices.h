// What the disc bridge asks of the program above it for the disc maker
// library's requests.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct ProjektInfo;

// The window the disc's long work shows its progress in: the program's
// general progress window, with its bar, a line of text and Cancel.
class DiscProgressWindow {
 public:
  virtual ~DiscProgressWindow() = default;
  // The line of text under the bar: what is being done.
  virtual void SetText(const char* text) = 0;
  // The bar at `percent` of 100; the window is drawn again and takes its clicks.
  virtual void SetPercent(int32_t percent) = 0;
  // True from the user's click on Cancel on; the window takes its clicks.
  virtual bool Cancelled() = 0;
};

struct DiscHostServices {
  // The media pool dialog over the main window for the library's request
  // record (308 bytes, handed on as it is, filled by the dialog); non-zero
  // when the user chose something.
  int (*chooseFromMediaPool)(void* request) = nullptr;
  // The installed photo editor's version value (0 when there is none); it may
  // fill or replace the photo editor path of the program settings with the
  // one the installation names.
  int (*installedPhotoEditorVersion)() = nullptr;
  // The program's loading of a movie through its file dialog (the flags of
  // the arranger's movie loading); the movie loaded, or null.
  ProjektInfo* (*loadMovieInteractive)(uint32_t flags) = nullptr;
  // The main window leaves device changes (discs, drives coming and going)
  // alone while the disc's encoder settings dialog is open, and takes them
  // again after.
  void (*ignoreDeviceChanges)() = nullptr;
  void (*resumeDeviceChanges)() = nullptr;
  // A burn job the program watched ended with success: the program offers
  // its online services for what was burned.
  void (*burnSucceeded)() = nullptr;
  // The capture dialog forgets its capture mode flags, so that its next
  // opening starts in its plain mode.
  void (*resetCaptureModeFlags)() = nullptr;
  // The progress window over the main window, titled `title`, for the burn of
  // the disc project; null when none can be made (the work goes on unseen).
  DiscProgressWindow* (*openProgressWindow)(const char* title) = nullptr;
  // Closes and deletes a window that openProgressWindow gave.
  void (*closeProgressWindow)(DiscProgressWindow* window) = nullptr;
};
ServiceSlot<DiscHostServices>& DiscHostServiceSlot();
