/*
 * Turns movies into lists of files on disk and hands these lists to the burner. Each kind of job
 * first makes the files that do not exist yet (saved projects, picture settings, mixed down waves,
 * JPEG frames, show lists), since the list holds nothing but paths. Backups start from the saved
 * movie and follow its objects and used media; slide shows and picture discs pick objects by track
 * and media kind and share one routine that draws a frame as a JPEG. The jobs share the global
 * project lists below SampleBase, the program's temporary folder and a stored list of the settings
 * folders made here. Preparation runs before the burner starts, so most failures end a job without
 * a disc being begun, though files already written stay.
 */
#include "disc/cdrburn/BurnContent.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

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
#include "core/text/TimeFormat.h"
#include "videofx/transitions/TransitionInfo.h"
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
constexpr long kSlidePictureErrorString = 3648, kSlideSoundErrorString = 3649;
constexpr int kContinueButton = 1633, kCancelButton = 1583;
// The disc type command of the PC JPEG disc, whose picture size the picture disc takes.
constexpr uint32_t kPcJpegDiscCommand = 5225;
// The media kinds of a media project's first track.
constexpr uint32_t kKindSoundData = 0x1, kKindSoundFile = 0x2, kKindVideo = 0x10, kKindPicture = 0x2000;


// Succeeds for folders as well as files, which the picture disc code relies on when it looks for a
// free folder name. An empty path gives false.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}


// A slash is put in only where one is needed: "/a" and "/a/" with "b.jpg" both give "/a/b.jpg". An
// empty or null folder gives the bare name, not a path at the root.
std::string Join(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + (name ? name : "");
}

// A dot counts as the start of an extension only behind the last slash, so "/a/clip.mxv" with
// ".avd" becomes "/a/clip.avd", while "/my.show/clip" becomes "/my.show/clip.avd" and keeps its
// folder name whole.
std::string WithExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + extension;
}

// The settings folder beside a picture: "~zidur_temp", or with underscores
// added while a folder of that name exists that is not one of ours.
std::string PictureSettingsFolder(std::string pictureFolder, std::vector<std::string>& own) {
  while (pictureFolder.size() > 1 && pictureFolder.back() == '/') pictureFolder.pop_back();
  // The trailing slashes are gone by now, so "/p" and "/p/" lead to the same text. The search in
  // `own` below compares plain text and would miss a folder spelled in two ways.
  std::string folder = pictureFolder + "/~zidur_temp";
  for (int tries = 0; tries < 64; ++tries, folder += '_') {
    // Creating the folder is itself the test for a free name, so no gap lies between looking and
    // claiming. A new folder goes into `own`, and the next picture of the same folder finds it
    // there.
    if (::mkdir(folder.c_str(), 0700) == 0) {
      own.push_back(folder);
      return folder;
    }
    // Only a name that exists is worth another try with a longer one. With an error such as a
    // read-only folder, more underscores would not help.
    if (errno != EEXIST) break;
    for (const std::string& f : own)
      if (f == folder) return folder;
  }
  DiscLog("error while trying to create temp directory for ZIDUR JPX's");
  return {};
}

}  // namespace

