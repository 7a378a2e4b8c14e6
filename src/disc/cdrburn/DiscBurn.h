// The disc project burned: the library authors the disc into a DVD folder in
// the program's temporary folder and the burner writes it as an image (or a
// VCD, SVCD or WMV HD data image is written by the library at once).
#pragma once

#include <string>

namespace jx::disc {

// Where the disc image goes unless the caller names a file: the image that
// "Burn disc project (image) again" burns to a drive.
std::string DefaultDiscImagePath();
// True when the burner was started with the authored folder (DVD types) or
// the image was written (VCD, SVCD, WMV HD); otherwise the user has been told
// why not (no movies, a type that is not authored so, a missing program, a
// failed authoring).
bool BurnDiscProjektToImage(const char* imagePath);

}  // namespace jx::disc
