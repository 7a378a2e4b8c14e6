/*
 * Opens sound, picture, title, MIDI and video files as media projects, fits them to a movie's
 * tempo, key and rate, and manages the clipboard and noise sample projects. Sound takes one of two
 * ways: LoadSoundIntoMediaProjekt builds a track that reads the file where it lies, while
 * LoadSampleFile loads the data into a project held in memory or in a new file and then adapts it
 * to the movie. Both take bits, rate and length from the global IFIRecord, which must describe the
 * current file by then. Decoding, streams and processing come from optional insert services, and
 * lookups walk the lists in SampleBase.
 */
#include "model/media/MediaProjekts.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "core/files/Drives.h"
#include "core/files/FileHandles.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "model/media/ProjectFileServices.h"
#include "platform/win/Folders.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/SampleData.h"
#include "model/media/WaveformOverview.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Objects.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/objects/TrackObjectLists.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

namespace {

// The start value has 0x80 set and 0x40 and 0x100 clear: long samples are adapted, short ones
// count as loops, and loops are adapted by stored factors instead of being processed.
uint32_t g_mediaFlags4 = 0xEA0;

constexpr uint32_t kFlagsNoTempoAdaption = 0x800000;
constexpr uint32_t kFlagsNoKeyAdaption = 0x1000000;
constexpr uint32_t kFlags4ShortNoLoop = 0x40;
constexpr uint32_t kFlags4LongSamples = 0x80;
constexpr uint32_t kFlags4ProcessLoops = 0x100;
constexpr uint32_t kTsAlgoAdapted = 0x400;
constexpr int32_t kStillSeconds = 5;

bool MediaFileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MediaSplit(const char* path, char* folder, char* name) {
  folder[0] = name[0] = 0;
  SplitFolderAndFileName(path, folder, name);
}

// A rate of 0 keeps the pi_Periods the project already has; LoadSampleFileAsProjekt relies on
// this.
void MediaSetViews(ProjektInfo* projekt, int32_t rate) {
  projekt->pi_ViewCount = 1;
  projekt->pi_ActiveView = 0;
  projekt->pi_GridSwitch = 0;
  if (rate > 0) projekt->pi_Periods = rate;
  views::InitProjektViewGeometry(projekt);
}

// OpenWaveAsMediaProjekt finds an already loaded file by pi_SourceFileName, so that field has to
// keep the path exactly as it was opened.
void MediaSetOrigin(ProjektInfo* projekt, const char* path) {
  SafeStrCopy(projekt->pi_SourceFileName, path, kProjektPathSize);
  SafeStrCopy(projekt->pi_OriginalFileNameForHDP, path, kProjektPathSize);
}

// A media project whose one track reads the file where it lies: a wave's
// own data, or a decoding reader's output. The track is opened from the
// file's real path, whatever the case of its extension.
ProjektInfo* MediaProjektOnFile(NewProjektParams* params, const char* path, uint32_t createFlags, bool report) {
  // The count is set to 0 for the call so that CreateProjekt makes no track of its own, then
  // restored because the parameters belong to the caller. The one track is made below from the
  // real path.
  int32_t tracks = params->npp_TrackCount;
  params->npp_TrackCount = 0;
  ProjektInfo* projekt = CreateProjekt(params, createFlags | CPF_NO_OVERVIEWS);
  params->npp_TrackCount = tracks;
  if (!projekt) return nullptr;
  SampleInfo* track = CreateSample(projekt, &params->npp_Sample, path, report);
  if (!track) {
    // Set before the delete, so the project is already marked as not owning the user's file when
    // it is torn down.
    projekt->pi_Flags |= PF_FILES_NOT_OWN;
    DeleteProjekt(projekt);
    return nullptr;
  }
  AddTail(&projekt->pi_SampleInfoList, &track->si_MinNode, &projekt->pi_SampleInfos);
  track->si_SampleRate = projekt->pi_Periods;
  SetTrackIndex(track, 0, false);
  // The user's file is read, never rewritten: no header is written back.
  projekt->pi_StateFlags |= PS_NO_WAVE_HEADER;
  projekt->pi_Flags |= PF_FILES_NOT_OWN;
  return projekt;
}

// Bytes per frame with fallbacks of 2 bytes and one channel, so the divisor is never 0: 352800
// bytes of 16-bit stereo give 88200 frames. Unlike GetIFILengthByType it leaves the record
// unchanged.
int64_t MediaDecodedFrames() {
  int64_t unit = int64_t{IFIRecord.ifi_BytesPerSample > 0 ? IFIRecord.ifi_BytesPerSample : 2} *
                 (IFIRecord.ifi_Channels > 0 ? IFIRecord.ifi_Channels : 1);
  return IFIRecord.ifi_Length / unit;
}

int32_t MediaKeyOffset(const ProjektInfo* projekt) { return projekt ? projekt->pi_KeyOffset : 0; }

// Answers null when no processing service is installed, and the callers then go on with the
// project they already have.
ProjektInfo* MediaProcess(ProjektInfo* movie, ProjektInfo* source, int32_t command, float factor, int32_t rate) {
  const InsertServices& services = GetInsertServices();
  return services.processMediaProjekt ? services.processMediaProjekt(movie, source, command, factor, rate) : nullptr;
}

}  // namespace

uint32_t GetMediaFlags4() { return g_mediaFlags4; }
void SetMediaFlags4(uint32_t flags) { g_mediaFlags4 = flags; }

int32_t IsMediaProjektUsedInProjekt(ProjektInfo* projekt, const ProjektInfo* media) {
  if (!projekt || !media) return 0;
  for (PlayListEntry* object : MovieObjectsOf(projekt))
    if (object->ple_SourceProjekt == media) return 1;
  return 0;
}

// Does nothing for a project that is not a media project. Each movie with at least one object on
// this media is redrawn once, however many such objects it holds.
void RefreshProjektsUsingMediaProjekt(ProjektInfo* media, bool markChanged) {
  if (!media || media->pi_Type != PROJEKT_MEDIA || !SampleBase) return;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    if (!IsMediaProjektUsedInProjekt(movie, media)) continue;
    views::RedrawProjektViews(movie, 1);
    if (markChanged) IncProjektChangeCount(movie);
  }
}

