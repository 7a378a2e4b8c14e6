/*
 * Carries the reader of a media project through its life: the import controller makes it,
 * pi_MediaReader holds it, and it is opened, started, questioned and at last released.
 * OpenMediaFileProject creates the project and goes through OpenMediaReader to OpenProjectReader,
 * which a reopening uses too, on the reader already in place. Stream settings travel beside this:
 * a stored record goes to the reader before it opens its file, and settings made from the opened
 * reader go into the description file. The length, render size, aspect ratio and frame rate found
 * on the way are kept in the project, where later callers read them.
 */
#include "video/media/MediaReaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/text/TimeFormat.h"
#include "formats/import/ImportController.h"
#include "model/insert/ImportMedia.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "platform/gdi/DrawDib.h"
#include "project/avd/ProjektDescription.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaderServices.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr const char* kSource = "avi_project";
// The description module's files carry no description of their own.
JX_DEFINE_GUID(kDescriptionModule, 0xD42AB085, 0x7E24, 0x460F, 0x9B, 0xFB, 0x9A, 0xDE, 0x54, 0x2A, 0x81, 0xB9);

ProjectTimeInfo TimeInfoOf(const ProjektInfo* project) { return GetProjektTimeInfo(project); }

// The media file of a project.
std::string ProjectFilePath(const ProjektInfo* project) {
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(project, path, sizeof path);
  return path;
}

// The result is positive in every case. An owner whose pi_Periods is 0 is passed over, so with an
// active project at 44100 the answer is 44100.
int32_t SampleRateFor(ProjektInfo* owner) {
  if (owner && owner->pi_Periods > 0) return owner->pi_Periods;
  if (ProjektInfo* active = shell::GetActiveProjekt(); active && active->pi_Periods > 0) return active->pi_Periods;
  return 48000;
}

// Only the exact value with all bits set is replaced. It has to be resolved before other bits are
// or'ed in, because they would vanish in it and the sum would still read as "from settings".
DWORD OpenFlags(DWORD flags) {
  if (flags != MEDIA_READER_FLAGS_FROM_SETTINGS) return flags;
  return static_cast<DWORD>(GetRealtimePrecisionSetting());
}

bool IsDescriptionModule(const uint8_t module[16]) { return std::memcmp(module, &kDescriptionModule, 16) == 0; }

// Clearing the member makes a second call do nothing, which the stop, release and reopen paths
// rely on when they follow one another.
void CloseDrawHandle(ProjektInfo* project) {
  if (project->pi_ddVideo) DrawDibClose(static_cast<HDRAWDIB>(project->pi_ddVideo));
  project->pi_ddVideo = nullptr;
}

// Whether a file of this type keeps a description file: not the description
// module's own files, nor (with `needType`) files of no known type.
bool KeepsDescription(const char* file, int32_t fileType, bool needType) {
  // The lookup runs even when the caller knows the type, because the module comes only from here.
  // A positive type from the caller wins over the one found; with 0 from both, the answer is false
  // under needType and otherwise depends on the module alone.
  uint8_t module[16] = {};
  const int32_t found = GetFileTypeAndInfo(file, module);
  if (fileType <= 0) fileType = found;
  if (needType && fileType <= 0) return false;
  return !IsDescriptionModule(module);
}

// The first object of an open movie that shows the media project.
PlayListEntry* FindFirstObjectUsingMedia(const ProjektInfo* media) {
  // Movies, tracks and objects are searched in list order and the first match ends the search, so
  // with several users of one media project the order of the lists decides.
  if (!SampleBase || !media) return nullptr;
  for (ProjektInfo* movie : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object->ple_SourceProjekt == media) return object;
  return nullptr;
}

// A video media project of one track for the file, made quietly.
ProjektInfo* CreateVideoMediaProjekt(const char* file, int32_t rate, int32_t length) {
  // The length is in samples at the given rate. Only name and folder go into the parameters; both
  // callers set pi_SourceFileName themselves. The result can be null.
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  SplitFolderAndFile(file, folder, name);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = name;
  params.npp_DirName = folder;
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Flags = SF_VIDEO;
  params.npp_Sample.sp_Length = length;
  return CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT | CPF_NO_PROGRESS);
}

}  // namespace

