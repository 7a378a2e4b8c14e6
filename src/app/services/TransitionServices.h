// What the transitions of the video effects lend the road of a file into a
// movie: a transition file put onto an object, and the lengths a transition
// file's description gives.
#pragma once

void InstallTransitionServices();
