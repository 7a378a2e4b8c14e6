// Shots of the analyses' dialogs: the ad recognition dialog as it opens on a
// recording without a recorded analysis, and on one whose recorder analysed
// it (the black bar controls then off), and the scene recognition dialog
// with the scenes of a recording listed.
#include "Shots.h"

#include <cstdio>

#include "platform/ui/CommCtrl.h"

#include "core/settings/ProgramSettings.h"
#include "model/records/ProjektFunctions.h"
#include "project/avd/ProjektDescription.h"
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

// The scene dialog over an object whose recording has three confirmed cuts.
void SceneRecognitionShot(ShotFixture& f, ShotRun& run) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = "holiday.avi";
  params.npp_DirName = "";
  params.npp_Sample.sp_Flags = SF_VIDEO;
  params.npp_Sample.sp_Length = 48000 * 60;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(media, nullptr);
  media->pi_Periods = 48000;
  ProjektInfo* movie = f.FreshMovie(1);
  PlayListEntry* object = f.ObjectOn(movie, 0, 0, 48000 * 60, f.Source(SF_VIDEO, 48000 * 60));
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = 48000 * 60;
  std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", "Holiday.avi");
  for (int frame : {125, 480, 1210}) {
    SceneCutInfo info{80, 5, 76, 5, 90, 5, 5.0, frame, SCENE_POS_FRAMES, 0};
    AddSceneMarker(media, frame * 1920, &info);
  }
  SceneProbe dialog(object, &f.owner);
  ASSERT_TRUE(dialog.Create(CSceneRecognitionDialog::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  dialog.m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
  object->ple_SourceProjekt = nullptr;
  DeleteProjekt(media);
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
