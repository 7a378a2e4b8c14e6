/*
 * Turns a media project into objects on the tracks of a movie. The project travels through one
 * shared pointer, the import source, together with the range stored in its own pi_RangeInfo, so
 * both must be set before an insertion. The full import picks track and position, lets the movie
 * take over the sound's tempo or the clip's resolution, and then has the basic insertion create
 * one object per media track. After that it sorts the object into the storyboard and gives a plain
 * video its sound as a second, linked object. Overlaps are brought up to date last, when the
 * objects have their final places.
 */
#include "model/insert/ImportMedia.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <filesystem>
#include <optional>

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/text/ResString.h"
#include "model/media/ProjectFileServices.h"
#include "model/services/NewMovies.h"
#include "model/services/Notifications.h"
#include "core/system/Requesters.h"
#include "gui/layout/LayoutHelpers.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/Tracks.h"
#include "model/insert/FileKinds.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "core/memory/ProgramBase.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "model/records/ProjectStoreServices.h"

namespace {

// The project the next insertion reads. Code that switches it for a moment, as the video sound
// does, has to put the former one back; nothing here frees the project.
ProjektInfo* g_importSource = nullptr;

// Kinds whose objects are always looped and get an open loop end, so their length is not bound to
// the material.
constexpr uint32_t kStillKinds = 0x16000;
// Length without the closing zero; the copy into ple_Name adds the 1 again.
constexpr int32_t kObjectNameChars = kObjectNameSize - 1;
// The two effect bits switched on for a newly inserted picture.
constexpr int32_t FX_PICTURE_A = 84;
constexpr int32_t FX_PICTURE_B = 77;
// The question whether a movie takes an HD video's resolution, and its buttons.
constexpr UINT kAdjustResolutionQuestion = 3937;
constexpr UINT kAdjustButton = 3938;      // "Adjust"
constexpr UINT kNotAdjustButton = 3939;   // "Not adjust"
// The sample-rate adaption factor alone, the pitch left as it is.
constexpr uint32_t kRateAdaptionMode = TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 0x4 | 0x1;

ProjektInfo* ImportActiveProjekt() {
  return shell::GetActiveProjekt();
}

SampleInfo* ImportMediaTrack(ProjektInfo* media, int32_t index) { return GetTrackAtIndex(media, index); }

void ImportRedraw(ProjektInfo* movie) {
  views::RedrawProjektViews(movie, 1);
}

// The tempo of a media project: its arrangement tempo, else its main tempo value.
double ImportMediaTempo(const ProjektInfo* media) {
  // A tempo of 0 fails the "tempo > 1" test of the import, so the position is then left unscaled.
  if (!media) return 0;
  if (media->pi_Type == PROJEKT_MOVIE) return media->pi_BPM;
  return GetProjectBPM(&media->pi_PiRv, 0);
}

// The sound project of a video that the loader could not read: a split
// part's parent sound with the part's range, else the video's hard-disk sound
// project (loaded, from the recorded sound, or imported now).
ProjektInfo* FindVideoSoundProjekt(ProjektInfo* movie, ProjektInfo* media, const char* path) {
  // An empty optional means the project loader did not take the file, and the general media opener
  // tries it. A filled optional is final, even when it holds a null project.
  auto load = [&](const char* file) -> ProjektInfo* {
    // The error code overload keeps a bad path from throwing; it simply counts as no file.
    std::error_code ec;
    if (!file || !*file || !std::filesystem::is_regular_file(file, ec)) return nullptr;
    const std::optional<ProjektInfo*> opened = projectfiles::TryLoadProjectFile(file, 1, movie, 0, 0, -1, 120.0f, nullptr);
    return opened ? *opened : OpenMediaFileAsProjekt(file, 0, movie, true, 0, 0, -1);
  };
  // Looks the file up by name and folder before anything is loaded. A path that ends in a folder
  // has no name part and finds nothing.
  auto loaded = [](const char* file) -> ProjektInfo* {
    char folder[kProjektPathSize] = {};
    char name[kProjektPathSize] = {};
    SplitFolderAndFileName(file, folder, name);
    return name[0] ? FindMediaProjektByPath(name, folder) : nullptr;
  };
  // For a split part, ri_Top and ri_Bottom hold a sample range of the recorded sound, as
  // SetRecordedAudioLink stores it. Without a recorded file there is no sound, and the search by
  // video name below is not tried.
  if (media->pi_Flags & PF_SPLIT_PART) {
    const char* recorded = media->pi_RecordedAudioFilePath;
    if (!recorded[0]) return nullptr;
    ProjektInfo* sound = loaded(recorded);
    if (!sound) sound = load(recorded);
    if (!sound) return nullptr;
    int64_t left = media->pi_RangeInfo.ri_Top;
    int64_t right = media->pi_RangeInfo.ri_Bottom;
    // The range counts in the movie's rate and is converted to the sound's. With a movie at 48000
    // and a sound at 44100, 96000 becomes 96000 * 44100 / 48000 = 88200. The product exceeds 32
    // bits, hence the 64-bit values.
    if ((InitialSettings.flags3 & FLAGS3_SOUND_RATE_ADAPTION) && movie->pi_Periods > 0 && sound->pi_Periods > 0) {
      left = left * sound->pi_Periods / movie->pi_Periods;
      right = right * sound->pi_Periods / movie->pi_Periods;
    }
    SetImportSource(sound);
    sound->pi_RangeInfo.ri_Left = static_cast<int32_t>(left);
    // Rounding or a shorter file must not let the range run past the end of the sound.
    sound->pi_RangeInfo.ri_Right = static_cast<int32_t>(std::min<int64_t>(right, sound->pi_Size));
    return sound;
  }
  // The order goes from cheap to costly: the sound project already known under the derived name,
  // the recorded sound file, and last a new import of the video's sound.
  char hdp[kProjektPathSize] = {};
  ProjektInfo* sound = MakeBackupFileNameService(hdp, path, 0, 0) ? loaded(hdp) : nullptr;
  // A project of that name made from another video of the same title does not fit.
  if (sound && sound->pi_ParentVideoFilePath[0] && strcasecmp(sound->pi_ParentVideoFilePath, path) != 0)
    sound = nullptr;
  if (!sound) sound = load(media->pi_RecordedAudioFilePath);
  if (!sound) {
    const InsertServices& insert = GetInsertServices();
    // Only the answer 1 counts as success; a missing service ends the search without a sound.
    if (!insert.importVideoSoundToHDP || insert.importVideoSoundToHDP(path, movie, media, &sound, nullptr) != 1)
      return nullptr;
  }
  if (!sound) return nullptr;
  // Records which video the sound belongs to. The comparison above relies on this path to refuse a
  // project made from another video.
  SafeStrCopy(sound->pi_ParentVideoFilePath, path, kProjektPathSize);
  sound->pi_Flags |= PF_EXTRACTED_AUDIO | PF_SOUND_OF_VIDEO;
  SetHasProjektFile(sound, true);
  // On success the sound stays the import source with its whole length as range. The caller has to
  // restore the former source.
  SetImportSource(sound);
  sound->pi_RangeInfo.ri_Left = 0;
  sound->pi_RangeInfo.ri_Right = sound->pi_Size;
  return sound;
}

// The sound of a plain video: its own sound read through the decoding
// reader, inserted on the next track and linked with the video.
void AddVideoSound(ProjektInfo* movie, PlayListEntry* video, int32_t track, uint32_t flags, bool firstVideo) {
  ProjektInfo* media = video->ple_SourceProjekt;
  // The sound needs the track below the video, so a video on the movie's last track stays without
  // a sound object.
  if (!media || track + 1 >= movie->pi_SampleInfos) return;
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(media, path, sizeof(path));
  uint32_t options = (flags & IMPORT_SOUND_LOADER_200) ? 0x240 : 0x40;
  const std::optional<ProjektInfo*> loaded = projectfiles::TryLoadProjectFile(path, 1, movie, options, 0, -1, 120.0f, nullptr);
  ProjektInfo* sound = loaded ? *loaded : OpenMediaFileAsProjekt(path, static_cast<int32_t>(options), movie, true, 0, 0, -1);
  // The insertion reads the shared source, so the old one is kept and restored on both the failing
  // and the normal way out.
  ProjektInfo* saved = GetImportSource();
  // The loader may hand back the video project itself or something without sound. Neither can
  // serve as the sound object, so the search through the recorded and extracted sounds follows.
  if (sound && sound != media && (MediaKindOf(sound) & KIND_SOUND)) {
    SetHasProjektFile(sound, true);
    sound->pi_Flags |= PF_FILES_NOT_OWN | PF_SOUND_OF_VIDEO;
    SafeStrCopy(sound->pi_ParentVideoFilePath, path, kProjektPathSize);
    SetImportSource(sound);
    sound->pi_RangeInfo.ri_Left = 0;
    sound->pi_RangeInfo.ri_Right = sound->pi_Size;
  } else {
    sound = FindVideoSoundProjekt(movie, media, path);
    if (!sound || sound == media || !(MediaKindOf(sound) & KIND_SOUND)) {
      SetImportSource(saved);
      return;
    }
  }
  EnsureTrackVisible(movie, track + 1);
  // The object starts where the video starts. Both colours are 0, which makes the insertion take
  // them from the sound project, and the option 0 leaves out the redraw and the size adjustment
  // after every track.
  PlayListEntry* object = InsertMediaProjektAsObjects(movie, video->ple_StartZeit, track + 1, 0, 0,
                                                      video->ple_Flags & PLE_LOOPED, 0, video->ple_Name, path, 0);
  SetImportSource(saved);
  if (!object) return;
  // Video and sound need a common group. The video's former group is kept in ple_SavedGroupId
  // before it is overwritten.
  int32_t group = GetFreeGroupId();
  video->ple_SavedGroupId = video->ple_GroupId;
  video->ple_GroupId = group;
  object->ple_GroupId = group;
  video->ple_Flags |= PLE_LINKED;
  // The sound takes over the video's selection, so that both are selected or both are not.
  object->ple_Flags |= PLE_LINKED | (video->ple_Flags & PLE_SELECTED);
  int32_t end = 0;
  // The longer of the two is cut to the shorter, so the pair ends together.
  SplitLinkedObjectsAtLength(movie, &video, 1, object, &end, true);
  if (!firstVideo) ImportRedraw(movie);
}

}  // namespace

