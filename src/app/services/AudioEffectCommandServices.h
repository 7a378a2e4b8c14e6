// The document's commands of the audio effects' area that open an effect's
// own dialog: the gater (33147) on the first selected sound object.
#pragma once

void InstallAudioEffectCommandServices();
