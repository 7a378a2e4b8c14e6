// Where the global progress object's status texts go besides the main
// window's status line: the media database dialog's status line while that
// dialog is open, and the video recorder window's information bar while the
// recorder is the active graphics window. An empty member shows the text in
// neither place.
#pragma once

#include "core/system/ServiceSlot.h"

struct StatusLineServices {
  // The text in the media database dialog's status line, when it is open.
  void (*databaseDialogStatusText)(const char* text) = nullptr;
  // The text in the video recorder's information bar, when the recorder is
  // the active graphics window.
  void (*recorderStatusText)(const char* text) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<StatusLineServices>& StatusLineServiceSlot();
