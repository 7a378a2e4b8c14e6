// The media database of the shots' home folder, emptied: the shots run in one
// home folder, and each database shot starts from a database of its own.
#pragma once

#include <filesystem>
#include <system_error>

#include "jxdba/connection/DBAccess.h"

namespace shots {

// Ends the layer's connections and removes the database file, so that the
// next login makes an empty one; a shot calls it before it catalogues its
// files and again when it is done, leaving nothing for the shots after it.
inline void RemoveShotDatabase() {
  jxdba::CDBAccessMap& map = jxdba::CDBAccessMap::Instance();
  map.Forget();
  try {
    std::error_code ignored;
    std::filesystem::remove(map.GetUserDependantDBFile(), ignored);
  } catch (...) {
    // No database folder: nothing to remove.
  }
  map.Forget();
}

}  // namespace shots
