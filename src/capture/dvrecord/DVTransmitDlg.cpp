/*
 * Runs the dialog that plays a DV export or a single DV file out to a device. RunDVTransmit
 * creates the transmitter, settles the standard and shows the dialog; choosing a device binds it
 * and starts two worker threads, one producing frames and one playing them out. The output buttons
 * then hand the list or file to the transmitter through its status interface, and a timer polls
 * the frame counters to move the progress display. The threads hold the transmitter as a bare
 * pointer, so they must be joined before it is released or bound to another device.
 */
#include "capture/dvrecord/DVTransmitDlg.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "arranger/geometry/Snapping.h"
#include "capture/common/ProgramPaths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/AskUserChoice.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/dv/SourceVideoStream.h"
#include "export/vidx_export/ExportObjectChecks.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/layout/BexFileDialog.h"
#include "platform/com/ComRuntime.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

constexpr UINT kProgressTextId = 119;
constexpr DWORD kStatusSizeRecordWords = 2;

// The status query into `data`; its result.
HRESULT Query(IJXStatus* status, DWORD type, void* data) {
  DWORD size[kStatusSizeRecordWords] = {};
  return status->GetStatusData(data, size, type);
}

// The thread bodies: each asks the transmitter for its status part, runs
// its command until the player stops and lets the part go.
void RunProducerThread(IJXTransmitToDevice* transmitter) {
  if (!transmitter) return;
  IJXStatus* status = nullptr;
  if (FAILED(transmitter->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status))) || !status) return;
  DWORD flags = 0;
  if (FAILED(Query(status, kDVInfoOpenFlags, &flags))) {
    status->Release();
    return;
  }
  // The standard chosen at Open comes back in the low byte of the flags and picks the AVI that
  // goes with the run command. The path lies on this thread's stack, which suffices because the
  // command lasts as long as the producer runs.
  char path[MAX_PATH] = {};
  GetProgramFolderFilePath(path, "Default", (flags & 0xFF & kDVTransmitNtsc) ? "defNTSC.avi" : "default.avi");
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // An exception that leaves the body of a std::thread ends the whole program, so it is caught and
  // logged here.
  try {
    status->SetStatusData(path, kDVCommandPointerSize, 0, kDVCommandRunProducer);
  } catch (...) {
    TraceLog("DV transmit: the producer thread ended on an exception\n");
  }
  // The interface is let go while COM is still initialised on this thread; CoUninitialize has to
  // come last.
  status->Release();
  CoUninitialize();
}

void RunPlayOutThread(IJXTransmitToDevice* transmitter) {
  if (!transmitter) return;
  IJXStatus* status = nullptr;
  if (FAILED(transmitter->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status))) || !status) return;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  try {
    status->SetStatusData(nullptr, 0, 0, kDVCommandRunPlayOut);
  } catch (...) {
    TraceLog("DV transmit: the play-out thread ended on an exception\n");
  }
  status->Release();
  CoUninitialize();
}

}  // namespace

CDVTransmitDlg::CDVTransmitDlg(IJXTransmitToDevice* transmitter, IJXVideoExportList* list, DWORD standard,
                               const DVTransmitTitle* title, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), CJXUnknown("CDVTransmitDlg", nullptr), m_pList(list) {
  Construct(transmitter, standard, title);
}

CDVTransmitDlg::CDVTransmitDlg(IJXTransmitToDevice* transmitter, const char* path, DWORD standard,
                               const DVTransmitTitle* title, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), CJXUnknown("CDVTransmitDlg", nullptr) {
  if (path) {
    m_filePath = path;
    m_hasFile = true;
  }
  Construct(transmitter, standard, title);
}

