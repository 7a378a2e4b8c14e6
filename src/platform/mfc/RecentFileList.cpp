/*
 * Keeps a fixed number of path slots, newest first, and moves them between the profile and a menu.
 * ReadList fills the slots, Add and Remove reorder them without changing their count, and
 * WriteList stores them again. UpdateMenu asks GetDisplayName for the text of each entry and stops
 * at the first empty slot, so the used slots have to stand together at the front.
 */
#include "platform/mfc/RecentFileList.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Makes the path absolute and resolves "." and ".." by text alone, without following links:
// "/a/./b/../c" becomes "/a/c". Add compares plain strings, so two spellings of one file must come
// out equal here. On an error the path is returned as given.
std::string RecentFullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

// "/first/.../last" or the file name alone, within `max` characters.
std::string RecentAbbreviate(const std::string& path, size_t max, bool atLeastName) {
  // For example "/home/user/docs/report.txt" (26 characters) with max 20: the head is "/home/",
  // the tail "/report.txt". Adding "/docs" would make 6 + 3 + 16 = 25, so the result is
  // "/home/.../report.txt", exactly 20.
  if (path.size() <= max) return path;
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // With atLeastName the bare name comes back even when it is longer than max; otherwise an empty
  // string says that nothing fits.
  if (name.size() >= max || slash == std::string::npos) return atLeastName ? name : std::string();
  // Keep the first folder when it fits, then "..." and as many trailing
  // folders as fit.
  size_t firstEnd = path.find('/', path[0] == '/' ? 1 : 0);
  std::string head = firstEnd == std::string::npos ? std::string() : path.substr(0, firstEnd + 1);
  std::string tail = path.substr(slash);
  size_t cut = slash;
  while (cut > 0) {
    size_t prev = path.find_last_of('/', cut - 1);
    // A slash before the end of head belongs to the first folder, which must not be repeated in
    // the tail.
    if (prev == std::string::npos || prev < head.size()) break;
    std::string longer = path.substr(prev);
    if (head.size() + 3 + longer.size() > max) break;
    tail = longer;
    cut = prev;
  }
  std::string out = head + "..." + tail;
  // The first folder is given up before the file name is.
  if (out.size() > max) out = "..." + tail;
  if (out.size() > max) return atLeastName ? name : std::string();
  return out;
}

}  // namespace

// A negative size counts as 0, which keeps the conversion to size_t from asking for a huge vector.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(std::max(0, nSize)),
      m_arrNames(static_cast<size_t>(std::max(0, nSize))),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen) {}

CRecentFileList::~CRecentFileList() = default;

CString& CRecentFileList::operator[](int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) JxCollectionFault("CRecentFileList index out of range");
  return m_arrNames[static_cast<size_t>(nIndex)];
}

// The entries below move up and an empty slot is added at the end, so the vector keeps its m_nSize
// elements.
void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  m_arrNames.erase(m_arrNames.begin() + nIndex);
  m_arrNames.emplace_back();
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  CString path = RecentFullPath(lpszPathName).c_str();
  auto it = std::find(m_arrNames.begin(), m_arrNames.end(), path);
  // One element leaves before one enters, either the old copy of this path or the last slot, so
  // the count stays the same. The size 0 case has returned above, since pop_back needs an element.
  if (it != m_arrNames.end()) m_arrNames.erase(it);
  else m_arrNames.pop_back();
  m_arrNames.insert(m_arrNames.begin(), path);
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[static_cast<size_t>(nIndex)].IsEmpty()) return FALSE;
  std::string path = static_cast<LPCTSTR>(m_arrNames[static_cast<size_t>(nIndex)]);
  // The prefix is compared as text, so lpszCurDir should end in a slash, as UpdateMenu passes it:
  // with "/home/u/" the path "/home/u/doc/a.txt" shows as "doc/a.txt", while "/home/user2/a.txt"
  // stays whole.
  if (lpszCurDir && nCurDir > 0 && path.size() > static_cast<size_t>(nCurDir) &&
      path.compare(0, static_cast<size_t>(nCurDir), lpszCurDir, static_cast<size_t>(nCurDir)) == 0)
    path = path.substr(static_cast<size_t>(nCurDir));
  strName = RecentAbbreviate(path, static_cast<size_t>(std::max(1, m_nMaxDisplayLength)), bAtLeastName).c_str();
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  CMenu* menu = pCmdUI->m_pMenu;
  // The text has to be fetched before the item is deleted below; it is kept for the time the list
  // is empty again.
  if (m_strOriginal.IsEmpty() && menu) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  if (!menu) return;
  // One command number per slot is cleared, counted from m_nID, so a list that has become shorter
  // leaves no old items behind.
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
  std::string cur;
  {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) cur = std::string(buffer) + "/";
  }
  for (int i = 0; i < m_nSize; ++i) {
    CString name;
    if (!GetDisplayName(name, i, cur.c_str(), static_cast<int>(cur.size()))) break;
    std::string text;
    for (const char* p = name; *p; ++p) {
      if (*p == '&') text += '&';
      text += *p;
    }
    // With m_nStart 0 the slots 0 to 8 get "&1" to "&9", slot 9 gets "1&0" with the 0 as its key,
    // and later ones a number without a key. After 16 the count begins at 1 again.
    int number = static_cast<int>((static_cast<UINT>(i) + m_nStart) % 16) + 1;
    std::string prefix = number < 10 ? "&" + std::to_string(number) + " " : number == 10 ? "1&0 " : std::to_string(number) + " ";
    menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, (prefix + text).c_str());
  }
  // The update goes on after the items just made (all enabled).
  pCmdUI->m_nIndex--;
  pCmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
  pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) {
    char entry[64];
    // The profile entries count from 1: with the format "File%d", slot 0 is "File1". The format is
    // given a single int.
    std::snprintf(entry, sizeof entry, static_cast<LPCTSTR>(m_strEntryFormat), i + 1);
    m_arrNames[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // The section is written anew, so entries that left do not linger.
  app->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[static_cast<size_t>(i)].IsEmpty()) continue;
    char entry[64];
    std::snprintf(entry, sizeof entry, static_cast<LPCTSTR>(m_strEntryFormat), i + 1);
    app->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(i)]);
  }
}