// Compares the bare file name without its folder and ignores case. With both lists asked for, a
// media project wins over a movie of the same name.
ProjektInfo* FindProjektByFileName(const char* fileName, uint32_t lists) {
  if (!fileName || !SampleBase) return nullptr;
  if (lists & PROJEKT_LIST_MEDIA)
    for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList))
      if (strcasecmp(media->pi_FileName, fileName) == 0) return media;
  if (lists & PROJEKT_LIST_MOVIES)
    for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList))
      if (strcasecmp(movie->pi_FileName, fileName) == 0) return movie;
  return nullptr;
}

// Takes a name with an optional folder or, when `fileName` is null, a whole path in `folder` that
// is split here. Without a folder, the first project of that name matches wherever it lies.
ProjektInfo* FindMediaProjektByPath(const char* fileName, const char* folder) {
  if (!SampleBase) return nullptr;
  char name[kProjektPathSize] = {};
  char dir[kProjektPathSize] = {};
  if (fileName) {
    SafeStrCopy(name, fileName, sizeof(name));
    if (folder) SafeStrCopy(dir, folder, sizeof(dir));
  } else if (folder) {
    MediaSplit(folder, dir, name);
  }
  if (!name[0]) return nullptr;
  if (dir[0]) AppendCharIfMissing(dir, sizeof(dir), '/');
  for (int pass = 0; pass < 2; ++pass) {
    for (ProjektInfo* projekt : ProjektsIn(&SampleBase->sb_ProjektList)) {
      if (strcasecmp(projekt->pi_FileName, name) != 0) continue;
      // The stored folder is changed in place to end in a slash, so that both sides of the
      // comparison have the same form.
      if (projekt->pi_DirName[0]) AppendCharIfMissing(projekt->pi_DirName, kProjektPathSize, '/');
      if (!dir[0] || strcasecmp(projekt->pi_DirName, dir) == 0) return projekt;
    }
    // Projects made from waves carry the .HDP extension, so song.WAV is looked for a second time
    // as song.HDP. Other names get one pass.
    if (pass == 0 && HasFileExtension(name, ".WAV")) SetExtensionHDP(name, true);
    else break;
  }
  return nullptr;
}

// Answers the first match in track order, both ends included. Objects whose source has key variant
// -1 are passed over, so null does not mean that nothing lies at that time.
PlayListEntry* FindSourceObjectAtTime(ProjektInfo* movie, int32_t time) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return nullptr;
  for (SampleInfo* track : TracksOf(movie)) {
    // Refreshes the overlap ranges before ple_TempEndZeit is read below; the later of the two ends
    // counts.
    views::UpdateObjectOverlapRanges(movie, track);
    for (PlayListEntry* o : ObjectsOf(track)) {
      int32_t end = o->ple_TempEndZeit > o->ple_EndZeit ? o->ple_TempEndZeit : o->ple_EndZeit;
      if (o->ple_StartZeit <= time && time <= end && o->ple_SourceProjekt &&
          o->ple_SourceProjekt->pi_KeyVariant != -1)
        return o;
    }
  }
  return nullptr;
}

// CreateClipboardProjekt passes a project's pi_Type as the kind and gives its clips these same two
// names, so names and kinds have to be changed in both places together.
ProjektInfo* GetClipboardProjekt(int32_t kind) {
  if (kind == 1) return FindProjektByFileName("Clip", PROJEKT_LIST_MEDIA);
  if (kind == 2) return FindProjektByFileName("VirtClip", PROJEKT_LIST_MOVIES);
  return nullptr;
}

const char* GetNoiseSampleName() { return "NoiseSample"; }

// Looks for both forms because CreateNoisePrintSample creates the project under the plain name and
// adds .HDP afterwards.
ProjektInfo* FindNoiseSampleProjekt() {
  ProjektInfo* found = FindProjektByFileName("NoiseSample", PROJEKT_LIST_MEDIA);
  return found ? found : FindProjektByFileName("NoiseSample.HDP", PROJEKT_LIST_MEDIA);
}

