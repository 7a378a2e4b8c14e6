// Shots of the arranger's timeline drawing: a generated movie in a view
// window with waveforms, titles, a picture placeholder, a looped sound, a
// selected and a muted object, markers, the play cursor, the zoom bar and
// its scroll buttons from the skin, at two zooms.
#include "Shots.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/FrameSkinPieces.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/ViewInstall.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/SkinTables.h"
#include "model/objects/ObjectEditServices.h"
#include "model/insert/FileKinds.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/View.h"
#include "video/paint/ObjectPaintServices.h"
#include "video/pictures/PictureProjects.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <filesystem>

namespace shots {
namespace {

class ShotMovieView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

constexpr int kWidth = 1200, kHeight = 348, kMargin = 96;

SampleInfo* Source(std::vector<SampleInfo*>& made, uint32_t kind, int64_t frames) {
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Flags = SF_MOVIE_TRACK;
  params.sp_Length = 10;
  SampleInfo* sample = CreateSample(nullptr, &params, nullptr, false);
  if (!sample) return nullptr;
  sample->si_Kind = kind;
  sample->si_Channels = 1;
  sample->si_Length = frames;
  made.push_back(sample);
  return sample;
}

SampleInfo* TrackOf(ProjektInfo* movie, int index) {
  return TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, index));
}

SampleInfo* Sine(std::vector<SampleInfo*>& made, int64_t frames, double period, double amplitude, double decay) {
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Flags = SF_MEMORY | SF_WAVE | SF_MONO;
  params.sp_Bits = 16;
  params.sp_Length = static_cast<int32_t>(frames);
  SampleInfo* wave = CreateSample(nullptr, &params, nullptr, false);
  if (!wave) return nullptr;
  wave->si_Kind = SF_MEMORY | SF_WAVE | SF_MONO;
  VPointer* pointer = CreateSampleVPointer(wave, 0, VP_WRITE, __FILE__, __LINE__);
  for (int64_t i = 0; i < frames; ++i) {
    const double envelope = std::exp(-decay * static_cast<double>(i % 44100) / 44100.0);
    WriteVPointerSample(pointer, static_cast<float>(amplitude * envelope * std::sin(2 * M_PI * i / period)));
  }
  FreeVPointer(pointer, __FILE__, __LINE__);
  made.push_back(wave);
  return wave;
}

