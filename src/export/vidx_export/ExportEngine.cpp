/*
 * Turns a movie, or a range of it, into finished files through an export module. Run opens the
 * module, lets Prepare settle format, range, segments and target, and then drives RenderLoop frame
 * by frame or RunDp4SmartCopy for a whole-movie copy. Steps report errors by throwing
 * CInfoException; Run catches it, removes the written files and restores the movie. The steps
 * share m_Format, the module's answer about its output, and m_Params.Options, whose bits they
 * change as they learn what the module can do. Positions and lengths are counted in samples of the
 * movie unless noted.
 */
#include "export/vidx_export/ExportEngine.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/output/BlockRenderer.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/samples/Progress.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/FileSizeClass.h"
#include "core/system/Requesters.h"
#include "export/dv/DvExport.h"
#include "export/dv/DvTransfer.h"
#include "export/dv/SmartCopier.h"
#include "export/commands/PlayOut.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "export/vidx_export/ExportPreview.h"
#include "export/vidx_export/ExportObjectChecks.h"
#include "export/wav/WavExport.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export/ExportResampler.h"
#include "export/vidx_segmenter/ExportSegmenter.h"
#include "formats/video/FrameAccess.h"
#include "gui/layout/BexFileDialog.h"
#include "model/records/Markers.h"
#include "model/records/Lookups.h"
#include "model/records/MixerServices.h"
#include "model/records/PlaybackServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/media/dshow/DShow.h"
#include "platform/win/StringTable.h"
#include "platform/win/SystemPower.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/VideoListEntry.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "videofx/vfx/VFX.h"
#include "videofx/vfx/Vfx3D.h"

namespace {

constexpr const char* kUnit = "Formate\\vidx_export";
constexpr const char* kPrefix = "ExportEngine: ";
// Movie flags the export sets and clears for its time.
constexpr uint32_t kExportMovieFlag = 0x8000;
constexpr uint32_t kExportMovieCleared = 0x10000 | 0x20000;

// The fallback also replaces a string that loads but is empty.
std::string Text(UINT id, const char* fallback) {
  std::string s;
  return JxLoadString(id, s) && !s.empty() ? s : std::string(fallback);
}

[[noreturn]] void Raise(HRESULT result, long line, const char* text = nullptr) {
  TraceInfoExceptionThrown(kUnit, line, result);
  if (text) LogPrintf(ExportEngineLogCategory().GetLevel(), "%s%s\n", kPrefix, text);
  throw CInfoException(result, text);
}
#define ENGINE_RAISE(hr) Raise((hr), __LINE__)
#define ENGINE_RAISE_TEXT(hr, text) Raise((hr), __LINE__, (text))
// Only negative results throw. Positive answers such as 1, which steps use for "not done, render
// it", pass through and must be tested by the caller.
void Check(HRESULT result, long line, const char* text = nullptr) {
  if (FAILED(result)) Raise(result, line, text);
}
#define ENGINE_CHECK(hr) Check((hr), __LINE__)
#define ENGINE_CHECK_TEXT(hr, text) Check((hr), __LINE__, (text))

// Keeps the slash: "/v/film.mpg" gives "/v/", and a bare name gives an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name beside `target` for the new file while the old one stays: the same
// folder and extension, so that modules that go by the extension write the
// same format.
std::string BesideName(const std::string& target) {
  // With process id 42, "/v/film.mpg" becomes "/v/.~42-0-film.mpg". Staying in the same folder
  // lets FinishExport put the file in place with a plain rename.
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(folder.size());
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = folder + ".~" + std::to_string(getpid()) + "-" + std::to_string(n) + "-" + name;
    if (!FileExists(candidate.c_str())) return candidate;
  }
  return folder + ".~" + name;
}

// Switches the reader of an object's source to frames of that subtype; false
// when it has no reader or refuses.
bool SetSourceColourFormat(PlayListEntry* object, REFGUID subtype) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  auto* reader = media ? static_cast<IJXVideoStream*>(media->pi_MediaReader) : nullptr;
  IJXColorFormatSupport* colour = nullptr;
  if (!reader || FAILED(reader->QueryInterface(IID_IJXColorFormatSupport, reinterpret_cast<void**>(&colour))) ||
      !colour)
    return false;
  // Only S_OK counts as switched; another success code is taken as a refusal.
  const HRESULT switched = colour->SetColorFormat(subtype);
  colour->Release();
  return switched == S_OK;
}


}  // namespace

CExportEngine::CExportEngine() { Reset(); }

CExportEngine::~CExportEngine() { ReleaseAll(); }

// Sets plain values only. The module's interfaces, the sink and the picture buffers belong to
// ReleaseAll.
void CExportEngine::Reset() {
  m_Params = CExportEngineParams{};
  m_Movie = nullptr;
  m_Format = VideoStreamInfo{};
  m_Width = m_Height = 0;
  m_RangeStart = m_RangeLength = 0;
  m_MaxFileSize = m_BytesWritten = 0;
  m_FreeSpaceCountdown = 0;
  m_SplitPending = false;
  m_Target.clear();
  m_Written.clear();
  m_Files.clear();
  m_MainFactor = 1.0;
  m_ModuleShowsProgress = m_ProgressOpen = m_Cancelled = m_WriterOpen = m_StatusSet = false;
  m_FramesWritten = m_RenderPosition = 0;
  m_Result = kExportPending;
}

// The pointer goes into m_Files and is valid only until that list changes, for instance when the
// next Run clears it.
const char* CExportEngine::GetFileName(int32_t index) const {
  return index >= 0 && index < GetFileCount() ? m_Files[static_cast<size_t>(index)].c_str() : nullptr;
}

void CExportEngine::GetRange(int64_t* start, int64_t* length) const {
  if (start) *start = m_RangeStart;
  if (length) *length = m_RangeLength;
}

// Waits about one second at most, in ten rounds of 100 ms. Messages are pumped in each round so
// that the stop can take effect. No movie, or one that is not playing, is a success.
HRESULT CExportEngine::IsPlayingAndStopIt(ProjektInfo* movie) {
  if (!movie || !playback::IsPlaying(movie)) return S_OK;
  playback::StopPlaybackAndSetCursor(movie, true);
  for (int waited = 0; waited < 1000 && playback::IsPlaying(movie); waited += 100) {
    PumpPaintMessages();
    if (playback::IsPlaying(movie)) ::Sleep(100);
  }
  return playback::IsPlaying(movie) ? E_FAIL : S_OK;
}

// Leaves null when the module does not offer the interface, which is no error: callers test the
// pointer and go without the feature. A pointer found this way holds a reference that must be
// released.
template <class T>
void CExportEngine::Query(REFIID iid, T** out) {
  *out = nullptr;
  void* p = nullptr;
  if (SUCCEEDED(m_Exporter->QueryInterface(iid, &p)) && p) *out = static_cast<T*>(p);
}

ServiceSlot<ExportEngineServices>& ExportEngineServiceSlot() {
  // Created on the first call, so it does not depend on the order in which static objects are set
  // up.
  static ServiceSlot<ExportEngineServices> slot;
  return slot;
}

HRESULT CExportEngine::Run(const CExportEngineParams& params) {
  // The screen saver and idle sleep hold off until the export has ended.
  EXECUTION_STATE screenSaver = 0;
  SuspendScreenSaver(&screenSaver);
  // Must come before the new parameters are taken, because it lets go of the module, sink and
  // buffers of an earlier run.
  ReleaseAll();
  m_Params = params;
  m_Files.clear();
  m_Written.clear();
  m_Result = kExportPending;
  m_FramesWritten = 0;
  m_Cancelled = false;
  m_ProgressOpen = false;
  const auto began = std::chrono::steady_clock::now();
  HRESULT result = S_OK;
  try {
    OpenExporter();
    // A module with a segment list is told to reset it before Prepare, where AnalyzeArrangement
    // passes the new segments.
    IJXExportSegmentList* list = nullptr;
    Query(IID_IJXExportSegmentList, &list);
    if (list) {
      list->Close(EXPORT_SEGMENTS_RESET);
      list->Release();
    }
    Prepare();
    StopPlaybackForExport();
    AllocateFrameBuffers();
    BeginProgress();
    SetProgressText(nullptr);
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%sexport started (%s)\n", kPrefix, m_Target.c_str());
    // A stored pointer in the segmenter selects the copy of the whole movie, which bypasses the
    // analysis pass and the render loop.
    if (m_Segmenter && m_Segmenter->GetStoredPointer()) {
      RunDp4SmartCopy();
    } else {
      RunAnalysisPass();
      RenderLoop();
    }
    CloseProgress();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double length = m_Format.vsi_FrameRate > 0 ? m_FramesWritten / m_Format.vsi_FrameRate : 0.0;
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%sexport finished successful (Dur=%.1fs/ExpLen=%.1fs%s)\n",
              kPrefix, seconds, length, "");
    // The order is fixed: FinishExport gives the files their final names and fills m_Files, which
    // the transfer and the preview then read. An exception from any of the three makes the export
    // a failure.
    FinishExport();
    TransferResult();
    PreviewResult();
    result = S_OK;
  } catch (const CInfoException& e) {
    result = e.GetErrorResult();
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%sexport finished: 0x%.8x %s\n", kPrefix,
              static_cast<unsigned>(result), e.GetText() ? e.GetText() : "");
  }
  // Stored before the cleanup since ShowResultMessage chooses its text by it.
  m_Result = result;
  // Still open only when an exception skipped the normal close above.
  if (m_ProgressOpen) CloseProgress();
  // A failed export takes back what it wrote; the old target stays.
  if (FAILED(result)) {
    // A writer left open is ended first so that the module closes its file before it is deleted. A
    // second error here changes nothing about the result.
    if (m_WriterOpen) {
      try {
        StopWriter();
      } catch (const CInfoException&) {
        // The export has failed already; its files go below.
      }
    }
    RemoveWrittenFiles();
  }
  RestoreAfterExport();
  ResumeScreenSaver(screenSaver);
  ShowResultMessage();
  ReleaseAll();
  // Comes last, when the files are settled, the movie has its flags back and the module is
  // released.
  ShutDownAfterExport(result);
  return result;
}

// Mode and result must match, except for EXPORT_SHUTDOWN_ALWAYS, which ignores the result. If no
// shutdown service is registered, the request is only logged.
void CExportEngine::ShutDownAfterExport(HRESULT result) {
  const DWORD mode = m_Params.ShutdownMode;
  const bool wanted = (mode == EXPORT_SHUTDOWN_ON_SUCCESS && SUCCEEDED(result)) ||
                      (mode == EXPORT_SHUTDOWN_ON_FAILURE && FAILED(result)) || mode == EXPORT_SHUTDOWN_ALWAYS;
  if (!wanted) return;
  LogPrintf(ExportEngineLogCategory().GetLevel(), "%sshutting the computer down after the export (mode %u)\n",
            kPrefix, static_cast<unsigned>(mode));
  if (auto shutDown = ExportEngineServiceSlot().Get().shutDownComputer) shutDown();
}

void CExportEngine::OpenExporter() {
  // A ready-made export brings its own configured module, so it cannot also ask for stored
  // settings or for the configurator.
  if (HasOption(EXPORT_OPT_READY_MADE) &&
      (!m_Params.Exporter || HasOption(EXPORT_OPT_STORE_SETTINGS) || HasOption(EXPORT_OPT_CONFIGURATOR)))
    ENGINE_RAISE(E_INVALIDARG);
  m_Movie = m_Params.Project;
  if (!m_Movie || m_Movie->pi_Type != PROJEKT_MOVIE) ENGINE_RAISE(E_INVALIDARG);
  if (m_Params.Exporter) {
    // Either way the engine ends up with one reference: the caller's module gets one added, while
    // the one from CreateExporter is taken over. ReleaseAll gives back one in both cases.
    m_Exporter = m_Params.Exporter;
    m_Exporter->AddRef();
  } else {
    if (!m_Params.CreateExporter) ENGINE_RAISE(E_INVALIDARG);
    m_Exporter = m_Params.CreateExporter();
    if (!m_Exporter) ENGINE_RAISE(E_POINTER);
  }
  if (m_Params.UserInterface) {
    m_Sink = m_Params.UserInterface;
    m_Sink->AddRef();
  } else {
    m_Sink = new CExportUserInterface(GetGlobalUserInterface());
  }
  if (HasOption(EXPORT_OPT_READY_MADE)) m_Params.ModuleOptions |= EXPORT_OPTION_STATUS;
  SetMovieExportModule(m_Movie, m_Exporter);
  Query(IID_IJXCompressedVideoExport, &m_Compressed);
  Query(IID_IJXExportFileSplitter, &m_Splitter);
  Query(IID_IJXStatus, &m_Status);
  // Options the module cannot serve are taken away here, once, so later steps can test the option
  // bits alone. This also removes the status option set for ready-made exports above.
  if (!m_Status) {
    m_Params.Options &= ~EXPORT_OPT_STORE_SETTINGS;
    m_Params.ModuleOptions &= ~EXPORT_OPTION_STATUS;
  } else if (HasOption(EXPORT_OPT_STORE_SETTINGS)) {
    m_Params.ModuleOptions |= EXPORT_OPTION_STATUS;
  }
  Query(IID_IJXStillFrameExport, &m_Still);
  Query(IID_IJXExportSettings, &m_Settings);
  // Without a settings interface there is nothing for a configurator to work on.
  if (!m_Settings) m_Params.Options &= ~EXPORT_OPT_CONFIGURATOR;
  Query(IID_IJXExportFrameBuffer, &m_FrameBuffer);
  Query(IID_IJXParameter, &m_Parameter);
}

