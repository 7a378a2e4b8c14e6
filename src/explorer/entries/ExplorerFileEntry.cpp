/*
 * Holds one row of the explorer, be it a file, folder or drive, and derives its texts, size,
 * parent and children from a path, a find-data record and a kind. SetFromResult is the way in from
 * a scanner: it clears the entry, hands it the scanner result, then fills in the folder, find data
 * and kind. GetDetailText later picks its answer by that kind and prefers the result's name to the
 * one in the path. The entry owns its scanner result and deletes it when it is replaced or when
 * the entry goes.
 */
#include "explorer/entries/ExplorerFileEntry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "explorer/config/ExplorerConfig.h"
#include "explorer/locations/DirectoryScanner.h"
#include "explorer/locations/ExplorerLocation.h"
#include "explorer/locations/FolderScanner.h"
#include "platform/win/Time.h"
#include "platform/win/Volumes.h"

namespace {

constexpr char kSeparator = kFileSystemLevelSeparator;

// The name and extension of a path (the text after its last separator).
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind(kSeparator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
// The extension of a name with its dot, in its own case; "" when none.
std::string ExtensionOf(const std::string& name) {
  // The last dot counts: "a.tar.gz" gives ".gz". A name such as ".profile" is all extension, so
  // WithoutExtension leaves nothing of it.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
// Never doubles a separator; an empty text becomes a lone one.
std::string WithSeparator(std::string text) {
  if (text.empty() || text.back() != kSeparator) text += kSeparator;
  return text;
}

}  // namespace

std::string FormatExplorerFileSize(uint64_t size) {
  char digits[32];
  // The largest 64-bit value has 20 digits, so the buffer always holds the text.
  std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(size));
  std::string plain(digits), out;
  for (size_t i = 0; i < plain.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in 1234567 before the second
    // digit (6 left) and the fifth (3 left), giving 1,234,567. The test for i > 0 keeps 123456
    // from starting with one.
    if (i > 0 && (plain.size() - i) % 3 == 0) out += ',';
    out += plain[i];
  }
  return out;
}

CJXExplorerFileEntry::CJXExplorerFileEntry(CJXExplorerConfig* configuration)
    : CJXExplorerHelpers<CJXExplorerFileEntryBase>(configuration) {
  std::memset(&m_findData, 0, sizeof m_findData);
}

CJXExplorerFileEntry::~CJXExplorerFileEntry() { delete m_result; }

// Takes ownership of the result. Setting the same one again must do nothing, or it would be
// deleted and then kept. Null just releases the old one.
void CJXExplorerFileEntry::SetScannerResult(IScannerResult* result) {
  if (result == m_result) return;
  delete m_result;
  m_result = result;
}

// Empties the folder and find data only; the scanner result and the kind stay until they are set
// anew.
int CJXExplorerFileEntry::Clear() {
  m_folder.clear();
  std::memset(&m_findData, 0, sizeof m_findData);
  return 0;
}

std::string CJXExplorerFileEntry::GetParentFolder() const {
  if (!m_folder.empty() && m_folder.back() == kSeparator) return m_folder.substr(0, m_folder.size() - 1);
  return m_folder;
}

std::string CJXExplorerFileEntry::GetFileName() const { return NameOf(GetFullPath()); }

// In lower case, so ".JPG" and ".jpg" compare equal; the type column keeps the name's own case.
std::string CJXExplorerFileEntry::GetExtension() const {
  std::string extension = ExtensionOf(GetFileName());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

uint64_t CJXExplorerFileEntry::GetFileSize() const {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return (static_cast<uint64_t>(m_findData.nFileSizeHigh) << 32) | m_findData.nFileSizeLow;
}

std::string CJXExplorerFileEntry::GetDetailText(int detail) {
  switch (detail) {
    case kDetailName:
    case kDetailShortName:
      // A folder's name is shown whole, because a dot in it starts no extension.
      if (m_kind == kThingFolder) return GetFileName();
      if (IsDriveKind(m_kind)) return GetFullPath();
      return WithoutExtension(m_result ? std::string(m_result->GetName()) : GetFileName());
    case kDetailType:
      if (!IsDirectory()) return ExtensionOf(m_result ? std::string(m_result->GetName()) : GetFileName());
      return m_configuration ? m_configuration->GetFolderTreeCaption() : std::string();
    case kDetailFileName:
      return GetFileName();
    case kDetailSize:
      return m_kind == kThingFile ? FormatExplorerFileSize(GetFileSize()) : std::string();
    case kDetailDate: {
      if (!IsFile()) return std::string();
      FILETIME local{};
      SYSTEMTIME time{};
      // The find data holds UTC, so the time is converted to local time first. If either
      // conversion fails, the column stays empty.
      if (!FileTimeToLocalFileTime(&m_findData.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time))
        return std::string();
      char text[64];
      std::snprintf(text, sizeof text, "%02d.%02d.%04d - %02d:%02d:%02d", time.wDay, time.wMonth, time.wYear,
                    time.wHour, time.wMinute, time.wSecond);
      return text;
    }
    case kDetailDriveLabel: {
      const std::string path = WithSeparator(GetFullPath());
      std::string label = path;
      switch (m_kind) {
        case kThingFixedDrive: {
          char name[MAX_PATH] = {};
          // A volume that can't be read or has no label shows just its path, without a dangling
          // dash.
          if (GetVolumeInformationA(path.c_str(), name, sizeof name, nullptr, nullptr, nullptr, nullptr, 0) &&
              name[0])
            label += std::string(" - ") + name;
          return label;
        }
        case kThingNetworkDrive: {
          std::string share;
          if (JxGetUniversalName(path.c_str(), &share) && !share.empty()) label += " - " + share;
          return label;
        }
        case kThingRemovableDrive:
        case kThingCdromDrive:
          return label;
        default:
          return std::string();
      }
    }
    default:
      return std::string();
  }
}

// With check false, no disk is touched and the last mark is returned. With check true, a local
// folder is looked into, but that answer isn't kept in the mark.
bool CJXExplorerFileEntry::HasChildren(bool check) {
  if (IsRootEntry() || IsDrive()) {
    m_childrenMark = 1;
    return true;
  }
  if (!check) return m_childrenMark != 0;
  if (ExplorerDriveKind(GetFullPath()) == kThingNetworkDrive) {
    // No look at a folder of a network share: that may take long.
    m_childrenMark = 1;
    return true;
  }
  if (!IsDirectory()) return false;
  CJXFolderScannerFilter folders;
  folders.SetMode(2, nullptr, nullptr);
  CJXWin32FolderScanner scanner;
  scanner.SetFilter(&folders);
  uint32_t drives = 0;
  // One find is enough for the answer, so the search stops there; the pointer deletes the entry
  // found.
  std::unique_ptr<CJXExplorerFileEntry> first(scanner.FindFirst(WithSeparator(GetFullPath()), &drives));
  return first != nullptr;
}

// A folder matches with or without its final separator, a file only exactly. Upper and lower case
// count as different.
bool CJXExplorerFileEntry::IsSamePath(const std::string& text) const {
  if (IsFile()) return GetFullPath() == text;
  return WithSeparator(GetFullPath()) == WithSeparator(text);
}

// Returns false and leaves the output alone only for the drive list, which has nothing above it.
bool CJXExplorerFileEntry::GetParentLocation(std::string* out) const {
  std::string path = GetFullPath();
  if (path == kDriveListFolder) return false;
  const bool tree = !BeginsWithScheme(path, kFileSystemScheme) &&
                    (BeginsWithScheme(path, kDatabaseScheme) || BeginsWithScheme(path, kAlbumScheme));
  if (!tree) {
    while (!path.empty() && path.back() == kSeparator) path.pop_back();
    // Final separators are gone by now, so this one stands before the last level. "/home/pics/"
    // gives "/home", "/home" gives "/", and "C:" has none left and leads to the drive list.
    const size_t last = path.rfind(kSeparator);
    if (last == std::string::npos)
      *out = std::string(kFileSystemScheme) + std::string(kDriveListFolder);
    else
      *out = path.substr(0, last == 0 ? 1 : last);  // the root folder keeps its "/"
    return true;
  }
  while (!path.empty() && path.back() == kTreeLevelSeparator) path.pop_back();
  // The same for tree locations: "db::\nMusic\nPop\n" gives "db::\nMusic", and that gives "db::".
  const size_t last = path.rfind(kTreeLevelSeparator);
  *out = last == std::string::npos ? std::string(kDatabaseScheme) : path.substr(0, last);
  return true;
}

void SetFromResult(CJXExplorerFileEntry* entry, IFileResultBase* result, const char* location) {
  entry->Clear();
  if (location) entry->SetLocation(location);
  // From here on the entry owns the result, although it is still read below. A result that is no
  // IScannerResult gives null: the entry drops its old one and the new one stays with the caller.
  entry->SetScannerResult(dynamic_cast<IScannerResult*>(result));
  std::string full;
  result->GetFullPath(&full);
  // A copy, zeroed by Clear above, so a size that isn't known stays 0. It takes effect only when
  // SetFindData writes it back at the end.
  WIN32_FIND_DATA data = entry->GetFindData();
  const size_t slash = full.rfind(kSeparator);
  // The folder keeps its final separator: "C:/Pics/a.jpg" is split into "C:/Pics/" and "a.jpg".
  // GetParentFolder takes the separator off again.
  entry->SetFolderText(slash == std::string::npos ? std::string() : full.substr(0, slash + 1));
  // A name too long for the record is cut to fit, with its closing zero kept.
  std::snprintf(data.cFileName, sizeof data.cFileName, "%s",
                (slash == std::string::npos ? full : full.substr(slash + 1)).c_str());
  uint64_t size = 0;
  if (result->GetFileSize(&size)) {
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  }
  result->GetLastWriteTime(&data.ftLastWriteTime);
  // The first test that holds decides the kind; if none does, the entry stays without one.
  int32_t kind = kThingNone;
  if (result->IsDirectory()) {
    kind = kThingFolder;
    data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else if (result->IsFile()) {
    kind = kThingFile;
  } else if (result->IsCDROMDrive()) {
    kind = kThingCdromDrive;
  } else if (result->IsFixedDrive()) {
    kind = kThingFixedDrive;
  } else if (result->IsNetworkDrive()) {
    kind = kThingNetworkDrive;
  } else if (result->IsRemovableDrive()) {
    kind = kThingRemovableDrive;
  } else if (result->IsKind6()) {
    kind = kThingRootEntry;
  }
  entry->SetFindData(data);
  entry->SetKind(kind);
}
