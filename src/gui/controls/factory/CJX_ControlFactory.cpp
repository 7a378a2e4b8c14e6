#include "gui/controls/factory/CJX_ControlFactory.h"

#include <cstring>
#include <strings.h>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/colortable/CJX_FarbTafelCtrl.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/datetime/CJX_DateTimeCtrl.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/controls/list/CJX_ListCtrl.h"
#include "gui/controls/listbox/CJX_ListBox.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/controls/pointfield/CJX_PointField.h"
#include "gui/controls/richedit/CJX_RichEditCtrlEx.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/spin/CJX_SpinButtonCtrl.h"
#include "gui/controls/status/CJX_StatusBarCtrl.h"
#include "gui/controls/tab/CJX_TabCtrl.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

namespace control_factory_impl {

template <class Control>
CWnd* NewObject() {
  return new Control();
}

// Edits made from a skin start as temporary fields; their template's flags
// (JXE_OPT_INIT, JXE_OPT_INITFLAGS) replace that.
CWnd* NewEdit() { return new CJX_Edit(nullptr, JXE_FLG_TEMPEDIT); }

template <class Control>
bool IsInstance(CWnd* control) {
  return dynamic_cast<Control*>(control) != nullptr;
}

// Copies a template record and points the view at its common fields (the
// edit keeps them in its set-up block). A template of another class than the
// section's type is refused.
template <class Record, bool withText>
bool CopyRecord(const ControlTemplateEntry& entry, JXCreationRecord* out) {
  const Record* source = entry.GetRecord<Record>();
  if (!source || !out) return false;
  auto record = std::make_shared<Record>(*source);
  out->options = &record->dwOptions;
  if constexpr (requires { record->setup.dwStyle; }) {
    out->style = &record->setup.dwStyle;
    out->rect = &record->setup.rcWindow;
  } else {
    out->style = &record->dwStyle;
    out->rect = &record->rcWindow;
  }
  if constexpr (withText && requires { record->szText; }) {
    out->text = record->szText;
    out->textSize = sizeof record->szText;
  }
  out->record = record;
  return true;
}

// The colour frame keeps its text as the caption.
bool CopyColorFrameRecord(const ControlTemplateEntry& entry, JXCreationRecord* out) {
  if (!CopyRecord<CJXColorFrameTemplate, false>(entry, out)) return false;
  auto* record = static_cast<CJXColorFrameTemplate*>(out->record.get());
  out->text = record->szCaption;
  out->textSize = sizeof record->szCaption;
  return true;
}

// A fader made from a skin starts at 50 of 100, whatever its template says;
// the default value stays the template's.
void FaderSettings(JXCreationRecord* record) {
  auto* fader = static_cast<CJXFaderTemplate*>(record->record.get());
  fader->nMax = 100;
  fader->nValue = 50;
}

// A meter made from a skin has the scale 100, whatever its template says.
void PeakMeterSettings(JXCreationRecord* record) {
  static_cast<CJXPeakMeterTemplate*>(record->record.get())->dwReserved = 100;
}

// Applies the record with the class's own operation, whichever of the two
// names the class gives it.
template <class Control, class Record>
bool Create(CWnd* control, CWnd* parent, int id, JXCreationRecord* record) {
  auto* typed = dynamic_cast<Control*>(control);
  if (!typed) return false;
  const auto* r = static_cast<const Record*>(record->record.get());
  if constexpr (requires { typed->ApplyControlTemplate(parent, id, r); })
    return typed->ApplyControlTemplate(parent, id, r) != 0;
  else
    return typed->ApplyTemplate(parent, static_cast<UINT>(id), r) != 0;
}

// The operations of a class that the program has.
template <class Control, class Record, bool withText = false>
JXControlClass Made(JXControlClass row, CWnd* (*make)() = &NewObject<Control>) {
  row.newObject = make;
  row.isInstance = &IsInstance<Control>;
  if (!row.copyRecord) row.copyRecord = &CopyRecord<Record, withText>;
  row.create = &Create<Control, Record>;
  return row;
}

JXControlClass Plain(const char* name) {
  JXControlClass row;
  row.name = name;
  return row;
}

// Never a window: no option bits.
JXControlClass ObjectOnly(const char* name) {
  JXControlClass row = Plain(name);
  row.makesWindow = false;
  row.createOption = row.subclassOption = row.moveOption = 0;
  return row;
}

// Buttons, statics and faders move with bit 8.
JXControlClass MovesWith8(const char* name, int event, bool text) {
  JXControlClass row = Plain(name);
  row.moveOption = 8;
  row.designerEvent = event;
  row.setsWindowText = text;
  return row;
}

// Date-time and colour table controls swap the create and subclass bits.
JXControlClass Swapped(const char* name) {
  JXControlClass row = Plain(name);
  row.createOption = 1;
  row.subclassOption = 2;
  return row;
}

// A class whose object the skin makes but whose window its owner makes.
template <class Control>
JXControlClass ObjectOf(JXControlClass row) {
  row.newObject = &NewObject<Control>;
  row.isInstance = &IsInstance<Control>;
  return row;
}

JXControlClass With(JXControlClass row, void (*settings)(JXCreationRecord*)) {
  row.applyClassSettings = settings;
  return row;
}

JXControlClass WithCopy(JXControlClass row, bool (*copy)(const ControlTemplateEntry&, JXCreationRecord*)) {
  row.copyRecord = copy;
  return row;
}

JXControlClass WithEvent(JXControlClass row, int event, bool text = false) {
  row.designerEvent = event;
  row.setsWindowText = text;
  return row;
}

JXControlClass NoStyleEx(JXControlClass row) {
  row.appliesStyleEx = false;
  return row;
}

// One line per class, in the order the skin format lists them.
const JXControlClass kClasses[] = {
    Made<CJX_UniButton, CJXUniButtonTemplate, true>(MovesWith8("CJX_UniButton", 10, true)),
    Made<CJX_Static, CJXStaticTemplate, true>(MovesWith8("CJX_Static", 11, true)),
    Made<CJX_ColorFrame, CJXColorFrameTemplate>(WithCopy(WithEvent(Plain("CJX_ColorFrame"), 0, true),
                                                         &CopyColorFrameRecord)),
    Made<CJX_Edit, CJXEditTemplate>(WithEvent(Plain("CJX_Edit"), 12), &NewEdit),
    Made<CJX_ComboBox, CJXComboBoxTemplate>(Plain("CJX_ComboBox")),
    Made<CJX_Fader, CJXFaderTemplate>(With(MovesWith8("CJX_Fader", 13, false), &FaderSettings)),
    Made<CJX_ListBox, CJXListBoxTemplate>(NoStyleEx(Plain("CJX_ListBox"))),
    Made<CJX_FarbTafelCtrl, CJXFarbTafelTemplate>(Swapped("CJX_FarbTafelCtrl")),
    Made<CJX_Knob, CJXKnobTemplate>(Plain("CJX_Knob")),
    ObjectOf<CJX_ListCtrl>(ObjectOnly("CJX_ListCtrl")),
    Made<CJX_PeakMeterCtrl, CJXPeakMeterTemplate>(With(Plain("CJX_PeakMeterCtrl"), &PeakMeterSettings)),
    ObjectOf<CJX_PointField>(ObjectOnly("CJX_PointField")),
    Made<CJX_RichEditCtrlEx, CJXRichEditTemplate>(Plain("CJX_RichEditCtrlEx")),
    Made<CJX_ScrollBar, CJXScrollBarTemplate>(Plain("CJX_ScrollBar")),
    Made<CJX_SpinButtonCtrl, CJXSpinButtonTemplate>(Plain("CJX_SpinButtonCtrl")),
    ObjectOf<CJX_StatusBarCtrl>(ObjectOnly("CJX_StatusBarCtrl")),
    ObjectOf<CJX_TabCtrl>(ObjectOnly("CJX_TabCtrl")),
    Made<CJX_DateTimeCtrl, CJXDateTimeTemplate>(Swapped("CJX_DateTimeCtrl")),
};

}  // namespace control_factory_impl

const JXControlClass* FindControlClass(const char* type, bool ignoreCase) {
  if (!type) return nullptr;
  for (const JXControlClass& cls : control_factory_impl::kClasses) {
    bool same = ignoreCase ? strcasecmp(cls.name, type) == 0 : std::strcmp(cls.name, type) == 0;
    if (same) return &cls;
  }
  return nullptr;
}

const JXControlClass* GetControlClasses(size_t* count) {
  if (count) *count = sizeof control_factory_impl::kClasses / sizeof control_factory_impl::kClasses[0];
  return control_factory_impl::kClasses;
}
