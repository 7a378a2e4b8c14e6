/*
 * Runs the modeless easy effects editor for one object of the active movie, with pages for
 * movement, rotation, transitions, optimisation and decorations and a bar for the object and its
 * title. A 50 ms timer polls the active movie's current object; a change goes through SetTarget,
 * which reads the object's parameters into m_move and m_rotation, and UpdateControls then brings
 * the controls in line. Commands pass along a chain of handlers that change those copies or the
 * movie itself, and CommitMoveAndRotation writes a copy back only when it differs from its saved
 * twin. Small edits set m_bUndoPending, so a run of them becomes one undo step when the target
 * changes or the window is deactivated or destroyed. Any handler can meet a null target, and
 * removed or replaced objects must be dropped from the kept pointers.
 */
#include "titles/easyfx/EasyFxDialog.h"

#include "gui/legacy/requester/Requesters.h"
#include "records/Ranges.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "titles/easyfx/EasyFxTemplates.h"
#include "titles/ttl/TitleTemplates.h"
#include "model/records/ObjectPosition.h"
#include "model/edit/SplitDelete.h"
#include "model/media/MediaProjekts.h"
#include "arranger/geometry/LocalPositions.h"
#include "arranger/view/MovieLoading.h"
#include "core/system/Requesters.h"
#include "model/services/Traversal.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "videofx/kernels/ColorTables.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/ThreadedRender.h"
#include "video/geometry/AspectRatio.h"
#include "model/objects/EffectTable.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/ui/CommCtrl.h"
#include "platform/win/Time.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionMenus.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/dialogs/ObjectLengthDialog.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/ttl/TitlePreset.h"
#include "titles/ttl/TitleRecord.h"

#include <algorithm>
#include <set>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "arranger/storyboard/CellActions.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "core/files/CopyNames.h"
#include "core/text/TimeFormat.h"
#include "disc/discmaker/DiscObjects.h"
#include "model/edit/BlockOperations.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/pictures/PictureProjects.h"
#include "videofx/video4/GeometricEffects.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"