// The order of the steps carries the data. CheckAudioAc3 fills m_Format, from which PrepareRange
// takes the frame rate. The range feeds the segmenter in AnalyzeArrangement, and
// PrepareMaxFileSize may replace m_Target, whose new name PrepareDvAudio uses for the copier and
// the sound file.
void CExportEngine::Prepare() {
  if (HasOption(EXPORT_OPT_NO_SOUND) && HasOption(EXPORT_OPT_SOUND_ONLY)) ENGINE_RAISE(E_INVALIDARG);
  if (!HasOption(EXPORT_OPT_NO_TARGET_FILE)) {
    m_Target = m_Params.FileName;
    if (!HasOption(EXPORT_OPT_READY_MADE)) PrepareSettingsOldWay();
    const std::string folder = FolderOf(m_Target);
    // A folder that does not exist is created; only if that fails does the export end.
    if (!IsDirectory(folder.c_str())) {
      if (!CreatePath(folder.c_str())) {
        char text[600];
        std::snprintf(text, sizeof text, "Path ('%s') not exists!", folder.c_str());
        ENGINE_RAISE_TEXT(E_FAIL, text);
      }
      LogPrintf(ExportEngineLogCategory().GetLevel(), "%spath ('%s') had not been exist -> created\n", kPrefix,
                folder.c_str());
    }
  }
  CheckAudioAc3();
  PrepareRange();
  PushAspectRatio();
  Check3DTransitions();
  AnalyzeArrangement();
  PrepareMaxFileSize();
  PrepareResampler();
  PrepareDvAudio();
}

bool CExportEngine::IsDvWithReferences() const {
  return m_Format.vsi_Kind == EXPORT_KIND_DV && HasOption(EXPORT_OPT_DV_SMART_COPY) &&
         HasOption(EXPORT_OPT_DV_SEPARATE_REFERENCES);
}

// Does nothing for other kinds than DV, nor for DV without smart copy. Otherwise it sets up the
// copier and, when references are kept separately, exports the sound first into its own file.
void CExportEngine::PrepareDvAudio() {
  if (m_Format.vsi_Kind != EXPORT_KIND_DV) return;
  if (HasOption(EXPORT_OPT_SOUND_ONLY)) ENGINE_RAISE(E_INVALIDARG);
  if (!HasOption(EXPORT_OPT_DV_SMART_COPY)) return;
  if (!m_Copier) m_Copier = std::make_unique<CSmartCopier>(m_Exporter);
  std::string sound = m_Target;
  // A dot counts as an extension only behind the last slash: "/v/film.avi" gives "/v/film.WAV",
  // and "/v.1/film" gives "/v.1/film.WAV".
  const size_t slash = sound.find_last_of('/'), dot = sound.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) sound.resize(dot);
  sound += ".WAV";
  // An old sound file of this name is removed, and the export stops if it is still there
  // afterwards.
  DeleteFileIfPresent(sound.c_str());
  if (FileExists(sound.c_str())) ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::PrepareDvAudio: the sound file stays");
  if (HasOption(EXPORT_OPT_DV_SEPARATE_REFERENCES)) {
    // The range in seconds: 480000 samples at 48000 per second are 10. The max avoids a division
    // by zero.
    const double seconds = m_RangeLength / static_cast<double>(std::max(1, m_Movie->pi_Periods));
    const HRESULT answer = AskSplitDvAndReferences(m_Params.Options, seconds, m_Target.c_str());
    if (FAILED(answer)) ENGINE_RAISE(answer);
    // "Output": the movie goes to the device without a single file, as the
    // question offers it: the references stay and the output follows.
    if (answer == 1) m_Params.TransferTarget = EXPORT_TRANSFER_DV_DEVICE;
  }
  const int mode = HasOption(EXPORT_OPT_DV_SEPARATE_REFERENCES) ? kSmartCopierReferences : kSmartCopierCopy;
  // The copier gets the length of a frame in milliseconds, 40 at 25 frames per second.
  if (!m_Copier->Setup(mode, 1000.0 / m_Format.vsi_FrameRate, m_Target.c_str(), sound.c_str())) ENGINE_RAISE(E_FAIL);
  if (!IsDvWithReferences() || HasOption(EXPORT_OPT_NO_SOUND)) return;
  // The sound first, into its own file, through a nested export.
  IJXVideoExport* wave = CreateWAVExport();
  if (!wave) ENGINE_RAISE(E_OUTOFMEMORY);
  // Sixteen-bit PCM, with stereo and 48000 Hz standing in for values the module left at 0. Two
  // channels give a block of 4 bytes and 192000 bytes per second.
  WAVEFORMATEX format{};
  format.wFormatTag = 1;
  format.nChannels = m_Format.vsi_AudioChannels ? m_Format.vsi_AudioChannels : 2;
  format.nSamplesPerSec = m_Format.vsi_AudioSampleRate ? m_Format.vsi_AudioSampleRate : 48000;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  HRESULT result = wave->Configure(&format, kConfigureWaveFormatSize, 1, 0, nullptr);
  if (SUCCEEDED(result)) {
    CExportEngineParams nested;
    nested.Project = m_Movie;
    nested.Exporter = wave;
    nested.FilterStringId = 4878;
    std::snprintf(nested.FileName, sizeof nested.FileName, "%s", sound.c_str());
    // The nested pass gets exactly the range settled here, so sound and pictures start and end
    // together.
    nested.RangeMode = EXPORT_RANGE_GIVEN;
    nested.RangeStart = m_RangeStart;
    nested.RangeLength = m_RangeLength;
    // The nested export runs silently and without preview or progress window of its own; messages
    // are left to the outer engine.
    nested.Options = EXPORT_OPT_KEEP_READERS | EXPORT_OPT_READY_MADE | EXPORT_OPT_NO_ASPECT | EXPORT_OPT_NO_PROGRESS |
                     EXPORT_OPT_SOUND_ONLY | EXPORT_OPT_NO_PREVIEW | EXPORT_OPT_SILENT;
    std::snprintf(nested.ProgressText, sizeof nested.ProgressText, "%s",
                  Text(214, "Audio track is being prepared for DV export...").c_str());
    // A separate engine is needed because Run replaces the parameters, file lists and module of
    // the engine it runs on.
    CExportEngine soundPass;
    result = soundPass.Run(nested);
  }
  wave->Release();
  // The nested run entered its own module in the movie and removed it again at its end, so the
  // outer module is entered anew.
  SetMovieExportModule(m_Movie, m_Exporter);
  if (FAILED(result)) ENGINE_RAISE_TEXT(result, "CExportEngine::PrepareDvAudio: the sound pass failed");
  // The main pass writes pictures only.
  m_Params.Options |= EXPORT_OPT_NO_SOUND;
}

// Lets the module configure itself, with its dialog if ShowSettings asks for it. A file name is
// asked for only when the parameters brought none.
void CExportEngine::PrepareSettingsOldWay() {
  const HRESULT configured = m_Exporter->Configure(m_Movie, kConfigureMovieDataSize, m_Params.ShowSettings,
                                                   m_Params.ModuleOptions, nullptr);
  if (FAILED(configured)) ENGINE_RAISE(configured);
  if (configured == EXPORT_S_USER_CANCELLED)
    ENGINE_RAISE_TEXT(VID_E_EXP_USER_CANCEL, "CExportEngine::PrepareSettingsOldWay: user cancel");
  if (!m_Target.empty()) return;
  // The first non-empty extension wins. CheckAudioAc3 has not run yet for this export, so the
  // module is asked directly as the last resort.
  std::string extension = m_Params.Extension;
  if (extension.empty()) extension = m_Format.vsi_Extension;
  if (extension.empty()) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_EXTENSION;
    if (SUCCEEDED(m_Exporter->GetExportInfo(&info, 0))) extension = info.vsi_Extension;
  }
  // Accepts both spellings: "mpg" becomes ".mpg".
  if (!extension.empty() && extension[0] != '.') extension = "." + extension;
  // The proposal is the movie's own file name with its extension exchanged.
  std::string proposal = m_Movie->pi_FileName;
  const size_t dot = proposal.find_last_of('.');
  if (dot != std::string::npos) proposal.resize(dot);
  proposal += extension;
  // Repeats until a free name is chosen or overwriting is agreed to. Closing the file dialog
  // without a choice ends the export as a user cancel.
  for (;;) {
    char path[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    std::snprintf(name, sizeof name, "%s", proposal.c_str());
    char folder[MAX_PATH] = {};
    if (ShowFileDialog(path, 402, folder, name, static_cast<int>(m_Params.FilterStringId), kFileDialogForceSave) != 1)
      ENGINE_RAISE_TEXT(VID_E_EXP_USER_CANCEL, "CExportEngine::PrepareSettingsOldWay: user cancel");
    std::string chosen = path;
    // Whatever extension was typed gives way to the module's: "/v/clip.mov" becomes "/v/clip.mpg"
    // when the extension is ".mpg". The existence test below has to see this final name.
    if (!extension.empty()) {
      const size_t slash = chosen.find_last_of('/');
      const size_t cdot = chosen.find_last_of('.');
      if (cdot != std::string::npos && (slash == std::string::npos || cdot > slash)) chosen.resize(cdot);
      chosen += extension;
    }
    if (!FileExists(chosen.c_str())) {
      m_Target = chosen;
      break;
    }
    // The old file stays until the new one is finished (see StartWriter).
    char question[1200];
    // The loaded text serves as the format string, so a translation of string 1642 must keep
    // exactly one %s for the file name.
    std::snprintf(question, sizeof question, Text(1642, "The file \n'%s' \nalready exists! Overwrite?").c_str(),
                  chosen.c_str());
    // Any answer other than 1 leads back to the file dialog.
    if (AskTwoChoices(question, 1643, 1583) == 1) {
      m_Target = chosen;
      break;
    }
  }
  if (m_Target.empty()) ENGINE_RAISE(E_FAIL);
}