ProjektInfo* GetImportSource() { return g_importSource; }
void SetImportSource(ProjektInfo* media) { g_importSource = media; }

// The kind of the first track stands for the whole project. Zero means no project or no track, and
// it matches none of the kind tests.
uint32_t MediaKindOf(const ProjektInfo* media) {
  if (!media || media->pi_SampleInfos <= 0) return 0;
  auto* first = FirstTrack(media);
  return first ? first->si_Kind : 0;
}

// The name of the source file wins over the project's own folder and file name. The result is an
// empty string for a null project and is cut to the given size otherwise.
void GetMediaProjektPath(const ProjektInfo* media, char* path, int32_t size) {
  if (!path || size <= 0) return;
  path[0] = 0;
  if (!media) return;
  if (media->pi_SourceFileName[0]) {
    SafeStrCopy(path, media->pi_SourceFileName, size);
    return;
  }
  // Folder and file name can each fill a path buffer, so the joined path gets twice the room.
  char full[2 * kProjektPathSize] = {};
  BuildPath(full, media->pi_DirName, media->pi_FileName);
  SafeStrCopy(path, full, size);
}

// Stills loop, and so does everything that is neither video nor sound. Sound loops only with
// PF_PROCESSED_1. A null project has kind 0 and therefore counts as looping.
bool IsLoopingMedia(const ProjektInfo* media) {
  uint32_t kind = MediaKindOf(media);
  if (kind & kStillKinds) return true;
  if (!(kind & SF_VIDEO) && !(kind & KIND_SOUND)) return true;
  return (kind & KIND_SOUND) && media && (media->pi_Flags & PF_PROCESSED_1);
}

