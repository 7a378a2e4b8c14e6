// The object length dialog: the display time of a picture object, or the
// length of the transition after an object, in a time-code edit and on a
// slider whose scale is fine for short times and coarse for long ones
// (the first tenth covers a second, the next seven tenths a minute, the last
// fifth an hour). "Apply to all" gives the length to every picture of the
// first track, or to every transition of the movie.
#pragma once

#include <cstdint>

#include "core/text/TimeFormat.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/legacy/timecode/CSmpteEdit.h"

struct PlayListEntry;
struct ProjektInfo;

class CObjectLengthDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CObjectLengthDlg)
 public:
  static constexpr UINT IDD = 1021;
  static constexpr int kEditId = 1244;
  static constexpr int kSliderId = 584;
  static constexpr int kApplyToAllId = 197;
  static constexpr int kSliderMaximum = 1000;
  enum Mode : int32_t { kObjectLength = 0, kTransitionLength = 1 };

  CObjectLengthDlg(ProjektInfo* projekt, PlayListEntry* object, int32_t mode, CWnd* parent);
  ~CObjectLengthDlg() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The slider scale: a length for a slider position and back (-1 outside).
  int32_t LengthOfPosition(int32_t position) const;
  int32_t PositionOfLength(int32_t length) const;
  int32_t MinimumLength() const;
  void UpdateSliderFromEdit();
  void UpdateEditFromSlider();
  void CloseObjectLengthDialog(int result);

  CJX_Fader m_Slider;
  CSmpteEdit m_Edit;
  int32_t m_Mode = kObjectLength;
  bool m_bModal = false;
  PlayListEntry* m_pObject = nullptr;
  ProjektInfo* m_pProjekt = nullptr;
  int32_t m_Positions[4] = {};
  int32_t m_Lengths[4] = {};
  int32_t m_Rate = 48000;
  ProjectTimeInfo m_TimeInfo;

 protected:
  void InitLengthSlider(int32_t length);
  void OnApplyToAll();
  void OnEditChanged();
  LRESULT OnSliderScroll(WPARAM wParam, LPARAM lParam);
  bool m_bUpdating = false;
  DECLARE_MESSAGE_MAP()
};

// The display time of a picture object (false for no project or object, or
// an object that is no picture); runs the dialog modally.
bool ShowObjectLengthDialog(ProjektInfo* projekt, PlayListEntry* object);
bool ShowTransitionLengthDialog(ProjektInfo* projekt, PlayListEntry* object);

// The transition object that follows an object on its track, or null.
PlayListEntry* GetFollowingTransition(PlayListEntry* object);
// Every object of the first track but the transition objects gets the
// length (videos keep theirs), with an undo step; 1 when done, else 0.
int32_t SetObjectLengthForAllObjects(ProjektInfo* projekt, int32_t length);
