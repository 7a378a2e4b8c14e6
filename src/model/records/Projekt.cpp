/*
 * Creates, finds, changes and frees project records. CreateProjekt fills a cleared record, links a
 * movie or a listed media project into the program's lists, then adds the tracks; when a track or
 * its overviews fail, it hands the half-built record to DeleteProjekt. DeleteProjekt must
 * therefore cope with any stage of creation, and takes attachments, tracks, markers and undo away
 * before the record itself. Change count and file name setters publish their change as a project
 * event, while raster and tempo texts go to the mixer services.
 */
#include <cmath>
#include <ctime>
#include <string>
#include <cstdio>
#include <cstring>
#include <optional>
#include <strings.h>

#include "core/events/ProjectChanged.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/EditModes.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "model/records/ProjektBusy.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/edit/ProjektCopy.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Undo.h"
#include "model/services/NewMovies.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/media/WaveformOverview.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/Traversal.h"
#include "model/records/MixerServices.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

namespace {

constexpr char kProjektUnit[] = "Intern_PI";

// Cuts text that is too long and ends it with a zero, which strncpy leaves out when the source
// fills the buffer: with size 4, "abcdef" becomes "abc". A null text gives an empty string. The
// size must be at least 1.
void CopyProjektText(char* target, const char* text, size_t size) {
  if (!text) {
    target[0] = 0;
    return;
  }
  std::strncpy(target, text, size - 1);
  target[size - 1] = 0;
}

// Adds a slash only after a folder that lacks one: "movies" and "a.wav" give "movies/a.wav". An
// empty folder yields the bare name, since a leading slash would turn it into a path from the
// root.
std::string ProjektFullPath(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + (name ? name : "");
}

// Both bounds belong to the range. The 0 of a freshly cleared record fails, which is how
// SetProjektBPM sees that no initial tempo has been stored yet.
bool IsValidProjektTempo(double bpm) { return bpm >= 2.0 && bpm <= 480.0; }

// Runs before anything can fail in CreateProjekt, because DeleteProjekt empties these lists even
// when no track was made.
void ClearProjektLists(ProjektInfo* projekt) {
  InitList(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos);
  InitList(&projekt->pi_RangeList, &projekt->pi_Ranges);
  InitList(&projekt->pi_CursorList, &projekt->pi_Cursors);
  InitList(&projekt->pi_UndoProjektList, &projekt->pi_UndoProjekts);
  InitList(&projekt->pi_DspMarkerList, &projekt->pi_DspMarkers);
  InitList(&projekt->pi_MasterSampleInfoList, &projekt->pi_MasterSampleInfos);
  InitList(&projekt->pi_MidiProjectList, &projekt->pi_MidiProjects);
}

}  // namespace

// The range is tested first, so the view services are asked about modes 0 to 3 only.
bool IsStoryboardDrawMode(int32_t drawMode) {
  if (drawMode < 0 || drawMode > 3) return false;
  return (views::ViewModeFlags(drawMode) & DRAWMODE_STORYBOARD) != 0;
}

bool IsProjektKept(ProjektInfo* projekt) {
  if (!projekt) return false;
  return mixer::IsProjektKept(projekt);
}

void SetHasProjektFile(ProjektInfo* projekt, bool has) {
  if (projekt) projekt->pi_HasProjektFile = has ? 1 : 0;
}

bool HasProjektFile(const ProjektInfo* projekt) { return projekt && projekt->pi_HasProjektFile; }

// The clearing must come before InitSampleParams, or it would wipe the sample defaults. It also
// leaves the file and folder pointers null and npp_Flags at 0, so a media project made from these
// defaults is listed.
void InitNewProjektParams(NewProjektParams* params) {
  if (!params) return;
  std::memset(params, 0, sizeof(NewProjektParams));
  InitSampleParams(&params->npp_Sample);
  params->npp_TrackCount = 1;
  params->npp_Type = PROJEKT_MOVIE;
  params->npp_Switch = 1;
  params->npp_SampleRate = NewMovieSampleRate();
  params->npp_BPM = 120.0;
  params->npp_Value = 384;
}

