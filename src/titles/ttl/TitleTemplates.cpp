/*
 * Moves titles and effects between template files and a movie. Reading fills a TemplateFile whose
 * objects PutTemplateObjects takes over one by one, converting their times to the movie's rate;
 * whatever it leaves behind is freed with the file. Applying a template to an existing object
 * copies effects and title record onto it and can insert the other objects around it as one group.
 * Writing only borrows the movie's objects and clears the file's pointers to them afterwards. An
 * applied template's path stays attached to its object, and TitleLengthAdjuster applies a combined
 * template again after a length change.
 */
#include "titles/ttl/TitleTemplates.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/TrackObjectLists.h"
#include "model/insert/FileKinds.h"
#include "model/records/Lookups.h"
#include "model/records/ObjectPosition.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/win/StringTable.h"
#include "project/load/TemplateFiles.h"
#include "project/load/TitleChunks.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "titles/ttl/TitleFiles.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRecordServices.h"
#include "titles/ttl/VideoEffectPresets.h"

namespace {

constexpr int32_t kTitleFileType = 111;
constexpr int32_t kDefaultRate = 48000;
constexpr UINT kDropOnAnObject = 32787;
constexpr int kTitleTemplateFilter = 146;
constexpr int kEffectTemplateFilter = 2487;
constexpr UINT kOverwriteQuestion = 1642;
constexpr int kOverwriteButton = 1643;
constexpr int kCancelButton = 1583;
constexpr const char* kSaveTemplateTitle = "Save as template...";

// A missing movie or a rate of zero or less falls back to 48000, so the result can be used as a
// rate without a further test.
int32_t RateOf(const ProjektInfo* movie) { return movie && movie->pi_Periods > 0 ? movie->pi_Periods : kDefaultRate; }

// A time of the template at the movie's rate.
int64_t ToMovieRate(int64_t samples, uint32_t fileRate, int32_t movieRate) {
  // A file without a rate (0) counts as being at the movie's rate already. The product is formed
  // in 64 bits and the division drops the fraction: 22050 samples at 44100 become 22050 * 48000 /
  // 44100 = 24000 at 48000.
  if (fileRate == 0 || static_cast<int64_t>(fileRate) == movieRate) return samples;
  return samples * movieRate / static_cast<int64_t>(fileRate);
}

// Counts the tracks in list order from 0; a track that is not in this movie gives -1.
int32_t TrackIndexOf(ProjektInfo* movie, const SampleInfo* track) {
  int32_t index = 0;
  for (SampleInfo* t : TracksOf(movie)) {
    if (t == track) return index;
    ++index;
  }
  return -1;
}

// Finds the track by searching the objects of each one in turn; WriteObjectsAsTemplate takes the
// -1 as a sign that the object is not in this movie.
int32_t TrackIndexOfObject(ProjektInfo* movie, const PlayListEntry* object) {
  int32_t index = 0;
  for (SampleInfo* t : TracksOf(movie)) {
    for (PlayListEntry* o : ObjectsOf(t))
      if (o == object) return index;
    ++index;
  }
  return -1;
}

// The template's title record and text as a record of its own; its text is
// freed with FreeScratchRecord.
void ToRecord(const TemplateObject& from, TitleObjectRecord* record) {
  ReadTitleChunk(from.titleRecord.data(), from.titleRecord.size(), record);
  SetTitleText(record, from.titleText.data(), from.titleText.size());
}
// Setting an empty text is what frees the old one; TitleLengthAdjuster gives up its snapshot's
// text the same way.
void FreeScratchRecord(TitleObjectRecord* record) { SetTitleText(record, nullptr, 0); }

}  // namespace

// Copies only how the object looks. Position, length, name, group, media and title record stay the
// object's own, so a caller that wants the title as well has to copy the record separately.
void CopyTemplateObjectEffects(PlayListEntry* to, const PlayListEntry* from) {
  to->ple_RFXActive = from->ple_RFXActive;
  to->ple_VideoMixFlags = from->ple_VideoMixFlags;
  to->ple_VideoMixFlags2 = from->ple_VideoMixFlags2;
  to->ple_VideoWarpFlags = from->ple_VideoWarpFlags;
  std::memcpy(to->ple_TransparentRange, from->ple_TransparentRange, sizeof to->ple_TransparentRange);
  std::memcpy(to->ple_WhiteBoxRange, from->ple_WhiteBoxRange, sizeof to->ple_WhiteBoxRange);
  std::memcpy(to->ple_BlackBoxRange, from->ple_BlackBoxRange, sizeof to->ple_BlackBoxRange);
  std::memcpy(to->ple_BlueBoxRange, from->ple_BlueBoxRange, sizeof to->ple_BlueBoxRange);
  std::memcpy(to->ple_GreenBoxRange, from->ple_GreenBoxRange, sizeof to->ple_GreenBoxRange);
  std::memcpy(to->ple_PictureSettings, from->ple_PictureSettings, sizeof to->ple_PictureSettings);
  to->ple_PictureSetting12 = from->ple_PictureSetting12;
  to->ple_GraphicFlags3 = from->ple_GraphicFlags3;
  std::memcpy(to->ple_EffectValues, from->ple_EffectValues, sizeof to->ple_EffectValues);
  // Only the changed bit is added; copying ple_Flags whole would bring the template object's
  // selection bits along.
  to->ple_Flags |= PLE_CHANGED;
}

