/*
 * Keeps the recent file names in step with the disk and the program INI, puts them into the File
 * menu and opens the one chosen. The list object hangs on the application object; the functions
 * that add, list or open names fetch it from there and do nothing when it is missing.
 * LoadBexRecentFileList has to run first with a size other than 0, since it makes the list and
 * reads it. A path counts only while stat finds something other than a directory there, a test
 * made on reading, writing and opening.
 */
#include "app/document/CJXCRecentFileList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "model/insert/ExplorerAdd.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"

namespace {

constexpr uint32_t kRecentAddFlags = 0x81000;
constexpr uint32_t kRecentAddFlagNoQuestion = 0x8000;
constexpr uint32_t kFactorsRecentNoQuestionBit = 1u << 28;

// Symbolic links are followed, and whatever stat reaches that is not a directory passes. An empty
// path or a failing stat, as for a missing file or an unreachable folder, does not.
bool IsPlainFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The position of the item with the id in this menu itself, or -1.
int PositionOf(CMenu* menu, UINT nID) {
  // Submenus are not entered: GetMenuItemID gives -1 for an item that opens one, so such an item
  // never matches a command id.
  const int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i)
    if (menu->GetMenuItemID(i) == nID) return i;
  return -1;
}

}  // namespace

CJXCRecentFileList::CJXCRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                       int nMaxDispLen)
    : CRecentFileList(nStart, lpszSection, lpszEntryFormat, nSize, nMaxDispLen) {}

void CJXCRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  // Slots beyond the names read below must not keep old entries, so all are emptied first.
  for (CString& name : m_arrNames) name = "";
  if (!app) return;
  size_t next = 0;
  for (int i = 1; i <= m_nSize; ++i) {
    char entry[64];
    std::snprintf(entry, sizeof entry, static_cast<LPCTSTR>(m_strEntryFormat), i);
    const CString name = ReadProgramIniString(m_strSectionName, entry, "");
    // Good names are packed to the front: with File1 and File3 on disk and File2 gone, slots 0 and
    // 1 take File1 and File3 and the rest stay empty. The test of next keeps the write inside the
    // array.
    if (IsPlainFile(static_cast<LPCTSTR>(name)) && next < m_arrNames.size()) m_arrNames[next++] = name;
  }
}

void CJXCRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // As in the Windows profile calls, a null key stands for the whole section, so a list that
  // shrank from five names to three leaves no File4 and File5 behind.
  WriteProgramIniString(m_strSectionName, nullptr, nullptr);
  int key = 0;
  for (const CString& name : m_arrNames) {
    if (name.IsEmpty() || !IsPlainFile(static_cast<LPCTSTR>(name))) continue;
    char entry[64];
    // The number grows only for names that are written, which keeps the keys without gaps.
    std::snprintf(entry, sizeof entry, static_cast<LPCTSTR>(m_strEntryFormat), ++key);
    WriteProgramIniString(m_strSectionName, entry, name);
  }
}

// Works in two places. A menu that holds the first entry's id itself has its entries rebuilt;
// otherwise the menu is taken as the parent, where an empty list removes the item that opens the
// submenu.
void CJXCRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI || !pCmdUI->m_pMenu) return;
  CMenu* menu = pCmdUI->m_pMenu;
  const UINT first = pCmdUI->m_nID;
  if (PositionOf(menu, first) >= 0) {
    // The text has to be read before the deletion below takes its item away.
    if (m_strOriginal.IsEmpty()) menu->GetMenuString(first, m_strOriginal, MF_BYCOMMAND);
    for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(first + static_cast<UINT>(i), MF_BYCOMMAND);
    std::string cur;
    char buffer[4096];
    // The trailing slash makes the length passed on cover the folder with its separator. When
    // getcwd fails, the folder stays empty with length 0.
    if (getcwd(buffer, sizeof buffer)) cur = std::string(buffer) + "/";
    auto* skinned = dynamic_cast<TW_Menu*>(menu);
    for (int i = 0; i < m_nSize; ++i) {
      CString name;
      if (!GetDisplayName(name, i, cur.c_str(), static_cast<int>(cur.size()))) break;
      std::string text;
      for (const char* p = name; *p; ++p) {
        // A single ampersand in a menu text marks the next letter as the shortcut, so R&D is
        // passed as R&&D to show as written.
        if (*p == '&') text += '&';
        text += *p;
      }
      // A skinned menu draws its items itself and keeps their texts.
      if (skinned)
        skinned->InsertItem(pCmdUI->m_nIndex++, MF_OWNERDRAW | MF_BYPOSITION, pCmdUI->m_nID++, text.c_str());
      else
        menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text.c_str());
    }
    // The loop leaves the index one past the last inserted item, and the class library's update
    // pass adds one itself, so it is set back here. The pass also needs the new item count, and
    // m_bEnableChanged keeps it from setting the enabled state on its own.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
    return;
  }
  int position = -1;
  if (FindMenuItemInSubmenus(menu, first, &position)) {
    // Names are packed to the front when read, so an empty first slot stands for an empty list.
    if (m_nSize == 0 || m_arrNames.empty() || m_arrNames[0].IsEmpty()) menu->DeleteMenu(position, MF_BYPOSITION);
    // Taking the item out can bring two separators together.
    RemoveDoubleSeparators(menu);
    pCmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
  }
}

