/*
 * Describes the control classes a skin file can name, as a fixed table of function pointers and
 * option bits, so that the designer can handle controls without knowing their types. For a class
 * with all its functions, the way leads from a lookup by name to a new object, then to a private
 * copy of the template record, to class settings where there are some, and to the create function
 * that applies the record. The copy carries pointers to its common fields, so they can be changed
 * without knowing the record's type. Entries without functions are known by name but give no
 * object.
 */
#include "gui/dialogs/designer/DesignerControlClasses.h"

#include <cstring>
#include <strings.h>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/controls/spin/CJX_SpinButtonCtrl.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

namespace designer_classes_impl {

// Gives the table one plain function per class. The caller owns the object, which has no window
// yet.
template <class Control>
CWnd* NewObject() {
  return new Control();
}

template <class Control>
bool IsInstance(CWnd* control) {
  // A null control gives false, and an object of a derived class counts as an instance.
  return dynamic_cast<Control*>(control) != nullptr;
}

// Copies a template record and points the view at its common fields.
// A template of another class than the section's type is refused.
template <class Record>
bool CopyRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out, bool withText) {
  const Record* source = entry.GetRecord<Record>();
  // The output is untouched when the copy is refused.
  if (!source || !out) return false;
  // Later changes to options, style, rectangle or text go into this copy, so the cached template
  // stays as it was for the next control made from it.
  auto record = std::make_shared<Record>(*source);
  out->options = &record->dwOptions;
  out->style = &record->dwStyle;
  out->rect = &record->rcWindow;
  // Records without a szText member skip this block at compile time, so one template serves them
  // all. If withText is false, the text pointer and size are left as they were.
  if constexpr (requires { record->szText; }) {
    if (withText) {
      out->text = record->szText;
      out->textSize = sizeof record->szText;
    }
  }
  // The pointers set above lead into this object, so they are valid only as long as the creation
  // record keeps it.
  out->record = record;
  return true;
}

// Text is asked for here and for the static, matching the setsWindowText mark that both have in
// the table.
bool CopyButtonRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXUniButtonTemplate>(entry, out, true);
}

// The fader has no setsWindowText mark, so no text field is offered.
bool CopyFaderRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXFaderTemplate>(entry, out, false);
}

bool CopyStaticRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXStaticTemplate>(entry, out, true);
}

// The colour frame keeps its text as the caption.
bool CopyColorFrameRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  // Text is turned off in the shared copy, because the field to use is szCaption and is set by
  // hand below.
  if (!CopyRecord<CJXColorFrameTemplate>(entry, out, false)) return false;
  // The cast holds because CopyRecord has just stored a record of exactly this type.
  auto* record = static_cast<CJXColorFrameTemplate*>(out->record.get());
  out->text = record->szCaption;
  out->textSize = sizeof record->szCaption;
  return true;
}

// A fader made from a skin starts at 50 of 100, whatever its template says;
// the default value stays the template's.
void FaderSettings(DesignerCreationRecord* record) {
  // Relies on the record coming from CopyFaderRecord; the table pairs the two. It must run before
  // CreateFader, which applies these values.
  auto* fader = static_cast<CJXFaderTemplate*>(record->record.get());
  fader->nMax = 100;
  fader->nValue = 50;
}

bool CreateButton(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  // The object may be one the dialog registered, which CreateControlObject takes without comparing
  // its class to the section's type. An object of another class is refused here, before the record
  // is applied to it.
  auto* button = dynamic_cast<CJX_UniButton*>(control);
  if (!button) return false;
  return button->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                      static_cast<const CJXUniButtonTemplate*>(record->record.get())) != FALSE;
}

bool CreateStatic(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* text = dynamic_cast<CJX_Static*>(control);
  if (!text) return false;
  // The record is cast without a check, so it has to come from the copy function of the same table
  // entry; this goes for all create functions here.
  return text->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                    static_cast<const CJXStaticTemplate*>(record->record.get())) != FALSE;
}

// The caption reaches the frame through the record, including any change made through the text
// pointer that CopyColorFrameRecord set.
bool CreateColorFrame(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* frame = dynamic_cast<CJX_ColorFrame*>(control);
  if (!frame) return false;
  return frame->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                     static_cast<const CJXColorFrameTemplate*>(record->record.get())) != FALSE;
}

bool CreateFader(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* fader = dynamic_cast<CJX_Fader*>(control);
  if (!fader) return false;
  // Unlike its neighbours, this call takes the id as a signed number and its result is returned
  // without a comparison to FALSE.
  return fader->ApplyControlTemplate(parent, id, static_cast<const CJXFaderTemplate*>(record->record.get()));
}

// No text field is offered, in line with the missing setsWindowText mark.
bool CopyComboBoxRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXComboBoxTemplate>(entry, out, false);
}

// False means either an object of another class or a template that could not be applied; the
// caller can't tell which.
bool CreateComboBox(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* combo = dynamic_cast<CJX_ComboBox*>(control);
  if (!combo) return false;
  return combo->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                     static_cast<const CJXComboBoxTemplate*>(record->record.get())) != FALSE;
}

// The scale in this copy is replaced by PeakMeterSettings afterwards, so the template's own value
// doesn't reach the meter.
bool CopyPeakMeterRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXPeakMeterTemplate>(entry, out, false);
}

