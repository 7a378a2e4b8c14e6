/*
 * Runs the modal audio cleaning dialog for one audio object at a time and lets the user step
 * through the others. Showing an object leaves its original effect chains as backups and puts
 * working copies in their place; a container per object holds the effects that the tab pages then
 * change directly. The preview, the position slider and the transport buttons work on one video
 * object and share the playing flag, so nearly every transport step stops playback, clears the
 * flag and then moves the slider. OK discards the backups, while Cancel restores them and frees
 * chains the dialog itself had made. Range, preview, pages and slider have to be set up in that
 * order for each object.
 */
#include "dsp/dlgaudioclean/DlgAudioCleaning.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "arranger/view/ViewShellServices.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "dsp/dlgaudioclean/PageServices.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/noise/DenoiserNoiseSamples.h"
#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "monitor/graphics/CVideo.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/File.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/String.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Marker.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/engine/RenderEntry.h"

// Set just before the dialog opens: the start cursor when it stands strictly inside the object,
// otherwise the object's start.
int32_t NoiseSampleStartPosition = 0;

namespace audioclean {
namespace {

void SleepWait(uint32_t milliseconds) { Sleep(milliseconds); }
// The wait goes through a pointer so that a caller can put another function in its place; it holds
// a function at all times, since a null handed to SetReleaseWait selects SleepWait again.
ReleaseWait g_wait = SleepWait;

}  // namespace

void WaitForRelease(uint32_t milliseconds) { g_wait(milliseconds); }

// Returns the function in force until now, so that a caller can put it back afterwards.
ReleaseWait SetReleaseWait(ReleaseWait wait) {
  ReleaseWait before = g_wait;
  g_wait = wait ? wait : SleepWait;
  return before;
}

// The container closes what was added to it, so an effect handed to Add must not be closed by the
// caller as well.
EffectContainer::~EffectContainer() {
  for (CAudioEffect* chain : m_chains)
    if (chain) chain->CloseEffect();
}

// Searches the chains in the order they were added and returns the first effect of the type, or
// null. Slots without a chain are skipped. The list lock covers the search itself, not the use of
// the result.
CAudioEffect* EffectContainer::Find(int32_t type) const {
  for (CAudioEffect* chain : m_chains) {
    if (!chain) continue;
    chain->LockEffectList();
    CAudioEffect* found = chain->FindFirstEff(type, 0);
    chain->UnlockEffectList();
    if (found) return found;
  }
  return nullptr;
}

// Takes over the replacement: it goes into the first chain that contains the old effect, or is
// closed here when no chain takes it. After false the caller must not touch the replacement again.
// Both pointers have to be given; ApplyFromPrevious checks that before it calls. The test of the
// effect kind comes before the cast to a chain class.
bool EffectContainer::Replace(CAudioEffect* old, CAudioEffect* replacement) {
  if (!old || !replacement) return false;
  for (CAudioEffect* chain : m_chains)
    if (chain && chain->GetEffectKind() >= 2 && IsEffectInChain(chain, old, 0) &&
        static_cast<CAudioEffChain*>(chain)->ReplaceEffect(old, replacement, true))
      return true;
  replacement->CloseEffect();
  return false;
}

}  // namespace audioclean

namespace {

using audioclean::EffectContainer;

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "CDlgAudioCleaning.ini";
constexpr uint32_t kAudioKinds = KIND_AUDIO;
constexpr int32_t kRecordScreen = 0;
constexpr int kPlayAnimationKind = 11, kPlayAnimationMs = 500;
// Names of this many characters or more get "..." in the tip.
constexpr size_t kLongNameLength = 29;
constexpr int kMessageNoMovie = 2073, kMessageSelectObject = 2069;
constexpr int kAskContinue = 2070, kContinue = 1633, kAbort = 1506;
constexpr int kTabTexts[4] = {2085, 2086, 2087, 2088};
constexpr const char* kTabDefaults[4] = {"Noise reduction", "Equalizer", "Compressor", "Stereo FX"};
constexpr int kTipStrings[5] = {2064, 2065, 2066, 2067, 2068};
// The bit is stored the negative way round: set means that the tips are hidden, so a clear flag
// word shows them.
constexpr uint32_t kTipsHiddenBit = 0x10000000;
// MFC numbers the help topics of dialogs as this base plus the template id, which is how the help
// button forms its topic.
constexpr DWORD kHelpTopicBase = 0x20000;
constexpr UINT kHelpContext = 1;
// The kinds in the order each operation takes them.
constexpr int32_t kBypassKinds[] = {193, 200, 201, 101, 80, 171};
// Used where whole effects are replaced by copies, in both directions between the current object
// and another one. A kind that either side lacks is passed over.
constexpr int32_t kCopyKinds[] = {193, 203, 101, 80, 171};
// Used where the target keeps its own effects and just takes over their settings, unlike the kinds
// above, whose effects are exchanged.
constexpr int32_t kApplyToAllKinds[] = {200, 201, 101, 80, 171, 193};
// Copies made for another object: real copies that may be virtual.
constexpr uint32_t kDeepCopy = 0x4 | 0x1;
// The places the skin leaves to the dialog, in pixels.
constexpr RECT kTabsRect{352, 34, 696, 386};
// The height a skinned button gives the default control font when its
// template names no font of its own.
constexpr LONG kTabButtonFontHeight = 14;
// Gives the monitor 320 by 240 pixels: 336 - 16 across and 280 - 40 down.
constexpr RECT kMonitorRect{16, 40, 336, 280};
// The slider's picture rectangles when its section names none.
constexpr RECT kSliderPlacement{0, 189, 50, 210}, kSliderThumb{50, 205, 80, 225}, kSliderMargins{3, 0, 10, 0};
// The frames, which the skin leaves as they are.
struct FramePlace {
  int id;
  RECT rect;
};
constexpr FramePlace kFrames[] = {{4282, {0, 20, 704, 21}},   {1227, {8, 26, 696, 392}}, {4223, {8, 392, 696, 428}},
                                  {4518, {10, 34, 342, 286}}, {4285, {0, 22, 704, 612}}, {1068, {8, 432, 696, 604}}};

// Calls fn for each object on each track. The lists end in a sentinel node whose successor is
// null, so a node counts as an entry only while it has a successor; in an empty list the head is
// already the sentinel. The successor is read after fn returns, so fn must not free or unlink the
// object it is given.
template <class Fn>
void ForEachObject(ProjektInfo* movie, Fn fn) {
  if (!movie) return;
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* n = track->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ)
      fn(reinterpret_cast<PlayListEntry*>(n));
  }
}

// Only the first slot decides: an array whose first entry is null counts as having no chains,
// whatever follows.
bool HasChains(PlayListEntry* object) {
  int32_t count = 0;
  CAudioEffect** chains = GetObjectChainArray(object, &count);
  return chains && count > 0 && chains[0];
}

// Makes the object's chains when it has none and checks them against their rows.
bool PrepareChains(PlayListEntry* object) {
  if (!object) return false;
  // Chains are made just when there are none, but the check against the rows runs on every call.
  // The state is asked again at the end because making them may not have produced any.
  if (!HasChains(object)) InitObjectAudioFX(object, nullptr, -1);
  ValidateObjectAudioFX(object);
  return HasChains(object);
}

// Undoes PrepareChains for an object that ended up with nothing in use: unused effects are removed
// first, and the chains go when none is left.
void FreeChainsWhenEmpty(PlayListEntry* object) {
  if (HasChains(object) && RemoveUnusedObjectEffects(object) == 0) FreeObjectAudioFX(object);
}

// Without scrolling: the range goes to the object and back while the views
// stay where they stood.
void MoveCursor(ProjektInfo* movie, const char* name, int32_t position) {
  // A movie without a cursor of this name is left as it is.
  if (MarkerListEntry* marker = FindCursorEntryByName(movie, name))
    MoveCursorEntry(movie, marker, position, -1, 0, nullptr);
}

// The fallback is returned when the movie has no cursor of that name, so the callers can use the
// range borders instead.
int32_t CursorAt(ProjektInfo* movie, const char* name, int32_t otherwise) {
  MarkerListEntry* marker = FindCursorEntryByName(movie, name);
  return marker ? marker->mle_StartSample : otherwise;
}

}  // namespace

