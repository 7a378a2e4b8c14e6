/*
 * Edits where one picture of a movie lies in the frame: its position, size, crop, corner
 * distortion, rotation and mirroring. Number boxes, knob, tracker and keys write into the object
 * at once, mostly through m_SizePos, which works as a copy: code that changes the object directly
 * must call ReadFromObject before UpdateEdits and Redraw. SetTime and LoadObject are the central
 * paths for a new time and a new object, and bring numbers, slider and monitor into line. Program
 * writes to the controls raise m_nUpdating, so that their change messages are not taken for input.
 * KeepSnapshot and the undo checkpoint hold the earlier state that OnOK compares with and OnCancel
 * puts back.
 */
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files/CopyNames.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/text/TimeFormat.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/insert/InsertServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UpDownControl.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr const char* kSkinFile = "CDlgVideoSizePosition.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
// The place for the monitor, 320 by 240 pixels. FitMonitorToMovie shrinks it to the movie's
// proportions: a 16:9 movie gets 320 by 180 inside it.
constexpr RECT kMonitorRect{16, 32, 336, 272};
// The wait after the last keystroke in a number box before it is applied, so that typing 640 does
// not first size the picture to 6 and then to 64.
constexpr UINT kApplyDelayMs = 500;
// The knob position for no rotation. The knob runs from 0 to 360 with upright in the middle, so a
// knob position and the angle shown in the box lie half a turn apart.
constexpr int kKnobMiddle = 180;
// The texts of the source's size and of the movie's format.
constexpr int kSourceTextString = 3950, kFormatTextString = 3530;
// The question OK asks when other pictures are selected, and its two answers.
constexpr UINT kChangeAllSelected = 4266, kChangeCurrentOnly = 4267, kAskApplyToSelection = 4268;

// An aspect ratio as the format texts show it: the usual ones as "4:3" or
// "16:9", others with two decimals.
std::string AspectText(double ratio) {
  const struct {
    double ratio;
    const char* text;
  } known[] = {{4.0 / 3.0, "4:3"}, {16.0 / 9.0, "16:9"}, {1.0, "1:1"}, {3.0 / 2.0, "3:2"}, {2.35, "2.35:1"}};
  // The tolerance catches ratios stored with few digits: 1.78 differs from 16/9 by about 0.002 and
  // shows as "16:9", while 1.85 matches no entry and falls through to the two decimals.
  for (const auto& k : known)
    if (std::fabs(ratio - k.ratio) < 0.005) return k.text;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}

// A frame rate with its decimals only where it has them ("25", "29.97").
std::string RateText(double rate) {
  char text[32];
  // Three decimals are printed first and then cut back: 29.97 gives "29.970" and becomes "29.97";
  // 25 gives "25.000", then "25." and at last "25". The decimal point stops the removal of zeros,
  // so 100 stays "100".
  std::snprintf(text, sizeof text, "%.3f", rate);
  std::string t = text;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// The number of an edit box: blanks, tabs and leading zeros skipped; a 0
// counts only when the text is a zero (optional blanks, an optional minus,
// then only zeros). False when the text holds no number.
bool ParseEditNumber(const char* text, LONG* value) {
  // The sign is taken before the leading zeros, so "-0012" gives -12. Characters after the digits
  // are ignored: "12abc" gives 12. An empty text, a lone minus and "0x" answer false and leave the
  // value untouched.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  while (*p == '0') ++p;
  // No digit other than zero follows, so the text is either a zero or not a number. It is read
  // once more from its start, because p has already passed the zeros that tell the two apart.
  if (!std::isdigit(static_cast<unsigned char>(*p))) {
    // Only zeros (or nothing after the minus and the zeros): a zero when
    // there was at least one zero.
    const char* q = text;
    while (*q == ' ' || *q == '\t') ++q;
    if (*q == '-') ++q;
    if (*q != '0') return false;
    while (*q == '0') ++q;
    if (*q) return false;
    *value = 0;
    return true;
  }
  const long n = std::strtol(p, nullptr, 10);
  *value = static_cast<LONG>(negative ? -n : n);
  return true;
}

// The bounding rectangle of a quad's corners.
RECT BoundsOf(const SizePosQuad& q) {
  // The corners are stored as x, y pairs, so even indexes are x and odd ones y. Starting from the
  // first corner rather than from zeros keeps the bounds right for quads that lie wholly away from
  // the origin.
  RECT r{q.v[0], q.v[1], q.v[0], q.v[1]};
  for (int i = 1; i < 4; ++i) {
    r.left = std::min(r.left, q.v[2 * i]);
    r.right = std::max(r.right, q.v[2 * i]);
    r.top = std::min(r.top, q.v[2 * i + 1]);
    r.bottom = std::max(r.bottom, q.v[2 * i + 1]);
  }
  return r;
}

}  // namespace

