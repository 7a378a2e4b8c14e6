// The loader's entry points and the savers: which reader a file goes to, the
// media files that go to the model's opener, and the model's registration
// points for loading and saving.
#include <strings.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/files/Drives.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ProjectFileServices.h"
#include "project/names/SideFileNames.h"
#include "records/PlayListEntry.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectFiles.h"
#include "project/names/FileType.h"
#include "project/names/ProjectFileName.h"
#include "project/wave/WaveChunks.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/MixerServices.h"

namespace {

enum class ProjectFileKind { None, Movie, MediaProject };

// The kind of a project file: the first chunk of its "ZYLO" form; None for
// every other file, which is media.
ProjectFileKind ProjectFileKindOf(const char* path) {
  CRiffReader reader;
  if (reader.Open(path) != MMSYSERR_NOERROR) return ProjectFileKind::None;
  MMCKINFO form, ck;
  if (!reader.EnterForm(FORM_ZYLO, &form) || !reader.NextChunk(&form, &ck)) return ProjectFileKind::None;
  if (ck.ckid == RiffId("SVIP")) return ProjectFileKind::Movie;
  if (ck.ckid == RiffId("SHDP") || ck.ckid == RiffId("SRAP")) return ProjectFileKind::MediaProject;
  return ProjectFileKind::None;
}

bool IsKnownProjectTarget(const char* path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  return ProjectFileKindOf(path) == ProjectFileKind::MediaProject;
}

// A video's, a picture's or a title's own project, made from its media file.
bool IsProjectOfVisualMediaFile(const ProjektInfo* media) {
  return (media->pi_CreateFlags & KIND_VISUAL_TITLE) && !(media->pi_CreateFlags & PCF_FILES) &&
         !NamesMediaProjectFile(media);
}

// An HD project, or a media project whose file is a project file (a memory
// project loaded from one). A video's, a picture's or a title's project is
// its media file itself, which the movie names: it has no project file.
bool HasOwnProjectFile(const ProjektInfo* media) {
  if (media->pi_CreateFlags & PCF_FILES) return true;
  return HasProjektFile(media) && NamesMediaProjectFile(media);
}

int32_t SaveProjektService(ProjektInfo* projekt) {
  if (!projekt) return 0;
  if (projekt->pi_Type == PROJEKT_MOVIE) return SaveVirtualProject(projekt, kSaveMovieProjectReferences) ? 1 : 0;
  if (projekt->pi_Type != PROJEKT_MEDIA || !projekt->pi_FileName[0]) return 0;
  // A video's, a picture's or a title's project is its media file: an edit's
  // save writes nothing beside it (and leaves a file of that name alone), and
  // is done.
  if (IsProjectOfVisualMediaFile(projekt)) return 1;
  std::string path = MediaProjectFilePathOf(projekt);
  return SaveProjectFile(projekt, path.c_str(), 0, 0);
}

template <class F>
void ForEachMovieObject(ProjektInfo* movie, const F& f) {
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : ObjectsOf(track)) f(object);
  }
}

}  // namespace

namespace {

std::atomic<MediaFileOpener>& MediaFileOpenerSlot() {
  static std::atomic<MediaFileOpener> opener{nullptr};
  return opener;
}

MediaFileOpener CurrentMediaFileOpener() {
  MediaFileOpener opener = MediaFileOpenerSlot().load();
  return opener ? opener : &OpenMediaFileAsProjekt;
}

}  // namespace

MediaFileOpener SetMediaFileOpener(MediaFileOpener opener) {
  MediaFileOpener before = MediaFileOpenerSlot().exchange(opener);
  return before ? before : &OpenMediaFileAsProjekt;
}

ProjektInfo* LoadProjectFile(const char* path, int32_t mode, ProjektInfo* parent, uint32_t options,
                             uint32_t highOptions, int32_t streamOption, float bpm, const CFileType* type) {
  (void)streamOption;
  (void)bpm;
  if (!path || !*path) return nullptr;
  switch (ProjectFileKindOf(path)) {
    case ProjectFileKind::Movie: return LoadMovieFile(path, 1, 0, nullptr, 0);
    case ProjectFileKind::MediaProject:
      return LoadProjectFromFile(path, nullptr, 0, parent, 0, 0, 1, options, nullptr);
    case ProjectFileKind::None: break;
  }
  // A movie file that is no readable movie is not media either.
  if (CProjectFileName(path).IsMovieFile(0)) {
    if (IsQuietProjectLoad()) return nullptr;
    std::error_code ec;
    ShowProjectFileMessage(std::filesystem::exists(path, ec) ? kMsgUnknownFormat : kMsgCannotOpenFile, path);
    return nullptr;
  }
  // A wave of more than two channels becomes stereo media projects, one per
  // channel pair, made once: a second load finds the first pair again.
  CFileType ownType;
  if (!type) {
    ownType.SetFromPath(path);
    type = &ownType;
  }
  if (type->IsMultiChannelWave()) {
    std::vector<ProjektInfo*> split = CollectSplitProjekts(path);
    if (!split.empty()) return split.front();
    char folder[MAX_PATH] = {};
    GetProgramFolder(kFolderSampleData, nullptr, folder, sizeof(folder), 0);
    ProjektInfo* first = nullptr;
    int32_t count = 0;
    SplitMultichannelWave(&first, &count, parent, path, folder);
    return first;
  }
  (void)mode;
  // A quiet load opens the media file quietly too: a file that cannot be
  // read is left out without a requester.
  const uint32_t openFlags = MEDIA_OPEN_INSERTABLE_BY_TYPE | (IsQuietProjectLoad() ? MEDIA_OPEN_QUIET : 0u);
  return CurrentMediaFileOpener()(path, static_cast<int32_t>(options), parent, true, static_cast<int32_t>(highOptions),
                                  openFlags, -1);
}

