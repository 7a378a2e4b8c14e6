// The one process-wide record of the program: the lists of loaded projects
// and the lists and values that other subsystems share through it.
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

#include "core/memory/MinList.h"
#include "core/system/WindowsVersion.h"
#include "platform/win/WinTypes.h"

constexpr int kProgramPathSize = 260;

// sb_RequestFlags: the record window opens for an audio CD file.
constexpr uint32_t SB_REQUEST_RECORD_WINDOW = 0x1;

struct ProgramBase {
  MinList sb_ProjektList;  // media projects (kind 1)
  int32_t sb_ProjektCount;
  void* sb_CurrentMediaProjekt;  // the media project the range display follows
  MinList sb_PLProjektList;  // movies (kind 2)
  int32_t sb_PLProjektCount;
  MinList sb_TempList;
  int32_t sb_TempCount;
  MinList sb_PageList;  // page entries of the sample pages
  int32_t sb_PageCount;
  int32_t sb_PageLimit;
  int32_t sb_PageClock;
  int32_t sb_StripHeight;
  MinList sb_PeakList[2];  // peak positions of the audio output
  int32_t sb_PeakCount[2];
  int32_t sb_PlaybackSampleRate;
  int32_t sb_WaveInDevices;
  int32_t sb_WaveOutDevices;
  MinList sb_VideoList[5];  // video painting and output frame caches
  int32_t sb_VideoCount[5];
  COLORREF sb_ObjectForeColors[32];
  COLORREF sb_ObjectBackColors[32];
  MinList sb_MouseList;  // storyboard mouse handling
  int32_t sb_MouseCount;
  int32_t sb_EditMode;  // the edit mode new movies take
  uint32_t sb_RequestFlags;  // SB_REQUEST_* bits
  char sb_DefaultProjektName[kProgramPathSize];
  int32_t sb_QueryResources;
  int32_t sb_ResourceCheckInterval;  // milliseconds
  MinList sb_WizardList;
  int32_t sb_WizardCount;
  MinList sb_StyleList;  // loaded video styles, kept until the main frame closes
  int32_t sb_StyleCount;
  int32_t sb_FullRedraw;
  int32_t sb_MonitorChanged;  // the engine renders the monitor's frame anew while set
  int32_t sb_nVideoRecorderState;
  int32_t sb_ExplorerInsert;
  int32_t sb_LayoutSize;
  char sb_ProgramFontName[100];
  int32_t sb_EpgRequestBusy;
  // Folders: the media folder, its temporary folder and the play session file.
  char sb_MediaDirectory[kProgramPathSize];
  char sb_TempDirectory[kProgramPathSize];
  char sb_PlaySessionFile[kProgramPathSize];
  int32_t sb_VideoCacheWidth;
  int32_t sb_VideoCacheHeight;
  void* sb_DatabaseHandler;  // CJXDBHandler
  OsVersionRecord sb_OsVersion;
};

// Null before InitProgramBase and after FreeProgramBase.
extern ProgramBase* SampleBase;

