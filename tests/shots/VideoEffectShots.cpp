// Shots of the video effects' dialogs: the video cleaning dialog on a frame of
// a generated clip, with its brightness raised.
#include "Shots.h"

#include <memory>
#include <optional>

#include "app/services/VideoEffectServices.h"
#include "audio/playback/PlaybackInstall.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/insert/MasterPlaceholder.h"
#include "core/memory/ProgramBase.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ShellServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureProjects.h"
#include "videofx/transitions/Transition3DSeriesDlg.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"

namespace shots {
namespace {

// Colour bars over a grey ramp.
IJXVideoFrame* BarsFrame(ProjektInfo*, int32_t, int32_t, PlayListEntry*) {
  const LONG w = 320, h = 240;
  CVideoFrame* frame = CreateVideoFrame(w, h, 24, false, MEMTYPE_GRAPHICS);
  BYTE* p = frame->GetColorBits();
  const size_t stride = LpbiStride(w, 24);
  static const BYTE kBars[7][3] = {{192, 192, 192}, {0, 192, 192}, {192, 192, 0}, {0, 192, 0},
                                   {192, 0, 192},   {0, 0, 192},   {192, 0, 0}};
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      BYTE* px = p + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
      const bool ramp = y < h / 3;  // rows from the bottom
      for (int c = 0; c < 3; ++c) px[c] = ramp ? static_cast<BYTE>(x * 255 / (w - 1)) : kBars[x * 7 / w][c];
    }
  return frame;
}

ProjektInfo* g_activeMovie = nullptr;

class CleaningShotDialog : public CVideoCleaningDlg {
 public:
  using CVideoCleaningDlg::CVideoCleaningDlg;
  void PostNcDestroy() override {}
};

// Takes a shot's object off the fixture's movie before the shot's media goes:
// the shots after it render that movie.
void RemoveShotObject(ShotFixture& f, PlayListEntry* o) {
  RemoveNode(&o->ple_MinNode, &GetTrackAtIndex(f.movie, 0)->si_PlayListEntries);
  UnLockSample(o->ple_SourceSample);
  FreePlayListEntry(o);
}

// The movie's master object for one shot, with the movie-wide effects the
// shot sets on it, taken off the movie again however the shot ends, and the
// placeholder picture closed when the shot opened it: the shots after it
// render the same movie, without those effects.
class ScopedMasterObject {
 public:
  explicit ScopedMasterObject(ProjektInfo* movie)
      : movie_(movie),
        pictureWasOpen_(FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA) != nullptr),
        object_(AddMasterPlaceholderObject(movie)) {}
  ~ScopedMasterObject() {
    if (SampleInfo* track = GetMasterTrack(movie_); track && object_) {
      RemoveNode(&object_->ple_MinNode, &track->si_PlayListEntries);
      UnLockSample(object_->ple_SourceSample);
      FreePlayListEntry(object_);
    }
    if (!pictureWasOpen_)
      if (ProjektInfo* picture = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
        DeleteProjekt(picture);
  }
  ScopedMasterObject(const ScopedMasterObject&) = delete;
  ScopedMasterObject& operator=(const ScopedMasterObject&) = delete;
  PlayListEntry* Object() const { return object_; }

 private:
  ProjektInfo* movie_;
  bool pictureWasOpen_;
  PlayListEntry* object_;
};

void CleaningShot(ShotFixture& f, ShotRun& run, int page, bool master = false) {
  // Each shot starts from the movie as the fixture made it.
  ASSERT_FALSE(HasMasterEffectFlags(GetFirstMasterObject(f.movie))) << "an earlier shot left movie-wide effects on";
  const VideoFrameReader saved = SetVideoFrameReader(BarsFrame);
  InstallVideoEffectServices();
  // The TV screen size page shows a picture from the program folder, read
  // through the picture projects as in the program.
  InstallPictureServices();
  f.movie->pi_Res[0] = 320;
  f.movie->pi_Res[1] = 240;
  f.movie->pi_AspectRatio = 4.0 / 3.0;
  auto media = std::make_unique<ProjektInfo>();
  media->pi_Type = PROJEKT_MEDIA;
  media->pi_Res[0] = 320;
  media->pi_Res[1] = 240;
  media->pi_AspectRatio = 4.0 / 3.0;
  PlayListEntry* o = f.KindObject(MEDIA_KIND_VIDEO, 0, 4 * 48000);
  o->ple_SourceProjekt = media.get();
  o->ple_VideoMixFlags = VMF_STAMP;
  // The track and the object at full level, as the mixer sets them up.
  GetTrackAtIndex(f.movie, 0)->si_Volume = 32767;
  o->ple_Volume = kVolumeUnity;
  ResetPLESizePosition(o);
  std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", "Beach walk");
  o->ple_EffectValues[RFX_BRIGHTNESS] = 9830;  // position 65
  SFXSetActive(o, RFX_BRIGHTNESS);
  o->ple_EffectValues[RFX_SHARPEN] = -19660;  // position 60
  SFXSetActive(o, RFX_SHARPEN);
  SFXSetActive(o, FX_DEINTERLACE_SEL);
  if (page == 1 && !master) {
    o->ple_EffectValues[RFX_SATURATION] = 9830;  // position 65
    SFXSetActive(o, RFX_SATURATION);
    o->ple_EffectValues[RFX_RED] = 6553;  // position 60
    SFXSetActive(o, RFX_RED);
    o->ple_EffectValues[RFX_CLRCORR_ANGLE] = 8192;  // an eighth of a turn
    o->ple_EffectValues[RFX_CLRCORR_LEVEL] = 120 * 128;
    SFXSetActive(o, RFX_CLRCORR_LEVEL);
  }
  {
    PlayListEntry* target = o;
    std::optional<ScopedMasterObject> movieWide;
    if (master) {
      target = movieWide.emplace(f.movie).Object();
      ASSERT_NE(target, nullptr);
      SFXSetPassive(o, RFX_BRIGHTNESS);
      target->ple_EffectValues[RFX_CONTRAST] = 9830;  // position 65
      SFXSetActive(target, RFX_CONTRAST);
      SFXSetActive(target, FX_COLOR_COMPRESSION);
      if (page == 1) {
        // The whole movie a little less saturated, warmer in its balance.
        target->ple_EffectValues[RFX_SATURATION] = -6553;  // position 40
        SFXSetActive(target, RFX_SATURATION);
        target->ple_EffectValues[RFX_RED] = 9830;  // position 65
        SFXSetActive(target, RFX_RED);
        target->ple_EffectValues[RFX_BLUE] = -6553;  // position 40
        SFXSetActive(target, RFX_BLUE);
      }
    }
    // The TV screen size page makes its preview movie like the active one.
    g_activeMovie = f.movie;
    const ShellServices shell =
        ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return g_activeMovie; }; });
    const int32_t showFrame = InitialSettings.antiCroppingShowFrame;
    // Margins of 10 % in the program settings, which a movie without its
    // own shows on the TV screen size page.
    int32_t settingsMargins[4], movieMargins[4];
    const int32_t photos = f.movie->pi_AntiCropping;
    for (int i = 0; i < 4; ++i) {
      settingsMargins[i] = InitialSettings.antiCroppingPercent[i];
      movieMargins[i] = f.movie->pi_AntiCroppingPercent[i];
      InitialSettings.antiCroppingPercent[i] = 10;
    }
    // Its preview movie gets its mixer, and with it tracks at full level, as
    // every new movie of the program does.
    const bool mixers = FindAttachmentKind<ProjektInfo>(kMovieMixerAttachment) >= 0;
    if (!mixers) InstallMovieMixerAttachment();
    CleaningShotDialog dialog(f.movie, target, &f.owner, master ? CVideoCleaningDlg::kMasterMode : 0);
    ASSERT_TRUE(dialog.Create(CVideoCleaningDlg::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    dialog.ShowPage(page);
    JxPumpMessages();
    if (master && page == CVideoCleaningDlg::kTvScreenPage) {
      // The photos shrunk into the margins, the TV screen area shown.
      dialog.TVCropPage().CheckDlgButton(CVCTVCrop::kShowFrame, BST_CHECKED);
      dialog.TVCropPage().SendMessage(WM_COMMAND, MAKEWPARAM(CVCTVCrop::kShowFrame, BN_CLICKED), 0);
      dialog.TVCropPage().CheckDlgButton(CVCTVCrop::kPhotos, BST_CHECKED);
      dialog.TVCropPage().SendMessage(WM_COMMAND, MAKEWPARAM(CVCTVCrop::kPhotos, BN_CLICKED), 0);
      JxPumpMessages();
    }
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
    if (!mixers) UnregisterAttachmentKind<ProjektInfo>(kMovieMixerAttachment);
    InitialSettings.antiCroppingShowFrame = showFrame;
    for (int i = 0; i < 4; ++i) {
      InitialSettings.antiCroppingPercent[i] = settingsMargins[i];
      f.movie->pi_AntiCroppingPercent[i] = movieMargins[i];
    }
    f.movie->pi_AntiCropping = photos;
    ShellServiceSlot().Exchange(shell);
    g_activeMovie = nullptr;
  }
  RemoveShotObject(f, o);
  SetVideoFrameReader(saved);
}

