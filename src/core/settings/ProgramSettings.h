// The program's settings record: every program-wide setting that the store
// reads from the program INI at start-up and writes back at exit, besides
// the values other libraries already read from InitialSettings
// (core/memory/ProgramBase.h), which the store reads and writes in place.
// Fields are named after their INI keys; the rest of the program reads and
// writes them directly, on the user-interface thread.
#pragma once

#include "core/memory/ProgramBase.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int kSettingsTextSize = 1024;
constexpr int kCmgNameSize = 32;

// One chapter marker generator record (64 bytes in the original layout).
struct ChapterMarkerSettings {
  int32_t option = 0;
  int32_t scanTrack = 0;
  int32_t interval = 0;
  int32_t numMarkers = 0;
  int32_t useRange = 0;
  int32_t removeOld = 0;
  int32_t cutObjectsAtMarkers = 0;
  int32_t nameOption = 0;
  char defName[kCmgNameSize] = {};
};
constexpr int kChapterMarkerUser = 1;
constexpr int kChapterMarkerAutoBurn = 3;

// A GUID as the DirectSound driver keys store it.
struct SettingsGuid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};

// The draw-mode table: flag word and value per draw mode 0 to 3.
struct DrawModeEntry {
  uint32_t flags = 0;
  int32_t value = 0;
};
constexpr uint32_t kDrawModeStoryboard = 0x100;

struct ProgramSettingsRecord {
  // Flag words ("Factors", "Special", "Video Settings"); Flags, Flags3 and
  // VEFlags live in InitialSettings.
  uint32_t Flags2 = 0;
  uint32_t Flags4 = 0;
  uint32_t Flags4NoDSP = 0;
  uint32_t Flags6 = 0;
  uint32_t ExportVEFlags = 0;

  DrawModeEntry DrawModes[4];
  int32_t MouseMode = 2;
  int32_t CurrentMouseMode = 2;

  // "Factors"
  int32_t PlayBufferSize = 0;  // the current play buffer size, from StudioBuffer
  int32_t StudioBufferDirectSound = 0;
  int32_t PlayBufferNumber = 0;
  int32_t TestBuffer1 = 0;
  int32_t TestBuffer2 = 0;
  int32_t SmallMixerWindow[4] = {-1, -1, -1, -1};  // left, top, right, bottom
  int32_t TrimEditorWindow[4] = {-1, -1, -1, -1};
  int32_t TransportWindow[4] = {-1, -1, 100, 200};

  // "Special"
  int32_t PlayDevice = 0;
  int32_t MidiPlayDevice = 0;
  int32_t RecordDevice = 0;
  int32_t ExternAVIEncoderOn = 0;
  int32_t ShowAllFilesInExplorer = 0;
  int32_t UseWaveFormatQuery = 1;
  // The ring of a recording: frames per buffer and buffers (at most 10).
  int32_t RecordBufferFrames = 8192;
  int32_t RecordBufferCount = 4;
  // A take's crossfade with the movie (ms) and where a take starts when
  // playback ran while recording (samples).
  int32_t TakeCrossfadeMs = 100;
  int32_t RecordOffset = 0;
  int32_t DebugMarkFrames = 0;
  int32_t MemCpyIndex = -1;

  // Installation texts (install.cfg).
  char ProgramText[kSettingsTextSize] = {};
  char RegKey[kSettingsTextSize] = {};
  char ProgName[kSettingsTextSize] = {};

  // Companion programs.
  char PhotoEditorPath[MAX_PATH] = {};  // also "Paths"/"ExternalProgramName1"
  char CoverEditorPath[MAX_PATH] = {};
  char MusicEditorPath[MAX_PATH] = {};  // also "Paths"/"ExternalProgramName2"
  char JukeboxPath[MAX_PATH] = {};
  char CompanionPaths[4][MAX_PATH] = {};

