/*
 * Runs the camcorder recording dialog: it previews the device, marks or starts recordings, follows
 * their progress and saves the settings on OK. Reports from the engine and the batch worker arrive
 * in SetMode and CloseProgress, which mostly post kInternalMessage so that window work happens on
 * the dialog's thread. A direct recording passes through StartRecording, StopRecording and
 * AfterCapture, while planned ranges go to the inherited batch worker. A status timer polls the
 * controller and can itself stop a capture at the end of the tape or when the disk runs low.
 * m_targetPath carries folder and name of the next file, and the name box is read back into it
 * before file names are built.
 */
#include "capture/dvrecord/DVRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "capture/common/CaptureSettingsServices.h"
#include "capture/common/ProgramPaths.h"
#include "capture/dvrecord/DVPostProcessDlg.h"
#include "capture/dvrecord/DVRecordList.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/dvrecord/StreamSettings.h"
#include "capture/options/CaptureOptions.h"
#include "core/files/Drives.h"
#include "export/vidx_export/ExportOperations.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/graphics/CGraphics.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"

namespace {

using namespace dvrec;

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kFolderTextLength = 36;
constexpr int kPreviewWidth = 360, kPreviewHeight = 288;

// OnInitDialog registers these pairs before it loads the skin; the caption font is later applied
// through the name given here, not through the id.
const std::pair<const char*, int> kControlNames[] = {
    {"IDC_STATIC_TITLE_CAPTION", kTitle}, {"IDC_DV_CLOSE", kClose},
    {"IDC_DV_DEVICE", kDeviceBox},        {"IDC_DV_RECORD_AUDIO", kRecordAudio},
    {"IDC_DV_AUDIO_PREVIEW", kAudioPreview}, {"IDC_DV_VIDEO_PREVIEW", kVideoPreview},
    {"IDC_DV_REFINE_SCENES", kRefineScenes}, {"IDC_DV_AUTO_START", kAutoStart},
    {"IDC_DV_FOLDER", kFolderButton},     {"IDC_DV_DEVICE_OPTIONS", kDeviceOptions},
    {"IDC_DV_OUTPUT_OPTIONS", kOutputOptions}, {"IDC_DV_ORIGINAL_SIZE", kOriginalSize},
    {"IDC_DV_RECORD_LIST", kRecordList},  {"IDC_DV_MARK_START", kMarkStart},
    {"IDC_DV_MARK_END", kMarkEnd},        {"IDC_DV_RECORD", kRecord},
    {"IDC_DV_STOP", kStop},               {"IDC_DV_SNAPSHOT", kSnapshot},
    {"IDC_DV_TAPE_STOP", kTapeStop},      {"IDC_DV_TAPE_PAUSE", kTapePause},
    {"IDC_DV_TAPE_PLAY", kTapePlay},      {"IDC_DV_TAPE_STEP_BACK", kTapeStepBack},
    {"IDC_DV_TAPE_STEP_FORWARD", kTapeStepForward}, {"IDC_DV_TAPE_REWIND", kTapeRewind},
    {"IDC_DV_TAPE_FAST_FORWARD", kTapeFastForward}, {"IDC_DV_SEEK", kSeek},
    {"IDC_DV_EDITING_OPTIONS", kEditingOptions}, {"IDC_DV_DELETE_SCENE", kDeleteScene},
    {"IDOK", IDOK},                       {"IDCANCEL", IDCANCEL},
};

// The option check boxes and their bits.
const std::pair<int, uint32_t> kOptionBoxes[] = {
    {kVideoPreview, DVREC_VIDEO_PREVIEW}, {kAudioPreview, DVREC_AUDIO_PREVIEW}, {kRecordAudio, DVREC_SEPARATE_SOUND},
    {kRefineScenes, DVREC_REFINE_SCENES}, {kAutoStart, DVREC_START_DEVICE},
};

// The "Edit after recording" flag word's values and the option bits.
const std::pair<uint32_t, uint32_t> kEditingBits[] = {{2, 0x200}, {4, 0x400}, {8, 0x800}, {0x10, 0x1000}};

// Serves two places: OnCommand sends the paired command on a click, and EnableControls greys the
// same buttons for a device without transport. A button added here is covered by both.
const std::pair<int, LONG> kTapeButtons[] = {
    {kTapeStop, kDVStop},           {kTapePause, kDVPause},          {kTapePlay, kDVPlay},
    {kTapeStepBack, kDVStepBack},   {kTapeStepForward, kDVStepForward}, {kTapeRewind, kDVRewind},
    {kTapeFastForward, kDVFastForward},
};

// Stands in for GetDiskFreeBytes when set; null means the real disk is asked.
CDVRecord::FreeBytesReader g_freeBytes = nullptr;

int64_t FreeBytesOf(const char* path) {
  return static_cast<int64_t>(g_freeBytes ? g_freeBytes(path) : GetDiskFreeBytes(path));
}

// The resource text is used as the format, so it must hold exactly one %s, like the fallback.
// Results longer than 255 characters are cut.
std::string Formatted(int id, const char* fallback, const char* value) {
  char text[256];
  std::snprintf(text, sizeof text, GetResStringOrDefault(id, fallback), value);
  return text;
}

// The file's name without folder, and without extension.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
// Drops the last extension only: "Tape.01.AVI" gives "Tape.01".
std::string FileTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// What follows the low disk space message: the drive's size.
std::string DriveCapacityText(const std::string& folder) {
  // The error_code overload does not throw; a folder that cannot be queried gives an empty text,
  // and the low disk message goes out without the size.
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(folder, error);
  if (error) return "";
  char grouped[64] = {};
  FormatNumberGrouped64(static_cast<int64_t>(space.capacity >> 20), grouped);
  return std::string("\n(") + grouped + " MB)";
}

std::string GroupedMegabytes(int64_t bytes) {
  char grouped[64] = {};
  FormatNumberGrouped64(bytes, grouped);
  return grouped;
}

}  // namespace

// Returns the reader that was in force so that the caller can put it back.
CDVRecord::FreeBytesReader CDVRecord::SetFreeBytesReader(FreeBytesReader reader) {
  FreeBytesReader before = g_freeBytes;
  g_freeBytes = reader;
  return before;
}

// The batch recorder needs the concrete controller class. If the cast gives null, OnRecordButton
// never starts a batch and goes the direct way through m_pController. BuildDefaultTarget has to
// run before ReadFreeBytes, which asks for the space of the target's folder.
CDVRecord::CDVRecord(UINT kind, IJXDVController* controller, uint32_t options, const CaptureDialogSetup* setup,
                     CWnd* parent)
    : CJXPirv_BeautyDialog(kind, parent),
      CDVBatchRecorder(dynamic_cast<CDVController*>(controller), this),
      CJXUnknown("CDVRecord", nullptr),
      m_options(options),
      m_pController(controller),
      m_kind(kind) {
  if (setup) {
    m_title = setup->title ? setup->title : "";
    m_skinFile = setup->skinFile ? setup->skinFile : "";
    m_origin = setup->origin;
  }
  m_overlayOwner.Activate();
  BuildDefaultTarget();
  ReadFreeBytes();
}

