/*
 * Runs a modal editor for one title object: it shows the title's text, format, position, movement
 * and length in controls and writes changes back to the object and its title record.
 * RunTitleEditor fills in the dialog's members and enters the modal loop; SetUp then builds the
 * controls and LoadObject fills them, also when the user steps to another title. Text edits only
 * mark the dialog as modified, and SaveTextIfModified moves them into the object before a picture
 * is drawn or the dialog closes. Handlers that set controls from code raise m_bUpdating or
 * m_bSpinGuard, so that the resulting notifications are not taken for user input. The last used
 * style, the insert marks, the opened hook and the running editor are shared by the whole process.
 */
#include "titles/dialogs/TitleEditorDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "disc/discmaker/DiscObjects.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/objects/StaticEffects.h"
#include "model/insert/FileKinds.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/Traversal.h"
#include "model/records/Undo.h"
#include "platform/mfc/AnimateCtrl.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ColorDlg.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/FontDlg.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "titles/dialogs/AudioInfoDialog.h"
#include "titles/dialogs/TitleAdvancedDialog.h"
#include "titles/dialogs/TitleFileInfo.h"
#include "titles/dialogs/TitleFileInfoDialog.h"
#include "titles/dialogs/TitlePresetBrowser.h"
#include "titles/ttl/TitleFiles.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRender.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"
#include "video/geometry/AspectRatio.h"
#include "video/pictures/PictureProjects.h"

namespace title_editor_impl {

constexpr UINT kUnknownArtist = 3613;

// The chapter marker of a sound object (made at its start when it has
// none) carries its song's name and artists.
void UpdateSoundChapterMarker(ProjektInfo* movie, PlayListEntry* sound, const std::string& name,
                              const std::string& artists) {
  // An existing marker is reused, so editing the same sound twice renames its chapter instead of
  // adding a second one.
  MarkerListEntry* marker = jx::disc::FindObjectChapterMarker(movie, sound);
  if (!marker) {
    const CursorPosition at{sound->ple_StartZeit, sound->ple_Name};
    marker = NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr);
    if (!marker) return;
    // The object id ties the new marker to its sound, beyond the shared start time.
    marker->mle_SourceObjectId = sound->ple_ObjectId;
  }
  // The marker owns its strings as malloc memory: the old one is freed before the field is
  // replaced, and an empty text is stored as a null pointer rather than as "".
  auto put = [](char** field, const std::string& text) {
    std::free(*field);
    *field = text.empty() ? nullptr : strdup(text.c_str());
  };
  put(&marker->mle_ChapterTitle, name);
  put(&marker->mle_ChapterArtist, artists);
}

constexpr const char* kSkinFile = "CVideoTitle.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 4284;
constexpr UINT kMovementBlocked = 6218;
constexpr UINT kOkText = 2719;  // "OK"
constexpr UINT kTemplateTooShort = 6111;
constexpr UINT kYesText = 1638;
constexpr UINT kIgnoreText = 1089;
constexpr int32_t k3DDistortion = 101;
// Covers the two axis bits 0x20 (vertical) and 0x10 (horizontal). Two movement values that differ
// only outside this mask run along the same axis in opposite directions.
constexpr uint32_t kMotionClass = 0x30;
// Posted to the dialog itself at the end of OnInitDialog, so the hook runs from the message loop
// and not during the set-up.
constexpr UINT kOpenedMessage = WM_APP + 0x176;

// Set in SetUp and cleared on WM_DESTROY or in the destructor, in both places only if it still
// points to the editor that is going away.
CVideoTitle* g_running = nullptr;

// Pairs a control name used by the skin file with the dialog's control id. SetUp registers these
// pairs before it loads the skin, which looks controls up by name.
struct Named {
  const char* name;
  int id;
};
constexpr Named kNames[] = {
    {"IDC_TITLE_CAPTION", kCaptionId},
    {"IDC_TTL_FONT", CVideoTitle::kFontId},
    {"IDC_TTL_LEFT", CVideoTitle::kLeftId},
    {"IDC_TTL_CENTER_ALIGN", CVideoTitle::kCenterAlignId},
    {"IDC_TTL_RIGHT", CVideoTitle::kRightId},
    {"IDC_TTL_CENTER", CVideoTitle::kCenterId},
    {"IDC_TTL_FILE_INFO", CVideoTitle::kFileInfoId},
    {"IDC_TTL_PREVIEW", CVideoTitle::kPreviewId},
    {"IDC_TTL_LENGTH_TEXT", 1077},
    {"IDC_LENGTHSPIN", CVideoTitle::kLengthSpinId},
    {"IDC_TTL_MOVE_NONE", CVideoTitle::kMoveNoneId},
    {"IDC_TTL_MOVE_BU", CVideoTitle::kMoveUpId},
    {"IDC_TTL_MOVE_TD", CVideoTitle::kMoveDownId},
    {"IDC_TTL_MOVE_RL", CVideoTitle::kMoveRightToLeftId},
    {"IDC_TTL_MOVE_LR", CVideoTitle::kMoveLeftToRightId},
    {"IDC_TTL_MOVE_BU_TEXT", 823},
    {"IDC_TTL_MOVE_TD_TEXT", 824},
    {"IDC_TTL_MOVE_RL_TEXT", 825},
    {"IDC_TTL_MOVE_LR_TEXT", 826},
    {"IDC_TTL_SIZE_POSITION", CVideoTitle::kSizePositionId},
    {"IDC_TTL_SHADOW", CVideoTitle::kShadowId},
    {"IDC_TTL_BORDER", CVideoTitle::kBorderId},
    {"IDC_TTL_3D", CVideoTitle::k3DId},
    {"IDC_TTL_ADVANCED", CVideoTitle::kAdvancedId},
    {"IDC_TTL_SAVE_TEMPLATE", CVideoTitle::kSaveTemplateId},
    {"IDC_TTL_DELETE", CVideoTitle::kDeleteId},
    {"IDC_TTL_PREVIOUS", kPrevNextPreviousId},
    {"IDC_TTL_NEXT", kPrevNextNextId},
    {"IDC_TTL_GROUP_PRESETS", 1247},
    {"IDC_TTL_PRESET_AREA", CVideoTitle::kPresetsId},
    {"IDC_TTL_GROUP_TEXT", 1248},
    {"IDC_TTL_GROUP_EFFECTS", 1249},
    {"IDOK", IDOK},
    {"IDC_APPLY_TO_ALL", CVideoTitle::kApplyToAllId},
    {"IDCANCEL", IDCANCEL},
};

// The movement values and the radio of each.
struct Movement {
  int radio;
  uint8_t value;
};
// Both vertical values contain 0x20 and both horizontal ones 0x10; the higher bit (0x80 or 0x40)
// turns the direction round. The value is stored unchanged in ple_TitleScrollFlags.
constexpr Movement kMovements[] = {{CVideoTitle::kMoveNoneId, 0},
                                   {CVideoTitle::kMoveUpId, 0x20},
                                   {CVideoTitle::kMoveDownId, 0xA0},
                                   {CVideoTitle::kMoveRightToLeftId, 0x10},
                                   {CVideoTitle::kMoveLeftToRightId, 0x50}};

// A value outside the table, such as 0x30, falls back to the "none" radio, so the result is a
// radio from the table for whatever value comes in.
int RadioOfMovement(uint8_t motion) {
  for (const Movement& m : kMovements)
    if (m.value == motion) return m.radio;
  return CVideoTitle::kMoveNoneId;
}

// A string that cannot be loaded gives an empty result; a longer one is cut to the buffer, at 1023
// characters plus the terminator.
std::string StringOf(UINT id) {
  char text[1024] = {};
  return LoadString(nullptr, id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

}  // namespace title_editor_impl

using namespace title_editor_impl;

// Returns 1 if the editing background should turn white, 2 if it should turn black and 0 if it can
// stay. Only a clash counts: black text (mean 0) on the black background gives 1, white text (mean
// 255) on the white one gives 2, and pure yellow (255 + 255 + 0) / 3 = 170 gives 0 on either.
int TitleBackgroundForTextColour(COLORREF colour, uint32_t mixFlags) {
  const int mean = (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) / 3;
  if (mean <= 20 && (mixFlags & kTitleBlackBackground)) return 1;
  if (mean > 234 && (mixFlags & kTitleWhiteBackground)) return 2;
  return 0;
}

// Takes the first line that holds more than blanks and control characters, trims it and cuts it to
// 30 bytes. "\r\n  Hello \r\nWorld" gives "Hello": the empty pieces around "\r" and "\n" are
// skipped. Text without such a line gives an empty string.
std::string MakeTitleDisplayName(const std::string& plainText) {
  size_t start = 0;
  // start may equal the size once, for the empty piece after a final line break; the next step
  // sets it to size + 1 and ends the loop.
  while (start <= plainText.size()) {
    size_t end = plainText.find_first_of("\r\n", start);
    if (end == std::string::npos) end = plainText.size();
    std::string line = plainText.substr(start, end - start);
    for (char& c : line) {
      // Where char is signed, bytes from 128 up would be negative and pass the "< 32" test, which
      // would blank out accented letters.
      const auto u = static_cast<unsigned char>(c);
      if (u < 32 || u == 127 || u == 255) c = ' ';
    }
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) {
      line = line.substr(first, line.find_last_not_of(' ') - first + 1);
      // The cut can fall right after a word and leave a blank at the end, hence the second trim
      // that follows.
      if (line.size() > 30) line.resize(30);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      return line;
    }
    start = end + 1;
  }
  return std::string();
}

