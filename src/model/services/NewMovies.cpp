/*
 * Builds a new, empty movie and holds the tables and defaults it starts from. CreateNewProjekt
 * picks name, layout, track count and length, has the project made, fills its view fields and
 * hands it to FinishNewProjekt, which adds the range markers, redraws, and sets up undo and the
 * placeholder. The layout counts, the remembered view mode and the default flags word live at file
 * level and keep their values from one movie to the next. ApplyNewProjektDefaults reads the word
 * left by SetNewProjektDefaultFlags, so the setter has to come first.
 */
#include "model/services/NewMovies.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "records/VideoFormatTable.h"
#include "model/services/Notifications.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {

// The movie dialogs' rows of the program's one format table.
static_assert(kVideoFormatCount == kStandardVideoFormatCount);

// The array is a function-local static, filled on the first call and kept until the program ends,
// so callers may hold on to the pointer.
const VideoFormatRow* FormatRows() {
  static const auto rows = [] {
    std::array<VideoFormatRow, kVideoFormatCount> made{};
    for (int i = 0; i < kVideoFormatCount; ++i) {
      const StandardVideoFormat& format = kStandardVideoFormats[i];
      made[i] = {format.stringId, format.name,      format.width, format.height,
                 format.aspect,   format.frameRate, format.highDefinition, 0};
    }
    return made;
  }();
  return rows.data();
}

int32_t g_layoutTrackCounts[kLayoutCount] = {};
bool g_layoutCountsFilled = false;
// CreateNewProjekt rewrites this on each run; 1 stands whenever no project was active.
int32_t g_rememberedViewMode = 1;
uint32_t g_newProjektDefaultFlags = 0;

constexpr uint32_t kViewModeDefault = 0x10000;
constexpr uint32_t kMarkerGlued = 0x200;

// Without a program base the answer is false, so callers need no test of their own.
bool IsProgramStoryboardMode() {
  return SampleBase && (SampleBase->sb_EditMode == 2 || SampleBase->sb_EditMode == 4);
}

uint64_t NewMovieViewModeFlags(int32_t mode) {
  return views::ViewModeFlags(mode);
}

}  // namespace

const VideoFormatRow* InitVideoFormatTable() { return FormatRows(); }

bool IsHDVideoSize(int32_t width, int32_t height) {
  int32_t minWidth = 0, minHeight = 0;
  for (int i = 0; i < kVideoFormatCount; ++i) {
    const VideoFormatRow& row = FormatRows()[i];
    if (row.vf_Flags & 1) {
      // Zero stands for "no row found yet". Width and height are minimised separately, so the two
      // limits may come from different high-definition rows.
      if (!minWidth || row.vf_Width < minWidth) minWidth = row.vf_Width;
      if (!minHeight || row.vf_Height < minHeight) minHeight = row.vf_Height;
    }
  }
  return width >= minWidth && height >= minHeight;
}
const VideoFormatRow* GetVideoFormatTable() { return FormatRows(); }

// Running this again puts the built-in counts back over anything written through
// GetLayoutTrackCountEntry.
void InitLayoutTrackCounts() {
  static const int32_t kCounts[kLayoutCount] = {1, 2, 8, 8, 1, 2, 4, 8, 16, 4, 4, 6, 32, 0, 0, 0};
  std::memcpy(g_layoutTrackCounts, kCounts, sizeof(kCounts));
  g_layoutCountsFilled = true;
}

// The pointer leads into the shared table, which is filled on first use. A write through it
// changes the count for every later movie of that layout.
int32_t* GetLayoutTrackCountEntry(int32_t layout) {
  if (!g_layoutCountsFilled) InitLayoutTrackCounts();
  return layout >= 0 && layout < kLayoutCount ? &g_layoutTrackCounts[layout] : nullptr;
}

int32_t GetNewProjektLayout() {
  // Edit modes 2 and 3 fix the layout at 3, whatever the track number setting says.
  if (SampleBase && (SampleBase->sb_EditMode == 2 || SampleBase->sb_EditMode == 3)) return 3;
  static const int32_t kLayouts[] = {2, 3, 8, 12, 14, 13, 15};
  int32_t setting = InitialSettings.trackNumber;
  // Setting 2 picks layout 8, for which the count table holds 16 tracks; a setting outside 0 to 6
  // falls back to layout 3 with 8.
  return setting >= 0 && setting <= 6 ? kLayouts[setting] : 3;
}

