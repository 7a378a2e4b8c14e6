// A tuner's country list. Apart from the standards' table, whose standard
// bits the media layer's tuner names too, so that a dialog with a tuner can
// have the list without them.
#pragma once

#include "platform/win/WinTypes.h"

namespace tvnorm {

// Fills a combo box with every country of the table that has a name, once
// each, its telephone code as the item data; the one of `selectedCode` is
// selected.
void FillCountryList(HWND combo, long selectedCode);

}  // namespace tvnorm
