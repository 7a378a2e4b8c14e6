// What the soundpool catalogue lends the lower libraries: the previews' CD
// soundpool catalogue and tempo files, the loops' harmony check and
// instrument patterns, and the arranger's soundpool variations (answered by
// the shared catalogue while one lives).
#pragma once

void InstallSoundPoolServices();