namespace {

std::string StringOf(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

std::string WithExtension(std::string path, const char* extension) {
  // A dot before the last slash belongs to a folder name: "/my.titles/intro" gets the extension
  // appended, while "/titles/intro.old" has ".old" replaced. The comparison ignores case, so
  // "intro.TFX" is kept as written.
  const size_t slash = path.rfind('/'), dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
  if (strcasecmp(path.c_str() + dot, extension) != 0) return path.substr(0, dot) + extension;
  return path;
}

// A file name in the title folder, asked for until the user writes a new
// file or agrees to replace one; empty when cancelled.
std::string AskTemplatePath(const char* proposed, bool effect) {
  const char* extension = effect ? ".cfx" : ".tfx";
  const std::string filter = StringOf(effect ? kEffectTemplateFilter : kTitleTemplateFilter);
  for (;;) {
    char path[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    std::snprintf(folder, sizeof folder, "%s", ProgramSettings.TitleDirectory);
    // A name too long for the buffer is cut and may lose its extension here; WithExtension puts
    // one back on the path chosen.
    std::snprintf(name, sizeof name, "%s%s", proposed && *proposed ? proposed : "Title", extension);
    if (ShowTitledFileDialog(path, kSaveTemplateTitle, folder, name, filter.c_str(), FALSE, 0) != 1) return {};
    // The extension is settled before the existence test, so the question is about the file that
    // will really be written: choosing "intro" for a title asks about "intro.tfx".
    const std::string target = WithExtension(path, extension);
    if (std::filesystem::exists(target)) {
      std::string question = StringOf(kOverwriteQuestion);
      const CString shortened = AbbreviatePath(target.c_str(), 40, false);
      const size_t at = question.find("%s");
      if (at != std::string::npos) question.replace(at, 2, static_cast<const char*>(shortened));
      // Any answer but the first opens the file dialog again with the proposed name; only leaving
      // the dialog itself ends the loop without a path.
      if (AskTwoChoices(question.c_str(), kOverwriteButton, kCancelButton) != 1) continue;
    }
    return target;
  }
}

// The template's titles into the movie: each object's track is its offset
// from `firstTrack`, its time from `position` on; `skip` stays in the file.
// The template's folder, with its slash.
std::string TemplateFolder(const char* path) {
  const std::string p = path ? path : "";
  const size_t slash = p.find_last_of('/');
  // The slash is kept so that a name can be appended directly: "/t/a.tfx" gives "/t/". A path
  // without a slash gives an empty folder, and TemplateMediaName then leaves the media name whole.
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// The name a template gives a picture's or a video's media file: below the
// template's folder when the file lies there (a template and its pictures
// go together), else the file's own path.
std::string TemplateMediaName(const char* media, const char* templatePath) {
  const std::string folder = TemplateFolder(templatePath), file = media ? media : "";
  // The folder ends in its slash, so the comparison covers whole folder names: with "/t/" the file
  // "/t/pic.png" becomes "pic.png", while "/t2/pic.png" keeps its full path. The strict size test
  // keeps the result from becoming empty.
  if (!folder.empty() && file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0)
    return file.substr(folder.size());
  return file;
}

// The media project of a template's picture or video: its file below the
// template's folder (a name that climbs out with ".." is refused), or where
// an absolute name says. Null when there is no such file or it does not open.
ProjektInfo* OpenTemplateMedia(const PlayListEntry* object, const char* templatePath, ProjektInfo* movie) {
  const char* name = object->ple_SourceFileName;
  if (!name[0]) return nullptr;
  const std::string file = name[0] == '/' ? std::string(name) : ResolveContentPath(TemplateFolder(templatePath), name);
  std::error_code ec;
  // With the error code argument the test answers false for a path it cannot examine instead of
  // throwing.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
  return OpenMediaFileAsProjekt(file.c_str(), 0, movie, true, 0,
                                MEDIA_OPEN_QUIET | MEDIA_OPEN_NO_PROGRESS | MEDIA_OPEN_NO_ADAPTION, -1);
}

// Objects whose track is not in the movie, and pictures and videos whose
// media file is not there, stay in the file too. The last one put in, or null.
PlayListEntry* PutTemplateObjects(TemplateFile* file, const char* path, ProjektInfo* movie, int32_t firstTrack,
                                  int64_t position, int32_t group, const TemplateObject* skip) {
  const int32_t rate = RateOf(movie);
  // Maps each group number of the file to a fresh one in the movie, so objects grouped in the
  // template stay together: two objects of group 5 both get the number drawn for the first of
  // them.
  std::map<int32_t, int32_t> groups;
  PlayListEntry* last = nullptr;
  bool beyondSize = false;
  for (TemplateObject& from : file->objects) {
    if (&from == skip) continue;
    PlayListEntry* object = from.object;
    // The sum can fall below 0 when the template reaches above the movie's top track; such an
    // object gets no target and is left in the file.
    const int32_t trackIndex = firstTrack + from.trackOffset;
    SampleInfo* target = trackIndex >= 0 ? GetTrackAtIndex(movie, trackIndex) : nullptr;
    // The distance from the file's start is converted, not the absolute time. With a file start of
    // 1000, an object start of 45100, a file rate of 44100 and a movie rate of 48000, the distance
    // 44100 becomes 48000 and is added to the position.
    const int64_t start = position + ToMovieRate(object->ple_StartZeit - file->start, file->rate, rate);
    // Tested before any media is opened, so leaving the loop step here has nothing to close.
    if (start < 0) continue;
    // A title gets a title media project of its own; a picture or a video
    // shares its file's with whoever uses it.
    ProjektInfo* media = !target ? nullptr : from.title ? CreateTitleMediaProject(path, movie)
                                                        : OpenTemplateMedia(object, path, movie);
    SampleInfo* source = media ? reinterpret_cast<SampleInfo*>(GetHead(&media->pi_SampleInfoList)) : nullptr;
    if (!source) {
      // A title's project was made for this object alone and is closed again; one from
      // OpenTemplateMedia may serve other objects and is left open.
      if (media && from.title) CloseAndDeleteMediaProjekt(media);
      continue;  // freed with the file
    }
    // From here on the object belongs to the movie: with the entry's pointer cleared, freeing the
    // file no longer reaches it. Every test that can leave an object behind has to come before
    // this line.
    from.object = nullptr;
    const int64_t length = ToMovieRate(object->ple_EndZeit - object->ple_StartZeit, file->rate, rate);
    object->ple_SourceProjekt = media;
    object->ple_SourceSample = source;
    // The start is held to kMaxPosition - 1 and the end to kMaxPosition, and a length that
    // converts to 0 counts as 1, so the object ends at least one sample after it starts. Clamping
    // happens in 64 bits, before the narrowing casts.
    object->ple_StartZeit = static_cast<int32_t>(std::min<int64_t>(start, kMaxPosition - 1));
    object->ple_EndZeit = object->ple_TempEndZeit =
        static_cast<int32_t>(std::min<int64_t>(start + std::max<int64_t>(length, 1), kMaxPosition));
    // Selection bits saved in the template would otherwise add the new object to whatever the user
    // has selected in the movie.
    object->ple_Flags = (object->ple_Flags & ~(PLE_SELECTED | PLE_SELECTED_2)) | PLE_CHANGED;
    if (from.title) object->ple_Flags3 |= PLE3_TITLE;
    // The movie names a picture's file through its media project.
    else object->ple_SourceFileName[0] = 0;
    // The template's own group and attachment numbers mean nothing here.
    if (object->ple_GroupId) {
      auto it = groups.find(object->ple_GroupId);
      object->ple_GroupId = it != groups.end() ? it->second : (groups[object->ple_GroupId] = GetFreeGroupId());
    }
    // A group handed in wins over the mapped one, so everything inserted by this call joins that
    // single group.
    if (group) object->ple_GroupId = group;
    object->ple_AttachmentId = 0;
    object->ple_IsAttachmentOwner = 0;
    object->ple_TitleScrollFlags = from.titleMotion;
    if (from.title && CreateTitleRecord(object)) {
      TitleObjectRecord* record = GetTitleRecord(object);
      ReadTitleChunk(from.titleRecord.data(), from.titleRecord.size(), record);
      SetTitleText(record, from.titleText.data(), from.titleText.size());
      // Cleared after ReadTitleChunk and not before, as the chunk from the file may carry these
      // bits.
      record->tr_Flags &= ~(kTitleInEditor | kTitleEmpty | kTitleFromFileInfo);
    }
    InsertObjectSorted(object, target, false);
    LockSample(source);
    if (from.title) LocaliseTemplateTitle(movie, object, path);
    if (object->ple_EndZeit > movie->pi_Size) beyondSize = true;
    last = object;
  }
  // The size is adjusted once after the loop instead of for each object that reaches past the
  // movie's end.
  if (beyondSize) AdjustProjektSize(movie, 1, 1, 1);
  return last;
}

}  // namespace

// TitleSourcePath later reads a title's template from its media project's folder and file name,
// which is why the template's path is passed on here.
ProjektInfo* CreateTitleMediaProject(const char* path, ProjektInfo* movie) {
  if (path && *path) return OpenStreamMediaProjekt(path, kTitleFileType, movie);
  // Without a file the title is named after its movie.
  const char* name = movie && movie->pi_FileName[0] ? movie->pi_FileName : "Title";
  return NewTitleMediaProjekt(name, RateOf(movie));
}

// Creates a new title media project at the same rate, then copies the names, track length, tempo
// and aspect ratio into it. The first track must carry SF_TITLE; without it, or when the new
// project has no track, the result is null, and a copy without a track is closed again.
ProjektInfo* DuplicateTTLProject(ProjektInfo* media) {
  SampleInfo* from = media ? FirstTrack(media) : nullptr;
  if (!from || !(from->si_Kind & SF_TITLE)) {
    TraceLog("DuplicateTTLProject called for a project without a BMP object -> no where to store rendered TTL\n");
    return nullptr;
  }
  std::string path = media->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  path += media->pi_FileName[0] ? media->pi_FileName : "Title";
  ProjektInfo* copy = NewTitleMediaProjekt(path.c_str(), media->pi_Periods);
  SampleInfo* to = copy ? FirstTrack(copy) : nullptr;
  if (!to) {
    if (copy) CloseAndDeleteMediaProjekt(copy);
    return nullptr;
  }
  to->si_Length = from->si_Length;
  // The joined path served to create the project; the name fields are copied afterwards so that
  // they equal the source's, also where the source has no file name and "Title" took its place.
  std::memcpy(copy->pi_DirName, media->pi_DirName, sizeof copy->pi_DirName);
  std::memcpy(copy->pi_FileName, media->pi_FileName, sizeof copy->pi_FileName);
  std::memcpy(copy->pi_SourceFileName, media->pi_SourceFileName, sizeof copy->pi_SourceFileName);
  copy->pi_BPM = media->pi_BPM;
  copy->pi_AspectRatio = media->pi_AspectRatio;
  SetProjektChangeCount(copy, 0);
  SetHasProjektFile(copy, true);
  return copy;
}

PlayListEntry* ReadTemplateIntoMovie(const char* path, ProjektInfo* movie, SampleInfo* track, int32_t position,
                                     int32_t insertOptions) {
  (void)insertOptions;
  if (!movie || movie->pi_SampleInfos <= 0) return nullptr;
  TemplateFile file;
  if (!ReadTemplateFile(path, &file)) return nullptr;
  // INT_MAX and negative positions both mean the start of the movie.
  if (position == INT_MAX || position < 0) position = 0;
  // Several objects get one common group. A single object gets 0, which lets PutTemplateObjects
  // map the group number the object has in the file, if there is one.
  const int32_t group = file.objects.size() > 1 ? GetFreeGroupId() : 0;
  PlayListEntry* last =
      PutTemplateObjects(&file, path, movie, track ? TrackIndexOf(movie, track) : 0, position, group, nullptr);
  // Frees what PutTemplateObjects left in the file; the objects it took over have null entries by
  // now and live on in the movie.
  FreeTemplateFile(&file);
  return last;
}

// Moves the object to a higher track index so that the template's other objects find room above
// it. Nothing happens for a template of fewer than two objects or for an object that is not in the
// movie.
void MakeRoomForTemplateObjects(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  const int32_t n = GetTemplateObjectCount(path);
  const int32_t own = movie && object ? GetTrackIndexOfObject(movie, object) : -1;
  if (n < 2 || own < 0) return;
  int32_t d = 0;
  if (IsStoryboardDrawMode(movie)) {
    // Puts the object n - 1 tracks below the target track: with n = 3, target 2 and own 2, d = 3 +
    // 2 - 2 - 1 = 2, so it lands on track 4 and leaves tracks 2 and 3 to the others.
    d = n + GetTargetTrackForFile(movie, path) - own - 1;
  } else {
    // k = 0 is the track directly above. An occupied track at k leaves k free ones below it, and n
    // - 1 are needed, so d = n - 1 - k: with n = 3, an occupied nearest track gives 2, and an
    // occupied second one gives 1.
    for (int32_t k = 0; k < n && own - 1 - k >= 0; ++k) {
      SampleInfo* above = GetTrackAtIndex(movie, own - 1 - k);
      bool blocked = false;
      // Only an overlap in time occupies a track; objects that merely touch do not. Members of the
      // object's own group do not count either, but group 0 means no group and exempts nobody.
      for (PlayListEntry* o : ObjectsOf(above))
        if (o->ple_StartZeit < object->ple_EndZeit && o->ple_EndZeit > object->ple_StartZeit &&
            (!object->ple_GroupId || o->ple_GroupId != object->ple_GroupId))
          blocked = true;
      if (blocked) {
        d = n - k - 1;
        break;
      }
    }
  }
  // The move ends at the last track: with 6 tracks and own = 4 it is at most 1. A negative d,
  // possible in storyboard mode, is dropped by the next test.
  d = std::min(d, movie->pi_SampleInfos - 1 - own);
  if (d > 0) MoveObjectBy(movie, 0, d, object, 0);
}

namespace {

constexpr const char* kTemplatePathKindName = "title template path";

// The kind is looked up by its name on every use, so that it is found in
// whatever table of kinds is installed (tests exchange them) and registered
// again where it is missing.
AttachmentId TemplatePathKind(bool install) {
  AttachmentId id = FindAttachmentKind<PlayListEntry>(kTemplatePathKindName);
  // Without install a missing kind just gives a negative id, so reading, copying and freeing
  // register nothing.
  if (id >= 0 || !install) return id;
  AttachmentKind<PlayListEntry> kind;
  kind.name = kTemplatePathKindName;
  kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
    const AttachmentId own = TemplatePathKind(false);
    // Each object owns its string. The target's old one is taken off and deleted first, and the
    // copy gets a new one, so freeing either object cannot leave the other with a dangling
    // pointer.
    delete static_cast<std::string*>(TakeAttachmentData(to, own));
    if (auto* path = static_cast<const std::string*>(GetAttachmentData(from, own)))
      SetAttachmentData(to, own, new std::string(*path));
  };
  kind.free = [](PlayListEntry* object) {
    delete static_cast<std::string*>(TakeAttachmentData(object, TemplatePathKind(false)));
  };
  return RegisterAttachmentKind(kind);
}

}  // namespace

// Empty for a null object, for a kind not registered yet and for an object no template was applied
// to.
std::string GetObjectTemplatePath(const PlayListEntry* object) {
  const AttachmentId kind = TemplatePathKind(false);
  if (!object || kind < 0) return std::string();
  const auto* path = static_cast<const std::string*>(GetAttachmentData(object, kind));
  return path ? *path : std::string();
}

void SetObjectTemplatePath(PlayListEntry* object, const std::string& path) {
  if (!object) return;
  const AttachmentId kind = TemplatePathKind(true);
  if (kind < 0) return;
  // SetAttachmentData hands back the string it replaced, which is deleted here; on the first call
  // that is null, and deleting null does nothing.
  delete static_cast<std::string*>(SetAttachmentData(object, kind, new std::string(path)));
}

// Effects go to any kind of object, the title record only when both the object and the chosen
// entry are titles. withText allows the template's text to replace the object's, and withOthers
// brings in the remaining objects. The result is 0 for a null object or a file that could not be
// read.
int32_t ApplyTemplateFileToObject(PlayListEntry* object, const char* path, bool withText, bool withOthers) {
  if (!object) return 0;
  TemplateFile file;
  if (!ReadTemplateFile(path, &file)) return 0;
  const bool title = (ObjectKind(object) & SF_TITLE) != 0;
  // A title takes the template's lowest title; the others lie above it.
  const TemplateObject* from = &file.objects.front();
  if (title) {
    const TemplateObject* lowest = nullptr;
    // The lowest title has the greatest track offset; among equals the first in the file wins.
    // With titles at offsets 0 and 1 and a picture at 2, the title at 1 is chosen. Without any
    // title the first object still supplies the effects.
    for (const TemplateObject& o : file.objects)
      if (o.title && (!lowest || o.trackOffset > lowest->trackOffset)) lowest = &o;
    if (lowest) from = lowest;
  }
  CopyTemplateObjectEffects(object, from->object);
  if (title && from->title) {
    object->ple_TitleScrollFlags = from->titleMotion;
    const TitleObjectRecord* own = GetTitleRecord(object);
    // Text marked as the user's survives even when withText is set; with a length of 0 there is
    // nothing to keep and the template's text is let in.
    const bool keepText = own && (own->tr_Flags & kTitleUserText) && own->tr_TextLength > 0;
    TitleObjectRecord record;
    ToRecord(*from, &record);
    CopyTitleRecordIntoObject(object, &record, withText && !keepText);
    FreeScratchRecord(&record);
    LeftAlignHorizontalTitle(object);
  }
  // A combined template's other titles come with it, as one group.
  SampleInfo* track = nullptr;
  // Stays null when there are no others to insert, which skips the whole block below.
  ProjektInfo* movie = withOthers && file.objects.size() > 1 ? GetProjektAndTrackOfObject(object, &track) : nullptr;
  if (movie && track) {
    MakeRoomForTemplateObjects(movie, object, path);
    if (!object->ple_GroupId) object->ple_GroupId = GetFreeGroupId();
    // Read only now, because MakeRoomForTemplateObjects may have moved the object to another
    // track.
    const int32_t own = GetTrackIndexOfObject(movie, object);
    // The template's first track and start are reckoned back from the object. At equal rates, with
    // the object on track 4 at 96000 and its entry at offset 2 and 48000 after the file's start,
    // the others count from track 2 and time 48000 and so keep their distances to it.
    PutTemplateObjects(&file, path, movie, own - from->trackOffset,
                       int64_t{object->ple_StartZeit} -
                           ToMovieRate(from->object->ple_StartZeit - file.start, file.rate, RateOf(movie)),
                       object->ple_GroupId, from);
  }
  FreeTemplateFile(&file);
  SetObjectTemplatePath(object, path);
  return 1;
}

// Returns 0 when the file is not of preset kind 2, 2 when there is no object and the file is no
// style or user effect, and 1 when the call was dealt with here, be it only by a message.
int32_t ApplyEffectTemplateFile(PlayListEntry* object, const char* path) {
  if (GetTitlePresetFileKind(path) != 2) return 0;
  const InsertServices& insert = GetInsertServices();
  // An effect file of a transition pair puts the pair's video after the object.
  if (insert.hasStyleCompanionFile && insert.applyStyleTransitionFile && insert.hasStyleCompanionFile(path)) {
    insert.applyStyleTransitionFile(object, path);
    return 1;
  }
  // The services are function pointers that may be unset, so each is tested before its call.
  const bool styleFile = insert.isStyleOrUserEffectFile && insert.isStyleOrUserEffectFile(path);
  if (!object) {
    if (!styleFile) return 2;
    ShowMessage(StringOf(kDropOnAnObject).c_str());
    return 1;
  }
  // A style's or the user's effect file first gives the object the length
  // its style asks for, and in the end leaves the object (or its group) the
  // active movie's only selection.
  ProjektInfo* movie = styleFile ? shell::GetActiveProjekt() : nullptr;
  if (movie && insert.applyStyleEffectToObject) insert.applyStyleEffectToObject(movie, object, path);
  ApplyTemplateFileToObject(object, path, true);
  if (movie) {
    // Only objects that were selected get the changed bit. The loop has to run before
    // MarkObjectOrGroup, as it would clear the new selection again.
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_Flags & PLE_SELECTED) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_CHANGED;
    MarkObjectOrGroup(movie, object, PLE_SELECTED);
  }
  return 1;
}

// An object that is not in the movie or has no length makes the result false. The first pass finds
// this out before the file's list holds any of the movie's objects.
bool WriteObjectsAsTemplate(ProjektInfo* movie, const std::vector<PlayListEntry*>& objects, const char* path,
                            bool effect) {
  if (!movie || objects.empty() || !path) return false;
  TemplateFile file;
  file.kind = effect ? kChunkEffectTemplate : kChunkTitleTemplate;
  file.rate = static_cast<uint32_t>(RateOf(movie));
  // strnlen bounds the name, which need not end in a zero when it fills its array.
  file.subject.assign(objects.front()->ple_Name, strnlen(objects.front()->ple_Name, sizeof objects.front()->ple_Name));
  int32_t firstTrack = INT_MAX;
  file.start = INT_MAX;
  file.end = 0;
  std::vector<int32_t> tracks;
  for (PlayListEntry* o : objects) {
    const int32_t t = TrackIndexOfObject(movie, o);
    if (t < 0 || o->ple_EndZeit <= o->ple_StartZeit) return false;
    tracks.push_back(t);
    firstTrack = std::min(firstTrack, t);
    file.start = std::min(file.start, o->ple_StartZeit);
    file.end = std::max(file.end, o->ple_EndZeit);
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    TemplateObject entry;
    entry.object = objects[i];
    // Offsets count from the topmost track used: objects on tracks 3 and 5 are written as 0 and 2,
    // and PutTemplateObjects adds them to its own first track.
    entry.trackOffset = tracks[i] - firstTrack;
    entry.titleMotion = objects[i]->ple_TitleScrollFlags;
    if (const TitleObjectRecord* record = GetTitleRecord(objects[i])) {
      entry.title = true;
      const std::string chunk = WriteTitleChunk(*record);
      entry.titleRecord.assign(chunk.begin(), chunk.end());
      if (record->tr_Text) entry.titleText.assign(record->tr_Text, record->tr_TextLength);
    }
    file.objects.push_back(std::move(entry));
  }
  // Pictures and videos name their media files in the file; the movie's
  // objects keep their own names.
  std::vector<std::pair<PlayListEntry*, std::string>> ownNames;
  for (TemplateObject& o : file.objects) {
    if (o.title || !o.object->ple_SourceProjekt) continue;
    char media[kProjektPathSize] = {};
    GetMediaProjektPath(o.object->ple_SourceProjekt, media, static_cast<int32_t>(sizeof media));
    if (!media[0]) continue;
    // The name is remembered before it is overwritten, since the template's media name is handed
    // to WriteTemplateFile inside the movie's own object. The old names are put back after the
    // write, whether it worked or not.
    ownNames.emplace_back(o.object, o.object->ple_SourceFileName);
    SafeStrCopy(o.object->ple_SourceFileName, TemplateMediaName(media, path).c_str(), kObjectPathSize);
  }
  const bool ok = WriteTemplateFile(path, file);
  for (auto& [object, name] : ownNames) SafeStrCopy(object->ple_SourceFileName, name.c_str(), kObjectPathSize);
  // The objects are the movie's: only the file's list lets go of them.
  for (TemplateObject& o : file.objects) o.object = nullptr;
  return ok;
}

// False covers a missing object, one that is not a title, a cancelled dialog and a failed write
// alike; the path is handed out only on success.
bool SaveObjectAsTemplate(ProjektInfo* movie, PlayListEntry* object, std::string* path, CWnd*) {
  if (!movie || !object || !(ObjectKind(object) & SF_TITLE)) return false;
  const std::string target = AskTemplatePath(object->ple_Name, false);
  if (target.empty() || !WriteObjectsAsTemplate(movie, {object}, target.c_str(), false)) return false;
  if (path) *path = target;
  return true;
}

// The selection is gathered track by track, so the file lists the objects in that order. The
// proposed name is that of the first selected title, or of the first object when no title is
// selected.
bool SaveSelectedObjectsAsTemplate(ProjektInfo* movie, bool effect) {
  if (!movie) return false;
  std::vector<PlayListEntry*> selected;
  PlayListEntry* firstTitle = nullptr;
  for (SampleInfo* t : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(t)) {
      if (!(o->ple_Flags & PLE_SELECTED)) continue;
      selected.push_back(o);
      if (!firstTitle && (ObjectKind(o) & SF_TITLE)) firstTitle = o;
    }
  if (selected.empty()) return false;
  const std::string target = AskTemplatePath((firstTitle ? firstTitle : selected.front())->ple_Name, effect);
  return !target.empty() && WriteObjectsAsTemplate(movie, selected, target.c_str(), effect);
}

namespace {
// The file a title was made from: its media project's folder and name.
std::string TitleSourcePath(const PlayListEntry* object) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !media->pi_FileName[0]) return std::string();
  std::string path = media->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + media->pi_FileName;
}
}  // namespace

