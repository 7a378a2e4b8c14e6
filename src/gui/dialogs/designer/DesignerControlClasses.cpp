#include "gui/dialogs/designer/DesignerControlClasses.h"

#include <cstring>
#include <strings.h>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

namespace designer_classes_impl {

template <class Control>
CWnd* NewObject() {
  return new Control();
}

template <class Control>
bool IsInstance(CWnd* control) {
  return dynamic_cast<Control*>(control) != nullptr;
}

// Copies a template record and points the view at its common fields.
// A template of another class than the section's type is refused.
template <class Record>
bool CopyRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out, bool withText) {
  const Record* source = entry.GetRecord<Record>();
  if (!source || !out) return false;
  auto record = std::make_shared<Record>(*source);
  out->options = &record->dwOptions;
  out->style = &record->dwStyle;
  out->rect = &record->rcWindow;
  if constexpr (requires { record->szText; }) {
    if (withText) {
      out->text = record->szText;
      out->textSize = sizeof record->szText;
    }
  }
  out->record = record;
  return true;
}

bool CopyButtonRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXUniButtonTemplate>(entry, out, true);
}

bool CopyFaderRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXFaderTemplate>(entry, out, false);
}

bool CopyStaticRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  return CopyRecord<CJXStaticTemplate>(entry, out, true);
}

// The colour frame keeps its text as the caption.
bool CopyColorFrameRecord(const ControlTemplateEntry& entry, DesignerCreationRecord* out) {
  if (!CopyRecord<CJXColorFrameTemplate>(entry, out, false)) return false;
  auto* record = static_cast<CJXColorFrameTemplate*>(out->record.get());
  out->text = record->szCaption;
  out->textSize = sizeof record->szCaption;
  return true;
}

// A fader made from a skin starts at 50 of 100, whatever its template says;
// the default value stays the template's.
void FaderSettings(DesignerCreationRecord* record) {
  auto* fader = static_cast<CJXFaderTemplate*>(record->record.get());
  fader->nMax = 100;
  fader->nValue = 50;
}

bool CreateButton(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* button = dynamic_cast<CJX_UniButton*>(control);
  if (!button) return false;
  return button->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                      static_cast<const CJXUniButtonTemplate*>(record->record.get())) != FALSE;
}

bool CreateStatic(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* text = dynamic_cast<CJX_Static*>(control);
  if (!text) return false;
  return text->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                    static_cast<const CJXStaticTemplate*>(record->record.get())) != FALSE;
}

bool CreateColorFrame(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* frame = dynamic_cast<CJX_ColorFrame*>(control);
  if (!frame) return false;
  return frame->ApplyControlTemplate(parent, static_cast<UINT>(id),
                                     static_cast<const CJXColorFrameTemplate*>(record->record.get())) != FALSE;
}

bool CreateFader(CWnd* control, CWnd* parent, int id, DesignerCreationRecord* record) {
  auto* fader = dynamic_cast<CJX_Fader*>(control);
  if (!fader) return false;
  return fader->ApplyControlTemplate(parent, id, static_cast<const CJXFaderTemplate*>(record->record.get()));
}

// Create, subclass and move bits: most classes use 2, 1, 4; buttons, statics
// and faders move with 8; date-time and colour table controls swap create
// and subclass.
const DesignerControlClass kClasses[] = {
    {"CJX_UniButton", true, 2, 1, 8, 10, true, true, &NewObject<CJX_UniButton>, &IsInstance<CJX_UniButton>,
     &CopyButtonRecord, nullptr, &CreateButton},
    {"CJX_Static", true, 2, 1, 8, 11, true, true, &NewObject<CJX_Static>, &IsInstance<CJX_Static>, &CopyStaticRecord,
     nullptr, &CreateStatic},
    {"CJX_ColorFrame", true, 2, 1, 4, 0, true, true, &NewObject<CJX_ColorFrame>, &IsInstance<CJX_ColorFrame>,
     &CopyColorFrameRecord, nullptr, &CreateColorFrame},
    {"CJX_Edit", true, 2, 1, 4, 12, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_ComboBox", true, 2, 1, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_Fader", true, 2, 1, 8, 13, false, true, &NewObject<CJX_Fader>, &IsInstance<CJX_Fader>, &CopyFaderRecord,
     &FaderSettings, &CreateFader},
    {"CJX_ListBox", true, 2, 1, 4, 0, false, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_FarbTafelCtrl", true, 1, 2, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_Knob", true, 2, 1, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_ListCtrl", false, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_PeakMeterCtrl", true, 2, 1, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_PointField", false, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_RichEditCtrlEx", true, 2, 1, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_ScrollBar", true, 2, 1, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_SpinButtonCtrl", true, 2, 1, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_StatusBarCtrl", false, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_TabCtrl", false, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CJX_DateTimeCtrl", true, 1, 2, 4, 0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace designer_classes_impl

const DesignerControlClass* FindDesignerControlClass(const char* type, bool ignoreCase) {
  if (!type) return nullptr;
  for (const DesignerControlClass& cls : designer_classes_impl::kClasses) {
    bool same = ignoreCase ? strcasecmp(cls.name, type) == 0 : std::strcmp(cls.name, type) == 0;
    if (same) return &cls;
  }
  return nullptr;
}
