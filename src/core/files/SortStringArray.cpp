/*
 * Keeps string arrays in case-insensitive order and groups folder listings by file type. Single
 * entries are placed by InsertSorted, whole arrays are ordered by repeated passes of
 * CompareAndSwap. The listing sort builds on both: it orders the names, numbers their extensions,
 * then orders by these numbers while the find data moves along.
 */
#include "core/files/SortStringArray.h"

#include "platform/win/FindFiles.h"

#include <strings.h>
#include <vector>

IMPLEMENT_DYNAMIC(CObjectString, CObject)

namespace {

int SortArrayCompareNoCase(const CString& a, const CString& b) { return strcasecmp(a, b); }

// The extension keeps its dot and starts at the last one: "a.tar.gz" gives ".gz".
CString SortArrayExtensionOf(const CString& name) {
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot);
}

}  // namespace

// Walks past equal elements, so a new duplicate lands behind the old ones. The array must already
// be sorted, because the walk stops at the first greater element.
INT_PTR CSortStringArray::InsertSorted(const CString& text) {
  INT_PTR index = 0;
  INT_PTR size = GetSize();
  while (index < size && SortArrayCompareNoCase(GetAt(index), text) <= 0) ++index;
  InsertAt(index, text);
  return index;
}

INT_PTR CSortStringArray::InsertSortedText(const char* text) { return InsertSorted(CString(text)); }

INT_PTR CSortStringArray::InsertAllSorted(const CStringArray& other) {
  for (INT_PTR i = 0; i < other.GetSize(); ++i) InsertSorted(other.GetAt(i));
  return other.GetSize();
}

void CSortStringArray::Swap(INT_PTR first, INT_PTR second) {
  CString keep = GetAt(first);
  SetAt(first, GetAt(second));
  SetAt(second, keep);
}

// The caller has to ensure that index + 1 exists. Equal neighbours aren't swapped, which keeps
// their order and lets the sorting loops come to an end.
BOOL CSortStringArray::CompareAndSwap(INT_PTR index) {
  if (SortArrayCompareNoCase(GetAt(index), GetAt(index + 1)) <= 0) return FALSE;
  Swap(index, index + 1);
  return TRUE;
}

void CSortStringArray::Sort() {
  if (GetSize() < 2) return;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (INT_PTR i = 0; i + 1 < GetSize(); ++i)
      if (CompareAndSwap(i)) swapped = true;
  }
}

INT_PTR CSortStringArray::FindInArray(const char* text, INT_PTR start, BOOL exact) {
  if (!text || start < 0 || start >= GetSize()) return -1;
  CString wanted(text);
  wanted.MakeLower();
  for (INT_PTR i = start; i < GetSize(); ++i) {
    CString element = GetAt(i);
    element.MakeLower();
    if (exact ? element == wanted : element.Find(wanted) >= 0) return i;
  }
  return -1;
}

void CSortStringArray::SortByFileTypeTooWithWFD(CStringArray* /*extensions*/, CPtrArray* findData) {
  INT_PTR count = GetSize();
  if (count < 2) return;
  auto swapData = [findData](INT_PTR a, INT_PTR b) {
    // Names without a matching find data entry are still sorted; just the data swap is skipped.
    if (!findData || a >= findData->GetSize() || b >= findData->GetSize()) return;
    void* keep = findData->GetAt(a);
    findData->SetAt(a, findData->GetAt(b));
    findData->SetAt(b, keep);
  };
  // 1. Alphabetical, the find data moving along.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (INT_PTR i = 0; i + 1 < count; ++i)
      if (CompareAndSwap(i)) {
        swapData(i, i + 1);
        swapped = true;
      }
  }
  auto isFolder = [&](INT_PTR i) {
    const CString& name = GetAt(i);
    if (name == "." || name == "..") return true;
    if (!findData || i >= findData->GetSize() || !findData->GetAt(i)) return false;
    return (static_cast<const WIN32_FIND_DATA*>(findData->GetAt(i))->dwFileAttributes & 0x10) != 0;
  };
  // 2-3. The distinct extensions, sorted, behind an empty entry.
  CSortStringArray list;
  for (INT_PTR i = 0; i < count; ++i) {
    if (isFolder(i)) continue;
    CString extension = SortArrayExtensionOf(GetAt(i));
    // The search ignores case, so ".WAV" and ".wav" become one type.
    if (extension.IsEmpty() || list.FindInArray(extension, 0, TRUE) >= 0) continue;
    list.InsertSorted(extension);
  }
  list.Sort();
  // The empty entry moves the real extensions up to index 1, leaving 0 for names without one: with
  // ".mid" and ".wav" the types are 1 and 2.
  list.InsertAt(0, CString());
  // 4. A type number for every name (so the counts always agree).
  std::vector<DWORD> types;
  for (INT_PTR i = 0; i < count; ++i) {
    if (isFolder(i)) {
      types.push_back(static_cast<DWORD>(-1));
      continue;
    }
    CString extension = SortArrayExtensionOf(GetAt(i));
    types.push_back(extension.IsEmpty() ? 0 : static_cast<DWORD>(list.FindInArray(extension, 1, TRUE)));
  }
  // 6. Descending by type, as unsigned numbers: folders (-1) first.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (INT_PTR i = 0; i + 1 < count; ++i) {
      // Equal types stay in place, so the alphabetical order from step 1 survives inside each
      // group. Types 1, 0, folder, 2 end as folder, 2, 1, 0.
      if (types[i] >= types[i + 1]) continue;
      std::swap(types[i], types[i + 1]);
      Swap(i, i + 1);
      swapData(i, i + 1);
      swapped = true;
    }
  }
}