bool IsBorderObject(const PlayListEntry* object) {
  if (!object) return false;
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(object->ple_SourceProjekt, path, sizeof(path));
  return strcasestr(path, "/borders/") || strcasestr(path, "\\borders\\");
}

bool IsSlideOrPluginFile(const char* path) {
  if (!path) return false;
  const char* slides = GetSlideFolder();
  size_t slideLength = slides ? std::strlen(slides) : 0;
  // The last character of the slide folder is left out of the comparison, so a folder stored with
  // a trailing backslash also matches a path that continues with a slash. A folder of one
  // character is ignored.
  if (slideLength > 1 && slideLength < kProjektPathSize && strncasecmp(path, slides, slideLength - 1) == 0) return true;
  size_t length = std::strlen(path);
  // The substring test is a quick filter; the file's own folder must then be named exactly
  // "Plugins", so a file in "PluginsOld" does not pass here.
  if (length >= 2 && length <= 259 && (strcasestr(path, "/Plugins") || strcasestr(path, "\\Plugins"))) {
    char folder[kProjektPathSize] = {};
    if (GetFolderNameOfFile(path, folder, 0) && strcasecmp(folder, "Plugins") == 0) return true;
  }
  return false;
}

bool IsProjektInSlideDirectory(const ProjektInfo* media) {
  const char* slides = GetSlideFolder();
  // The empty folder is refused first, because strcasestr finds an empty string in every text and
  // each project would count as a slide.
  return media && slides && *slides && strcasestr(media->pi_DirName, slides);
}

// Ranges are half open: next to an object from 100 to 200, a range starting at 200 is free, while
// one starting at 199 is not. A track that does not exist is not free.
bool IsTrackRangeFree(ProjektInfo* movie, int32_t track, int32_t start, int32_t length) {
  SampleInfo* t = GetTrackAtIndex(movie, track);
  if (!t) return false;
  // Summed in 64 bits, since start plus length can pass the 32-bit limit.
  int64_t end = int64_t{start} + length;
  for (PlayListEntry* o : ObjectsOf(t)) {
    if (o->ple_StartZeit < end && o->ple_EndZeit > start) return false;
  }
  return true;
}

// Scrolls down just far enough and keeps the number of visible tracks. With tracks 0 to 3 shown
// (first 0, end 4), a request for track 5 gives end 6 and first 2.
void EnsureTrackVisible(ProjektInfo* movie, int32_t track) {
  if (!movie || track < 0) return;
  // An active view outside the array falls back to view 0, so the references below stay within
  // bounds.
  int32_t view = movie->pi_ActiveView >= 0 && movie->pi_ActiveView < kViewsPerProjekt ? movie->pi_ActiveView : 0;
  int32_t& first = movie->pi_VisibleStartChannels[view];
  int32_t& end = movie->pi_VisibleEndChannels[view];
  if (track < end) return;
  int32_t height = end - first;
  // The end is exclusive and never passes the track count.
  end = track + 1 > movie->pi_SampleInfos ? movie->pi_SampleInfos : track + 1;
  first = end - height < 0 ? 0 : end - height;
  views::InitProjektViewGeometry(movie);
}

// The kind must equal SF_VIDEO exactly, so an object with further kind bits is not counted;
// neither are transitions, slides, plug-in clips and attached objects.
int32_t CountUngroupedVideoObjects(ProjektInfo* movie) {
  int32_t count = 0;
  if (!movie) return 0;
  for (PlayListEntry* o : MovieObjectsOf(movie)) {
    if (ObjectKind(o) == SF_VIDEO && !(o->ple_Flags2 & PLE2_TRANSITION) && !(o->ple_Flags3 & PLE3_SLIDE_OR_PLUGIN) &&
        o->ple_AttachmentId == 0)
      ++count;
  }
  return count;
}

// Looks at the first track only, where the storyboard lies, and accepts any visual kind apart from
// effects. Transitions, slides and borders do not count as clips of their own. A movie that is not
// open in a view gives 0.
int32_t CountStoryboardVideoObjects(ProjektInfo* movie) {
  if (!IsProjektOpenInView(movie)) return 0;
  int32_t count = 0;
  SampleInfo* first = GetTrackAtIndex(movie, 0);
  if (!first) return 0;
  for (PlayListEntry* o : ObjectsOf(first)) {
    uint32_t kind = ObjectKind(o);
    if ((kind & KIND_VISUAL) && !(o->ple_Flags2 & PLE2_TRANSITION) && !(kind & SF_VFX) && !(o->ple_Flags3 & PLE3_SLIDE_OR_PLUGIN) &&
        !IsBorderObject(o))
      ++count;
  }
  return count;
}