// ------------------------------------------------------------------ dialog

IMPLEMENT_DYNAMIC(CDlgAudioCleaning, CJXPirv_BeautyDialog)

CDlgAudioCleaning::CDlgAudioCleaning(CWnd* parent) : CBasePrevNextDialog<CJXPirv_BeautyDialog>(IDD, parent) {}

// The order matters. The preview goes first because it plays the chains, then the pages because
// they borrow effects from the containers. Each container is reset before its object's chains are
// pruned, so that the container's entries are closed while the chains still exist.
CDlgAudioCleaning::~CDlgAudioCleaning() {
  DestroyPreview();
  m_Pages.clear();
  for (auto& [object, container] : m_Containers) {
    container.reset();
    FreeChainsWhenEmpty(object);
  }
  m_Containers.clear();
}

BOOL CDlgAudioCleaning::OnInitDialog() {
  CBasePrevNextDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  if (!CreateSkinnedControls()) return FALSE;
  EnableNavigation();
  EnableToolTips(TRUE);
  // The pages must exist before ShowObject, which hands them the effects of the object.
  CreatePages();
  ShowObject();
  // Forced, so that the first call measures the layout and writes the state out even when it
  // equals the member's starting value.
  ShowHints(!(ProgramSettings.Flags2 & kTipsHiddenBit), true);
  // The dialog opens with bypass off; applying it also clears a bypass that the effects may have
  // brought along.
  m_bBypassAll = false;
  CheckDlgButton(kBypassAll, BST_UNCHECKED);
  ApplyBypassAll();
  CenterWindow();
  return TRUE;
}

// Loads the skin and builds the controls that the dialog places itself. Names have to be
// registered before the skin is loaded, because the skin file refers to controls by these names.
// False means that the skin or the caption font could not be had.
bool CDlgAudioCleaning::CreateSkinnedControls() {
  const std::pair<const char*, int> named[] = {
      {"IDC_TITLE_CAPTION", kTitle},          {"IDC_TITLE_X", kTitleClose},
      {"IDC_HINTS_TEXT", kTipsText},          {"IDC_HIDE_HINTS", kHideTips},
      {"IDC_SHOW_HINTS", kTipsToggle},        {"IDC_IE_TIME_DISPLAY", kTimeDisplay},
      {"IDC_IE_HOME", kHome},                 {"IDC_IE_REWIND", kRewind},
      {"IDC_IE_STOP", kStop},                 {"IDC_IE_PLAY", kPlay},
      {"IDC_IE_FORWARD", kForward},           {"IDC_CHK_BYPASS_ALL", kBypassAll},
      {"IDC_OBJECT_NAME", kObjectName},       {"IDC_BUTTON_PREV_OBJECT", kPrevNextPreviousId},
      {"IDC_BUTTON_NEXT_OBJECT", kPrevNextNextId}, {"IDC_BUTTON_COPY_FROM_LAST_OBJECT", kPrevNextApplyPreviousId},
      {"IDC_B_FOR_ALL_OBJECTS", kApplyToAll}, {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL},                 {"ID_HELP", kHelp}};
  for (const auto& [name, id] : named) AddControlEntry(name, id, nullptr, nullptr);
  m_TabSection = TabSectionTaker{};
  // The listener is attached for the load alone; what it notes about the slider and tab sections
  // is used further down by SetupPositionSlider and SetupTabButtons.
  AddListener(&m_TabSection, JxDesignerEvent::kControlSectionAdded);
  const bool loaded = LoadDialogSkin(kSkinFile, false, kSkinFolder);
  RemoveListener(&m_TabSection);
  if (!loaded) return false;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return false;
  SetupPositionSlider();
  ListenToButtons(true);
  if (CWnd* monitor = GetDlgItem(kMonitor)) monitor->MoveWindow(&kMonitorRect);
  for (const FramePlace& frame : kFrames)
    if (CWnd* item = GetDlgItem(frame.id)) item->MoveWindow(&frame.rect);
  // The template's tab buttons start hidden. SetupTabButtons shows each one again after it got its
  // skin; without a skin for them they stay hidden and the plain tab strip serves instead.
  for (int i = 0; i < 4; ++i)
    if (CWnd* item = GetDlgItem(kFirstTabButton + i)) item->ShowWindow(SW_HIDE);
  // A first guess, since no preview exists yet; SetupSlider decides again when the object is
  // shown.
  const bool preview = m_pCurrent != nullptr;
  for (int id : {kHome, kRewind, kForward}) EnableItem(id, preview);
  // The tab buttons come with the skin's own, before the buttons animate.
  m_Tabs.SubclassDlgItem(kTabs, this);
  m_Tabs.MoveWindow(&kTabsRect);
  SetupTabButtons();
  // The PLAY button's icon turns while the preview plays.
  m_nAnimationsBefore = EnableUniButtonAnimations(TRUE);
  if (CJX_UniButton* play = PlayButton()) play->SetAnimation(kPlayAnimationKind, kPlayAnimationMs, 0, 5, true);
  return true;
}

// GetDlgItem may return a temporary CWnd that is not the button's real class. Looking the handle
// up in the permanent map gives the attached object, so that the dynamic_cast can succeed; null
// means that the skin made no CJX_UniButton of it.
CJX_UniButton* CDlgAudioCleaning::PlayButton() const {
  CWnd* item = GetDlgItem(kPlay);
  return item ? dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item->GetSafeHwnd())) : nullptr;
}

// Asks for the present state first, so that a repeated call does not start a running animation
// again.
void CDlgAudioCleaning::AnimatePlayButton(bool on) {
  CJX_UniButton* play = PlayButton();
  if (!play) return;
  if (on && !play->IsAnimationRunning()) play->StartAnimation(true);
  if (!on && play->IsAnimationRunning()) play->StopAnimation();
}

void CDlgAudioCleaning::TabSectionTaker::OnControlSectionAdded(CJX_Sender*, DesignerControlInfo* record,
                                                               CJXIniFileReader* reader) {
  // Two sections are claimed while the skin loads. Their data are noted and the record is marked
  // as not valid, since the dialog sets up these two controls on its own afterwards.
  if (!record) return;
  if (record->name == "IDC_IE_POS_SLIDER") {
    sliderTemplate = record->templateName;
    sliderRect = record->rect;
    // Without a reader the rectangles have no source, and SetupPositionSlider then leaves the
    // template's slider alone.
    sliderRead = reader != nullptr;
    const char* section = record->name.c_str();
    ReadRectFromIni(reader, section, "faderPlacement", sliderPlacement, kSliderPlacement);
    ReadRectFromIni(reader, section, "faderThumb", sliderThumb, kSliderThumb);
    ReadRectFromIni(reader, section, "faderBackgroundMargins", sliderMargins, kSliderMargins);
    record->valid = false;
    return;
  }
  if (record->name != "IDC_TAB_AUDIO_CLEANING") return;
  // The name is kept for a CJX_UniButton section alone. With any other type it stays empty, which
  // makes SetupTabButtons return early and CreatePages insert plain tabs.
  if (record->type == "CJX_UniButton") templateName = record->templateName;
  record->valid = false;
}

