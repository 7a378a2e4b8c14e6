// The engine's recordings: the capture start and stop with their record
// items, a recording thrown away, still images from the preview, and the
// time-stamped names of recording files.
#include <strings.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "capture/captureengine/CaptureEngine.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/common/ClickSound.h"
#include "capture/common/ProgramPaths.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/Requesters.h"
#include "records/Projekt.h"

namespace fs = std::filesystem;

namespace {

JX_DEFINE_GUID(MEDIASUBTYPE_AviStream, 0xE436EB88, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
// The channel flag of a radio station.
constexpr uint32_t kChannelRadio = 0x80000;
// DeleteRecordFiles counts letter suffixes from 0 up to 19 and tries each, whether or not such a
// file was ever written.
constexpr int kLetteredVariants = 20;

// Held by CaptureStillImage for its whole run, so two still images cannot change m_strCaptureFile
// between each other's steps. The recording methods do not take it.
std::mutex g_StillImageLock;

// An empty extension strips the present one. Only the text after the last dot counts, so a stamp
// such as 05-03-2024_2015-07, which holds no dot, comes through whole.
std::string WithExtension(const std::string& path, const char* extension) {
  return fs::path(path).replace_extension(extension).string();
}

// The error_code overload does not throw, and a file that is not there is no error. Callers may
// therefore name companion files that were perhaps never written.
void RemoveFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
}

// An empty path and a path that cannot be examined both count as absent.
bool Exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::exists(path, error);
}

// Recording times are pointers to seconds, and a null pointer means that no time is set. That
// gives the dashes instead of a clock time.
std::string ClockText(const double* seconds) {
  if (!seconds) return "--:--:--";
  const time_t when = static_cast<time_t>(*seconds);
  tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Returns 0 when the folder cannot be examined, so 0 stands for a full disk as well as for an
// unknown one.
uint64_t FreeBytes(const std::string& folder) {
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  return error ? 0 : space.available;
}

}  // namespace

// Local time with the day first: 5 March 2024, 20:15:07 becomes 05-03-2024_2015-07. The text has
// no dot, slash or colon, so an extension can be added or replaced without touching the stamp.
std::string CCaptureEngine::TimeStamp(time_t when) const {
  tm local{};
  localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, "%d-%m-%Y_%H%M-%S", &local);
  return text;
}

// Open movies are compared by their whole stem, ignoring case, while files on disk are compared by
// prefix. A stamp thus counts as taken if its sound file, a lettered part or a file with another
// extension exists.
bool CCaptureEngine::IsStampTaken(const std::string& folder, const std::string& stamp, bool avoidOpenMovies,
                                  bool avoidExistingFiles) const {
  if (avoidOpenMovies && SampleBase) {
    // The list ends in a node without a successor, which is no movie. The loop stops before it, so
    // the cast below sees real entries only.
    for (MinNode* node = SampleBase->sb_PLProjektList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
      const auto* movie = reinterpret_cast<const ProjektInfo*>(node);
      if (strcasecmp(fs::path(movie->pi_FileName).stem().string().c_str(), stamp.c_str()) == 0) return true;
    }
  }
  if (avoidExistingFiles) {
    std::error_code error;
    // Both the opening and the stepping report through error instead of throwing. A folder that
    // does not exist yet ends the loop at once and leaves the stamp free.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().filename().string().rfind(stamp, 0) == 0) return true;
    }
  }
  return false;
}