// storyboard: the single-line storyboard draw mode, whose first track is a
// row of cells (made higher for them) holding the pictures.
void TimelineShot(ShotFixture& f, ShotRun& run, int32_t spanStart, int32_t spanEnd, const char* suffix,
                  bool storyboard = false, bool stoppedInRange = false) {
  const int height = storyboard ? kHeight + 40 : kHeight;
  DrawModeEntry saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = ProgramSettings.DrawModes[i];
  InitArrangerDrawingValues(&ProgramSettings);
  const ObjectEditServices edits = GetObjectEditServices();
  const ObjectPaintServices paint = ObjectPaintServiceSlot().Get();
  const ViewServices views = ViewServiceSlot().Get();
  InstallArrangerGeometryServices();
  InstallArrangerDrawServices();
  // The view's draw-mode flags, as the program has them: the storyboard's
  // cells show one picture of each object in the middle of their picture place.
  InstallArrangerViewServices();

  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 4;
  params.npp_FileName = "Holiday.LRF";
  params.npp_DirName = "";
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(nullptr, movie);
  movie->pi_Periods = 44100;
  movie->pi_BPM = 120;
  movie->pi_FrameRate = 25;
  movie->pi_Size = 44100 * 40;
  movie->pi_TimeFormat = 2;
  movie->pi_GridSwitch = 1;
  // The START and END markers every new movie gets, over its whole length;
  // the range shot puts its own at the range's ends.
  if (!stoppedInRange) FinishNewProjekt(movie, 0);
  const char* names[] = {"Titles", "Pictures", "Voice", "Music"};
  int32_t top = 44, index = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    std::strcpy(track->si_TrackName, names[index++ % 4]);
    track->si_TrackFlags |= TRACK_FADE_OUT;
    SampleInfoView& v = track->si_View[0];
    v = SampleInfoView{};
    v.siv_Width = kWidth;
    v.siv_Top = top;
    v.siv_Height = storyboard && index == 1 ? 104 : 64;
    v.siv_Margin = kMargin;
    v.siv_StartSample = spanStart;
    v.siv_EndSample = spanEnd;
    top += v.siv_Height + 6;
  }
  std::vector<SampleInfo*> waves;
  SampleInfo* voice = Sine(waves, 44100 * 8, 180, 20000, 2.5);
  SampleInfo* music = Sine(waves, 44100 * 4, 95, 26000, 0.7);
  SampleInfo* title = Source(waves, SF_TITLE, 44100 * 40);
  SampleInfo* picture = Source(waves, SF_PICTURE, 44100 * 40);
  auto add = [&](int track, double from, double to, SampleInfo* source, const char* name) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = static_cast<int32_t>(from * 44100);
    o->ple_EndZeit = o->ple_TempEndZeit = static_cast<int32_t>(to * 44100);
    o->ple_StartSample = o->ple_OrigStartSample = 0;
    o->ple_EndSample = o->ple_OrigEndSample = o->ple_EndZeit - o->ple_StartZeit;
    o->ple_SourceSample = source;
    LockSample(source);
    SampleInfo* on = TrackOf(movie, track);
    AddTail(&on->si_PlayListEntryList, &o->ple_MinNode, &on->si_PlayListEntries);
    std::strncpy(o->ple_Name, name, sizeof o->ple_Name - 1);
    // The colours the program gives the objects of a file: the skin's
    // content colour chosen by the file's name over the skin's object
    // ground, a title's own ground for a title.
    RECT rgb{};
    char key[40];
    std::snprintf(key, sizeof key, "OBJECT_FOREGROUND_COLOR_%u", (ColorFromFileName(name) & 0x1F) + 1);
    if (ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", key, &rgb, nullptr, false))
      o->ple_FrameColor = RGB(rgb.left, rgb.top, rgb.right);
    if (ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", "OBJECT_BACKGROUND_COLOR_1", &rgb, nullptr, false))
      o->ple_Color = RGB(rgb.left, rgb.top, rgb.right);
    if (source->si_Kind & SF_TITLE) o->ple_Color = GetSkinColor(26);
    return o;
  };
  add(0, 1, 6, title, "Opening title");
  // The cells hold the pictures between the two titles, one after another in
  // time, as a track's objects stand.
  const int pictures = storyboard ? 0 : 1;
  PlayListEntry* holder = add(pictures, storyboard ? 6 : 2, storyboard ? 13 : 9, picture, "Placeholder");
  holder->ple_Flags |= PLE_PLACEHOLDER_END;
  holder->ple_Color = RGB(0x4A, 0x5A, 0x78);
  // A picture made here: sky, sea and sand.
  const std::filesystem::path folder = jxtest::ScratchDir("arranger-shot");
  const std::string beach = (folder / "Beach.png").string();
  {
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 320, 110, QColor(0x7A, 0xB8, 0xE8));
    painter.fillRect(0, 110, 320, 70, QColor(0x1E, 0x6C, 0xA8));
    painter.fillRect(0, 180, 320, 60, QColor(0xE8, 0xD0, 0x90));
    painter.setBrush(QColor(0xFF, 0xE0, 0x40));
    painter.drawEllipse(230, 20, 50, 50);
    painter.end();
    image.save(QString::fromStdString(beach));
  }
  DWORD loadFlags = 0;
  ProjektInfo* beachPicture = CreatePictureProjekt(beach.c_str(), movie, &loadFlags);
  PlayListEntry* beachObject = add(pictures, storyboard ? 13 : 10, storyboard ? 20 : 18,
                                   beachPicture ? TrackOf(beachPicture, 0) : picture, "Beach.png");
  if (beachPicture) {
    beachObject->ple_SourceProjekt = beachPicture;
    beachObject->ple_Flags |= PLE_LOOPED;
    beachObject->ple_LoopStart = beachObject->ple_OrigLoopStart = 0;
    beachObject->ple_LoopEnd = beachObject->ple_OrigLoopEnd = INT32_MAX;
  }
  add(0, 20, 26, title, "The end")->ple_Flags |= PLE_SELECTED;
  PlayListEntry* voiceObject = add(2, 0.5, 7.5, voice, "Voice.wav");
  voiceObject->ple_StartOffset = 44100;       // a second's fade-in
  voiceObject->ple_EndOffset = 44100 * 3 / 2;  // and a longer fade-out
  // The voice carries an equaliser and an echo: its label names them.
  InstallAudioEffectTypes();
  InstallChainRowPlaceholders();
  InstallAudioEffectChainServices();
  if (InitObjectAudioFX(voiceObject, nullptr, -1)) {
    if (CAudioEffect* eq = GetObjectChain(voiceObject, 0)->FindFirstEff(101, 0)) {
      for (int i = 0; i < 10; ++i) eq->SetParameterValueByIndex(i, i < 5 ? -3.0f : 2.0f, false, false);
      eq->SetEffectOn(true, true, false);
    }
    // The echo family's place holds a medium echo.
    auto* post = static_cast<CAudioEffChain*>(GetObjectChain(voiceObject, 1));
    CAudioEffect* none = post->FindFirstEff(40, 0x40);
    if (CAudioEffect* echo = CreateAudioEffect(44, nullptr, 0)) {
      echo->SetEffectOn(true, true, false);
      const bool placed = none && none != post ? post->ReplaceEffect(none, echo, true) != nullptr : post->AddEffect(echo) >= 0;
      if (!placed) echo->CloseEffect();
    }
  }
  add(2, 12, 19, voice, "Voice take 2.wav")->ple_Flags |= PLE_MUTED;
  // A take the recording laid in: its white wave on black, its name on the grey band.
  PlayListEntry* take = add(2, 20, 27, voice, "Take1");
  take->ple_FrameColor = RGB(0xFF, 0xFF, 0xFF);
  take->ple_Color = RGB(0, 0, 0);
  PlayListEntry* loop = add(3, 0, 16, music, "Music.wav");
  loop->ple_Flags |= PLE_LOOPED;
  loop->ple_LoopStart = 0;
  loop->ple_LoopEnd = 44100 * 4;
  // The last piece of the music, as long as its file.
  add(3, 17, 21, music, "Music end.wav");
  for (auto [type, at, name] : {std::tuple{MARKER_CHAPTER, 10.0, "Chapter 2"}, std::tuple{MARKER_CHAPTER, 20.0, "Credits"},
                                std::tuple{MARKER_POSITION, 3.0, "1"}}) {
    CursorPosition position{static_cast<int32_t>(at * 44100), nullptr};
    MarkerListEntry* marker = NewCursorEntry(movie, type, &position, nullptr);
    if (marker) std::strncpy(marker->mle_Name, name, sizeof marker->mle_Name - 1);
  }
  const int32_t position = static_cast<int32_t>(4.5 * 44100);
  if (!stoppedInRange) {
    // The position put at 4.5 s as a click on the ruler puts it: the START
    // marker moves there and the range runs from it to the END marker.
    MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr), position, -1, MCE_NO_PICTURE | MCE_NO_REDRAW,
                    nullptr);
  } else {
    movie->pi_RangeInfo.ri_Left = position;
    // The range is the span between the movie's START and END markers, whose
    // flags the marker row shows at its two ends.
    movie->pi_RangeInfo.ri_Right = 12 * 44100;
    AddStartEndMarkersAtRange(movie);
  }
  movie->pi_VisibleStartChannels[0] = 0;
  movie->pi_VisibleEndChannels[0] = movie->pi_SampleInfos;
  // The zoom bar and its scroll buttons in the strip under the view, from the skin.
  FrameSkinPieces skin;
  if (storyboard) movie->pi_DrawMode = 1;
  const RECT area{0, 44, kWidth, height - 16};
  PlaceZoomBarsAndGadgets(movie, &area, 1);

  auto* view = new ShotMovieView;
  HBRUSH ground = CreateSolidBrush(RGB(0x22, 0x25, 0x2A));
  view->CreateEx(0, AfxRegisterWndClass(0, nullptr, ground), "movie", WS_POPUP | WS_VISIBLE, 20, 20, kWidth, height,
                 f.owner.GetSafeHwnd(), nullptr);
  movie->pi_BexView = static_cast<CView*>(view);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  if (stoppedInRange) {
    // Playback stopped at 9 s: the cursor goes back to the range's start and
    // the tracks that played are drawn again.
    const int32_t played = 9 * 44100;
    DrawCursorInAllViews(movie, played, -1);
    DrawCursorInAllViews(movie, movie->pi_RangeInfo.ri_Left, played);
    if (HDC dc = GetViewDC(movie, 0)) {
      for (SampleInfo* track : TracksOf(movie))
        if (GetHead(&track->si_PlayListEntryList)->mln_Succ)
          RedrawTrackView(dc, movie, track, &track->si_View[0], track == FirstTrack(movie), kDrawNormal);
      ReleaseViewDC(movie, dc);
    }
  }
  run.Grab(view->GetSafeHwnd(), suffix);
  movie->pi_BexView = nullptr;
  view->DestroyWindow();
  DeleteObject(ground);
  FreeObjectAudioFX(voiceObject);
  UninstallAudioEffectChainServices();
  DeleteProjekt(movie);
  if (beachPicture) DeleteProjekt(beachPicture);
  std::filesystem::remove_all(folder);
  for (SampleInfo* wave : waves) DeleteSample(nullptr, wave);
  ObjectPaintServiceSlot().Exchange(paint);
  ViewServiceSlot().Exchange(views);
  SetObjectEditServices(edits);
  for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = saved[i];
}

