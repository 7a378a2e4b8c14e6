// The program's own explorer configuration: the framework's controller with
// the program's standard content folders (their file-type filters and
// remembered views), the details columns, the state kept from one run to the
// next, the tool bar's buttons by control name and the work the entry
// functions ask of it. Abstract: the main screen's explorer
// (CExplorerConfigEasyFotos) fills the button table and places its lists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "explorer/config/ExplorerConfig.h"
#include "explorer/locations/FolderScanner.h"
#include "explorer/settings/ExplorerSettings.h"

class CJX_ToolBar;

// The tab the explorer opens on when the remembered one cannot be used.
inline constexpr const char* kDefaultTabName = "IDC_BUTTON_MYOWN";
inline constexpr const char* kDrivesTabName = "IDC_BUTTON_DRIVES";

// Flags of the configuration.
inline constexpr uint32_t kExplorerUpdatesSuspended = 0x1;
inline constexpr uint32_t kExplorerScaledImages = 0x2;

class CExplorerConfigEasy : public CJXExplorerConfig, public CJX_FolderScannerFilterListener {
 public:
  CExplorerConfigEasy();
  ~CExplorerConfigEasy() override;

  // Base creation, then every list that is no tree becomes current once,
  // the filters, the folder views, the link groups, the link buttons and the
  // last state.
  bool InitAfterCreate() override;

  // ---- standard content folders, filters, views, columns
  // The default filter (the importable extensions and the program's own
  // files, or everything with "showAllFiles") and one filter per standard
  // content folder.
  void InstallFolderFilters();
  // ".LRF" and the extensions of the import modules; empty without the
  // import controller.
  std::vector<std::string> GetImportExtensions();
  bool ApplyFolderViews() override;
  // The remembered mode, else the default view mode.
  int32_t GetViewModeForPath(const std::string& location) override;
  void SetDefaultColumns(CJX_JXTLCBaseListboxBase* list) override;
  int32_t GetDefaultViewMode() const { return m_viewModeWord; }
  void SetDefaultViewMode(int32_t mode) { m_viewModeWord = mode; }
  // Every file the filters let through is asked about here.
  bool AcceptEntry(CJX_Sender* sender, const std::string& folder, const std::string& name) override;

  // ---- remembered state
  // The live state into the settings record (the link buttons too when asked).
  virtual void SaveExplorerState(bool withLinkButtons);
  bool CreateLinkButtonsFromSettings();
  virtual void RestoreLastState();
  virtual std::string GetDefaultTabName() { return kDefaultTabName; }
  // The tool bar's layout as "align000" ... entries; without one nothing.
  void SaveAlignmentEntries(CJX_ToolBar* toolBar, std::map<std::string, std::string>* entries, const char* prefix);
  bool RestoreAlignmentEntries(CJX_ToolBar* toolBar, const std::map<std::string, std::string>& entries,
                               int32_t scrollPosition);

  // ---- tool bar buttons and tabs
  virtual bool ShowFolderTree(bool) { return false; }
  virtual bool InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) {
    (void)name, (void)entry;
    return false;
  }
  virtual void RemoveLinkButton(const std::string& name) { (void)name; }
  virtual void FillButtonTable() = 0;
  // A tab button was pressed: the current list browses to the button's location.
  virtual void OnTabButtonPressed(const std::string& name);
  virtual bool IsSpecialLocation() { return false; }
  virtual bool IsSpecialLocation2() { return false; }
  virtual SIZE GetExtraImageSize() { return SIZE{0, 0}; }

  // ---- what the entry functions ask
  // The current list, becoming current only outside tree mode.
  bool OnListActivatedEasy(CJXExplorerJxtlcFileList* list);
  // The full paths of the current list's selected (or all) items, folders
  // expanded into the files they hold.
  void CollectListFiles(std::vector<std::string>* files, bool selectedOnly);
  // The selected paths, each in double quotes, separated by commas, as far as
  // they fit into the buffer; the length the whole text needs, -1 without list.
  int32_t GetSelectedFilesQuoted(char* buffer, int32_t size);
  // Pause the lists while the program itself changes files; the state before.
  bool SetUpdatesSuspended(bool suspend);
  // Every list that shows the folder re-reads it.
  void RefreshListsShowing(const std::string& folder);
  // The location shown by the current list.
  void OnLocationChanged(CJX_Sender* sender, const std::string& location) override;

  ExplorerSettings* GetSettings() const { return m_settings; }
  void SetSettings(ExplorerSettings* settings) { m_settings = settings; }
  void SetSaveSettingsOnClose(bool on) { m_saveSettingsOnClose = on; }
  const std::map<std::string, LinkButtonEntry>& GetLinkButtons() const { return m_linkButtons; }
  const std::string& GetActiveButton() const { return m_activeButton; }
  const std::string& GetCurrentPath() const { return m_currentPath; }
  uint32_t GetFlags() const { return m_flags; }

 protected:
  // The tool bar of the main window, null while there is none.
  virtual CJX_ToolBar* ExplorerToolBar() { return GetToolBar(); }

  ExplorerSettings* m_settings = nullptr;  // not owned; the concrete configuration sets it
  bool m_saveSettingsOnClose = true;
  std::map<std::string, LinkButtonEntry> m_linkButtons;
  int32_t m_linkButtonCount = 0;
  std::string m_activeButton;
  std::string m_currentPath;
  bool m_showFolderTree = false;
  int32_t m_folderChooserOption = 5;
  int32_t m_clickState = 0;
  int32_t m_clickIndex1 = -1;
  int32_t m_clickIndex2 = -1;
  uint32_t m_flags = 0;
  int32_t m_dropMode = 2;
};

// A location's text with the scheme's separator at its end (a backslash or
// "/" counts for a plain or "fs::" path, a newline for "db::" and "oa::").
std::string EnsureLocationSeparator(const std::string& path);
// "fs::" in front of a text that begins with none of the three schemes.
std::string AddDefaultLocationPrefix(const std::string& path);
