// The shared cache of skin pictures: a picture file is loaded once and handed
// out by file name to every control that names it, with a reference count.
// One list exists for the whole program (the GUI utilities own it).
#pragma once

#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CJXGUINoBcAllocer.h"

struct CJX_DIBListEntry {
  char szFileName[JXDIB_MAX_PATH];  // the lookup key: exact, case-sensitive
  CJX_DIB* pDIB;                    // owned by the entry
  BYTE bKeep;                       // stays when its last user releases it
  int nUsers;
};

class CJX_DIBList : public CJXGUINoBcAllocer<JxGuiTag::kObject> {
 public:
  CJX_DIBList();
  virtual ~CJX_DIBList();
  CJX_DIBList(const CJX_DIBList&) = delete;
  CJX_DIBList& operator=(const CJX_DIBList&) = delete;

  // The picture of that file, loaded on the first request; null when it
  // cannot be loaded.
  CJX_DIB* GetDIB(const char* fileName, bool keep);
  // Gives one use back; the caller's pointer becomes null on success.
  bool ReleaseDIB(CJX_DIB** dib);

  // index (optional): the entry's position, or the entry count when none.
  CJX_DIBListEntry* FindByName(const char* fileName, int* index) const;
  CJX_DIBListEntry* FindByDIB(const CJX_DIB* dib, int* index) const;
  void RemoveAt(int index);
  void Clear();

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  CJX_DIBListEntry* GetEntry(int index) const;
  int GetByteCount() const { return m_nByteCount; }

 private:
  std::vector<CJX_DIBListEntry*> m_entries;  // in order of first loading
  int m_nByteCount = 0;
};
