/*
 * Wraps a still picture in a media project with one track, so that a movie can place it on the
 * timeline like other media, and serves the objects that show it. Creation and duplication first
 * build the project and then hang a picture object on it; from then on the project owns that
 * object, and the hook registered by InstallPictureServices frees it with the project. The
 * accessors go from an arrangement object through its source project to the picture object and
 * hand out borrowed pointers. JPEG export and on-screen drawing build on the same path. The
 * recording folders of movies are shared state, kept in a map behind a mutex.
 */
#include "video/pictures/PictureProjects.h"

#include <algorithm>
#include <vector>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "formats/pictures/PictureFiles.h"
#include "outside/jpeg/JpegCodec.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/RecordAttachments.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/geometry/Angles.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/ThreadedRender.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/dib/GlobalDrawLock.h"
#include "video/paint/ObjectFramePaint.h"
#include "core/log/Locks.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Lookups.h"
#include "platform/gdi/DrawDib.h"

#include <cmath>
#include <map>
#include <mutex>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kRotationMask = 0x3;
// Set in an object's flags when its cached thumbnail must be made again.
constexpr uint32_t kPleThumbnailStale = 0x800;
// Picture media projects: the picture media kind of their creation flags.
constexpr int32_t kPictureSampleBits = 16;
// Used when no movie was passed and none is active: a length of 10 seconds then becomes 441000
// samples.
constexpr int32_t kSamplesPerSecondWithoutMovie = 44100;

// Each upper bound belongs to the lower quarter: 45 gives 0, 46 gives 1, 315 still gives 3. The
// last return takes the angles above 315, which are nearer to a full turn than to 270.
int QuarterCodeOf(double degrees) {
  const double d = NormalizeDegrees(degrees);
  if (d <= 45.0) return 0;
  if (d <= 135.0) return 1;
  if (d <= 225.0) return 2;
  if (d <= 315.0) return 3;
  return 0;
}

// A listed media project of one track and the picture media kind.
ProjektInfo* CreatePictureMediaProjekt(const char* name, const char* folder, int32_t sampleRate, int32_t length) {
  // The braces zero the whole structure, so a field not set below reaches CreateProjekt as 0 or
  // null.
  NewProjektParams params{};
  params.npp_Sample.sp_Length = length;
  params.npp_Sample.sp_Bits = kPictureSampleBits;
  params.npp_Sample.sp_Flags = SF_PICTURE;
  params.npp_TrackCount = 1;
  params.npp_FileName = name;
  params.npp_DirName = folder;
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_Switch = 1;
  params.npp_SampleRate = sampleRate;
  params.npp_BPM = 120.0;
  params.npp_Value = 384;
  return CreateProjekt(&params, 0);
}

bool IsPictureOrTitleProject(const ProjektInfo* project) {
  return project && (project->pi_CreateFlags & (SF_PICTURE | SF_TITLE)) != 0;
}

}  // namespace

// The sign of the setting selects the unit. With 10 and a movie at 48000 samples per second the
// result is 480000; with -25 it is the length of 25 frames in that movie's timing. Without a movie
// argument the active one supplies rate and timing, and there may be none of those either.
int32_t GetDefaultPictureLength(ProjektInfo* movie) {
  int length = ReadAppIniInt(kDefaultSlideLengthSection, kDefaultSlideLengthKey, kDefaultSlideLengthValue);
  // Zero is replaced before the sign is tested, so it ends up as 20 seconds and never as a frame
  // count.
  if (length == 0) length = 20;
  if (!movie) movie = shell::GetActiveProjekt();
  if (length < 0) {
    const ProjectTimeInfo time = movie ? GetProjektTimeInfo(movie) : ProjectTimeInfo{};
    return static_cast<int32_t>(FramesToSamples(movie ? &time : nullptr, -length));
  }
  // The factor is a double, so the milliseconds of a long slide do not overflow an int.
  if (movie) return static_cast<int32_t>(MsToSamples(movie->pi_Periods, length * 1000.0));
  return length * kSamplesPerSecondWithoutMovie;
}

int AngleToQuarterRotation(double degrees) { return QuarterCodeOf(degrees); }

double RotationCodeToDegrees(uint32_t rotation) {
  static const double kDegrees[4] = {0.0, 90.0, 180.0, 270.0};
  // The mask keeps the index inside the table whatever the upper bits hold: 5 reads entry 1, which
  // is 90 degrees.
  return kDegrees[rotation & kRotationMask];
}