std::vector<Shot> ArrangerShotTable() {
  return {
      {"arranger-timeline", "Arranger timeline: titles, a placeholder and a picture, voices (one muted, one whose label names its "
                            "equaliser and echo, a recorded take in black), a looped sound, "
                            "markers, ruler and cursor; the closing title selected",
       [](ShotFixture& f, ShotRun& run) { TimelineShot(f, run, 0, 44100 * 30, ""); }},
      {"arranger-timeline-zoomed", "Arranger timeline zoomed in on the first seconds: waveform detail and finer ruler",
       [](ShotFixture& f, ShotRun& run) { TimelineShot(f, run, 44100 / 2, 44100 * 5, ""); }},
      {"arranger-storyboard-cells", "Arranger in the storyboard draw mode: the first track a row of cells with the "
                                    "pictures, names and durations, the other tracks timelines",
       [](ShotFixture& f, ShotRun& run) { TimelineShot(f, run, 0, 44100 * 30, "", true); }},
      {"arranger-timeline-stopped-in-range", "Arranger timeline after playback in a range (4.5 to 12 s) stopped: "
                                             "the range's START and END flags at its ends, the position line back "
                                             "at its start running through every track, and each track's header "
                                             "keeps its name",
       [](ShotFixture& f, ShotRun& run) { TimelineShot(f, run, 0, 44100 * 30, "", false, true); }},
  };
}

const ShotGroup kArrangerShots("36-arranger", ArrangerShotTable);

}  // namespace
}  // namespace shots