// Asks the module for its output format, checks it and turns its flags into option bits. It runs
// in Prepare and again at the end of AnalyzeArrangement, so it must give a valid state when
// repeated on options it has already changed.
void CExportEngine::CheckAudioAc3() {
  m_Format = VideoStreamInfo{};
  m_Format.vsi_Size = kVideoStreamInfoSize;
  m_Format.vsi_Mask = VSI_ALL;
  HRESULT hr = m_Exporter->GetExportInfo(&m_Format, 0);
  if (!HasOption(EXPORT_OPT_READY_MADE)) {
    // A module without usable sound settings is given 16-bit stereo at the movie's rate and asked
    // again. A ready-made module is left as its caller set it up.
    if (FAILED(hr) || !(m_Format.vsi_Mask & VSI_AUDIO) || !IsValidExportAudio(m_Format)) {
      WAVEFORMATEX pcm{};
      pcm.wFormatTag = 1;
      pcm.nChannels = 2;
      pcm.nSamplesPerSec = static_cast<DWORD>(m_Movie->pi_Periods);
      pcm.nBlockAlign = 4;
      // Four bytes per stereo sample: 48000 Hz gives 192000 bytes per second.
      pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * 4;
      pcm.wBitsPerSample = 16;
      ENGINE_CHECK(m_Exporter->SetAudioFormat(&pcm, 0));
      m_Format = VideoStreamInfo{};
      m_Format.vsi_Size = kVideoStreamInfoSize;
      m_Format.vsi_Mask = VSI_ALL;
      ENGINE_CHECK(hr = m_Exporter->GetExportInfo(&m_Format, 0));
    }
  } else {
    ENGINE_CHECK(hr);
  }
  // Without the flags nothing below could be decided, so their absence ends the export.
  if (!(m_Format.vsi_Mask & VSI_FLAGS)) ENGINE_RAISE(E_FAIL);
  // If the module still has no valid sound format, the export goes on without sound.
  const bool sound = (m_Format.vsi_Mask & VSI_AUDIO) && IsValidExportAudio(m_Format);
  if (sound)
    CheckAudioMode();
  else
    m_Params.Options |= EXPORT_OPT_NO_SOUND;
  const DWORD flags = m_Format.vsi_Flags;
  // Only a sound export may do without picture values; the defaults below replace them.
  const bool audioOnly = (flags & EXPORT_FLAG_AUDIO_ONLY) || HasOption(EXPORT_OPT_SOUND_ONLY);
  if (m_Format.vsi_Mask & VSI_ASPECT) {
    if (!IsValidExportAspectRatio(m_Format.vsi_AspectRatio)) ENGINE_RAISE(E_FAIL);
  } else if (audioOnly) {
    m_Format.vsi_AspectRatio = 1.0;
  } else {
    ENGINE_RAISE(E_FAIL);
  }
  if (m_Format.vsi_Mask & VSI_FRAMERATE) {
    if (!IsValidExportFrameRate(m_Format.vsi_FrameRate)) ENGINE_RAISE(E_FAIL);
  } else if (audioOnly) {
    // RenderLoop works in frames even when only sound is written, so it needs a rate. At 25 and
    // 48000 samples per second each pass handles 1920 samples.
    m_Format.vsi_FrameRate = 25.0;
  } else {
    ENGINE_RAISE(E_FAIL);
  }
  // 0 means whole pictures, while 1 and 2 are the two field orders that StepWriteVideoFrame
  // weaves. A module that does not answer gets 0.
  if (m_Format.vsi_Mask & VSI_FIELDORDER) {
    if (m_Format.vsi_FieldOrder < 0 || m_Format.vsi_FieldOrder > 2) ENGINE_RAISE(E_FAIL);
  } else {
    m_Format.vsi_FieldOrder = 0;
  }
  m_Width = m_Format.vsi_Frame.right - m_Format.vsi_Frame.left;
  m_Height = m_Format.vsi_Frame.bottom - m_Format.vsi_Frame.top;
  // This bit follows the module in both directions, whereas the flags below can only add options.
  if (flags & EXPORT_FLAG_SINGLE_FRAME)
    m_Params.Options |= EXPORT_OPT_SINGLE_FRAME;
  else
    m_Params.Options &= ~EXPORT_OPT_SINGLE_FRAME;
  if (flags & EXPORT_FLAG_VIDEO_ONLY) m_Params.Options |= EXPORT_OPT_NO_SOUND;
  if (flags & EXPORT_FLAG_AUDIO_ONLY) m_Params.Options |= EXPORT_OPT_SOUND_ONLY;
  if (flags & EXPORT_FLAG_DV_SMART_COPY) m_Params.Options |= EXPORT_OPT_DV_SMART_COPY;
  if (flags & EXPORT_FLAG_DV_SPLIT_REFERENCES) m_Params.Options |= EXPORT_OPT_DV_SEPARATE_REFERENCES;
  if (flags & EXPORT_FLAG_STILL_FRAMES) m_Params.Options |= EXPORT_OPT_STILL_FRAMES;
  if (flags & EXPORT_FLAG_OPTION_100) m_Params.Options |= EXPORT_OPT_MODULE_FLAG_40000;
  if (flags & EXPORT_FLAG_OWN_PROGRESS) m_ModuleShowsProgress = true;
  // Tested again, since the module's flags may have added the second of the two bits. Together
  // they would leave nothing to export.
  if (HasOption(EXPORT_OPT_NO_SOUND) && HasOption(EXPORT_OPT_SOUND_ONLY)) ENGINE_RAISE(E_FAIL);
  // Still segments consist of pictures, which a sound export has none of.
  if (HasOption(EXPORT_OPT_SOUND_ONLY)) m_Params.Options &= ~EXPORT_OPT_STILL_FRAMES;
  if (!HasOption(EXPORT_OPT_SOUND_ONLY) && (m_Width <= 0 || m_Height <= 0)) ENGINE_RAISE(E_FAIL);
}

// Only mono and stereo pass. Six channels end the export with VID_E_EXP_VIP_NO_51, for which
// ShowResultMessage has its own text, and other counts end it with E_FAIL.
void CExportEngine::CheckAudioMode() {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_ALL;
  const HRESULT hr = m_Exporter->GetExportInfo(&info, 0);
  if (SUCCEEDED(hr) && !IsValidExportAudio(info)) return;
  if (SUCCEEDED(hr) && (info.vsi_AudioChannels == 1 || info.vsi_AudioChannels == 2)) return;
  const char* heading = "Check surround compatibility - VIP <-> Exporter:";
  char text[300];
  if (SUCCEEDED(hr) && info.vsi_AudioChannels == 6) {
    std::snprintf(text, sizeof text,
                  "%s CheckAudioMode failed - Export is configured for surround! (VID_E_EXP_VIP_NO_51 == Result)!",
                  heading);
    ENGINE_RAISE_TEXT(VID_E_EXP_VIP_NO_51, text);
  }
  std::snprintf(text, sizeof text, "%s CheckAudioMode failed (VID_E_EXP_VIP_NO_51 != Result)!", heading);
  ENGINE_RAISE_TEXT(FAILED(hr) ? hr : E_FAIL, text);
}

void CExportEngine::PrepareRange() {
  const int32_t rate = m_Movie->pi_Periods;
  // A single frame starts at the movie's left range position. At 48000 samples and 25 frames per
  // second the length is 1920 - 1 = 1919, which takes RenderLoop through exactly one pass: after
  // it 1920 samples are done.
  if (HasOption(EXPORT_OPT_SINGLE_FRAME)) {
    m_RangeStart = m_Movie->pi_RangeInfo.ri_Left;
    m_RangeLength = static_cast<int64_t>(rate / m_Format.vsi_FrameRate) - 1;
  } else if (m_Params.RangeMode == EXPORT_RANGE_MARKERS) {
    const int32_t left = GetStartMarkerPos(m_Movie), right = GetEndMarkerPos(m_Movie);
    // Markers count only when both are set in the right order. Otherwise the range runs from the
    // left marker, or from 0, to the end of the last object.
    if (left >= 0 && right > left) {
      m_RangeStart = left;
      m_RangeLength = right - left;
    } else {
      m_RangeStart = left >= 0 ? left : 0;
      m_RangeLength = GetEndOfLastObject(m_Movie, false) - m_RangeStart;
      LogPrintf(ExportEngineLogCategory().GetLevel(), "%sNo valid export range available! Export length is adapted!\n",
                kPrefix);
    }
  } else if (m_Params.RangeMode == EXPORT_RANGE_GIVEN) {
    m_RangeStart = m_Params.RangeStart;
    m_RangeLength = m_Params.RangeLength;
  } else {
    m_RangeStart = 0;
    m_RangeLength = GetEndOfLastObject(m_Movie, false);
  }
  // Catches the empty movie, a start marker behind the last object and a bad range from the
  // caller, so later steps can rely on a start of at least 0 and a positive length.
  if (m_RangeStart < 0 || m_RangeLength <= 0) ENGINE_RAISE_TEXT(E_FAIL, "No valid bouncing range!");
}

// Gives the movie's aspect ratio to modules that report automatic aspect. A failure is only
// logged, since the export can go on with the module's own setting.
void CExportEngine::PushAspectRatio() {
  if (HasOption(EXPORT_OPT_NO_ASPECT) || !m_Settings) return;
  ExportSettingsRecord record{};
  record.esr_Size = kExportSettingsRecordSize;
  HRESULT hr = m_Settings->DoWithSettings(&record, ESC_READ_CAPABILITIES);
  if (SUCCEEDED(hr) && (record.esr_FlagState & ESF_AUTO_ASPECT)) {
    ExportSettingsRecord set{};
    set.esr_Size = kExportSettingsRecordSize;
    set.esr_AspectRatio = m_Movie->pi_AspectRatio;
    set.esr_Answered = ESK_ASPECT;
    hr = m_Settings->DoWithSettings(&set, ESC_SET_ASPECT);
  }
  if (FAILED(hr))
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%s %s (aspect ratio)\n", kPrefix,
              "Cannot push film settings to exporter");
}

// Translates the engine's option bits into the segmenter's own numbering. A new option that
// affects segmenting has to be entered here as well.
uint32_t CExportEngine::GetSegmenterOptions() const {
  uint32_t options = 0x30000;
  if (HasOption(EXPORT_OPT_NO_SOUND)) options |= 0x1;
  if (HasOption(EXPORT_OPT_SOUND_ONLY)) options |= 0x2;
  if (HasOption(EXPORT_OPT_UNUSED_400)) options |= 0x4;
  if (HasOption(EXPORT_OPT_STILL_FRAMES)) options |= 0x8;
  if (HasOption(EXPORT_OPT_DV_SMART_COPY)) options |= 0x20;
  if (HasOption(EXPORT_OPT_DV_SEPARATE_REFERENCES)) options |= 0x40;
  if (HasOption(EXPORT_OPT_MODULE_FLAG_40000)) options |= 0x80;
  return options;
}

void CExportEngine::RunSegmenter(uint32_t options) {
  if (!m_Segmenter) ENGINE_RAISE(E_FAIL);
  ExportSegmenterRun run;
  run.rangeStart = m_RangeStart;
  // The segmenter takes an absolute end, not a length.
  run.rangeEnd = m_RangeStart + m_RangeLength;
  run.movie = m_Movie;
  run.exporter = m_Exporter;
  run.compressed = m_Compressed;
  run.options = options;
  m_Segmenter->Segment(run);
  // The segmenter asks the sources whether they give YUY2 by switching them;
  // the step reads in YUY2 only for its own frame.
  RestoreSourceColourFormats();
}

// Segments of other modes are left alone, as only the YUY2 ones had their source switched.
void CExportEngine::RestoreSourceColourFormats() {
  if (!m_Segmenter) return;
  for (int32_t i = 0; i < m_Segmenter->GetSegmentCount(); ++i) {
    CExportSegment segment;
    if (m_Segmenter->GetSegment(i, segment) && segment.es_Mode == eTryYuy2Segment)
      SetSourceColourFormat(segment.GetSourceObject(), MEDIASUBTYPE_RGB24);
  }
}

// A silent export skips the question, and so does a movie without 3D transitions.
void CExportEngine::Check3DTransitions() {
  if (HasOption(EXPORT_OPT_SILENT) || !vfx::ProjektHas3DTransitions(m_Movie)) return;
  const HRESULT answer =
      Check3DVideoMemoryForExport(m_Movie, m_Format.vsi_Frame, static_cast<int32_t>(m_Format.vsi_Kind));
  if (answer != S_OK) ENGINE_RAISE_TEXT(answer, "Check3DVideoMemoryForExport: the export is not wanted");
}