// The code is taken modulo 4, so a caller may step past either end: 4 becomes 0 and -1 becomes 3.
// The other bits of the rotation word are kept. The result is the flush's answer, so false can
// also come back after the rotation was changed, for instance when the object has no picture.
bool SetPLEQuarterRotation(PlayListEntry* object, int code) {
  if (!object) return false;
  const uint32_t bits = static_cast<uint32_t>(code) & kRotationMask;
  if ((object->ple_Rotation & kRotationMask) == bits) return false;
  object->ple_Rotation = (object->ple_Rotation & ~kRotationMask) | bits;
  return FlushPictureObjectCache(object, 2);
}

bool IsDisplayedPortrait(LONG width, LONG height, const PlayListEntry* object) {
  if (!object) return false;
  // A picture must be clearly taller than wide to count as upright. With a height of 800, a width
  // of 700 gives exactly 800 and is not wide, while 720 gives about 823 and is wide. A quarter
  // turn to either side swaps the answer.
  const bool wide = width * 8.0 / 7.0 > height;
  const uint32_t rotation = object->ple_Rotation;
  return (rotation == 1 || rotation == 3) ? wide : !wide;
}

CBMP* GetPLEPictureObject(const PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return nullptr;
  return GetProjectPictureObject(object->ple_SourceProjekt);
}

SIZE GetPictureObjectResolution(const PlayListEntry* object) {
  // The project kind is checked first, so objects of other media answer 0 × 0 without their
  // picture object being looked up.
  CBMP* picture = object && IsPictureOrTitleProject(object->ple_SourceProjekt) ? GetPLEPictureObject(object) : nullptr;
  if (!picture) return SIZE{0, 0};
  return picture->GetResolution(true);
}

SIZE GetPictureProjectResolution(ProjektInfo* project) {
  CBMP* picture = IsPictureOrTitleProject(project) ? GetProjectPictureObject(project) : nullptr;
  return picture ? picture->GetResolution(true) : SIZE{0, 0};
}

bool PLEPictureHasAlpha(const PlayListEntry* object) {
  CBMP* picture = GetPLEPictureObject(object);
  return picture && (picture->m_nFlags & BMP_HAS_ALPHA);
}

bool FlushPictureObjectCache(PlayListEntry* object, LONG level) {
  CBMP* picture = GetPLEPictureObject(object);
  // A null object also leaves here, because GetPLEPictureObject answers null for it; the flag
  // write below depends on that.
  if (!picture) return false;
  const bool result = picture->FlushLevel(level);
  // The thumbnail is marked whatever the flush answered. Level 1 leaves it alone, which lets the
  // JPEG export flush before rendering without causing a new thumbnail.
  if (level != 1) object->ple_Flags |= kPleThumbnailStale;
  return result;
}

LONG SetPictureObjectQualityLevel(PlayListEntry* object, LONG level) {
  CBMP* picture = GetPLEPictureObject(object);
  return picture ? picture->SetQualityLevel(level) : PICTURE_QUALITY_DEFAULT;
}

ProjektInfo* CreatePictureProjekt(const char* path, ProjektInfo* movie, DWORD* loadFlags) {
  if (!path || !*path) return nullptr;
  // The folder and name parts live in strings: a path of any length is
  // split without a fixed buffer; the project's fields take what fits.
  const std::string full(path);
  const size_t cut = full.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
  // The comparison is >= because the project's fields also need room for the terminating zero.
  // Refusing here, before anything is created, leaves nothing to undo and keeps a path from being
  // cut short to a different file name.
  if (folder.size() >= kProjektPathSize || name.size() >= kProjektPathSize || full.size() >= kProjektPathSize) {
    TraceLog("%s(%ld) picture path too long for a media project: %s\n", "bm_project", static_cast<long>(__LINE__),
             path);
    return nullptr;
  }
  ProjektInfo* project = CreatePictureMediaProjekt(name.c_str(), folder.c_str(),
                                                 movie ? movie->pi_Periods : NewMovieSampleRate(),
                                                 GetDefaultPictureLength(movie));
  if (!project) return nullptr;
  CBMP* picture = CreatePictureObject(path, loadFlags);
  if (!picture) {
    // The project exists but has no picture yet, so deleting it is the whole undo. Callers get
    // either a project with its picture attached or null.
    DeleteProjekt(project);
    return nullptr;
  }
  project->pi_PictureObject = picture;
  SafeStrCopy(project->pi_SourceFileName, path, kProjektPathSize);
  return project;
}