// Turns the template's slider into the skinned one. Each early return leaves the plain control in
// place, which the other slider methods recognise by the missing window handle of
// m_PositionSlider. The handle test also keeps the control from being subclassed twice.
void CDlgAudioCleaning::SetupPositionSlider() {
  if (m_TabSection.sliderTemplate.empty() || !m_TabSection.sliderRead || m_PositionSlider.GetSafeHwnd()) return;
  // The standard picture of the template file that holds the slider's template.
  std::string path;
  // The dialog's own template file is asked before the shared one; the test for an empty path
  // keeps the first hit.
  for (CJXControlTemplateCacheEntry* entry : {GetDialogControlTemplateEntry(), GetControlTemplateEntry()})
    if (entry && path.empty() && entry->FindTemplateIndex(m_TabSection.sliderTemplate.c_str()) >= 0)
      path = entry->GetStateDibPath(0);
  if (path.empty()) return;
  CDIB picture;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead) || !picture.ReadFromFile(&file)) return;
  file.Close();
  const RECT& thumb = m_TabSection.sliderThumb;
  const RECT& margins = m_TabSection.sliderMargins;
  CDIB area;
  if (!BlitSkinDibPart(&area, &picture, margins.left, margins.top, margins.right, margins.bottom)) return;
  if (!m_PositionSlider.SubclassDlgItem(kPositionSlider, this)) return;
  m_PositionSlider.MoveWindow(&m_TabSection.sliderRect, FALSE);
  // On the first call no preview object is chosen yet, so the current object gives the range;
  // without either, the slider stands on 0..0.
  PlayListEntry* object = m_pPreviewObject ? m_pPreviewObject : m_pCurrent;
  const int32_t start = object ? object->ple_StartZeit : 0;
  const int32_t end = object ? object->ple_EndZeit : 0;
  const RECT borders{7, 1, 7, 1};
  // The last two sizes come from differences of the rectangles: with the default values the width
  // is 10 - 3 = 7 and the height 210 - 189 = 21.
  m_PositionSlider.InitWithArea(kPositionSlider, 500, start, 0, this, &area, VQF_HORIZONTAL, 0, 0,
                                margins.right - margins.left,
                                m_TabSection.sliderPlacement.bottom - m_TabSection.sliderPlacement.top, &borders);
  // Every state of the thumb shows the same picture, the disabled one too.
  m_PositionSlider.SetThumbImages(&picture, &thumb, &thumb);
  m_PositionSlider.SetDisabledThumbImage(&picture, thumb.left, thumb.top, thumb.right, thumb.bottom);
  // The end of an object is the first position after it, so the slider stops one before: 1000 to
  // 2000 gives the range 1000..1999. The maximum keeps an empty object from producing a range that
  // runs backwards.
  m_PositionSlider.SetRange(start, std::max(start, end - 1));
  m_PositionSlider.SetReferenceValue(start);
  m_PositionSlider.SetPosNoNotify(start);
}

// Moves the slider within its range; with a range of 1000..1999 a request for 2500 ends at 1999.
// Setting the position it already has brings no notification, so with notify the handler is called
// directly and the preview still follows. The inner maximum keeps the clamp's upper border from
// falling below the lower one.
void CDlgAudioCleaning::PutSliderAt(int32_t position, bool notify) {
  if (!m_PositionSlider.GetSafeHwnd()) return;
  const int32_t low = m_PositionSlider.GetRangeMin();
  position = std::clamp(position, low, std::max(low, m_PositionSlider.GetRangeMax()));
  if (position != m_PositionSlider.GetPos())
    m_PositionSlider.SetPos(position, notify, true);
  else if (notify)
    OnSliderMoved(position);
}

// Falls back to the template's control when the skinned slider could not be made.
void CDlgAudioCleaning::EnableSlider(bool on) {
  if (m_PositionSlider.GetSafeHwnd())
    m_PositionSlider.SetEnabledState(on);
  else
    EnableItem(kPositionSlider, on);
}

// Builds the four skinned tab buttons. If the skin names no usable template, m_bTabButtons stays
// false and CreatePages uses the ordinary tab strip.
void CDlgAudioCleaning::SetupTabButtons() {
  const CJXUniButtonTemplate* look = nullptr;
  if (!m_TabSection.templateName.empty())
    for (CJXControlTemplateCacheEntry* entry : {GetDialogControlTemplateEntry(), GetControlTemplateEntry()})
      if (entry && !look) look = entry->FindTemplateRecord<CJXUniButtonTemplate>(m_TabSection.templateName.c_str());
  if (!look) return;
  // The buttons stand in a row across the tab control's top, each as wide
  // as its text; the control's own tab strip is cut away under them.
  CRect tabs;
  m_Tabs.GetWindowRect(&tabs);
  ScreenToClient(&tabs);
  // The layout mode is set before the tabs are inserted and the buttons made.
  m_Tabs.SetTabLayoutMode(CJX_TabCtrl::kButtonMode | CJX_TabCtrl::kButtonText | CJX_TabCtrl::kRowLayout);
  std::string texts[4];
  for (int i = 0; i < 4; ++i) {
    texts[i] = GetResStringOrDefault(kTabTexts[i], kTabDefaults[i]);
    m_Tabs.InsertTab(i, texts[i].c_str());
  }
  int widths[4] = {};
  TabButtonWidths(*look, texts, tabs.Width(), widths);
  int left = tabs.left;
  for (int i = 0; i < 4; ++i) {
    // Each button gets its own copy of the template, because the record found above belongs to the
    // template cache and must stay as it is.
    CJXUniButtonTemplate t = *look;
    t.dwOptions |= JXB_OPT_MOVEWINDOW;
    t.dwFlags |= JXB_STATUS;
    t.rcWindow = RECT{left, tabs.top, left + widths[i], tabs.top + kTabButtonHeight};
    left += widths[i];
    // The left edge has already moved on, so a button that cannot be made leaves a gap and the
    // others keep their places.
    if (!m_Tabs.SetupTabButton(i, static_cast<UINT>(kFirstTabButton + i), &t)) continue;
    // Dark slate text on the light tab faces, a little low.
    if (CJX_UniButton* button = m_Tabs.GetTabButton(i)) {
      button->SetTextOffsets(0, 4, 0, 0);
      button->SetTextColor(kTabText);
      button->ShowWindow(SW_SHOW);
    }
  }
  // The dialog paints the page background itself, in OnPaintPage, to match the button row.
  m_Tabs.AddListener(static_cast<CJX_TabCtrlListener*>(this), CJX_TabCtrlListener::kPaintPage);
  m_bTabButtons = true;
}

void CDlgAudioCleaning::TabButtonWidths(const CJXUniButtonTemplate& look, const std::string (&texts)[4], int row,
                                        int (&widths)[4]) {
  // Each text measured in the buttons' font, and the row's room left over
  // shared out equally, so that a long name such as "Noise reduction" has
  // the same margins as a short one. Texts wider than the row together
  // share it in proportion to their widths. The buttons' faces are made at
  // their size, so the widths are known before the buttons are. The font
  // is the template's, else the buttons' own default.
  int measured[4] = {}, sum = 0;
  // The screen's DC is enough for measuring, as the buttons do not exist yet. Without a DC all
  // widths stay 0 and the row is split evenly below.
  if (HDC dc = ::GetDC(nullptr)) {
    LOGFONT face{};
    if (look.dwOptions & JXB_OPT_SETFONT) {
      face = look.lfFont;
    } else {
      GetDefaultControlFont(&face);
      face.lfHeight = kTabButtonFontHeight;
    }
    HFONT font = ::CreateFontIndirect(&face);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    for (int i = 0; i < 4; ++i) {
      SIZE extent{};
      if (::GetTextExtentPoint32(dc, texts[i].c_str(), static_cast<int>(texts[i].size()), &extent))
        measured[i] = std::max<int>(0, extent.cx);
      sum += measured[i];
    }
    // The font has to be out of the DC before it can be deleted, hence the old one goes back
    // first.
    if (font) {
      ::SelectObject(dc, old);
      ::DeleteObject(font);
    }
    ::ReleaseDC(nullptr, dc);
  }
  // Texts of 90, 60, 80 and 50 pixels add up to 280; in a row of 344 the spare 64 gives 16 to each
  // button: 106, 76, 96 and 66. With a spare 66 the remainder of 2 goes as one pixel each to the
  // first two.
  const int room = row - sum;
  int used = 0;
  for (int i = 0; i < 4; ++i) {
    if (sum <= 0)
      widths[i] = row / 4;
    else if (room >= 0)
      widths[i] = measured[i] + room / 4 + (i < room % 4 ? 1 : 0);
    else
      widths[i] = static_cast<int>(static_cast<int64_t>(measured[i]) * row / sum);
    // The last button takes what is left, so that rounding down in the proportional case cannot
    // leave a strip uncovered at the right end.
    if (i == 3 && sum > 0) widths[i] = row - used;
    used += widths[i];
  }
}