// Takes a reference to the transmitter only once its status part is in hand. After a failure the
// dialog can still be shown, but its handlers find no transmitter and return early. The title is
// copied, so the caller's text need not outlive the constructor.
void CDVTransmitDlg::Construct(IJXTransmitToDevice* transmitter, DWORD standard, const DVTransmitTitle* title) {
  m_standard = standard;
  if (!transmitter) return;
  if (FAILED(transmitter->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&m_pTransmitterStatus))) ||
      !m_pTransmitterStatus) {
    m_pTransmitterStatus = nullptr;
    return;
  }
  m_pTransmitter = transmitter;
  m_pTransmitter->AddRef();
  m_pTransmitter->Open(standard);
  if (title && title->text) m_title = title->text;
}

CDVTransmitDlg::~CDVTransmitDlg() {
  // Abort comes first because the joins wait for the threads' run commands to return. Only when
  // both threads have ended may the two interfaces go, as the threads took no reference to the
  // transmitter.
  if (m_pTransmitter) m_pTransmitter->Abort();
  JoinThreads();
  if (m_pTransmitterStatus) m_pTransmitterStatus->Release();
  m_pTransmitterStatus = nullptr;
  if (m_pTransmitter) m_pTransmitter->Release();
  m_pTransmitter = nullptr;
}

void CDVTransmitDlg::JoinThreads() {
  // A thread that was never started or is already joined is not joinable, and joining it would
  // throw. The test lets this be called before each binding and again in the destructor.
  if (m_producer.joinable()) m_producer.join();
  if (m_playOut.joinable()) m_playOut.join();
}

HRESULT CDVTransmitDlg::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Each cast selects the base that belongs to the interface asked for. With several bases their
  // addresses can differ, so a plain pointer to the dialog would not do.
  if (IsEqualGUID(riid, IID_IJXUserInterfaceCallback)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
  } else if (IsEqualGUID(riid, IID_IUnknown)) {
    *object = static_cast<CJXUnknown*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  CJXUnknown::AddRef();
  return S_OK;
}

// --- opening