// Segments the range twice. The first, analysing run gives the module a list of what is coming,
// and the second is made after the module has seen it; its segments are the ones RenderLoop uses.
void CExportEngine::AnalyzeArrangement() {
  const uint32_t options = GetSegmenterOptions();
  // A refusal is only logged: the export goes on without this copy mode.
  if (HasOption(EXPORT_OPT_DISC_SMART_RENDER) && m_Parameter) {
    const LONG one = 1;
    if (FAILED(m_Parameter->SetParameter(PAI_ENC_MPEG_DP4_GOP_COPY_SET, PAI_TYPE_CODE, &one, 4, 0)))
      LogPrintf(ExportEngineLogCategory().GetLevel() - 1, "%sAnalyzeArrangement: PAI_ENC_MPEG_DP4_GOP_COPY_SET failed!\n",
                kPrefix);
  }
  if (!m_Segmenter) m_Segmenter = std::make_unique<CExportSegmenter>();
  RunSegmenter(options | SEGMENTER_ANALYZING);
  if (m_Segmenter->GetSegmentCount() == 0) ENGINE_RAISE(E_FAIL);
  IJXExportSegmentList* list = nullptr;
  Query(IID_IJXExportSegmentList, &list);
  if (list) {
    // Releases the list when the block ends, also if PassSegmentsToExporter throws.
    struct Holder {
      IJXExportSegmentList* l;
      ~Holder() { l->Release(); }
    } holder{list};
    m_Segmenter->PassSegmentsToExporter(list, m_Movie, options);
  }
  RunSegmenter(options);
  if (m_Segmenter->GetSegmentCount() == 0) ENGINE_RAISE(E_FAIL);
  // The module may answer differently now that it knows the segments, so format and option bits
  // are read again.
  CheckAudioAc3();
}

// The limit is the smallest of what the target's file system, the kind of file and the caller
// allow. A caller's value of 0 means no wish of its own.
void CExportEngine::PrepareMaxFileSize() {
  if (HasOption(EXPORT_OPT_NO_TARGET_FILE)) return;
  if (m_Target.empty()) ENGINE_RAISE(E_FAIL);
  uint64_t limit = GetMaxFileSizeOfPath(m_Target.c_str());
  if (m_Format.vsi_Kind == EXPORT_KIND_LIMITED_FILE || m_Format.vsi_Kind == EXPORT_KIND_WAVE)
    limit = std::min<uint64_t>(limit, kLimitedKindMaxFileSize);
  if (m_Params.MaxFileSize && m_Params.MaxFileSize < limit) limit = m_Params.MaxFileSize;
  m_MaxFileSize = limit;
  LogPrintf(ExportEngineLogCategory().GetLevel() - 1, "%sMax file size = %llu\n", kPrefix,
            static_cast<unsigned long long>(limit));
  // A target that exists is replaced only by a finished export: the module
  // writes beside it.
  const std::string written = FileExists(m_Target.c_str()) ? BesideName(m_Target) : m_Target;
  if (m_Splitter) {
    if (!HasOption(EXPORT_OPT_NO_MODULE_MAX_SIZE))
      m_Splitter->SetMaxFileSize(static_cast<DWORD>(limit), static_cast<DWORD>(limit >> 32), 0);
  }
  // The second name is empty when the module writes straight to the target. Otherwise it is the
  // name FinishExport renames the file to.
  m_Written.push_back({written, written == m_Target ? std::string() : m_Target});
  m_Target = written;
  m_BytesWritten = 0;
  m_FreeSpaceCountdown = 0;
}

void CExportEngine::PrepareResampler() {
  m_Resampler.reset();
  // With equal rates, or without sound, m_Resampler stays null, and RenderLoop takes that as the
  // sign to pass blocks on unconverted.
  if (HasOption(EXPORT_OPT_NO_SOUND) || m_Format.vsi_AudioSampleRate == static_cast<DWORD>(m_Movie->pi_Periods))
    return;
  m_Resampler = std::make_unique<CExportResampler>();
  if (FAILED(InitResampler())) ENGINE_RAISE(E_FAIL);
}

// Also called after the analysis pass to start the converter afresh. Mono is converted as stereo
// and folded later in WriteAudio, so only 2 and 6 channels occur here.
HRESULT CExportEngine::InitResampler() {
  return m_Resampler->Init(m_Movie->pi_Periods, static_cast<LONG>(m_Format.vsi_AudioSampleRate),
                           m_Format.vsi_FrameRate, 16, m_Format.vsi_AudioChannels == 6 ? 6 : 2,
                           ExportEngineLogCategory().GetLevel());
}

// Playback could have started again since the export was asked for, so it is stopped once more.
// The movie's flags are saved before they are changed, and m_PlaybackStopped tells
// RestoreAfterExport that there is something to put back.
void CExportEngine::StopPlaybackForExport() {
  if (FAILED(IsPlayingAndStopIt(m_Movie))) ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::IsPlayingAndStopIt failed");
  m_SavedPiFlags = m_Movie->pi_Flags;
  m_Movie->pi_Flags = (m_Movie->pi_Flags | kExportMovieFlag) & ~kExportMovieCleared;
  EnterFrameCacheBypass(true);
  m_PlaybackStopped = true;
}

void CExportEngine::RestoreAfterExport() {
  // Without this test an export that failed before StopPlaybackForExport would overwrite the
  // movie's flags with a value that was never saved for it.
  if (!m_PlaybackStopped) return;
  m_PlaybackStopped = false;
  EnterFrameCacheBypass(false);
  if (m_Movie) m_Movie->pi_Flags = m_SavedPiFlags;
}