bool AskAdjustMovieResolution(int32_t movieWidth, int32_t movieHeight, double movieAspect, int32_t mediaWidth,
                              int32_t mediaHeight, double mediaAspect, const char* mediaPath, bool hiddenDialog) {
  char movieSize[96], mediaSize[96];
  std::snprintf(movieSize, sizeof(movieSize), "%dx%d (%s)", movieWidth, movieHeight,
                FormatLayoutAspectRatio(movieAspect).c_str());
  std::snprintf(mediaSize, sizeof(mediaSize), "%dx%d (%s)", mediaWidth, mediaHeight,
                FormatLayoutAspectRatio(mediaAspect).c_str());
  std::string format;
  char text[1024];
  if (LoadResString(kAdjustResolutionQuestion, format)) {
    // The text resource is the format string, so its placeholders must be three strings in this
    // order: file, size of the clip, size of the movie.
    std::snprintf(text, sizeof(text), format.c_str(), mediaPath ? mediaPath : "", mediaSize, movieSize);
  } else {
    std::snprintf(text, sizeof(text), "Error #%ld", static_cast<long>(kAdjustResolutionQuestion));
  }
  // The two dialogs count differently: this one answers 1 for the first button, while the CFlexReq
  // below answers its button id 0. Both stand for "Adjust".
  if (!hiddenDialog) return AskTwoChoices(text, kAdjustButton, kNotAdjustButton) == 1;
  // The question with its "Don't show this message again" box: a ticked
  // answer is kept under the key and given at once from then on.
  CFlexReq req(nullptr, 2);
  req.SetFlags(ReqFlag::kEnter1 | ReqFlag::kEscape2);
  req.SetText("%s", static_cast<const char*>(text));
  req.SetButtonTextById(0, kAdjustButton);
  req.SetButtonTextById(1, kNotAdjustButton);
  req.SetDontShowAgainMode(2, "ReallyAdjustMovieRes");
  return req.Run() == 0;
}

// Returns true only when the movie was changed. A refusal, a clip below HD size or a movie that
// already fits gives false.
bool AdaptMovieToHDMedia(ProjektInfo* movie, ProjektInfo* media, bool firstVideo, bool hiddenDialog) {
  (void)firstVideo;
  if (!movie || !media || MediaKindOf(media) != SF_VIDEO || !IsProjektOpenInView(movie)) return false;
  int32_t width = media->pi_Res[0];
  int32_t height = media->pi_Res[1];
  // Without a stored ratio the pixel size supplies it: 1920x1080 gives about 1.78. A height of
  // zero gives 0, which the range test below rejects.
  double aspect = media->pi_AspectRatio > 0 ? media->pi_AspectRatio
                                            : (height > 0 ? static_cast<double>(width) / height : 0);
  if (width <= 0 || height <= 0 || aspect < 0.1 || aspect > 10) return false;
  if (!IsHDVideoSize(width, height)) return false;
  // Being smaller in one direction is enough. An HD movie at least as wide and as high as the clip
  // is left alone, while a movie that is not HD leads to the question for any HD clip.
  bool movieSmaller = movie->pi_Res[0] < width || movie->pi_Res[1] < height;
  if (IsHDVideoSize(movie->pi_Res[0], movie->pi_Res[1]) && !movieSmaller) return false;
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(media, path, sizeof(path));
  if (!AskAdjustMovieResolution(movie->pi_Res[0], movie->pi_Res[1], movie->pi_AspectRatio, width, height, aspect,
                                path, hiddenDialog))
    return false;
  // The movie takes the clip's size at 16:9; the preview reduction and the
  // monitor follow, and the monitor shows the movie in its new format.
  const InsertServices& insert = GetInsertServices();
  // The service changes the size where it is installed; otherwise the fields are set directly and
  // the change is announced here.
  if (insert.setRenderResolution) {
    insert.setRenderResolution(movie, width, height, 16.0 / 9.0, 0x7);
  } else {
    movie->pi_Res[0] = width;
    movie->pi_Res[1] = height;
    movie->pi_AspectRatio = 16.0 / 9.0;
    NotifyObjectChanged(movie, nullptr, 23, 0);
  }
  return true;
}

// Stores where a video's sound comes from. ri_Top and ri_Bottom of the video project serve as the
// sound's sample range, and FindVideoSoundProjekt reads them back once PF_SPLIT_PART is set. A
// null path clears the link, and a null sound leaves the stored range as it was.
void SetRecordedAudioLink(ProjektInfo* videoMedia, const PlayListEntry* sound, const char* path, bool mark) {
  if (!videoMedia) return;
  SafeStrCopy(videoMedia->pi_RecordedAudioFilePath, path ? path : "", kProjektPathSize);
  if (sound) {
    videoMedia->pi_RangeInfo.ri_Top = sound->ple_StartSample;
    videoMedia->pi_RangeInfo.ri_Bottom = sound->ple_EndSample;
  }
  if (mark) videoMedia->pi_Flags |= PF_SPLIT_PART;
}

