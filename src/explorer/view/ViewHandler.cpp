#include "explorer/view/ViewHandler.h"

#include "explorer/locations/ExplorerLocation.h"

namespace {

// The key of a location: normalised, the drive list ("fs::", "fs::\" or a
// bare empty path) always as "fs::\", which no folder's key begins with.
std::string AsLocation(const std::string& text) {
  const std::string driveList = std::string(kFileSystemScheme) + std::string(kDriveListFolder);
  if (text.empty() || text == kFileSystemScheme || text == driveList || text == kDriveListFolder) return driveList;
  if (BeginsWithScheme(text, kFileSystemScheme) || BeginsWithScheme(text, kDatabaseScheme) ||
      BeginsWithScheme(text, kAlbumScheme))
    return NormalizeLocation(text);
  return NormalizeLocation(std::string(kFileSystemScheme) + text);
}

}  // namespace

void CJXExplorerViewHandler::SetViewMode(const std::string& location, int32_t mode) {
  if (location.empty()) return;
  m_modes[AsLocation(location)] = mode;
}

int32_t CJXExplorerViewHandler::GetViewMode(const std::string& location) const {
  const std::string key = AsLocation(location);
  if (auto it = m_modes.find(key); it != m_modes.end()) return it->second;
  // Keys end in their separator, so only whole levels match; in byte order
  // the shortest ancestor comes first.
  for (const auto& [remembered, mode] : m_modes)
    if (key.compare(0, remembered.size(), remembered) == 0) return mode;
  return 0;
}