bool CDVTransmitDlg::LoadSkin() {
  AddControlEntry("IDC_DV_DEVICECOMBO", kDeviceComboId, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_TITLE_CAPTION", 4284, nullptr, nullptr);
  static const std::pair<const char*, int> kButtons[] = {
      {"IDC_DV_OUTPUT", kOutputId},          {"IDC_DV_CANCELOUTPUT", kCancelOutputId},
      {"IDC_DV_RESCAN", kRescanId},          {"DV_REC_DEVPLAY", kTapePlayId},
      {"DV_REC_DEVSTOP", kTapeStopId},       {"DV_REC_DEVFFW", kTapeFastForwardId},
      {"DV_REC_DEVFBW", kTapeRewindId},      {"DV_REC_DEVPAUSE", kTapePauseId},
      {"IDC_OK", kCloseId}};
  for (const auto& [name, id] : kButtons) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin("CTransmitDlg.ini", false, "Bitmaps/jxgui.4.0/", false)) return false;
  return ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

BOOL CDVTransmitDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // When the skin or the caption font fails, the set-up ends here: the dialog stays open without
  // callback, timer or device list.
  if (!LoadSkin()) return TRUE;
  if (HWND check = Item(kRecordToTapeId))
    ::SendMessage(check, BM_SETCHECK, m_recordToTape ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SetDlgItemInt(GetSafeHwnd(), kStartDelayId, static_cast<UINT>(m_startDelay), TRUE);
  if (m_pTransmitterStatus) {
    BYTE record[kStatusCallbackRecordSize] = {};
    // The conversion to the interface type comes before the copy, because the record must hold the
    // address of the callback base and not that of the dialog. The record is a plain byte buffer,
    // hence memcpy at the offset.
    IJXUserInterfaceCallback* callback = this;
    std::memcpy(record + kStatusCallbackOffset, &callback, sizeof callback);
    m_pTransmitterStatus->SetStatusRecord(record);
  }
  // Ten ticks a second drive OnTimer for as long as the window exists; WM_DESTROY stops them.
  SetTimer(kTimerId, 100, nullptr);
  FillDeviceList();
  if (HWND combo = Item(kDeviceComboId)) ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the device of the preselected row has to be bound by
  // an explicit call.
  OnDeviceSelected();
  if (!m_title.empty()) SetWindowText(m_title.c_str());
  return TRUE;
}

// Each row names its own device, in the order of the device list: the
// selected row's position is the index that binds.
void CDVTransmitDlg::FillDeviceList() {
  HWND combo = Item(kDeviceComboId);
  if (!m_pTransmitter || !m_pTransmitterStatus || !combo) return;
  int32_t count = 0;
  if (FAILED(m_pTransmitter->EnumDevices(&count))) return;
  for (int32_t i = 0; i < count; ++i) {
    JXVideoDevice device{};
    device.size = kJXVideoDeviceSize;
    // The record works both ways: `reserved` carries the device's index into the query, and the
    // name comes back in the same structure.
    device.reserved = static_cast<DWORD>(i);
    if (FAILED(Query(m_pTransmitterStatus, kDVInfoDeviceAt, &device))) continue;
    // The last byte is forced to zero so that the combo box never reads past the name's buffer.
    device.name[sizeof device.name - 1] = 0;
    ::SendMessage(combo, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(device.name));
  }
}

bool CDVTransmitDlg::Producing() {
  // A query that fails counts as not producing, which leaves the choice of device open.
  BYTE producing = 0;
  return m_pTransmitterStatus && SUCCEEDED(Query(m_pTransmitterStatus, kDVInfoProducing, &producing)) &&
         producing != 0;
}

void CDVTransmitDlg::OnDeviceSelected() {
  if (!m_pTransmitter || !m_pTransmitterStatus) return;
  // Once a device streams the choice stays until the dialog closes.
  if (Producing()) return;
  HWND combo = Item(kDeviceComboId);
  const auto index = combo ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : -1;
  const auto count = combo ? static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)) : 0;
  if (index < 0 || index > count - 1) return;
  // The previous device is closed and its threads joined before new ones start. Assigning to a
  // std::thread that is still joinable would end the program.
  m_pTransmitter->Close();
  JoinThreads();
  JXVideoDeviceRequest request{};
  request.size = kCaptureDeviceSelectionSize;
  request.flags = 1;
  request.listIndex = index;
  if (FAILED(m_pTransmitter->Initialize(&request))) return;
  // Only the success of this query matters, the record itself is not used: no thread starts unless
  // the transmitter can name a device after binding.
  JXVideoDevice device{};
  device.size = kJXVideoDeviceSize;
  if (FAILED(Query(m_pTransmitterStatus, kDVInfoFirstDevice, &device))) return;
  m_producer = std::thread(RunProducerThread, m_pTransmitter);
  m_playOut = std::thread(RunPlayOutThread, m_pTransmitter);
}

void CDVTransmitDlg::OnRescanDevices() {
  if (!m_pTransmitter) return;
  // Fetches the status part again if it is missing, since both the device list and the binding
  // depend on it.
  if (!m_pTransmitterStatus &&
      (FAILED(m_pTransmitter->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&m_pTransmitterStatus))) ||
       !m_pTransmitterStatus)) {
    m_pTransmitterStatus = nullptr;
    return;
  }
  if (Producing()) return;
  HWND combo = Item(kDeviceComboId);
  if (!combo) return;
  ::EnableWindow(combo, FALSE);
  while (::SendMessage(combo, CB_GETCOUNT, 0, 0) > 0) ::SendMessage(combo, CB_DELETESTRING, 0, 0);
  FillDeviceList();
  ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  ::EnableWindow(combo, TRUE);
  // As on opening, setting the selection by message notifies nobody, so the first row is bound by
  // hand. With an empty list there is no selection and the call returns without binding.
  OnDeviceSelected();
}

// --- the transmission