// Finds the length that videos and sound have in common and, with trim, cuts whatever goes beyond
// it. The videos must follow each other without gaps, since their lengths are summed from the
// first start. Videos 0 to 300 and 300 to 500 with a sound 0 to 400 give the end 400, and the
// second video loses 100. Without trim, the videos past that end are only marked as linked.
bool SplitLinkedObjectsAtLength(ProjektInfo* movie, PlayListEntry** videos, int32_t count, PlayListEntry* sound,
                                int32_t* end, bool trim) {
  if (!videos || count <= 0 || !videos[0] || !sound || sound->ple_EndSample <= sound->ple_StartSample) return false;
  int64_t videoLength = 0;
  for (int32_t i = 0; i < count; ++i)
    if (videos[i]) videoLength += int64_t{videos[i]->ple_EndZeit} - videos[i]->ple_StartZeit;
  int64_t soundLength = int64_t{sound->ple_EndZeit} - sound->ple_StartZeit;
  int64_t common = videoLength < soundLength ? videoLength : soundLength;
  int64_t commonEnd = int64_t{videos[0]->ple_StartZeit} + common;
  for (int32_t i = 0; i < count; ++i) {
    PlayListEntry* v = videos[i];
    if (!v || v->ple_EndZeit <= commonEnd) continue;
    v->ple_Flags |= PLE_LINKED;
    if (trim) {
      // A video that starts at or after the common end has nothing left and is removed whole. It
      // must leave the track list and release its sample lock before it is freed, and its slot
      // becomes null so that the code below and the caller skip it.
      if (v->ple_StartZeit >= commonEnd) {
        SampleInfo* track = GetTrackOfObject(movie, v);
        if (track) RemoveNode(&v->ple_MinNode, &track->si_PlayListEntries);
        UnLockSample(v->ple_SourceSample);
        FreePlayListEntry(v);
        videos[i] = nullptr;
        continue;
      }
      int32_t cut = static_cast<int32_t>(v->ple_EndZeit - commonEnd);
      v->ple_EndZeit -= cut;
      v->ple_TempEndZeit = v->ple_EndZeit;
      // For videos, samples run one to one with movie time, so the same cut applies to both ends.
      v->ple_EndSample -= cut;
      v->ple_OrigEndSample = v->ple_EndSample;
      // The loop shrinks to the remaining piece; the old loop end would lie beyond the new end
      // sample.
      if (v->ple_Flags & PLE_LOOPED) {
        v->ple_LoopStart = v->ple_OrigLoopStart = v->ple_StartSample;
        v->ple_LoopEnd = v->ple_OrigLoopEnd = v->ple_EndSample;
      }
    }
  }
  if (trim && soundLength > common) {
    int32_t cut = static_cast<int32_t>(soundLength - common);
    sound->ple_Flags |= PLE_LINKED;
    sound->ple_EndZeit -= cut;
    sound->ple_TempEndZeit = sound->ple_EndZeit;
    // The common length is movie time; the sound's own samples follow its
    // tempo factor, which holds the rates' ratio when its rate is adapted.
    const double factor = GetPlayListEntryTempoFactor(sound, TSPS_RES_FLAG_TOTAL_FACTORS, movie);
    sound->ple_EndSample = static_cast<int32_t>(sound->ple_StartSample + common);
    // With a common length of 48000 and a factor of 44100 / 48000 = 0.91875, the original range
    // ends 44100 samples after its start. The original start is used only when the original range
    // is valid, otherwise the current start sample.
    sound->ple_OrigEndSample =
        (sound->ple_OrigEndSample > sound->ple_OrigStartSample ? sound->ple_OrigStartSample : sound->ple_StartSample) +
        RoundDoubleToLong(static_cast<double>(common) * (factor > 0 ? factor : 1.0), 0.5);
  }
  if (movie) {
    // A new group is given only when neither side has one, so existing groups are not torn apart.
    if (videos[0] && videos[0]->ple_GroupId == 0 && sound->ple_GroupId == 0)
      videos[0]->ple_GroupId = sound->ple_GroupId = GetFreeGroupId();
    if (videos[0] && sound->ple_SourceProjekt) {
      char path[kProjektPathSize] = {};
      GetMediaProjektPath(sound->ple_SourceProjekt, path, sizeof(path));
      // Only a WAV file is stored as the recorded sound. For other files the path is cleared, but
      // the sample range is still written.
      if (!HasFileExtension(path, ".WAV")) path[0] = 0;
      SetRecordedAudioLink(videos[0]->ple_SourceProjekt, sound, path, false);
    }
  }
  if (end) *end = static_cast<int32_t>(commonEnd);
  return true;
}