// Rounds up to whole seconds: at a rate of 48000, a length of 48000 gives 1 and 48001 gives 2.
// Subtracting 1 first, rather than adding rate - 1, keeps lengths near the int32 limit from
// overflowing.
int32_t TitleLengthSeconds(int32_t length, int32_t rate) {
  if (rate <= 0 || length <= 0) return 0;
  return (length - 1) / rate + 1;
}

// One set of marks for the process, so the code that inserts a title can leave requests here that
// LoadObject and OnCancel read later.
TitleInsertMarks& GetTitleInsertMarks() {
  static TitleInsertMarks marks;
  return marks;
}

namespace {
bool g_hasLastStyle = false;
}

// The preset is allocated once and never freed, so references to it stay valid until the process
// ends. Its contents mean something only while HasLastTitleStyle returns true.
CTitlePreset& LastTitleStyle() {
  static auto* preset = new CTitlePreset;
  return *preset;
}

bool HasLastTitleStyle() { return g_hasLastStyle; }

void ForgetLastTitleStyle() { g_hasLastStyle = false; }

// The flag is raised only when the style could be stored; a failed attempt does not clear a flag
// set earlier.
static void StoreLastStyle(const PlayListEntry* object) {
  if (StoreTitleStyle(object, &LastTitleStyle())) g_hasLastStyle = true;
}

CVideoTitle* GetRunningTitleEditor() { return g_running; }

namespace {
TitleEditorOpenedHook& OpenedHook() {
  static auto* hook = new TitleEditorOpenedHook;
  return *hook;
}
}  // namespace

// Hands back the previous hook so that the caller can put it back afterwards.
TitleEditorOpenedHook SetTitleEditorOpenedHook(TitleEditorOpenedHook hook) {
  TitleEditorOpenedHook before = OpenedHook();
  OpenedHook() = std::move(hook);
  return before;
}

// With the presenter named "null" the editor is shown only if a hook is installed, because the
// hook is then what drives the modal dialog.
bool CanShowTitleEditor() {
  return static_cast<bool>(OpenedHook()) || std::strcmp(JxCurrentPresenter()->Name(), "null") != 0;
}

IMPLEMENT_DYNAMIC(CVideoTitle, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CVideoTitle, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CVideoTitle::CVideoTitle(CWnd* parent) : CBasePrevNextDialog(IDD, parent) {}

CVideoTitle::~CVideoTitle() {
  if (m_pPresets) m_pPresets->Destroy();
  if (g_running == this) g_running = nullptr;
}

// Samples per second of the movie; 48000 stands in when there is no movie or its rate is not
// positive, so callers can divide by the result.
int32_t CVideoTitle::Rate() const { return m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 48000; }

BOOL CVideoTitle::OnInitDialog() {
  const BOOL result = SetUp();
  // A test drives the editor once it shows, from inside its modal loop.
  if (OpenedHook() && m_bModal) PostMessage(kOpenedMessage, 0, 0);
  return result;
}

// Builds the dialog in an order that matters: controls are registered before the skin is applied,
// the rich edit is prepared before text is loaded, and m_bSetUp is raised only once this is
// complete. If it stops early, m_bSetUp stays false and OnCommand and OnOK leave the title alone.
BOOL CVideoTitle::SetUp() {
  CBasePrevNextDialog::OnInitDialog();
  g_running = this;
  m_bUpdating = true;
  // The preview button shows one of two captions while stopped and playing. Both are read from the
  // dialog's own controls here, so StopPreview and UpdatePreview can swap them.
  if (CWnd* preview = GetDlgItem(kPreviewId)) {
    char text[64] = {};
    ::GetWindowText(preview->GetSafeHwnd(), text, sizeof text);
    m_strPreviewCaption = text;
  }
  if (CWnd* stop = GetDlgItem(kStopId)) {
    char text[64] = {};
    ::GetWindowText(stop->GetSafeHwnd(), text, sizeof text);
    m_strStopCaption = text;
  }
  m_Length.SubclassDlgItem(kLengthId, this);
  AddControlEntry("IDC_SCROLLBAR_HORIZONTAL", kHorizontalId, &m_Horizontal, nullptr);
  AddControlEntry("IDC_SCROLLBAR_VERTICAL", kVerticalId, &m_Vertical, nullptr);
  AddControlEntry("IDC_RICHEDIT", kRichEditId, &m_RichEdit, nullptr);
  AddControlEntry("IDC_COLOR", kColorId, &m_ColorButton, nullptr);
  AddControlEntry("IDC_LENGTH", kLengthId, &m_Length, nullptr);
  AddControlEntry("IDC_STATIC_MONITOR_FRAME", kFrameId, nullptr, nullptr);
  for (const Named& n : kNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder) ||
      !ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true) || !m_pCurrent ||
      !m_RichEdit.GetSafeHwnd()) {
    m_bUpdating = false;
    return TRUE;
  }
  // The font mapper gives the sans face its stand-in where it is missing.
  if (CFont* font = GetFont()) {
    LOGFONT face{};
    if (font->GetLogFont(&face)) {
      std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "Arial");
      m_DialogFont.CreateFontIndirect(&face);
    }
  }
  // The spin counts whole seconds and cannot go below 1. ShowLength and OnLengthChanged read the
  // position back because of this lower bound.
  SendDlgItemMessage(kLengthSpinId, UDM_SETRANGE32, 1, 2147483647);
  // The faders run from 0 to 1000 for title positions from 0 to 1, the scale that SetPosition and
  // OnFaderMoved use.
  for (CJX_Fader* fader : {&m_Horizontal, &m_Vertical})
    if (fader->GetSafeHwnd()) fader->SetRange(0, 1000, 500);
  // The text area is as wide as the movie's picture at the layout unit's
  // height, so that its lines break where the title's lines break in the
  // picture; it reaches down to the bottom of the box, so that text taller
  // than the picture fills the box before it scrolls.
  const int height = TitleLayoutUnitHeight();
  double aspect = m_pMovie ? GetProjectAspectRatio(m_pMovie) : 4.0 / 3;
  // Written as a negated range test, so that a NaN ratio also ends up at 4:3.
  if (!(aspect > 0.1 && aspect < 10)) aspect = 4.0 / 3;
  // A layout height of 600 at 4:3, for example, gives a line width of 800.
  m_nLineWidth = static_cast<int>(std::lround(aspect * height));
  CRect box;
  m_RichEdit.GetClientRect(&box);
  const RECT format{0, 0, m_nLineWidth, std::max(height, static_cast<int>(box.bottom))};
  m_RichEdit.SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  m_pPresets = std::make_unique<TitlePresetBrowser>();
  m_pPresets->SetMetrics(ReadTitlePresetMetrics(GetCachedReader(kSkinFile)));
  if (!m_pPresets->Create(this, kPresetsId)) {
    m_pPresets.reset();
    m_bUpdating = false;
    return FALSE;
  }
  m_RichEdit.SendMessage(EM_SETLIMITTEXT, 65536, 0);
  // The skinned box's own events (its scroll bar follows EN_UPDATE) stay.
  const LPARAM events = m_RichEdit.SendMessage(EM_GETEVENTMASK, 0, 0);
  // A rich edit sends EN_CHANGE and EN_SELCHANGE only when its event mask asks for them; without
  // these bits neither the delayed redraw nor the format display would react.
  m_RichEdit.SendMessage(EM_SETEVENTMASK, 0, events | ENM_CHANGE | ENM_SELCHANGE);
  CreateAnimations();
  CenterWindow();
  FollowMonitor();
  m_bUpdating = false;
  // Must come before LoadObject, which returns early while the flag is false.
  m_bSetUp = true;
  LoadObject(nullptr);
  UpdatePreview(false, false, true);
  m_TimeInfo = m_pMovie ? GetProjektTimeInfo(m_pMovie) : ProjectTimeInfo{};
  m_TimeInfo.timeFormat = TIMEFORMAT_SMPTE;
  // Setting the length edit raises EN_CHANGE; without the guard OnLengthChanged would treat the
  // initial value as typed input and might trim the title.
  m_bSpinGuard = true;
  m_Length.Init(&m_TimeInfo, m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit,
                SMPTE_LENGTH | SMPTE_SHORT_FORM | SMPTE_NO_UNIT, nullptr);
  m_Length.SetSampleRate(Rate());
  m_bSpinGuard = false;
  ShowLength();
  EnableNavigation();
  if (CWnd* info = GetDlgItem(kFileInfoId)) info->EnableWindow(FindFileInfoSource(m_pMovie, m_pCurrent) != nullptr);
  // Level 1 applies while the title is being edited; WM_DESTROY sets level 5 when the dialog goes
  // away.
  SetPictureObjectQualityLevel(m_pCurrent, 1);
  return TRUE;
}