// An applied template takes precedence over the file named by the media project, because applying
// one leaves the media project as it was.
std::string TitleTemplateFileOf(const PlayListEntry* title) {
  const std::string applied = GetObjectTemplatePath(title);
  return applied.empty() ? TitleSourcePath(title) : applied;
}

// Holds the title's own words and text while Apply lays the template over the object again.
struct TitleLengthAdjuster::Snapshot {
  TitleObjectRecord record;
};

TitleLengthAdjuster::~TitleLengthAdjuster() {
  // The text is released through SetTitleText before the record is deleted. The test is needed
  // because a snapshot exists only for a title with a combined template.
  if (m_pSnapshot) SetTitleText(&m_pSnapshot->record, nullptr, 0);
  delete m_pSnapshot;
}

// Has to run before Apply, which works on the movie, object and path stored here. It may be called
// again, as the earlier snapshot is released first. Without a combined template Apply only trims
// the end.
void TitleLengthAdjuster::Prepare(ProjektInfo* movie, PlayListEntry* object) {
  m_pMovie = movie;
  m_pObject = object;
  m_Path = TitleSourcePath(object);
  m_bCombined = !m_Path.empty() && GetTitlePresetFileKind(m_Path.c_str()) == 2 && TemplateHasCombinedObjects(m_Path.c_str());
  if (m_pSnapshot) SetTitleText(&m_pSnapshot->record, nullptr, 0);
  delete m_pSnapshot;
  m_pSnapshot = nullptr;
  const TitleObjectRecord* own = GetTitleRecord(object);
  if (!m_bCombined || !own) return;
  m_pSnapshot = new Snapshot;
  TitleObjectRecord& kept = m_pSnapshot->record;
  SetTitleText(&kept, own->tr_Text, own->tr_TextLength);
  // Offsets 16 to 28, 40, 60, 64 and 100 to 132.
  for (int word : {4, 5, 6, 7, 10, 15, 16, 25, 26, 27, 28, 29, 30, 31, 32, 33})
    SetTitleRecordWord(&kept, word, GetTitleRecordWord(*own, word));
}