int32_t RotationValueForTypedAngle(int64_t degrees) {
  // One turn: 540 degrees and more would leave the effect's range.
  int64_t angle = degrees % 360;
  if (angle < 0) angle += 360;
  // Turns the typed angle into the knob's scale and that into 65536 steps per turn. 0 degrees
  // gives p 180 and value 0; 90 gives 270 and 16384; 270 gives 90 and -16384.
  const int64_t p = angle > 180 ? angle - 180 : angle + 180;
  const int64_t value = std::llround(p * 65536.0 / 360.0) - 32768;
  // Half a turn is the edge case: 180 degrees gives p 360 and 32768, one above the range, and is
  // stored as 32767.
  return static_cast<int32_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

ServiceSlot<SizePositionServices>& SizePositionServiceSlot() {
  // Built at the first call and shared by later callers, so a service put into the slot is found
  // here whatever order the program's parts start in.
  static ServiceSlot<SizePositionServices> slot;
  return slot;
}

IMPLEMENT_DYNAMIC(CDlgVideoSizePosition, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CDlgVideoSizePosition, CJXPirv_BeautyDialog)
ON_MESSAGE(JXK_WM_VALUECHANGED, OnKnobMessage)
ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgVideoSizePosition::CDlgVideoSizePosition(ProjektInfo* movie, PlayListEntry* object, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pMovie(movie), m_pObject(object) {}

CDlgVideoSizePosition::~CDlgVideoSizePosition() = default;

BOOL CDlgVideoSizePosition::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // Without a movie or an object the dialog closes before the code below reads through either
  // pointer.
  if (!m_pMovie || !m_pObject) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  // Held up while the controls are created and filled: OnCommand, OnKnobMessage and WindowProc
  // check this counter and would otherwise write half-initialised controls into the object. It is
  // a counter, so that functions raising it can be nested.
  ++m_nUpdating;
  const std::pair<const char*, int> named[] = {
      {"IDC_TITLE_CAPTION", kCaptionId},     {"IDC_POS_PIXELS", kPositionPixels},
      {"IDC_POS_PERCENT", kPositionPercent}, {"IDC_SIZE_PIXELS", kSizePixels},
      {"IDC_SIZE_PERCENT", kSizePercent},    {"IDC_CROP_PIXELS", kCropPixels},
      {"IDC_CROP_PERCENT", kCropPercent},    {"IDC_KEEP_ASPECT", kKeepAspect},
      {"IDC_QUAD_PIXELS", kQuadPixels},      {"IDC_QUAD_PERCENT", kQuadPercent},
      {"IDC_LABEL_QUAD", 4805},
      {"IDC_MIRROR_VERT", kMirrorVertical},
      {"IDC_MIRROR_HORIZ", kMirrorHorizontal}, {"IDC_RESET", kReset},
      {"IDOK", IDOK},                        {"IDCANCEL", IDCANCEL},
      {"IDC_LABEL_POSITION", 4801},          {"IDC_LABEL_SIZE", 4802},
      {"IDC_LABEL_CROP", 4803},              {"IDC_LABEL_ROTATION", 4804},
      {"IDC_BUTTON_SET_CROP", kModeSetCrop}, {"IDC_BUTTON_TRACK_SIZE_POS", kModeSizePos},
      {"IDC_BUTTON_TRACK_CROP", kModeCrop},  {"IDC_BUTTON_TRACK_QUAD", kModeQuad},
      {"IDC_PICK_OBJECT", kPickOption},      {"IDC_BUTTON_PREVIOUS", kPrevious},
      {"IDC_BUTTON_NEXT", kNext},            {"IDC_BUTTON_HOME", kHome},
      {"IDC_BUTTON_RW", kStepBack},          {"IDC_BUTTON_FF", kStepForward},
      {"IDC_BUTTON_PLAY", kPlay},            {"IDC_BUTTON_STOP", kStop},
      {"IDC_IE_TIME_DISPLAY", kTimeDisplay}, {"IDC_SOURCE_RES", kSourceText},
      {"IDC_FORMAT_TEXT", kFormatText},      {"IDC_FIT_TO_FRAME", kFitToFrame},
      {"IDC_TO_TOP_LEFT", kToTopLeft},       {"IDC_NO_CROP", kNoCrop},
      {"IDC_POSITION_OFF", kPositionOff},    {"IDC_SOURCE_SIZE", kSourceSize},
      {"IDC_DEFAULT_PLACEMENT", kDefaultPlacement}, {"IDC_MOVIE_FORMAT", kMovieFormat},
      {"IDC_FORMAT_FROM_PICTURE", kFormatFromPicture}, {"IDC_TITLE_EDITOR", kTitleEditor}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  AddControlEntry("IDC_SLDR_SIZEPOS_ROTATION_CONTROL", kKnob, &m_Knob, nullptr);
  AddControlEntry("IDC_IE_POS_SLIDER", kPositionSlider, &m_PositionSlider, nullptr);
  // Paired with m_Edits by index: the loop below runs over the array's size, so a box added there
  // needs its entry here at the same place. The names and objects are registered before
  // LoadDialogSkin runs.
  const std::pair<const char*, int> edits[] = {
      {"IDC_EDIT_X", kEditX},               {"IDC_EDIT_Y", kEditY},
      {"IDC_EDIT_WIDTH", kEditWidth},       {"IDC_EDIT_HEIGHT", kEditHeight},
      {"IDC_EDIT_CROP_LEFT", kEditCropLeft}, {"IDC_EDIT_CROP_TOP", kEditCropTop},
      {"IDC_EDIT_CROP_WIDTH", kEditCropWidth}, {"IDC_EDIT_CROP_HEIGHT", kEditCropHeight},
      {"IDC_EDIT_ANGLE", kAngle},
      {"IDC_EDIT_QUAD0_X", kEditCorner[0]},   {"IDC_EDIT_QUAD0_Y", kEditCorner[1]},
      {"IDC_EDIT_QUAD1_X", kEditCorner[2]},   {"IDC_EDIT_QUAD1_Y", kEditCorner[3]},
      {"IDC_EDIT_QUAD2_X", kEditCorner[4]},   {"IDC_EDIT_QUAD2_Y", kEditCorner[5]},
      {"IDC_EDIT_QUAD3_X", kEditCorner[6]},   {"IDC_EDIT_QUAD3_Y", kEditCorner[7]}};
  for (size_t i = 0; i < m_Edits.size(); ++i) AddControlEntry(edits[i].first, edits[i].second, &m_Edits[i], nullptr);
  const std::pair<const char*, int> spins[] = {
      {"IDC_SPIN_X", kSpinX},                {"IDC_SPIN_Y", kSpinY},
      {"IDC_SPIN_WIDTH", kSpinWidth},        {"IDC_SPIN_HEIGHT", kSpinHeight},
      {"IDC_SPIN_CROP_LEFT", kSpinCropLeft}, {"IDC_SPIN_CROP_TOP", kSpinCropTop},
      {"IDC_SPIN_CROP_WIDTH", kSpinCropWidth}, {"IDC_SPIN_CROP_HEIGHT", kSpinCropHeight},
      {"IDC_SPIN_QUAD0_X", kSpinCorner[0]},    {"IDC_SPIN_QUAD0_Y", kSpinCorner[1]},
      {"IDC_SPIN_QUAD1_X", kSpinCorner[2]},    {"IDC_SPIN_QUAD1_Y", kSpinCorner[3]},
      {"IDC_SPIN_QUAD2_X", kSpinCorner[4]},    {"IDC_SPIN_QUAD2_Y", kSpinCorner[5]},
      {"IDC_SPIN_QUAD3_X", kSpinCorner[6]},    {"IDC_SPIN_QUAD3_Y", kSpinCorner[7]}};
  for (const auto& [name, id] : spins) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  m_Monitor.SubclassDlgItem(kMonitor, this);
  FitMonitorToMovie();
  // Taken before anything in the dialog can change the object, so that this is the state Cancel
  // and IsModified refer to.
  KeepSnapshot(m_pObject);

  CRect client;
  m_Monitor.GetClientRect(&client);
  m_SizePos.m_pObject = m_pObject;
  m_SizePos.m_pMovie = m_pMovie;
  m_SizePos.m_pTrack = GetTrackOfObject(m_pMovie, m_pObject);
  // The wanted start time, given by the caller through SetStartTime, counts only inside the
  // object. The end is exclusive: for an object from 1000 to 5000, 4999 is accepted, while 5000
  // opens at 1000.
  m_SizePos.m_Time = m_nStartTime >= m_pObject->ple_StartZeit && m_nStartTime < m_pObject->ple_EndZeit
                         ? m_nStartTime
                         : m_pObject->ple_StartZeit;
  m_SizePos.m_DisplayRect = {0, 0, client.Width(), client.Height()};
  if (m_nOpenFlags & kWithUndo) {
    // A movie without an undo step gets one, so that Cancel has a state to go back to.
    if (!GetCurrentUndoProjekt(m_pMovie)) CreateUndoProjekt(m_pMovie);
    m_pCheckpoint = OpenUndoCheckpoint(m_pMovie);
  }
  // Collects the other selected visual objects in the movie's tracks. The edited object is left
  // out, since OnOK copies its changes to this list.
  m_Selection.clear();
  if (m_nOpenFlags & kWithSelection)
    for (MinNode* t = m_pMovie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ)
      for (MinNode* n = reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList.mlh_Head; n && n->mln_Succ;
           n = n->mln_Succ) {
        auto* o = reinterpret_cast<PlayListEntry*>(n);
        if (o != m_pObject && (o->ple_Flags & PLE_SELECTED) && o->ple_SourceSample &&
            (o->ple_SourceSample->si_Kind & KIND_VISUAL))
          m_Selection.push_back(o);
      }
  // Needs object, movie, track, time and display rectangle set above. The controls further down
  // are filled from what it reads.
  m_SizePos.ReadFromObject();

  CheckRadioButton(kPositionPixels, kPositionPercent, kPositionPixels);
  CheckRadioButton(kSizePixels, kSizePercent, kSizePixels);
  CheckRadioButton(kCropPixels, kCropPercent, kCropPixels);
  CheckRadioButton(kQuadPixels, kQuadPercent, kQuadPixels);
  CheckDlgButton(kKeepAspect, m_SizePos.m_KeepAspect ? BST_CHECKED : BST_UNCHECKED);
  m_Knob.SetRange(360, kKnobMiddle);
  // An object that is already distorted opens in corner mode, since SetEditMode refuses both crop
  // modes for it.
  m_EditMode = SFXIsActive(m_pObject, FX_3D_VIDEO_LEFT) ? kEditQuad : kEditSizePos;
  CheckModeButtons();
  CheckDlgButton(kPickOption, BST_CHECKED);
  m_Monitor.SetDisplayMode(0);
  --m_nUpdating;
  ShowRotation();
  UpdateEdits();
  m_Monitor.Setup();
  SetupPositionSlider();
  Redraw();
  UpdateNavigation();
  UpdateFormatDisplay();
  ShowTime();
  if (CWnd* button = GetDlgItem(kTitleEditor))
    button->EnableWindow(!(m_nOpenFlags & kNoTitleEditor) && SizePositionServiceSlot().Get().editTitle != nullptr);
  PlaceDialog();
  return TRUE;
}

void CDlgVideoSizePosition::FitMonitorToMovie() {
  // The movie's picture in its own proportions, centred in the monitor's place.
  const double aspect = m_pMovie ? GetProjectAspectRatio(m_pMovie) : 0;
  // An aspect outside 0.1 to 10, or a missing movie, leaves the monitor its full place instead of
  // squeezing it to a sliver.
  const RECT fitted = aspect >= 0.1 && aspect <= 10 ? FitRectToAspectRatio(kMonitorRect, aspect, FIT_INSIDE) : kMonitorRect;
  m_Monitor.MoveWindow(&fitted);
  CRect client;
  m_Monitor.GetClientRect(&client);
  // The display units of m_SizePos are measured against this rectangle, so it has to follow the
  // resized window before a tracker position is converted.
  m_SizePos.m_DisplayRect = {0, 0, client.Width(), client.Height()};
}

void CDlgVideoSizePosition::PlaceDialog() {
  CWnd* main = AfxGetMainWnd();
  // With no other main window to align to, or when this dialog is the main window itself, it is
  // centred.
  if (!main || !main->GetSafeHwnd() || main == this) {
    CenterWindow();
    return;
  }
  // At the main window's top left, shifted as the program's screen layout
  // asks: the small layout at the screen's left edge.
  RECT frame{}, own{};
  main->GetWindowRect(&frame);
  GetWindowRect(&own);
  const int32_t layout = SampleBase ? SampleBase->sb_LayoutSize : 0;
  POINT at{frame.left + 3, frame.top - 7};
  if (layout == 1) at = {0, frame.top - 10};
  if (layout == 2) at = {frame.left + 15, frame.top + 20};
  // Never with its caption off the screen.
  MONITORINFO info{};
  info.cbSize = MONITORINFO_SIZE;
  if (GetMonitorInfo(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &info)) {
    const RECT& work = info.rcWork;
    // The inner minimum pulls the dialog back from the right edge, the outer maximum then holds
    // the left one: in a work area from 0 to 1920, a dialog 800 wide asked for at 1500 goes to
    // 1120. One larger than the work area keeps its left and top edges visible. If the monitor
    // cannot be queried, the position stays unclamped.
    at.x = std::max(work.left, std::min(at.x, work.right - (own.right - own.left)));
    at.y = std::max(work.top, std::min(at.y, work.bottom - (own.bottom - own.top)));
  }
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgVideoSizePosition::EditTitle() {
  auto* edit = SizePositionServiceSlot().Get().editTitle;
  if (!edit || !m_pObject || !m_pMovie || (m_nOpenFlags & kNoTitleEditor)) return;
  m_Monitor.StopPlaying();
  // The undo step is made before the title editor runs, so that it holds the movie without the
  // edit.
  CreateUndoProjekt(m_pMovie);
  PlayListEntry* object = m_pObject;
  edit(object, m_pMovie);
  // A picture with its own alpha may show its title through it: shown again.
  if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & 0x10000)) LoadObject(object);
  Redraw();
}

void CDlgVideoSizePosition::ShowTime() {
  if (!m_pMovie) return;
  const ProjectTimeInfo info = GetProjektTimeInfo(m_pMovie);
  int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
  // A negative time is shown as zero.
  PositionToHMSF(&info, std::max(0, m_SizePos.m_Time), &hours, &minutes, &seconds, &frames);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(seconds), static_cast<int>(frames));
  char shown[32] = {};
  GetDlgItemText(kTimeDisplay, shown, sizeof shown);
  // SetTime comes here at each playing tick, and several ticks can fall into one frame. An equal
  // text is not written again, which spares the field needless repaints.
  if (std::strcmp(shown, text) != 0) SetDlgItemText(kTimeDisplay, text);
}

