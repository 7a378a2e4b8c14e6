/*
 * Maps an export module's kind and target to preset folders and moves settings blocks between
 * files there and the module's IJXStatus interface. LoadList fixes the kind, the target and both
 * folders and fills m_Entries; the calls that take an index work on that list, so it has to run
 * first. Apply goes through Load, which resolves the path, reads the file with GetData and passes
 * the bytes on without looking into them. Save runs the other way, from GetStatusData into a file,
 * and does not touch the list.
 */
#include "export/vidx_export_config/ExportPresets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/text/IniFileReader.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export_config/ExportFileDlgHelper.h"
#include "platform/com/Unknown.h"
#include "platform/ui/CommDlg.h"
#include "platform/win/Folders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnit = "Formate\\vidx_export_config";

// Traces the failure and answers a code that is certain to satisfy FAILED: a success code passed
// in by mistake becomes E_FAIL. The prefix is logged only together with a text.
HRESULT Raise(HRESULT result, long line, const char* prefix, const char* text = nullptr) {
  TraceInfoExceptionThrown(kUnit, line, result);
  if (text) LogPrintf(1, "%s%s\n", prefix, text);
  return FAILED(result) ? result : E_FAIL;
}

std::string NotFoundText(const char* file) {
  char text[400];
  std::snprintf(text, sizeof text, "CExportPresets: preset doesn't exist or cannot be opened (%s)", file ? file : "");
  return text;
}

// A folder of that name does not count, so a preset name that happens to match a folder lets the
// search go on.
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// On success the caller owns one reference and must call Release. T has to be the interface that
// iid names, because the void pointer is cast without a further check.
template <typename T>
T* Query(IUnknown* module, REFIID iid) {
  if (!module) return nullptr;
  void* out = nullptr;
  if (FAILED(module->QueryInterface(iid, &out))) return nullptr;
  return static_cast<T*>(out);
}

// Size and mask are filled in before the call so that the module knows which field is wanted. No
// module or a failed query gives 0, which PresetKindFolder turns into the folder name "0x0".
DWORD ModuleKind(IJXVideoExport* module) {
  if (!module) return 0;
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_KIND;
  if (FAILED(module->GetExportInfo(&info, 0))) return 0;
  return info.vsi_Kind;
}

}  // namespace

// The results are parts of folder names on disk, so changing one cuts off the presets stored under
// it. Codes 59 and 65 share a folder, as do 60 and 66. An unlisted code such as 30 gives "0x1e".
std::string PresetTargetPart(DWORD target) {
  switch (target) {
    case 0: return {};
    case 27: return "DVD";
    case 28: return "VCD";
    case 29: return "SVCD";
    case 31: return "MiniDVD";
    case 46: return "DVDCapt";
    case 53: return "HD";
    case 59: case 65: return "BMP";
    case 60: case 66: return "JPG";
    case 61: return "3GP";
    case 62: return "3G2";
    case 63: return "MPEG4";
    case 64: return "Audio";
    case 67: return "Video";
    case 70: return "SurroundAV";
    case 72: return "HDDVD";
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(target));
      return text;
    }
  }
}

// The kind is compared as a whole number, not bit by bit: 5 is not taken as 1 plus 4 but gives
// "0x5".
std::string PresetKindFolder(DWORD kind) {
  switch (kind) {
    case 1: return "Avi";
    case 2: return "Quicktime";
    case 4: return "MPEG";
    case 8: return "DvAvi";
    case 32: return "WindowsMedia";
    case 256: return "Real";
    case 1024: return "Jxv";
    case 0x8000: return "Ogg";
    case 0x10000: return "Mpeg1";
    case 0x20000: return "BmpSeries";
    case 0x40000: return "AviRaw";
    case 0x2000000: return "McMpeg2";
    case 0x3000000: return "Mp3Surround";
    case 0x4000000: return "Still";
    case 0x7000000: return "MPEG4";
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(kind));
      return text;
    }
  }
}