class SizePositionShotDialog : public CDlgVideoSizePosition {
 public:
  using CDlgVideoSizePosition::CDlgVideoSizePosition;
  void PostNcDestroy() override {}
};

// The picture at half size in the frame's lower right, turned a little.
void SizePositionShot(ShotFixture& f, ShotRun& run) {
  const VideoFrameReader saved = SetVideoFrameReader(BarsFrame);
  InstallVideoEffectServices();
  f.movie->pi_Res[0] = 320;
  f.movie->pi_Res[1] = 240;
  f.movie->pi_AspectRatio = 4.0 / 3.0;
  auto media = std::make_unique<ProjektInfo>();
  media->pi_Type = PROJEKT_MEDIA;
  media->pi_Res[0] = 320;
  media->pi_Res[1] = 240;
  media->pi_AspectRatio = 4.0 / 3.0;
  PlayListEntry* o = f.KindObject(MEDIA_KIND_VIDEO, 0, 4 * 48000);
  o->ple_SourceProjekt = media.get();
  o->ple_VideoMixFlags = VMF_STAMP;
  GetTrackAtIndex(f.movie, 0)->si_Volume = 32767;
  o->ple_Volume = kVolumeUnity;
  ResetPLESizePosition(o);
  SetPLEPlacement(o, f.movie, 0, {320, 240}, 4.0 / 3.0, 150, 110, 160, 120);
  o->ple_EffectValues[RFX_ROTATION_Z] = 1820;  // 10 degrees
  SFXSetActive(o, RFX_ROTATION_Z);
  {
    SizePositionShotDialog dialog(f.movie, o, &f.owner);
    ASSERT_TRUE(dialog.Create(CDlgVideoSizePosition::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  RemoveShotObject(f, o);
  SetVideoFrameReader(saved);
}

class SeriesShotDialog : public CTransition3DSeriesDlg {
 public:
  using CTransition3DSeriesDlg::CTransition3DSeriesDlg;
  void PostNcDestroy() override {}
};

// The question before a 3D transition series goes in: a series of five fades.
void SeriesShot(ShotFixture& f, ShotRun& run) {
  int32_t count = 5;
  SeriesShotDialog dialog(&count, &f.owner);
  ASSERT_TRUE(dialog.Create(CTransition3DSeriesDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> VideoEffectShotTable() {
  return {
      {"video-cleaning", "Video cleaning: brightness raised on a frame of colour bars",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 0); }},
      {"video-cleaning-sharpness", "Video cleaning, sharpness page: the picture sharpened",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 2); }},
      {"video-cleaning-colours", "Video cleaning, colours page: saturation and red raised, the hue turned",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 1); }},
      {"size-position", "Size and position: the picture at half size, moved and turned by 10 degrees",
       SizePositionShot},
      {"movie-effects", "Movie effect settings: the contrast of the whole movie raised, colour space corrected",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 0, true); }},
      {"movie-effects-colours", "Movie effect settings, colours page: saturation and balance of the whole movie",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 1, true); }},
      {"movie-effects-tv-screen", "Movie effect settings, TV screen size page: the sample picture inside the margins",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, CVideoCleaningDlg::kTvScreenPage, true); }},
      {"video-cleaning-interlace", "Video cleaning, de-interlace page: the anti-flicker filter on",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 3); }},
      {"transition-series", "3D transition series: how many of the series' five fades go in", SeriesShot},
  };
}

const ShotGroup kVideoEffectShots("60-videofx", VideoEffectShotTable);

}  // namespace
}  // namespace shots
