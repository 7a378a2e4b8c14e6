#include "gui/controls/dib/CJX_DIBList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cjx_diblist_impl {

// What a picture adds to the list's byte count.
int PictureBytes(const CJX_DIB* dib) {
  const BITMAPINFO* info = dib ? dib->GetHeader() : nullptr;
  if (info == nullptr) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  return static_cast<int>(height * h.biBitCount * h.biWidth / 8 + 40);
}

// The first entry that matches and its index; null and the count when none.
template <class Match>
CJX_DIBListEntry* FindFirst(const std::vector<CJX_DIBListEntry*>& entries, Match match, int* index) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (match(*entries[i])) {
      if (index) *index = static_cast<int>(i);
      return entries[i];
    }
  }
  if (index) *index = static_cast<int>(entries.size());
  return nullptr;
}

}  // namespace cjx_diblist_impl

CJX_DIBList::CJX_DIBList() = default;

CJX_DIBList::~CJX_DIBList() { Clear(); }

CJX_DIBListEntry* CJX_DIBList::GetEntry(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_entries[static_cast<size_t>(index)];
}

CJX_DIB* CJX_DIBList::GetDIB(const char* fileName, bool keep) {
  if (fileName == nullptr) return nullptr;
  if (CJX_DIBListEntry* found = FindByName(fileName, nullptr)) {
    ++found->nUsers;
    return found->pDIB;
  }
  auto* entry = static_cast<CJX_DIBListEntry*>(std::calloc(1, sizeof(CJX_DIBListEntry)));
  if (entry == nullptr) return nullptr;
  m_entries.push_back(entry);
  entry->pDIB = new CJX_DIB;
  if (!entry->pDIB->LoadFile(fileName)) {
    RemoveAt(GetCount() - 1);
    return nullptr;
  }
  std::snprintf(entry->szFileName, sizeof(entry->szFileName), "%s", fileName);
  entry->bKeep = keep ? 1 : 0;
  entry->nUsers = 1;
  m_nByteCount += cjx_diblist_impl::PictureBytes(entry->pDIB);
  return entry->pDIB;
}

bool CJX_DIBList::ReleaseDIB(CJX_DIB** dib) {
  if (dib == nullptr || *dib == nullptr) return false;
  int index = 0;
  CJX_DIBListEntry* entry = FindByDIB(*dib, &index);
  if (entry == nullptr) return false;
  int before = entry->nUsers--;
  if (before <= 1 && !entry->bKeep) RemoveAt(index);
  *dib = nullptr;
  return true;
}

CJX_DIBListEntry* CJX_DIBList::FindByName(const char* fileName, int* index) const {
  return cjx_diblist_impl::FindFirst(
      m_entries,
      [fileName](const CJX_DIBListEntry& e) { return fileName != nullptr && std::strcmp(e.szFileName, fileName) == 0; },
      index);
}

CJX_DIBListEntry* CJX_DIBList::FindByDIB(const CJX_DIB* dib, int* index) const {
  return cjx_diblist_impl::FindFirst(
      m_entries, [dib](const CJX_DIBListEntry& e) { return dib != nullptr && e.pDIB == dib; }, index);
}

void CJX_DIBList::RemoveAt(int index) {
  CJX_DIBListEntry* entry = GetEntry(index);
  if (entry == nullptr) return;
  // A picture that failed to load has no header and added nothing.
  if (entry->pDIB != nullptr && entry->pDIB->GetHeader() != nullptr)
    m_nByteCount -= cjx_diblist_impl::PictureBytes(entry->pDIB);
  delete entry->pDIB;
  std::free(entry);
  m_entries.erase(m_entries.begin() + index);
}

void CJX_DIBList::Clear() {
  while (!m_entries.empty()) RemoveAt(GetCount() - 1);
}