int32_t GetTrackCountForLayout(int32_t layout) {
  // Storyboard editing overrides the layout, even one outside the table, which would otherwise
  // count 0 tracks.
  if (IsProgramStoryboardMode()) return 8;
  int32_t* entry = GetLayoutTrackCountEntry(layout);
  int32_t count = entry ? *entry : 0;
  // Every movie the program makes stays within what the loader accepts.
  return count > JX_MAX_MOVIE_TRACKS ? JX_MAX_MOVIE_TRACKS : count;
}

int32_t GetTrackCountOfLayout(int32_t layout) { return GetTrackCountForLayout(layout); }

// The first non-storyboard mode carrying the default bit wins. Without such a bit the last
// non-storyboard mode of 0 to 3 is taken, and 0 if all four are storyboard modes.
int32_t GetDefaultViewMode() {
  int32_t lastPlain = -1;
  for (int32_t mode = 0; mode < 4; ++mode) {
    uint64_t flags = NewMovieViewModeFlags(mode);
    if (IsStoryboardDrawMode(mode)) continue;
    if (flags & kViewModeDefault) return mode;
    lastPlain = mode;
  }
  return lastPlain >= 0 && lastPlain <= 3 ? lastPlain : 0;
}

// Returns the highest number in use, not the next free one; CreateNewProjekt adds the 1. Movies
// ending in 05 and 12 give 12, so the new one gets 13.
int32_t GetNextProjektNumber() {
  if (!SampleBase) return 0;
  int32_t highest = 0;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    char drive[8] = {}, folder[kProjektPathSize] = {}, name[kProjektPathSize] = {}, ext[kProjektPathSize] = {};
    SplitPath(movie->pi_FileName, drive, folder, name, ext);
    size_t length = std::strlen(name);
    // At least one character must precede the two digits, so a movie named just "07" doesn't
    // count.
    if (length <= 2) continue;
    const char* tail = name + length - 2;
    // The cast matters for names with bytes above 127: isdigit is undefined for negative values.
    if (!std::isdigit(static_cast<unsigned char>(tail[0])) || !std::isdigit(static_cast<unsigned char>(tail[1])))
      continue;
    int32_t number = (tail[0] - '0') * 10 + (tail[1] - '0');
    if (number > highest) highest = number;
  }
  return highest;
}

int32_t GetRememberedViewMode() { return g_rememberedViewMode; }

void MarkLayoutTracks(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  bool all = false;
  switch (projekt->pi_Layout) {
    case 1: case 2: case 3: case 8: case 12: case 13:
      all = true;
      break;
    default:
      break;
  }
  int32_t index = 0;
  // The first track is marked in every layout, the others only in the layouts listed above. Marks
  // are only added here, never taken away.
  for (SampleInfo* track : TracksOf(projekt))
    if (index++ == 0 || all) track->si_TrackFlags |= TRACK_LAYOUT_MARK;
}

void SetNewProjektDefaultFlags(uint32_t flags) { g_newProjektDefaultFlags = flags; }

void ApplyNewProjektDefaults(ProjektInfo* projekt) {
  if (!projekt) return;
  const uint32_t bits = g_newProjektDefaultFlags;
  // Grid and the two project flags are only switched on here, while range, raster and time format
  // are overwritten either way.
  if (bits & NPD_GRID) projekt->pi_GridSwitch = 1;
  if (bits & NPD_DEFAULT_40) projekt->pi_Flags |= PF_DEFAULT_40;
  projekt->pi_RangeSwitch = (bits & NPD_RANGE) ? 1 : 0;
  if (bits & NPD_RASTER) {
    projekt->pi_RasterOn = 1;
    projekt->pi_RasterKind = 1;
  } else {
    projekt->pi_RasterOn = 0;
  }
  if (bits & NPD_DEFAULT_80) projekt->pi_Flags |= PF_DEFAULT_80;
  // The first match in this order wins: with both NPD_MILLISECONDS and NPD_BARS set, the format is
  // milliseconds.
  projekt->pi_TimeFormat = (bits & NPD_MILLISECONDS) ? TIMEFORMAT_MILLISECONDS
                           : (bits & NPD_SMPTE24)    ? TIMEFORMAT_SMPTE24
                           : (bits & NPD_SMPTE25)    ? TIMEFORMAT_SMPTE25
                           : (bits & NPD_SMPTE30)    ? TIMEFORMAT_SMPTE30
                           : (bits & NPD_BARS)       ? TIMEFORMAT_BARS
                                                     : TIMEFORMAT_SAMPLES;
}