  // "Paths" (ImportDirectory1, ExportDirectory, VipDirectory, HDDirectory,
  // TakeDirectory and UserImportDirectory1-3 live in InitialSettings).
  char ImportDirectory2[MAX_PATH] = {};
  char ImportDirectory3[MAX_PATH] = {};
  char AlternateImportDirectory[MAX_PATH] = {};
  char TempDirectory[MAX_PATH] = {};
  char AFXDirectory[MAX_PATH] = {};
  char MorvellFXDirectory[MAX_PATH] = {};
  char DefaultPresetDirectory[MAX_PATH] = {};
  char IFXDirectory[MAX_PATH] = {};
  char TitleDirectory[MAX_PATH] = {};
  char SlideDirectory[MAX_PATH] = {};
  char BorderDirectory[MAX_PATH] = {};
  char VisualsDirectory[MAX_PATH] = {};
  char StyleDirectory[MAX_PATH] = {};
  char AudioDirectoryForStyles[MAX_PATH] = {};
  char InternetDirectory[MAX_PATH] = {};
  char SoundPoolHDDirectory[MAX_PATH] = {};
  char SoundPoolCurrentDirectory[MAX_PATH] = {};
  char AltHDDirectory[MAX_PATH] = {};
  char ExternAVIEncoderPath[MAX_PATH] = {};
  char TransitionSeriesDirectory[MAX_PATH] = {};  // "3DTransitionSeriesDirectory"
  char DownloadDirectory[MAX_PATH] = {};
  char OclLastDownloadDirectory[MAX_PATH] = {};  // "OCL"/"LastDownloadDirectory"
  char RubberPresets[MAX_PATH] = {};
  std::vector<std::string> RecentFolders;  // of the file format dialog, at most 16
  char CaptureDirectory[MAX_PATH] = {};
  char MyTVPath[MAX_PATH] = {};
  char MyEPGPath[MAX_PATH] = {};

  // "FtpSites" (SavePasswd lives in InitialSettings).
  char FtpSite[4][MAX_PATH] = {};

  // "Mixer"
  int32_t MixerLeft = 353;
  int32_t MixerTop = 130;

  // "Project"
  int32_t DefaultSlideLength = 10;
  int32_t AutoSaveInterval = 10;
  int32_t HideControlsWithTimer = 1;
  int32_t HideControlsTimeOut = 5;
  int32_t NewProjDlgFlags = 0;

  // "Colors"
  int32_t RubberBands = 0xFFFF;
  int32_t PanoramaRubberBands = 0xFFFF00;
  uint32_t TimeWindowBack = 0xC0C0C0;

  // "Record"
  int32_t RecordHD = 0;
  int32_t RecordMono = 2;

  // "DS-Treiber GUID": the DirectSound driver.
  SettingsGuid DSDriverGuid;
  char DSDriverName[MAX_PATH] = {};

  // "Display Resources"
  int32_t GdiResourceWarningPoint = 25;
  int32_t UserResourceWarningPoint = 25;
  int32_t ShowResourceWarning = 1;

  // "Commercial Search Settings"
  int32_t CommercialCut = 2;
  int32_t CommercialSearchRange = 0;
  int32_t CommercialBlackStripes = 1;
  float CommercialThreshold = 35.0f;

  // "Video"
  int32_t VideoOptimizationMode = 4;
  int32_t VideoOptimizationModeCapture = 4;
  int32_t VideoOptimizationModeMRC = 4;
  int32_t VideoOptimizationModeFullscreen = 2;
  int32_t VideoOutput = 2;
  int32_t UseVBIWaitForVideoPlayback = 0;
  int32_t KeepAspRatioForVideoMonitor = 1;
  int32_t VideoMonitorMaximized = 0;
  int32_t DDrawShowControlsForMaximized = 1;
  int32_t DDrawStretchForMaximized = 1;
  int32_t AllowUserNamesForExtractedAudio = 0;
  int32_t UseDynamicFrameCache = 0;
  int32_t MaxFrameCaches = 0;
  int32_t NumberOfPreLoadFrames = 0;
  int32_t NumberOfReLoadFrames = 0;
  int32_t CursorDrawMode = 0;
  int32_t InFrameBlockSize = 0;
  int32_t UseDynamicInFrameCache = 0;
  int32_t NoUseDynamicFrameCacheMemoryManagement = 1;
  int32_t MaxFileSizeInMegaByte = 0;
  ChapterMarkerSettings ChapterMarkers[2];  // "User", "AutoBurn"

