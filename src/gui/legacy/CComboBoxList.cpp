#include "gui/legacy/CComboBoxList.h"

#include <strings.h>

#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

namespace {

std::unique_ptr<char[]> CopyText(const char* text) {
  const char* t = text ? text : "";
  const size_t n = std::strlen(t);
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), t, n + 1);
  return copy;
}

}  // namespace

CComboBoxList::~CComboBoxList() { RemoveAll(); }

LRESULT CComboBoxList::Send(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_pDialog->GetSafeHwnd(), id, message, wParam, lParam);
}

const char* CComboBoxList::At(int index) const {
  if (index < 0) return nullptr;
  std::lock_guard<std::recursive_mutex> step(m_lock);
  auto it = m_list.begin();
  for (int i = 0; i < index && it != m_list.end(); ++i) ++it;
  return it == m_list.end() ? nullptr : it->get();
}

int CComboBoxList::GetCurSel(int id) const {
  if (m_pDialog) return static_cast<int>(Send(id, CB_GETCURSEL, 0, 0));
  return m_nCurSel;
}

int CComboBoxList::SetCurSel(int id, int index) {
  if (m_pDialog) return static_cast<int>(Send(id, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
  if (index < 0 || index >= GetCount()) return -1;
  m_nCurSel = index;
  return index;
}

int CComboBoxList::GetLBText(int id, int index, char* buffer) const {
  if (m_pDialog) return static_cast<int>(Send(id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  const char* text = At(index);
  if (!text) text = "";
  const size_t n = std::strlen(text);
  if (buffer) std::memcpy(buffer, text, n + 1);
  return static_cast<int>(n);
}

int CComboBoxList::FindStringExact(int id, int start, const char* text) const {
  if (m_pDialog)
    return static_cast<int>(Send(id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  if (!text) return -1;
  const int count = GetCount();
  const int from = start < 0 ? 0 : start;
  for (int i = from; i < count; ++i) {
    const char* entry = At(i);
    if (entry && strcasecmp(entry, text) == 0) return i;
  }
  for (int i = 0; i < from && i < count; ++i) {
    const char* entry = At(i);
    if (entry && strcasecmp(entry, text) == 0) return i;
  }
  return -1;
}

int CComboBoxList::AddString(int id, const char* text) {
  if (m_pDialog) return static_cast<int>(Send(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  std::lock_guard<std::recursive_mutex> step(m_lock);
  m_list.push_back(CopyText(text));
  return static_cast<int>(m_list.size()) - 1;
}

int CComboBoxList::InsertString(int id, int index, const char* text) {
  if (m_pDialog)
    return static_cast<int>(Send(id, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  const int before = GetCount();
  if (index == 0) {
    std::lock_guard<std::recursive_mutex> step(m_lock);
    m_list.push_front(CopyText(text));
  } else if (index >= 1 && index < before) {
    std::lock_guard<std::recursive_mutex> step(m_lock);
    auto it = m_list.begin();
    for (int i = 0; i < index && it != m_list.end(); ++i) ++it;
    m_list.insert(it, CopyText(text));
  } else {
    std::lock_guard<std::recursive_mutex> step(m_lock);
    m_list.push_back(CopyText(text));
  }
  return GetCount() == before + 1 ? index : -1;
}

int CComboBoxList::DeleteString(int id, const char* text) {
  if (m_pDialog) {
    const int found = static_cast<int>(Send(id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    if (found < 0) return -1;
    return static_cast<int>(Send(id, CB_DELETESTRING, static_cast<WPARAM>(found), 0));
  }
  if (!text) return -1;
  std::lock_guard<std::recursive_mutex> step(m_lock);
  int index = 0;
  for (auto it = m_list.begin(); it != m_list.end(); ++it, ++index) {
    if (strcasecmp(it->get(), text) == 0) {
      m_list.erase(it);
      return index;
    }
  }
  return -1;
}

int CComboBoxList::GetCount() const {
  std::lock_guard<std::recursive_mutex> step(m_lock);
  return static_cast<int>(m_list.size());
}

const char* CComboBoxList::GetString(int index) const { return At(index); }

void CComboBoxList::RemoveAll() {
  std::lock_guard<std::recursive_mutex> step(m_lock);
  m_list.clear();
}

void CComboBoxList::Assign(const CComboBoxList& other) {
  if (&other == this) return;
  RemoveAll();
  std::lock_guard<std::recursive_mutex> whole(other.m_lock);
  m_nCurSel = other.m_nCurSel;
  m_pDialog = other.m_pDialog;
  for (const Entry& e : other.m_list) {
    std::lock_guard<std::recursive_mutex> step(m_lock);
    m_list.push_back(CopyText(e.get()));
  }
}