// Works in a fixed order: save the movie, write the picture settings, find the used media, then
// list videos, other media and at last the movie file. A false result can come after some of these
// steps, so the movie may be saved and settings files written although no list was delivered.
bool CollectMovieBackupFiles(ProjektInfo* movie, BurnFileList* target) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !HasProjektFile(movie)) return false;
  // The disc gets the file and not the movie in memory, so unsaved changes must be written first.
  // The change count is reset only once this has succeeded.
  if (!projectfiles::SaveProjekt(movie)) return false;
  SetProjektChangeCount(movie, 0);
  BurnFileList list;

  // Picture settings beside each picture that carries effects.
  std::vector<std::string> own = GetTempFolderList();
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      ProjektInfo* source = o->ple_SourceProjekt;
      if (!source || !(MediaKindOf(source) & kKindPicture)) continue;
      // `own` starts as a copy of the stored folder list and grows here. It has effect beyond this
      // call only through SetTempFolderList after the loop.
      const std::string folder = PictureSettingsFolder(source->pi_DirName, own);
      if (folder.empty()) continue;
      // The buffer goes in as the picture's name inside the settings folder and is read again
      // after the call, so the path that is listed is the one the call leaves in it.
      char path[MAX_PATH] = {};
      std::snprintf(path, sizeof path, "%s", Join(folder.c_str(), source->pi_FileName).c_str());
      if (picturesettings::WriteObjectVideoEffects(o, path, sizeof path)) list.AddFront(path);
    }
  // Stored before the media are gathered, so the new folders stay on record even when a media file
  // cannot be saved further down.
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
  // The kinds are bits, and the first matching branch wins: a kind of 0x3 is saved as sound data
  // and does not reach the sound file branch.
  for (ProjektInfo* media : used) {
    const uint32_t kind = MediaKindOf(media);
    const std::string file = Join(media->pi_DirName, media->pi_FileName);
    if (kind & kKindSoundData) {
      // Sound data is written to its project file before the path is listed. Any result but 1 ends
      // the whole backup, as the disc would lack a part of the movie.
      if (SaveMediaProjektFile(file.c_str(), media) != 1) return false;
      list.AddFront(file.c_str());
    } else if (kind & kKindPicture) {
      list.AddFront(file.c_str());
    } else if (kind & kKindSoundFile) {
      SampleInfo* first = FirstTrack(media);
      // A sound file medium brings three files: its project file, the file whose name is derived
      // from the sound's path, and the sound itself. Without a sound name none of them is listed.
      if (first && first->si_Extension && first->si_Extension->fsi_Name[0]) {
        list.AddFront(file.c_str());
        char page[MAX_PATH] = {};
        SetSampleHFileExtension(first->si_Extension->fsi_Name, 0, page, false);
        list.AddFront(page);
        list.AddFront(first->si_Extension->fsi_Name);
      }
    }
  }
  // Added last and at the front, so the movie file stands before its media.
  list.AddFront(Join(movie->pi_DirName, movie->pi_FileName).c_str());
  // With a target the burn is left to the caller, which lets several movies share one disc.
  if (target) {
    for (const std::string& entry : list.Entries()) target->AddFront(entry.c_str());
    return true;
  }
  BurnFileListWithSwitches(&list, kBurnBackup);
  // True here says that the files were gathered; the burner's own result is not passed on.
  return true;
}

bool BackupMovieToDisc(ProjektInfo* movie) { return CollectMovieBackupFiles(movie, nullptr); }

bool BackupDiscProjectToDisc(const std::vector<ProjektInfo*>& movies) {
  ProjektInfo* disc = GetDiscProjekt();
  // The checks run from left to right, so saving is tried only with the disc maker loaded and a
  // disc project present. The save comes before its path is listed, for the same reason as with a
  // movie.
  if (!IsDiscMakerLoaded() || !disc || SaveDiscProjekt(disc, false, nullptr) != 1) return false;
  BurnFileList list;
  list.AddFront(GetDiscProjektPath(disc).c_str());
  // One null movie or one failed backup ends the job before the burner starts. The movies before
  // it have already been saved by then.
  for (ProjektInfo* movie : movies)
    if (!movie || !CollectMovieBackupFiles(movie, &list)) return false;
  return BurnFileListWithSwitches(&list, kBurnBackup);
}

