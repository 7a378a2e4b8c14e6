// The base of every capture device controller: one filter graph around one
// capture device, the list of capture devices of the system, the lock that
// serialises run, stop and window placement, and the peak sub-file writer
// of the capture's sound. The analog controller (dscapturectrl) and through
// it the digital TV controllers, and the DV controller, derive from it.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "capture/capturebase/SubFileWriter.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// The size words the receivers check. The records carry pointers, so they
// are larger than their words on this machine; the word is what counts.
constexpr DWORD kJXVideoDeviceSize = 1040;
constexpr DWORD kCaptureDeviceSelectionSize = 40;
constexpr int32_t kDeviceNameChars = 1022;

// One entry of the device list, and the record callers pass in and out.
struct JXVideoDevice {
  DWORD size;  // kJXVideoDeviceSize; set by the caller before asking
  char name[1024];
  DWORD kind;  // the device's flag word (DeviceIdentification)
  DWORD reserved;
  IMoniker* moniker;  // the list entry holds one reference
};

// What BindDevice reads.
constexpr DWORD kSelectByIndex = 1;
constexpr DWORD kSelectByMoniker = 2;
constexpr DWORD kSelectNeedsMediaType = 8;
struct CaptureDeviceSelection {
  DWORD size;  // kCaptureDeviceSelectionSize
  DWORD flags;
  DWORD reserved1;
  DWORD listIndex;
  DWORD reserved2;
  IMoniker* moniker;
  GUID mediaType;  // the major type the capture pin must offer; GUID_NULL: none
};

// EnumerateDevices flags.
constexpr DWORD kEnumAppendAll = 2;
constexpr DWORD kEnumFiltered = 4;
constexpr DWORD kEnumFilteredAll = 8;
constexpr DWORD kEnumFilteredDisplay = 0x10;
constexpr DWORD kEnumFiltered1394 = 0x20;

// The graph's event message to the owner window.
constexpr UINT WM_JX_GRAPHNOTIFY = 1601;
constexpr int32_t kDeviceCapsSize = 64;
// The sound moniker's stand-in for "the video device delivers the sound".
constexpr LONG_PTR kAudioFromVideoDevice = 291;

// The record the preview's video output is placed with.
constexpr DWORD kVideoOutputRecordSize = 152;
constexpr DWORD kVideoOutputRecordKind = 132;
struct VideoOutputDeviceRecord {
  DWORD size;  // kVideoOutputRecordSize
  DWORD kind;  // kVideoOutputRecordKind
  HWND window;
  RECT rect;
  double aspect;  // 0: the picture's own; 16/9 for the letterbox mode
  BYTE reserved[112];
};
static_assert(sizeof(VideoOutputDeviceRecord) == kVideoOutputRecordSize);

JX_DEFINE_GUID(IID_IJXVideoOutputPlacement, 0x2F7D3B91, 0x6C0E, 0x4A58, 0xB1, 0x4E, 0x83, 0x5A, 0x09, 0xC2, 0x7D, 0x64);
// The part of the preview's video output that places it in a window.
struct IJXVideoOutputPlacement : IUnknown {
  virtual HRESULT SetOutputDevice(const VideoOutputDeviceRecord* record) = 0;
};

class CCaptureControllerBase {
 public:
  CCaptureControllerBase();
  virtual ~CCaptureControllerBase();
  CCaptureControllerBase(const CCaptureControllerBase&) = delete;
  CCaptureControllerBase& operator=(const CCaptureControllerBase&) = delete;

  // Slot 0: 0 when the graph already ran; waits for a settled state.
  virtual HRESULT Run();
  // Slot 1.
  virtual HRESULT Stop();
  // Slot 2: places the preview in m_hNotifyWnd at m_rcVideo; always E_FAIL.
  virtual HRESULT SetVideoWindowPosition();
  // Slot 3.
  virtual HRESULT ShowPropertyDialog(HWND parent);

  HRESULT EnumerateDevices(int32_t* count, DWORD flags);
  // Index -1: the bound device. E_POINTER, E_INVALIDARG (size word), E_FAIL.
  HRESULT GetDeviceInfo(int32_t index, JXVideoDevice* device);
  void ClearDeviceList();
  HRESULT BindDevice(const CaptureDeviceSelection* selection);
  HRESULT ReleaseGraph();
  HRESULT SetUpMediaEvents();
  // 1 when the bound device was lost (the graph is then released).
  int32_t HandleMediaEvents();
  HRESULT ShowFormatDialog(HWND parent);
  HRESULT CheckDVOutput();
  bool IsVfwDevice() const;
  std::string GetDeviceName() const { return m_strDeviceName; }
  void SetDeviceName(const std::string& name) { m_strDeviceName = name; }
  HRESULT GetDeviceCaps(BYTE* caps) const;
  void DisableScreenSaver();
  void RestoreScreenSaver();
  static int32_t InitBitmapInfoHeader(BITMAPINFOHEADER* header);
  static int32_t InitBitmapInfoHeader(CaptureDeviceSelection* selection);

  // What the tests and the derived controllers look at.
  IGraphBuilder* Graph() const { return m_pGraphBuilder; }
  ICaptureGraphBuilder* CaptureGraphBuilder() const { return m_pCaptureGraphBuilder; }
  IBaseFilter* CaptureFilter() const { return m_pCaptureFilter; }
  IPin* CapturePin() const { return m_pCapturePin; }
  IPin* PreviewPin() const { return m_pPreviewPin; }
  IMoniker* DeviceMoniker() const { return m_pDeviceMoniker; }
  int32_t StreamKind() const { return m_nStreamKind; }
  int32_t DeviceListSize() const { return static_cast<int32_t>(m_DeviceList.size()); }
  CSubFileWriter& SubFileWriter() { return m_SubFileWriter; }
  void SetNotifyWindow(HWND window) { m_hNotifyWnd = window; }

 protected:
  IBaseFilter* m_pCaptureFilter = nullptr;
  IBaseFilter* m_pFilterSlot[5] = {};
  IUnknown* m_pVideoOutput = nullptr;
  IUnknown* m_pObjectSlot[3] = {};
  IMoniker* m_pDeviceMoniker = nullptr;  // one reference while bound
  int32_t m_nAudioFromVideoDevice = 0;
  IPin* m_pCapturePin = nullptr;
  IPin* m_pPreviewPin = nullptr;
  IPin* m_pInputPin = nullptr;
  IGraphBuilder* m_pGraphBuilder = nullptr;
  IMediaControl* m_pMediaControl = nullptr;
  IMediaEventEx* m_pMediaEvent = nullptr;
  ICaptureGraphBuilder* m_pCaptureGraphBuilder = nullptr;
  BYTE m_DeviceCaps[kDeviceCapsSize] = {};
  int32_t m_nMode = 33;
  std::recursive_mutex m_Lock;
  DWORD m_nDeviceKind = 0;
  BOOL m_nScreenSaverState = FALSE;
  bool m_bPowerHeld = false;
  int64_t m_nMaxFileSize = 0;
  HWND m_hNotifyWnd = nullptr;
  RECT m_rcVideo{};
  std::string m_strDeviceName;
  int32_t m_nStreamKind = 0;
  int32_t m_nVideoStandard = 0;
  std::list<JXVideoDevice*> m_DeviceList;
  CSubFileWriter m_SubFileWriter;
  void* m_pStatusCallback = nullptr;

 private:
  void ReleasePins();
};

// The trace line of a graph event.
const char* MediaEventText(LONG code);
