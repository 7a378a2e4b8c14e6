/*
 * Runs the modal cleaning dialog for one object, or in master mode for the movie's master object,
 * with its pages of sliders, preset boxes, number boxes and switches. A page turns control
 * messages into calls on the dialog; ApplyControlValue stores the position through CleaningValues,
 * and SyncPageControls then brings the effect's other controls into line and redraws the preview.
 * Changes go into the object at once, so Cancel relies on an undo checkpoint, or in master mode on
 * a copy kept by the opening function. m_nUpdating is raised while code moves controls, so that
 * the resulting notifications are not taken for the user's. The TV screen size page swaps a
 * temporary movie in for the real one, which has to be swapped back before the margins are
 * committed.
 */
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/mixer/MixerProject.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/TransportCommands.h"
#include "core/events/PositionShown.h"
#include "core/text/TimeFormat.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/tooltip/MainWindowTip.h"
#include "gui/legacy/requester/Requesters.h"
#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "model/insert/AddFile.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TabControl.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/VideoListEntry.h"
#include "videofx/kernels/ColorTables.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/pictures/PictureProjects.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/RedEye.h"
#include "videofx/videoeffectpage/SizePos.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kPageSkin = "CVCBrightnessContrast.ini";
constexpr const char* kColoursSkin = "CVCColors.ini";
constexpr const char* kMasterColoursSkin = "CVCMasterColor.ini";
constexpr int kTabTextColours = 814;
constexpr int kPlayAnimationKind = 11, kPlayAnimationMs = 500;
// The question OK asks when other pictures are selected, and its two answers.
constexpr UINT kChangeAllSelected = 4266, kChangeCurrentOnly = 4267, kAskApplyToSelection = 4268;
// Video, still pictures and sources with their own alpha.
constexpr uint32_t kCleanableKinds = vfx::kKindVideo | vfx::kKindPicture | vfx::kKindOwnAlpha;
// The hints before the red-eye rectangles and the pipette.
constexpr int kRedEyeHint1 = 5254, kRedEyeHint2 = 5255;
constexpr int kWhiteHint1 = 5252, kWhiteHint2 = 5253;
constexpr int kHintOk = 2719, kHintCancel = 1583;
// The colour table's chart: the placement of the control's picture.
constexpr SIZE kColourChartSize{71, 43};
constexpr const char* kMasterPageSkin = "CMasterBrightnessContrast.ini";
constexpr int kMasterCaption = 4952;
constexpr int kCaptionId = 5831;
constexpr int kTabTextBrightness = 813;
// The preview's place in the dialog and the tab control's, in pixels.
constexpr RECT kPreviewRect{16, 32, 336, 272};
constexpr RECT kTabsRect{340, 32, 656, 410};

// The controls that show one effect, and the page that holds them (0 the
// brightness/contrast page, 1 the sharpness page, 2 the colours page).
constexpr int kPageBrightness = 0, kPageSharpness = 1, kPageColours = 2;
// Ties one effect to its page and its four controls. A preset box may stand in several rows,
// because the sharpness and colour balance presets set more than one slider.
struct Column {
  int32_t effect;
  int page;
  int slider, combo, check, edit;
};
// Searched by effect in ColumnOfEffect and by slider id in OnPageSlider, so neither may appear in
// two rows. RFX_SHARPEN has no row: the sharpness slider is entered under RFX_BLUR, and
// StoreCleaningValue picks blur or sharpen for it.
constexpr Column kColumns[] = {
    {RFX_BRIGHTNESS, 0, CVCBrightnessContrast::kSliderBrightness, CVCBrightnessContrast::kPresetBrightness,
     CVCBrightnessContrast::kOnBrightness, CVCBrightnessContrast::kEditBrightness},
    {FX_BRIGHT_GAMMA, 0, CVCBrightnessContrast::kSliderGamma, CVCBrightnessContrast::kPresetGamma,
     CVCBrightnessContrast::kOnGamma, CVCBrightnessContrast::kEditGamma},
    {RFX_CONTRAST, 0, CVCBrightnessContrast::kSliderContrast, CVCBrightnessContrast::kPresetContrast,
     CVCBrightnessContrast::kOnContrast, CVCBrightnessContrast::kEditContrast},
    {RFX_BLUR, 1, CVCSharpness::kSliderSharpness, CVCSharpness::kPreset, CVCSharpness::kOnSharpness,
     CVCSharpness::kEditSharpness},
    {FX_SEL_BLUR, 1, CVCSharpness::kSliderThreshold, CVCSharpness::kPreset, CVCSharpness::kOnThreshold,
     CVCSharpness::kEditThreshold},
    {RFX_SATURATION, 2, CVCColors::kSliderSaturation, CVCColors::kPresetSaturation, CVCColors::kOnSaturation,
     CVCColors::kEditSaturation},
    {RFX_RED, 2, CVCColors::kSliderRed, CVCColors::kPresetRgb, CVCColors::kOnRed, CVCColors::kEditRed},
    {RFX_GREEN, 2, CVCColors::kSliderGreen, CVCColors::kPresetRgb, CVCColors::kOnGreen, CVCColors::kEditGreen},
    {RFX_BLUE, 2, CVCColors::kSliderBlue, CVCColors::kPresetRgb, CVCColors::kOnBlue, CVCColors::kEditBlue},
};
constexpr int kTabTextSharpness = 815;
constexpr int kTabTextInterlace = 816;
constexpr const char* kSharpnessSkin = "CVCSharpness.ini";
constexpr const char* kInterlaceSkin = "CVCInterlace.ini";
// A bit inside ple_Rotation, which also holds the quarter turns under PLE_ROTATION_MASK. Set and
// clear it by mask; assigning the whole field would lose the picture's rotation.
constexpr uint32_t kStateFieldInterpolation = 0x10;
constexpr int kTabTextTvScreen = 3532;
constexpr const char* kTvCropSkin = "CVCTVCrop.ini";
constexpr const char* kTestPicturePath = "Bitmaps/AntiCropping.bmp";
constexpr const char* kSamplePicturePath = "Default/AntiCroppingSample.bmp";

// The TV crop margins: the page's box, the margin's effect id and its place
// in the movie's margins (left, top, right, bottom), in the order the photo
// switch applies them.
struct MarginBox {
  int box;
  int32_t id;
  int index;
};
// The effect ids serve here as keys of the margins: the top margin goes with RFX_X_POSITION and
// the left one with RFX_Y_POSITION. Take the pairing from this table rather than from the ids'
// names, and keep IsMarginId in step with it.
constexpr MarginBox kMarginBoxes[] = {{CVCTVCrop::kBottom, RFX_HEIGHT, 3},
                                      {CVCTVCrop::kRight, RFX_WIDTH, 2},
                                      {CVCTVCrop::kTop, RFX_X_POSITION, 1},
                                      {CVCTVCrop::kLeft, RFX_Y_POSITION, 0}};

// Margins have no row in kColumns. ApplyEditValue uses this test to send their number boxes to the
// TV screen size page.
bool IsMarginId(int32_t id) {
  return id == RFX_X_POSITION || id == RFX_Y_POSITION || id == RFX_WIDTH || id == RFX_HEIGHT;
}

// Null for effects without a slider, such as the margins and the plain switches. Callers have to
// test for it.
const Column* ColumnOfEffect(int32_t effect) {
  for (const Column& c : kColumns)
    if (c.effect == effect) return &c;
  return nullptr;
}

// The leading decimal digits of a text (0 without one).
int32_t LeadingNumber(const char* text) {
  // Reading stops at the first character that is no digit: "12a" gives 12, "-5" and an empty text
  // give 0. The cap ends the loop once the value passes a million, so it stays at or below
  // 10000009 and the cast to 32 bits loses nothing, however long the text is.
  int64_t value = 0;
  // std::isdigit is undefined for negative values, which a plain char above 127 can be; hence the
  // cast.
  for (const char* p = text; *p && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    if (value > 1000000) break;
  }
  return static_cast<int32_t>(value);
}

bool IsChecked(CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

// The start of the movie's first object on its ordinary tracks (0 for none).
int32_t FirstObjectStart(ProjektInfo* movie) {
  // INT32_MAX stands for "no object found yet" and becomes 0 at the end, so an empty movie, or
  // none, starts at 0.
  int32_t first = INT32_MAX;
  // The lists end in a marker node whose mln_Succ is null. The loop therefore tests the successor
  // and not just the pointer; otherwise the marker would be read as a track.
  for (MinNode* t = movie ? movie->pi_SampleInfoList.mlh_Head : nullptr; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    MinNode* n = track->si_PlayListEntryList.mlh_Head;
    // Looks at the first object of each track and no further, which relies on a track's list being
    // in order of time. Tracks without objects are passed over by the same successor test.
    if (n && n->mln_Succ) first = std::min(first, reinterpret_cast<PlayListEntry*>(n)->ple_StartZeit);
  }
  return first == INT32_MAX ? 0 : first;
}

}  // namespace

// ------------------------------------------------------------------ preview

