// The dialog "Scene recognition": runs the scene analysis on one video
// object, lists the scenes it found with their positions, shows the last
// frame before and the first frame after the selected cut in two monitors,
// and cuts the object at its scenes. RunSceneRecognition opens it modally
// and restores the scene markers when it ends with Cancel.
#pragma once

#include <cstdint>

#include "gui/controls/fader/CJX_Fader.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/Controls.h"
#include "records/PlayListEntry.h"
#include "videofx/scenerecognition/SceneRecognition.h"

// The manual scene cut's question for one scene: ends with 10 "Cut this
// scene", 11 "Next scene", 12 "Cut all further scenes automatically" or 2
// (Cancel). Shown below the scene dialog, keeping its size.
class CSceneFourReq : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CSceneFourReq)
 public:
  static constexpr UINT IDD = 1008;
  static constexpr int kCutThis = 10;
  static constexpr int kNextScene = 11;
  static constexpr int kCutAllFurther = 12;

  explicit CSceneFourReq(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
// How the manual cut asks (the question modally unless a test sets another).
using SceneQuestionRunner = int (*)(CWnd* parent);
SceneQuestionRunner SetSceneQuestionRunner(SceneQuestionRunner runner);

class CSceneRecognitionDialog : public CJXPirv_BeautyDialog, public SceneRecognitionListener {
  DECLARE_DYNAMIC(CSceneRecognitionDialog)
 public:
  static constexpr UINT IDD = 900;
  static constexpr int kListId = 859;
  static constexpr int kAutomaticId = 399;
  static constexpr int kManualId = 406;
  static constexpr int kStartId = 197;
  static constexpr int kProgressId = 979;
  static constexpr int kMonitor1Id = 982;
  static constexpr int kMonitor2Id = 983;
  static constexpr int kExplainId = 985;
  static constexpr int kCountId = 984;
  static constexpr int kRangeId = 1001;
  static constexpr int kCutSelectedId = 1002;
  static constexpr int kCutAllId = 1003;
  static constexpr int kTakesId = 1004;
  static constexpr int kDeleteThisId = 834;
  static constexpr int kClearId = 403;
  static constexpr int kCorrectionId = 405;
  static constexpr int kZoomOutId = 401;
  static constexpr int kZoomInId = 402;
  static constexpr int kSensitivityId = 584;
  static constexpr int kSensitivityTextId = 978;

  explicit CSceneRecognitionDialog(PlayListEntry* object, CWnd* parent = nullptr);
  ~CSceneRecognitionDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // SceneRecognitionListener
  void OnFrameAnalysed(int32_t position, bool cut) override;
  bool PumpUntilStop() override;
  void ReportProgress(int32_t phase, int32_t value) override;

  void StartDetection();
  void AutomaticSceneCut();
  void ManualSceneCut();
  void FillSceneList();
  // The position column, at most its 150 pixels, within the list's width.
  void FitPositionColumn();
  static constexpr int kPositionColumnWidth = 150;
  void SetupDetectionRange();
  // The two picture rectangles, shaped by the recording's aspect ratio.
  void SetupMonitors();
  void DrawMonitors(int32_t position);
  // The fader moved: the scenes of the range are confirmed at its factor,
  // and the list shows what that gives.
  void OnSensitivity(int32_t position);

  PlayListEntry* m_pObject = nullptr;
  CSceneRecognition m_Recognition;
  int32_t m_nRangeFrom = 0;  // source positions of the object
  int32_t m_nRangeTo = 0;
  int32_t m_nSelectedScene = 0;
  int32_t m_nDrawnPosition = -1;
  bool m_bBusy = false;
  bool m_bAutomaticDone = false;
  bool m_bManualDone = false;
  RECT m_rcMonitor[2] = {};
  CListCtrl m_List;
  CJX_Fader m_Sensitivity;
  // The factor the user chose with the fader; 0 while untouched. New
  // analyses confirm at it too.
  double m_dUserFactor = 0;

 private:
  void EnableControls(bool enable);
  void SelectRow(int row);
  void ZoomMovieView(bool in);
  void DeleteSelectedMarker();
  void DrawMonitor(HDC dc, int index, int32_t position);
  // The media's own ratio when it is sensible, else that of a frame at
  // the range start; 0 when neither is known.
  double PictureAspectRatio() const;
  void ShowSensitivity(double factor);
  int CountSceneCuts();
  void RedrawSceneMarkers();
  int32_t m_nProgress = -1;
};

// RunSceneRecognition's dialog: runs the dialog modally; true for OK.
bool RunSceneRecognitionDialog(PlayListEntry* object);