void CDVTransmitDlg::SendPlayList() {
  // The list and the file come from different constructors, so at most one of them is sent. The
  // callers have already checked the status pointer.
  if (m_pList) m_pTransmitterStatus->SetStatusData(m_pList, kDVCommandPointerSize, 0, kDVCommandAddList);
  if (m_hasFile)
    m_pTransmitterStatus->SetStatusData(m_filePath.c_str(), kDVCommandPointerSize, 0, kDVCommandAddFile);
  // The frames left to read, and those the reader has already taken since
  // the list was handed over: a short file may be read ahead in full before
  // the count is asked.
  int64_t total = 0;
  // The frames left are asked before the frames read. If 220 are left and 30 read, and 5 more are
  // read between the queries, the sum is 255 instead of 250, and OnTimer brings it down. The other
  // order could give too small a sum, which OnTimer never raises.
  if (FAILED(Query(m_pTransmitterStatus, kDVInfoTotalFrames, &total)) || total < 0) total = 0;
  uint64_t read = 0;
  if (FAILED(Query(m_pTransmitterStatus, kDVInfoFramesRead, &read))) read = 0;
  m_totalFrames = static_cast<uint64_t>(total) + read;
  // The progress range is a LONG, so the total is capped at its maximum; OnTimer caps the position
  // in the same way.
  OpenProgress(GetResStringOrDefault(kProgressTextId, "Transmit DV to external device..."), 0,
               static_cast<LONG>(std::min<uint64_t>(m_totalFrames, 0x7FFFFFFF)));
}