IJXVideoStream* GetProjectReader(ProjektInfo* project) {
  return project ? static_cast<IJXVideoStream*>(project->pi_MediaReader) : nullptr;
}

// The block is cleared and its size entered before the call, so fields the reader leaves alone
// read as 0. With a null argument or no reader the caller's block is not touched.
bool ReadProjectReaderInfo(ProjektInfo* project, VideoStreamInfo* info) {
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader || !info) return false;
  std::memset(static_cast<void*>(info), 0, sizeof *info);
  info->vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  return reader->GetStreamInfo(info) == S_OK;
}

// Frame reading ends, but the reader stays open and stays in the project; closing it is a separate
// step for the caller. The drawing handle goes even when there is no reader.
void StopProjectReader(ProjektInfo* project) {
  if (!project) return;
  if (IJXVideoStream* reader = GetProjectReader(project)) reader->EndFrameRead();
  CloseDrawHandle(project);
}

// Release gives back the reference that OpenMediaReader took over from the import controller. The
// member must be cleared with it, or GetProjectReader would hand out a dead pointer.
void ReleaseProjectReader(ProjektInfo* project) {
  if (!project) return;
  StopProjectReader(project);
  if (IJXVideoStream* reader = GetProjectReader(project)) {
    reader->EndFrameRead();
    reader->Close();
    reader->Release();
  }
  project->pi_MediaReader = nullptr;
}

// With a project, `file` is ignored and the record grows in the project's own pi_ExifData. Without
// one, both file and reader are needed. In both cases the file is written only when the reader
// added something new.
void SaveReaderDescription(ProjektInfo* project, const char* file, IJXVideoStream* reader) {
  if (!mediareaders::CanMakeStreamSettings()) return;
  if (project) {
    if (!reader) reader = GetProjectReader(project);
    if (reader && mediareaders::CreateExportSettingsFromStream(&project->pi_ExifData, reader))
      SaveVideoDescriptionFile(project);
    return;
  }
  if (!file || !*file || !reader) return;
  // A stand-in project carries the file's description while it is completed.
  ProjektInfo* temporary = CreateVideoMediaProjekt(file, 48000, 30 * 48000);
  if (!temporary) return;
  SafeStrCopy(temporary->pi_SourceFileName, file, kProjektPathSize);
  // The stored description is loaded first, so that the reader's settings complete it; the other
  // way round, what the file already held would be missing from the new one.
  LoadVideoDescriptionFile(temporary);
  if (mediareaders::CreateExportSettingsFromStream(&temporary->pi_ExifData, reader))
    SaveVideoDescriptionFile(temporary);
  FreeProjektStreamSettings(temporary);
  DeleteProjekt(temporary);
}

// The settings have to reach the reader before Open. Their result is ignored: a reader that
// refuses them still opens the file, and only the result of Open counts. A null subtype means
// RGB24.
HRESULT OpenReaderWithSettings(IJXVideoStream* reader, const void* settings, const char* file, const GUID* subtype,
                               DWORD flags, ProjektInfo* owner, int32_t fileType, bool writeDescription) {
  if (!reader || !file) return E_INVALIDARG;
  mediareaders::ApplyStreamSettingsBlob(reader, owner, settings);
  const HRESULT result = reader->Open(file, subtype ? subtype : &MEDIASUBTYPE_RGB24, flags);
  // No project is passed on, so the file's own description is completed and the owner's record
  // stays as it is.
  if (result == S_OK && writeDescription && mediareaders::CanMakeStreamSettings() &&
      KeepsDescription(file, fileType, true))
    SaveReaderDescription(nullptr, file, reader);
  return result;
}

HRESULT InitReaderWithDescription(ProjektInfo* project, const char* file, DWORD flags, const GUID* subtype) {
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader || !file) return E_INVALIDARG;
  const HRESULT result =
      OpenReaderWithSettings(reader, project->pi_ExifData, file, subtype, flags, project, 0, false);
  if (result == S_OK && mediareaders::CanMakeStreamSettings() && KeepsDescription(file, 0, true))
    SaveReaderDescription(project, file, reader);
  return result;
}

