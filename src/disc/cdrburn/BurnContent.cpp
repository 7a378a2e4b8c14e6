#include "disc/cdrburn/BurnContent.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscObjects.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscTypes.h"
#include "core/text/ResString.h"
#include "model/records/Lookups.h"
#include "outside/jpeg/JpegCodec.h"
#include "project/names/SideFileNames.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/ThreadedRender.h"
#include "model/insert/ImportMedia.h"
#include "model/media/MediaProjekts.h"
#include "model/media/SampleData.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"

namespace jx::disc {

namespace {

constexpr long kAudioCdEditModeString = 3628;
constexpr long kNoPicturesString = 6570;
// The disc type command of the PC JPEG disc, whose picture size the picture disc takes.
constexpr uint32_t kPcJpegDiscCommand = 5225;
// The media kinds of a media project's first track.
constexpr uint32_t kKindSoundData = 0x1, kKindSoundFile = 0x2, kKindVideo = 0x10, kKindPicture = 0x2000;

std::string ProgramTemp() {
  std::string folder = SampleBase && SampleBase->sb_TempDirectory[0] ? SampleBase->sb_TempDirectory : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}


std::string Join(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + (name ? name : "");
}

std::string WithExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + extension;
}

// The settings folder beside a picture: "~zidur_temp", or with underscores
// added while a folder of that name exists that is not one of ours.
std::string PictureSettingsFolder(std::string pictureFolder, std::vector<std::string>& own) {
  while (pictureFolder.size() > 1 && pictureFolder.back() == '/') pictureFolder.pop_back();
  std::string folder = pictureFolder + "/~zidur_temp";
  for (int tries = 0; tries < 64; ++tries, folder += '_') {
    if (::mkdir(folder.c_str(), 0700) == 0) {
      own.push_back(folder);
      return folder;
    }
    if (errno != EEXIST) break;
    for (const std::string& f : own)
      if (f == folder) return folder;
  }
  DiscLog("error while trying to create temp directory for ZIDUR JPX's");
  return {};
}

}  // namespace

bool CollectMovieBackupFiles(ProjektInfo* movie, BurnFileList* target) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !HasProjektFile(movie)) return false;
  if (!projectfiles::SaveProjekt(movie)) return false;
  SetProjektChangeCount(movie, 0);
  BurnFileList list;

  // Picture settings beside each picture that carries effects.
  std::vector<std::string> own = GetTempFolderList();
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      ProjektInfo* source = o->ple_SourceProjekt;
      if (!source || !(MediaKindOf(source) & kKindPicture)) continue;
      const std::string folder = PictureSettingsFolder(source->pi_DirName, own);
      if (folder.empty()) continue;
      char path[MAX_PATH] = {};
      std::snprintf(path, sizeof path, "%s", Join(folder.c_str(), source->pi_FileName).c_str());
      if (picturesettings::WriteObjectVideoEffects(o, path, sizeof path)) list.AddFront(path);
    }
  SetTempFolderList(own);
  SaveTempFolderLog();

  std::vector<ProjektInfo*> used;
  if (SampleBase)
    for (MinNode* n = GetHead(&SampleBase->sb_ProjektList); n && n->mln_Succ; n = GetSucc(n)) {
      auto* media = reinterpret_cast<ProjektInfo*>(n);
      if (IsMediaProjektUsedInProjekt(movie, media)) used.push_back(media);
    }
  for (ProjektInfo* media : used) {
    if (!(MediaKindOf(media) & kKindVideo)) continue;
    const std::string file = Join(media->pi_DirName, media->pi_FileName);
    list.AddFront(file.c_str());
    const std::string avd = WithExtension(file, ".avd");
    if (FileExists(avd)) list.AddFront(avd.c_str());
  }
  for (ProjektInfo* media : used) {
    const uint32_t kind = MediaKindOf(media);
    const std::string file = Join(media->pi_DirName, media->pi_FileName);
    if (kind & kKindSoundData) {
      if (SaveMediaProjektFile(file.c_str(), media) != 1) return false;
      list.AddFront(file.c_str());
    } else if (kind & kKindPicture) {
      list.AddFront(file.c_str());
    } else if (kind & kKindSoundFile) {
      SampleInfo* first = FirstTrack(media);
      if (first && first->si_Extension && first->si_Extension->fsi_Name[0]) {
        list.AddFront(file.c_str());
        char page[MAX_PATH] = {};
        SetSampleHFileExtension(first->si_Extension->fsi_Name, 0, page, false);
        list.AddFront(page);
        list.AddFront(first->si_Extension->fsi_Name);
      }
    }
  }
  list.AddFront(Join(movie->pi_DirName, movie->pi_FileName).c_str());
  if (target) {
    for (const std::string& entry : list.Entries()) target->AddFront(entry.c_str());
    return true;
  }
  BurnFileListWithSwitches(&list, kBurnBackup);
  return true;
}