  // "Video Settings"
  int32_t BouncingPrecision = 1;
  int32_t RealtimePrecision = 1;
  int32_t ActiveChannelFromLastSession = 0;
  int32_t VidRecFlags = 160;
  int32_t VidRecStretchFlags = 0;
  int32_t SuspendMode = 0;
  int32_t RecordEndTimeCorrection = 0;
  int32_t VidRecVideoMonitor[4] = {-1, -1, -1, -1};  // height, width, x, y
  int32_t VidRecDefaultFotoLen = 5;
  int32_t VidRecFotoTransition = 1;
  int32_t VidRecFotoQuality = 0;
  int32_t VidRecMusicSuffle = 0;
  int32_t VidRecVideosUseSmartPreview = 0;
  int32_t VidRecMCStartMode = 0;
  char VidRecMCDefaultFotosPath[MAX_PATH] = {};
  char VidRecMCDefaultVideoPath[MAX_PATH] = {};
  char VidRecMCDefaultMusicPath[MAX_PATH] = {};
  char VidRecMCLastFotosPath[MAX_PATH] = {};
  char VidRecMCLastVideoPath[MAX_PATH] = {};
  char VidRecMCLastMusicPath[MAX_PATH] = {};

  // "VideoCapture"
  int32_t CaptureOptionFlags = 5;
  int32_t DirectBurnTypeSetting = 0;
  int32_t QX150 = 0;

  // "OCL"
  char PreferredAudioFormat[MAX_PATH] = {};
  char PreferredVideoFormat[MAX_PATH] = {};
  char PreferredBitmapFormat[MAX_PATH] = {};
  char OclLastSearchString[MAX_PATH] = {};
  char LastDatRestriction[16] = {};
  char LastSearchRootID[64] = {};
  int32_t EnableMonitoring = 0;
  int32_t LastSearchLogicalConnection = 1;
  int32_t TakeFiles = 0;

  // "ContentPath": videos, audio, pictures.
  char ContentPath[3][MAX_PATH] = {};
  char RecentFolderPath[MAX_PATH] = {};

  // Small sections.
  int32_t IplErrMode = 0;
  int32_t InstallErrHandler = 0;
  char RestoreDirectory[MAX_PATH] = {};
  int32_t RestoreOnlyBMP = 0;
  char FileSearchString[MAX_PATH] = {};
  char FileSearchPath[MAX_PATH] = {};
  int32_t FileSearchFlags = 1;
  int32_t FileSearchLSL = 0;
  int32_t FileSearchUSL = 0;
  int32_t FileSearchLTL[2] = {};  // high, low
  int32_t FileSearchUTL[2] = {};
  int32_t FileSearchTimeLimitOn = 0;
  int32_t SaveLayout = 0;
  // The work screen the program starts in: the record screen (0) unless a
  // saved one says otherwise.
  int32_t InitialTab = 0;
  int32_t MediaTypeMedium = 2884;
  int32_t PreviewParameter[3] = {3, 1, 1};
  int32_t DefSettings = 1;
  int32_t UseKatmai = 1;
  int32_t ProcessorSpeed = 0;
  int32_t UpdateProcessorSpeed = 1;
  int32_t Force1024Design = 0;
  int32_t MaxMRU = 4;
  int32_t ThreadedArrangerHandlingFlags = 15;
  int32_t ThreadedArrangerHandlingPriority[2] = {-1, -15};
  int32_t DrawModeArranger = 0;
  int32_t NoSubsampleStreamsIndex = 0;
  int32_t GetLastTrakoId = 34663;
  int32_t TrakoExtended = 0;
  char MixerSkin[MAX_PATH] = {};
  int32_t MixerSkinAvailable = 0;
  int32_t DeletePardoData = 0;
  // Whether every command line of the outside TV application is logged.
  int32_t ZentavioLog = 0;
  // Where the outside guide library fetches its XMLTV document.
  char EpgGuideAddress[MAX_PATH] = {};
  int32_t RepresentingFlags = 3;
  std::vector<std::string> NewsItems;
  int32_t NewsFeedSettings = 0;

  // Video output mode settings by name ("VideoOptiMode").
  std::map<std::string, std::string> VideoModeSettings;
};

// The record of the running program.
extern ProgramSettingsRecord ProgramSettings;

// Sets or clears bits of the setting word Flags2.
inline void SetProgramFlags2(uint32_t bits, bool on) {
  if (on)
    ProgramSettings.Flags2 |= bits;
  else
    ProgramSettings.Flags2 &= ~bits;
}
// The sample rate of new movies ("Project" "SampleRate"); 48000 before the
// settings give one.
inline int32_t NewMovieSampleRate() { return InitialSettings.sampleRate > 0 ? InitialSettings.sampleRate : 48000; }
// Whether the views follow a marker that leaves them (bit 0 of "Factors" "Flags").
inline bool AutoScrollOn() { return (InitialSettings.flags & 0x1) != 0; }
// "Special"/"PlayWhileRecord": kept outside the record.
extern int32_t PlayWhileRecord;