void CDlgVideoSizePosition::UpdateFormatDisplay() {
  if (!m_pMovie) return;
  char text[256];
  const SIZE source = m_pObject ? GetPLESourceResolution(m_pObject) : SIZE{0, 0};
  // The resource text serves as the format string, so a translation has to keep two %ld for width
  // and height, in this order.
  std::snprintf(text, sizeof text, GetResStringOrDefault(kSourceTextString, "Source res. %ldx%ld"),
                static_cast<long>(source.cx), static_cast<long>(source.cy));
  SetDlgItemText(kSourceText, text);
  // This text must keep two %ld followed by two %s: width, height, aspect, frame rate. Aspect and
  // rate come ready as strings from AspectText and RateText.
  std::snprintf(text, sizeof text,
                GetResStringOrDefault(kFormatTextString, "Aktuelle Einstellungen: %ldx%ld (%s) %s Frames/s"),
                static_cast<long>(m_pMovie->pi_Res[0]), static_cast<long>(m_pMovie->pi_Res[1]),
                AspectText(GetProjectAspectRatio(m_pMovie)).c_str(), RateText(m_pMovie->pi_FrameRate).c_str());
  SetDlgItemText(kFormatText, text);
}

void CDlgVideoSizePosition::PlayPause() {
  if (!m_pObject) return;
  if (m_Monitor.IsPlaying()) {
    // StopPlaying answers the position reached. Passing it to SetTime leaves slider, numbers and
    // picture where playing stopped.
    SetTime(m_Monitor.StopPlaying());
    return;
  }
  // The object's end is exclusive, so the last position that can be shown is one before it. The
  // maximum keeps an empty object at its start.
  const int32_t last = std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1);
  // Play pressed at the last position begins again at the object's start; from anywhere else it
  // goes on from the current time.
  const int32_t from = m_SizePos.m_Time >= last ? m_pObject->ple_StartZeit : m_SizePos.m_Time;
  const double rate = m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 44100.0;
  if (from != m_SizePos.m_Time) SetTime(from);
  m_Monitor.StartPlaying(from, last, rate);
}

void CDlgVideoSizePosition::Stop() {
  // Stopped already: the slider stays where it is.
  if (m_Monitor.IsPlaying()) SetTime(m_Monitor.StopPlaying());
}

void CDlgVideoSizePosition::ApplySourceSize() {
  if (!m_pObject) return;
  SIZE source = GetPLESourceResolution(m_pObject);
  // A source without a known resolution leaves the size as it is.
  if (source.cx <= 0 || source.cy <= 0) return;
  // The whole source, turned as the picture is turned.
  if (m_pObject->ple_Rotation & 1) std::swap(source.cx, source.cy);
  // The top left corner stays and the far edges move. With an odd number of quarter turns the
  // sides are swapped first: a 1920 by 1080 source turned once becomes 1080 wide and 1920 high.
  const RECT d = m_SizePos.GetDstRect(SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS);
  m_SizePos.SetDstRect({d.left, d.top, d.left + source.cx, d.top + source.cy}, SIZEPOS_UNITS_PIXELS,
                       SIZEPOS_UNITS_PIXELS, 0);
}

void CDlgVideoSizePosition::FormatFromPicture() {
  if (!m_pMovie || !m_pObject) return;
  const SIZE source = GetPLESourceResolution(m_pObject);
  if (source.cx <= 0 || source.cy <= 0) return;
  const ProjektInfo* media = m_pObject->ple_SourceProjekt;
  // The aspect recorded with the media comes first, since its pixels need not be square. Outside
  // 0.1 to 10 the pixel counts decide: 1920 by 1080 gives about 1.78.
  const double aspect = media && media->pi_AspectRatio >= 0.1 && media->pi_AspectRatio <= 10
                            ? media->pi_AspectRatio
                            : static_cast<double>(source.cx) / source.cy;
  // The installed service changes the format where there is one; otherwise the fields are set
  // directly.
  if (auto* set = GetInsertServices().setRenderResolution) {
    set(m_pMovie, source.cx, source.cy, aspect, 3);
  } else {
    m_pMovie->pi_Res[0] = source.cx;
    m_pMovie->pi_Res[1] = source.cy;
    m_pMovie->pi_AspectRatio = aspect;
  }
  // The new aspect changes the monitor's window, so it is fitted first. Setup, the values read
  // again and the numbers then work with the new size.
  FitMonitorToMovie();
  m_Monitor.Setup();
  m_SizePos.ReadFromObject();
  UpdateEdits();
  UpdateFormatDisplay();
  Redraw();
}