bool BackupMovieToDisc(ProjektInfo* movie) { return CollectMovieBackupFiles(movie, nullptr); }

bool BackupDiscProjectToDisc(const std::vector<ProjektInfo*>& movies) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!IsDiscMakerLoaded() || !disc || SaveDiscProjekt(disc, false, nullptr) != 1) return false;
  BurnFileList list;
  list.AddFront(GetDiscProjektPath(disc).c_str());
  for (ProjektInfo* movie : movies)
    if (!movie || !CollectMovieBackupFiles(movie, &list)) return false;
  return BurnFileListWithSwitches(&list, kBurnBackup);
}

std::string GetPathNamePart(const char* path) {
  std::string text = path ? path : "";
  const size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string ChooseAudioCdWaveName(const ProjektInfo* movie, const std::string& folder,
                                  const std::vector<std::string>& chosen) {
  std::string base = movie && movie->pi_FileName[0] ? FileBaseName(movie->pi_FileName) : std::string();
  if (base.empty()) base = "audio";
  for (int n = 0; n < 10000; ++n) {
    const std::string candidate = folder + "/" + base + (n > 0 ? "_" + std::to_string(n) : std::string()) + ".wav";
    if (FileExists(candidate)) continue;
    bool taken = false;
    for (const std::string& c : chosen) taken = taken || strcasecmp(c.c_str(), candidate.c_str()) == 0;
    if (!taken) return candidate;
  }
  return {};
}

bool BurnAudioCd(bool checkEditModes) {
  ProjektInfo* active = nullptr;
  if (SampleBase)
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
      if (playback::IsPlaying(reinterpret_cast<ProjektInfo*>(node))) active = reinterpret_cast<ProjektInfo*>(node);
  if (active) playback::StopPlaybackAndSetCursor(active, true);

  std::vector<ProjektInfo*> movies;
  modelui::CollectProjekts(modelui::IsTimelineMode, &movies);
  if (movies.empty()) return false;
  if (checkEditModes) {
    std::vector<ProjektInfo*> all;
    modelui::CollectProjekts(nullptr, &all);
    if (all.size() != movies.size()) {
      ShowMessageById(kAudioCdEditModeString, RequesterBox::kIconError);
      return false;
    }
  }
  const std::string folder = ProgramTemp();
  std::vector<std::string> waves;
  for (ProjektInfo* movie : movies) {
    std::string name = ChooseAudioCdWaveName(movie, folder, waves);
    if (name.empty()) return false;
    waves.push_back(name);
  }
  BurnFileList list;
  for (size_t i = movies.size(); i-- > 0;) {
    const int32_t end = GetEndOfLastObject(movies[i], false);
    if (end <= 0) return false;
    if (MixdownToFile(movies[i], waves[i].c_str(), 1, 0, end, -1) != 1) return false;
    list.AddFront(waves[i].c_str());
  }
  return BurnFileListWithSwitches(&list, kBurnAudioCd);
}

std::string PictureDiscFolder(const ProjektInfo* movie, const std::string& temp) {
  const std::string base = temp + "/" + (movie ? FileBaseName(movie->pi_FileName) : std::string());
  if (!FileExists(base)) return base + "/";
  for (int n = 1; n <= 99; ++n) {
    char suffix[4];
    std::snprintf(suffix, sizeof suffix, "%02d", n);
    if (!FileExists(base + suffix) || n == 99) return base + suffix + "/";
  }
  return base + "99/";
}

bool ExportPictureObjects(ProjektInfo* movie, const std::string& folder) {
  SampleInfo* track = movie ? FirstTrack(movie) : nullptr;
  if (!track) return false;
  int32_t width = 0, height = 0;
  GetDiscTypeFrameSize(kPcJpegDiscCommand, GetCurrentVideoNorm() != 1, &width, &height);
  if (width <= 0 || height <= 0) return false;
  const std::string prefix = FileBaseName(movie->pi_FileName).substr(0, 5);
  CJpegEncoder encoder;
  bool written = false;
  for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
    if (!o->ple_SourceSample || !(o->ple_SourceSample->si_Kind & kKindPicture)) continue;
    if (!FileExists(folder) && ::mkdir(folder.c_str(), 0700) != 0) return written;
    char name[MAX_PATH] = {};
    if (!MakeNumberedFileName(name, (folder + prefix + ".jpg").c_str(), ".jpg", true)) break;
    CGraphicBuffers buffers;
    const SIZE size{width, height};
    const RECT paint{0, 0, width, height};
    const int64_t at = GetObjectVisibleStart(movie, o);
    BITMAPINFOHEADER* frame =
        buffers.CheckBuffers(size, size, "PictureDisc", __LINE__)
            ? DrawObjectFrame(o, static_cast<int32_t>(at), nullptr, &paint, size,
                              static_cast<double>(width) / height, &buffers, 9, 0x70)
            : nullptr;
    if (!frame || frame->biBitCount != 24) continue;
    const int32_t h = std::abs(frame->biHeight);
    const auto stride = static_cast<ptrdiff_t>((frame->biWidth * 3 + 3) / 4 * 4);
    const BYTE* bits = reinterpret_cast<const BYTE*>(frame) + frame->biSize;
    // A bottom-up picture is coded from its last stored row up.
    const BYTE* top = frame->biHeight > 0 ? bits + stride * (h - 1) : bits;
    std::vector<BYTE> jpeg;
    if (!encoder.Encode(top, frame->biHeight > 0 ? -stride : stride, frame->biWidth, h, JpegPixelLayout::Bgr24, 75,
                        jpeg))
      continue;
    FILE* file = std::fopen(name, "wb");
    if (!file) continue;
    const bool ok = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    if (std::fclose(file) == 0 && ok) written = true;
  }
  return written;
}