// Trims the object first. For a combined template it then moves the object to the track the
// template asks for, applies the template again and puts the kept title data back last, since
// applying would overwrite it. An unchanged length does nothing at all.
void TitleLengthAdjuster::Apply(int32_t length) {
  if (!m_pMovie || !m_pObject) return;
  const int32_t now = m_pObject->ple_EndZeit - m_pObject->ple_StartZeit;
  if (length == now) return;
  // The trim takes a difference: going from 1000 to 1500 samples passes 500, going from 1000 to
  // 600 passes -400.
  TrimObjectEnd(m_pMovie, length - now, m_pObject, 0, EOP_NO_GROUP | EOP_SINGLE_OBJECT_MODE);
  if (!m_bCombined) return;
  const int32_t wanted = GetTargetTrackForFile(m_pMovie, m_Path.c_str());
  const int32_t own = GetTrackIndexOfObject(m_pMovie, m_pObject);
  // A negative index on either side, or a track that is already right, leaves the object and its
  // attached objects where they are.
  if (own >= 0 && wanted >= 0 && own != wanted) {
    DeleteAttachedObjects(m_pMovie, m_pObject);
    MoveObjectBy(m_pMovie, 0, wanted - own, m_pObject, EOP_NO_GROUP | EOP_SINGLE_OBJECT_MODE);
  }
  // Neither the text nor the other objects are taken from the template here; the title's text
  // comes back from the snapshot below.
  ApplyTemplateFileToObject(m_pObject, m_Path.c_str(), false, false);
  if (!m_pSnapshot || !CreateTitleRecord(m_pObject)) return;
  TitleObjectRecord* record = GetTitleRecord(m_pObject);
  const TitleObjectRecord& kept = m_pSnapshot->record;
  for (int word = 0; word < static_cast<int>(kTitleRecordSize / 4); ++word)
    if (word != 1 && word != 2) SetTitleRecordWord(record, word, GetTitleRecordWord(kept, word));
  SetTitleText(record, kept.tr_Text, kept.tr_TextLength);
  // Flushed last, so that a picture drawn anew shows the restored record and text. The service may
  // be unset.
  if (const auto flush = GetObjectEditServices().flushPictureObjectCache) flush(m_pObject, 0);
}

