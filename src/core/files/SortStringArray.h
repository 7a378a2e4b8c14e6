// The class library's string array with sorted insertion, a sort, a search
// and the ordering of folder listings by file type; and a string that can
// live in object lists.
#pragma once

#include "platform/mfc/Array.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

// Comparisons ignore letter case; equal elements keep their order.
class CSortStringArray : public CStringArray {
 public:
  INT_PTR InsertSorted(const CString& text);
  INT_PTR InsertSortedText(const char* text);
  INT_PTR InsertAllSorted(const CStringArray& other);
  void Sort();
  BOOL CompareAndSwap(INT_PTR index);
  void Swap(INT_PTR first, INT_PTR second);
  // With `exact` an element equals the text, otherwise contains it; both
  // without regard to case. -1 when none matches or start is past the end.
  INT_PTR FindInArray(const char* text, INT_PTR start, BOOL exact);
  // Folders first, then files grouped by extension (the last extension in
  // alphabetical order first), files without extension last; alphabetical
  // inside each group. `findData` runs parallel to the names and holds
  // WIN32_FIND_DATA pointers, of which only the attributes are read; it is
  // reordered with them. Callers pass no extension list.
  void SortByFileTypeTooWithWFD(CStringArray* extensions, CPtrArray* findData);
};

class CObjectString : public CObject {
  DECLARE_DYNAMIC(CObjectString)

 public:
  CObjectString() = default;
  explicit CObjectString(const CString& text) : m_String(text) {}
  CString m_String;
};