// Paints the page body and its bevel under the tab buttons. The light fill comes first and the
// edge lines go over it, so their order must stay.
void CDlgAudioCleaning::OnPaintPage(CJX_Sender*, CDC* dc, const RECT& page) {
  if (!dc) return;
  const int L = page.left, T = page.top, R = page.right, B = page.bottom;
  // Lengths of zero or less are dropped, which lets the edge arithmetic below run on a very small
  // page.
  auto fill = [&](int x, int y, int w, int h, COLORREF colour) {
    if (w > 0 && h > 0) dc->FillSolidRect(x, y, w, h, colour);
  };
  // Adds up the widths of the visible buttons, to know where the row ends.
  int buttons = 0;
  for (int i = 0; i < 4; ++i)
    if (CJX_UniButton* button = TabButton(i); button && button->IsWindowVisible()) {
      CRect r;
      button->GetWindowRect(&r);
      buttons += r.Width();
    }
  fill(L, T, R - L, B - T, kTabBodyLight);
  fill(0, T, R - L, 3, kTabBodyLight);
  // The dark top edge begins right of the buttons, so that the tabs seem to grow out of the page.
  // With buttons 300 wide on a page from 0 to 344, the line starts at 300 and is 344 - 300 - 1 =
  // 43 long.
  if (buttons < R - 3) fill(L + buttons, T + 1, R - L - buttons - 1, 1, kTabBodyDark);
  fill(0, T, 1, B - T - 3, kTabBodyDark);
  fill(1, T, 1, B - T - 3, kTabBodyWhite);
  fill(R - 1, T + 2, 1, B - T - 5, kTabBodyDark);
  fill(R - 2, T + 2, 1, B - T - 5, kTabBodyWhite);
  fill(2, B - 3, R - L - 4, 1, kTabBodyWhite);
  fill(2, B - 2, R - L - 4, 1, kTabBodyDark);
  fill(1, B - 3, 1, 1, kTabBodyDark);
  fill(R - 2, B - 3, 1, 1, kTabBodyDark);
}

// Makes the four pages as children of the tab control. Their order is fixed: the tab index selects
// the page, the typed getters cast by index, and CopyNoiseSample expects the noise page first.
void CDlgAudioCleaning::CreatePages() {
  // Needed just when the tab control has not been subclassed yet; CreateSkinnedControls normally
  // did so.
  if (!m_Tabs.GetSafeHwnd()) {
    m_Tabs.SubclassDlgItem(kTabs, this);
    m_Tabs.MoveWindow(&kTabsRect);
  }
  if (!m_bTabButtons)
    for (int i = 0; i < 4; ++i) m_Tabs.InsertItem(i, GetResStringOrDefault(kTabTexts[i], kTabDefaults[i]));
  m_Tabs.SetCurSel(0);
  m_Pages.push_back(std::make_unique<CACDenoiserDehisser>(this));
  m_Pages.push_back(std::make_unique<CACEqualizer>(this));
  m_Pages.push_back(std::make_unique<CACCompressor>(this));
  m_Pages.push_back(std::make_unique<CACStereoFX>(this));
  const UINT templates[4] = {CACDenoiserDehisser::IDD, CACEqualizer::IDD, CACCompressor::IDD, CACStereoFX::IDD};
  RECT area{};
  m_Tabs.GetClientRect(&area);
  // With skinned buttons the control's own AdjustRect would not know their height, so the area is
  // worked out here. For a client area of 344 by 352 and buttons 24 high the page runs from (2,
  // 26) to (342, 349), which leaves the painted edges free.
  if (CWnd* first = m_bTabButtons ? GetDlgItem(kFirstTabButton) : nullptr) {
    // Below the buttons, inside the page's edges.
    RECT button{};
    first->GetClientRect(&button);
    const int H = button.bottom - button.top;
    area = RECT{2, H + 2, area.right - 2, area.bottom - 3};
  } else {
    m_Tabs.AdjustRect(FALSE, &area);
  }
  // A page whose window cannot be created keeps its place in the list, so that the indexes still
  // fit; ShowPage and AttachPages skip it by its missing handle.
  for (int i = 0; i < 4; ++i)
    if (m_Pages[i]->Create(templates[i], &m_Tabs))
      m_Pages[i]->SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                               SWP_NOZORDER);
  ShowPage(0);
}

// An index outside the list, such as -1 for no selected tab, hides all pages.
void CDlgAudioCleaning::ShowPage(int index) {
  for (int i = 0; i < static_cast<int>(m_Pages.size()); ++i)
    if (m_Pages[i]->GetSafeHwnd()) m_Pages[i]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
}

// Null for an index without a page, which includes the time before CreatePages; the casts of the
// typed getters pass that null on.
CACPage* CDlgAudioCleaning::GetPage(int index) const {
  return index >= 0 && index < static_cast<int>(m_Pages.size()) ? m_Pages[index].get() : nullptr;
}
// The static cast relies on the order in which CreatePages fills the list.
CACEqualizer* CDlgAudioCleaning::EqualizerPage() const { return static_cast<CACEqualizer*>(GetPage(1)); }
CACCompressor* CDlgAudioCleaning::CompressorPage() const { return static_cast<CACCompressor*>(GetPage(2)); }
CACStereoFX* CDlgAudioCleaning::StereoPage() const { return static_cast<CACStereoFX*>(GetPage(3)); }

void CDlgAudioCleaning::EnableItem(int id, bool on) {
  if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
}

// Sets the movie's range and its two cursors together, so that both name the same stretch.
// CreatePreview and SetupSlider read the range and therefore have to run later.
void CDlgAudioCleaning::SetRangeToObject(PlayListEntry* object) {
  if (!m_pMovie || !object) return;
  m_pMovie->pi_RangeInfo.ri_Left = object->ple_StartZeit;
  m_pMovie->pi_RangeInfo.ri_Right = object->ple_EndZeit;
  MoveCursor(m_pMovie, "S", object->ple_StartZeit);
  MoveCursor(m_pMovie, "E", object->ple_EndZeit);
}

// The previous object needs no saving here: its working copies stay in m_Containers and are found
// again when the user goes back to it.
void CDlgAudioCleaning::LoadObject(PlayListEntry* /*previous*/) { ShowObject(); }

void CDlgAudioCleaning::ShowObjectName(PlayListEntry* object) {
  CWnd* field = GetDlgItem(kObjectName);
  if (!field) return;
  // The length is limited to the array because a name may fill it without a terminating zero. The
  // temporary string lives until the CString has taken over its text.
  CString text = object ? std::string(object->ple_Name, strnlen(object->ple_Name, sizeof object->ple_Name)).c_str() : "";
  // A name wider than the field ends in "..." (the tip shows it whole).
  CRect client;
  field->GetClientRect(&client);
  // A fresh DC does not carry the field's font, so it is selected for measuring; otherwise the
  // text would be cut at the wrong place. The former font returns before the DC is released.
  if (CDC* dc = field->GetDC()) {
    CFont* font = field->GetFont();
    CFont* before = font ? dc->SelectObject(font) : nullptr;
    FitTextWithEllipsis(dc, text, client.Width(), false);
    if (before) dc->SelectObject(before);
    field->ReleaseDC(dc);
  }
  field->SetWindowText(text);
}

// Switches the whole dialog to m_pCurrent. Playback stops first, since the chains it uses are
// about to be exchanged. False means that the object has no chains to work on.
bool CDlgAudioCleaning::ShowObject() {
  StopPlayback(1);
  m_bPlaying = false;
  AnimatePlayButton(false);
  PlayListEntry* object = m_pCurrent;
  // Chains the dialog makes go again on Cancel: the object had none.
  if (object && !HasChains(object) && !m_Containers.count(object)) m_MadeChains.insert(object);
  PrepareChains(object);
  ShowObjectName(object);
  if (!HasChains(object)) return false;
  // The reference points into the map, so the container made below is stored at once. On a second
  // visit the slot is filled and the earlier edits go on; a second backup would take the edited
  // state for the original.
  auto& slot = m_Containers[object];
  if (!slot) {
    // The working copies take the chains' places; the chains as they were
    // stay as backups until OK or Cancel.
    slot = std::make_unique<EffectContainer>();
    int32_t count = 0;
    CAudioEffect** chains = GetObjectChainArray(object, &count);
    for (int32_t i = 0; i < count; ++i) {
      if (!chains[i]) continue;
      // The container closes its entries when it is destroyed, so it gets the result of
      // DuplicateEffect and not the pointer that stays in the object's chain array.
      if (CAudioEffect* working = chains[i]->BackupEffectAt(&chains[i], 0)) slot->Add(working->DuplicateEffect(0));
    }
  }
  m_pContainer = slot.get();
  SetRangeToObject(object);
  // When another object overlaps this one from above, the preview shows that one; the effects
  // still belong to m_pCurrent.
  PlayListEntry* above = GetOverlappingObjectAbove(object, m_pTrack);
  m_pPreviewObject = above ? above : object;
  CreatePreview();
  AttachPages();
  SetupSlider();
  return true;
}

