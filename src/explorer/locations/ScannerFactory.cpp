/*
 * Resolves a location text to a scanner and caches it under that text, so a repeated request gets
 * the same object. File-system locations become directory scanners straight from their path, while
 * database and album locations are found by matching level names against scanner results. That
 * search starts at the parent if it is cached, otherwise at the scheme's root. The cache owns its
 * scanners until the factory is destroyed, so callers must not delete them.
 */
#include "explorer/locations/ScannerFactory.h"

#include <strings.h>

#include <memory>

#include "explorer/config/ExplorerConfig.h"
#include "explorer/locations/DirectoryScanner.h"
#include "explorer/locations/ExplorerLocation.h"

CJXExplorerScannerFactory::CJXExplorerScannerFactory(CJXExplorerConfig* owner) : m_owner(owner) {}

CJXExplorerScannerFactory::~CJXExplorerScannerFactory() {
  // Null values may be in the map, and deleting null does nothing.
  for (auto& [location, scanner] : m_cache) delete scanner;
}

IScanner* CJXExplorerScannerFactory::GetScanner(const std::string& location) {
  if (!IsUsableLocationText(location)) return nullptr;
  const std::string fs(kFileSystemScheme);
  if (location == fs || (BeginsWithScheme(location, kFileSystemScheme) && location.size() > fs.size())) {
    // The key is the text itself: "fs::/v" and "fs::/v/" are two scanners.
    auto found = m_cache.find(location);
    if (found != m_cache.end()) return found->second;
    const std::string folder = location == fs ? std::string(kDriveListFolder) : location.substr(fs.size());
    IScanner* scanner = new Win32DirectoryScanner(folder);
    m_cache.emplace(location, scanner);
    return scanner;
  }
  if (BeginsWithScheme(location, kDatabaseScheme)) return GetScannerForPath(location, std::string(kDatabaseScheme));
  if (BeginsWithScheme(location, kAlbumScheme)) return GetScannerForPath(location, std::string(kAlbumScheme));
  return nullptr;
}

IScanner* CJXExplorerScannerFactory::MakeRoot(const std::string& scheme) {
  if (!m_owner) return nullptr;
  return scheme == kDatabaseScheme ? m_owner->GetDatabaseRootScanner() : m_owner->GetAlbumRootScanner();
}

IScanner* CJXExplorerScannerFactory::GetScannerForPath(const std::string& location, const std::string& scheme) {
  if (!BeginsWithScheme(location, scheme) || location.size() < 4) return nullptr;
  // Closing the text first lets "db::\nKeywords" and "db::\nKeywords\n" share one entry, and turns
  // a bare "db::" into the root key.
  const std::string normalized = NormalizeLocation(location);
  auto found = m_cache.find(normalized);
  if (found != m_cache.end()) return found->second;
  const std::string rootKey = scheme + kTreeLevelSeparator;
  if (normalized == rootKey) {
    IScanner* root = MakeRoot(scheme);
    // A root that could not be made is not cached, so a later request tries again.
    if (root) m_cache.emplace(normalized, root);
    return root;
  }

  // From the parent when it was asked for before: one level, names compared
  // without regard to case.
  const std::string parent = NormalizeLocation(ParentLocation(normalized));
  const std::string name = LastLevelName(normalized);
  // The parent key was normalised because ParentLocation leaves off the closing newline and would
  // miss the cached entry.
  auto cachedParent = m_cache.find(parent);
  if (cachedParent != m_cache.end()) {
    // A cached null marks a thing that opens no level, so nothing can lie below it.
    if (!cachedParent->second) return nullptr;
    IScanner* scanner = cachedParent->second;
    for (IScannerResult* result = scanner->GetFirstResult(); result; result = scanner->GetNextResult()) {
      // Each result belongs to this loop and is freed on every way out of the pass; the scanner
      // made from it lives on in the cache.
      std::unique_ptr<IScannerResult> held(result);
      if (strcasecmp(result->GetName(), name.c_str()) != 0) continue;
      IScanner* made = result->CreateScanner();
      // A null is stored too, so a leaf is not searched for again.
      m_cache.emplace(normalized, made);
      return made;
    }
    return nullptr;
  }

  // Otherwise down from the root, names compared exactly; a level that no
  // result carries is skipped and the next name sought at the same level.
  IScanner* root = nullptr;
  auto cachedRoot = m_cache.find(rootKey);
  if (cachedRoot != m_cache.end()) {
    root = cachedRoot->second;
  } else {
    root = MakeRoot(scheme);
    if (root) m_cache.emplace(rootKey, root);
  }
  if (!root) return nullptr;
  IScanner* current = root;
  std::unique_ptr<IScanner> intermediate;  // never the root, which the cache holds
  std::string level;
  size_t position = rootKey.size();
  size_t next = 0;
  while (GetNextLocationLevel(normalized, position, &level, &next)) {
    for (IScannerResult* result = current->GetFirstResult(); result; result = current->GetNextResult()) {
      std::unique_ptr<IScannerResult> held(result);
      if (level != result->GetName()) continue;
      IScanner* made = result->CreateScanner();
      // The last name is reached when its separator ends the text: for "db::\nA\n" the walk starts
      // at 5 and next is 7, the size. Only this scanner is cached, not the levels passed on the
      // way.
      if (next == normalized.size()) {
        m_cache.emplace(normalized, made);
        return made;
      }
      if (!made) return nullptr;
      // This frees the previous intermediate scanner, so current must move to the new one before
      // it is used again.
      intermediate.reset(made);
      current = made;
      break;
    }
    position = next;
  }
  // Reached when the last name matched no result; nothing is cached, so a later request searches
  // afresh.
  return nullptr;
}
