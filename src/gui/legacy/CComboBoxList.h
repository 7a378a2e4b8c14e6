// CComboBoxList: the entries of a combo box (texts and a selection) kept in
// memory, so that an object without a window, such as an audio effect, can
// hold the names of its presets, and a dialog can later take the list over.
// While a dialog is attached, the changing and selecting operations go to its
// combo box of the given control id; without one they work on the list.
#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "platform/mfc/Wnd.h"

class CComboBoxList {
 public:
  CComboBoxList() = default;
  CComboBoxList(const CComboBoxList&) = delete;
  CComboBoxList& operator=(const CComboBoxList& other) {
    Assign(other);
    return *this;
  }
  virtual ~CComboBoxList();

  int GetCurSel(int id) const;
  int SetCurSel(int id, int index);
  // The buffer must hold the text and its terminator.
  int GetLBText(int id, int index, char* buffer) const;
  int FindStringExact(int id, int start, const char* text) const;
  int AddString(int id, const char* text);
  int InsertString(int id, int index, const char* text);
  int DeleteString(int id, const char* text);
  // Always the list, also while a dialog is attached.
  int GetCount() const;
  const char* GetString(int index) const;

  void SetDialog(CWnd* dialog) { m_pDialog = dialog; }
  CWnd* GetDialog() const { return m_pDialog; }
  void RemoveAll();
  // Copies the other's selection, dialog and texts; the other stays locked
  // for the whole copy.
  void Assign(const CComboBoxList& other);

  int m_nCurSel = 0;

 private:
  LRESULT Send(int id, UINT message, WPARAM wParam, LPARAM lParam) const;
  // The entry at index, taking the lock for the step only; null past the end.
  const char* At(int index) const;

  using Entry = std::unique_ptr<char[]>;
  std::list<Entry> m_list;
  mutable std::recursive_mutex m_lock;  // guards each single step of the list
  CWnd* m_pDialog = nullptr;
};
