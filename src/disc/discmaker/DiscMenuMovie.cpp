/*
 * Builds a temporary movie for one disc menu, renders it through the export engine and removes it
 * again. RenderMenuMovie leads: it first renders the background if that is a movie of the program,
 * then lays background, matte, pictures and sound as objects, brings them to the menu's length and
 * hands the movie to EncodeMenuMovie. That function puts menu settings into the shared disc
 * exporter and gives the former ones back afterwards. What must be undone hangs on a
 * MenuRenderScope, which therefore has to exist before the first file is added. Positions and
 * lengths are samples of the movie concerned.
 */
#include "disc/discmaker/DiscMenuMovie.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscTime.h"
#include "disc/discmaker/ExporterSettingsBackup.h"
#include "export/vidx_export/ExportEngine.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/AddFile.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "project/load/ProjectFiles.h"
#include "project/names/SideFileNames.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/vfx/VFX.h"

namespace jx::disc {

using namespace jx::discmaker;

namespace {

constexpr const char* kMenuMovieName = "DVDMENUE";
constexpr int32_t kSoundTrack = 4;
constexpr uint32_t kProgramOptionAddFlag = 0x10000000;
// The add flags: the background (0x8000 when the library does not ask for a
// plain add), the pictures, the sound; an animated menu adds 1 to each.
constexpr uint32_t kBackgroundAddFlags = 0x60;
constexpr uint32_t kPictureAddFlags = 0x1060;
// The stretch threshold a menu is rendered with.
constexpr int32_t kMenuStretchThreshold = 11;

// A movie that is no longer loaded, or whose rate is 0, also counts as 44,100, so the result is
// never zero or negative.
int32_t RateOf(const ProjektInfo* movie) {
  return movie && IsLoadedProjekt(movie) && movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
}

// The reference that QueryInterface adds passes to the caller, who must release it; null when the
// object is null or lacks the interface.
template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  return object && SUCCEEDED(object->QueryInterface(iid, &out)) ? static_cast<I*>(out) : nullptr;
}

uint32_t PictureAddFlags(uint32_t flags) {
  const auto options = GetArrangementServices().programOptions;
  return options && (options() & kProgramOptionAddFlag) ? flags | 0x8000 : flags;
}

// Called once for the start and once for the length, so in mode 0 the two may come from different
// sides: video 0 s to 10 s with audio from 1 s for 8 s gives start 1 s and length 10 s.
int64_t ByLengthMode(uint32_t mode, int64_t video, int64_t audio) {
  if (mode == 0) return video > audio ? video : audio;
  return mode == 2 ? audio : video;
}

ProjektInfo* CreateMenuMovie(double aspect) {
  ProjektInfo* movie = CreateDiscMakerMovie(kMenuMovieName);
  if (!movie) return nullptr;
  movie->pi_AspectRatio = aspect;
  movie->pi_EditMode = 1;
  return movie;
}

// An object's length in the arrangement.
int32_t LengthOf(const PlayListEntry* object) { return object ? object->ple_EndZeit - object->ple_StartZeit : 0; }

// The loop takes the source span the object has at this moment, so it matters whether the call
// comes before or after a trim. An object that already loops keeps its bounds, which makes a
// second call harmless.
void LoopOverSource(PlayListEntry* object) {
  if (!object || object->ple_Loop) return;
  object->ple_Loop = 1;
  object->ple_LoopStart = object->ple_StartSample;
  object->ple_LoopEnd = object->ple_EndSample;
  object->ple_Flags |= PLE_LOOPED;
}

// The engines play an object's source once, so that a looping background
// would go black (and its sound silent) after the source's end: the object is
// laid as one object per pass of its loop instead, each pass from the loop's
// start and played up to its own end.
void LayLoopPasses(PlayListEntry* object, ProjektInfo* movie) {
  // Example with source and arrangement running at the same rate: an object of 250 samples that
  // starts at source position 20 and loops from 0 to 100 is split after 80, then after another
  // 100, and leaves a last piece of 70.
  if (!object || !(object->ple_Flags & PLE_LOOPED) || IsObjectReversed(object)) return;
  for (;;) {
    object->ple_TempEndZeit = object->ple_EndZeit;
    const int32_t loop = object->ple_LoopEnd - object->ple_LoopStart;
    const int32_t once = object->ple_LoopEnd - object->ple_StartSample;
    // An empty or reversed loop would never use up the object, so it ends the work here, as does a
    // rest that fits into one pass.
    if (loop <= 0 || once <= 0 || LengthOf(object) <= once) return;
    PlayListEntry* next = SplitObject(object, object->ple_StartZeit + once);
    if (!next) return;
    // The split-off piece is set back to the loop's start and given a source span as long as
    // itself; its original positions are synchronised after that, since they have to follow the
    // new span.
    next->ple_StartSample = next->ple_LoopStart;
    next->ple_EndSample = next->ple_StartSample + LengthOf(next);
    SyncOriginalPositions(movie, next, GetPlayListEntryTempoFactor(next, TSPS_RES_FLAG_TOTAL_FACTORS, movie));
    object = next;
  }
}

// An object that starts before `end` is made to end there.
void EndAt(PlayListEntry* object, int32_t end, ProjektInfo* movie) {
  // The distance handed over is relative to the present end and may be positive, so a shorter
  // object is lengthened too. An object at 0 ending at 5,000 moves by -3,236 for an end of 1,764.
  if (object && object->ple_StartZeit < end) MoveObjectEnd(object, end - object->ple_EndZeit, movie);
}

// Everything one render changes and gives back, however it ends.
// The media projects open now.
std::vector<ProjektInfo*> OpenMediaProjekts() {
  std::vector<ProjektInfo*> open;
  if (SampleBase)
    for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList)) open.push_back(media);
  return open;
}