void CDlgVideoSizePosition::EditMovieFormat() {
  if (!m_pMovie) return;
  CArrangementProperties dialog(this, m_pMovie->pi_Title, m_pMovie->pi_DirName);
  dialog.m_pProjekt = m_pMovie;
  // Tells the dialog that it edits a movie that exists already; its fields are filled from that
  // movie below, so that OK starts from the current format.
  dialog.m_bExistingMovie = true;
  char number[32];
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(m_pMovie->pi_Res[0]));
  dialog.m_strWidth = number;
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(m_pMovie->pi_Res[1]));
  dialog.m_strHeight = number;
  dialog.m_strAspect = AspectText(GetProjectAspectRatio(m_pMovie)).c_str();
  dialog.m_strFrameRate = RateText(m_pMovie->pi_FrameRate).c_str();
  if (dialog.DoModal() != IDOK) return;
  int32_t width = 0, height = 0;
  double aspect = 0, rate = 0;
  bool changed = false;
  // Values outside the accepted ranges leave the movie as it is.
  if (dialog.TypedFormat(&width, &height, &aspect, &rate)) {
    if (width > 0 && height > 0 && (width != m_pMovie->pi_Res[0] || height != m_pMovie->pi_Res[1])) {
      m_pMovie->pi_Res[0] = width;
      m_pMovie->pi_Res[1] = height;
      changed = true;
    }
    // Two computed ratios are compared with a small tolerance, since equal aspects can differ in
    // their last digits. The cached pictures are thrown away with the change because they were
    // made for the old aspect.
    if (aspect >= 0.1 && aspect <= 10 && std::fabs(aspect - GetProjectAspectRatio(m_pMovie)) > 1e-6) {
      m_pMovie->pi_AspectRatio = aspect;
      FlushAllPictureCaches();
      changed = true;
    }
    if (rate >= 0.001 && rate <= 1000 && std::fabs(rate - m_pMovie->pi_FrameRate) > 1e-9) {
      m_pMovie->pi_FrameRate = rate;
      changed = true;
    }
  }
  FitMonitorToMovie();
  m_Monitor.Setup();
  m_SizePos.ReadFromObject();
  UpdateEdits();
  UpdateFormatDisplay();
  Redraw();
  // Counted once, however many of the values changed, and not at all when OK left the format as it
  // was.
  if (changed) IncProjektChangeCount(m_pMovie);
}

// The unit is read from the radio buttons at each call instead of being kept in a member. A switch
// of units therefore needs no more than UpdateEdits, and the object itself does not change.
int32_t CDlgVideoSizePosition::PositionUnits() const {
  return IsDlgButtonChecked(kPositionPercent) == BST_CHECKED ? SIZEPOS_UNITS_PERCENT : SIZEPOS_UNITS_PIXELS;
}
int32_t CDlgVideoSizePosition::SizeUnits() const {
  return IsDlgButtonChecked(kSizePercent) == BST_CHECKED ? SIZEPOS_UNITS_PERCENT : SIZEPOS_UNITS_PIXELS;
}
int32_t CDlgVideoSizePosition::QuadUnits() const {
  return IsDlgButtonChecked(kQuadPercent) == BST_CHECKED ? SIZEPOS_UNITS_PERCENT : SIZEPOS_UNITS_PIXELS;
}
int32_t CDlgVideoSizePosition::CropUnits() const {
  return IsDlgButtonChecked(kCropPercent) == BST_CHECKED ? SIZEPOS_UNITS_PERCENT : SIZEPOS_UNITS_PIXELS;
}

void CDlgVideoSizePosition::SetEditNumber(int id, LONG value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  char shown[32] = {};
  GetDlgItemText(id, shown, sizeof shown);
  // Written only when the text differs. Writing would put the caret back to the start and raise
  // EN_CHANGE in the box the user is typing in. A typed "007" does differ from "7" and is replaced
  // by it.
  if (std::string(shown) != text) SetDlgItemText(id, text);
}

void CDlgVideoSizePosition::UpdateEdits() {
  // Setting an edit's text raises EN_CHANGE just as typing does. Without the counter OnCommand
  // would start the apply timer for numbers the program wrote itself.
  ++m_nUpdating;
  // Position and size may be in different units, so the rectangle mixes them: left and top are in
  // position units, while right minus left and bottom minus top give the size in size units.
  const RECT d = m_SizePos.GetDstRect(PositionUnits(), SizeUnits());
  SetEditNumber(kEditX, d.left);
  SetEditNumber(kEditY, d.top);
  SetEditNumber(kEditWidth, d.right - d.left);
  SetEditNumber(kEditHeight, d.bottom - d.top);
  const RECT c = m_SizePos.GetCropRect(CropUnits());
  SetEditNumber(kEditCropLeft, c.left);
  SetEditNumber(kEditCropTop, c.top);
  SetEditNumber(kEditCropWidth, c.right - c.left);
  SetEditNumber(kEditCropHeight, c.bottom - c.top);
  const SizePosQuad q = m_SizePos.GetQuadInUnits(QuadUnits());
  for (int i = 0; i < 8; ++i) SetEditNumber(kEditCorner[i], q.v[i]);
  --m_nUpdating;
  // Comes last because the spin limits depend on the placement and units just shown. The angle box
  // is not written here; ShowRotation, OnKnob and OnAngleTyped look after it.
  UpdateRanges();
}

void CDlgVideoSizePosition::UpdateRanges() {
  const SIZE movie = m_SizePos.GetOutputSize();
  const SIZE source = m_pObject ? GetPLESourceResolution(m_pObject) : SIZE{0, 0};
  const RECT d = m_SizePos.GetDstRect(SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS);
  const bool positionPercent = PositionUnits() == SIZEPOS_UNITS_PERCENT;
  const bool sizePercent = SizeUnits() == SIZEPOS_UNITS_PERCENT;
  const bool cropPercent = CropUnits() == SIZEPOS_UNITS_PERCENT;
  // A picture may stand out of the frame by its own size on the left and top.
  auto lowest = [positionPercent](LONG size, LONG frame) {
    // For a picture 400 wide in a frame 1920 wide the limit is -400 in pixels. In percent 400 is
    // 20.83 of the frame, rounded up to -21, so that the picture can still leave the frame wholly.
    if (!positionPercent) return -size;
    return frame > 0 ? -static_cast<LONG>(std::ceil(size * 100.0 / frame)) : 0;
  };
  // The crop's start ends one short of the source and its size begins at 1, which keeps the spins
  // from reaching an empty crop.
  const struct {
    int spin;
    LONG lower, upper;
  } ranges[] = {
      {kSpinX, lowest(d.right - d.left, movie.cx), positionPercent ? 100 : movie.cx},
      {kSpinY, lowest(d.bottom - d.top, movie.cy), positionPercent ? 100 : movie.cy},
      {kSpinWidth, 0, sizePercent ? 1000 : 32767},
      {kSpinHeight, 0, sizePercent ? 1000 : 32767},
      {kSpinCropLeft, 0, cropPercent ? 99 : source.cx - 1},
      {kSpinCropTop, 0, cropPercent ? 99 : source.cy - 1},
      {kSpinCropWidth, 1, cropPercent ? 100 : source.cx},
      {kSpinCropHeight, 1, cropPercent ? 100 : source.cy},
  };
  for (const auto& r : ranges)
    if (CWnd* spin = GetDlgItem(r.spin)) spin->SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(r.lower), r.upper);
  // The corners of a distorted picture may lie far outside the frame on any side, so their range
  // does not follow the movie's size.
  for (int spinId : kSpinCorner)
    if (CWnd* spin = GetDlgItem(spinId)) spin->SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(-32767), 32767);
}

void CDlgVideoSizePosition::Redraw() { m_Monitor.Redraw(); }

