#pragma once
// The bridge to the disc maker library of the program folder.
#include <string>

namespace jx::disc {

// The disc maker library's file in the program folder.
std::string DiscMakerLibraryPath();

}  // namespace jx::disc
