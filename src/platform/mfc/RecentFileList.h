// CRecentFileList: the most recently used files, newest first, kept in the
// application's profile (one section, one "File%d" entry each) and shown as
// numbered entries of the File menu from the first recent-file command on.
#pragma once

#include "platform/mfc/String.h"

#include <vector>

class CCmdUI;

class CRecentFileList {
 public:
  // nStart: the number of the first entry minus 1; nMaxDispLen: display
  // names are shortened to about that many characters.
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
  virtual ~CRecentFileList();

  int GetSize() const { return m_nSize; }
  CString& operator[](int nIndex);
  virtual void Remove(int nIndex);
  // The path goes to the top; one already listed moves up, the last drops.
  virtual void Add(LPCTSTR lpszPathName);
  // The name to show for an entry: relative to lpszCurDir when it lies
  // there, shortened to the display length (at least the file's own name
  // with bAtLeastName). FALSE for an empty entry.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;
  // Replaces the menu's recent-file items by the list ("&1 name", with "&"
  // in names doubled); an empty list shows the original item disabled.
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  virtual void ReadList();
  virtual void WriteList();

  int m_nSize;
  std::vector<CString> m_arrNames;
  CString m_strSectionName;
  CString m_strEntryFormat;
  UINT m_nStart;
  int m_nMaxDisplayLength;
  // The menu item's text before the list replaced it.
  CString m_strOriginal;
};