namespace {

// The editor's movie is still loaded and the object still lies on one of its
// tracks: an object deleted while the editor was open is never read again.
bool TargetStillThere(ProjektInfo* movie, PlayListEntry* object) {
  // The tests run left to right, so the track lookup gets the movie only after IsLoadedProjekt has
  // accepted the pointer. Changing the order would look for the object in a movie that may be
  // closed.
  return movie && object && IsLoadedProjekt(movie) && GetTrackOfObject(movie, object) != nullptr;
}

// Bits of si_Kind, tested with &, so one test can accept several kinds, as AutoLevels does with
// video and picture together.
constexpr uint32_t kTitleKind = 0x10000;
constexpr uint32_t kPictureKind = 0x2000;
constexpr uint32_t kVideoKind = 0x10;
constexpr UINT kTimeFormat = 4487;  // "%0.1f s"
// kPlaying holds the bit of kPlayingInArranger plus the lowest bit. KeepCursorInObject tests that
// one bit with &, while the key handling compares the whole state with ==, so the two are not
// interchangeable.
constexpr uint32_t kPlayingInArranger = 0x40000;
constexpr uint32_t kPlaying = 0x40001;
constexpr UINT kHideToolTip = 1186;

// The one open editor. The constructor sets it; the destructor and PostNcDestroy clear it only
// while it still points at themselves, so a later editor's entry survives the end of an earlier
// one.
CEasyFxDialog* g_editor = nullptr;
// Page to open next time: -1 for none, 0 to 4 for an index into kPages. It outlives the dialog, so
// a newly opened editor returns to the page the user last picked.
int g_rememberedPage = -1;

// Ties a page's button to the switch key of the controls that belong to it.
struct PageRow {
  UINT button;
  const char* group;
};
// The position in this table is the page number. It also selects the button in m_pageButtons and
// the piece of the headline text, so a reordering must be carried into those and into the
// comparisons of m_nPage with 1, 2 and 4.
constexpr PageRow kPages[CEasyFxDialog::kPageCount] = {
    {4444, "tab.move"}, {4445, "tab.rot"}, {4446, "tab.fade"}, {4447, "tab.opt"}, {5681, "tab.dec"}};

// Gives 0 for a null object or one with no source, so each kind test on it fails. An object
// without a source therefore counts as no title, and IsEditable accepts it.
uint32_t KindOf(const PlayListEntry* o) { return o && o->ple_SourceSample ? o->ple_SourceSample->si_Kind : 0; }

// Text beyond 1023 bytes is cut, and a null window gives an empty string.
CString TextOf(HWND w) {
  char text[1024] = {};
  if (w) ::GetWindowText(w, text, sizeof text);
  return CString(text);
}

// The refresh runs on each tick of the sync timer. Writing equal text again would repaint the
// control and, for an edit, send EN_CHANGE, which restarts the title timer; hence the comparison
// first. The helpers below follow the same pattern.
void SetTextIfDiffers(CWnd& c, const CString& text) {
  if (c.m_hWnd && TextOf(c.m_hWnd) != text) ::SetWindowText(c.m_hWnd, text);
}

void EnableIfDiffers(CWnd& c, bool on) {
  if (c.m_hWnd && (::IsWindowEnabled(c.m_hWnd) != FALSE) != on) ::EnableWindow(c.m_hWnd, on ? TRUE : FALSE);
}

void CheckIfDiffers(CWnd& c, bool on) {
  if (!c.m_hWnd) return;
  const bool now = ::SendMessage(c.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (now != on) ::SendMessage(c.m_hWnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// IsWindowVisible also looks at the parents: for a child of a hidden dialog it is false even when
// the child itself is set to show.
void ShowIfDiffers(CWnd& c, bool on) {
  if (c.m_hWnd && (::IsWindowVisible(c.m_hWnd) != FALSE) != on) ::ShowWindow(c.m_hWnd, on ? SW_SHOW : SW_HIDE);
}

// The format comes from the string table and goes straight to snprintf, so the resource must hold
// exactly one conversion for a double. With the fallback format, 2.54 becomes "2.5 s".
CString Seconds(double s) {
  std::string format;
  if (!JxLoadString(kTimeFormat, format)) format = "%0.1f s";
  char text[64];
  std::snprintf(text, sizeof text, format.c_str(), s);
  return CString(text);
}

// Tells whether a list is open. The refresh leaves the selection of an open list alone, so that a
// tick does not move it under the user's hand.
bool Dropped(CWnd& combo) { return combo.m_hWnd && ::SendMessage(combo.m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Two bounds on a range selector, or none.
void SetBounds(CSelectSkinStatic& range, bool two) {
  // The count is set and the range redrawn only when it changes, which keeps the timer's refresh
  // from flickering.
  const int want = two ? 2 : 0;
  if (range.GetHandleCount() != want) {
    range.SetHandleCount(want);
    if (range.m_hWnd) ::InvalidateRect(range.m_hWnd, nullptr, FALSE);
  }
}

// Moves the two handles to the model's values, except while the user drags one: a tick would
// otherwise pull the handle back to the old value before the drag has been stored.
void FollowBounds(CSelectSkinStatic& range, double left, double right) {
  if (range.GetHandleCount() != 2 || range.m_bDragging) return;
  if (range.GetHandlePos(0) != left) range.SetHandlePos(0, left, TRUE);
  if (range.GetHandlePos(1) != right) range.SetHandlePos(1, right, TRUE);
}

void MoveStartMarkerTo(ProjektInfo* movie, int32_t position, int32_t option) {
  if (MarkerListEntry* marker = FindCursorEntry(movie, 1, nullptr))
    MoveCursorEntry(movie, marker, position, option, 0, nullptr);
}

}  // namespace

CEasyFxDialog* CEasyFxDialog::Current() { return g_editor; }
int CEasyFxDialog::RememberedPage() { return g_rememberedPage; }
void CEasyFxDialog::ForgetRememberedPage() { g_rememberedPage = -1; }

// A page from 0 to 5 replaces the remembered one; -1 leaves it as it was. A 5 is outside the page
// table, so m_nPage starts at 0 and OnInitDialog then picks the page by the object's kind. The
// movie is looked up from the object, and both may be null here.
CEasyFxDialog::CEasyFxDialog(PlayListEntry* object, int page, CWnd* parent) : CSkinDialog(IDD, parent) {
  m_pObject = object;
  m_pMovie = object ? GetProjektOfObject(object) : nullptr;
  SetSkin("Bitmaps/easyfx", SKIN_ERASE_BACKGROUND | SKIN_SIZE_FROM_SKIN | SKIN_NONCLIENT, "easyfx.ini", "easyfx");
  if (page >= 0 && page <= 5) g_rememberedPage = page;
  m_nPage = g_rememberedPage >= 0 && g_rememberedPage <= 4 ? g_rememberedPage : 0;
  m_rotation = EasyFxRotationParams{};
  m_rotationSaved = m_rotation;
  g_editor = this;
}

CEasyFxDialog::~CEasyFxDialog() {
  if (g_editor == this) g_editor = nullptr;
}

CWnd* CEasyFxDialog::Item(UINT id) { return GetDlgItem(static_cast<int>(id)); }

// Titles can be the target but not be edited: most controls are disabled for them, and handlers
// that write to the object test this or the title bit first.
bool CEasyFxDialog::IsEditable() const { return m_pMovie && m_pObject && !(KindOf(m_pObject) & kTitleKind); }
bool CEasyFxDialog::IsPicture() const { return m_pObject && (KindOf(m_pObject) & kPictureKind); }

// The object's length in seconds, 0 without a target. The subtraction is done in double, and a
// span that converts to 2500 ms gives 2.5. Callers divide by the result, so they must test it for
// more than 0.
double CEasyFxDialog::ObjectSeconds() {
  if (!m_pObject || !m_pMovie) return 0.0;
  const ProjectTimeInfo time = GetProjektTimeInfo(m_pMovie);
  return ProjectSamplesToMs(&time, static_cast<double>(m_pObject->ple_EndZeit) - m_pObject->ple_StartZeit) * 0.001;
}

// --------------------------------------------------------------- binding

void CEasyFxDialog::DoDataExchange(CDataExchange* pDX) {
  // Binds each control to its dialog id and its skin name. Controls bound with a group carry it as
  // their switch key, which SelectPage compares with the key in kPages; those of "tab.hide" are
  // passed over there and need their visibility set elsewhere, as UpdateControls does for
  // m_extended.
  CSkinDialog::DoDataExchange(pDX);
  auto plain = [&](int id, auto& c, const char* name) { DDX_SkinControl(pDX, id, c, name); };
  auto paged = [&](int id, auto& c, const char* name, const char* group) {
    DDX_SwitchedSkinControl(pDX, id, c, name, group);
  };
  // Builds a numbered skin key: "opt_eff%ld_edit" with 2 gives "opt_eff2_edit". The result points
  // into one static buffer that the next call overwrites, so only one key can be in use at a time.
  // The cast matches the %ld in the formats.
  auto numbered = [](const char* format, int n) {
    static char key[64];
    std::snprintf(key, sizeof key, format, static_cast<long>(n));
    return key;
  };
  plain(2, m_cancel, "cancel");
  plain(4449, m_objRight, "obj_right");
  plain(4579, m_objName, "obj_name");
  plain(4448, m_objLeft, "obj_left");
  plain(4444, m_pageButtons[0], "fkt_zoom");
  plain(4446, m_pageButtons[2], "fkt_transition");
  plain(4445, m_pageButtons[1], "fkt_rotation");
  plain(4447, m_pageButtons[3], "fkt_cleaning");
  plain(5681, m_pageButtons[4], "fkt_decorate");
  plain(5714, m_fabelworkHeadline, "fabelwork_headline");
  plain(4458, m_headline, "headline");
  paged(4441, m_extended, "extended", "tab.hide");
  const char* mv = "tab.move";
  paged(4450, m_zoomHeadline, "zoom_headline", mv);
  paged(4451, m_zoomTask[0], "zoom_static", mv);
  paged(4452, m_zoomTask[1], "zoom_out", mv);
  paged(4453, m_zoomTask[2], "zoom_in", mv);
  paged(4454, m_zoomTask[3], "zoom_move", mv);
  paged(4455, m_zoomDirection, "zoom_direction", mv);
  paged(4428, m_zoomDir[0], "zoom_moveleft", mv);
  paged(4429, m_zoomDir[1], "zoom_moveright", mv);
  paged(4430, m_zoomDir[2], "zoom_moveup", mv);
  paged(4431, m_zoomDir[3], "zoom_movedown", mv);
  paged(4433, m_zoomDurationPreset, "zoom_durationpreset", mv);
  paged(4456, m_zoomDuration, "zoom_duration", mv);
  paged(4432, m_zoomTimeCtrl, "zoom_timectrl", mv);
  paged(4434, m_zoomVideoMon, "zoom_videomon", mv);
  paged(4580, m_zoomTimeLeft, "zoom_timeleft", mv);
  paged(4581, m_zoomTimeRight, "zoom_timeright", mv);
  paged(4457, m_zoomMonitorHead, "zoom_monitorhead", mv);
  paged(4435, m_zoomReset, "zoom_reset", mv);
  paged(4486, m_zoomLine, "zoom_line", mv);
  plain(4436, m_objLength, "obj_length");
  paged(4437, m_objLengthButton, "obj_length_button", "tab.hide");
  plain(4438, m_objTitle, "obj_title");
  plain(4439, m_objTitleOpenEditor, "obj_title_openeditor");
  plain(4440, m_objTitleErase, "obj_title_erase");
  plain(4459, m_objLenText, "obj_lentext");
  plain(4460, m_objTitelText, "obj_titeltext");
  const char* op = "tab.opt";
  paged(4491, m_optAuto, "opt_auto", op);
  // Check boxes and edits alternate in their ids, so each has its own table. Index i must mean the
  // same effect in the check box, slider, edit and kEasyFxOptimizeRows.
  static constexpr int kCheck[4] = {4461, 4463, 4465, 4467}, kEdit[4] = {4462, 4464, 4466, 4468};
  for (int i = 0; i < 4; ++i) paged(kCheck[i], m_optCheck[i], numbered("opt_eff%ld_checkbox", i + 1), op);
  for (int i = 0; i < 4; ++i) paged(4424 + i, m_optSlider[i], numbered("opt_eff%ld_slider", i + 1), op);
  for (int i = 0; i < 4; ++i) paged(kEdit[i], m_optEdit[i], numbered("opt_eff%ld_edit", i + 1), op);
  paged(4469, m_optApplyForAll, "opt_applyforall", op);
  paged(4470, m_optReset, "opt_reset", op);
  paged(4473, m_optLine, "opt_line", op);
  paged(4472, m_optSepLine1, "opt_sepline1", op);
  paged(4485, m_optSepLine2, "opt_sepline2", op);
  paged(4474, m_optHeadline, "opt_headline", op);
  paged(5716, m_optHeadlineMan, "opt_headline_man", op);
  paged(4484, m_optLineSmall, "opt_line_small", op);
  for (int i = 0; i < 9; ++i) paged(4475 + i, m_optOneClick[i], numbered("opt_oneclick%ld", i + 1), op);
  const char* ro = "tab.rot";
  paged(4488, m_rotHeadline, "rot_headline", ro);
  paged(4490, m_rotTaskNothing, "rot_tasknothing", ro);
  paged(4493, m_rotTaskMove, "rot_taskmove", ro);
  paged(4443, m_rotDurationPreset, "rot_durationpreset", ro);
  paged(4494, m_rotStartAngleText, "rot_startangletext", ro);
  paged(4495, m_rotEndAngleText, "rot_endangletext", ro);
  paged(4496, m_rotStartAngle, "rot_startangle", ro);
  paged(4497, m_rotEndAngle, "rot_endangle", ro);
  paged(4498, m_rotDurationText, "rot_durationtext", ro);
  paged(4499, m_rotDuration, "rot_duration", ro);
  paged(4500, m_rotHorizonText, "rot_horizontext", ro);
  paged(4501, m_rotVideoMonitor, "rot_videomonitor", ro);
  paged(4502, m_rot90Text, "rot_90text", ro);
  paged(4503, m_rot90Left, "rot_90left", ro);
  paged(4504, m_rot90Right, "rot_90right", ro);
  paged(4505, m_rotHorizonReset, "rot_horizonreset", ro);
  paged(4576, m_rotLeftAngleText, "rot_leftangletext", ro);
  paged(4577, m_rotRightAngleText, "rot_rightangletext", ro);
  paged(4582, m_rotTimeLeft, "rot_timeleft", ro);
  paged(4583, m_rotTimeRight, "rot_timeright", ro);
  paged(4578, m_rotLine, "rot_line", ro);
  const char* fa = "tab.fade";
  for (int i = 0; i < 8; ++i) paged(4550 + i, m_fadeSect[i], numbered("fade_sect%ld", i + 1), fa);
  for (int i = 0; i < 12; ++i) paged(4558 + i, m_fadeBut[i], numbered("fade_but%ld", i + 1), fa);
  paged(4570, m_fadeLenText, "fade_lentext", fa);
  paged(4442, m_fadeLenEdit, "fade_lenedit", fa);
  paged(4471, m_fadeLenBut, "fade_lenbut", fa);
  paged(4571, m_fadeReset, "fade_reset", fa);
  paged(4572, m_fadeBack, "fade_back", fa);
  paged(4573, m_fadeNext, "fade_next", fa);
  for (int i = 0; i < 3; ++i) paged(4547 + i, m_fadeLine[i], numbered("fade_line%ld", i + 1), fa);
  const char* de = "tab.dec";
  // The ids run in two separate blocks. kFunTabIds repeats this list for the command handling, and
  // both must keep the same order, since position n selects m_funTab[n] and m_fun.buttonTab[n].
  static constexpr int kTabs[8] = {4584, 4585, 4586, 4587, 4596, 4597, 4598, 4599};
  for (int i = 0; i < 8; ++i) paged(kTabs[i], m_funTab[i], numbered("fun_content_tab%ld", i + 1), de);
  for (int i = 0; i < 12; ++i) paged(4600 + i, m_funBut[i], numbered("fun_content_but%ld", i + 1), de);
  paged(4588, m_funReset, "fun_content_reset", de);
  paged(4589, m_funBack, "fun_content_back", de);
  paged(4590, m_funNext, "fun_content_next", de);
  for (int i = 0; i < 3; ++i) paged(4591 + i, m_funLine[i], numbered("fun_content_line%ld", i + 1), de);
  paged(4507, m_funDuration, "fun_content_duration", de);
  paged(4612, m_funPos, "fun_content_pos", de);

  // What follows is set-up for loading only; a saving exchange ends here.
  if (pDX->m_bSaveAndValidate) return;
  // The headline's template text holds the titles of all pages. It must be kept before
  // UpdateControls replaces it with the title of one page, and the test for empty stops a later
  // exchange from storing that single title instead.
  if (m_strHeader.IsEmpty()) m_strHeader = TextOf(m_headline.m_hWnd);
  for (auto& s : m_optSlider) s.SetRange(0, 100);
  const std::string programFolder = JxProgramDir();
  // Resolves the nine one-click templates against the program folder. An entry that is not
  // configured, not found or a folder stays empty rather than being skipped, so position n - 1
  // still belongs to button n, and UpdateOptimizePage disables that button.
  for (int n = 1; n <= 9; ++n) {
    m_strOneClickFile[n - 1].Empty();
    const CString value = ReadSkinFileString(numbered("oneclick.%ld", n));
    if (value.IsEmpty()) continue;
    const std::string path = programFolder + "/" + value.GetString();
    const DWORD attributes = ::GetFileAttributes(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      m_strOneClickFile[n - 1] = path.c_str();
  }
  for (CSelectSkinStatic* r : {static_cast<CSelectSkinStatic*>(&m_zoomTimeCtrl),
                               static_cast<CSelectSkinStatic*>(&m_rotDuration),
                               static_cast<CSelectSkinStatic*>(&m_funDuration)})
    r->SetHandleCount(2);
  for (CWnd* c : {static_cast<CWnd*>(&m_rot90Left), static_cast<CWnd*>(&m_rot90Right),
                  static_cast<CWnd*>(&m_objName), static_cast<CWnd*>(&m_optSepLine1),
                  static_cast<CWnd*>(&m_optSepLine2)})
    ::SetWindowText(c->m_hWnd, "");
  // Slider positions are hundredths of the angle parameter, whose range of -1 to 1 stands for -180
  // to 180 degrees. The starting -70 therefore means -126 degrees and 30 means 54;
  // UpdateRotationPage replaces them once a rotation is switched on.
  m_rotStartAngle.SetRange(-100, 100);
  m_rotEndAngle.SetRange(-100, 100);
  m_rotStartAngle.SetPos(-70);
  m_rotEndAngle.SetPos(30);
}

// --------------------------------------------------------------- opening

BOOL CEasyFxDialog::OnInitDialog() {
  // The base class runs the data exchange, so the controls are bound before any of the steps below
  // touch them. The order matters further on: the content is loaded before SetTarget, which looks
  // the object's decoration up in it, and the timer starts once target and page are set.
  CSkinDialog::OnInitDialog();
  {
    // SetCursor hands back the cursor shown before, which is put back after the sections are
    // built, as making thumbnails can take a while.
    const HCURSOR wait = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    const auto skin = [this](const std::string& key) { return std::string(ReadSkinFileString(key.c_str()).GetString()); };
    const std::string folder = JxProgramDir();
    // The skin may ask for the thumbnail strips to be made as the sections are built.
    EasyFxSampleMovie sample;
    // Lends the thumbnail builder the means to open and close the sample movie; it is called only
    // if an entry's strip has to be made.
    sample.open = [](const std::string& path) { return OpenProjekt(path.c_str(), nullptr, false); };
    sample.close = [](ProjektInfo* movie) { shell::CloseProjekt(movie); };
    m_sections = BuildTransitionSections(
        skin, folder, [&](const _TTransitionList& entry) { MakeTransitionThumbnail(entry, skin, folder, sample); },
        CatalogueCaption());
    ::SetCursor(wait);
  }
  // ReloadFunContent yields empty content while this function is unset, so it has to be assigned
  // first. It captures the dialog and must not outlive it.
  m_contentSkin = [this](const std::string& key) { return std::string(ReadSkinFileString(key.c_str()).GetString()); };
  m_contentRoot = JxProgramDir();
  ReloadFunContent();
  ApplyToolTipSwitch();
  SetTarget(m_pMovie, m_pObject);
  // Records the object given at opening as already seen. The poll right after then sets a target
  // only if the active movie's current object is another one, which is also how an editor opened
  // without an object finds its target.
  m_pSyncedMovie = m_pMovie;
  m_pSyncedObject = m_pObject;
  SyncWithActiveProjekt();
  // The number passed is a page index, not a button id, so no row of kPages matches and SelectPage
  // keeps m_nPage. The constructor took that from the same number, unless SetTarget has since
  // moved to the rotation page for a title. Without a remembered page, titles open on rotation and
  // other objects on optimisation.
  if (g_rememberedPage >= 0 && g_rememberedPage <= 4)
    SelectPage(static_cast<UINT>(g_rememberedPage), true, false);
  else
    SelectPage((KindOf(m_pObject) & kTitleKind) ? 4445 : 4447, true, false);
  SetTimer(kSyncTimer, 50);
  PlaceInitially();
  return TRUE;
}

void CEasyFxDialog::PlaceInitially() {
  // The explorer layout windows this placement refers to are not part of the
  // program; the editor keeps the place its template gives it.
  (void)ReadSkinFileString("dlg.initialposition");
}

// Makes the editor follow the selection in the arranger. It runs on the timer, on activation and
// at the start of user commands, so that a command acts on the object that is current now.
void CEasyFxDialog::SyncWithActiveProjekt() {
  ProjektInfo* movie = shell::GetActiveProjekt();
  PlayListEntry* object = movie ? GetCurrentFlaggedObject(movie, nullptr) : nullptr;
  // With nothing flagged in the active movie, the present target is kept as long as it belongs to
  // that movie; clearing the selection alone does not empty the editor.
  if (!object && m_pObject && movie && GetProjektOfObject(m_pObject) == movie) object = m_pObject;
  // What the poll found is compared with what it found last, not with the
  // target: an object the target refuses (not on the first track) would
  // otherwise be set again on every tick.
  if (movie != m_pSyncedMovie || object != m_pSyncedObject) {
    m_pSyncedMovie = movie;
    m_pSyncedObject = object;
    SetTarget(movie, object);
  }
}

// Switches the editor to another object, or reads the same one again after something else has
// changed it. First the old target is settled while its pointers are still in place, then the new
// one is checked and loaded, and last the controls follow. Null arguments are allowed and leave
// the editor disabled.
void CEasyFxDialog::SetTarget(ProjektInfo* movie, PlayListEntry* object) {
  // The waiting undo step belongs to the old movie, so it is made before m_pMovie is replaced.
  if (m_pMovie && m_bUndoPending) {
    CreateUndoProjekt(m_pMovie);
    m_bUndoPending = false;
  }
  // Puts back the quality level the old object had before it became the target. The object may
  // have been deleted since, so it is looked for on its tracks before it is touched. The saved
  // level is then cleared, so that it cannot be given to the next object.
  if (m_nSavedQuality && TargetStillThere(m_pMovie, m_pObject)) SetPictureObjectQualityLevel(m_pObject, m_nSavedQuality);
  m_nSavedQuality = 0;
  m_pMovie = movie;
  m_pObject = object;
  if (movie && object) MoveStartMarkerTo(movie, ProjectTimeOfObjectStart(movie, object), -1);
  if (movie && object) {
    // Objects on tracks other than the first are refused unless they are titles. Both pointers
    // become null, so IsEditable fails and the pages are disabled.
    SampleInfo* track = GetTrackOfObjectAnyProjekt(object);
    if (track && track->si_TrackIndex != 0 && !(KindOf(object) & kTitleKind)) {
      m_pMovie = nullptr;
      m_pObject = nullptr;
    }
  }
  if (m_pObject && (KindOf(m_pObject) & kTitleKind)) SelectPage(4445, true, false);
  // Sets the target to level 1 while it is edited and keeps the returned level for the way back. A
  // 0 means there is nothing to restore.
  if (m_pMovie && m_pObject) m_nSavedQuality = SetPictureObjectQualityLevel(m_pObject, 1);
  // Makes the target the movie's one flagged object when it is not so already, as after the
  // previous and next buttons. Without this the next poll would find the old object and leave the
  // new target again.
  if (m_pMovie && m_pObject && GetCurrentFlaggedObject(m_pMovie, nullptr) != m_pObject) {
    ClearObjectFlagsInProjekt(m_pMovie, 1);
    m_pObject->ple_Flags |= 1;
    SetCurrentObject(m_pMovie, m_pObject, true);
    views::RedrawProjektViews(m_pMovie, 1);
  }
  FindObjectFunContent();
  // The saved copies start equal to the working ones, so merely selecting an object writes nothing
  // back at the next commit.
  m_move = GetMoveParams(m_pMovie, m_pObject);
  m_moveSaved = m_move;
  m_rotation = m_pObject ? GetRotationParams(m_pMovie, m_pObject) : EasyFxRotationParams{};
  m_rotationSaved = m_rotation;
  m_zoomVideoMon.SetObject(m_pMovie, m_pObject);
  m_rotVideoMonitor.SetObject(m_pMovie, m_pObject);
  m_objLength.SetObject(m_pObject, m_pMovie);
  m_fadeLenEdit.SetObject(m_pObject, m_pMovie);
  RefreshTitleLine();
  UpdateControls();
}

// Takes a button id; one that is not in kPages keeps the current page. Force repeats the work when
// the page does not change and sets each paged control without asking IsWindowVisible, which is
// needed while the dialog itself is still hidden. Remember is true only for a click by the user,
// so switches made by the program do not alter the page for the next opening.
void CEasyFxDialog::SelectPage(UINT button, bool force, bool remember) {
  int page = m_nPage;
  for (int i = 0; i < kPageCount; ++i)
    if (kPages[i].button == button) page = i;
  if (page == m_nPage && !force) return;
  m_nPage = page;
  if (!m_hWnd) return;
  // The first pass hides the other pages' controls and the second shows this page's, so controls
  // that share a place are not visible together.
  for (int pass = 0; pass < 2; ++pass) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      // Only windows with a permanent object that implements the switch interface take part;
      // others, and those without a group, stay as they are.
      auto* shaped = dynamic_cast<ISwitchedShapeWnd*>(CWnd::FromHandlePermanent(child));
      if (!shaped) continue;
      const CString group = shaped->GetSwitchKey();
      if (group.IsEmpty() || group == "tab.hide") continue;
      const bool mine = group == kPages[m_nPage].group;
      const bool visible = ::IsWindowVisible(child) != FALSE;
      if (pass == 0 && !mine && (force || visible)) ::ShowWindow(child, SW_HIDE);
      if (pass == 1 && mine && (force || !visible)) ::ShowWindow(child, SW_SHOW);
    }
  }
  for (int i = 0; i < kPageCount; ++i) CheckIfDiffers(m_pageButtons[i], i == m_nPage);
  UpdateControls();
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  if (remember) g_rememberedPage = m_nPage;
}

// --------------------------------------------------------------- updates

void CEasyFxDialog::UpdateControls() {
  if (!m_hWnd) return;
  // The page title: the page's piece of the "#"-separated header.
  std::string header = m_strHeader.GetString(), title;
  // Walks the '#' pieces up to the current page. For "Move#Rotate#Fade" and page 1, the first turn
  // finds the '#' at 4 and sets start to 5; the second takes "Rotate". With page 4 the pieces run
  // out at "Fade", and the title is cleared instead of showing another page's name.
  for (int i = 0, start = 0; i <= m_nPage; ++i) {
    const size_t end = header.find('#', static_cast<size_t>(start));
    title = header.substr(static_cast<size_t>(start), end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) {
      if (i < m_nPage) title.clear();
      break;
    }
    start = static_cast<int>(end) + 1;
  }
  SetTextIfDiffers(m_headline, title.c_str());
  ApplyToolTipSwitch();
  const bool editable = IsEditable();
  // The button is offered only where RunAdvanced reports that the page has something to open. The
  // query is made on each refresh, so asking with false must stay free of side effects.
  ShowIfDiffers(m_extended, editable && RunAdvanced(false));
  UpdateMovementPage();
  UpdateRotationPage();
  UpdateOptimizePage();
  UpdateTransitionPage();
  UpdateFunContentPage();
  UpdateObjectBar();
  // The marker is held inside the object only while the editor is the active window; otherwise the
  // timer would keep pulling it back while the user works in the arranger.
  if (::GetActiveWindow() == m_hWnd) KeepCursorInObject();
}

// Shows m_move on the movement page. The task number is also the index of its button, and task 0
// has no timing, so the duration controls are disabled for it.
void CEasyFxDialog::UpdateMovementPage() {
  const bool e = IsEditable();
  const int task = m_move.task;
  for (int i = 0; i < 4; ++i) {
    EnableIfDiffers(m_zoomTask[i], e);
    CheckIfDiffers(m_zoomTask[i], e && task == i);
  }
  static constexpr int kBits[4] = {kEasyDirLeft, kEasyDirRight, kEasyDirUp, kEasyDirDown};
  for (int i = 0; i < 4; ++i) {
    EnableIfDiffers(m_zoomDir[i], e);
    // Each direction bit is tested by itself, so two buttons can be checked together for a
    // diagonal movement.
    CheckIfDiffers(m_zoomDir[i], e && task == kEasyMoveTravel && (m_move.move & kBits[i]));
  }
  EnableIfDiffers(m_zoomDirection, e && task == kEasyMoveTravel);
  EnableIfDiffers(m_zoomDuration, e && task != 0);
  const bool timed = e && task != 0;
  EnableIfDiffers(m_zoomTimeCtrl, timed);
  SetBounds(m_zoomTimeCtrl, timed);
  // lb and rb are fractions of the object measured from its left and its right end. With lb 0.2
  // and rb 0.3 the handles stand at 0.2 and 0.7, and for a 10 second object the labels read 2.0
  // and 3.0 seconds.
  FollowBounds(m_zoomTimeCtrl, m_move.lb, 1 - m_move.rb);
  const double S = ObjectSeconds();
  const bool labels = m_zoomTimeCtrl.GetHandleCount() == 2 && S > 0;
  // The labels are worked out from the handles and not from m_move, so they also follow a drag
  // whose result has not been stored yet.
  SetTextIfDiffers(m_zoomTimeLeft, labels ? Seconds(m_zoomTimeCtrl.GetHandlePos(0) * S) : CString());
  SetTextIfDiffers(m_zoomTimeRight, labels ? Seconds((1 - m_zoomTimeCtrl.GetHandlePos(1)) * S) : CString());
  EnableIfDiffers(m_zoomDurationPreset, timed);
  if (timed && !Dropped(m_zoomDurationPreset))
    m_zoomDurationPreset.SelectByValues(S * m_move.lb, m_move.lb, S * m_move.rb, m_move.rb);
  // While the user drags in the monitor, the monitor is ahead of m_move, so it is not written to.
  if (e && !m_zoomVideoMon.IsTracking()) m_zoomVideoMon.SetParams(m_move.cx, m_move.cy, m_move.ZO);
  EnableIfDiffers(m_zoomReset, e);
}

void CEasyFxDialog::UpdateRotationPage() {
  const bool e = IsEditable();
  const bool R = e && m_rotation.task == 1;
  EnableIfDiffers(m_rotTaskNothing, e);
  EnableIfDiffers(m_rotTaskMove, e);
  CheckIfDiffers(m_rotTaskNothing, e && m_rotation.task == 0);
  CheckIfDiffers(m_rotTaskMove, e && m_rotation.task == 1);
  EnableIfDiffers(m_rotStartAngle, R);
  EnableIfDiffers(m_rotEndAngle, R);
  // Rounded to whole slider steps, so 0.35 gives 35. Comparing whole numbers avoids moving the
  // slider again for a tiny difference in the fraction.
  const int left = static_cast<int>(std::lround(m_rotation.leftAngle * 100));
  const int right = static_cast<int>(std::lround(m_rotation.rightAngle * 100));
  if (R && m_rotStartAngle.GetPos() != left) m_rotStartAngle.SetPos(left);
  if (R && m_rotEndAngle.GetPos() != right) m_rotEndAngle.SetPos(right);
  // Turns the parameter into degrees with its sign: 0.35 gives "+63" followed by the degree sign,
  // written as its two UTF-8 bytes.
  auto degrees = [](double a) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f\xc2\xb0", a * 180);
    return CString(text);
  };
  SetTextIfDiffers(m_rotLeftAngleText, R ? degrees(m_rotation.leftAngle) : CString());
  SetTextIfDiffers(m_rotRightAngleText, R ? degrees(m_rotation.rightAngle) : CString());
  EnableIfDiffers(m_rotDuration, R);
  SetBounds(m_rotDuration, R);
  if (R) FollowBounds(m_rotDuration, m_rotation.leftTime, 1 - m_rotation.rightTime);
  const double S = ObjectSeconds();
  const bool labels = m_rotDuration.GetHandleCount() == 2 && S > 0;
  SetTextIfDiffers(m_rotTimeLeft, labels ? Seconds(m_rotDuration.GetHandlePos(0) * S) : CString());
  SetTextIfDiffers(m_rotTimeRight, labels ? Seconds((1 - m_rotDuration.GetHandlePos(1)) * S) : CString());
  EnableIfDiffers(m_rotDurationPreset, R);
  // Without a rotation no preset fits, so the selection is removed, but only when there is one, to
  // keep the tick from repainting the list.
  if (!Dropped(m_rotDurationPreset)) {
    if (R)
      m_rotDurationPreset.SelectByParams(m_rotation, S);
    else if (::SendMessage(m_rotDurationPreset.m_hWnd, CB_GETCURSEL, 0, 0) != -1)
      ::SendMessage(m_rotDurationPreset.m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
  if (e && !m_rotVideoMonitor.IsTracking()) {
    CRect line;
    const bool known = FindEasyHorizonLine(m_pObject, &line);
    m_rotVideoMonitor.SetHorizon(m_rotation.horizon, known ? &line : nullptr);
  }
  // The quarter-turn controls need more than their page: SelectPage shows the whole group, and
  // this hides them again for objects that are not pictures. That is why SelectPage calls
  // UpdateControls after its passes.
  const bool quarter = e && IsPicture();
  for (CWnd* c : {static_cast<CWnd*>(&m_rot90Text), static_cast<CWnd*>(&m_rot90Left),
                  static_cast<CWnd*>(&m_rot90Right)}) {
    EnableIfDiffers(*c, quarter);
    ShowIfDiffers(*c, m_nPage == 1 && IsPicture());
  }
  EnableIfDiffers(m_rotHorizonReset, e);
}

void CEasyFxDialog::UpdateObjectBar() {
  const bool e = IsEditable();
  EnableIfDiffers(m_objRight, e && GetNeighbourObjectOfKind(m_pObject, 0, false));
  EnableIfDiffers(m_objLeft, e && GetNeighbourObjectOfKind(m_pObject, 0, true));
  SetTextIfDiffers(m_objName, e ? CString(m_pObject->ple_Name) : CString());
  EnableIfDiffers(m_objLength, e && IsPicture());
  EnableIfDiffers(m_objLengthButton, e && IsPicture());
  // While the edit has the focus its text belongs to the user; showing the value on a tick would
  // wipe out what is being typed.
  if (::GetFocus() != m_objLength.m_hWnd) m_objLength.ShowValue(true);
  EnableIfDiffers(m_objTitle, e);
  EnableIfDiffers(m_objTitleOpenEditor, e);
  EnableIfDiffers(m_objTitleErase, e && GetTitleOverObject());
  EnableIfDiffers(m_fadeLenEdit, e && m_pObject && GetPrevVisibleObject(m_pObject));
}

// --------------------------------------------------------------- title line

PlayListEntry* CEasyFxDialog::GetTitleOverObject() {
  if (!m_pMovie || !m_pObject) return nullptr;
  SampleInfo* track = GetTrackOfObject(m_pMovie, m_pObject);
  if (!track) return nullptr;
  return FindObjectUnderVisualObject(m_pObject, track, kTitleKind, UNDER_VISUAL_UNTIL_NEXT);
}

// Reading a title's plain text means loading it into the main rich edit, so the last result is
// kept together with the record's stored bytes. Equal length and bytes return the kept text; any
// difference loads again. A title without a record is loaded on each call and leaves the cache
// alone.
CString CEasyFxDialog::GetTitleText() {
  PlayListEntry* title = GetTitleOverObject();
  if (!title) return CString();
  const TitleObjectRecord* record = GetTitleRecord(title);
  if (record) {
    const size_t length = record->tr_TextLength;
    if (length == m_titleStream.size() &&
        (length == 0 || (record->tr_Text && std::memcmp(record->tr_Text, m_titleStream.data(), length) == 0)))
      return m_strTitleCache;
  }
  HWND edit = LoadTitleIntoMainRichEdit(title);
  if (!edit) return CString();
  CString text = TextOf(edit);
  if (record) {
    m_strTitleCache = text;
    m_titleStream.assign(record->tr_Text ? record->tr_Text : "", record->tr_Text ? record->tr_TextLength : 0);
  }
  return text;
}

void CEasyFxDialog::RefreshTitleLine() {
  const CString text = GetTitleText();
  SetTextIfDiffers(m_objTitle, text);
}

// Looks for a title whose look a new one can take: first among the objects before the target,
// nearest first, then among those after it. Titles in a group are passed over, since a fun title
// brings companions in a group and should not set the style of a plain title.
PlayListEntry* CEasyFxDialog::FindStyleTitle() {
  if (!m_pMovie || !m_pObject) return nullptr;
  SampleInfo* track = GetTrackOfObject(m_pMovie, m_pObject);
  if (!track) return nullptr;
  for (bool backwards : {true, false}) {
    for (PlayListEntry* o = m_pObject; (o = backwards ? GetPrevVisibleObject(o) : GetNextVisibleObject(o));) {
      PlayListEntry* title = FindObjectUnderVisualObject(o, track, kTitleKind, 0);
      if (title && title->ple_GroupId == 0) return title;
    }
  }
  return nullptr;
}

// Brings the movie's title in line with the typed text. Text without a title inserts one, text
// with a title replaces its wording and keeps its format, and empty text marks an existing title
// as empty. The change is recorded as a pending undo step in each case.
void CEasyFxDialog::ApplyTitleText(const CString& text) {
  PlayListEntry* title = GetTitleOverObject();
  if (!text.IsEmpty() && !title) {
    // The model title may have been deleted since it was noted, so its movie is looked up before
    // KindOf reads from it.
    if (m_pStyleTitle && (!GetProjektOfObject(m_pStyleTitle) || !(KindOf(m_pStyleTitle) & kTitleKind)))
      m_pStyleTitle = nullptr;
    CTitlePreset preset;
    bool styled = false;
    if (!m_pStyleTitle) m_pStyleTitle = FindStyleTitle();
    // The style is read before the new title is inserted and applied after it, below the template
    // file, so that the model's own look prevails over the file's.
    if (m_pStyleTitle) styled = StoreTitleStyle(m_pStyleTitle, &preset) != 0;
    const CString file = ReadSkinFileString("stdtitlefile");
    PlayListEntry* made = InsertTitleFromTemplate(m_pMovie, ProjectTimeOfObjectStart(m_pMovie, m_pObject),
                                                  file.GetString(), true, -1);
    if (made) {
      // The model's template file first, then its look.
      if (m_pStyleTitle) {
        std::string path = GetObjectTemplatePath(m_pStyleTitle);
        if (const ProjektInfo* media = path.empty() ? m_pStyleTitle->ple_SourceProjekt : nullptr)
          if (media->pi_FileName[0]) {
            path = media->pi_DirName;
            if (!path.empty() && path.back() != '/') path += '/';
            path += media->pi_FileName;
          }
        if (!path.empty()) ApplyTemplateFileToObject(made, path.c_str(), false, false);
      }
      if (styled) ApplyTitleStyle(made, preset, false, false);
      // The sum of start and end is built in 64 bits, as two late positions could exceed 32. A
      // title from 100000 to 340000 puts the marker at 220000.
      MoveStartMarkerTo(m_pMovie, static_cast<int32_t>((static_cast<int64_t>(made->ple_StartZeit) + made->ple_EndZeit) / 2),
                        10);
    }
    title = made;
    if (!title) {
      MarkChanged(true);
      return;
    }
  }
  if (!text.IsEmpty() && title) {
    if (HWND edit = LoadTitleIntoMainRichEdit(title)) {
      SetTitleTextKeepFormat(edit, text.GetString(), false);
      SaveRichEditToTitle(title, edit);
      if (const TitleObjectRecord* record = GetTitleRecord(title)) {
        // The cache takes the typed text itself, along with the bytes just saved. The title timer
        // then compares equal text and does not apply the line a second time, even if the rich
        // edit would hand it back slightly differently.
        m_strTitleCache = text;
        m_titleStream.assign(record->tr_Text ? record->tr_Text : "", record->tr_Text ? record->tr_TextLength : 0);
      }
      FlushPictureObjectCache(title, 1);
    }
  } else if (text.IsEmpty() && title) {
    // The title is not deleted here but flagged as empty and passed to FinishTitleEdit. The model
    // pointer is dropped first, since the title may not outlast that call.
    if (TitleObjectRecord* record = GetTitleRecord(title)) {
      record->tr_Flags |= kTitleEmpty;
      if (title == m_pStyleTitle) m_pStyleTitle = nullptr;
      FinishTitleEdit(&title, m_pMovie, false);
    }
  }
  MarkChanged(true);
  views::RedrawProjektViews(m_pMovie, 1);
}

bool CEasyFxDialog::HandleObjectBarCommand(UINT id, UINT code) {
  // Each change in the title line restarts a 500 ms timer, so the movie is touched once typing has
  // paused and not for every key. The editor's own writing to the line also arrives here; the
  // timer then finds equal text and does nothing.
  if (id == 4438 && code == EN_CHANGE) {
    if (m_bTitleTimer) KillTimer(kTitleTimer);
    SetTimer(kTitleTimer, 500);
    m_bTitleTimer = true;
    return true;
  }
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return false;
  switch (id) {
    case 4448:
    case 4449:
      // The left button searches backwards and the right one forwards. At either end of the track
      // there is no neighbour and the target stays.
      if (m_pMovie && m_pObject)
        if (PlayListEntry* next = GetNeighbourObjectOfKind(m_pObject, 0, id == 4448)) SetTarget(m_pMovie, next);
      return true;
    case 4437:
      if (m_pMovie && m_pObject) ShowObjectLengthDialog(m_pMovie, m_pObject);
      return true;
    case 4439: {
      // The movie and the object are kept in locals, so that the closing SetTarget returns to the
      // object the command started with even if the target changed while the title editor was
      // open.
      ProjektInfo* movie = m_pMovie;
      PlayListEntry* object = m_pObject;
      if (PlayListEntry* title = GetTitleOverObject()) {
        const bool ok = OpenTitleEditor(&title, movie);
        FinishTitleEdit(&title, movie, false);
        if (ok && title) m_pStyleTitle = title;
      } else if (movie && object) {
        InsertDefaultTitle(movie, ProjectTimeOfObjectStart(movie, object));
      }
      if (movie && object) SetTarget(movie, object);
      return true;
    }
    case 4440:
      if (PlayListEntry* title = GetTitleOverObject()) {
        // The empty flag lives in the title's record, so a title that has none yet gets one first.
        if (!GetTitleRecord(title)) CreateTitleRecord(title);
        if (TitleObjectRecord* record = GetTitleRecord(title)) record->tr_Flags |= kTitleEmpty;
        if (title == m_pStyleTitle) m_pStyleTitle = nullptr;
        FinishTitleEdit(&title, m_pMovie, false);
        MarkChanged(true);
        RefreshTitleLine();
      }
      return true;
    default: return false;
  }
}

// Counts a change and redraws at the marker. True leaves the undo step for later, so that for
// instance a slider's drag ends up as one step; false is for callers whose operation has dealt
// with its undo step itself, such as ApplyDecoration or a checkpoint in ApplyOneClick. An earlier
// pending step is not cancelled by false.
void CEasyFxDialog::MarkChanged(bool undoPending) {
  if (!m_pMovie || !m_pObject) return;
  IncProjektChangeCount(m_pMovie);
  if (undoPending) m_bUndoPending = true;
  RedrawAtStartMarker(m_pMovie);
}

// Moves the marker into the object so that the preview shows what is being edited. A marker
// between start and end, both included, is left where it is, and playback in the arranger is not
// disturbed.
void CEasyFxDialog::KeepCursorInObject() {
  if (!m_pMovie || !m_pObject) return;
  if (GetPreviewState() & kPlayingInArranger) return;
  const int32_t marker = GetStartMarkerPos(m_pMovie);
  if (marker >= m_pObject->ple_StartZeit && marker <= m_pObject->ple_EndZeit) return;
  // On the transition page the raw start of the object is the place of interest, since the
  // transition lies there. Other pages use ProjectTimeOfObjectStart, and the decoration page the
  // middle of the decoration if one is found: 1000 to 5000 gives 3000.
  int32_t target = m_nPage == 2 ? m_pObject->ple_StartZeit : ProjectTimeOfObjectStart(m_pMovie, m_pObject);
  if (m_nPage == 4) {
    // The middle of the decoration's place, else of the fun title's.
    PlayListEntry* place = FindDecorationPosObject(CollectDecorationObjects(m_pMovie, m_pObject));
    if (!place) place = FindFunTitlePosObject(CollectFunTitleGroup(m_pMovie, m_pObject));
    if (place) target = place->ple_StartZeit + (place->ple_EndZeit - place->ple_StartZeit) / 2;
  }
  if (marker != target) MoveStartMarkerTo(m_pMovie, target, 10);
}

// Answers whether the page has an advanced dialog or menu and, with run set, opens it. Keeping
// both in one switch means that the button's visibility and its action cannot disagree.
bool CEasyFxDialog::RunAdvanced(bool run) {
  if (!m_pMovie || !m_pObject) return false;
  bool can = false;
  switch (kPages[m_nPage].button) {
    case 4444:
      can = true;
      if (run) ShowSizePositionDialog(m_pMovie, m_pObject);
      break;
    case 4446:
      can = GetPrevVisibleObject(m_pObject) != nullptr;
      if (run && can && m_extended.m_hWnd) {
        RECT r{};
        ::GetWindowRect(m_extended.m_hWnd, &r);
        POINT at{r.left, r.bottom};
        ::ScreenToClient(m_hWnd, &at);
        // The menu offsets its point by 10 pixels; it opens at the button's lower left.
        TrackObjectPopupMenu(this, at.x - 10, at.y - 10, kTransitionMenu, m_pObject);
      }
      break;
    case 4447:
      can = true;
      if (run) OpenVideoCleaningDialog(m_pMovie, m_pObject);
      break;
    default: break;
  }
  // The dialogs write to the object directly, so the target is set again to read its parameters
  // afresh. Otherwise the old copies would be taken for the current state.
  if (run && can) SetTarget(m_pMovie, m_pObject);
  return can;
}

// Writes the working copies to the movie if they differ from what was last read or written.
// Handlers may therefore call it freely; an unchanged copy costs only the refresh.
void CEasyFxDialog::CommitMoveAndRotation() {
  if (!m_pObject) {
    UpdateControls();
    return;
  }
  if (m_pMovie && !(m_rotation == m_rotationSaved)) {
    LogRotationParams(m_rotation);
    SetRotationParams(m_pMovie, m_pObject, m_rotation);
    m_rotationSaved = m_rotation;
    // Setting a rotation can alter the movement as the object stores it, so m_move is read again.
    // The comparison below then finds no difference, and a rotation change is not followed by
    // writing an outdated movement.
    m_move = GetMoveParams(m_pMovie, m_pObject);
    m_moveSaved = m_move;
    MarkChanged(true);
  }
  if (m_pMovie && !(m_move == m_moveSaved)) {
    LogMoveParams(m_move);
    SetMoveParams(m_pMovie, m_pObject, m_move);
    m_moveSaved = m_move;
    MarkChanged(true);
  }
  UpdateControls();
}

// --------------------------------------------------------------- transitions

const std::vector<_TTransitionList>* CEasyFxDialog::CurrentSection() const {
  // Null for a number outside the sections, which callers treat as an empty list. The pointer
  // leads into m_sections and holds only until those are built again.
  if (m_nSection < 0 || m_nSection >= static_cast<int>(m_sections.size())) return nullptr;
  return &m_sections[static_cast<size_t>(m_nSection)];
}

// The transition into an object is kept with the object before it, so the current one is read from
// there. Without a previous object the reset record stands, and the length and reset controls are
// disabled.
void CEasyFxDialog::UpdateTransitionPage() {
  const bool e = IsEditable();
  PlayListEntry* previous = m_pObject ? GetPrevVisibleObject(m_pObject) : nullptr;
  CTransitionInfo current;
  current.Reset();
  if (previous) current.ReadFromObject(previous);
  for (int s = 0; s < 8; ++s) {
    // A section of the catalogue's entry alone (its files all missing) offers nothing.
    const bool exists = s < static_cast<int>(m_sections.size()) &&
                        std::any_of(m_sections[static_cast<size_t>(s)].begin(), m_sections[static_cast<size_t>(s)].end(),
                                    [](const _TTransitionList& e) { return e.file != kEasyFxCatalogueFile; });
    EnableIfDiffers(m_fadeSect[s], exists);
    CheckIfDiffers(m_fadeSect[s], s == m_nSection);
  }
  const std::vector<_TTransitionList>* section = CurrentSection();
  const int count = section ? static_cast<int>(section->size()) : 0;
  const uint64_t now = GetTickCount();
  const std::string folder = JxProgramDir();
  auto skin = [this](const std::string& key) { return std::string(ReadSkinFileString(key.c_str()).GetString()); };
  for (int k = 0; k < kEasyFxTransitionButtons; ++k) {
    CSkinThumbButton& button = m_fadeBut[k];
    // Button k shows entry m_nScroll + k of the section: with a scroll of 12, button 3 shows entry
    // 15. Buttons beyond the last entry are emptied and lose their thumbnail.
    const int index = m_nScroll + k;
    if (index >= count) {
      EnableIfDiffers(button, false);
      SetTextIfDiffers(button, CString());
      CheckIfDiffers(button, false);
      if (!button.m_strThumbFile.IsEmpty()) button.SetThumbnail("", now);
      continue;
    }
    const _TTransitionList& entry = (*section)[static_cast<size_t>(index)];
    EnableIfDiffers(button, true);
    SetTextIfDiffers(button, entry.display.c_str());
    CheckIfDiffers(button, entry.kind == current.ti_Kind && strcasecmp(entry.name.c_str(), current.ti_Name) == 0);
    // Files are looked up only for visible buttons, which spares the disk access on the other
    // pages. Calling AnimateThumbnail here makes the sync timer the clock of the thumbnails'
    // movement.
    if (::IsWindowVisible(button.m_hWnd)) {
      std::string thumb = TransitionThumbnailFile(entry, skin, folder);
      const DWORD attributes = ::GetFileAttributes(thumb.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        const CString standard = ReadSkinFileString("fadethumbs.standardfile");
        thumb = standard.IsEmpty() ? std::string() : folder + "/" + standard.GetString();
      }
      if (button.m_strThumbFile != thumb.c_str()) button.SetThumbnail(thumb.c_str(), now);
      button.AnimateThumbnail();
    }
  }
  EnableIfDiffers(m_fadeBack, m_nScroll > 0);
  EnableIfDiffers(m_fadeNext, m_nScroll + kEasyFxTransitionButtons < count);
  const bool withPrevious = e && previous;
  EnableIfDiffers(m_fadeLenEdit, withPrevious);
  EnableIfDiffers(m_fadeLenBut, withPrevious);
  EnableIfDiffers(m_fadeReset, withPrevious && current.ti_Kind != TRANS_CUT);
  if (::GetFocus() != m_fadeLenEdit.m_hWnd) m_fadeLenEdit.ShowValue(true);
}

// An empty caption says that there is no catalogue. Otherwise the text comes from a control of the
// dialog template, so it can be translated there, with an English fallback.
std::string CEasyFxDialog::CatalogueCaption() {
  if (!HasEasyFxCatalogue()) return {};
  CWnd* more = GetDlgItem(5853);
  const CString text = more && more->m_hWnd ? TextOf(more->m_hWnd) : CString();
  return text.IsEmpty() ? std::string("More...") : std::string(text.GetString());
}

// The service is optional, so the slot may hold no function. The content is read again afterwards,
// because the catalogue can add files to the content folders.
void CEasyFxDialog::OpenOnlineCatalogue(int32_t category) {
  if (auto open = EasyFxCatalogueServiceSlot().Get().openCatalogue) open(category);
  ReloadFunContent();
}

void CEasyFxDialog::ReloadFunContent() {
  // Reads the decoration folders again and keeps the user's place where it still exists.
  // OnInitDialog runs it before the target is known and the catalogue runs it later, so both a
  // fresh start and old tab and scroll numbers have to be dealt with.
  m_fun = m_contentSkin ? LoadFunContent(m_contentSkin, m_contentRoot, CatalogueCaption()) : EasyFxFunContent{};
  for (int n = 0; n < 8; ++n)
    if (!m_fun.captions[n].empty() && TextOf(m_funTab[n].m_hWnd) != m_fun.captions[n].c_str())
      ::SetWindowText(m_funTab[n].m_hWnd, m_fun.captions[n].c_str());
  // The tab and the page stay where they were when they still exist.
  // A tab button pressed while no folder stood behind it shows the folder's
  // content once one does.
  const int tabs = static_cast<int>(m_fun.tabs.size());
  // A negative m_nFunTab means that the pressed button had no folder. If one exists now, buttonTab
  // gives its tab number; if not, the number stays negative and the button stays remembered.
  if (m_nFunTab < 0 && m_nFunEmptyTabButton >= 0) m_nFunTab = m_fun.buttonTab[m_nFunEmptyTabButton];
  if (m_nFunTab >= 0) m_nFunEmptyTabButton = -1;
  if (m_nFunTab >= tabs) m_nFunTab = 0;
  const int items =
      m_nFunTab >= 0 && m_nFunTab < tabs ? static_cast<int>(m_fun.tabs[static_cast<size_t>(m_nFunTab)].size()) : 0;
  if (m_nFunScroll >= items) m_nFunScroll = 0;
}

// Sets the transition between the previous object and the target. It does nothing for a title or
// for the first object on the track, which has nothing to blend from.
void CEasyFxDialog::ApplyTransition(const _TTransitionList& entry) {
  if (!m_pMovie || !m_pObject || (KindOf(m_pObject) & kTitleKind)) return;
  PlayListEntry* previous = GetPrevVisibleObject(m_pObject);
  if (!previous) return;
  SetTransitionBetweenObjects(m_pMovie, previous, entry.listIndex, true);
}

bool CEasyFxDialog::HandleTransitionCommand(UINT id, UINT code) {
  // Menu commands do not carry a button's click code, so ids from kTransitionCommandBase upwards
  // are let through whatever the code is.
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED && id < kTransitionCommandBase) return false;
  if (id >= 4550 && id <= 4557) {
    m_nSection = static_cast<int>(id - 4550);
    m_nScroll = 0;
    UpdateControls();
    return true;
  }
  if (id >= kTransitionCommandBase && id < kTransitionCommandBase + 2000) {
    // A transition chosen from the pop-up menu of "Advanced...".
    if (!TakeTransitionMenuCommand()) return false;
    _TTransitionList entry;
    entry.listIndex = static_cast<int32_t>(id - kTransitionCommandBase);
    ApplyTransition(entry);
    return true;
  }
  if (id >= 4558 && id <= 4569) {
    const std::vector<_TTransitionList>* section = CurrentSection();
    const size_t index = static_cast<size_t>(m_nScroll) + (id - 4558);
    // An id beyond the section's end is taken as handled without doing anything, which also covers
    // a section number that is out of range.
    if (!section || index >= section->size()) return true;
    // The catalogue's entry opens it whatever the object is.
    if ((*section)[index].file == kEasyFxCatalogueFile) {
      OpenOnlineCatalogue(kEasyFxCatalogueTransitions);
      UpdateControls();
    } else {
      ApplyTransition((*section)[index]);
    }
    return true;
  }
  const std::vector<_TTransitionList>* section = CurrentSection();
  const int count = section ? static_cast<int>(section->size()) : 0;
  switch (id) {
    case 4572:
      m_nScroll = std::max(0, m_nScroll - kEasyFxTransitionButtons);
      UpdateControls();
      return true;
    // The next page is reached only if at least one entry lies beyond the current one, so the
    // scroll does not run past the end. Scrolling back stops at 0.
    case 4573:
      if (m_nScroll + kEasyFxTransitionButtons < count) m_nScroll += kEasyFxTransitionButtons;
      UpdateControls();
      return true;
    case 4571:
      // An entry with its default values stands for no transition, so the reset takes the same
      // path as a choice.
      ApplyTransition(_TTransitionList{});
      return true;
    case 4471:
      if (m_pMovie && m_pObject) {
        // The length shown belongs to the transition into the target, which hangs on the object
        // before it; hence the dialog gets that one.
        if (PlayListEntry* previous = GetPrevVisibleObject(m_pObject)) ShowObjectLengthDialog(m_pMovie, previous);
        views::RedrawProjektViews(m_pMovie, 0);
      }
      return true;
    default: return false;
  }
}

// --------------------------------------------------------------- decorations

namespace {
// Must list the ids in the same order as kTabs in DoDataExchange.
constexpr UINT kFunTabIds[8] = {4584, 4585, 4586, 4587, 4596, 4597, 4598, 4599};
}  // namespace

// Finds out which decoration or fun title the object carries and turns the page to it. If its file
// is not in the loaded tabs, only file and name are filled in and the page stays; without any
// content the whole item is empty.
void CEasyFxDialog::FindObjectFunContent() {
  const std::string file = m_pMovie && m_pObject ? GetFunContentFile(m_pMovie, m_pObject) : std::string();
  m_currentFun = EasyFxFunContentItem{};
  m_currentFun.file = file;
  if (file.empty()) return;
  m_currentFun.name = TranslateFunContentName(file, nullptr, nullptr);
  if (m_currentFun.name.empty()) return;
  for (size_t t = 0; t < m_fun.tabs.size(); ++t)
    for (size_t i = 0; i < m_fun.tabs[t].size(); ++i)
      if (m_fun.tabs[t][i].file == file) {
        m_currentFun = m_fun.tabs[t][i];
        m_nFunTab = static_cast<int>(t);
        // Rounds down to the first item of a page of 12: item 17 gives 12, so it appears as the
        // sixth button of the second page.
        m_nFunScroll = static_cast<int>(i / 12 * 12);
        return;
      }
}

// Must be called with the objects about to be removed, before they are removed; m_pStyleTitle
// would otherwise point at an object that no longer exists.
void CEasyFxDialog::ForgetStyleTitleAmong(const std::vector<PlayListEntry*>& going) {
  if (m_pStyleTitle && std::find(going.begin(), going.end(), m_pStyleTitle) != going.end()) m_pStyleTitle = nullptr;
}

// Removes a fun title if there is one, else the object's decoration, and tells whether anything
// went. It also runs ahead of each new choice, so that the new content takes the place of the old.
bool CEasyFxDialog::RemoveFunContent() {
  if (!m_pMovie || !m_pObject) return false;
  // A title of the content may have been the model of the title line.
  ForgetStyleTitleAmong(CollectFunTitleGroup(m_pMovie, m_pObject));
  ForgetStyleTitleAmong(CollectDecorationObjects(m_pMovie, m_pObject));
  if (RemoveFunTitle(m_pMovie, m_pObject)) return true;
  if (!HasDecoration(m_pObject)) return false;
  RemoveObjectCfxTemplate(m_pMovie, m_pObject);
  CreateUndoProjekt(m_pMovie);
  return true;
}

void CEasyFxDialog::ApplyDecoration(const std::string& file) {
  // The decoration's objects cover the object's visible part.
  if (!LayDecoration(m_pMovie, m_pObject, file, -1, -1)) return;
  CreateUndoProjekt(m_pMovie);
  // Puts the marker in the middle of the decoration, where the preview is most likely to show it.
  // Halving the distance rather than the sum keeps the value within 32 bits.
  if (PlayListEntry* place = FindDecorationPosObject(CollectDecorationObjects(m_pMovie, m_pObject)))
    MoveStartMarkerTo(m_pMovie, place->ple_StartZeit + (place->ple_EndZeit - place->ple_StartZeit) / 2, 10);
}

void CEasyFxDialog::ApplyFunTitle(const std::string& file) {
  // A title from the standard title file over the object's visible part
  // takes the fun title's template, which brings its companions as a group.
  // The standard title's text is nobody's, so the main line takes the
  // template's text and look; the title line then changes its text.
  const int32_t start = ProjectTimeOfObjectStart(m_pMovie, m_pObject), end = FunContentDefaultEnd(m_pObject);
  // Nothing can be laid over an object whose visible span is empty.
  if (start >= end) return;
  const CString standard = ReadSkinFileString("stdtitlefile");
  PlayListEntry* made = InsertTitleForTemplate(m_pMovie, start, standard.GetString(), true, -1);
  if (!made) return;
  // Fits the new title to the visible part by moving its end by the difference: an end at 5000
  // with 8000 wanted is moved by 3000. This is done before the template is applied, while the
  // title has no companions yet.
  if (made->ple_EndZeit != end) TrimObjectEndBy(m_pMovie, end - made->ple_EndZeit, made, 0x14 /* no group, alone */);
  ApplyTemplateFileToObject(made, file.c_str(), true, true);
  CreateUndoProjekt(m_pMovie);
  if (PlayListEntry* place = FindFunTitlePosObject(CollectFunTitleGroup(m_pMovie, m_pObject)))
    MoveStartMarkerTo(m_pMovie, place->ple_StartZeit + (place->ple_EndZeit - place->ple_StartZeit) / 2, 10);
}

void CEasyFxDialog::UpdateFunContentPage() {
  const bool e = IsEditable();
  for (int n = 0; n < 8; ++n) {
    // Every tab button can be pressed; one with no folder behind it shows an
    // empty page while it is checked.
    EnableIfDiffers(m_funTab[n], true);
    // A button with a folder is checked when its tab is open. One without is checked only if it
    // was the last one pressed, and only while no tab is open.
    CheckIfDiffers(m_funTab[n], m_fun.buttonTab[n] >= 0 ? m_fun.buttonTab[n] == m_nFunTab
                                                        : m_nFunTab < 0 && m_nFunEmptyTabButton == n);
  }
  const std::vector<EasyFxFunContentItem>* tab =
      m_nFunTab >= 0 && m_nFunTab < static_cast<int>(m_fun.tabs.size()) ? &m_fun.tabs[static_cast<size_t>(m_nFunTab)]
                                                                       : nullptr;
  const int count = tab ? static_cast<int>(tab->size()) : 0;
  const std::string folder = JxProgramDir();
  for (int k = 0; k < 12; ++k) {
    CSkinNonAnimatedThumbButton& button = m_funBut[k];
    const int index = m_nFunScroll + k;
    if (index >= count) {
      EnableIfDiffers(button, false);
      SetTextIfDiffers(button, CString());
      CheckIfDiffers(button, false);
      if (!button.m_strThumbFile.IsEmpty()) button.SetThumbnail("");
      continue;
    }
    const EasyFxFunContentItem& item = (*tab)[static_cast<size_t>(index)];
    EnableIfDiffers(button, true);
    SetTextIfDiffers(button, item.name.c_str());
    // Compared by name, so an object whose file is not in the tabs can still match an item of the
    // same name.
    CheckIfDiffers(button, e && item.name == m_currentFun.name);
    if (::IsWindowVisible(button.m_hWnd)) {
      std::string thumb = GetFunContentThumb(m_fun, m_nFunTab, item);
      const DWORD attributes = thumb.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributes(thumb.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        const CString standard = ReadSkinFileString("fun_content.standardfile");
        thumb = standard.IsEmpty() ? std::string() : folder + "/" + standard.GetString();
      }
      if (button.m_strThumbFile != thumb.c_str()) button.SetThumbnail(thumb.c_str());
    }
  }
  EnableIfDiffers(m_funBack, m_nFunScroll != 0);
  EnableIfDiffers(m_funNext, m_nFunScroll + 12 < count);
  // Fun content: the object's decoration, else a fun title's group over it.
  const bool decorated = e && HasDecoration(m_pObject);
  const bool content = decorated || (e && HasFunTitle(m_pMovie, m_pObject));
  for (CWnd* c : {static_cast<CWnd*>(&m_funDuration), static_cast<CWnd*>(&m_funReset),
                  static_cast<CWnd*>(&m_funPos)})
    EnableIfDiffers(*c, content);
  SetBounds(m_funDuration, content);
  double start = 0, end = 0;
  if (decorated ? GetDecorationRange(m_pMovie, m_pObject, &start, &end)
                : content && GetFunTitleRange(m_pMovie, m_pObject, &start, &end)) {
    FollowBounds(m_funDuration, start, end);
    const double ms = ObjectSeconds() * 1000.0;
    // Keeps the two handles at least the content's shortest time apart, given as a fraction of the
    // object: 2000 ms in an object of 8000 ms gives 0.25.
    if (ms > 0) m_funDuration.SetMinRange(0, 1, m_currentFun.minContentMs / ms);
  }
}

bool CEasyFxDialog::HandleFunContentCommand(UINT id, UINT code) {
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return false;
  for (int n = 0; n < 8; ++n) {
    if (id != kFunTabIds[n]) continue;
    // A button without a folder sets a negative tab, which counts as an empty list everywhere
    // below. Its number is kept, so that it shows as pressed and ReloadFunContent can open the tab
    // later.
    m_nFunTab = m_fun.buttonTab[n];
    m_nFunEmptyTabButton = m_nFunTab < 0 ? n : -1;
    m_nFunScroll = 0;
    UpdateControls();
    return true;
  }
  const std::vector<EasyFxFunContentItem>* tab =
      m_nFunTab >= 0 && m_nFunTab < static_cast<int>(m_fun.tabs.size()) ? &m_fun.tabs[static_cast<size_t>(m_nFunTab)]
                                                                       : nullptr;
  const int count = tab ? static_cast<int>(tab->size()) : 0;
  if (id >= 4600 && id <= 4611) {
    const int index = m_nFunScroll + static_cast<int>(id - 4600);
    // The empty buttons at the end of the last page are disabled; a command for one is swallowed
    // all the same, so that it does not reach the other handlers.
    if (index >= count) return true;
    m_currentFun = (*tab)[static_cast<size_t>(index)];
    if (m_currentFun.file == kEasyFxCatalogueFile) {
      // Nothing is chosen from the catalogue here: it fills the content folders.
      m_currentFun = EasyFxFunContentItem{};
      OpenOnlineCatalogue(kEasyFxCatalogueFunContent);
      UpdateControls();
      return true;
    }
    if (!m_pMovie || !m_pObject || (KindOf(m_pObject) & kTitleKind)) return true;
    const int64_t samples = static_cast<int64_t>(m_pObject->ple_EndZeit) - m_pObject->ple_StartZeit;
    // Warns when the object is shorter than the content needs. The user can go on regardless and
    // can switch the question off.
    if (IsObjectTooShortFor(m_currentFun, samples, m_pMovie->pi_Periods)) {
      std::string text;
      JxLoadString(5923, text);
      const std::string yes = [] { std::string s; JxLoadString(1638, s); return s; }();
      const std::string no = [] { std::string s; JxLoadString(1940, s); return s; }();
      if (!Req::AskWithDontShowAgain(yes.c_str(), no.c_str(), text.c_str(),
                                "TEXT_DONT_SHOW_MSGBOX_EASYFX_WARNING_PLE_TOO_SHORT", false))
        return false;
    }
    const std::string file = m_currentFun.file;
    // The file's extension decides how the content is laid: ".CFX" as a decoration of the object,
    // ".TFX" as a title with companions. Any other file ends the command before something is
    // removed.
    const bool decoration = HasFileExtension(file, ".CFX"), funTitle = HasFileExtension(file, ".TFX");
    if (!decoration && !funTitle) return true;
    if (funTitle) {
      // The fun title needs the title track: a title there goes or the choice ends.
      PlayListEntry* title = GetTitleOverObject();
      // Only a title on the track with index 2 is in the way. The question comes before the old
      // content is removed, so declining leaves the movie as it was.
      if (title && GetTrackIndexOfObject(m_pMovie, title) == 2) {
        std::string text;
        JxLoadString(5753, text);
        if (AskTwoChoices(text.c_str(), 5754, 5755) != 1) return false;
        // Dropped before the deletion below, while the two pointers can still be compared.
        if (title == m_pStyleTitle) m_pStyleTitle = nullptr;
        ::DeleteObject(m_pMovie, title);
      }
    }
    RemoveFunContent();
    if (decoration) ApplyDecoration(file);
    else ApplyFunTitle(file);
    MarkChanged(false);
    views::RedrawProjektViews(m_pMovie, 0);
    if (funTitle) RefreshTitleLine();
    UpdateControls();
    return true;
  }
  switch (id) {
    case 4589:
      m_nFunScroll = std::max(0, m_nFunScroll - 12);
      UpdateControls();
      return true;
    case 4590:
      if (m_nFunScroll + 12 < count) m_nFunScroll += 12;
      UpdateControls();
      return true;
    case 4588:
      if (m_pObject && RemoveFunContent()) {
        MarkChanged(false);
        views::RedrawProjektViews(m_pMovie, 0);
        UpdateControls();
      }
      return true;
    case 4612:
      if (m_pMovie && m_pObject) {
        // The same search order as in KeepCursorInObject: the decoration's place first, then the
        // fun title's. A fun title may have changed in the dialog, so the title line is read
        // again.
        PlayListEntry* place = FindDecorationPosObject(CollectDecorationObjects(m_pMovie, m_pObject));
        if (!place) place = FindFunTitlePosObject(CollectFunTitleGroup(m_pMovie, m_pObject));
        if (place) {
          ShowSizePositionDialog(m_pMovie, place);
          RefreshTitleLine();
        }
      }
      return true;
    default: return false;
  }
}

// --------------------------------------------------------------- optimisation

void CEasyFxDialog::UpdateOptimizePage() {
  // Shows the object's effects on the optimisation page. 50 is the neutral slider position; the
  // reset button is offered as soon as one row is on, one slider has left 50 or a one-click
  // template is in use.
  const bool e = IsEditable();
  bool anyOn = false;
  for (int i = 0; i < 4; ++i) {
    const EasyFxOptimizeRow& row = kEasyFxOptimizeRows[i];
    const bool on = e && IsEffectRowOn(m_pObject, row.effect);
    const int value = e ? GetEffectSliderValue(m_pObject, row.effect) : 50;
    anyOn |= on || value != 50;
    EnableIfDiffers(m_optCheck[i], e);
    CheckIfDiffers(m_optCheck[i], on);
    EnableIfDiffers(m_optSlider[i], e);
    if (m_optSlider[i].GetPos() != value) m_optSlider[i].SetPos(value);
    EnableIfDiffers(m_optEdit[i], e);
    // An edit with the focus keeps what is being typed. Without an editable object the marker
    // value kNoValue is set in place of a number.
    if (::GetFocus() != m_optEdit[i].m_hWnd) m_optEdit[i].SetValue(e ? value : CEasyFxEditIntValue::kNoValue, false);
  }
  const std::vector<std::string> files = OneClickFiles();
  EasyFxOneClickState state;
  const bool oneClick = e && GetOneClickState(m_pObject, files, &state);
  EnableIfDiffers(m_optReset, e && (anyOn || oneClick));
  EnableIfDiffers(m_optApplyForAll, e && !FindApplyTargets(m_pMovie, m_pObject).empty());
  EnableIfDiffers(m_optAuto, e);
  // The object's template: its ".CFX", else its ".IFX", else the first file.
  const std::string current = !state.cfx.empty() ? state.cfx : !state.ifx.empty() ? state.ifx : files[0];
  for (int j = 0; j < 9; ++j) {
    const std::string& file = files[static_cast<size_t>(j)];
    EnableIfDiffers(m_optOneClick[j], e && !file.empty());
    CheckIfDiffers(m_optOneClick[j], e && !file.empty() && file == current);
  }
}

// Empty entries are kept, so the position in the list still names the button and the first entry
// can be read at any time.
std::vector<std::string> CEasyFxDialog::OneClickFiles() const {
  std::vector<std::string> files;
  for (const CString& f : m_strOneClickFile) files.emplace_back(f.GetString());
  return files;
}

namespace {
// Where an object lies (its track and its span), to find it again after the
// movie's objects were put back from an undo step.
struct ObjectPlace {
  // The default track of -1 is not looked up, so an unknown place yields no object in ObjectAt.
  int32_t track = -1, start = 0, end = 0;
};
ObjectPlace PlaceOf(ProjektInfo* movie, PlayListEntry* o) {
  if (!movie || !o) return {};
  return {GetTrackIndexOfObject(movie, o), o->ple_StartZeit, o->ple_EndZeit};
}
// The match needs the same track, start and end exactly. It works after a revert, since that
// restores the old positions; an object that has moved meanwhile is not found.
PlayListEntry* ObjectAt(ProjektInfo* movie, const ObjectPlace& place) {
  SampleInfo* track = place.track >= 0 ? GetTrackAtIndex(movie, place.track) : nullptr;
  if (!track) return nullptr;
  for (PlayListEntry* o : ObjectsOf(track))
    if (o->ple_StartZeit == place.start && o->ple_EndZeit == place.end) return o;
  return nullptr;
}
}  // namespace

// Applies a template to an object as one transaction: open a checkpoint, apply, find what was
// added, and either commit or go back if the new objects collide with others. The target need not
// be the object treated, as ApplyToAll passes others. After a revert the object pointers held from
// before are no longer valid, also for the caller.
bool CEasyFxDialog::ApplyOneClick(const std::string& file, PlayListEntry* object) {
  if (!m_pMovie || !m_pObject || !object) return false;
  const ObjectPlace edited = PlaceOf(m_pMovie, m_pObject);
  // The checkpoint needs an undo state beneath it, so a movie that has none gets its first one
  // before the template changes anything.
  if (!GetCurrentUndoProjekt(m_pMovie)) CreateUndoProjekt(m_pMovie);
  ProjektInfo* step = OpenUndoCheckpoint(m_pMovie);
  const EasyFxMoveParams move = m_move, moveSaved = m_moveSaved;
  const EasyFxRotationParams rotation = m_rotation, rotationSaved = m_rotationSaved;
  // The objects of now, to tell afterwards which ones the template brought: those whose pointer is
  // not in this list.
  const std::vector<PlayListEntry*> before = AllObjectsOf(m_pMovie);
  const bool applied = ApplyTemplateFile(m_pMovie, m_pObject, object, file, OneClickFiles());
  if (applied) {
    const std::set<PlayListEntry*> old(before.begin(), before.end());
    std::vector<PlayListEntry*> brought;
    for (PlayListEntry* o : AllObjectsOf(m_pMovie))
      if (!old.count(o)) brought.push_back(o);
    FitTemplateObjectsToObject(m_pMovie, object, file, brought);
    StretchTemplatePicturesToMovie(m_pMovie, brought);
    // The timeline shows them where they lie now.
    for (PlayListEntry* o : brought) o->ple_Flags |= PLE_CHANGED;
    if (!brought.empty()) views::RedrawVisibleTracks(m_pMovie);
  }
  const bool collides = applied && !FindCollidingObjects(m_pMovie, before).empty();
  if (collides && step) {
    // The titles the template brought had media projects of their own, which
    // go with them.
    std::set<ProjektInfo*> brought;
    {
      const std::set<PlayListEntry*> old(before.begin(), before.end());
      // Has to be gathered before the revert, while the objects that lead to these media projects
      // still exist.
      for (PlayListEntry* o : AllObjectsOf(m_pMovie))
        if (!old.count(o) && o->ple_SourceProjekt && (KindOf(o) & kTitleKind)) brought.insert(o->ple_SourceProjekt);
    }
    RevertToUndoCheckpoint(m_pMovie, step);
    // A media project that the restored movie still uses is taken off the list, so only those that
    // nothing refers to any more are closed and deleted.
    for (PlayListEntry* o : AllObjectsOf(m_pMovie)) brought.erase(o->ple_SourceProjekt);
    for (ProjektInfo* media : brought) CloseAndDeleteMediaProjekt(media);
    m_move = move;
    m_moveSaved = moveSaved;
    m_rotation = rotation;
    m_rotationSaved = rotationSaved;
    // The movie's objects are the undo step's copies now.
    m_pObject = ObjectAt(m_pMovie, edited);
    // The poll's memory is moved along to the new pointer. Otherwise the next tick would see a
    // change and load the target again. The model title is given up, as its pointer belongs to the
    // replaced objects.
    m_pSyncedObject = m_pObject;
    m_pStyleTitle = nullptr;
  } else if (step) {
    CommitUndoCheckpoint(m_pMovie, step);
  }
  // The checkpoint already covers the change, so no further undo step is asked for.
  MarkChanged(false);
  if (collides) {
    std::string text;
    if (!JxLoadString(5975, text))
      text = "The selected effect cannot be applied. Reason: This effect uses additional objects. These, however, "
             "cannot be inserted as other objects are already on the tracks.";
    ShowMessage(text.c_str());
  }
  UpdateControls();
  return applied && !collides;
}

bool CEasyFxDialog::AutoLevelsOfObjectAlone(CColorLUT* work, int32_t* gamma, int32_t* contrast) {
  // The object alone at the movie's frame size, at its start, without its
  // effects (but for the one that keeps its picture's part), as it was
  // made; its cached pictures go before and after.
  const LONG w = m_pMovie->pi_Res[0], h = m_pMovie->pi_Res[1];
  // A movie without a frame size cannot be drawn, and this is settled before the object's effects
  // are touched.
  if (w <= 0 || h <= 0) return false;
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(w, h, __FILE__, __LINE__)) return false;
  // The effect flags are saved here and put back after the analysis. No return may come between
  // the two, or the object would lose its effects for good.
  const GraphicFlagSet rfx = m_pObject->ple_RFXActive, sfx = m_pObject->ple_GraphicFlags3;
  const uint32_t warp = m_pObject->ple_VideoWarpFlags;
  constexpr int32_t kKeptEffect = 86;
  const bool kept = sfx.Test(kKeptEffect);
  m_pObject->ple_RFXActive = GraphicFlagSet{};
  m_pObject->ple_GraphicFlags3 = GraphicFlagSet{};
  if (kept) m_pObject->ple_GraphicFlags3.Set(kKeptEffect);
  m_pObject->ple_VideoWarpFlags = 0;
  // Pictures cached with the effects would otherwise be analysed. The second flush at the end does
  // the reverse and drops the bare picture before the preview can show it.
  FlushPictureObjectCache(m_pObject, 1);
  const RECT rect{0, 0, w, h};
  // If the movie gives no usable ratio, that of the frame is taken: 1920 by 1080 gives about 1.78.
  const double aspect = GetProjectAspectRatio(m_pMovie) > 0 ? GetProjectAspectRatio(m_pMovie) : static_cast<double>(w) / h;
  BITMAPINFOHEADER* picture =
      DrawObjectFrame(m_pObject, m_pObject->ple_StartZeit, nullptr, &rect, SIZE{w, h}, aspect, &buffers, 9, 496);
  bool found = false;
  // The drawing can fail or come back in another shape; only a picture of the requested width with
  // three or four bytes a pixel is read.
  if (picture && picture->biWidth == w && (picture->biBitCount == 24 || picture->biBitCount == 32)) {
    // The analysis reads packed rows of three bytes.
    const LONG rows = std::abs(picture->biHeight);
    const int bytes = picture->biBitCount / 8;
    // Source and target rows differ in length, so both strides are worked out apart. From each
    // pixel the first three bytes are copied, and the fourth of a 32-bit picture is left out. A
    // negative height marks the row order only, hence the absolute value for the count.
    const size_t from = static_cast<size_t>(LpbiStride(w, picture->biBitCount));
    const size_t to = static_cast<size_t>(ColorTableRowStride(w));
    std::vector<uint8_t> pixels(to * static_cast<size_t>(rows));
    const BYTE* source = GetLpbiPixels(picture);
    for (LONG y = 0; y < rows; ++y)
      for (LONG x = 0; x < w; ++x)
        std::memcpy(&pixels[to * y + 3 * x], source + from * y + static_cast<size_t>(bytes) * x, 3);
    found = AutoLevelsFromFrame(work, gamma, contrast, pixels.data(), w, rows);
  }
  m_pObject->ple_RFXActive = rfx;
  m_pObject->ple_GraphicFlags3 = sfx;
  m_pObject->ple_VideoWarpFlags = warp;
  FlushPictureObjectCache(m_pObject, 1);
  return found;
}

// Finds gamma and contrast from one picture of the object and sets the sliders to them. The
// picture is the one at the marker, read from the source; if there is none, the object is drawn
// alone instead. If the analysis finds nothing, the sliders stay untouched.
void CEasyFxDialog::AutoLevels() {
  if (!IsEditable()) return;
  // The marker is brought into the object first, so that the position read next lies within it and
  // the local position can be worked out.
  KeepCursorInObject();
  const int32_t marker = GetStartMarkerPos(m_pMovie);
  IJXVideoFrame* frame = nullptr;
  if ((KindOf(m_pObject) & (kVideoKind | kPictureKind)) && m_pObject->ple_SourceProjekt)
    frame = ReadObjectVideoFrame(m_pObject->ple_SourceProjekt, CalcLocalPosition(m_pObject, marker, 0), marker,
                                 m_pObject);
  CColorLUT work{};
  int32_t gamma = 0, contrast = 0;
  bool found = false;
  if (frame) {
    SIZE size{};
    frame->GetSize(&size);
    found = AutoLevelsFromFrame(&work, &gamma, &contrast, frame->GetColorBits(), size.cx, size.cy);
    frame->Release();
  } else {
    found = AutoLevelsOfObjectAlone(&work, &gamma, &contrast);
  }
  if (!found) return;
  // Maps -32768 to 32767 onto the slider's 0 to 100: -32768 gives 0, 0 gives 50 after rounding,
  // and 32767 gives 100.
  auto slider = [](int32_t v) { return static_cast<int>(std::lround((v + 32768.0) * 100.0 / 65535.0)); };
  SetEffectSliderValue(m_pObject, FX_BRIGHT_GAMMA, slider(gamma));
  SetEffectSliderValue(m_pObject, RFX_CONTRAST, slider(contrast));
  SetEffectSliderValue(m_pObject, RFX_BRIGHTNESS, 50);
  MarkChanged(true);
}

// Returns true for an id of this page even when nothing could be changed, so that the later
// handlers do not see it.
bool CEasyFxDialog::HandleOptimizeCommand(UINT id, UINT code) {
  const bool click = code == BN_CLICKED || code == BN_DOUBLECLICKED;
  for (const EasyFxOptimizeRow& row : kEasyFxOptimizeRows) {
    if (id != row.checkBox || !click) continue;
    if (IsEditable() && ToggleEffectRow(m_pObject, row.effect)) MarkChanged(true);
    return true;
  }
  if (!click) return false;
  if (id == 4470) {
    if (!IsEditable()) return true;
    for (const EasyFxOptimizeRow& row : kEasyFxOptimizeRows)
      if (SetEffectSliderValue(m_pObject, row.effect, 50)) MarkChanged(true);
    // The one-click templates go, with the objects they brought.
    EasyFxOneClickState state;
    // Only templates that are among the one-click files are removed here. A decoration from the
    // other page is also a template of the object and must survive this reset.
    GetOneClickState(m_pObject, OneClickFiles(), &state);
    if (state.cfxIsOneClick) RemoveObjectCfxTemplate(m_pMovie, m_pObject);
    if (state.ifxIsOneClick) RemoveObjectIfxTemplate(m_pObject);
    MarkChanged(true);
    views::RedrawVisibleTracks(m_pMovie);
    UpdateControls();
    return true;
  }
  if (id == 4469) {
    ApplyToAll();
    return true;
  }
  if (id == 4491) {
    AutoLevels();
    UpdateControls();
    return true;
  }
  if (id >= 4475 && id <= 4483) {
    const CString& file = m_strOneClickFile[id - 4475];
    if (!file.IsEmpty() && IsEditable()) ApplyOneClick(file.GetString(), m_pObject);
    return true;
  }
  return false;
}

// Returns false for a window that is none of the four sliders, and the caller then tries the angle
// sliders. The value is read from the object and not from the control, so a step starts at what is
// really set.
bool CEasyFxDialog::OnOptimizeScroll(HWND from, UINT code, int thumb) {
  for (int i = 0; i < 4; ++i) {
    if (from != m_optSlider[i].m_hWnd) continue;
    SyncWithActiveProjekt();
    if (!IsEditable()) return true;
    const int32_t effect = kEasyFxOptimizeRows[i].effect;
    const int v = GetEffectSliderValue(m_pObject, effect);
    int n = v;
    // Codes 0 and 1 step by 5, 2 and 3 by 25, and 6 and 7 by 1; 4 and 5 carry the thumb's
    // position. The clamp follows: 98 with a step of 5 gives 103 and ends at 100.
    switch (code) {
      case 0: n = v - 5; break;
      case 1: n = v + 5; break;
      case 2: n = v - 25; break;
      case 3: n = v + 25; break;
      case 4:
      case 5: n = thumb; break;
      case 6: n = v - 1; break;
      case 7: n = v + 1; break;
      default: break;
    }
    n = std::clamp(n, 0, 100);
    if (n != v) {
      if (SetEffectSliderValue(m_pObject, effect, n)) MarkChanged(true);
      m_optSlider[i].SetPos(n);
    }
    UpdateControls();
    return true;
  }
  return false;
}

// Takes a number typed in one of the edits. It is forced back into the edit even when it is
// unchanged, so that an entry of 140 is shown as the 100 that was stored.
void CEasyFxDialog::OnIntValue(HWND from, int32_t value) {
  for (int i = 0; i < 4; ++i) {
    if (from != m_optEdit[i].m_hWnd) continue;
    SyncWithActiveProjekt();
    if (!IsEditable()) return;
    const int32_t effect = kEasyFxOptimizeRows[i].effect;
    const int n = std::clamp<int32_t>(value, 0, 100);
    if (n != GetEffectSliderValue(m_pObject, effect) && SetEffectSliderValue(m_pObject, effect, n)) MarkChanged(true);
    m_optEdit[i].SetValue(n, true);
    UpdateControls();
    return;
  }
}

// Gives the target's four slider values and its one-click template to the other objects found by
// FindApplyTargets. The values are read before the loop, as the target itself can be replaced
// while the templates are applied.
void CEasyFxDialog::ApplyToAll() {
  if (!IsEditable()) return;
  int values[4];
  for (int i = 0; i < 4; ++i) values[i] = GetEffectSliderValue(m_pObject, kEasyFxOptimizeRows[i].effect);
  const std::vector<PlayListEntry*> targets = FindApplyTargets(m_pMovie, m_pObject);
  if (targets.empty()) return;
  std::string format;
  // The text from the string table is used as a format, so it must hold one %ld for the number of
  // objects.
  if (!JxLoadString(4492, format)) format = "Do you really want to apply the settings to another %ld objects?";
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<long>(targets.size()));
  if (AskTwoChoices(text, 1638, 1940) != 1) return;
  EasyFxOneClickState state;
  const bool oneClick = GetOneClickState(m_pObject, OneClickFiles(), &state);
  const std::string file = !oneClick ? std::string() : !state.cfx.empty() ? state.cfx : state.ifx;
  // A template taken back puts the movie's objects back from the undo step:
  // the objects still to do are found again by where they lie.
  std::vector<ObjectPlace> places;
  for (PlayListEntry* o : targets) places.push_back(PlaceOf(m_pMovie, o));
  for (const ObjectPlace& place : places) {
    PlayListEntry* o = ObjectAt(m_pMovie, place);
    // An object that is no longer at its place is left out. m_pObject is tested on each turn,
    // because a revert in ApplyOneClick can leave it null.
    if (!o || !GetProjektOfObject(o) || !m_pObject) continue;
    for (int i = 0; i < 4; ++i) SetEffectSliderValue(o, kEasyFxOptimizeRows[i].effect, values[i]);
    if (!file.empty()) ApplyOneClick(file, o);
  }
  views::RedrawProjektViews(m_pMovie, 0);
  MarkChanged(true);
}

// --------------------------------------------------------------- commands

bool CEasyFxDialog::HandleMovementCommand(UINT id, UINT code) {
  // Most cases here only change the working copies and return true; the commit follows in
  // OnCommand. The quarter turn and the horizon reset write to the object directly and therefore
  // read the target again.
  if (id == 4433 && code == CBN_SELCHANGE) {
    double l = -2, r = -2;
    m_zoomDurationPreset.GetSelectedValues(&l, &r);
    const double S = ObjectSeconds();
    // A preset's time is either in seconds or a negative fraction. For an object of 10 seconds, 2
    // gives 0.2 and -0.25 gives 0.25. A value below -1, such as the initial -2, keeps the present
    // part, as does a time in seconds when the object has no length.
    auto part = [&](double v, double keep) {
      if (v >= 0) return S > 0 ? v / S : keep;
      if (v >= -1) return -v;
      return keep;
    };
    m_move.lb = part(l, m_move.lb);
    m_move.rb = part(r, m_move.rb);
    const double sum = m_move.lb + m_move.rb;
    // The two parts may not overlap, so they are scaled down in proportion: 0.8 and 0.7 become
    // about 0.53 and 0.47 and meet at one point.
    if (sum > 1) {
      m_move.lb /= sum;
      m_move.rb /= sum;
    }
    UpdateControls();
    return true;
  }
  if (id == 4443 && code == CBN_SELCHANGE) {
    if (!m_pMovie || !m_pObject) return true;
    CEasyFxRotationPresetSkinCombo::_TComboData preset;
    if (m_rotDurationPreset.GetSelectedPreset(ObjectSeconds(), &preset)) {
      m_rotation.leftTime = preset.leftTime;
      m_rotation.rightTime = preset.rightTime;
      m_rotation.leftAngle = preset.leftAngle;
      m_rotation.rightAngle = preset.rightAngle;
      // The same limit as for the movement, since fixed times can exceed a short object.
      const double sum = m_rotation.leftTime + m_rotation.rightTime;
      if (sum > 1) {
        m_rotation.leftTime /= sum;
        m_rotation.rightTime /= sum;
      }
    }
    CommitMoveAndRotation();
    return true;
  }
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return false;
  if (ApplyMoveButton(static_cast<int>(id), m_move)) return true;
  if (ApplyRotationButton(static_cast<int>(id), m_rotation)) return true;
  switch (id) {
    case 4435:
      m_move.cx = 0.5;
      m_move.cy = 0.5;
      // The zoom goes back to the object's own base value and not to a fixed one.
      m_move.ZO = m_move.baseZoom;
      m_move.task = kEasyMoveSection;
      return true;
    case 4503:
    case 4504:
      if (IsPicture() && m_pMovie) {
        // Turns are counted in quarters one way, so the left button asks for three, which equals
        // one quarter back.
        vfx::RotateObjectQuarter(m_pObject, m_pMovie, id == 4503 ? 3 : 1);
        SetTarget(m_pMovie, m_pObject);
        MarkChanged(true);
      }
      return true;
    case 4505:
      m_rotation.horizon = 0;
      CommitMoveAndRotation();
      if (IsPicture() && m_pMovie) {
        SetPLEQuarterRotation(m_pObject, 0);
        SetTarget(m_pMovie, m_pObject);
        MarkChanged(true);
      }
      return true;
    case 4441:
      RunAdvanced(true);
      return true;
    default: return false;
  }
}

BOOL CEasyFxDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Offers a command to the groups of handlers in turn; the first to return true ends the search.
  // A handler can cause further commands while it runs, so a depth is counted: only the outermost
  // call follows the selection beforehand and commits the parameters afterwards, when the handler
  // has finished with them.
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (m_nCommandDepth++ == 0) {
    SyncWithActiveProjekt();
    for (const PageRow& row : kPages)
      if (row.button == id && code == BN_CLICKED) {
        SelectPage(id, false, true);
        --m_nCommandDepth;
        return TRUE;
      }
  }
  bool handled = HandleOptimizeCommand(id, code);
  if (!handled) handled = HandleTransitionCommand(id, code);
  if (!handled) handled = HandleFunContentCommand(id, code);
  if (!handled) handled = HandleObjectBarCommand(id, code);
  if (!handled) handled = HandleMovementCommand(id, code);
  if (!handled) handled = CSkinDialog::OnCommand(wParam, lParam) != FALSE;
  // OK and Cancel destroy the window, and PostNcDestroy then deletes this dialog. No member may be
  // used after that, which is why the depth is not counted down on this path.
  if (id == IDOK || id == IDCANCEL) return handled ? TRUE : FALSE;
  if (m_nCommandDepth == 1 && handled) CommitMoveAndRotation();
  --m_nCommandDepth;
  return handled ? TRUE : FALSE;
}

// Answers two events of the range selectors: the end of a drag, which stores the new bounds, and
// the request for a text, which gives the length between the handles. While a drag is going on
// nothing is written to the movie.
void CEasyFxDialog::OnSelectNotify(HWND from, TSelectNotify* n) {
  if (!n) return;
  if (from == m_funDuration.m_hWnd) {
    if (m_funDuration.GetHandleCount() != 2 || !m_pMovie || !m_pObject) return;
    if (n->nEvent == SELECT_NOTIFY_DRAG_END) {
      const double left = m_funDuration.GetHandlePos(0), right = m_funDuration.GetHandlePos(1);
      // The decoration is laid again: its old objects go.
      if (HasDecoration(m_pObject)) ForgetStyleTitleAmong(CollectDecorationObjects(m_pMovie, m_pObject));
      if (HasDecoration(m_pObject) ? ChangeDecorationRange(m_pMovie, m_pObject, left, right)
                                   : ChangeFunTitleRange(m_pMovie, m_pObject, left, right)) {
        MarkChanged(false);
        views::RedrawProjektViews(m_pMovie, 0);
      }
      UpdateControls();
    } else if (n->nEvent == SELECT_NOTIFY_TEXT && n->pText) {
      *n->pText = Seconds((m_funDuration.GetHandlePos(1) - m_funDuration.GetHandlePos(0)) * ObjectSeconds());
    }
    return;
  }
  CSelectSkinStatic* range = from == m_zoomTimeCtrl.m_hWnd   ? static_cast<CSelectSkinStatic*>(&m_zoomTimeCtrl)
                             : from == m_rotDuration.m_hWnd ? static_cast<CSelectSkinStatic*>(&m_rotDuration)
                                                            : nullptr;
  if (!range || range->GetHandleCount() != 2) return;
  if (n->nEvent == SELECT_NOTIFY_DRAG_END) {
    if (range == &m_zoomTimeCtrl) {
      m_move.lb = range->GetHandlePos(0);
      // The reverse of what the page shows: the right handle at 0.7 means that 0.3 of the object
      // remains behind it.
      m_move.rb = 1 - range->GetHandlePos(1);
    } else {
      m_rotation.leftTime = range->GetHandlePos(0);
      m_rotation.rightTime = 1 - range->GetHandlePos(1);
    }
    CommitMoveAndRotation();
  } else if (n->nEvent == SELECT_NOTIFY_TEXT && n->pText && m_pObject) {
    const double S = ObjectSeconds();
    const double length = (range->GetHandlePos(1) - range->GetHandlePos(0)) * S;
    if (S > 0 && length >= 0) *n->pText = Seconds(length);
  }
}

void CEasyFxDialog::OnShapeChanged(HWND from) {
  if (from == m_zoomVideoMon.m_hWnd) {
    m_zoomVideoMon.GetParams(&m_move.cx, &m_move.cy, &m_move.ZO);
    CommitMoveAndRotation();
  } else if (from == m_rotVideoMonitor.m_hWnd) {
    CRect line;
    // The drawn line is stored along with the value, so that UpdateRotationPage can find it again
    // and show the user's line instead of none.
    m_rotation.horizon = m_rotVideoMonitor.GetHorizon(&line);
    if (m_pObject) StoreEasyHorizonLine(m_pObject, line);
    CommitMoveAndRotation();
  }
}

// Moves the start or the end angle; other windows are ignored. The steps are in halves of a turn:
// 0.05 is 9 degrees, 0.25 is 45 and 0.01 is 1.8. The thumb's position counts in hundredths. Each
// event is committed at once, so the preview follows the drag.
void CEasyFxDialog::OnAngleScroll(HWND from, UINT code, int thumb) {
  const bool left = from == m_rotStartAngle.m_hWnd;
  if (!left && from != m_rotEndAngle.m_hWnd) return;
  double x = left ? m_rotation.leftAngle : m_rotation.rightAngle;
  switch (code) {
    case 0: x -= 0.05; break;
    case 1: x += 0.05; break;
    case 2: x -= 0.25; break;
    case 3: x += 0.25; break;
    case 6: x -= 0.01; break;
    case 7: x += 0.01; break;
    case 4:
    case 5: x = thumb * 0.01; break;
    default: break;
  }
  x = std::clamp(x, -1.0, 1.0);
  (left ? m_rotation.leftAngle : m_rotation.rightAngle) = x;
  CSkinRotateSlider& slider = left ? m_rotStartAngle : m_rotEndAngle;
  const int pos = static_cast<int>(std::lround(x * 100));
  if (slider.GetPos() != pos) slider.SetPos(pos);
  CommitMoveAndRotation();
}

// Windows passes a click on a disabled child to its parent, so this sees clicks on the disabled
// preset lists. It switches the matching task on, which enables the list, and opens it. An enabled
// list handles its own clicks and is left out by the test.
bool CEasyFxDialog::OnLeftButton(CPoint point) {
  if (!m_pMovie || !m_pObject) return false;
  auto inside = [&](CWnd& c) {
    if (!c.m_hWnd || !::IsWindowVisible(c.m_hWnd) || ::IsWindowEnabled(c.m_hWnd)) return false;
    RECT r;
    ::GetWindowRect(c.m_hWnd, &r);
    POINT p = point;
    ::ClientToScreen(m_hWnd, &p);
    return ::PtInRect(&r, p) != FALSE;
  };
  if (inside(m_zoomDurationPreset)) {
    // Changes the working copy only; it is written with the commit that follows a choice from the
    // list. UpdateControls has to come before the message, as it enables the list that is to open.
    m_move.task = kEasyMoveTravel;
    ApplyDefaultZoom(m_move);
    if (!m_move.move) m_move.move = kEasyDirRight;
    UpdateControls();
    ::SendMessage(m_zoomDurationPreset.m_hWnd, CB_SHOWDROPDOWN, TRUE, 0);
    return true;
  }
  if (inside(m_rotDurationPreset)) {
    m_rotation.task = 1;
    UpdateControls();
    ::SendMessage(m_rotDurationPreset.m_hWnd, CB_SHOWDROPDOWN, TRUE, 0);
    return true;
  }
  return false;
}

LRESULT CEasyFxDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kSyncTimer) {
        SyncWithActiveProjekt();
        UpdateControls();
        KeepAboveMonitorAndExplorer();
      } else if (wParam == kTitleTimer) {
        // Used as a one-shot timer: it is stopped before the text is applied, and the flag is
        // cleared so that the next change starts it anew.
        m_bTitleTimer = false;
        KillTimer(kTitleTimer);
        const CString line = TextOf(m_objTitle.m_hWnd);
        if (line != GetTitleText()) ApplyTitleText(line);
      }
      break;
    case WM_ACTIVATE: {
      // Leaving the editor closes the series of edits. The undo step is made now, so that changes
      // made elsewhere do not end up in the same step.
      if (LOWORD(wParam) == WA_INACTIVE && m_pMovie && m_bUndoPending) {
        CreateUndoProjekt(m_pMovie);
        m_bUndoPending = false;
      }
      SyncWithActiveProjekt();
      UpdateControls();
      KeepCursorInObject();
      break;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = CSkinDialog::WindowProc(message, wParam, lParam);
      KeepAboveMonitorAndExplorer();
      return r;
    }
    // Timers go first, so that no tick reaches a dialog that is being taken down; then the last
    // waiting undo step is made.
    case WM_DESTROY:
      KillTimer(kSyncTimer);
      if (m_bTitleTimer) KillTimer(kTitleTimer);
      m_bTitleTimer = false;
      if (m_pMovie && m_bUndoPending) {
        CreateUndoProjekt(m_pMovie);
        m_bUndoPending = false;
      }
      break;
    case WM_SKIN_SELECTNOTIFY:
      OnSelectNotify(reinterpret_cast<HWND>(wParam), reinterpret_cast<TSelectNotify*>(lParam));
      return 0;
    case WM_EASYFX_SHAPE_CHANGED:
      OnShapeChanged(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_EASYFX_INTVALUE:
      OnIntValue(reinterpret_cast<HWND>(wParam), static_cast<int32_t>(lParam));
      return 0;
    case WM_HSCROLL:
      // The position is cast to a signed 16-bit value, because the angle sliders go down to -100.
      // The optimisation sliders are asked first, and what is not theirs goes to the angles.
      if (OnOptimizeScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam))))
        return 0;
      OnAngleScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_LBUTTONDOWN:
      if (OnLeftButton(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))))) return 0;
      break;
    case kHideToolTip: return 0;
    case WM_NOTIFY:
      if (OnToolTipText(reinterpret_cast<NMHDR*>(lParam))) return TRUE;
      break;
    default: break;
  }
  return CSkinDialog::WindowProc(message, wParam, lParam);
}