bool UsedByAnyMovie(const ProjektInfo* media) {
  if (!SampleBase) return false;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (IsMediaProjektUsedInProjekt(movie, media)) return true;
  return false;
}

// The initial values are read when the scope is constructed: the list of open media projects and
// the stretch threshold must be noted before the render adds files or sets its own threshold.
struct MenuRenderScope {
  ProjektInfo* menuMovie = nullptr;
  ProjektInfo* backgroundMovie = nullptr;
  RangeInfo backgroundRange{};
  bool rangeChanged = false;
  int32_t stretch = InitialSettings.videoRenderStretchThreshold;
  std::vector<std::string> sequence;  // deleted afterwards (an animated menu's own pictures)
  std::vector<ProjektInfo*> mediaBefore = OpenMediaProjekts();
  ~MenuRenderScope() {
    // The menu movie goes first, because its objects would otherwise still count as users of the
    // media projects tested below and keep them open.
    if (menuMovie && IsLoadedProjekt(menuMovie)) DeleteProjekt(menuMovie);
    // The media projects opened for the menu alone (its pictures, its
    // rendered background) go with it; those open before stay.
    for (ProjektInfo* media : OpenMediaProjekts())
      if (std::find(mediaBefore.begin(), mediaBefore.end(), media) == mediaBefore.end() && !UsedByAnyMovie(media))
        DeleteProjekt(media);
    // RenderBackgroundMovie puts the range back itself and clears the flag; this covers leaving it
    // before that point.
    if (rangeChanged && IsLoadedProjekt(backgroundMovie)) backgroundMovie->pi_RangeInfo = backgroundRange;
    InitialSettings.videoRenderStretchThreshold = stretch;
  }
};

// The range is passed explicitly as start and length, so the export does not depend on a range the
// movie happens to hold. Progress and status run through DiscBurnerUI, whose status the callers
// ask for after encoding.
ExportParams MenuExportParams(ProjektInfo* movie, const std::string& target, int64_t start, int64_t length) {
  ExportParams params;
  InitExportParams(&params);
  params.ep_Project = movie;
  params.ep_Exporter = GetDiscExporter();
  params.ep_UserInterface = &DiscBurnerUI();
  SetExportFileName(&params, target.c_str());
  params.ep_ConfigureSilently = 1;
  params.ep_ModuleOptions = GetDiscContentFormatCode();
  params.ep_Options = GetDiscExportFlags();
  params.ep_RangeMode = EXPORT_RANGE_GIVEN;
  params.ep_RangeStart = start;
  params.ep_RangeLength = length;
  return params;
}