// Decides whether previews can be drawn and moves the dialog next to a visible monitor window.
// Without a monitor window m_bPreviewPossible keeps its value and the dialog stays where it is.
void CVideoTitle::FollowMonitor() {
  const VideoOutputServices& output = GetVideoOutputServices();
  HWND monitor = output.mainMonitorWindow ? output.mainMonitorWindow() : nullptr;
  if (!monitor || !::IsWindow(monitor)) return;
  const bool shown = ::IsWindowVisible(monitor) != FALSE;
  // A hidden monitor still allows previews if the draw surface reports that it is ready; only the
  // positioning below needs a visible window.
  if (!shown && !(output.isDrawSurfaceReady && output.isDrawSurfaceReady())) return;
  m_bPreviewPossible = true;
  if (CWnd* preview = GetDlgItem(kPreviewId)) preview->EnableWindow(TRUE);
  if (!shown) return;
  // Level with the monitor (the editor's client top at the monitor's top),
  // its right edge at the main window's, on the screen and above the work
  // area's bottom.
  CWnd* main = AfxGetMainWnd();
  HWND frame = main && main->GetSafeHwnd() ? main->GetSafeHwnd() : ::GetAncestor(monitor, GA_ROOT);
  RECT me{}, beside{}, outer{};
  ::GetWindowRect(m_hWnd, &me);
  ::GetWindowRect(monitor, &beside);
  ::GetWindowRect(frame, &outer);
  const int width = me.right - me.left, height = me.bottom - me.top;
  int top = beside.top - ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYDLGFRAME);
  int left = outer.right - 5 + ::GetSystemMetrics(SM_CXDLGFRAME) - width;
  const int screenLeft = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int screenRight = screenLeft + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  // Keeps the dialog on the virtual screen. With a screen from 0 to 1920, a width of 700 and a
  // wanted left edge of 1400, left becomes 1220. If the dialog is wider than the screen, the outer
  // max makes the left edge win.
  left = std::max(screenLeft, std::min(left, screenRight - width));
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  if (top + height > work.bottom) top = work.bottom - height;
  SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Records what OnCancel needs to recognise this title again in the reverted movie, where it is
// searched for by its values and not by its pointer. Without a title record the backup stays
// invalid and that search is skipped.
void CVideoTitle::TakeBackup() {
  m_Backup = Backup{};
  TitleObjectRecord* r = GetTitleRecord(m_pCurrent);
  if (!r) return;
  m_Backup.valid = true;
  // Copied with an explicit length, so the stored text does not depend on a terminator.
  if (r->tr_Text) m_Backup.text.assign(r->tr_Text, r->tr_TextLength);
  m_Backup.textLength = r->tr_TextLength;
  m_Backup.start = m_pCurrent->ple_StartZeit;
  m_Backup.length = m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit;
  m_Backup.motion = m_pCurrent->ple_TitleScrollFlags;
  m_Backup.flags = m_pCurrent->ple_Flags;
  m_Backup.mixFlags = m_pCurrent->ple_VideoMixFlags;
  m_Backup.x = GetTitlePosX(m_pCurrent);
  m_Backup.y = GetTitlePosY(m_pCurrent);
}

// Called with nullptr for the first title and with the title just left when the user moves on. In
// the second case the old title is finished first (length, flags, last style), then the new one
// fills the controls.
void CVideoTitle::LoadObject(PlayListEntry* previous) {
  CBasePrevNextDialog::LoadObject(previous);
  if (!m_bSetUp || !m_pCurrent) return;
  if (previous) {
    m_Backup = Backup{};
    const int32_t length = static_cast<int32_t>(m_Length.ParseValue());
    // The length edit still shows the previous title's value here, and TrimObjectEnd takes a
    // difference: 240000 in the edit for a title of 192000 extends it by 48000. An empty or zero
    // length leaves the title as it was.
    if (length > 0) TrimObjectEnd(m_pMovie, length - (previous->ple_EndZeit - previous->ple_StartZeit), previous, 0, 0);
    GetTitleInsertMarks().newTitle = false;
    if (TitleObjectRecord* r = GetTitleRecord(previous)) r->tr_Flags &= ~(kTitleInEditor | kTitleEmpty);
    StoreLastStyle(previous);
  }
  m_bUpdating = true;
  TitleInsertMarks& marks = GetTitleInsertMarks();
  // A one-time request: the mark is cleared after use, so titles reached later keep their own
  // style.
  if (marks.applyLastStyle && HasLastTitleStyle()) {
    ApplyTitleStyle(m_pCurrent, LastTitleStyle(), true, (ProgramSettings.DefSettings & 1) != 0);
    marks.applyLastStyle = false;
  }
  TakeBackup();
  if (TitleObjectRecord* r = GetTitleRecord(m_pCurrent)) r->tr_Flags |= kTitleInEditor;
  if (previous) {
    m_bSpinGuard = true;
    m_Length.SetValue(static_cast<int64_t>(m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit));
    m_bSpinGuard = false;
    ShowLength();
  }
  FillFromObject();
  if (m_pPresets) m_pPresets->Rebuild(ProgramSettings.TitleDirectory, GetObjectTemplatePath(m_pCurrent));
  m_bUpdating = false;
  // Must follow the reset of m_bUpdating, because ShowSelectionFormat returns at once while it is
  // set.
  ShowSelectionFormat();
}

// Copies the object's state into the controls: effect boxes, faders, text, background and
// movement. LoadObject and ApplyTemplate set m_bUpdating around it, since loading the text makes
// the rich edit report changes.
void CVideoTitle::FillFromObject() {
  const TitleObjectRecord* r = GetTitleRecord(m_pCurrent);
  if (!r) return;
  CheckDlgButton(k3DId, (r->tr_Flags & kTitle3D) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBorderId, (r->tr_Flags & kTitleOutline) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kShadowId, (r->tr_Flags & kTitleShadow) ? BST_CHECKED : BST_UNCHECKED);
  SetPosition(GetTitlePosX(m_pCurrent), GetTitlePosY(m_pCurrent), false);
  LoadTitleIntoRichEdit(m_pCurrent, m_RichEdit.GetSafeHwnd());
  CHARRANGE start{0, 0};
  // Puts the caret at the start, so the format controls describe the first characters and not
  // whatever selection loading left behind.
  m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
  const bool black = (m_pCurrent->ple_VideoMixFlags & kTitleBlackBackground) != 0;
  m_RichEdit.SendMessage(EM_SETBKGNDCOLOR, 0, black ? 0 : 0xFFFFFF);
  const bool horizontal = (m_pCurrent->ple_TitleScrollFlags & kTitleMovesHorizontally) != 0;
  SetTitleLineWidth(m_RichEdit.GetSafeHwnd(), m_nLineWidth, horizontal);
  const int radio = RadioOfMovement(m_pCurrent->ple_TitleScrollFlags);
  for (const Movement& m : kMovements) CheckDlgButton(m.radio, m.radio == radio ? BST_CHECKED : BST_UNCHECKED);
  // The index of the chosen row in kMovements. The search succeeds because RadioOfMovement only
  // returns radios from this table.
  m_nMovement = static_cast<int>(std::find_if(std::begin(kMovements), std::end(kMovements),
                                              [&](const Movement& m) { return m.radio == radio; }) -
                                 std::begin(kMovements));
  // A horizontally moving title has no alignment to choose; OnAlignment refuses it by the same
  // test.
  for (int id : {kLeftId, kCenterAlignId, kRightId})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(!horizontal);
}