CDVRecord::~CDVRecord() {
  // The worker uses the controller and calls back into this dialog, so it must have ended before
  // either is taken down.
  StopAll();
  JoinBatchThread();
  // The engine may outlive the dialog (its command holds it): it forgets the
  // dialog's callback before the dialog goes.
  if (m_pEngineStatus) m_pEngineStatus->SetStatusRecord(nullptr);
  if (m_pController) m_pController->Uninitialize();
  if (m_pEngineStatus) m_pEngineStatus->Release();
  m_pEngineStatus = nullptr;
  m_overlayOwner.Deactivate();
  delete m_pRecordList;
  m_pRecordList = nullptr;
}

HRESULT CDVRecord::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IJXUserInterfaceCallback) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
    return S_OK;
  }
  // Several bases lead to IUnknown. Naming the CJXUnknown part here resolves the ambiguity and
  // gives the same identity pointer on every query.
  if (riid == IID_IUnknown) {
    *object = static_cast<CJXUnknown*>(this);
    return S_OK;
  }
  if (riid == IID_IDANotifyEvent) {
    *object = static_cast<IDANotifyEvent*>(this);
    return S_OK;
  }
  if (m_pUnkOuter) return m_pUnkOuter->QueryInterface(riid, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

// ---- the opener's interface

void CDVRecord::SetTargetProject(ProjektInfo* projekt) {
  // Only the title changes; folder and extension stay. With "/video/Record.avi" as target and a
  // project file called "Trip", the wanted name is "/video/Trip.avi", which is then made unique. A
  // project without a file is remembered but leaves the target alone.
  m_pProjekt = projekt;
  if (!projekt || !HasProjektFile(projekt)) return;
  const std::filesystem::path target(m_targetPath);
  const std::string wanted = TargetFolder() + FileTitle(projekt->pi_FileName) + target.extension().string();
  char unique[MAX_PATH] = {};
  if (dvrecord::MakeUniqueFileName(unique, sizeof unique, wanted.c_str(), true, true, false)) m_targetPath = unique;
  else m_targetPath = wanted;
  if (GetSafeHwnd()) ShowTargetName();
}

INT_PTR CDVRecord::DoModal() {
  // The camcorder's preview needs the overlay the monitor may be showing.
  const LONG outputType = SuspendOverlayOutput();
  const INT_PTR result = CJXPirv_BeautyDialog::DoModal();
  ResumeOverlayOutput(outputType);
  return result;
}

int32_t CDVRecord::GetRecordItemCount() { return static_cast<int32_t>(Recordings().GetCount()); }

// Index 0 is the head of the list, which is the newest recording. The pointer comes without a
// reference of its own, so it is good only as long as the list keeps the record.
bool CDVRecord::GetRecordItem(int32_t index, RecordItem** item) {
  if (!item || index < 0 || index >= GetRecordItemCount()) return false;
  POSITION position = Recordings().FindIndex(index);
  if (!position) return false;
  *item = Recordings().GetAt(position);
  return true;
}

bool CDVRecord::IsRecordItemFinished(RecordItem* item) {
  return item && (item->rib_StateFlags & kRecordItemFinished) != 0;
}

int32_t CDVRecord::GetDirectBurnType() { return ProgramSettings.DirectBurnTypeSetting; }

// ---- notifications

HRESULT CDVRecord::OpenProgress(LPCSTR, LONG, LONG) {
  // StopRecording looks at this flag to decide whether to wait behind the progress window, and
  // AbortRecording to decide whether to send a cancel.
  m_engineBusy = true;
  return S_OK;
}

HRESULT CDVRecord::CloseProgress() {
  // The batch worker ends its operation on its own thread: the windows are
  // this thread's, so the rest runs from the message.
  m_engineBusy = false;
  if (HWND window = GetSafeHwnd()) ::PostMessage(window, kInternalMessage, kCodeEndOperation, 0);
  return S_OK;
}

HRESULT CDVRecord::SetMode(DWORD code, void* data, DWORD size) {
  // Guards m_pPostProcessDlg, which StopRecording sets and clears under the same lock while the
  // engine may be reporting from its own thread.
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  HWND window = GetSafeHwnd();
  switch (code) {
    case 1:
      // The value is posted, not the pointer, because the caller's data may be gone by the time
      // the message is handled.
      if (data && window) ::PostMessage(window, kInternalMessage, kCodeEnableDeleteScene, *static_cast<DWORD*>(data));
      return S_OK;
    case kListNotifyMode: {
      // From the batch worker as well: the list is this thread's.
      if (!data || size < kListNotifySize) {
        // MarkEnd sends no data: the head record has changed in place, so a redraw of the list is
        // enough.
        if (window) ::PostMessage(window, kInternalMessage, kCodeRedrawList, 0);
        return S_OK;
      }
      auto* notice = static_cast<DVListNotification*>(data);
      if (!notice->recording) return S_OK;
      if (notice->recorded) DistributeToParts(notice->recording);
      // The reference travels with the message and is released by its handler in WindowProc. If
      // there is no window or the post fails, nobody will handle it, so it is released here.
      static_cast<IJXRecordItem*>(notice->recording)->AddRef();
      if (!window || !::PostMessage(window, kInternalMessage, notice->recorded ? kCodeListPicture : kCodeListAdd,
                                    reinterpret_cast<LPARAM>(notice->recording)))
        static_cast<IJXRecordItem*>(notice->recording)->Release();
      return S_OK;
    }
    case 4: {
      auto* notice = static_cast<DVListNotification*>(data);
      // In this code a first word of 1 asks for the recording's removal; it does not mean
      // "recorded" as in the list notification.
      if (notice && notice->recorded == 1) RemoveRecording(notice->recording);
      return S_OK;
    }
    // These codes travel unchanged as wParam and are sorted out by the kInternalMessage switch in
    // WindowProc.
    case 1001:
    case 1002:
    case 1014:
      if (window) ::PostMessage(window, kInternalMessage, code, 0);
      return S_OK;
    case 1011:
      if (!m_pEngineStatus) return S_OK;
      // Disarming the wait keeps UpdateStatus from sending the same 1011 request again when its
      // second runs out.
      m_engineWait = false;
      m_engineTick = 0;
      if (window) ::PostMessage(window, kInternalMessage, kCodeReconnect, 0);
      return S_OK;
    case 1015:
      if (window) ::PostMessage(window, kInternalMessage, kCodeEngineStopped, 0);
      return S_OK;
    case 1016:
      // The engine's work after the recording is done.
      m_engineBusy = false;
      if (m_pPostProcessDlg && m_pPostProcessDlg->GetSafeHwnd())
        ::PostMessage(m_pPostProcessDlg->GetSafeHwnd(), WM_CLOSE, 0, 0);
      return S_OK;
    // 1017 arms the wait without a time, and 1018 stamps the time. UpdateStatus acts only when
    // both are set and more than 1000 ms have passed since the last stamp, so each new 1018 puts
    // the moment off.
    case 1017:
      m_engineWait = true;
      m_engineTick = 0;
      return S_OK;
    case 1018:
      m_engineTick = timeGetTime();
      return S_OK;
    default:
      return S_OK;
  }
}

// ---- the window

BOOL CDVRecord::OnInitDialog() {
  m_pRecordList = new CDVRecordList(static_cast<IJXUserInterfaceCallback*>(this), this);
  if (m_pRecordList->Create(kRecordListTemplate, this)) m_pRecordList->ShowWindow(SW_HIDE);
  CJXPirv_BeautyDialog::OnInitDialog();
  for (const auto& [name, id] : kControlNames) AddControlEntry(name, id, nullptr, nullptr);
  // The hidden control still serves as a placeholder: ComputePreviewRect and PaintPreview take the
  // picture's position from its rectangle.
  if (HWND area = ::GetDlgItem(GetSafeHwnd(), kPreviewArea)) ::ShowWindow(area, SW_HIDE);
  ShowTargetName();
  ShowTargetFolder();
  for (const auto& [id, bit] : kOptionBoxes) Check(id, (m_options & bit) != 0);
  // Without a controller the dialog still opens, but with names and options only: no devices, no
  // preview and no status timer.
  if (!m_pController) return TRUE;
  if (SUCCEEDED(m_pController->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&m_pEngineStatus))) &&
      m_pEngineStatus) {
    ExportStatusRecord record{};
    record.esr_UserInterface = static_cast<IJXUserInterfaceCallback*>(this);
    m_pEngineStatus->SetStatusRecord(&record);
  }
  SetNotifyTarget();
  if (!m_skinFile.empty()) {
    if (!LoadDialogSkin(m_skinFile.c_str(), false, kSkinFolder, true)) return TRUE;
    ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  }
  FillDeviceList();
  HWND box = ::GetDlgItem(GetSafeHwnd(), kDeviceBox);
  if (box) {
    // The exact name is preferred. If it is missing, the box stays without a selection and
    // OnDeviceSelected falls back to the first device.
    const LRESULT at = ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("Microsoft DV"));
    if (at >= 0) ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  OnDeviceSelected();
  BYTE caps[64] = {};
  // This has to follow OnDeviceSelected, since the capabilities are those of the device it has
  // just initialised. The close is posted because the dialog is still being set up at this point.
  if (!ReadDeviceCaps(caps)) {
    ShowMessageById(3258, RequesterBox::kOk);
    ::PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
    return FALSE;
  }
  ShowVideoStandard();
  // Before the first capture the controller has no statistics to give: the
  // figures read as those of an empty recording until one runs, and then
  // keep its last figures.
  ShowStatistics(DVCaptureStatistics{}, 0);
  SetTimer(kStatusTimer, kStatusIntervalMs, nullptr);
  SetText(kTapeLabel, "");
  SetWindowText(m_title.c_str());
  SetText(kTitle, m_title.c_str());
  StartPreviewInDialog();
  // Relies on m_hasTransport from ReadDeviceCaps: without a transport the tape, seek and mark
  // controls stay grey.
  EnableControls(true, true);
  UpdateData(FALSE);
  return TRUE;
}