// The background movie rendered into "_MenuMovie_.mpg" over the info's video span.
HRESULT RenderBackgroundMovie(ProjektInfo* background, const EncodeAnimInfo& info, ContentFormat* format,
                              MenuRenderScope* scope, std::string* file) {
  DVDBurnerUI& ui = DiscBurnerUI();
  // A rendered background takes the first 30 percent of the progress; the menu itself then runs
  // from 30 to 100.
  ui.SetOutputRange(0, 30);
  std::remove(MenuTempFile("_MenuMovie_.avd").c_str());
  *file = MenuTempFile("_MenuMovie_.mpg");
  scope->backgroundMovie = background;
  scope->backgroundRange = background->pi_RangeInfo;
  scope->rangeChanged = true;
  const int32_t rate = RateOf(background);
  const int64_t start = TimeRecordToSamples(info.videoStart, rate);
  // With a video start of 2 s and a length of 10 s at 48,000 samples a second the range becomes
  // 96,000 to 576,000.
  background->pi_RangeInfo.ri_Left = static_cast<int32_t>(start);
  background->pi_RangeInfo.ri_Right = static_cast<int32_t>(start + TimeRecordToSamples(info.videoLength, rate));
  SetDiscExportTargets(-1);
  // The copy is forced to the video lengths whatever mode the menu uses; the sound's length comes
  // into play when the menu movie is laid out.
  EncodeAnimInfo video = info;
  video.lengthMode = 1;
  ExportParams params = MenuExportParams(background, *file, GetEncodeAnimStart(video, background),
                                         GetEncodeAnimLength(video, background));
  HRESULT hr = EncodeMenuMovie(&params, format, info.aspect);
  // The progress object can hold a failure although the encoding returned success, so its status
  // decides as well.
  if (SUCCEEDED(hr) && FAILED(ui.Status())) hr = ui.Status();
  background->pi_RangeInfo = scope->backgroundRange;
  scope->rangeChanged = false;
  return hr;
}

// With the setting "DebugMenuVipPath" the menu movie is kept as a movie file
// there (beside an earlier one, under a numbered name) to be looked at.
void SaveMenuMovieForDebugging(ProjektInfo* movie) {
  const std::string path = ReadConfigFileString(kConfigProgramIni, "DiscMaker", "DebugMenuVipPath", "");
  if (path.empty() || !IsLoadedProjekt(movie)) return;
  char name[MAX_PATH] = {};
  if (!MakeNumberedFileName(name, path.c_str(), nullptr, false)) return;
  const std::filesystem::path chosen(name);
  std::string folder = chosen.parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", folder.c_str());
  SetProjektFileName(movie, chosen.filename().string().c_str());
  SetHasProjektFile(movie, true);
  if (!SaveVirtualProject(movie, 0)) DiscLog("DiscMaker: the menu movie was not saved as %s", name);
}

}  // namespace

// The folder is created on each call if needed. A failure to create it is not reported here and
// shows when the file is written.
std::string MenuTempFile(const char* name) {
  const std::filesystem::path folder(DiscTempFolder());
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return (folder / name).string();
}

int64_t GetEncodeAnimStart(const EncodeAnimInfo& info, const ProjektInfo* movie) {
  const int32_t rate = RateOf(movie);
  return ByLengthMode(info.lengthMode, TimeRecordToSamples(info.videoStart, rate),
                      TimeRecordToSamples(info.audioStart, rate));
}

int64_t GetEncodeAnimLength(const EncodeAnimInfo& info, const ProjektInfo* movie) {
  const int32_t rate = RateOf(movie);
  return ByLengthMode(info.lengthMode, TimeRecordToSamples(info.videoLength, rate),
                      TimeRecordToSamples(info.audioLength, rate));
}

