/*
 * Runs the modeless editor for the effect curves of one object. OpenDynamicFXDialog creates the
 * single instance and ties it to a movie and an object; the tree picks a category for the effect
 * list, and clicks in the two lists switch effects on or off and choose the current one. That
 * choice lives in the object's ple_ShownRubberBand (-1 for none), which the slider, the number
 * field and the buttons all read. In direct mode a slider press selects or adds a point at the
 * cursor and later moves change it; in record mode the samples are gathered and laid out on
 * release. Closing destroys the window, and the dialog then deletes itself.
 */
#include "titles/dynamicfx/DynamicFxDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "audio/mixer/MixerProject.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/EditModes.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/dialogs/EnvelopePatternDialogs.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/Envelope.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "titles/dynamicfx/CurveFiles.h"
#include "video/engine/RenderEntry.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

// The one open dialog or null. It is set before the window is created and cleared in
// PostNcDestroy.
CDynamicFXDlg* g_dialog = nullptr;

// Bit of ple_StateFlags that an object carries while this dialog shows it.
constexpr uint32_t kObjectShownMark = 0x40000000;
constexpr uint32_t kMidiKind = 0x8;
// Objects of these kinds get the tree without the video heading; the others get it without the
// audio heading.
constexpr uint32_t kSoundKinds = 0x2B;
// The first six rows of rfxInfo are the tree's categories and the effects follow, so this and
// kCategoryRows must change together.
constexpr int kFirstEffectRow = 6;
constexpr int kCategoryRows = 6;
constexpr DWORD kResetPressMs = 400;
// How near to the cursor an existing point must lie to be edited instead of a new one being added.
constexpr int32_t kEditPointDistance = 100;
// Slider positions grow downwards while curve values grow upwards, hence value = 32767 - position
// throughout: position 0 is 32767, position 65535 is -32768.
constexpr int kSliderRange = 65535;
// Mouse modes of the main window.
constexpr WPARAM kIntelligentMouseMode = 482;
constexpr WPARAM kCutMouseMode = 484;
constexpr int kCurveFolderKind = 7;

std::string LoadText(UINT id, const char* fallback) {
  std::string text;
  if (!JxLoadString(id, text)) text = fallback;
  return text;
}