bool BurnPictureDiscOf(const std::vector<ProjektInfo*>& movies) {
  BurnFileList list;
  const std::string temp = ProgramTemp();
  for (ProjektInfo* movie : movies) {
    const std::string folder = PictureDiscFolder(movie, temp);
    if (ExportPictureObjects(movie, folder)) list.AddBack(folder.c_str());
  }
  if (list.Empty()) {
    ShowMessage(GetResStringOrDefault(kNoPicturesString, ""));
    return false;
  }
  return RunBurnerProgram(&list, {"/dirMode=4"}, 0);
}

bool BurnPictureDisc() {
  std::vector<ProjektInfo*> movies;
  if (SampleBase)
    for (MinNode* n = GetHead(&SampleBase->sb_PLProjektList); n && n->mln_Succ; n = GetSucc(n))
      if (IsProjektOpenInView(reinterpret_cast<ProjektInfo*>(n))) movies.push_back(reinterpret_cast<ProjektInfo*>(n));
  return BurnPictureDiscOf(movies);
}

bool BurnMovieExportsAsPhotoCd(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0 || (kind != 1 && kind != 2)) return false;
  return false;
}

int32_t CBBurnSlidesOrPictures(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0) return 3;
  if (kind == 4) return BurnPictureDisc() ? 0 : 1;
  // Slide shows are not prepared yet: the library is told that nothing was burned.
  return 1;
}

int32_t CBBurnPhotoCd(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0) return 3;
  return BurnMovieExportsAsPhotoCd(kind, movies, count) ? 0 : 1;
}

}  // namespace jx::disc