// Creates one object for each track of the import source, on consecutive movie tracks from the
// given one, and returns the last object created. Track -1 means the master track. Null means that
// nothing was inserted.
PlayListEntry* InsertMediaProjektAsObjects(ProjektInfo* movie, int32_t position, int32_t track, COLORREF colour2,
                                           COLORREF colour1, uint32_t objectFlags, uint32_t objectStateFlags,
                                           const char* name, const char* mediaPath, int32_t insertOptions) {
  if (!movie || track >= movie->pi_SampleInfos) {
    ShowMessageById(1730, RequesterBox::kOk);
    return nullptr;
  }
  if (movie->pi_Type != PROJEKT_MOVIE) {
    ShowMessageById(1600, RequesterBox::kOk);
    return nullptr;
  }
  ProjektInfo* media = GetImportSource();
  if (!media) {
    ShowMessageById(1496, RequesterBox::kOk);
    return nullptr;
  }
  int32_t group = media->pi_SampleInfos > 1 ? GetFreeGroupId() : 0;
  // Two zero colours mean "not chosen", so black for both cannot be asked for here.
  if (colour1 == 0 && colour2 == 0) GetProjektObjectColours(media, &colour2, &colour1);
  // The range may be stored with its ends swapped; an empty one stands for the whole project.
  int32_t low = media->pi_RangeInfo.ri_Left < media->pi_RangeInfo.ri_Right ? media->pi_RangeInfo.ri_Left
                                                                            : media->pi_RangeInfo.ri_Right;
  int32_t high = media->pi_RangeInfo.ri_Left < media->pi_RangeInfo.ri_Right ? media->pi_RangeInfo.ri_Right
                                                                             : media->pi_RangeInfo.ri_Left;
  if (high <= low) {
    low = 0;
    high = media->pi_Size;
  }
  // INT_MAX is the callers' mark for "append". This function does not look for the end of the
  // track, so whoever wants to append must work out the position first.
  if (position == INT_MAX) position = 0;
  // Without the program's settings there are no default fades.
  int32_t fadeMs = 0;
  uint8_t curveIn = 0, curveOut = 0;
  const InsertServices& insert = GetInsertServices();
  const bool defaultFades = insert.defaultFades && insert.defaultFades(movie, &fadeMs, &curveIn, &curveOut);
  PlayListEntry* last = nullptr;
  bool beyondSize = false;
  for (int32_t i = 0; i < media->pi_SampleInfos; ++i) {
    // The master track takes only the first media track; the next pass finds no target and ends
    // the loop.
    SampleInfo* target = track == -1 ? (i == 0 ? GetMasterTrack(movie) : nullptr) : GetTrackAtIndex(movie, track + i);
    SampleInfo* source = ImportMediaTrack(media, i);
    // Running out of tracks on either side stops the loop. Objects inserted up to then stay, and
    // the last of them is still returned.
    if (!target || !source) break;
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (!object) break;
    object->ple_SourceSample = source;
    object->ple_SourceProjekt = media;
    object->ple_StartSample = object->ple_OrigStartSample = low;
    object->ple_EndSample = object->ple_OrigEndSample = high;
    object->ple_StartZeit = position;
    // Added in 64 bits and capped, so a long file near the end of the time range cannot overflow.
    object->ple_EndZeit = object->ple_TempEndZeit =
        static_cast<int32_t>(std::min<int64_t>(int64_t{position} + (high - low), kMaxPosition));
    if ((source->si_Kind & kStillKinds) || (objectFlags & PLE_LOOPED)) {
      object->ple_Flags |= PLE_LOOPED;
      object->ple_LoopStart = object->ple_OrigLoopStart = low;
      // Stills get an open loop end because one picture fills any length; other looped media
      // repeat at the end of their range.
      object->ple_LoopEnd = object->ple_OrigLoopEnd = (source->si_Kind & kStillKinds) ? INT_MAX : high;
    }
    SafeStrCopy(object->ple_Name, name && *name ? name : media->pi_FileName, kObjectNameChars + 1);
    object->ple_Color = colour1;
    object->ple_FrameColor = colour2;
    object->ple_Flags |= objectFlags;
    object->ple_Flags2 |= objectStateFlags;
    object->ple_GroupId = group;
    object->ple_BPM = static_cast<float>(movie->pi_BPM);
    if (defaultFades) {
      // Milliseconds become sample positions: 500 ms at a rate of 48000 give 24000.
      object->ple_StartOffset = object->ple_EndOffset =
          static_cast<int32_t>(int64_t{fadeMs} * movie->pi_Periods / 1000);
      object->ple_Switch1 = curveIn;
      object->ple_Switch2 = curveOut;
      object->ple_Flags |= PLE_DEFAULT_FADES;
    }
    if (mediaPath) SetObjectSourceFileName(object, mediaPath);
    // The start time must be set by now, because the place in the track list depends on it.
    InsertObjectSorted(object, target, false);
    // The object holds a lock on its sample; code that removes the object has to release it, as
    // the trimming of linked objects does.
    LockSample(source);
    if (source->si_Kind & KIND_SOUND) {
      // Sound of another rate keeps its speed: the inverse resampler plays it
      // at the movie's rate, and the object lasts its sound's real time.
      if ((InitialSettings.flags3 & FLAGS3_SOUND_RATE_ADAPTION) && media->pi_Periods > 0 && movie->pi_Periods > 0 &&
          media->pi_Periods != movie->pi_Periods &&
          SetPlayListEntryTSPSResParams(object, static_cast<float>(media->pi_Periods) / movie->pi_Periods, 0.0f,
                                        kRateAdaptionMode, movie)) {
        // At 44100 against 48000 the ratio is 0.91875, and one second of sound, 44100 samples, has
        // to fill 48000 in the movie. The length changes with it, so the temporary end is set
        // again.
        AdaptObjectToProjektTempo(movie, object, 0);
        object->ple_TempEndZeit = object->ple_EndZeit;
      }
      AdaptObjectToProjektBPM(movie, object, true);
    }
    if (source->si_Kind == SF_TITLE) object->ple_Flags3 |= PLE3_TITLE;
    // Tested after the tempo steps, since they can move the end.
    if (object->ple_EndZeit > movie->pi_Size) beyondSize = true;
    // With this option the movie grows after every track; without it, once after the loop and only
    // if an object went past the old size.
    if (insertOptions & INSERT_ADJUST_SIZE) AdjustProjektSize(movie, 1, 1, 1);
    last = object;
  }
  if (!last) return nullptr;
  if (MediaKindOf(media) == SF_PICTURE) {
    last->ple_GraphicFlags3.Set(FX_PICTURE_A);
    last->ple_GraphicFlags3.Set(FX_PICTURE_B);
    // The corrections kept in the picture's settings file.
    picturesettings::ReadObjectVideoEffects(last, 0);
  }
  if (beyondSize && !(insertOptions & INSERT_ADJUST_SIZE)) AdjustProjektSize(movie, 1, 1, 1);
  if ((insertOptions & INSERT_REDRAW) && movie->pi_BexView) ImportRedraw(movie);
  IncProjektChangeCount(movie);
  return last;
}

