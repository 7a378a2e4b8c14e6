// Turns a location text into the scanner of its level and keeps every
// scanner it made for its whole life: a scanner lists its level afresh at
// every GetFirstResult, so a cached one still shows later changes. The
// scanners it hands out belong to it.
#pragma once

#include <map>
#include <string>

class CJXExplorerConfig;
class IScanner;

class CJXExplorerScannerFactory {
 public:
  // The owner (may be null) makes the database and online roots.
  explicit CJXExplorerScannerFactory(CJXExplorerConfig* owner);
  ~CJXExplorerScannerFactory();
  CJXExplorerScannerFactory(const CJXExplorerScannerFactory&) = delete;
  CJXExplorerScannerFactory& operator=(const CJXExplorerScannerFactory&) = delete;

  // The scanner of the location, or null: an unknown scheme, a text the
  // explorer does not take (too long, a zero inside), a level that nothing
  // carries.
  IScanner* GetScanner(const std::string& location);

 private:
  IScanner* GetScannerForPath(const std::string& location, const std::string& scheme);
  IScanner* MakeRoot(const std::string& scheme);

  std::map<std::string, IScanner*> m_cache;  // a value may be null
  CJXExplorerConfig* m_owner;
};
