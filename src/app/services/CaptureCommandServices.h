// The capture commands of the main window (the DV recording in its three
// kinds, the audio and video capture and the sound-card "Audio recording"
// window) and what the DV recording asks of the program: free names among
// the open movies and the burn screen after a recording.
#pragma once

void InstallCaptureCommandServices();