// Each buffer is one block with a bitmap header in front of its pixels. A picture of 720 x 576
// with rows of 2160 bytes takes 1244160 bytes plus the 40 of the header. Sound exports need none,
// and StartWriter then passes a null picture.
void CExportEngine::AllocateFrameBuffers() {
  if (HasOption(EXPORT_OPT_SOUND_ONLY)) return;
  const size_t stride = LpbiStride(m_Width, 24);
  const size_t pictureSize = stride * static_cast<size_t>(m_Height) + sizeof(BITMAPINFOHEADER);
  const size_t alphaSize = LpbiStride(m_Width, 8) * static_cast<size_t>(m_Height) + sizeof(BITMAPINFOHEADER);
  auto make = [&](std::vector<BYTE>& buffer, size_t size, WORD bits) {
    buffer.assign(size, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(buffer.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = m_Width;
    h->biHeight = m_Height;
    h->biPlanes = 1;
    h->biBitCount = bits;
    h->biCompression = 0;
    h->biSizeImage = static_cast<DWORD>(size - sizeof(BITMAPINFOHEADER));
  };
  make(m_Picture, pictureSize, 24);
  // The second picture holds the later half of an interlaced frame and stays empty otherwise.
  if (IsInterlacedExport()) make(m_Picture2, pictureSize, 24);
  make(m_Alpha1, alphaSize, 8);
  make(m_Alpha2, alphaSize, 8);
  make(m_Work1, pictureSize, 24);
  make(m_Work2, pictureSize, 24);
}

bool CExportEngine::IsInterlacedExport() const {
  return m_Format.vsi_FieldOrder == 1 || m_Format.vsi_FieldOrder == 2;
}

uint32_t CExportEngine::GetDrawFlags() const { return HasOption(EXPORT_OPT_ANTI_FLICKER) ? 48 : 52; }

void CExportEngine::BeginProgress() {
  m_MainFactor = 1.0;
  if (HasOption(EXPORT_OPT_NO_PROGRESS_UPDATES) || HasOption(EXPORT_OPT_NO_PROGRESS)) {
    // Without a progress display the export still starts as one that goes on:
    // the program's progress object answers "stop" until a progress is opened.
    HRESULT zero = 0;
    if (m_Sink) m_Sink->SetMode(SET_CONTINUE_RESULT, &zero, 4);
    return;
  }
  if (!m_Sink) ENGINE_RAISE(E_FAIL);
  // The module gets the sink so that it can report its own progress. It is left in charge only if
  // it takes the record and has also announced this with its flag; otherwise StepProgress moves
  // the display.
  if (m_Status) {
    ExportStatusRecord record{};
    record.esr_Kind = kExportStatusRecordKind;
    record.esr_UserInterface = m_Sink;
    if (m_Status->SetStatusRecord(&record) == S_OK && m_ModuleShowsProgress) {
      // The module steps the display itself.
    } else {
      m_ModuleShowsProgress = false;
    }
    // Tells ReleaseAll to withdraw the record, because the module has been given the sink's
    // pointer.
    m_StatusSet = true;
  }
  const std::string text = m_Params.ProgressText[0] ? std::string(m_Params.ProgressText) : Text(1544, "Mixdown...");
  m_Sink->OpenProgress(text.c_str(), 0, GetProgressTotal());
  // Opening is followed by a "go on" value, so that the first CheckCancel does not find an old
  // stop answer.
  HRESULT zero = 0;
  m_Sink->SetMode(SET_CONTINUE_RESULT, &zero, 4);
  m_ProgressOpen = true;
}

LONG CExportEngine::GetProgressTotal() {
  // The scale is milliseconds, rounded: 480000 samples at 48000 per second make 10000. An analysis
  // pass runs over the range a second time, so the total doubles to 20000.
  double total = m_RangeLength * 1000.0 / std::max(1, m_Movie->pi_Periods) + 0.5;
  if (m_Format.vsi_Flags & (EXPORT_FLAG_VIDEO_ANALYSIS | EXPORT_FLAG_AUDIO_ANALYSIS)) total *= 2;
  return static_cast<LONG>(total);
}

void CExportEngine::SetProgressText(const char* text) {
  if (HasOption(EXPORT_OPT_NO_PROGRESS_UPDATES) || !m_Sink) return;
  // Null brings back the standard text: the caller's if it gave one, else the program's own.
  const std::string shown =
      text ? std::string(text) : m_Params.ProgressText[0] ? std::string(m_Params.ProgressText) : Text(1544, "Mixdown...");
  m_Sink->SetStatusText(shown.c_str(), 0);
}

void CExportEngine::SetProgressFactor(double factor) {
  if (HasOption(EXPORT_OPT_NO_PROGRESS_UPDATES) || HasOption(EXPORT_OPT_NO_PROGRESS) || !m_Sink) return;
  // The sink receives the address of a double and its size of 8 bytes.
  m_Sink->SetMode(SET_PROGRESS_SCALE, &factor, 8);
}

void CExportEngine::StepProgress() {
  if (HasOption(EXPORT_OPT_NO_PROGRESS_UPDATES) || m_ModuleShowsProgress || !m_ProgressOpen) return;
  // Hands over the frame's length in whole milliseconds as a negative number, -40 at 25 frames per
  // second, in the same unit as GetProgressTotal.
  m_Sink->SetProgressPos(-static_cast<LONG>(1000.0 / m_Format.vsi_FrameRate));
}

void CExportEngine::CloseProgress() {
  if (!m_ProgressOpen) return;
  // Cleared first, so that the second call Run may make after an exception does nothing.
  m_ProgressOpen = false;
  if (HasOption(EXPORT_OPT_NO_PROGRESS_UPDATES) || HasOption(EXPORT_OPT_NO_PROGRESS)) return;
  m_Sink->CloseProgress();
}

// Runs the render loop once in advance for a module that wants to measure pictures or sound before
// it encodes. The flags are asked for again because the module's needs may depend on its
// configuration.
void CExportEngine::RunAnalysisPass() {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_FLAGS;
  ENGINE_CHECK(m_Exporter->GetExportInfo(&info, 0));
  if (!(info.vsi_Mask & VSI_FLAGS)) ENGINE_RAISE(E_FAIL);
  const bool video = info.vsi_Flags & EXPORT_FLAG_VIDEO_ANALYSIS;
  const bool audio = info.vsi_Flags & EXPORT_FLAG_AUDIO_ANALYSIS;
  if (!video && !audio) return;
  const ULONGLONG options = m_Params.Options;
  const DWORD moduleOptions = m_Params.ModuleOptions;
  // Puts the options back when the method ends, also when RenderLoop throws, so the real pass and
  // the error handling do not see the bits of the analysis.
  struct Restore {
    CExportEngine* e;
    ULONGLONG options;
    DWORD moduleOptions;
    ~Restore() {
      e->m_Params.Options = options;
      e->m_Params.ModuleOptions = moduleOptions;
      e->m_AnalysisOptions = 0;
    }
  } restore{this, options, moduleOptions};
  if (video) m_Params.ModuleOptions |= EXPORT_OPTION_VIDEO_ANALYSIS, m_Params.Options |= EXPORT_OPT_VIDEO_ANALYSIS_PASS;
  if (audio) m_Params.ModuleOptions |= EXPORT_OPTION_AUDIO_ANALYSIS, m_Params.Options |= EXPORT_OPT_AUDIO_ANALYSIS_PASS;
  // The half that is not measured is skipped to save time. The tests keep "no sound" and "sound
  // only" from being set together.
  if (video && !audio && !HasOption(EXPORT_OPT_SOUND_ONLY)) m_Params.Options |= EXPORT_OPT_NO_SOUND;
  if (audio && !video && !HasOption(EXPORT_OPT_NO_SOUND)) m_Params.Options |= EXPORT_OPT_SOUND_ONLY;
  // Handed to the module with the picture and sound writes of this pass. A value other than 0 also
  // turns off the disk and size checks in CheckBeforeWrite.
  m_AnalysisOptions = m_Params.ModuleOptions & (EXPORT_OPTION_VIDEO_ANALYSIS | EXPORT_OPTION_AUDIO_ANALYSIS);
  // The module measures and writes nothing: no file of this pass is kept.
  RenderLoop();
  // The pass has drawn sound through the converter, so its state must start again for the real
  // one.
  if (m_Resampler && FAILED(InitResampler())) ENGINE_RAISE(E_FAIL);
}

// Opens the module for one file. NextFile calls it again for each part, so everything is derived
// anew from m_Format and the options.
void CExportEngine::StartWriter() {
  WAVEFORMATEX sound{};
  const bool withSound = IsValidExportAudio(m_Format) && !HasOption(EXPORT_OPT_NO_SOUND);
  if (withSound) {
    sound.wFormatTag = m_Format.vsi_AudioFormatTag;
    sound.nChannels = m_Format.vsi_AudioChannels;
    sound.nSamplesPerSec = m_Format.vsi_AudioSampleRate;
    sound.nAvgBytesPerSec = m_Format.vsi_AudioBytesPerSec;
    sound.nBlockAlign = m_Format.vsi_AudioBlockAlign;
    sound.wBitsPerSample = m_Format.vsi_AudioBits;
    sound.cbSize = 0;
  }
  const BITMAPINFOHEADER* picture =
      HasOption(EXPORT_OPT_SOUND_ONLY) || m_Picture.empty() ? nullptr
                                                            : reinterpret_cast<BITMAPINFOHEADER*>(m_Picture.data());
  // The length in output frames: 480000 samples at 25 frames and 48000 samples per second are 250.
  const LONGLONG frames =
      static_cast<LONGLONG>(m_RangeLength * m_Format.vsi_FrameRate / std::max(1, m_Movie->pi_Periods));
  // DV smart copy: the module takes the copier's frames besides its own.
  if (m_Format.vsi_Kind == EXPORT_KIND_DV && HasOption(EXPORT_OPT_DV_SMART_COPY) && m_Compressed) {
    void* source = nullptr;
    // If the copier has no source or the module refuses it, the export drops smart copy and goes
    // on with rendered frames.
    const bool given = m_Copier && m_Copier->GetReferenceSource(&source) == 1 &&
                       SUCCEEDED(m_Compressed->SetReferenceSource(EXPORT_REFERENCE_DV_COPIER, source, 4));
    if (!given) {
      m_Params.Options &= ~EXPORT_OPT_DV_SMART_COPY;
      LogPrintf(ExportEngineLogCategory().GetLevel(), "%sdv references failed\n", kPrefix);
    }
  }
  ENGINE_CHECK(m_Exporter->InitWriter(HasOption(EXPORT_OPT_NO_TARGET_FILE) ? nullptr : m_Target.c_str(), picture,
                                      frames, withSound ? &sound : nullptr, m_Params.ModuleOptions));
  // Set only after success, so StopWriter never ends a writer that did not start.
  m_WriterOpen = true;
  // Zero makes CheckBeforeWrite test the disk before the next frame.
  m_FreeSpaceCountdown = 0;
}

void CExportEngine::StopWriter() {
  if (!m_WriterOpen) return;
  // Cleared before the calls that may throw, so the handler in Run does not end the writer a
  // second time.
  m_WriterOpen = false;
  // The compressed part is closed first, and EndWriting runs even if that fails, so that the
  // module can close its file. A cancel from either call outranks an ordinary failure of the
  // other.
  const HRESULT compressed = m_Compressed ? m_Compressed->EndCompressed() : S_OK;
  const HRESULT ended = m_Exporter->EndWriting();
  if (compressed == VID_E_EXP_USER_CANCEL || ended == VID_E_EXP_USER_CANCEL) {
    m_Cancelled = true;
    ENGINE_RAISE(VID_E_EXP_USER_CANCEL);
  }
  // A target that could not be finished is no export.
  ENGINE_CHECK_TEXT(FAILED(compressed) ? compressed : ended, "EndWriting failed");
}

// Runs before a frame is written but only marks the split; SplitIfNeeded carries it out after the
// frame. Modules with their own splitter, exports without a file and analysis passes are left out.
void CExportEngine::CheckBeforeWrite() {
  m_SplitPending = false;
  if (m_Splitter || HasOption(EXPORT_OPT_NO_TARGET_FILE) || m_AnalysisOptions) return;
  // CheckFreeDiskSpace is called only when the countdown runs out and may set a new interval; 20
  // frames is the default.
  if (--m_FreeSpaceCountdown <= 0) {
    LONG countdown = 20;
    const HRESULT space = CheckFreeDiskSpace(m_Target.c_str(), &countdown, kExportMinFreeBytes);
    m_FreeSpaceCountdown = countdown;
    if (space == VID_E_EXP_DISK_FULL) {
      LogPrintf(ExportEngineLogCategory().GetLevel(), "%sno more space on the disk\n", kPrefix);
      ENGINE_RAISE(VID_E_EXP_DISK_FULL);
    }
  }
  // The reserve leaves room for the frame about to be written and for what the module adds when it
  // closes the file.
  if (m_MaxFileSize && m_BytesWritten + kExportSplitReserve > m_MaxFileSize) m_SplitPending = true;
}

void CExportEngine::SplitIfNeeded(int64_t framePosition) {
  if (m_Splitter || !m_SplitPending) return;
  NextFile();
  // The start of the movie's range moves along to the split position; RenderLoop puts the saved
  // range back at its end.
  m_Movie->pi_RangeInfo.ri_Left = static_cast<int32_t>(framePosition);
}

void CExportEngine::NextFile() {
  m_BytesWritten = 0;
  // The finished part has to be closed before m_Target changes, and an error while closing it ends
  // the export.
  StopWriter();
  // Numbered names go on from the name the user sees, not from the name a
  // replaced target is written under for the time of the export.
  const WrittenFile& last = m_Written.back();
  char next[MAX_PATH] = {};
  std::snprintf(next, sizeof next, "%s", (last.final.empty() ? last.written : last.final).c_str());
  // A file of a numbered name that this export did not write is passed
  // over, never deleted; without a free number the export stops.
  if (MakeNextSplitFileName(next, FALSE) != S_OK)
    ENGINE_RAISE_TEXT(E_FAIL, "no free number for the next part of the target");
  m_Written.push_back({next, std::string()});
  m_Target = next;
  // RenderLoop sees this at the top of its next pass and counts the frames from 0 again, as the
  // new file has its own numbering.
  m_SplitDone = true;
  if (m_Copier) {
    // What the copier has gathered for the old file is flushed before it learns the new name.
    m_Copier->FlushSegment(m_Movie);
    m_Copier->SetTargetFile(next);
  }
  StartWriter();
}

// An answer of 1 is the user's cancel. A negative answer also stops the export but keeps its own
// code.
void CExportEngine::CheckCancel() {
  if (!m_Sink) return;
  const HRESULT answer = m_Sink->CheckContinue();
  if (answer == 1) {
    m_Cancelled = true;
    ENGINE_RAISE_TEXT(VID_E_EXP_USER_CANCEL, "user cancel");
  }
  if (FAILED(answer)) {
    m_Cancelled = true;
    ENGINE_RAISE_TEXT(answer, "user cancel");
  }
}

// Draws the movie at one position. The result may be null or another buffer than the one passed
// in, so callers check it, compare its size and copy the pixels if needed. The alpha and work
// buffers are scratch space shared by all calls.
BITMAPINFOHEADER* CExportEngine::Render(int64_t position, BITMAPINFOHEADER* into) {
  const RECT rect{0, 0, m_Width, m_Height};
  const DWORD pictureSize = static_cast<DWORD>(m_Picture.size());
  const DWORD alphaSize = static_cast<DWORD>(m_Alpha1.size());
  return DrawRealTimeBMPandAVI_(m_Movie, static_cast<int32_t>(position), nullptr, &rect, SIZE{m_Width, m_Height},
                                m_Format.vsi_AspectRatio, pictureSize, alphaSize, into,
                                reinterpret_cast<BITMAPINFOHEADER*>(m_Alpha1.data()),
                                reinterpret_cast<BITMAPINFOHEADER*>(m_Work1.data()),
                                reinterpret_cast<BITMAPINFOHEADER*>(m_Alpha2.data()),
                                reinterpret_cast<BITMAPINFOHEADER*>(m_Work2.data()), nullptr, GetDrawFlags());
}

void CExportEngine::StepWriteVideoFrame(LONGLONG frameIndex, int64_t framePosition) {
  const int halves = IsInterlacedExport() ? 2 : 1;
  // Half a frame in samples, rounded up: 960 at 48000 samples and 25 frames per second. The second
  // half picture is drawn this much later.
  const int64_t offset =
      static_cast<int64_t>(std::ceil(m_Movie->pi_Periods / (2.0 * m_Format.vsi_FrameRate)));
  auto* picture = reinterpret_cast<BITMAPINFOHEADER*>(m_Picture.data());
  BITMAPINFOHEADER* target = picture;
  // A module may offer its own buffer to save a copy. It gets the header of m_Picture first, as
  // the pixel address and image size are worked out from the header.
  if (m_FrameBuffer) {
    void* buffer = nullptr;
    if (FAILED(m_FrameBuffer->GetFrameBuffer(&buffer, static_cast<DWORD>(m_Picture.size()), 0)) || !buffer)
      ENGINE_RAISE(E_FAIL);
    target = static_cast<BITMAPINFOHEADER*>(buffer);
    *target = *picture;
  }
  BITMAPINFOHEADER* rendered[2] = {};
  for (int h = 0; h < halves; ++h) {
    // A single frame stands still, so both halves are drawn at the same position.
    const int64_t position = HasOption(EXPORT_OPT_SINGLE_FRAME) ? framePosition : framePosition + h * offset;
    BITMAPINFOHEADER* into = h == 0 ? target : reinterpret_cast<BITMAPINFOHEADER*>(m_Picture2.data());
    LogPrintf(ExportEngineLogCategory().GetLevel() - 2,
              "CExportEngine: DrawRealTimeBMPandAVI(FrameNumber=%d, HalfPicture=%d, Position=%d\n",
              static_cast<int>(frameIndex), h, static_cast<int>(position));
    BITMAPINFOHEADER* frame = Render(position, into);
    if (!frame) ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::StepWriteVideoFrame: DrawRealTimeBMPandAVI_ == NULL !");
    // The height may be negative, which in a bitmap header only marks the row order, so its
    // absolute value is compared.
    if (frame->biWidth != m_Width || std::abs(frame->biHeight) != m_Height)
      ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::StepWriteVideoFrame: DrawRealTimeBMPandAVI_ delivers a wrong "
                                "BITMAPINFOHEADER");
    // The engine may answer with a buffer of its own: the module gets the
    // pixels in the picture it was told of.
    if (frame != into) std::memcpy(GetLpbiPixels(into), GetLpbiPixels(frame), GetLpbiImageSize(into));
    rendered[h] = into;
  }
  // Weaves two moments into one picture. With field order 1 rows 0, 2, 4 and so on come from the
  // later picture, with order 2 rows 1, 3, 5; the other rows keep the earlier one.
  if (halves == 2) {
    const size_t stride = LpbiStride(m_Width, 24);
    BYTE* first = GetLpbiPixels(rendered[0]);
    const BYTE* second = GetLpbiPixels(rendered[1]);
    for (LONG row = m_Format.vsi_FieldOrder == 1 ? 0 : 1; row < m_Height; row += 2)
      std::memcpy(first + row * stride, second + row * stride, stride);
  }
  DWORD written = 0;
  ENGINE_CHECK(m_Exporter->WriteVideoFrame(EXPORT_UNIT_FRAMES, frameIndex, target, &written,
                                           m_AnalysisOptions & EXPORT_OPTION_VIDEO_ANALYSIS));
  m_BytesWritten += written;
}

void CExportEngine::WriteAudio(const void* samples, DWORD count, LONGLONG samplesDone) {
  if (m_Format.vsi_AudioChannels == 1) {
    // Folded in place: the frame's stereo samples become one channel.
    auto* s = static_cast<int16_t*>(const_cast<void*>(samples));
    // Working in place is possible because entry i is written after entries 2i and 2i + 1 were
    // read, and never lies ahead of them. Left 100 and right 301 average to 200. The caller's
    // stereo block is overwritten.
    for (DWORD i = 0; i < count; ++i) {
      const int l = s[2 * i], r = s[2 * i + 1];
      s[i] = static_cast<int16_t>(HasOption(EXPORT_OPT_MONO_LEFT)    ? l
                                  : HasOption(EXPORT_OPT_MONO_RIGHT) ? r
                                                                     : (l + r) >> 1);
    }
  }
  DWORD written = 0;
  ENGINE_CHECK(m_Exporter->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, samplesDone, samples, count, &written,
                                            m_AnalysisOptions & EXPORT_OPTION_AUDIO_ANALYSIS));
  m_BytesWritten += written;
}

