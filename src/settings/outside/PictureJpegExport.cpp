#include "settings/outside/PictureJpegExport.h"

#include "core/files/NameRules.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "formats/pictures/PictureFiles.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/FormatText.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/ThreadedRender.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/pictures/PictureProjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr UINT kNoPictureString = 4980, kNoSizeString = 4983, kOfferString = 4984;
constexpr UINT kOkButton = 2719, kRenameButton = 4985, kAllAutomaticButton = 4986, kCancelButton = 1583;
constexpr int kRenameTitle = 4987, kJpegFilter = 267;
constexpr DWORD kOfferFlags = 0x3100;
constexpr int kJpegQuality = 75;
// The system's own texts for the two failures that end a run.
constexpr const char* kOutOfMemoryText = "Out of memory.";
constexpr const char* kDiskFullText = "%s\nThe file could not be written: the disk is full.";
// Effect 11's value is a turn in 65536ths of a full circle.
constexpr double kDegreesPerRotationUnit = 360.0 / 65536.0;

bool PjeIsPictureObject(const PlayListEntry* object) {
  return object && object->ple_SourceSample && object->ple_SourceProjekt &&
         (object->ple_SourceSample->si_Kind & SF_PICTURE) != 0;
}

std::string PjeMediaFile(const PlayListEntry* object) {
  const ProjektInfo* media = object->ple_SourceProjekt;
  return (std::filesystem::path(media->pi_DirName) / media->pi_FileName).string();
}

double PjeObjectDegrees(const PlayListEntry* object) {
  double degrees = RotationCodeToDegrees(object->ple_Rotation);
  if (SFXIsActive(object, RFX_ROTATION_Z)) degrees += object->ple_EffectValues[RFX_ROTATION_Z] * kDegreesPerRotationUnit;
  return degrees;
}

enum class PjeOffer { Take, Automatic, Cancel };

// The target offered: taken as it is, renamed through the file dialog (the
// name the user gives, as a JPEG), or the run is cancelled.
PjeOffer PjeOfferTarget(const PlayListEntry* object, std::string* target) {
  CFlexReq offer(nullptr, 4);
  offer.SetFlags(kOfferFlags);
  offer.SetTextById(kOfferString, object->ple_Name, target->c_str());
  const UINT buttons[4] = {kOkButton, kRenameButton, kAllAutomaticButton, kCancelButton};
  for (int i = 0; i < 4; ++i) offer.SetButtonTextById(i, buttons[i]);
  switch (offer.Run()) {
    case 0: return PjeOffer::Take;
    case 2: return PjeOffer::Automatic;
    case 1: {
      const std::filesystem::path proposed(*target);
      char folder[MAX_PATH] = {}, name[MAX_PATH] = {}, chosen[MAX_PATH] = {};
      std::snprintf(folder, sizeof folder, "%s/", proposed.parent_path().c_str());
      std::snprintf(name, sizeof name, "%s", proposed.filename().c_str());
      if (ShowFileDialog(chosen, kRenameTitle, folder, name, kJpegFilter, kFileDialogForceSave) != 1 || !chosen[0])
        return PjeOffer::Cancel;
      SetExtensionJPG(chosen, true);
      *target = chosen;
      return PjeOffer::Take;
    }
    default: return PjeOffer::Cancel;
  }
}

}  // namespace

std::string PictureJpegTarget(const std::string& mediaFile) {
  const std::filesystem::path file(mediaFile);
  const std::filesystem::path folder = file.parent_path();
  const std::string stem = file.stem().string();
  std::error_code error;
  for (long n = 1;; ++n) {
    const std::string name = stem + "_" + std::to_string(n);
    const std::filesystem::path jpeg = folder / (name + ".jpg");
    if (!std::filesystem::exists(jpeg, error) && !std::filesystem::exists(folder / (name + ".jpx"), error))
      return jpeg.string();
  }
}

SIZE TurnedPictureJpegSize(SIZE size, double degrees) {
  if (std::fabs(degrees) < 1e-6) return size;
  const double a = DegreesToRadians(degrees);
  const double c = std::cos(a), s = std::sin(a);
  // The corners of (0, 0, w, h) turned about the origin; their bounding box.
  const double xs[4] = {0, size.cx * c, size.cx * c - size.cy * s, -size.cy * s};
  const double ys[4] = {0, size.cx * s, size.cx * s + size.cy * c, size.cy * c};
  const double bw = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
  const double bh = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
  const double scale = std::max(size.cx, size.cy) / std::max(bw, bh);
  LONG w = RoundDoubleToLong(bw * scale, kRoundNearest);
  w = (w + 3) / 4 * 4;
  return SIZE{w, RoundDoubleToLong(bh * scale, kRoundNearest)};
}

bool ExportPictureObjectsAsJpeg(PlayListEntry** objects, int count, bool silent) {
  std::vector<PlayListEntry*> pictures;
  for (int i = 0; objects && i < count; ++i)
    if (PjeIsPictureObject(objects[i])) pictures.push_back(objects[i]);
  if (pictures.empty()) {
    if (!silent) ShowMessageById(kNoPictureString, MB_OK);
    return false;
  }
  bool written = false;
  bool ask = !silent;
  for (PlayListEntry* object : pictures) {
    std::string target = PictureJpegTarget(PjeMediaFile(object));
    if (ask) {
      const PjeOffer answer = PjeOfferTarget(object, &target);
      if (answer == PjeOffer::Cancel) return false;
      if (answer == PjeOffer::Automatic) ask = false;
    }
    ProjektInfo* media = object->ple_SourceProjekt;
    const SIZE resolution = GetPictureProjectResolution(media);
    if (resolution.cx <= 0 || resolution.cy <= 0) {
      ShowMessageById(kNoSizeString, MB_OK);
      break;
    }
    const SIZE size = TurnedPictureJpegSize(resolution, PjeObjectDegrees(object));
    CGraphicBuffers buffers;
    if (!buffers.CheckBuffers(size, size, __FILE__, __LINE__)) {
      ShowMessageTyped(kOutOfMemoryText, MB_OK | MB_ICONERROR);
      break;
    }
    const RECT rect{0, 0, size.cx, size.cy};
    const double aspect = GetProjectAspectRatio(media);
    BITMAPINFOHEADER* frame = DrawObjectFrame(object, object->ple_StartZeit, nullptr, &rect, size,
                                              aspect > 0 ? aspect : static_cast<double>(size.cx) / size.cy,
                                              &buffers, 9, 496);
    if (!frame) {
      ShowMessageTyped(kOutOfMemoryText, MB_OK | MB_ICONERROR);
      break;
    }
    if (!SaveDibAsJpegFile(frame, target.c_str(), kJpegQuality)) {
      ShowMessageTyped(JxFormat(kDiskFullText, target).c_str(), MB_OK | MB_ICONERROR);
      break;
    }
    written = true;
  }
  return written;
}

std::vector<PlayListEntry*> SelectedObjectsOf(ProjektInfo* movie) {
  std::vector<PlayListEntry*> selected;
  if (!movie) return selected;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_Flags & PLE_SELECTED) selected.push_back(object);
  return selected;
}
