#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/memory/DitherTable.h"
#include "core/memory/TypedMemory.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "platform/win/Folders.h"

ProgramBase* SampleBase = nullptr;
InitialProgramSettings InitialSettings;

namespace {

ProgramBaseServices CurrentProgramBaseServices() { return ProgramBaseServiceSlot().Get(); }

// What Windows kept beside the executable lives in the home folder.
std::string ProgramBaseDefaultFolder() {
  std::string folder = JxHomeDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Copies a path only when it fits whole; a cut path would name another folder.
void SetProgramBasePath(char (&target)[kProgramPathSize], const std::string& path) {
  if (path.size() < kProgramPathSize)
    std::memcpy(target, path.c_str(), path.size() + 1);
  else
    target[0] = '\0';
}

void ProgramBaseMonitorStep(const ProgramBaseServices& services, const char* text, long line) {
  if (services.processMonitorMessage) services.processMonitorMessage(text, "PRIM", line);
}

void SetInitialProgramSettings(const ProgramBase& base, const ProgramBaseServices& services) {
  InitialProgramSettings s;
  bool ntsc = services.isNtscCountry && services.isNtscCountry();
  s.studioBuffer = 32768;
  s.maxWaveLen = 2097152;
  s.cdImportDriveIndex = 0;
  s.alwaysSnapToFrames = 1;
  s.gridFlags = 0;
  s.recordSamplingRate = 2;
  s.syncFX = 1.0;
  s.syncSMPTEType = 4;
  s.timeWindowFont = 255;
  s.timeWindowFlags = 18;
  s.ftpSavePasswd = 0;
  s.trackNumber = 2;
  s.volume = 0;
  std::memcpy(s.name, base.sb_DefaultProjektName, sizeof s.name);
  std::memcpy(s.path, base.sb_MediaDirectory, sizeof s.path);
  s.autoSaveActive = 1;
  s.autoSaveOverwrite = 0;
  s.useCustomSettings = 1;
  s.frameRate = ntsc ? 30000.0 / 1001.0 : 25.0;
  s.sampleRate = 48000;
  s.playLoop = 1;
  s.drawMode = 1;
  s.videoCacheWidth = base.sb_VideoCacheWidth;
  s.videoCacheHeight = base.sb_VideoCacheHeight;
  s.previewTransitions = 1;
  s.veFlags = 0x10000007;
  s.dynamicFrameCacheSize = 2;
  s.dvbMaxFrameCaches = 10;
  s.dvbNumberOfPreLoadFrames = 10;
  s.dvbStudioBuffer = 6000;
  s.dvbPlayBufferNumber = 4;
  s.dvbPreBufferMillis = 0;
  s.dvbPreBufferSizeInBytes = 500000;
  for (char* folder : {s.vipDirectory, s.exportDirectory, s.takeDirectory, s.userImportDirectory[0],
                       s.userImportDirectory[1], s.userImportDirectory[2]})
    std::memcpy(folder, base.sb_MediaDirectory, kProgramPathSize);
  // Movies and exports are the user's own files: they start in the documents
  // folder, where a person looks for them (the working data stays here).
  const std::string documents = GetUserDocumentsFolder();
  if (!documents.empty() && documents.size() < kProgramPathSize)
    for (char* folder : {s.path, s.vipDirectory, s.exportDirectory})
      std::snprintf(folder, kProgramPathSize, "%s", documents.c_str());
  std::memcpy(s.hdDirectory, base.sb_TempDirectory, kProgramPathSize);
  std::memcpy(s.importDirectory1, base.sb_TempDirectory, kProgramPathSize);
  s.flags3 = 0x40;
  s.flags = 0x1;
  s.undoDepth = 10;
  s.viewModeFlags[0] = 0x53;
  s.viewModeFlags[1] = 2;
  s.movieWidth = 720;
  s.movieHeight = ntsc ? 480 : 576;
  s.movieAspect = 4.0 / 3.0;
  s.audioSampleFormat = 2;
  InitialSettings = s;
  SyncSMPTEType = s.syncSMPTEType;
}

}  // namespace

namespace {

// The program base's own page entries, unless a test puts others in place.
bool ProgramBaseCreatePage(ProgramBase*) { return CreatePageEntry(0) != nullptr; }
void ProgramBaseFreePage(MinNode* entry) { FreePageEntry(reinterpret_cast<PageEntry*>(entry)); }

}  // namespace

ServiceSlot<ProgramBaseServices>& ProgramBaseServiceSlot() {
  static ServiceSlot<ProgramBaseServices> slot;
  return slot;
}

ProgramBaseServices SetProgramBaseServices(const ProgramBaseServices& services) {
  return ProgramBaseServiceSlot().Exchange(services);
}

bool ProgramBaseIsNtscCountry() {
  ProgramBaseServices services = CurrentProgramBaseServices();
  return services.isNtscCountry && services.isNtscCountry();
}

int32_t InitProgramBase() {
  ProgramBaseServices services = CurrentProgramBaseServices();
  KeepLargeBlocksInHeap();
  SampleBase = nullptr;
  auto* base = static_cast<ProgramBase*>(AllocTypedMemory(sizeof(ProgramBase), MEMTYPE_BASE));
  if (!base) return 0;

  InitList(&base->sb_ProjektList, &base->sb_ProjektCount);
  InitList(&base->sb_PLProjektList, &base->sb_PLProjektCount);
  InitList(&base->sb_TempList, &base->sb_TempCount);
  InitList(&base->sb_PageList, &base->sb_PageCount);
  base->sb_PageLimit = kSamplePageLimit;
  base->sb_PageClock = 0;
  base->sb_StripHeight = 22;
  for (int i = 0; i < 2; ++i) InitList(&base->sb_PeakList[i], &base->sb_PeakCount[i]);
  base->sb_PlaybackSampleRate = 44100;
  base->sb_WaveInDevices = services.waveInDeviceCount ? services.waveInDeviceCount() : 0;
  base->sb_WaveOutDevices = services.waveOutDeviceCount ? services.waveOutDeviceCount() : 0;
  for (int i = 0; i < 5; ++i) InitList(&base->sb_VideoList[i], &base->sb_VideoCount[i]);
  for (int i = 0; i < 32; ++i) base->sb_ObjectForeColors[i] = base->sb_ObjectBackColors[i] = 0xFFFFFFFFu;
  InitList(&base->sb_MouseList, &base->sb_MouseCount);
  base->sb_EditMode = 2;
  base->sb_RequestFlags = 0;
  std::snprintf(base->sb_DefaultProjektName, sizeof base->sb_DefaultProjektName, "%s",
                GetResStringOrDefault(3478, "New"));
  base->sb_QueryResources = 1;
  base->sb_ResourceCheckInterval = 1000;
  InitList(&base->sb_WizardList, &base->sb_WizardCount);
  InitList(&base->sb_StyleList, &base->sb_StyleCount);

  ProgramBaseMonitorStep(services, "Initializing Korva fonts...", 3475);
  if (services.initProgramFontName) services.initProgramFontName(base);
  ProgramBaseMonitorStep(services, "RunningOnWindows_dot_NET_Server", 3488);
  ReadOsVersion(&base->sb_OsVersion);

  SampleBase = base;

  std::string programFolder = services.programFolder ? services.programFolder() : ProgramBaseDefaultFolder();
  std::string mediaFolder = programFolder + "My Audio Video/";
  SetProgramBasePath(base->sb_MediaDirectory, mediaFolder);
  SetProgramBasePath(base->sb_TempDirectory, mediaFolder + "AudioTemp/");
  SetProgramBasePath(base->sb_PlaySessionFile, programFolder + "HDP/PlaySession.wav");

  int32_t storyboardHeight = services.storyboardWindowHeight ? services.storyboardWindowHeight() : -1;
  base->sb_VideoCacheWidth = static_cast<int32_t>(0x80000000u);
  base->sb_VideoCacheHeight = storyboardHeight >= 0 ? storyboardHeight : 72;

  auto createPage = services.createPageEntry ? services.createPageEntry : &ProgramBaseCreatePage;
  for (int i = 0; i < 2; ++i)
    if (!createPage(base)) return 0;

  SetInitialProgramSettings(*base, services);
  BuildDitherTable();
  base->sb_DatabaseHandler = services.createDatabaseHandler ? services.createDatabaseHandler() : nullptr;

  ProgramBaseMonitorStep(services, "Initializing vip templates...", 3784);
  if (services.initLayoutTrackCounts) services.initLayoutTrackCounts();
  return 1;
}

void FreeProgramPageEntry(MinNode* entry) {
  if (!entry) return;
  ProgramBaseServices services = CurrentProgramBaseServices();
  (services.freePageEntry ? services.freePageEntry : &ProgramBaseFreePage)(entry);
}

void FreeProgramBase() {
  ProgramBaseServices services = CurrentProgramBaseServices();
  if (SampleBase && SampleBase->sb_DatabaseHandler) {
    if (services.deleteDatabaseHandler) services.deleteDatabaseHandler(SampleBase->sb_DatabaseHandler);
    SampleBase->sb_DatabaseHandler = nullptr;
  }
  if (services.trimModelPools) services.trimModelPools();
  if (!SampleBase) return;
  while (MinNode* entry = RemHead(&SampleBase->sb_PageList, &SampleBase->sb_PageCount))
    (services.freePageEntry ? services.freePageEntry : &ProgramBaseFreePage)(entry);
  FreeTypedMemory(SampleBase, sizeof(ProgramBase), MEMTYPE_BASE);
  SampleBase = nullptr;
}
