// A disc project split over several discs: the active movie cut into parts
// that each fit one disc, every part saved as a movie and a disc project of
// its own, numbered after the disc project, in the program's project folder.
#pragma once

#include <cstdint>
#include <string>

#include "records/Projekt.h"

namespace jx::disc {

// The parts' base name ("<disc project's name>_disc") and their folder (the
// program's project folder, else the disc project's own; with a trailing
// slash).
void MultiDiscNames(std::string* base, std::string* folder);

// What cuts the span [from, to) of a movie into a new movie of its own (which
// joins the disc project, as every new movie does), the movie left as it is;
// null when none could be made.
using CutMovieSpanFn = ProjektInfo* (*)(ProjektInfo* movie, int32_t from, int32_t to);

// The split the library asks the main window for (message 1041): the content
// format code (27 DVD, 28 VCD, 29 SVCD) and one disc's capacity in MiB (0: the
// format's own, 4400 for a DVD and 650 else), of which 70 MiB stay free. The
// disc project is saved; when the active movie takes more than one disc at
// the disc exporter's rates, it is cut from its start into parts that each
// fit, and part n is saved as the movie "<base><n>.LRF" and the disc project
// "<base><n>.DIP" (of that movie alone, on the disc's type and norm) in the
// folder; then the disc project saved at the start is loaded again. The
// number of parts written; 0 when the disc project was not saved, there are
// no rates or no active movie, or the movie fits on one disc.
int32_t SplitDiscProjektForMultiDisc(int32_t formatCode, int32_t capacityMiB, CutMovieSpanFn cut);

}  // namespace jx::disc