HRESULT ConfigureExportForDvdMenu(IJXVideoExport* exporter, const ContentFormat& format, double aspect) {
  // Both interfaces are required of the exporter, but the parameter one is merely tested for and
  // released at once. The settings interface is held until the end, so later failures set `hr`
  // instead of returning.
  IJXExportSettings* settings = Query<IJXExportSettings>(exporter, IID_IJXExportSettings);
  IJXParameter* parameter = Query<IJXParameter>(exporter, IID_IJXParameter);
  HRESULT hr = settings && parameter ? S_OK : E_FAIL;
  if (parameter) parameter->Release();
  if (SUCCEEDED(hr)) {
    ExportSettingsRecord record{};
    record.esr_Size = kExportSettingsRecordSize;
    if (settings->DoWithSettings(&record, ESC_READ_CAPABILITIES) == S_OK &&
        (record.esr_SwitchableFlags & ESF_AUTO_ASPECT)) {
      // The switchable mask is narrowed to this one flag with its state 0, so the other flags are
      // not part of the request. A refusal is logged and the setup goes on.
      record.esr_FlagState = 0;
      record.esr_SwitchableFlags = ESF_AUTO_ASPECT;
      if (settings->DoWithSettings(&record, ESC_SWITCH_FLAGS) != S_OK)
        DiscLog("%s: pSettings->DoWithSettings: reset AutoAspectRatio failed!", "CDiscMaker::ConfigureExportForDvdMenu");
    }
  }
  ExportSettingsRecord record{};
  record.esr_Size = kExportSettingsRecordSize;
  constexpr DWORD kLoadDefaults = 0x1FF00 | ESO_READ;
  if (SUCCEEDED(hr) && settings->DoWithSettings(&record, kLoadDefaults) != S_OK) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    // The norm comes from the defaults just loaded, so they must be read before the picture size
    // can be chosen.
    const bool ntsc = record.esr_Norm == ESN_NTSC;
    if (format.generic) {
      record.esr_Width = static_cast<LONG>(format.genWidth);
      record.esr_Height = static_cast<LONG>(format.genHeight);
      record.esr_FrameRate = format.genFrameRate;
    } else {
      // Indexed by the DVD frame size class. Class 1 under NTSC gives 704 x 480 at 29.97, class 3
      // otherwise 352 x 288 at 25; a class above 3 fails before the table is read.
      static constexpr LONG kWidths[] = {720, 704, 352, 352};
      if (format.dvdFrameSize > 3) {
        hr = E_FAIL;
      } else {
        record.esr_Width = kWidths[format.dvdFrameSize];
        record.esr_Height = format.dvdFrameSize == 3 ? (ntsc ? 240 : 288) : (ntsc ? 480 : 576);
        record.esr_FrameRate = ntsc ? 29.97 : 25.0;
      }
    }
    record.esr_AspectRatio = NearestDiscAspect(aspect);
  }
  if (SUCCEEDED(hr) && settings->DoWithSettings(&record, ESK_SIZE | ESK_FRAMERATE | ESK_ASPECT | ESO_SET) != S_OK)
    hr = E_FAIL;
  if (settings) settings->Release();
  return hr;
}

// The order is fixed: store the exporter's settings, set up the menu, encode, read the format
// back, restore. A failing step skips the later ones except the restore, which runs whenever the
// store succeeded.
HRESULT EncodeMenuMovie(ExportParams* params, ContentFormat* format, double aspect) {
  IJXVideoExport* exporter = GetDiscExporter();
  if (!params || !format || !exporter) return E_FAIL;
  SaveMenuMovieForDebugging(params->ep_Project);
  CExporterSettingsBackup backup;
  HRESULT hr = backup.Store(exporter, GetDiscContentFormatCode());
  const bool stored = SUCCEEDED(hr);
  if (SUCCEEDED(hr)) hr = ConfigureExportForDvdMenu(exporter, *format, aspect);
  // The block ends the engine's life before the exporter's settings are read and restored.
  if (SUCCEEDED(hr)) {
    CExportEngine engine;
    CExportEngineParams engineParams;
    engineParams.TakeFrom(*params);
    const HRESULT ran = engine.Run(engineParams);
    if (FAILED(ran)) hr = ran;
  }
  // This has to happen before the restore, while the exporter still holds the menu's settings;
  // afterwards the record would describe the usual ones.
  if (SUCCEEDED(hr) && !FillContentFormatFromMPEGEncoderSettings(format, false, nullptr)) hr = E_FAIL;
  DiscState().stateFlags &= ~EXPORT_OPT_NO_MODULE_MAX_SIZE;
  if (FAILED(hr)) DiscLog("DiscMaker: cannot encode dvd menu");
  if (stored) {
    // A failed restore becomes the result only if all went well before, so an earlier error is not
    // hidden.
    const HRESULT restored = backup.Restore(exporter, 1);
    if (SUCCEEDED(hr) && FAILED(restored)) hr = restored;
  }
  return hr;
}