void CVideoTitle::ShowSelectionFormat() {
  if (m_bUpdating || !m_RichEdit.GetSafeHwnd()) return;
  CHARFORMAT2 cf{};
  cf.cbSize = sizeof cf;
  const DWORD mask = m_RichEdit.GetSelectionCharFormat(cf);
  // The returned mask has CFM_COLOR set only if the whole selection has one colour. Mixed or
  // automatic colours are passed to the button as -1, which OnCommand also treats as "no colour".
  const bool single = (mask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR);
  if (m_ColorButton.GetSafeHwnd())
    m_ColorButton.SetColors(single ? cf.crTextColor : static_cast<COLORREF>(-1), JXB_COLOR_MARKER, true);
  char caption[96];
  // Rich edit heights are in twips, twenty to a point: 480 is shown as 24.
  std::snprintf(caption, sizeof caption, "%s, %d", cf.szFaceName, static_cast<int>(cf.yHeight / 20));
  SetDlgItemText(kFontId, caption);
  LOGFONT face{};
  if (m_DialogFont.GetSafeHandle() && m_DialogFont.GetLogFont(&face)) {
    // The font button shows its caption in the dialog's face, with the selection's bold and italic
    // on top.
    face.lfItalic = (cf.dwEffects & CFE_ITALIC) ? 1 : 0;
    face.lfWeight = (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    if (auto* button = dynamic_cast<CJX_UniButton*>(GetDlgItem(kFontId))) button->SetFonts(&face, 0xF, true);
  }
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  m_RichEdit.GetParaFormat(pf);
  // Encoded as 0 left, 1 centre, 2 right. OnInsertSoundInfo uses this value to put the alignment
  // back after replacing the text.
  m_nAlignment = pf.wAlignment == PFA_CENTER ? 1 : pf.wAlignment == PFA_RIGHT ? 2 : 0;
  CheckDlgButton(kLeftId, m_nAlignment == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kCenterAlignId, m_nAlignment == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRightId, m_nAlignment == 2 ? BST_CHECKED : BST_UNCHECKED);
}

// Brings the spin in line with the length edit without changing the title.
void CVideoTitle::ShowLength() {
  if (!m_pCurrent) return;
  m_nSeconds = TitleLengthSeconds(static_cast<int32_t>(m_Length.ParseValue()), Rate());
  m_bSpinGuard = true;
  SendDlgItemMessage(kLengthSpinId, UDM_SETPOS32, 0, m_nSeconds);
  m_bSpinGuard = false;
  // Read back because the spin limits the value to its range: a length of 0 becomes 1 here.
  // OnLengthChanged compares against this number to tell a spin click from typing, so it must be
  // what the spin really holds.
  m_nSeconds = static_cast<int32_t>(SendDlgItemMessage(kLengthSpinId, UDM_GETPOS32, 0, 0));
}

// Serves both the length edit and its spin. Whichever differs from the remembered state is the
// source, the other one is updated under m_bSpinGuard, and the title's end then moves by the
// difference.
void CVideoTitle::OnLengthChanged() {
  if (m_bSpinGuard || !m_bSetUp || !m_pCurrent) return;
  StopPreview();
  const int32_t spin = static_cast<int32_t>(SendDlgItemMessage(kLengthSpinId, UDM_GETPOS32, 0, 0));
  int32_t length = static_cast<int32_t>(m_Length.ParseValue());
  // The spin moved if its position is no longer m_nSeconds. One step from 5 to 6 gives 6 * 48000 =
  // 288000 samples at a rate of 48000.
  if (spin != m_nSeconds) {
    // The spin was used: whole seconds into the edit.
    m_nSeconds = spin;
    length = spin * Rate();
    m_bSpinGuard = true;
    m_Length.SetValue(static_cast<int64_t>(length));
    m_bSpinGuard = false;
  } else {
    // A typed time code: its whole seconds on the spin.
    m_bSpinGuard = true;
    // Integer division drops the part of a second: 120000 samples at 48000 put the spin at 2,
    // while the title still gets the full 120000.
    SendDlgItemMessage(kLengthSpinId, UDM_SETPOS32, 0, length / Rate());
    m_bSpinGuard = false;
    // The spin keeps to its range (a second at least): what it shows counts.
    m_nSeconds = static_cast<int32_t>(SendDlgItemMessage(kLengthSpinId, UDM_GETPOS32, 0, 0));
  }
  // While the user is typing, the edit can be empty or zero for a moment; the title keeps its
  // length until a positive value appears.
  if (length <= 0) return;
  const int32_t delta = length - (m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit);
  if (delta == 0) return;
  if (m_pCurrent->ple_GroupId != 0) {
    // The objects of its group that end with it or later follow.
    const int32_t end = m_pCurrent->ple_EndZeit;
    for (PlayListEntry* o : MovieObjectsOf(m_pMovie)) {
      if (o->ple_GroupId != m_pCurrent->ple_GroupId || o->ple_EndZeit < end) continue;
      // Objects that reach across the old end are stretched, those starting at or after it are
      // moved whole. With an end of 480000 and a delta of 48000, an object from 480000 to 960000
      // moves to 528000 to 1008000.
      if (o->ple_StartZeit < end) {
        // Each one alone: a trim of a grouped object trims its partners too.
        TrimObjectEnd(m_pMovie, delta, o, 0, EOP_NO_GROUP);
      } else {
        o->ple_StartZeit += delta;
        o->ple_EndZeit += delta;
        // The sample positions move along with the time positions, so the two pairs stay the same
        // distance apart.
        o->ple_StartSample += delta;
        o->ple_EndSample += delta;
      }
    }
  } else {
    TrimObjectEnd(m_pMovie, delta, m_pCurrent, 0, 0);
  }
}

std::string CVideoTitle::PlainText() {
  const int length = ::GetWindowTextLength(m_RichEdit.GetSafeHwnd());
  // One extra byte for the terminator that GetWindowText writes; it is cut off again below.
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  ::GetWindowText(m_RichEdit.GetSafeHwnd(), text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

void CVideoTitle::SaveTextIfModified() {
  if (m_bModified && m_pCurrent && m_RichEdit.GetSafeHwnd()) {
    SaveRichEditToTitle(m_pCurrent, m_RichEdit.GetSafeHwnd());
    // The cached picture still shows the old text and has to go before the next draw. Clearing
    // m_bModified afterwards makes repeated calls cheap.
    FlushPictureObjectCache(m_pCurrent, 0);
    m_bModified = false;
  }
}

// Does nothing when no preview is running, so handlers call it freely before they change the
// title.
void CVideoTitle::StopPreview() {
  if (!m_bPlaying) return;
  KillTimer(kPlayTimer);
  m_bPlaying = false;
  SetDlgItemText(kPreviewId, m_strPreviewCaption.c_str());
}

// Stores pending text, then either starts playback or draws one still picture. "play" starts
// playback, and "centre" takes the still from the middle of the title even if the movie's cursor
// lies inside it.
void CVideoTitle::UpdatePreview(bool render, bool play, bool centre) {
  if (m_bUpdating || !m_pCurrent) return;
  // A second request to play stops the running preview, which makes the preview button a toggle.
  // Callers that want a restart must call StopPreview first.
  if (play && m_bPlaying) {
    StopPreview();
    return;
  }
  StopPreview();
  if (render || m_bModified) SaveTextIfModified();
  // Tested only after the text was saved, so edits reach the object even when there is no monitor
  // to draw on.
  if (!m_bPreviewPossible) return;
  PlayListEntry* o = m_pCurrent;
  if (play) {
    DrawRealTimeBMPandAVI(m_pMovie, o->ple_StartZeit, 0);
    m_nFrameCounter = 0;
    m_dFrameRate = m_pMovie && m_pMovie->pi_FrameRate > 0 ? m_pMovie->pi_FrameRate : 25.0;
    // The timer period is one frame in milliseconds: 25 frames per second give 40.
    SetTimer(kPlayTimer, static_cast<UINT>(std::lround(1000.0 / m_dFrameRate)), nullptr);
    SetDlgItemText(kPreviewId, m_strStopCaption.c_str());
    m_bPlaying = true;
    return;
  }
  int32_t at = o->ple_StartZeit + (o->ple_EndZeit - o->ple_StartZeit) / 2;
  // The cursor position is used only for titles that stand still; a moving title is shown at its
  // middle. The title's end itself does not count as inside.
  if (!(o->ple_TitleScrollFlags & (kTitleMovesHorizontally | kTitleMovesVertically)) && !centre && m_pMovie) {
    const int32_t cursor = GetStartMarkerPos(m_pMovie);
    if (cursor >= o->ple_StartZeit && cursor < o->ple_EndZeit) at = cursor;
  }
  // The start offset is set to zero only for this one draw and put back right after, so the object
  // itself stays unchanged.
  const int32_t offset = o->ple_StartOffset;
  o->ple_StartOffset = 0;
  DrawRealTimeBMPandAVI(m_pMovie, at, 0);
  o->ple_StartOffset = offset;
}

void CVideoTitle::ShowPreview() { UpdatePreview(false, false, true); }

void CVideoTitle::OnTimer(UINT id) {
  if (id == kTextTimer) {
    // Windows timers repeat; ending this one makes the redraw happen once per pause in typing.
    KillTimer(kTextTimer);
    m_bTextTimerPending = false;
    UpdatePreview(true, false, true);
    return;
  }
  if (id != kPlayTimer || !m_bPlaying || !m_pCurrent) return;
  const double rate = Rate();
  // The position follows from the count of frames drawn, not from the clock: frame 50 at 25 frames
  // per second and a rate of 48000 lies 96000 samples after the start. Slow drawing therefore
  // stretches the playback and skips no frames.
  const int32_t at =
      static_cast<int32_t>(std::lround(m_nFrameCounter * rate / m_dFrameRate)) + m_pCurrent->ple_StartZeit;
  ++m_nFrameCounter;
  // At the end playback stops first, then the still from the middle replaces the last frame.
  if (at >= m_pCurrent->ple_EndZeit) {
    StopPreview();
    UpdatePreview(false, false, true);
    return;
  }
  DrawRealTimeBMPandAVI(m_pMovie, at, 0);
}

void CVideoTitle::OnTextChanged() {
  if (m_bUpdating || !m_pCurrent) return;
  StopPreview();
  m_bModified = true;
  if (TitleObjectRecord* r = GetTitleRecord(m_pCurrent)) r->tr_Flags |= kTitleUserText;
  // Setting a timer with the same id restarts it, so continuous typing keeps postponing the redraw
  // until half a second has passed without a change.
  SetTimer(kTextTimer, 500, nullptr);
  m_bTextTimerPending = true;
}

// The caret moved or other text was selected: the format controls show
// the selection's format.
void CVideoTitle::OnSelectionChanged() {
  if (m_bUpdating) return;
  StopPreview();
  ShowSelectionFormat();
}

// Runs a format change on the selection, or on the whole text if nothing or everything is
// selected, then restores the user's selection and the focus. With the caret at position 3 in
// "Hello" and no selection, the change covers all five letters.
template <class F>
void CVideoTitle::WithFormatSelection(F&& change) {
  StopPreview();
  CHARRANGE before{};
  m_RichEdit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&before));
  const LONG length = ::GetWindowTextLength(m_RichEdit.GetSafeHwnd());
  // Some text must be selected for a change to apply to part of it. A cpMax beyond the text length
  // or below zero also means "up to the end".
  if (before.cpMin == before.cpMax || (before.cpMin == 0 && (before.cpMax >= length || before.cpMax < 0))) {
    CHARRANGE all{0, -1};
    m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  }
  change();
  m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&before));
  m_RichEdit.SetFocus();
}

