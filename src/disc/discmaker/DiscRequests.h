// The library's numbered requests (slot 16): opening another disc project,
// the burn's start and end, usage records, the media pool (not built: nothing
// chosen), the photo editor's path, the capture mode reset and the bit-rate
// adaption. An unknown number is logged and answered 2.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

int32_t CBCallFuncNr(int32_t request, void* argument);
// The library asks for another temporary folder (slot 18): the folder
// chooser starts in the program's temporary folder; 0 when the library took
// the chosen folder, which becomes the program's, else 4.
int32_t CBChooseTempDir();
// The library asks for the disc project to be saved (slot 30): 0 saved
// (a never-saved one through the dialog), else 1.
int32_t CBSaveDiscProjekt();
// The photo editor's path (request 13): the editor the settings name when its
// file is there, else the program folder's stand-in "Default/qvdummy.exe";
// 3 for a wrong record or a buffer too small, else 0.
int32_t AnswerPhotoEditorPath(const jx::discmaker::PathRequest* request);
// Set between the burn's start (request 9) and end (request 10).
bool IsDiscBurning();
// Request 9, before a burn: the burning flag set; on the burn screen also the
// disc exporter's segment list closed, its settings kept for request 10 and
// the smart rendering bits of the disc export state set for the burn's
// conversions, then the video norm sent to the library. 0 done, 4 cancelled,
// 1 failed.
int32_t PrepareDiscBurn();

}  // namespace jx::disc