PlayListEntry* MakeMenu_InsertBackgroundAudio(const EncodeAnimInfo& info, ProjektInfo* movie, const char* soundPath) {
  if (!soundPath || !*soundPath || !movie) return nullptr;
  PlayListEntry* added =
      AddFileToArrangement(soundPath, nullptr, kSoundTrack, 0, movie, 2, true, 0, PictureAddFlags(kPictureAddFlags), 0);
  if (!added) return nullptr;
  PlayListEntry* sound = nullptr;
  // Adding a file may return its picture object or its sound object. In the first case the linked
  // sound is fetched before the picture object is deleted, since the link is found through it.
  if (ObjectKind(added) & KIND_VISUAL) {
    sound = GetLinkedObjectBelow(movie, added);
    DeleteObject(movie, added);
  } else {
    sound = added;
    if (PlayListEntry* above = GetLinkedObjectAbove(movie, added)) DeleteObject(movie, above);
  }
  if (!sound) {
    DiscLog("%sMakeMenu_InsertBackgroundAudio: PLE contains no audio (%s)!", "DiskMaker: ", soundPath);
    return nullptr;
  }
  if (info.loopAudio) LoopOverSource(sound);
  return sound;
}

// The parts are laid in a set order because later steps need the earlier ones: tracks depend on
// the background's sound, the end on the sound's length, and the loop passes on the final ends.
HRESULT RenderMenuMovie(const char* target, const MenuMovieParts& parts, const EncodeAnimInfo& info,
                        ContentFormat* format, const ProgressParms& progress) {
  if (!target || !*target || !parts.menu || !format) return E_FAIL;
  DVDBurnerUI& ui = DiscBurnerUI();
  ui.Begin(progress);
  // Declared before anything is opened, so that each return below cleans up through its
  // destructor.
  MenuRenderScope scope;

  // The background: a movie of the program rendered first, or a media file.
  std::string background;
  int32_t low = 0;
  // The kind decides how the untyped background pointer is read: a movie for 1, otherwise a file
  // path. With a movie that is no longer loaded, or an empty path, the menu is made without a
  // background.
  if (parts.menu->kind == 1) {
    auto* movie = static_cast<ProjektInfo*>(parts.menu->background);
    if (movie && IsLoadedProjekt(movie)) {
      const HRESULT hr = RenderBackgroundMovie(movie, info, format, &scope, &background);
      if (FAILED(hr)) return hr;
      low = 30;
    }
  } else if (const auto* path = static_cast<const char*>(parts.menu->background); path && *path) {
    background = path;
  }

  // Stored in the scope in the same step, so the failures that follow delete the movie.
  ProjektInfo* movie = scope.menuMovie = CreateMenuMovie(info.aspect);
  if (!movie) return E_FAIL;
  const uint32_t plus = parts.animated ? 1 : 0;
  PlayListEntry* back = nullptr;
  PlayListEntry* linked = nullptr;
  if (!background.empty()) {
    // An animated menu whose library asks for a plain add gets 0x61, without that wish 0x8061; a
    // still menu gets 0x60 or 0x8060.
    const uint32_t flags = (info.addBackground ? kBackgroundAddFlags : kBackgroundAddFlags | 0x8000) | plus;
    back = AddFileToArrangement(background.c_str(), nullptr, 0, 0, movie, 0, false, 0, flags, 0);
    if (!back) return E_FAIL;
    linked = GetLinkedObjectBelow(movie, back);
    // The video's own sound goes with its pictures, pass by pass.
    if (info.loopVideo)
      for (PlayListEntry* object : {back, linked}) LoopOverSource(object);
  }
  // When the background brings a linked object, track 1 is left to it and matte and picture take 2
  // and 3; otherwise they take 1 and 2. Either way track 4 remains for the sound.
  const int32_t alphaTrack = linked ? 2 : 1, pictureTrack = alphaTrack + 1;
  const float aspect = info.aspect;
  auto addPicture = [&](const std::string& file, int32_t track, int32_t position) -> PlayListEntry* {
    PlayListEntry* object = AddFileToArrangement(file.c_str(), nullptr, track, position, movie, 0, false, 0,
                                                 PictureAddFlags(kPictureAddFlags | plus), 0);
    if (object && object->ple_SourceProjekt) object->ple_SourceProjekt->pi_AspectRatio = aspect;
    return object;
  };
  PlayListEntry* picture = nullptr;
  if (parts.animated) {
    // Each picture one frame long, one after the other.
    const double frameRate = movie->pi_FrameRate > 0 ? movie->pi_FrameRate : 25.0;
    // At 44,100 samples and 25 frames a second a picture lasts 1,764 samples; 48,000 and 29.97
    // round to 1,602. At least one sample is kept.
    const int32_t frame = std::max<int32_t>(1, static_cast<int32_t>(movie->pi_Periods / frameRate + 0.5));
    int32_t position = 0;
    for (const std::string& file : parts.sequence) {
      picture = addPicture(file, pictureTrack, position);
      if (!picture) break;
      EndAt(picture, picture->ple_StartZeit + frame, movie);
      // The next picture starts at the end the last one really got, so neither gaps nor overlaps
      // build up.
      position = picture->ple_EndZeit;
    }
    // Null here means an empty sequence or a picture that could not be added, since the loop stops
    // at the first failure.
    if (!picture) return E_FAIL;
  } else {
    picture = addPicture(parts.menuPicture, pictureTrack, 0);
    if (!picture) return E_FAIL;
  }
  PlayListEntry* alpha = nullptr;
  if (!parts.alphaPicture.empty()) {
    alpha = addPicture(parts.alphaPicture, alphaTrack, 0);
    if (!alpha) return E_FAIL;
    // The matte between the background and the menu picture: white shows
    // the menu, black the background.
    alpha->ple_VideoMixFlags |= VMF_ALPHA;
    vfx::SetObjectReverse(alpha, 2);
  }
  // Null is no error: the menu is then rendered without a background sound.
  PlayListEntry* sound = MakeMenu_InsertBackgroundAudio(info, movie, parts.soundPath);

  // The menu runs from V to W of the background; the sound may lengthen it.
  const int32_t rate = RateOf(movie);
  // `start` is a position in the background, while `end` is a length counted from 0, as the
  // background is moved back by `start` below.
  int64_t start = TimeRecordToSamples(info.videoStart, rate);
  int64_t end = TimeRecordToSamples(info.videoLength, rate);
  // At 44,100, a video of 10 s and a sound object of 12 s give 529,200 in mode 0. In mode 2 the
  // sound decides even when it is shorter: 8 s give 352,800.
  if (sound && info.lengthMode == 0) end = std::max<int64_t>(end, LengthOf(sound));
  if (sound && info.lengthMode == 2) end = LengthOf(sound);
  if (!parts.animated) {
    start = SnapToFrameGridRounded(movie, static_cast<int32_t>(start), 0.0);
    end = SnapToFrameGridRounded(movie, static_cast<int32_t>(end), 1.0);
  }
  // A rendered background is left out because its file already begins at the video start; trimming
  // it again would skip that span twice.
  if (back && parts.menu->kind != 1) {
    for (PlayListEntry* object : {back, linked}) {
      if (!object) continue;
      // The front is cut off at `start` and the rest moved back to 0: for 2 s at 44,100 the cut
      // lies at 88,200 and the move is -88,200.
      MoveObjectStart(object, static_cast<int32_t>(start), movie);
      MoveObject(object, -static_cast<int32_t>(start), movie);
      // With loopVideo set the loop was laid before the trim and stays as it is; otherwise it is
      // laid now, over the source span left after the trim.
      LoopOverSource(object);
    }
  }
  const auto w = static_cast<int32_t>(end);
  // In an animated menu `picture` is the last of the sequence, so that one stands until the menu
  // ends.
  for (PlayListEntry* object : {back, linked, picture, sound, alpha}) EndAt(object, w, movie);
  // Only after the ends are final is it known how many passes each object needs.
  for (PlayListEntry* object : {back, linked, sound}) LayLoopPasses(object, movie);

  ui.SetOutputRange(low, 100);
  DiscLog("EstimateMovieSize %" PRId64 " Bytes\n", EstimateMovieSize(movie));
  // The scope puts the former threshold back when this function is left.
  InitialSettings.videoRenderStretchThreshold = kMenuStretchThreshold;
  SetDiscExportTargets(-1);
  // The range begins at 0 because the background's start has already been moved there.
  ExportParams params = MenuExportParams(movie, target, 0, GetEncodeAnimLength(info, movie));
  HRESULT hr = EncodeMenuMovie(&params, format, aspect);
  if (SUCCEEDED(hr) && FAILED(ui.Status())) hr = ui.Status();
  return hr;
}

}  // namespace jx::disc
