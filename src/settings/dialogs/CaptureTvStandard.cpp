/*
 * Hands the standard pointer to the TV norm check and returns its answer.
 */
#include "settings/dialogs/CaptureTvStandard.h"

#include "tv/standards/CountryStandards.h"

bool CheckCaptureTvStandard(const BYTE* standard) { return tvnorm::ShowTvSystemWarning(standard); }
