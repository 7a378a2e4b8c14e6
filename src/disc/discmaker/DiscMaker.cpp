/*
 * Builds the library's full path from the program folder's path.
 */
#include "disc/discmaker/DiscMaker.h"

#include "platform/win/Folders.h"

namespace jx::disc {

std::string DiscMakerLibraryPath() { return JxProgramDir() + "/vorivedi.so"; }

}  // namespace jx::disc