void CVideoTitle::SetTextColour(COLORREF colour) {
  if (!m_pCurrent) return;
  WithFormatSelection([&] {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = colour;
    // Leaving CFE_AUTOCOLOR out of the effects matters: with it set, the rich edit would use the
    // system colour and ignore crTextColor.
    cf.dwEffects = 0;
    m_RichEdit.SetSelectionCharFormat(cf);
  });
  m_bModified = true;
  // The editing background follows a text that would vanish on it.
  const int background = TitleBackgroundForTextColour(colour, m_pCurrent->ple_VideoMixFlags);
  if (background == 1) SetBackground(true, false);
  if (background == 2) SetBackground(false, false);
  UpdatePreview(true, false, true);
}

// Exactly one of the two background bits is set afterwards. "force" is for a caller whose object
// already carries the wanted bit while the rich edit still shows the old colour, as happens after
// the advanced dialog.
void CVideoTitle::SetBackground(bool white, bool force) {
  if (!m_pCurrent) return;
  const uint32_t wanted = white ? kTitleWhiteBackground : kTitleBlackBackground;
  if (!force && (m_pCurrent->ple_VideoMixFlags & wanted)) return;
  m_pCurrent->ple_VideoMixFlags =
      (m_pCurrent->ple_VideoMixFlags & ~(kTitleWhiteBackground | kTitleBlackBackground)) | wanted;
  const COLORREF colour = white ? 0xFFFFFF : 0x000000;
  m_RichEdit.SendMessage(EM_SETBKGNDCOLOR, 0, colour);
  m_bModified = true;
}

// Coordinates run from 0 to 1; a value outside leaves that axis alone, and callers pass -1 for
// this purpose.
void CVideoTitle::SetPosition(double x, double y, bool render) {
  if (!m_pCurrent) return;
  if (x >= 0 && x <= 1) {
    SetTitlePosX(m_pCurrent, static_cast<float>(x));
    // The horizontal fader runs against the coordinate: x = 0.25 puts it at 750, while y = 0.25
    // puts the vertical one at 250. OnFaderMoved uses the inverse formula.
    if (m_Horizontal.GetSafeHwnd()) m_Horizontal.SetValueEx(static_cast<int>((1 - x) * 1000), false, true);
  }
  if (y >= 0 && y <= 1) {
    SetTitlePosY(m_pCurrent, static_cast<float>(y));
    if (m_Vertical.GetSafeHwnd()) m_Vertical.SetValueEx(static_cast<int>(y * 1000), false, true);
  }
  if (render) UpdatePreview(false, false, true);
}

void CVideoTitle::OnFaderMoved(HWND fader) {
  if (m_bUpdating || !m_pCurrent) return;
  // A captured mouse is taken as a drag in progress.
  const bool dragging = ::GetCapture() != nullptr;
  // StopPreview below ends the playback during the drag, so the fact that it was running is
  // remembered here and playback starts again on release.
  if (dragging && m_bPlaying) m_bPlayAfterDrag = true;
  const bool play = !dragging && (m_bPlaying || m_bPlayAfterDrag);
  if (!dragging) m_bPlayAfterDrag = false;
  if (fader == m_Horizontal.GetSafeHwnd()) SetTitlePosX(m_pCurrent, static_cast<float>(1 - m_Horizontal.GetValue() * 0.001));
  if (fader == m_Vertical.GetSafeHwnd()) SetTitlePosY(m_pCurrent, static_cast<float>(m_Vertical.GetValue() * 0.001));
  // Needed before UpdatePreview: with a preview still running, a request to play would only stop
  // it.
  StopPreview();
  UpdatePreview(false, play, true);
}

// Changes the movement and what depends on it: line width, alignment, the buttons for it and the
// position along the axis of movement. Turning the direction round on the same axis keeps width
// and alignment.
void CVideoTitle::SetMovement(uint8_t motion) {
  if (!m_pCurrent) return;
  const uint8_t before = m_pCurrent->ple_TitleScrollFlags;
  // With the 3D distortion active, the axis may not change. From 0x20 to 0xA0 only 0x80 differs,
  // which is outside the mask, so it is allowed; from 0 to 0x20 is refused.
  if (((before ^ motion) & kMotionClass) && SFXIsActive(m_pCurrent, k3DDistortion)) {
    Req::ShowHintOnceAt(StringOf(kMovementBlocked).c_str(), kOkText, true, __FILE__, __LINE__, this);
    // The clicked radio is already checked, so the controls are set back to what the object still
    // holds.
    FillFromObject();
    return;
  }
  StopPreview();
  const bool wasHorizontal = (before & kTitleMovesHorizontally) != 0;
  const bool horizontal = (motion & kTitleMovesHorizontally) != 0;
  if (wasHorizontal && !horizontal) {
    SetTitleLineWidth(m_RichEdit.GetSafeHwnd(), m_nLineWidth, false);
    for (int id : {kLeftId, kCenterAlignId, kRightId})
      if (CWnd* item = GetDlgItem(id)) item->EnableWindow(TRUE);
    m_bModified = true;
  } else if (horizontal && !wasHorizontal) {
    // Horizontal movement needs the whole text aligned left, so everything is selected for the
    // change and the user's selection is put back afterwards.
    CHARRANGE keep{};
    m_RichEdit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    CHARRANGE all{0, -1};
    m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_LEFT;
    m_RichEdit.SetParaFormat(pf);
    m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    SetTitleLineWidth(m_RichEdit.GetSafeHwnd(), m_nLineWidth, true);
    for (int id : {kLeftId, kCenterAlignId, kRightId})
      if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
    m_bModified = true;
  }
  const double x = GetTitlePosX(m_pCurrent), y = GetTitlePosY(m_pCurrent);
  if (motion == 0) {
    // Only the axis the title moved along returns to the centre; -1 keeps the other coordinate as
    // the user set it.
    if (before & kTitleMovesVertically) SetPosition(-1, 0.5, false);
    if (before & kTitleMovesHorizontally) SetPosition(0.5, -1, false);
    m_pCurrent->ple_TitleScrollFlags = 0;
  } else if (motion & kTitleMovesVertically) {
    m_pCurrent->ple_TitleScrollFlags = motion;
    // The axis of movement is centred. The other coordinate is kept, unless the title has just
    // moved along that one, in which case it is centred too.
    SetPosition(wasHorizontal ? 0.5 : x, 0.5, true);
  } else {
    m_pCurrent->ple_TitleScrollFlags = motion;
    SetPosition(0.5, (before & kTitleMovesVertically) ? 0.5 : y, true);
  }
  const int radio = RadioOfMovement(m_pCurrent->ple_TitleScrollFlags);
  for (const Movement& m : kMovements) CheckDlgButton(m.radio, m.radio == radio ? BST_CHECKED : BST_UNCHECKED);
  m_RichEdit.SetFocus();
}

void CVideoTitle::OnMovementRadio(int id) {
  for (const Movement& m : kMovements)
    if (m.radio == id) SetMovement(m.value);
}

void CVideoTitle::OnAlignment(int id) {
  if (!m_pCurrent || (m_pCurrent->ple_TitleScrollFlags & kTitleMovesHorizontally)) return;
  WithFormatSelection([&] {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = id == kLeftId ? PFA_LEFT : id == kRightId ? PFA_RIGHT : PFA_CENTER;
    m_RichEdit.SetParaFormat(pf);
  });
  m_bModified = true;
  // Refreshes m_nAlignment and the three buttons from what the rich edit now reports.
  ShowSelectionFormat();
}

