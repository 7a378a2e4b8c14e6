// "Output DV": the user picks the IEEE 1394 device, moves its tape and sends
// a movie that the DV export prepared, or a DV file of their own, to the
// device, recording it on tape when asked. The dialog drives the DV
// transmitter and owns its two worker threads; from the first binding on
// the device receives default frames until the dialog closes.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "capture/capturebase/JXUnknown.h"
#include "capture/dvcontroller/DVTransmitter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

struct ProjektInfo;
struct IJXVideoExportList;

// The dialog's window title record: a size word (16) and the text.
struct DVTransmitTitle {
  DWORD size = 16;
  const char* text = nullptr;
};

class CDVTransmitDlg : public CJXPirv_BeautyDialog, public CJXUnknown, public IJXUserInterfaceCallback {
 public:
  static constexpr UINT IDD = 895;
  static constexpr int kCloseId = 1;
  static constexpr int kOutputId = 399;
  static constexpr int kCancelOutputId = 400;
  static constexpr int kOutputAgainId = 401;
  static constexpr int kRescanId = 402;
  static constexpr int kDeviceComboId = 812;
  static constexpr int kStatusId = 953;
  static constexpr int kRecordToTapeId = 1269;
  static constexpr int kStartDelayId = 1270;
  static constexpr int kTapePlayId = 197;
  static constexpr int kTapeStopId = 198;
  static constexpr int kTapeFastForwardId = 199;
  static constexpr int kTapeRewindId = 200;
  static constexpr int kTapePauseId = 201;
  static constexpr int kTapeRecordId = 202;
  static constexpr UINT_PTR kTimerId = 1;

  // The movie of an export list (or none) or a DV file, for the standard
  // (kDVTransmitPal or kDVTransmitNtsc). The dialog holds a reference on
  // the transmitter and opens it for the standard.
  CDVTransmitDlg(IJXTransmitToDevice* transmitter, IJXVideoExportList* list, DWORD standard,
                 const DVTransmitTitle* title, CWnd* parent);
  CDVTransmitDlg(IJXTransmitToDevice* transmitter, const char* path, DWORD standard, const DVTransmitTitle* title,
                 CWnd* parent);
  ~CDVTransmitDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // IJXUserInterfaceCallback (the transmitter keeps it but never calls it;
  // the dialog calls its own operations).
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }
  HRESULT SetStatusText(LPCSTR text, DWORD length) override;
  HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) override;
  HRESULT SetProgressPos(LONG position) override;
  HRESULT CloseProgress() override;
  HRESULT CloseUI() override;
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR text, DWORD kind) override;
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;

  uint64_t TotalFrames() const { return m_totalFrames; }
  DWORD Standard() const { return m_standard; }
  bool ProgressActive() const { return m_progressActive != 0; }

 private:
  void Construct(IJXTransmitToDevice* transmitter, DWORD standard, const DVTransmitTitle* title);
  bool LoadSkin();
  void FillDeviceList();
  void OnDeviceSelected();
  void OnOutputToDevice();
  void OnCancelTransmission();
  void OnOutputAgain();
  void OnRescanDevices();
  void OnTimer();
  void SendPlayList();
  bool Producing();
  void JoinThreads();
  HWND Item(int id) const { return ::GetDlgItem(GetSafeHwnd(), id); }

  IJXVideoExportList* m_pList = nullptr;
  std::string m_filePath;
  bool m_hasFile = false;
  uint64_t m_totalFrames = 0;
  DWORD m_standard = kDVTransmitPal;
  std::string m_title;
  int32_t m_progressActive = 0;
  int32_t m_recordToTape = 1;
  int32_t m_startDelay = kDVDefaultRecordDelayMs;
  IJXTransmitToDevice* m_pTransmitter = nullptr;
  IJXStatus* m_pTransmitterStatus = nullptr;
  std::thread m_producer;
  std::thread m_playOut;
};

// Opens "Output DV". With a movie that is being exported: after the question
// whether the camcorder is connected, the pieces of `list` (or else of the
// movie's export module) in the module's standard; nothing when the movie
// has no export module. Without a movie and a list: a DV file the user
// picks. A list without a movie opens nothing.
void RunDVTransmit(ProjektInfo* project, IJXVideoExportList* list);