// Only the folder and the extension of the given path survive; the stem gives way to the stamp.
// For /rec/old.AVI the result is /rec/05-03-2024_2015-07.AVI, or the bare file name if nameOnly is
// set or the path has no folder.
std::string CCaptureEngine::MakeTimeStampedName(const std::string& path, bool avoidOpenMovies,
                                                bool avoidExistingFiles, bool waitFirst, bool nameOnly) {
  const fs::path given(path);
  const std::string folder = given.parent_path().string();
  const std::string extension = given.extension().string();
  // A taken stamp moves on by a second instead of waiting for the clock,
  // which gives the names the clock would have given.
  time_t when = m_pClock ? m_pClock() : std::time(nullptr);
  if (waitFirst) ++when;
  std::string stamp = TimeStamp(when);
  // If 2015-07 and 2015-08 are taken, the name becomes 2015-09. With both avoid flags false the
  // first stamp is used at once. The limit of 1000 rounds keeps the search finite.
  for (int round = 0; round < 1000 && IsStampTaken(folder, stamp, avoidOpenMovies, avoidExistingFiles); ++round)
    stamp = TimeStamp(++when);
  const std::string name = stamp + extension;
  if (nameOnly || folder.empty()) return name;
  return (fs::path(folder) / name).string();
}

// The extension is appended to m_strCaptureFile, not exchanged, which is why StartCapture strips a
// planned file's extension before it calls here. Either pointer may be null if the caller does not
// want that name.
void CCaptureEngine::MakeCaptureFileNames(std::string* videoName, std::string* soundName) {
  const char* extension = "";
  if (m_pController) {
    // GUID_NULL equals none of the three subtypes, so the extension stays empty unless the
    // controller reports one of them.
    GUID subtype = GUID_NULL;
    m_pController->GetRecordSubtype(&subtype);
    if (IsEqualGUID(subtype, MEDIASUBTYPE_AviStream))
      extension = ".AVI";
    else if (IsEqualGUID(subtype, MEDIASUBTYPE_MPEG2_VIDEO))
      extension = ".MPG";
    else if (IsEqualGUID(subtype, MEDIASUBTYPE_JXVCapture))
      extension = ".JXV";
  }
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  if (m_pChannelMap && tv.refreshCurrentChannel) {
    const CHANNEL_LIST_ENTRY* channel = tv.refreshCurrentChannel(m_pChannelMap);
    // Checked after the subtype so that a radio station gets .MPA whatever the controller reports
    // for the stream.
    if (channel && (channel->dwFlags & kChannelRadio)) extension = ".MPA";
  }
  const std::string video = m_strCaptureFile + extension;
  if (videoName) *videoName = video;
  if (soundName) *soundName = WithExtension(video, ".WAV");
}

// An empty argument falls back to the configured directory, and then to the current one. The
// result ends in a slash, so callers can append a file name directly: /rec gives /rec/, and with
// nothing configured the result is ./.
std::string CCaptureEngine::GetRecordingFolder(const std::string& folder) {
  std::string result = folder.empty() ? ProgramSettings.CaptureDirectory : folder;
  // This has to come before the test of the last character, because back() on an empty string is
  // undefined.
  if (result.empty()) result = ".";
  if (result.back() != '/') result += '/';
  return result;
}

// A null movie leaves the earlier project in place. The movie is kept as a bare pointer, and the
// capture file gets a fresh stamp in its present folder that neither an open movie nor a file
// uses.
void CCaptureEngine::SetRecordingProject(ProjektInfo* movie) {
  if (!movie) return;
  m_pRecordingProject = movie;
  const fs::path current(m_strCaptureFile);
  const fs::path named = current.parent_path() / (fs::path(movie->pi_FileName).stem().string() +
                                                  current.extension().string());
  m_strCaptureFile = MakeTimeStampedName(named.string(), true, true);
}

