#include "tv/dvb/DvbFixtureStream.h"

#include <string>

namespace dvbfix {

EitEvent FixtureEvent(uint16_t service, int index) {
  EitEvent e;
  e.eventId = static_cast<uint16_t>(service % 100 * 100 + index);
  e.start = ToBroadcastTime(2026, 12, 30, 6 + index, 0, 0);
  e.duration[0] = 0x01;
  e.duration[1] = index == 1 ? 0x30 : 0x00;
  const std::string name = (service == kAlpha ? "Alpha show " : "Beta show ") + std::to_string(index);
  e.descriptors = ShortEventDescriptor("deu", name, "About " + name);
  const Bytes ext = ExtendedEventDescriptor(0, 0, "deu", {{"Cast", "Someone"}}, "More on " + name);
  e.descriptors.insert(e.descriptors.end(), ext.begin(), ext.end());
  const Bytes component = ComponentDescriptor(0x02, 0x03, 1, "");
  e.descriptors.insert(e.descriptors.end(), component.begin(), component.end());
  return e;
}

std::vector<Bytes> FixtureEitSections(uint16_t service) {
  std::vector<Bytes> sections;
  sections.push_back(EitSection(0x4E, service, 0, 1, 1, {FixtureEvent(service, 0)}));
  sections.push_back(EitSection(0x4E, service, 1, 1, 1, {FixtureEvent(service, 1)}));
  sections.push_back(EitSection(0x50, service, 0, 1, 1, {FixtureEvent(service, 2), FixtureEvent(service, 3)}));
  sections.push_back(EitSection(0x50, service, 1, 1, 1, {FixtureEvent(service, 4), FixtureEvent(service, 5)}));
  return sections;
}

Bytes FixtureTot(bool breakCrc) {
  const BroadcastTime change = ToBroadcastTime(2027, 3, 28, 1, 0, 0);
  const Bytes lto = Descriptor(0x58, {'D', 'E', 'U', 0x02, 0x01, 0x00, static_cast<uint8_t>(change.mjd >> 8),
                                      static_cast<uint8_t>(change.mjd), 0x01, 0x00, 0x00, 0x02, 0x00});
  return TotSection(ToBroadcastTime(2026, 12, 30, 6, 30, 15), lto, breakCrc);
}

std::string FixtureStream() {
  uint8_t eitCounter = 0, totCounter = 0;
  std::vector<Bytes> eit = FixtureEitSections(kAlpha);
  for (const Bytes& s : FixtureEitSections(kBeta)) eit.push_back(s);
  // One damaged copy: a section the assembler must refuse.
  eit.push_back(EitSection(0x4E, kAlpha, 0, 1, 1, {FixtureEvent(kAlpha, 9)}, true));
  std::vector<Bytes> packets = Packetize(0x12, eit, eitCounter);
  for (const Bytes& p : Packetize(0x14, {FixtureTot(), TdtSection(ToBroadcastTime(2026, 12, 30, 6, 30, 16)),
                                         FixtureTot(true)},
                                  totCounter))
    packets.push_back(p);
  return StreamWithSections("fixture.ts", packets, 40);
}

}  // namespace dvbfix
