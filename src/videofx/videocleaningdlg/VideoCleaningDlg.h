// The video cleaning dialog: improves the picture of one video or picture
// object of a movie. A preview shows the object's frame through the engine
// with its effects; the brightness/contrast page edits brightness, selective
// brightness (gamma) and contrast with switches, sliders, numbers and
// presets, and switches automatic exposure and colour; the colours page
// edits saturation and the colour balance, the hue through a colour table,
// removes red eyes inside rectangles drawn on the preview and balances the
// white to a point picked there; the sharpness page
// blurs or sharpens with a threshold; the de-interlace page holds the
// interpolation, anti-flicker and border cropping switches. The movie
// dialog has the brightness/contrast page with the colour space correction,
// the colours page without red eyes, white balance and automatic balance, the
// sharpness page and the TV screen size page, which edits the movie's four TV crop margins on a
// temporary preview movie with a sample picture. Every change goes
// into the object at once; Cancel goes back through the movie's undo
// checkpoint, OK keeps the changes as one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/Publisher.h"
#include "gui/controls/colortable/CJX_FarbTafelCtrl.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/frame/ColorFrameFlags.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/Wnd.h"
#include "platform/mfc/TabCtrl.h"
#include "videofx/videocleaningdlg/CleaningValues.h"

struct PlayListEntry;
struct ProjektInfo;
class CGraphicBuffers;
class CJX_DIB;
class CQuadrangleTracker;
class CVideoCleaningDlg;
class CJX_UniButton;

// Told by the preview to its parent: a rectangle was drawn over the picture
// (1824), a point was picked (1825).
constexpr UINT WM_CLEANING_RECTANGLE_DRAWN = 1824;
constexpr UINT WM_CLEANING_POINT_PICKED = 1825;
// Told by a playing preview to its parent: the play position by the clock
// (wParam); lParam 1 when it reached its end and stopped.
constexpr UINT WM_CLEANING_PLAY_POSITION = 1826;

// The preview: the movie's frame at a position rendered at the window's
// size, drawn on paint. On request the user draws a rectangle over it or
// picks a point of it; the parent hears of each.
class CCleaningPreview : public CWnd {
 public:
  CCleaningPreview();
  ~CCleaningPreview() override;
  // Renders the movie at the position; false without a frame.
  bool Render(ProjektInfo* movie, int32_t position);
  // The last rendered frame (null before the first).
  const BITMAPINFOHEADER* Frame() const { return m_pFrame; }
  // Rectangle drawing and point picking; switching one on ends the other.
  void EnableRectangleTracker(bool on);
  void EnablePointPicking(bool on);
  bool IsRectangleTracking() const { return m_bRectangle; }
  bool IsPointPicking() const { return m_bPoint; }
  RECT GetTrackedRect() const { return m_rcTracked; }
  POINT GetPickedPoint() const { return m_ptPicked; }
  // Plays from `from` to `last` (movie positions, `samplesPerSecond` of them
  // a second): every tick of the play timer the parent hears where the play
  // position is (WM_CLEANING_PLAY_POSITION) and renders it; at `last` the
  // preview stops by itself.
  static constexpr UINT kPlayTimer = 2061;
  static constexpr UINT kPlayTickMs = 40;
  void StartPlaying(int32_t from, int32_t last, double samplesPerSecond);
  // Stops playing; answers the position reached (`from` before the first tick).
  int32_t StopPlaying();
  bool IsPlaying() const { return m_bPlaying; }
  int32_t PlayPosition() const { return m_nPlayPosition; }

 protected:
  void OnPaint();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The preview's own buffers, which only its renders touch (a render for
  // playback goes to the monitor's), and the frame drawn in them.
  std::unique_ptr<CGraphicBuffers> m_pBuffers;
  BITMAPINFOHEADER* m_pFrame = nullptr;
  std::unique_ptr<CQuadrangleTracker> m_pTracker;
  bool m_bRectangle = false, m_bPoint = false;
  bool m_bPlaying = false;
  int32_t m_nPlayFrom = 0, m_nPlayLast = 0, m_nPlayPosition = 0;
  double m_dPlayRate = 44100.0;
  int64_t m_nPlayTicks = 0;
  RECT m_rcTracked{0, 0, 0, 0};
  POINT m_ptPicked{0, 0};
};

