/*
 * Answers the calls the disc library makes back into the program: CBCallFuncNr sorts the numbered
 * requests, while the folder, save, split and backup calls have entry points of their own. Request
 * 9 raises the burning flag and, on the burn screen, stores the exporter's settings in the one
 * shared backup; request 10 lowers the flag and restores from it, so the two belong together as a
 * pair. The smart rendering bits go into the shared DiscState().stateFlags. Work on the open disc
 * project that belongs to the main window is sent there as a message, and the answers are small
 * integers with 0 for success.
 */
#include "disc/discmaker/DiscRequests.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscTypes.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/HandedPointers.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/WinTypes.h"
#include "disc/discmaker/ExporterSettingsBackup.h"
#include "disc/discmaker/MultiDisc.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ExportParams.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "videofx/vfx/VFX.h"
#include "videofx/vfx/Vfx3D.h"

// The slot is built on first use, so its order against other static objects does not matter. The
// functions it holds may be empty, which is why the callers here test each one before calling it.
ServiceSlot<DiscHostServices>& DiscHostServiceSlot() {
  static ServiceSlot<DiscHostServices> slot;
  return slot;
}

namespace jx::disc {

namespace {

using namespace jx::discmaker;

// Raised as the first step of PrepareDiscBurn and lowered by request 10. A preparation that fails
// or is cancelled leaves it raised until request 10 arrives.
bool g_burning = false;
// The library's media pool request record.
constexpr uint32_t kMediaPoolRecordSize = 308;
// Bits of the disc export state: the conversions copy what they can, and
// the library's edit tab shows its extension.
constexpr uint64_t kDiscSmartCopyFlag = 0x1000;
constexpr uint64_t kEditTabExtensionFlag = 0x40;

// One instance for the whole run, because what request 9 stores must still be there when request
// 10, a separate call, restores it.
CExporterSettingsBackup& Backup() {
  static CExporterSettingsBackup backup;
  return backup;
}

// A kind outside 0 to 6 gives an empty string, not null, so the result can go straight into a
// std::string.
const char* DiscKindName(int32_t kind) {
  static const char* const kNames[] = {"UNKNOWN", "VCD", "SVCD", "MINIDVD", "DVD", "AUDIODVD", "WMVHD"};
  return kind >= 0 && kind <= 6 ? kNames[kind] : "";
}

// Turns a usage record into entries of the program's file lists, one made-up file name per fact.
// The first four bytes choose the event and thereby the layout of the rest, so the record must be
// as long as its event needs: event 0 reads up to byte 203. A null record and an unknown event are
// ignored and also answered 0.
int32_t RecordUsage(const uint8_t* record) {
  if (!record) return 0;
  int32_t event = 0;
  std::memcpy(&event, record, 4);
  auto word = [record](size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
  };
  // The length is bounded by the field's size, so a text that fills its field without a
  // terminating zero is still read correctly.
  auto text = [record](size_t offset, size_t size) {
    return std::string(reinterpret_cast<const char*>(record + offset), strnlen(reinterpret_cast<const char*>(record + offset), size));
  };
  switch (event) {
    case 0: {
      AddToProgramFileLists((text(8, 128) + " Version: " + text(136, 64) + ".dvdmrecordername").c_str(), false);
      static const char* const kMedia[] = {"CDR", "CDRW", "DVDR", "DVDRW", "DVDROW", "DVDPLUSR", "DVDPLUSRW"};
      const auto flags = static_cast<uint32_t>(word(200));
      // Bit i stands for kMedia[i]. With flags 0x105, bits 0 and 2 record CDR and DVDR here, and
      // bit 8 is handled after the loop because it does not follow on from the seven names.
      for (int i = 0; i < 7; ++i)
        if (flags & (1u << i)) AddToProgramFileLists((std::string(kMedia[i]) + ".dvdmrecordertype").c_str(), false);
      if (flags & 0x100) AddToProgramFileLists("DVDPLUSRDL.dvdmrecordertype", false);
      break;
    }
    case 1: {
      // The word at 16 gates the three edit actions together; the disc kind is recorded whether or
      // not it is set.
      if (word(16)) {
        if (word(20)) AddToProgramFileLists("MainMenuChanged.dvdoedaction", false);
        if (word(24)) AddToProgramFileLists("ChptrMenuChanged.dvdoedaction", false);
        if (word(28)) AddToProgramFileLists("MovieAdded.dvdoedaction", false);
      }
      AddToProgramFileLists((std::string(DiscKindName(word(8))) + ".dvdmdisctype").c_str(), false);
      break;
    }
    case 2: AddToProgramFileLists((text(8, 128) + ".dvdmtemplate").c_str(), false); break;
    case 4: AddToProgramFileLists("IconMoved.dvdoedaction", false); break;
    case 5:
      if (word(12)) AddToProgramFileLists("DLDVD.dvdmdisctype", false);
      break;
    default: break;
  }
  return 0;
}

// The smart rendering bits of the disc export state for the burn's
// conversions: while the edit tab shows its extension only the copy bit is
// set; else the disc's movies are checked.
HRESULT UpdateDiscSmartRenderFlags(IJXVideoExport* exporter) {
  uint64_t& flags = DiscState().stateFlags;
  // Both bits are cleared before anything is decided, so the outcome of an earlier burn cannot
  // linger; if the check below fails, they stay cleared.
  flags &= ~(kDiscSmartCopyFlag | EXPORT_OPT_DISC_SMART_RENDER);
  if (flags & kEditTabExtensionFlag) {
    flags |= kDiscSmartCopyFlag;
    return S_OK;
  }
  bool copyMode = false, userChoseCopy = false;
  const HRESULT hr = CheckProjectSmartRenderMode(nullptr, exporter, &copyMode, &userChoseCopy, true);
  if (FAILED(hr)) return hr;
  if (copyMode) flags |= kDiscSmartCopyFlag;
  if (userChoseCopy) flags |= EXPORT_OPT_DISC_SMART_RENDER;
  return S_OK;
}

// Meant for failed results: S_OK would come out as kCbFailed too. A full disk is reported like a
// cancel by the user, not as a failure.
int32_t BurnResultOf(HRESULT hr) {
  if (hr == VID_E_EXP_USER_CANCEL || hr == E_ABORT || hr == VID_E_EXP_DISK_FULL ||
      hr == static_cast<HRESULT>(0x8004000Cu))
    return kCbCancelled;
  return kCbFailed;
}

}  // namespace

bool IsDiscBurning() { return g_burning; }

HRESULT Check3DTransitionsForBurn() {
  if (DiscState().stateFlags & kEditTabExtensionFlag) return S_OK;
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter || !SampleBase) return E_FAIL;
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_KIND | VSI_FRAME;
  // Without export info the record is emptied, so the memory check below runs with a picture size
  // of 0 by 0 instead of partly filled values.
  if (FAILED(exporter->GetExportInfo(&info, 0))) info = VideoStreamInfo{};
  const LONG width = info.vsi_Frame.right - info.vsi_Frame.left, height = info.vsi_Frame.bottom - info.vsi_Frame.top;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    if (!IsDiscMovieInView(movie) || !vfx::ProjektHas3DTransitions(movie)) continue;
    Vfx3dVideoMemoryChecker checker;
    // A result of 0 means the video memory is sufficient, and the search goes on with the next
    // movie.
    if (Check3DVideoMemory(&checker, width, height) == 0) continue;
    // The first such movie decides: on, its 3D transitions become cross-fades.
    CFlexReq req(nullptr, 2);
    req.SetTextById(5271);
    req.SetButtonTextById(0, 1089);
    req.SetButtonTextById(1, 1583);
    const int answer = req.Run();
    // Button 0 goes on and button 1 cancels; any other answer, such as a requester that could not
    // run, counts as an error. The cancel code is itself a failure code, so a cancel is logged as
    // well.
    const HRESULT hr = answer == 0 ? S_OK : answer == 1 ? VID_E_EXP_USER_CANCEL : E_FAIL;
    if (FAILED(hr)) DiscLog("DiscMaker: error checking 3DVFX-replacment (0x%.8x)", static_cast<unsigned>(hr));
    return hr;
  }
  return S_OK;
}

