// What the video effect plug-in host lends the render core (the tracks'
// plug-in instances), the main frame (a plug-in's settings change notice and
// the 3D effect objects placed again), the road of a file into a movie (the
// media project of a plug-in file) and the exit sequence ("FreeVfxGlobals").
#pragma once

void InstallVfxHostServices();