// The "Brightness/Contrast" page: a child of the dialog's tab control that
// hands every change to its dialog.
class CVCBrightnessContrast : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVCBrightnessContrast)
 public:
  static constexpr UINT IDD = 990;
  static constexpr int kSliderBrightness = 1374, kSliderGamma = 1238, kSliderContrast = 1376;
  static constexpr int kPresetBrightness = 1091, kPresetGamma = 1239, kPresetContrast = 1092;
  static constexpr int kOnBrightness = 1122, kOnGamma = 1241, kOnContrast = 1123;
  static constexpr int kEditBrightness = 1104, kEditGamma = 1240, kEditContrast = 1105;
  static constexpr int kAutoExposure = 198, kAutoColour = 834, kReset = 399;
  static constexpr int kAutoGammaContrast = 197;
  // The movie dialog's variant (template 4403): the colour space correction
  // instead of the automatic buttons.
  static constexpr UINT kMasterIDD = 4403;
  static constexpr int kColourSpace = 2209;

  CVCBrightnessContrast(CVideoCleaningDlg* dialog, bool master = false);
  ~CVCBrightnessContrast() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CJX_Fader m_Brightness, m_Gamma, m_Contrast;
  // The number boxes belong to the page (a box the skin made alone would go
  // when it loses the focus).
  CJX_Edit m_BrightnessEdit, m_GammaEdit, m_ContrastEdit;
  // The last positions applied through the three number boxes.
  int32_t m_EditPosition[3] = {50, 50, 50};
  bool m_AutoExposure = false, m_AutoColour = false;
  const bool m_bMaster;

 protected:
  LRESULT OnSlider(WPARAM wParam, LPARAM lParam);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  CVideoCleaningDlg* m_pDialog;
};

// The "Color" page: saturation and the red, green and blue balance with
// switches, sliders, numbers and presets; the hue correction through a
// colour table; red-eye removal and white balance with the preview's
// rectangle and pipette; the automatic colour balance.
class CVCColors : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVCColors)
 public:
  static constexpr UINT IDD = 991;
  // The movie dialog's variant (template 5093): no red-eye removal, no white
  // balance, no automatic balance.
  static constexpr UINT kMasterIDD = 5093;
  static constexpr int kPresetSaturation = 1093, kPresetRgb = 1094;
  static constexpr int kSliderSaturation = 1375, kSliderRed = 1377, kSliderGreen = 1378, kSliderBlue = 1379;
  static constexpr int kOnSaturation = 1096, kOnRed = 1097, kOnGreen = 1098, kOnBlue = 1099;
  static constexpr int kEditSaturation = 1106, kEditRed = 1107, kEditGreen = 1108, kEditBlue = 1109;
  static constexpr int kAuto = 1188, kReset = 1187;
  static constexpr int kHue = 1100, kRedEye = 1102, kWhiteBalance = 1101;
  static constexpr int kRedEyeRectangle = 1191, kPipette = 1190;
  static constexpr int kColourTablePlace = 1246;
  static constexpr int kColourTableId = 0xFFFF;

  explicit CVCColors(CVideoCleaningDlg* dialog, bool master = false);
  ~CVCColors() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The colour table's point (u, v in -255..255) becomes the hue correction.
  void ApplyColourTablePoint(int u, int v);

  CJX_Fader m_Saturation, m_Red, m_Green, m_Blue;
  CJX_Edit m_SaturationEdit, m_RedEdit, m_GreenEdit, m_BlueEdit;
  // The last positions applied through the four number boxes.
  int32_t m_EditPosition[4] = {50, 50, 50, 50};
  CJX_FarbTafelCtrl m_ColourTable;
  bool m_Hue = false;
  const bool m_bMaster;

 protected:
  LRESULT OnSlider(WPARAM wParam, LPARAM lParam);
  LRESULT OnColourTable(WPARAM wParam, LPARAM lParam);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  CVideoCleaningDlg* m_pDialog;
  std::unique_ptr<CJX_DIB> m_pChart;
};

// The two separator lines of a cleaning page (4789 "IDC_HSEPERATOR1" and
// 4790 "IDC_HSEPERATOR2"): drawn from the skin's sections, else, where the
// skin has none, as one pixel in the light colour of the skin's frames where
// the page's template places them.
class CCleaningSeparators {
 public:
  static constexpr int kIds[2] = {4789, 4790};
  // Before the skin is loaded: the lines' names and objects for the skin.
  void Register(CJXPirv_BeautyDialog& page);
  // After: the lines the skin left alone.
  void DrawWhereTheSkinHasNone(CJXPirv_BeautyDialog& page);

