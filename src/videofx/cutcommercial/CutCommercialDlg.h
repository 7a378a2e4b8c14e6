// The dialog "Ad recognition": searches a recorded film for ad breaks, lets
// the user look at and correct the markers it sets, and on OK selects, cuts
// or deletes the marked blocks. Every marker change on a media file can be
// undone by Cancel: the dialog keeps each media's marker pairs from its
// opening until it closes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "project/avd/VideoDescription.h"
#include "records/Projekt.h"
#include "videofx/cutcommercial/CutCommercial.h"

class CCutCommercialDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CCutCommercialDlg)
 public:
  static constexpr UINT IDD = 1074;
  static constexpr int kSearchAllId = 2248;
  static constexpr int kSearchMarkersId = 2170;
  static constexpr int kAnalysisId = 6045;
  static constexpr int kBlackBarsId = 2171;
  static constexpr int kBlackValueId = 2174;
  static constexpr int kBlackValueLabelId = 4799;
  static constexpr int kGetBlackValueId = 3979;
  static constexpr int kSearchId = 2296;
  static constexpr int kRemoveMarkersId = 5138;
  static constexpr int kActionLabelId = 4801;
  static constexpr int kSelectOnlyId = 5136;
  static constexpr int kCutId = 2244;
  static constexpr int kCutDeleteId = 2246;
  static constexpr int kFrameAnalysisId = 6105;
  static constexpr int kHelpId = 57670;

  explicit CCutCommercialDlg(ProjektInfo* movie, CWnd* parent = nullptr);
  ~CCutCommercialDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // A control's tip: the string with its id; none where that is empty.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void PerformAdRecognition();
  void RemoveAdMarkers();
  // 1 opening, 2 OK, 3 Cancel.
  void BackupRanges(int32_t kind);

  int32_t m_nSearchRange = 0;  // 0 entire movie, 1 between start and end marker
  int32_t m_nAction = 2;       // 0 select, 1 cut, 2 cut and delete
  bool m_bBlackBars = true;
  float m_fBlackValue = kCommercialDefaultBlackValue;
  bool m_bAnalysis = false;
  bool m_bAnalysisAvailable = false;
  bool m_bBusy = false;
  ProjektInfo* m_pMovie = nullptr;
  SampleInfo* m_pTrack = nullptr;
  CCutCommercial m_Cut;
  // Per media project, its pairs of COMM START and COMM END (source positions).
  std::unordered_map<ProjektInfo*, std::vector<BlackSegment>> m_Backups{17};

 private:
  void ReadControls();
  void FillControls();
  void EnableBlackBarControls();
  void EnableDialogControls(bool enable);
  void OnBlackValueChanged();
  void OnGetBlackValue();
  // Takes the pending messages: a click on the search button means stop.
  bool PumpForStop();
  bool m_bFilling = false;
};

// Command 33590 "Find and remove ads...": the movie's current object must be
// a selected video object (else message 5643); then the dialog runs.
void ShowAdRecognitionDialog(ProjektInfo* movie);
// How ShowAdRecognitionDialog runs the dialog (modally unless a test sets another).
using AdDialogRunner = INT_PTR (*)(CCutCommercialDlg& dialog);
AdDialogRunner SetAdDialogRunner(AdDialogRunner runner);

// The black value a click at `point` of a 24-bit picture picks: the mean of
// the three channels over 16 × 8 pixels from 8 left of and 4 above the click
// (not before the first column and row, not past the second-to-last), plus
// 2, at most 255, rounded. -1 when the point lies outside the picture.
int32_t AverageBlackValue(const BITMAPINFOHEADER* picture, POINT point);

// What "Get black value" asks of the video monitor, which lies above: its
// point picking switched on (selection mode 4), the monitor activated and
// showing the movie's frame at its start marker. Without it nothing is
// picked: the dialog closes and the monitor stays as it was.
struct AdPickServices {
  void (*startBlackValuePicker)(ProjektInfo* movie) = nullptr;
};
ServiceSlot<AdPickServices>& AdPickServiceSlot();
// The video monitor's click while it picks the black value: the movie's
// frame at its start marker, drawn to the monitor's video area, gives the
// "Threshold" setting. True when a value was taken.
bool PickBlackValue(ProjektInfo* movie, POINT point, SIZE videoArea);