// Takes the preview down, settles the file names, fills a run item that describes this recording,
// asks before overwriting and then builds and runs the record graph. The planned item says what
// was meant to be recorded, the run item what really is. Once the preview is down, both failure
// exits start it again.
HRESULT CCaptureEngine::StartCapture(DWORD flags) {
  if (m_bCapturing || !m_pController) return E_FAIL;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  m_bPreviewing = false;
  // Has to be read before SetPlannedItem below, since a recording started by hand gets a planned
  // item there too. StopCapture shows its hint about inserted frames only when this is false.
  m_bScheduled = m_pPlannedItem != nullptr;
  // The same flag is stored in the run item, where StopCapture finds it and puts the saved preset
  // back.
  if (flags & kCaptureFlagRecordPreset) UseRecordPreset();

  std::string video, sound;
  auto* planned = m_pPlannedItem ? static_cast<RecordItem*>(m_pPlannedItem) : nullptr;
  if (planned && !planned->Files().empty()) {
    m_strCaptureFile = WithExtension(planned->Files().back()->Path(), "");
    MakeCaptureFileNames(&video, &sound);
    // The path in the planned item decides, so the recording lands in exactly the file its item
    // already names.
    video = planned->Files().back()->Path();
    sound = WithExtension(video, ".WAV");
  } else {
    // A planned item without files also comes here and is replaced by a new one that starts now.
    m_strCaptureFile = MakeTimeStampedName(m_strCaptureFile, true, true);
    MakeCaptureFileNames(&video, &sound);
    auto* item = new RecordItem();
    item->AddRef();
    item->rib_Start = KeepTime(static_cast<double>(m_pClock ? m_pClock() : std::time(nullptr)));
    item->AddPart(video.c_str(), 0);
    SetPlannedItem(item);
    planned = item;
  }
  const fs::path folder = fs::path(video).parent_path();
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  // A bare file name has no parent folder, so the space of the current directory is taken.
  m_nFreeDiskBytes = FreeBytes(folder.empty() ? "." : folder.string());

  // The previous recording's item is kept after its stop, because StopCapture still adds parts to
  // it and reads its flags. Its reference is given back here.
  if (m_pRunItem) m_pRunItem->Release();
  m_pRunItem = nullptr;
  auto* run = new RecordItem();
  run->AddRef();
  // The times are pointers, so the run item refers to the same stored values as the planned item.
  run->rib_Start = planned->rib_Start;
  run->rib_End = planned->rib_End;
  run->AddPart(planned->Files().empty() ? video.c_str() : planned->Files().back()->Path().c_str(), 0);
  std::snprintf(run->rib_FileName, sizeof run->rib_FileName, "%s", video.c_str());
  std::snprintf(run->rib_SoundFileName, sizeof run->rib_SoundFileName, "%s", sound.c_str());
  // The 64-bit size is split into two halves: 5 GB, 0x140000000, gives a low part of 0x40000000
  // and a high part of 1.
  run->rib_FreeDiskLow = static_cast<DWORD>(m_nFreeDiskBytes);
  run->rib_FreeDiskHigh = static_cast<DWORD>(m_nFreeDiskBytes >> 32);
  run->rib_CaptureFlags = flags;

  char question[1024];
  // Any answer but Yes, or a file that cannot be removed, gives the recording up. The run item is
  // not yet in m_pRunItem, so its one reference is released here.
  if (Exists(video)) {
    std::snprintf(question, sizeof question, "The file \n'%s' \nalready exists! Overwrite?", video.c_str());
    if (ShowMessageTyped(question, RequesterBox::kYesNo | RequesterBox::kIconQuestion) != RequesterBox::kIdYes ||
        !fs::remove(video, error)) {
      run->Release();
      StartPreview(kEnginePreviewFlags);
      return E_FAIL;
    }
  }
  // Unlike the question about the video, a No here does not stop the recording. A Yes removes the
  // .HDP and .H0 files that share the sound file's stem.
  if ((flags & kCaptureFlagRecordSound) && Exists(sound)) {
    std::snprintf(question, sizeof question, "The file \n'%s' \nalready exists! Overwrite?", sound.c_str());
    if (ShowMessageTyped(question, RequesterBox::kYesNo | RequesterBox::kIconQuestion) == RequesterBox::kIdYes) {
      RemoveFile(WithExtension(sound, ".HDP"));
      RemoveFile(WithExtension(sound, ".H0"));
    }
  }
  SaveSettings(kCaptureEngineSection);

  const HRESULT hr = m_pController->BuildRecordGraph(run);
  if (SUCCEEDED(hr)) {
    m_pController->SetVideoWindowPosition();
    m_pController->Run();
    m_bCapturing = true;
    m_pRunItem = run;
    LONG count = 0;
    m_pController->GetRecordFileCount(&count);
    // Counting starts at 1 because the run item was given its main file as a part before the graph
    // was built.
    for (LONG i = 1; i < count; ++i) {
      std::string file;
      if (SUCCEEDED(m_pController->GetRecordFileName(i, &file)) && Exists(file)) run->AddPart(file.c_str(), 0);
    }
    // One reference stays with m_pRunItem until the next start; this second one is taken before
    // the item goes to AddRecordItem.
    run->AddRef();
    AddRecordItem(run);
    const time_t now = m_pClock ? m_pClock() : std::time(nullptr);
    const double nowSeconds = static_cast<double>(now);
    TraceLog("********* Capture Start (%s) - should start @ (%s) \n", ClockText(&nowSeconds).c_str(),
             ClockText(planned->rib_Start).c_str());
    return S_OK;
  }
  // m_bCapturing is still false here, so StopCapture returns at its first test. The graph has to
  // be torn down by this direct call.
  m_pController->TearDownRecordGraph();
  StopCapture();
  ClearRunStates();
  StartPreview(kEnginePreviewFlags);
  // The low 16 bits are the code part of the HRESULT: 0x8007141C gives 0x141C, which is 5148. That
  // one code is passed over without the failure message.
  if (static_cast<int>(static_cast<uint32_t>(hr) & 0xFFFF) != 5148) ShowConnectFailure();
  run->Release();
  m_pRunItem = nullptr;
  return E_FAIL;
}

