// CJX_BeautyDialogDesigner turns a dialog skin INI file into a laid-out
// dialog: it reads the [dialog] section and the control sections, takes the
// control templates from the template cache, applies the dialog's own
// template, creates or subclasses every control by its class name, hands the
// ALIGNMENT rules to the layout manager, and can write the current layout
// back as a generated file. It also keeps the dialog's name table (symbolic
// control names to ids, control objects and parents).
//
// The designer is a base of the skinned dialog, so every skinned dialog is
// its own designer and the broadcaster of the designer events.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/win/WinTypes.h"

class CJXIniFileReader;
class CJXControlTemplateCacheEntry;
class CJXLayoutManager;
class CJX_BeautyDialog;
class CWnd;

class CJX_BeautyDialogDesigner : public CJX_BeautyDialogDesignerListenerAccu {
  // The run-time designer mode edits the descriptions and dialog fields in place.
  friend class CJX_BeautyDialogDesignerMode;

 public:
  // Longest values read: the [dialog] keys and the control section keys.
  static constexpr int kDialogValueLength = 259;
  static constexpr int kControlValueLength = 2047;

  CJX_BeautyDialogDesigner();
  ~CJX_BeautyDialogDesigner() override;
  CJX_BeautyDialogDesigner(const CJX_BeautyDialogDesigner&) = delete;
  CJX_BeautyDialogDesigner& operator=(const CJX_BeautyDialogDesigner&) = delete;

  // ---- virtual operations, in this order
  // False for id -1 or a name already present (the first entry stays).
  virtual bool AddControlEntry(const char* name, int id, CWnd* control, CWnd* parent);
  // Removes the first entry with both name and id.
  virtual bool RemoveControlEntry(const char* name, int id);
  // -1 when the name is not registered.
  virtual int GetControlId(const char* name);
  // Null when no entry has the id.
  virtual const char* GetControlNameById(int id);
  virtual CWnd* GetControlByName(const char* name);
  // The parent registered for the name (null: the dialog).
  virtual CWnd* GetControlValueByName(const char* name);
  // Drops the layout manager and the dialog control template entry (on
  // WM_DESTROY); whether the template cache held that entry.
  virtual bool ReleaseLayout();
  virtual bool CreateControlObject(int index);
  // Creates or subclasses the window of one control record by its class.
  virtual bool CreateControl(int index);
  virtual bool ReleaseControl(int index, bool unsubclass);
  virtual bool ReadDialogSection(CJXIniFileReader* reader);
  // Writes the current layout over the dialog's skin file; the old file is
  // kept under the backup name first. Either output may be null.
  virtual bool WriteGeneratedIni(std::string* newPath, std::string* backupPath);

  // ---- loading
  // folder ends with a separator; the file name is appended as it stands.
  bool LoadFromIni(const char* folder, const char* fileName, CWnd* dialog);

  // ---- control records
  int GetControlCount() const { return static_cast<int>(m_Controls.size()); }
  // Index of the first record of that name, or -1; the record is copied to out.
  int FindControlInfo(const char* name, DesignerControlInfo* out) const;
  std::string FindControlName(const CWnd* control) const;
  bool GetControlInfo(int index, DesignerControlInfo* out) const;
  // Appends a record made at run time (not read from the file); its index.
  int AddControlInfo(const DesignerControlInfo& info);
  // Drops a released record and its name; later records move up by one.
  bool EraseControlInfo(int index);
  bool GetDialogInfo(DesignerDialogInfo* out) const;
  bool TemplateExists(const char* name) const;
  bool CheckControlName(const char* name, bool mustExist);
  bool ResizeLayout(UINT sizeType, int width, int height);
  int CaptureLayoutFromWindows();
  void ReloadTemplates();
  void CreateAllControlObjects();
  void CreateAllControls();
  void ReleaseAllControls(bool unsubclass);

  // ---- state
  CJXLayoutManager* GetLayoutManager() const { return m_pLayout; }
  CJXControlTemplateCacheEntry* GetControlTemplateEntry() const { return m_pControlTemplates; }
  CJXControlTemplateCacheEntry* GetDialogControlTemplateEntry() const { return m_pDialogControlTemplates; }
  CWnd* GetDesignedWindow() const { return m_pDialog; }
  DWORD GetDialogIniFlags() const { return m_dwDialogIniFlags; }
  bool IsSkinLoaded() const { return m_bLoaded; }
  const std::vector<std::string>& GetAlignmentText() const { return m_AlignmentText; }

  // The backup name of a generated file written at the given local time:
  // path, then the time as asctime writes it with blanks, ":" and the line
  // feed turned into "_", then ".ini".
  static std::string MakeBackupPath(const std::string& path, const struct tm& localTime);

 protected:
  bool ApplyDialogTemplate();
  void ReadAllControlSections(CJXIniFileReader* reader);
  void ReadControlSections(CJXIniFileReader* reader, bool general);
  bool ReadAlignments();
  void ReadAlignmentSections(CJXIniFileReader* reader);
  void CollectAlignmentText();
  CJXIniFileReader* GetCachedReader(const std::string& fileName, bool forceReload = false) const;
  // The window an alignment rule names, or null.
  CWnd* ResolveAlignmentWindow(const std::string& name);
  // The template record and owner entry of a template name, searched in the
  // control template entry first; false when neither entry has it.
  bool FindTemplate(const std::string& name, int* index, CJXControlTemplateCacheEntry** owner) const;
  // Puts a window at the bottom of the z-order when the skin asks for it.
  void ApplyIniZOrder(HWND window) const;
  CJX_BeautyDialog* GetBeautyDialog() const;

  std::string m_Folder;
  std::string m_FileName;
  std::string m_Name;
  std::string m_Text;
  std::string m_TemplateName;
  RECT m_rcPosition = {0, 0, 0, 0};
  RECT m_rcClient = {0, 0, 0, 0};
  std::string m_ControlTemplateFile;
  std::string m_DialogControlTemplateFile;
  std::string m_GeneralControlsFile;
  std::string m_DialogIniFlagsText;
  DWORD m_dwDialogIniFlags = 0;
  DWORD m_dwEditFlags = 0;  // the designer mode's marks and pending changes of the dialog
  bool m_bLoaded = false;
  CJXControlTemplateCacheEntry* m_pControlTemplates = nullptr;
  CJXControlTemplateCacheEntry* m_pDialogControlTemplates = nullptr;
  // The template entries the controls were made from, held in the cache
  // while they live: a window releasing a shared entry from the cache does
  // not free what this one draws with.
  std::vector<CJXControlTemplateCacheEntry*> m_HeldTemplates;
  void HoldTemplates();
  CJXLayoutManager* m_pLayout = nullptr;
  CWnd* m_pDialog = nullptr;
  std::vector<std::string> m_AlignmentText;

  std::vector<DesignerControlEntry> m_Entries;
  std::vector<DesignerControlInfo> m_Controls;
};