bool FindMenuItemInSubmenus(CMenu* menu, UINT nID, int* position) {
  if (!menu) return false;
  const int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    CMenu* sub = menu->GetSubMenu(i);
    if (sub && PositionOf(sub, nID) >= 0) {
      if (position) *position = i;
      return true;
    }
  }
  return false;
}

// A separator has the id 0. Each deletion shifts the positions behind it, so the scan starts
// again: three separators in a row come down to one in two deletions.
void RemoveDoubleSeparators(CMenu* menu) {
  if (!menu) return;
  for (bool removed = true; removed;) {
    removed = false;
    const int count = menu->GetMenuItemCount();
    for (int i = 1; i < count; ++i)
      if (menu->GetMenuItemID(i) == 0 && menu->GetMenuItemID(i - 1) == 0) {
        menu->DeleteMenu(i, MF_BYPOSITION);
        removed = true;
        break;
      }
  }
}

void LoadBexRecentFileList(UINT nSize) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  if (nSize != 0) {
    // The application holds one list at a time, and a pointer to the old one is dead after this.
    // Size 0 leaves an existing list alone and only the preview pages are read.
    delete app->m_pRecentFileList;
    app->m_pRecentFileList =
        new CJXCRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nSize), 30);
    app->m_pRecentFileList->ReadList();
  }
  app->m_nNumPreviewPages = ReadProgramIniInt("Settings", "PreviewPages", 0);
}

void AddToBexRecentFileList(LPCTSTR lpszPathName) {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pRecentFileList && lpszPathName) app->m_pRecentFileList->Add(lpszPathName);
}

void AddLastOpenProjectsToRecentList() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pRecentFileList) return;
  // The count comes from the INI and is not relied on: at most 100 entries are read, and a
  // negative count reads none. The keys start at file0 here, while the recent list starts at
  // File1.
  const int count = ReadProgramIniInt("LastOpenProjects", "count", 0);
  std::vector<std::string> files;
  for (int i = 0; i < count && i < 100; ++i) {
    const std::string key = "file" + std::to_string(i);
    const std::string path = static_cast<LPCTSTR>(ReadProgramIniString("LastOpenProjects", key.c_str(), ""));
    if (IsPlainFile(path)) files.push_back(path);
  }
  // Each added name goes to the top: the last one first.
  for (auto it = files.rbegin(); it != files.rend(); ++it) app->m_pRecentFileList->Add(it->c_str());
}

void GetRecentFiles(CStringArray* files) {
  CWinApp* app = AfxGetApp();
  if (!files || !app || !app->m_pRecentFileList) return;
  for (int i = 0; i < app->m_pRecentFileList->GetSize(); ++i) files->Add((*app->m_pRecentFileList)[i]);
}

bool BexOpenRecentFile(UINT nID) {
  CWinApp* app = AfxGetApp();
  // The lower bound is tested before the subtraction below, which is unsigned and would wrap for a
  // smaller id. Id 57618 gives index 2.
  if (!app || !app->m_pRecentFileList || nID < kFirstRecentFileId) return false;
  const int index = static_cast<int>(nID - kFirstRecentFileId);
  if (index >= app->m_pRecentFileList->GetSize()) return false;
  const std::string path = static_cast<LPCTSTR>((*app->m_pRecentFileList)[index]);
  if (!IsPlainFile(path)) return false;
  uint32_t flags = kRecentAddFlags;
  if (InitialSettings.flags & kFactorsRecentNoQuestionBit) flags |= kRecentAddFlagNoQuestion;
  AddExplorerFileToArrangement(path.c_str(), -1, flags);
  return true;
}
