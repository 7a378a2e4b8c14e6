/*
 * Packs file paths into one cleared fixed-size buffer, shortening a path to its name when its
 * folder repeats.
 */
#include "disc/discmaker/DestinationFileList.h"

#include <cstring>

namespace jx::disc {

bool BuildDestinationFileList(const std::vector<std::string>& files, char (&list)[jx::discmaker::kConvertFileListSize]) {
  std::memset(list, 0, sizeof list);
  std::string previousFolder;
  size_t used = 0;
  for (const std::string& file : files) {
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    // "/a/x.vob" and "/a/y.vob" are stored as "/a/x.vob" and "y.vob".
    const std::string entry = folder == previousFolder ? file.substr(folder.size()) : file;
    previousFolder = folder;
    // Reaching the full size already fails, so one zero byte is left as the closing empty entry.
    if (entry.empty() || used + entry.size() + 1 >= sizeof list) {
      std::memset(list, 0, sizeof list);
      return false;
    }
    std::memcpy(list + used, entry.c_str(), entry.size() + 1);
    used += entry.size() + 1;
  }
  return true;
}

}  // namespace jx::disc