void CDlgVideoSizePosition::KeepSnapshot(PlayListEntry* object) {
  // An object visited again keeps its first snapshot. Overwriting it would make earlier edits look
  // like the original state, and neither IsModified nor Cancel would notice them.
  if (!object || m_Snapshots.count(object)) return;
  Snapshot& snapshot = m_Snapshots[object];
  for (int32_t id = 0; id < kEffectSlotCount; ++id) snapshot.values[static_cast<size_t>(id)] = object->ple_EffectValues[id];
  snapshot.active = object->ple_GraphicFlags3;
  snapshot.rotation = object->ple_Rotation;
}

void CDlgVideoSizePosition::CheckModeButtons() {
  const std::pair<int, int32_t> buttons[] = {
      {kModeSizePos, kEditSizePos}, {kModeCrop, kEditCrop}, {kModeSetCrop, kEditSetCrop}, {kModeQuad, kEditQuad}};
  for (const auto& [id, mode] : buttons) CheckDlgButton(id, m_EditMode == mode ? BST_CHECKED : BST_UNCHECKED);
}

bool CDlgVideoSizePosition::SetEditMode(int32_t mode) {
  if ((mode == kEditCrop || mode == kEditSetCrop) && m_pObject && SFXIsActive(m_pObject, FX_3D_VIDEO_LEFT)) {
    // A distorted picture has no rectangle to crop.
    Req::ShowHintOnceAt(GetResString(kQuadModeHint), 2719, true, "VideoEffectPage", 5425, this);
    // The click has already changed the button's look, so the buttons are set back to the mode
    // that stays in force.
    CheckModeButtons();
    return false;
  }
  m_EditMode = mode;
  m_bQuadModeUsed = mode == kEditQuad;
  CheckModeButtons();
  UpdateEdits();
  Redraw();
  return true;
}

SizePosQuad CDlgVideoSizePosition::GetTrackerQuad(const RECT& client) {
  // Display units are meant relative to the tracker's own client area, so the rectangle is set
  // before the conversion.
  m_SizePos.m_DisplayRect = client;
  return m_SizePos.GetQuadInUnits(SIZEPOS_UNITS_DISPLAY);
}

SizePosQuad CDlgVideoSizePosition::ApplyTrackerQuad(const SizePosQuad& old, const SizePosQuad& next, const RECT& client,
                                                    bool redraw, int handle) {
  m_SizePos.m_DisplayRect = client;
  if (m_EditMode == kEditSizePos || m_EditMode == kEditQuad) {
    // An unmoved tracker writes nothing. Otherwise the grabbed handle and the mode decide how the
    // new quad is taken.
    if (!(old == next)) m_SizePos.SetQuadInUnits(next, SIZEPOS_UNITS_DISPLAY, m_SizePos.GetTrackerMode(handle, m_EditMode));
  } else {
    // Cropping knows upright rectangles only, so the bounds of both quads are compared and the new
    // bounds are applied.
    const RECT a = BoundsOf(old), b = BoundsOf(next);
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
      m_SizePos.SetCropRectInUnits(b, SIZEPOS_UNITS_DISPLAY, SIZEPOS_CROP_KEEP_IN_PLACE);
  }
  UpdateEdits();
  if (redraw) Redraw();
  // The quad is read back rather than echoed: m_SizePos may have settled on another placement than
  // the one dragged, and the tracker has to show the one in force.
  return m_SizePos.GetQuadInUnits(SIZEPOS_UNITS_DISPLAY);
}

CQuadrangle CDlgVideoSizePosition::OnTrackerMove(int handle, const CQuadrangle& old, const CQuadrangle& next) {
  const SizePosQuad o = CSizePosVideoMonitor::Outward(old);
  SizePosQuad n = CSizePosVideoMonitor::Outward(next);
  // Dragging the middle must only shift the picture. If the bounds went from 100, 50 to 110, 45,
  // the four old corners each move by +10 and -5, and the reshaped quad is dropped.
  if (handle == QT_HITMIDDLE && !(GetQuadShape(o) == GetQuadShape(n))) {
    // A move never distorts: the old shape goes where the new bounds begin.
    const RECT a = old.BoundingRect(), b = next.BoundingRect();
    n = o;
    for (int i = 0; i < 4; ++i) {
      n.v[2 * i] += b.left - a.left;
      n.v[2 * i + 1] += b.top - a.top;
    }
  }
  CRect client;
  m_Monitor.GetClientRect(&client);
  return CSizePosVideoMonitor::Inward(ApplyTrackerQuad(o, n, client, false, handle));
}

void CDlgVideoSizePosition::UpdateNavigation() {
  for (const auto& [id, backwards] : {std::pair<int, bool>{kPrevious, true}, std::pair<int, bool>{kNext, false}})
    if (CWnd* button = GetDlgItem(id))
      button->EnableWindow(m_pObject && GetNeighbourObjectOfKind(m_pObject, KIND_VISUAL, backwards) != nullptr);
}

bool CDlgVideoSizePosition::GoToNeighbour(bool backwards) {
  PlayListEntry* neighbour = m_pObject ? GetNeighbourObjectOfKind(m_pObject, KIND_VISUAL, backwards) : nullptr;
  return neighbour && LoadObject(neighbour);
}

bool CDlgVideoSizePosition::PickObjectAt(POINT point) {
  if (IsDlgButtonChecked(kPickOption) != BST_CHECKED) return false;
  PlayListEntry* found = m_SizePos.FindObjectAt(point, m_SizePos.m_Time, SIZEPOS_UNITS_DISPLAY);
  // True is answered only when another object was loaded. With the option off, nothing under the
  // point or the edited object itself hit, the caller learns that the click was not used.
  if (!found || found == m_pObject) return false;
  return LoadObject(found);
}

bool CDlgVideoSizePosition::LoadObject(PlayListEntry* object) {
  if (!m_pMovie || !object) return false;
  // A number typed for the old object may still wait for the timer. Timer and pending box are
  // cleared before the pointer changes, or the text would be applied to the new object.
  KillTimer(kApplyTimer);
  m_Monitor.StopPlaying();
  m_nPendingEdit = 0;
  m_pObject = object;
  // Each object shown gets its snapshot before it can be edited, so that Cancel also covers the
  // ones reached by navigation or picking.
  KeepSnapshot(object);
  // A time that lies inside the new object too is kept, which leaves overlapping objects at the
  // same moment; otherwise its start is shown.
  if (m_SizePos.m_Time < object->ple_StartZeit || m_SizePos.m_Time >= object->ple_EndZeit)
    m_SizePos.m_Time = object->ple_StartZeit;
  m_SizePos.m_pObject = object;
  m_SizePos.m_pTrack = GetTrackOfObject(m_pMovie, object);
  // Object, track and time must be set by now. The controls below take their values from
  // m_SizePos, so reading later would show the previous object's placement.
  m_SizePos.ReadFromObject();
  ShowRotation();
  UpdateEdits();
  m_Monitor.Setup();
  SetupPositionSlider();
  Redraw();
  UpdateNavigation();
  UpdateFormatDisplay();
  ShowTime();
  return true;
}

void CDlgVideoSizePosition::SetupPositionSlider() {
  if (!m_pObject || !m_PositionSlider.GetSafeHwnd()) return;
  const int32_t last = std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1);
  // WindowProc takes scroll messages from the slider as the user's unless the counter is raised.
  ++m_nUpdating;
  m_PositionSlider.SetRange(m_pObject->ple_StartZeit, last, m_pObject->ple_StartZeit);
  m_PositionSlider.SetValueEx(m_SizePos.m_Time, false, true);
  --m_nUpdating;
}

int32_t CDlgVideoSizePosition::SamplesPerFrame() const {
  const double rate = m_pMovie && m_pMovie->pi_FrameRate > 0 ? m_pMovie->pi_FrameRate : 25.0;
  const double periods = m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 44100.0;
  // One frame in the movie's time units: 44100 at 25 frames gives 1764, at 29.97 it gives 1471. At
  // least 1, so that the step buttons still move at extreme rates.
  return std::max<int32_t>(1, static_cast<int32_t>(std::llround(periods / rate)));
}

