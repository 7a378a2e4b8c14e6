/*
 * Reads one section of a style INI file, borrows the eight bitmaps it names from the shared bitmap
 * list, and creates or skins statics and level meters. LoadBitmaps comes first, because it stores
 * the parent, the flags and the INI location that the later steps rely on. Both Create methods run
 * one shared template function: it copies a start record, lets the virtual fill hook and then the
 * INI placement change it, and has the control apply the result. The borrowed bitmaps go back
 * through ReleaseBitmaps, which the destructor and each new load call.
 */
#include "gui/controls/factory/CJX_CreateCtrlBase.h"

#include "core/text/IniFileReader.h"
#include "gui/controls/dib/CJX_DIBList.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

#include <cstdio>

// The order must match the Bitmap enum, since LoadBitmaps uses one index for the key, the default
// name and the bitmap slot.
const char* const CJX_CreateCtrlBase::kBitmapKeys[kBitmapCount] = {
    "bitmap_default",        "bitmap_pressed",        "bitmap_disabled",        "bitmap_highlighted",
    "bitmap_dialog_default", "bitmap_dialog_pressed", "bitmap_dialog_disabled", "bitmap_dialog_highlighted"};

namespace create_ctrl_impl {

// Both limits count a terminator, so names and folders are cut to 259 characters and sections to
// 511.
constexpr size_t kMaxValue = 260;
constexpr size_t kMaxSection = 512;

const char* Text(const char* s) { return s ? s : ""; }

// Which default name decides whether a bitmap is missing: the control state
// bitmaps after the default one answer to their dialog counterparts.
int MissingCheckIndex(int index) {
  // A pressed bitmap (1) that cannot be loaded is an error only when the default name of the
  // dialog's pressed bitmap (5) is not empty, whatever its own default says.
  switch (index) {
    case CJX_CreateCtrlBase::kPressed:
      return CJX_CreateCtrlBase::kDialogPressed;
    case CJX_CreateCtrlBase::kDisabled:
      return CJX_CreateCtrlBase::kDialogDisabled;
    case CJX_CreateCtrlBase::kHighlighted:
      return CJX_CreateCtrlBase::kDialogHighlighted;
    default:
      return index;
  }
}

}  // namespace create_ctrl_impl

CJX_CreateCtrlBase::CJX_CreateCtrlBase() = default;

CJX_CreateCtrlBase::~CJX_CreateCtrlBase() {
  // The reader is unhooked before it is deleted, so that the identification does not keep a
  // pointer to a dead object.
  ReleaseBitmaps();
  SetIniReader(nullptr);
  delete m_pReader;
}

