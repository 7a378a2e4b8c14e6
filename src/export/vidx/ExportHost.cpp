/*
 * Answers the questions and requests of export modules from the program's own state. Parameter
 * reads build a typed answer first and then copy it out under one common check of type and size,
 * while requesters and help topics leave that path early because the caller's value is their
 * input. Texts and file paths from a module are bounded or resolved before they reach the log or
 * the file lists. Movie pointers are checked against the loaded movies before they are read.
 */
#include "export/vidx/ExportHost.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/ProgramVersion.h"
#include "export/vidx/ExportHostServices.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/ExportObjectChecks.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "records/Projekt.h"

// A local static is built on the first call, so the slot can be used from other static
// initialisers whatever their order.
ServiceSlot<ExportHostServices>& ExportHostServiceSlot() {
  static ServiceSlot<ExportHostServices> slot;
  return slot;
}

namespace {

// Help topics of the host's help codes.
constexpr DWORD kHelpTopicA = 100423;
constexpr DWORD kHelpTopicB = 100428;

// One answer of GetParameter: its type and bytes.
struct ParameterValue {
  DWORD type = 0;
  std::string bytes;  // texts with their terminator
};

// The size counts the terminator: "abc" gives 4 bytes, and that is the size a caller is told to
// provide.
ParameterValue TextValue(const std::string& text) {
  return {PAI_TYPE_TEXT, std::string(text.c_str(), text.size() + 1)};
}

ParameterValue NumberValue(int32_t number) {
  ParameterValue value{PAI_TYPE_NUMBER, std::string(4, '\0')};
  std::memcpy(value.bytes.data(), &number, 4);
  return value;
}

// The text a module handed in, never read past its stated size.
std::string BoundedText(const void* value, DWORD size) {
  // Ends at the terminator or at `size`, whichever comes first: "abcdef" with size 3 gives "abc",
  // and a text without a terminator is accepted.
  const char* text = static_cast<const char*>(value);
  return std::string(text, strnlen(text, size));
}

// A file a module hands to the file lists: an absolute path (either
// separator) that names an existing regular file, as its real path; empty
// otherwise.
std::string ExistingFilePath(const std::string& given) {
  const std::string native = JxToNativePath(given.c_str());
  // realpath would resolve a relative name against the process's current folder, so such names are
  // refused before it.
  if (native.empty() || native[0] != '/') return std::string();
  char resolved[PATH_MAX];
  if (!realpath(native.c_str(), resolved)) return std::string();
  struct stat info {};
  if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
  return resolved;
}

CWnd* MainWindowOfThisThread() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

// Shows the module's requester; E_INVALIDARG for a record that does not
// hold, E_FAIL when it could not be shown.
HRESULT RunRequester(void* value, DWORD size, DWORD flags) {
  auto* record = static_cast<HostRequester*>(value);
  // The order matters: hr_Size is read only once the stated size shows that the record is large
  // enough to hold it.
  if (!record || size != kHostRequesterSize || record->hr_Size != kHostRequesterSize) return E_INVALIDARG;
  const bool storedAnswer = record->hr_Flags & HR_STORED_ANSWER_MODE;
  const bool checkbox = record->hr_Flags & HR_CHECKBOX_MODE;
  // Both modes are set through the same SetDontShowAgainMode call of the requester, so a record
  // may ask for only one of them.
  if (storedAnswer && checkbox) return E_INVALIDARG;
  if (storedAnswer && (!record->hr_AnswerKey || !*record->hr_AnswerKey)) return E_INVALIDARG;
  if (checkbox && (!record->hr_CheckboxText || !*record->hr_CheckboxText)) return E_INVALIDARG;

  CFlexReq req(MainWindowOfThisThread(), 4);
  req.SetFlags(flags);
  // Module texts go in as arguments of "%s", so a percent sign in them is not taken as a format.
  req.SetText("%s", record->hr_Text ? record->hr_Text : "");
  for (int i = 0; i < 4; ++i) {
    if (record->hr_Buttons[i]) req.SetButtonText(i, "%s", record->hr_Buttons[i]);
  }
  if (storedAnswer) req.SetDontShowAgainMode(2, record->hr_AnswerKey);
  if (checkbox) req.SetDontShowAgainMode(1, nullptr);
  if (storedAnswer || checkbox) {
    // Only the stored-answer mode can get here without a text; the requester's own checkbox text
    // is then left alone.
    if (record->hr_CheckboxText && *record->hr_CheckboxText) req.SetCheckboxText("%s", record->hr_CheckboxText);
    req.SetChecked(record->hr_Flags & HR_CHECKED);
  }
  const int answer = req.Run();
  // HR_CHECKED works both ways: it gave the box its first state above and now returns the final
  // one, which is written back even when the result is E_FAIL.
  record->hr_Flags &= ~HR_CHECKED;
  if (req.IsChecked()) record->hr_Flags |= HR_CHECKED;
  return answer == -1 ? E_FAIL : S_OK;
}

HRESULT OpenHelp(DWORD code) {
  DWORD topic = 0;
  if (code == PAI_HOST_HELP_CODE_A)
    topic = kHelpTopicA;
  else if (code == PAI_HOST_HELP_CODE_B || code == PAI_HOST_HELP_CODE_C)
    topic = kHelpTopicB;
  else
    return S_FALSE;
  // S_FALSE covers both an unknown code and a missing help service, so a module cannot tell them
  // apart.
  return exporthost::OpenHelpTopic(topic) ? S_OK : S_FALSE;
}

// The sample rate of new material: the active movie's, else the program's default.
int32_t ProjektSampleRate() {
  if (ProjektInfo* active = shell::GetActiveProjekt(); active && active->pi_Periods > 0)
    return static_cast<int32_t>(active->pi_Periods);
  return static_cast<int32_t>(GetDefaultSampleRate());
}

}  // namespace