bool IsDiscMovieInView(ProjektInfo* movie) {
  // The order matters: the state flags are read through the pointer only once IsLoadedProjekt has
  // accepted it.
  return IsLoadedProjekt(movie) && !(movie->pi_StateFlags & PS_BACKUP_RESTORE) && IsProjektOpenInView(movie);
}

int32_t PrepareDiscBurn() {
  g_burning = true;
  // Off the burn screen nothing else is prepared.
  if (!IsDiscMakerLayoutShown()) return 0;
  IJXVideoExport* exporter = GetDiscExporter();
  HRESULT hr = exporter ? S_OK : E_FAIL;
  if (SUCCEEDED(hr)) {
    void* out = nullptr;
    // An exporter without a segment list is no error, and the burn goes on. The Release gives back
    // the reference that QueryInterface handed out.
    if (SUCCEEDED(exporter->QueryInterface(IID_IJXExportSegmentList, &out)) && out) {
      auto* list = static_cast<IJXExportSegmentList*>(out);
      list->Close(EXPORT_SEGMENTS_RESET);
      list->Release();
    }
    // For a multi-disc nothing is stored and hr keeps its success value.
    if (GetCurrentDiscType() != kDiscMultiDisc) hr = Backup().Store(exporter, DiscTypeFormatCode(GetCurrentDiscType()));
  }
  if (SUCCEEDED(hr)) hr = UpdateDiscSmartRenderFlags(exporter);
  if (FAILED(hr)) {
    LogPrintf(3, "%sPrepareDiscBurn failed (0x%.8x)", "DiskMaker: ", static_cast<unsigned>(hr));
    return BurnResultOf(hr);
  }
  // The result is held back until the video mode has been sent, so the library gets the mode even
  // when the user cancels the question. After the earlier failures above, neither step is reached.
  const HRESULT checked = Check3DTransitionsForBurn();
  SendVideoDiscMode();
  if (checked == E_ABORT || checked == VID_E_EXP_USER_CANCEL) return kCbCancelled;
  return checked == S_OK ? 0 : kCbFailed;
}

