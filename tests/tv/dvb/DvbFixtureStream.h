// The sections the digital TV tests lay into ffmpeg's two-programme stream:
// EIT present/following and schedule of both programmes, a TOT, a TDT, and an
// EIT and a TOT whose CRC is broken.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "tv/dvb/SectionWriter.h"

namespace dvbfix {

constexpr uint16_t kAlpha = 28006;
constexpr uint16_t kBeta = 28007;

// Event `index` of a service's fixture guide: starts on 2026-12-30 at
// 06:00 UTC + index hours, lasts 1 h 30 min for index 1, else 1 h.
EitEvent FixtureEvent(uint16_t service, int index);
// The morning of the fixture's events (2026-12-30 05:00 UTC): the guide store
// judges stored events by it, not by the day the tests run.
inline time_t FixtureMorning() { return 1798606800; }
// The present/following section (0x4E, events 0 and 1) and the schedule
// sections (0x50, sections 0 and 1 of 8, two events each) of a service.
std::vector<Bytes> FixtureEitSections(uint16_t service);
// The TOT of 2026-12-30 06:30:15 UTC with a local time offset descriptor.
Bytes FixtureTot(bool breakCrc = false);

// The fixture stream: every section above, those with a broken CRC too.
std::string FixtureStream();

}  // namespace dvbfix
