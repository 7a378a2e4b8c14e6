// The library's numbered requests (slot 16): shutting the computer down
// (the work saved first), opening another disc project,
// the burn's start and end, usage records, the media pool (its dialog over
// the main window: 0 chosen, 1 not, 3 a wrong record), the photo editor's path, the capture mode reset and the bit-rate
// adaption. An unknown number is logged and answered 2.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

namespace jx::disc {

int32_t CBCallFuncNr(int32_t request, void* argument);
// The library asks for another temporary folder (slot 18): the folder
// chooser starts in the program's temporary folder; 0 when the library took
// the chosen folder, which becomes the program's, else 4.
int32_t CBChooseTempDir();
// The library asks for the disc project to be saved (slot 30): 0 saved
// (a never-saved one through the dialog), else 1.
int32_t CBSaveDiscProjekt();
// The library splits the disc over several discs (slot 24; disc kind 0 DVD,
// 1 VCD, 2 SVCD; the capacity of one disc in bytes): the main window is sent
// message 1041 with the kind's content format code and the capacity in whole
// MiB, whose handler splits the disc project into numbered ones; then the
// 1296-byte record (its size word must be 1296) receives the base name of
// the parts ("<disc project>_disc"), the project folder, and how many parts
// "<base name><n>.DIP" lie there. 0 when there is at least one, else 1.
int32_t CBSplitMultiDisc(void* record, int32_t discKind, int64_t capacity);
// The library asks for the disc project with its movies to be backed up for
// editing it from the disc (slot 26; the path names the backup's folder,
// at most 259 characters): the main window is sent message 1043 with the
// path and the mode and does it; 0 when it answered 0, else 1.
int32_t CBMakeOnDiscBackup(const char* path, int32_t mode);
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
// 1 failed; a 3D transition question cancelled (see below) gives 4.
int32_t PrepareDiscBurn();
// Before a burn's conversions: the first movie of the disc shown in a view
// that uses 3D transitions while the graphics memory does not suffice at the
// disc exporter's picture size asks (message 5271) whether to go on, its 3D
// transitions becoming cross-fades ("Ignore": S_OK), or to cancel
// (VID_E_EXP_USER_CANCEL); E_FAIL for any other answer or no disc exporter.
// While the library's edit tab shows its extension nothing is asked.
HRESULT Check3DTransitionsForBurn();
// A loaded movie shown in a view of its own that is not a restored copy.
bool IsDiscMovieInView(ProjektInfo* movie);

}  // namespace jx::disc