BEGIN_MESSAGE_MAP(CCleaningPreview, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCleaningPreview::CCleaningPreview() = default;
CCleaningPreview::~CCleaningPreview() = default;

// Draws one frame of the movie at the size of the preview's client area and keeps a pointer to it
// in m_pFrame; OnPaint puts it on the screen later. The frame lives in m_pBuffers, so the pointer
// holds until the next Render. Without a movie, a window or a client area nothing is touched and
// the answer is false.
bool CCleaningPreview::Render(ProjektInfo* movie, int32_t position) {
  if (!movie || !GetSafeHwnd()) return false;
  CRect client;
  GetClientRect(&client);
  const SIZE size{client.Width(), client.Height()};
  if (size.cx <= 0 || size.cy <= 0) return false;
  if (!m_pBuffers) m_pBuffers = std::make_unique<CGraphicBuffers>();
  // The frame lies in these buffers, which a failed check frees: until the
  // render succeeds the preview shows its black ground.
  m_pFrame = nullptr;
  if (!m_pBuffers->CheckBuffersSize(size.cx, size.cy, __FILE__, __LINE__)) return false;
  const RECT rect{0, 0, size.cx, size.cy};
  const double aspect = GetProjectAspectRatio(movie);
  // Without a usable project ratio the client's own proportions serve: a client of 320 by 240
  // gives 1.333, so the picture fills it undistorted by the window's shape.
  m_pFrame = DrawRealTimeBMPandAVIToBuffers(movie, position, nullptr, &rect, size,
                                            aspect > 0 ? aspect : static_cast<double>(size.cx) / size.cy,
                                            m_pBuffers.get(), 0);
  // No erasing of the background: OnPaint covers the whole client either way, and erasing first
  // would make the preview flicker while it plays.
  Invalidate(FALSE);
  return m_pFrame != nullptr;
}

// Rectangle drawing and point picking exclude each other, since both use the left mouse button.
// Switching one on ends the other; switching one off leaves the other as it is.
void CCleaningPreview::EnableRectangleTracker(bool on) {
  if (on) m_bPoint = false;
  m_bRectangle = on;
}

void CCleaningPreview::EnablePointPicking(bool on) {
  if (on) m_bRectangle = false;
  m_bPoint = on;
}

// Starts the timer that moves the preview forward. Positions are counted in samples, so the rate
// says how far a second reaches; a rate that is not positive becomes 44100. An end before the
// start is raised to the start, and the first tick then ends the playing.
void CCleaningPreview::StartPlaying(int32_t from, int32_t last, double samplesPerSecond) {
  if (!GetSafeHwnd()) return;
  m_nPlayFrom = m_nPlayPosition = from;
  m_nPlayLast = std::max(from, last);
  m_dPlayRate = samplesPerSecond > 0 ? samplesPerSecond : 44100.0;
  m_nPlayTicks = 0;
  m_bPlaying = true;
  SetTimer(kPlayTimer, kPlayTickMs, nullptr);
}

// Answers the position reached, which the dialog takes over as its preview time. It may be called
// when nothing plays: the timer is then left alone and the last known position comes back.
int32_t CCleaningPreview::StopPlaying() {
  if (m_bPlaying && GetSafeHwnd()) KillTimer(kPlayTimer);
  m_bPlaying = false;
  return m_nPlayPosition;
}

LRESULT CCleaningPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are read as signed values, because a mouse position can lie left of or above
  // the client area. They mean something for the mouse messages alone.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_TIMER:
      if (wParam == kPlayTimer) {
        // A WM_TIMER already in the queue still arrives after KillTimer. Without this test such a
        // late tick would move the preview after it had been stopped.
        if (!m_bPlaying) {
          KillTimer(kPlayTimer);
          return 0;
        }
        // Each tick is one tick's time on: a busy machine plays slower
        // rather than skipping what it has not shown.
        ++m_nPlayTicks;
        // Reckoned from the start with the total count of ticks, not by adding rounded steps, so
        // rounding errors do not pile up. If a tick were 40 ms at 44100 samples a second, the
        // third one would give 3 * 40 * 44100 / 1000 = 5292 samples past the start.
        const double on = static_cast<double>(m_nPlayTicks) * kPlayTickMs * m_dPlayRate / 1000.0;
        // The sum is kept in 64 bits, so that it cannot wrap round before it is compared with the
        // end.
        const int64_t next = m_nPlayFrom + static_cast<int64_t>(std::llround(on));
        const bool atEnd = next >= m_nPlayLast;
        m_nPlayPosition = atEnd ? m_nPlayLast : static_cast<int32_t>(next);
        // Stopped before the parent hears of it, so that the parent's handler already finds
        // IsPlaying false. The 1 in lParam then tells it to enable the resting controls again.
        if (atEnd) StopPlaying();
        ::SendMessage(::GetParent(GetSafeHwnd()), WM_CLEANING_PLAY_POSITION, static_cast<WPARAM>(m_nPlayPosition),
                      atEnd ? 1 : 0);
        return 0;
      }
      break;
    case WM_DESTROY:
      StopPlaying();
      break;
    case WM_NCHITTEST:
      // The preview takes the place of a static: it takes the mouse itself.
      return HTCLIENT;
    case WM_LBUTTONDOWN:
      if (m_bRectangle) {
        // The tracker is made at the first press in rectangle mode and kept for later ones.
        if (!m_pTracker) m_pTracker = std::make_unique<CQuadrangleTracker>(this);
        if (m_pTracker->TrackRubberBand(this, p.x, p.y, FALSE, nullptr, nullptr)) {
          CQuadrangle drawn;
          m_pTracker->GetPoints(&drawn);
          // What was tracked is a quadrangle; its upright bounding box is kept, because the
          // red-eye areas are plain rectangles. The parent fetches it with GetTrackedRect when the
          // message arrives.
          m_rcTracked = drawn.BoundingRect();
          m_pTracker->SetVisible(FALSE);
          ::SendMessage(::GetParent(GetSafeHwnd()), WM_CLEANING_RECTANGLE_DRAWN, 0, 0);
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      // The point counts where the button is released. The parent reads it with GetPickedPoint and
      // ends the picking itself.
      if (m_bPoint) {
        m_ptPicked = p;
        ::SendMessage(::GetParent(GetSafeHwnd()), WM_CLEANING_POINT_PICKED, 0, 0);
        return 0;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CCleaningPreview::OnPaint() {
  // The paint DC is needed even when there is no frame: its construction validates the update
  // region, and without that Windows would send WM_PAINT again and again.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!m_pFrame) {
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    return;
  }
  // Stretches the whole frame onto the client. Render draws at the client's size, so this scales
  // only when the window has changed size since.
  StretchDIBits(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height(), 0, 0, m_pFrame->biWidth,
                m_pFrame->biHeight, GetLpbiPixels(m_pFrame), reinterpret_cast<BITMAPINFO*>(m_pFrame),
                DIB_RGB_COLORS, SRCCOPY);
}

// --------------------------------------------------------------------- page

IMPLEMENT_DYNAMIC(CVCBrightnessContrast, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CVCBrightnessContrast, CJXPirv_BeautyDialog)
ON_MESSAGE(WM_VSCROLL, OnSlider)
ON_MESSAGE(WM_HSCROLL, OnSlider)
END_MESSAGE_MAP()

CVCBrightnessContrast::CVCBrightnessContrast(CVideoCleaningDlg* dialog, bool master)
    : CJXPirv_BeautyDialog(master ? kMasterIDD : IDD, nullptr), m_bMaster(master), m_pDialog(dialog) {}
CVCBrightnessContrast::~CVCBrightnessContrast() = default;

// Enters the controls by name, loads the skin and sets the ranges last; the other pages keep the
// same order.
BOOL CVCBrightnessContrast::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_IE_SLIDER_BRIGHTNESS", kSliderBrightness, &m_Brightness, nullptr);
  AddControlEntry("IDC_IE_SLIDER_BRIGHTGAMMA", kSliderGamma, &m_Gamma, nullptr);
  AddControlEntry("IDC_IE_SLIDER_CONTRAST", kSliderContrast, &m_Contrast, nullptr);
  AddControlEntry("IDC_IE_ED_BRIGHTNESS", kEditBrightness, &m_BrightnessEdit, nullptr);
  AddControlEntry("IDC_IE_ED_BRIGHTGAMMA", kEditGamma, &m_GammaEdit, nullptr);
  AddControlEntry("IDC_IE_ED_CONTRAST", kEditContrast, &m_ContrastEdit, nullptr);
  const std::pair<const char*, int> named[] = {
      {"IDC_IE_PRESET_BRIGHTNESS", kPresetBrightness}, {"IDC_IE_PRESET_BRIGHTGAMMA", kPresetGamma},
      {"IDC_IE_PRESET_CONTRAST", kPresetContrast},     {"IDC_ON_BRIGHTNESS", kOnBrightness},
      {"IDC_ON_BRIGHTGAMMA", kOnGamma},                {"IDC_ON_CONTRAST", kOnContrast},
      {"IDC_AUTO_EXPOSURE", kAutoExposure},
      {"IDC_AUTO_COLOR", kAutoColour},                 {"IDC_IE_RST_BRIGHTCONTRAST", kReset},
      {"IDC_AUTO_CONTRAST", kAutoGammaContrast}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  // The colour space switch is entered for the master page alone. ResetBrightnessPage and
  // UpdatePagesFromObject test m_bMaster for the same reason.
  if (m_bMaster) {
    AddControlEntry("IDC_ON_YUV_COMPUTING", kColourSpace, nullptr, nullptr);
  }
  LoadDialogSkin(m_bMaster ? kMasterPageSkin : kPageSkin, false, kSkinFolder);
  for (CJX_Fader* fader : {&m_Brightness, &m_Gamma, &m_Contrast}) {
    // 50 is the neutral middle for these sliders: an effect set to it counts as off.
    fader->SetRange(0, 100, 50);
    fader->SetValueEx(50, false, true);
  }
  return TRUE;
}

// Handles WM_VSCROLL and WM_HSCROLL alike, so the direction in which a slider runs does not
// matter. For both messages lParam holds the window of the control that moved.
LRESULT CVCBrightnessContrast::OnSlider(WPARAM, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  // The test for a window comes first because lParam is null when a window's own scroll bar sends
  // the message; a slider that was not created would otherwise match it.
  for (CJX_Fader* fader : {&m_Brightness, &m_Gamma, &m_Contrast})
    if (fader->GetSafeHwnd() && fader->GetSafeHwnd() == from && m_pDialog)
      m_pDialog->OnPageSlider(fader->GetDlgCtrlID(), fader->GetValue());
  return 0;
}

// Routes the page's controls to the dialog and keeps no effect logic of its own. Once an id is
// known the answer is TRUE for any notification code, so that the base class does not see, say,
// the focus messages of the number boxes.
BOOL CVCBrightnessContrast::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_pDialog) {
    switch (id) {
      case kPresetBrightness:
        // The effects are given in the order of the preset's packed bytes: the lowest byte is the
        // brightness position, the next one goes to FX_GAMMA_TYPE. -1 marks a place without an
        // effect.
        if (code == CBN_SELCHANGE) m_pDialog->ApplyPreset(id, RFX_BRIGHTNESS, FX_GAMMA_TYPE, -1);
        return TRUE;
      case kPresetContrast:
        if (code == CBN_SELCHANGE) m_pDialog->ApplyPreset(id, RFX_CONTRAST, -1, -1);
        return TRUE;
      case kPresetGamma:
        if (code == CBN_SELCHANGE) m_pDialog->ApplyPreset(id, FX_BRIGHT_GAMMA, FX_GAMMA_TYPE, -1);
        return TRUE;
      case kEditBrightness:
        // Each number box has its own slot in m_EditPosition for the value taken last: 0
        // brightness, 1 gamma, 2 contrast. UpdatePagesFromObject fills the slots in the same
        // order.
        if (code == EN_CHANGE) m_pDialog->ApplyEditValue(id, RFX_BRIGHTNESS, &m_EditPosition[0]);
        return TRUE;
      case kEditGamma:
        if (code == EN_CHANGE) m_pDialog->ApplyEditValue(id, FX_BRIGHT_GAMMA, &m_EditPosition[1]);
        return TRUE;
      case kEditContrast:
        if (code == EN_CHANGE) m_pDialog->ApplyEditValue(id, RFX_CONTRAST, &m_EditPosition[2]);
        return TRUE;
      case kOnBrightness:
      case kOnGamma:
      case kOnContrast:
        if (code == BN_CLICKED) {
          const int32_t effect = id == kOnBrightness ? RFX_BRIGHTNESS : id == kOnGamma ? FX_BRIGHT_GAMMA : RFX_CONTRAST;
          m_pDialog->SetCleaningEffectActive(IsChecked(this, id), effect);
        }
        return TRUE;
      case kAutoExposure:
        // The box's own check mark is not read. The dialog turns its remembered flag over and sets
        // the box from that, which also lets it clear the other automatic switch.
        if (code == BN_CLICKED) m_pDialog->AutoExposure();
        return TRUE;
      case kAutoColour:
        if (code == BN_CLICKED) m_pDialog->AutoColour();
        return TRUE;
      case kAutoGammaContrast:
        if (code == BN_CLICKED) m_pDialog->AutoGammaContrast();
        return TRUE;
      case kReset:
        if (code == BN_CLICKED) m_pDialog->ResetBrightnessPage();
        return TRUE;
      case kColourSpace:
        // The source of 0 has no effect here, because ApplyControlValue returns for this id before
        // it looks at any page control.
        if (code == BN_CLICKED) m_pDialog->ApplyControlValue(FX_COLOR_COMPRESSION, IsChecked(this, id) ? 1 : 0, 0);
        return TRUE;
      default:
        break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ colours page

IMPLEMENT_DYNAMIC(CVCColors, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CVCColors, CJXPirv_BeautyDialog)
ON_MESSAGE(WM_VSCROLL, OnSlider)
ON_MESSAGE(WM_HSCROLL, OnSlider)
ON_MESSAGE(JXFTC_VALUE_CHANGED, OnColourTable)
END_MESSAGE_MAP()

CVCColors::CVCColors(CVideoCleaningDlg* dialog, bool master)
    : CJXPirv_BeautyDialog(master ? kMasterIDD : IDD, nullptr), m_bMaster(master), m_pDialog(dialog) {}
CVCColors::~CVCColors() = default;

// Enters the controls, loads the skin, sets the sliders to their middle and builds the colour
// table over its placeholder. When the skin cannot be loaded it stops there, without ranges and
// without a colour table; users of m_ColourTable therefore test for its window.
BOOL CVCColors::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_IE_SLIDER_SATURATION", kSliderSaturation, &m_Saturation, nullptr);
  AddControlEntry("IDC_IE_SLIDER_RED", kSliderRed, &m_Red, nullptr);
  AddControlEntry("IDC_IE_SLIDER_GREEN", kSliderGreen, &m_Green, nullptr);
  AddControlEntry("IDC_IE_SLIDER_BLUE", kSliderBlue, &m_Blue, nullptr);
  AddControlEntry("IDC_IE_ED_SATURATION", kEditSaturation, &m_SaturationEdit, nullptr);
  AddControlEntry("IDC_IE_ED_RED", kEditRed, &m_RedEdit, nullptr);
  AddControlEntry("IDC_IE_ED_GREEN", kEditGreen, &m_GreenEdit, nullptr);
  AddControlEntry("IDC_IE_ED_BLUE", kEditBlue, &m_BlueEdit, nullptr);
  const std::pair<const char*, int> named[] = {
      {"IDC_IE_PRESET_SATURATION", kPresetSaturation}, {"IDC_IE_PRESET_RGB", kPresetRgb},
      {"IDC_ON_SATURATION", kOnSaturation},           {"IDC_ON_RED", kOnRed},
      {"IDC_ON_GREEN", kOnGreen},                     {"IDC_ON_BLUE", kOnBlue},
      {"IDC_AUTO_COLORS", kAuto},                     {"IDC_IE_RST_COLORS", kReset},
      {"IDC_FARBTON_ACTIVE", kHue},                   {"IDC_ON_REDEYE_CORRECTION", kRedEye},
      {"IDC_ON_WHITE_BALANCE", kWhiteBalance},        {"IDC_REDEYE_RECTANCLE", kRedEyeRectangle},
      {"IDC_WHITEBALANCE_PIPETTE", kPipette},         {"IDC_PRESET_TEXT1", 4795},
      {"IDC_PRESET_TEXT2", 4796},                     {"IDC_FARBTAFEL", kColourTablePlace}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(m_bMaster ? kMasterColoursSkin : kColoursSkin, false, kSkinFolder)) return FALSE;
  // AutoColourBalance needs a frame from the object's own source, and the master page does not
  // offer it.
  if (m_bMaster)
    if (CWnd* automatic = GetDlgItem(kAuto)) automatic->ShowWindow(SW_HIDE);
  for (CJX_Fader* fader : {&m_Saturation, &m_Red, &m_Green, &m_Blue}) {
    fader->SetRange(0, 100, 50);
    fader->SetValueEx(50, false, true);
  }
  // The colour table in place of its placeholder: a chart of the hues
  // around grey, u across and v upwards.
  if (CWnd* place = GetDlgItem(kColourTablePlace)) {
    RECT r{};
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    place->ShowWindow(SW_HIDE);
    m_pChart = std::make_unique<CJX_DIB>();
    m_pChart->Create(kColourChartSize.cx, kColourChartSize.cy, 24, 0);
    for (int y = 0; y < kColourChartSize.cy; ++y)
      for (int x = 0; x < kColourChartSize.cx; ++x) {
        // Both axes run from -128 to 128 over the chart's 71 by 43 pixels. x = 0 gives u = -128
        // and x = 35 gives 0; y = 0 gives v = 128 and y = 21 gives 0. The pixel in the middle is
        // therefore plain grey.
        const double u = (x * 2.0 / (kColourChartSize.cx - 1) - 1.0) * 128.0;
        const double v = (1.0 - y * 2.0 / (kColourChartSize.cy - 1)) * 128.0;
        // Kept off the full channel range: a pure magenta would read as a colour key.
        auto clamp = [](double c) { return static_cast<BYTE>(std::clamp(c, 16.0, 239.0)); };
        BYTE* px = m_pChart->GetLine(y) + 3 * x;
        // Converts u and v to blue, green and red, in the byte order of a 24-bit DIB, at a fixed
        // brightness of 128. In the top left corner u = -128 and v = 128 give -98.8, 80.6 and
        // 307.5, which the clamp turns into 16, 80 and 239.
        px[0] = clamp(128 + 1.772 * u);
        px[1] = clamp(128 - 0.344 * u - 0.714 * v);
        px[2] = clamp(128 + 1.402 * v);
      }
    CJXFarbTafelTemplate t;
    t.dwOptions = JXFTC_OPTION_CREATE | JXFTC_OPTION_INIT;
    t.rcWindow = RECT{r.left, r.top, r.left + kColourChartSize.cx, r.top + kColourChartSize.cy};
    t.dwStyle = 0x50000120;
    // The template takes a bare pointer to the chart. m_pChart owns the bitmap, so it stays alive
    // after this function returns.
    t.pBackgroundDib = m_pChart.get();
    t.rcPlacement = RECT{0, 0, kColourChartSize.cx, kColourChartSize.cy};
    t.dwFlags = JXFTC_FLAG_BITMAPSIZE;
    if (m_ColourTable.ApplyControlTemplate(this, kColourTableId, &t)) {
      // Both axes run from -255 to 255 around 0. ApplyColourTablePoint and the way back in
      // UpdatePagesFromObject work in these units, so a change of range has to reach all three.
      m_ColourTable.SetRangeX(-255, 255, 0);
      m_ColourTable.SetRangeY(-255, 255, 0);
      m_ColourTable.SetValues(0, 0);
    }
  }
  return TRUE;
}

LRESULT CVCColors::OnSlider(WPARAM, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  for (CJX_Fader* fader : {&m_Saturation, &m_Red, &m_Green, &m_Blue})
    if (fader->GetSafeHwnd() && fader->GetSafeHwnd() == from && m_pDialog)
      m_pDialog->OnPageSlider(fader->GetDlgCtrlID(), fader->GetValue());
  return 0;
}

LRESULT CVCColors::OnColourTable(WPARAM wParam, LPARAM) {
  // wParam carries the control that sent the message; one from a different control is ignored.
  if (!m_pDialog || reinterpret_cast<CJX_FarbTafelCtrl*>(wParam) != &m_ColourTable) return 0;
  int u = 0, v = 0;
  m_ColourTable.GetValues(&u, &v);
  ApplyColourTablePoint(u, v);
  return 0;
}

// Turns a point of the colour table into the stored hue correction: its direction becomes the
// angle, its distance from the centre the level. It is called for the user's moves and, with 0, 0,
// by ResetColoursPage.
void CVCColors::ApplyColourTablePoint(int u, int v) {
  PlayListEntry* object = m_pDialog ? m_pDialog->Object() : nullptr;
  if (!object) return;
  const double pi = std::acos(-1.0);
  // The level is the distance times 128: the point 3, 4 lies 5 away and gives 640.
  const int32_t level = static_cast<int32_t>(std::trunc(std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v) * 128));
  // u is the first argument of atan2, so angle 0 points along positive v, and half a turn is
  // 32768. The point 255, 0 gives a quarter turn, 16384. UpdatePagesFromObject undoes this with
  // the sine for u and the cosine for v; the two must stay in step.
  object->ple_EffectValues[RFX_CLRCORR_ANGLE] = static_cast<int32_t>(std::trunc(std::atan2(u, v) * 32768 / pi));
  object->ple_EffectValues[RFX_CLRCORR_LEVEL] = level;
  // Near the centre there is no hue to correct.
  m_Hue = level > 256;
  m_pDialog->SetCleaningEffectActive(m_Hue, RFX_CLRCORR_LEVEL);
  CheckDlgButton(kHue, m_Hue ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CVCColors::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_pDialog) {
    switch (id) {
      case kPresetSaturation:
        if (code == CBN_SELCHANGE) m_pDialog->ApplyPreset(id, RFX_SATURATION, -1, -1);
        return TRUE;
      case kPresetRgb:
        if (code == CBN_SELCHANGE) m_pDialog->ApplyPreset(id, RFX_RED, RFX_GREEN, RFX_BLUE);
        return TRUE;
      case kEditSaturation: case kEditRed: case kEditGreen: case kEditBlue:
        if (code == EN_CHANGE) {
          // The index is the distance from the first id, so the four box ids have to be
          // consecutive and in the order saturation, red, green, blue. The same holds for the four
          // switches below and for the slots of m_EditPosition.
          const int i = id - kEditSaturation;
          static const int32_t effects[4] = {RFX_SATURATION, RFX_RED, RFX_GREEN, RFX_BLUE};
          m_pDialog->ApplyEditValue(id, effects[i], &m_EditPosition[i]);
        }
        return TRUE;
      case kOnSaturation: case kOnRed: case kOnGreen: case kOnBlue:
        if (code == BN_CLICKED) {
          static const int32_t effects[4] = {RFX_SATURATION, RFX_RED, RFX_GREEN, RFX_BLUE};
          m_pDialog->SetCleaningEffectActive(IsChecked(this, id), effects[id - kOnSaturation]);
        }
        return TRUE;
      case kHue:
        if (code == BN_CLICKED) {
          // This box changes the switch alone. The stored angle and level stay, so checking it
          // again brings back the same hue.
          m_Hue = IsChecked(this, id);
          m_pDialog->SetCleaningEffectActive(m_Hue, RFX_CLRCORR_LEVEL);
        }
        return TRUE;
      case kRedEye:
        if (code == BN_CLICKED) m_pDialog->SetRedEyeRemoval(IsChecked(this, id));
        return TRUE;
      case kWhiteBalance:
        if (code == BN_CLICKED) m_pDialog->SetWhiteBalance(IsChecked(this, id));
        return TRUE;
      case kRedEyeRectangle:
        if (code == BN_CLICKED) m_pDialog->StartRedEyeRectangles();
        return TRUE;
      case kPipette:
        if (code == BN_CLICKED) m_pDialog->StartWhiteBalancePipette();
        return TRUE;
      case kReset:
        if (code == BN_CLICKED) m_pDialog->ResetColoursPage();
        return TRUE;
      case kAuto:
        if (code == BN_CLICKED) m_pDialog->AutoColourBalance();
        return TRUE;
      default:
        break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// ----------------------------------------------------------- separators

void CCleaningSeparators::Register(CJXPirv_BeautyDialog& page) {
  // Belongs before LoadDialogSkin, with DrawWhereTheSkinHasNone after it: the second step finds
  // out from the members which lines the skin has given a window.
  page.AddControlEntry("IDC_HSEPERATOR1", kIds[0], &m_Lines[0], nullptr);
  page.AddControlEntry("IDC_HSEPERATOR2", kIds[1], &m_Lines[1], nullptr);
}

// Takes over the template's own separator for each line that still has no window once the skin is
// loaded. A line the skin made, or one the template lacks, is left alone.
void CCleaningSeparators::DrawWhereTheSkinHasNone(CJXPirv_BeautyDialog& page) {
  for (int i = 0; i < 2; ++i) {
    CJX_ColorFrame& line = m_Lines[i];
    if (line.GetSafeHwnd() || !::GetDlgItem(page.m_hWnd, kIds[i])) continue;
    if (!line.SubclassDlgItem(static_cast<UINT>(kIds[i]), &page)) continue;
    line.SetFrameFlags(JXCOLF_FLG_SIMPLE | JXCOLF_FLG_NOCAPTION);
    line.SetColor(0, ::GetSysColor(COLOR_BTNHIGHLIGHT), false);
    RECT r{};
    line.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The rectangle has been mapped from the screen to the page, since SetWindowPos expects the
    // parent's coordinates for a child. Place and width are kept; the height becomes one pixel.
    line.SetWindowPos(nullptr, r.left, r.top, r.right - r.left, 1, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---------------------------------------------------------- sharpness page

IMPLEMENT_DYNAMIC(CVCSharpness, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CVCSharpness, CJXPirv_BeautyDialog)
ON_MESSAGE(WM_VSCROLL, OnSlider)
ON_MESSAGE(WM_HSCROLL, OnSlider)
END_MESSAGE_MAP()

CVCSharpness::CVCSharpness(CVideoCleaningDlg* dialog) : CJXPirv_BeautyDialog(IDD, nullptr), m_pDialog(dialog) {}
CVCSharpness::~CVCSharpness() = default;

// Sets up the page with both sliders at one end. The neutral position is 50, so an object without
// sharpening still makes UpdatePagesFromObject move the sliders, and that move fills the number
// boxes and the preset box, which the general loop there leaves out for this page.
BOOL CVCSharpness::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_IE_SLIDER_SHARPNESS", kSliderSharpness, &m_Sharpness, nullptr);
  AddControlEntry("IDC_IE_SLIDER_SHARP_THRESH", kSliderThreshold, &m_Threshold, nullptr);
  AddControlEntry("IDC_IE_ED_SHARPNESS", kEditSharpness, &m_SharpnessEdit, nullptr);
  AddControlEntry("IDC_IE_ED_SHARP_THRESH", kEditThreshold, &m_ThresholdEdit, nullptr);
  const std::pair<const char*, int> named[] = {
      {"IDC_IE_PRESET_SHARPNESS", kPreset},    {"IDC_IE_ON_SHARPNESS", kOnSharpness},
      {"IDC_IE_ON_SHARP_THRESH", kOnThreshold}, {"IDC_IE_RST_SHARPNESS", kReset},
      {"IDC_STATIC_PRESET", 4784},             {"IDC_STATIC_THRESHOLD_TEXT", 4786},
      {"IDC_STATIC_ONLY_FACES", 4787},         {"IDC_STATIC_ALL", 4788},
      {"IDC_STATIC_ONLY_EDGES", 4785}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  m_Separators.Register(*this);
  LoadDialogSkin(kSharpnessSkin, false, kSkinFolder);
  m_Separators.DrawWhereTheSkinHasNone(*this);
  for (CJX_Fader* fader : {&m_Sharpness, &m_Threshold}) {
    fader->SetRange(0, 100, 50);
    fader->SetValueEx(0, false, true);
  }
  return TRUE;
}

LRESULT CVCSharpness::OnSlider(WPARAM, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  for (CJX_Fader* fader : {&m_Sharpness, &m_Threshold})
    if (fader->GetSafeHwnd() && fader->GetSafeHwnd() == from && m_pDialog)
      m_pDialog->OnPageSlider(fader->GetDlgCtrlID(), fader->GetValue());
  return 0;
}

BOOL CVCSharpness::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_pDialog) {
    switch (id) {
      case kOnSharpness:
        if (code == BN_CLICKED) {
          // The slider's side chooses blur or sharpening; at the middle
          // there is nothing to switch.
          const int position = m_Sharpness.GetValue();
          if (position < 50) m_pDialog->SetCleaningEffectActive(IsChecked(this, id), RFX_BLUR);
          if (position > 50) m_pDialog->SetCleaningEffectActive(IsChecked(this, id), RFX_SHARPEN);
        }
        return TRUE;
      case kOnThreshold:
        if (code == BN_CLICKED) m_pDialog->SetCleaningEffectActive(IsChecked(this, id), FX_SEL_BLUR);
        return TRUE;
      case kEditSharpness:
        // RFX_BLUR stands for the sharpness slider's column here, for values on either side of the
        // middle.
        if (code == EN_CHANGE) m_pDialog->ApplyEditValue(id, RFX_BLUR, &m_EditPosition[0]);
        return TRUE;
      case kEditThreshold:
        if (code == EN_CHANGE) m_pDialog->ApplyEditValue(id, FX_SEL_BLUR, &m_EditPosition[1]);
        return TRUE;
      case kPreset:
        if (code == CBN_SELCHANGE) m_pDialog->ApplyPreset(id, RFX_BLUR, FX_SEL_BLUR, -1);
        return TRUE;
      case kReset:
        if (code == BN_CLICKED)
          for (CJX_Fader* fader : {&m_Sharpness, &m_Threshold}) {
            // SetValueEx only moves the knob as far as this code relies on it. The explicit call
            // does what the user's move would: it ends a bypass, stores 50 and brings the other
            // controls into line.
            fader->SetValueEx(50, false, true);
            m_pDialog->OnPageSlider(fader->GetDlgCtrlID(), 50);
          }
        return TRUE;
      default:
        break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// --------------------------------------------------------- de-interlace page

IMPLEMENT_DYNAMIC(CVCInterlace, CJXPirv_BeautyDialog)

CVCInterlace::CVCInterlace(CVideoCleaningDlg* dialog) : CJXPirv_BeautyDialog(IDD, nullptr), m_pDialog(dialog) {}
CVCInterlace::~CVCInterlace() = default;

BOOL CVCInterlace::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  const std::pair<const char*, int> named[] = {
      {"IDC_ANTI_INTERLACE", kInterpolation}, {"IDC_POST_ANTI_INTERLACE", kAntiFlicker},
      {"IDC_ANTI_CROPPING", kBorderCropping}, {"IDC_STATIC_TEXT1", 4797},
      {"IDC_STATIC_TEXT2", 4798},             {"IDC_STATIC_TEXT3", 4799},
      {"IDC_STATIC_TEXT4", 4800},             {"IDC_STATIC_TEXT5", 4801}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  m_Separators.Register(*this);
  LoadDialogSkin(kInterlaceSkin, false, kSkinFolder);
  m_Separators.DrawWhereTheSkinHasNone(*this);
  return TRUE;
}

BOOL CVCInterlace::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (m_pDialog && HIWORD(wParam) == BN_CLICKED) {
    if (id == kInterpolation || id == kAntiFlicker) {
      // Both boxes are read whichever was clicked, because SetInterlaceOptions sets both options
      // in one go; the one not clicked is passed on as it stands.
      m_pDialog->SetInterlaceOptions(IsChecked(this, kInterpolation), IsChecked(this, kAntiFlicker));
      return TRUE;
    }
    if (id == kBorderCropping) {
      m_pDialog->SetBorderCropping(IsChecked(this, kBorderCropping));
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// ------------------------------------------------------- TV screen size page

IMPLEMENT_DYNAMIC(CVCTVCrop, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CVCTVCrop, CJXPirv_BeautyDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVCTVCrop::CVCTVCrop(CVideoCleaningDlg* dialog) : CJXPirv_BeautyDialog(IDD, nullptr), m_pDialog(dialog) {}
CVCTVCrop::~CVCTVCrop() = default;

// Has to be called before Create: OnInitDialog fills the margins and the photo switch from this
// movie and falls back to its defaults without one.
void CVCTVCrop::SetMovieAndObject(ProjektInfo* movie, PlayListEntry* object) {
  m_pMovie = movie;
  m_pObject = object;
}

BOOL CVCTVCrop::OnInitDialog() {
  // The test picture; one that cannot be loaded is not painted.
  char path[MAX_PATH] = {};
  if (GetPathInProgramFolder(path, kTestPicturePath, sizeof path) > 0) {
    m_pTestPicture = std::make_unique<CJX_DIB>();
    // An empty pointer is the sign for OnEraseBkgnd to paint no test picture.
    if (!m_pTestPicture->LoadBmp(path)) m_pTestPicture.reset();
  }
  CJXPirv_BeautyDialog::OnInitDialog();
  const std::pair<const char*, int> named[] = {
      {"IDC_MASTER_PREVIEW_TVCROPPING", kShowFrame}, {"IDC_MASTER_RENDER_TVCROPPING", kPhotos},
      {"IDC_MASTER_RESET_TVCROP", kReset},           {"IDC_MASTER_TVCROPPING_TOP", kTop},
      {"IDC_MASTER_TVCROPPING_LEFT", kLeft},         {"IDC_MASTER_TVCROPPING_RIGHT", kRight},
      {"IDC_MASTER_TVCROPPING_BOTTOM", kBottom},     {"IDC_STATIC_TEXT1", 4797},
      {"IDC_STATIC_TEXT2", 4798},                    {"IDC_STATIC_TEXT3", 4799},
      {"IDC_STATIC_TEXT4", 4800},                    {"IDC_STATIC_TEXT5", 4801},
      {"IDC_STATIC_TEXT6", 4802},                    {"IDC_STATIC_TEXT7", 4803}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  m_Separators.Register(*this);
  if (!LoadDialogSkin(kTvCropSkin, false, kSkinFolder)) return FALSE;
  m_Separators.DrawWhereTheSkinHasNone(*this);
  // Two characters are as many as the user can type, so a typed margin cannot exceed 99 percent.
  // The limit applies to typing, not to text set by code.
  for (const MarginBox& m : kMarginBoxes)
    if (CWnd* box = GetDlgItem(m.box)) box->SendMessage(EM_LIMITTEXT, 2, 0);
  m_bPhotos = m_pMovie && m_pMovie->pi_AntiCropping != 0;
  m_bShowFrame = InitialSettings.antiCroppingShowFrame != 0;
  // Kept for Cancel: OnShowFrame writes the program setting at once, and OnCancel puts this value
  // back.
  m_bShowFrameAtOpen = m_bShowFrame;
  // Without a movie the margins show 10 percent, the same value OnReset uses.
  for (const MarginBox& m : kMarginBoxes)
    m_Margin[m.index] = std::to_string(m_pMovie ? m_pMovie->pi_AntiCroppingPercent[m.index] : 10);
  WriteControls();
  return TRUE;
}

// Brings the members up to date with the controls. Without a window it changes nothing, so the
// values read last remain usable after the page is gone.
void CVCTVCrop::ReadControls() {
  if (!GetSafeHwnd()) return;
  m_bShowFrame = IsDlgButtonChecked(kShowFrame) == BST_CHECKED;
  m_bPhotos = IsDlgButtonChecked(kPhotos) == BST_CHECKED;
  for (const MarginBox& m : kMarginBoxes) {
    CString text;
    GetDlgItemText(m.box, text);
    m_Margin[m.index] = std::string(text).substr(0, 2);
  }
}

// Setting the text of a single-line edit control makes it send EN_CHANGE, which OnCommand passes
// to ApplyEditValue. Unless the dialog is updating, writing the boxes thus also stores the margins
// in the dialog's current movie, so that movie has to be the right one beforehand.
void CVCTVCrop::WriteControls() {
  if (!GetSafeHwnd()) return;
  CheckDlgButton(kShowFrame, m_bShowFrame ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kPhotos, m_bPhotos ? BST_CHECKED : BST_UNCHECKED);
  for (const MarginBox& m : kMarginBoxes) SetDlgItemText(m.box, m_Margin[m.index].c_str());
}

// Works from the texts kept in m_Margin, not from the boxes, so ReadControls must have run after
// the last typing. An empty text gives 0 and "7x" gives 7; anything larger than 99 is cut to 99.
void CVCTVCrop::TypedMargins(int32_t margins[4]) const {
  for (int i = 0; i < 4; ++i) margins[i] = std::min<int32_t>(LeadingNumber(m_Margin[i].c_str()), 99);
}

// Builds a temporary movie in the real one's format, makes it the dialog's current movie and fills
// it with a sample picture. It answers false, changing nothing, when a preview movie is already
// open or no movie can be made. LeavePreviewMovie is the way back.
bool CVCTVCrop::OpenPreviewProject() {
  if (!m_pDialog || m_pPreview) return false;
  ProjektInfo* real = m_pDialog->Movie();
  if (!real) return false;
  ProjektInfo* preview = CreateProjektLikeActive(kPreviewName);
  if (!preview) return false;
  m_pPreview = preview;
  // Resolution, aspect ratio and frame rate come from the real movie, so that the margins show in
  // the proportions they will have there.
  preview->pi_Res[0] = real->pi_Res[0];
  preview->pi_Res[1] = real->pi_Res[1];
  preview->pi_AspectRatio = real->pi_AspectRatio;
  preview->pi_FrameRate = real->pi_FrameRate;
  // Done before WriteControls below, whose edit notifications store margins in the current movie;
  // they then go to the preview movie and not to the real one.
  m_pDialog->SetCurrentMovie(preview);
  // The sample picture shows the frame's edges; without it the preview
  // stays empty and the margins are still edited.
  char path[MAX_PATH] = {};
  if (GetPathInProgramFolder(path, kSamplePicturePath, sizeof path) > 0) {
    if (PlayListEntry* sample = AddFileToArrangement(path, nullptr, 0, 0, preview, 2, true, 0,
                                                     ADD_FROM_EXPLORER | ADD_QUIET | ADD_NO_EXPLORER_MARK, 1)) {
      if (const PlayListEntry* from = m_pDialog->Object()) {
        // Copies the master object's flag words, among them which effects are active. The effect
        // values of the sample are not touched.
        sample->ple_VideoMixFlags = from->ple_VideoMixFlags;
        sample->ple_VideoMixFlags2 = from->ple_VideoMixFlags2;
        sample->ple_VideoWarpFlags = from->ple_VideoWarpFlags;
        sample->ple_RFXActive = from->ple_RFXActive;
        sample->ple_GraphicFlags3 = from->ple_GraphicFlags3;
      }
    }
  }
  preview->pi_AntiCropping = real->pi_AntiCropping;
  // Of what this reads, the frame switch is what lasts: the photo switch and the margins are set
  // again below from the real movie.
  ReadControls();
  m_bPhotos = real->pi_AntiCropping != 0;
  // The mixer follows the shown movie. LeavePreviewMovie points it back before the preview movie
  // is closed.
  SetMixerProject(preview);
  m_pMovie = preview;
  // The movie's margins, or the last ones of the program settings.
  const int32_t* from = real->pi_AntiCroppingPercent;
  // Four zeros count as "not set yet" and bring in the program settings. A movie with 0, 0, 0, 5
  // keeps its own margins.
  if (!from[0] && !from[1] && !from[2] && !from[3]) from = InitialSettings.antiCroppingPercent;
  for (int i = 0; i < 4; ++i) {
    preview->pi_AntiCroppingPercent[i] = from[i];
    m_Margin[i] = std::to_string(from[i]);
  }
  DecProjektChangeCount(preview);
  WriteControls();
  return true;
}

// Saves what the boxes show, forgets the preview movie and closes it. The caller must have
// switched the dialog and the mixer back to the real movie first, because the movie they would
// still point to goes away here.
void CVCTVCrop::ClosePreviewProject() {
  ReadControls();
  ProjektInfo* preview = m_pPreview;
  // Cleared before the closing starts, so that PreviewMovie no longer hands out a movie that is
  // being closed.
  m_pPreview = nullptr;
  if (m_pDialog) m_pMovie = m_pDialog->RealMovie();
  if (!preview) return;
  // With a change count of zero the throwaway movie goes as an unmodified one.
  SetProjektChangeCount(preview, 0);
  shell::CloseOrDeleteProjekt(preview);
  shell::CloseAllProjekts();
}

BOOL CVCTVCrop::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_pDialog) {
    if (code == BN_CLICKED && id == kShowFrame) {
      OnShowFrame();
      return TRUE;
    }
    if (code == BN_CLICKED && id == kPhotos) {
      OnPhotos();
      return TRUE;
    }
    if (code == BN_CLICKED && id == kReset) {
      OnReset();
      return TRUE;
    }
    for (const MarginBox& m : kMarginBoxes)
      if (id == m.box && code == EN_CHANGE) {
        // A fresh -1 for each change matches no typed number, so every change in a margin box is
        // stored. The other pages keep the last value between changes and skip repeats.
        int32_t remembered = -1;
        m_pDialog->ApplyEditValue(m.box, m.id, &remembered);
        return TRUE;
      }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void CVCTVCrop::OnShowFrame() {
  ReadControls();
  m_bShowFrame = IsDlgButtonChecked(kShowFrame) == BST_CHECKED;
  // Goes straight into the program settings and not into the movie, so the undo checkpoint does
  // not cover it.
  InitialSettings.antiCroppingShowFrame = m_bShowFrame ? 1 : 0;
  m_pDialog->RedrawPreview();
}

void CVCTVCrop::OnPhotos() {
  if (!m_pObject) return;
  ReadControls();
  // While this page shows, m_pMovie is the preview movie. The real one gets the switch from
  // CommitTVCrop.
  if (m_pMovie) m_pMovie->pi_AntiCropping = m_bPhotos ? 1 : 0;
  if (m_bPhotos) {
    // Each margin again, unless it equals the one applied just before.
    int32_t remembered = 0;
    for (const MarginBox& m : kMarginBoxes) m_pDialog->ApplyEditValue(m.box, m.id, &remembered);
  }
  m_pDialog->RedrawPreview();
}

void CVCTVCrop::OnReset() {
  ReadControls();
  m_bShowFrame = m_bPhotos = false;
  for (std::string& margin : m_Margin) margin = "10";
  // The boxes have to be written before the two calls below, because both begin by reading the
  // controls and would otherwise bring back the old margins and switches.
  WriteControls();
  OnShowFrame();
  OnPhotos();
  m_pDialog->RedrawPreview();
}

// Paints the test picture as part of the background, stretched into the place of its control. The
// skin's own background is drawn first, since it would cover the picture otherwise.
BOOL CVCTVCrop::OnEraseBkgnd(CDC* dc) {
  const BOOL result = CJXPirv_BeautyDialog::OnEraseBkgnd(dc);
  CWnd* place = GetDlgItem(kTestPicture);
  if (dc && place && m_pTestPicture && !m_pTestPicture->IsEmpty()) {
    RECT r{};
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    m_pTestPicture->DrawStretched(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0,
                                  m_pTestPicture->GetWidth(), m_pTestPicture->GetHeight(), SRCCOPY);
  }
  return result;
}

// ------------------------------------------------------------------- dialog

IMPLEMENT_DYNAMIC(CVideoCleaningDlg, CJXPirv_BeautyDialog)

CVideoCleaningDlg::CVideoCleaningDlg(ProjektInfo* movie, PlayListEntry* object, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent),
      m_pMovie(movie),
      m_pObject(object),
      m_Brightness(this),
      m_Colours(this),
      m_Sharpness(this),
      m_Interlace(this),
      m_TVCrop(this) {
  // m_pMovie changes while the TV screen size page shows its preview movie; m_pRealMovie keeps the
  // movie the dialog was opened for. Comparing the two is how the other methods tell which one is
  // showing.
  m_pRealMovie = movie;
  m_Values.object = object;
  m_Values.movie = movie;
}

// Opens the dialog on the master object when mode is kMasterMode; the brightness and colours pages
// then use their master templates. With another mode it behaves like the constructor above.
CVideoCleaningDlg::CVideoCleaningDlg(ProjektInfo* movie, PlayListEntry* master, CWnd* parent, int mode)
    : CJXPirv_BeautyDialog(IDD, parent),
      m_bMaster(mode == kMasterMode),
      m_pMovie(movie),
      m_pObject(master),
      m_Brightness(this, mode == kMasterMode),
      m_Colours(this, mode == kMasterMode),
      m_Sharpness(this),
      m_Interlace(this),
      m_TVCrop(this) {
  m_pRealMovie = movie;
  m_Values.object = master;
  m_Values.movie = movie;
}

CVideoCleaningDlg::~CVideoCleaningDlg() = default;

// Builds the dialog in an order later steps depend on: what Cancel and closing need is kept first,
// then come the skin, the preview, the pages and the preset texts, and the object's values last.
// UpdatePagesFromObject needs created pages and filled preset boxes.
BOOL CVideoCleaningDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!m_pMovie || !m_pObject) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  // The checkpoint is the movie as it is now: a movie without an undo step
  // gets one first. The movie dialog's caller keeps what Cancel puts back.
  if (!m_bMaster) {
    if (!GetCurrentUndoProjekt(m_pMovie)) CreateUndoProjekt(m_pMovie);
    m_pCheckpoint = OpenUndoCheckpoint(m_pMovie);
  } else {
    SaveRangeAndMarkers();
  }
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDC_OBJECT_NAME", kObjectName, nullptr, nullptr);
  AddControlEntry("IDC_IE_BYPASS_ALL", kBypass, nullptr, nullptr);
  AddControlEntry("IDC_IE_APPLYTOALL", kApplyToAll, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_PREVIOUS", kPrevious, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_NEXT", kNext, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_APPLY_PREVIOUS", kApplyFromPrevious, nullptr, nullptr);
  AddControlEntry("IDC_IE_POS_SLIDER", kPositionSlider, &m_PositionSlider, nullptr);
  AddControlEntry("IDC_BUTTON_HOME", kHome, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_RW", kStepBack, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_FF", kStepForward, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_PLAY", kPlay, nullptr, nullptr);
  AddControlEntry("IDC_BUTTON_STOP", kStop, nullptr, nullptr);
  AddControlEntry("IDC_TIME_DISPLAY", kTimeDisplay, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  if (!LoadDialogSkin(m_pszSkinFile, false, kSkinFolder)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);

  m_Preview.SubclassDlgItem(kPreview, this);
  {
    // The preview in the movie's proportions, from the place's top left.
    const double aspect = GetProjectAspectRatio(m_pMovie);
    // A ratio outside 0.1 to 10 is not trusted to give a usable window, and the full place is
    // taken instead. A 16:9 movie in the place of 320 by 240 gets 320 by 180, starting at the same
    // top left corner.
    const RECT fitted = aspect >= 0.1 && aspect <= 10
                            ? FitRectToAspectRatio(kPreviewRect, aspect, FIT_INSIDE | FIT_LEFT | FIT_TOP)
                            : kPreviewRect;
    m_Preview.MoveWindow(&fitted);
  }
  m_Tabs.SubclassDlgItem(kTabs, this);
  m_Tabs.MoveWindow(&kTabsRect);
  // The order of the tabs has to match GetPage, because ShowPage takes the tab's number as the
  // page's index. The fourth tab is the de-interlace page or, in master mode, the TV screen size
  // page.
  int tab = 0;
  m_Tabs.InsertItem(tab++, GetResStringOrDefault(kTabTextBrightness, "Brightness/Contrast"));
  m_Tabs.InsertItem(tab++, GetResStringOrDefault(kTabTextColours, "Color"));
  m_Tabs.InsertItem(tab++, GetResStringOrDefault(kTabTextSharpness, "Sharpness"));
  if (!m_bMaster) m_Tabs.InsertItem(tab++, GetResStringOrDefault(kTabTextInterlace, "De-Interlace"));
  if (m_bMaster) m_Tabs.InsertItem(tab++, GetResStringOrDefault(kTabTextTvScreen, "TV screen size"));
  // The pages are children of the tab control. The de-interlace page is not created in master
  // mode, nor the TV screen size page outside it, so code that reaches either one tests for its
  // window.
  m_Brightness.Create(m_bMaster ? CVCBrightnessContrast::kMasterIDD : CVCBrightnessContrast::IDD, &m_Tabs);
  m_Colours.Create(m_bMaster ? CVCColors::kMasterIDD : CVCColors::IDD, &m_Tabs);
  m_Sharpness.Create(CVCSharpness::IDD, &m_Tabs);
  if (!m_bMaster) m_Interlace.Create(CVCInterlace::IDD, &m_Tabs);
  if (m_bMaster) {
    m_TVCrop.SetMovieAndObject(m_pMovie, m_pObject);
    m_TVCrop.Create(CVCTVCrop::IDD, &m_Tabs);
  }
  RECT area{};
  m_Tabs.GetClientRect(&area);
  // Turns the control's client area into the area left below the tabs.
  m_Tabs.AdjustRect(FALSE, &area);
  // Each page fills the area below the tab row, so that its frame runs along
  // the tab control's own edge rather than ending above it.
  for (int i = 0; i < 4; ++i)
    if (CJXPirv_BeautyDialog* page = GetPage(i); page && page->GetSafeHwnd())
      page->SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_NOZORDER);
  ShowPage(0);
  FillPresetCombos();

  SetDlgItemText(kObjectName, m_pObject->ple_Name);
  if (m_bMaster) {
    // "Master effects: <movie>"; no object name, no "Apply to all".
    // The active movie's name, shortened to 25 characters.
    std::string caption = GetResStringOrDefault(kMasterCaption, "Master effects");
    const ProjektInfo* active = shell::GetActiveProjektOr(m_pMovie);
    if (active && active->pi_FileName[0])
      caption += std::string(": ") + std::string(AbbreviatePath(active->pi_FileName, 25, false));
    SetWindowText(caption.c_str());
    SetDlgItemText(kCaptionId, caption.c_str());
    // The movie dialog shows the movie's first frame and has no steps.
    for (int id : {kObjectName, kApplyToAll, kPrevious, kNext, kApplyFromPrevious})
      if (CWnd* control = GetDlgItem(id)) {
        control->ShowWindow(SW_HIDE);
        // Disabled as well as hidden, since a control that is merely hidden can still be reached
        // by its keyboard shortcut.
        control->EnableWindow(FALSE);
      }
    // OK takes the place beside Cancel that "Apply to all" left.
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (ok && cancel) {
      RECT o{}, c{};
      ok->GetWindowRect(&o);
      cancel->GetWindowRect(&c);
      ScreenToClient(&o);
      ScreenToClient(&c);
      // Moves OK so that its right edge meets Cancel's left edge, with its size unchanged: with
      // Cancel at 500 and OK 80 wide, OK starts at 420.
      ok->MoveWindow(c.left - (o.right - o.left), o.top, o.right - o.left, o.bottom - o.top);
    }
  }
  if (!m_bMaster) {
    // The other selected pictures, which OK may give the same cleaning.
    m_Selection.clear();
    for (MinNode* t = m_pMovie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ)
      for (MinNode* n = reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList.mlh_Head; n && n->mln_Succ;
           n = n->mln_Succ) {
        auto* o = reinterpret_cast<PlayListEntry*>(n);
        if (o != m_pObject && (o->ple_Flags & PLE_SELECTED) && (vfx::SourceKind(o) & kCleanableKinds))
          m_Selection.push_back(o);
      }
    EnableToolTips(TRUE);
    // The PLAY button's icon turns while the preview plays.
    m_nAnimationsBefore = EnableUniButtonAnimations(TRUE);
    if (CJX_UniButton* play = PlayButton()) play->SetAnimation(kPlayAnimationKind, kPlayAnimationMs, 0, 5, true);
  } else {
    // The slider and the time display follow the movie's play position
    // until the dialog closes.
    m_PositionWatch = events::OnPositionShown().Subscribe([this](const PositionShown& shown) {
      // Positions of other movies are ignored, and so are the real movie's while the preview movie
      // shows; the slider then belongs to that one.
      if (shown.project == m_pRealMovie && m_pMovie == m_pRealMovie) ShowMoviePosition(shown.position);
    });
  }
  // Set before SetupPositionSlider, which in object mode places the knob at this time.
  m_nPreviewTime = m_bMaster ? std::max(0, GetFirstObjectStartTime(m_pMovie)) : m_pObject->ple_StartZeit;
  SetupPositionSlider();
  ShowPreviewTimeText();
  UpdatePagesFromObject();
  UpdateNavigation();
  // Comes after the slider and the pages are ready, because opening the TV screen size page
  // switches to the preview movie and sets the slider up again.
  if (m_bMaster && m_nFirstPage != 0) ShowPage(m_nFirstPage);
  CenterWindow();
  return TRUE;
}

// Keeps the movie's range and markers, then stretches both over the whole movie while the master
// dialog is open. m_bRangeSaved stops a second call from saving the stretched values as if they
// were the user's. An empty movie is saved too, but its range is left alone.
void CVideoCleaningDlg::SaveRangeAndMarkers() {
  if (!m_pMovie || m_bRangeSaved) return;
  m_SavedRange[0] = m_pMovie->pi_RangeInfo.ri_Left;
  m_SavedRange[1] = m_pMovie->pi_RangeInfo.ri_Right;
  m_SavedMarkers[0] = GetStartMarkerPos(m_pMovie);
  m_SavedMarkers[1] = GetEndMarkerPos(m_pMovie);
  m_bRangeSaved = true;
  // The preview range: the whole movie, from its first object to the end of its last.
  const int32_t first = GetFirstObjectStartTime(m_pMovie);
  const int32_t end = GetEndOfLastObject(m_pMovie, true);
  if (first < end) {
    SetStartAndEndMarkers(m_pMovie, first, end);
    m_pMovie->pi_RangeInfo.ri_Left = first;
    m_pMovie->pi_RangeInfo.ri_Right = end;
  }
}

// Runs from OK, from Cancel and again from WM_DESTROY. The flag is cleared at the start, so the
// first call does the work and later ones do nothing.
void CVideoCleaningDlg::RestoreRangeAndMarkers() {
  if (!m_bRangeSaved || !m_pRealMovie) return;
  m_bRangeSaved = false;
  // A saved pair is set again if it has a start and an end beyond it. The range is written after
  // the markers, so it ends up with exactly the saved values even if setting the markers touches
  // it.
  if (m_SavedMarkers[0] >= 0 && m_SavedMarkers[1] > m_SavedMarkers[0])
    SetStartAndEndMarkers(m_pRealMovie, m_SavedMarkers[0], m_SavedMarkers[1]);
  m_pRealMovie->pi_RangeInfo.ri_Left = m_SavedRange[0];
  m_pRealMovie->pi_RangeInfo.ri_Right = m_SavedRange[1];
}

// Spreads the slider's range evenly over the movie: its minimum is time 0, its maximum the last
// sample, end - 1. With a range of 0 to 1000 and an end of 501, position 500 gives 500 * 500 /
// 1000 = 250. The product is formed in double because two sample counts multiplied would overflow
// 32 bits. An empty range or movie gives 0.
int32_t CVideoCleaningDlg::SliderPositionToMovieTime(int32_t position) const {
  const int32_t minimum = m_PositionSlider.GetMinimum(), maximum = m_PositionSlider.GetMaximum();
  const int32_t end = m_pRealMovie ? GetEndOfLastObject(m_pRealMovie, true) : 0;
  if (maximum <= minimum || end <= 1) return 0;
  const double time = static_cast<double>(position - minimum) * (end - 1) / (maximum - minimum);
  return std::clamp<int32_t>(static_cast<int32_t>(std::llround(time)), 0, end - 1);
}

// The way back from SliderPositionToMovieTime for the knob, plus the time text and the preview. It
// is reached from the play position event and from the dialog's own controls.
void CVideoCleaningDlg::ShowMoviePosition(int32_t time) {
  if (!m_bMaster || !m_pRealMovie) return;
  const int32_t end = GetEndOfLastObject(m_pRealMovie, true);
  const int32_t minimum = m_PositionSlider.GetSafeHwnd() ? m_PositionSlider.GetMinimum() : 0;
  const int32_t maximum = m_PositionSlider.GetSafeHwnd() ? m_PositionSlider.GetMaximum() : 0;
  if (m_pMovie == m_pRealMovie && m_PositionSlider.GetSafeHwnd() && end > 1 && maximum > minimum) {
    const int32_t at = minimum + static_cast<int32_t>(std::llround(static_cast<double>(time) * (maximum - minimum) / (end - 1)));
    // The raised count tells WindowProc that this move is not the user's; otherwise it would send
    // the position back to the transport.
    ++m_nUpdating;
    m_PositionSlider.SetValueEx(std::clamp(at, minimum, maximum), false, true);
    --m_nUpdating;
  }
  const ProjectTimeInfo info = GetProjektTimeInfo(m_pRealMovie);
  int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
  PositionToHMSF(&info, std::max(0, time), &hours, &minutes, &seconds, &frames);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(seconds), static_cast<int>(frames));
  SetDlgItemText(kTimeDisplay, text);
  // One step often arrives twice, from the handler that made it and from the position event. The
  // second finds the time unchanged and saves a rendering.
  if (m_pMovie == m_pRealMovie && m_nPreviewTime != time) {
    m_nPreviewTime = time;
    RedrawPreview();
  }
}

// Used in master mode as the TV screen size page comes and goes: the transport drives the real
// movie, which that page does not show.
void CVideoCleaningDlg::EnableTransport(bool on) {
  for (int id : {kHome, kStepBack, kStop, kPlay, kStepForward, kPositionSlider})
    if (CWnd* control = GetDlgItem(id)) {
      control->EnableWindow(on);
      control->Invalidate();
    }
}

// The dialog and its value logic must change movies together, because StoreCleaningValue writes
// the margins into the movie held by m_Values.
void CVideoCleaningDlg::SetCurrentMovie(ProjektInfo* movie) {
  m_pMovie = movie;
  m_Values.movie = movie;
}

// Does nothing without a preview movie, so it can be called on any way out of the dialog. Dialog
// and mixer turn to the real movie first; ClosePreviewProject then deletes one that neither uses
// any longer.
void CVideoCleaningDlg::LeavePreviewMovie() {
  if (!m_TVCrop.PreviewMovie()) return;
  SetCurrentMovie(m_pRealMovie);
  SetMixerProject(m_pRealMovie);
  m_TVCrop.ClosePreviewProject();
}

// Writes the typed margins into the real movie and the program settings. It belongs after
// LeavePreviewMovie, whose closing step reads the boxes that TypedMargins goes by.
void CVideoCleaningDlg::CommitTVCrop() {
  ProjektInfo* movie = m_pRealMovie;
  SetCurrentMovie(movie);
  SetMixerProject(movie);
  if (!movie) return;
  int32_t margins[4] = {};
  m_TVCrop.TypedMargins(margins);
  const int32_t photos = m_TVCrop.m_bPhotos ? 1 : 0;
  // Compared before the movie is written, since afterwards there would be no difference to see. A
  // switch value other than 0 counts as 1.
  bool changed = photos != (movie->pi_AntiCropping != 0 ? 1 : 0);
  for (int i = 0; i < 4; ++i) changed = changed || margins[i] != movie->pi_AntiCroppingPercent[i];
  InitialSettings.antiCroppingShowFrame = m_TVCrop.m_bShowFrame ? 1 : 0;
  movie->pi_AntiCropping = photos;
  for (int i = 0; i < 4; ++i) {
    movie->pi_AntiCroppingPercent[i] = margins[i];
    // The settings remember these margins for the next movie that has none of its own;
    // OpenPreviewProject falls back to them.
    InitialSettings.antiCroppingPercent[i] = margins[i];
  }
  // Pictures and videos keep inside the margins; pictures drawn with other
  // margins are drawn again.
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* n = track->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
      auto* object = reinterpret_cast<PlayListEntry*>(n);
      const uint32_t kind = vfx::SourceKind(object);
      if (kind == vfx::kKindPicture) {
        SFXSetActive(object, RFX_ANTI_CROPPING);
        // Drawing pictures again is the costly part, so it happens only when a margin or the photo
        // switch has changed. Videos below are marked in any case.
        if (changed) {
          FlushPictureObjectCache(object, 4);
          object->ple_Flags |= PLE_CHANGED;
        }
      } else if (kind == vfx::kKindVideo) {
        SFXSetActive(object, RFX_ANTI_CROPPING);
        object->ple_Flags |= PLE_CHANGED;
      }
    }
  }
}

// Gives the slider its range for the movie or the object now showing. It must run again whenever
// that changes, as it does after GoToNeighbour and when the TV screen size page opens or closes.
void CVideoCleaningDlg::SetupPositionSlider() {
  if (m_bMaster && m_pObject && m_PositionSlider.GetSafeHwnd()) {
    // The movie's range; on the TV screen size page the master object's first position.
    int32_t first = m_pObject->ple_StartZeit, last = first + 1;
    if (m_pMovie == m_pRealMovie) {
      first = std::max(0, GetFirstObjectStartTime(m_pMovie));
      // At least one unit longer than the start, so the range is not empty even for an empty
      // movie.
      last = std::max(first + 1, GetEndOfLastObject(m_pMovie, true));
    }
    ++m_nUpdating;
    m_PositionSlider.SetRange(first, last, first);
    m_PositionSlider.SetValueEx(first, false, true);
    --m_nUpdating;
    // first is the slider's minimum, which SliderPositionToMovieTime maps to time 0; the movie is
    // therefore shown from its beginning.
    ShowMoviePosition(SliderPositionToMovieTime(first));
    return;
  }
  if (m_bMaster || !m_pObject || !m_PositionSlider.GetSafeHwnd()) return;
  // ple_EndZeit is the first position after the object, so the last one inside is one less: an
  // object from 1000 to 2000 ends at 1999. The maximum keeps an object without length from giving
  // an end before its start.
  const int32_t last = std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1);
  ++m_nUpdating;
  m_PositionSlider.SetRange(m_pObject->ple_StartZeit, last, m_pObject->ple_StartZeit);
  m_PositionSlider.SetValueEx(m_nPreviewTime, false, true);
  --m_nUpdating;
}

// The one way to move the preview in object mode; the slider, the steps, holding a button and
// playing all come through here. The time is held inside the object, so callers may add or
// subtract freely. The slider is moved only when it shows something else.
void CVideoCleaningDlg::SetPreviewTime(int32_t position) {
  if (!m_pObject || m_bMaster) return;
  const int32_t last = std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1);
  m_nPreviewTime = std::clamp(position, m_pObject->ple_StartZeit, last);
  if (m_PositionSlider.GetSafeHwnd() && m_PositionSlider.GetValue() != m_nPreviewTime) {
    ++m_nUpdating;
    m_PositionSlider.SetValueEx(m_nPreviewTime, false, true);
    --m_nUpdating;
  }
  ShowPreviewTimeText();
  RedrawPreview();
}

void CVideoCleaningDlg::ShowPreviewTimeText() {
  if (!m_pMovie || m_bMaster) return;
  const ProjectTimeInfo info = GetProjektTimeInfo(m_pMovie);
  int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
  PositionToHMSF(&info, std::max(0, m_nPreviewTime), &hours, &minutes, &seconds, &frames);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(seconds), static_cast<int>(frames));
  SetDlgItemText(kTimeDisplay, text);
}

// Called with false when playing starts and with true when it ends. PLAY, STOP and HOME are not in
// the list, because they are the ways to end the playing.
void CVideoCleaningDlg::EnablePlayDependants(bool on) {
  for (int id : {kStepBack, kStepForward, kPositionSlider})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  // Whatever rests while the preview plays, the PLAY button turns.
  AnimatePlayButton(!on);
}

CJX_UniButton* CVideoCleaningDlg::PlayButton() const {
  CWnd* item = GetSafeHwnd() ? GetDlgItem(kPlay) : nullptr;
  // GetDlgItem can answer a temporary CWnd that knows nothing of the real class.
  // FromHandlePermanent finds the object attached to the window, so the cast works; the result is
  // null when the button is of another class.
  return item ? dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item->GetSafeHwnd())) : nullptr;
}

// Acts only on a change of state, so repeated calls neither restart a running animation nor stop
// one that is at rest.
void CVideoCleaningDlg::AnimatePlayButton(bool on) {
  CJX_UniButton* play = PlayButton();
  if (!play) return;
  if (on && !play->IsAnimationRunning()) play->StartAnimation(true);
  if (!on && play->IsAnimationRunning()) play->StopAnimation();
}

bool CVideoCleaningDlg::IsPlayButtonAnimated() const {
  CJX_UniButton* play = PlayButton();
  return play && play->IsAnimationRunning();
}

// Starts playing from the shown position, or stops if it is already playing. The preview's timer
// then reports each position through WM_CLEANING_PLAY_POSITION.
void CVideoCleaningDlg::TogglePlay() {
  if (!m_pObject || m_bMaster) return;
  if (m_Preview.IsPlaying()) {
    StopPlaying();
    return;
  }
  const int32_t last = std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1);
  // At the end, playing starts again from the object's start.
  if (m_nPreviewTime >= last) SetPreviewTime(m_pObject->ple_StartZeit);
  // A bypass is ended first, so that what plays is the cleaned picture; the box has to be cleared
  // to match.
  if (m_Values.bypassOn) {
    m_Values.SetBypass(false);
    CheckDlgButton(kBypass, BST_UNCHECKED);
  }
  m_Preview.StartPlaying(m_nPreviewTime, last, m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 44100.0);
  EnablePlayDependants(false);
}

// Also safe to call when nothing plays: it then just enables the controls, and so other methods
// call it without asking first. When something did play, the position reached becomes the preview
// time.
void CVideoCleaningDlg::StopPlaying() {
  if (m_Preview.IsPlaying()) SetPreviewTime(m_Preview.StopPlaying());
  EnablePlayDependants(true);
}

// The codes come in pairs from PreTranslateMessage: 1 and 2 are rewind pressed and released, 3 and
// 4 the same for fast forward. Pressing starts the timer whose ticks do the stepping in
// WindowProc; releasing ends it.
void CVideoCleaningDlg::OnTransportHold(int code) {
  if (!m_pObject || code < 1 || code > 4) return;
  // The movie dialog winds the main transport, only while the real movie shows.
  if (m_bMaster && m_pMovie != m_pRealMovie) return;
  if (code == 1 || code == 3) {
    if (!m_bMaster) StopPlaying();
    m_nHoldCode = code;
    m_bHoldStepped = false;
    SetTimer(kHoldTimer, kHoldTickMs, nullptr);
    return;
  }
  // m_bHoldStepped is left standing on release. The button's click arrives after this, and
  // OnCommand needs the flag to tell a hold from a plain click.
  KillTimer(kHoldTimer);
  m_nHoldCode = 0;
}

// A button reports a finished click but not that it is being held, so the mouse messages are
// looked at before the button gets them. They are passed on afterwards, and the ordinary click
// still works.
BOOL CVideoCleaningDlg::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
    // Rewind and fast forward act while they are held.
    for (const auto& [id, down] : {std::pair<int, int>{kStepBack, 1}, std::pair<int, int>{kStepForward, 3}}) {
      CWnd* button = GetDlgItem(id);
      if (button && msg->hwnd == button->GetSafeHwnd() && button->IsWindowEnabled())
        OnTransportHold(msg->message == WM_LBUTTONDOWN ? down : down + 1);
    }
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

std::string CVideoCleaningDlg::ObjectNameTip() const {
  if (!m_pObject) return {};
  // The name field may be filled to its last byte without a terminating zero; strnlen keeps the
  // reading inside it.
  std::string name(m_pObject->ple_Name, strnlen(m_pObject->ple_Name, sizeof m_pObject->ple_Name));
  // The field may have cut a long name short.
  if (name.size() >= kLongNameLength) name += "...";
  return name;
}

void CVideoCleaningDlg::UpdateNavigation() {
  if (m_bMaster) return;
  for (const auto& [id, backwards] : {std::pair<int, bool>{kPrevious, true}, std::pair<int, bool>{kNext, false}})
    if (CWnd* button = GetDlgItem(id))
      button->EnableWindow(m_pObject && GetNeighbourObjectOfKind(m_pObject, KIND_VISUAL, backwards) != nullptr);
  // There is no previous object until GoToNeighbour has left one.
  if (CWnd* button = GetDlgItem(kApplyFromPrevious)) button->EnableWindow(m_pPrevious != nullptr);
}

// Moves the dialog to the next or previous visual object. Changes made to the object left behind
// stay in the movie and are covered by the same checkpoint, so Cancel takes those back too. False
// means there was no neighbour and nothing has changed.
bool CVideoCleaningDlg::GoToNeighbour(bool backwards) {
  PlayListEntry* neighbour = m_pObject && !m_bMaster ? GetNeighbourObjectOfKind(m_pObject, KIND_VISUAL, backwards) : nullptr;
  if (!neighbour) return false;
  StopPlaying();
  // The object left keeps its cleaning as it shows, bypass or not.
  if (m_Values.bypassOn) m_Values.SetBypass(false);
  m_pObject->ple_Flags |= PLE_CHANGED;
  m_pPrevious = m_pObject;
  m_pObject = neighbour;
  m_Values.object = neighbour;
  // Time and object are set before SetupPositionSlider, which takes the range from the one and the
  // knob's place from the other.
  m_nPreviewTime = neighbour->ple_StartZeit;
  SetupPositionSlider();
  SetDlgItemText(kObjectName, neighbour->ple_Name);
  UpdatePagesFromObject();
  UpdateNavigation();
  return true;
}

void CVideoCleaningDlg::ApplyFromPrevious() {
  if (!m_pObject || !m_pPrevious) return;
  vfx::CopyCleaningSettings(m_pObject, m_pPrevious);
  m_pObject->ple_Flags |= PLE_CHANGED;
  UpdatePagesFromObject();
}

// Adds the texts row by row. CB_ADDSTRING appends, so the rows of one box must stand in the table
// in the order of their item numbers; ApplyPreset looks the value up by the number of the chosen
// item. The box is searched on the brightness page, then colours, then sharpness.
void CVideoCleaningDlg::FillPresetCombos() {
  ++m_nUpdating;
  for (const vfx::CleaningPresetRow& row : vfx::kCleaningPresetTable) {
    CWnd* combo = m_Brightness.GetDlgItem(row.combo);
    if (!combo && m_Colours.GetSafeHwnd()) combo = m_Colours.GetDlgItem(row.combo);
    if (!combo) combo = m_Sharpness.GetDlgItem(row.combo);
    if (!combo) continue;
    const std::string text = GetResStringOrDefault(row.stringId, "");
    combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  --m_nUpdating;
}

// Renders what the dialog now stands for. In object mode a time outside the object gives way to
// its start, so the preview does not show a neighbour.
void CVideoCleaningDlg::RedrawPreview() {
  if (!m_pObject) return;
  // The time chosen inside the object; the object's start while the
  // dialog opens or after another object came.
  const bool inside = m_nPreviewTime >= m_pObject->ple_StartZeit && m_nPreviewTime < m_pObject->ple_EndZeit;
  if (m_bMaster) {
    // The movie at its play position; the preview movie at its start.
    m_Preview.Render(m_pMovie, m_pMovie == m_pRealMovie ? m_nPreviewTime : FirstObjectStart(m_pMovie));
    return;
  }
  m_Preview.Render(m_pMovie, inside ? m_nPreviewTime : m_pObject->ple_StartZeit);
}

// Ends a running bypass and clears its box. Callers that redraw anyway pass false and save one
// rendering.
void CVideoCleaningDlg::EndBypass(bool redraw) {
  if (!m_Values.EndBypass()) return;
  CheckDlgButton(kBypass, BST_UNCHECKED);
  if (redraw) RedrawPreview();
}

// Brings an effect's slider, preset box, number box and switch to position p, except for the
// control the change came from; rewriting a number box while the user types would disturb the
// typing. Effects without a column have nothing to match and are not redrawn here.
void CVideoCleaningDlg::SyncPageControls(int32_t id, int32_t p, bool on, int32_t source) {
  const Column* column = ColumnOfEffect(id);
  if (!column) return;
  CWnd* page = PageOfKind(column->page);
  if (!page || !page->GetSafeHwnd()) return;
  ++m_nUpdating;
  if (source != kSlider)
    if (auto* fader = dynamic_cast<CJX_Fader*>(page->GetDlgItem(column->slider))) fader->SetValueEx(p, false, true);
  // The packed value is read from the sliders, which is why the slider is set first. Sharpness 30
  // with threshold 70 gives 30 + 70 * 256 = 17950, and three colours at 50 give 3289650. If no row
  // of the table matches, item 0 is chosen.
  if (source != kPresetBox && column->combo != vfx::kPresetSelectiveBrightness) {
    // The sharpness presets hold both sliders' positions.
    // The colour balance presets hold all three.
    const int32_t packed = column->combo == vfx::kPresetSharpness
                               ? m_Sharpness.m_Sharpness.GetValue() + (m_Sharpness.m_Threshold.GetValue() << 8)
                           : column->combo == vfx::kPresetColourBalance
                               ? m_Colours.m_Red.GetValue() + (m_Colours.m_Green.GetValue() << 8) +
                                     (m_Colours.m_Blue.GetValue() << 16)
                               : p;
    page->SendDlgItemMessage(column->combo, CB_SETCURSEL, vfx::SelectMatchingPreset(column->combo, packed), 0);
  }
  if (source != kEditBox) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
    page->SetDlgItemText(column->edit, text);
  }
  page->CheckDlgButton(column->check, on ? BST_CHECKED : BST_UNCHECKED);
  --m_nUpdating;
  RedrawPreview();
}

// The one path by which a position from a slider, preset, number box or program step gets into the
// object. Whether the effect is on follows from the position: a slider effect at 50 goes off, a
// switch is off at 0. source names the control that SyncPageControls should leave alone.
void CVideoCleaningDlg::ApplyControlValue(int32_t id, int32_t position, int32_t source) {
  if (!m_pObject) return;
  const bool on = vfx::CleaningEffectOnAt(id, position);
  m_Values.StoreCleaningValue(position, id, on);
  switch (id) {
    // These ids have no column and are not redrawn here, so that a caller can set several of them
    // and redraw once.
    case FX_GAMMA_TYPE: case FX_COLOR_COMPRESSION: case FX_RED_EYE_FILTER: case FX_COLOR_RED_AUTO_EXPOSURE:
    case FX_COLOR_GREEN_AUTO_COLOR: case FX_COLOR_BLUE_AUTO_COLOR: case FX_WHITE_BALANCE:
      return;
    case RFX_X_POSITION: case RFX_Y_POSITION: case RFX_WIDTH: case RFX_HEIGHT:
      RedrawPreview();
      return;
    default:
      SyncPageControls(id, position, on, source);
  }
}

// Changes an effect's switch and leaves its value. The check box is the caller's affair.
void CVideoCleaningDlg::SetCleaningEffectActive(bool on, int32_t id) {
  if (!m_pObject) return;
  // The bypass has to end first. Ending it later would put back the remembered switches and undo
  // the one set here.
  EndBypass(false);
  if (on)
    SFXSetActive(m_pObject, id);
  else
    SFXSetPassive(m_pObject, id);
  RedrawPreview();
}

// Unpacks the chosen preset and applies one byte to each effect given, lowest byte first. A packed
// value of 4595250 is 50, 30 and 70 for the first, second and third effect. Effects passed as -1
// are skipped.
void CVideoCleaningDlg::ApplyPreset(int combo, int32_t first, int32_t second, int32_t third) {
  if (!m_pObject || m_nUpdating) return;
  CWnd* page = m_Brightness.GetDlgItem(combo)                         ? static_cast<CWnd*>(&m_Brightness)
               : m_Colours.GetSafeHwnd() && m_Colours.GetDlgItem(combo) ? static_cast<CWnd*>(&m_Colours)
                                                                        : &m_Sharpness;
  const int item = static_cast<int>(page->SendDlgItemMessage(combo, CB_GETCURSEL, 0, 0));
  const int32_t packed = vfx::GetCleaningPresetValue(combo, item);
  // Covers the "User defined" item as well as one the table does not know: the sliders stay where
  // they are.
  if (packed < 0) return;
  ApplyControlValue(first, packed & 0xFF, kPresetBox);
  if (second > 0) ApplyControlValue(second, (packed >> 8) & 0xFF, kPresetBox);
  if (third > 0) ApplyControlValue(third, (packed >> 16) & 0xFF, kPresetBox);
}

// Takes a typed number as a position. remembered holds the last one accepted; it lets a repeated
// notification be dropped and gives the text to fall back on. An emptied box counts as 0.
void CVideoCleaningDlg::ApplyEditValue(int edit, int32_t id, int32_t* remembered) {
  if (!m_pObject || m_nUpdating || !remembered) return;
  // The number boxes of different pages share ids: the effect tells the page.
  const Column* column = ColumnOfEffect(id);
  CWnd* page = column ? PageOfKind(column->page) : IsMarginId(id) ? &m_TVCrop : nullptr;
  if (!page || !page->GetSafeHwnd()) return;
  char text[32] = {};
  page->GetDlgItemText(edit, text, sizeof text);
  const int32_t value = LeadingNumber(text);
  // With 40 accepted before, typing 400 puts 40 back into the box. The raised count keeps that
  // rewriting from coming back here as a new entry.
  if (value > 100) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(*remembered));
    ++m_nUpdating;
    page->SetDlgItemText(edit, text);
    --m_nUpdating;
    return;
  }
  if (value == *remembered) return;
  *remembered = value;
  ApplyControlValue(id, value, kEditBox);
}

// index is the number of the tab, and null comes back outside 0 to 3. It is not the page number
// used in kColumns: the colours page is tab 1 but kPageColours is 2. Use PageOfKind for those.
CJXPirv_BeautyDialog* CVideoCleaningDlg::GetPage(int index) {
  // The movie dialog has no de-interlace page; its last is the TV screen size page.
  CJXPirv_BeautyDialog* const normal[] = {&m_Brightness, &m_Colours, &m_Sharpness, &m_Interlace};
  CJXPirv_BeautyDialog* const master[] = {&m_Brightness, &m_Colours, &m_Sharpness, &m_TVCrop};
  if (index < 0 || index > 3) return nullptr;
  return m_bMaster ? master[index] : normal[index];
}

CJXPirv_BeautyDialog* CVideoCleaningDlg::PageOfKind(int kind) {
  switch (kind) {
    case kPageBrightness: return &m_Brightness;
    case kPageSharpness: return &m_Sharpness;
    case kPageColours: return &m_Colours;
    default: return nullptr;
  }
}

// Shows one page and hides the others. In master mode it also carries the change between the real
// movie and the preview movie, so the order of the steps matters: an old preview is left and
// committed before the new page is set up, and the slider follows once the current movie is
// settled.
void CVideoCleaningDlg::ShowPage(int index) {
  // A page change ends the preview's picking.
  m_Preview.EnableRectangleTracker(false);
  m_Preview.EnablePointPicking(false);
  // The movie dialog's TV screen size page works on the preview movie; leaving
  // it commits the margins to the real movie.
  const bool switching = m_bMaster && index != m_nShownPage;
  if (switching && (index == kTvScreenPage || m_nShownPage == kTvScreenPage))
    EnableTransport(index != kTvScreenPage);
  // Leaving comes before committing: the first step reads the boxes and restores the real movie,
  // the second writes the margins into it.
  if (switching && m_nShownPage == kTvScreenPage) {
    LeavePreviewMovie();
    CommitTVCrop();
  }
  for (int i = 0; i < 4; ++i)
    if (CJXPirv_BeautyDialog* page = GetPage(i); page && page->GetSafeHwnd() && i != index)
      page->ShowWindow(SW_HIDE);
  if (switching && index == kTvScreenPage) m_TVCrop.OpenPreviewProject();
  if (CJXPirv_BeautyDialog* page = GetPage(index); page && page->GetSafeHwnd()) page->ShowWindow(SW_SHOW);
  // Needed when code chooses the page. Selecting a tab this way sends no TCN_SELCHANGE, so the
  // method is not entered again.
  m_Tabs.SetCurSel(index);
  // Worked out before m_nShownPage is overwritten. The test for 0 or more leaves out the first
  // page shown while the dialog opens, when OnInitDialog has still to set the slider up.
  const bool tvChanged = switching && m_nShownPage >= 0 && (index == kTvScreenPage || m_nShownPage == kTvScreenPage);
  m_nShownPage = index;
  if (tvChanged) SetupPositionSlider();
  if (switching) RedrawPreview();
}

BOOL CVideoCleaningDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(kTabs) && header->code == TCN_SELCHANGE) {
    ShowPage(m_Tabs.GetCurSel());
    return TRUE;
  }
  if (header && header->code == TTN_NEEDTEXTA && !m_bMaster) {
    // The object name's tip: the whole name.
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    CWnd* name = GetDlgItem(kObjectName);
    // idFrom holds a window handle only when TTF_IDISHWND is set; without the flag it is a control
    // id and must not be compared with a window.
    if ((info->uFlags & TTF_IDISHWND) && name && reinterpret_cast<HWND>(info->hdr.idFrom) == name->GetSafeHwnd()) {
      const std::string text = ObjectNameTip();
      if (text.empty()) return FALSE;
      // The text is placed in the request's own buffer, because the local string is gone by the
      // time the tip is drawn.
      info->lpszText = info->szText;
      // The main window's own tip display shows the name beside the field;
      // without it, or when it shows nothing, the request carries the name.
      if (ShowTipInMainWindow(text.c_str(), name->GetSafeHwnd())) {
        // An empty text keeps the ordinary tip from appearing beside the one in the main window.
        info->szText[0] = '\0';
        if (result) *result = 0;
        return TRUE;
      }
      // At most what the request's buffer holds.
      std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
      if (result) *result = 0;
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::OnNotify(wParam, lParam, result);
}

void CVideoCleaningDlg::SetInterlaceOptions(bool interpolation, bool antiFlicker) {
  if (!m_pObject) return;
  const bool was = (m_pObject->ple_Rotation & kStateFieldInterpolation) != 0;
  // The cached picture depends on the interpolation, so it is thrown away only when that option
  // really changes. The anti-flicker option does not cause it.
  if (was != interpolation) FlushPictureObjectCache(m_pObject, 2);
  if (interpolation)
    m_pObject->ple_Rotation |= kStateFieldInterpolation;
  else
    m_pObject->ple_Rotation &= ~kStateFieldInterpolation;
  if (antiFlicker)
    SFXSetActive(m_pObject, FX_DEINTERLACE_SEL);
  else
    SFXSetPassive(m_pObject, FX_DEINTERLACE_SEL);
  RedrawPreview();
}

void CVideoCleaningDlg::SetBorderCropping(bool on) {
  if (!m_pObject) return;
  if (on)
    SFXSetActive(m_pObject, RFX_ANTI_CROPPING);
  else
    SFXSetPassive(m_pObject, RFX_ANTI_CROPPING);
  m_pObject->ple_Flags |= PLE_CHANGED;
  RedrawPreview();
}

// The entry for slider moves on the three slider pages, and for resets that imitate such a move.
// The sliders of different pages need different ids, since the id alone decides the effect. Moves
// made under m_nUpdating are not the user's and end here.
void CVideoCleaningDlg::OnPageSlider(int sliderId, int position) {
  if (m_nUpdating) return;
  int32_t effect = -1;
  for (const Column& c : kColumns)
    if (c.slider == sliderId) effect = c.effect;
  if (effect < 0) return;
  // Before the value is stored, so that the switches remembered by the bypass are back in place
  // and cannot overwrite the new one afterwards.
  EndBypass(true);
  ApplyControlValue(effect, position, kSlider);
}

// The two automatic modes share three switches: exposure is the red one alone, colour is all
// three. Switching exposure over therefore clears green and blue first. UpdatePagesFromObject
// reads the same pattern back.
void CVideoCleaningDlg::AutoExposure() {
  ApplyControlValue(FX_COLOR_GREEN_AUTO_COLOR, 0, kProgram);
  ApplyControlValue(FX_COLOR_BLUE_AUTO_COLOR, 0, kProgram);
  m_Brightness.m_AutoColour = false;
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoColour, BST_UNCHECKED);
  const bool on = !m_Brightness.m_AutoExposure;
  ApplyControlValue(FX_COLOR_RED_AUTO_EXPOSURE, on ? 1 : 0, kProgram);
  m_Brightness.m_AutoExposure = on;
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoExposure, on ? BST_CHECKED : BST_UNCHECKED);
  RedrawPreview();
}