std::string GetPresetRootFolder() { return JxProgramDir() + "/Default/"; }
std::string GetUserPresetRootFolder() { return JxHomeDir() + "/Default/"; }

// Kind 4 with target 27 gives the root plus "Presets/MPEG-DVD/"; target 0 drops the dash and
// leaves "Presets/MPEG/". Bits of the target above the low byte have no influence on the folder.
std::string GetPresetFolder(DWORD kind, DWORD target, bool user) {
  std::string folder = (user ? GetUserPresetRootFolder() : GetPresetRootFolder()) + "Presets/" + PresetKindFolder(kind);
  const std::string part = PresetTargetPart(target & 0xFF);
  if (!part.empty()) folder += "-" + part;
  return folder + "/";
}

// When the result does not fit, the buffer still receives the folder, cut to size, so callers must
// go by the return value and not by the buffer. Separators are trimmed on both sides of the joint,
// so "a/" and "/b" give "a/b".
bool JoinPresetPath(char* buffer, size_t size, const char* folder, const char* name) {
  if (!buffer || size == 0) return false;
  std::string f = folder ? folder : "";
  while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  const char* n = name ? name : "";
  while (*n == '/' || *n == '\\') ++n;
  const std::string joined = f + "/" + n;
  if (joined.size() >= size) {
    std::snprintf(buffer, size, "%s", f.c_str());
    return false;
  }
  std::memcpy(buffer, joined.c_str(), joined.size() + 1);
  return true;
}

HRESULT ResolvePresetPath(const char* name, char* out, size_t size, IJXVideoExport* module, DWORD target) {
  if (!out || size == 0) return E_FAIL;
  if (!name) {
    *out = 0;
    return E_FAIL;
  }
  // The order of the candidates is the search order: the name as given, the user's root, the
  // program's root, then the module's folders. The user's file comes before the program's, which
  // lets it take the place of a factory preset of the same name.
  std::vector<std::string> candidates = {name};
  char joined[1024];
  for (const std::string& root : {GetUserPresetRootFolder(), GetPresetRootFolder()})
    if (JoinPresetPath(joined, sizeof joined, root.c_str(), name)) candidates.push_back(joined);
  if (module) {
    const DWORD kind = ModuleKind(module);
    for (bool user : {true, false})
      if (JoinPresetPath(joined, sizeof joined, GetPresetFolder(kind, target & 0xFF, user).c_str(), name))
        candidates.push_back(joined);
  }
  for (const std::string& candidate : candidates) {
    if (!IsFile(candidate)) continue;
    // The first existing file decides. If its path is too long, the search ends with E_FAIL
    // instead of falling through to a different preset. With a size of 260, 259 characters still
    // fit beside the terminator.
    if (candidate.size() >= size) {
      *out = 0;
      return E_FAIL;
    }
    std::memcpy(out, candidate.c_str(), candidate.size() + 1);
    return 0;
  }
  *out = 0;
  return 1;
}

// ---------------------------------------------------------------- files

HRESULT CExportPresets::GetDataInto(const char* file, void* buffer, DWORD* size, DWORD) {
  // Works in two calls: the first, without a buffer, stores the file's size in *size; the second
  // passes a buffer of exactly that size.
  if (!file || !*file) return E_FAIL;
  if (!size) return E_INVALIDARG;
  struct stat st {};
  if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode) || ::access(file, R_OK) != 0)
    return Raise(E_FAIL, __LINE__, "", NotFoundText(file).c_str());
  // Checked before the size is handed out, so a caller does not allocate for a file beyond the
  // limit.
  if (st.st_size > static_cast<off_t>(kMaxPresetSize)) return Raise(E_FAIL, __LINE__, "");
  if (!buffer) {
    *size = static_cast<DWORD>(st.st_size);
    return 0;
  }
  // A file that grew or shrank since the size query is refused here, before a byte is copied into
  // a buffer of the old size.
  if (*size != static_cast<DWORD>(st.st_size)) return Raise(E_FAIL, __LINE__, "");
  FILE* f = std::fopen(file, "rb");
  if (!f) return Raise(E_FAIL, __LINE__, "");
  const size_t read = *size ? std::fread(buffer, 1, *size, f) : 0;
  std::fclose(f);
  return read == *size ? 0 : Raise(E_FAIL, __LINE__, "");
}

