// The easy effects editor's own value controls: edits that show and take a
// length in seconds (the object's, and that of the transition into the
// object), an edit of one whole number, and two drop-down lists of presets
// read from the skin (movement durations, rotations).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/legacy/skinfile/CSkinEdit.h"
#include "platform/mfc/String.h"

struct PlayListEntry;
struct ProjektInfo;
struct EasyFxRotationParams;

// To the parent: a whole-number edit took a new value (wParam the edit's
// window, lParam the value).
constexpr UINT WM_EASYFX_INTVALUE = WM_USER + 720;  // 1744

class CEasyFxEditLineObjLen : public CSkinEdit {
 public:
  explicit CEasyFxEditLineObjLen(const char* name = "") : CSkinEdit(name) {}

  void SetObject(PlayListEntry* object, ProjektInfo* movie);
  // Reads the typed seconds and sets the length; the value is shown again
  // either way.
  virtual void ApplyText();
  virtual void ShowValue(bool withUnit);

  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pObject = nullptr;
  CString m_strShown;

 protected:
  // The length in movie samples; -1 when there is none to show.
  virtual int64_t LengthSamples();
  virtual void SetLengthSamples(int32_t samples);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PreSubclassWindow() override;
};

class CEasyFxEditLineTransLen : public CEasyFxEditLineObjLen {
 public:
  explicit CEasyFxEditLineTransLen(const char* name = "") : CEasyFxEditLineObjLen(name) {}

 protected:
  int64_t LengthSamples() override;
  void SetLengthSamples(int32_t samples) override;
};

class CEasyFxEditIntValue : public CSkinEdit {
 public:
  static constexpr int32_t kNoValue = INT32_MIN;
  explicit CEasyFxEditIntValue(const char* name = "") : CSkinEdit(name) {}

  void SetValue(int32_t value, bool force);
  int32_t GetValue() const { return m_nValue; }
  void Commit();

  int32_t m_nValue = kNoValue;
  CString m_strShown;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PreSubclassWindow() override;
};

// "2,5 " -> 2.5; false when the text holds no number.
bool ParseEasyFxSeconds(const char* text, double* seconds);

class CEasyFxDurationSkinCombo : public CSkinCombo {
 public:
  struct _TComboData {
    int32_t index = -1;
    double left = 0, right = 0;
    std::string name;
  };
  explicit CEasyFxDurationSkinCombo(const char* name = "") : CSkinCombo(name) {}

  virtual void FillFromSkin();
  virtual CString GetNameOfIndex(int index);
  CString GetItemText(int item) override { return GetNameOfIndex(item); }
  void SelectByValues(double leftSeconds, double leftFraction, double rightSeconds, double rightFraction);
  void GetSelectedValues(double* left, double* right);

  std::vector<_TComboData> m_data;

 protected:
  void PreSubclassWindow() override;
};

class CEasyFxRotationPresetSkinCombo : public CSkinCombo {
 public:
  struct _TComboData {
    int32_t index = -1;
    double leftTime = 0, rightTime = 0, leftAngle = 0, rightAngle = 0;
    std::string name;
  };
  explicit CEasyFxRotationPresetSkinCombo(const char* name = "") : CSkinCombo(name) {}

  virtual void FillFromSkin();
  virtual CString GetNameOfIndex(int index);
  CString GetItemText(int item) override { return GetNameOfIndex(item); }
  void SelectByParams(const EasyFxRotationParams& params, double lengthSeconds);
  // The selected preset with both times as fractions of the object; false
  // for the custom entry or no selection.
  bool GetSelectedPreset(double lengthSeconds, _TComboData* out);

  std::vector<_TComboData> m_data;

 protected:
  void PreSubclassWindow() override;
};