void CDVRecord::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  // A value outside its range makes UpdateData(TRUE) fail, and OnSeek then gives up. The same
  // members carry the running time code to the boxes in UpdateStatus.
  DDX_Text(pDX, kHours, m_hours);
  DDV_MinMaxInt(pDX, m_hours, 0, 60);
  DDX_Text(pDX, kMinutes, m_minutes);
  DDV_MinMaxInt(pDX, m_minutes, 0, 60);
  DDX_Text(pDX, kSeconds, m_seconds);
  DDV_MinMaxInt(pDX, m_seconds, 0, 60);
  DDX_Text(pDX, kFrames, m_frames);
  DDV_MinMaxInt(pDX, m_frames, 0, 30);
}

// Fields are copied out of the raw block by offset, which avoids depending on its alignment. When
// the query fails, m_hasTransport keeps its earlier value. When it succeeds the flag is updated
// even if the result is false because the device is of another kind.
bool CDVRecord::ReadDeviceCaps(BYTE caps[64]) {
  std::memset(caps, 0, 64);
  if (!m_pController || FAILED(m_pController->GetDeviceCaps(caps))) return false;
  DWORD flags = 0, kind = 0;
  std::memcpy(&flags, caps + kDVCapsFlagsOffset, sizeof flags);
  std::memcpy(&kind, caps + kDVCapsKindOffset, sizeof kind);
  m_hasTransport = (flags & kDVCapsHasTransport) != 0;
  return kind == 4;
}

// Only appends, so a refill must clear the box first, as OnDeviceLost does. OnDeviceSelected
// passes the box position to the controller as its list index, so the names have to stand in the
// order of the enumeration.
void CDVRecord::FillDeviceList() {
  HWND box = ::GetDlgItem(GetSafeHwnd(), kDeviceBox);
  if (!box || !m_pController) return;
  int32_t count = 0;
  if (FAILED(m_pController->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394))) return;
  for (int32_t i = 0; i < count; ++i) {
    auto device = std::make_unique<JXVideoDevice>();
    std::memset(device.get(), 0, sizeof(JXVideoDevice));
    // The size goes in after the block is cleared and before the call, since the structure carries
    // its own size to the controller.
    device->size = kJXVideoDeviceSize;
    if (SUCCEEDED(m_pController->GetDevice(i, device.get())))
      ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device->name));
  }
}

void CDVRecord::OnDeviceSelected() {
  HWND box = ::GetDlgItem(GetSafeHwnd(), kDeviceBox);
  if (!box || !m_pController) return;
  LRESULT selected = ::SendMessage(box, CB_GETCURSEL, 0, 0);
  if (selected < 0 && ::SendMessage(box, CB_GETCOUNT, 0, 0) > 0) {
    // The first device then, and the box shows it.
    selected = 0;
    ::SendMessage(box, CB_SETCURSEL, 0, 0);
  }
  if (selected < 0) return;
  // The old device is let go before the new one is opened. Because the controller starts afresh,
  // the engine settings, the video window and the preview are all set up again below.
  m_pController->StopPreview();
  m_pController->Uninitialize();
  JXVideoDeviceRequest request{};
  request.size = kCaptureDeviceSelectionSize;
  request.listIndex = static_cast<DWORD>(selected);
  request.flags = 1;
  m_pController->Initialize(&request);
  if (m_pEngineStatus) LoadDV2MPEGSettings(m_pEngineStatus);
  SetNotifyTarget();
  StartPreviewInDialog();
}

void CDVRecord::SetNotifyTarget() {
  if (!m_pController) return;
  // Hands over the dialog's window, the picture rectangle in client coordinates, and the interface
  // for graph events. OnDeviceSelected repeats this after each Initialize.
  DVVideoWindow window{kDVVideoWindowSize, GetSafeHwnd(), ComputePreviewRect(), 0,
                       static_cast<IDANotifyEvent*>(this), 0};
  m_pController->SetVideoWindow(&window);
}

RECT CDVRecord::ComputePreviewRect() {
  RECT frame{}, area{};
  HWND window = GetSafeHwnd();
  auto clientRect = [window](int id, RECT* out) {
    HWND control = window ? ::GetDlgItem(window, id) : nullptr;
    if (!control) return false;
    ::GetWindowRect(control, out);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(out), 2);
    return true;
  };
  clientRect(kPreviewFrame, &frame);
  // A rectangle of 360 x 288 is laid at the frame's corner and then moved until its centre meets
  // the area's. A frame at (10, 10) gives the centre (190, 154); an area from (20, 30) to (420,
  // 330) has (220, 180), so the shift is 30 and 26 and the picture starts at (40, 36). Without the
  // area control nothing is shifted.
  RECT rect{frame.left, frame.top, frame.left + kPreviewWidth, frame.top + kPreviewHeight};
  if (clientRect(kPreviewArea, &area)) {
    const int dx = (area.left + area.right) / 2 - (rect.left + rect.right) / 2;
    const int dy = (area.top + area.bottom) / 2 - (rect.top + rect.bottom) / 2;
    OffsetRect(&rect, dx, dy);
  }
  return rect;
}

