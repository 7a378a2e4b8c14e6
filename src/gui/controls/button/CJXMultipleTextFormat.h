// Several texts of one control, each with up to four styles (one per control
// state: 0 standard, 1 down, 2 mouse over, 3 disabled; state 0 stands in for
// a missing one), drawn in ascending key order.
#pragma once

#include "gui/controls/button/CJXTextFormat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class IJXMultipleTextFormat {
 public:
  virtual ~IJXMultipleTextFormat() = default;
  // Takes ownership of the format; false for a null format.
  virtual bool SetFormat(uint32_t key, int state, IJXTextFormat* format) = 0;
  virtual bool SetText(uint32_t key, const char* text) = 0;
  virtual bool Draw(HDC dc, const RECT* rect, int state) = 0;
  virtual IJXMultipleTextFormat* Clone() const = 0;
};

class CJXMultipleTextFormat : public IJXMultipleTextFormat {
 public:
  static constexpr int kStates = 4;

  CJXMultipleTextFormat() = default;
  ~CJXMultipleTextFormat() override = default;

  bool SetFormat(uint32_t key, int state, IJXTextFormat* format) override;
  bool SetText(uint32_t key, const char* text) override;
  bool Draw(HDC dc, const RECT* rect, int state) override;
  IJXMultipleTextFormat* Clone() const override;

  // The template reader's name for SetFormat with state 0.
  bool AddFormat(uint32_t key, const CJXTextFormat& format);
  size_t GetCount() const { return m_entries.size(); }
  const char* GetText(uint32_t key) const;

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<IJXTextFormat> formats[kStates];
  };
  std::map<uint32_t, Entry> m_entries;
};