void CVideoTitle::OnEffectBox(int id) {
  TitleObjectRecord* r = GetTitleRecord(m_pCurrent);
  if (!r) return;
  StopPreview();
  // Ids other than shadow and border are taken as 3D, so callers must pass only the three effect
  // boxes.
  const uint32_t bit = id == kShadowId ? kTitleShadow : id == kBorderId ? kTitleOutline : kTitle3D;
  if (IsDlgButtonChecked(id) == BST_CHECKED) {
    r->tr_Flags |= bit;
    // Switching an effect on also applies its defaults; switching it off only clears the bit.
    ApplyTitleEffectDefaults(m_pCurrent, bit);
  } else {
    r->tr_Flags &= ~bit;
  }
  m_bModified = true;
  UpdatePreview(true, false, true);
}

void CVideoTitle::OnAdvanced() {
  StopPreview();
  // Kept to see after the dialog whether the background was switched between black and white.
  const uint32_t before = m_pCurrent->ple_VideoMixFlags;
  CVideoTitleAdvancedDlg dialog(this);
  dialog.m_pObject = m_pCurrent;
  if (dialog.DoModal() != IDOK) return;
  const TitleObjectRecord* r = GetTitleRecord(m_pCurrent);
  CheckDlgButton(k3DId, (r->tr_Flags & kTitle3D) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBorderId, (r->tr_Flags & kTitleOutline) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kShadowId, (r->tr_Flags & kTitleShadow) ? BST_CHECKED : BST_UNCHECKED);
  const uint32_t now = m_pCurrent->ple_VideoMixFlags;
  // The dialog works on the object directly, so its flags already hold the new background.
  // SetBackground must be forced, or it would find the bit set and leave the rich edit's colour as
  // it was.
  if ((now & kTitleWhiteBackground) && (before & kTitleBlackBackground))
    SetBackground(true, true);
  else if ((now & kTitleBlackBackground) && (before & kTitleWhiteBackground))
    SetBackground(false, true);
  m_bModified = true;
  UpdatePreview(true, false, true);
}

void CVideoTitle::CreateAnimations() {
  // Beside each movement radio, at its hidden label, the movement it makes.
  struct Place {
    int label;
    UINT animation;
  };
  // Pairs the id of a label with the animation resource shown in its place.
  static const Place kPlaces[] = {{823, 832}, {824, 835}, {825, 833}, {826, 834}};
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    CWnd* label = GetDlgItem(kPlaces[i].label);
    if (!label) continue;
    RECT r{};
    label->GetWindowRect(&r);
    ScreenToClient(&r);
    // The animation is centred on the label's middle line: a label from 100 to 120 has its middle
    // at 110, with half of kAnimationHeight above it.
    const LONG middle = (r.top + r.bottom) / 2;
    r.top = middle - kAnimationHeight / 2;
    r.bottom = r.top + kAnimationHeight;
    auto animation = std::make_unique<CAnimateCtrl>();
    if (!animation->Create(WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TRANSPARENT, r, this,
                           kFirstAnimationId + static_cast<UINT>(i)) ||
        !animation->Open(kPlaces[i].animation) || !animation->Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1))) {
      // An animation that cannot be created, opened or played is dropped, and the dialog goes on
      // without it.
      if (animation->GetSafeHwnd()) animation->DestroyWindow();
      continue;
    }
    m_Animations.push_back(std::move(animation));
  }
}

void CVideoTitle::DestroyAnimations() {
  for (auto& animation : m_Animations)
    if (animation->GetSafeHwnd()) animation->DestroyWindow();
  // Emptying the list makes a second call harmless; deleting a title and WM_DESTROY both come
  // through here.
  m_Animations.clear();
}

// The edited title leaves the movie inside the dialog's undo checkpoint, so
// that the one step the dialog keeps is the movie without it: Undo brings the
// title back as it was before the dialog, and a title made for the dialog
// not at all.
void CVideoTitle::TakeOutTitle() {
  DestroyAnimations();
  // The attached objects go first, while the title they belong to still exists.
  DeleteAttachedObjects(m_pMovie, m_pCurrent);
  DeleteObject(m_pMovie, m_pCurrent);
  // The object is gone from the movie, and the null pointer makes the handlers that still run
  // while the dialog closes skip it.
  m_pCurrent = nullptr;
  m_bDeleted = true;
}

void CVideoTitle::OnDelete() {
  if (m_pMovie) {
    TakeOutTitle();
    CBasePrevNextDialog::OnOK();
    return;
  }
  // Without a movie the title is only marked for the opener to remove.
  DestroyAnimations();
  m_bDeleted = true;
  // Keeps the pointer for the flags set after the base class has closed the dialog.
  PlayListEntry* object = m_pCurrent;
  CBasePrevNextDialog::OnOK();
  if (TitleObjectRecord* r = GetTitleRecord(object)) r->tr_Flags |= kTitleEmpty | kTitleInEditor;
}

// Commits the title and closes. A length of zero or less removes the title instead; otherwise end,
// text, flags and last style are written before the base class closes the dialog.
void CVideoTitle::OnOK() {
  if (!m_bSetUp || !m_pCurrent) {
    // Nothing was shown: the empty length edit must not delete the title.
    CBasePrevNextDialog::OnOK();
    return;
  }
  StopPreview();
  m_bUpdating = true;
  m_Backup = Backup{};
  const int32_t length = static_cast<int32_t>(m_Length.ParseValue());
  if (length <= 0) {
    TakeOutTitle();
  } else {
    PlayListEntry* o = m_pCurrent;
    // The new end is set directly on this object, without trimming, so other members of its group
    // are not touched here.
    o->ple_EndZeit = o->ple_StartZeit + length;
    o->ple_EndSample = o->ple_StartSample + length;
    m_bUpdating = false;
    SaveTextIfModified();
    FlushPictureObjectCache(o, 0);
    // Read now because the rich edit still exists; RunTitleEditor passes the name on after the
    // dialog has closed.
    m_strDisplayName = MakeTitleDisplayName(PlainText());
    if (TitleObjectRecord* r = GetTitleRecord(o)) r->tr_Flags = (r->tr_Flags & ~kTitleEmpty) | kTitleUserText;
    StoreLastStyle(o);
    if (o->ple_GroupId != 0 && m_pMovie) {
      // Clears the old selection first, so that only the title's group is selected afterwards.
      DeselectObjectsInRange(m_pMovie, 0, 0x7FFFFFFF);
      SelectObjectGroup(m_pMovie, o->ple_GroupId);
    }
  }
  CBasePrevNextDialog::OnOK();
}

// Cancelling has two forms: a title made for this dialog is deleted, while one that existed before
// is reverted by the base class and then looked up again in the movie.
void CVideoTitle::OnCancel() {
  StopPreview();
  TitleObjectRecord* r = GetTitleRecord(m_pCurrent);
  if (m_pCurrent && (GetTitleInsertMarks().newTitle || (r && (r->tr_Flags & kTitleFromFileInfo)))) {
    // A title made for this dialog goes, with the other new ones of its track.
    if (SampleInfo* track = GetTrackOfObject(m_pMovie, m_pCurrent)) {
      // The loop removes objects from the track it walks, hence the SafeObjectsOf form of the
      // iteration.
      for (PlayListEntry* o : SafeObjectsOf(track)) {
        const TitleObjectRecord* other = GetTitleRecord(o);
        if (o == m_pCurrent || !other || !(other->tr_Flags & kTitleFromFileInfo)) continue;
        DeleteAttachedObjects(m_pMovie, o);
        RemoveObjectFromTrack(track, o);
      }
    }
    // This path closes through the base class's OnOK with m_bDeleted set, so callers of
    // RunTitleEditor must look at the deleted flag too.
    OnDelete();
    return;
  }
  const Backup backup = m_Backup;
  CBasePrevNextDialog::OnCancel();
  if (!backup.valid || !m_pMovie) return;
  // The edited title again in the reverted movie.
  for (PlayListEntry* o : MovieObjectsOf(m_pMovie)) {
    TitleObjectRecord* found = GetTitleRecord(o);
    // A candidate must agree in text length, start, length, movement and flags; the first one that
    // does is taken.
    if (!found || found->tr_TextLength != backup.textLength || o->ple_StartZeit != backup.start ||
        o->ple_EndZeit - o->ple_StartZeit != backup.length || o->ple_TitleScrollFlags != backup.motion ||
        o->ple_Flags != backup.flags)
      continue;
    found->tr_Flags = (found->tr_Flags & ~kTitleEmpty) | kTitleInEditor;
    // RunTitleEditor returns this pointer to its caller, so it has to lead to the object in the
    // reverted movie.
    m_pCurrent = o;
    break;
  }
  m_Backup = Backup{};
}