void CDVRecord::StartPreviewInDialog() {
  if (!m_pController) return;
  // Stopping first makes this a restart as well, so callers need not know whether a preview is
  // running or with which flags.
  m_pController->StopPreview();
  const DWORD flags = Checked(kAudioPreview) ? kDVPreviewInOwner | kDVPreviewSound : kDVPreviewInOwner;
  if (SUCCEEDED(m_pController->StartPreview(flags, 0))) Enable(kSnapshot, true);
}

void CDVRecord::ToggleOriginalSize() {
  if (!m_pController) return;
  m_pController->StopPreview();
  const DWORD sound = Checked(kAudioPreview) ? kDVPreviewSound : 0;
  // The label names what the next click will do, so at full resolution it offers the normal one.
  // StopRecording and the tape's stop button also call this, when m_originalSize is set, to bring
  // the picture back into the dialog.
  m_originalSize = !m_originalSize;
  const DWORD flags = (m_originalSize ? kDVPreviewFullResolution : kDVPreviewInOwner) | sound;
  if (SUCCEEDED(m_pController->StartPreview(flags, 0)))
    SetText(kOriginalSize, m_originalSize ? GetResStringOrDefault(154, "Normal resolution")
                                          : GetResStringOrDefault(153, "Original size..."));
}

void CDVRecord::ShowVideoStandard() {
  // A frame of 40 ms means 25 frames a second, which is PAL; other durations read as NTSC. Without
  // the concrete controller class the label says PAL.
  const bool ntsc = m_pController && dynamic_cast<CDVController*>(m_pController) &&
                    dynamic_cast<CDVController*>(m_pController)->FrameMs() != 40;
  SetText(kVideoStandard, ntsc ? GetResStringOrDefault(3653, "NTSC") : GetResStringOrDefault(3652, "PAL"));
}

// ---- target names

std::string CDVRecord::TargetFolder() const {
  // "/video/Trip.avi" gives "/video/". A bare name gives an empty folder, which CheckFolder
  // refuses.
  const std::filesystem::path target(m_targetPath);
  std::string folder = target.parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

void CDVRecord::BuildDefaultTarget() {
  char folder[MAX_PATH] = {};
  GetProgramFolder(2, nullptr, folder, sizeof folder, 0);
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::string title = GetResStringOrDefault(1673, "Record");
  // A dot left in the title would be taken for the start of an extension later, so a text such as
  // "Record..." becomes "Record".
  title.erase(std::remove(title.begin(), title.end(), '.'), title.end());
  ProjektInfo* active = shell::GetActiveProjekt();
  // The title of an active project that has a file takes precedence over the general one.
  if (active && HasProjektFile(active)) {
    const std::string own = FileTitle(active->pi_FileName);
    if (!own.empty()) title = own;
  }
  char unique[MAX_PATH] = {};
  const std::string wanted = base + title;
  m_targetPath = dvrecord::MakeUniqueFileName(unique, sizeof unique, wanted.c_str(), true, true, false) ? unique
                                                                                                       : wanted;
}

void CDVRecord::UpdateTargetFromNameEdit() {
  HWND edit = ::GetDlgItem(GetSafeHwnd(), kNameEdit);
  // Without the edit control the target stays as it is, so names can still be built from
  // m_targetPath. Otherwise the box replaces name and extension: "/video/Record.avi" with "Trip"
  // typed becomes "/video/Trip".
  if (!edit) return;
  char text[MAX_PATH] = {};
  ::GetWindowText(edit, text, sizeof text);
  // Only a title: a folder typed into the name does not move the target.
  m_targetPath = TargetFolder() + FileName(text);
}

void CDVRecord::BuildTargetFileNames(std::string* video, std::string* sound) {
  // The name box is taken over first, so m_targetPath changes as well. From "/video/Trip" come
  // "/video/Trip.AVI" and "/video/Trip.WAV"; the second is made by replacing the extension in the
  // same buffer. Either output may be null.
  UpdateTargetFromNameEdit();
  char name[MAX_PATH] = {};
  std::snprintf(name, sizeof name, "%s", m_targetPath.c_str());
  ChangeFileExtension(name, ".AVI", true);
  if (video) *video = name;
  ChangeFileExtension(name, ".WAV", true);
  if (sound) *sound = name;
}

void CDVRecord::AdvanceTargetName(bool force) {
  UpdateTargetFromNameEdit();
  char unique[MAX_PATH] = {};
  // MarkEnd passes force because the planned file is not on the disk yet at that moment; the two
  // ways of ending a capture do not. If no unique name can be made, the old one stays.
  if (dvrecord::MakeUniqueFileName(unique, sizeof unique, m_targetPath.c_str(), true, true, force))
    m_targetPath = unique;
  ShowTargetName();
}

void CDVRecord::ShowTargetName() {
  SetText(kNameEdit, FileTitle(m_targetPath).c_str());
}

void CDVRecord::ShowTargetFolder() {
  // Shortened for display only; m_targetPath keeps the full folder.
  const CString shortened = AbbreviatePath(TargetFolder().c_str(), kFolderTextLength, false);
  SetText(kFolderText, shortened.GetString());
}

void CDVRecord::ChooseTargetFolder() {
  char folder[MAX_PATH] = {};
  std::snprintf(folder, sizeof folder, "%s", TargetFolder().c_str());
  // The buffer goes in with the current folder and comes back with the chosen one. When the choice
  // is cancelled nothing changes; otherwise only the folder does: "/video/Trip" and "/tapes" give
  // "/tapes/Trip".
  if (!capturesettings::ChooseFolder(this, GetResStringOrDefault(2707, "Specify directoy for DV recordings..."),
                                     folder))
    return;
  std::string chosen = folder;
  if (!chosen.empty() && chosen.back() != '/') chosen += '/';
  m_targetPath = chosen + FileName(m_targetPath);
}

bool CDVRecord::CheckFolder() {
  const std::string folder = TargetFolder();
  std::error_code error;
  // On false the callers need not report anything: the message has been shown and the preview
  // started again here.
  if (m_targetPath.empty() || folder.empty() || !std::filesystem::is_directory(folder, error)) {
    ShowMessageById(1778, RequesterBox::kOk);
    StartPreviewInDialog();
    return false;
  }
  if (IsReadOnlyFile(folder.c_str())) {
    ShowMessageById(3326, RequesterBox::kOk);
    StartPreviewInDialog();
    return false;
  }
  return true;
}

void CDVRecord::ReadFreeBytes() { m_freeBytes = FreeBytesOf(TargetFolder().c_str()); }

// ---- controls

void CDVRecord::SetText(int id, const char* text) {
  // Does nothing while there is no window or when the template lacks the control, and so does
  // Enable.
  if (HWND control = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), id) : nullptr) ::SetWindowText(control, text);
}

bool CDVRecord::Checked(int id) { return GetSafeHwnd() && IsDlgButtonChecked(id) == BST_CHECKED; }

void CDVRecord::Check(int id, bool on) {
  if (GetSafeHwnd()) CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
}

void CDVRecord::Enable(int id, bool on) {
  if (HWND control = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), id) : nullptr)
    ::EnableWindow(control, on ? TRUE : FALSE);
}

