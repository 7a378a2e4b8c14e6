// The mix-in through which a control owns a multiple text format (a clone of
// the one it is given) and draws its texts with a state index.
#pragma once

#include "gui/controls/button/CJXMultipleTextFormat.h"

class IJXMultipleTextFormatControl {
 public:
  virtual ~IJXMultipleTextFormatControl() = default;
  virtual bool SetText(uint32_t key, const char* text) = 0;
};

class CJXMultipleTextFormatControl : public IJXMultipleTextFormatControl {
 public:
  CJXMultipleTextFormatControl() = default;
  ~CJXMultipleTextFormatControl() override;
  CJXMultipleTextFormatControl(const CJXMultipleTextFormatControl&) = delete;
  CJXMultipleTextFormatControl& operator=(const CJXMultipleTextFormatControl&) = delete;

  bool SetMultipleTextFormat(const IJXMultipleTextFormat* format);
  void ReleaseMultipleTextFormat();
  bool SetText(uint32_t key, const char* text) override;
  void DrawTexts(HDC dc, const RECT* rect, int state);
  IJXMultipleTextFormat* GetMultipleTextFormat() const { return m_multipleTextFormat; }

 private:
  IJXMultipleTextFormat* m_multipleTextFormat = nullptr;
};