  CJX_ColorFrame m_Lines[2];
};

// The "Sharpness" page: blur below the slider's middle, sharpening above it,
// and the threshold that chooses surfaces or edges.
class CVCSharpness : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVCSharpness)
 public:
  static constexpr UINT IDD = 989;
  static constexpr int kSliderSharpness = 1192, kSliderThreshold = 1191;
  static constexpr int kPreset = 1195;
  static constexpr int kOnSharpness = 1194, kOnThreshold = 1097;
  static constexpr int kEditSharpness = 1193, kEditThreshold = 1107;
  static constexpr int kReset = 1196;

  explicit CVCSharpness(CVideoCleaningDlg* dialog);
  ~CVCSharpness() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CJX_Fader m_Sharpness, m_Threshold;
  CJX_Edit m_SharpnessEdit, m_ThresholdEdit;
  // The lines between the faders, the presets and the reset.
  CCleaningSeparators m_Separators;
  // The last positions applied through the number boxes.
  int32_t m_EditPosition[2] = {50, 100};

 protected:
  LRESULT OnSlider(WPARAM wParam, LPARAM lParam);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  CVideoCleaningDlg* m_pDialog;
};

// The "De-Interlace" page: the object's field interpolation, anti-flicker
// filter and border cropping.
class CVCInterlace : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVCInterlace)
 public:
  static constexpr UINT IDD = 2838;
  static constexpr int kInterpolation = 1242, kAntiFlicker = 1372, kBorderCropping = 1243;

  explicit CVCInterlace(CVideoCleaningDlg* dialog);
  ~CVCInterlace() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The lines between the three switches with their explanations.
  CCleaningSeparators m_Separators;

 protected:
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CVideoCleaningDlg* m_pDialog;
};

// The "TV screen size" page of the movie dialog: the movie's four TV crop
// margins in percent, whether they apply to photos, and the program-wide
// switch that shows the TV screen area in the preview monitors. While the
// page is shown it works on a temporary preview movie with a sample picture;
// leaving the page commits the margins to the real movie.
class CVCTVCrop : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVCTVCrop)
 public:
  static constexpr UINT IDD = 4405;
  static constexpr int kShowFrame = 2185, kPhotos = 2182, kReset = 2199;
  static constexpr int kTop = 2186, kLeft = 2187, kRight = 2183, kBottom = 2184;
  static constexpr int kTestPicture = 2195;
  // The preview movie's name.
  static constexpr const char* kPreviewName = "AntiCropping.prv";

  explicit CVCTVCrop(CVideoCleaningDlg* dialog);
  ~CVCTVCrop() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The movie and the object the page works on, before its window is made.
  void SetMovieAndObject(ProjektInfo* movie, PlayListEntry* object);
  // Makes the preview movie and the dialog's current movie that; false when
  // it could not be made (the page then edits nothing).
  bool OpenPreviewProject();
  // Reads the controls back and closes the preview movie.
  void ClosePreviewProject();
  ProjektInfo* PreviewMovie() const { return m_pPreview; }
  // The members from the controls and back.
  void ReadControls();
  void WriteControls();
  // The four margins as typed: left, top, right, bottom.
  void TypedMargins(int32_t margins[4]) const;

  bool m_bShowFrame = false;
  bool m_bPhotos = false;
  // The display switch as it was when the page was made.
  bool m_bShowFrameAtOpen = false;
  // The margin texts: left, top, right, bottom.
  std::string m_Margin[4];
  // The lines under the explanations and above the switches.
  CCleaningSeparators m_Separators;

 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void OnShowFrame();
  void OnPhotos();
  void OnReset();

  CVideoCleaningDlg* m_pDialog;
  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pObject = nullptr;
  ProjektInfo* m_pPreview = nullptr;
  std::unique_ptr<CJX_DIB> m_pTestPicture;
};

class CVideoCleaningDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVideoCleaningDlg)
 public:
  static constexpr UINT IDD = 992;
  static constexpr int kPreview = 988;
  static constexpr int kObjectName = 4806;
  static constexpr int kTabs = 1225;
  static constexpr int kBypass = 1197;
  static constexpr int kApplyToAll = 2490;
  // The previous and next picture of the track, and the settings of the one
  // shown before.
  static constexpr int kPrevious = 4546, kNext = 4224, kApplyFromPrevious = 4256;
  // The preview's position inside the object and its steps: to the start,
  // one frame back, one frame on.
  static constexpr int kPositionSlider = 584, kHome = 1131, kStepBack = 1126, kStepForward = 1129;
  // Play, stop and the time of the position: the object dialog plays its
  // object on the preview, the movie dialog drives the main transport.
  static constexpr int kPlay = 1128, kStop = 1127, kTimeDisplay = 1121;
  // While the rewind or fast forward button is held, the preview steps this
  // many samples back or on at every tick of the hold timer.
  static constexpr UINT kHoldTimer = 2059;
  static constexpr UINT kHoldTickMs = 25;
  static constexpr int32_t kHoldStep = 3000;
  // The movie dialog winds the main transport at this many times the
  // playing speed while rewind or fast forward is held.
  static constexpr double kMasterWindSpeed = 2.0;
  // The object name's tip: a name this long or longer may be cut short in
  // its field and gets "..." added.
  static constexpr size_t kLongNameLength = 29;
  // Where a change came from.
  enum Source : int32_t { kProgram = 0, kEditBox = 1, kPresetBox = 2, kSlider = 3 };

  CVideoCleaningDlg(ProjektInfo* movie, PlayListEntry* object, CWnd* parent = nullptr);
  // The movie dialog ("Master effects"): the movie's master object, whose
  // corrections apply to the whole movie; no undo checkpoint (the caller
  // keeps the settings to put back), a preview of the movie's first frame.
  static constexpr int kMasterMode = 1;
  CVideoCleaningDlg(ProjektInfo* movie, PlayListEntry* master, CWnd* parent, int mode);
  bool IsMaster() const { return m_bMaster; }
  // The movie dialog's page shown first (0, or kTvScreenPage).
  void SetFirstPage(int index) { m_nFirstPage = index; }
  static constexpr int kTvScreenPage = 3;
  // The movie dialog's real movie (the current movie is the preview movie
  // while the TV screen size page is shown).
  ProjektInfo* RealMovie() const { return m_pRealMovie; }
  // The TV screen size page's margins and switches into the real movie.
  void CommitTVCrop();
  // The movie dialog: a position of the slider as a movie time, and the
  // movie's play position shown by the slider, the time display and the
  // preview.
  int32_t SliderPositionToMovieTime(int32_t position) const;
  void ShowMoviePosition(int32_t time);
  ~CVideoCleaningDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The value operations the pages call.
  void ApplyControlValue(int32_t id, int32_t position, int32_t source);
  void SetCleaningEffectActive(bool on, int32_t id);
  void ApplyPreset(int combo, int32_t first, int32_t second, int32_t third);
  void ApplyEditValue(int edit, int32_t id, int32_t* remembered);
  void UpdatePagesFromObject();
  void RedrawPreview();
  void OnPageSlider(int sliderId, int position);
  void AutoExposure();
  void AutoColour();
  // Gamma and contrast proposed from the object's source frame.
  void AutoGammaContrast();
  void ResetBrightnessPage();
  void SetInterlaceOptions(bool interpolation, bool antiFlicker);
  void SetBorderCropping(bool on);
  void ShowPage(int index);
  // Shows the neighbouring picture of the track; false without one.
  bool GoToNeighbour(bool backwards);
  // The preview at another time inside the object (clamped to it).
  void SetPreviewTime(int32_t position);
  int32_t PreviewTime() const { return m_nPreviewTime; }
  // The object dialog's transport: PLAY plays the object on the preview from
  // the slider's position or pauses; Stop leaves the slider where playing
  // reached. While it plays, rewind, fast forward and the slider rest.
  void TogglePlay();
  void StopPlaying();
  bool IsPlaying() const { return m_Preview.IsPlaying(); }
  bool IsPlayButtonAnimated() const;
  // Rewind (1) or fast forward (3) pressed, either released (2, 4).
  void OnTransportHold(int code);
  // The other selected objects that OK may give the cleaning too.
  size_t OtherSelectedCount() const { return m_Selection.size(); }
  std::string ObjectNameTip() const;
  BOOL PreTranslateMessage(MSG* msg) override;
  CJX_Fader& PositionSlider() { return m_PositionSlider; }
  // The cleaning of the object shown before this one, copied onto it.
  void ApplyFromPrevious();
  // The colours page's actions.
  void AutoColourBalance();
  void ResetColoursPage();
  void SetRedEyeRemoval(bool on);
  void SetWhiteBalance(bool on);
  void StartRedEyeRectangles();
  void StartWhiteBalancePipette();
  // The preview's rectangle (a red-eye area) and point (the white reference).
  void OnRectangleTracked();
  void OnPointPicked();

  ProjektInfo* Movie() const { return m_pMovie; }
  PlayListEntry* Object() const { return m_pObject; }
  CVCBrightnessContrast& BrightnessPage() { return m_Brightness; }
  CVCSharpness& SharpnessPage() { return m_Sharpness; }
  CVCColors& ColoursPage() { return m_Colours; }
  CVCInterlace& InterlacePage() { return m_Interlace; }
  CVCTVCrop& TVCropPage() { return m_TVCrop; }
  // The dialog's current movie becomes another (the preview movie and back).
  void SetCurrentMovie(ProjektInfo* movie);
  // The page of a tab (null outside the tabs).
  CJXPirv_BeautyDialog* GetPage(int index);
  CCleaningPreview& Preview() { return m_Preview; }
  CTabCtrl& Tabs() { return m_Tabs; }
  vfx::CleaningValues& Values() { return m_Values; }

 protected:
  // The skin file and its folder; a test may point them elsewhere.
  const char* m_pszSkinFile = "CVideoCleaningDlg.ini";

 private:
  void SyncPageControls(int32_t id, int32_t position, bool on, int32_t source);
  void FillPresetCombos();
  void EndBypass(bool redraw);
  void UpdateNavigation();
  void SetupPositionSlider();
  // Where the object's picture lies in the preview, and the source frame.
  bool PictureInPreview(RECT* placement, SIZE* source) const;
  // A rectangle of the preview in the pixels of a source of `source`'s size,
  // the picture's quarter turns undone.
  RECT PreviewRectToSource(const RECT& shown, const RECT& placement, SIZE source) const;
  // The page that shows a column of controls (0 brightness, 1 sharpness, 2 colours).
  CJXPirv_BeautyDialog* PageOfKind(int kind);

  // Leaves the preview movie for the real movie again.
  void LeavePreviewMovie();
  void SaveRangeAndMarkers();
  void RestoreRangeAndMarkers();

  bool m_bMaster = false;
  int m_nFirstPage = 0;
  int m_nShownPage = -1;
  ProjektInfo* m_pRealMovie = nullptr;
  // The movie's range and start and end markers when the movie dialog opened.
  int32_t m_SavedRange[2] = {0, 0};
  int32_t m_SavedMarkers[2] = {-1, -1};
  bool m_bRangeSaved = false;
  // The movie's play position as the transport shows it, heard while the
  // movie dialog is open.
  events::Subscription m_PositionWatch;
  void EnableTransport(bool on);
  void EnablePlayDependants(bool on);
  // The PLAY button's icon turns while the preview plays.
  void AnimatePlayButton(bool on);
  CJX_UniButton* PlayButton() const;
  int m_nAnimationsBefore = -1;
  void ShowPreviewTimeText();
  // The hold code of rewind or fast forward (0: none held), and whether the
  // hold stepped, so that the click that ends it steps no more.
  int m_nHoldCode = 0;
  bool m_bHoldStepped = false;
  std::vector<PlayListEntry*> m_Selection;
  ProjektInfo* m_pMovie;
  PlayListEntry* m_pObject;
  ProjektInfo* m_pCheckpoint = nullptr;
  PlayListEntry* m_pPrevious = nullptr;
  CJX_Fader m_PositionSlider;
  int32_t m_nPreviewTime = 0;
  vfx::CleaningValues m_Values;
  CCleaningPreview m_Preview;
  CTabCtrl m_Tabs;
  CVCBrightnessContrast m_Brightness;
  CVCColors m_Colours;
  CVCSharpness m_Sharpness;
  CVCInterlace m_Interlace;
  CVCTVCrop m_TVCrop;
  // Above 0 while the dialog sets its controls itself.
  int m_nUpdating = 0;
};

// Opens the dialog modally for the object of the movie (nothing when either
// is missing); afterwards the movie's tracks and monitor are drawn again.
void OpenVideoCleaningDialog(ProjektInfo* movie, PlayListEntry* object);
// Opens the movie dialog on the movie's master object; Cancel puts back the
// master object's cleaning settings as they were.
// With tvScreenSize the TV screen size page shows first.
void OpenMasterCleaningDialog(ProjektInfo* movie, PlayListEntry* master, bool tvScreenSize = false);

