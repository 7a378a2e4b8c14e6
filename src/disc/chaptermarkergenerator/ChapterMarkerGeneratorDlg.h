// The chapter marker dialog: the user picks how the generator places
// chapter markers (movie start, objects of a track, marked objects, an
// interval, a number), whether it works between the start and end markers
// and removes the old ones first, and how the markers are named. The
// interval and the number are held to what the movie's length allows, and
// previews show how many chapters, or how long each, result.
#pragma once

#include <string>

#include "core/settings/ProgramSettings.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

class CChapterMarkerGeneratorDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CChapterMarkerGeneratorDlg)

 public:
  static constexpr UINT IDD = 5173;
  static constexpr int kCaptionId = 5174;
  static constexpr int kModeIds[5] = {5175, 5176, 5177, 5178, 5179};
  static constexpr int kTrackEditId = 5186;
  static constexpr int kTrackSpinId = 5187;
  static constexpr int kTrackNameId = 5185;
  static constexpr int kIntervalEditId = 5189;
  static constexpr int kIntervalSpinId = 5190;
  static constexpr int kIntervalPreviewId = 5188;
  static constexpr int kNumberEditId = 5192;
  static constexpr int kNumberSpinId = 5193;
  static constexpr int kNumberPreviewId = 5191;
  static constexpr int kUseRangeId = 5183;
  static constexpr int kRemoveOldId = 5184;
  // Naming 1, 2 and 3 in that order.
  static constexpr int kNamingIds[3] = {5180, 5182, 5181};
  static constexpr int kNameEditId = 5194;

  // Type 1 for a movie's "User" preset, 3 for the "AutoBurn" preset (no movie
  // needed). On OK the caller's record gets the values.
  CChapterMarkerGeneratorDlg(ProjektInfo* movie, ChapterMarkerSettings* settings, int type, CWnd* parent = nullptr);
  ~CChapterMarkerGeneratorDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The working copy.
  ChapterMarkerSettings m_Settings;

 private:
  // The length the previews and limits use, in ms (0 without a movie).
  double LengthMs() const;
  int32_t TrackCount() const;
  // Each brings its value into its range; true when it had to change it.
  bool ValidateTrack();
  bool ValidateInterval();
  bool ValidateNumber();
  void ReadValues() { UpdateData(TRUE); }
  void ShowValues();
  void UpdateControls();
  void Enable(int id, bool enable);

  ProjektInfo* m_pMovie = nullptr;
  ChapterMarkerSettings* m_pResult = nullptr;
  int m_nType = 1;
  bool m_bTrackAccepted = true;
  bool m_bIntervalAccepted = true;
  bool m_bNumberAccepted = true;
  bool m_bDataLoaded = false;
  // While the values are written into the edits, their change notices are
  // not read back (the edits not yet written still hold the old values).
  bool m_bShowing = false;
  // The mode of each present mode button, in button order.
  int m_nModes[5] = {};
  int m_nModeCount = 0;
};

namespace jx::disc {

// Shows the dialog modally: 0 after OK (the record holds the user's values),
// E_ABORT after Cancel, E_FAIL when it could not be shown.
HRESULT ShowChapterMarkerDialog(ProjektInfo* movie, ChapterMarkerSettings* settings, int type);
// How ShowChapterMarkerDialog runs the dialog (modally unless a test sets another).
using ChapterMarkerDialogRunner = INT_PTR (*)(CChapterMarkerGeneratorDlg& dialog);
ChapterMarkerDialogRunner SetChapterMarkerDialogRunner(ChapterMarkerDialogRunner runner);
// The title of `format` with the movie's name; a name too long for the
// dialog's caption band is cut and ends with "...", so that the title ends 8
// pixels inside the skin's border round the window (or before the caption's
// buttons).
std::string CmgFitTitle(CJX_BeautyDialog& dialog, const char* format, const std::string& name);

}  // namespace jx::disc
