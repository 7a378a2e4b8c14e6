// Device changes as the main frame receives them: the notification codes and
// the volume record of WM_DEVICECHANGE, the unit masks that name volumes
// (bit n: logical drive n, see core/files/Drives.h), and the watcher that
// turns changes of the mounted volumes into those notifications.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "platform/win/WinTypes.h"

constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_VOLUME = 0x00000002;

struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};

struct DEV_BROADCAST_VOLUME {
  DWORD dbcv_size;
  DWORD dbcv_devicetype;
  DWORD dbcv_reserved;
  DWORD dbcv_unitmask;
  WORD dbcv_flags;
};

// The frame's private message that offers to burn onto an inserted medium
// (wParam the device-event state, lParam the unit mask).
constexpr UINT kMsgHandleCDBurning = 4;
// Device-event states of the frame.
constexpr int kDeviceEventsNone = 0;
constexpr int kDeviceNodesChanged = 1;
constexpr int kDeviceMediaArrived = 2;
constexpr int kDeviceEventsSuspended = 4;

// What the media explorer lends the frame's device handling: every device
// change, and the move to another folder when the volume it shows is gone.
struct ExplorerDeviceBridge {
  void (*deviceChange)(WPARAM event, LPARAM data) = nullptr;
  void (*browseTo)(const char* folder) = nullptr;
};
ExplorerDeviceBridge SetExplorerDeviceBridge(const ExplorerDeviceBridge& bridge);

// The command that starts the capture from a camcorder.
constexpr UINT kCommandDvCapture = 33311;

// The unit mask of the volume a path names: a drive letter ("D:\", "d:")
// counts from 'A'; a path of this system is the logical drive that holds
// it. 0 for a null or empty path.
DWORD DriveLetterToUnitMask(const char* path);
// The root of the drive of the mask's highest bit ("A" for 0).
std::string FormatDriveRoot(DWORD unitMask);

// Compares the mounted volumes with the last look and sends the window one
// WM_DEVICECHANGE per volume that came (DBT_DEVICEARRIVAL) or went
// (DBT_DEVICEREMOVECOMPLETE), each with its volume record.
class CVolumeWatcher {
 public:
  // The volumes there now become the known ones; nothing is sent.
  void Reset();
  void Poll(HWND window);
  // The unit mask of the known volume that holds the path (a volume being
  // removed still counts); DriveLetterToUnitMask for others.
  DWORD MaskOfPath(const char* path) const;

 private:
  std::map<std::string, DWORD> m_known;  // root -> unit mask
  bool m_bStarted = false;
};
