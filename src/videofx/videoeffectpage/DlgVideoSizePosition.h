// The "Size and position" dialog: places the picture of a video or picture
// object in the movie frame at the object's start: its destination (x, y,
// width, height) and its crop in pixels or percent, the aspect lock, the
// mirrors and the rotation (a knob and a typed angle). Its monitor shows the
// movie's frame with a tracker over the picture, dragged in one of four
// modes (size and position, crop, drawing a new crop, free corners); a click
// beside the picture may take another object. Every change goes into the
// object at once through the size and position record; Cancel puts back the
// effects of every object the dialog showed as they were when it came.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "records/GraphicFlagSet.h"
#include "records/PlayListEntry.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/SizePos.h"
#include "videofx/videoeffectpage/SizePosMonitor.h"

struct ProjektInfo;

// What the dialog asks of the titles: the title editor for the title over an
// object (a new title there when it has none). Without it the "Title
// Editor" button stays disabled.
struct SizePositionServices {
  void (*editTitle)(PlayListEntry* object, ProjektInfo* movie) = nullptr;
};
ServiceSlot<SizePositionServices>& SizePositionServiceSlot();

class CDlgVideoSizePosition : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CDlgVideoSizePosition)
 public:
  static constexpr UINT IDD = 1082;
  static constexpr int kMonitor = 2204;
  static constexpr int kEditX = 3810, kEditY = 3811, kEditWidth = 3808, kEditHeight = 3809;
  static constexpr int kEditCropLeft = 3813, kEditCropTop = 3812, kEditCropWidth = 3814, kEditCropHeight = 3815;
  // The spin buttons beside the eight numbers.
  static constexpr int kSpinX = 2190, kSpinY = 2191, kSpinWidth = 2196, kSpinHeight = 2198;
  static constexpr int kSpinCropLeft = 2205, kSpinCropTop = 2208, kSpinCropWidth = 2210, kSpinCropHeight = 2212;
  static constexpr int kPositionPixels = 2201, kPositionPercent = 2202;
  static constexpr int kSizePixels = 2199, kSizePercent = 2200;
  static constexpr int kCropPixels = 3816, kCropPercent = 3817;
  // The 3D morph corners: x and y of corner 0 (top left), 1, 2 and 3, in
  // the quad's units, each with its spin button.
  static constexpr int kEditCorner[8] = {6199, 6200, 6202, 6203, 6205, 6206, 6201, 6204};
  static constexpr int kSpinCorner[8] = {6191, 6192, 6193, 6194, 6195, 6196, 6197, 6198};
  static constexpr int kQuadPixels = 6176, kQuadPercent = 6179;
  static constexpr int kKeepAspect = 2197;
  static constexpr int kKnob = 5726, kAngle = 5861;
  static constexpr int kMirrorVertical = 5722, kMirrorHorizontal = 5724;
  static constexpr int kReset = 6217;
  // The monitor's modes.
  static constexpr int kModeSetCrop = 402, kModeSizePos = 405, kModeCrop = 404, kModeQuad = 6094;
  static constexpr int kPickOption = 3745;
  // The previous and the next picture of the object's track.
  static constexpr int kPrevious = 4546, kNext = 4224;
  // The position inside the object and its steps: to the start, one frame
  // back, one frame on.
  static constexpr int kPositionSlider = 584, kHome = 1131, kStepBack = 1126, kStepForward = 1129;
  // Playing the object on the monitor, and the time of the position shown.
  static constexpr int kPlay = 1128, kStop = 1127, kTimeDisplay = 1121;
  // The picture fitted into the frame (the default placement with the aspect
  // lock, the whole frame without), moved to the frame's top left, its crop
  // undone, its moving position switched off, its source size kept while the
  // box is checked, and its default placement.
  static constexpr int kFitToFrame = 197, kToTopLeft = 198, kNoCrop = 199, kPositionOff = 834;
  static constexpr int kSourceSize = 2219, kDefaultPlacement = 6175;
  // The source's size and the movie's format as texts, and the buttons that
  // change the format: the movie's format dialog and the format of the picture.
  static constexpr int kSourceText = 3944, kFormatText = 2203;
  static constexpr int kMovieFormat = 33310, kFormatFromPicture = 34311;
  // The title editor for the title over the picture.
  static constexpr int kTitleEditor = 33289;
  enum EditMode : int32_t { kEditSizePos = 0, kEditCrop = 1, kEditSetCrop = 2, kEditQuad = 3 };
  // The hint shown when a crop mode is refused in 3D morph.
  static constexpr int kQuadModeHint = 6207;
  static constexpr UINT kApplyTimer = 1023;

  CDlgVideoSizePosition(ProjektInfo* movie, PlayListEntry* object, CWnd* parent = nullptr);
  // How the dialog is opened (ShowSizePositionDialog's flags): bit 1 takes
  // the movie's other selected pictures, which OK may give the same changes;
  // bit 2 opens an undo checkpoint of the movie, through which Cancel goes
  // back. The document's command opens it with both.
  // Bit 0 (the title editor's own opening) disables the "Title Editor" button.
  static constexpr uint32_t kNoTitleEditor = 0x1, kWithSelection = 0x2, kWithUndo = 0x4;
  void SetOpenFlags(uint32_t flags) { m_nOpenFlags = flags; }
  // The time shown first (clamped into the object; outside it the object's start).
  void SetStartTime(int32_t time) { m_nStartTime = time; }
  size_t OtherSelectedCount() const { return m_Selection.size(); }
  // The changes made to the current object (against its state when it came)
  // made to another object as well.
  void TransferChanges(PlayListEntry* other) const;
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
  // The spin buttons' ranges for the units and the picture as they are.
  void UpdateRanges();
  // The knob's position and the typed angle.
  void OnKnob(int position);
  void OnAngleTyped();

  CSizePos& SizePos() { return m_SizePos; }
  CJX_Knob& Knob() { return m_Knob; }
  CCleaningPreview& Preview() { return m_Monitor; }
  CSizePosVideoMonitor& Monitor() { return m_Monitor; }
  bool IsModified() const;

  ProjektInfo* Movie() const { return m_pMovie; }
  PlayListEntry* Object() const { return m_pObject; }
  int32_t Time() const { return m_SizePos.m_Time; }
  int32_t EditMode() const { return m_EditMode; }
  // A mode button pressed; false when the mode was refused.
  bool SetEditMode(int32_t mode);
  // Set when the 3D morph mode was the last one chosen.
  bool QuadModeUsed() const { return m_bQuadModeUsed; }

  // What the monitor asks: the object's quad in the monitor's coordinates;
  // a quad the user gave it (a crop in the crop modes) applied and the quad
  // to show returned; a drag's move, in the tracker's coordinates (one
  // pixel inside the picture); the object under a click. True when the
  // click took another object.
  SizePosQuad GetTrackerQuad(const RECT& client);
  SizePosQuad ApplyTrackerQuad(const SizePosQuad& old, const SizePosQuad& next, const RECT& client, bool redraw,
                               int handle);
  CQuadrangle OnTrackerMove(int handle, const CQuadrangle& old, const CQuadrangle& next);
  bool PickObjectAt(POINT point);
  // Shows another object of the movie; its effects are kept for Cancel.
  bool LoadObject(PlayListEntry* object);
  // The neighbouring picture of the track (video or still), if any.
  bool GoToNeighbour(bool backwards);
  // The picture at another time inside the object (clamped to it): the
  // slider, the numbers and the monitor follow.
  void SetTime(int32_t position);
  CJX_Fader& PositionSlider() { return m_PositionSlider; }
  // One unit in the direction of an arrow key in the current mode.
  void NudgeByKey(UINT key);
  BOOL PreTranslateMessage(MSG* msg) override;
  // PLAY: plays the object from the slider's position, or pauses; Stop: the
  // slider stays where playing reached.
  void PlayPause();
  void Stop();
  bool IsPlaying() const { return m_Monitor.IsPlaying(); }
  // The source's size and the movie's format in their texts.
  void UpdateFormatDisplay();
  // The movie's format taken from the object's source (its size and aspect).
  void FormatFromPicture();
  // The movie's format dialog; a format the user changed reaches the movie.
  void EditMovieFormat();
  // The title over the picture in the title editor, after an undo step.
  void EditTitle();
  // At the main window's top left, as the program's screen layout places it
  // (centred without a main window), always inside the screen's work area.
  void PlaceDialog();
  // The monitor in the movie's proportions inside its place.
  void FitMonitorToMovie();

 protected:
  LRESULT OnKnobMessage(WPARAM wParam, LPARAM lParam);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  int32_t PositionUnits() const;
  int32_t SizeUnits() const;
  int32_t CropUnits() const;
  int32_t QuadUnits() const;
  void SetEditNumber(int id, LONG value);
  void ShowRotation();
  void StoreKnobPosition(int position);
  void Redraw();
  void CheckModeButtons();
  void UpdateNavigation();
  void SetupPositionSlider();
  void ShowTime();
  void ApplySourceSize();
  int32_t SamplesPerFrame() const;
  void KeepSnapshot(PlayListEntry* object);

  ProjektInfo* m_pMovie;
  PlayListEntry* m_pObject;
  CSizePos m_SizePos;
  CSizePosVideoMonitor m_Monitor{this};
  CJX_Knob m_Knob;
  CJX_Fader m_PositionSlider;
  // The number boxes belong to the dialog (a box the skin made alone would
  // go when it loses the focus): x, y, width, height, the crop's four, the angle.
  std::array<CJX_Edit, 17> m_Edits;
  // Each shown object's effects as they were when it came, which Cancel
  // puts back.
  struct Snapshot {
    std::array<int32_t, kEffectSlotCount> values{};
    GraphicFlagSet active{};
    uint32_t rotation = 0;
  };
  std::map<PlayListEntry*, Snapshot> m_Snapshots;
  int32_t m_EditMode = kEditSizePos;
  bool m_bQuadModeUsed = false;
  int m_nPendingEdit = 0;
  int m_nUpdating = 0;
  uint32_t m_nOpenFlags = 0;
  int32_t m_nStartTime = -1;
  ProjektInfo* m_pCheckpoint = nullptr;
  std::vector<PlayListEntry*> m_Selection;
};

// Opens the dialog modally for the object of the movie (nothing when either
// is missing), at the movie's start marker, with the dialog's open flags;
// after OK its use is counted ("SizePosition", and "SizePositionWidth3D"
// when the 3D morph mode was the last one chosen), and the movie's tracks and
// monitor are drawn again.
void ShowSizePositionDialog(ProjektInfo* movie, PlayListEntry* object, uint32_t flags = 0);

// The static value of the rotation effect for a typed angle in degrees: the
// angle taken into one turn first, so that any number of turns gives a value
// inside the effect's range.
int32_t RotationValueForTypedAngle(int64_t degrees);