// The media stays the import source after the call.
PlayListEntry* ImportMediaFile(ProjektInfo* media, int32_t track, int32_t position, ProjektInfo* movie,
                               int32_t insertOptions, uint32_t objectStateFlags, uint32_t flags) {
  SetImportSource(media);
  return ImportMediaFileAsObjects(track, position, movie, insertOptions, objectStateFlags, flags);
}

// Imports the whole current source and returns its object, or null when nothing was inserted or a
// new title was given up. The steps depend on their order: the track decides about the storyboard,
// that decides how the position is read, and the tempo and resolution of the movie are settled
// before the object is created.
PlayListEntry* ImportMediaFileAsObjects(int32_t track, int32_t position, ProjektInfo* movie, int32_t insertOptions,
                                        uint32_t objectStateFlags, uint32_t flags) {
  ProjektInfo* media = GetImportSource();
  if (!media) return nullptr;
  if (!movie) movie = ImportActiveProjekt();
  if (!movie) return nullptr;
  uint32_t kind = MediaKindOf(media);
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(media, path, sizeof(path));

  if (track > movie->pi_SampleInfos - 1) track = movie->pi_SampleInfos - 1;
  if (track < 0) track = 0;
  // A track taken as given is not moved to fit the kind of file, and it also turns off the
  // storyboard ordering below.
  if (!(flags & IMPORT_TRACK_AS_GIVEN)) {
    AdjustTrackForKind(movie, &track, kind, false);
    GetTrackForFileType(movie, &track, GetFileTrackKind(path, true));
  }
  bool storyboard =
      !(flags & IMPORT_TRACK_AS_GIVEN) && (IsStoryboardTrack(movie, track) || (flags & IMPORT_STORYBOARD_ORDER));
  // In a storyboard the passed position is a place in the order, or a time with
  // IMPORT_STORYBOARD_TIME_INDEX. It is kept here because position itself becomes INT_MAX: the
  // object is first appended and then moved.
  int32_t index = position;
  if (storyboard) {
    position = INT_MAX;
  } else if (position != INT_MAX) {
    double tempo = ImportMediaTempo(media);
    // Keeps the position on the same beat when the movie is about to take the sound's tempo. At
    // 120 and a rate of 48000, position 48000 is beat 2; for a sound at 100 it becomes 120 / 100 *
    // 48000 = 57600, again beat 2. This must happen while pi_BPM still holds the old tempo.
    if ((kind & KIND_SOUND) && movie->pi_BPM > 1 && tempo > 1 && tempo <= 500 && movie->pi_BPM != tempo &&
        CountTempoObjects(movie) == 0)
      position = RoundDoubleToLong(movie->pi_BPM / tempo * position, 0.5);
    const InsertServices& services = GetInsertServices();
    if (services.snapPositionRounded)
      position = static_cast<int32_t>(
          services.snapPositionRounded(movie, position, 0.5, (flags & IMPORT_NO_RANGE_START) ? 2 : 0));
  }
  // A movie without tempo objects follows the tempo of the sound it receives.
  if ((kind & KIND_SOUND) && CountTempoObjects(movie) == 0) {
    // Comes before the insertion, because new objects copy the movie's tempo and are adapted to
    // it.
    double tempo = GetProjectBPM(&media->pi_PiRv, 0);
    if (IsValidBPM(tempo)) {
      SetProjektBPM(movie, tempo, false, false);
      movie->pi_BarMeasures[0] = media->pi_BarMeasures[0];
      movie->pi_BarMeasures[1] = media->pi_BarMeasures[1];
      movie->pi_RasterOn = 1;
      movie->pi_RasterKind = 2;
      // A key letter of -1 means the sound has no key, and the movie keeps its own.
      if (media->pi_KeyLetter != -1) {
        movie->pi_KeyLetter = media->pi_KeyLetter;
        movie->pi_KeyVariant = media->pi_KeyVariant;
      }
    }
  }
  // Any range left in the project by an earlier use is dropped; this way the complete file is
  // inserted.
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = media->pi_Size;
  COLORREF colour1 = 0, colour2 = 0;
  GetProjektObjectColours(media, &colour2, &colour1);
  // Unless the caller marks the position as given, it is replaced by the append position. The
  // look-up gets a copy of the track, so the insertion stays on the track chosen above.
  if (position == INT_MAX || !(flags & IMPORT_POSITION_GIVEN)) {
    int32_t t = track;
    GetAppendPositionAcrossTracks(movie, GetTrackAtIndex(movie, track), &position, &t, media->pi_SampleInfos, nullptr,
                                  nullptr, flags & IMPORT_NO_RANGE_START);
  }
  EnsureTrackVisible(movie, track);
  // Has to be asked before the insertion, or the new video itself would be found.
  bool firstVideo = kind == SF_VIDEO && !FindFirstVideoObject(movie);
  AdaptMovieToHDMedia(movie, media, firstVideo, (flags & IMPORT_HIDDEN_DIALOG) != 0);
  // The end of the track before the insertion is needed later, to tell whether the end marker was
  // sitting on it.
  PlayListEntry* lastBefore = LastObject(GetTrackAtIndex(movie, track));
  const int32_t endBefore = lastBefore ? lastBefore->ple_EndZeit : 0;

  PlayListEntry* object =
      InsertMediaProjektAsObjects(movie, position, track, colour2, colour1,
                                  IsLoopingMedia(media) ? (PLE_LOOPED | PLE_NEW_OBJECT) : PLE_NEW_OBJECT,
                                  objectStateFlags, nullptr, path, insertOptions);
  if (object) {
    SampleInfo* objectTrack = GetTrackAtIndex(movie, track);
    if (storyboard) {
      const int32_t oldEnd = endBefore;
      MarkerListEntry* endMarker = FindCursorEntry(movie, MARKER_END, nullptr);
      const InsertServices& services = GetInsertServices();
      if (services.moveObjectsToStoryboardIndex) {
        // Turns a time into a place in the order by counting the objects before the one hit. With
        // objects 0 to 100, 100 to 200 and 200 to 300, time 150 hits the second and gives 1. A
        // time that hits no object gives the number of entries, thus the end.
        if (flags & IMPORT_STORYBOARD_TIME_INDEX) {
          int32_t count = 0;
          PlayListEntry* at = FindObjectAtPosition(objectTrack, index);
          for (PlayListEntry* o : ObjectsOf(objectTrack)) {
            if (!at || o == at) break;
            ++count;
          }
          index = at ? count : objectTrack->si_PlayListEntries;
        }
        services.moveObjectsToStoryboardIndex(object, nullptr, movie, objectTrack, index, flags | 1);
      }
      PlayListEntry* newLast = LastObject(objectTrack);
      // The end marker follows the storyboard only if it stood exactly at the old end; one placed
      // elsewhere stays.
      if (endMarker && endMarker->mle_StartSample == oldEnd && newLast)
        MoveCursorEntry(movie, endMarker, newLast->ple_EndZeit, 0, 20, nullptr);
    }
    object->ple_BPM = static_cast<float>(movie->pi_BPM);
    if (kind == SF_PICTURE) {
      object->ple_Flags3 = (object->ple_Flags3 & ~PLE3_MATERIAL_BITS) | PLE3_PICTURE_OR_VIDEO;
    } else if (kind == SF_VIDEO) {
      if (IsSlideOrPluginFile(path)) {
        // Slides and plug-in clips lose the other material bits. The counts of video objects skip
        // them by this flag.
        object->ple_Flags3 = (object->ple_Flags3 & ~PLE3_MATERIAL_BITS) | PLE3_SLIDE_OR_PLUGIN;
        object->ple_Flags |= PLE_SAMPLE_BOUND;
      } else {
        object->ple_Flags3 |= PLE3_PICTURE_OR_VIDEO;
      }
    }
    if (!(insertOptions & INSERT_NO_SCROLL) && movie->pi_BexView)
      views::ScrollActiveView(movie, object->ple_StartZeit);
    if (!(flags & IMPORT_NO_REDRAW)) ImportRedraw(movie);
    bool emptied = false;
    if (kind == SF_TITLE) {
      const InsertServices& services = GetInsertServices();
      // A false answer means the title was given up. The object is not touched again after that,
      // and the caller gets null.
      if (services.editNewTitle && !services.editNewTitle(movie, object)) emptied = true;
    }
    if (emptied) {
      object = nullptr;
    } else {
      // The sound is added while the video has its final place, since it copies the video's start;
      // the mark for new objects is removed afterwards.
      if (kind == SF_VIDEO && !(flags & IMPORT_NO_VIDEO_SOUND)) AddVideoSound(movie, object, track, flags, firstVideo);
      object->ple_Flags &= ~PLE_NEW_OBJECT;
    }
  }
  // Runs even when nothing was inserted.
  UpdateObjectOverlaps(movie, false);
  if (!(flags & IMPORT_NO_REDRAW)) ImportRedraw(movie);
  return object;
}

