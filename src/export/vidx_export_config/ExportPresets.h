// The presets of one export module kind and target: the program's own
// presets ("*.prs", read-only, below Default/Presets/ of the program folder)
// and the user's ("*.pru", in the same tree below the home folder, which
// overlays it), each file one opaque settings block of the module with a
// display name from the folder's "translation.ini".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

// The largest preset block: 32 MiB.
constexpr DWORD kMaxPresetSize = 0x2000000;

// Flags of a preset.
constexpr DWORD kPresetFactory = 1;   // a "prs" file of the program
constexpr DWORD kPresetReadOnly = 2;  // the file is read-only

// Flags of the operations.
constexpr DWORD kPresetSaveReplace = 1;     // Save: an existing file is replaced
constexpr DWORD kPresetSaveNoQuestion = 2;  // Save: the given name, no file dialog
constexpr DWORD kPresetListNoFiles = 4;     // LoadList: the folder only
constexpr DWORD kPresetResetOnFailure = 0x10;  // Load: a failure returns the module to its defaults

struct SExportPresetData {
  char file[260];
  char name[260];
  DWORD flags;
};

// The folder part of a target code ("DVD" for 27 ...; "0x%x" for unknown
// codes; "" for 0) and the folder name of a module kind.
std::string PresetTargetPart(DWORD target);
std::string PresetKindFolder(DWORD kind);
// "Default" in the program folder, and the user's overlay of it in the home
// folder; each with its trailing "/".
std::string GetPresetRootFolder();
std::string GetUserPresetRootFolder();
// root + "Presets/" + kind folder [+ "-" + target part] + "/" (with the
// user's root when `user`).
std::string GetPresetFolder(DWORD kind, DWORD target, bool user = false);
// folder (without trailing separators) + "/" + name (without leading ones);
// false when it does not fit in size.
bool JoinPresetPath(char* buffer, size_t size, const char* folder, const char* name);
// The name as it stands when that file exists, else in the root folders,
// else in the module's preset folders: 0 found, 1 found nowhere (out
// emptied), E_FAIL for no name or an answer longer than size.
HRESULT ResolvePresetPath(const char* name, char* out, size_t size, IJXVideoExport* module, DWORD target);

class CExportPresets {
 public:
  CExportPresets() = default;
  virtual ~CExportPresets() = default;

  // Hands the preset's block to the module.
  virtual HRESULT Apply(int index, IUnknown* module, DWORD flags);
  // A user preset's file is deleted and its entry emptied (the indexes of
  // the others stay); a factory or read-only preset: E_FAIL.
  virtual HRESULT Delete(int index);
  // Writes the module's current block; asks for the file name (the user's
  // preset folder) unless kPresetSaveNoQuestion. 0 written, 1 cancelled.
  virtual HRESULT Save(std::string* fileName, IUnknown* module, DWORD flags);
  virtual HRESULT SaveIndex(int index, IUnknown* module, DWORD flags);
  virtual HRESULT GetEntryData(int index, void* buffer, DWORD* size, DWORD flags);
  // The presets of the kind and target: the program's, then the user's.
  virtual HRESULT LoadList(DWORD kind, DWORD target, DWORD flags);
  virtual void Clear();
  virtual int GetCount() const { return static_cast<int>(m_Entries.size()); }
  virtual HRESULT GetEntry(int index, SExportPresetData* out, DWORD flags) const;
  virtual HRESULT GetName(int index, std::string* out, DWORD flags) const;
  // The save dialog on the file name ("pru"); 0 chosen, 1 cancelled.
  virtual HRESULT AskSaveFileName(std::string* fileName);

  DWORD GetKind() const { return m_Kind; }
  DWORD GetTarget() const { return m_Target; }
  // The folder the user's presets are written to.
  const std::string& GetFolder() const { return m_UserFolder; }

  // The block of a preset file (at most kMaxPresetSize bytes).
  static HRESULT GetData(const char* file, std::vector<uint8_t>* block, DWORD flags);
  // Without a buffer the size; with one the size must be the file's.
  static HRESULT GetDataInto(const char* file, void* buffer, DWORD* size, DWORD flags);
  // Resolves the file and hands its block to the module (IJXStatus).
  static HRESULT Load(const char* file, IUnknown* module, DWORD target, DWORD flags);

 protected:
  void AddPresetFiles(const std::string& folder, const char* extension);
  std::vector<SExportPresetData> m_Entries;
  DWORD m_Kind = 0;
  DWORD m_Target = 0;
  std::string m_ProgramFolder;
  std::string m_UserFolder;
  // Display names: the user's translation.ini over the program's.
  std::vector<std::string> m_Translations;
};