// An object without a sample counts as kind 0, that is, neither MIDI nor sound.
uint32_t KindOf(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

void SendMouseMode(WPARAM command) {
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->SendMessage(WM_COMMAND, command, 0);
}

// The item's text and the row it keeps in its data.
int RowOfItem(CListCtrl& list, int item) { return static_cast<int>(list.GetItemData(item)); }

// Gives the item under the point or -1; the flags tell a hit on the check box
// (LVHT_ONITEMSTATEICON) from one on the text.
int HitItem(CListCtrl& list, POINT at, UINT* flags) {
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int item = static_cast<int>(list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  *flags = hit.flags;
  return item;
}

}  // namespace

// Compares the displayed, translated names without regard to case. The lowest row wins where names
// repeat, so it suits category names better than effect names.
int FindEffectRowByName(const char* name) {
  for (int row = 0; row < GetEffectTableSize(); ++row)
    if (strcasecmp(EffectRowName(row).c_str(), name) == 0) return row;
  return -1;
}

// A row outside the table gives an empty name, so the -1 of a failed search may be passed in.
std::string EffectRowName(int row) {
  if (row < 0 || row >= GetEffectTableSize()) return std::string();
  return LoadText(static_cast<UINT>(rfxInfo[row].textId), "");
}

// ---------------------------------------------------------------- slider

BEGIN_MESSAGE_MAP(CRFXSliderCtrl, CSliderCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CRFXSliderCtrl::Press(bool mouse, CPoint point) {
  // TakeTypedValue also comes through here with mouse false: that prepares the point or the
  // recording but leaves the slider's position and the press time alone.
  CDynamicFXDlg* d = m_pDialog;
  PlayListEntry* object = d ? d->m_pObject : nullptr;
  if (!object || object->ple_ShownRubberBand == -1) {
    if (mouse) {
      ::MessageBox(d ? d->m_hWnd : nullptr, LoadText(2532, "None of the active dynamic effects is selected.").c_str(),
                   LoadText(2533, "Dynamic Effects Editor").c_str(), MB_OK);
    }
    return;
  }
  const bool playing = playback::IsPlaying(d->m_pMovie);
  // The press's own time, as the window system stamped it.
  const DWORD now = static_cast<DWORD>(GetMessageTime());
  bool reset = false;
  // Two presses at 1000 and 1350 ms are 350 apart and reset. The reset writes to the point that
  // the first press left selected, so it has to run before PrepareEditPoint selects anew.
  if (mouse && !playing && m_bHasPressed && now - m_dwLastPress < kResetPressMs) {
    // A second press in quick succession puts the effect back to neutral.
    const int row = FindEffectTableRow(object->ple_ShownRubberBand);
    // A default value of 0 puts the slider at 32767, its middle.
    SetPos(32767 - rfxInfo[row].defaultValue);
    d->WriteSliderValue();
    RedrawVIPAtPlayPosition(d->m_pMovie);
    reset = true;
  }
  if (mouse) {
    m_dwLastPress = now;
    m_bHasPressed = true;
  }
  if (d->m_nRecordMode == 0) {
    m_bDragging = true;
    if (playing) {
      // During playback the position is worked out from the click itself: 50 pixels down a channel
      // 200 high gives 50 * 65535 / 200 = 16383, which is the value 16384.
      if (mouse) {
        RECT channel{};
        GetChannelRect(&channel);
        const int span = std::max<int>(1, channel.bottom - channel.top);
        const int at = std::clamp<int>(point.y - channel.top, 0, span);
        SetPos(static_cast<int>(static_cast<int64_t>(at) * kSliderRange / span));
      }
      d->WriteSliderValue();
    } else {
      d->PrepareEditPoint();
    }
  } else {
    // Each press starts a new recording, so a recording spans one press to its release.
    d->m_Times.clear();
    d->m_Positions.clear();
  }
  if (reset) d->ShowValueText();
}

void CRFXSliderCtrl::Move(CPoint) {
  CDynamicFXDlg* d = m_pDialog;
  if (!d || !d->m_pObject || d->m_pObject->ple_ShownRubberBand == -1) return;
  const bool playing = playback::IsPlaying(d->m_pMovie);
  // While the movie stands still, positions and times are pushed in pairs; LayOutCurveRecording
  // matches them by index.
  if (d->m_nRecordMode == 1) {
    if (!playing) {
      d->m_Positions.push_back(GetPos());
      d->m_Times.push_back(static_cast<DWORD>(GetMessageTime()));
    }
  } else if (!playing) {
    d->WriteSliderValue();
    RedrawVIPAtPlayPosition(d->m_pMovie);
  }
  d->ShowValueText();
}

// Ends a gesture begun by Press, whether from the mouse or from a typed number. The undo step is
// made here and not in Move, so a whole drag is undone at once.
void CRFXSliderCtrl::Release() {
  CDynamicFXDlg* d = m_pDialog;
  if (!d || !d->m_pObject || d->m_pObject->ple_ShownRubberBand == -1) return;
  const bool playing = playback::IsPlaying(d->m_pMovie);
  if (d->m_nRecordMode == 1) {
    if (!playing) d->LayOutRecording();
  } else {
    if (!playing) {
      d->WriteSliderValue();
      RedrawVIPAtPlayPosition(d->m_pMovie);
    }
    // Press sets the flag in direct mode only, so only this branch clears it.
    m_bDragging = false;
  }
  d->ChangedAndRedraw();
  CreateUndoProjekt(d->m_pMovie);
}

void CRFXSliderCtrl::OnLButtonDown(UINT, CPoint point) {
  CDynamicFXDlg* d = m_pDialog;
  // With nothing to edit, Press just shows its message; the control's own handling is left out, so
  // the thumb is not grabbed.
  if (!d || !d->m_pObject || d->m_pObject->ple_ShownRubberBand == -1) {
    Press(true, point);
    return;
  }
  // Whether this press resets has to be found out before Press overwrites the press time. The test
  // repeats the one in Press and must stay equal to it.
  const DWORD before = m_dwLastPress;
  const bool hadPressed = m_bHasPressed;
  const bool resets =
      hadPressed && !playback::IsPlaying(d->m_pMovie) && static_cast<DWORD>(GetMessageTime()) - before < kResetPressMs;
  Press(true, point);
  // After a reset the control must not see the click, or its own tracking could move the thumb
  // away from the neutral position.
  if (!resets) Default();
}

// The second of two quick clicks arrives as a double click, so without this the reset in Press
// would be missed.
void CRFXSliderCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

// The control moves its thumb first, so that Move reads the new position.
void CRFXSliderCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  Default();
  if (nFlags & MK_LBUTTON) Move(point);
}

// As with moving, the control settles its position before Release writes it to the curve.
void CRFXSliderCtrl::OnLButtonUp(UINT, CPoint) {
  Default();
  Release();
}

// ---------------------------------------------------------------- value edit

BEGIN_MESSAGE_MAP(CRFXValueEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

UINT CRFXValueEdit::OnGetDlgCode() { return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS; }

// Enter takes the number, Escape shows the slider's value again.
void CRFXValueEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  CDynamicFXDlg* dialog = CDynamicFXDlg::Current();
  // The special keys work only for the field that belongs to the open dialog.
  if (dialog && &dialog->m_Value != this) dialog = nullptr;
  if (dialog && nChar == VK_RETURN) {
    dialog->TakeTypedValue();
    return;
  }
  if (dialog && nChar == VK_ESCAPE) {
    dialog->ShowValueText();
    return;
  }
  Default();
}

// Enter and Escape were dealt with in OnKeyDown and are swallowed here. Other control characters
// pass, which keeps backspace and the clipboard keys working; of the printable ones only digits
// and the minus do.
void CRFXValueEdit::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == '\r' || nChar == 27) return;
  if (nChar < 0x20 || nChar == '-' || (nChar >= '0' && nChar <= '9')) Default();
}

// ---------------------------------------------------------------- dialog