ProjektInfo* DuplicateBMPProject(ProjektInfo* source, DuplicateProjektResult* result) {
  // Cleared before the first check, so each early return leaves the caller with null pointers
  // instead of old values.
  if (result) *result = DuplicateProjektResult{nullptr, nullptr};
  CBMP* picture = GetProjectPictureObject(source);
  if (!picture) {
    TraceLog("DuplicateBMPProject called for a project without a BMP object\n");
    return nullptr;
  }
  SampleInfo* firstTrack = FirstTrack(source);
  // The copy gets the length of the source's first track, not the default slide length, and 0 when
  // the source has no track.
  ProjektInfo* copy = CreatePictureMediaProjekt(source->pi_FileName, source->pi_DirName, source->pi_Periods,
                                              firstTrack ? static_cast<int32_t>(firstTrack->si_Length) : 0);
  if (!copy) return nullptr;
  CBMP* pictureCopy = DuplicatePictureObject(picture);
  if (!pictureCopy) {
    DeleteProjekt(copy);
    return nullptr;
  }
  // A frozen variant list refuses to be flushed, so the frozen bits are lifted for the flush and
  // return with the source's flags two lines down. Copying the flags first would leave the
  // variants of a frozen picture in the copy.
  pictureCopy->m_nFlags &= ~BMP_FROZEN_MASK;
  pictureCopy->FlushPrimaryVariants();
  pictureCopy->m_nFlags = picture->m_nFlags;
  copy->pi_PictureObject = pictureCopy;
  std::memcpy(copy->pi_SourceFileName, source->pi_SourceFileName, kProjektPathSize);
  copy->pi_BPM = source->pi_BPM;
  copy->pi_AspectRatio = source->pi_AspectRatio;
  SetProjektChangeCount(copy, 0);
  SetHasProjektFile(copy, true);
  if (result) {
    result->dpr_Projekt = copy;
    result->dpr_Track = FirstTrack(copy);
  }
  return copy;
}

namespace {

// The picture fitted into a black frame of w × h, centred.
int WriteFittedPicture(BITMAPINFOHEADER* picture, const char* target, LONG w, LONG h) {
  // A DIB stored top-down has a negative height, so the absolute value is taken for the
  // proportions.
  const LONG pw = picture->biWidth, ph = std::abs(picture->biHeight);
  int result = 0;
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(w, h, "bm_project", __LINE__)) return 0;
  BITMAPINFOHEADER* buffer = buffers.GetColorBuffer();
  InitLpbiHeader(buffer, w, h, 24, 0, false);
  // Zeroed 24-bit pixels are black; they form the borders that the picture does not cover.
  std::memset(GetLpbiPixels(buffer), 0, GetLpbiImageSize(buffer));
  // The caller must have ruled out zero sides, since the picture's height and the target's height
  // and aspect are divisors here.
  const double aspect = static_cast<double>(pw) / ph;
  LONG x = 0, y = 0, fw = w, fh = h;
  // The picture fills the side that limits it, and the other side is rounded down to a multiple of
  // 4. In a 400 × 300 frame a 500 × 1000 picture has aspect 0.5, so its width is 150, rounded to
  // 148, and x is 126. A 1000 × 500 picture becomes 400 × 200 with y at 50.
  if (static_cast<double>(w) / h > aspect) {
    fw = static_cast<LONG>(h * aspect) & ~3;
    x = (w - fw) / 2;
  } else {
    fh = static_cast<LONG>(w / aspect) & ~3;
    y = (h - fh) / 2;
  }
  // An extremely narrow or flat picture can round down to a side of 0; then nothing is written and
  // the result stays 0.
  if (fw > 0 && fh > 0 && ResampleLpbi24(picture, GetLpbiPixels(picture), buffer, GetLpbiPixels(buffer), x, y, fw, fh))
    result = SaveDibAsJpegFile(buffer, target, kJpegDefaultQuality);
  return result;
}

