// The hard disk cleaner's file records: every file the cleaner looks at
// becomes one, with its parents (every file through which it was found, and
// theirs), its children, a partner (the media file of a side file), a group
// (files found together) and a flags word. The name object answers what kind
// of file it is and in which of the program's folders it lies; the two rule
// sets built on it say which files may be taken at all (a protected file
// never becomes a record) and why a taken file should rather be kept.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "project/names/ProjectFileName.h"

// Flags of a record.
constexpr uint32_t kDelFileHeldBack = 0x01;    // known, but not offered for deletion
constexpr uint32_t kDelFileFoundBySearch = 0x02;
constexpr uint32_t kDelFileViaHDProject = 0x04;
constexpr uint32_t kDelFileViaDiscProject = 0x08;
constexpr uint32_t kDelFileViaMovie = 0x10;
constexpr uint32_t kDelFileMedia = 0x20;
constexpr uint32_t kDelFileInUse = 0x40;
constexpr uint32_t kDelFileChosen = 0x80;

// Warning bits of GetDeleteWarnings, in the order their comments rank.
constexpr uint32_t kWarnInUse = 0x01;
constexpr uint32_t kWarnNeededByKept = 0x02;
constexpr uint32_t kWarnDiscImage = 0x04;
constexpr uint32_t kWarnOutsideProgram = 0x08;
constexpr uint32_t kWarnDownloaded = 0x10;
constexpr uint32_t kWarnMediaKept = 0x20;
constexpr uint32_t kWarnChildrenKept = 0x40;

// A path lies in a folder when the folder, taken as whole path components,
// begins the path (letter case ignored, "\" read as "/"). An empty folder
// holds nothing, so an unset folder setting never widens a test.
bool PathLiesInFolder(const std::string& path, const std::string& folder);
// The folder with "/" separators and one trailing "/"; empty stays empty.
std::string FolderWithSeparator(const std::string& folder);
// Names and extensions compared and keyed without letter case (ASCII).
std::string LowerCaseText(std::string text);
bool SameTextNoCase(const std::string& a, const std::string& b);

// Effect, title and 3D files (by the extension, its dot included, letter case
// ignored): never offered, wherever they are. What else protects a file
// depends on its folder alone.
bool HasProtectedExtension(std::string_view extension);

class CHDCFileName : public CProjectFileName {
 public:
  CHDCFileName(const char* path, uint32_t options);

  virtual bool IsMovieOrDescriptionFile() const;  // ".QPD", ".DUZ", ".MRM", ".LRF"
  // A file other programs can use too: none of the program's own project,
  // side, effect and template types.
  virtual bool IsGeneralFile() const;
  virtual bool IsProtected(bool useRegistry) const;
  virtual bool IsDiscImageInTempFolder(bool useRegistry) const;
  virtual bool IsInRecordFolder(bool useRegistry) const;
  virtual bool IsInDownloadFolder(bool useRegistry) const;
  virtual bool IsInProgramFolder(bool useRegistry) const;
  virtual bool IsOptionExcluded() const { return (m_options & 0x01) != 0; }
  virtual bool IsOptionCommentShown() const { return (m_options & 0x02) != 0; }

 private:
  bool LiesInAny(const std::vector<std::string>& folders) const;
  uint32_t m_options = 0;
};

class IDelFile;
using DelFileSet = std::vector<IDelFile*>;  // in insertion order, each member once; not owning

class IDelFile {
 public:
  virtual ~IDelFile() = default;
  virtual void AddParent(IDelFile* record) = 0;
  virtual bool HasParent(IDelFile* record) const = 0;
  virtual void RemoveParent(IDelFile* record) = 0;
  virtual const DelFileSet& GetParents() const = 0;
  virtual const std::string& GetPath() const = 0;
  virtual uint32_t GetFlags() const = 0;
  virtual void SetFlags(uint32_t flags) = 0;
  virtual void SetPartner(IDelFile* record) = 0;
  virtual IDelFile* GetPartner() const = 0;
  virtual const CHDCFileName* GetName() const = 0;
  virtual const std::string& GetComment() const = 0;
  virtual void SetComment(const char* text) = 0;
  virtual int64_t GetSize() const = 0;
  virtual void ReadSize() = 0;
  virtual void SetGroup(int32_t group) = 0;
  virtual int32_t GetGroup() const = 0;
  virtual void AddChild(IDelFile* record) = 0;
  virtual const DelFileSet& GetChildren() const = 0;
};

