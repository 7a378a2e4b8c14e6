/*
 * Path helpers, questions to an export module, and clean-up of registry keys. The module questions
 * follow one pattern: a further interface is obtained through QueryInterface, used, and released
 * again, while the exporter itself stays the caller's. CheckProjectSmartRenderMode runs the
 * segmenter through CheckProjectSmartRenderModeForOne for one movie or many, and only then decides
 * whether the user must be asked about the sound. CheckAvailableDiscSpace turns a bit rate and the
 * range from GetExportRange into bytes and leaves the comparison to CheckFreeDiskSpace. Failures
 * come back as return values, and those of the module questions are mostly logged at the engine's
 * level as well.
 */
#include "export/vidx_export/ExportHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "core/files/Drives.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export/ModuleSettings.h"
#include "records/Projekt.h"
#include "export/vidx_segmenter/ExportSegmenter.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/Lookups.h"

// stat follows symbolic links, so a link whose target is gone counts as no file here.
bool FileExists(const char* path) {
  struct stat s {};
  return path && *path && ::stat(path, &s) == 0;
}

bool DeleteFileIfPresent(const char* path) { return path && *path && ::unlink(path) == 0; }

bool CreatePath(const char* path) {
  if (!path || !*path) return false;
  if (IsDirectory(path)) return true;
  const std::string p = path;
  // Starting at 1 keeps a leading slash from producing an empty part. The end of the string counts
  // as a separator too: "/a/b" is cut at 2 into "/a" and at 4 into "/a/b".
  for (size_t at = 1; at <= p.size(); ++at) {
    if (at < p.size() && p[at] != '/' && p[at] != '\\') continue;
    const std::string part = p.substr(0, at);
    // The result of mkdir is not looked at: the loop goes on to the next level and the function
    // still answers true.
    if (!IsDirectory(part.c_str())) ::mkdir(part.c_str(), 0777);
  }
  return true;
}

int32_t ExportEngineLogLevel() { return ExportEngineLogCategory().GetLevel(); }

namespace {

// Passes one record with a command code to the module's settings interface. The record goes by
// pointer, so a command that reads values leaves its answer in the caller's record. Every failure
// ends in the one log call below, with the step that failed in its text.
HRESULT WithSettings(IJXVideoExport* exporter, ExportSettingsRecord* record, DWORD code) {
  const char* failure = nullptr;
  HRESULT hr = S_OK;
  if (!exporter) {
    failure = "NULL == pExporter", hr = E_POINTER;
  } else {
    IJXExportSettings* settings = nullptr;
    hr = exporter->QueryInterface(IID_IJXExportSettings, reinterpret_cast<void**>(&settings));
    if (FAILED(hr)) {
      failure = "QueryInterface failed!";
    } else if (!settings) {
      // A QueryInterface that succeeds but leaves the pointer null is turned into E_POINTER, so
      // callers testing FAILED see it.
      failure = "NULL == pSettings", hr = E_POINTER;
    } else {
      hr = settings->DoWithSettings(record, code);
      settings->Release();
      if (FAILED(hr)) failure = "pSettings->DoWithSettings failed!";
    }
  }
  if (failure)
    LogPrintf(ExportEngineLogLevel(), "%s%s: CExportHelper::SupportAspectRatio failed! (0x%.8x)\n",
              kExportEngineLogPrefix, failure, static_cast<unsigned>(hr));
  return hr;
}

}  // namespace

HRESULT CExportHelper::SupportAspectRatio(IJXVideoExport* exporter, double aspectRatio) {
  ExportSettingsRecord record{};
  // The size field has to be filled in before the call, as the rest of the zeroed record is all
  // the module gets besides the code.
  record.esr_Size = kExportSettingsRecordSize;
  record.esr_AspectRatio = aspectRatio;
  return WithSettings(exporter, &record, ESC_QUERY_ASPECT);
}

HRESULT CExportHelper::CanChangeAspectRatio(IJXVideoExport* exporter) {
  ExportSettingsRecord record{};
  record.esr_Size = kExportSettingsRecordSize;
  const HRESULT hr = WithSettings(exporter, &record, ESC_READ_CAPABILITIES);
  if (FAILED(hr)) return hr;
  // Both 0 and 1 are success codes, so a caller has to compare the value; SUCCEEDED cannot tell
  // the two answers apart.
  return (record.esr_FlagState & ESF_AUTO_ASPECT) ? 0 : 1;
}

