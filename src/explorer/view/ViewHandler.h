// The view mode the user chose for a location, remembered per location: a
// location without a mode of its own takes the mode of its shortest
// remembered ancestor. The modes are the file list's; 0 is "none
// remembered".
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CJXExplorerViewHandler {
 public:
  // A text without a scheme counts as a file-system path; the location is
  // normalised before it is stored. An empty text is ignored; "fs::" and
  // "fs::\" are both the drive list.
  void SetViewMode(const std::string& location, int32_t mode);
  // The mode of exactly this location, else of the first remembered key (in
  // byte order) that the location begins with, else 0. An empty text asks
  // for the drive list.
  int32_t GetViewMode(const std::string& location) const;

 private:
  std::map<std::string, int32_t> m_modes;
};
