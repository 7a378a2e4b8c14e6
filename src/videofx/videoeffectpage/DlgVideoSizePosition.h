// The "Size and position" dialog: places the picture of a video or picture
// object in the movie frame at the object's start: its destination (x, y,
// width, height) and its crop in pixels or percent, the aspect lock, the
// mirrors and the rotation (a knob and a typed angle). A preview shows the
// movie's frame through the engine. Every change goes into the object at
// once through the size and position record; Cancel puts back the object's
// effects as they were when the dialog opened.
#pragma once

#include <array>
#include <cstdint>

#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "records/GraphicFlagSet.h"
#include "records/PlayListEntry.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/SizePos.h"

struct ProjektInfo;

class CDlgVideoSizePosition : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CDlgVideoSizePosition)
 public:
  static constexpr UINT IDD = 1082;
  static constexpr int kMonitor = 2204;
  static constexpr int kEditX = 3810, kEditY = 3811, kEditWidth = 3808, kEditHeight = 3809;
  static constexpr int kEditCropLeft = 3813, kEditCropTop = 3812, kEditCropWidth = 3814, kEditCropHeight = 3815;
  static constexpr int kPositionPixels = 2201, kPositionPercent = 2202;
  static constexpr int kSizePixels = 2199, kSizePercent = 2200;
  static constexpr int kCropPixels = 3816, kCropPercent = 3817;
  static constexpr int kKeepAspect = 2197;
  static constexpr int kKnob = 5726, kAngle = 5861;
  static constexpr int kMirrorVertical = 5722, kMirrorHorizontal = 5724;
  static constexpr int kReset = 6217;
  static constexpr UINT kApplyTimer = 1023;

  CDlgVideoSizePosition(ProjektInfo* movie, PlayListEntry* object, CWnd* parent = nullptr);
  ~CDlgVideoSizePosition() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // Reads the edit box and applies its number (nothing when it equals what
  // is shown or does not parse); refreshes the boxes when something was
  // applied or the box lost the focus.
  void ApplyEdit(int id, bool lostFocus);
  void UpdateEdits();
  // The knob's position and the typed angle.
  void OnKnob(int position);
  void OnAngleTyped();

  CSizePos& SizePos() { return m_SizePos; }
  CJX_Knob& Knob() { return m_Knob; }
  CCleaningPreview& Preview() { return m_Preview; }
  bool IsModified() const;

 protected:
  LRESULT OnKnobMessage(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  int32_t PositionUnits() const;
  int32_t SizeUnits() const;
  int32_t CropUnits() const;
  void SetEditNumber(int id, LONG value);
  void ShowRotation();
  void StoreKnobPosition(int position);
  void Redraw();

  ProjektInfo* m_pMovie;
  PlayListEntry* m_pObject;
  CSizePos m_SizePos;
  CCleaningPreview m_Preview;
  CJX_Knob m_Knob;
  // The number boxes belong to the dialog (a box the skin made alone would
  // go when it loses the focus): x, y, width, height, the crop's four, the angle.
  std::array<CJX_Edit, 9> m_Edits;
  // The object's effects when the dialog opened, which Cancel puts back.
  std::array<int32_t, kEffectSlotCount> m_SnapshotValues{};
  GraphicFlagSet m_SnapshotActive{};
  uint32_t m_SnapshotRotation = 0;
  int m_nPendingEdit = 0;
  int m_nUpdating = 0;
};

// Opens the dialog modally for the object of the movie (nothing when either
// is missing); afterwards the movie's tracks and monitor are drawn again.
void ShowSizePositionDialog(ProjektInfo* movie, PlayListEntry* object);

// The static value of the rotation effect for a typed angle in degrees: the
// angle taken into one turn first, so that any number of turns gives a value
// inside the effect's range.
int32_t RotationValueForTypedAngle(int64_t degrees);