void InstallTitleTemplateServices() {
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.readObjectFileIntoProjekt = ReadTemplateIntoMovie;
    insert.applyTitleTemplateToObject = ApplyEffectTemplateFile;
  });
  InstallVideoEffectPresetServices();
  // Movie files keep each title's record and text with its object.
  TitleChunkServiceSlot().Update([](TitleChunkServices& chunks) {
    chunks.getObjectTitle = [](const PlayListEntry* object, std::string* record, std::string* text) {
      const TitleObjectRecord* own = GetTitleRecord(object);
      // False means the object is no title; record and text are then left untouched.
      if (!own) return false;
      *record = WriteTitleChunk(*own);
      // Clearing matters when the caller reuses one string for several objects: a title without
      // text would otherwise keep the previous one's.
      if (own->tr_Text)
        text->assign(own->tr_Text, own->tr_TextLength);
      else
        text->clear();
      return true;
    };
    chunks.setObjectTitleRecord = [](PlayListEntry* object, const uint8_t* data, size_t size) {
      // Creates the record if need be, so it has to run before setObjectTitleText, which only
      // looks for an existing record and returns false without one.
      if (!CreateTitleRecord(object)) return false;
      ReadTitleChunk(data, size, GetTitleRecord(object));
      return true;
    };
    chunks.setObjectTitleText = [](PlayListEntry* object, const uint8_t* data, size_t size) {
      TitleObjectRecord* own = GetTitleRecord(object);
      return own && SetTitleText(own, data, size);
    };
  });
}