// Applies a template file to the title and adapts length and track to it, then starts the preview.
// Returns false if nothing was applied because the editor is not ready or the user declined the
// longer length.
bool CVideoTitle::ApplyTemplate(const std::string& path) {
  if (!m_pCurrent || !m_bSetUp) return false;
  StopPreview();
  m_bUpdating = true;
  CHARRANGE start{0, 0};
  m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
  const int32_t minimum = ReadPresetMinLength(path.c_str());
  const int32_t length = m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit;
  if (minimum > 0) {
    // Only the length before the first extension is kept. A 3 second title stretched to 5 and then
    // to 8 by two templates still remembers 3 seconds.
    if (!m_bLengthenedForTemplate) m_nLengthBeforeTemplate = length;
    // The template states its minimum in seconds; the product is formed in 64 bits because seconds
    // times the sample rate can exceed 32 bits.
    const int64_t wanted = static_cast<int64_t>(minimum) * Rate();
    if (length < wanted) {
      if (Req::AskTwoChoicesOnce(StringOf(kTemplateTooShort).c_str(), kYesText, kIgnoreText, "TtlLengthHint", this) != 1) {
        m_bUpdating = false;
        return false;
      }
      TrimObjectEnd(m_pMovie, static_cast<int32_t>(wanted - length), m_pCurrent, 0, 0);
      m_bLengthenedForTemplate = true;
    }
  } else if (m_bLengthenedForTemplate) {
    // The length an earlier template asked for goes again.
    DeleteAttachedObjects(m_pMovie, m_pCurrent);
    // The difference is negative here: back from 240000 to 144000 trims by -96000.
    if (m_nLengthBeforeTemplate > 0) TrimObjectEnd(m_pMovie, m_nLengthBeforeTemplate - length, m_pCurrent, 0, 0);
    m_bLengthenedForTemplate = false;
    m_nLengthBeforeTemplate = -1;
  }
  // A storyboard keeps titles on the track their template asks for.
  if (m_pMovie && IsStoryboardDrawMode(m_pMovie)) {
    const int32_t wanted = GetTargetTrackForFile(m_pMovie, path.c_str());
    const int32_t own = GetTrackIndexOfObject(m_pMovie, m_pCurrent);
    if (own >= 0 && wanted != own) {
      DeleteAttachedObjects(m_pMovie, m_pCurrent);
      // The move is relative, in tracks: from track 1 to track 3 it is 2. The time position stays
      // the same.
      MoveObjectBy(m_pMovie, 0, wanted - own, m_pCurrent, 0);
      m_pTrack = GetTrackOfObject(m_pMovie, m_pCurrent);
    }
  }
  if (const auto apply = GetInsertServices().applyTitleTemplateToObject) apply(m_pCurrent, path.c_str());
  m_pTrack = m_pMovie ? GetTrackOfObject(m_pMovie, m_pCurrent) : m_pTrack;
  // The template may have changed the length, so the edit and spin are refreshed without being
  // taken for user input.
  m_bSpinGuard = true;
  m_Length.SetValue(static_cast<int64_t>(m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit));
  m_bSpinGuard = false;
  ShowLength();
  FillFromObject();
  m_bUpdating = false;
  ShowSelectionFormat();
  m_bModified = true;
  UpdatePreview(true, true, false);
  return true;
}

void CVideoTitle::OnFont() {
  if (!m_pCurrent) return;
  StopPreview();
  CHARFORMAT2 format{};
  format.cbSize = sizeof format;
  m_RichEdit.GetSelectionCharFormat(format);
  LOGFONT font{};
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  // Converts twips to points to pixels: 480 / 20 = 24 points, which is 32 pixels at 96 dpi. The
  // minus sign asks for the character height and not the cell height.
  font.lfHeight = -MulDiv(static_cast<int>(format.yHeight / 20), dpi > 0 ? dpi : 96, 72);
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", format.szFaceName);
  font.lfItalic = (format.dwEffects & CFE_ITALIC) ? 1 : 0;
  font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? 1 : 0;
  font.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
  font.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  CHOOSEFONT choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = GetSafeHwnd();
  choose.lpLogFont = &font;
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  choose.rgbColors = format.crTextColor;
  if (!ChooseFont(&choose)) return;
  WithFormatSelection([&] {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE;
    if (font.lfWeight > FW_NORMAL) cf.dwEffects |= CFE_BOLD;
    if (font.lfItalic) cf.dwEffects |= CFE_ITALIC;
    if (font.lfUnderline) cf.dwEffects |= CFE_UNDERLINE;
    if (font.lfStrikeOut) cf.dwEffects |= CFE_STRIKEOUT;
    // The font dialog reports tenths of a point and the rich edit wants twentieths: 24 points
    // arrive as 240 and become 480.
    cf.yHeight = choose.iPointSize * 2;
    std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", font.lfFaceName);
    // Black stands for "unchanged": the former colour stays, no longer automatic.
    if (choose.rgbColors != 0) {
      cf.dwMask |= CFM_COLOR;
      cf.crTextColor = choose.rgbColors;
    }
    m_RichEdit.SetSelectionCharFormat(cf);
    if (!(cf.dwMask & CFM_COLOR)) {
      // A second call, because the first one left the colour out of its mask. Its effects are
      // zero, which turns the automatic colour off and makes crTextColor count.
      CHARFORMAT2 colour{};
      colour.cbSize = sizeof colour;
      colour.dwMask = CFM_COLOR;
      colour.crTextColor = format.crTextColor;
      m_RichEdit.SetSelectionCharFormat(colour);
    }
  });
  m_bModified = true;
  UpdatePreview(true, false, true);
  ShowSelectionFormat();
}

// Lets the user edit the song data of the sound playing under the title, stores it with the sound
// and its chapter marker, and on request replaces the title's text with artist, name and length.
void CVideoTitle::OnInsertSoundInfo() {
  // The sound is looked for on the second track, so there must be at least two.
  if (!m_pCurrent || !m_pMovie || m_pMovie->pi_SampleInfos < 2) return;
  // The sound on the second track that plays at the title's start.
  PlayListEntry* sound = nullptr;
  for (PlayListEntry* o : ObjectsOf(GetTrackAtIndex(m_pMovie, 1)))
    if (o->ple_StartZeit <= m_pCurrent->ple_StartZeit && o->ple_EndZeit > m_pCurrent->ple_StartZeit) {
      sound = o;
      break;
    }
  if (!sound) return;
  StopPreview();
  CEditAudioInfoDlg dialog(this);
  if (const TitleSongInfo* song = GetSongInfo(sound)) {
    dialog.m_strTitle = song->name;
    dialog.m_strAlbum = song->album;
    dialog.m_strArtist = song->artists;
  }
  if (dialog.DoModal() != IDOK) return;
  SetSongInfo(sound, TitleSongInfo{dialog.m_strTitle, dialog.m_strArtist, dialog.m_strAlbum});
  UpdateSoundChapterMarker(m_pMovie, sound, dialog.m_strTitle, dialog.m_strArtist);
  if (!dialog.m_bApplyToTrack) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(m_pMovie);
  char length[64] = {};
  FormatTimePosition(&time, sound->ple_EndZeit - sound->ple_StartZeit, length, 0, 0);
  std::string text = dialog.m_strTitle + " (" + length + ")";
  // The artist gets a line of its own above the name, unless it is just the program's text for an
  // unknown artist.
  if (dialog.m_strArtist != StringOf(kUnknownArtist)) text = dialog.m_strArtist + "\n" + text;
  // Remembered before the text is replaced, then applied to the new text by OnAlignment.
  const int alignment = m_nAlignment;
  m_RichEdit.SetWindowText(text.c_str());
  OnAlignment(alignment == 1 ? kCenterAlignId : alignment == 2 ? kRightId : kLeftId);
  CHARRANGE all{0, -1};
  m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  m_bModified = true;
  ShowSelectionFormat();
}

void CVideoTitle::OnSaveTemplate() {
  StopPreview();
  SaveTextIfModified();
  if (!m_pPresets || !m_pCurrent) return;
  // The text becomes the proposed file name; the object keeps its own name.
  char savedName[kObjectNameSize];
  // SaveObjectAsTemplate gets the object itself, so its name is exchanged for the call and
  // restored at the end whether or not the saving worked.
  std::memcpy(savedName, m_pCurrent->ple_Name, sizeof savedName);
  const int n = m_RichEdit.GetWindowTextLength();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  ::GetWindowText(m_RichEdit.GetSafeHwnd(), text.data(), n + 1);
  text.resize(std::strlen(text.c_str()));
  // Line breaks and slashes cannot be part of the proposed file name and become blanks.
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '/') c = ' ';
  std::memset(m_pCurrent->ple_Name, 0, sizeof m_pCurrent->ple_Name);
  std::snprintf(m_pCurrent->ple_Name, sizeof m_pCurrent->ple_Name, "%.29s", text.c_str());
  std::string path;
  if (SaveObjectAsTemplate(m_pMovie, m_pCurrent, &path, this)) m_pPresets->Rebuild(ProgramSettings.TitleDirectory, path);
  std::memcpy(m_pCurrent->ple_Name, savedName, sizeof savedName);
}