// The block is emptied first and filled only after a complete read, so a failure leaves no partial
// data. An empty file succeeds with an empty block: its vector may have a null data pointer, in
// which case the second call is just another size query.
HRESULT CExportPresets::GetData(const char* file, std::vector<uint8_t>* block, DWORD flags) {
  if (!block) return E_INVALIDARG;
  block->clear();
  DWORD size = 0;
  HRESULT result = GetDataInto(file, nullptr, &size, flags);
  if (FAILED(result)) return Raise(result, __LINE__, "CExportPresets::GetData: ", "size query failed");
  std::vector<uint8_t> data(size);
  result = GetDataInto(file, data.data(), &size, flags);
  if (FAILED(result)) return Raise(result, __LINE__, "CExportPresets::GetData: ", "read failed");
  *block = std::move(data);
  return 0;
}

// Both interfaces are queried here and released at the end. After the status interface is obtained
// there is no early return, so a new exit in between would have to release them as well. The
// exporter is optional: without it the search skips the module's own folders.
HRESULT CExportPresets::Load(const char* file, IUnknown* module, DWORD target, DWORD flags) {
  if (!module) return E_INVALIDARG;
  if (!file || !*file) return E_FAIL;
  IJXStatus* status = Query<IJXStatus>(module, IID_IJXStatus);
  if (!status) return Raise(E_POINTER, __LINE__, "CExportPresets::Load: ", "no status interface");
  HRESULT result = S_OK;
  IJXVideoExport* exporter = Query<IJXVideoExport>(module, IID_IJXVideoExport);
  char path[260] = {};
  if (ResolvePresetPath(file, path, sizeof path, exporter, target) != 0) {
    result = Raise(E_FAIL, __LINE__, "CExportPresets::Load: ", NotFoundText(file).c_str());
  } else {
    std::vector<uint8_t> block;
    result = GetData(path, &block, 0);
    if (SUCCEEDED(result)) {
      result = status->SetStatusData(block.data(), static_cast<DWORD>(block.size()), 0, target);
      if (FAILED(result)) Raise(result, __LINE__, "CExportPresets::Load: ", "the module refused the preset");
    }
  }
  // Also runs when the preset was not found or not readable, not just when the module refused it.
  // It must come before the release of the status interface.
  if (FAILED(result) && (flags & kPresetResetOnFailure))
    status->SetStatusData(nullptr, 0, 0, (target & 0xFF) + 0x100000);
  if (exporter) exporter->Release();
  status->Release();
  return result;
}

// ---------------------------------------------------------------- the list

void CExportPresets::Clear() {
  m_Entries.clear();
  m_Translations.clear();
}

// The old list is dropped before the kind is checked, so a kind of 0 fails with an empty list. The
// program's presets are added before the user's, and that order fixes the indexes.
HRESULT CExportPresets::LoadList(DWORD kind, DWORD target, DWORD flags) {
  Clear();
  if (kind == 0) return Raise(E_FAIL, __LINE__, "");
  m_Kind = kind;
  m_Target = target;
  m_ProgramFolder = GetPresetFolder(kind, target & 0xFF, false);
  m_UserFolder = GetPresetFolder(kind, target & 0xFF, true);
  // An empty m_UserFolder marks that the user's folder could not be created. Listing then leaves
  // out the user's presets, and Save refuses to write.
  if (!CreatePath(m_UserFolder.c_str())) m_UserFolder.clear();
  if (flags & kPresetListNoFiles) return 0;
  AddPresetFiles(m_ProgramFolder, "prs");
  if (!m_UserFolder.empty()) AddPresetFiles(m_UserFolder, "pru");
  return 0;
}