namespace {

// The load of a sound file into a media project; `projectName`: a decoded
// file's project takes the name of its project file (else the file's own).
ProjektInfo* LoadSoundIntoMediaProjekt(HMMIO file, int32_t switchValue, uint32_t options, const char* path,
                                       uint32_t objectOptions, bool projectName) {
  if (!path) return nullptr;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Switch = switchValue;
  int32_t code = GetFileType(path);
  // The caller's option or the file's type code can each choose the decoder, so a caller that
  // passes no decoded option still gets it for codes 45, 105, 124 and FT_DECODED.
  bool decoded = (options & SAMPLE_OPEN_DECODED) || code == 45 || code == 105 || code == 124 || code == FT_DECODED;
  if (decoded) {
    const InsertServices& services = GetInsertServices();
    void* state = nullptr;
    intptr_t value = 0;
    // Nothing here fills IFIRecord on this branch, so the reader has to do it: bits, rate,
    // channels and length are taken from the record below.
    if (!services.openDecodingReader || !services.openDecodingReader(path, &state, &value)) return nullptr;
    params.npp_Sample.sp_Reference1 = state;
    params.npp_Sample.sp_Reference2 = value;
  } else {
    InitIFIFormat(code, 0);
    // The handle comes from the caller and may stand anywhere, while the header read expects the
    // start of the file.
    SeekFileHandle(file, 0, kSeekFromStart);
    if (ReadWaveFormatChunk(file) != FT_WAVE) return nullptr;
  }
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  MediaSplit(path, folder, name);
  if (decoded && projectName) {
    // A decoded file's project is named after the whole file name (song.mp3
    // gives song_mp3.HDP), in the sample data folder: it never takes the name
    // of another project of a file with the same title.
    char project[kProjektPathSize] = {};
    // If no project name can be made, the folder and name of the sound file itself stay in use.
    if (MakeBackupFileNameService(project, path, 0, 0) && project[0]) MediaSplit(project, folder, name);
  }
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_Sample.sp_Bits = IFIRecord.ifi_Bits;
  params.npp_SampleRate = IFIRecord.ifi_SampleRate;
  uint32_t flags = (IFIRecord.ifi_Flags & IFI_DECODED) | SF_FILE | SF_EXISTING | SF_WAVE;
  if (decoded) flags |= IFI_DECODED;
  // Anything but one channel is marked as stereo.
  flags |= IFIRecord.ifi_Channels == 1 ? SF_MONO : SF_STEREO;
  params.npp_Sample.sp_Flags = flags;
  int64_t frames = decoded ? MediaDecodedFrames() : GetIFILengthByType();
  // The upper limit is checked before the length is narrowed to 32 bits below. An empty sound is
  // refused as well.
  if (frames <= 0 || frames > kMaxPosition) {
    // No track has taken over the reader state yet, so it has to be released here. The
    // attachment's release works on a track, so a local one is built just to carry the state.
    if (decoded && params.npp_Sample.sp_Reference1) {
      SampleInfo holder{};
      FileSampleRecord record{};
      record.fsi_ReaderState = params.npp_Sample.sp_Reference1;
      holder.si_Extension = &record;
      FreeAttachment(FindAttachmentKind<SampleInfo>(kFileReaderStateAttachment), &holder);
    }
    return nullptr;
  }
  params.npp_Sample.sp_Length = static_cast<int32_t>(frames);
  SafeStrCopy(params.npp_Sample.sp_Name, path, kSampleNameSize);
  params.npp_TrackCount = 1;
  SetExtensionHDP(name, true);
  params.npp_FileName = name;
  params.npp_DirName = folder;
  uint32_t createFlags = 0;
  // Two option words are at work: `objectOptions` sets the creation flags here, while the quiet
  // bit of `options` decides whether opening the track reports errors.
  if (objectOptions & SAMPLE_OPEN_QUIET) createFlags |= CPF_NO_REPORT;
  if (objectOptions & SAMPLE_OPEN_TAKE_OVERVIEW_UNCHECKED) createFlags |= CPF_TAKE_OVERVIEW_UNCHECKED;
  if (objectOptions & SAMPLE_OPEN_NO_PROGRESS) createFlags |= CPF_NO_PROGRESS;
  ProjektInfo* projekt = MediaProjektOnFile(&params, path, createFlags, !(options & SAMPLE_OPEN_QUIET));
  if (!projekt) return nullptr;
  MediaSetViews(projekt, IFIRecord.ifi_SampleRate);
  projekt->pi_DrawMode = 0;
  if (decoded) {
    // The samples exist only as decoder output, so project and tracks are marked as having no file
    // data of their own.
    projekt->pi_Flags |= PF_READ_ONLY_DATA | PF_DATA_NOT_WRITTEN;
    for (SampleInfo* track : TracksOf(projekt)) track->si_TrackFlags |= TRACK_NO_FILE_DATA;
  }
  SetHasProjektFile(projekt, true);
  MediaSetOrigin(projekt, path);
  ReadDspMarkerChunksService(projekt, 0);
  return projekt;
}

}  // namespace

ProjektInfo* LoadSampleProjektFromFile(HMMIO file, int32_t switchValue, uint32_t options, const char* path,
                                       PlayListEntry* object, uint32_t objectOptions) {
  (void)object;
  return LoadSoundIntoMediaProjekt(file, switchValue, options, path, objectOptions, true);
}

// The file's type must fit the kind the caller expects. A wave asked for as a project file ends in
// the same message as an unknown format.
ProjektInfo* OpenSampleFileByType(const char* path, int32_t switchValue, int32_t expectedKind, uint32_t options) {
  if (!path) return nullptr;
  int32_t code = GetFileType(path);
  HMMIO file = OpenFileHandle(path, kOpenRead, (options & SAMPLE_OPEN_QUIET) ? FALSE : TRUE);
  if (!file) return nullptr;
  ProjektInfo* result = nullptr;
  // Codes 105 and 124 are passed on without the decoded option, because the load asks for the type
  // again and picks the decoder for them itself.
  if ((code == FT_WAVE || code == FT_DECODED || code == 105 || code == 124) && expectedKind == SAMPLE_KIND_MEDIA) {
    result = LoadSampleProjektFromFile(file, switchValue, code == FT_DECODED ? 0x20000020 : 32, path, nullptr,
                                       options);
    // The extra chunks are read through the same handle, so it is closed only afterwards.
    if (result) ReadWaveExtraChunksService(result, file, path);
    CloseFileHandle(file);
    if (result && (options & SAMPLE_OPEN_PREVIEW)) {
      // With the .PRV extension, a lookup for the .HDP name does not take the preview for the real
      // project.
      ChangeFileExtension(result->pi_FileName, ".PRV", true);
      ChangeFileExtension(result->pi_OriginalFileNameForHDP, ".PRV", true);
    }
    return result;
  }
  if ((code == FT_PROJECT_SHDP && expectedKind == SAMPLE_KIND_HD_PROJECT) ||
      (code == FT_PROJECT_SRAP && expectedKind == SAMPLE_KIND_RAM_PROJECT)) {
    result = LoadProjectFromFileService(path, file, switchValue, nullptr, 0, 0, 1, options, nullptr);
    if (result) ReadWaveExtraChunksService(result, file, path);
    CloseFileHandle(file);
    if (result && (options & SAMPLE_OPEN_PREVIEW)) {
      ChangeFileExtension(result->pi_FileName, ".PRV", true);
      ChangeFileExtension(result->pi_OriginalFileNameForHDP, ".PRV", true);
    }
    return result;
  }
  CloseFileHandle(file);
  char text[800];
  std::snprintf(text, sizeof(text), GetResStringOrDefault(1523, "The format of the file\n'%s'\ncannot be recognized."),
                path);
  ShowMessage(text);
  return nullptr;
}

