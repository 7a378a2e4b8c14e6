// The interpreter of content packages' task files ("task.ini"): it reads the
// task description, picks the first product block that fits the running
// program and runs that product's tasks in order. The tasks come from
// downloaded packages, so what they may touch is confined: files only inside
// the content folder, the registry only below the program's own key, and no
// program is ever started.
#pragma once

#include <map>
#include <string>
#include <vector>

class CTaskIniParser {
 public:
  CTaskIniParser();
  virtual ~CTaskIniParser() = default;

  virtual std::string ExpandPlaceholders(const std::string& text);
  virtual bool ResolveSettingName(const std::string& name, char** buffer, int* size);
  virtual std::string GetPlaceholderValue(const std::string& name);
  virtual bool CheckVersionRange(const std::string& product);
  virtual bool HandleProduct(const std::string& product);
  virtual bool DispatchTask();
  virtual bool TaskDeflate(const std::string& task);
  virtual bool TaskExecute(const std::string& task);
  virtual bool TaskFileop(const std::string& task);
  virtual bool TaskAskUser(const std::string& task);
  virtual bool TaskCmdid(const std::string& task);
  virtual bool TaskIniModify(const std::string& task);
  virtual bool TaskRegModify(const std::string& task);
  virtual bool TaskSsbModify(const std::string& task);
  virtual bool TaskDefine(const std::string& task);
  virtual bool TaskDropFile(const std::string& task);
  virtual bool TaskOpenProject(const std::string& task);

  void LoadTaskIni(const std::string& fileName);
  // Strings "section|key|value"; one beginning with "|" keeps the section of
  // the one before.
  void LoadEntryList(const std::vector<std::string>& list);
  bool Parse();
  void SetValue(const std::string& name, const std::string& value);
  std::string GetEntry(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  std::string GetExpandedEntry(const std::string& section, const std::string& key, const std::string& defaultValue);
  void RemapPath(std::string* path, const std::string& condition);

  // The folder every file task must stay inside.
  void SetContentFolder(const std::string& folder) { m_contentFolder = folder; }
  const std::string& ContentFolder() const { return m_contentFolder; }
  // The product path and version the product blocks are compared with.
  void SetProgramIdentity(const std::string& productPath, unsigned long long version);
  bool ProjectOpened() const { return m_projectOpened; }
  size_t TaskCount() const { return m_tasks.size(); }
  const std::vector<std::string>& Tasks() const { return m_tasks; }

  // The path as the task names it ("\" as separator), made absolute and
  // checked to lie inside the content folder; empty when it does not.
  std::string ConfinedPath(const std::string& path) const;

 protected:
  void AddEntry(const std::string& section, const std::string& key, const std::string& value);

  std::map<std::string, std::string> m_entries;   // "section\x01key", lower case
  std::map<std::string, std::string> m_values;    // defined values
  std::vector<std::string> m_tasks;
  size_t m_index = 0;
  std::string m_contentFolder;
  std::string m_productPath = "jxstudio";
  unsigned long long m_version = 0;
  bool m_projectOpened = false;
  std::string m_moveTarget;
  bool m_builtInRun = false;
};

class COCLTaskIniParser : public CTaskIniParser {
 public:
  bool DispatchTask() override;
  virtual bool TaskCloseOCL(const std::string& task);
  bool CloseRequested() const { return m_close; }

 private:
  bool m_close = false;
};

// The media pool's package runner: ".MTP" and ".MIS" only. The package's
// "task.ini" is unpacked into the package's folder (the content folder) and
// run; true when it ran. `close`: the dialog should close.
bool RunContentPackage(const std::string& packagePath, bool dropFiles, bool* close);

// The registry key below which task files may write (both roots).
constexpr const char* kTaskRegistryRoot = "Software\\Korva\\jxstudio";
