// What digital TV lends the lower libraries: the program-wide NTSC answer,
// the country members of capture's set and the channel map the capture
// engine owns.
#pragma once

void InstallTvServices();
