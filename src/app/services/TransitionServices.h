// What the transitions of the video effects lend the road of a file into a
// movie (a transition file put onto an object, and the lengths a transition
// file's description gives) and the document's transition commands of the
// video effects' area.
#pragma once

void InstallTransitionServices();
