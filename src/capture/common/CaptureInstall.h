// What capture lends the lower libraries: the screen saver and idle sleep
// held off while a movie plays.
#pragma once

void InstallCaptureServices();