// The object's frame at the position rendered at width × h; a portrait
// picture is rendered wider and its middle W columns written.
int WriteRenderedObject(const PlayListEntry* constObject, int32_t position, const char* target, LONG width, LONG W,
                        LONG h, bool portrait) {
  // The flush and the frame drawing take a mutable object, although the export passes it as const.
  auto* object = const_cast<PlayListEntry*>(constObject);
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(width, h, "bm_project", __LINE__)) return 0;
  FlushPictureObjectCache(object, 1);
  const RECT rect{0, 0, width, h};
  BITMAPINFOHEADER* colour = DrawObjectFrame(object, position, nullptr, &rect, SIZE{width, h},
                                             static_cast<double>(width) / h, &buffers, 5, 0);
  if (!colour) return 0;
  ApplyMasterVideoEffects(GetProjektOfObject(object), colour, position, 5);
  if (!portrait || W >= width) return SaveDibAsJpegFile(colour, target, kJpegDefaultQuality);
  BITMAPINFOHEADER* middle = CreateLpbi(W, h, 24, MEMTYPE_GRAPHICS);
  if (!middle) return 0;
  // Equal strips are cut from left and right: with a rendered width of 532 and W of 300, columns
  // 116 up to but not including 416 are kept.
  const RECT source{(width - W) / 2, 0, (width - W) / 2 + W, h};
  int result = 0;
  if (CopyBitmap(middle, GetLpbiPixels(middle), POINT{0, 0}, colour, GetLpbiPixels(colour), source))
    result = SaveDibAsJpegFile(middle, target, kJpegDefaultQuality);
  FreeLpbiBlock(middle, MEMTYPE_GRAPHICS);
  return result;
}

}  // namespace

int ExportPictureAsJpeg(const char* source, const char* target, DWORD maxSize, LONG width, LONG height,
                        const PlayListEntry* object, int32_t position) {
  if (!source || !*source || !target) return 0;
  BITMAPINFOHEADER* picture = nullptr;
  if (!LoadPictureFileToLpbi(&picture, nullptr, source, nullptr) || !picture) return 0;
  int result = 0;
  const LONG pw = picture->biWidth, ph = std::abs(picture->biHeight);
  // maxSize is compared with the decoded bitmap in memory, not with the JPEG that results. In this
  // branch the requested size, the object and the position are ignored, so neither rotation nor
  // effects show in the file.
  if (pw % 4 == 0 && ph % 4 == 0 && (maxSize == 0 || GetLpbiBlockSize(picture) <= maxSize)) {
    result = SaveDibAsJpegFile(picture, target, kJpegDefaultQuality);
  } else {
    // Needs both a position and an object, as IsDisplayedPortrait answers false without one. The
    // fitted export below therefore always sees working equal to W.
    const bool portrait = pw != 0 && ph != 0 && position >= 0 && IsDisplayedPortrait(pw, ph, object);
    LONG w = width, h = height;
    if (portrait) std::swap(w, h);
    const LONG W = w & ~3, H = h & ~3;
    LONG working = W;
    // Renders at the requested landscape proportions but with the upright height. A request of 400
    // × 300 is swapped to 300 × 400, and working becomes 400 * 400 / 300 = 533, rounded down to
    // 532; WriteRenderedObject then cuts the middle 300 columns. The product is formed in 64 bits
    // so that large sizes do not overflow.
    if (portrait && height > 0)
      working = static_cast<LONG>(static_cast<int64_t>(H) * width / height) & ~3;
    // Sizes below 4 round down to 0 and end here with result 0, which also protects the divisions
    // in the two writers.
    if (working > 0 && H > 0 && pw > 0 && ph > 0) {
      if (position < 0 || !object)
        result = WriteFittedPicture(picture, target, working, H);
      else
        result = WriteRenderedObject(object, position, target, working, W, H, portrait);
    }
  }
  FreePictureLpbi(picture);
  return result;
}

int ExportPLEPictureAsJpeg(const PlayListEntry* object, const char* target, DWORD maxSize, LONG width, LONG height,
                           int32_t position) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  // Folder and name must both be set, since the path is built from the two and not from
  // pi_SourceFileName.
  if (!media || !target || !media->pi_FileName[0] || !media->pi_DirName[0]) return 0;
  const CString path = CombinePathString(media->pi_DirName, media->pi_FileName);
  return ExportPictureAsJpeg(path.GetString(), target, maxSize, width, height, object, position);
}

