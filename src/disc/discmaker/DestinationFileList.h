// The list of files a conversion wrote, as the library reads it from the
// request: each entry ended by a zero, an entry of a file in the folder of
// the one before it given by its name only, the list closed by an empty entry.
#pragma once

#include <string>
#include <vector>

#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

// False (the list left cleared) when an entry is empty or the entries with
// their zeros reach the 2,048 bytes of the list.
bool BuildDestinationFileList(const std::vector<std::string>& files, char (&list)[jx::discmaker::kConvertFileListSize]);

}  // namespace jx::disc