// Needs IFIRecord filled with the classified type. Once its arguments are accepted it closes the
// file whether or not the load succeeds, so the caller must not use the handle again. The result
// may be a project other than the loaded one, because it goes through the adaption.
ProjektInfo* LoadSampleFileAsProjekt(const NewProjektParams* given, HMMIO file, const char* path, ProjektInfo* movie,
                                     float targetTempo, const char* name, const char* folder) {
  if (!given || !file) return nullptr;
  NewProjektParams params = *given;
  params.npp_Switch = 0;
  params.npp_TrackCount = 1;
  params.npp_Type = PROJEKT_MEDIA;
  int64_t frames = GetIFILengthByType();
  params.npp_Sample.sp_Length = static_cast<int32_t>(frames > kMaxPosition ? kMaxPosition : frames);
  params.npp_SampleRate = IFIRecord.ifi_SampleRate;
  params.npp_Sample.sp_Bits = IFIRecord.ifi_Bits;
  char fileName[kProjektPathSize] = {};
  char dir[kProjektPathSize] = {};
  SafeStrCopy(fileName, name, sizeof(fileName));
  SafeStrCopy(dir, folder, sizeof(dir));
  int64_t bytes = frames * (IFIRecord.ifi_Bits / 8);
  int64_t maxWave = InitialSettings.maxWaveLen > 0 ? InitialSettings.maxWaveLen : 2097152;
  // Data above the limit from the settings, or 2097152 bytes when none is set, goes into a file in
  // the sample data folder; smaller data is held in memory.
  if (bytes > maxWave) {
    GetProgramFolder(kFolderSampleData, nullptr, dir, sizeof(dir), 0);
    // A folder on a CD cannot take a new file, so the home folder is used instead.
    if (IsCDROMPath(dir)) SafeStrCopy(dir, JxHomeDir().c_str(), sizeof(dir));
    params.npp_Sample.sp_Flags = SF_FILE;
    MergeNumericExtension(fileName);
    SetExtensionHDP(fileName, true);
    // A name already used in the folder gets a number instead of being overwritten.
    std::string base = fileName;
    // Each try starts from the unnumbered name: if song.HDP is taken, song_1.HDP follows, then
    // song_2.HDP, and not song_1_2.HDP.
    for (int n = 1; n < 1000 && MediaFileExists(std::string(dir) + "/" + fileName); ++n) {
      std::string stem = base.substr(0, base.find_last_of('.'));
      std::snprintf(fileName, sizeof(fileName), "%s_%d.HDP", stem.c_str(), n);
    }
  } else {
    params.npp_Sample.sp_Flags = SF_MEMORY;
  }
  switch (IFIRecord.ifi_Type) {
    case 10: case 16: case 27: case 29:
      params.npp_Sample.sp_Flags |= SF_WAVE | SF_STEREO;
      break;
    case 11: case 17: case 28: case 30:
      params.npp_Sample.sp_Flags |= SF_WAVE | SF_MONO;
      break;
    default:
      break;
  }
  params.npp_FileName = fileName;
  params.npp_DirName = dir;
  ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (projekt) {
    // The project exists before its data does, so it is deleted again when the load does not
    // answer a positive value.
    if (LoadSampleFileByType(projekt, file, IFIRecord.ifi_Type, path) > 0) {
      ReadWaveExtraChunksService(projekt, file, path);
      SafeStrCopy(projekt->pi_OriginalFileNameForHDP, path, kProjektPathSize);
      SafeStrCopy(projekt->pi_OriginalFileName, projekt->pi_FileName, kProjektPathSize);
      MediaSetViews(projekt, 0);
    } else {
      DeleteProjekt(projekt);
      projekt = nullptr;
    }
  }
  CloseFileHandle(file);
  if (!projekt) return nullptr;
  return AdaptMediaProjektToMovie(movie, projekt, targetTempo);
}

// Goes through the import modules that accept the file until one leads to a loaded project.
// `module` holds the identity of the last one asked, which is how the next query knows where to go
// on.
ProjektInfo* LoadSampleFile(const char* path, uint32_t options, ProjektInfo* movie, float targetTempo) {
  if (!path) return nullptr;
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  MediaSplit(path, folder, name);
  NewProjektParams params;
  InitNewProjektParams(&params);
  InitIFIFormat(0, 44100);
  uint8_t module[16] = {};
  int32_t code = GetFileTypeAndInfo(path, module);
  // Ends at the first code of 0 or below, and after 64 rounds even if modules keep answering.
  for (int guard = 0; code > 0 && guard < 64; ++guard) {
    HMMIO file = OpenFileHandle(path, kOpenRead, (options & LOAD_SAMPLE_QUIET) ? FALSE : TRUE);
    if (!file) return nullptr;
    if (code == FT_WAVE) {
      IFIRecord.ifi_Type = FT_WAVE;
      // Only integer PCM is loaded this way. A float wave passes the header read but falls through
      // to the next module.
      if (ReadWaveFormatChunk(file) == FT_WAVE && IFIRecord.ifi_FormatTag == kWaveFormatPcm) {
        GetIFILength();
        IFIRecord.ifi_BytesPerSample = BytesPerSampleForBitsPacked(IFIRecord.ifi_Bits);
        // Both tables are indexed by `which`, in the order 16, 8, 32, 24 bits: 8-bit stereo has
        // index 1 and becomes code 16, 8-bit mono code 17. Other depths or channel counts keep
        // FT_WAVE.
        static const int32_t kMono[] = {11, 17, 19, 28};
        static const int32_t kStereo[] = {10, 16, 18, 27};
        int32_t which = IFIRecord.ifi_Bits == 16 ? 0 : IFIRecord.ifi_Bits == 8 ? 1 : IFIRecord.ifi_Bits == 32 ? 2
                        : IFIRecord.ifi_Bits == 24 ? 3 : -1;
        if (which >= 0 && IFIRecord.ifi_Channels == 1) IFIRecord.ifi_Type = kMono[which];
        else if (which >= 0 && IFIRecord.ifi_Channels == 2) IFIRecord.ifi_Type = kStereo[which];
        ProjektInfo* projekt = LoadSampleFileAsProjekt(&params, file, path, movie, targetTempo, name, folder);
        if (projekt) {
          SafeStrCopy(projekt->pi_SourceFileName, path, kProjektPathSize);
          return projekt;
        }
        // Without this, the close below would close the handle a second time.
        file = nullptr;  // closed by the load
      }
    }
    if (file) CloseFileHandle(file);
    code = GetFileTypeCached(path, module, FILETYPE_GIVEN_MODULE);
  }
  char text[800];
  std::snprintf(text, sizeof(text),
                GetResStringOrDefault(2027, "The file format of \n%s\ncannot be read by this program!"), path);
  ShowMessage(text);
  return nullptr;
}

// The stream media project for the file; `open` false reads nothing of it.
static ProjektInfo* MakeStreamMediaProjekt(const char* path, int32_t typeCode, ProjektInfo* movie, bool open,
                                           int32_t rate);

// The length in frames is counted at the movie's rate, or at 48000 without a movie.
ProjektInfo* OpenStreamMediaProjekt(const char* path, int32_t typeCode, ProjektInfo* movie) {
  if (!path || !MediaFileExists(path)) return nullptr;
  return MakeStreamMediaProjekt(path, typeCode, movie, true, movie && movie->pi_Periods > 0 ? movie->pi_Periods : 48000);
}

