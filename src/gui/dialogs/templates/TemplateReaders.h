// The class readers of control template sections. Each fills its record from
// the section of that name in the entry's file, in the common order: own
// bitmap keys, "baseTemplate", the options keys, then the rest. The result is
// true when everything the section names (its base, its referenced templates)
// was found; a missing one leaves the template unresolved for another pass.
#pragma once

#include "gui/dialogs/templates/TemplateRecordTypes.h"

class CJXControlTemplateCacheEntry;

bool ReadUniButtonTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXUniButtonTemplate* record);
bool ReadStaticTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXStaticTemplate* record);
bool ReadColorFrameTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXColorFrameTemplate* record);
bool ReadEditTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXEditTemplate* record);
bool ReadRichEditTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXRichEditTemplate* record);
bool ReadComboBoxTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXComboBoxTemplate* record);
bool ReadMenuTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXMenuTemplate* record);
bool ReadListBoxTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXListBoxTemplate* record);
bool ReadScrollBarTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXScrollBarTemplate* record);
bool ReadFaderTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXFaderTemplate* record);
bool ReadSpinButtonTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXSpinButtonTemplate* record);
bool ReadPeakMeterTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXPeakMeterTemplate* record);
bool ReadDateTimeTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXDateTimeTemplate* record);
bool ReadFarbTafelTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXFarbTafelTemplate* record);
bool ReadKnobTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXKnobTemplate* record);
bool ReadDialogTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXDialogSkinInfo* record);

// Called by tree-list views and their hosts, not by the file parse. False when
// the entry, the name or the record is missing or the entry has no reader.
bool ReadTreeListViewTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXTreeListViewTemplate* record);
