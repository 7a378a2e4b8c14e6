// Lends the envelopes, the drag engine and scrubbing to the model records
// (copies and releases of objects, programmatic position edits, marker moves
// while scrubbing) and to the track object lists (envelopes that follow a
// changed object).
#pragma once

struct ModelServices;

// Fills the model services' envelope and drag members; also registers the
// envelope rescaling with the arrangement services.
void FillObjectEditModelServices(ModelServices* services);