bool IsMovieFileContent(const char* path) { return path && *path && ProjectFileKindOf(path) == ProjectFileKind::Movie; }

ProjektInfo* LoadProjectFileDefault(const char* path, const CFileType* type) {
  return LoadProjectFile(path, kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, type);
}

int32_t LoadProjectFileToSlot(ProjektInfo** slot, const char* path, int32_t mode, ProjektInfo* parent,
                              uint32_t options, uint32_t highOptions, int32_t streamOption, float bpm,
                              const CFileType* type) {
  ProjektInfo* projekt = LoadProjectFile(path, mode, parent, options, highOptions, streamOption, bpm, type);
  if (slot) *slot = projekt;
  return projekt ? 0 : static_cast<int32_t>(0x80004005u);
}

ProjektInfo* LoadProjectFromFile(const char* path, HMMIO file, int32_t switchValue, ProjektInfo* parent, int32_t a,
                                 int32_t b, int32_t c, uint32_t options, void* extra) {
  // The reader opens the path itself; a handle the caller holds stays theirs.
  (void)file;
  (void)switchValue;
  (void)a;
  (void)b;
  (void)c;
  (void)extra;
  if (!path || !*path) return nullptr;
  if (ProjectFileKindOf(path) == ProjectFileKind::Movie) return ReadMovieFile(path, options);
  return ReadMediaProjectFile(path, parent, options);
}

ProjektInfo* LoadMovieFile(const char* path, int32_t a, int32_t b, void* loadData, uint32_t options) {
  (void)a;
  (void)b;
  (void)loadData;
  if (!path || !*path) return nullptr;
  ProjektInfo* movie = ReadMovieFile(path, options);
  if (movie && (options & kLoadMovieFromDiscContent)) movie->pi_StateFlags |= PS_BACKUP_RESTORE;
  // A movie saved without its master object gets one, as a new movie has.
  AddMasterPlaceholderToLoadedMovie(movie);
  return movie;
}

int32_t SaveProjectFile(ProjektInfo* projekt, const char* path, int32_t a, int32_t b) {
  (void)a;
  (void)b;
  if (!projekt || projekt->pi_Type != PROJEKT_MEDIA || !path || !*path) return 0;
  // Only a project file (or a new one) is written over.
  if (!IsKnownProjectTarget(path) || !WriteMediaProjectFile(projekt, path)) {
    ShowProjectFileMessage(kMsgCannotSave, path);
    return 0;
  }
  return 1;
}

bool SaveVirtualProject(ProjektInfo* movie, int32_t mode) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !movie->pi_FileName[0]) return false;
  std::string folder = movie->pi_DirName;
  std::string path = ProjectFullPath(movie->pi_DirName, movie->pi_FileName);
  if (IsCDROMPath(folder.empty() ? path.c_str() : folder.c_str())) {
    ShowProjectFileMessage(kMsgCDROMPath, folder.empty() ? path.c_str() : folder.c_str());
    return false;
  }
  // The HD projects the movie uses first, so that the movie never names a
  // project file that is not written.
  bool ok = true;
  std::vector<ProjektInfo*> saved;
  ForEachMovieObject(movie, [&](PlayListEntry* object) {
    ProjektInfo* media = object->ple_SourceProjekt;
    if (!ok || !media || media->pi_Type != PROJEKT_MEDIA) return;
    // A MIDI project's events go to a MIDI file, never to a project file.
    if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_MIDI)) {
      ok = mixer::SaveMovieMidiProject(movie, media);
      return;
    }
    if (!HasOwnProjectFile(media)) return;
    for (ProjektInfo* done : saved)
      if (done == media) return;
    saved.push_back(media);
    if (SaveProjektService(media) != 1) ok = false;
  });
  if (!ok) return false;
  if (!WriteMovieFile(movie, path.c_str(), mode)) {
    ShowProjectFileMessage(kMsgCannotSave, path.c_str());
    return false;
  }
  // The change counter is the callers' (they reset it after a save they asked for).
  SetHasProjektFile(movie, true);
  return true;
}

void InstallProjectFileReaders() {
  ProjectFileServiceSlot().Update([](ProjectFileServices& files) {
    files.loadProjectFromFile = LoadProjectFromFile;
    files.readHDProjectField = ReadHDProjectField;
    files.readWaveExtraChunks = ReadWaveExtraChunks;
    files.makeBackupFileName = MakeBackupFileName;
    files.getAVDFileName = GetAVDFileName;
    files.readDspMarkerChunks = ReadDspMarkerChunks;
  });
}

void InstallProjectFileServices() {
  InstallWaveChunkServices();
  InstallProjectFileReaders();
  ProjectStoreServiceSlot().Update([](ProjectStoreServices& services) {
    services.loadProjectFile = LoadProjectFile;
    services.saveVirtualProject = SaveVirtualProject;
    services.saveProjekt = SaveProjektService;
  });
}