// Name and folder must both match, ignoring upper and lower case; null counts as empty. Movies are
// not found here, as they hang in sb_PLProjektList.
ProjektInfo* FindLoadedMediaProjekt(const NewProjektParams* params) {
  if (!params || !SampleBase) return nullptr;
  const char* name = params->npp_FileName ? params->npp_FileName : "";
  const char* folder = params->npp_DirName ? params->npp_DirName : "";
  for (ProjektInfo* projekt : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)) {
    if (strcasecmp(projekt->pi_FileName, name) == 0 && strcasecmp(projekt->pi_DirName, folder) == 0) return projekt;
  }
  return nullptr;
}

// The caller's params serve as working storage: for a movie sp_Flags is overwritten and stays so,
// while sp_Length is changed during track creation and put back on every exit after that. Null
// means that nothing was created and that nothing is left for the caller to free.
ProjektInfo* CreateProjekt(NewProjektParams* params, uint32_t createFlags) {
  if (!params) return nullptr;
  SampleParams& sample = params->npp_Sample;
  // The refusals here and below come before the allocation, so they can return without any
  // cleanup.
  if ((sample.sp_Flags & SF_FILE) && FindLoadedMediaProjekt(params)) {
    std::string path = ProjektFullPath(params->npp_DirName, params->npp_FileName);
    char text[700];
    std::snprintf(text, sizeof(text), GetResStringOrDefault(1495, "Cannot open HD-Project \n%s\ntwice!"), path.c_str());
    ShowMessage(text);
    return nullptr;
  }
  // Room on the disk matters only when new files will be written; a media project over existing
  // files skips the check.
  if (params->npp_Type == PROJEKT_MEDIA && (sample.sp_Flags & SF_FILE) && !(sample.sp_Flags & SF_EXISTING)) {
    if (!CheckDiskSpaceForNewProjekt(nullptr, params)) return nullptr;
  }
  bool movie = params->npp_Type == PROJEKT_MOVIE;
  // An assignment, not an added bit: other sample flags are dropped, SF_EXISTING among them, so
  // pi_SizeChanged becomes 1 for such a movie.
  if (movie && !(sample.sp_Flags & SF_MOVIE)) sample.sp_Flags = SF_MOVIE;

  auto* projekt = static_cast<ProjektInfo*>(AllocTypedMemory(sizeof(ProjektInfo), MEMTYPE_PI));
  if (!projekt) return nullptr;
  // DeleteProjekt relies on this clearing: a null pointer tells it there is nothing to free, and a
  // null mln_Succ that the record was not linked.
  std::memset(static_cast<void*>(projekt), 0, sizeof(ProjektInfo));
  ClearProjektLists(projekt);

  projekt->pi_Periods = params->npp_SampleRate;
  projekt->pi_TimeFormat = 6;
  projekt->pi_ActiveView = 0;
  projekt->pi_Type = params->npp_Type;
  projekt->pi_BexView = nullptr;
  projekt->pi_BarMeasures[0] = projekt->pi_BarMeasures[1] = 4;
  projekt->pi_RasterDivision = 4;
  projekt->pi_BPM = 120.0;
  projekt->pi_TicksPerBeat = 96;
  projekt->pi_MixSwitch = 1;
  // Each view starts out showing all tracks, from channel 0 up to the track count.
  for (int v = 0; v < kViewsPerProjekt; ++v) {
    projekt->pi_VisibleStartChannels[v] = 0;
    projekt->pi_VisibleEndChannels[v] = params->npp_TrackCount;
  }
  projekt->pi_KeyLetter = projekt->pi_KeyVariant = -1;
  projekt->pi_GridValue = -1;
  projekt->pi_SavedPlaySwitches = -1;
  projekt->pi_FormatValue = 15;
  if (movie) projekt->pi_ShiftBits = 0;
  projekt->pi_BytesPerSample = BytesPerSampleForBits(sample.sp_Bits);
  projekt->pi_CreationTime = projekt->pi_LastEditTime = time(nullptr);
  // SF_EXISTING survives only as this inverted value, because the next line strips it from the
  // stored flags.
  projekt->pi_SizeChanged = (sample.sp_Flags & SF_EXISTING) ? 0 : 1;
  projekt->pi_CreateFlags = sample.sp_Flags & ~SF_EXISTING;
  projekt->pi_ViewCount = 1;
  SetHasProjektFile(projekt, false);
  projekt->pi_Flags = 0;

  int32_t keptLength = 0;
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    projekt->pi_GridSwitch = 1;
    projekt->pi_RangeSwitch = 1;
    projekt->pi_RasterOn = 0;
    projekt->pi_RasterKind = 3;
    projekt->pi_RasterFloat = 0;
    // Length of one beat in samples, from the 120 BPM set above: 44100 * 60 / 120 = 22050.
    projekt->pi_RasterLength = projekt->pi_Periods * 60.0 / projekt->pi_BPM;
    // The record is listed before it has tracks. From here on a failure has to go through
    // DeleteProjekt; freeing the memory directly would leave a dead node in the list.
    if (!(params->npp_Flags & NPP_NOT_LISTED) && SampleBase)
      AddTail(&SampleBase->sb_ProjektList, &projekt->pi_MinNode, &SampleBase->sb_ProjektCount);
  } else if (movie) {
    projekt->pi_RasterLength = 1000.0;
    projekt->pi_RasterKind = 1;
    projekt->pi_RasterOn = 1;
    if (SampleBase) AddTail(&SampleBase->sb_PLProjektList, &projekt->pi_MinNode, &SampleBase->sb_PLProjektCount);
    projekt->pi_LayoutTrackCount = GetLayoutTrackCountEntry(params->npp_Layout);
    projekt->pi_Layout = params->npp_Layout;
    // Movie tracks are created with a length of 10. The requested length is parked here, then goes
    // into pi_Size and back into the params once the tracks exist.
    keptLength = sample.sp_Length;
    sample.sp_Length = 10;
    projekt->pi_RangeSwitch = 1;
  }
  CopyProjektText(projekt->pi_FileName, params->npp_FileName, kProjektPathSize);
  CopyProjektText(projekt->pi_OriginalFileName, params->npp_FileName, kProjektPathSize);
  CopyProjektText(projekt->pi_DirName, params->npp_DirName, kProjektPathSize);
  // These kinds take over the active project's shift, replacing the 0 a movie got above. With no
  // active project the earlier value stays.
  if (IsPreviewProjekt(projekt) || IsTakProjekt(projekt) || IsAfxProjekt(projekt)) {
    ProjektInfo* active = shell::GetActiveProjekt();
    if (active) projekt->pi_ShiftBits = active->pi_ShiftBits;
  }

  bool report = !(createFlags & CPF_NO_REPORT);
  for (int32_t i = 0; i < params->npp_TrackCount; ++i) {
    char name[kSampleNameSize] = {};
    BuildSampleFileName(params->npp_DirName, params->npp_FileName, i, name, sample.sp_Flags, params->npp_TrackCount,
                        nullptr, nullptr);
    // pi_CreateFlags was filled earlier, so the project keeps the movie flags while its tracks get
    // SF_MOVIE_TRACK.
    if (movie) sample.sp_Flags = SF_MOVIE_TRACK;
    SampleInfo* track = CreateSample(projekt, &sample, name, report);
    // The failed track is not in the list, but the earlier ones are, so DeleteProjekt frees them
    // along with the record.
    if (!track) {
      // The mark must be set before DeleteProjekt starts taking the record apart.
      if ((createFlags & CPF_NO_REPORT) && (projekt->pi_CreateFlags & PCF_FILES)) projekt->pi_Flags |= PF_FILES_NOT_OWN;
      if (movie) sample.sp_Length = keptLength;
      DeleteProjekt(projekt);
      return nullptr;
    }
    AddTail(&projekt->pi_SampleInfoList, &track->si_MinNode, &projekt->pi_SampleInfos);
    track->si_SampleRate = projekt->pi_Periods;
    SetTrackIndex(track, i, false);
    // MIDI and picture are ruled out when they are the sole flag, video as soon as its bit is set
    // among others.
    uint32_t kind = sample.sp_Flags;
    bool overviewOff = (ProgramSettings.DrawModeArranger & kDrawModeNoOverviews);
    if (projekt->pi_Type == PROJEKT_MEDIA && kind != SF_MIDI && kind != SF_PICTURE && !(kind & SF_VIDEO) &&
        !(createFlags & CPF_NO_OVERVIEWS) && !overviewOff) {
      char overview[kSampleNameSize] = {};
      BuildSampleHFileName(params->npp_DirName, params->npp_FileName, i, overview, false);
      if (!CreateOverviewSamples(projekt, track, &sample, overview, createFlags, false)) {
        DeleteProjekt(projekt);
        return nullptr;
      }
    }
  }

  // The failure exits above skip this step, yet DeleteProjekt still calls FreeAttachments. Whoever
  // frees an attachment has to accept that it may not have been created.
  CreateAttachments(projekt);
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    projekt->pi_Size = sample.sp_Length;
    if (projekt->pi_CreateFlags & PCF_VIDEO_DESCRIPTION)
      projectfiles::LoadVideoDescriptionFile(projekt);
  } else if (movie) {
    projekt->pi_Size = keptLength;
    sample.sp_Length = keptLength;
    // Working on a copy keeps the master's length of 10 out of the caller's params. A master that
    // cannot be created does not fail the project; its master list just stays empty.
    SampleParams masterParams = sample;
    masterParams.sp_Length = 10;
    masterParams.sp_Flags = SF_MOVIE_TRACK;
    if (SampleInfo* master = CreateSample(projekt, &masterParams, "Master", report)) {
      AddTail(&projekt->pi_MasterSampleInfoList, &master->si_MinNode, &projekt->pi_MasterSampleInfos);
      master->si_SampleRate = projekt->pi_Periods;
    }
  }
  // Compares the whole value, so SF_FILE together with SF_EXISTING or any other flag does not
  // trigger this first save.
  if (sample.sp_Flags == SF_FILE) {
    views::InitProjektViewGeometry(projekt);
    projectfiles::SaveProjekt(projekt);
  }
  // Settings that are unset fall back to 720 x 576, 4:3 and 25 frames per second. The frame rate
  // has to be in place before the storyboard branch below divides by it.
  if (projekt->pi_Type != PROJEKT_MEDIA) {
    projekt->pi_Res[0] = InitialSettings.movieWidth ? InitialSettings.movieWidth : 720;
    projekt->pi_Res[1] = InitialSettings.movieHeight ? InitialSettings.movieHeight : 576;
    projekt->pi_AspectRatio = InitialSettings.movieAspect > 0 ? InitialSettings.movieAspect : 4.0 / 3.0;
    projekt->pi_FrameRate = InitialSettings.frameRate > 0 ? InitialSettings.frameRate : 25.0;
    for (int i = 0; i < 4; ++i) projekt->pi_AntiCroppingPercent[i] = InitialSettings.antiCroppingPercent[i];
  }
  if (movie) {
    projekt->pi_EditMode = SampleBase ? SampleBase->sb_EditMode : EDITMODE_TIMELINE;
    if (InitialSettings.playLoop == 0) projekt->pi_PlaySwitches |= PLAY_LOOP_OFF;
    else projekt->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
    if (projekt->pi_EditMode == EDITMODE_TIMELINE) {
      projekt->pi_DrawMode = views::GetDefaultViewMode();
      projekt->pi_TimeFormat = 6;
    } else {
      // Picks the first of the four modes that has the storyboard flag; mode 0 remains when none
      // has it.
      projekt->pi_DrawMode = 0;
      for (int32_t m = 0; m < 4; ++m)
        if (IsStoryboardDrawMode(m)) {
          projekt->pi_DrawMode = m;
          break;
        }
      projekt->pi_TimeFormat = 3;
      // One frame in samples, so the raster steps frame by frame: 44100 / 25 = 1764.
      if (projekt->pi_FrameRate > 0) projekt->pi_RasterLength = projekt->pi_Periods / projekt->pi_FrameRate;
    }
    // This flag belongs to the whole program, not to the project. CPF_KEEP_FLAGS2 lets a project
    // be created without switching it, as CreateProjektLikeActive does.
    if (!(createFlags & CPF_KEEP_FLAGS2))
      SetProgramFlags2(FLAGS2_STORYBOARD, IsStoryboardDrawMode(projekt->pi_DrawMode));
  }
  views::InitProjektViewGeometry(projekt);
  InitList(&projekt->pi_MidiProjectList, &projekt->pi_MidiProjects);
  return projekt;
}