void CDlgVideoSizePosition::SetTime(int32_t position) {
  if (!m_pObject) return;
  // The maximum also keeps the lower bound from exceeding the upper one, which std::clamp
  // requires, when the object is empty.
  const int32_t last = std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1);
  m_SizePos.m_Time = std::clamp(position, m_pObject->ple_StartZeit, last);
  // While playing, this moves the slider at each tick. The raised counter keeps WindowProc from
  // reading that as a drag, which would restart the playback.
  if (m_PositionSlider.GetSafeHwnd() && m_PositionSlider.GetValue() != m_SizePos.m_Time) {
    ++m_nUpdating;
    m_PositionSlider.SetValueEx(m_SizePos.m_Time, false, true);
    --m_nUpdating;
  }
  // The placement may change over the object: the numbers show it at this time.
  m_SizePos.ReadFromObject();
  ShowRotation();
  UpdateEdits();
  Redraw();
  ShowTime();
}

LRESULT CDlgVideoSizePosition::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLEANING_PLAY_POSITION) {
    // The playing monitor's position: the picture, its numbers and the
    // slider follow.
    SetTime(static_cast<int32_t>(wParam));
    return 0;
  }
  // The base class runs first, so that the slider has taken its new value before GetValue reads it
  // below.
  const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && !m_nUpdating && m_PositionSlider.GetSafeHwnd() &&
      reinterpret_cast<HWND>(lParam) == m_PositionSlider.GetSafeHwnd()) {
    SetTime(m_PositionSlider.GetValue());
    // Playing goes on from where the slider was put.
    if (m_Monitor.IsPlaying() && m_pObject) {
      // The position StopPlaying answers is ignored on purpose here: the slider's new place has
      // already gone into m_Time and is where playing starts again.
      m_Monitor.StopPlaying();
      m_Monitor.StartPlaying(m_SizePos.m_Time, std::max(m_pObject->ple_StartZeit, m_pObject->ple_EndZeit - 1),
                             m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 44100.0);
    }
  }
  return result;
}

void CDlgVideoSizePosition::NudgeByKey(UINT key) {
  int dx = 0, dy = 0;
  if (key == VK_LEFT) dx = -1;
  if (key == VK_RIGHT) dx = 1;
  if (key == VK_UP) dy = -1;
  if (key == VK_DOWN) dy = 1;
  // One press moves by one unit of the group shown, a pixel or a percent. In the corner and
  // set-crop modes the keys change nothing.
  if (m_EditMode == kEditCrop) {
    const int32_t cu = CropUnits();
    RECT c = m_SizePos.GetCropRect(cu);
    OffsetRect(&c, dx, dy);
    m_SizePos.SetCropRectInUnits(c, cu, SIZEPOS_CROP_KEEP_IN_PLACE);
  } else if (m_EditMode == kEditSizePos) {
    const int32_t pu = PositionUnits(), su = SizeUnits();
    RECT d = m_SizePos.GetDstRect(pu, su);
    OffsetRect(&d, dx, dy);
    m_SizePos.SetDstRect(d, pu, su, 0);
  }
  UpdateEdits();
  if (m_EditMode == kEditCrop || m_EditMode == kEditSizePos) Redraw();
}

