// What capture lends the lower libraries: the screen saver and idle sleep
// held off while a movie plays; the graph kit's classes and the simulated
// devices entered.
#pragma once

void InstallCaptureServices();