BOOL CEasyFxDialog::PreTranslateMessage(MSG* msg) {
  // Space starts and stops playback and Escape stops it, except in an edit, where both keep their
  // usual meaning. Outside an edit they are swallowed even when nothing is done, so Space does not
  // press the focused button and Escape does not close the editor.
  if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_SPACE || msg->wParam == VK_ESCAPE)) {
    char cls[32] = {};
    HWND focus = ::GetFocus();
    if (focus) ::GetClassName(focus, cls, sizeof cls);
    if (std::strcmp(cls, "Edit") != 0) {
      const uint32_t state = GetPreviewState();
      if (msg->wParam == VK_SPACE && m_pMovie) {
        if (state == kPlaying)
          TransportStop(m_pMovie);
        else
          TransportPlay(m_pMovie);
      } else if (msg->wParam == VK_ESCAPE && state == kPlaying) {
        TransportStop(m_pMovie);
      }
      return TRUE;
    }
  }
  return CSkinDialog::PreTranslateMessage(msg);
}

void CEasyFxDialog::OnTrackerOwnerEvent3(int, int, int) { SyncWithActiveProjekt(); }

// Breaks a tooltip into lines at the first space more than 40 characters after the line's start: a
// space at 38 stays, one at 45 becomes a line break. Existing breaks start the count anew. Only
// characters are replaced, so the length stays within 255 and fits the buffer in OnToolTipText.
std::string BreakEasyFxToolTip(const std::string& text) {
  std::string out = text.substr(0, 255);
  size_t lineStart = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n') {
      lineStart = i + 1;
    } else if (out[i] == ' ' && i - lineStart > 40) {
      out[i] = '\n';
      lineStart = i + 1;
    }
  }
  return out;
}

