// The configuration of the explorer on the main screen: its skin, the table
// of the tool bar's location buttons (CD/DVD, projects, photos, music,
// movies, effects, recordings, borders, styles, transitions, TV recordings,
// database, downloads, online album, then the user's own links) and its one
// file list "IDC_JXTLC1".
#pragma once

#include <set>
#include <string>

#include "explorer/easy/ExplorerConfigEasy.h"

class CExplorerConfigEasyFotos : public CExplorerConfigEasy {
 public:
  CExplorerConfigEasyFotos();
  ~CExplorerConfigEasyFotos() override;

  // The button table, before any control is made.
  void PrepareCreate() override { FillButtonTable(); }
  void FillButtonTable() override;
  // The main list joins the first link group and shows details.
  void AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) override;
  std::string GetToolBarIniName() const { return m_toolBarIniName; }
  // A user link becomes a button at the tool bar's end; false without tool
  // bar or when the button cannot be made (the table is left as it was).
  bool InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) override;
  // Only the user's own links go (the standard buttons stay).
  void RemoveLinkButton(const std::string& name) override;

  // The CD/DVD drive: the first CD-ROM drive that holds anything among the
  // first run of CD-ROM drives, else the first one, else "no:\cdrom\found".
  static std::string FindCdDrivePath();
};