// Looks the effects up anew in the current container and gives them to the pages, which borrow
// them. The noise page takes three and is attached as soon as one of them exists, so it may
// receive null for the others.
void CDlgAudioCleaning::AttachPages() {
  if (!m_pContainer) return;
  CAudioEffect* declipper = m_pContainer->Find(audioclean::kTypeDeclipper);
  CAudioEffect* denoiser = m_pContainer->Find(audioclean::kTypeDenoiser);
  CAudioEffect* dehisser = m_pContainer->Find(audioclean::kTypeDehisser);
  CAudioEffect* equalizer = m_pContainer->Find(audioclean::kTypeEqualizer);
  CAudioEffect* compressor = m_pContainer->Find(audioclean::kTypeCompressor);
  CAudioEffect* enhancer = m_pContainer->Find(audioclean::kTypeEnhancer);
  for (auto& page : m_Pages) {
    if (!page->GetSafeHwnd()) continue;
    if (auto* noise = dynamic_cast<CACDenoiserDehisser*>(page.get())) {
      if (denoiser || dehisser || declipper) noise->AttachEffects(denoiser, dehisser, declipper);
    } else if (auto* eq = dynamic_cast<CACEqualizer*>(page.get())) {
      if (equalizer) eq->AttachEffect(equalizer);
    } else if (auto* comp = dynamic_cast<CACCompressor*>(page.get())) {
      if (compressor) comp->AttachEffect(compressor);
    } else if (auto* stereo = dynamic_cast<CACStereoFX*>(page.get())) {
      if (enhancer) stereo->AttachEffect(enhancer);
    }
  }
}

// Takes the settings of an object that was already shown in this dialog: its container holds the
// edited state. An object without a container changes nothing, and find is used so that the lookup
// does not add an empty entry to the map.
void CDlgAudioCleaning::ApplyFromPrevious(PlayListEntry* object) {
  auto from = m_Containers.find(object);
  if (!m_pContainer || from == m_Containers.end() || !from->second) return;
  for (int32_t kind : kCopyKinds) {
    CAudioEffect* mine = m_pContainer->Find(kind);
    CAudioEffect* theirs = from->second->Find(kind);
    // Deep copies are needed because the two objects must not share an effect that a page then
    // changes. Replace owns the copy from here on, whether it finds a place or not.
    if (mine && theirs)
      if (CAudioEffect* copy = theirs->DuplicateEffect(kDeepCopy)) m_pContainer->Replace(mine, copy);
  }
}

// The other direction of ApplyFromPrevious: copies of the current working effects go straight into
// the chain of the given object. The chain call does not take over a refused copy, so it is closed
// here.
void CDlgAudioCleaning::ApplyToObject(PlayListEntry* object) {
  if (!m_pContainer || !PrepareChains(object)) return;
  CAudioEffect* first = GetObjectChain(object, 0);
  if (first && first->GetEffectKind() == 2) {
    auto* chain = static_cast<CAudioEffChain*>(first);
    for (int32_t kind : kCopyKinds) {
      CAudioEffect* theirs = chain->FindFirstEff(kind, 0);
      CAudioEffect* mine = m_pContainer->Find(kind);
      if (theirs && mine)
        if (CAudioEffect* copy = mine->DuplicateEffect(kDeepCopy))
          if (!chain->ReplaceEffect(theirs, copy, true)) copy->CloseEffect();
    }
  }
  // Chains made just for this call go again if no effect in them is in use.
  FreeChainsWhenEmpty(object);
}

// The check box is the source of the state, so whoever changes it from code has to set the box
// first, as SetBypassAll does.
void CDlgAudioCleaning::ApplyBypassAll() {
  m_bBypassAll = IsDlgButtonChecked(kBypassAll) == BST_CHECKED;
  if (!m_pContainer) return;
  for (int32_t kind : kBypassKinds) audioclean::SetEffectBypassed(m_pContainer->Find(kind), m_bBypassAll);
}

// Returns whether bypass was on before. OK and Cancel call it with false, so that a bypass meant
// for listening does not stay in the object's effects.
bool CDlgAudioCleaning::SetBypassAll(bool on) {
  const bool before = IsDlgButtonChecked(kBypassAll) == BST_CHECKED;
  CheckDlgButton(kBypassAll, on ? BST_CHECKED : BST_UNCHECKED);
  ApplyBypassAll();
  return before;
}

void CDlgAudioCleaning::ApplyToAllObjects() {
  // Answer 1 is the first of the two choices, "continue"; any other result leaves the objects
  // alone.
  if (!m_pContainer || Req::AskTwoChoicesById(kAskContinue, kContinue, kAbort) != 1) return;
  ForEachObject(m_pMovie, [&](PlayListEntry* object) {
    // The current object is the source, so it is left out along with objects that have no audio.
    if (!(ObjectKind(object) & kAudioKinds) || object == m_pCurrent) return;
    if (!PrepareChains(object)) return;
    CAudioEffect* first = GetObjectChain(object, 0);
    for (int32_t kind : kApplyToAllKinds) {
      CAudioEffect* source = m_pContainer->Find(kind);
      if (!source || !first) continue;
      // The lock is held for the search alone, as in EffectContainer::Find.
      first->LockEffectList();
      CAudioEffect* target = first->FindFirstEff(kind, 0);
      first->UnlockEffectList();
      if (!target) continue;
      // The noise sample is handed over separately, by name and by its selection in the page's
      // list.
      if (kind == audioclean::kTypeDenoiser) CopyNoiseSample(source, target);
      target->CopyEffectSettings(source, 0);
      // The target's state is set from the source's in two steps: off in any case, then on if the
      // source is on. Whatever the target was before has no influence.
      audioclean::SetEffectActive(target, false);
      if (audioclean::IsEffectActive(source)) audioclean::SetEffectActive(target, true);
      // Bypass is a listening aid of this dialog and must not travel with the settings.
      audioclean::SetEffectBypassed(target, false);
    }
  });
}

void CDlgAudioCleaning::CopyNoiseSample(CAudioEffect* source, CAudioEffect* target) {
  // Both have to be denoisers of this class; a pair that is not is left without a sample change.
  auto* from = dynamic_cast<CVirtualDenoiser*>(source);
  auto* to = dynamic_cast<CVirtualDenoiser*>(target);
  if (!from || !to) return;
  // The name is taken from the source itself: no buffer of a guessed size.
  const std::string name = from->NoisePrintName();
  to->UserCommand(1, const_cast<char*>(name.c_str()));
  auto* noise = m_Pages.empty() ? nullptr : dynamic_cast<CACDenoiserDehisser*>(m_Pages[0].get());
  // The page's list is the one place that knows the selected entry. It gives -1 when nothing is
  // selected, and then the name set above is all that the target gets.
  const int32_t selected = noise ? noise->GetSelectedNoiseSample() : -1;
  if (selected != -1) SelectNoiseSample(to, selected);
}

// OnStop handles the preview and the buttons, but stops playback only if there is a preview; the
// second call covers the dialog without one. The wait gives playback time to let go of the effects
// before OK or Cancel discards or frees them.
void CDlgAudioCleaning::StopPreviewAndWait() {
  OnStop();
  StopPlayback(1);
  audioclean::WaitForRelease(audioclean::kReleaseWaitMs);
}

// Keeps the working copies, which already stand in the objects' chains: all that is left is to
// discard the originals kept as backups. This covers each object that was shown, and one undo step
// is made for them together.
void CDlgAudioCleaning::OnOK() {
  StopPreviewAndWait();
  SetBypassAll(false);
  if (m_pCurrent) m_pCurrent->ple_Flags |= PLE_CHANGED;
  for (auto& [object, container] : m_Containers)
    for (CAudioEffect* chain : container->Chains())
      if (chain && chain->HasAudioEffectBackup()) chain->DiscardAudioEffectBackup();
  if (m_pMovie) {
    CreateUndoProjekt(m_pMovie);
    IncProjektChangeCount(m_pMovie);
  }
  CBasePrevNextDialog<CJXPirv_BeautyDialog>::OnOK();
}