// Both kinds of slash separate, so "C:\a\b.wav" and "/a/b.wav" give "b.wav". A path that ends in a
// separator gives an empty name, and so does null.
std::string GetPathNamePart(const char* path) {
  std::string text = path ? path : "";
  const size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// A name must be free in the folder and also among `chosen`, because the caller picks all names
// before it writes the first wave. Two movies called "Film" thus get "Film.wav" and "Film_1.wav".
std::string ChooseAudioCdWaveName(const ProjektInfo* movie, const std::string& folder,
                                  const std::vector<std::string>& chosen) {
  std::string base = movie && movie->pi_FileName[0] ? FileBaseName(movie->pi_FileName) : std::string();
  if (base.empty()) base = "audio";
  for (int n = 0; n < 10000; ++n) {
    const std::string candidate = folder + "/" + base + (n > 0 ? "_" + std::to_string(n) : std::string()) + ".wav";
    if (FileExists(candidate)) continue;
    bool taken = false;
    // Letter case is ignored here, so "film.wav" counts as taken once "Film.wav" is chosen, even
    // where the file system would keep both.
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
  // Playback ends before the mixdown. If several projects were playing, the loop above leaves the
  // last of them in `active`, and that one is stopped.
  if (active) playback::StopPlaybackAndSetCursor(active, true);

  std::vector<ProjektInfo*> movies;
  modelui::CollectProjekts(modelui::IsTimelineMode, &movies);
  if (movies.empty()) return false;
  if (checkEditModes) {
    std::vector<ProjektInfo*> all;
    modelui::CollectProjekts(nullptr, &all);
    // The first list holds timeline movies and the second is collected without a filter, so
    // unequal sizes mean that at least one movie is in another mode.
    if (all.size() != movies.size()) {
      ShowMessageById(kAudioCdEditModeString, RequesterBox::kIconError);
      return false;
    }
  }
  const std::string folder = ProgramTempFolder();
  std::vector<std::string> waves;
  for (ProjektInfo* movie : movies) {
    std::string name = ChooseAudioCdWaveName(movie, folder, waves);
    if (name.empty()) return false;
    waves.push_back(name);
  }
  BurnFileList list;
  // Runs backwards because AddFront puts each wave before the earlier ones; the finished list has
  // the movies' order, and with it the order of the tracks. `waves` was filled in step with
  // `movies`, so index i fits both.
  for (size_t i = movies.size(); i-- > 0;) {
    // A movie without any length cannot become a track and ends the job, as does a mixdown that
    // fails.
    const int32_t end = GetEndOfLastObject(movies[i], false);
    if (end <= 0) return false;
    if (MixdownToFile(movies[i], waves[i].c_str(), 1, 0, end, -1) != 1) return false;
    list.AddFront(waves[i].c_str());
  }
  return BurnFileListWithSwitches(&list, kBurnAudioCd);
}

namespace {

// The object's frame at its visible start drawn at width x height and
// written as a JPEG file of quality 75.
bool WriteObjectFrameJpeg(ProjektInfo* movie, PlayListEntry* o, int32_t width, int32_t height, const char* name,
                          CJpegEncoder& encoder) {
  CGraphicBuffers buffers;
  const SIZE size{width, height};
  const RECT paint{0, 0, width, height};
  const int64_t at = GetObjectVisibleStart(movie, o);
  BITMAPINFOHEADER* frame = buffers.CheckBuffers(size, size, "PictureDisc", __LINE__)
                                ? DrawObjectFrame(o, static_cast<int32_t>(at), nullptr, &paint, size,
                                                  static_cast<double>(width) / height, &buffers, 9, 0x70)
                                : nullptr;
  // The encoder is told below that the pixels are 24-bit BGR, so a frame of another depth would be
  // misread and is refused.
  if (!frame || frame->biBitCount != 24) return false;
  const int32_t h = std::abs(frame->biHeight);
  // Rows of a bitmap are padded to a multiple of four bytes: 641 pixels take 1923 bytes and give a
  // stride of 1924, while 640 pixels take exactly 1920.
  const auto stride = static_cast<ptrdiff_t>((frame->biWidth * 3 + 3) / 4 * 4);
  // The pixels follow the header directly, which holds because a 24-bit picture has no colour
  // table in between.
  const BYTE* bits = reinterpret_cast<const BYTE*>(frame) + frame->biSize;
  // A bottom-up picture is coded from its last stored row up.
  const BYTE* top = frame->biHeight > 0 ? bits + stride * (h - 1) : bits;
  std::vector<BYTE> jpeg;
  if (!encoder.Encode(top, frame->biHeight > 0 ? -stride : stride, frame->biWidth, h, JpegPixelLayout::Bgr24, 75,
                      jpeg))
    return false;
  FILE* file = std::fopen(name, "wb");
  if (!file) return false;
  const bool ok = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
  // Closing comes first in the expression so that the file is closed after a short write too. Its
  // result counts because buffered data may fail to reach the disk only then.
  return std::fclose(file) == 0 && ok;
}

// Judges by the first three bytes and not by the extension, so a renamed picture is recognised. A
// file shorter than three bytes is no JPEG.
bool IsJpegFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char magic[3] = {};
  const bool jpeg = std::fread(magic, 1, 3, file) == 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
  std::fclose(file);
  return jpeg;
}

// The track index counts from 0, so 4 means the fifth track, and a movie with fewer tracks gives
// an empty result. An object matches when its sample has at least one of the bits in `kinds`;
// objects without a sample are left out.
std::vector<PlayListEntry*> TrackObjects(ProjektInfo* movie, int32_t trackIndex, uint32_t kinds) {
  std::vector<PlayListEntry*> out;
  int32_t i = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    if (i++ != trackIndex) continue;
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      if (o->ple_SourceSample && (o->ple_SourceSample->si_Kind & kinds)) out.push_back(o);
  }
  return out;
}

// Covers the sound data bit 0x1 and the sound file bit 0x2 from above, together with bit 0x20. One
// of them is enough for an object to count.
constexpr uint32_t kKindSlideSound = 0x23;

}  // namespace