// "on" is the idle state and false means a recording runs, which is why the stop button gets the
// opposite. With withTransport false the tape buttons, device options and time boxes keep their
// state, so the user can still work the tape during a capture that was started without the
// automatic start.
void CDVRecord::EnableControls(bool on, bool withTransport) {
  for (int id : {kDeviceBox, kOutputOptions, kFolderButton, kEditingOptions, kNameEdit, static_cast<int>(IDCANCEL),
                 static_cast<int>(IDOK), kRecord, kRecordAudio, kAudioPreview, kVideoPreview, kAutoStart,
                 kRefineScenes, kSnapshot, kFolderText, kClose})
    Enable(id, on);
  Enable(kStop, !on);
  Enable(kMarkStart, on && m_hasTransport);
  Enable(kMarkEnd, on && m_hasTransport);
  if (!withTransport) return;
  Enable(kDeviceOptions, on);
  for (const auto& [id, command] : kTapeButtons) Enable(id, on && m_hasTransport);
  for (int id : {kSeek, kHours, kMinutes, kSeconds, kFrames}) Enable(id, on && m_hasTransport);
}

uint32_t CDVRecord::ReadOptions() {
  uint32_t options = 0;
  for (const auto& [id, bit] : kOptionBoxes)
    if (Checked(id)) options |= bit;
  const auto editing = static_cast<uint32_t>(ProgramSettings.CaptureOptionFlags);
  // The engine is given the word with the check box bits already in it and may change it. The
  // editing bits are added afterwards, so its answer cannot remove them.
  if (m_pEngineStatus && (editing & 1)) m_pEngineStatus->GetStatusData(&options, nullptr, 9);
  // An editing word of 6 holds the values 2 and 4 and so adds 0x200 and 0x400, together 0x600.
  for (const auto& [value, bit] : kEditingBits)
    if (editing & value) options |= bit;
  return options;
}

BOOL CDVRecord::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kDeviceBox) {
    if (code == CBN_SELCHANGE) OnDeviceSelected();
    return TRUE;
  }
  if (id == kNameEdit) {
    // Each keystroke brings m_targetPath into step with the box.
    if (code == EN_CHANGE) {
      ShowTargetFolder();
      UpdateTargetFromNameEdit();
    }
    return TRUE;
  }
  // BN_CLICKED is 0, so a posted WM_COMMAND with a bare IDOK also gets past this test and reaches
  // the base class through the default case below.
  if (code != BN_CLICKED) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  for (const auto& [button, command] : kTapeButtons) {
    if (id != button) continue;
    if (m_pController) m_pController->SetTransportMode(command);
    if (id == kTapeStop) {
      if (Checked(kVideoPreview)) StartPreviewInDialog();
      if (m_originalSize) ToggleOriginalSize();
    }
    return TRUE;
  }
  std::string video, sound;
  switch (id) {
    case kRecordAudio: case kAudioPreview: case kVideoPreview: case kRefineScenes: case kAutoStart:
      // The sound flag is read only when a preview starts, so the device is opened again and its
      // preview restarted with the new setting.
      if (id == kAudioPreview) OnDeviceSelected();
      if (id == kVideoPreview) {
        if (Checked(kVideoPreview)) StartPreviewInDialog();
        else if (m_pController) m_pController->StopPreview();
      }
      if (id == kAudioPreview || id == kVideoPreview) Enable(kSnapshot, false);
      return TRUE;
    case kFolderButton:
      ChooseTargetFolder();
      ShowTargetFolder();
      ReadFreeBytes();
      return TRUE;
    case kDeviceOptions:
      if (m_pController) m_pController->ShowPropertyDialog(GetSafeHwnd(), 2);
      return TRUE;
    case kOutputOptions:
      if (m_pController) {
        // The preview is down while the property page is open. The engine's settings are saved
        // when the page closes, before the preview starts again.
        m_pController->StopPreview();
        m_pController->ShowPropertyDialog(GetSafeHwnd(), 1);
        if (m_pEngineStatus) SaveDV2MPEGSettings(m_pEngineStatus);
        StartPreviewInDialog();
      }
      return TRUE;
    case kOriginalSize: ToggleOriginalSize(); return TRUE;
    case kRecordList: ShowRecordList(); return TRUE;
    case kMarkStart:
      BuildTargetFileNames(&video, &sound);
      MarkStart(ReadOptions(), video.c_str(), sound.c_str());
      // ShowRecordList toggles, so it may be called only while the list is hidden; otherwise a
      // second mark would close it.
      if (m_pRecordList && !m_pRecordList->IsWindowVisible()) ShowRecordList();
      return TRUE;
    case kMarkEnd: {
      BuildTargetFileNames(&video, &sound);
      char label[256] = {};
      if (HWND edit = ::GetDlgItem(GetSafeHwnd(), kTapeLabel)) ::GetWindowText(edit, label, sizeof label);
      // Once the range is complete the next one needs a file name of its own; a refused mark keeps
      // the name for another try.
      if (MarkEnd(ReadOptions(), video.c_str(), sound.c_str(), label)) AdvanceTargetName(true);
      return TRUE;
    }
    case kRecord: OnRecordButton(); return TRUE;
    case kStop: StopRecording(); return TRUE;
    case kSnapshot: TakeSnapshot(); return TRUE;
    case kSeek: OnSeek(); return TRUE;
    case kEditingOptions: ShowEditingOptions(); return TRUE;
    // Good for one scene: the button goes grey again until code 1 of SetMode enables it.
    case kDeleteScene:
      RemoveLast();
      Enable(kDeleteScene, false);
      return TRUE;
    case kClose:
      ::SendMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
      return TRUE;
    default:
      return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CDVRecord::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        UpdateStatus();
        return 0;
      }
      break;
    case kStatusMessage:
      UpdateStatus();
      return 0;
    // This request and the next drive the tape from the dialog's thread, with the command or the
    // position in wParam.
    case kDVRequestTransport:
      if (m_pController) m_pController->SetTransportMode(static_cast<LONG>(wParam));
      return 0;
    case kDVRequestSeek:
      if (m_pController) m_pController->SeekToAtn(static_cast<DWORD>(wParam));
      return 0;
    case kGraphEventMessage:
      OnGraphEvents();
      return 0;
    case kInternalMessage:
      switch (wParam) {
        case kCodeStop: StopRecording(); break;
        case kCodeDeviceLost: OnDeviceLost(); break;
        case kCodeReconnect:
          if (m_pEngineStatus) m_pEngineStatus->SetStatusData(nullptr, 0, 0, 1011);
          break;
        case kCodeEngineStop:
          StopRecording();
          ShowMessageById(6439, RequesterBox::kOk);
          break;
        case kCodeEngineStopped:
          StopRecording();
          ShowMessageById(6438, RequesterBox::kOk);
          break;
        case kCodeRestartPreview:
          if (Checked(kVideoPreview)) StartPreviewInDialog();
          break;
        case kCodeEnableDeleteScene: Enable(kDeleteScene, lParam != 0); break;
        case kCodeRedrawList:
          if (m_pRecordList) m_pRecordList->Redraw();
          break;
        case kCodeListAdd:
        case kCodeListPicture: {
          auto* recording = reinterpret_cast<RecordItem*>(lParam);
          if (m_pRecordList && recording) {
            if (wParam == kCodeListAdd) {
              // A marked range is listed under its planned name, a recorded one under the path of
              // its first file. A recorded range that produced no file leaves the list unchanged.
              m_pRecordList->AddOrUpdate(recording->rib_FileName, recording, 1);
            } else if (!recording->Files().empty()) {
              m_pRecordList->AddOrUpdate(recording->Files().front()->Path().c_str(), recording, 2);
            }
          }
          // Gives back the reference SetMode took for the message; it must happen even if there is
          // no list window.
          if (recording) static_cast<IJXRecordItem*>(recording)->Release();
          break;
        }
        case kCodeEndOperation: {
          if (IsBurnAfterRecording() && m_autoStopped) {
            ::PostMessage(GetSafeHwnd(), WM_COMMAND, IDOK, 0);
          } else if (!Running() && m_batchEnded.exchange(false)) {
            EnableControls(true, true);
            if (Checked(kVideoPreview)) StartPreviewInDialog();
            ReadFreeBytes();
            dvrecord::SetExplorerRecordingState(0);
          }
          break;
        }
        default: break;
      }
      return 0;
    case WM_DESTROY:
      OnDestroyWindow();
      break;
    case WM_PAINT: {
      // The base class paints first; in the other order its background would cover the picture.
      const LRESULT painted = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      PaintPreview();
      return painted;
    }
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// The camera picture is drawn by the dialog itself over the preview area
// (the area's own control is hidden, since a child would cover it): black
// where the preview's video mode has no picture.
void CDVRecord::PaintPreview() {
  HWND window = GetSafeHwnd();
  HWND area = window ? ::GetDlgItem(window, kPreviewArea) : nullptr;
  if (!area) return;
  RECT rect{};
  ::GetWindowRect(area, &rect);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  // WM_PAINT has already been handled by the base class, so an ordinary window DC is used and not
  // that of a second BeginPaint.
  HDC dc = ::GetDC(window);
  if (!dc) return;
  ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  PresentVideoWindow(window, dc);
  ::ReleaseDC(window, dc);
}