// The initial values of the program settings that InitProgramBase sets; the
// settings store reads each key of the profile with these as its defaults.
struct InitialProgramSettings {
  int32_t studioBuffer = 0;             // "Factors" "StudioBuffer"
  int32_t maxWaveLen = 0;               // "Factors" "MaxWaveLen"
  int32_t cdImportDriveIndex = 0;
  int32_t alwaysSnapToFrames = 0;       // "Special"
  int32_t gridFlags = 0;
  int32_t recordSamplingRate = 0;       // "Record" "Samplingrate"
  double syncFX = 0;                    // "Sync" "SyncFX"
  int32_t syncSMPTEType = 0;
  int32_t timeWindowFont = 0;           // "Colors"
  int32_t timeWindowFlags = 0;
  int32_t ftpSavePasswd = 0;            // "FtpSites" "SavePasswd"
  int32_t trackNumber = 0;              // "Project"
  int32_t volume = 0;
  char name[kProgramPathSize] = {};
  char path[kProgramPathSize] = {};
  int32_t autoSaveActive = 0;
  int32_t autoSaveOverwrite = 0;
  int32_t useCustomSettings = 0;
  double frameRate = 0;
  int32_t sampleRate = 0;
  int32_t playLoop = 0;
  int32_t drawMode = 0;
  int32_t videoCacheWidth = 0;          // "VideoCache"
  int32_t videoCacheHeight = 0;
  int32_t videoRenderStretchThreshold = 0;  // "Video Settings"
  int32_t antiCroppingShowFrame = 0;
  int32_t antiCroppingPercent[4] = {};  // left, top, right, bottom
  int32_t previewTransitions = 0;
  uint32_t veFlags = 0;
  int32_t dynamicFrameCacheSize = 0;    // "Video"
  int32_t dvbMaxFrameCaches = 0;
  int32_t dvbNumberOfPreLoadFrames = 0;
  int32_t dvbStudioBuffer = 0;
  int32_t dvbPlayBufferNumber = 0;
  int32_t dvbPreBufferMillis = 0;
  int32_t dvbPreBufferSizeInBytes = 0;
  int32_t backupMPGHeaderBeforeDP4Patch = 0;
  int32_t useMultiMediaTimerForVideoPlayback = 0;
  // "Paths"
  char vipDirectory[kProgramPathSize] = {};
  char exportDirectory[kProgramPathSize] = {};
  char takeDirectory[kProgramPathSize] = {};
  char userImportDirectory[3][kProgramPathSize] = {};
  char hdDirectory[kProgramPathSize] = {};
  char importDirectory1[kProgramPathSize] = {};
  uint32_t flags3 = 0;                  // "Factors" "Flags3"
  uint32_t flags = 0;                   // "Factors" "Flags": bit 0 auto scroll
  // Values without a key of their own.
  int32_t undoDepth = 0;
  uint32_t viewModeFlags[2] = {};
  int32_t movieWidth = 0;
  int32_t movieHeight = 0;
  double movieAspect = 0;
  int32_t audioSampleFormat = 0;        // 2: 32-bit float, 1: 16-bit integer
};
extern InitialProgramSettings InitialSettings;

// The services of other subsystems that the program base calls. Each
// subsystem fills its member at start-up; an empty member does what the
// program does without that subsystem.
struct ProgramBaseServices {
  // Sample pages: appends one page entry to the page list; false when it
  // cannot be made. Frees one entry taken off the list. Empty members mean
  // the sample pages' own entries.
  bool (*createPageEntry)(ProgramBase* base) = nullptr;
  void (*freePageEntry)(MinNode* entry) = nullptr;
  // Application shell: the program font name from the font library.
  void (*initProgramFontName)(ProgramBase* base) = nullptr;
  // Application shell: the height of the storyboard window, -1 when the main
  // window's layout has none.
  int32_t (*storyboardWindowHeight)() = nullptr;
  // Application shell: whether the user's country uses the NTSC standard.
  bool (*isNtscCountry)() = nullptr;
  // Media database: the handler, made and deleted with the program base.
  void* (*createDatabaseHandler)() = nullptr;
  void (*deleteDatabaseHandler)(void* handler) = nullptr;
  // Arrangement model: the layout track counts and the pools of its records.
  void (*initLayoutTrackCounts)() = nullptr;
  void (*trimModelPools)() = nullptr;
  // Start-up monitor: one step's text.
  void (*processMonitorMessage)(const char* text, const char* source, long line) = nullptr;
  // Sound devices.
  int32_t (*waveInDeviceCount)() = nullptr;
  int32_t (*waveOutDeviceCount)() = nullptr;
  // The program's folder (with a trailing "/"), where "My Audio Video/" lives.
  const char* (*programFolder)() = nullptr;
};
ServiceSlot<ProgramBaseServices>& ProgramBaseServiceSlot();
ProgramBaseServices SetProgramBaseServices(const ProgramBaseServices& services);
// The installed country answer: false without the digital TV's service.
bool ProgramBaseIsNtscCountry();

// 1 on success, 0 when the record or a page entry cannot be made.
int32_t InitProgramBase();
void FreeProgramBase();
// Frees one page entry taken off sb_PageList, the way the installed page
// services made it.
void FreeProgramPageEntry(MinNode* entry);
