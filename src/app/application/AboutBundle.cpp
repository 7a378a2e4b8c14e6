#include "app/application/CBex4App.h"

#include "core/log/Logger.h"

void CBex4App::OnAppAbout() { LogPrintf(1, "About box: not there"); }