// Closes the editor as OK does, then gives the other titles of the movie the template, flags and
// format of the edited one, while each keeps its own words.
void CVideoTitle::ApplyToAll() {
  // Noted before OnOK, which sets m_pCurrent to null if it removes the title.
  PlayListEntry* edited = m_pCurrent;
  OnOK();
  if (!edited || m_bDeleted || !m_pMovie) return;
  // The template the edited title had last, or one of its name in the title
  // folder when the file is gone.
  std::string templ = GetObjectTemplatePath(edited);
  std::error_code error;
  if (!templ.empty() && !std::filesystem::is_regular_file(templ, error))
    templ = FindFileInFolderTree(ProgramSettings.TitleDirectory, std::filesystem::path(templ).filename().string());
  // The titles are collected first, because the second loop changes objects, flags and selection
  // while it runs.
  std::vector<PlayListEntry*> others;
  for (PlayListEntry* o : MovieObjectsOf(m_pMovie))
    if (o != edited && (ObjectKind(o) & SF_TITLE) && GetTitleRecord(o)) others.push_back(o);
  for (PlayListEntry* o : others) {
    HWND edit = LoadTitleIntoMainRichEdit(o);
    if (!edit) continue;
    const int n = ::GetWindowTextLength(edit);
    // The title's own words are saved before the template and the copied record overwrite them.
    std::string own(static_cast<size_t>(n) + 1, '\0');
    ::GetWindowText(edit, own.data(), n + 1);
    own.resize(static_cast<size_t>(n));
    if (const auto apply = GetInsertServices().applyTitleTemplateToObject; apply && !templ.empty())
      apply(o, templ.c_str());
    o->ple_Flags = edited->ple_Flags;
    o->ple_VideoMixFlags = edited->ple_VideoMixFlags;
    o->ple_TitleScrollFlags = edited->ple_TitleScrollFlags;
    CopyTitleRecord(o, edited);
    // The edited title's format with the other title's own words.
    LoadTitleIntoMainRichEdit(o);
    SetTitleTextKeepFormat(edit, own.c_str(), false);
    SaveRichEditToTitle(o, edit);
    FlushPictureObjectCache(o, 0);
    o->ple_Flags |= PLE_CHANGED;
    // The changed title (or its group) is the selection.
    DeselectObjectsInRange(m_pMovie, 0, 0x7FFFFFFF);
    // The selection is replaced in each pass, so in the end the last title changed, or its group,
    // is selected.
    if (o->ple_GroupId)
      SelectObjectGroup(m_pMovie, o->ple_GroupId);
    else
      o->ple_Flags |= PLE_SELECTED;
  }
  views::RedrawVisibleTracks(m_pMovie);
}

BOOL CVideoTitle::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Until the set-up is complete, and after the title was removed, commands go straight to the
  // base class; the handlers below can rely on m_pCurrent.
  if (!m_bSetUp || !m_pCurrent) return CBasePrevNextDialog::OnCommand(wParam, lParam);
  if (id == kRichEditId && code == EN_CHANGE) {
    OnTextChanged();
    return TRUE;
  }
  if (id == kLengthId && code == EN_CHANGE) {
    OnLengthChanged();
    return TRUE;
  }
  if (code != BN_CLICKED) return CBasePrevNextDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kApplyToAllId:
      ApplyToAll();
      return TRUE;
    case kDeleteId:
      OnDelete();
      return TRUE;
    case kPreviewId:
      UpdatePreview(false, true, false);
      return TRUE;
    case kLeftId:
    case kCenterAlignId:
    case kRightId:
      OnAlignment(id);
      return TRUE;
    case kColorId: {
      const COLORREF colour = m_ColorButton.GetColor(JXB_COLOR_MARKER);
      if (colour != static_cast<COLORREF>(-1)) SetTextColour(colour);
      return TRUE;
    }
    case kMoveNoneId:
    case kMoveUpId:
    case kMoveDownId:
    case kMoveRightToLeftId:
    case kMoveLeftToRightId:
      OnMovementRadio(id);
      return TRUE;
    case kCenterId:
      SetPosition(0.5, 0.5, true);
      return TRUE;
    case kShadowId:
    case kBorderId:
    case k3DId:
      OnEffectBox(id);
      return TRUE;
    case kAdvancedId:
      OnAdvanced();
      return TRUE;
    case kSaveTemplateId:
      OnSaveTemplate();
      return TRUE;
    case kFontId:
      OnFont();
      return TRUE;
    case kInsertSoundInfoId:
      OnInsertSoundInfo();
      return TRUE;
    case kSizePositionId:
      // The picture's size and place, as one more undo step inside the editor's.
      StopPreview();
      if (m_pMovie) CreateUndoProjekt(m_pMovie);
      if (std::strcmp(JxCurrentPresenter()->Name(), "null") != 0) {
        CDlgVideoSizePosition dialog(m_pMovie, m_pCurrent, this);
        dialog.DoModal();
      }
      UpdatePreview(false, false, true);
      return TRUE;
    case kFileInfoId: {
      StopPreview();
      CTtlAddFileInfoDlg dialog(m_pMovie, m_pCurrent, m_RichEdit.GetSafeHwnd(), this);
      if (dialog.DoModal() == IDOK) {
        m_bModified = true;
        m_bSpinGuard = true;
        // The file info dialog can change the title's length, so the edit is filled again from the
        // object.
        m_Length.SetValue(static_cast<int64_t>(m_pCurrent->ple_EndZeit - m_pCurrent->ple_StartZeit));
        m_bSpinGuard = false;
        ShowLength();
      }
      return TRUE;
    }
    default:
      break;
  }
  return CBasePrevNextDialog::OnCommand(wParam, lParam);
}

BOOL CVideoTitle::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Selection changes arrive as WM_NOTIFY, unlike the text changes, which reach OnCommand as
  // EN_CHANGE.
  if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kRichEditId) && hdr->code == EN_SELCHANGE) {
    OnSelectionChanged();
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CBasePrevNextDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CVideoTitle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      return 0;
    case kOpenedMessage:
      if (OpenedHook()) {
        // Calls a copy, so the hook may replace or remove itself while it is running.
        const TitleEditorOpenedHook hook = OpenedHook();
        hook(*this);
      }
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The base class handles the scroll first, so that fader and spin hold their new values when
      // the handlers below read them.
      const LRESULT result = CBasePrevNextDialog::WindowProc(message, wParam, lParam);
      HWND from = reinterpret_cast<HWND>(lParam);
      if (from && (from == m_Horizontal.GetSafeHwnd() || from == m_Vertical.GetSafeHwnd())) OnFaderMoved(from);
      if (from && from == ::GetDlgItem(GetSafeHwnd(), kLengthSpinId)) OnLengthChanged();
      return result;
    }
    case TitlePresetBrowser::kNotifyMessage:
      if (m_pPresets) {
        if (wParam == JXTLCN_CLICK) {
          const auto* mouse = reinterpret_cast<const JXTLMouseRecord*>(lParam);
          if (auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pPresets->Control())) {
            // The click comes in screen coordinates, while the hit test expects those of the
            // list's client area.
            POINT at{mouse->x, mouse->y};
            ::ScreenToClient(v->GetSafeHwnd(), &at);
            std::string path;
            // Only a click that yields a path applies a template; other clicks are left to the
            // browser.
            if (m_pPresets->Click(v->HitTest(at.x, at.y, 0), &path) && !path.empty()) {
              ApplyTemplate(path);
              ::SetFocus(v->GetSafeHwnd());
            }
          }
          return 0;
        }
        return m_pPresets->Notify(wParam, lParam);
      }
      return 0;
    case WM_DESTROY:
      DestroyAnimations();
      // Timers are stopped while the window still exists, since they belong to it.
      StopPreview();
      if (m_bTextTimerPending) KillTimer(kTextTimer);
      if (m_pPresets) m_pPresets->Destroy();
      // m_pCurrent is null if the title was taken out of the movie, so a removed object is not
      // touched.
      if (m_pCurrent) SetPictureObjectQualityLevel(m_pCurrent, 5);
      if (g_running == this) g_running = nullptr;
      {
        const LRESULT result = CBasePrevNextDialog::WindowProc(message, wParam, lParam);
        m_DialogFont.DeleteObject();
        return result;
      }
    default:
      break;
  }
  return CBasePrevNextDialog::WindowProc(message, wParam, lParam);
}

// Edits the title behind *object and blocks until the dialog closes. Afterwards *object holds the
// editor's current title, which can be another one than passed in, or null if it was removed from
// the movie. If the editor cannot be shown, the result is false and the output values are not
// written.
bool RunTitleEditor(PlayListEntry** object, ProjektInfo* movie, bool* deleted, std::string* displayName) {
  if (!object || !*object) return false;
  CVideoTitle editor(nullptr);
  editor.m_pMovie = movie;
  editor.m_pCurrent = *object;
  editor.m_pTrack = movie ? GetTrackOfObject(movie, *object) : nullptr;
  editor.m_nKindMask = SF_TITLE;
  // Undo steps belong to a movie, so without one the editor runs without them.
  editor.m_bUseUndo = movie != nullptr;
  editor.m_bMultiSelection = false;
  editor.m_bReady = true;
  if (!CanShowTitleEditor()) return false;
  editor.m_bModal = true;
  const bool ok = editor.DoModal() == IDOK;
  // The editor object outlives its window, so its members can still be read after DoModal.
  if (deleted) *deleted = editor.m_bDeleted;
  if (displayName) *displayName = editor.m_strDisplayName;
  *object = editor.m_pCurrent;
  return ok;
}
