// The capture commands of the main window (the DV recording in its three
// kinds and the audio and video capture) and what the DV recording asks of
// the program: free names among the open movies.
#pragma once

void InstallCaptureCommandServices();
