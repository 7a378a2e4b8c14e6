/*
 * Lets the user set the duration of a picture or of a transition, as a time code or with a slider.
 * The edit field holds the value that counts; the slider is a second view of it through a scale of
 * three straight segments. Each control updates the other, and m_bUpdating stops the echo. OK
 * applies the value to one object and Apply to all hands it to the edits for all objects; both
 * then leave through CloseObjectLengthDialog, as Cancel does.
 */
#include "arranger/dialogs/ObjectLengthDialog.h"

#include <algorithm>
#include <vector>

#include "arranger/storyboard/StoryboardEdit.h"
#include "arranger/view/DrawModeTable.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Controls.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionInfo.h"

namespace object_length_impl {

constexpr const char* kSkinFile = "CObjectLengthDlg.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int32_t kTitleTransition = 2726;  // "SET TRANSTION DURATION"
constexpr uint32_t kTemporaryMark = 0x80000000u;
constexpr int32_t kLongest = 20;  // seconds the dialog starts with at most

bool IsPicture(const PlayListEntry* object) {
  return object && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_PICTURE);
}

bool IsTransition(const PlayListEntry* object) { return object && (object->ple_Flags2 & PLE2_TRANSITION); }

// Without a project or a valid rate the dialog still needs a scale, so 48000 is assumed.
int32_t RateOf(const ProjektInfo* projekt) {
  return projekt && projekt->pi_Periods > 0 ? projekt->pi_Periods : 48000;
}


}  // namespace object_length_impl

using namespace object_length_impl;

// ---------------------------------------------------------------- the edits

PlayListEntry* GetFollowingTransition(PlayListEntry* object) {
  if (!object) return nullptr;
  PlayListEntry* next = NextObject(object);
  return IsTransition(next) ? next : nullptr;
}

int32_t SetObjectLengthForAllObjects(ProjektInfo* projekt, int32_t length) {
  return SetAllObjectsLength(projekt, length) ? 1 : 0;
}

// ---------------------------------------------------------------- the dialog

IMPLEMENT_DYNAMIC(CObjectLengthDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CObjectLengthDlg, CJXPirv_BeautyDialog)
ON_EN_KILLFOCUS(CObjectLengthDlg::kEditId, OnEditChanged)
ON_EN_CHANGE(CObjectLengthDlg::kEditId, OnEditChanged)
ON_MESSAGE(WM_HSCROLL, OnSliderScroll)
ON_MESSAGE(WM_VSCROLL, OnSliderScroll)
ON_BN_CLICKED(CObjectLengthDlg::kApplyToAllId, OnApplyToAll)
END_MESSAGE_MAP()