// The counts come from the same filters as the lookups by index, so 0 up to the count less one are
// valid indexes for GetSlideInfo and GetSlideShowSoundInfo as long as the movie does not change in
// between.
bool GetSlideShowInfo(ProjektInfo* movie, SlideShowInfo* info) {
  if (!info || !IsLoadedProjekt(movie)) return false;
  info->folder = movie->pi_DirName;
  if (!info->folder.empty() && info->folder.back() != '/') info->folder += '/';
  info->name = FileBaseName(movie->pi_FileName);
  info->pictures = static_cast<int32_t>(TrackObjects(movie, 0, kKindPicture).size());
  info->sounds = static_cast<int32_t>(TrackObjects(movie, 4, kKindSlideSound).size());
  return true;
}

bool GetSlideShowSoundInfo(ProjektInfo* movie, int32_t index, std::string* sound) {
  if (!sound || !IsLoadedProjekt(movie)) return false;
  const std::vector<PlayListEntry*> sounds = TrackObjects(movie, 4, kKindSlideSound);
  if (index < 0 || static_cast<size_t>(index) >= sounds.size() || !sounds[index]->ple_SourceProjekt) return false;
  const ProjektInfo* media = sounds[index]->ple_SourceProjekt;
  const std::string path = Join(media->pi_DirName, media->pi_FileName);
  // The sound's wave file beside its media project; the file system tells the
  // extension's letter case apart.
  *sound = WithExtension(path, ".WAV");
  // The lower case name is taken only when it exists and the upper case one does not. With neither
  // there the ".WAV" name stays, so true means that a name was formed and not that the file was
  // found.
  if (!FileExists(*sound) && FileExists(WithExtension(path, ".wav"))) *sound = WithExtension(path, ".wav");
  return true;
}

bool PrepareSlidePicture(ProjektInfo* movie, PlayListEntry* object, std::string* path) {
  if (!object || !object->ple_SourceProjekt || !path) return false;
  *path = Join(object->ple_SourceProjekt->pi_DirName, object->ple_SourceProjekt->pi_FileName);
  // A JPEG source is burned from its own place, without being drawn again or copied.
  if (IsJpegFile(*path)) return true;
  char name[MAX_PATH] = {};
  const std::string base = ProgramTempFolder() + "/" + FileBaseName(object->ple_SourceProjekt->pi_FileName) + ".jpg";
  if (!MakeNumberedFileName(name, base.c_str(), ".jpg", true)) return false;
  CJpegEncoder encoder;
  if (!WriteObjectFrameJpeg(movie, object, 640, 480, name, encoder)) return false;
  *path = name;
  return true;
}

bool GetSlideInfo(ProjektInfo* movie, int32_t index, SlideInfo* slide) {
  if (!slide || !IsLoadedProjekt(movie)) return false;
  const std::vector<PlayListEntry*> pictures = TrackObjects(movie, 0, kKindPicture);
  if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return false;
  PlayListEntry* o = pictures[index];
  if (!PrepareSlidePicture(movie, o, &slide->picture)) return false;
  char settings[MAX_PATH] = {};
  // The buffer starts as the picture's path, and the call may replace it. The comparison further
  // down uses that: a changed buffer names the settings file, an unchanged one leaves the ".jpx"
  // name beside the picture.
  std::snprintf(settings, sizeof settings, "%s", slide->picture.c_str());
  picturesettings::WriteObjectVideoEffects(o, settings, sizeof settings);
  slide->settings = WithExtension(slide->picture, ".jpx");
  if (std::strcmp(settings, slide->picture.c_str()) != 0) slide->settings = settings;
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  // The time between the object's edges less both offsets: from 100 to 1000 with offsets of 50
  // each, 800 samples are visible. A negative result is raised to 0 below, before the cast to an
  // unsigned number.
  const double visible =
      static_cast<double>(o->ple_EndZeit) - o->ple_StartZeit - o->ple_StartOffset - o->ple_EndOffset;
  slide->displayMs = static_cast<uint32_t>(std::max(0.0, ProjectSamplesToMs(&time, visible)));
  const int32_t length = GetObjectTransitionLength(movie, o);
  slide->transitionMs = length > 0 ? static_cast<uint32_t>(ProjectSamplesToMs(&time, length)) : 0;
  int32_t subType = 0;
  // Translates the program's transition kind into the code written to the show list. Kind 5 is
  // spread by its subtype, so subtype 3 becomes 13; a kind without a case becomes 0.
  switch (GetObjectTransitionKind(o, &subType)) {
    case 0: slide->transitionCode = 1; break;
    case 1: slide->transitionCode = 2; break;
    case 2: slide->transitionCode = 3; break;
    case 4: slide->transitionCode = 4; break;
    case 5: slide->transitionCode = 10 + static_cast<uint32_t>(subType); break;
    default: slide->transitionCode = 0; break;
  }
  // Transition kind 0 has no transition time in the list, so its length goes to the display time:
  // 5000 ms and 1000 ms become 6000 ms and 0, and the slide's total stays the same.
  if (slide->transitionCode == 1) {
    slide->displayMs += slide->transitionMs;
    slide->transitionMs = 0;
  }
  return true;
}

