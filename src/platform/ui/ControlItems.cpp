/*
 * Keeps the items in one vector, where an item's index is its position, so an insert or erase
 * renumbers those behind it. Lookups by index check the range first and answer kItemErr for a
 * missing item. Erasing and telling the parent are separate steps, and TellDeleted reads the item,
 * so it has to run before Erase.
 */
#include "platform/ui/ControlItems.h"

#include <cstring>

namespace jxctl {

int ItemStore::Insert(int index, ControlItem item) {
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, std::move(item));
  return index;
}

void ItemStore::Erase(int index) {
  if (Has(index)) items_.erase(items_.begin() + index);
}

LRESULT ItemStore::Find(int after, const char* text, bool exact) const {
  int n = Count();
  if (n == 0 || !text) return kItemErr;
  std::string key = text;
  // The item at after is tried last: with three items and after 1, the search visits 2, 0, 1.
  int from = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const std::string& t = At(i).text;
    bool hit = exact ? CompareNoCase(t, key) == 0 : CompareNoCase(t.substr(0, key.size()), key) == 0;
    if (hit) return i;
  }
  return kItemErr;
}

int ItemStore::SortedPlace(const std::string& text) const {
  return SortedPlaceBy([&](int index) { return CompareNoCase(At(index).text, text); });
}

LRESULT ItemStore::GetText(int index, LPARAM buffer) const {
  if (!Has(index) || !buffer) return kItemErr;
  const std::string& t = At(index).text;
  // The caller's buffer must hold the length plus one: "abc" writes four bytes and answers 3.
  std::memcpy(reinterpret_cast<char*>(buffer), t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

LRESULT ItemStore::GetTextLength(int index) const {
  return Has(index) ? static_cast<LRESULT>(At(index).text.size()) : kItemErr;
}

LRESULT ItemStore::GetData(int index) const { return Has(index) ? At(index).data : kItemErr; }

LRESULT ItemStore::SetData(int index, LPARAM data) {
  if (!Has(index)) return kItemErr;
  At(index).data = data;
  return TRUE;
}

void ItemStore::TellDeleted(HWND h, int index) const {
  // A value of 0 counts as none, so the parent is not told.
  if (!Has(index) || !At(index).data) return;
  DELETEITEMSTRUCT d{};
  d.CtlType = ctlType_;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  d.itemID = static_cast<UINT>(index);
  d.hwndItem = h;
  d.itemData = static_cast<ULONG_PTR>(At(index).data);
  if (HWND parent = GetParent(h)) SendMessage(parent, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

bool ItemStore::DeleteAll(HWND h) {
  for (int i = 0; i < Count(); ++i) {
    TellDeleted(h, i);
    if (!IsWindow(h)) return false;  // the parent destroyed the control, and the store with it
  }
  items_.clear();
  return true;
}

}  // namespace jxctl