// The path need not name an existing file, because nothing is opened; it only has to be non-empty.
ProjektInfo* NewTitleMediaProjekt(const char* path, int32_t sampleRate) {
  if (!path || !*path) return nullptr;
  return MakeStreamMediaProjekt(path, kTitleStreamType, nullptr, false, sampleRate > 0 ? sampleRate : 48000);
}

static ProjektInfo* MakeStreamMediaProjekt(const char* path, int32_t typeCode, ProjektInfo* movie, bool open,
                                           int32_t rate) {
  MediaStreamInfo info;
  const InsertServices& services = GetInsertServices();
  // The service is asked only when `open` is set, so a title goes straight to the fallback below.
  bool opened = open && services.openMediaStream && services.openMediaStream(path, typeCode, &info);
  uint32_t kind = info.msi_Kind;
  if (!opened || !kind) {
    if (opened && info.msi_Reader) {
      // A reader that names no kind is of no use here and is released before the type code
      // decides.
      ReleaseMediaInterface(info.msi_Reader);
    }
    switch (typeCode) {
      case 51: kind = SF_PICTURE; break;
      case kTitleStreamType: kind = SF_TITLE; break;
      case 48: kind = SF_MIDI; break;
      default: return nullptr;  // moving pictures need a reader
    }
    // Clearing the record also drops the pointer to the reader released above, which would
    // otherwise be stored in the project.
    info = MediaStreamInfo{};
    info.msi_Kind = kind;
  }
  // 2500 ms at a rate of 48000 give 120000 frames. Without a duration, five seconds are taken:
  // 240000.
  int64_t length = info.msi_DurationMs > 0 ? info.msi_DurationMs * rate / 1000 : int64_t{kStillSeconds} * rate;
  if (length > kMaxPosition) length = kMaxPosition;
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  MediaSplit(path, folder, name);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = name;
  params.npp_DirName = folder;
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Flags = kind;
  params.npp_Sample.sp_Length = static_cast<int32_t>(length);
  ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (!projekt) {
    // Until the project takes the reader over in the assignment below, it has to be released here.
    ReleaseMediaInterface(info.msi_Reader);
    return nullptr;
  }
  projekt->pi_MediaReader = info.msi_Reader;
  if (info.msi_Width > 0) {
    projekt->pi_Res[0] = info.msi_Width;
    projekt->pi_Res[1] = info.msi_Height;
  }
  if (info.msi_FrameRate > 0) projekt->pi_FrameRate = info.msi_FrameRate;
  // A MIDI file's project holds its events, and its length is theirs.
  if (kind == SF_MIDI && services.readMidiEvents) services.readMidiEvents(path, projekt, movie);
  // A still picture is read once: its cells, thumbnails and frames draw from it.
  if (kind == SF_PICTURE) videoengine::OpenProjektPicture(projekt, path);
  MediaSetViews(projekt, rate);
  SetHasProjektFile(projekt, true);
  MediaSetOrigin(projekt, path);
  return projekt;
}