bool IsPLEJpegWithinSize(const PlayListEntry* object, LONGLONG maxSize, bool jpegOnly) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !media->pi_FileName[0] || !media->pi_DirName[0]) return false;
  const CString path = CombinePathString(media->pi_DirName, media->pi_FileName);
  return IsJpegFileWithinSize(path.GetString(), maxSize, jpegOnly);
}

void FreeProjectStill(ProjektInfo* project) {
  if (!project || !project->pi_PictureBuffer) return;
  FreePictureLpbi(static_cast<BITMAPINFOHEADER*>(project->pi_PictureBuffer));
  // Clearing the pointer makes a second call do nothing instead of freeing the still twice.
  project->pi_PictureBuffer = nullptr;
}

void DrawPLEPicture(HDC dc, ProjektInfo* movie, const SampleInfoView* view, PlayListEntry* object, int drawMode) {
  if (!movie || !object) return;
  RECT cell{};
  if (!CalcObjectFrameRect(&cell, object->ple_SourceProjekt, movie, view, object, nullptr)) return;
  // The frame is normally requested at the cell's size; 0 × 0 asks for no particular size, and
  // DrawDibDraw then does the scaling to the cell.
  const SIZE size = drawMode == 2 ? SIZE{0, 0} : SIZE{cell.right - cell.left, cell.bottom - cell.top};
  IJXVideoFrame* frame = GetPLEPictureFrameAt(object, object->ple_StartZeit, size, 13);
  if (!frame) return;
  // The DrawDib handle is opened at the first paint and stays with the movie for later ones, so it
  // is not closed here.
  if (!movie->pi_ddVideo) movie->pi_ddVideo = DrawDibOpen();
  BITMAPINFOHEADER* colour = frame->GetColorLpbi();
  if (movie->pi_ddVideo && colour) {
    EnterCriticalSectionCounted(&GlobalDrawLock, "bm_paint", __LINE__, 0);
    DrawDibDraw(static_cast<HDRAWDIB>(movie->pi_ddVideo), dc, cell.left, cell.top, cell.right - cell.left,
                cell.bottom - cell.top, colour, nullptr, 0, 0, colour->biWidth, std::abs(colour->biHeight),
                DDF_BACKGROUNDPAL);
    LeaveCriticalSectionCounted(&GlobalDrawLock, "bm_paint", __LINE__);
  }
  // Reached also when nothing could be drawn, so the frame's reference is given back on each path
  // that obtained one.
  frame->Release();
}

// --- Folders per file type ------------------------------------------------

namespace {

// Must be held for each access to OwnRecordingFolders. As a local static, the mutex is constructed
// at the first call and does not depend on the initialisation order of other files.
std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}
// The recording folders arrangements keep of their own, freed with them.
std::map<const ProjektInfo*, std::string>& OwnRecordingFolders() {
  // The key is the project's address, so an entry has to go when its project does; otherwise a
  // later project at the same address would inherit the folder.
  static std::map<const ProjektInfo*, std::string> folders;
  return folders;
}

// Both ends of a range are included, so a single type is written with the same number twice, as in
// {41, 41}.
bool InRanges(int type, std::initializer_list<std::pair<int, int>> ranges) {
  for (const auto& r : ranges)
    if (type >= r.first && type <= r.second) return true;
  return false;
}

std::string RecordingFolder() {
  return ProgramSettings.CaptureDirectory[0] ? ProgramSettings.CaptureDirectory : InitialSettings.vipDirectory;
}

}  // namespace

// The sources are tried in order: project, fallback, program folders. A type the project does not
// cover falls through, so type 19 of a movie gets the fallback, or an empty string without one.
std::string GetFolderForFileType(int type, ProjektInfo* project, const char* fallback) {
  if (project && (IsLoadedProjekt(project) || IsMediaOrSubProjekt(project))) {
    if (project->pi_Type == PROJEKT_MOVIE) {
      if (InRanges(type, {{0, 0}, {12, 18}, {20, 38}, {41, 41}})) return project->pi_DirName;
      // For a movie this type is settled here, before the fallback is considered: its own
      // recording folder if one was set, else the movie's folder. The string is copied while the
      // lock is still held.
      if (type == 43) {
        std::lock_guard<std::mutex> guard(FolderLock());
        auto it = OwnRecordingFolders().find(project);
        return it != OwnRecordingFolders().end() ? it->second : std::string(project->pi_DirName);
      }
    } else if (InRanges(type, {{0, 0}, {13, 14}, {20, 21}, {23, 32}})) {
      // A media project that no movie uses falls through to the fallback like a missing project.
      if (ProjektInfo* user = FindProjektUsingMediaProjekt(project)) return user->pi_DirName;
    }
  }
  if (fallback) return fallback;
  if (InRanges(type, {{0, 0}, {12, 18}, {20, 29}})) return InitialSettings.hdDirectory;
  if (InRanges(type, {{33, 42}})) return InitialSettings.vipDirectory;
  if (type == 43) return RecordingFolder();
  return std::string();
}