CObjectLengthDlg::CObjectLengthDlg(ProjektInfo* projekt, PlayListEntry* object, int32_t mode, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_Mode(mode), m_pObject(object), m_pProjekt(projekt) {
  m_Rate = RateOf(projekt);
  if (projekt) m_TimeInfo = GetProjektTimeInfo(projekt);
}

CObjectLengthDlg::~CObjectLengthDlg() = default;

// The flag must be set before the base class runs the dialog, because closing chooses between
// EndDialog and DestroyWindow by it.
INT_PTR CObjectLengthDlg::DoModal() {
  m_bModal = true;
  return CJXPirv_BeautyDialog::DoModal();
}

BOOL CObjectLengthDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  int32_t length = m_pObject ? m_pObject->ple_EndZeit - m_pObject->ple_StartZeit : 0;
  char title[260] = {};
  const bool transitionTitle = m_Mode == kTransitionLength && LoadString(nullptr, kTitleTransition, title, sizeof(title)) > 0;
  if (m_Mode == kTransitionLength) length = m_pObject ? GetObjectTransitionLength(m_pProjekt, m_pObject) : 0;
  // Lengths are in samples: at a rate of 48000 a longer object starts the dialog with 960000, that
  // is 20 seconds.
  length = std::min(length, kLongest * m_Rate);
  m_Edit.SubclassDlgItem(kEditId, this);
  // Filling the edit can raise a change notification, which would reach OnEditChanged before the
  // slider has its scale.
  m_bUpdating = true;
  m_Edit.Init(&m_TimeInfo, length, SMPTE_SHORT_FORM | SMPTE_NO_UNIT, nullptr);
  m_bUpdating = false;
  AddControlEntry("IDC_EDIT_OBJECT_LENGTH", kEditId, &m_Edit, nullptr);
  AddControlEntry("IDC_SLIDER_LENGTH", kSliderId, &m_Slider, nullptr);
  AddControlEntry("IDC_STATIC_UNIT", 4308, nullptr, nullptr);
  AddControlEntry("IDC_APPLY_TO_ALL", kApplyToAllId, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  const bool skinned = LoadDialogSkin(kSkinFile, false, kSkinFolder);
  // The skin brings the photo title; a transition's replaces it.
  if (transitionTitle) {
    SetWindowText(title);
    SetDlgItemText(5831, title);
  }
  // If the skin or the caption font is not available, the scale stays all zero, and
  // UpdateSliderFromEdit returns early because of that. The edit works alone then.
  if (skinned && ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) InitLengthSlider(length);
  CenterWindow();
  return TRUE;
}

int32_t CObjectLengthDlg::MinimumLength() const { return static_cast<int32_t>(m_Rate * 0.04); }

void CObjectLengthDlg::InitLengthSlider(int32_t length) {
  // The corner points are positions 0, 100, 800 and 1000 for 0, 1, 60 and 3600 seconds. The last
  // length fits 32 bits up to a rate of 596523.
  m_Positions[0] = 0;
  m_Positions[1] = kSliderMaximum / 10;
  m_Positions[2] = kSliderMaximum - kSliderMaximum / 5;
  m_Positions[3] = kSliderMaximum;
  m_Lengths[0] = 0;
  m_Lengths[1] = m_Rate;
  m_Lengths[2] = 60 * m_Rate;
  m_Lengths[3] = 3600 * m_Rate;
  if (!m_Slider.GetSafeHwnd()) return;
  m_Slider.SetRange(0, kSliderMaximum, 0);
  const int32_t position = PositionOfLength(length);
  if (position >= 0) m_Slider.SetValueEx(position, false, true);
  UpdateSliderFromEdit();
}

int32_t CObjectLengthDlg::PositionOfLength(int32_t length) const {
  int32_t result = -1;
  for (int i = 0; i < 3; ++i) {
    // Skips segments without extent; before InitLengthSlider has run that is all of them, and the
    // result is -1.
    if (m_Positions[i + 1] <= m_Positions[i]) continue;
    if (m_Lengths[i] <= length && length <= m_Lengths[i + 1]) {
      const double span = static_cast<double>(m_Lengths[i + 1]) - m_Lengths[i];
      result = m_Positions[i] +
               static_cast<int32_t>((m_Positions[i + 1] - m_Positions[i]) * ((length - m_Lengths[i]) / span));
    }
  }
  return result;
}

int32_t CObjectLengthDlg::LengthOfPosition(int32_t position) const {
  int32_t result = -1;
  for (int i = 0; i < 3; ++i) {
    if (m_Positions[i + 1] <= m_Positions[i]) continue;
    if (m_Positions[i] <= position && position <= m_Positions[i + 1]) {
      const double span = static_cast<double>(m_Positions[i + 1]) - m_Positions[i];
      result = m_Lengths[i] +
               static_cast<int32_t>((static_cast<double>(m_Lengths[i + 1]) - m_Lengths[i]) * ((position - m_Positions[i]) / span));
    }
  }
  // The far left would mean a length of 0, so it is raised to the minimum, 1920 samples at a rate
  // of 48000.
  return result < 0 ? -1 : std::max(result, MinimumLength());
}

void CObjectLengthDlg::UpdateSliderFromEdit() {
  if (m_bUpdating || !m_Slider.GetSafeHwnd() || m_Positions[3] <= 0) return;
  int64_t value = m_Edit.ParseValue();
  // Text that gives a value outside the scale leaves the slider where it is.
  if (value < 0 || value > m_Lengths[3]) return;
  bool raised = false;
  if (value <= MinimumLength()) {
    // The edit is rewritten just when the value was really below the minimum: 500 becomes 1920,
    // while 1920 itself leaves the text alone.
    raised = value < MinimumLength();
    value = MinimumLength();
  }
  m_bUpdating = true;
  m_Slider.SetValueEx(PositionOfLength(static_cast<int32_t>(value)), false, true);
  m_bUpdating = false;
  if (raised) {
    m_bUpdating = true;
    m_Edit.SetValue(value);
    m_bUpdating = false;
  }
}

void CObjectLengthDlg::UpdateEditFromSlider() {
  const int32_t length = LengthOfPosition(m_Slider.GetValue());
  if (length < 0) return;
  // Without the guard, the edit's change notification would move the slider again while the user
  // drags it.
  m_bUpdating = true;
  m_Edit.SetValue(static_cast<int64_t>(length));
  m_bUpdating = false;
}

void CObjectLengthDlg::OnEditChanged() { UpdateSliderFromEdit(); }

LRESULT CObjectLengthDlg::OnSliderScroll(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  // The dialog receives scroll messages from other controls too, so the sender is compared with
  // the slider.
  if (m_Slider.GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_Slider.GetSafeHwnd() && !m_bUpdating)
    UpdateEditFromSlider();
  return result;
}

void CObjectLengthDlg::OnOK() {
  if (!m_pProjekt) return;
  const int32_t length = static_cast<int32_t>(m_Edit.ParseValue());
  if (m_Mode == kTransitionLength)
    SetObjectTransitionLength(m_pProjekt, m_pObject, length, true);
  else
    SetObjectLength(m_pProjekt, m_pObject, length, true, false);
  // The undo step must follow the edit, so that it holds the new length.
  CreateUndoProjekt(m_pProjekt);
  CloseObjectLengthDialog(1);
}

void CObjectLengthDlg::OnApplyToAll() {
  if (!m_pProjekt) return;
  const int32_t length = static_cast<int32_t>(m_Edit.ParseValue());
  if (m_Mode == kTransitionLength)
    SetTransitionLengthForAllObjects(m_pProjekt, length);
  else
    SetObjectLengthForAllObjects(m_pProjekt, length);
  CloseObjectLengthDialog(1);
}

void CObjectLengthDlg::OnCancel() { CloseObjectLengthDialog(2); }

void CObjectLengthDlg::CloseObjectLengthDialog(int result) {
  // Each way out of the dialog passes here, so the mark does not stay on the object after OK,
  // Apply to all or Cancel.
  if (m_pObject) m_pObject->ple_StateFlags &= ~kTemporaryMark;
  if (m_bModal) {
    EndDialog(result == 1 ? IDOK : IDCANCEL);
  } else {
    DestroyWindow();
  }
}

bool ShowObjectLengthDialog(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object || !IsPicture(object)) return false;
  CObjectLengthDlg dialog(projekt, object, CObjectLengthDlg::kObjectLength, nullptr);
  dialog.DoModal();
  // True means that the dialog was shown, not that a length was changed; Cancel gives true as
  // well.
  return true;
}

bool ShowTransitionLengthDialog(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return false;
  CObjectLengthDlg dialog(projekt, object, CObjectLengthDlg::kTransitionLength, nullptr);
  dialog.DoModal();
  return true;
}
