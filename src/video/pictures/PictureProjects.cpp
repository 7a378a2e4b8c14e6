#include "video/pictures/PictureProjects.h"

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "formats/pictures/PictureFiles.h"
#include "outside/jpeg/JpegCodec.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/geometry/Angles.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/PictureObject.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kRotationMask = 0x3;
// Set in an object's flags when its cached thumbnail must be made again.
constexpr uint32_t kPleThumbnailStale = 0x800;
// Picture media projects: the picture media kind of their creation flags.
constexpr int32_t kPictureSampleBits = 16;
constexpr int32_t kSamplesPerSecondWithoutMovie = 44100;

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

int32_t GetDefaultPictureLength(ProjektInfo* movie) {
  int length = ReadAppIniInt(kDefaultSlideLengthSection, kDefaultSlideLengthKey, kDefaultSlideLengthValue);
  if (length == 0) length = 20;
  if (!movie) movie = shell::GetActiveProjekt();
  if (length < 0) {
    const ProjectTimeInfo time = movie ? GetProjektTimeInfo(movie) : ProjectTimeInfo{};
    return static_cast<int32_t>(FramesToSamples(movie ? &time : nullptr, -length));
  }
  if (movie) return static_cast<int32_t>(MsToSamples(movie->pi_Periods, length * 1000.0));
  return length * kSamplesPerSecondWithoutMovie;
}

int AngleToQuarterRotation(double degrees) { return QuarterCodeOf(degrees); }

double RotationCodeToDegrees(uint32_t rotation) {
  static const double kDegrees[4] = {0.0, 90.0, 180.0, 270.0};
  return kDegrees[rotation & kRotationMask];
}

bool SetPLEQuarterRotation(PlayListEntry* object, int code) {
  if (!object) return false;
  const uint32_t bits = static_cast<uint32_t>(code) & kRotationMask;
  if ((object->ple_Rotation & kRotationMask) == bits) return false;
  object->ple_Rotation = (object->ple_Rotation & ~kRotationMask) | bits;
  return FlushPictureObjectCache(object, 2);
}

bool IsDisplayedPortrait(LONG width, LONG height, const PlayListEntry* object) {
  if (!object) return false;
  const bool wide = width * 8.0 / 7.0 > height;
  const uint32_t rotation = object->ple_Rotation;
  return (rotation == 1 || rotation == 3) ? wide : !wide;
}

CBMP* GetPLEPictureObject(const PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return nullptr;
  return GetProjectPictureObject(object->ple_SourceProjekt);
}

SIZE GetPictureObjectResolution(const PlayListEntry* object) {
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
  if (!picture) return false;
  const bool result = picture->FlushLevel(level);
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
  if (folder.size() >= kProjektPathSize || name.size() >= kProjektPathSize || full.size() >= kProjektPathSize) {
    TraceLog("%s(%ld) picture path too long for a media project: %s\n", "bm_project", static_cast<long>(__LINE__),
             path);
    return nullptr;
  }
  ProjektInfo* project = CreatePictureMediaProjekt(name.c_str(), folder.c_str(),
                                                 movie ? movie->pi_Periods : shell::DefaultSampleRate(),
                                                 GetDefaultPictureLength(movie));
  if (!project) return nullptr;
  CBMP* picture = CreatePictureObject(path, loadFlags);
  if (!picture) {
    DeleteProjekt(project);
    return nullptr;
  }
  project->pi_PictureObject = picture;
  SafeStrCopy(project->pi_SourceFileName, path, kProjektPathSize);
  return project;
}

ProjektInfo* DuplicateBMPProject(ProjektInfo* source, DuplicateProjektResult* result) {
  if (result) *result = DuplicateProjektResult{nullptr, nullptr};
  CBMP* picture = GetProjectPictureObject(source);
  if (!picture) {
    TraceLog("DuplicateBMPProject called for a project without a BMP object\n");
    return nullptr;
  }
  SampleInfo* firstTrack = FirstTrack(source);
  ProjektInfo* copy = CreatePictureMediaProjekt(source->pi_FileName, source->pi_DirName, source->pi_Periods,
                                              firstTrack ? static_cast<int32_t>(firstTrack->si_Length) : 0);
  if (!copy) return nullptr;
  CBMP* pictureCopy = DuplicatePictureObject(picture);
  if (!pictureCopy) {
    DeleteProjekt(copy);
    return nullptr;
  }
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

int ExportPictureAsJpeg(const char* source, const char* target, DWORD maxSize, LONG width, LONG height,
                        const PlayListEntry* object, int32_t position) {
  (void)object;
  if (!source || !*source || !target) return 0;
  if (position >= 0) return 0;  // rendering an object's frame belongs to the engine's render path
  BITMAPINFOHEADER* picture = nullptr;
  if (!LoadPictureFileToLpbi(&picture, nullptr, source, nullptr) || !picture) return 0;
  int result = 0;
  const LONG pw = picture->biWidth, ph = picture->biHeight;
  if (pw % 4 == 0 && ph % 4 == 0 && (maxSize == 0 || GetLpbiBlockSize(picture) <= maxSize)) {
    result = SaveDibAsJpegFile(picture, target, kJpegDefaultQuality);
  } else {
    const LONG w = width & ~3, h = height & ~3;
    if (w > 0 && h > 0 && pw > 0 && ph > 0) {
      BITMAPINFOHEADER* buffer = CreateLpbi(w, h, 24, MEMTYPE_GRAPHICS);
      if (buffer) {
        std::memset(GetLpbiPixels(buffer), 0, buffer->biSizeImage);
        const double aspect = static_cast<double>(pw) / ph;
        LONG x = 0, y = 0, fw = w, fh = h;
        if (static_cast<double>(w) / h > aspect) {
          fw = static_cast<LONG>(h * aspect) & ~3;
          x = (w - fw) / 2;
        } else {
          fh = static_cast<LONG>(w / aspect) & ~3;
          y = (h - fh) / 2;
        }
        if (fw > 0 && fh > 0 &&
            ResampleLpbi24(picture, GetLpbiPixels(picture), buffer, GetLpbiPixels(buffer), x, y, fw, fh))
          result = SaveDibAsJpegFile(buffer, target, kJpegDefaultQuality);
        FreeLpbiBlock(buffer, MEMTYPE_GRAPHICS);
      }
    }
  }
  FreePictureLpbi(picture);
  return result;
}

namespace {

void (*g_previousFreeProjektVideo)(ProjektInfo*) = nullptr;

void FreePictureProjektVideo(ProjektInfo* project) {
  DeletePictureObject(project);
  if (g_previousFreeProjektVideo) g_previousFreeProjektVideo(project);
}

void DuplicatePictureProjektForObject(ProjektInfo* source, PlayListEntry* copy) {
  if (!copy) return;
  if (ProjektInfo* duplicate = DuplicateBMPProject(source, nullptr)) copy->ple_SourceProjekt = duplicate;
}

}  // namespace

void InstallPictureServices() {
  VideoEngineServiceSlot().Update([](VideoEngineServices& video) {
    if (video.freeProjektVideo != FreePictureProjektVideo) {
      g_previousFreeProjektVideo = video.freeProjektVideo;
      video.freeProjektVideo = FreePictureProjektVideo;
    }
    video.duplicatePictureProjekt = DuplicatePictureProjektForObject;
  });
}
