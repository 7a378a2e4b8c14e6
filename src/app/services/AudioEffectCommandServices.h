// The document's commands of the audio effects' area that open an effect's
// own dialog: the gater (33147) on the first selected sound object; and the
// audio tools' audio cleaning dialog (33472) on the current audio object.
#pragma once

void InstallAudioEffectCommandServices();