BEGIN_MESSAGE_MAP(CDynamicFXDlg, CDialog)
  ON_WM_CLOSE()
  ON_WM_ACTIVATE()
  ON_BN_CLICKED(834, OnResetCurve)
  ON_BN_CLICKED(399, OnInvertCurve)
  ON_BN_CLICKED(835, OnCurvePattern)
  ON_BN_CLICKED(836, OnSaveCurve)
  ON_BN_CLICKED(839, OnLoadCurve)
  ON_BN_CLICKED(937, OnCloseCommand)
  ON_BN_CLICKED(2153, OnCurveSwitch)
  ON_BN_CLICKED(838, OnDirect)
  ON_BN_CLICKED(837, OnRecordMode)
  ON_CONTROL(EN_KILLFOCUS, 2284, OnValueKillFocus)
  ON_NOTIFY(NM_CLICK, 196, OnEffectListClick)
  ON_NOTIFY(NM_DBLCLK, 196, OnEffectListDoubleClick)
  ON_NOTIFY(NM_CLICK, 833, OnActiveListClick)
  ON_NOTIFY(NM_DBLCLK, 833, OnActiveListDoubleClick)
  ON_NOTIFY(TVN_SELCHANGED, 832, OnTreeSelChanged)
END_MESSAGE_MAP()

CDynamicFXDlg::CDynamicFXDlg(CWnd* parent) : CDialog(IDD, parent) { m_Slider.m_pDialog = this; }

CDynamicFXDlg* CDynamicFXDlg::Current() { return g_dialog; }

void CDynamicFXDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kCurveSwitch, m_CurveSwitch);
  DDX_Control(pDX, 915, m_Button915);
  DDX_Control(pDX, 913, m_Button913);
  DDX_Control(pDX, 912, m_Button912);
  DDX_Control(pDX, kReset, m_Reset);
  DDX_Control(pDX, kInvert, m_Invert);
  DDX_Control(pDX, kPattern, m_Pattern);
  DDX_Control(pDX, kObjectLine, m_ObjectLine);
  DDX_Control(pDX, 914, m_Static914);
  DDX_Control(pDX, kActiveList, m_ActiveList);
  DDX_Control(pDX, kSlider, m_Slider);
  DDX_Control(pDX, kTree, m_Tree);
  DDX_Control(pDX, kEffectList, m_EffectList);
  DDX_Control(pDX, kDirect, m_Direct);
  DDX_Control(pDX, kRecord, m_Record);
  // The value edit is optional in the template.
  if (::GetDlgItem(m_hWnd, kValue) && !m_Value.m_hWnd) DDX_Control(pDX, kValue, m_Value);
}

// The base call binds the controls through DoDataExchange, so it must come first. The object is
// already set by then, because OpenDynamicFXDialog fills the fields before it calls Create.
BOOL CDynamicFXDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CListCtrl* list : {static_cast<CListCtrl*>(&m_EffectList), static_cast<CListCtrl*>(&m_ActiveList)}) {
    RECT r{};
    list->GetClientRect(&r);
    // The column fills the list's width less 4 pixels, but is never narrower than 40.
    list->InsertColumn(0, "", LVCFMT_LEFT, std::max<int>(40, r.right - 4));
  }
  CheckRadioButton(kRecord, kDirect, kDirect);
  SetMode(0);
  UpdateFileButtons();
  return TRUE;
}

// Saving needs a current effect, so this has to be called whenever the object's choice changes, as
// SetCurrentEffect does.
void CDynamicFXDlg::UpdateFileButtons() {
  if (CWnd* save = GetDlgItem(kSave)) save->EnableWindow(m_pObject && m_pObject->ple_ShownRubberBand != -1);
  if (CWnd* load = GetDlgItem(kLoad)) load->EnableWindow(m_pObject != nullptr);
}

void CDynamicFXDlg::FillTree() {
  m_Tree.DeleteAllItems();
  std::fill(std::begin(m_Tree.m_hCategory), std::end(m_Tree.m_hCategory), nullptr);
  if (!m_pObject) return;
  // The heading that does not suit the object; the loop drops it together with the rows below it.
  const int32_t hidden = (KindOf(m_pObject) & kSoundKinds) ? kEffectHeadingVideo : kEffectHeadingAudio;
  for (int row = 0; row < kCategoryRows; ++row) {
    const EffectTableRow& r = rfxInfo[row];
    if (r.parentId == hidden || r.id == hidden) continue;
    HTREEITEM parent = TVI_ROOT;
    // The parent is looked up by its text among the root items made so far, so a heading must
    // stand before its children in the table. A child whose heading is not found becomes a root
    // item.
    if (r.parentId != -1) {
      const std::string parentName = EffectRowName(FindEffectTableRow(r.parentId));
      for (HTREEITEM root = m_Tree.GetRootItem(); root; root = m_Tree.GetNextSiblingItem(root))
        if (strcasecmp(static_cast<const char*>(m_Tree.GetItemText(root)), parentName.c_str()) == 0) parent = root;
    }
    m_Tree.m_hCategory[row] = m_Tree.InsertItem(EffectRowName(row).c_str(), parent, TVI_LAST);
    if (parent != TVI_ROOT) m_Tree.Expand(parent, TVE_EXPAND);
  }
  // Starts on the first real category: the first child of the first heading, or the first root
  // item if it has no children.
  HTREEITEM first = m_Tree.GetRootItem();
  if (first && m_Tree.ItemHasChildren(first)) first = m_Tree.GetChildItem(first);
  if (first) {
    m_Tree.SelectItem(first);
    m_Tree.EnsureVisible(first);
    // Called directly so that the list is filled even if the selection sends no change
    // notification. A second fill does no harm, since filling begins by emptying the list.
    ShowTreeItem(first);
  }
}