// Places the import source at a track index and makes room with a new track where the old one is
// occupied. Unlike the full import, it leaves the movie's tempo and resolution alone and keeps the
// range set in the source.
PlayListEntry* InsertMediaProjektAtTrack(ProjektInfo* movie, int32_t position, int32_t track, COLORREF colour2,
                                         COLORREF colour1, uint32_t objectFlags, const char* mediaPath,
                                         bool keepRange) {
  ProjektInfo* media = GetImportSource();
  if (!movie || !media) return nullptr;
  if (track < 0) track = 0;
  if (track < movie->pi_SampleInfos) {
    int32_t low = std::min(media->pi_RangeInfo.ri_Left, media->pi_RangeInfo.ri_Right);
    int32_t high = std::max(media->pi_RangeInfo.ri_Left, media->pi_RangeInfo.ri_Right);
    // keepRange affects only this test: with it, just the length of the range must be free,
    // otherwise a stretch as long as the whole movie. The inserted object uses the range in both
    // cases.
    int32_t length = keepRange ? high - low : movie->pi_Size;
    int32_t start = position == INT_MAX ? 0 : position;
    if (!IsTrackRangeFree(movie, track, start, length)) {
      if (track == 0) {
        InsertTracks(movie, 36, 1);
      } else {
        // The object goes to the same index afterwards, so the new track has to appear at that
        // place and push the occupied one down.
        SetMarkedTrackRange(movie, track - 1, track - 1);
        InsertTracks(movie, 32, 1);
      }
    }
  } else {
    // Adds tracks until the index exists. If one cannot be added, the insertion below reports the
    // missing track and returns null.
    while (movie->pi_SampleInfos <= track)
      if (!InsertTracks(movie, 34, 1)) break;
  }
  // The value -1 sets every insert option, so the movie's size is adjusted and its views are
  // redrawn.
  return InsertMediaProjektAsObjects(movie, position, track, colour2, colour1, objectFlags, 0, nullptr, mediaPath, -1);
}
