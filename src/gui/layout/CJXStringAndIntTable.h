// The table of symbolic skin names: turns the names that skin INI files use
// for option, flag, style and anchor bits into numbers, and window style words
// back into names for generated skin files. One instance per process, built
// once and read-only afterwards.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "platform/mfc/String.h"
#include "platform/ui/User.h"

class CJXStringAndIntTable : public CJXGUINoBcAllocer<41> {
 public:
  struct Entry {
    std::string name;
    int value;
  };

  CJXStringAndIntTable();
  virtual ~CJXStringAndIntTable();
  CJXStringAndIntTable(const CJXStringAndIntTable&) = delete;
  CJXStringAndIntTable& operator=(const CJXStringAndIntTable&) = delete;

  // The value of one name (exact, case-sensitive), or -1 when it is unknown.
  int Lookup(const char* name) const;

  // ORs the values of the names of a "|"-separated list into *value (not
  // cleared first). Blanks are dropped wherever they stand. An unknown name is
  // ignored and the names after it still count. False for an empty text or a
  // null target.
  bool ParseFlagList(const char* text, int* value) const;
  bool ParseFlagList(const char* text, DWORD* value) const;

  // Append the names of a style word, joined by " | ". False only for a null
  // string. FormatWindowStyle adds the class part of hwnd's system class.
  bool FormatWindowStyle(DWORD style, CString* text, HWND hwnd = nullptr) const;
  bool FormatWindowStyle(DWORD style, std::string* text, HWND hwnd = nullptr) const;
  bool FormatExtendedStyle(DWORD exStyle, CString* text) const;
  bool FormatExtendedStyle(DWORD exStyle, std::string* text) const;
  bool FormatButtonStyle(DWORD style, std::string* text) const;
  bool FormatStaticStyle(DWORD style, std::string* text) const;
  bool FormatEditStyle(DWORD style, std::string* text) const;
  bool FormatComboBoxStyle(DWORD style, std::string* text) const;
  bool FormatListBoxStyle(DWORD style, std::string* text) const;
  bool FormatScrollBarStyle(DWORD style, std::string* text) const;

  // The sorted symbol list (for the designer's name pickers and for tests).
  const std::vector<Entry>& GetSymbols() const { return m_symbols; }

 private:
  std::vector<Entry> m_symbols;
  std::vector<Entry> m_windowStyles;
  std::vector<Entry> m_buttonStyles;
  std::vector<Entry> m_staticStyles;
  std::vector<Entry> m_editStyles;
  std::vector<Entry> m_comboBoxStyles;
  std::vector<Entry> m_listBoxStyles;
  std::vector<Entry> m_scrollBarStyles;
};