void CDynamicFXDlg::ShowTreeItem(HTREEITEM item) {
  if (!item) return;
  // A heading has no effects of its own, so the list is just emptied.
  if (m_Tree.ItemHasChildren(item)) {
    m_EffectList.DeleteAllItems();
    return;
  }
  FillEffectList(m_Tree.GetItemText(item));
}

void CDynamicFXDlg::FillEffectList(const CString& category) {
  m_EffectList.DeleteAllItems();
  const int categoryRow = FindEffectRowByName(category);
  if (categoryRow < 0 || !m_pObject) return;
  const int32_t categoryId = rfxInfo[categoryRow].id;
  for (int row = kFirstEffectRow; row < GetEffectTableSize(); ++row) {
    if (rfxInfo[row].parentId != categoryId) continue;
    const int item = m_EffectList.InsertItem(m_EffectList.GetItemCount(), EffectRowName(row).c_str());
    // The table row is kept with the item, and clicks and FindListItem get back to the effect
    // through it.
    m_EffectList.SetItemData(item, static_cast<DWORD_PTR>(row));
    const int32_t id = rfxInfo[row].id;
    if (RFXIsActive(m_pObject, id)) m_EffectList.SetCheck(item, TRUE);
    if (m_pObject->ple_ShownRubberBand == id) SelectOnly(m_EffectList, item);
  }
}

// Lists the active effects of all categories, unlike the effect list. When the object's current
// effect is among them it is chosen again through SetCurrentEffect, which also refreshes the
// slider, the number, the curve switch and the file buttons.
void CDynamicFXDlg::FillActiveList() {
  m_ActiveList.DeleteAllItems();
  if (!m_pObject) return;
  int current = -1;
  for (int row = kFirstEffectRow; row < GetEffectTableSize(); ++row) {
    const int32_t id = rfxInfo[row].id;
    if (!RFXIsActive(m_pObject, id)) continue;
    const int item = m_ActiveList.InsertItem(m_ActiveList.GetItemCount(), EffectRowName(row).c_str());
    m_ActiveList.SetItemData(item, static_cast<DWORD_PTR>(row));
    m_ActiveList.SetCheck(item, TRUE);
    if (m_pObject->ple_ShownRubberBand == id && current < 0) current = item;
  }
  if (current >= 0) {
    SelectOnly(m_ActiveList, current);
    SetCurrentEffect(m_ActiveList.GetItemText(current, 0), m_pObject->ple_ShownRubberBand);
  }
}

// Items are known by the table row they keep rather than by their text: two
// colour effects share the name "Color angle".
int CDynamicFXDlg::FindListItem(CListCtrl& list, int32_t id) const {
  const int row = FindEffectTableRow(id);
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (RowOfItem(list, i) == row) return i;
  return -1;
}

void CDynamicFXDlg::SelectOnly(CListCtrl& list, int item) {
  // Item -1 addresses every item at once, so the old selection goes before the new one is set;
  // calling with -1 leaves nothing selected.
  list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (item >= 0) list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDynamicFXDlg::ShowCurveSwitch(int32_t id) {
  // The lookup must not create a curve here; without one the check box stays as it is.
  RubberBand* band = m_pObject && id >= 0 ? FindRubberBand(m_pObject, id, false) : nullptr;
  if (band) m_CurveSwitch.SetCheck((band->rb_Flags & RB_KEEP_RELATIVE) ? BST_CHECKED : BST_UNCHECKED);
}

void CDynamicFXDlg::SetCurrentEffect(const CString&, int32_t id) {
  if (!m_pObject) return;
  // The id is stored first because the value display and the file buttons read it back from the
  // object. An id of -1 means no current effect.
  m_pObject->ple_ShownRubberBand = id;
  ShowCurveSwitch(id);
  ChangedAndRedraw();
  ShowValueAtCursor();
  UpdateFileButtons();
}

void CDynamicFXDlg::ChangedAndRedraw() {
  if (m_pObject) m_pObject->ple_Flags |= PLE_CHANGED;
  if (m_pMovie) views::RedrawVisibleTracks(m_pMovie);
}

// The movie's start marker is the edit cursor; without a movie or marker, position 0 is used.
int32_t CDynamicFXDlg::CursorPosition() const {
  MarkerListEntry* marker = m_pMovie ? FindCursorEntry(m_pMovie, MARKER_START, nullptr) : nullptr;
  return marker ? marker->mle_StartSample : 0;
}

void CDynamicFXDlg::ShowValueAtCursor() {
  if (!m_Slider.m_hWnd) return;
  const int32_t id = m_pObject ? m_pObject->ple_ShownRubberBand : -1;
  if (id == -1) {
    m_Slider.SetPos(0);
  } else {
    // The curve's value is mirrored into a slider position: 32767 gives 0 and -32768 gives 65535.
    m_Slider.SetPos(32767 - GetRubberBandValueAt(m_pObject, CursorPosition(), id));
  }
  ShowValueText();
}

void CDynamicFXDlg::ShowValueText() {
  // The template may lack the number field, in which case its window handle is null.
  if (!m_Value.m_hWnd) return;
  char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(32767 - m_Slider.GetPos()));
  m_Value.SetWindowText(text);
}