HRESULT CheckProjectSmartRenderModeForOne(ProjektInfo* movie, IJXVideoExport* exporter, bool* hasSmartSegments,
                                          bool* allSmartWithAc3, bool disc) {
  // The answers are cleared before any check, so an early return leaves false in both and never an
  // old value.
  if (hasSmartSegments) *hasSmartSegments = false;
  if (allSmartWithAc3) *allSmartWithAc3 = false;
  if (!movie || !exporter) return E_FAIL;
  IJXCompressedVideoExport* compressed = nullptr;
  if (FAILED(exporter->QueryInterface(IID_IJXCompressedVideoExport, reinterpret_cast<void**>(&compressed))) ||
      !compressed)
    return E_FAIL;
  HRESULT result = S_OK;
  // The try block keeps a CInfoException, thrown here or by the segmenter, from skipping the
  // Release of the compressed interface below. The exception's error code becomes the result.
  try {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = 0x27F;
    if (FAILED(result = exporter->GetExportInfo(&info, 0))) throw CInfoException(result);
    CExportSegmenter segmenter;
    ExportSegmenterRun run;
    run.rangeStart = 0;
    // The range runs from 0 to the end of the last object, whatever range the user has marked in
    // the movie.
    run.rangeEnd = GetEndOfLastObject(movie, true);
    run.movie = movie;
    run.exporter = exporter;
    run.compressed = compressed;
    // The disc check differs from the single movie check in one option bit, 0x4.
    run.options = disc ? 0x524 : 0x520;
    segmenter.Segment(run);
    bool any = false, allAc3 = true;
    for (int32_t i = 0; i < segmenter.GetSegmentCount(); ++i) {
      CExportSegment segment;
      segmenter.GetSegment(i, segment);
      // Segments that are not smart, or have no source record, are passed over: they affect
      // neither answer.
      if (!segment.IsSmartSegment() || !segment.GetMcSr()) continue;
      any = true;
      if (segment.GetMcSr()->audioType != 2) allAc3 = false;
    }
    if (hasSmartSegments) *hasSmartSegments = any;
    // allAc3 starts out true, so without the test of `any` a movie with no smart segment at all
    // would count as copied whole. One smart segment with another audio type is enough to make the
    // answer false.
    if (allSmartWithAc3) *allSmartWithAc3 = any && allAc3 && segmenter.GetStoredPointer() == 1;
  } catch (const CInfoException& e) {
    result = e.GetErrorResult();
  }
  compressed->Release();
  return result;
}

bool IsDiscMovieInView(const ProjektInfo* movie) {
  constexpr uint32_t kInternalMovie = 0x200;
  // IsLoadedProjekt comes before the flags are read, so the fields are touched only once the
  // pointer is known as a loaded movie.
  return movie && IsLoadedProjekt(movie) && !(movie->pi_StateFlags & kInternalMovie) && IsProjektOpenInView(movie);
}

