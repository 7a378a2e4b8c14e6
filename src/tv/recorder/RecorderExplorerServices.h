// The explorer panel of the TV and video recorder window. The media explorer
// (a higher library) makes it: the recorder asks for one through
// RecorderExplorerServices, handing over what the panel needs of it
// (CRecorderExplorerHost: its window, the bottom bar that takes the transport
// commands, the media centre's tab, its status bar and path display, the keys
// it takes itself and the playing of the explorer's files), and drives it
// through IRecorderExplorerPanel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system/ServiceSlot.h"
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

// What the recorder calls on its panel (the media explorer's answers).
class IRecorderExplorerPanel {
 public:
  virtual ~IRecorderExplorerPanel() = default;
  // The panel's window as a child of the recorder window; false when it cannot be made.
  virtual bool CreatePanel(HWND parent) = 0;
  virtual HWND GetPanelWindow() = 0;
  // Thumbnails on the picture tabs, the list on the audio tab.
  virtual void SetThumbnailMode(bool thumbnails) = 0;
  virtual void BrowseToPath(const std::string& location) = 0;
  virtual std::string GetCurrentPath() = 0;
  virtual void SelectItemByPath(const std::string& path) = 0;
  // The full path of the file the list's focus is on; empty on a folder or
  // without one.
  virtual std::string GetFocusedPath() { return {}; }
  virtual bool CollectPlayList(std::vector<std::string>* paths, int32_t* index, int32_t* imageIndex) = 0;
  virtual void SetDetailsColumns() = 0;
  virtual bool CanBrowseBack() = 0;
  virtual bool CanBrowseForward() = 0;
  virtual void BrowseBack() = 0;
  virtual void BrowseForward() = 0;
  // A remote control code while the panel is shown; whether it was one.
  virtual bool OnRemoteCode(int code) = 0;
  // The selection one item on (or back, above, below); whether it moved.
  virtual int32_t NavigateNext(bool keys) = 0;
  virtual int32_t NavigatePrevious(bool keys) = 0;
  virtual int32_t NavigateUp() { return 0; }
  virtual int32_t NavigateDown() { return 0; }
  // One folder up ("Up"); the panel at its top stays.
  virtual bool IsAtTop() { return true; }
  virtual void GoToParentFolder() {}
  // The list's first item selected when none is, as the remote enters it.
  virtual void SelectFirstItemWhenNone() {}
  // The list's layout made anew for its window's place, with its items read
  // again or not (the audio tab's list needs it after each layout).
  virtual void RefreshLayout(bool /*reload*/) {}
};

struct RecorderExplorerServices {
  // A new panel for the host (the caller owns it; the host must outlive it).
  IRecorderExplorerPanel* (*createExplorerPanel)(CRecorderExplorerHost* host) = nullptr;
};
ServiceSlot<RecorderExplorerServices>& RecorderExplorerServiceSlot();

inline IRecorderExplorerPanel* CreateRecorderExplorerPanel(CRecorderExplorerHost* host) {
  auto* call = RecorderExplorerServiceSlot().Get().createExplorerPanel;
  return call ? call(host) : nullptr;
}