// Picks the point that WriteSliderValue will change and hands it over by its RP_SELECTED flag. All
// other points are deselected first; with the cursor outside the object none stays selected and
// later writes do nothing.
void CDynamicFXDlg::PrepareEditPoint() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  const int32_t id = m_pObject->ple_ShownRubberBand;
  const int32_t cursor = CursorPosition();
  DeselectPoints(m_pObject);
  if (cursor < m_pObject->ple_StartZeit || cursor > m_pObject->ple_EndZeit) return;
  const int32_t source = ArrangementToSourcePos(m_pObject, cursor);
  // Two scales meet here: the search wants the position as the curve stores it, while
  // AddRubberPoint takes the source position.
  RubberPoint* point = FindPointNear(m_pObject, id, RubberSourceToStored(m_pObject, source), kEditPointDistance);
  // A new point takes the slider's position from before the click, as OnLButtonDown calls Press
  // ahead of the control's own handling.
  if (!point) point = AddRubberPoint(m_pObject, id, source, 32767 - m_Slider.GetPos(), 0, true);
  if (point) point->rp_Flags |= RP_SELECTED;
}

void CDynamicFXDlg::WriteSliderValue() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  RubberPoint* point = GetFirstSelectedPoint(m_pObject, m_pObject->ple_ShownRubberBand);
  if (!point) return;
  // AddToPointValue takes a difference: a point at 1000 with the slider at 30767 (value 2000) gets
  // +1000.
  AddToPointValue(m_pObject, point, (32767 - m_Slider.GetPos()) - point->rp_Value);
  ChangedAndRedraw();
}

void CDynamicFXDlg::LayOutRecording() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1 || m_Times.empty()) return;
  LayOutCurveRecording(m_pObject, m_pObject->ple_ShownRubberBand, m_Times, m_Positions);
}

void CDynamicFXDlg::SetMode(int record) {
  m_nRecordMode = record ? 1 : 0;
  if (!record) {
    SendMouseMode(kIntelligentMouseMode);
  } else if (CurrentMouseMode != EditModeFromCommand(static_cast<int32_t>(kCutMouseMode))) {
    SendMouseMode(kCutMouseMode);
  }
}

// Turns the effect on and makes it the current one in both lists. The object changes first, then
// the undo step and the send flags follow from the new state.
void CDynamicFXDlg::SwitchOn(const CString& name, int32_t id) {
  RFXSetActive(m_pObject, id);
  CreateUndoProjekt(m_pMovie);
  UpdateAuxSendFlags(m_pMovie);
  // An effect that is listed already is not added twice. A new item needs its table row as data,
  // or later searches would not find it.
  int active = FindListItem(m_ActiveList, id);
  if (active < 0) {
    active = m_ActiveList.InsertItem(m_ActiveList.GetItemCount(), name);
    m_ActiveList.SetItemData(active, static_cast<DWORD_PTR>(FindEffectTableRow(id)));
  }
  m_ActiveList.SetCheck(active, TRUE);
  SelectOnly(m_ActiveList, active);
  // The effect may belong to a category that is not on display; the search then gives -1 and the
  // effect list shows no selection.
  SelectOnly(m_EffectList, FindListItem(m_EffectList, id));
  SetCurrentEffect(name, id);
}

// Turns the effect off and leaves the object without a current effect, so the slider and the curve
// buttons have nothing to work on until another is chosen.
void CDynamicFXDlg::SwitchOff(int32_t id) {
  RFXSetPassive(m_pObject, id);
  CreateUndoProjekt(m_pMovie);
  UpdateAuxSendFlags(m_pMovie);
  const int active = FindListItem(m_ActiveList, id);
  if (active >= 0) m_ActiveList.DeleteItem(active);
  SelectOnly(m_ActiveList, -1);
  SelectOnly(m_EffectList, -1);
  SetCurrentEffect("", -1);
}

// Resolves a click to item, effect id and name. On -1 the id and name are left unset, so callers
// must stop there.
int CDynamicFXDlg::ClickedEffect(CListCtrl& list, NMHDR* hdr, UINT* flags, int32_t* id, CString* name) {
  if (!m_pObject) return -1;
  const int item = HitItem(list, reinterpret_cast<NMLISTVIEW*>(hdr)->ptAction, flags);
  if (item < 0) {
    // A click beside the items: nothing selected, no current effect.
    SelectOnly(m_EffectList, -1);
    SelectOnly(m_ActiveList, -1);
    SetCurrentEffect("", -1);
    return -1;
  }
  *id = rfxInfo[RowOfItem(list, item)].id;
  *name = list.GetItemText(item, 0);
  return item;
}