int32_t AnswerPhotoEditorPath(const PathRequest* request) {
  if (!request || request->cbSize != kPathRequestSize) return kCbBadRecord;
  // The program above knows where the installation put the editor; without
  // it only the path the settings name counts, while its file is there.
  bool installed = false;
  if (auto version = DiscHostServiceSlot().Get().installedPhotoEditorVersion) {
    installed = version() != 0;
  } else {
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined simply counts
    // as not installed.
    installed = ProgramSettings.PhotoEditorPath[0] &&
                std::filesystem::is_regular_file(ProgramSettings.PhotoEditorPath, error);
  }
  const std::string path = installed ? std::string(ProgramSettings.PhotoEditorPath)
                                     : JxProgramDir() + "/Default/qvdummy.exe";
  // Using >= keeps room for the terminating zero: a path of 259 characters needs a buffer of 260.
  if (!request->buffer || path.size() >= request->bufferSize) return kCbBadRecord;
  std::memcpy(request->buffer, path.c_str(), path.size() + 1);
  return 0;
}

// The request number decides what the argument points to, so each case casts it for itself and
// checks it where it needs one.
int32_t CBCallFuncNr(int32_t request, void* argument) {
  switch (request) {
    case 7:
      // The library's "shut down when done": the open work is saved first.
      if (auto shutDown = ExportEngineServiceSlot().Get().shutDownComputer) shutDown();
      return 0;
    case 8:
      if (argument) LoadDiscProjekt(false, static_cast<const char*>(argument), 0, nullptr, nullptr);
      return 0;
    case 9: return PrepareDiscBurn();
    case 10: {
      // Lowered before anything that can fail, so the program does not stay in the burning state
      // when the exporter is gone or the restore does not succeed.
      g_burning = false;
      IJXVideoExport* exporter = GetDiscExporter();
      return exporter && Backup().Restore(exporter, 1) == S_OK ? 0 : 1;
    }
    case 11: return RecordUsage(static_cast<const uint8_t*>(argument));
    case 12: {
      uint32_t size = 0;
      // A null argument leaves the size at 0, which the next check refuses, so the chooser is
      // never called with null.
      if (argument) std::memcpy(&size, argument, 4);
      if (size != kMediaPoolRecordSize) return kCbBadRecord;
      auto choose = DiscHostServiceSlot().Get().chooseFromMediaPool;
      return choose && choose(argument) != 0 ? 0 : kCbFailed;
    }
    case 13: return AnswerPhotoEditorPath(static_cast<const PathRequest*>(argument));
    case 14:
      if (auto reset = DiscHostServiceSlot().Get().resetCaptureModeFlags) reset();
      return 0;
    case 15:
    case 16: return OnAdaptBitrateCall(request, argument);
    default:
      LogPrintf(3, "%s CBCallFuncNr(0x%.8x) failed! ID not supported!", "DiskMaker: ",
                static_cast<unsigned>(request));
      return kCbUnknownRequest;
  }
}