void CDVRecord::OnDestroyWindow() {
  // The timer goes first so that no further status update touches the controller or the controls
  // during the teardown.
  KillTimer(kStatusTimer);
  if (Running()) StopAll();
  else if (m_pController) m_pController->SetTransportMode(kDVStop);
  // The worker has to end before the list window and the dialog go. Its list and end reports are
  // posted, not sent, so they do not wait for this thread while it joins.
  JoinBatchThread();
  if (m_pRecordList && m_pRecordList->GetSafeHwnd()) m_pRecordList->DestroyWindow();
}

void CDVRecord::OnSeek() {
  if (!UpdateData(TRUE) || !m_pController) return;
  BYTE caps[64] = {};
  if (FAILED(m_pController->GetDeviceCaps(caps))) return;
  double rate = 0;
  // The frame rate comes from the device, since the same time code stands for different positions
  // at 25 and at 30 frames a second.
  std::memcpy(&rate, caps + kDVCapsFrameRateOffset, sizeof rate);
  const int32_t position = TimecodeToTicks(m_hours, m_minutes, m_seconds, m_frames, rate);
  // -1 marks a time code that has no position, and the tape is left where it is.
  if (position == -1) return;
  m_pController->SeekToAtn(static_cast<DWORD>(position));
}

void CDVRecord::ShowEditingOptions() {
  CCaptureOptions options(kCaptureOptionsDV, nullptr);
  options.m_bBurnImmediately = m_burnAfterRecording != 0;
  // The burn choice is taken over only on OK; cancelling keeps the earlier one.
  if (options.DoModal() == IDOK) m_burnAfterRecording = options.m_bBurnImmediately ? 1 : 0;
}

void CDVRecord::OnOK() {
  // Options, names and label are read from the controls, so this must be done before the base
  // class closes the dialog.
  m_options = ReadOptions();
  std::string video;
  BuildTargetFileNames(&video, nullptr);
  char label[256] = {};
  if (HWND edit = ::GetDlgItem(GetSafeHwnd(), kTapeLabel)) ::GetWindowText(edit, label, sizeof label);
  SaveDVRecordSettings(video.c_str(), TargetFolder().c_str(), label);
  // The folder is stored under the same id 2 from which BuildDefaultTarget reads it when the
  // dialog is next created.
  SetProgramFolder(2, nullptr, TargetFolder().c_str());
  CJXPirv_BeautyDialog::OnOK();
}

// ---- the record list window

void CDVRecord::ShowRecordList() {
  if (!m_pRecordList || !m_pRecordList->GetSafeHwnd()) return;
  if (m_pRecordList->IsWindowVisible()) {
    m_pRecordList->ShowWindow(SW_HIDE);
    return;
  }
  // Placed anew each time it is shown, so the list follows a dialog that has been moved meanwhile.
  PlaceRecordList();
  m_pRecordList->ShowWindow(SW_SHOW);
}