// The reader belongs to the caller and is neither stored in the project nor released here. After
// any result other than S_OK it is not left open.
HRESULT InitReaderForProject(IJXVideoStream* reader, const char* file, ProjektInfo* project, DWORD flags,
                             const GUID* subtype) {
  if (!reader || !file || !project) return E_INVALIDARG;
  // Without settings of its own the project reads as its description says.
  void* loaded = project->pi_ExifData ? nullptr : LoadStreamSettingsRecord(file);
  if (loaded) mediareaders::ApplyStreamSettingsBlob(reader, project, loaded);
  HRESULT result = reader->Open(file, subtype ? subtype : &MEDIASUBTYPE_RGB24, flags);
  if (result == S_OK) {
    // The result of starting replaces that of opening, so S_OK means that frames can be read.
    result = reader->BeginFrameRead(JX_SEEK_MS, 0, 0);
    if (result != S_OK) reader->Close();
  }
  // Taken down before the record is freed, because it decides afterwards whether the file still
  // needs a description.
  const bool described = project->pi_ExifData || loaded;
  FreeStreamSettingsRecord(loaded);
  // A file without a description gets one; the file's own keeps what it
  // holds, whatever the project has not loaded of it.
  if (result == S_OK && !described && mediareaders::CanMakeStreamSettings() && KeepsDescription(file, 0, true))
    SaveReaderDescription(nullptr, file, reader);
  return result;
}

// On failure the reader is closed but stays in the project. OpenMediaReader then releases it,
// while ReopenMediaProjectReader leaves it there for another try.
bool OpenProjectReader(ProjektInfo* owner, ProjektInfo* project, const char* file, DWORD flags, const GUID* subtype,
                       void* extra) {
  (void)owner;
  (void)extra;
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader || !file) return false;
  if (InitReaderWithDescription(project, file, flags, subtype) != S_OK) return false;
  VideoStreamInfo info{};
  if (reader->BeginFrameRead(JX_SEEK_MS, 0, 0) != S_OK || !ReadProjectReaderInfo(project, &info)) {
    reader->Close();
    return false;
  }
  // A handle from an earlier opening is closed first, otherwise it would be lost when the new one
  // is stored.
  CloseDrawHandle(project);
  project->pi_ddVideo = DrawDibOpen();
  // A rectangle from 0,0 to 720,576 gives a render size of 720 by 576. Without the mask bit the
  // rectangle is not to be read, and 0 by 0 stands for an unknown size.
  if (info.vsi_Mask & MEDIA_INFO_SOURCE_RECT) {
    project->pi_Res[0] = info.vsi_Frame.right - info.vsi_Frame.left;
    project->pi_Res[1] = info.vsi_Frame.bottom - info.vsi_Frame.top;
  } else {
    project->pi_Res[0] = project->pi_Res[1] = 0;
  }
  // The bit is added to the track's kind and the bits already there stay, so the video kind set at
  // creation remains beside it.
  if (info.vsi_Flags & SF_PICTURE)
    if (SampleInfo* track = FirstTrack(project)) track->si_Kind |= SF_PICTURE;
  return true;
}

// Must run before the reader opens its file, since the module is what lets it follow a file that
// is still growing. A reader without the interface is left as it is, and that is no error.
void PassRecorderExportToReader(IJXVideoStream* reader) {
  if (!reader || !SampleBase || SampleBase->sb_nVideoRecorderState != VRS_RECORD_TIMESHIFT) return;
  TraceLog("SampleBase->sb_nVideoRecorderState == VRS_RECORD_TIMESHIFT");
  IJXInviteVideoExport* invite = nullptr;
  if (reader->QueryInterface(IID_IJXInviteVideoExport, reinterpret_cast<void**>(&invite)) != S_OK || !invite) return;
  if (IUnknown* module = mediareaders::RecorderExportModule()) {
    const HRESULT hr = invite->SetExportModul(module);
    TraceLog("pIJXInviteVideoExport->SetExportModul -> hr = 0x%X\n", static_cast<unsigned>(hr));
  }
  // Only the queried interface is released; the module comes without an added reference and must
  // not be.
  invite->Release();
}