int32_t CBChooseTempDir() {
  auto choose = GetCopyNameServices().chooseFolder;
  char chosen[MAX_PATH] = {};
  const std::string proposed = ProgramTempFolder();
  if (!choose || !choose(1542, 0, proposed.c_str(), chosen) || !chosen[0]) return kCbCancelled;
  // The library is asked first. If it refuses the folder, the program's own temporary folder
  // remains unchanged and the two do not drift apart.
  if (SetDiscMakerTempDir(chosen) != 1) return kCbCancelled;
  SetProgramFolder(kFolderTemp, nullptr, chosen);
  return 0;
}

int32_t CBSaveDiscProjekt() {
  ProjektInfo* disc = GetDiscProjekt();
  return disc && SaveDiscProjekt(disc, false, nullptr) == 1 ? 0 : kCbFailed;
}

namespace {

// The main window's messages that split the disc project and back it up.
constexpr UINT kSplitDiscMessage = 1041, kOnDiscBackupMessage = 1043;
// The multi-disc record: its size word, the parts' count at 4, the base name
// at 8 (1024 bytes), the folder buffer's size at 1032, the folder at 1036.
constexpr uint32_t kMultiDiscRecordSize = 1296;
// The base name ends where the folder size begins (8 + 1024 = 1032). The folder's 256 bytes end at
// 1292, so the last four bytes of the record stay zero.
constexpr size_t kMdCountAt = 4, kMdBaseAt = 8, kMdBaseSize = 1024, kMdFolderSizeAt = 1032, kMdFolderAt = 1036;
constexpr uint32_t kMdFolderSize = 256;

HWND MainWindowHandle() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// Copies bytewise, since the record is a plain byte buffer with no promised alignment.
void PutWord(uint8_t* record, size_t at, uint32_t value) { std::memcpy(record + at, &value, 4); }

}  // namespace

int32_t CBSplitMultiDisc(void* record, int32_t discKind, int64_t capacity) {
  auto* bytes = static_cast<uint8_t*>(record);
  uint32_t size = 0;
  if (bytes) std::memcpy(&size, bytes, 4);
  if (size != kMultiDiscRecordSize) return kCbFailed;
  const int32_t code = discKind == 0 ? 27 : discKind == 1 ? 28 : discKind == 2 ? 29 : 0;
  // SendMessage returns after the handler has finished, so the part files can be counted below.
  // The capacity is rounded down: 4,700,000,000 bytes are sent as 4482 MiB.
  if (HWND main = MainWindowHandle())
    ::SendMessage(main, kSplitDiscMessage, static_cast<WPARAM>(code),
                  static_cast<LPARAM>(capacity / (1024 * 1024)));
  // The names are copied below without their terminating zeros and rely on this clearing for them.
  // It also wipes the size word, which therefore has to be written again.
  std::memset(bytes, 0, kMultiDiscRecordSize);
  PutWord(bytes, 0, kMultiDiscRecordSize);
  std::string base, dir;
  MultiDiscNames(&base, &dir);
  if (base.size() >= kMdBaseSize || dir.size() >= kMdFolderSize) return kCbFailed;
  std::memcpy(bytes + kMdBaseAt, base.c_str(), base.size());
  PutWord(bytes, kMdFolderSizeAt, kMdFolderSize);
  std::memcpy(bytes + kMdFolderAt, dir.c_str(), dir.size());
  // Counts upwards from 1 and stops at the first gap: with parts 1, 2 and 4 present the count is
  // 2. The folder and base name are joined as they are, with no separator added.
  uint32_t parts = 0;
  std::error_code error;
  while (std::filesystem::is_regular_file(dir + base + std::to_string(parts + 1) + ".DIP", error)) ++parts;
  PutWord(bytes, kMdCountAt, parts);
  return parts > 0 ? 0 : kCbFailed;
}

int32_t CBMakeOnDiscBackup(const char* path, int32_t mode) {
  TraceLog("vor Message\n");
  char buffer[MAX_PATH] = {};
  // A path cut short would name another folder.
  const bool fits = path && std::strlen(path) < sizeof buffer;
  if (fits) std::memcpy(buffer, path, std::strlen(path) + 1);
  // Starts as a failure, so a path that is missing or too long, or a missing main window, is
  // answered kCbFailed without a message being sent.
  LRESULT answer = 1;
  HWND main = MainWindowHandle();
  if (fits && main) {
    // Lives to the end of this block and so covers the whole SendMessage call, as does the local
    // buffer whose address travels in the message.
    const JxHandedPointer handed(buffer);
    answer = ::SendMessage(main, kOnDiscBackupMessage, reinterpret_cast<WPARAM>(buffer), static_cast<LPARAM>(mode));
  }
  TraceLog("nach Message\n");
  return answer == 0 ? 0 : kCbFailed;
}

}  // namespace jx::disc