class CDelFileBase : public IDelFile, public CHDCFileName {
 public:
  CDelFileBase(const char* path, uint32_t options);
  ~CDelFileBase() override;
  CDelFileBase(const CDelFileBase&) = delete;
  CDelFileBase& operator=(const CDelFileBase&) = delete;

  // The record and, through it, all its ancestors join the parent set. A
  // record that already is there adds nothing, and a record never becomes
  // its own ancestor, so a cycle between movies ends.
  void AddParent(IDelFile* record) override;
  bool HasParent(IDelFile* record) const override;
  void RemoveParent(IDelFile* record) override;
  const DelFileSet& GetParents() const override { return m_parents; }
  const std::string& GetPath() const override { return CHDCFileName::GetPath(); }
  uint32_t GetFlags() const override { return m_flags; }
  void SetFlags(uint32_t flags) override { m_flags = flags; }
  void SetPartner(IDelFile* record) override;
  IDelFile* GetPartner() const override { return m_partner; }
  const CHDCFileName* GetName() const override { return this; }
  const std::string& GetComment() const override { return m_comment; }
  void SetComment(const char* text) override;
  int64_t GetSize() const override { return 0; }
  void ReadSize() override {}
  void SetGroup(int32_t group) override { m_group = group; }
  int32_t GetGroup() const override { return m_group; }
  void AddChild(IDelFile* record) override;
  const DelFileSet& GetChildren() const override { return m_children; }

 private:
  DelFileSet m_parents;
  DelFileSet m_children;
  uint32_t m_flags = 0;
  IDelFile* m_partner = nullptr;
  std::string m_comment;
  int32_t m_group = 0;
};

// What a record reads of its file: its size, and whether this program can
// read it at all (a file it cannot read is in use).
struct DelFileStatus {
  bool readable = false;  // a plain file this program can read
  int64_t size = 0;
};
// The status of `name` in the folder open as `folder` (AT_FDCWD with a whole
// path): one status call, a second only for a file whose mode leaves it open
// whether this process may read it.
DelFileStatus ReadDelFileStatus(int folder, const char* name);
// The same from what a status call that follows links told of the file.
DelFileStatus DelFileStatusOf(const struct stat& followed, int folder, const char* name);

class CDelFile : public CDelFileBase {
 public:
  // Reads the size at once; a file that cannot be opened is marked in use.
  CDelFile(const char* path, uint32_t options);
  // With the status read already (by a search that reads its files relative
  // to their open folders).
  CDelFile(const char* path, uint32_t options, const DelFileStatus& status);
  int64_t GetSize() const override { return m_size; }
  void ReadSize() override;

 private:
  void TakeStatus(const DelFileStatus& status);
  int64_t m_size = -1;
};

// The folder of the program followed by the name.
std::string GetPathInProgramFolderString(const char* name, int length);
// The value of section/key in the INI file beside a program file (its
// extension changed to ".ini"); false when missing or empty.
bool ReadProgramIniValue(const char* programFile, const char* section, const char* key, char* output, int size);
// One folder per program of the maker registered below "Software\KORVA":
// its INI value when section and key give one, else its folder with the
// default subfolder, else its folder.
void CollectProgramFolders(std::vector<std::string>& list, const char* defaultSubfolder, const char* section,
                           const char* key);

// While one lives, CollectProgramFolders on its thread answers each question
// as it did the first time: a search reads the registry once, not once a file.
class CProgramFolderCache {
 public:
  CProgramFolderCache();
  ~CProgramFolderCache();
  CProgramFolderCache(const CProgramFolderCache&) = delete;
  CProgramFolderCache& operator=(const CProgramFolderCache&) = delete;
  std::vector<std::string>* Find(const std::string& question);
  std::vector<std::string>& Add(const std::string& question);

 private:
  CProgramFolderCache* m_outer = nullptr;
  std::vector<std::pair<std::string, std::vector<std::string>>> m_answers;
};

uint32_t GetDeleteWarnings(const IDelFile* record);
bool IsDeletableWithoutWarning(const IDelFile* record);
// Some ancestor is held back: a kept file still needs this one.
bool IsNeededByKeptFile(const IDelFile* record);