// Needs an active project with at least one track, because the first track supplies the bit depth.
// The name and folder buffers may live on the stack, since CreateProjekt copies both texts into
// the record.
ProjektInfo* CreateProjektLikeActive(const char* fileName) {
  ProjektInfo* active = shell::GetActiveProjekt();
  if (!active || active->pi_SampleInfos <= 0) return nullptr;
  auto* first = FirstTrack(active);
  NewProjektParams params;
  InitNewProjektParams(&params);
  char name[kProjektPathSize] = {};
  CopyProjektText(name, fileName, sizeof(name));
  params.npp_FileName = name;
  char folder[kProjektPathSize] = {};
  GetProgramFolder(kFolderMovie, active, folder, sizeof(folder), 4);
  params.npp_DirName = folder;
  params.npp_TrackCount = active->pi_SampleInfos;
  params.npp_Type = active->pi_Type;
  params.npp_SampleRate = active->pi_Periods;
  // As many samples as the sample rate, which makes one second.
  params.npp_Sample.sp_Length = active->pi_Periods;
  params.npp_Sample.sp_Bits = first->si_Bits;
  params.npp_Sample.sp_Flags = SF_MOVIE;
  params.npp_Switch = 0;
  ProjektInfo* projekt = CreateProjekt(&params, CPF_KEEP_FLAGS2);
  if (projekt) {
    // Set after creation, because CreateProjekt puts its own defaults into both fields.
    projekt->pi_FormatValue = active->pi_FormatValue;
    projekt->pi_DrawMode = active->pi_DrawMode;
  }
  return projekt;
}