void CVideoCleaningDlg::AutoColour() {
  m_Brightness.m_AutoExposure = false;
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoExposure, BST_UNCHECKED);
  const bool on = !m_Brightness.m_AutoColour;
  // All three switches go the same way, so turning this mode off leaves no red switch behind that
  // would read as automatic exposure.
  for (int32_t id : {FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR, FX_COLOR_RED_AUTO_EXPOSURE})
    ApplyControlValue(id, on ? 1 : 0, kProgram);
  m_Brightness.m_AutoColour = on;
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoColour, on ? BST_CHECKED : BST_UNCHECKED);
  RedrawPreview();
}

// Measures the object's first frame, not the one shown in the preview, and sets gamma and contrast
// from it. Without a source, a frame or a usable result nothing is changed.
void CVideoCleaningDlg::AutoGammaContrast() {
  if (!m_pObject || !m_pObject->ple_SourceProjekt) return;
  const int32_t position = m_pObject->ple_StartZeit;
  IJXVideoFrame* frame =
      ReadObjectVideoFrame(m_pObject->ple_SourceProjekt, CalcLocalPosition(m_pObject, position), position, m_pObject);
  if (!frame) return;
  SIZE size{};
  frame->GetSize(&size);
  CColorLUT work{};
  int32_t gamma = 0, contrast = 0;
  const bool found = AutoLevelsFromFrame(&work, &gamma, &contrast, frame->GetColorBits(), size.cx, size.cy);
  // The frame must be released on both outcomes, so this stands before the test. The results are
  // plain numbers by now and no longer need it.
  frame->Release();
  if (!found) return;
  // The type is written straight into the object, and item 0 is the one UpdatePagesFromObject
  // shows for it.
  m_pObject->ple_EffectValues[FX_GAMMA_TYPE] = 2;
  ++m_nUpdating;
  m_Brightness.SendDlgItemMessage(CVCBrightnessContrast::kPresetGamma, CB_SETCURSEL, 0, 0);
  --m_nUpdating;
  // The factor is 100 / 65536, which takes -32768 to 32767 onto the slider's range: -32768 gives
  // 0, 0 gives 50 and 32767 is cut to 99. AutoColourBalance uses the same scale.
  ApplyControlValue(FX_BRIGHT_GAMMA, static_cast<int32_t>(std::trunc((gamma + 32768.0) * 0.00152587890625)), kProgram);
  // The middle position also switches brightness off, so that gamma and contrast act alone.
  ApplyControlValue(RFX_BRIGHTNESS, 50, kProgram);
  ApplyControlValue(RFX_CONTRAST, static_cast<int32_t>(std::trunc((contrast + 32768.0) * 0.00152587890625)), kProgram);
}

