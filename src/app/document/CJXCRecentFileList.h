// The recent file list of the File menu, kept in the program INI ("Recent
// File List", "File%d"): names of files that no longer exist drop out when
// the list is read or written, the keys stay consecutive, and the menu shows
// the names without number prefixes (an empty list takes its submenu away).
#pragma once

#include "platform/mfc/RecentFileList.h"

class CMenu;
class CStringArray;

constexpr UINT kFirstRecentFileId = 57616;
constexpr UINT kLastRecentFileId = 57631;

class CJXCRecentFileList : public CRecentFileList {
 public:
  CJXCRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
  void ReadList() override;
  void WriteList() override;
  void UpdateMenu(CCmdUI* pCmdUI) override;
};

// The application's list: made and read with nSize entries (none for 0).
void LoadBexRecentFileList(UINT nSize);
void AddToBexRecentFileList(LPCTSTR lpszPathName);
// The movies open at the last close ("LastOpenProjects": "count", "file%d")
// join the list at the top, the first of them first; missing files stay out.
void AddLastOpenProjectsToRecentList();
// Every name of the list in order, empty ones included.
void GetRecentFiles(CStringArray* files);
// Command 57616 to 57631: an entry whose file exists is added to the current
// movie as the media explorer adds a file (a movie file opens in its window);
// false (the class library's handler then runs) otherwise.
bool BexOpenRecentFile(UINT nID);

// Menu helpers: whether a submenu of the menu holds the id (and its
// position), and the second of two adjacent separators removed.
bool FindMenuItemInSubmenus(CMenu* menu, UINT nID, int* position);
void RemoveDoubleSeparators(CMenu* menu);