bool CopySpinButtonRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXSpinButtonTemplate>(entry, out, false);
}

// A meter made from a skin has the scale 100, whatever its template says.
void PeakMeterSettings(DesignerCreationRecord* record) {
  // The scale is carried in the field dwReserved. Only the copy is changed, and it has to happen
  // before CreatePeakMeter reads it.
  static_cast<CJXPeakMeterTemplate*>(record->record.get())->dwReserved = 100;
}

// Takes the record as PeakMeterSettings left it.
bool CreatePeakMeter(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* meter = dynamic_cast<CJX_PeakMeterCtrl*>(control);
  if (!meter) return false;
  return meter->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                     static_cast<const CJXPeakMeterTemplate*>(record->record.get())) != FALSE;
}

// The spin button's method is called ApplyTemplate, but it is used like the others: parent, id,
// then the record.
bool CreateSpinButton(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* spin = dynamic_cast<CJX_SpinButtonCtrl*>(control);
  if (!spin) return false;
  return spin->ApplyTemplate(parent, static_cast<UINT>(id),
                             static_cast<const CJXSpinButtonTemplate*>(record->record.get())) != FALSE;
}

// Buttons, statics and faders move with bit 8; date-time and colour table
// controls swap the create and subclass bits; the classes that never get a
// window have no option bits.
const DesignerControlClass kClasses[] = {
    {.name = "CJX_UniButton",
     .moveOption = 8,
     .designerEvent = 10,
     .setsWindowText = true,
     .newObject = &NewObject<CJX_UniButton>,
     .isInstance = &IsInstance<CJX_UniButton>,
     .copyRecord = &CopyButtonRecord,
     .create = &CreateButton},
    {.name = "CJX_Static",
     .moveOption = 8,
     .designerEvent = 11,
     .setsWindowText = true,
     .newObject = &NewObject<CJX_Static>,
     .isInstance = &IsInstance<CJX_Static>,
     .copyRecord = &CopyStaticRecord,
     .create = &CreateStatic},
    {.name = "CJX_ColorFrame",
     .setsWindowText = true,
     .newObject = &NewObject<CJX_ColorFrame>,
     .isInstance = &IsInstance<CJX_ColorFrame>,
     .copyRecord = &CopyColorFrameRecord,
     .create = &CreateColorFrame},
    {.name = "CJX_Edit", .designerEvent = 12},
    {.name = "CJX_ComboBox",
     .newObject = &NewObject<CJX_ComboBox>,
     .isInstance = &IsInstance<CJX_ComboBox>,
     .copyRecord = &CopyComboBoxRecord,
     .create = &CreateComboBox},
    {.name = "CJX_Fader",
     .moveOption = 8,
     .designerEvent = 13,
     .newObject = &NewObject<CJX_Fader>,
     .isInstance = &IsInstance<CJX_Fader>,
     .copyRecord = &CopyFaderRecord,
     .applyClassSettings = &FaderSettings,
     .create = &CreateFader},
    {.name = "CJX_ListBox", .appliesStyleEx = false},
    {.name = "CJX_FarbTafelCtrl", .createOption = 1, .subclassOption = 2},
    {.name = "CJX_Knob"},
    {.name = "CJX_ListCtrl", .makesWindow = false, .createOption = 0, .subclassOption = 0, .moveOption = 0},
    {.name = "CJX_PeakMeterCtrl",
     .newObject = &NewObject<CJX_PeakMeterCtrl>,
     .isInstance = &IsInstance<CJX_PeakMeterCtrl>,
     .copyRecord = &CopyPeakMeterRecord,
     .applyClassSettings = &PeakMeterSettings,
     .create = &CreatePeakMeter},
    {.name = "CJX_PointField", .makesWindow = false, .createOption = 0, .subclassOption = 0, .moveOption = 0},
    {.name = "CJX_RichEditCtrlEx"},
    {.name = "CJX_ScrollBar"},
    {.name = "CJX_SpinButtonCtrl",
     .newObject = &NewObject<CJX_SpinButtonCtrl>,
     .isInstance = &IsInstance<CJX_SpinButtonCtrl>,
     .copyRecord = &CopySpinButtonRecord,
     .create = &CreateSpinButton},
    {.name = "CJX_StatusBarCtrl", .makesWindow = false, .createOption = 0, .subclassOption = 0, .moveOption = 0},
    {.name = "CJX_TabCtrl", .makesWindow = false, .createOption = 0, .subclassOption = 0, .moveOption = 0},
    {.name = "CJX_DateTimeCtrl", .createOption = 1, .subclassOption = 2},
};

}  // namespace designer_classes_impl

// The result points into the constant table, so it stays valid for the whole run and must not be
// deleted. Null means an unknown class. A found entry can still lack its functions, as CJX_Edit
// does, so test newObject before calling it, as CreateControlObject does.
const DesignerControlClass* FindDesignerControlClass(const char* type, bool ignoreCase) {
  if (!type) return nullptr;
  for (const DesignerControlClass& cls : designer_classes_impl::kClasses) {
    // "cjx_fader" finds the fader when case is ignored and nothing otherwise. The designer's own
    // lookups ignore case, so skin files may spell class names either way.
    bool same = ignoreCase ? strcasecmp(cls.name, type) == 0 : std::strcmp(cls.name, type) == 0;
    if (same) return &cls;
  }
  return nullptr;
}