// Two sorts of trouble are kept apart. A sound or picture that cannot be prepared is logged, left
// out and put to the user at the end, whereas a show list that cannot be opened or closed clears
// `ok` and stops the job.
bool BurnSlideShows(const std::vector<ProjektInfo*>& movies) {
  bool ok = true, pictureError = false, soundError = false;
  BurnFileList list;
  for (ProjektInfo* movie : movies) {
    if (!ok) break;
    SlideShowInfo info;
    // A movie that is not loaded is passed over and does not count as an error.
    if (!GetSlideShowInfo(movie, &info)) continue;
    const std::string showList = info.folder + info.name + ".m3x";
    DiscLog("Fotoshow: process %d pictures and %d audio files of slide show %s", info.pictures, info.sounds,
            info.name.c_str());
    FILE* file = nullptr;
    // The show list is opened at its first usable entry. A movie with none therefore makes no
    // empty list and does not truncate one that is already there.
    auto open = [&]() {
      if (!file) file = std::fopen(showList.c_str(), "wb");
      if (!file) {
        DiscLog("Fotoshow: can not open file %s for writing", showList.c_str());
        ok = false;
      }
      return file != nullptr;
    };
    for (int32_t i = 0; i < info.sounds && ok; ++i) {
      std::string sound;
      if (!GetSlideShowSoundInfo(movie, i, &sound)) {
        DiscLog("Fotoshow: can not get audio info of object no %d", static_cast<int>(i));
        soundError = true;
        continue;
      }
      if (!open()) break;
      list.AddBack(sound.c_str());
      // Sound lines hold just a path and come before the picture lines, which hold four fields:
      // path, display time, transition time and transition code.
      std::fprintf(file, "%s\r\n", sound.c_str());
    }
    for (int32_t i = 0; i < info.pictures && ok; ++i) {
      SlideInfo slide;
      if (!GetSlideInfo(movie, i, &slide)) {
        DiscLog("Fotoshow: can not get slide info of slide no %d", static_cast<int>(i));
        pictureError = true;
        continue;
      }
      if (!open()) break;
      list.AddBack(slide.picture.c_str());
      if (!slide.settings.empty() && FileExists(slide.settings)) list.AddBack(slide.settings.c_str());
      std::fprintf(file, "%s, %u, %u, %u\r\n", slide.picture.c_str(), slide.displayMs, slide.transitionMs,
                   slide.transitionCode);
    }
    // A show list that was not written is not burned.
    const bool closed = !file || std::fclose(file) == 0;
    // Listed only after a successful close, when its whole text has been handed over, and behind
    // the files it refers to.
    if (file && closed && ok) list.AddBack(showList.c_str());
    if (file && !closed) ok = false;
  }
  // The user is asked once for all movies. When pictures and sounds both had errors, the text
  // about pictures is the one shown.
  if (ok && (pictureError || soundError)) {
    const long text = pictureError ? kSlidePictureErrorString : kSlideSoundErrorString;
    ok = AskTwoChoices(GetResStringOrDefault(static_cast<int>(text), ""), kContinueButton, kCancelButton) == 1;
  }
  // Reached with an empty list too, for instance when no movie was loaded, so the burner is not
  // started with nothing to burn.
  if (!ok || list.Empty()) {
    DiscLog("Fotoshow: processing of slide shows failed, aborting");
    return false;
  }
  return BurnFileListWithSwitches(&list, kBurnFotoCd);
}