void CVideoCleaningDlg::ResetBrightnessPage() {
  for (CJX_Fader* fader : {&m_Brightness.m_Brightness, &m_Brightness.m_Gamma, &m_Brightness.m_Contrast}) {
    if (!fader->GetSafeHwnd()) continue;
    fader->SetValueEx(50, false, true);
    // Stores the neutral position explicitly, as a move by the user would.
    OnPageSlider(fader->GetDlgCtrlID(), 50);
  }
  for (int32_t id : {FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR, FX_COLOR_RED_AUTO_EXPOSURE})
    ApplyControlValue(id, 0, kProgram);
  m_Brightness.m_AutoExposure = m_Brightness.m_AutoColour = false;
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoExposure, BST_UNCHECKED);
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoColour, BST_UNCHECKED);
  if (m_Brightness.m_bMaster) {
    m_Brightness.CheckDlgButton(CVCBrightnessContrast::kColourSpace, BST_UNCHECKED);
    ApplyControlValue(FX_COLOR_COMPRESSION, 0, kProgram);
  }
  RedrawPreview();
}

// Loads the controls of all pages from the current object, when the dialog opens, after a change
// of object and after settings were copied onto it. Moving a slider stores its position again, so
// each effect's switch has to be put back afterwards. The bypass starts afresh at the end.
void CVideoCleaningDlg::UpdatePagesFromObject() {
  if (!m_pObject) return;
  for (const Column& c : kColumns) {
    // One slider stands for two effects on that page, so it is handled separately below.
    if (c.page == kPageSharpness) continue;
    CJXPirv_BeautyDialog* page = PageOfKind(c.page);
    if (!page->GetSafeHwnd()) continue;
    // Remembered because ApplyControlValue sets the switch from the position. An effect stored at
    // 70 but switched off would come on here; the call with wasOn turns it off again and keeps the
    // 70.
    const bool wasOn = SFXIsActive(m_pObject, c.effect);
    auto* fader = dynamic_cast<CJX_Fader*>(page->GetDlgItem(c.slider));
    const int32_t p = m_Values.EffectValueToSlider(m_pObject->ple_EffectValues[c.effect], c.effect);
    // A slider that moves stores its position again, like the user's move.
    if (fader && fader->GetValue() != p) {
      ++m_nUpdating;
      fader->SetValueEx(p, false, true);
      --m_nUpdating;
      ApplyControlValue(c.effect, p, kSlider);
    }
    SetCleaningEffectActive(wasOn, c.effect);
    ++m_nUpdating;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
    page->SetDlgItemText(c.edit, text);
    // These two boxes do not follow from a single position. The colour balance one needs all three
    // colours, the other goes by the gamma type; both are set further down.
    if (c.combo != vfx::kPresetSelectiveBrightness && c.combo != vfx::kPresetColourBalance)
      page->SendDlgItemMessage(c.combo, CB_SETCURSEL, vfx::SelectMatchingPreset(c.combo, p), 0);
    page->CheckDlgButton(c.check, wasOn ? BST_CHECKED : BST_UNCHECKED);
    --m_nUpdating;
  }
  if (m_Colours.GetSafeHwnd()) {
    // The positions also become the number boxes' remembered values, so that a repeat of what is
    // shown is not stored again.
    const int32_t positions[4] = {m_Values.PositionOf(RFX_SATURATION), m_Values.PositionOf(RFX_RED),
                                  m_Values.PositionOf(RFX_GREEN), m_Values.PositionOf(RFX_BLUE)};
    for (int i = 0; i < 4; ++i) m_Colours.m_EditPosition[i] = positions[i];
    ++m_nUpdating;
    m_Colours.SendDlgItemMessage(CVCColors::kPresetRgb, CB_SETCURSEL,
                                 vfx::SelectMatchingPreset(vfx::kPresetColourBalance,
                                                           positions[1] + (positions[2] << 8) + (positions[3] << 16)),
                                 0);
    // The stored hue correction as the colour table's point.
    const double angle = m_pObject->ple_EffectValues[RFX_CLRCORR_ANGLE] * std::acos(-1.0) / 32768;
    const double level = m_pObject->ple_EffectValues[RFX_CLRCORR_LEVEL];
    if (m_Colours.m_ColourTable.GetSafeHwnd())
      m_Colours.m_ColourTable.SetValues(static_cast<int>(std::trunc(level * std::sin(angle) / 128)),
                                        static_cast<int>(std::trunc(level * std::cos(angle) / 128)));
    m_Colours.m_Hue = SFXIsActive(m_pObject, RFX_CLRCORR_LEVEL);
    m_Colours.CheckDlgButton(CVCColors::kHue, m_Colours.m_Hue ? BST_CHECKED : BST_UNCHECKED);
    m_Colours.CheckDlgButton(CVCColors::kRedEye, SFXIsActive(m_pObject, FX_RED_EYE_FILTER) ? BST_CHECKED : BST_UNCHECKED);
    m_Colours.CheckDlgButton(CVCColors::kWhiteBalance,
                             SFXIsActive(m_pObject, FX_WHITE_BALANCE) ? BST_CHECKED : BST_UNCHECKED);
    --m_nUpdating;
  }
  m_Brightness.m_EditPosition[0] = m_Values.PositionOf(RFX_BRIGHTNESS);
  m_Brightness.m_EditPosition[1] = m_Values.PositionOf(FX_BRIGHT_GAMMA);
  m_Brightness.m_EditPosition[2] = m_Values.PositionOf(RFX_CONTRAST);
  const bool red = SFXIsActive(m_pObject, FX_COLOR_RED_AUTO_EXPOSURE);
  const bool green = SFXIsActive(m_pObject, FX_COLOR_GREEN_AUTO_COLOR);
  const bool blue = SFXIsActive(m_pObject, FX_COLOR_BLUE_AUTO_COLOR);
  // Red alone means automatic exposure, all three mean automatic colour; any other mixture shows
  // neither box checked.
  m_Brightness.m_AutoExposure = red && !green && !blue;
  m_Brightness.m_AutoColour = red && green && blue;
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoExposure, m_Brightness.m_AutoExposure ? 1 : 0);
  m_Brightness.CheckDlgButton(CVCBrightnessContrast::kAutoColour, m_Brightness.m_AutoColour ? 1 : 0);
  const int32_t type = m_pObject->ple_EffectValues[FX_GAMMA_TYPE];
  // Types 18, 34 and 50 have items 3, 2 and 1. Any other type shows item 0.
  const int item = type == 18 ? 3 : type == 34 ? 2 : type == 50 ? 1 : 0;
  ++m_nUpdating;
  m_Brightness.SendDlgItemMessage(CVCBrightnessContrast::kPresetGamma, CB_SETCURSEL, item, 0);
  --m_nUpdating;
  // Sharpness: the slider from blur or sharpening, whichever is on, and the
  // threshold; the switches follow the positions.
  int32_t sharpness = 50;
  // Blur wins if both are on. sharpnessKind records which of the two the slider stands for; with
  // neither on the slider goes to the middle and the former kind stays.
  if (SFXIsActive(m_pObject, RFX_BLUR)) {
    sharpness = m_Values.EffectValueToSlider(m_pObject->ple_EffectValues[RFX_BLUR], RFX_BLUR);
    m_Values.sharpnessKind = RFX_BLUR;
  } else if (SFXIsActive(m_pObject, RFX_SHARPEN)) {
    sharpness = m_Values.EffectValueToSlider(m_pObject->ple_EffectValues[RFX_SHARPEN], RFX_SHARPEN);
    m_Values.sharpnessKind = RFX_SHARPEN;
  }
  // A threshold that is switched off shows as neutral, whatever value is stored.
  const int32_t threshold = SFXIsActive(m_pObject, FX_SEL_BLUR)
                                ? m_Values.EffectValueToSlider(m_pObject->ple_EffectValues[FX_SEL_BLUR], FX_SEL_BLUR)
                                : 50;
  const std::pair<CJX_Fader*, int32_t> sliders[] = {{&m_Sharpness.m_Sharpness, sharpness},
                                                    {&m_Sharpness.m_Threshold, threshold}};
  for (const auto& [fader, position] : sliders) {
    if (!fader->GetSafeHwnd() || fader->GetValue() == position) continue;
    ++m_nUpdating;
    fader->SetValueEx(position, false, true);
    --m_nUpdating;
    // The move is stored like the user's, which also fills the page's number box, switch and
    // preset box through SyncPageControls.
    ApplyControlValue(fader == &m_Sharpness.m_Sharpness ? RFX_BLUR : FX_SEL_BLUR, position, kSlider);
  }
  m_Sharpness.m_EditPosition[0] = m_Sharpness.m_Sharpness.GetValue();
  if (m_Brightness.m_bMaster)
    m_Brightness.CheckDlgButton(CVCBrightnessContrast::kColourSpace,
                                SFXIsActive(m_pObject, FX_COLOR_COMPRESSION) ? BST_CHECKED : BST_UNCHECKED);
  // De-interlace: without notification.
  if (m_Interlace.GetSafeHwnd()) {
  m_Interlace.CheckDlgButton(CVCInterlace::kInterpolation,
                             (m_pObject->ple_Rotation & kStateFieldInterpolation) ? BST_CHECKED : BST_UNCHECKED);
  m_Interlace.CheckDlgButton(CVCInterlace::kAntiFlicker,
                             SFXIsActive(m_pObject, FX_DEINTERLACE_SEL) ? BST_CHECKED : BST_UNCHECKED);
  // For sources with their own alpha the box is shown empty and disabled, even if the effect is
  // active in the object.
  const bool ownAlpha = vfx::SourceKind(m_pObject) == vfx::kKindOwnAlpha;
  m_Interlace.CheckDlgButton(CVCInterlace::kBorderCropping,
                             !ownAlpha && SFXIsActive(m_pObject, RFX_ANTI_CROPPING) ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* box = m_Interlace.GetDlgItem(CVCInterlace::kBorderCropping)) box->EnableWindow(!ownAlpha);
  }

  // Last, because the steps above switch effects off and on as they go. Taken earlier, the record
  // could hold a passing state.
  m_Values.RememberActiveCleaningEffects();
  CheckDlgButton(kBypass, BST_UNCHECKED);
  m_Values.bypassOn = false;
  RedrawPreview();
}

