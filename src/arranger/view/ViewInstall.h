// What the arranger's view lends the model: the draw-mode table (the model
// reads a movie's mode flags through it), the update of a movie's windows and
// the storyboard's mouse handler for the object gestures.
#pragma once

void InstallArrangerViewServices();