// Returns either `media` itself, with wanted factors stored in it, or a newly processed project,
// so callers must go on with the result and not with their argument. If processing fails, the last
// project that was made is returned.
ProjektInfo* AdaptMediaProjektToMovie(ProjektInfo* movie, ProjektInfo* media, float targetTempo) {
  if (!media) return nullptr;
  // Factors from an earlier placement are cleared first, even without a movie, so a project used
  // again starts unadapted.
  media->pi_WantedTempoFactor = 1.0;
  media->pi_WantedHarmonyShift = 0.0;
  media->pi_BPMAdaptRealtime = 0.0;
  media->pi_BPMMultipleToVIP = 1.0;
  media->pi_Transposition = 0;
  media->pi_PiRv.pirv_TsAlgoInfo &= ~kTsAlgoAdapted;
  if (!movie) return media;
  const double target = targetTempo;
  const double base = GetProjectBPM(&media->pi_PiRv, 0);
  const uint32_t flags = InitialSettings.flags;
  const uint32_t flags4 = GetMediaFlags4();
  // A project without a rate counts as 0 seconds and is therefore treated as short.
  double seconds = media->pi_Periods > 0 ? static_cast<double>(media->pi_Size) / media->pi_Periods : 0;
  bool loop = false;
  bool longSwitch = false;
  // Up to 15 seconds a sample counts as a loop, unless 0x40 is set and its tempo is below 2.
  // Longer ones are tempo-adapted only with 0x80 set.
  if (seconds > 15.0) {
    longSwitch = (flags4 & kFlags4LongSamples) != 0;
  } else {
    loop = base >= 2.0 || !(flags4 & kFlags4ShortNoLoop);
  }
  // All of these must hold: adaption is not switched off, the sample has a valid tempo that
  // differs from the target, the movie has tempo objects or asks for adaption, and the length rule
  // above allows it.
  bool tempo = !(flags & kFlagsNoTempoAdaption) && IsValidBPM(base) && std::fabs(base - target) >= 1e-6 &&
               (CountTempoObjects(movie) > 0 || (movie->pi_StateFlags & PS_ADAPT_TEMPO)) && (loop || longSwitch);
  PlayListEntry* source = nullptr;
  bool key = false;
  if (!(flags & kFlagsNoKeyAdaption)) {
    // The neighbour that sets the key is looked up 1000 units past the drop position, so an object
    // that ends before that point is not taken.
    source = FindSourceObjectAtTime(movie, movie->pi_DropPosition + 1000);
    // A key letter of -1 on either side rules out key adaption, and so do equal letters.
    key = source && media->pi_KeyLetter != -1 && source->ple_SourceProjekt->pi_KeyLetter != -1 &&
          media->pi_KeyLetter != source->ple_SourceProjekt->pi_KeyLetter;
  }
  // Loops get only stored wishes here; no new sound data is made.
  if (loop && !(flags4 & kFlags4ProcessLoops)) {
    if (tempo) {
      double factor = 1.0;
      if (FitTempoFactor(0.5f, 2.0f, base, target, 1.0, &factor)) {
        // With a base of 60 and a factor of 1.25 the sample plays at 75, and a target of 150 then
        // stores a multiple of 2.
        media->pi_WantedTempoFactor = factor;
        media->pi_BPMAdaptRealtime = base * factor;
        if (IsValidBPM(media->pi_BPMAdaptRealtime)) media->pi_BPMMultipleToVIP = target / media->pi_BPMAdaptRealtime;
      }
    }
    // Source minus media: offsets of 5 and 2 give a shift of +3. The processing branch below
    // subtracts the other way round.
    if (key) media->pi_WantedHarmonyShift = MediaKeyOffset(source->ple_SourceProjekt) - MediaKeyOffset(media);
    return media;
  }
  double t = 1.0;
  if (tempo) {
    double f = 1.0;
    // `t` scales the length, so it is the inverse of the tempo factor: a factor of 1.25 gives 0.8,
    // and base / t turns 60 into 75. If no factor between 0.5 and 2 fits, base / target is used
    // directly.
    t = FitTempoFactor(0.5f, 2.0f, base, target, 1.0, &f) ? 1.0 / f : base / target;
  }
  if (!key && !tempo) return media;
  if (!key) {
    ProjektInfo* g = MediaProcess(movie, media, kCommandTimestretch, static_cast<float>(t), media->pi_Periods);
    if (!g) return media;
    // The record is copied first and the tempo set after it, or the copy would bring the old tempo
    // back.
    g->pi_PiRv = media->pi_PiRv;
    SetProjectBPM(&g->pi_PiRv, base / t, false);
    if (IsValidBPM(base / t)) media->pi_BPMMultipleToVIP = target / (base / t);
    return g;
  }
  int32_t d = MediaKeyOffset(media) - MediaKeyOffset(source->ple_SourceProjekt);
  if (d == 0) return media;
  double p = 1.0;
  // Only one of the two loops runs, depending on the sign of `d`. Each step is one semitone: a
  // media offset 2 above the source gives about 0.891, 2 below about 1.122.
  for (int32_t i = 0; i < d; ++i) p *= 0.9438743076563968;
  for (int32_t i = 0; i < -d; ++i) p *= 1.0594631;
  double q = tempo ? t * p : p;
  ProjektInfo* g = MediaProcess(movie, media, kCommandPitchshift, static_cast<float>(q), media->pi_Periods);
  if (!g) return media;
  // The resampling uses the inverse of the key factor alone, without the tempo part that `q` may
  // contain: a `p` of 0.891 gives about 1.122.
  ProjektInfo* m = MediaProcess(movie, g, kCommandResample, static_cast<float>(1.0 / p), g->pi_Periods);
  if (!m) return g;
  const ProjektInfo* s = source->ple_SourceProjekt;
  m->pi_KeyLetter = s->pi_KeyLetter;
  m->pi_KeyVariant = s->pi_KeyVariant;
  m->pi_KeyOffset = s->pi_KeyOffset;
  // Copies the neighbour's whole record to take over its key. Tempo, patch fields and the BG and
  // FG arrays are then put back from the media, so those lines have to come after this one.
  m->pi_PiRv = s->pi_PiRv;
  if (tempo) {
    SetProjectBPM(&m->pi_PiRv, base / q, false);
    if (IsValidBPM(base / q)) media->pi_BPMMultipleToVIP = target / (base / q);
  } else {
    m->pi_PiRv.pirv_BPM_Integer = media->pi_PiRv.pirv_BPM_Integer;
    m->pi_PiRv.pirv_BPM_Fraction = media->pi_PiRv.pirv_BPM_Fraction;
  }
  std::memcpy(m->pi_PiRv.pirv_BG, media->pi_PiRv.pirv_BG, sizeof(m->pi_PiRv.pirv_BG));
  std::memcpy(m->pi_PiRv.pirv_FG, media->pi_PiRv.pirv_FG, sizeof(m->pi_PiRv.pirv_FG));
  m->pi_PiRv.pirv_BPM_Int_Patch_Krv = media->pi_PiRv.pirv_BPM_Int_Patch_Krv;
  m->pi_PiRv.pirv_BPM_Frc_Patch_Krv = media->pi_PiRv.pirv_BPM_Frc_Patch_Krv;
  std::memcpy(m->pi_PiRv.pirv_PatchText, media->pi_PiRv.pirv_PatchText, sizeof(m->pi_PiRv.pirv_PatchText));
  m->pi_PiRv.pirv_BPM_Int_Patch_Auto = media->pi_PiRv.pirv_BPM_Int_Patch_Auto;
  m->pi_PiRv.pirv_BPM_Frc_Patch_Auto = media->pi_PiRv.pirv_BPM_Frc_Patch_Auto;
  return m;
}

// Only sound tracks are adapted; pictures, titles and the like come back as they are. The result
// can be a different project from `media`.
ProjektInfo* AdaptLoadedMediaToMovie(ProjektInfo* media, ProjektInfo* movie, float targetTempo) {
  if (!media || !movie) return media;
  ProjektInfo* result = media;
  if (media->pi_SampleInfos > 0) {
    auto* first = FirstTrack(media);
    if (first && (first->si_Kind & (SF_MEMORY | SF_FILE | SF_WAVE))) {
      result = AdaptMediaProjektToMovie(movie, media, targetTempo);
      if (result && (first->si_Kind & SF_MEMORY)) IncProjektChangeCount(result);
    }
  }
  // Comes last because the adaption may copy pirv_FG from the media into a new project.
  if (result) std::memset(result->pi_PiRv.pirv_FG, 0xFF, sizeof(result->pi_PiRv.pirv_FG));
  return result;
}

// The reuse check compares the full source path and accepts only wave projects. Null means that
// the file is no wave, or that it could not be opened or read.
ProjektInfo* OpenWaveAsMediaProjekt(const char* path, bool lookForLoaded, bool throughDecoder, PlayListEntry* object) {
  if (!path) return nullptr;
  if (lookForLoaded && SampleBase)
    for (ProjektInfo* loaded : ProjektsIn(&SampleBase->sb_ProjektList)) {
      if (strcasecmp(loaded->pi_SourceFileName, path) == 0 && IsWaveMediaProjekt(loaded)) return loaded;
    }
  if (!throughDecoder && GetFileType(path) != FT_WAVE) return nullptr;
  HMMIO file = OpenFileHandle(path, kOpenRead, FALSE);
  if (!file) return nullptr;
  (void)object;
  // Opened in place, the project keeps the file's own folder and title.
  ProjektInfo* media = LoadSoundIntoMediaProjekt(file, 0, throughDecoder ? 0x20000020u : 32u, path,
                                                 throughDecoder ? 1 : 0, false);
  // The track has opened the file by its path itself, so this handle is no longer needed.
  CloseFileHandle(file);
  if (!media) return nullptr;
  // These marks make CloseAndDeleteMediaProjekt keep the user's sound file when the project is
  // deleted.
  media->pi_Flags |= PF_FILES_NOT_OWN | PF_DATA_NOT_WRITTEN | PF_READ_ONLY_DATA;
  for (SampleInfo* track : TracksOf(media)) track->si_TrackFlags |= TRACK_NO_FILE_DATA;
  // Only the project names change. pi_SourceFileName keeps the real path, so the next call still
  // finds the loaded project.
  ChangeFileExtension(media->pi_FileName, ".PRV", true);
  ChangeFileExtension(media->pi_OriginalFileNameForHDP, ".PRV", true);
  return media;
}