// Puts the original chains back. Playback has ended and bypass is off before any chain is
// exchanged.
void CDlgAudioCleaning::OnCancel() {
  StopPreviewAndWait();
  SetBypassAll(false);
  // The working copies the pages show are freed below; the noise page's
  // clip LED timer would read them until the dialog is gone.
  for (auto& page : m_Pages)
    if (auto* noise = dynamic_cast<CACDenoiserDehisser*>(page.get())) noise->DetachEffects();
  // Each object that was shown is restored, not just the current one. Objects whose array or
  // backup is gone are passed over.
  for (auto& [object, container] : m_Containers) {
    int32_t count = 0;
    CAudioEffect** chains = GetObjectChainArray(object, &count);
    for (int32_t i = 0; chains && i < count; ++i)
      if (chains[i] && chains[i]->HasAudioEffectBackup()) {
        if (CAudioEffect* kept = chains[i]->RestoreAudioEffectBackup(&chains[i])) (void)kept;
      }
  }
  // These objects had no chains before the dialog. The container is erased first, closing its
  // entries, and then the chains are freed; the destructor no longer finds these objects in the
  // map.
  for (PlayListEntry* object : m_MadeChains) {
    m_Containers.erase(object);
    FreeObjectAudioFX(object);
  }
  m_MadeChains.clear();
  // The container it points to may have been erased just now.
  m_pContainer = nullptr;
  if (m_pMovie) views::RedrawVisibleTracks(m_pMovie);
  CJXPirv_BeautyDialog::OnCancel();
}

// A skinned button draws its own text, so that is set as well as the window text. The permanent
// map is used for the same reason as in PlayButton.
void SetDialogButtonText(CWnd* dialog, int id, const char* text) {
  CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!item) return;
  if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item->GetSafeHwnd())))
    button->SetText(text);
  item->SetWindowText(text);
}

// Reads the skinned button's own text if there is one, else the window text; a missing control
// gives an empty string.
std::string DialogButtonText(const CWnd* dialog, int id) {
  CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!item) return {};
  if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item->GetSafeHwnd())))
    return button->GetText();
  CString text;
  item->GetWindowText(text);
  return static_cast<const char*>(text);
}

void CDlgAudioCleaning::SetButtonText(int id, const char* text) { SetDialogButtonText(this, id, text); }

std::string CDlgAudioCleaning::ButtonText(int id) const { return DialogButtonText(this, id); }