void CEasyFxDialog::ApplyToolTipSwitch() {
  const auto display = GetProductToolTipServices().displayToolTips;
  // Without a service to ask, tooltips count as switched on. The switch can change while the
  // editor is open, so it is asked on each refresh but passed on only when it differs.
  const bool on = !display || display();
  if (m_hWnd && on != m_bToolTips) EnableToolTips(on ? TRUE : FALSE);
  m_bToolTips = on;
}

bool CEasyFxDialog::OnToolTipText(NMHDR* header) {
  if (!header || header->code != TTN_NEEDTEXTA) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  // With this flag idFrom holds a window handle instead of a number; the name is asked from that
  // window and leads to the skin entry, so a control called "zoom_in" takes its text from
  // "zoom_in.tt".
  if (!(info->uFlags & TTF_IDISHWND)) return false;
  char name[256] = {};
  ::SendMessage(reinterpret_cast<HWND>(header->idFrom), WM_SKIN_GETNAME, 255, reinterpret_cast<LPARAM>(name));
  if (!name[0]) return false;
  const CString value = ReadSkinFileString((std::string(name) + ".tt").c_str());
  if (value.IsEmpty()) return false;
  // Static because the tooltip control reads the text after this function has returned; each
  // request overwrites the one before.
  static char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s", BreakEasyFxToolTip(value.GetString()).c_str());
  info->lpszText = buffer;
  return true;
}