// The old reader goes first, so after a failure the project has none at all. The extra steps after
// opening, the length and the description, cannot turn success into failure.
bool OpenMediaReader(ProjektInfo* owner, ProjektInfo* project, const char* file, int32_t fileType, DWORD flags,
                     void* extra) {
  if (!project || !file) return false;
  ReleaseProjectReader(project);
  iFileImportController* controller = JxGetImportController();
  if (!controller) return false;
  IJXVideoStream* reader = nullptr;
  if (controller->CreateReaderForFile(file, fileType, IID_IJXVideoStream, reinterpret_cast<void**>(&reader)) != S_OK ||
      !reader)
    return false;
  // The project takes over the reference here. It has to be stored before the opening, because
  // OpenProjectReader and ReleaseProjectReader fetch the reader from the project.
  project->pi_MediaReader = reader;
  flags = OpenFlags(flags);
  PassRecorderExportToReader(reader);
  if (!OpenProjectReader(owner, project, file, flags, &MEDIASUBTYPE_RGB24, extra)) {
    ReleaseProjectReader(project);
    return false;
  }
  LONGLONG durationMs = 0;
  // A reader that reports no duration, or 0, leaves the project length alone and still counts as
  // opened.
  if (reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &durationMs) == S_OK && durationMs > 0) {
    ProjectTimeInfo time = TimeInfoOf(project);
    double samples = ProjectMsToSamples(&time, static_cast<double>(durationMs));
    int64_t length = static_cast<int64_t>(samples);
    VideoStreamInfo info{};
    if (IsSlideOrPluginFile(file) && ReadProjectReaderInfo(project, &info) && (info.vsi_Mask & MEDIA_INFO_FRAME_RATE) &&
        info.vsi_FrameRate > 0) {
      // The length is cut to 32 bits before the call, since the grid function takes no more.
      // OpenMediaFileProject creates the project at this same owner rate, so samples and grid
      // agree there.
      length = SnapToFrameGridWithRate(SampleRateFor(owner), static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX)),
                                       info.vsi_FrameRate, 1.0);
    }
    if (length > INT32_MAX) length = INT32_MAX;
    // The length only grows: a project that is already longer than the medium keeps its size.
    if (length > project->pi_Size) {
      project->pi_Size = static_cast<int32_t>(length);
      // The track length counts the samples of all channels together, and a channel count of 0
      // counts as one. 480000 samples with two channels give 960000.
      if (SampleInfo* track = FirstTrack(project))
        track->si_Length = length * (track->si_Channels > 0 ? track->si_Channels : 1);
      views::InitProjektViewGeometry(project);
    }
  }
  // The settings go into the project's record for each file; the module test only decides whether
  // they are also written to disk. Files of unknown type are written too, unlike on the other
  // opening paths.
  if (mediareaders::CreateExportSettingsFromStream(&project->pi_ExifData, reader) &&
      KeepsDescription(file, fileType, false))
    SaveVideoDescriptionFile(project);
  return true;
}

ProjektInfo* OpenMediaFileProject(const char* file, ProjektInfo* owner, DWORD flags, int32_t fileType, void* extra) {
  if (!file || !*file) return nullptr;
  const int32_t rate = SampleRateFor(owner);
  // The project starts one sample long, so that OpenMediaReader can raise it to the real duration.
  // A longer start would survive for shorter media.
  ProjektInfo* project = CreateVideoMediaProjekt(file, rate, 1);
  if (!project) return nullptr;
  if (rate > 0) project->pi_Periods = rate;
  if (!OpenMediaReader(owner, project, file, fileType, flags, extra)) {
    TraceLog("%s(%ld) OpenMediaFileProject() error: no reader for %s\n", kSource, static_cast<long>(__LINE__), file);
    // OpenMediaReader has already released the reader on its failure paths, so only the project is
    // left to remove.
    DeleteProjekt(project);
    return nullptr;
  }
  BuildFrameTable(project);
  SafeStrCopy(project->pi_SourceFileName, file, kProjektPathSize);
  return project;
}

// The same reader object is kept and only its file is opened again. The flags go to the reader as
// given, so a caller must resolve MEDIA_READER_FLAGS_FROM_SETTINGS first.
bool ReopenMediaProjectReader(ProjektInfo* owner, ProjektInfo* project, const char* file, DWORD flags,
                              const GUID* subtype) {
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader || !file) return false;
  StopProjectReader(project);
  reader->Close();
  // Cleared before the attempt, so a failed reopening does not leave the size of the former
  // picture behind.
  project->pi_Res[0] = project->pi_Res[1] = 0;
  if (owner && (owner->pi_StateFlags & PS_DISC_MAKER)) flags |= MEDIA_READER_DISC_MAKER;
  return OpenProjectReader(owner, project, file, flags, subtype ? subtype : &MEDIASUBTYPE_RGB24, nullptr);
}

