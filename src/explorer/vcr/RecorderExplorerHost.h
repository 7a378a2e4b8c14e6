// What the explorer panel of the TV and video recorder window needs of the
// recorder: its window, the bottom bar that takes the transport commands,
// the media centre's tab, its status bar and path display, the keys it takes
// itself and the playing of the explorer's files. The recorder gives its
// panel an implementation when it makes it.
#pragma once

#include <string>

#include "platform/ui/User.h"

// The recorder's bottom bar commands the panel's keys send.
inline constexpr UINT kRecorderCommandJumpBack = 4180;     // Page Up: 30 seconds back, rewinds
inline constexpr UINT kRecorderCommandStop = 4181;         // stops playback
inline constexpr UINT kRecorderCommandPlayPause = 4182;    // Space: starts or interrupts playback
inline constexpr UINT kRecorderCommandJumpForward = 4183;  // Page Down: 30 seconds forward, fast forwards
// The media centre's "Audio" tab (its string); the other tabs show pictures.
inline constexpr int kRecorderTabAudio = 6615;
// The status bar's kinds of text: the text of a row, and its clearing.
inline constexpr int kRecorderStatusItem = 4;
inline constexpr int kRecorderStatusClear = 5;

class CRecorderExplorerHost {
 public:
  virtual ~CRecorderExplorerHost() = default;
  // The recorder window, null while it is not there.
  virtual HWND GetRecorderWindow() = 0;
  // Whether the recorder's container holds a bottom bar.
  virtual bool HasBottomBar() = 0;
  virtual void SendBottomBarCommand(UINT command) = 0;
  // The string id of the media centre's tab that is shown.
  virtual int GetActiveTab() = 0;
  virtual bool IsExplorerPanelShown() = 0;
  virtual void SetStatusText(const std::string& text, int kind, int flags) = 0;
  virtual void UpdatePathDisplay(const std::string& text) = 0;
  // A key the recorder takes itself (posted to its window); false for others.
  virtual bool ForwardKey(const MSG& message) = 0;
  // Stops, takes the explorer's play list and plays it.
  virtual void PlayExplorerSelection() = 0;
  // Whether the recorder window is the active graphics window.
  virtual bool IsActive() = 0;
};
