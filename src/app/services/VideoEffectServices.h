// The video effects' side of the program: the effect tests and the effect
// pipeline the render core calls for each object, the static picture
// effects of a source frame, the master object's effects over a movie's
// frames, the deinterlacer, the effect defaults of new objects and the
// static effect test of the arrangement.
#pragma once

void InstallVideoEffectServices();