// The answer tells that a project matched, not that it was reopened: it is set before the slide
// and plug-in test, and the result of the reopening is not looked at.
bool ReopenReadersOfVIP(ProjektInfo* arrangement, DWORD flags, DWORD typeMask) {
  if (!arrangement) return false;
  bool matched = false;
  // Each media project once, however many objects show it.
  std::vector<ProjektInfo*> done;
  for (SampleInfo* track : TracksOf(arrangement)) {
    for (PlayListEntry* object : ObjectsOf(track)) {
      ProjektInfo* media = object->ple_SourceProjekt;
      if (!media || media->pi_Type != PROJEKT_MEDIA || !GetProjectReader(media)) continue;
      if (std::find(done.begin(), done.end(), media) != done.end()) continue;
      done.push_back(media);
      VideoStreamInfo info{};
      // Without an information block there is no kind to compare, so such a project is passed over
      // even when the mask takes all kinds.
      if (!ReadProjectReaderInfo(media, &info)) continue;
      if (typeMask != 0xFFFFFFFFu && !(info.vsi_Kind & typeMask)) continue;
      matched = true;
      // Each project starts from the caller's flags again, so the option words of one do not carry
      // over to the next.
      DWORD reopen = flags;
      uint32_t words[2] = {0, 0};
      if ((flags & MEDIA_REOPEN_FROM_SETTINGS) && mediareaders::StreamSettingsOptionWords(media->pi_ExifData, words)) {
        // The option words of the stored stream settings choose the reader's
        // colour and field handling.
        const uint32_t first = words[0];
        const uint32_t second = words[1];
        if (first & 0x8) reopen |= 0x10;
        else if (first & 0x2) reopen |= 0x80;
        else if (first & 0x4) reopen |= 0x100;
        // The second word decides whether the choice from the first one stands. With flags 0x10, a
        // first word of 0x2 and a second of 0x4, the result is 0x10 | 0x80 | 0x400 = 0x490. With a
        // second word of 0 the three bits are taken out again, the caller's 0x10 included, and 0
        // remains.
        if (second & 0x2) reopen |= 0x200;
        else if (second & 0x4) reopen |= 0x400;
        else reopen &= ~(0x10u | 0x80u | 0x100u);
      }
      const std::string file = ProjectFilePath(media);
      if (IsSlideOrPluginFile(file.c_str())) continue;
      ReopenMediaProjectReader(arrangement, media, file.c_str(), reopen, &MEDIASUBTYPE_RGB24);
    }
  }
  return matched;
}

bool ReopenAllMediaReaders(DWORD flags, DWORD typeMask) {
  if (!SampleBase) return false;
  bool any = false;
  // The call stands before "|| any" on purpose of order: turned round, the first match would stop
  // the remaining movies from being reopened. A media project shown in two movies is reopened once
  // for each, as the list of finished ones belongs to a single arrangement.
  for (ProjektInfo* movie : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    any = ReopenReadersOfVIP(movie, flags, typeMask) || any;
  return any;
}

// Besides an unopened file, -1 also stands for a file that opens but reports no duration. The
// reader lives only inside this call and no project is made for its duration.
int64_t GetMediaFileDuration(const char* file, int32_t fileType, double info[2]) {
  iFileImportController* controller = JxGetImportController();
  if (!controller || !file) return -1;
  IJXVideoStream* reader = nullptr;
  if (controller->CreateReaderForFile(file, fileType, IID_IJXVideoStream, reinterpret_cast<void**>(&reader)) != S_OK ||
      !reader)
    return -1;
  int64_t duration = -1;
  void* described = LoadStreamSettingsRecord(file);
  if (described) mediareaders::ApplyStreamSettingsBlob(reader, shell::GetActiveProjekt(), described);
  // The mode is set around the opening and the questions after it, and both outcomes of Open pass
  // the line that puts it back to 0. An early return in between would leave it at 1.
  mediareaders::SetGlobalUserInterfaceMode(1);
  if (reader->Open(file, &MEDIASUBTYPE_RGB24, MEDIA_READER_PROBE) == S_OK) {
    // Probing can therefore write to disk: a file without stored settings gets its description
    // here.
    if (!described) SaveReaderDescription(nullptr, file, reader);
    VideoStreamInfo block{};
    block.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    // Both values are copied without asking vsi_Mask, so 0 can mean "not reported". If the block
    // cannot be read, `info` keeps what the caller put in, which is why callers should preset it.
    if (info && reader->GetStreamInfo(&block) == S_OK) {
      info[0] = block.vsi_FrameRate;
      info[1] = block.vsi_AspectRatio;
    }
    LONGLONG ms = 0;
    if (reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &ms) == S_OK) duration = ms;
    reader->Close();
  }
  mediareaders::SetGlobalUserInterfaceMode(0);
  FreeStreamSettingsRecord(described);
  reader->Release();
  return duration;
}