// Shows or hides the tips and fits the dialog's height to it. Without forced, a call that asks for
// the present state just lays out the frames.
void CDlgAudioCleaning::ShowHints(bool show, bool forced) {
  CRect window;
  GetWindowRect(&window);
  // A negative height marks the first call. The measures must be taken now, while the dialog still
  // has its full height, because later calls switch between the two heights found here.
  if (m_nExpandedHeight < 0) {
    m_nExpandedHeight = window.Height();
    m_nCollapsedHeight = m_nExpandedHeight;
    CWnd* upper = GetDlgItem(kUpperFrame);
    CWnd* ok = GetDlgItem(IDOK);
    if (upper && ok) {
      CRect u, o;
      upper->GetWindowRect(&u);
      ok->GetWindowRect(&o);
      // Hidden, the dialog ends below the button row: with the upper frame ending 440 pixels below
      // the window's top and an OK button 24 high, the height is 440 + 24 + 8 = 472.
      m_nCollapsedHeight = u.bottom - window.top + o.Height() + 8;
    }
    CRect client;
    if (ItemRect(kClientFrame, &client)) m_nClientFrameHeight = client.Height();
    // "Hide tips" in the tips frame's lower right corner, the text above it.
    CRect tips, hide;
    if (ItemRect(kTipsFrame, &tips)) {
      const bool hasHide = ItemRect(kHideTips, &hide);
      const int hideHeight = hasHide ? hide.Height() : 20;
      if (hasHide)
        GetDlgItem(kHideTips)->MoveWindow(tips.right - 9 - hide.Width(), tips.bottom - 9 - hide.Height(), hide.Width(),
                                          hide.Height());
      if (CWnd* text = GetDlgItem(kTipsText))
        text->MoveWindow(tips.left + 9, tips.top + 9, tips.Width() - 18, tips.Height() - 9 - hideHeight);
    }
  }
  if (!forced && show == !m_bTipsHidden) {
    PlaceFrames(show);
    return;
  }
  m_bTipsHidden = !show;
  CheckDlgButton(kHideTips, m_bTipsHidden ? BST_CHECKED : BST_UNCHECKED);
  SetButtonText(kTipsToggle, m_bTipsHidden ? ">>" : "<<");
  // The choice goes into the program's settings, where OnInitDialog reads it the next time the
  // dialog opens.
  SetProgramFlags2(kTipsHiddenBit, m_bTipsHidden);
  if (show) {
    std::string tips;
    // Strings that are missing or empty are left out, so that they leave no blank paragraph.
    for (int id : kTipStrings) {
      std::string text;
      if (LoadResString(id, text) && !text.empty()) tips += text + "\n\n";
    }
    SetDlgItemText(kTipsText, tips.c_str());
  }
  for (int id : {kTipsText, kHideTips, kTipsFrame})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // The position arguments are ignored because of SWP_NOMOVE; centring follows, since the height
  // has changed.
  SetWindowPos(nullptr, 0, 0, window.Width(), show ? m_nExpandedHeight : m_nCollapsedHeight,
               SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  PlaceFrames(show);
}

// Gives the rectangle in the dialog's client coordinates, which is what MoveWindow expects for a
// child. On false the rectangle is left as it was.
bool CDlgAudioCleaning::ItemRect(int id, CRect* rect) const {
  CWnd* item = GetDlgItem(id);
  if (!item) return false;
  item->GetWindowRect(rect);
  ScreenToClient(static_cast<LPRECT>(rect));
  return true;
}

// Relies on the client frame height that the first ShowHints call measured. With a client frame of
// 590, an upper frame of 366 and an OK button of 24, the lower frame is 590 - 366 - 2 = 222 high
// with tips and 24 + 4 = 28 without, where the client frame shrinks to 366 + 24 + 6 = 396.
void CDlgAudioCleaning::PlaceFrames(bool shown) {
  CRect upper, ok, lower, client;
  if (!ItemRect(kUpperFrame, &upper) || !ItemRect(IDOK, &ok)) return;
  // The lower frame takes the buttons and, when shown, the tips; the client frame all of it.
  if (ItemRect(kLowerFrame, &lower))
    GetDlgItem(kLowerFrame)->MoveWindow(lower.left, lower.top, lower.Width(),
                                        shown ? m_nClientFrameHeight - upper.Height() - 2 : ok.Height() + 4);
  if (ItemRect(kClientFrame, &client))
    GetDlgItem(kClientFrame)->MoveWindow(client.left, client.top, client.Width(),
                                         shown ? m_nClientFrameHeight : upper.Height() + ok.Height() + 6);
}

// ------------------------------------------------------ preview, transport

void CDlgAudioCleaning::DestroyPreview() {
  // Playing is stopped before the object goes.
  if (!m_pVideo) return;
  m_pVideo->StopPlaying();
  m_pVideo.reset();
}

// Replaces the preview with one for m_pPreviewObject. The early returns leave m_pVideo null, a
// state that the transport methods test for.
void CDlgAudioCleaning::CreatePreview() {
  DestroyPreview();
  if (!m_pPreviewObject || !m_pPreviewObject->ple_SourceProjekt || !m_pMovie) return;
  CWnd* monitor = GetDlgItem(kMonitor);
  if (!monitor) return;
  CRect client;
  monitor->GetClientRect(&client);
  // The range belongs to the current object while the preview may show another one above it, so it
  // is cut to the shown object: a range of 500..3000 on an object from 1000 to 2000 becomes
  // 1000..2000.
  const int32_t start = std::clamp(m_pMovie->pi_RangeInfo.ri_Left, m_pPreviewObject->ple_StartZeit,
                                   m_pPreviewObject->ple_EndZeit);
  const int32_t end = std::clamp(m_pMovie->pi_RangeInfo.ri_Right, m_pPreviewObject->ple_StartZeit,
                                 m_pPreviewObject->ple_EndZeit);
  m_rcPreview = client;
  m_pVideo = std::make_unique<CVideo>(monitor->GetSafeHwnd(), m_rcPreview, m_pMovie, m_pPreviewObject, start, end);
  if (CWnd* time = GetDlgItem(kTimeDisplay)) m_pVideo->SetTimeTextWindow(time->GetSafeHwnd());
  m_pVideo->SetDisplayMode(CVIDEO_MODE_MOVIE);
}

// Brings the slider and the buttons in line with the new preview, so it has to follow
// CreatePreview. The range is cut in the same way as there.
void CDlgAudioCleaning::SetupSlider() {
  PlayListEntry* object = m_pPreviewObject ? m_pPreviewObject : m_pCurrent;
  const bool preview = object != nullptr && m_pVideo && m_PositionSlider.GetSafeHwnd();
  if (preview && m_pMovie) {
    const int32_t start = std::clamp(m_pMovie->pi_RangeInfo.ri_Left, object->ple_StartZeit, object->ple_EndZeit);
    const int32_t end = std::clamp(m_pMovie->pi_RangeInfo.ri_Right, object->ple_StartZeit, object->ple_EndZeit);
    m_PositionSlider.SetRange(start, std::max(start, end - 1));
    m_PositionSlider.SetReferenceValue(start);
    // Without notification, because the picture is drawn once at the end.
    PutSliderAt(start, false);
  }
  EnableSlider(preview);
  for (int id : {kHome, kRewind, kForward}) EnableItem(id, preview);
  RedrawPreview();
}

// Both flags are needed: m_bPlaying says that this dialog started playback, and the global one
// that it still runs. When playback ends by itself, the first stays set but the result is false.
bool CDlgAudioCleaning::IsPreviewPlaying() const { return m_bPlaying && PlaybackIsPlaying; }

// Requests the picture without waiting, which suits a slider in motion; RedrawPreview below uses
// the direct call. During playback the video shows its own frames, so both do nothing then.
void CDlgAudioCleaning::ShowPreviewAtSlider() {
  if (m_pVideo && !IsPreviewPlaying()) m_pVideo->ShowVideoAtPositionAsynch(m_PositionSlider.GetPos());
}

void CDlgAudioCleaning::RedrawPreview() {
  if (!m_pVideo || IsPreviewPlaying() || !m_PositionSlider.GetSafeHwnd()) return;
  m_pVideo->ShowVideoAtPosition(m_PositionSlider.GetPos(), true, 0);
}

// Starts or pauses, depending on the present state. Sound and picture start from the same slider
// position.
void CDlgAudioCleaning::OnPlay() {
  if (m_pMovie && m_pVideo) {
    if (IsPreviewPlaying()) {
      // Pausing keeps the position.
      const int32_t at = m_pVideo->GetShownPosition();
      StopPlayback(1);
      m_pVideo->Stop();
      m_bPlaying = false;
      PutSliderAt(at, false);
      ShowPreviewAtSlider();
    } else {
      const int32_t from = m_PositionSlider.GetPos();
      StartPlaybackFrom(m_pMovie, from);
      m_pVideo->TogglePlay(from);
      // Playback may not have started, so the flag follows the global state instead of being set
      // to true.
      m_bPlaying = PlaybackIsPlaying;
    }
  }
  // The second half covers a dialog without a preview, where the playback in progress is not its
  // own. While playing, searching and the slider are locked.
  if (IsPreviewPlaying() || (!m_pVideo && PlaybackIsPlaying)) {
    AnimatePlayButton(true);
    EnableItem(kRewind, false);
    EnableItem(kForward, false);
    EnableSlider(false);
  } else {
    ResetTransportButtons();
  }
}

void CDlgAudioCleaning::OnStop() {
  if (m_pVideo) {
    // Has to be read before the stop, which clears both flags it is made of.
    const bool playing = IsPreviewPlaying();
    StopPlayback(1);
    m_pVideo->Stop();
    // Cleared before the slider moves: OnSliderMoved ignores moves while the preview counts as
    // playing, and the video would not get the new position.
    m_bPlaying = false;
    if (playing)
      PutSliderAt(m_pVideo->GetShownPosition(), true);
    ShowPreviewAtSlider();
  }
  ResetTransportButtons();
}

void CDlgAudioCleaning::OnHome() {
  if (m_pVideo) {
    StopPlayback(1);
    m_pVideo->GoToStart();
    // As in OnStop, the flag must be down before the slider's notification arrives.
    m_bPlaying = false;
    PutSliderAt(m_PositionSlider.GetRangeMin(), true);
    ShowPreviewAtSlider();
  }
  ResetTransportButtons();
}

// Undoes what OnPlay locks. Searching needs a preview, whereas the slider is enabled in any case.
void CDlgAudioCleaning::ResetTransportButtons() {
  AnimatePlayButton(false);
  EnableItem(kRewind, m_pVideo != nullptr);
  EnableItem(kForward, m_pVideo != nullptr);
  EnableSlider(true);
}

// Handles pressing and releasing of the two search buttons. The mode is kept for the timer, which
// does the stepping while the button is held.
void CDlgAudioCleaning::OnSearchButton(int32_t mode) {
  if (!m_pVideo) return;
  m_nSearchMode = mode;
  if (mode == kRewindHeld || mode == kForwardHeld) {
    m_bResumeAfterSearch = false;
    if (IsPreviewPlaying()) {
      m_bResumeAfterSearch = true;
      const int32_t at = m_PositionSlider.GetPos();
      StopPlayback(1);
      m_pVideo->Stop();
      m_bPlaying = false;
      PutSliderAt(at, true);
    }
    SetTimer(kSearchTimer, kSearchIntervalMs);
  } else if (mode == kRewindReleased || mode == kForwardReleased) {
    KillTimer(kSearchTimer);
    if (m_bResumeAfterSearch) {
      m_bResumeAfterSearch = false;
      // OnPlay toggles; since the press had stopped playback, this call starts it again from the
      // position reached.
      OnPlay();
    }
  }
}

// Works as a one-shot timer: it is killed on entry and set again after the step, so the interval
// counts from the end of the work. The early returns leave it off, which ends the search.
void CDlgAudioCleaning::OnSearchTimer() {
  KillTimer(kSearchTimer);
  if (!m_pVideo) return;
  int32_t position = m_PositionSlider.GetPos();
  if (m_nSearchMode == kRewindHeld)
    position = m_pVideo->StepBackward(position - kSearchStep);
  else if (m_nSearchMode == kForwardHeld)
    position = m_pVideo->StepForward(position + kSearchStep);
  else
    return;
  // The slider clamps the position, so holding the button at an end of the range stays there.
  PutSliderAt(position, true);
  ShowPreviewAtSlider();
  SetTimer(kSearchTimer, kSearchIntervalMs);
}

void CDlgAudioCleaning::OnSliderMoved(int32_t position) {
  if (!m_pVideo || IsPreviewPlaying()) return;
  m_pVideo->SetPosition(position);
  ShowPreviewAtSlider();
}

// ---------------------------------------------------------------- messages

BOOL CDlgAudioCleaning::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED || code == 0) {
    switch (id) {
      case kHideTips:
        // The box reports its own state changes too: only a tick hides.
        if (IsDlgButtonChecked(kHideTips) == BST_CHECKED) ShowHints(false, false);
        return TRUE;
      case kTipsToggle:
        // Passing the hidden state as the wish to show makes this a toggle: hidden tips are shown
        // and shown ones hidden.
        ShowHints(m_bTipsHidden, false);
        return TRUE;
      case kBypassAll:
        ApplyBypassAll();
        return TRUE;
      case kHome:
        OnHome();
        return TRUE;
      case kStop:
        OnStop();
        return TRUE;
      case kPlay:
        OnPlay();
        return TRUE;
      case kApplyToAll:
        ApplyToAllObjects();
        return TRUE;
      case kTitleClose:
        // The title's close button counts as Cancel, so the original chains come back.
        OnCancel();
        return TRUE;
      case kHelp:
        // The dialog's help topic is its template's.
        if (CWinApp* app = AfxGetApp()) app->WinHelp(kHelpTopicBase + IDD, kHelpContext);
        return TRUE;
      default:
        break;
    }
  }
  return CBasePrevNextDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