HRESULT CheckProjectSmartRenderMode(ProjektInfo* movie, IJXVideoExport* exporter, bool* copyMode,
                                    bool* userChoseCopy, bool allMovies) {
  bool copy = false, chosen = false;
  HRESULT result = S_OK;
  IJXParameter* parameters = nullptr;
  if (!exporter) {
    result = E_FAIL;
  } else if (SUCCEEDED(exporter->QueryInterface(IID_IJXParameter, reinterpret_cast<void**>(&parameters))) &&
             parameters) {
    LONG gopCopy = 0;
    DWORD type = PAI_TYPE_NUMBER, size = sizeof gopCopy;
    // When the parameter cannot be read or is 0, no movie is segmented, both answers stay false
    // and the result is S_OK.
    if (SUCCEEDED(parameters->GetParameter(PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP, &type, &gopCopy, &size, 0)) &&
        gopCopy != 0) {
      bool anyAc3Whole = false;
      // Runs the check for one movie and gathers its sound answer in anyAc3Whole, so a single
      // matching movie is enough to bring up the question.
      auto checkOne = [&](ProjektInfo* one, bool disc) {
        bool smart = false, ac3 = false;
        const HRESULT hr = CheckProjectSmartRenderModeForOne(one, exporter, &smart, &ac3, disc);
        if (FAILED(hr)) {
          LogPrintf(ExportEngineLogLevel(), "%sCExportEngine::CheckProjectSmartRenderModeForOne failed!\n",
                    kExportEngineLogPrefix);
          return hr;
        }
        anyAc3Whole = anyAc3Whole || ac3;
        return S_OK;
      };
      if (!movie || allMovies) {
        if (SampleBase)
          for (MinNode* n = GetHead(&SampleBase->sb_PLProjektList); n && n->mln_Succ; n = GetSucc(n)) {
            auto* one = reinterpret_cast<ProjektInfo*>(n);
            // A movie that fails here is logged by the lambda and passed over. The result stays
            // S_OK, so one bad movie does not stop the check of the others; with a single movie
            // the failure is returned.
            if (IsDiscMovieInView(one)) checkOne(one, true);
          }
      } else {
        result = checkOne(movie, false);
      }
      if (SUCCEEDED(result) && anyAc3Whole) {
        LONG soundCopy = 0;
        DWORD codeType = PAI_TYPE_CODE, codeSize = sizeof soundCopy;
        // Three outcomes: if the setting cannot be read, the sound is copied without a question
        // and userChoseCopy stays false; if it is 0, the user decides; any other value leaves both
        // answers false.
        if (FAILED(parameters->GetParameter(PAI_ENC_MPEG_DP4_GOP_COPY_SET, &codeType, &soundCopy, &codeSize, 0))) {
          copy = true;
        } else if (soundCopy == 0) {
          CFlexReq request(nullptr, 3);
          request.SetTextById(7340);
          request.SetButtonTextById(0, 2728);
          request.SetButtonHelpId(0, 1200020);
          request.SetButtonTextById(1, 7339);
          request.SetButtonTextById(2, 1633);
          request.SetFlags(ReqFlag::kViaMainWindow | ReqFlag::kEnter2 | ReqFlag::kEscape3);
          request.SetDontShowAgainMode(2, "TEXT_DONT_SHOW_AGAIN_ADAPT_DP4SR_FOR_AC3_SOURCE");
          // Only answer 1 turns the copy on. The other answers change neither flag, and the
          // function does not report them to the caller.
          if (request.Run() == 1) copy = chosen = true;
        }
      }
    }
    parameters->Release();
  }
  if (FAILED(result))
    LogPrintf(ExportEngineLogLevel(), "%sCExportEngine::CheckProjectSmartRenderMode failed! (0x%.8x)\n",
              kExportEngineLogPrefix, static_cast<unsigned>(result));
  if (copyMode) *copyMode = copy;
  if (userChoseCopy) *userChoseCopy = chosen;
  return result;
}

HRESULT CheckAvailableDiscSpace(ProjektInfo* movie, IJXVideoExport* exporter, const char* path, bool useRange) {
  if (!movie || !exporter || !path) return E_FAIL;
  const char* name = "CExportEngine::CheckAvailableDiscSpace";
  // This default stays in force whenever the bit rate cannot be had, so a check is made in every
  // case.
  LONGLONG required = kExportDefaultFreeSpace;
  IJXBitrateInfoAndControl* bitrates = nullptr;
  if (SUCCEEDED(exporter->QueryInterface(IID_IJXBitrateInfoAndControl, reinterpret_cast<void**>(&bitrates))) &&
      bitrates) {
    DWORD bitrate = 0;
    const HRESULT hr = bitrates->GetBitrate(&bitrate, nullptr, nullptr, nullptr, 3);
    bitrates->Release();
    if (FAILED(hr)) {
      LogPrintf(ExportEngineLogLevel(), "%s%s: IJXBitrateInfoAndControl::GetBitrate failed!\n", kExportEngineLogPrefix,
                name);
    } else if (bitrate == 0) {
      LogPrintf(ExportEngineLogLevel(), "%s%s: IJXBitrateInfoAndControl::GetBitrate delivered 0-bitrate!\n",
                kExportEngineLogPrefix, name);
    } else {
      LONGLONG start = 0, length = 0;
      // noQuestion is TRUE, so this check never opens the range dialog.
      GetExportRange(movie, &start, &length, TRUE, useRange ? TRUE : FALSE);
      // A range that is empty or reversed gives a length of 0 or less; the whole movie is then
      // taken, so the need is not underestimated.
      if (length <= 0) length = GetEndOfLastObject(movie, false);
      // pi_Periods converts the length into seconds; the 1 prevents a division by zero.
      const double rate = movie->pi_Periods > 0 ? movie->pi_Periods : 1;
      // 0.14375 is 1.15 / 8: bits to bytes plus the 15 % reserve. At 8,000,000 bits per second, 60
      // seconds need 69,000,000 bytes.
      const double bytes = length / rate * bitrate * 0.14375;
      if (bytes > 0) required = std::llround(bytes);
    }
  }
  return CheckFreeDiskSpace(path, nullptr, required);
}