// CreateWithTemplate does not look at the hooks' answer: for a style number nobody serves, the
// control is still made from the start record as it stands.
int CJX_CreateCtrlBase::FillDialogRecord(int, CJXDialogSkinInfo*) { return 0; }
int CJX_CreateCtrlBase::FillColorFrameRecord(int, CJXColorFrameTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillStaticRecord(int, CJXStaticTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillButtonRecord(int, CJXUniButtonTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillFaderRecord(int, CJXFaderTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillEditRecord(int, CJXEditTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillComboBoxRecord(int, CJXComboBoxTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillPeakMeterRecord(int, CJXPeakMeterTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillKnobRecord(int, CJXKnobTemplate*) { return 0; }
int CJX_CreateCtrlBase::FillOtherRecord(int, void*) { return 0; }
int CJX_CreateCtrlBase::FillSpinRecord(int, CJXSpinButtonTemplate*) { return 0; }

std::string CJX_CreateCtrlBase::FormatSectionName(const char* name) {
  // A format without arguments: only "%%" changes. Any other conversion is
  // kept as written, since there is nothing to put in its place.
  std::string out;
  // "50%%" becomes "50%", while "%s" passes through unchanged.
  for (const char* p = create_ctrl_impl::Text(name); *p && out.size() < create_ctrl_impl::kMaxSection - 1; ++p) {
    out.push_back(*p);
    if (p[0] == '%' && p[1] == '%') ++p;
  }
  return out;
}

std::string CJX_CreateCtrlBase::JoinPath(const char* first, const char* second) {
  // No separator is put between the parts, so a folder has to end with its own. Null counts as
  // empty text.
  return std::string(create_ctrl_impl::Text(first)) + create_ctrl_impl::Text(second);
}

void CJX_CreateCtrlBase::ReleaseBitmaps() {
  CJX_DIBList* list = GetGuiUtils()->GetDIBList();
  for (int i = 0; i < kBitmapCount; ++i) {
    // Empty slots are skipped and released ones are set to null, so a second call does nothing.
    if (!m_pCached[i]) continue;
    // The member shows the cached pixels; it lets go of them first.
    m_Bitmaps[i].Free();
    if (list) list->ReleaseDIB(&m_pCached[i]);
    m_pCached[i] = nullptr;
  }
}

bool CJX_CreateCtrlBase::LoadBitmaps(const char* section, CWnd* parent, DWORD flags, const char* fallbackSection,
                                     const char* iniFile, const char* folder,
                                     const char* const defaults[kBitmapCount]) {
  using namespace create_ctrl_impl;
  // Without a parent nothing has changed yet: the bitmaps and settings of an earlier load stay.
  if (!parent) return false;
  m_pParent = parent;
  m_dwFlags = flags;

  const std::string skinFolder = Text(folder);
  // An empty INI name gives an empty path even when there is a folder, and then no reader is
  // loaded.
  const std::string path = *Text(iniFile) ? JoinPath(skinFolder.c_str(), iniFile) : std::string();
  SetIniLocation(path.c_str(), FormatSectionName(section).c_str());

  if (!(flags & kProfileReads) && !path.empty()) {
    SetIniReader(nullptr);
    delete m_pReader;
    m_pReader = new CJXIniFileReader();
    // A reader whose file did not load is not hooked up, but it stays in m_pReader until the next
    // load or the destructor deletes it.
    if (m_pReader->LoadFile(path.c_str())) SetIniReader(m_pReader);
  }

  m_strSection = std::string(Text(section)).substr(0, kMaxSection - 1);
  m_strFolder = skinFolder.substr(0, kMaxValue - 1);
  // The pictures of an earlier load go back before the slots are overwritten, otherwise the list
  // would never get them back.
  ReleaseBitmaps();

  CJX_DIBList* list = GetGuiUtils()->GetDIBList();
  const char* fallback = Text(fallbackSection);
  for (int i = 0; i < kBitmapCount; ++i) {
    const char* def = defaults ? Text(defaults[i]) : "";
    std::string name;
    // Only the control state bitmaps have the fallback section.
    ReadIniString(name, def, kBitmapKeys[i], "", "", i < kDialogDefault ? fallback : "");
    if (name.size() > kMaxValue - 1) name.resize(kMaxValue - 1);
    const std::string file = JoinPath(m_strFolder.c_str(), name.c_str());
    if (list && !name.empty()) m_pCached[i] = list->GetDIB(file.c_str(), (flags & kKeepBitmaps) != 0);

    const char* checkDefault = defaults ? Text(defaults[MissingCheckIndex(i)]) : "";
    // After a failure the bitmaps fetched so far stay in m_pCached until ReleaseBitmaps runs,
    // which the next load or the destructor sees to.
    if (!m_pCached[i] && *checkDefault) {
      if (flags & kReportMissing) {
        char text[1024];
        std::snprintf(text, sizeof text, "%s%s%s%s", "Dialog bitmap missing: ", m_strFolder.c_str(), def, "!");
        ::MessageBox(parent->GetSafeHwnd(), text, nullptr, MB_OK);
      }
      return false;
    }
  }
  // The members are attached only after every required bitmap was found, so a failed load leaves
  // them without pixels. They point into the cached bitmaps and must be freed before those are
  // released.
  for (int i = 0; i < kBitmapCount; ++i) {
    if (m_pCached[i] && !m_pCached[i]->IsEmpty())
      m_Bitmaps[i].AttachBits(m_pCached[i]->GetHeader(), m_pCached[i]->GetBits(), m_pCached[i]->GetFileName());
  }
  return true;
}

bool CJX_CreateCtrlBase::ReadPlacement(const char* name, RECT* rect) {
  // Either of the two placement flags is enough. On false the caller's rectangle is untouched.
  if (!(m_dwFlags & (kReadPlacements | kReadPlacementsToo)) || !rect) return false;
  RECT read{0, 0, 0, 0};
  if (!ReadRectValue(read, "", JoinPath(name, "").c_str(), "", "", "")) return false;
  *rect = read;
  return true;
}

void CJX_CreateCtrlBase::ReadStaticPlacement(const char* name, CJXStaticTemplate* record) {
  // The move bit is set only with a rectangle that was really read; otherwise the record keeps its
  // own options.
  if (record && ReadPlacement(name, &record->rcWindow)) record->dwOptions |= JXS_OPT_MOVEWINDOW;
}

void CJX_CreateCtrlBase::ReadPeakMeterPlacement(const char* name, CJXPeakMeterTemplate* record) {
  if (record && ReadPlacement(name, &record->rcWindow)) record->dwOptions |= JXPM_OPT_MOVEWINDOW;
}

namespace create_ctrl_impl {

// The steps the static and the level meter share.
template <class Control, class Record, class Fill, class Place>
Control* CreateWithTemplate(CJX_CreateCtrlBase* factory, const char* name, Control* control, UINT id, DWORD flags,
                            DWORD options, const Record* start, Fill fill, Place place) {
  CWnd* parent = factory->GetParentWindow();
  if (!parent || (factory->GetFlags() & CJX_CreateCtrlBase::kNoControls)) return nullptr;
  if (!control) {
    // Only a new control needs a CJX_BeautyDialog as parent, because the dialog has to take it in.
    // A control passed by the caller works with any parent window.
    auto* dialog = dynamic_cast<CJX_BeautyDialog*>(parent);
    if (!dialog) return nullptr;
    control = new Control();
    // The dialog gets the control before the record is applied, so a control that fails to apply
    // it is not deleted here, although the caller receives null.
    dialog->AddCreatedControl(control);
  }
  control->SetIdentName(Text(name));
  // The order decides who wins: the start record first, then the caller's bits, then the style
  // hook, and last the placement from the INI file, which replaces a rectangle set by the hook.
  Record record = start ? *start : Record();
  record.dwOptions |= options;
  record.dwFlags |= flags;
  fill(record);
  place(record);
  // 0x02 creates in both families; without it the existing item is skinned.
  if (!(record.dwOptions & 0x2)) record.dwOptions |= 0x1;
  // A control that already has a window must not be subclassed again. Options of 0x10 thus become
  // 0x11 for a control without a window and stay 0x10 for one that has it.
  if (control->m_hWnd) record.dwOptions &= ~static_cast<DWORD>(0x1);
  return control->ApplyControlTemplate(parent, id, &record) ? control : nullptr;
}

}  // namespace create_ctrl_impl

CJX_Static* CJX_CreateCtrlBase::CreateStatic(const char* name, CJX_Static* control, UINT id, int type, DWORD flags,
                                             int, DWORD options, const CJXStaticTemplate* start) {
  return create_ctrl_impl::CreateWithTemplate(
      this, name, control, id, flags, options, start, [&](CJXStaticTemplate& r) { FillStaticRecord(type, &r); },
      [&](CJXStaticTemplate& r) { ReadStaticPlacement(name, &r); });
}

CJX_PeakMeterCtrl* CJX_CreateCtrlBase::CreatePeakMeter(const char* name, CJX_PeakMeterCtrl* control, UINT id, int type,
                                                       DWORD flags, int, DWORD options,
                                                       const CJXPeakMeterTemplate* start) {
  return create_ctrl_impl::CreateWithTemplate(
      this, name, control, id, flags, options, start, [&](CJXPeakMeterTemplate& r) { FillPeakMeterRecord(type, &r); },
      [&](CJXPeakMeterTemplate& r) { ReadPeakMeterPlacement(name, &r); });
}