// ApplyControlValue neither touches the box nor redraws for this id, so both are done here.
// SetWhiteBalance works the same way.
void CVideoCleaningDlg::SetRedEyeRemoval(bool on) {
  if (!m_pObject) return;
  ApplyControlValue(FX_RED_EYE_FILTER, on ? 1 : 0, kProgram);
  m_Colours.CheckDlgButton(CVCColors::kRedEye, on ? BST_CHECKED : BST_UNCHECKED);
  RedrawPreview();
}

void CVideoCleaningDlg::SetWhiteBalance(bool on) {
  if (!m_pObject) return;
  ApplyControlValue(FX_WHITE_BALANCE, on ? 1 : 0, kProgram);
  m_Colours.CheckDlgButton(CVCColors::kWhiteBalance, on ? BST_CHECKED : BST_UNCHECKED);
  RedrawPreview();
}

void CVideoCleaningDlg::StartRedEyeRectangles() {
  std::string hint = GetResString(kRedEyeHint1);
  hint += "\n";
  hint += GetResString(kRedEyeHint2);
  Req::AskTwoChoicesOnce(hint.c_str(), kHintOk, kHintCancel, "RedEyeHint", this);
  // One rectangle is taken per press of the button: OnRectangleTracked ends the mode again. The
  // pipette's point is handled likewise.
  m_Preview.EnableRectangleTracker(true);
}