// The ordinary way to write a frame, also used whenever a copying step answers that it could not
// do it. The picture goes first, then the sound.
void CExportEngine::StepRenderFrame(const void* sound, DWORD count, LONGLONG frameIndex, LONGLONG samplesDone,
                                    int64_t framePosition) {
  if (!HasOption(EXPORT_OPT_SOUND_ONLY)) StepWriteVideoFrame(frameIndex, framePosition);
  if (!HasOption(EXPORT_OPT_NO_SOUND)) WriteAudio(sound, count, samplesDone);
  // The copier is told of rendered frames too, since its references have to cover the whole range
  // and not only the copied pieces.
  if (m_Copier && HasOption(EXPORT_OPT_DV_SEPARATE_REFERENCES)) {
    const HRESULT told = m_Copier->ProcessFrame(m_Movie, nullptr, framePosition, m_RangeStart + m_RangeLength, nullptr,
                                                SMART_DECIDED | SMART_RENDER);
    if (FAILED(told)) ENGINE_RAISE(told);
  }
}

// Lets the module copy one frame from an encoded source file. The answer 0 means written and 1
// means the caller has to render the frame; failures throw. It writes no sound, which
// StepSmartRenderMc adds.
HRESULT CExportEngine::StepSmartRenderGm(const CExportSegment& segment, bool newSegment, LONGLONG,
                                         int64_t framePosition) {
  const McSr* record = segment.GetMcSr();
  if (!m_Compressed || !record) return 1;
  const int32_t rate = std::max(1, m_Movie->pi_Periods);
  // Movie position to frame of the source: position 96000 plus offset 48000 at 25 frames and 48000
  // samples per second is frame 75, and a McOffset of 10 leaves 65.
  const LONGLONG frame =
      std::llround((framePosition + record->sourceOffset) * m_Format.vsi_FrameRate / rate) - record->McOffset;
  CompressedSegmentRecord copy{};
  copy.csr_Size = kCompressedSegmentRecordSize;
  copy.csr_Kind = CSR_KIND_MPEG2_COPY;
  copy.csr_Unit = EXPORT_UNIT_FRAMES;
  copy.csr_FirstFrame = copy.csr_LastFrame = frame;
  // The file is named only with the first frame of a segment; null stands for the frames that
  // follow in the same file.
  copy.csr_FileName = newSegment ? record->file : nullptr;
  DWORD written = 0;
  const HRESULT answer = m_Compressed->WriteCompressed(&copy, &written);
  ENGINE_CHECK(answer);
  if (answer == 1)
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%sSmartRender failed (%s) -> try fallback\n", kPrefix,
              record->file);
  m_BytesWritten += written;
  return answer;
}

HRESULT CExportEngine::StepSmartRenderMc(const CExportSegment& segment, bool newSegment, const void* sound,
                                         DWORD count, LONGLONG frameIndex, LONGLONG samplesDone,
                                         int64_t framePosition) {
  const HRESULT answer = StepSmartRenderGm(segment, newSegment, frameIndex, framePosition);
  // Sound is written only if the picture was copied. Otherwise StepRenderFrame writes both, and
  // the sound would come twice.
  if (answer == 0 && !HasOption(EXPORT_OPT_NO_SOUND)) WriteAudio(sound, count, samplesDone);
  return answer;
}

// Hands the module a list of source pieces instead of frames. It opens and ends the writer itself,
// and each way out releases the copier interface before it throws.
void CExportEngine::RunDp4SmartCopy() {
  const char* name = "BouncDP4SmartRender";
  IJXDp4SmartCopyVideoExport* copier = nullptr;
  Query(IID_IJXDp4SmartCopyVideoExport, &copier);
  const int32_t rate = m_Movie->pi_Periods;
  if (!copier || !m_Segmenter || m_Segmenter->GetSegmentCount() < 1 || !(m_Format.vsi_FrameRate > 0) || rate <= 0) {
    if (copier) copier->Release();
    ENGINE_RAISE(E_FAIL);
  }
  const LONGLONG frames = static_cast<LONGLONG>(m_RangeLength * m_Format.vsi_FrameRate / rate);
  HRESULT hr = m_Exporter->InitWriter(m_Target.c_str(), nullptr, frames, nullptr, m_Params.ModuleOptions);
  if (FAILED(hr)) {
    copier->Release();
    ENGINE_RAISE_TEXT(hr, "InitWriter failed!");
  }
  m_WriterOpen = true;
  bool opened = false;
  HRESULT result = S_OK;
  const char* failure = nullptr;
  CExportSegment segment;
  // The first segment supplies the audio type for the whole copy. All segments must be of the
  // whole-movie mode; there is no rendering to fall back on here.
  if (!m_Segmenter->GetSegment(0, segment) || segment.es_Mode != eSmartRenderWholeMovie || !segment.GetMcSr()) {
    result = E_FAIL;
    failure = "OpenDp4SmartCopy failed!";
  } else if (FAILED(hr = copier->OpenDp4SmartCopy(static_cast<DWORD>(segment.GetMcSr()->audioType), 0))) {
    result = hr;
    failure = "OpenDp4SmartCopy failed!";
  } else {
    opened = true;
  }
  for (int32_t i = 0; opened && SUCCEEDED(result) && i < m_Segmenter->GetSegmentCount(); ++i) {
    CExportSegment piece;
    const McSr* record = nullptr;
    if (!m_Segmenter->GetSegment(i, piece) || piece.es_Mode != eSmartRenderWholeMovie ||
        !(record = piece.GetMcSr()) || !record->file[0]) {
      result = E_FAIL;
      failure = "AddDp4SmartCopySegment failed!";
      break;
    }
    // First and last frame in the source file: a start of 48000 and an offset of 96000 at 48000
    // samples per second are 3 seconds, frame 75 at 25 per second.
    const LONG first =
        static_cast<LONG>(std::llround((piece.start + record->sourceOffset) / static_cast<double>(rate) *
                                       m_Format.vsi_FrameRate));
    const LONG last = static_cast<LONG>(
        std::llround((piece.end + record->sourceOffset) / static_cast<double>(rate) * m_Format.vsi_FrameRate));
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%s<%s> segment=%d; range=%d-%d; file=\"%s\"\n", kPrefix, name,
              static_cast<int>(i), static_cast<int>(first), static_cast<int>(last), record->file);
    hr = copier->AddDp4SmartCopySegment(record->file, first, 0, last, 0, 0);
    if (FAILED(hr)) {
      result = hr;
      failure = "AddDp4SmartCopySegment failed!";
      break;
    }
    LogPrintf(ExportEngineLogCategory().GetLevel() - 1, "%s<%s> succeeded\n", kPrefix, name);
  }
  // Closed only if it was opened, but the writer is ended in either case, since InitWriter
  // succeeded.
  if (opened) copier->CloseDp4SmartCopy();
  copier->Release();
  m_WriterOpen = false;
  const HRESULT ended = m_Exporter->EndWriting();
  // An earlier failure is kept, because an error at the end is often only its consequence.
  if (SUCCEEDED(result) && FAILED(ended)) {
    result = ended;
    failure = "EndWriting failed";
  }
  if (FAILED(result)) {
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%s<%s> %s (0x%.8x)\n", kPrefix, name, failure ? failure : "",
              static_cast<unsigned>(result));
    // Failures other than a cancel get one common code, for which ShowResultMessage has a text.
    ENGINE_RAISE_TEXT(result == VID_E_EXP_USER_CANCEL ? result : VID_E_EXP_SMART_RENDER, failure);
  }
}

// Takes a DV frame from the copier and gives it to the module unchanged. Without module support, a
// copier or a sample it answers 1 before anything is written, so rendering can take over.
HRESULT CExportEngine::StepDvCompressed(const CExportSegment& segment, const void* sound, DWORD count,
                                        LONGLONG frameIndex, LONGLONG samplesDone, int64_t framePosition) {
  if (!m_Compressed || !m_Copier) return 1;
  if (HasOption(EXPORT_OPT_SOUND_ONLY)) ENGINE_RAISE(E_FAIL);
  DvFrameSample* sample = nullptr;
  if (m_Copier->ProcessFrame(m_Movie, segment.GetSourceObject(), framePosition, segment.end, &sample,
                             SMART_DECIDED | SMART_COPY) != 0 ||
      !sample)
    return 1;
  CompressedSegmentRecord record{};
  record.csr_Size = kCompressedSegmentRecordSize;
  record.csr_Kind = CSR_KIND_DV_SMART_COPY;
  record.csr_Unit = EXPORT_UNIT_FRAMES;
  // Frames are numbered by their place in the target file, not in the source as in
  // StepSmartRenderGm.
  record.csr_FirstFrame = record.csr_LastFrame = frameIndex;
  record.csr_DvFrame = sample;
  DWORD written = 0;
  ENGINE_CHECK(m_Compressed->WriteCompressed(&record, &written));
  m_BytesWritten += written;
  if (!HasOption(EXPORT_OPT_NO_SOUND)) WriteAudio(sound, count, samplesDone);
  return 0;
}

// In reference mode the copier handles the frame alone, so it gets no place for a sample and the
// module writes no picture. A positive answer means the frame has to be rendered.
HRESULT CExportEngine::StepDvSmartCopy(const CExportSegment& segment, const void* sound, DWORD count, LONGLONG,
                                       LONGLONG samplesDone, int64_t framePosition) {
  if (!m_Copier || !HasOption(EXPORT_OPT_DV_SEPARATE_REFERENCES)) return 1;
  if (!segment.GetSourceObject()) ENGINE_RAISE(E_FAIL);
  if (!HasOption(EXPORT_OPT_SOUND_ONLY)) {
    const HRESULT answer = m_Copier->ProcessFrame(m_Movie, segment.GetSourceObject(), framePosition, segment.end,
                                                  nullptr, SMART_DECIDED | SMART_COPY);
    if (FAILED(answer)) ENGINE_RAISE(answer);
    if (answer > 0) return answer;
  }
  if (!HasOption(EXPORT_OPT_NO_SOUND)) WriteAudio(sound, count, samplesDone);
  return 0;
}

// Draws a still once at the start of its segment and lets the module repeat it for each frame, the
// first included. The answer 1 from the module sends the frame to ordinary rendering, before any
// sound is written.
HRESULT CExportEngine::StepWriteStill(const CExportSegment& segment, bool newSegment, const void* sound, DWORD count,
                                      LONGLONG frameIndex, LONGLONG samplesDone, int64_t framePosition) {
  if (!m_Still) return 1;
  if (newSegment) {
    // A still chosen by the segmenter has its own position; otherwise the first frame of the
    // segment is used.
    const int64_t position = (segment.stillFlags & SEGMENT_STILL_CHOSEN) ? segment.stillPosition : framePosition;
    const int64_t perFrame = static_cast<int64_t>(m_Format.vsi_AudioSampleRate / m_Format.vsi_FrameRate);
    const LONGLONG length = perFrame > 0 ? (segment.end - segment.start) / perFrame : 0;
    auto* picture = reinterpret_cast<BITMAPINFOHEADER*>(m_Picture.data());
    BITMAPINFOHEADER* frame = Render(position, picture);
    if (!frame) ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::StepWriteStill: DrawRealTimeBMPandAVI_ == NULL !");
    if (frame->biWidth != m_Width || std::abs(frame->biHeight) != m_Height)
      ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::StepWriteStill: DrawRealTimeBMPandAVI_ delivers a wrong "
                                "BITMAPINFOHEADER");
    if (frame != picture) std::memcpy(GetLpbiPixels(picture), GetLpbiPixels(frame), GetLpbiImageSize(picture));
    const HRESULT hr = m_Still->WriteStillFrame(EXPORT_UNIT_FRAMES, length, picture, 0);
    ENGINE_CHECK(hr);
    if (hr == 1) return 1;
  }
  DWORD written = 0;
  const HRESULT hr = m_Still->RepeatStillFrame(EXPORT_UNIT_FRAMES, frameIndex, &written,
                                               m_AnalysisOptions & EXPORT_OPTION_VIDEO_ANALYSIS);
  ENGINE_CHECK(hr);
  m_BytesWritten += written;
  if (hr == 1) return 1;
  if (!HasOption(EXPORT_OPT_NO_SOUND)) WriteAudio(sound, count, samplesDone);
  return 0;
}

