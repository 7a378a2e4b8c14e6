// The product's control factory: windows built in code (not laid out by the
// dialog designer) get their controls' look from it. It loads the style's
// bitmaps with the product's defaults, reads the style values (placements in
// the style bitmaps, margins, colours, fonts) with built-in defaults, and
// fills the records of the controls for the style numbers the windows use.
#pragma once

#include "gui/controls/factory/CJX_CreateCtrlBase.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"

#include <vector>

class CJXPirv_CreateCtrl : public CJX_CreateCtrlBase {
 public:
  static constexpr const char* kFallbackSection = "Pirv-StyleDefault";
  static const char* const kDefaultBitmaps[4];

  // One style value: its key (for fonts the face key and the attribute key)
  // and its built-in default.
  struct StyleKey {
    enum Kind { kRect, kColor, kFont };
    Kind kind;
    const char* key;
    const char* defaultValue;
    const char* attributeKey = nullptr;
    const char* defaultAttributes = nullptr;
  };
  static const std::vector<StyleKey>& StyleKeys();

  CJXPirv_CreateCtrl();
  ~CJXPirv_CreateCtrl() override;

  // 1 when the style's bitmaps loaded (the values are read then), else 0.
  int LoadStyle(const char* name, CWnd* owner, DWORD flags, const char* styleIni, const char* folder,
                const char* dialogBitmap, const char* dialogPressed, const char* dialogDisabled,
                const char* dialogHighlighted);

  int FillDialogRecord(int type, CJXDialogSkinInfo* record) override;
  int FillColorFrameRecord(int type, CJXColorFrameTemplate* record) override;
  int FillStaticRecord(int type, CJXStaticTemplate* record) override;
  int FillButtonRecord(int type, CJXUniButtonTemplate* record) override;
  int FillFaderRecord(int type, CJXFaderTemplate* record) override;
  int FillEditRecord(int type, CJXEditTemplate* record) override;
  int FillComboBoxRecord(int type, CJXComboBoxTemplate* record) override;
  int FillPeakMeterRecord(int type, CJXPeakMeterTemplate* record) override;
  int FillKnobRecord(int type, CJXKnobTemplate* record) override;
  int FillSpinRecord(int type, CJXSpinButtonTemplate* record) override;

  // The values read by LoadStyle (the defaults before it); a key that is not
  // a style value of that kind gives an empty value.
  const RECT& StyleRect(const char* key) const;
  COLORREF StyleColor(const char* key) const;
  const LOGFONT& StyleFont(const char* key) const;
  // Whether the value was read whole from the file (a missing key, or a
  // rectangle of three numbers, gives false).
  bool WasRead(const char* key) const;

  // The frame that edits get.
  CJX_ColorFrame& GetEditFrame() { return m_EditFrame; }

 private:
  struct StyleValue {
    RECT rect{0, 0, 0, 0};
    COLORREF color = 0;
    LOGFONT font{};
    bool read = false;
  };
  const StyleValue* Find(const char* key) const;
  void ReadStyleValue(const StyleKey& key, StyleValue& value);
  void SetUpEditFrame();

  std::vector<StyleValue> m_Values;
  CJX_ColorFrame m_EditFrame;
  // The same frame as a record, for the edits that apply it.
  CJXColorFrameTemplate m_EditFrameRecord;
};