int32_t GetMediaFileLengthSamples(const char* file, ProjektInfo* project, int32_t fileType) {
  double info[2] = {0, 0};
  const int64_t ms = GetMediaFileDuration(file, fileType, info);
  if (ms < 0) return 0;
  ProjektInfo* rateOf = project ? project : shell::GetActiveProjekt();
  const int32_t rate = rateOf && rateOf->pi_Periods > 0 ? rateOf->pi_Periods : 48000;
  // Rounded up so that the last partial sample counts: 1001 ms at 44100 Hz are 44144.1 samples and
  // become 44145.
  const double samples = std::ceil(MsToSamples(rate, static_cast<double>(ms)));
  // The limit is tested on the double, because converting a value too large for int32_t is
  // undefined.
  int32_t length = samples >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(samples);
  // The frame rate is still 0 when the reader gave none, and the length then stays off the grid.
  if (info[0] > 0 && IsSlideOrPluginFile(file)) length = SnapToFrameGridWithRate(rate, length, info[0], 1.0);
  return length;
}

int32_t GetMediaFileLength(const char* file, ProjektInfo* project) {
  uint8_t module[16] = {};
  const int32_t type = GetFileTypeAndInfo(file, module);
  return GetMediaFileLengthSamples(file, project, type > 0 ? type : 0);
}

// The order matters: the reader is reopened while the project still has its old settings, which
// are handed over on opening, and only then are they freed. The result is that of the reopening
// alone.
bool RecreateFrameTable(PlayListEntry* object) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !GetProjectReader(media)) return false;
  const std::string file = ProjectFilePath(media);
  const bool opened =
      ReopenMediaProjectReader(nullptr, media, file.c_str(),
                               OpenFlags(MEDIA_READER_FLAGS_FROM_SETTINGS) | MEDIA_READER_REOPEN_TABLE,
                               &MEDIASUBTYPE_RGB24);
  FreeProjektStreamSettings(media);
  // The description is written anew, without the forgotten settings unless
  // the reader gives new ones.
  if (KeepsDescription(file.c_str(), 0, false)) {
    // The record is null by now, so what the reader gives is a new record and not a completed old
    // one.
    mediareaders::CreateExportSettingsFromStream(&media->pi_ExifData, GetProjectReader(media));
    SaveVideoDescriptionFile(media);
  }
  return opened;
}

// The movie only matters for the disc-maker flag. Unlike RecreateFrameTable, this keeps the stored
// stream settings and lets the reader complete them.
bool ReloadVideoObjectSource(ProjektInfo* project, PlayListEntry* object) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !object->ple_SourceSample || !(object->ple_SourceSample->si_Kind & SF_VIDEO)) return false;
  const std::string file = ProjectFilePath(media);
  const bool opened = ReopenMediaProjectReader(project, media, file.c_str(), OpenFlags(MEDIA_READER_FLAGS_FROM_SETTINGS),
                                               &MEDIASUBTYPE_RGB24);
  if (opened) SaveReaderDescription(media, nullptr, nullptr);
  return opened;
}