// A double click's second press turned the box back; the first press's work stands.
void CDynamicFXDlg::TurnMarkAgain(CListCtrl& list, NMHDR* hdr) {
  UINT flags = 0;
  const int item = HitItem(list, reinterpret_cast<NMLISTVIEW*>(hdr)->ptAction, &flags);
  // For an unchecked item the first press checks it, the second unchecks it and this checks it
  // again. Hits beside the box changed no mark and need no correction.
  if (item >= 0 && (flags & LVHT_ONITEMSTATEICON)) list.SetCheck(item, !list.GetCheck(item));
}

void CDynamicFXDlg::OnEffectListClick(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  UINT flags = 0;
  int32_t id = -1;
  CString name;
  const int item = ClickedEffect(m_EffectList, hdr, &flags, &id, &name);
  if (item < 0) return;
  if (flags & LVHT_ONITEMSTATEICON) {
    // The list has turned the mark already.
    const bool wasChecked = !m_EffectList.GetCheck(item);
    if (wasChecked) {
      SwitchOff(id);
    } else if (RFXIsActive(m_pObject, id)) {
      TraceLog("strange1\n");
    } else {
      SwitchOn(name, id);
    }
  } else {
    // A click on the text of an inactive effect switches it on as well as choosing it. The list
    // does not turn the mark for such a click, so it is set here.
    if (!m_EffectList.GetCheck(item)) {
      if (RFXIsActive(m_pObject, id)) {
        TraceLog("strange2\n");
      } else {
        m_EffectList.SetCheck(item, TRUE);
        SwitchOn(name, id);
      }
    }
    CreateUndoProjekt(m_pMovie);
    SelectOnly(m_EffectList, item);
    const int active = FindListItem(m_ActiveList, id);
    SelectOnly(m_ActiveList, active);
    SetCurrentEffect(name, id);
  }
  ShowCurveSwitch(id);
}

void CDynamicFXDlg::OnEffectListDoubleClick(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  TurnMarkAgain(m_EffectList, hdr);
}

void CDynamicFXDlg::OnActiveListClick(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  UINT flags = 0;
  int32_t id = -1;
  CString name;
  const int item = ClickedEffect(m_ActiveList, hdr, &flags, &id, &name);
  if (item < 0) return;
  if (flags & LVHT_ONITEMSTATEICON) {
    // Every effect in this list is active, so a click on its box can only switch it off. The
    // effect list's mark is cleared too, provided its category is on display.
    const int listed = FindListItem(m_EffectList, id);
    if (listed >= 0) m_EffectList.SetCheck(listed, FALSE);
    // This removes the clicked item, so from here on only the id may be used, not the item index.
    SwitchOff(id);
    CreateUndoProjekt(m_pMovie);
  } else {
    SelectOnly(m_EffectList, FindListItem(m_EffectList, id));
    SetCurrentEffect(name, id);
  }
  ShowCurveSwitch(id);
}

void CDynamicFXDlg::OnActiveListDoubleClick(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  TurnMarkAgain(m_ActiveList, hdr);
}

void CDynamicFXDlg::OnTreeSelChanged(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  ShowTreeItem(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem);
}

void CDynamicFXDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  // The cursor or the curve may have changed while another window was active, so the slider is
  // read anew.
  if (nState != WA_INACTIVE) ShowValueAtCursor();
}

BOOL CDynamicFXDlg::PreTranslateMessage(MSG* pMsg) {
  // The space key plays and stops the movie wherever the focus is.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    // Returning TRUE eats the key, so space neither presses a focused button nor reaches the
    // number field.
    if (m_pMovie) TogglePlayback(m_pMovie);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CDynamicFXDlg::TakeTypedValue() {
  if (!m_Value.m_hWnd) return;
  CString text;
  m_Value.GetWindowText(text);
  // Text without a leading number reads as 0, and anything after the digits is ignored.
  const long typed = std::strtol(static_cast<const char*>(text), nullptr, 10);
  // An unchanged number stops here; otherwise merely leaving the field would add a point and an
  // undo step.
  if (typed == 32767 - m_Slider.GetPos()) return;
  if (typed < -32768 || typed > 32767) {
    // The old number is put back before the message box takes the focus. The field's EN_KILLFOCUS
    // calls this method again, which then finds nothing changed and returns.
    ShowValueText();
    ::MessageBox(m_hWnd, LoadText(3605, "Please enter a value from -32768 to 32767.").c_str(),
                 LoadText(2533, "Dynamic Effects Editor").c_str(), MB_OK);
    return;
  }
  // Plays a whole slider gesture: Press selects the point, the position is set (typed 100 gives
  // 32667), and Release writes it and makes the undo step. The point must be ready before the
  // position changes.
  m_Slider.Press(false, CPoint(0, 0));
  m_Slider.SetPos(static_cast<int>(32767 - typed));
  m_Slider.Release();
  ShowValueText();
}

// The base class is not called, so Enter outside the number field does nothing instead of ending
// the dialog.
void CDynamicFXDlg::OnOK() {
  if (m_Value.m_hWnd && ::GetFocus() == m_Value.m_hWnd) TakeTypedValue();
}

// Likewise Escape does not close the dialog; in the number field it only brings back the slider's
// value.
void CDynamicFXDlg::OnCancel() {
  if (m_Value.m_hWnd && ::GetFocus() == m_Value.m_hWnd) ShowValueText();
}

// Leaving the field counts as Enter.
void CDynamicFXDlg::OnValueKillFocus() { TakeTypedValue(); }

void CDynamicFXDlg::OnResetCurve() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  ResetRubberBand(m_pObject, m_pObject->ple_ShownRubberBand);
  ChangedAndRedraw();
  // The curve under the cursor has changed, so the slider and the number are fetched from it
  // again.
  ShowValueAtCursor();
  CreateUndoProjekt(m_pMovie);
}