void CVideoCleaningDlg::StartWhiteBalancePipette() {
  std::string hint = GetResString(kWhiteHint1);
  hint += "\n";
  hint += GetResString(kWhiteHint2);
  Req::AskTwoChoicesOnce(hint.c_str(), kHintOk, kHintCancel, "WhiteBalanceHint", this);
  m_Preview.EnablePointPicking(true);
}

// Answers where the object's picture lies in the preview, in preview pixels, and how large its
// source is. True guarantees that neither is empty, and PreviewRectToSource relies on that because
// it divides by the placement's width and height.
bool CVideoCleaningDlg::PictureInPreview(RECT* placement, SIZE* source) const {
  if (!m_pObject || !m_pObject->ple_SourceProjekt || !m_Preview.GetSafeHwnd()) return false;
  CRect client;
  m_Preview.GetClientRect(&client);
  CSizePos place;
  place.m_pObject = m_pObject;
  place.m_pMovie = m_pMovie;
  place.m_pTrack = GetTrackOfObject(m_pMovie, m_pObject);
  place.m_Time = m_bMaster ? m_pObject->ple_StartZeit : m_nPreviewTime;
  place.m_DisplayRect = {0, 0, client.Width(), client.Height()};
  *placement = place.OutputRectToDisplay(place.ReadDstRect());
  *source = SIZE{m_pObject->ple_SourceProjekt->pi_Res[0], m_pObject->ple_SourceProjekt->pi_Res[1]};
  return placement->right > placement->left && placement->bottom > placement->top && source->cx > 0 && source->cy > 0;
}