// Width and height must both match: 720 x 576 gives 1 and 720 x 480 gives 2, but 640 x 480 gives 0
// because its width is not listed.
int VideoNormFromFrameSize(int width, int height) {
  switch (width) {
    case 352:
      return height == 288 ? 1 : height == 240 ? 2 : 0;
    case 480:
    case 704:
    case 720:
      return height == 576 ? 1 : height == 480 ? 2 : 0;
    case 1440:
    case 1920:
      return height == 1152 ? 1 : height == 1088 ? 2 : 0;
    default:
      return 0;
  }
}

HRESULT CJXHostCommExport::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // The two interface bases lie at different addresses, so each answer needs its own cast.
  // IUnknown is always answered with the IJXHostComm pointer, because COM compares that pointer to
  // tell whether two interfaces belong to one object.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IJXHostComm)) {
    *object = static_cast<IJXHostComm*>(this);
  } else if (IsEqualIID(riid, IID_IJXParameter)) {
    *object = static_cast<IJXParameter*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CJXHostCommExport::AddRef() { return ++refs_; }

// The count stays at 1 or above, so that surplus releases neither free the
// object nor wrap the count round to 0.
ULONG CJXHostCommExport::Release() {
  ULONG count = refs_.load();
  // A failed exchange reloads `count`, so the test against 1 is repeated with the current value.
  // From 3 it stores and returns 2; from 1 it stores nothing and returns 1.
  while (count > 1 && !refs_.compare_exchange_weak(count, count - 1)) {
  }
  return count > 1 ? count - 1 : 1;
}

// A kind that is neither of the two leaves *object as the caller set it, still with S_OK.
HRESULT CJXHostCommExport::GetHostObject(DWORD kind, void** object) {
  if (!object) return E_FAIL;
  if (kind == HOST_OBJECT_ACTIVE_MOVIE)
    *object = shell::GetActiveProjekt();
  else if (kind == HOST_OBJECT_NONE)
    *object = nullptr;
  return S_OK;
}

HRESULT CJXHostCommExport::GetVideoFormat(void* movie, HostVideoFormat* format) {
  if (!format || format->hvf_Size != kHostVideoFormatSize) return E_FAIL;
  // The pointer comes from a module and may belong to a movie that has been closed, so it is
  // looked up among the loaded ones before any field is read. An unknown one gets the defaults
  // with S_FALSE; a null one gets them with S_OK.
  ProjektInfo* projekt = movie && IsLoadedProjekt(movie) ? static_cast<ProjektInfo*>(movie) : nullptr;
  const HRESULT result = movie && !projekt ? S_FALSE : S_OK;
  const bool ntsc = ProgramBaseIsNtscCountry();
  // The caller's flags choose the fields to fill; the others keep their values.
  const DWORD flags = format->hvf_Flags;
  if (flags & HVF_SIZE) {
    format->hvf_Width = projekt ? projekt->pi_Res[0] : 720;
    format->hvf_Height = projekt ? projekt->pi_Res[1] : ntsc ? 480 : 576;
  }
  // A movie with interlaced sources is interlaced; the defaults are not.
  if (flags & HVF_INTERLACE) format->hvf_Interlaced = projekt ? ProjectHasInterlacedVideo(projekt) : 0;
  if (flags & HVF_ASPECT) format->hvf_AspectRatio = projekt ? projekt->pi_AspectRatio : 4.0 / 3.0;
  if (flags & HVF_FRAMERATE) format->hvf_FrameRate = projekt ? projekt->pi_FrameRate : ntsc ? 29.97 : 25.0;
  if (flags & HVF_MODE) format->hvf_Mode = 0;
  if (flags & HVF_NORM) {
    const int norm = projekt ? VideoNormFromFrameSize(projekt->pi_Res[0], projekt->pi_Res[1]) : 0;
    // A frame size of neither norm falls back on the country: a 640 x 480 movie is reported as 2
    // in an NTSC country and as 1 elsewhere.
    format->hvf_Norm = norm ? static_cast<DWORD>(norm) : ntsc ? 2 : 1;
  }
  // Unlike the other fields, this one looks at the active movie when none was given, before it
  // takes the program's default.
  if (flags & HVF_SAMPLERATE)
    format->hvf_SampleRate = projekt ? static_cast<LONG>(projekt->pi_Periods) : ProjektSampleRate();
  if (flags & HVF_CHANNELS) format->hvf_Channels = 2;
  if (flags & HVF_CAPABILITIES) format->hvf_Capabilities = 0;
  return result;
}

// Meant for two calls: a null `value` asks for type and size, and a second call passes a buffer
// with both. The requester and the help code are inputs, so their cases return without reaching
// the copy at the end.
HRESULT CJXHostCommExport::GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD flags) {
  if (!type || !size) return E_INVALIDARG;
  ParameterValue answer;
  switch (id) {
    case PAI_HOST_INTERNAL_NAME:
      answer = TextValue(GetVersionInfoString("InternalName"));
      break;
    case 4:
      return E_NOTIMPL;
    case PAI_HOST_INFO: {
      const int32_t info[4] = {1, 2, 0, 0};
      answer = {PAI_TYPE_RECORD, std::string(reinterpret_cast<const char*>(info), sizeof info)};
      break;
    }
    case PAI_HOST_MODULE_LOG_LEVEL:
      answer = NumberValue(ExportModulesLogCategory().GetLevel());
      break;
    case PAI_HOST_LOG_LEVEL:
      answer = NumberValue(GetLogLevel());
      break;
    case PAI_HOST_PROGRAM_FOLDER:
      answer = TextValue(JxProgramDir() + "/");
      break;
    case PAI_HOST_DEFAULT_FOLDER:
    case PAI_HOST_DEFAULT_FOLDER + 1:
    case PAI_HOST_DEFAULT_FOLDER + 2:
      answer = TextValue(JxProgramDir() + "/Default/");
      break;
    case PAI_HOST_REQUESTER:
      if (!value) {
        *type = PAI_TYPE_REQUESTER;
        *size = kHostRequesterSize;
        return S_OK;
      }
      if (*type != PAI_TYPE_REQUESTER) return E_INVALIDARG;
      return RunRequester(value, *size, flags);
    case PAI_HOST_CHECK_CANCEL:
      answer = NumberValue(CheckEscapeCancel((flags & PAI_HOST_CHECK_CANCEL_ASK) ? 1 : 0));
      break;
    case PAI_HOST_HELP:
      if (!value) {
        *type = PAI_TYPE_CODE;
        *size = 4;
        return S_OK;
      }
      if (*type != PAI_TYPE_CODE || *size < 4) return E_FAIL;
      {
        DWORD code = 0;
        // Copied bytewise, since a module's buffer need not be aligned for a DWORD.
        std::memcpy(&code, value, 4);
        return OpenHelp(code);
      }
    default:
      return E_INVALIDARG;
  }
  const DWORD needed = static_cast<DWORD>(answer.bytes.size());
  if (!value) {
    *type = answer.type;
    *size = needed;
    return S_OK;
  }
  if (*type != answer.type) return E_INVALIDARG;
  // A text buffer may be larger than needed, anything else must fit exactly: "abc" is copied into
  // 4 bytes or more, a number only into 4.
  if (answer.type == PAI_TYPE_TEXT ? *size < needed : *size != needed) return E_INVALIDARG;
  std::memcpy(value, answer.bytes.data(), needed);
  return S_OK;
}