BOOL CDlgVideoSizePosition::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    // Space plays and stops, unless an edit box takes it.
    bool inEdit = false;
    for (CJX_Edit& edit : m_Edits)
      if (edit.GetSafeHwnd() && ::GetFocus() == edit.GetSafeHwnd()) inEdit = true;
    // Handled before the dialog's own key processing and swallowed, so Space also plays when a
    // button has the focus instead of pressing it. In a number box it stays a typed character.
    if (!inEdit) {
      PlayPause();
      return TRUE;
    }
  }
  if (msg && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT || msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
    // The arrows move the picture unless an edit box takes them.
    bool inEdit = false;
    for (CJX_Edit& edit : m_Edits)
      if (edit.GetSafeHwnd() && ::GetFocus() == edit.GetSafeHwnd()) inEdit = true;
    // Swallowed here because the dialog would otherwise use the arrows to move the focus between
    // its controls. In a box they still move the caret.
    if (!inEdit) {
      NudgeByKey(static_cast<UINT>(msg->wParam));
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

void CDlgVideoSizePosition::ApplyEdit(int id, bool lostFocus) {
  char text[64] = {};
  GetDlgItemText(id, text, sizeof text);
  LONG value = 0;
  bool applied = false;
  // A text that is no number changes nothing. When the box loses the focus, UpdateEdits then
  // replaces it with the valid value; from the timer it is left alone, since the user may still be
  // typing.
  if (ParseEditNumber(text, &value)) {
    const int32_t pu = PositionUnits(), su = SizeUnits(), cu = CropUnits();
    RECT d = m_SizePos.GetDstRect(pu, su);
    RECT c = m_SizePos.GetCropRect(cu);
    // The old sizes are kept so that a new position moves both edges: X typed as 50 for a picture
    // 400 wide gives left 50 and right 450. A new width or height moves only the far edge.
    const LONG w = d.right - d.left, h = d.bottom - d.top;
    const LONG cw = c.right - c.left, ch = c.bottom - c.top;
    switch (id) {
      case kEditWidth:
        // A number equal to the current one is not written. In percent the boxes show whole
        // numbers, so writing an untouched one back could shift the placement by the rounding.
        if (value != w) {
          d.right = d.left + value;
          m_SizePos.SetDstRect(d, pu, su, 0x52);
          applied = true;
        }
        break;
      case kEditHeight:
        if (value != h) {
          d.bottom = d.top + value;
          m_SizePos.SetDstRect(d, pu, su, 0x53);
          applied = true;
        }
        break;
      case kEditX:
        if (value != d.left) {
          d = {value, d.top, value + w, d.bottom};
          m_SizePos.SetDstRect(d, pu, su, 0);
          applied = true;
        }
        break;
      case kEditY:
        if (value != d.top) {
          d = {d.left, value, d.right, value + h};
          m_SizePos.SetDstRect(d, pu, su, 0);
          applied = true;
        }
        break;
      case kEditCropLeft:
      case kEditCropTop:
      case kEditCropWidth:
      case kEditCropHeight: {
        RECT n = c;
        if (id == kEditCropLeft) n = {value, c.top, value + cw, c.bottom};
        if (id == kEditCropTop) n = {c.left, value, c.right, value + ch};
        if (id == kEditCropWidth) n.right = c.left + value;
        if (id == kEditCropHeight) n.bottom = c.top + value;
        // Left and top shift the crop with its size kept, width and height move the right or
        // bottom edge. The comparison with the old rectangle then covers the four boxes at once.
        if (n.left != c.left || n.top != c.top || n.right != c.right || n.bottom != c.bottom) {
          m_SizePos.SetCropRectInUnits(n, cu, SIZEPOS_CROP_KEEP_IN_PLACE);
          applied = true;
        }
        break;
      }
      default:
        // What remains are the corner boxes, whose index in kEditCorner is also the index of the
        // coordinate in the quad. OnCommand sends the angle box elsewhere, so it does not arrive
        // here.
        for (int i = 0; i < 8; ++i)
          if (id == kEditCorner[i]) {
            const int32_t qu = QuadUnits();
            SizePosQuad q = m_SizePos.GetQuadInUnits(qu);
            if (q.v[i] != value) {
              q.v[i] = value;
              m_SizePos.SetQuadInUnits(q, qu, 0);
              applied = true;
            }
          }
        break;
    }
  }
  if (applied || lostFocus) UpdateEdits();
  if (applied) Redraw();
}

// Shows the stored value on knob and box: 0 gives knob 180 and angle 0, 16384 gives knob 270 and
// angle 90, and -16384 gives knob 90 and angle 270. The counter keeps both writes from coming back
// as input.
void CDlgVideoSizePosition::ShowRotation() {
  const int32_t v = m_pObject->ple_EffectValues[RFX_ROTATION_Z];
  // Rounded to the nearest degree: an angle stored from a typed or turned
  // whole degree (rounded into 360/65536 steps) may lie a hair below it and
  // must read back as the degree the user gave.
  const int p = static_cast<int>(std::lround((static_cast<double>(v) + 32768) * 360 / 65536));
  ++m_nUpdating;
  m_Knob.SetValue(p, TRUE);
  SetEditNumber(kAngle, p < kKnobMiddle ? p + kKnobMiddle : p - kKnobMiddle);
  --m_nUpdating;
}

void CDlgVideoSizePosition::StoreKnobPosition(int p) {
  // Upright switches the effect off instead of leaving it active with a value of zero.
  if (p == kKnobMiddle)
    SFXSetPassive(m_pObject, RFX_ROTATION_Z);
  else
    SFXSetActive(m_pObject, RFX_ROTATION_Z);
  // Knob 270 gives 49152 - 32768 = 16384. The right end, 360, gives 32768, which is one too many
  // and becomes 32767; the left end, 0, gives -32768 and fits.
  const int32_t value = static_cast<int32_t>(std::llround(p * 65536.0 / 360.0) - 32768);
  const int32_t clamped = value > 32767 ? 32767 : value;
  if (clamped != m_pObject->ple_EffectValues[RFX_ROTATION_Z]) {
    m_pObject->ple_EffectValues[RFX_ROTATION_Z] = clamped;
    m_pObject->ple_Flags |= PLE_CHANGED;
  }
}

void CDlgVideoSizePosition::OnKnob(int p) {
  // This writes the object directly and past m_SizePos, which is why the placement is read again
  // before the numbers are shown.
  StoreKnobPosition(p);
  ++m_nUpdating;
  SetEditNumber(kAngle, p > kKnobMiddle ? p - kKnobMiddle : p + kKnobMiddle);
  --m_nUpdating;
  m_SizePos.ReadFromObject();
  UpdateEdits();
  Redraw();
}

void CDlgVideoSizePosition::OnAngleTyped() {
  char text[32] = {};
  GetDlgItemText(kAngle, text, sizeof text);
  int64_t angle = 0;
  // Reads digits from the start of the text and stops at the first other character; an empty box
  // counts as 0. The break above a thousand million keeps a long row of digits from overflowing.
  for (const char* q = text; *q && std::isdigit(static_cast<unsigned char>(*q)); ++q) {
    angle = angle * 10 + (*q - '0');
    if (angle > 1000000000) break;
  }
  const int32_t value = RotationValueForTypedAngle(angle);
  int64_t turned = angle % 360;
  // The same half-turn shift as in RotationValueForTypedAngle, here for the knob. Typed 450
  // becomes 90 and knob 270; 0, 360 and 720 all reach the middle and switch the effect off. The
  // box keeps the text as typed.
  const int p = static_cast<int>(turned > 180 ? turned - 180 : turned + 180);
  ++m_nUpdating;
  m_Knob.SetValue(p, TRUE);
  --m_nUpdating;
  if (p == kKnobMiddle)
    SFXSetPassive(m_pObject, RFX_ROTATION_Z);
  else
    SFXSetActive(m_pObject, RFX_ROTATION_Z);
  if (value != m_pObject->ple_EffectValues[RFX_ROTATION_Z]) {
    m_pObject->ple_EffectValues[RFX_ROTATION_Z] = value;
    m_pObject->ple_Flags |= PLE_CHANGED;
    m_SizePos.ReadFromObject();
    UpdateEdits();
  }
  Redraw();
}

LRESULT CDlgVideoSizePosition::OnKnobMessage(WPARAM wParam, LPARAM lParam) {
  // Positions the program sets itself, as ShowRotation does, are ignored. Storing them would
  // replace the value in the object by one rounded to whole degrees.
  if (static_cast<int>(wParam) == kKnob && !m_nUpdating) OnKnob(static_cast<int>(lParam));
  return 0;
}

void CDlgVideoSizePosition::OnTimer(UINT_PTR id) {
  if (id != kApplyTimer) return;
  // A Windows timer repeats until it is killed, so it is stopped before the edit is applied: one
  // pause in typing applies the box once.
  KillTimer(kApplyTimer);
  if (m_nPendingEdit) ApplyEdit(m_nPendingEdit, false);
}

BOOL CDlgVideoSizePosition::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kEditX || id == kEditY || id == kEditWidth || id == kEditHeight || id == kEditCropLeft ||
      id == kEditCropTop || id == kEditCropWidth || id == kEditCropHeight ||
      std::find(std::begin(kEditCorner), std::end(kEditCorner), id) != std::end(kEditCorner)) {
    if (code == EN_CHANGE && !m_nUpdating) {
      // Setting a timer that runs already starts its wait anew, so the delay counts from the last
      // keystroke. One pending box is enough, since leaving a box applies it at once.
      m_nPendingEdit = id;
      SetTimer(kApplyTimer, kApplyDelayMs, nullptr);
    } else if (code == EN_KILLFOCUS) {
      // The box is applied right here, so the waiting timer must not apply it a second time.
      KillTimer(kApplyTimer);
      ApplyEdit(id, true);
    }
    return TRUE;
  }
  if (id == kAngle) {
    // The angle has no delay: it follows each keystroke, and its box is not rewritten meanwhile.
    if (code == EN_CHANGE && !m_nUpdating) OnAngleTyped();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kPlay: PlayPause(); return TRUE;
      case kStop: Stop(); return TRUE;
      case kFitToFrame:
        // With the aspect kept, the picture goes back to its default placement; without it, it is
        // stretched over the whole output frame.
        if (m_SizePos.m_KeepAspect) {
          ResetPLESizePosition(m_pObject);
          m_SizePos.ReadFromObject();
        } else {
          const SIZE movie = m_SizePos.GetOutputSize();
          m_SizePos.SetDstRect({0, 0, movie.cx, movie.cy}, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
        }
        UpdateEdits();
        Redraw();
        return TRUE;
      case kToTopLeft: {
        const RECT d = m_SizePos.GetDstRect(SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS);
        m_SizePos.SetDstRect({0, 0, d.right - d.left, d.bottom - d.top}, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
        UpdateEdits();
        Redraw();
        return TRUE;
      }
      case kNoCrop: {
        const SIZE source = GetPLESourceResolution(m_pObject);
        m_SizePos.SetCropRectInUnits({0, 0, source.cx, source.cy}, SIZEPOS_UNITS_PIXELS, 0);
        UpdateEdits();
        Redraw();
        return TRUE;
      }
      case kPositionOff:
        // Switches both position effects off and leaves the size alone. The object was changed
        // directly, so m_SizePos reads it again.
        RFXSetPassive(m_pObject, RFX_X_POSITION);
        RFXSetPassive(m_pObject, RFX_Y_POSITION);
        m_SizePos.ReadFromObject();
        UpdateEdits();
        Redraw();
        return TRUE;
      case kSourceSize: {
        const bool on = IsDlgButtonChecked(kSourceSize) == BST_CHECKED;
        if (on) ApplySourceSize();
        // While the source's size is in force, the controls that would change the size are
        // disabled. Switching it off enables them again and keeps the size reached.
        for (int control : {kEditWidth, kSpinWidth, kEditHeight, kSpinHeight, kKeepAspect, kSizePixels, kSizePercent,
                            kFitToFrame})
          if (CWnd* w = GetDlgItem(control)) w->EnableWindow(!on);
        UpdateEdits();
        Redraw();
        return TRUE;
      }
      case kDefaultPlacement:
        ResetPLESizePosition(m_pObject);
        m_SizePos.ReadFromObject();
        UpdateEdits();
        Redraw();
        return TRUE;
      case kMovieFormat: EditMovieFormat(); return TRUE;
      case kFormatFromPicture: FormatFromPicture(); return TRUE;
      case kTitleEditor: EditTitle(); return TRUE;
      case kHome: SetTime(m_pObject ? m_pObject->ple_StartZeit : 0); return TRUE;
      case kStepBack: SetTime(m_SizePos.m_Time - SamplesPerFrame()); return TRUE;
      case kStepForward: SetTime(m_SizePos.m_Time + SamplesPerFrame()); return TRUE;
      case kPrevious: GoToNeighbour(true); return TRUE;
      case kNext: GoToNeighbour(false); return TRUE;
      case kModeSizePos: SetEditMode(kEditSizePos); return TRUE;
      case kModeCrop: SetEditMode(kEditCrop); return TRUE;
      case kModeSetCrop: SetEditMode(kEditSetCrop); return TRUE;
      case kModeQuad: SetEditMode(kEditQuad); return TRUE;
      case kPickOption:
        // Matches the state set at the start, where the option is checked and the display mode is
        // 0.
        m_Monitor.SetDisplayMode(IsDlgButtonChecked(kPickOption) == BST_CHECKED ? 0 : 1);
        Redraw();
        return TRUE;
      case kPositionPixels: case kPositionPercent: case kSizePixels: case kSizePercent: case kCropPixels:
      case kCropPercent: case kQuadPixels: case kQuadPercent:
        UpdateEdits();
        return TRUE;
      case kKeepAspect:
        m_SizePos.m_KeepAspect = IsDlgButtonChecked(kKeepAspect) == BST_CHECKED;
        if (m_SizePos.m_KeepAspect) m_SizePos.m_AspectStale = 1;
        return TRUE;
      case kMirrorVertical:
      case kMirrorHorizontal: {
        const int32_t effect = id == kMirrorVertical ? FX_MIRROR_VERT : FX_MIRROR_HORIZ;
        if (SFXIsActive(m_pObject, effect))
          SFXSetPassive(m_pObject, effect);
        else
          SFXSetActive(m_pObject, effect);
        m_SizePos.ReadFromObject();
        UpdateEdits();
        Redraw();
        return TRUE;
      }
      case kReset:
        ResetPLESizePosition(m_pObject);
        SFXSetPassive(m_pObject, RFX_ROTATION_Z);
        // Switched off and zeroed, so that switching the rotation on later does not bring the old
        // angle back. ShowRotation is needed as well, because UpdateEdits leaves knob and angle
        // box alone.
        m_pObject->ple_EffectValues[RFX_ROTATION_Z] = 0;
        m_SizePos.ReadFromObject();
        ShowRotation();
        UpdateEdits();
        Redraw();
        return TRUE;
      default:
        break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

bool CDlgVideoSizePosition::IsModified() const {
  // Looks at each object visited, not just the one shown now. Values and active flags are compared
  // separately, since an effect can be switched without its value changing.
  for (const auto& [object, snapshot] : m_Snapshots) {
    for (int32_t id = 0; id < kEffectSlotCount; ++id)
      if (object->ple_EffectValues[id] != snapshot.values[static_cast<size_t>(id)]) return true;
    for (int i = 0; i < 4; ++i)
      if (object->ple_GraphicFlags3.gfs_Words[i] != snapshot.active.gfs_Words[i]) return true;
  }
  return false;
}

void CDlgVideoSizePosition::TransferChanges(PlayListEntry* other) const {
  const auto found = m_Snapshots.find(m_pObject);
  if (!other || !m_pObject || found == m_Snapshots.end()) return;
  const Snapshot& was = found->second;
  // Copies what changed, slot by slot, and leaves the other object's remaining settings alone. The
  // new value itself is copied, not the difference: X edited from 10 to 50 gives the other object
  // 50, wherever it was.
  for (int32_t id = 0; id < kEffectSlotCount; ++id) {
    const bool on = SFXIsActive(m_pObject, id);
    const bool wasOn = was.active.Test(id);
    if (on != wasOn) {
      if (on)
        SFXSetActive(other, id);
      else
        SFXSetPassive(other, id);
    }
    if (m_pObject->ple_EffectValues[id] != was.values[static_cast<size_t>(id)])
      other->ple_EffectValues[id] = m_pObject->ple_EffectValues[id];
  }
  other->ple_Flags |= PLE_CHANGED;
}

void CDlgVideoSizePosition::OnOK() {
  KillTimer(kApplyTimer);
  m_Monitor.StopPlaying();
  if (m_pObject && IsModified()) {
    if (!m_Selection.empty()) {
      // Several pictures were selected: the changes for all of them, or for
      // this one alone.
      const std::string all = GetResStringOrDefault(kChangeAllSelected, "Change all selected");
      const std::string current = GetResStringOrDefault(kChangeCurrentOnly, "Change currently selected object");
      std::string question = GetResStringOrDefault(kAskApplyToSelection, "");
      // The question holds two %s places. Each round fills the first one still open, so the
      // answers go in with the one for all objects first.
      for (const std::string* choice : {&all, &current}) {
        const size_t at = question.find("%s");
        if (at != std::string::npos) question.replace(at, 2, *choice);
      }
      if (Req::AskTwoChoicesOnce(question.c_str(), kChangeAllSelected, kChangeCurrentOnly,
                                 "HandleMultiselectionDialog", this) == 1)
        for (PlayListEntry* other : m_Selection) TransferChanges(other);
    }
    for (auto& entry : m_Snapshots) entry.first->ple_Flags |= PLE_CHANGED;
    // The checkpoint is closed before the new undo step is made, and its pointer cleared so that
    // it is not used twice.
    if (m_pCheckpoint) CommitUndoCheckpoint(m_pMovie, m_pCheckpoint);
    m_pCheckpoint = nullptr;
    CreateUndoProjekt(m_pMovie);
    IncProjektChangeCount(m_pMovie);
  } else if (m_pCheckpoint) {
    // Nothing changed: the checkpoint is still closed, but no undo step is added and the movie
    // does not count as changed.
    CommitUndoCheckpoint(m_pMovie, m_pCheckpoint);
    m_pCheckpoint = nullptr;
  }
  CJXPirv_BeautyDialog::OnOK();
}

void CDlgVideoSizePosition::OnCancel() {
  KillTimer(kApplyTimer);
  m_Monitor.StopPlaying();
  if (m_pCheckpoint) {
    // The movie as it was when the dialog came, every object shown included.
    RevertToUndoCheckpoint(m_pMovie, m_pCheckpoint);
    m_pCheckpoint = nullptr;
    // The pointers to the movie's objects are dropped after going back, since they belong to the
    // state just left. The loop below then has nothing to restore.
    m_Snapshots.clear();
    m_pObject = nullptr;
    m_SizePos.m_pObject = nullptr;
  }
  // The way back without a checkpoint: effect values, active flags and quarter turns are written
  // back into each object visited.
  for (auto& [object, snapshot] : m_Snapshots) {
    for (int32_t id = 0; id < kEffectSlotCount; ++id) object->ple_EffectValues[id] = snapshot.values[static_cast<size_t>(id)];
    object->ple_GraphicFlags3 = snapshot.active;
    if ((object->ple_Rotation & PLE_ROTATION_MASK) != (snapshot.rotation & PLE_ROTATION_MASK))
      SetPLEQuarterRotation(object, static_cast<int>(snapshot.rotation & PLE_ROTATION_MASK));
    object->ple_Flags |= PLE_CHANGED;
  }
  CJXPirv_BeautyDialog::OnCancel();
}

void ShowSizePositionDialog(ProjektInfo* movie, PlayListEntry* object, uint32_t flags) {
  if (!movie || !object) return;
  // The movie's playback is stopped before the dialog takes over and shows the picture on its own
  // monitor.
  StopPlayback(1);
  {
    CDlgVideoSizePosition dialog(movie, object, nullptr);
    // Flags and start time have to be set before DoModal, because OnInitDialog reads both.
    dialog.SetOpenFlags(flags);
    dialog.SetStartTime(GetStartMarkerPos(movie));
    if (dialog.DoModal() == IDOK) {
      CountModuleUse("SizePosition");
      if (dialog.QuadModeUsed()) CountModuleUse("SizePositionWidth3D");
    }
  }
  // Drawn again after Cancel as well, since the edits went into the movie while the dialog was
  // open. The dialog has been destroyed by then, as its block ends above.
  views::RedrawVisibleTracks(movie);
  RedrawVIPAtPlayPosition(movie);
}