// A failed or skipped chunk read does not show in the result: null means only that the wave could
// not be opened.
ProjektInfo* OpenWaveAsMediaProjektEx(const char* path, int32_t ignored, bool readChunks) {
  (void)ignored;
  ProjektInfo* media = OpenWaveAsMediaProjekt(path, true, false, nullptr);
  if (!media || !readChunks || !(media->pi_CreateFlags & (SF_MEMORY | SF_FILE | SF_WAVE))) return media;
  // Only a project that has no tempo of its own yet takes the file's chunks.
  const int32_t bpm = media->pi_PiRv.pirv_BPM_Integer;
  auto* first = FirstTrack(media);
  if ((bpm == 0 || bpm == -1) && first && first->si_Extension && first->si_Extension->fsi_File)
    ReadWaveExtraChunksService(media, first->si_Extension->fsi_File, path);
  return media;
}

// Returns 0 when something could not be opened or deleted. A file that is no SHDP project is
// reported, left alone and answered with 1.
int32_t DeleteHDProjectFiles(const char* path, bool deleteSampleFiles, const char* sampleFileName) {
  if (!path || !*path) return 0;
  HMMIO file = OpenFileHandle(path, kOpenRead, FALSE);
  if (!file) return 0;
  if (RecognizeProjectFile(file, path) != FT_PROJECT_SHDP) {
    CloseFileHandle(file);
    ShowMessageById(1513, RequesterBox::kOk);
    return 1;
  }
  // Track count and flags are needed to build the sample names, and are read while the project
  // file is still open and undeleted.
  const int32_t tracks = ReadHDProjectFieldService(path, file, 1, nullptr);
  const uint32_t flags = static_cast<uint32_t>(ReadHDProjectFieldService(path, file, 2, nullptr));
  CloseFileHandle(file);
  for (int32_t i = 0; i < tracks; ++i) {
    if (deleteSampleFiles) {
      char sample[kProjektPathSize] = {};
      if (sampleFileName) SafeStrCopy(sample, sampleFileName, sizeof(sample));
      else BuildSampleFileNameFromPath(path, i, sample, flags, tracks);
      if (!DeleteFileChecked(sample, TRUE)) return 0;
    }
    // An overview that was never drawn is no failure; one that stays is.
    for (bool alternative : {false, true}) {
      char overview[kProjektPathSize] = {};
      SetSampleHFileExtension(path, i, overview, alternative);
      std::error_code ec;
      if (overview[0] && std::filesystem::exists(overview, ec) && !std::filesystem::remove(overview, ec)) return 0;
    }
  }
  std::error_code ec;
  // The project file goes last, so a failure on the way leaves it in place.
  return std::filesystem::remove(path, ec) ? 1 : 0;
}

int32_t CloseAndDeleteMediaProjekt(ProjektInfo* projekt) {
  if (!projekt) return 0;
  char path[kProjektPathSize * 2] = {};
  // Path, kind and ownership are all worked out before the close, because the project must not be
  // read after it.
  MakeFullPath(projekt->pi_DirName, projekt->pi_FileName, path);
  const bool hdProject = projekt->pi_Type == PROJEKT_MEDIA && (projekt->pi_CreateFlags & SF_FILE);
  // The sound files of a project that reads another program's file where it
  // lies are that file: they stay.
  const bool ownFiles = !(projekt->pi_Flags & (PF_FILES_NOT_OWN | PF_DATA_NOT_WRITTEN));
  shell::CloseOrDeleteProjekt(projekt);
  // Movies and projects without files of their own are only closed, which counts as success.
  if (!hdProject) return 1;
  return DeleteHDProjectFiles(path, ownFiles, nullptr);
}

ProjektInfo* CreateClipboardProjekt(ProjektInfo* projekt, int32_t length) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return nullptr;
  if (ProjektInfo* old = GetClipboardProjekt(projekt->pi_Type)) {
    shell::CloseOrDeleteProjekt(old);
    // Closing the old clip need not succeed, so it is looked up again; otherwise two clips could
    // carry the same name.
    if (GetClipboardProjekt(projekt->pi_Type)) {
      ShowMessageById(1606, RequesterBox::kOk);
      return nullptr;
    }
  }
  auto* first = FirstTrack(projekt);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Length = length;
  params.npp_TrackCount = projekt->pi_SampleInfos;
  params.npp_Type = projekt->pi_Type;
  params.npp_SampleRate = projekt->pi_Periods;
  params.npp_Switch = 0;
  params.npp_Sample.sp_Bits = first->si_Bits;
  char folder[kProjektPathSize] = {};
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    params.npp_FileName = "Clip";
    SafeStrCopy(folder, projekt->pi_DirName, sizeof(folder));
    params.npp_Sample.sp_Flags = first->si_Kind & ~SF_DECODED;
  } else {
    params.npp_FileName = "VirtClip";
    GetProgramFolder(kFolderMovie, nullptr, folder, sizeof(folder), 0);
    params.npp_Layout = projekt->pi_Layout;
    params.npp_Sample.sp_Flags = SF_MOVIE;
  }
  params.npp_DirName = folder;
  ProjektInfo* clip = CreateProjekt(&params, CPF_KEEP_FLAGS2);
  if (!clip && params.npp_Sample.sp_Flags == SF_MEMORY) {
    // A clip that does not fit in memory goes into a file in the sample data folder.
    params.npp_Sample.sp_Flags = SF_FILE;
    // npp_DirName points at this buffer, so refilling it redirects the second attempt as well.
    GetProgramFolder(kFolderSampleData, nullptr, folder, sizeof(folder), 0);
    clip = CreateProjekt(&params, CPF_KEEP_FLAGS2);
  }
  if (!clip) return nullptr;
  clip->pi_ViewCount = 1;
  clip->pi_ActiveView = 0;
  clip->pi_GridSwitch = projekt->pi_GridSwitch;
  clip->pi_DrawMode = projekt->pi_DrawMode;
  SetProgramFlags2(FLAGS2_STORYBOARD, IsStoryboardDrawMode(clip->pi_DrawMode));
  clip->pi_Periods = projekt->pi_Periods;
  views::InitProjektViewGeometry(clip);
  return clip;
}