void SetFolderForFileType(int type, ProjektInfo* project, const char* folder) {
  ProjektInfo* arrangement = nullptr;
  if (project && (IsLoadedProjekt(project) || IsMediaOrSubProjekt(project)))
    arrangement = project->pi_Type == PROJEKT_MOVIE ? project : FindProjektUsingMediaProjekt(project);
  const char* text = folder ? folder : "";
  if (InRanges(type, {{12, 18}, {20, 28}})) {
    // With an owning movie nothing is stored, because GetFolderForFileType takes the folder from
    // the project itself.
    if (!arrangement) SafeStrCopy(InitialSettings.hdDirectory, text, kProgramPathSize);
  } else if (InRanges(type, {{33, 42}})) {
    if (!arrangement) SafeStrCopy(InitialSettings.vipDirectory, text, kProgramPathSize);
  } else if (type == 43) {
    // Only a movie passed in directly gets its own entry. A media project sets the program-wide
    // capture folder, even when a movie uses it. The test for null is needed because arrangement
    // is null too when no project is given.
    if (project && arrangement == project) {
      std::lock_guard<std::mutex> guard(FolderLock());
      OwnRecordingFolders()[project] = text;
    } else {
      SafeStrCopy(ProgramSettings.CaptureDirectory, text, MAX_PATH);
    }
  }
}

void ForgetProjectFolders(const ProjektInfo* project) {
  std::lock_guard<std::mutex> guard(FolderLock());
  OwnRecordingFolders().erase(project);
}

namespace {

// The hook for deleted projects. The still and folder steps do nothing for a project that has
// neither, and dropping the folder entry here is what keeps the address-keyed map valid.
void FreePictureProjektVideo(ProjektInfo* project) {
  DeletePictureObject(project);
  FreeProjectStill(project);
  ForgetProjectFolders(project);
}

// The copy reads its own project through that project's track: the track's
// users keep the project open for as long as the copy (on the timeline or in
// an undo step) exists. The caller counts the copy as a user of the track.
void DuplicatePictureProjektForObject(ProjektInfo* source, PlayListEntry* copy) {
  if (!copy) return;
  DuplicateProjektResult result{};
  // When duplication fails the copy is left untouched and goes on using the project it already
  // refers to.
  if (!DuplicateBMPProject(source, &result)) return;
  copy->ple_SourceProjekt = result.dpr_Projekt;
  copy->ple_SourceSample = static_cast<SampleInfo*>(result.dpr_Track);
}

}  // namespace

void InstallPictureServices() {
  // A project's picture, still and folders go with it.
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"picture", nullptr, nullptr, FreePictureProjektVideo});
  VideoEngineServiceSlot().Update([](VideoEngineServices& video) {
    video.duplicatePictureProjekt = DuplicatePictureProjektForObject;
    video.openProjektPicture = [](ProjektInfo* media, const char* path) {
      // A project that already has a picture answers true and keeps it, without looking at the
      // path; replacing the pointer would lose the old object. A null project or path answers
      // false unless a picture is already there.
      if (!media || !path || media->pi_PictureObject) return media && media->pi_PictureObject;
      DWORD flags = 0;
      CBMP* picture = CreatePictureObject(path, &flags);
      media->pi_PictureObject = picture;
      return picture != nullptr;
    };
  });
  // A changed effect of a picture object makes its cached variants stale.
  ObjectEditServiceSlot().Update([](ObjectEditServices& edits) {
    edits.flushPictureObjectCache = [](PlayListEntry* object, int32_t level) { FlushPictureObjectCache(object, level); };
  });
}
