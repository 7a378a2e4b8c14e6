// Start-up of the arrangement: what the track object lists, the tempo
// helpers and the envelopes lend the arrangement services.
#pragma once

// Registers the envelope rescaling with the arrangement services; start-up
// calls it once.
void InstallArrangementServices();