// Only exact pairs match. They need the table because their pixels are not square: 720 / 480 would
// give 1.5 instead of 1.333. `aspect` may be null and stays unchanged without a match.
bool FindAspectRatioForResolution(int32_t width, int32_t height, double* aspect) {
  struct Entry {
    int32_t width, height;
    double aspect;
  };
  static const Entry kTable[] = {
      {720, 480, 4.0 / 3.0}, {720, 576, 4.0 / 3.0}, {360, 288, 4.0 / 3.0}, {352, 288, 4.0 / 3.0}};
  for (const Entry& e : kTable) {
    if (e.width == width && e.height == height) {
      if (aspect) *aspect = e.aspect;
      return true;
    }
  }
  return false;
}

// A stored 0 means "not known yet" for media projects only; for others it is the answer. A failed
// calculation stores nothing, so the next call tries again.
double GetProjectAspectRatio(ProjektInfo* project) {
  if (!project) return 0.0;
  if (project->pi_AspectRatio != 0.0 || project->pi_Type != PROJEKT_MEDIA) return project->pi_AspectRatio;
  return CalculateProjectAspectRatio(project);
}

double CalculateProjectAspectRatio(ProjektInfo* project) {
  if (!project || project->pi_Type != PROJEKT_MEDIA) return 0.0;
  const uint32_t kind = MediaKindOf(project);
  LONG width = 0, height = 0;
  // The picture bit is tested before the video bit, so a track that carries both, as
  // OpenProjectReader can leave it, is measured as a picture.
  if (kind & SF_PICTURE) {
    SIZE size{0, 0};
    if (PlayListEntry* object = FindFirstObjectUsingMedia(project)) size = GetPLESourceResolution(object);
    else size = GetPictureProjectResolution(project);
    width = size.cx;
    height = size.cy;
  } else if (kind & SF_VIDEO) {
    VideoStreamInfo info{};
    if (!ReadProjectReaderInfo(project, &info)) return 0.0;
    if (info.vsi_Mask & MEDIA_INFO_ASPECT) {
      // A rate the reader reports stands whatever its rectangles say; NaN or
      // a negative value is no rate.
      if (!(info.vsi_AspectRatio > 0.0 && info.vsi_AspectRatio < 1e6)) return 0.0;
      project->pi_AspectRatio = info.vsi_AspectRatio;
      return info.vsi_AspectRatio;
    }
    // The display rectangle goes before the source rectangle, and each may be read only when its
    // mask bit is set.
    const RECT* rect = (info.vsi_Mask & MEDIA_INFO_DISPLAY_RECT) ? &info.vsi_Frame2
                       : (info.vsi_Mask & MEDIA_INFO_SOURCE_RECT) ? &info.vsi_Frame
                                                                  : nullptr;
    if (!rect) return 0.0;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  } else {
    return 0.0;
  }
  // An empty or reversed rectangle ends here, before the division by the height.
  if (width <= 0 || height <= 0) return 0.0;
  double aspect = 0.0;
  // 1920 by 1080 is not in the table and gives 1.778; 720 by 576 is, and gives 1.333 instead of
  // 1.25.
  if (!FindAspectRatioForResolution(width, height, &aspect)) aspect = static_cast<double>(width) / height;
  project->pi_AspectRatio = aspect;
  return aspect;
}

// Works like GetProjectAspectRatio: 0 in a media project asks the reader, and only a usable answer
// is stored.
double GetProjectFrameRate(ProjektInfo* project) {
  if (!project) return 0.0;
  if (project->pi_FrameRate != 0.0 || project->pi_Type != PROJEKT_MEDIA) return project->pi_FrameRate;
  return CalculateProjectFrameRate(project);
}

double CalculateProjectFrameRate(ProjektInfo* project) {
  if (!project || project->pi_Type != PROJEKT_MEDIA || !(MediaKindOf(project) & SF_VIDEO)) return 0.0;
  VideoStreamInfo info{};
  if (!ReadProjectReaderInfo(project, &info) || !(info.vsi_Mask & MEDIA_INFO_FRAME_RATE)) return 0.0;
  // Written as a negated range so that NaN, which fails both comparisons, is refused along with 0
  // and negative rates.
  if (!(info.vsi_FrameRate > 0.0 && info.vsi_FrameRate < 1e6)) return 0.0;
  project->pi_FrameRate = info.vsi_FrameRate;
  return info.vsi_FrameRate;
}
