/*
 * Gives each button record its own clone of the multiple text formats, which its destructor
 * deletes, while the other fields are copied plainly.
 */
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

#include "gui/controls/button/CJXMultipleTextFormat.h"

CJXUniButtonTemplate::CJXUniButtonTemplate(const CJXUniButtonTemplate& other) : JXUniButtonTemplateFields(other) {
  pMultiFormat =
      other.pMultiFormat ? static_cast<CJXMultipleTextFormat*>(other.pMultiFormat->Clone()) : nullptr;
}

CJXUniButtonTemplate& CJXUniButtonTemplate::operator=(const CJXUniButtonTemplate& other) {
  if (this == &other) return *this;
  // Cloned before anything is deleted, so a throwing Clone leaves this record intact.
  CJXMultipleTextFormat* copy =
      other.pMultiFormat ? static_cast<CJXMultipleTextFormat*>(other.pMultiFormat->Clone()) : nullptr;
  delete pMultiFormat;
  JXUniButtonTemplateFields::operator=(other);
  // Replaces the source's pointer, which the base assignment has just copied in; keeping it would
  // delete the formats twice.
  pMultiFormat = copy;
  return *this;
}

CJXUniButtonTemplate::~CJXUniButtonTemplate() { delete pMultiFormat; }
