// The items of a list box and of a combo box's list: a text and a value
// each, and whether the item is selected (list boxes with several
// selections). Texts are found and sorted without regard to case. The
// answers to the item messages both classes share (texts, values, finding)
// are given here; what an index change does to the selection stays with
// each class.
#pragma once

#include "platform/ui/ControlsInternal.h"

#include <string>
#include <vector>

namespace jxctl {

struct ControlItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
};

// LB_ERR and CB_ERR: the answer for an item that is not there.
constexpr LRESULT kItemErr = -1;
static_assert(LB_ERR == kItemErr && CB_ERR == kItemErr, "list and combo boxes answer errors alike");

class ItemStore {
 public:
  // ODT_LISTBOX or ODT_COMBOBOX: what WM_DELETEITEM names as the control type.
  explicit ItemStore(UINT ctlType) : ctlType_(ctlType) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool Has(int index) const { return index >= 0 && index < Count(); }
  ControlItem& At(int index) { return items_[static_cast<size_t>(index)]; }
  const ControlItem& At(int index) const { return items_[static_cast<size_t>(index)]; }
  std::vector<ControlItem>::iterator begin() { return items_.begin(); }
  std::vector<ControlItem>::iterator end() { return items_.end(); }
  std::vector<ControlItem>::const_iterator begin() const { return items_.begin(); }
  std::vector<ControlItem>::const_iterator end() const { return items_.end(); }

  // Puts the item at index, at the end when index is out of range; answers
  // where it went.
  int Insert(int index, ControlItem item);
  void Erase(int index);
  void Clear() { items_.clear(); }

  // The first item after `after` (from the first when `after` is not an
  // item) whose text begins with `text`, or is it when exact, going round
  // past the end; kItemErr when none.
  LRESULT Find(int after, const char* text, bool exact) const;
  // Where a new item goes in a sorted list: after the items that are not
  // greater. compare(index) compares the item at index with the new one
  // (negative, 0, positive) and may call out to the parent.
  template <class Compare>
  int SortedPlaceBy(Compare compare) const {
    int index = 0;
    while (index < Count() && compare(index) <= 0) ++index;
    return index;
  }
  int SortedPlace(const std::string& text) const;

  // LB_GETTEXT / CB_GETLBTEXT: the text and its terminator into the buffer;
  // its length, or kItemErr.
  LRESULT GetText(int index, LPARAM buffer) const;
  // LB_GETTEXTLEN / CB_GETLBTEXTLEN.
  LRESULT GetTextLength(int index) const;
  // LB_GETITEMDATA / CB_GETITEMDATA and LB_SETITEMDATA / CB_SETITEMDATA.
  LRESULT GetData(int index) const;
  LRESULT SetData(int index, LPARAM data);

  // The parent of h hears of a removed item that carries a value
  // (WM_DELETEITEM).
  void TellDeleted(HWND h, int index) const;
  // Every item goes: the parent hears of each that carries a value, then
  // the store is emptied. False when the parent destroyed h meanwhile.
  bool DeleteAll(HWND h);

 private:
  UINT ctlType_;
  std::vector<ControlItem> items_;
};

}  // namespace jxctl