// The dialog is modeless, so closing it means destroying its window rather than ending a modal
// loop.
void CEasyFxDialog::OnOK() { DestroyWindow(); }
void CEasyFxDialog::OnCancel() { DestroyWindow(); }

// The last call the window makes. The target's quality level is restored if the object still
// exists, and the dialog then deletes itself, so nothing may touch it afterwards.
void CEasyFxDialog::PostNcDestroy() {
  if (g_editor == this) g_editor = nullptr;
  if (m_nSavedQuality && TargetStillThere(m_pMovie, m_pObject)) SetPictureObjectQualityLevel(m_pObject, m_nSavedQuality);
  delete this;
}

// --------------------------------------------------------------- entries

namespace easyfx {

// Brings an open editor to the front and gives it the object if there is one; the page is ignored
// in that case. Otherwise a new editor is made, which deletes itself in PostNcDestroy once its
// window has gone, so the pointer must not be kept. Returns false only if the window could not be
// created.
bool OpenEasyFxDialog(PlayListEntry* object, int page) {
  if (CEasyFxDialog* open = CEasyFxDialog::Current(); open && open->m_hWnd) {
    if (object) open->SetTarget(GetProjektOfObject(object), object);
    ::SetForegroundWindow(open->m_hWnd);
    ::SetActiveWindow(open->m_hWnd);
    ::BringWindowToTop(open->m_hWnd);
    return true;
  }
  auto* editor = new CEasyFxDialog(object, page, nullptr);
  CountModuleUse("OpenEasyFXDlg");
  if (!editor->Create(CEasyFxDialog::IDD, nullptr)) {
    delete editor;
    return false;
  }
  editor->ShowWindow(SW_SHOW);
  return true;
}

void CloseEasyFxDialog() {
  if (CEasyFxDialog* open = CEasyFxDialog::Current(); open && open->m_hWnd) open->DestroyWindow();
}

}  // namespace easyfx

bool CanRunEasyFxCommand(unsigned int id, ProjektInfo*) { return id == 34411 || id == 35218; }

// Opens the editor without an object and without a page, so it takes the active movie's current
// object and the remembered page. The two ids are the same as in CanRunEasyFxCommand and must stay
// so.
bool RunEasyFxCommand(unsigned int id, ProjektInfo*, intptr_t) {
  if (id != 34411 && id != 35218) return false;
  return easyfx::OpenEasyFxDialog(nullptr, -1);
}

// Hands the storyboard a way to open the editor without depending on the dialog class. It has to
// run before the storyboard first asks for the service.
void InstallEasyFxServices() {
  StoryboardServiceSlot().Update([](StoryboardServices& s) { s.openEasyFxDialog = &easyfx::OpenEasyFxDialog; });
  InstallEasyFxTemplateChunks();
}
