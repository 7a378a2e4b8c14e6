// The clock planned recordings and the recorder's timers run on: the
// platform's time, or one that tests put in its place so that a recording's
// start and end come without waiting.
#pragma once

#include <ctime>
#include <functional>

#include "platform/mfc/Time.h"

CTime JxRecorderNow();
// An empty function goes back to the platform's clock.
void JxSetRecorderClock(std::function<time_t()> clock);