void CDVRecord::PlaceRecordList() {
  // Beside the dialog, on its right, top edges level.
  RECT mine{}, list{};
  GetWindowRect(&mine);
  m_pRecordList->GetWindowRect(&list);
  m_pRecordList->SetWindowPos(nullptr, mine.right, mine.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDVRecord::RemoveRecording(RecordItem* recording) {
  if (!recording) return;
  // The list's reference may have been the last one, so the record must not be used after this
  // call.
  Recordings().RemoveRecordItemAndFiles(recording);
  // The removed record may have been an open start mark. Without this the next end mark would be
  // applied to whichever record is then at the head.
  SetAwaitingStart();
}

// ---- recording

void CDVRecord::OnRecordButton() {
  dvrecord::SetExplorerRecordingState(1);
  m_autoStopped = false;
  m_stopping = false;
  bool planned = false;
  for (POSITION position = Recordings().GetHeadPosition(); position;) {
    RecordItem* recording = Recordings().GetNext(position);
    // Bit 0x2 tells a complete range from a lone start mark: kRecordPlannedRange is 18 (0x12) and
    // has it, kRecordPlannedStart is 17 (0x11) and has not. One ready range is enough to choose
    // the batch over a direct recording.
    if (recording && (recording->rib_StateFlags & 0x2) && IsReadyToRecord(recording)) planned = true;
  }
  if (planned && GetDVController()) {
    EnableControls(false, true);
    // Set before the worker starts, because even a very short batch posts its end. It marks an end
    // still to be handled, and the kCodeEndOperation handler clears it.
    m_batchEnded = true;
    // The options are read here, on the dialog's thread, and passed to the worker by value.
    StartBatchThread(ReadOptions());
    return;
  }
  StartRecording(Checked(kAutoStart));
}

void CDVRecord::StartRecording(bool autoStart) {
  if (!m_pController || !CheckFolder()) return;
  std::string video, sound;
  BuildTargetFileNames(&video, &sound);
  // The capture may be split into lettered parts, so a name is refused when one of those files
  // exists. This is checked before the tape and the preview are stopped.
  if (AnyLetteredFileExists(video.c_str())) return;
  m_pController->SetTransportMode(kDVStop);
  m_pController->StopPreview();
  ReadFreeBytes();
  auto* recording = new RecordItem;
  static_cast<IJXRecordItem*>(recording)->AddRef();
  DWORD atn = 0;
  m_pController->GetAtn(&atn);
  // Start and stop are the same position at first. AfterCapture puts in the real range when the
  // capture has ended; a failed read leaves both at 0.
  recording->rib_TapeStart = recording->rib_TapeStop = atn;
  std::snprintf(recording->rib_FileName, sizeof recording->rib_FileName, "%s", video.c_str());
  recording->rib_FreeDiskLow = static_cast<DWORD>(m_freeBytes);
  recording->rib_FreeDiskHigh = static_cast<DWORD>(static_cast<uint64_t>(m_freeBytes) >> 32);
  recording->rib_StateFlags = 0;
  recording->rib_CaptureFlags = ReadOptions();
  if (HWND edit = ::GetDlgItem(GetSafeHwnd(), kTapeLabel))
    ::GetWindowText(edit, recording->rib_Text, sizeof recording->rib_Text);
  // An empty sound name stands for a recording without a sound file of its own, and AbortRecording
  // then skips deleting one.
  std::snprintf(recording->rib_SoundFileName, sizeof recording->rib_SoundFileName, "%s",
                (recording->rib_CaptureFlags & DVREC_SEPARATE_SOUND) ? sound.c_str() : "");
  Recordings().AddRecordItem(recording);
  if (m_pEngineStatus) {
    // Gives the engine the largest file allowed at the target as a 64-bit value; the 8 below is
    // its size in bytes.
    uint64_t limit = GetMaxFileSize(video.c_str());
    m_pEngineStatus->SetStatusData(&limit, 8, 0, 4);
  }
  if (SUCCEEDED(m_pController->StartCapture(recording, 0, nullptr))) {
    ClearQueue();
    // With automatic start the tape plays at once and the controls are locked. Otherwise the
    // device waits in record pause, and the tape buttons stay usable so that the user can start
    // it.
    if (autoStart) {
      EnableControls(false, true);
      m_pController->SetTransportMode(kDVPlay);
    } else {
      EnableControls(false, false);
      m_pController->SetTransportMode(kDVRecordPause);
    }
  } else {
    LogPrintf(1, "DV recording: the capture of %s did not start", video.c_str());
  }
  static_cast<IJXRecordItem*>(recording)->Release();
  ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CDVRecord::StopRecording() {
  // The progress window below runs its own message loop, so the status timer keeps firing. This
  // flag keeps UpdateStatus from taking the same end of tape as a reason to stop once more.
  m_stopping = true;
  if (Running()) StopAll();
  if (!m_pController) return;
  m_pController->SetTransportMode(kDVStop);
  // Read before the capture is stopped: it is AfterCapture's substitute when StopCapture reports
  // no range.
  DWORD position = 0;
  if (FAILED(m_pController->GetAtn(&position))) position = 0;
  // IsIdle returns 0 while a capture runs, so the test has to come before StopCapture. A stop
  // without a capture keeps the current name.
  if (m_pController->IsIdle() == 0) AdvanceTargetName(false);
  DWORD first = static_cast<DWORD>(-1), last = static_cast<DWORD>(-1);
  m_pController->StopCapture(&first, &last);
  if (m_engineBusy && m_pEngineStatus) {
    // The engine tells its end from its own thread.
    CDVPostProcessDlg progress(m_pEngineStatus, this);
    {
      // The lock is held only while the pointer changes. Holding it during DoModal would block the
      // engine's report of its end in SetMode, which takes the same lock.
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      m_pPostProcessDlg = &progress;
    }
    progress.DoModal();
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      m_pPostProcessDlg = nullptr;
    }
    m_engineBusy = false;
    m_pEngineStatus->SetStatusData(nullptr, 0, 0, 1016);
  }
  if (Checked(kVideoPreview)) StartPreviewInDialog();
  if (m_originalSize) ToggleOriginalSize();
  AfterCapture(first, last, position, true);
  if (m_pEngineStatus) m_pEngineStatus->SetStatusData(nullptr, 0, 0, 6);
  EnableControls(true, true);
  ReadFreeBytes();
  dvrecord::SetExplorerRecordingState(0);
  // The OK is posted, so this method and its caller finish before the dialog ends.
  if (IsBurnAfterRecording()) ::PostMessage(GetSafeHwnd(), WM_COMMAND, IDOK, 0);
}

void CDVRecord::AfterCapture(DWORD first, DWORD last, DWORD position, bool addEntry) {
  if (Recordings().IsEmpty()) return;
  // The head is taken to be the capture that has just ended, as StartRecording added it last.
  RecordItem* newest = Recordings().GetHead();
  DistributeToParts(newest);
  // -1 in either value means the controller gave no range. With 1200 and 4200 both ends are
  // replaced; without them a position of 4300 sets only the stop, and a position of 0, which also
  // stands for a failed read, changes nothing.
  if (first != static_cast<DWORD>(-1) && last != static_cast<DWORD>(-1)) {
    newest->rib_TapeStart = first;
    newest->rib_TapeStop = last;
  } else if (position != 0) {
    newest->rib_TapeStop = position;
  }
  // Both planned states, 17 and 18, contain 0x10. Such recordings were listed when they were
  // marked and must not be added a second time.
  if (addEntry && !(newest->rib_StateFlags & 0x10) && !newest->Files().empty() && m_pRecordList)
    m_pRecordList->AddOrUpdate(newest->Files().front()->Path().c_str(), newest, 0);
}

// Ends a capture like StopRecording, but cancels the engine's remaining work without a progress
// window, deletes the files written and drops the record from the list.
void CDVRecord::AbortRecording() {
  if (!m_pController) return;
  m_pController->SetTransportMode(kDVStop);
  DWORD position = 0;
  if (FAILED(m_pController->GetAtn(&position))) position = 0;
  if (m_pController->IsIdle() == 0) AdvanceTargetName(false);
  StopAll();
  DWORD first = static_cast<DWORD>(-1), last = static_cast<DWORD>(-1);
  m_pController->StopCapture(&first, &last);
  if (m_engineBusy && m_pEngineStatus) {
    // The files go: what the engine still writes is not wanted.
    DVEngineProgress abort{};
    abort.cancel = 1;
    m_pEngineStatus->SetStatusData(&abort, sizeof abort, 0, 2);
    m_engineBusy = false;
  }
  StartPreviewInDialog();
  AfterCapture(first, last, position, false);
  if (!Recordings().IsEmpty()) {
    RecordItem* newest = Recordings().GetHead();
    if (!newest->Files().empty()) {
      DeleteFile(newest->rib_FileName);
      // A long capture can lie in lettered parts. The name is copied afresh for each letter,
      // because the suffix is written into the buffer.
      for (int32_t letter = 0; letter < 23; ++letter) {
        char name[MAX_PATH] = {};
        std::snprintf(name, sizeof name, "%s", newest->rib_FileName);
        if (AppendLetterSuffix(name, sizeof name, letter)) DeleteFile(name);
      }
      if (newest->rib_SoundFileName[0]) {
        DeleteFile(newest->rib_SoundFileName);
        char side[MAX_PATH] = {};
        std::snprintf(side, sizeof side, "%s", newest->rib_SoundFileName);
        ChangeFileExtension(side, ".H0", true);
        DeleteFile(side);
      }
    }
    // Comes last because the deletions above still read the names from the record.
    RemoveRecording(newest);
  }
  EnableControls(true, true);
  StartPreviewInDialog();
}

void CDVRecord::OnGraphEvents() {
  if (!m_pController) return;
  int32_t flag = 0;
  // Flag 1 is treated as a lost device, where the recording so far is kept. Flag 2 throws the
  // recording away and asks whether to start again, this time with the tape left in record pause.
  m_pController->HandleGraphEvents(&flag);
  if (flag == 1) {
    OnDeviceLost();
  } else if (flag == 2) {
    Check(kVideoPreview, false);
    Enable(kVideoPreview, false);
    AbortRecording();
    if (ShowMessageById(3329, RequesterBox::kYesNo) == IDYES) {
      StartRecording(false);
    } else {
      EnableControls(true, true);
      StartPreviewInDialog();
    }
  }
}

void CDVRecord::OnDeviceLost() {
  ShowMessageById(3330, RequesterBox::kOk);
  // The recording is ended while the old device is still selected; only then is the box emptied
  // and filled with what is connected now.
  StopRecording();
  EnableControls(true, true);
  if (HWND box = ::GetDlgItem(GetSafeHwnd(), kDeviceBox)) {
    ::SendMessage(box, CB_RESETCONTENT, 0, 0);
    FillDeviceList();
    ::SendMessage(box, CB_SETCURSEL, 0, 0);
  }
  OnDeviceSelected();
  BYTE caps[64] = {};
  // If the device now selected does not qualify, the dialog is ended with OK, not with cancel, so
  // OnOK still saves the settings.
  if (!ReadDeviceCaps(caps)) {
    ShowMessageById(3258, RequesterBox::kOk);
    ::PostMessage(GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  }
  StartPreviewInDialog();
}

void CDVRecord::ShowStatistics(const DVCaptureStatistics& statistics, LONG dropped) {
  // The two counters are the low and high half of a time in units of 100 ns. A value of
  // 36610000000 is 3661 seconds and shows as "1hr : 1min : 1s".
  const int64_t time = static_cast<int64_t>(statistics.counter1) |
                       (static_cast<int64_t>(statistics.counter2) << 32);
  const int64_t seconds = time / 10000000;
  char text[128];
  std::snprintf(text, sizeof text, "%lldhr : %lldmin : %llds", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  SetText(kTotalTime, text);
  // Shifting by 20 bits turns bytes into megabytes: 157286400 gives 150.
  SetText(kTotalBytes, Formatted(3249, "%s MB",
                                 GroupedMegabytes(static_cast<int64_t>(statistics.totalBytes >> 20)).c_str())
                           .c_str());
  SetText(kSoundBytes, Formatted(3250, "%s MB",
                                 GroupedMegabytes(static_cast<int64_t>(statistics.soundBytes >> 20)).c_str())
                           .c_str());
  SetText(kVideoBytes, Formatted(3251, "%s MB",
                                 GroupedMegabytes(static_cast<int64_t>(statistics.videoBytes >> 20)).c_str())
                           .c_str());
  char frames[160];
  std::snprintf(frames, sizeof frames, "%s / %ld dropped",
                GroupedMegabytes(static_cast<int64_t>(statistics.blockCount)).c_str(), static_cast<long>(dropped));
  SetText(kFrameCount, frames);
}

void CDVRecord::UpdateStatus() {
  if (!m_pController) return;
  // The difference is unsigned, so it stays right when timeGetTime wraps around to 0. A tick of 0
  // means that no time has been stamped.
  if (m_engineWait && m_engineTick && timeGetTime() - m_engineTick > 1000 && m_pEngineStatus) {
    m_pEngineStatus->SetStatusData(nullptr, 0, 0, 1011);
    m_engineWait = false;
    m_engineTick = 0;
  }
  DVCaptureStatistics statistics{};
  LONG dropped = 0;
  if (SUCCEEDED(m_pController->GetStatistics(&statistics, &dropped))) {
    // End of tape is considered only after a minimum number of frames, and only for a direct
    // recording: during a batch the worker decides when a range ends.
    if (statistics.blockCount > kTapeEndMinFrames && m_pController->IsCaptureFinished() == 1 && !m_stopping &&
        !Running()) {
      // Set before the stop, because the handler of kCodeEndOperation reads it to decide whether
      // the dialog goes straight on to burning.
      m_autoStopped = true;
      StopRecording();
    }
    ShowStatistics(statistics, dropped);
  }
  m_pController->Reserved(0, 0);
  ReadFreeBytes();
  SetText(kFreeSpace, Formatted(3252, "%s MB", GroupedMegabytes(m_freeBytes / 0x100000).c_str()).c_str());
  // Asked only while a capture runs; otherwise the stop and its message would come back on later
  // ticks for as long as the disk is nearly full.
  if (m_freeBytes < kLowDiskBytes && m_pController->IsIdle() == 0) {
    StopRecording();
    std::string message = GetResStringOrDefault(3302, "Low hard disc space! Recording successfully finished!");
    message += DriveCapacityText(TargetFolder());
    ShowMessageTyped(message.c_str(), RequesterBox::kOk);
  }
  DWORD atn = 0;
  if (SUCCEEDED(m_pController->GetAtn(&atn)) && atn != m_lastAtn) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(atn));
    SetText(kAtn, text);
    m_lastAtn = atn;
  }
  int32_t h = 0, m = 0, s = 0, f = 0;
  // The boxes are rewritten only when the time code differs from the last one shown. While the
  // tape stands still, a position typed for a seek therefore survives the timer.
  if (SUCCEEDED(m_pController->GetTimecode(&h, &m, &s, &f)) &&
      (h != m_lastHours || m != m_lastMinutes || s != m_lastSeconds || f != m_lastFrames)) {
    // A part of 60 or more is no valid time and is shown as 0, so 0:75:10:5 reads 0:0:10:5.
    for (int32_t* value : {&h, &m, &s, &f})
      if (*value >= 60) *value = 0;
    m_lastHours = m_hours = h;
    m_lastMinutes = m_minutes = m;
    m_lastSeconds = m_seconds = s;
    m_lastFrames = m_frames = f;
    UpdateData(FALSE);
  }
}

void CDVRecord::TakeSnapshot() {
  if (!m_pController) return;
  UpdateData(TRUE);
  std::string video;
  BuildTargetFileNames(&video, nullptr);
  if (!CheckFolder()) {
    EnableControls(true, false);
    return;
  }
  char picture[MAX_PATH] = {};
  // The picture takes the name the next video would have, with another extension:
  // "/video/Trip.AVI" gives "/video/Trip.jpg".
  std::snprintf(picture, sizeof picture, "%s", video.c_str());
  ChangeFileExtension(picture, ".jpg", true);
  HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  const HRESULT taken = m_pController->TakeSnapShot(picture);
  ::SetCursor(before);
  if (FAILED(taken)) {
    ShowMessageById(3521, RequesterBox::kOk);
    return;
  }
  std::error_code error;
  // A success code alone is not enough: without the file on the disk no entry is made.
  if (!std::filesystem::is_regular_file(picture, error)) return;
  ReadFreeBytes();
  auto* still = new RecordItem;
  std::snprintf(still->rib_FileName, sizeof still->rib_FileName, "%s", video.c_str());
  still->rib_FreeDiskLow = static_cast<DWORD>(m_freeBytes);
  still->rib_FreeDiskHigh = static_cast<DWORD>(static_cast<uint64_t>(m_freeBytes) >> 32);
  // The finished state makes IsReadyToRecord refuse the entry, so a later batch passes over it.
  still->rib_StateFlags = kRecordItemFinished;
  still->rib_CaptureFlags = 0;
  Recordings().AddRecordItem(still);
  // The record carries the video name, while the picture is attached as its part.
  still->AddPart(picture, 0);
}