void CDynamicFXDlg::OnInvertCurve() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  InvertRubberBand(m_pObject, m_pObject->ple_ShownRubberBand);
  ChangedAndRedraw();
  ShowValueAtCursor();
  CreateUndoProjekt(m_pMovie);
}

void CDynamicFXDlg::OnCurvePattern() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  CreateEnvelopePattern(m_pMovie, m_pObject);
  CreateUndoProjekt(m_pMovie);
}

void CDynamicFXDlg::OnSaveCurve() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  char path[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  // Proposes the object's name as the file name; the folder is remembered only after the file
  // dialog was confirmed.
  std::snprintf(name, sizeof name, "%s.MOK", m_pObject->ple_Name);
  GetProgramFolder(kCurveFolderKind, m_pMovie, folder, sizeof folder, 0);
  if (ShowFileDialog(path, 3607, folder, name, 3645, kFileDialogForceSave | OFN_OVERWRITEPROMPT) != 1) return;
  SetProgramFolderPath(kCurveFolderKind, m_pMovie, folder, nullptr);
  SaveCurveFile(m_pObject, m_pObject->ple_ShownRubberBand, path);
}

void CDynamicFXDlg::OnLoadCurve() {
  if (!m_pObject) return;
  char path[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  GetProgramFolder(kCurveFolderKind, m_pMovie, folder, sizeof folder, 0);
  if (ShowFileDialog(path, 3646, folder, nullptr, 3645, kFileDialogForceOpen | OFN_FILEMUSTEXIST) != 1) return;
  SetProgramFolderPath(kCurveFolderKind, m_pMovie, folder, nullptr);
  if (m_pObject->ple_ShownRubberBand == -1) return;
  // The curve's switch is taken from the check box, not from the flags stored in the file.
  LoadCurveFile(m_pObject, m_pObject->ple_ShownRubberBand, m_CurveSwitch.GetCheck() == BST_CHECKED, path);
  // The lists are rebuilt and, if the effect is active, FillActiveList selects it again and
  // updates the controls.
  FillTree();
  FillActiveList();
  ShowValueAtCursor();
  views::RedrawProjektViews(m_pMovie, 1);
}

void CDynamicFXDlg::OnCurveSwitch() {
  if (!m_pObject || m_pObject->ple_ShownRubberBand == -1) return;
  const int32_t id = m_pObject->ple_ShownRubberBand;
  if (!RFXIsActive(m_pObject, id)) return;
  RubberBand* band = FindRubberBand(m_pObject, id, false);
  if (!band) return;
  // The switch is written straight into the curve's flag, the same bit that SaveCurveFile stores.
  if (m_CurveSwitch.GetCheck() == BST_CHECKED)
    band->rb_Flags |= RB_KEEP_RELATIVE;
  else
    band->rb_Flags &= ~RB_KEEP_RELATIVE;
}

void CDynamicFXDlg::OnDirect() { SetMode(0); }

void CDynamicFXDlg::OnRecordMode() {
  // A click that arrives while the window is hidden must not change the main window's mouse mode.
  if (IsWindowVisible()) SetMode(1);
}

// A modeless dialog is ended with DestroyWindow, not EndDialog. That call leads to PostNcDestroy,
// which deletes the object, so nothing may touch a member after it.
void CDynamicFXDlg::OnClose() {
  if (m_pMovie) IncProjektChangeCount(m_pMovie);
  if (IsWindowVisible()) SendMouseMode(kIntelligentMouseMode);
  DestroyWindow();
}

void CDynamicFXDlg::OnCloseCommand() { OnClose(); }

// The dialog must have been made with new. The global pointer is cleared first, so no one finds
// the deleted dialog through it.
void CDynamicFXDlg::PostNcDestroy() {
  if (g_dialog == this) g_dialog = nullptr;
  delete this;
}

// ---------------------------------------------------------------- entries

void OpenDynamicFXDialog(PlayListEntry* object) {
  ProjektInfo* movie = shell::GetActiveProjekt();
  CWnd* main = AfxGetMainWnd();
  if (!movie || !object || !main || !main->m_hWnd) return;
  // The old dialog goes before the kind is tested, so opening for a MIDI object closes the editor
  // and shows nothing. Closing works by SendMessage and is complete when it returns.
  if (g_dialog) CloseDynamicFXDialog();
  if (KindOf(object) & kMidiKind) return;
  auto* dialog = new CDynamicFXDlg(main);
  g_dialog = dialog;
  // Movie and object must be set before Create, as OnInitDialog uses them. The dialog keeps plain
  // pointers and owns neither.
  dialog->m_pMovie = movie;
  dialog->m_pObject = object;
  dialog->m_nTarget = 1;
  if (!dialog->Create(CDynamicFXDlg::IDD, main)) {
    if (g_dialog == dialog) g_dialog = nullptr;
    delete dialog;
    return;
  }
  object->ple_StateFlags |= kObjectShownMark;
  std::string line = LoadText(1960, "Object: %s");
  char text[160];
  std::snprintf(text, sizeof text, line.c_str(), object->ple_Name);
  dialog->m_ObjectLine.SetWindowText(text);
  // The check boxes have to exist before the lists are filled, since filling sets the marks.
  dialog->m_EffectList.SetExtendedStyle(dialog->m_EffectList.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  dialog->m_ActiveList.SetExtendedStyle(dialog->m_ActiveList.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  dialog->FillTree();
  dialog->FillActiveList();
  dialog->m_Slider.SetRange(0, kSliderRange, TRUE);
  // FillActiveList may have set the slider already, but in the control's default range; with the
  // full range in place the position is set again.
  dialog->ShowValueAtCursor();
  RECT own{}, frame{};
  dialog->GetWindowRect(&own);
  main->GetWindowRect(&frame);
  // Sits at the top of the screen, flush with the main window's right edge: an edge at 1920 and a
  // width of 400 give x = 1520. It is shown without taking the activation.
  dialog->SetWindowPos(nullptr, frame.right - (own.right - own.left), 0, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CloseDynamicFXDialog() {
  CDynamicFXDlg* dialog = g_dialog;
  if (!dialog) return;
  // The mark is cleared while the dialog still holds the object; the message that follows deletes
  // the dialog, so it must not be used afterwards.
  if (dialog->m_pObject) dialog->m_pObject->ple_StateFlags &= ~kObjectShownMark;
  if (dialog->m_hWnd) dialog->SendMessage(WM_CLOSE, 0, 0);
}

// A null movie or object matches any, so two nulls close whatever is open. Since the dialog holds
// bare pointers, it has to be closed before its movie or object is freed.
void CloseDynamicFXDialogFor(ProjektInfo* movie, PlayListEntry* object) {
  CDynamicFXDlg* dialog = g_dialog;
  if (!dialog) return;
  if (movie && dialog->m_pMovie != movie) return;
  if (object && dialog->m_pObject != object) return;
  CloseDynamicFXDialog();
}

// Never opens the editor by itself: it only moves an open one to another object, by closing it and
// making a new one.
void DynamicFXDialogFollowObject(PlayListEntry* object) {
  if (g_dialog && object && g_dialog->m_pObject != object) OpenDynamicFXDialog(object);
}

void SetDynamicFXRecordMode(bool record) {
  CDynamicFXDlg* dialog = g_dialog;
  if (dialog && dialog->m_hWnd && dialog->IsWindowVisible()) {
    // Setting the radio buttons from code sends no click, so the mode is set separately.
    dialog->CheckRadioButton(CDynamicFXDlg::kRecord, CDynamicFXDlg::kDirect,
                             record ? CDynamicFXDlg::kRecord : CDynamicFXDlg::kDirect);
    dialog->SetMode(record ? 1 : 0);
  } else if (dialog) {
    // A hidden dialog falls back to direct mode whatever was asked, without a command to the main
    // window.
    dialog->m_nRecordMode = 0;
  }
}

// A target of 0 accepts any dialog that has no object; other targets must match its own.
bool IsDynamicFXDialogWithoutObject(int target) {
  CDynamicFXDlg* dialog = g_dialog;
  return dialog && !dialog->m_pObject && (target == 0 || dialog->m_nTarget == target);
}

bool CanRunDynamicFxCommand(unsigned int id, ProjektInfo*) { return id == 33438 || id == 34313; }

bool RunDynamicFxCommand(unsigned int id, ProjektInfo* movie, intptr_t) {
  if (!CanRunDynamicFxCommand(id, movie)) return false;
  // Without a movie given, the active one is used; its first selected object gets the editor, and
  // with none selected the command counts as not run.
  ProjektInfo* active = movie ? movie : shell::GetActiveProjekt();
  PlayListEntry* object = active ? GetFirstSelectedObject(active, nullptr) : nullptr;
  if (!object) return false;
  OpenDynamicFXDialog(object);
  return true;
}

// Registers the close and follow functions with the video engine's service table, so that code
// using the table reaches the dialog without depending on its class.
void InstallDynamicFxServices() {
  VideoEngineServiceSlot().Update([](VideoEngineServices& s) {
    s.closeDynamicEffectsDialog = &CloseDynamicFXDialogFor;
    s.showObjectInDynamicEffectsDialog = &DynamicFXDialogFollowObject;
  });
}