BOOL CDlgAudioCleaning::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(kTabs) && header->code == TCN_SELCHANGE) {
    ShowPage(m_Tabs.GetCurSel());
    return TRUE;
  }
  if (header && header->code == TTN_NEEDTEXTA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    CWnd* name = GetDlgItem(kObjectName);
    // The flag is tested first because idFrom is a window handle only when TTF_IDISHWND is set;
    // otherwise it is a control id. Tips for other controls go to the base class.
    if (!(info->uFlags & TTF_IDISHWND) || !name || reinterpret_cast<HWND>(info->hdr.idFrom) != name->GetSafeHwnd())
      return CBasePrevNextDialog<CJXPirv_BeautyDialog>::OnNotify(wParam, lParam, result);
    const std::string text = ObjectNameTip();
    if (text.empty()) return FALSE;
    // At most what the request's buffer holds.
    std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
    info->lpszText = info->szText;
    if (result) *result = 0;
    return TRUE;
  }
  return CBasePrevNextDialog<CJXPirv_BeautyDialog>::OnNotify(wParam, lParam, result);
}

// The whole name for the tooltip, read with the array's size as the limit. A name of 28 characters
// is shown as it is, one of 29 gets the dots.
std::string CDlgAudioCleaning::ObjectNameTip() const {
  if (!m_pCurrent) return {};
  std::string name(m_pCurrent->ple_Name, strnlen(m_pCurrent->ple_Name, sizeof m_pCurrent->ple_Name));
  // The field may have cut a long name short.
  if (name.size() >= kLongNameLength) name += "...";
  return name;
}

BOOL CDlgAudioCleaning::PreTranslateMessage(MSG* msg) {
  // Taken before the control with the focus sees the key, since a focused button would otherwise
  // treat the space as a click.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    OnPlay();
    return TRUE;
  }
  auto isButton = [&](int id) {
    CWnd* item = GetDlgItem(id);
    return item && item->GetSafeHwnd() == msg->hwnd;
  };
  // A click message comes once, after the release, so held buttons have to be followed by their
  // mouse messages. These are not swallowed: the base class still gets them and the button draws
  // its pressed state.
  if (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP) {
    const bool down = msg->message == WM_LBUTTONDOWN;
    if (isButton(kRewind) && ::IsWindowEnabled(msg->hwnd)) OnSearchButton(down ? kRewindHeld : kRewindReleased);
    if (isButton(kForward) && ::IsWindowEnabled(msg->hwnd)) OnSearchButton(down ? kForwardHeld : kForwardReleased);
  }
  return CBasePrevNextDialog<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

LRESULT CDlgAudioCleaning::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kSearchTimer) {
        OnSearchTimer();
        return 0;
      }
      break;
    case VQ_MSG_FADER_HPOS:
      if (static_cast<int>(wParam) == kPositionSlider) {
        OnSliderMoved(static_cast<int32_t>(lParam));
        return 0;
      }
      break;
    // A child window gets no WM_MOVE when its parent moves, because its place in the parent stays
    // the same. The monitor is told by hand that its place on the screen has changed.
    case WM_MOVE: {
      const LRESULT result = CBasePrevNextDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
      if (CWnd* monitor = GetDlgItem(kMonitor)) monitor->SendMessage(WM_MOVE, wParam, lParam);
      return result;
    }
    case WM_PAINT: {
      // Before the tab control is subclassed there is no selection to ask for, so the first page
      // is taken.
      ShowPage(m_Tabs.GetSafeHwnd() ? m_Tabs.GetCurSel() : 0);
      const LRESULT result = CBasePrevNextDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
      // Follows the base class's painting, which would otherwise cover the picture.
      RedrawPreview();
      return result;
    }
    default:
      break;
  }
  return CBasePrevNextDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}

// Adds or removes the dialog as listener on those direct children that are skinned buttons. Both
// directions walk the same list, so removing has to happen while the child windows still exist.
void CDlgAudioCleaning::ListenToButtons(bool on) {
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
    if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()))) {
      if (on)
        button->AddListener(static_cast<CJX_UniButtonListener*>(this), CJX_UniButtonListener::kPreTranslateMessage);
      else
        button->RemoveListener(static_cast<CJX_UniButtonListener*>(this));
    }
}

// Gives the space key its play function when a skinned button has the focus; true reports the key
// as used.
bool CDlgAudioCleaning::OnButtonPreTranslateMessage(CJX_Sender*, MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    OnPlay();
    return true;
  }
  return false;
}

// All of this needs the child windows: the PLAY button, the buttons' listeners and the monitor
// whose handle the preview holds. Hence it comes before the base class destroys them.
BOOL CDlgAudioCleaning::DestroyWindow() {
  AnimatePlayButton(false);
  // The program-wide animation setting goes back to what it was. The value -1 means that nothing
  // is to be restored, so a second call does not repeat it.
  if (m_nAnimationsBefore >= 0) EnableUniButtonAnimations(m_nAnimationsBefore);
  m_nAnimationsBefore = -1;
  ListenToButtons(false);
  DestroyPreview();
  return CBasePrevNextDialog<CJXPirv_BeautyDialog>::DestroyWindow();
}

// ----------------------------------------------------------------- opening

void ShowAudioCleaningDialog(ProjektInfo* /*project*/) {
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!movie) {
    Req::ShowMessageById(kMessageNoMovie, MB_ICONEXCLAMATION);
    return;
  }
  // Range and cursors are saved separately, since the cursors need not stand on the range borders.
  // Both are put back after the dialog, with OK as with Cancel.
  const int32_t left = movie->pi_RangeInfo.ri_Left, right = movie->pi_RangeInfo.ri_Right;
  const int32_t start = CursorAt(movie, "S", left), end = CursorAt(movie, "E", right);
  PlayListEntry* object = GetAudioOfCurrentObject(movie);
  if (!object && view_shell::WorkMode() == kRecordScreen) {
    // Nothing chosen on the record screen: the first object of the first track.
    MinNode* track = movie->pi_SampleInfoList.mlh_Head;
    // Track and object each count only if they have a successor; otherwise the node is the end of
    // an empty list.
    MinNode* first = track && track->mln_Succ ? reinterpret_cast<SampleInfo*>(track)->si_PlayListEntryList.mlh_Head
                                             : nullptr;
    auto* candidate = first && first->mln_Succ ? reinterpret_cast<PlayListEntry*>(first) : nullptr;
    if (candidate && candidate->ple_SourceSample && candidate->ple_SourceSample->si_Kind != SF_VFX) {
      // Selecting the candidate lets the second lookup find it as the current object, by the same
      // way as one the user chose.
      candidate->ple_Flags |= PLE_SELECTED;
      object = GetAudioOfCurrentObject(movie);
    }
  }
  if (!object) {
    Req::ShowMessageById(kMessageSelectObject, MB_ICONEXCLAMATION);
    return;
  }
  StopPlayback(1);
  // For an object from 1000 to 5000 a cursor at 2000 gives 2000, while one at 1000 or 6000 gives
  // 1000.
  NoiseSampleStartPosition = start > object->ple_StartZeit && start < object->ple_EndZeit ? start : object->ple_StartZeit;
  movie->pi_RangeInfo.ri_Left = object->ple_StartZeit;
  movie->pi_RangeInfo.ri_Right = object->ple_EndZeit;
  MoveCursor(movie, "S", object->ple_StartZeit);
  MoveCursor(movie, "E", object->ple_EndZeit);
  {
    CDlgAudioCleaning dialog(AfxGetMainWnd());
    // Has to come before DoModal, as OnInitDialog already works with the current object.
    dialog.Init(movie, object, CDlgAudioCleaning::kKindMask, kPrevNextMultiSelection, nullptr);
    dialog.DoModal();
    movie->pi_RangeInfo.ri_Left = left;
    movie->pi_RangeInfo.ri_Right = right;
    MoveCursor(movie, "S", start);
    MoveCursor(movie, "E", end);
    views::RedrawVisibleTracks(movie);
    RedrawVIPAtPlayPosition(movie);
  }
}