// Does nothing unless a capture is running, so a second call is harmless. Statistics and file
// names are fetched while the record graph still stands; the output is ended and the graph torn
// down only afterwards.
void CCaptureEngine::StopCapture() {
  if (!m_bCapturing || !m_pController) return;
  CaptureStatistics statistics{};
  m_pController->GetVideoStatistics(&statistics);
  const LONGLONG inserted = m_pController->GetSyncInsertedFrames();
  m_pController->Stop();
  dvrecord::SetExplorerRecordingState(0);
  m_pController->CalculateCorrectAudioSampleRateAndVideoFrameRate();
  m_pController->StoreJxvStatistics();
  m_bCapturing = false;
  LONG count = 0;
  m_pController->GetRecordFileCount(&count);
  std::vector<std::string> further;
  for (LONG i = 1; i < count; ++i) {
    std::string file;
    if (SUCCEEDED(m_pController->GetRecordFileName(i, &file))) further.push_back(file);
  }
  m_pController->EndRecordOutput();
  m_pController->TearDownRecordGraph();
  if (m_pRunItem) {
    // The run's own files were parts since the start; the splitter's further
    // files that were written since are added now.
    const auto& parts = static_cast<RecordItem*>(m_pRunItem)->Files();
    for (const std::string& file : further) {
      bool known = false;
      for (const auto& part : parts) known = known || part->Path() == file;
      // Files are compared by their exact path text, and a name the controller reports without a
      // file behind it is left out.
      if (!known && Exists(file)) m_pRunItem->AddPart(file.c_str(), 0);
    }
  }
  // True above one percent: with 5000 frames, 50 inserted ones give 5000 and no hint, while 51
  // give 5100 and the hint. Multiplying avoids a division, and a count of zero is ruled out first.
  // Silent and scheduled recordings show no hint.
  if (statistics.frames > 0 && inserted * 100 > statistics.frames && !m_bSilent && !m_bScheduled) {
    int32_t width = 0, height = 0;
    double rate = 0;
    m_pController->GetVideoFormat(&width, &height, &rate);
    char text[512];
    std::snprintf(text, sizeof text,
                  "Many frames were inserted automatically while capturing, because the frame rate of the capture "
                  "device with %.1f fames/s was too low.\nYou can avoid this problem by reducing capture quality.",
                  rate);
    Req::ShowHintOnce(text, 0, true, "SHOW_CAPTURE_MANY_INSERTED_FRAMES", nullptr);
  }
  if (m_pPlannedItem) {
    const time_t now = m_pClock ? m_pClock() : std::time(nullptr);
    const double nowSeconds = static_cast<double>(now);
    auto* planned = static_cast<RecordItem*>(m_pPlannedItem);
    TraceLog("********* Capture Stop (%s) - should start @ (%s) \n", ClockText(&nowSeconds).c_str(),
             ClockText(reinterpret_cast<const double*>(planned->rib_End)).c_str());
  }
  // The preset goes back before StartPreview, so the new preview already runs with it.
  if (m_pRunItem) {
    RecordItemBaseInfo info{};
    m_pRunItem->GetBaseInfo(&info);
    if (info.rib_CaptureFlags & kCaptureFlagRecordPreset) RestoreSavedPreset();
  }
  StartPreview(kEnginePreviewFlags);
}