// Returns nothing, so a caller cannot tell a refusal from a deletion: a media project still in use
// stays alive and linked, otherwise the pointer is dead afterwards. Movies also delete their MIDI
// projects through a recursive call.
void DeleteProjekt(ProjektInfo* projekt) {
  if (!projekt) {
    ShowInternalError("No PI in DeleteProjekt", kProjektUnit, 367);
    return;
  }
  // Objects of a movie still read a track of this media project: freeing it
  // would leave them pointing at freed memory. It stays until they are gone.
  if (projekt->pi_Type == PROJEKT_MEDIA && IsAnyTrackInUse(projekt)) {
    ShowInternalError("Media project still in use in DeleteProjekt", kProjektUnit, __LINE__);
    return;
  }
  // The shell hears of it first, while the movie is still complete and can be read.
  if (projekt->pi_Type == PROJEKT_MOVIE) shell::ProjektDeleting(projekt);
  // Read into locals up front, because the last line still needs the answer after the record has
  // been freed.
  bool kept = IsProjektKept(projekt);
  bool media = projekt->pi_Type == PROJEKT_MEDIA;
  bool movie = projekt->pi_Type == PROJEKT_MOVIE;
  // The save has to come before attachments and tracks go. A project whose very first track failed
  // has no tracks and is not saved.
  if (media && (projekt->pi_CreateFlags & PCF_FILES) && projekt->pi_SampleInfos > 0)
    projectfiles::SaveProjekt(projekt);
  // What the higher subsystems hang on the project (its mixer, readers,
  // frame caches, pictures, capture settings, frame analysis …) goes before
  // its tracks.
  FreeAttachments(projekt);
  projekt->pi_ExifData = nullptr;
  ForgetProjektBusy(projekt);

  // The project's files stay on disk: closing a project is no request to
  // delete them (CloseAndDeleteMediaProjekt is).
  while (MinNode* node = RemHead(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
    DeleteOneSample(projekt, TrackOfNode(node));
  // RemHead unlinks a track before it is freed, so the list does not point at freed memory in
  // between.
  while (MinNode* node = RemHead(&projekt->pi_MasterSampleInfoList, &projekt->pi_MasterSampleInfos))
    DeleteSample(projekt, TrackOfNode(node));
  projekt->pi_SampleInfos = 0;
  // The allocator is given size and type again, so pi_MidiArraySize must still describe this
  // array.
  if (projekt->pi_MidiArray) FreeTypedMemory(projekt->pi_MidiArray, projekt->pi_MidiArraySize, MEMTYPE_PROJECT_DATA);
  if (projekt->pi_AspectRatioCounter)
    FreeTypedMemory(projekt->pi_AspectRatioCounter, sizeof(SimpleAspectRatioCounter), MEMTYPE_PI);
  projekt->pi_AspectRatioCounter = nullptr;
  projekt->pi_MidiArray = nullptr;
  if (projekt->pi_MixerLinkGroups)
    FreeTypedMemory(projekt->pi_MixerLinkGroups, projekt->pi_MixerLinkGroupsSize, MEMTYPE_PI);
  projekt->pi_MixerLinkGroups = nullptr;
  FreeObjectList(&projekt->pi_RangeList, &projekt->pi_Ranges);
  FreeCursorList(&projekt->pi_CursorList, &projekt->pi_Cursors);
  FreeDspMarkerList(&projekt->pi_DspMarkerList, &projekt->pi_DspMarkers);
  FreeUndoList(projekt);

  // A project that never went into a list (created unlisted) is not unlinked.
  bool linked = projekt->pi_MinNode.mln_Succ != nullptr;
  // Media projects and movies are counted separately, so the counter passed here must belong to
  // the list CreateProjekt used.
  if (SampleBase && linked) {
    if (media && !kept) RemoveNode(&projekt->pi_MinNode, &SampleBase->sb_ProjektCount);
    else if (movie) RemoveNode(&projekt->pi_MinNode, &SampleBase->sb_PLProjektCount);
  }
  if (movie) {
    while (MinNode* node = RemHead(&projekt->pi_MidiProjectList, &projekt->pi_MidiProjects)) {
      // The cast holds only as long as pi_MinNode is the first member of ProjektInfo.
      auto* sub = reinterpret_cast<ProjektInfo*>(node);
      // A movie found in its own list is passed over; deleting it here would start the same
      // deletion again from within.
      if (sub != projekt) DeleteProjekt(sub);
    }
  }
  if (movie) views::UpdateVipSelectors(nullptr);
  FreeTypedMemory(projekt, sizeof(ProjektInfo), MEMTYPE_PI);
  if (!kept) TrimPoolsWhenIdle();
}

int32_t GetProjektChangeCount(const ProjektInfo* projekt) { return projekt ? projekt->pi_ChangeCount : 0; }

namespace {
// Called after the fields are written, so that listeners reading the project see the new count.
void AfterProjektChangeCount(ProjektInfo* projekt) {
  PublishProjectChanged({projekt, ProjectChange::ChangeCount});
}
}  // namespace

// Marks the project as modified whatever the value, even 0 or the count it already had.
void SetProjektChangeCount(ProjektInfo* projekt, int32_t value) {
  if (!projekt) return;
  projekt->pi_ChangeCount = value;
  projekt->pi_StateFlags |= PS_MODIFIED;
  AfterProjektChangeCount(projekt);
}

void IncProjektChangeCount(ProjektInfo* projekt) {
  if (!projekt) return;
  ++projekt->pi_ChangeCount;
  projekt->pi_StateFlags |= PS_MODIFIED;
  AfterProjektChangeCount(projekt);
}

// Leaves PS_MODIFIED alone: an increment followed by a decrement restores the count, but the flag
// stays set.
void DecProjektChangeCount(ProjektInfo* projekt) {
  if (!projekt) return;
  --projekt->pi_ChangeCount;
  AfterProjektChangeCount(projekt);
}

// Changes the current name only; pi_OriginalFileName keeps the one given at creation. Null empties
// the name, and the event goes out in that case too.
void SetProjektFileName(ProjektInfo* projekt, const char* name) {
  if (!projekt) return;
  CopyProjektText(projekt->pi_FileName, name, kProjektPathSize);
  PublishProjectChanged({projekt, ProjectChange::FileName});
}

// The result points into the record, so it changes with the next rename and must not be used after
// DeleteProjekt.
const char* GetProjektFileName(const ProjektInfo* projekt) { return projekt ? projekt->pi_FileName : "No VIP"; }

// Unless keepName is set, the track's own name is emptied along with the change of index.
void SetTrackIndex(SampleInfo* track, int32_t index, bool keepName) {
  if (!track) return;
  track->si_TrackIndex = index;
  if (!keepName) track->si_TrackName[0] = 0;
}

// Pairs the tracks by position and stops at the shorter list: from 3 tracks to 5, the last two
// keep their ranges. The number of views comes from the source, capped at the array size.
int32_t CopyViewRanges(ProjektInfo* source, ProjektInfo* target) {
  if (!source || !target) return 1;
  MinNode* s = GetHead(&source->pi_SampleInfoList);
  MinNode* t = GetHead(&target->pi_SampleInfoList);
  int32_t views = source->pi_ViewCount < kViewsPerProjekt ? source->pi_ViewCount : kViewsPerProjekt;
  for (int32_t i = 0; s && t && i < source->pi_SampleInfos && i < target->pi_SampleInfos;
       ++i, s = GetSucc(s), t = GetSucc(t)) {
    auto* from = TrackOfNode(s);
    auto* to = TrackOfNode(t);
    for (int32_t v = 0; v < views; ++v) {
      to->si_View[v].siv_StartSample = from->si_View[v].siv_StartSample;
      to->si_View[v].siv_EndSample = from->si_View[v].siv_EndSample;
      to->si_View[v].siv_DrawnStartSample = from->si_View[v].siv_DrawnStartSample;
      to->si_View[v].siv_DrawnEndSample = from->si_View[v].siv_DrawnEndSample;
    }
  }
  return 1;
}

// The result is a position in the text table of UpdateRasterText. With time format 6 the division
// decides, so 6 gives 3, "1/4 Triplet"; other formats give 7 or 8. An unlisted division such as 5
// gives -1, which is shown as an empty text.
int32_t GetRasterIndex(const ProjektInfo* projekt) {
  if (!projekt || projekt->pi_RasterOn == 0) return 8;
  if (projekt->pi_TimeFormat != 6) return projekt->pi_RasterOn == 1 ? 7 : 8;
  switch (projekt->pi_RasterDivision) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 6: return 3;
    case 8: return 4;
    case 12: return 5;
    case 16: return 6;
    default: return -1;
  }
}

void UpdateRasterText(ProjektInfo* projekt, int32_t rasterIndex) {
  (void)projekt;
  // The order must match the numbers GetRasterIndex returns.
  static const char* const kRasterTexts[] = {" 1  Bar", "1/2 Bar", "1/4 Bar", "1/4 Triplet", "1/8 Bar",
                                             "1/8 Triplet", "1/16 Bar", " SMPTE ", " Time "};
  const char* text = rasterIndex >= 0 && rasterIndex <= 8 ? kRasterTexts[rasterIndex] : "";
  mixer::SetMixerRasterText(text);
}

void UpdateBpmStatusText(ProjektInfo* projekt) {
  if (!projekt) return;
  double factor = mixer::GetProjectTempoFactor(projekt, 256);
  char text[32];
  // The tempo loses its fraction before the factor is applied, and the product loses it again:
  // 120.9 with a factor of 1.5 shows 180.
  std::snprintf(text, sizeof(text), "%3ld BPM", static_cast<long>(static_cast<long>(projekt->pi_BPM) * factor));
  mixer::SetMixerBpmText(text);
}

void UpdateBpmAndRasterTexts(ProjektInfo* projekt) {
  if (!projekt) return;
  UpdateRasterText(projekt, GetRasterIndex(projekt));
  UpdateBpmStatusText(projekt);
}

// With refuseWithTempoObjects set, a project holding tempo objects is left untouched and the
// answer is false.
bool SetProjektBPM(ProjektInfo* projekt, double bpm, bool refuseWithTempoObjects, bool redraw) {
  if (!projekt || bpm <= 0) return false;
  int32_t tempoObjects = CountTempoObjects(projekt);
  if (refuseWithTempoObjects && tempoObjects > 0) return false;
  // The initial tempo is taken once: in a new project a first call with 100 stores 100 here, and a
  // later 140 changes pi_BPM alone.
  if (tempoObjects == 0 && !IsValidProjektTempo(projekt->pi_BPMInitial)) projekt->pi_BPMInitial = bpm;
  projekt->pi_BPM = bpm;
  if (projekt->pi_RasterDivision == 0) projekt->pi_RasterDivision = 4;
  // Asked after tempo and division are set, as the length is to follow the new values. Without an
  // answer the old length stays; otherwise it is cut to whole samples.
  if (const std::optional<double> length = views::RasterLengthInSamples(projekt, -1))
    projekt->pi_RasterLength = std::floor(*length);
  UpdateBpmAndRasterTexts(projekt);
  if (redraw) views::RedrawProjektViews(projekt, 0);
  return true;
}

MouseClickSave::MouseClickSave() : mcs_Name{}, mcs_StartZeit(0), mcs_EndZeit(0), mcs_TrackIndex(-1) {}
MouseClickSave::~MouseClickSave() = default;

// Stores values rather than the object's address, so Restore can still find the object if its
// record has been replaced meanwhile. False means there was no current object, and the earlier
// contents remain.
bool MouseClickSave::Save(ProjektInfo* projekt) {
  PlayListEntry* object = GetCurrentFlaggedObject(projekt, nullptr);
  if (!object) return false;
  std::memcpy(mcs_Name, object->ple_Name, sizeof(mcs_Name));
  mcs_StartZeit = object->ple_StartZeit;
  mcs_EndZeit = object->ple_EndZeit;
  if (SampleInfo* track = GetTrackOfObjectAnyProjekt(object)) {
    ProjektInfo* owner = GetProjektOfTrack(track);
    mcs_TrackIndex = GetTrackIndex(owner, track);
  }
  return true;
}

bool MouseClickSave::Restore(ProjektInfo* projekt) {
  SampleInfo* track = GetTrackAtIndex(projekt, mcs_TrackIndex);
  if (!track) return false;
  // Start, end and name must all agree, and the first match wins. An object moved, trimmed or
  // renamed since Save is not found, and the current object is left as it was.
  for (PlayListEntry* object : ObjectsOf(track)) {
    if (object->ple_StartZeit == mcs_StartZeit && object->ple_EndZeit == mcs_EndZeit &&
        std::strncmp(object->ple_Name, mcs_Name, sizeof(mcs_Name)) == 0) {
          SetCurrentObject(projekt, object, false);
      return true;
    }
  }
  return false;
}

// Returns a snapshot by value, so later changes to the project do not show in it. A null project
// gives the defaults of ProjectTimeInfo.
ProjectTimeInfo GetProjektTimeInfo(const ProjektInfo* projekt) {
  ProjectTimeInfo info;
  if (!projekt) return info;
  info.periods = projekt->pi_Periods;
  info.frameRate = projekt->pi_FrameRate;
  info.bpm = projekt->pi_BPM;
  info.ticksPerBeat = projekt->pi_TicksPerBeat;
  info.barMeasures[0] = projekt->pi_BarMeasures[0];
  info.barMeasures[1] = projekt->pi_BarMeasures[1];
  info.timeFormat = projekt->pi_TimeFormat;
  info.kind = projekt->pi_Type;
  return info;
}