void CExportPresets::AddPresetFiles(const std::string& folder, const char* extension) {
  if (!extension || folder.empty()) return;
  // Display names: this folder's translation.ini, the user's over the program's.
  CJXIniFileReader own, user;
  const bool haveOwn = own.LoadFile((folder + "translation.ini").c_str());
  // The second translation file is needed just for the program's folder; for the user's folder it
  // would be the same file as the first.
  const bool haveUser = folder != m_UserFolder && !m_UserFolder.empty() &&
                        user.LoadFile((m_UserFolder + "translation.ini").c_str());
  std::error_code error;
  std::vector<fs::path> files;
  // A folder that cannot be opened sets the error code and gives an iterator already at its end,
  // so it adds no entries.
  for (const auto& item : fs::directory_iterator(folder, error)) {
    const fs::path& path = item.path();
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.' || !item.is_regular_file(error)) continue;
    if (strcasecmp(path.extension().string().c_str(), (std::string(".") + extension).c_str()) != 0) continue;
    files.push_back(path);
  }
  // Directory iteration has no defined order. Sorting by path keeps the indexes the same from one
  // load to the next while the files stay the same.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    SExportPresetData entry{};
    std::snprintf(entry.file, sizeof entry.file, "%s", path.string().c_str());
    const std::string title = path.stem().string();
    char display[260] = {};
    std::snprintf(display, sizeof display, "%s", title.c_str());
    if (haveOwn) own.GetString(title.c_str(), "name", display, display, sizeof display);
    if (haveUser) {
      char overlay[260] = {};
      // The name found so far is the default, so a preset without an entry in the user's file
      // keeps the program's display name.
      user.GetString(title.c_str(), "name", display, overlay, sizeof overlay);
      std::snprintf(display, sizeof display, "%s", overlay);
    }
    std::snprintf(entry.name, sizeof entry.name, "%s", display);
    if (strcasecmp(extension, "prs") == 0) entry.flags |= kPresetFactory;
    struct stat st {};
    // Looks at the owner's write bit alone. The flag makes Delete refuse the entry, even for a
    // "pru" file.
    if (::stat(entry.file, &st) == 0 && !(st.st_mode & S_IWUSR)) entry.flags |= kPresetReadOnly;
    m_Entries.push_back(entry);
  }
}

// The output is zeroed before the entry is examined, so a slot emptied by Delete yields E_FAIL and
// a blank record. Without an output the call just tests whether the index holds a preset.
HRESULT CExportPresets::GetEntry(int index, SExportPresetData* out, DWORD) const {
  if (index < 0 || index >= GetCount()) return E_FAIL;
  if (out) std::memset(out, 0, sizeof *out);
  const SExportPresetData& entry = m_Entries[index];
  if (!entry.file[0] || !entry.name[0]) return E_FAIL;
  if (out) *out = entry;
  return 0;
}

HRESULT CExportPresets::GetName(int index, std::string* out, DWORD flags) const {
  SExportPresetData entry{};
  const HRESULT result = GetEntry(index, &entry, flags);
  if (FAILED(result)) return result;
  if (out) *out = entry.name;
  return 0;
}

// Uses the target given to LoadList. The stored path is the first candidate Load tries; an emptied
// slot has no path and gives E_FAIL.
HRESULT CExportPresets::Apply(int index, IUnknown* module, DWORD flags) {
  if (index < 0 || index >= GetCount()) return E_FAIL;
  return Load(m_Entries[index].file, module, m_Target, flags);
}

HRESULT CExportPresets::GetEntryData(int index, void* buffer, DWORD* size, DWORD flags) {
  if (index < 0 || index >= GetCount()) return E_FAIL;
  return GetDataInto(m_Entries[index].file, buffer, size, flags);
}

// The emptied slot still counts in GetCount. Deleting it a second time passes the flag test, finds
// no file name and answers E_FAIL.
HRESULT CExportPresets::Delete(int index) {
  if (index < 0 || index >= GetCount()) return E_FAIL;
  SExportPresetData& entry = m_Entries[index];
  if (entry.flags & (kPresetFactory | kPresetReadOnly)) return E_FAIL;
  const bool deleted = entry.file[0] && DeleteFileIfPresent(entry.file);
  entry = SExportPresetData{};
  return deleted ? 0 : E_FAIL;
}