// Passes a source frame on in YUY2 without drawing it, which spares the conversion to RGB and
// back. Each test up to the write answers 1, so a source that does not fit is simply rendered.
HRESULT CExportEngine::StepWriteYuy2(const CExportSegment& segment, const void* sound, DWORD count,
                                     LONGLONG frameIndex, LONGLONG samplesDone, int64_t framePosition) {
  static constexpr const char* kStep = "CExportEngine::StepWriteYuy2:";
  const int level = ExportEngineLogCategory().GetLevel();
  PlayListEntry* object = segment.GetSourceObject();
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  auto* reader = media ? static_cast<IJXVideoStream*>(media->pi_MediaReader) : nullptr;
  if (!reader) return 1;
  if (!SetSourceColourFormat(object, MEDIASUBTYPE_YUY2)) {
    LogPrintf(level, "%s%s HandleColorFormat failed.\n", kPrefix, kStep);
    return 1;
  }
  const int32_t local = CalcLocalPosition(object, static_cast<int32_t>(framePosition));
  const double rate = m_Movie->pi_Periods > 0 ? m_Movie->pi_Periods : 48000;
  // The position inside the source in milliseconds: 96000 samples at 48000 per second are 2000.
  const LONGLONG ms = static_cast<LONGLONG>(local * 1000.0 / rate);
  IJXVideoFrame* frame = nullptr;
  const HRESULT got = VideoReader_GetFrame(reader, 2, ms, nullptr, &frame, 0, 0, &MEDIASUBTYPE_YUY2, 0, kUnit,
                                           __LINE__);
  // The video engine reads the source in RGB24 again, for this frame's
  // fallback as for the next segment.
  SetSourceColourFormat(object, MEDIASUBTYPE_RGB24);
  // Releases the frame on each way out, including an exception from the write below.
  struct Held {
    IJXVideoFrame*& frame;
    ~Held() {
      if (frame) frame->Release();
    }
  } held{frame};
  if (FAILED(got)) {
    LogPrintf(level, "%s%s GetFrame failed.\n", kPrefix, kStep);
    return 1;
  }
  BITMAPINFOHEADER* picture = frame ? frame->GetColorLpbi() : nullptr;
  if (!picture) {
    LogPrintf(level, "%s%s GetFrame don't delivered any image (NULL).\n", kPrefix, kStep);
    return 1;
  }
  // The format was asked for, but a reader may still deliver another one, so the picture itself is
  // checked.
  if (picture->biCompression != JX_FOURCC_YUY2) {
    LogPrintf(level, "%s%s GetFrame don't delivered YUY2.\n", kPrefix, kStep);
    return 1;
  }
  // Nothing scales the picture on this path, so its size has to match the output exactly.
  if (picture->biWidth != m_Width || std::abs(picture->biHeight) != m_Height) {
    LogPrintf(level, "%s%s GetFrame delivered a wrong resolution.\n", kPrefix, kStep);
    return 1;
  }
  // The module's write failing ends the export, as in every other step.
  DWORD written = 0;
  ENGINE_CHECK_TEXT(m_Exporter->WriteVideoFrame(EXPORT_UNIT_FRAMES, frameIndex, picture, &written, 0),
                    "CExportEngine::StepWriteYuy2: WriteVideoFrame failed");
  m_BytesWritten += written;
  if (!HasOption(EXPORT_OPT_NO_SOUND)) WriteAudio(sound, count, samplesDone);
  return 0;
}

// Carries the range frame by frame to the module, as the real export or as the analysis pass. It
// changes the movie's frame rate and range while it runs, so errors are caught, everything is
// restored, and only then is the error thrown on.
void CExportEngine::RenderLoop() {
  const double savedFrameRate = m_Movie->pi_FrameRate;
  const RangeInfo savedRange = m_Movie->pi_RangeInfo;
  const uint32_t savedSwitches = m_Movie->pi_PlaySwitches;
  if (!(m_Format.vsi_FrameRate > 0)) ENGINE_RAISE(E_FAIL);
  if (!m_Segmenter) ENGINE_RAISE(E_FAIL);
  m_Movie->pi_FrameRate = m_Format.vsi_FrameRate;
  SetProgressFactor(m_MainFactor);
  double tempo = mixer::GetProjectTempoFactor(m_Movie, 256);
  // A tempo of 0 or less would break the divisions below and counts as normal speed.
  if (!(tempo > 0)) tempo = 1.0;
  const bool sound = !HasOption(EXPORT_OPT_NO_SOUND);
  int64_t playing = m_RangeLength;
  if (m_Movie->pi_Size > 0) playing = std::min<int64_t>(playing, m_Movie->pi_Size);
  // At tempo 2 the movie passes twice as fast: 480000 samples of range need only 240000 of output.
  int64_t samplesToDo = static_cast<int64_t>(playing / tempo);
  // Counted in the module's samples when the sound is converted.
  if (m_Resampler && sound) samplesToDo = static_cast<int64_t>(samplesToDo * m_Resampler->GetRatio());
  const double samplesPerFrame = m_Movie->pi_Periods / m_Format.vsi_FrameRate;
  // Frames may not have a whole number of samples. At 29.97 frames and 48000 samples per second
  // one lasts about 1601.6, so the buffers are made for 1603.
  const int32_t longestFrame = static_cast<int32_t>(std::ceil(samplesPerFrame)) + 1;

  PlayUnit unit;
  HRESULT kept = S_OK;
  CInfoException keptError;
  bool failed = false;
  m_SplitDone = false;
  try {
    StartWriter();
    if (sound) {
      // Two frames beyond the range are prepared, so that rounding in the last frames does not run
      // out of sound.
      const int64_t end = m_RangeStart + m_RangeLength + 2 * static_cast<int64_t>(samplesPerFrame);
      if (!PrepareUnitForExport(&unit, m_Movie, static_cast<int32_t>(m_RangeStart), static_cast<int32_t>(end), 0))
        ENGINE_RAISE(E_FAIL);
      // A frame longer than the unit's block (an export slower than the
      // movie's own frame rate) needs the larger buffers.
      if (unit.pu_BlockLength < longestFrame &&
          !PrepareUnitWithoutDevice(&unit, m_Movie, static_cast<int32_t>(m_RangeStart), static_cast<int32_t>(end),
                                    longestFrame, 0))
        ENGINE_RAISE(E_FAIL);
    }
    m_FramesWritten = 0;
    m_RenderPosition = m_RangeStart;
    int64_t samplesDone = 0;
    int64_t frameIndex = 0;
    // Values no segment has, so the first frame begins a new segment.
    int32_t lastIndex = -1, lastMode = -1;
    HRESULT lastAnswer = 0;
    m_StillSegmentStart = -1;
    while (samplesDone + 1 < samplesToDo) {
      CheckCancel();
      // The reset waits until here because the old pass still increments the index after its
      // split.
      if (m_SplitDone) {
        frameIndex = 0;
        m_SplitDone = false;
      }
      const int64_t soundStart = m_RenderPosition;
      int64_t count;
      if (!sound) {
        count = static_cast<int64_t>(samplesPerFrame);
      } else {
        // The difference of two rounded-down totals keeps the sound in step over any length. At
        // 1601.6 samples per frame the counts run 1601, 1602, 1601, so the sum never strays from
        // the true position by a whole sample.
        count = std::llabs(static_cast<int64_t>((frameIndex + 1) * samplesPerFrame)) -
                std::llabs(static_cast<int64_t>(frameIndex * samplesPerFrame));
      }
      // The last block of a sound export is shortened so that the file ends exactly with the
      // range.
      if (HasOption(EXPORT_OPT_SOUND_ONLY) && !m_Resampler) count = std::min(count, samplesToDo - samplesDone);
      if (count < 1) ENGINE_RAISE(E_FAIL);

      int32_t index = -1, mode = eRenderSegment;
      if (!m_Segmenter->FindSegment(m_RenderPosition, &index, nullptr, nullptr, &mode)) index = -1, mode = 0;
      CExportSegment segment;
      m_Segmenter->GetSegment(index, segment);
      // A position outside the segments, or in a rendered one, counts as new each time. For the
      // copying modes only a change of segment or mode does, which is when a step names its file
      // or draws its still.
      const bool newSegment = index < 0 || mode == eRenderSegment || index != lastIndex || mode != lastMode;
      lastIndex = index, lastMode = mode;

      StepProgress();
      const void* samples = nullptr;
      int64_t soundCount = count;
      if (sound) {
        // Set again for each frame, since the number of samples changes from frame to frame.
        unit.pu_BlockLength = static_cast<int32_t>(count);
        auto renderBlock = [&] {
          const int32_t before = unit.pu_RenderPosition;
          if (RenderArrangementBlock(&unit, true, -1) != 1) ENGINE_RAISE(E_FAIL);
          // A renderer that does not move on would deliver the same block without end, so this
          // stops the export.
          if (unit.pu_RenderPosition == before)
            ENGINE_RAISE_TEXT(E_FAIL, "ENABLE_OSKVAR_HALDRIC_SILENCE isn't working correctly");
        };
        if (!m_Resampler) {
          renderBlock();
          samples = unit.pu_Buffer;
        } else {
          // Bytes per sample of all channels at 16 bits: 12 for six channels, 4 for stereo.
          const LONG frameBytes = m_Resampler ? (m_Format.vsi_AudioChannels == 6 ? 12 : 4) : 4;
          // A converted frame may still be waiting from the last pass. Otherwise blocks are fed in
          // until the converter stops asking for more with 1, which can take several.
          if (!m_Resampler->GetFrame()) {
            HRESULT more = 1;
            while (more == 1) {
              renderBlock();
              more = m_Resampler->Process(unit.pu_Buffer, static_cast<LONG>(count) * frameBytes);
              if (FAILED(more)) ENGINE_RAISE(more);
            }
          }
          samples = m_Resampler->GetFrame();
          soundCount = m_Resampler->GetFrameSize();
        }
        if (!samples || soundCount <= 0) ENGINE_RAISE(E_FAIL);
      }
      // Sound time becomes movie time through the tempo, and the result is then set on the movie's
      // frame grid. A single frame keeps its exact position.
      int64_t framePosition = static_cast<int64_t>((sound ? soundStart : m_RangeStart + samplesDone) * tempo);
      if (!HasOption(EXPORT_OPT_SINGLE_FRAME))
        framePosition = SnapToFrameGridRounded(m_Movie, static_cast<int32_t>(framePosition), 0.5);
      CheckBeforeWrite();
      HRESULT answer = 1;
      // Once a step has declined, the rest of its segment is rendered without asking again. The
      // next new segment gets a fresh try.
      if (lastAnswer != 0 && !newSegment) {
        answer = 1;
      } else {
        switch (mode) {
          case eStillFramesSegment:
            answer = StepWriteStill(segment, newSegment, samples, static_cast<DWORD>(soundCount), frameIndex,
                                    samplesDone, framePosition);
            break;
          case eTryYuy2Segment:
            answer = StepWriteYuy2(segment, samples, static_cast<DWORD>(soundCount), frameIndex, samplesDone,
                                   framePosition);
            break;
          case eSmartRenderGm:
            answer = StepSmartRenderGm(segment, newSegment, frameIndex, framePosition);
            break;
          case eSmartRenderDefault:
            answer = StepSmartRenderMc(segment, newSegment, samples, static_cast<DWORD>(soundCount), frameIndex,
                                       samplesDone, framePosition);
            break;
          case eDvCompressedSegment:
            answer = StepDvCompressed(segment, samples, static_cast<DWORD>(soundCount), frameIndex, samplesDone,
                                      framePosition);
            break;
          case eDvSmartCopySegment:
            answer = StepDvSmartCopy(segment, samples, static_cast<DWORD>(soundCount), frameIndex, samplesDone,
                                     framePosition);
            break;
          default: answer = 1; break;
        }
      }
      // The fallback for all modes. The steps answer other than 0 only while they have not written
      // the frame's sound, so nothing is written twice.
      if (answer != 0)
        StepRenderFrame(samples, static_cast<DWORD>(soundCount), frameIndex, samplesDone, framePosition);
      lastAnswer = answer;
      // Comes after the frame is complete, so a part never ends between a picture and its sound.
      SplitIfNeeded(framePosition);
      ++frameIndex;
      ++m_FramesWritten;
      PumpPaintMessages();
      if (m_Resampler && sound) {
        // Frees the converted frame so that the next pass fetches another one; the samples pointer
        // is not used after this.
        m_Resampler->ReleaseFrame();
        const LONG delivered = m_Resampler->GetDeliveredSamples();
        // The converter's own count is the exact measure. While it still reports 0, one frame's
        // worth is added, so that the loop makes progress.
        samplesDone = delivered > 0 ? delivered
                                    : samplesDone + static_cast<int64_t>(m_Format.vsi_AudioSampleRate /
                                                                         m_Format.vsi_FrameRate);
      } else {
        samplesDone += count;
      }
      // Stays in samples of the movie, while samplesDone counts the module's samples when a
      // converter is in use.
      m_RenderPosition += count;
    }
    m_Result = S_OK;
  } catch (const CInfoException& e) {
    failed = true;
    keptError = e;
    kept = e.GetErrorResult();
  }
  // Always: the movie and the renderer as they were.
  m_Movie->pi_Flags2 &= ~0x10000u;
  m_Movie->pi_FrameRate = savedFrameRate;
  m_Movie->pi_PlaySwitches = savedSwitches;
  ClosePlayUnitDevice(&unit);
  // The writer is ended after success and failure alike. Its error becomes the result only if the
  // loop had none, so the first cause is kept.
  try {
    StopWriter();
  } catch (const CInfoException& e) {
    if (!failed) {
      failed = true;
      keptError = e;
      kept = e.GetErrorResult();
    }
  }
  if (m_Copier) m_Copier->FlushSegment(m_Movie);
  // Undoes the range start that SplitIfNeeded moved.
  m_Movie->pi_RangeInfo = savedRange;
  if (failed) {
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%sExport aborted: UserInterface -> SET_CONTINUE_RESULT -> %.8u\n",
              kPrefix, static_cast<unsigned>(kept));
    // The sink learns the failure code before the exception goes on to Run.
    if (m_Sink) m_Sink->SetMode(SET_CONTINUE_RESULT, &kept, 4);
    throw keptError;
  }
}

