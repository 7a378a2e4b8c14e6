// What the scene and commercial analyses of the video effects lend the
// program: the recorder's frame hook of the media frames, the monitor's
// black value pick, and the scene and commercial commands of the video
// effects' area.
#pragma once

void InstallAnalysisServices();