int32_t SaveMediaProjektToProjectFile(ProjektInfo* media) {
  if (!media) return 0;
  return projectfiles::SaveProjekt(media);
}

// A given path is used but still gets the wave extension. Without one, the name is built from the
// project's in the export folder and written to `pathBuffer`, which needs room for
// kProjektPathSize characters.
int32_t ExportMediaProjektAsWave(ProjektInfo* media, char* pathBuffer, int32_t ignored, const char* path) {
  (void)ignored;
  if (!media || media->pi_SampleInfos <= 0) return 0;
  auto* first = FirstTrack(media);
  if (first->si_Bits != 8 && first->si_Bits != 16) {
    ShowMessageById(1483, RequesterBox::kOk);
    return 0;
  }
  char target[kProjektPathSize] = {};
  if (path) {
    SafeStrCopy(target, path, sizeof(target));
  } else {
    char folder[kProjektPathSize] = {};
    GetProgramFolder(kFolderExport, nullptr, folder, sizeof(folder), 0);
    char name[kProjektPathSize] = {};
    SafeStrCopy(name, media->pi_FileName, sizeof(name));
    SetExtensionWAV(name, true);
    BuildPath(target, folder, name);
    // Without a file dialog to ask, the proposed name in the export folder is used.
    if (pathBuffer) SafeStrCopy(pathBuffer, target, kProjektPathSize);
  }
  SetExtensionWAV(target, true);
  SaveMediaProjektFile(target, media);
  return 1;
}

// `marker` is only tested for null, which switches the function off. Taking a 44100 media into a
// 48000 movie resamples by about 1.088; if that fails, the original comes back at its old rate.
ProjektInfo* AdaptMediaRateToMovie(ProjektInfo* media, ProjektInfo* movie, const char* marker) {
  if (!media || !movie || !marker) return media;
  if (media->pi_Periods != movie->pi_Periods && media->pi_Periods > 0) {
    ProjektInfo* resampled = MediaProcess(movie, media, kCommandResample,
                                          static_cast<float>(movie->pi_Periods) / media->pi_Periods, media->pi_Periods);
    return resampled ? resampled : media;
  }
  // Reached when the rates already agree or the media has none: no new project is made, only the
  // overview is brought up to date.
  UpdateProjektOverviewRange(media, 0, media->pi_Size);
  return media;
}

// Gives back the lock that CreateNoisePrintSample takes on the first track before the project is
// closed.
void ReleaseNoiseSampleProjekt(ProjektInfo* projekt) {
  if (!projekt) return;
  auto* first = FirstTrack(projekt);
  if (first && first->si_Users > 0) UnLockSample(first);
  shell::CloseOrDeleteProjekt(projekt);
}

ProjektInfo* CreateNoisePrintSample(ProjektInfo* source, int32_t length) {
  if (!source || source->pi_SampleInfos <= 0) return nullptr;
  if (ProjektInfo* old = FindNoiseSampleProjekt()) {
    ReleaseNoiseSampleProjekt(old);
    // The old sample may have stayed open, and two projects of this name could not be told apart
    // by the lookup.
    if (FindNoiseSampleProjekt()) {
      ShowMessageById(1606, RequesterBox::kOk);
      return nullptr;
    }
  }
  auto* first = FirstTrack(source);
  std::string folder = JxHomeDir() + "/NoisePrintSamples";
  std::error_code error;
  // With an error code the call does not throw. Whether the folder can be used is decided by the
  // check below, which also accepts one that was already there.
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder)) {
    ShowMessage("Couldn't create necessary directory.");
    return nullptr;
  }
  folder += "/";
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Length = length;
  params.npp_TrackCount = source->pi_SampleInfos;
  params.npp_Type = source->pi_Type;
  params.npp_SampleRate = source->pi_Periods;
  params.npp_Switch = 0;
  if (source->pi_Type == PROJEKT_MEDIA) params.npp_FileName = GetNoiseSampleName();
  // A new wave file: the source's layout without its memory or decoder bits.
  params.npp_Sample.sp_Flags = (first->si_Kind & ~(SF_MEMORY | SF_EXISTING | SF_DECODED)) | SF_FILE | SF_WAVE;
  params.npp_Sample.sp_Bits = first->si_Bits;
  params.npp_BPM = source->pi_BPM;
  params.npp_Value = source->pi_TicksPerBeat;
  // The pointer refers to the text inside `folder`, so the string must not be changed before
  // CreateProjekt has run.
  params.npp_DirName = folder.c_str();
  ProjektInfo* sample = CreateProjekt(&params, 0);
  if (!sample) return nullptr;
  SetExtensionHDP(sample->pi_FileName, true);
  char wave[kProjektPathSize] = {};
  // The wave lies beside the project file under the same title, with only the extension different.
  SafeStrCopy(wave, (folder + sample->pi_FileName).c_str(), sizeof(wave));
  SetExtensionWAV(wave, true);
  SafeStrCopy(sample->pi_OriginalFileNameForHDP, wave, kProjektPathSize);
  SafeStrCopy(sample->pi_SourceFileName, wave, kProjektPathSize);
  sample->pi_ViewCount = 1;
  sample->pi_ActiveView = 0;
  sample->pi_GridSwitch = source->pi_GridSwitch;
  sample->pi_DrawMode = source->pi_DrawMode;
  sample->pi_Periods = source->pi_Periods;
  views::InitProjektViewGeometry(sample);
  // The lock stays in force after the return; ReleaseNoiseSampleProjekt has to be used to close
  // this project, since it unlocks the track first.
  if (auto* track = FirstTrack(sample)) LockSample(track);
  return sample;
}
