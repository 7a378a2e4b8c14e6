// Fills the model services that the track object lists, the tempo helpers
// and undo provide, so that the records reach them; start-up calls it once.
#pragma once

struct ModelServices;

void FillArrangementModelServices(ModelServices* services);
