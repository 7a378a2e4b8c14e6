// While it lives the older controls' pictures come from the program folder,
// as the main frame loads them.
#pragma once

#include "support/ProgramFolderPictures.h"

namespace shots {

using ProgramFolderPictures = jxtest::ProgramFolderPictures;

}  // namespace shots