void CExportEngine::FinishExport() {
  if (m_Splitter) {
    LONG count = 0;
    if (SUCCEEDED(m_Splitter->GetFileCount(&count))) {
      m_Written.clear();
      for (LONG i = 0; i < count; ++i) {
        char name[MAX_PATH] = {};
        DWORD length = sizeof name;
        ULONGLONG value = 0;
        if (SUCCEEDED(m_Splitter->GetFile(i, &value, name, &length)) && name[0]) m_Written.push_back({name, ""});
      }
    }
  }
  // The finished files take their places; an old target goes only now.
  m_Files.clear();
  m_Renamed.clear();
  for (const WrittenFile& file : m_Written) {
    if (!file.final.empty()) {
      // The pairs of temporary and final names are kept for TransferResult.
      m_Renamed.emplace_back(file.written, file.final);
      std::error_code error;
      // The temporary name lies in the same folder, so this is a rename within one file system,
      // which replaces the old target in one step.
      std::filesystem::rename(file.written, file.final, error);
      if (error) ENGINE_RAISE_TEXT(E_FAIL, "the finished file could not replace the old one");
      m_Files.push_back(file.final);
    } else {
      m_Files.push_back(file.written);
    }
  }
  // Emptied so that RemoveWrittenFiles finds no names here if the transfer or the preview fails
  // after this point.
  m_Written.clear();
  if (!HasOption(EXPORT_OPT_AUDIO_ANALYSIS_PASS)) RecordUsageStatistics();
  if (HasOption(EXPORT_OPT_SHOW_IN_BROWSER) && IsNotSpecialExportKind(m_Format.vsi_Kind) && !m_Files.empty())
    if (auto reveal = ExportEngineServiceSlot().Get().revealFile) reveal(m_Files.front().c_str());
}

// Builds a key from extension, surround mark and picture size: "/v/film.mpg" at 1920 x 1080 gives
// ".mpg@1920x1080". At most 7 characters of the extension count, its dot included.
void CExportEngine::RecordUsageStatistics() {
  const std::string target = m_Files.empty() ? std::string(m_Params.FileName) : m_Files.front();
  const size_t slash = target.find_last_of('/');
  const size_t dot = target.find_last_of('.');
  std::string key;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) key = target.substr(dot, 7);
  if (m_Format.vsi_AudioChannels > 2) key += "_Surround";
  if (!HasOption(EXPORT_OPT_SOUND_ONLY)) {
    char size[32];
    std::snprintf(size, sizeof size, "@%dx%d", static_cast<int>(m_Width), static_cast<int>(m_Height));
    key += size;
  }
  std::error_code error;
  const auto bytes = std::filesystem::file_size(target, error);
  // If the size cannot be read, only this entry is left out; the key is still recorded.
  if (!error) {
    char sizeClass[32] = {};
    GetFileSizeClass(sizeClass, static_cast<int64_t>(bytes / 1024));
    AddToUsageList("EXPORTED_VIDEOSIZE", (std::string("ExportedVideoSize") + sizeClass).c_str());
  }
  AddToProgramFileLists(key.c_str(), false);
}

void CExportEngine::PreviewResult() {
  // The kinds a finished file is shown in; these four in the desktop's
  // program for their type rather than the viewer.
  static constexpr DWORD kPreviewed[] = {1, 2, 32, 64, 256, 4096, 0x8000, 0x10000, 0x40000, 0x80000,
                                         EXPORT_KIND_WAVE, EXPORT_KIND_MPEG2_DISC};
  const DWORD kind = m_Format.vsi_Kind;
  // Only a single finished file is shown, and only if the user's setting asks for it.
  if (m_Cancelled || m_Files.size() != 1 || !(ProgramSettings.Flags2 & kExportResultPreviewFlag)) return;
  // A file that goes on to a device or a mail, or a computer about to shut down, leaves no use for
  // a preview.
  if (EffectiveTransferTarget() || m_Params.ShutdownMode) return;
  if (HasOption(EXPORT_OPT_VIDEO_ANALYSIS_PASS | EXPORT_OPT_AUDIO_ANALYSIS_PASS | EXPORT_OPT_SILENT |
                EXPORT_OPT_NO_PREVIEW))
    return;
  if (std::find(std::begin(kPreviewed), std::end(kPreviewed), kind) == std::end(kPreviewed)) return;
  if (kind == EXPORT_KIND_WAVE && m_Format.vsi_AudioChannels > 2) return;
  const bool desktopProgram = kind == 2 || kind == 32 || kind == 64 || kind == 256;
  // The export has succeeded by now, so a viewer that does not start is only logged.
  if (FAILED(ExternalPreview(m_Files.front().c_str(), desktopProgram ? TRUE : FALSE, TRUE)))
    LogPrintf(ExportEngineLogCategory().GetLevel(), "%sthe result preview of '%s' did not start\n", kPrefix,
              m_Files.front().c_str());
}

// A target chosen by the caller goes first; the module's own output setting counts only without
// one.
DWORD CExportEngine::EffectiveTransferTarget() const {
  // A DV module set to output after rendering sends its file to the device.
  if (!m_Params.TransferTarget && m_Format.vsi_Kind == EXPORT_KIND_DV && (m_Format.vsi_Flags & DVF_OUTPUT))
    return EXPORT_TRANSFER_DV_DEVICE;
  return m_Params.TransferTarget;
}

void CExportEngine::TransferResult() {
  const DWORD target = EffectiveTransferTarget();
  if (!target) return;
  // Works on a copy, so that m_Params keeps the caller's values for the steps that follow.
  CExportEngineParams params = m_Params;
  params.TransferTarget = target;
  if (!m_Files.empty()) std::snprintf(params.FileName, sizeof params.FileName, "%s", m_Files.front().c_str());
  // The mail client and the full-screen play-out take the written files.
  if (target != EXPORT_TRANSFER_DV_DEVICE) {
    ENGINE_CHECK_TEXT(CPlayOutEngine::PlayOut(&params, m_Files), "CExportEngine::TransferResult failed");
    return;
  }
  // In reference mode the copier knows the pieces of the movie, otherwise the module has to list
  // its files. A module without such a list cannot feed the device.
  const bool references = m_Copier && m_Copier->GetMode() == kSmartCopierReferences;
  IJXVideoExportList* list = references ? static_cast<IJXVideoExportList*>(m_Copier.get())
                                        : dynamic_cast<IJXVideoExportList*>(m_Exporter);
  if (!list) ENGINE_RAISE_TEXT(E_FAIL, "CExportEngine::TransferResult: the module lists no DV files");
  // The renamed pairs go along because the files were written, and entered in the list, under
  // their temporary names.
  ENGINE_CHECK_TEXT(PlayOutToDvDevice(params, list, references, m_Renamed), "CExportEngine::TransferResult failed");
}

// Deletes files by the names they were written under. A target that was to be replaced appears
// only as the second name of its entry and is therefore not touched.
void CExportEngine::RemoveWrittenFiles() {
  if (m_Splitter) {
    LONG count = 0;
    if (SUCCEEDED(m_Splitter->GetFileCount(&count)))
      for (LONG i = 0; i < count; ++i) {
        char name[MAX_PATH] = {};
        DWORD length = sizeof name;
        ULONGLONG value = 0;
        if (SUCCEEDED(m_Splitter->GetFile(i, &value, name, &length)) && name[0]) DeleteFileIfPresent(name);
      }
  }
  for (const WrittenFile& file : m_Written) DeleteFileIfPresent(file.written.c_str());
  m_Written.clear();
  m_Files.clear();
}

void CExportEngine::ShowResultMessage() {
  // Silent exports and successes show nothing. Codes without a text of their own, the user's
  // cancel among them, return without a message as well.
  if (HasOption(EXPORT_OPT_SILENT) || SUCCEEDED(m_Result) || m_Result == kExportPending) return;
  std::string text;
  switch (m_Result) {
    case VID_E_EXP_DISK_FULL: text = Text(5656, "Export canceled. There is no more space on your hard disk."); break;
    case VID_E_EXP_SMART_RENDER: text = Text(5405, "An error occurred during MPEG export with Smart Rendering."); break;
    case VID_E_EXP_VIP_NO_51:
    case VID_E_EXP_CODE_0C: text = Text(6569, "The export is set to surround sound."); break;
    default: return;
  }
  ShowMessage(text.c_str());
}

// Lets go of all that one export holds, in Run and in the destructor. Pointers are nulled, so it
// can be called repeatedly. m_Files, the range and m_Result stay, as they are asked for after the
// export.
void CExportEngine::ReleaseAll() {
  // The module is told to forget the sink while both still exist.
  if (m_Status && m_StatusSet) m_Status->SetStatusRecord(nullptr);
  m_StatusSet = false;
  m_Segmenter.reset();
  m_Resampler.reset();
  // The copier was made with m_Exporter and must go before the module is released.
  m_Copier.reset();
  // The movie's entry for the module is cleared before the module's reference is given back, so it
  // does not point to a released object.
  if (m_Movie) SetMovieExportModule(m_Movie, nullptr);
  m_Picture.clear(), m_Picture2.clear(), m_Alpha1.clear(), m_Alpha2.clear(), m_Work1.clear(), m_Work2.clear();
  auto release = [](auto*& p) {
    if (p) p->Release();
    p = nullptr;
  };
  release(m_Status);
  release(m_Compressed);
  release(m_Still);
  release(m_Splitter);
  release(m_Settings);
  release(m_FrameBuffer);
  release(m_Parameter);
  release(m_Exporter);
  if (m_Sink) m_Sink->Release();
  m_Sink = nullptr;
  m_Target.clear();
}
