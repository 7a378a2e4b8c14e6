// The movie a disc menu is rendered from: "DVDMENUE", with the menu's
// background (a media file, or a movie of the program rendered first into
// "_MenuMovie_.mpg") on track 0, the alpha picture and the menu picture (or
// the animated menu's pictures) above it and the background sound on track 4,
// rendered through the export engine with the disc exporter set up for a menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/vidx_export/ExportParams.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "outside/discmaker/DiscMakerApi.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

namespace jx::disc {

// The menu's start and length in samples of `movie` (44,100 a second without
// one) by the info's length mode: 0 the larger of video and audio (equal: the
// audio one), 2 the audio one, any other mode the video one.
int64_t GetEncodeAnimStart(const jx::discmaker::EncodeAnimInfo& info, const ProjektInfo* movie);
int64_t GetEncodeAnimLength(const jx::discmaker::EncodeAnimInfo& info, const ProjektInfo* movie);

// The disc exporter set up for a menu: the automatic aspect switched off, the
// module's defaults loaded, then the picture size and frame rate of the
// content format (its generic part, or the DVD part's frame size class in the
// module's norm) and 4:3 or 16:9, whichever lies nearer to `aspect`.
HRESULT ConfigureExportForDvdMenu(IJXVideoExport* exporter, const jx::discmaker::ContentFormat& format, double aspect);
// Renders a prepared movie with the disc exporter as a menu; the exporter's
// settings are given back in every case, and the content format refilled.
HRESULT EncodeMenuMovie(ExportParams* params, jx::discmaker::ContentFormat* format, double aspect);
// The background sound on track 4 of the menu movie: of a file that holds
// video only the sound stays; null when there is no path or no sound in it.
PlayListEntry* MakeMenu_InsertBackgroundAudio(const jx::discmaker::EncodeAnimInfo& info, ProjektInfo* movie,
                                               const char* soundPath);

// What one menu is made of.
struct MenuMovieParts {
  const jx::discmaker::MenuDescription* menu = nullptr;
  const char* soundPath = nullptr;
  std::string menuPicture;                // a picture file (a still menu)
  std::vector<std::string> sequence;      // the pictures of an animated menu
  std::string alphaPicture;               // empty: none
  bool animated = false;
};

// Builds, renders into `target` and deletes the menu movie: an HRESULT.
// `progress` reaches the library through the disc progress object.
HRESULT RenderMenuMovie(const char* target, const MenuMovieParts& parts, const jx::discmaker::EncodeAnimInfo& info,
                        jx::discmaker::ContentFormat* format, const jx::discmaker::ProgressParms& progress);

// The files the menu movie is made from, in the program's temporary folder.
std::string MenuTempFile(const char* name);

}  // namespace jx::disc