// Maps a preview rectangle to source pixels; the placement must not be empty. With a source of
// 1920 by 1080 shown unturned at 0, 0, 320, 180, the rectangle 80, 45, 160, 90 becomes 480, 270,
// 960, 540. The result may reach beyond the picture, so callers limit it.
RECT CVideoCleaningDlg::PreviewRectToSource(const RECT& shown, const RECT& placement, SIZE source) const {
  // The picture shows turned by its quarter turns: first into the turned
  // picture's pixels, then turned back into the source's.
  const uint32_t turns = m_pObject ? (m_pObject->ple_Rotation & PLE_ROTATION_MASK) : 0;
  const SIZE turned = SwapSizeForRotation(source, turns);
  const LONG pw = placement.right - placement.left, ph = placement.bottom - placement.top;
  const RECT inTurned{(shown.left - placement.left) * turned.cx / pw, (shown.top - placement.top) * turned.cy / ph,
                      (shown.right - placement.left) * turned.cx / pw, (shown.bottom - placement.top) * turned.cy / ph};
  // One quarter turn is undone by three more. Without a turn the mask brings the 4 back to 0.
  return RotateRectInSize(inTurned, turned, (4 - turns) & PLE_ROTATION_MASK);
}

// Turns the drawn rectangle into a red-eye area of the object. The drawing mode ends even when the
// rectangle misses the picture, and then nothing is stored.
void CVideoCleaningDlg::OnRectangleTracked() {
  const RECT drawn = m_Preview.GetTrackedRect();
  m_Preview.EnableRectangleTracker(false);
  RECT place{};
  SIZE source{};
  RECT overlap{};
  if (!PictureInPreview(&place, &source) || !IntersectRect(&overlap, &drawn, &place)) return;
  // The drawn rectangle in the source picture's pixels.
  const RECT r = PreviewRectToSource(drawn, place, source);
  // Right and bottom are limited first, then left and top against them, so the area stays inside
  // the source with left not beyond right. On a source 640 wide, a rectangle from -20 to 700
  // becomes 0 to 639.
  LONG right = std::min<LONG>(r.right, source.cx - 1);
  LONG bottom = std::min<LONG>(r.bottom, source.cy - 1);
  LONG left = std::clamp<LONG>(r.left, 0, std::max<LONG>(0, right));
  LONG top = std::clamp<LONG>(r.top, 0, std::max<LONG>(0, bottom));
  right = std::max(right, left);
  bottom = std::max(bottom, top);
  SFXSetPassive(m_pObject, FX_RED_EYE_FILTER);
  vfx::AddRedEyeArea(m_pObject, vfx::MakeRedEyeArea(source.cx, source.cy, left, top, right, bottom));
  m_Colours.CheckDlgButton(CVCColors::kRedEye, BST_CHECKED);
  RedrawPreview();
}

// Takes the colour under the picked point as the white balance's reference and switches the effect
// on. The colour comes from the source's frame, not from the preview, whose picture already has
// the effects applied. A point outside the picture ends the picking without a change.
void CVideoCleaningDlg::OnPointPicked() {
  const POINT at = m_Preview.GetPickedPoint();
  m_Preview.EnablePointPicking(false);
  RECT place{};
  SIZE source{};
  if (!PictureInPreview(&place, &source) || !PtInRect(&place, at)) return;
  // The frame the preview shows: at the slider's position.
  const int32_t position = m_bMaster ? m_pObject->ple_StartZeit : m_nPreviewTime;
  IJXVideoFrame* frame =
      ReadObjectVideoFrame(m_pObject->ple_SourceProjekt, CalcLocalPosition(m_pObject, position), position, m_pObject);
  if (!frame) return;
  SIZE size{};
  frame->GetSize(&size);
  if (size.cx <= 0 || size.cy <= 0) {
    frame->Release();
    return;
  }
  // The picked point in the frame's pixels, turned back like a rectangle.
  const RECT p = PreviewRectToSource({at.x, at.y, at.x + 1, at.y + 1}, place, size);
  // Scaling and turning back can put a point at the very edge onto the width or height itself, one
  // past the last pixel; the clamp keeps the reading inside the frame.
  const LONG x = std::clamp<LONG>(std::min(p.left, p.right), 0, size.cx - 1);
  const LONG y = std::clamp<LONG>(std::min(p.top, p.bottom), 0, size.cy - 1);
  // Rows of the frame run from the bottom.
  const BYTE* bits = frame->GetColorBits();
  // Rows of 24-bit pixels are filled up to a multiple of four bytes: a width of 101 needs 303
  // bytes and takes 304.
  const LONG stride = (size.cx * 3 + 3) & ~3;
  const BYTE* px = bits + static_cast<size_t>(size.cy - 1 - y) * static_cast<size_t>(stride) + 3 * static_cast<size_t>(x);
  // The bytes lie in the order blue, green, red, so they are handed to RGB in reverse. The colour
  // is stored before the effect goes on, so the effect does not run with the old reference.
  m_pObject->ple_EffectValues[FX_WHITE_BALANCE] = static_cast<int32_t>(RGB(px[2], px[1], px[0]));
  frame->Release();
  SFXSetActive(m_pObject, FX_WHITE_BALANCE);
  m_Colours.CheckDlgButton(CVCColors::kWhiteBalance, BST_CHECKED);
  RedrawPreview();
}