HRESULT CJXHostCommExport::SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD flags) {
  switch (id) {
    case PAI_HOST_LOG_TEXT:
      if (type != PAI_TYPE_TEXT || !value || size == 0) return E_FAIL;
      LogPrintfFlags(ExportModulesLogCategory().GetLevel(), static_cast<int32_t>(flags), "%s",
                     BoundedText(value, size).c_str());
      return S_OK;
    case PAI_HOST_ADD_FILE: {
      if (type != PAI_TYPE_TEXT || !value || size == 0) return E_FAIL;
      // A module names only files that are there: the lists never learn a
      // path it made up, and every path they get is in one spelling.
      const std::string path = ExistingFilePath(BoundedText(value, size));
      if (path.empty()) return E_FAIL;
      AddToProgramFileLists(path.c_str(), false);
      return S_OK;
    }
    case PAI_HOST_REQUESTER:
      if (type != PAI_TYPE_REQUESTER) return E_INVALIDARG;
      // The cast is needed because the checkbox state is written back into the record, so the
      // caller's record must be writable although the parameter is const. Null and wrong sizes are
      // refused by RunRequester.
      return RunRequester(const_cast<void*>(value), size, flags);
    case PAI_HOST_HELP: {
      if (type != PAI_TYPE_CODE || !value || size < 4) return E_FAIL;
      DWORD code = 0;
      std::memcpy(&code, value, 4);
      return OpenHelp(code);
    }
    default:
      return E_INVALIDARG;
  }
}

// The count starts at 1 and Release never goes below that, so a reference handed to a module stays
// valid however often it is released.
CJXHostCommExport& ExportHostObject() {
  // Never destroyed: libraries may still hold it while the process ends.
  static CJXHostCommExport* host = new CJXHostCommExport;
  return *host;
}
