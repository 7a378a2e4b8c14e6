// What digital TV lends the lower libraries: the program-wide NTSC answer
// and the country members of capture's set.
#pragma once

void InstallTvServices();
