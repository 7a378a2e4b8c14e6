// The control template records by name only, for headers that pass them by
// pointer.
#pragma once

struct CJXUniButtonTemplate;
struct CJXStaticTemplate;
struct CJXColorFrameTemplate;
struct CJXEditTemplate;
struct CJXRichEditTemplate;
struct CJXComboBoxTemplate;
struct CJXMenuTemplate;
struct CJXListBoxTemplate;
struct CJXScrollBarTemplate;
struct CJXFaderTemplate;
struct CJXSpinButtonTemplate;
struct CJXPeakMeterTemplate;
struct CJXDateTimeTemplate;
struct CJXFarbTafelTemplate;
struct CJXKnobTemplate;
struct CJXDialogSkinInfo;
struct CJXTreeListViewTemplate;