HRESULT CheckCaptureInterlaceAndShowWarning(IJXVideoExport* exporter) {
  if (!exporter) return E_FAIL;
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_ALL;
  HRESULT result = exporter->GetExportInfo(&info, 0);
  if (FAILED(result)) {
    LogPrintf(ExportEngineLogLevel(), "%sCheckCaptureInterlaceAndShowWarning: GetExportInfo failed! (0x%.8x)\n",
              kExportEngineLogPrefix, static_cast<unsigned>(result));
    return result;
  }
  // Any field order but 2 needs no warning and ends the check with success.
  if (info.vsi_FieldOrder != 2) return S_OK;
  CFlexReq request(nullptr, 2);
  request.SetText(GetResStringOrDefault(
      7374, "The interlace setting of the recording format does not suit the pictures of the capture device.\n\n"
            "Click \"Correct\" to record with the field order the device delivers, or \"Ignore\" to keep the "
            "setting."));
  request.SetButtonTextById(0, 3953);
  request.SetButtonTextById(1, 1089);
  request.SetFlags(ReqFlag::kViaMainWindow | ReqFlag::kEnter1 | ReqFlag::kEscape2);
  request.SetDontShowAgainMode(2, "DONT_SHOW_AGAIN_CheckCaptureInterlaceAndShowWarning");
  // Only answer 0 goes on to change the module. Keeping the setting is a success too, so the
  // caller cannot tell it from a correction.
  if (request.Run() != 0) return S_OK;
  IJXExportSettings* settings = nullptr;
  result = exporter->QueryInterface(IID_IJXExportSettings, reinterpret_cast<void**>(&settings));
  // Without this, a null pointer delivered with a success code would be used in the block below.
  if (SUCCEEDED(result) && !settings) result = E_NOINTERFACE;
  if (SUCCEEDED(result)) {
    ExportSettingsRecord record{};
    record.esr_Size = kExportSettingsRecordSize;
    record.esr_Interlace = 2;
    // esr_Answered marks the interlace field as the one filled in; it is set together with the
    // value.
    record.esr_Answered = ESK_INTERLACE;
    result = settings->DoWithSettings(&record, ESC_SET_INTERLACE);
    settings->Release();
  }
  if (FAILED(result)) {
    LogPrintf(ExportEngineLogLevel(), "%sCheckCaptureInterlaceAndShowWarning failed! (0x%.8x)\n",
              kExportEngineLogPrefix, static_cast<unsigned>(result));
    return result;
  }
  return S_OK;
}

namespace {

// Deletes the first sub key of `key` again and again until none is left.
bool DeleteSubKeys(HKEY key) {
  for (;;) {
    char name[256] = {};
    // The index stays 0 because each round deletes the key it found and the next one moves up; a
    // counting index would skip keys. Any failure to enumerate is taken as the end of the list.
    if (RegEnumKey(key, 0, name, sizeof name) != ERROR_SUCCESS) return true;
    HKEY child = nullptr;
    if (RegOpenKeyEx(key, name, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &child) != ERROR_SUCCESS)
      return false;
    // The child is emptied first, since a registry key that still has sub keys cannot be deleted,
    // and its handle is closed before the deletion.
    const bool emptied = DeleteSubKeys(child);
    RegCloseKey(child);
    if (!emptied || RegDeleteKey(key, name) != ERROR_SUCCESS) return false;
  }
}

}  // namespace

HRESULT DeleteRegistryTree(HKEY root, const char* subKey) {
  if (!root || !subKey || !*subKey) return E_INVALIDARG;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, subKey, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    return E_FAIL;
  const bool emptied = DeleteSubKeys(key);
  RegCloseKey(key);
  // The key itself goes last, after its handle is closed. On E_FAIL the sub keys deleted so far
  // stay deleted.
  if (!emptied || RegDeleteKey(HKEY_CURRENT_USER, subKey) != ERROR_SUCCESS) return E_FAIL;
  return S_OK;
}

HRESULT ResetExportConfiguratorRegistry() { return DeleteExportRegistrySettings(); }
