// Start-up of the sample engine: the program base's page services and the
// model records' calls into the page cache and the overviews.
#pragma once

// Fills both; the application shell calls it once at start-up (tests that
// create samples call it too).
void InstallSampleEngineServices();