// Sets the three colour sliders from an analysis of the object's first frame. It changes nothing
// without a source, a frame or a usable result.
void CVideoCleaningDlg::AutoColourBalance() {
  if (!m_pObject || !m_pObject->ple_SourceProjekt) return;
  const int32_t position = m_pObject->ple_StartZeit;
  IJXVideoFrame* frame =
      ReadObjectVideoFrame(m_pObject->ple_SourceProjekt, CalcLocalPosition(m_pObject, position), position, m_pObject);
  if (!frame) return;
  SIZE size{};
  frame->GetSize(&size);
  // The analysis sees the frame as brightness and contrast will change it.
  AutoColorPresets presets;
  if (SFXIsActive(m_pObject, RFX_BRIGHTNESS)) {
    const int32_t type = m_pObject->ple_EffectValues[FX_GAMMA_TYPE];
    presets.firstOn = true;
    presets.firstA = m_pObject->ple_EffectValues[RFX_BRIGHTNESS];
    // The types 18, 34 and 50 that the preset box knows land on 0x10, 0x20 and 0x30 in these bits.
    // For the rest, type 1 is passed as 1 and any other as 2.
    switch (type & 0x70) {
      case 0x10: presets.firstType = 6, presets.firstB = 223, presets.firstC = 48; break;
      case 0x20: presets.firstType = 6, presets.firstB = 128, presets.firstC = 32; break;
      case 0x30: presets.firstType = 6, presets.firstB = 32, presets.firstC = 48; break;
      default: presets.firstType = type == 1 ? 1 : 2; break;
    }
  }
  if (SFXIsActive(m_pObject, RFX_CONTRAST)) {
    presets.secondOn = true;
    presets.secondType = 5;
    presets.secondA = m_pObject->ple_EffectValues[RFX_CONTRAST];
  }
  CColorLUT work{};
  int32_t red = 0, green = 0, blue = 0;
  const bool found = AutoColorFromFrame(&work, &red, &green, &blue, frame->GetColorBits(), size.cx, size.cy, &presets);
  frame->Release();
  if (!found) return;
  const std::pair<int32_t, int32_t> values[] = {{RFX_RED, red}, {RFX_GREEN, green}, {RFX_BLUE, blue}};
  for (const auto& [id, value] : values)
    ApplyControlValue(id, static_cast<int32_t>(std::trunc((value + 32768.0) * 0.00152587890625)), kProgram);
}

// Puts the whole page back to neutral: sliders, switches, hue, red-eye areas and white balance.
// Nothing happens before the page has been created.
void CVideoCleaningDlg::ResetColoursPage() {
  if (!m_Colours.GetSafeHwnd()) return;
  if (m_Colours.m_ColourTable.GetSafeHwnd()) m_Colours.m_ColourTable.SetValues(0, 0);
  for (CJX_Fader* fader : {&m_Colours.m_Saturation, &m_Colours.m_Red, &m_Colours.m_Green, &m_Colours.m_Blue}) {
    if (!fader->GetSafeHwnd()) continue;
    fader->SetValueEx(50, false, true);
    OnPageSlider(fader->GetDlgCtrlID(), 50);
  }
  const std::pair<int, int32_t> boxes[] = {{CVCColors::kOnSaturation, RFX_SATURATION},
                                           {CVCColors::kOnRed, RFX_RED},
                                           {CVCColors::kOnGreen, RFX_GREEN},
                                           {CVCColors::kOnBlue, RFX_BLUE}};
  for (const auto& [box, id] : boxes) {
    m_Colours.CheckDlgButton(box, BST_UNCHECKED);
    SetCleaningEffectActive(false, id);
  }
  m_Colours.CheckDlgButton(CVCColors::kHue, BST_UNCHECKED);
  // The centre gives a level of 0, which switches the hue correction off and clears m_Hue. Setting
  // the colour table's values above is not relied on to do that.
  m_Colours.ApplyColourTablePoint(0, 0);
  if (m_pObject) {
    // The areas are removed as well as the switch, so checking the box later does not bring old
    // rectangles back.
    vfx::ClearRedEyeAreas(m_pObject);
    m_pObject->ple_EffectValues[FX_WHITE_BALANCE] = 0;
    ApplyControlValue(FX_RED_EYE_FILTER, 0, kProgram);
    ApplyControlValue(FX_WHITE_BALANCE, 0, kProgram);
    RedrawPreview();
  }
  m_Colours.CheckDlgButton(CVCColors::kRedEye, BST_UNCHECKED);
  m_Colours.CheckDlgButton(CVCColors::kWhiteBalance, BST_UNCHECKED);
}

// Catches the position slider, the hold timer and the preview's own messages before the base
// class. Of these, WM_DESTROY is the one that goes on to the base after its clean-up.
LRESULT CVideoCleaningDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && !m_nUpdating && m_PositionSlider.GetSafeHwnd() &&
      reinterpret_cast<HWND>(lParam) == m_PositionSlider.GetSafeHwnd()) {
    // The base class handles the message first; the slider's value is read after that.
    const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
    if (m_bMaster) {
      // A movie time for the main transport.
      if (m_pMovie == m_pRealMovie) {
        const int32_t time = SliderPositionToMovieTime(m_PositionSlider.GetValue());
        TransportSetPosition(m_pRealMovie, time);
        // Shows the position at once. When the transport's event follows, ShowMoviePosition finds
        // the same time and does not render again.
        ShowMoviePosition(time);
      }
      return result;
    }
    SetPreviewTime(m_PositionSlider.GetValue());
    return result;
  }
  // The child windows still exist at this moment, so the play button can be stopped and the TV
  // page's boxes can be read. After OK or Cancel the last two steps find nothing left to do.
  if (message == WM_DESTROY) {
    AnimatePlayButton(false);
    if (m_nAnimationsBefore >= 0) EnableUniButtonAnimations(m_nAnimationsBefore);
    m_nAnimationsBefore = -1;
    // The slider and the time display follow the play position no longer.
    m_PositionWatch.Reset();
    // A dialog closed without OK or Cancel leaves the movie as Cancel does.
    LeavePreviewMovie();
    RestoreRangeAndMarkers();
  }
  if (message == WM_CLEANING_PLAY_POSITION) {
    SetPreviewTime(static_cast<int32_t>(wParam));
    if (lParam) EnablePlayDependants(true);
    return 0;
  }
  if (message == WM_TIMER && wParam == kHoldTimer) {
    // A tick that was already waiting when the button was released ends up here and must not step
    // again.
    if (m_nHoldCode != 1 && m_nHoldCode != 3) {
      KillTimer(kHoldTimer);
      return 0;
    }
    m_bHoldStepped = true;
    if (m_bMaster) {
      // The main transport winds at twice the playing speed while the button is held.
      if (!m_pRealMovie || m_pMovie != m_pRealMovie) return 0;
      const double rate = m_pRealMovie->pi_Periods > 0 ? m_pRealMovie->pi_Periods : 44100.0;
      // If a tick were 100 ms at 44100 samples a second, twice the playing speed would make 2 *
      // 100 * 44100 / 1000 = 8820 samples.
      const int32_t step = static_cast<int32_t>(std::llround(kMasterWindSpeed * kHoldTickMs * rate / 1000.0));
      const int32_t end = std::max(1, GetEndOfLastObject(m_pRealMovie, true));
      // Counted from the start marker, which stands for the movie's play position here as in
      // OnCommand, and held between 0 and the last sample. A marker below 0 counts as 0.
      const int32_t at = std::clamp(std::max(0, GetStartMarkerPos(m_pRealMovie)) + (m_nHoldCode == 1 ? -step : step),
                                    0, end - 1);
      TransportSetPosition(m_pRealMovie, at);
      ShowMoviePosition(at);
      return 0;
    }
    // No limit is needed here, since SetPreviewTime keeps the result inside the object.
    SetPreviewTime(m_nPreviewTime + (m_nHoldCode == 1 ? -kHoldStep : kHoldStep));
    return 0;
  }
  if (message == WM_CLEANING_RECTANGLE_DRAWN) {
    OnRectangleTracked();
    return 0;
  }
  if (message == WM_CLEANING_POINT_PICKED) {
    OnPointPicked();
    return 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// Handles the dialog's own buttons. In master mode the transport buttons drive the main transport;
// in object mode they move the preview inside the object.
BOOL CVideoCleaningDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kBypass) {
      m_Values.SetBypass(IsDlgButtonChecked(kBypass) == BST_CHECKED);
      RedrawPreview();
      return TRUE;
    }
    if (m_bMaster && (id == kPlay || id == kStop || id == kHome || id == kStepBack || id == kStepForward)) {
      // The main transport on the real movie.
      if (m_pMovie != m_pRealMovie) return TRUE;
      if ((id == kStepBack || id == kStepForward) && m_bHoldStepped) {
        // The click that ends a wind winds no more.
        m_bHoldStepped = false;
        return TRUE;
      }
      if (id == kPlay) TransportPlay(m_pRealMovie);
      if (id == kStop) TransportStop(m_pRealMovie);
      if (id == kHome) TransportSetPosition(m_pRealMovie, 0);
      if (id == kStepBack) TransportStepBackward(m_pRealMovie);
      if (id == kStepForward) TransportStepForward(m_pRealMovie);
      // The marker is read after the transport has moved, so it already gives the new position.
      if (id == kHome || id == kStepBack || id == kStepForward) ShowMoviePosition(std::max(0, GetStartMarkerPos(m_pRealMovie)));
      return TRUE;
    }
    if (id == kPlay) {
      TogglePlay();
      return TRUE;
    }
    if (id == kStop) {
      StopPlaying();
      return TRUE;
    }
    if ((id == kStepBack || id == kStepForward) && m_bHoldStepped) {
      // The click that ends a hold that stepped steps no more.
      m_bHoldStepped = false;
      return TRUE;
    }
    if (id == kHome) StopPlaying();
    if (id == kHome || id == kStepBack || id == kStepForward) {
      const double rate = m_pMovie && m_pMovie->pi_FrameRate > 0 ? m_pMovie->pi_FrameRate : 25.0;
      const double periods = m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 44100.0;
      // One frame in samples: 44100 / 25 = 1764. At least one sample, so a step always moves even
      // at an extreme frame rate.
      const int32_t frame = std::max<int32_t>(1, static_cast<int32_t>(std::llround(periods / rate)));
      if (id == kHome) SetPreviewTime(m_pObject ? m_pObject->ple_StartZeit : 0);
      if (id == kStepBack) SetPreviewTime(m_nPreviewTime - frame);
      if (id == kStepForward) SetPreviewTime(m_nPreviewTime + frame);
      return TRUE;
    }
    if (id == kPrevious || id == kNext) {
      GoToNeighbour(id == kPrevious);
      return TRUE;
    }
    if (id == kApplyFromPrevious) {
      ApplyFromPrevious();
      return TRUE;
    }
    if (id == kApplyToAll) {
      vfx::ApplyCleaningToAllObjects(m_pObject, m_pMovie);
      // Every picture has it already: OK asks nothing more.
      m_Selection.clear();
      OnOK();
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Finishes what is still open before the result is recorded: the TV margins are committed, playing
// and winding stop and a bypass ends. Only then are the settings copied to the selection and the
// undo step made, so both get the final state.
void CVideoCleaningDlg::OnOK() {
  if (m_TVCrop.PreviewMovie()) {
    LeavePreviewMovie();
    CommitTVCrop();
  }
  if (!m_bMaster) StopPlaying();
  KillTimer(kHoldTimer);
  // A bypass holds the effects off. Without this they would stay off in the object, and the
  // selected pictures would get them switched off too.
  if (m_Values.bypassOn) m_Values.SetBypass(false);
  if (m_pObject) m_pObject->ple_Flags |= PLE_CHANGED;
  if (m_pObject && !m_bMaster && !m_Selection.empty()) {
    // Several pictures were selected: the cleaning for all of them, or for
    // this one alone.
    const std::string all = GetResStringOrDefault(kChangeAllSelected, "Change all selected");
    const std::string current = GetResStringOrDefault(kChangeCurrentOnly, "Change currently selected object");
    char text[2048] = {};
    std::snprintf(text, sizeof text, "%s", GetResStringOrDefault(kAskApplyToSelection, ""));
    std::string question = text;
    // The question names the two buttons where it has its two places.
    for (const std::string* choice : {&all, &current}) {
      // Fills the first "%s" with the first button's text and then the next one with the second's.
      // A text with fewer places is left as it is, which a printf call with a resource text would
      // not promise.
      const size_t at = question.find("%s");
      if (at != std::string::npos) question.replace(at, 2, *choice);
    }
    if (Req::AskTwoChoicesOnce(question.c_str(), kChangeAllSelected, kChangeCurrentOnly, "HandleMultiselectionDialog",
                               this) == 1)
      for (PlayListEntry* other : m_Selection) {
        vfx::CopyCleaningSettings(other, m_pObject);
        other->ple_Flags |= PLE_CHANGED;
      }
  }
  if (m_pMovie) {
    // The checkpoint is closed before the new undo step is made from the finished movie. In master
    // mode there is none, and the undo step is still made.
    if (m_pCheckpoint) CommitUndoCheckpoint(m_pMovie, m_pCheckpoint);
    m_pCheckpoint = nullptr;
    CreateUndoProjekt(m_pMovie);
    IncProjektChangeCount(m_pMovie);
    views::RedrawVisibleTracks(m_pMovie);
  }
  CJXPirv_BeautyDialog::OnOK();
  RestoreRangeAndMarkers();
}

// Leaves everything as it was before the dialog opened. In object mode the checkpoint does that
// here; in master mode OpenMasterCleaningDialog puts the settings back when it sees IDCANCEL.
void CVideoCleaningDlg::OnCancel() {
  if (!m_bMaster) StopPlaying();
  KillTimer(kHoldTimer);
  // Margins typed on the TV screen size page while it shows stay in the
  // preview movie; the display switch goes back as it was.
  if (m_TVCrop.PreviewMovie()) {
    // Left without CommitTVCrop, which is what discards the margins.
    LeavePreviewMovie();
    InitialSettings.antiCroppingShowFrame = m_TVCrop.m_bShowFrameAtOpen ? 1 : 0;
  }
  // Every change went into the objects at once: the checkpoint takes them back.
  if (m_pMovie && m_pCheckpoint) RevertToUndoCheckpoint(m_pMovie, m_pCheckpoint);
  m_pCheckpoint = nullptr;
  // Going back to the checkpoint may replace the movie's objects, so the pointers to the edited
  // one are dropped. Methods that still run while the window closes see null and return.
  m_pObject = nullptr;
  m_Values.object = nullptr;
  CJXPirv_BeautyDialog::OnCancel();
  RestoreRangeAndMarkers();
}

// Opens the dialog on the movie's master object, at the TV screen size page if asked. Playback is
// stopped first. Nothing happens without a movie or a master object.
void OpenMasterCleaningDialog(ProjektInfo* movie, PlayListEntry* master, bool tvScreenSize) {
  if (!movie || !master) return;
  StopPlayback(1);
  // What Cancel puts back.
  auto saved = std::make_unique<PlayListEntry>();
  // The record serves as storage for the cleaning settings alone and is not linked into any movie.
  // It is zeroed so that CopyCleaningSettings writes onto a target with a defined content.
  std::memset(static_cast<void*>(saved.get()), 0, sizeof(PlayListEntry));
  vfx::CopyCleaningSettings(saved.get(), master);
  {
    CVideoCleaningDlg dialog(movie, master, nullptr, CVideoCleaningDlg::kMasterMode);
    dialog.SetFirstPage(tvScreenSize ? CVideoCleaningDlg::kTvScreenPage : 0);
    // The dialog has no checkpoint in master mode, so the saved settings are copied back here.
    if (dialog.DoModal() == IDCANCEL) vfx::CopyCleaningSettings(master, saved.get());
  }
  // The dialog object is destroyed by now and has put the movie's range and markers back, so the
  // main window is drawn from the final state.
  views::RedrawVisibleTracks(movie);
  RedrawVIPAtPlayPosition(movie);
}

// Opens the dialog on one object. No copy is saved here, because the dialog's undo checkpoint
// handles Cancel.
void OpenVideoCleaningDialog(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie || !object) return;
  {
    CVideoCleaningDlg dialog(movie, object, nullptr);
    dialog.DoModal();
  }
  views::RedrawVisibleTracks(movie);
  RedrawVIPAtPlayPosition(movie);
}