bool BurnSlideShowMovies(ProjektInfo** movies, int32_t count) {
  if (!movies || count <= 0) return false;
  return BurnSlideShows(std::vector<ProjektInfo*>(movies, movies + count));
}

// Only picks the name and does not create the folder. The closing slash is part of the result
// because ExportPictureObjects puts the file name straight behind it. A second movie of the same
// name gets "01" once the first one's folder has been made.
std::string PictureDiscFolder(const ProjektInfo* movie, const std::string& temp) {
  const std::string base = temp + "/" + (movie ? FileBaseName(movie->pi_FileName) : std::string());
  if (!FileExists(base)) return base + "/";
  for (int n = 1; n <= 99; ++n) {
    char suffix[4];
    std::snprintf(suffix, sizeof suffix, "%02d", n);
    if (!FileExists(base + suffix)) return base + suffix + "/";
  }
  // Every number is taken: writing into a folder of an earlier disc would mix two discs.
  return {};
}

bool ExportPictureObjects(ProjektInfo* movie, const std::string& folder) {
  SampleInfo* track = movie ? FirstTrack(movie) : nullptr;
  if (!track) return false;
  int32_t width = 0, height = 0;
  GetDiscTypeFrameSize(kPcJpegDiscCommand, GetCurrentVideoNorm() != 1, &width, &height);
  if (width <= 0 || height <= 0) return false;
  // At most the first five characters of the movie's name go into the picture names, so "Holiday"
  // gives "Holid"; a shorter name is used whole.
  const std::string prefix = FileBaseName(movie->pi_FileName).substr(0, 5);
  CJpegEncoder encoder;
  bool written = false;
  for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
    if (!o->ple_SourceSample || !(o->ple_SourceSample->si_Kind & kKindPicture)) continue;
    // The folder is made when the first picture object turns up, so a movie without pictures
    // leaves no empty folder behind.
    if (!FileExists(folder) && ::mkdir(folder.c_str(), 0700) != 0) return written;
    char name[MAX_PATH] = {};
    if (!MakeNumberedFileName(name, (folder + prefix + ".jpg").c_str(), ".jpg", true)) break;
    // A picture that cannot be drawn or written is skipped and the next one is tried. One success
    // is enough for the folder to be burned.
    if (WriteObjectFrameJpeg(movie, o, width, height, name, encoder)) written = true;
  }
  return written;
}

bool BurnPictureDiscOf(const std::vector<ProjektInfo*>& movies, const std::string& image) {
  BurnFileList list;
  const std::string temp = ProgramTempFolder();
  for (ProjektInfo* movie : movies) {
    const std::string folder = PictureDiscFolder(movie, temp);
    if (folder.empty()) {
      DiscLog("Picture disc: every folder name for %s is taken in %s", movie ? movie->pi_FileName : "", temp.c_str());
      const std::string text = std::string("Every folder name for the pictures of \"") +
                               (movie ? movie->pi_FileName : "") + "\" is taken in \"" + temp + "\".";
      ShowMessage(text.c_str());
      return false;
    }
    // The folder itself is listed, not its files, and only when it holds at least one picture
    // written just now.
    if (ExportPictureObjects(movie, folder)) list.AddBack(folder.c_str());
  }
  if (list.Empty()) {
    ShowMessage(GetResStringOrDefault(kNoPicturesString, ""));
    return false;
  }
  std::vector<std::string> switches = {"/dirMode=4"};
  if (image.empty()) return RunBurnerProgram(&list, switches, 0);
  // The image path is needed twice: as a switch for the burner and as an argument of the call that
  // runs it.
  switches.push_back("/image=" + image);
  return RunBurnerProgramForImage(&list, switches, image);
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
  // A picture disc takes the movies open in views and not the ones passed in, yet the check above
  // still demands a list that is not empty.
  if (kind == 4) return BurnPictureDisc() ? 0 : 1;
  // The untyped array is read as project pointers, so the caller must pass exactly those.
  if (kind == 2 || kind == 3) return BurnSlideShowMovies(reinterpret_cast<ProjektInfo**>(movies), count) ? 0 : 1;
  return 1;
}

int32_t CBBurnPhotoCd(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0) return 3;
  return BurnMovieExportsAsPhotoCd(kind, movies, count) ? 0 : 1;
}

}  // namespace jx::disc