void FinishNewProjekt(ProjektInfo* projekt, uint32_t flags) {
  if (!projekt) return;
  // Without markers the project's range is left untouched as well.
  if (!(flags & NEW_MOVIE_NO_MARKERS)) {
    CursorPosition start{0, nullptr};
    CursorPosition end{projekt->pi_Size, nullptr};
    if (MarkerListEntry* m = NewCursorEntry(projekt, MARKER_START, &start, nullptr)) m->mle_Flags |= kMarkerGlued;
    if (MarkerListEntry* m = NewCursorEntry(projekt, MARKER_END, &end, nullptr)) m->mle_Flags |= kMarkerGlued;
    projekt->pi_RangeInfo.ri_Left = 0;
    projekt->pi_RangeInfo.ri_Right = projekt->pi_Size;
  }
  NotifyObjectChanged(projekt, nullptr, 25, 0);
  int32_t shown = 0;
  if (SampleBase)
    for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList))
      if (IsProjektOpenInView(movie)) ++shown;
  // When no movie in the list is open in a view, the work ends here: no undo project and no
  // placeholder are made.
  if (shown == 0) return;
  if (projekt->pi_BexView) views::UpdateProjektWindows(projekt, 0);
  const InsertServices& insert = GetInsertServices();
  if ((flags & NEW_MOVIE_UPDATE_DISC) && insert.updateMovieInDiscProjekt) insert.updateMovieInDiscProjekt(projekt);
  CreateUndoProjekt(projekt);
  // The placeholder is part of every new movie, not a change of the user's:
  // a movie nobody touched closes without asking to be saved.
  const int32_t changes = GetProjektChangeCount(projekt);
  AddMasterPlaceholderObject(projekt);
  projekt->pi_ChangeCount = changes;
}

ProjektInfo* CreateNewProjekt(void* unused, uint32_t flags) {
  // Read before the new project exists, so that the view mode is taken from the project the user
  // was working in.
  ProjektInfo* active = shell::GetActiveProjekt();
  NewProjektParams params;
  InitNewProjektParams(&params);
  char folder[kProjektPathSize] = {};
  GetProgramFolder(kFolderMovie, unused, folder, sizeof(folder), 1);
  char name[kProjektPathSize] = {};
  // Two padded digits are what GetNextProjektNumber reads back from the file name later.
  std::snprintf(name, sizeof(name), "%.240s%02ld", InitialSettings.name, static_cast<long>((GetNextProjektNumber() + 1) % 1000));
  SetExtensionLRF(name, true);
  int32_t rate = InitialSettings.sampleRate > 0 ? InitialSettings.sampleRate : 48000;
  int32_t layout = GetNewProjektLayout();
  params.npp_Type = PROJEKT_MOVIE;
  // At a rate of 48000 this makes a length of 384000.
  params.npp_Sample.sp_Length = rate * 8;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MOVIE;
  params.npp_SampleRate = rate;
  params.npp_Layout = layout;
  params.npp_TrackCount = GetTrackCountForLayout(layout);
  params.npp_FileName = name;
  params.npp_DirName = folder;

  g_rememberedViewMode = 1;
  const InsertServices& insert = GetInsertServices();
  // The installed window service is preferred; without it the project is created directly.
  ProjektInfo* projekt =
      insert.createProjektInNewWindow ? insert.createProjektInNewWindow(&params) : CreateProjekt(&params, 0);
  if (projekt) {
    if (InitialSettings.autoSaveActive) {
      projekt->pi_Flags |= PF_AUTOSAVE;
      projekt->pi_Flags |= InitialSettings.autoSaveOverwrite ? PF_AUTOSAVE_OVERWRITE : PF_AUTOSAVE_NEW_FILE;
    }
    if (active) g_rememberedViewMode = active->pi_DrawMode;
    projekt->pi_DrawMode = g_rememberedViewMode;
    SetProgramFlags2(FLAGS2_STORYBOARD, IsStoryboardDrawMode(projekt->pi_DrawMode));
    projekt->pi_ViewCount = 1;
    projekt->pi_ActiveView = 0;
    projekt->pi_GridSwitch = 1;
    SetHasProjektFile(projekt, false);
    // A size of 384000 gives a raster length of 24000.
    projekt->pi_RasterLength = projekt->pi_Size / 16;
    projekt->pi_RasterOn = 1;
    projekt->pi_RasterKind = 2;
    projekt->pi_ShiftBits = 0;
    MarkLayoutTracks(projekt);
    // The geometry has to be in place before FinishNewProjekt, which already updates the project's
    // windows.
    views::InitProjektViewGeometry(projekt);
    FinishNewProjekt(projekt, flags);
    UpdateBpmAndRasterTexts(projekt);
    // What the creation put in (its first undo step, the master track's
    // placeholder) is no change of the user's: a new movie closes unasked.
    SetProjektChangeCount(projekt, 0);
  }
  return projekt;
}
