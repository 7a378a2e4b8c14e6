// What the arranger's view lends the model: the draw-mode table (the model
// reads a movie's mode flags through it) and the update of a movie's windows.
#pragma once

void InstallArrangerViewServices();
