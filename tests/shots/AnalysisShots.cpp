// Shots of the analyses' dialogs: the ad recognition dialog as it opens on a
// recording without a recorded analysis, and on one whose recorder analysed
// it (the black bar controls then off), and the scene recognition dialog
// with the scenes of a recording listed.
#include "Shots.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "platform/ui/CommCtrl.h"

#include "app/services/InstallServices.h"
#include "core/settings/ProgramSettings.h"
#include "formats/import/ImportController.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "model/records/ProjektFunctions.h"
#include "project/avd/ProjektDescription.h"
#include "support/ModelServiceSets.h"
#include "videofx/cutcommercial/CutCommercialDlg.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/SceneRecognition.h"
#include "videofx/scenerecognition/SceneRecognitionDialog.h"

namespace shots {
namespace {

class AdProbe : public CCutCommercialDlg {
 public:
  using CCutCommercialDlg::CCutCommercialDlg;
  void PostNcDestroy() override {}
};

void AdRecognitionShot(ShotFixture& f, ShotRun& run, bool recorded) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = "recording.avi";
  params.npp_DirName = "";
  params.npp_Sample.sp_Flags = SF_VIDEO;
  params.npp_Sample.sp_Length = 48000 * 60;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(media, nullptr);
  // A movie of its own: the dialog walks every object of the track, and the
  // shots before leave theirs on the fixture's movie.
  ProjektInfo* movie = f.FreshMovie(1);
  PlayListEntry* object = f.ObjectOn(movie, 0, 0, 48000 * 60, f.Source(SF_VIDEO, 48000 * 60));
  object->ple_SourceProjekt = media;
  object->ple_Flags |= PLE_SELECTED;
  if (recorded) {
    FrameAnalysisInfo* info = ProjektFrameAnalysis(media);
    info->Events = {{FRAMESTATE_BORDERS, 0}, {FRAMESTATE_NORMAL, 900}, {FRAMESTATE_BORDERS, 1400}};
    info->HasBlackBars = 1;
  }
  const ProgramSettingsRecord saved = ProgramSettings;
  AdProbe dialog(movie, &f.owner);
  ASSERT_TRUE(dialog.Create(CCutCommercialDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
  ProgramSettings = saved;
  object->ple_SourceProjekt = nullptr;
  FreeProjektFrameAnalysis(media);
  DeleteProjekt(media);
}

class SceneProbe : public CSceneRecognitionDialog {
 public:
  using CSceneRecognitionDialog::CSceneRecognitionDialog;
  void PostNcDestroy() override {}
};

// A holiday recording of four scenes, 25 frames a second, with hard cuts at
// frames 125, 480 and 1210: a beach, the harbour, a meadow with a house and
// a tree, and a sunset over the sea. Every frame is a key frame, so that
// each one reads alone, as the dialog's two monitors read them.
std::string HolidayRecording() {
  struct Scene {
    const char* sky;
    const char* boxes;  // drawbox filters after the sky
    int frames;
  };
  const Scene scenes[] = {
      {"0x6EAAE6",
       "drawbox=x=0:y=108:w=320:h=50:color=0x145A96:t=fill,drawbox=x=0:y=158:w=320:h=82:color=0xDCC88C:t=fill,"
       "drawbox=x=48:y=28:w=36:h=36:color=0xFFDC3C:t=fill,drawbox=x=220:y=128:w=4:h=62:color=0x7A5230:t=fill,"
       "drawbox=x=188:y=118:w=68:h=14:color=0xE04040:t=fill",
       125},
      {"0xB4C4D4",
       "drawbox=x=0:y=140:w=320:h=100:color=0x2A4A5E:t=fill,drawbox=x=0:y=122:w=120:h=22:color=0x6B4A2E:t=fill,"
       "drawbox=x=170:y=150:w=90:h=22:color=0xC03028:t=fill,drawbox=x=195:y=128:w=40:h=22:color=0xF0F0F0:t=fill,"
       "drawbox=x=228:y=70:w=4:h=58:color=0x503820:t=fill,drawbox=x=280:y=60:w=18:h=80:color=0xF0F0F0:t=fill,"
       "drawbox=x=280:y=84:w=18:h=14:color=0xC03028:t=fill",
       355},
      {"0x87CEEB",
       "drawbox=x=0:y=150:w=320:h=90:color=0x4C9A2A:t=fill,drawbox=x=60:y=110:w=70:h=50:color=0xE8D8B0:t=fill,"
       "drawbox=x=55:y=94:w=80:h=16:color=0xA03C28:t=fill,drawbox=x=86:y=130:w=16:h=30:color=0x6B4A2E:t=fill,"
       "drawbox=x=230:y=110:w=12:h=50:color=0x6B4A2E:t=fill,drawbox=x=205:y=60:w=62:h=60:color=0x2E6B1E:t=fill,"
       "drawbox=x=270:y=18:w=28:h=28:color=0xFFE060:t=fill",
       730},
      {"0xF08C3C",
       "drawbox=x=0:y=80:w=320:h=50:color=0xD2643C:t=fill,drawbox=x=140:y=100:w=40:h=30:color=0xFFD25A:t=fill,"
       "drawbox=x=0:y=130:w=320:h=110:color=0x283C5A:t=fill,drawbox=x=150:y=140:w=20:h=60:color=0xC8824A:t=fill",
       290},
  };
  std::string graph, inputs;
  for (size_t i = 0; i < std::size(scenes); ++i) {
    const Scene& scene = scenes[i];
    graph += std::string("color=c=") + scene.sky + ":size=320x240:rate=25," + scene.boxes +
             ",trim=end_frame=" + std::to_string(scene.frames) + ",setpts=PTS-STARTPTS,format=yuv420p[s" +
             std::to_string(i) + "];";
    inputs += "[s" + std::to_string(i) + "]";
  }
  graph += inputs + "concat=n=" + std::to_string(std::size(scenes)) + ":v=1:a=0[out]";
  return readerfix::FfmpegFixture("Holiday.avi", {"-filter_complex", graph, "-map", "[out]", "-c:v", "mpeg4", "-q:v",
                                                  "3", "-g", "1", "-f", "avi"});
}

// The mean brightness of a rectangle of the window as drawn.
int Brightness(HWND window, const RECT& r) {
  HDC dc = ::GetDC(window);
  long sum = 0, n = 0;
  for (int y = r.top + 2; y < r.bottom; y += 4)
    for (int x = r.left + 2; x < r.right; x += 4) {
      const COLORREF c = ::GetPixel(dc, x, y);
      sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
      ++n;
    }
  ::ReleaseDC(window, dc);
  return n ? static_cast<int>(sum / (3 * n)) : 0;
}

// The scene dialog over the holiday recording, added to a movie as the
// explorer adds it, with its three cuts confirmed as scene markers and the
// second one chosen: the end of the harbour scene and the meadow's start.
void SceneRecognitionShot(ShotFixture& f, ShotRun& run) {
  const std::string recording = HolidayRecording();
  ASSERT_FALSE(recording.empty()) << "ffmpeg is needed";
  const ModelServiceSets savedSets = CurrentModelServiceSets();
  InstallServices(kFormatServices | kArrangementServices | kImportServices);
  const bool madeController = !JxGetImportController() && CreateImportController();
  ProjektInfo* movie = f.FreshMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25;
  PlayListEntry* object = AddFileToArrangement(recording.c_str(), recording.c_str(), 0, 0, movie, 0, true, 0,
                                               ADD_FROM_EXPLORER, -1);
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (media) {
    object->ple_Flags |= PLE_SELECTED;
    const int32_t samplesPerFrame = media->pi_Periods / 25;
    for (int frame : {125, 480, 1210}) {
      SceneCutInfo info{80, 5, 76, 5, 90, 5, 5.0, frame, SCENE_POS_FRAMES, 0};
      AddSceneMarker(media, frame * samplesPerFrame, &info);
    }
    SceneProbe dialog(object, &f.owner);
    if (dialog.Create(CSceneRecognitionDialog::IDD, &f.owner)) {
      dialog.ShowWindow(SW_SHOW);
      JxPumpMessages();
      dialog.m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
      JxPumpMessages();
      ::UpdateWindow(dialog.m_hWnd);
      // Each monitor shows its scene, not the black of a frame not read.
      EXPECT_GT(Brightness(dialog.m_hWnd, dialog.m_rcMonitor[0]), 60) << "the harbour";
      EXPECT_GT(Brightness(dialog.m_hWnd, dialog.m_rcMonitor[1]), 60) << "the meadow";
      run.Grab(dialog.m_hWnd);
      dialog.DestroyWindow();
    }
  }
  if (madeController) DestroyImportController();
  ExchangeModelServiceSets(savedSets);
  ASSERT_NE(media, nullptr) << "the recording was not added to the movie";
}

class QuestionProbe : public CSceneFourReq {
 public:
  using CSceneFourReq::CSceneFourReq;
  void PostNcDestroy() override {}
};

void SceneQuestionShot(ShotFixture& f, ShotRun& run) {
  QuestionProbe question(&f.owner);
  ASSERT_TRUE(question.Create(CSceneFourReq::IDD, &f.owner));
  question.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(question.m_hWnd);
  question.DestroyWindow();
}

std::vector<Shot> AnalysisShotTable() {
  return {
      {"videofx-ad-recognition", "Ad recognition on a recording",
       [](ShotFixture& f, ShotRun& run) { AdRecognitionShot(f, run, false); }},
      {"videofx-ad-recognition-recorded", "Ad recognition on a recording the recorder analysed",
       [](ShotFixture& f, ShotRun& run) { AdRecognitionShot(f, run, true); }},
      {"videofx-scene-recognition", "Scene recognition with three scenes found", SceneRecognitionShot},
      {"videofx-scene-question", "The manual scene cut's question", SceneQuestionShot},
  };
}

}  // namespace

const ShotGroup kAnalysisShots("71-videofx-analysis", AnalysisShotTable);

}  // namespace shots