void CDVTransmitDlg::OnOutputToDevice() {
  if (!m_pTransmitter || !m_pTransmitterStatus) return;
  m_recordToTape = ::SendMessage(Item(kRecordToTapeId), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  char text[32] = {};
  ::GetDlgItemText(GetSafeHwnd(), kStartDelayId, text, sizeof text);
  // Text that does not begin with a number gives 0, and "12 s" gives 12.
  m_startDelay = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  // The command is sent with a size of one byte, so the option is narrowed to a BYTE first. It and
  // the delay go out ahead of the play list, so that they are set when the frames arrive.
  const BYTE record = m_recordToTape ? 1 : 0;
  m_pTransmitterStatus->SetStatusData(&record, 1, 0, kDVCommandRecordToTape);
  m_pTransmitterStatus->SetStatusData(&m_startDelay, sizeof m_startDelay, 0, kDVCommandRecordDelay);
  SendPlayList();
}

void CDVTransmitDlg::OnCancelTransmission() {
  if (m_pTransmitter) m_pTransmitter->TransportCommand(kDVTransmitStopAndClear);
  CloseProgress();
}

void CDVTransmitDlg::OnOutputAgain() {
  if (!m_pTransmitter || !m_pTransmitterStatus) return;
  // What is still queued is cleared first, so that the list or file is not appended to the rest of
  // the last run. Recording is then switched on whatever the check box says; m_recordToTape keeps
  // its value and the delay is not sent again.
  m_pTransmitter->TransportCommand(kDVTransmitStopAndClear);
  const BYTE record = 1;
  m_pTransmitterStatus->SetStatusData(&record, 1, 0, kDVCommandRecordToTape);
  SendPlayList();
}

void CDVTransmitDlg::OnTimer() {
  if (!m_pTransmitter || !m_pTransmitterStatus) return;
  uint64_t frames = 0;
  if (FAILED(Query(m_pTransmitterStatus, kDVInfoFramesRead, &frames))) return;
  // A total of 0 means that there is nothing to measure against. Once the display is closed the
  // later ticks also end here, so the last frame count stays in the status line.
  if (m_totalFrames == 0 || !m_progressActive) return;
  // A piece of the movie that cannot be opened is passed over: its frames are
  // no longer among those left, and the display still ends with the last
  // frame sent.
  int64_t left = 0;
  // With a total of 250, 100 frames read and 110 left, a piece of 40 was passed over and the total
  // drops to 210. The total is only ever lowered, so the position cannot jump back.
  if (SUCCEEDED(Query(m_pTransmitterStatus, kDVInfoTotalFrames, &left)) && left >= 0 &&
      frames + static_cast<uint64_t>(left) < m_totalFrames)
    m_totalFrames = frames + static_cast<uint64_t>(left);
  // Reaching the total closes the display, yet the text below is still written in this tick and
  // shows the final count.
  if (frames < m_totalFrames)
    SetProgressPos(static_cast<LONG>(std::min<uint64_t>(frames, 0x7FFFFFFF)));
  else
    CloseProgress();
  char text[160];
  std::snprintf(text, sizeof text, "%s %" PRId64, GetResStringOrDefault(118, "Transmitted Frames:"),
                static_cast<int64_t>(frames));
  ::SetDlgItemText(GetSafeHwnd(), kStatusId, text);
}

BOOL CDVTransmitDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kDeviceComboId) {
    // Picking a row from the open list can send both notifications, so OnDeviceSelected has to
    // bear being called twice for one choice.
    if (code == CBN_CLOSEUP || code == CBN_SELCHANGE) OnDeviceSelected();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    struct Tape {
      int id;
      LONG command;
    };
    static constexpr Tape kTape[] = {{kTapePlayId, kDVPlay},         {kTapeStopId, kDVStop},
                                     {kTapeFastForwardId, kDVFastForward}, {kTapeRewindId, kDVRewind},
                                     {kTapePauseId, kDVPause},       {kTapeRecordId, kDVRecord}};
    // The tape keys go straight to the transport and leave the play list and the progress display
    // alone. A key counts as handled even without a transmitter.
    for (const Tape& t : kTape) {
      if (t.id != id) continue;
      if (m_pTransmitter) m_pTransmitter->TransportCommand(t.command);
      return TRUE;
    }
    switch (id) {
      case kOutputId: OnOutputToDevice(); return TRUE;
      case kCancelOutputId: OnCancelTransmission(); return TRUE;
      case kOutputAgainId: OnOutputAgain(); return TRUE;
      case kRescanId: OnRescanDevices(); return TRUE;
      default: break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

BOOL CDVTransmitDlg::PreTranslateMessage(MSG* message) {
  // Esc does not close the dialog; Close does.
  if (message && (message->message == WM_KEYDOWN || message->message == WM_KEYUP) && message->wParam == VK_ESCAPE)
    return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(message);
}

LRESULT CDVTransmitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    OnTimer();
    return 0;
  }
  if (message == WM_DESTROY) {
    // This runs before the base class handles WM_DESTROY, while the window handle that the timer
    // belongs to is still valid.
    KillTimer(kTimerId);
    // Closed during a transmission: the main window's progress display
    // belongs to this dialog and goes with it.
    CloseProgress();
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// --- the callback

HRESULT CDVTransmitDlg::SetStatusText(LPCSTR text, DWORD) {
  if (text) ::SetDlgItemText(GetSafeHwnd(), kStatusId, text);
  return S_OK;
}

HRESULT CDVTransmitDlg::OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) {
  if (!text) return E_POINTER;
  // The flag pairs StartProgress with EndProgress, and OnTimer moves the display only while it is
  // set. The text is merely checked for null; the display is started with the resource id.
  m_progressActive = 1;
  StartProgress(rangeStart, rangeEnd, kProgressTextId, 0, 0, 0);
  return S_OK;
}

HRESULT CDVTransmitDlg::SetProgressPos(LONG position) {
  SetProgress(position, 1);
  return S_OK;
}

HRESULT CDVTransmitDlg::CloseProgress() {
  // Cancel, the last frame and WM_DESTROY can all lead here; the flag lets EndProgress run once
  // for each opened display.
  if (m_progressActive) EndProgress();
  m_progressActive = 0;
  return S_OK;
}

HRESULT CDVTransmitDlg::CloseUI() {
  // SendMessage returns only after the close has been handled, and without a window there is
  // nothing to close.
  if (GetSafeHwnd()) ::SendMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
  return S_OK;
}

HRESULT CDVTransmitDlg::ReportMessage(LPCSTR text, DWORD) {
  if (text) ShowMessage(text);
  return S_OK;
}

HRESULT CDVTransmitDlg::SetMode(DWORD flags, void* value, DWORD) {
  if (!value) return E_FAIL;
  // Only mode 1012 with a first byte of 6 has an effect: it hides the start delay field and
  // control 6362. Other modes are accepted and ignored, while a null value fails.
  if (flags == 1012 && *static_cast<const BYTE*>(value) == 6) {
    for (int id : {6362, kStartDelayId})
      if (HWND item = Item(id)) ::ShowWindow(item, SW_HIDE);
  }
  return S_OK;
}

// --- the entry

namespace {

// The module flag of an NTSC export.
constexpr DWORD kExportInfoNtsc = 0x40;

}  // namespace

void RunDVTransmit(ProjektInfo* project, IJXVideoExportList* list) {
  HRESULT result = E_FAIL;
  auto* transmitter = new (std::nothrow) CJXTransmiter("CJXTransmit", nullptr, &result);
  if (!transmitter) return;
  IJXTransmitToDevice* device = static_cast<IJXTransmitToDevice*>(transmitter);
  // The reference is taken before the result is looked at, so that a failed construction is also
  // disposed of through Release.
  device->AddRef();
  if (FAILED(result)) {
    device->Release();
    return;
  }
  const std::string titleText = GetResStringOrDefault(6501, "Output DV");
  DVTransmitTitle title;
  // The title only points into titleText, which therefore has to live until the dialog's
  // constructor has copied it.
  title.text = titleText.c_str();
  CWnd* parent = AfxGetMainWnd();
  if (project) {
    // The module the movie is being exported through (after a DV export the
    // DV module) tells the standard; without one there is nothing to send.
    if (IJXVideoExport* module = GetMovieExportModule(project)) {
      const std::string app = AfxGetApp() && AfxGetApp()->m_pszAppName ? AfxGetApp()->m_pszAppName : "";
      if (AskUserChoice(app,
                        GetResStringOrDefault(126, "Please connect your DV camcorder to the PC now and switch it on."),
                        GetResStringOrDefault(2719, "OK"), GetResStringOrDefault(1506, "Abort"))) {
        VideoStreamInfo info{};
        // The structure's size is filled in before the call, as the module receives nothing else
        // that tells it the layout.
        info.vsi_Size = kVideoStreamInfoSize;
        module->GetExportInfo(&info, 0);
        const DWORD standard = (info.vsi_Flags & kExportInfoNtsc) ? kDVTransmitNtsc : kDVTransmitPal;
        // Without a list the export module itself serves as one if it implements the interface.
        // Otherwise the cast gives null and SendPlayList has no list to send.
        IJXVideoExportList* pieces = list ? list : dynamic_cast<IJXVideoExportList*>(module);
        CDVTransmitDlg dialog(device, pieces, standard, &title, parent);
        dialog.DoModal();
      }
    }
  } else if (!list) {
    // A file of the user's own has no export module to ask, so the country setting decides the
    // standard; the file is not examined for it.
    const DWORD standard = IsNtscCountry() ? kDVTransmitNtsc : kDVTransmitPal;
    char folder[MAX_PATH] = {};
    GetProgramFolder(kFolderExport, nullptr, folder, sizeof folder, 0);
    char path[MAX_PATH] = {};
    // Leaving the file dialog without a choice skips the transmission. A list without a movie
    // matches neither branch, and nothing is shown.
    if (ShowFileDialog(path, 2715, folder, nullptr, 259, 0) == 1 && path[0]) {
      CDVTransmitDlg dialog(device, path, standard, &title, parent);
      dialog.DoModal();
    }
  }
  // Each dialog lives in an inner block, so its destructor has already joined the threads and
  // dropped its own reference before this last one goes.
  device->Release();
}