void CCaptureEngine::DeleteRecordFiles(const std::string& recordFile) {
  RemoveFile(recordFile);
  for (int32_t i = 0; i < kLetteredVariants; ++i) {
    char lettered[MAX_PATH];
    // The path is copied afresh in each round, so that suffixes do not pile up on one another.
    std::snprintf(lettered, sizeof lettered, "%s", recordFile.c_str());
    if (AppendLetterSuffix(lettered, sizeof lettered, i)) RemoveFile(lettered);
  }
}

// Needs no running capture, only a controller. The video file name is fetched before the graph is
// torn down, and the files are deleted after the output has ended, when the graph no longer writes
// to them.
void CCaptureEngine::AbortCapture() {
  if (!m_pController) return;
  m_pController->Stop();
  dvrecord::SetExplorerRecordingState(0);
  m_bCapturing = false;
  const std::string recordFile = m_pController->GetVideoFileName();
  m_pController->CalculateCorrectAudioSampleRateAndVideoFrameRate();
  m_pController->EndRecordOutput();
  m_pController->TearDownRecordGraph();
  // Without a run item or a file name nothing is deleted, but the preview still starts again.
  if (m_pRunItem && !recordFile.empty()) {
    DeleteRecordFiles(recordFile);
    RecordItemBaseInfo info{};
    m_pRunItem->GetBaseInfo(&info);
    if (info.rib_SoundFileName[0]) {
      RemoveFile(info.rib_SoundFileName);
      RemoveFile(WithExtension(info.rib_SoundFileName, ".H0"));
    }
    RemoveRecordItem(m_pRunItem);
  }
  StartPreview(kEnginePreviewFlags);
}

// The picture gets the extension .jpg whatever the caller passed. After a picture was written,
// m_strCaptureFile moves on to a free stamp, so the next one does not meet the same name.
HRESULT CCaptureEngine::CaptureStillImage(const std::string& fileName) {
  std::lock_guard<std::mutex> hold(g_StillImageLock);
  m_strCaptureFile = fileName;
  const std::string picture = WithExtension(fileName, ".jpg");
  const HRESULT hr = m_pController ? m_pController->TakeSnapShot(picture.c_str()) : E_FAIL;
  if (FAILED(hr)) {
    m_bCapturing = false;
    ShowMessage(
        "The still image could not be created.\nPossible cause: The video source is not currently producing a "
        "picture or is showing a non-compatible color format.\n\nYou can avoid this problem by switching the "
        "program settings > playback under preview and playback in the video recorder/analog recording");
    return hr;
  }
  if (static_cast<uint32_t>(InitialSettings.flags) & kClickSoundFlag) PlayClickSound();
  // A success code alone is not enough: a record item is made only when the picture is really on
  // disk.
  if (Exists(picture)) {
    auto* item = new RecordItem();
    item->AddRef();
    item->AddPart(picture.c_str(), 0);
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", picture.c_str());
    const uint64_t free = FreeBytes(fs::path(picture).parent_path().string());
    item->rib_FreeDiskLow = static_cast<DWORD>(free);
    item->rib_FreeDiskHigh = static_cast<DWORD>(free >> 32);
    AddRecordItem(item);
    m_strCaptureFile = MakeTimeStampedName(fileName, true, true);
  }
  return hr;
}