HRESULT CExportPresets::AskSaveFileName(std::string* fileName) {
  if (!fileName) return E_INVALIDARG;
  // Without a name the dialog starts in the user's preset folder.
  if (fileName->empty()) *fileName = m_UserFolder;
  std::string chosen = *fileName;
  if (!CExportFileDlgHelper::AskFileName(&chosen, "pru", nullptr, 0,
                                         OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, true))
    return 1;
  if (chosen.size() >= 260) chosen.resize(259);
  *fileName = chosen;
  return 0;
}

HRESULT CExportPresets::Save(std::string* fileName, IUnknown* module, DWORD flags) {
  constexpr const char* kPrefix = "CExportPresets::Save: ";
  if (!fileName) return E_INVALIDARG;
  if (m_UserFolder.empty()) return Raise(E_FAIL, __LINE__, kPrefix, "no preset folder");
  if (!(flags & kPresetSaveNoQuestion)) {
    // A cancel comes back as 1, which is not a failure code, so callers must compare with 0 rather
    // than use SUCCEEDED.
    const HRESULT asked = AskSaveFileName(fileName);
    if (asked != 0) return asked;
    flags |= kPresetSaveReplace;  // the dialog asked already
  }
  if (fileName->empty()) return Raise(E_FAIL, __LINE__, kPrefix, "no file name");
  // Presets go into the user's tree only.
  if (FileExists(fileName->c_str()) && !(flags & kPresetSaveReplace)) return Raise(E_FAIL, __LINE__, kPrefix, "exists");
  IJXStatus* status = Query<IJXStatus>(module, IID_IJXStatus);
  if (!status) return Raise(E_POINTER, __LINE__, kPrefix, "no status interface");
  // The size is 64 bits, as two 32-bit words.
  DWORD size[2] = {0, 0};
  // The first call without a buffer asks for the size. It is checked against the limit before
  // memory is reserved, so a block that Load would refuse later is not written either.
  HRESULT result = status->GetStatusData(nullptr, size, 0);
  std::vector<uint8_t> block;
  if (SUCCEEDED(result)) {
    if (size[1] != 0 || size[0] > kMaxPresetSize) {
      result = E_FAIL;
    } else {
      block.resize(size[0]);
      result = status->GetStatusData(block.data(), size, 0);
    }
  }
  status->Release();
  if (FAILED(result)) {
    char text[64];
    std::snprintf(text, sizeof text, "status query error (0x%X)", static_cast<unsigned>(result));
    return Raise(result, __LINE__, kPrefix, text);
  }
  // Written beside and renamed into place, so a failed write keeps an older preset.
  const std::string temporary = *fileName + ".part";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return Raise(E_FAIL, __LINE__, kPrefix, "cannot open the file");
  const size_t written = block.empty() ? 0 : std::fwrite(block.data(), 1, block.size(), f);
  const bool closed = std::fclose(f) == 0;
  std::error_code error;
  // The result of fclose counts too, since buffered data may be written only at that point and a
  // full disk can show up there.
  if (written != block.size() || !closed) {
    fs::remove(temporary, error);
    return Raise(E_FAIL, __LINE__, kPrefix, "short write");
  }
  fs::rename(temporary, *fileName, error);
  if (error) {
    fs::remove(temporary, error);
    return Raise(E_FAIL, __LINE__, kPrefix, "cannot replace the file");
  }
  return 0;
}

// Works on a copy of the path because the dialog in Save may change it; the entry keeps its old
// file. A preset saved under a new name appears after the next LoadList.
HRESULT CExportPresets::SaveIndex(int index, IUnknown* module, DWORD flags) {
  if (index < 0 || index >= GetCount()) return E_FAIL;
  std::string file = m_Entries[index].file;
  return Save(&file, module, flags);
}
