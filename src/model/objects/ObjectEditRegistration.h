// Lends the envelopes to the track object lists (envelopes that follow a
// changed object).
#pragma once

struct ArrangementServices;

// Fills the envelope rescaling of the arrangement services.
void FillObjectEditArrangementServices(ArrangementServices* services);
