/*
 * Turns raw descriptors into typed records and broadcast dates into time values. ParseDescriptor
 * picks a decoder by tag; Decode allocates the matching record, bounds the payload length and
 * hands the record over only when the decoder returns 1, so a half-filled one is freed instead of
 * reaching the caller. The decoders keep no state between calls, and several trace their fields to
 * the log. A record that comes out belongs to the caller, who gives it back through
 * FreeDescriptor.
 */
#include "tv/dvb/DvbDescriptors.h"

#include <cstring>
#include <memory>

#include "core/log/Logger.h"

namespace {

// Reads packed decimal digits, high nibble first; an odd count leaves the last byte's low nibble
// to another field. The bytes 01 17 25 00 give 1172500 for eight digits. A nibble above 9 is not
// refused but carries into the digit before it.
uint32_t BcdDigits(const uint8_t* p, int digits) {
  uint32_t value = 0;
  for (int i = 0; i < digits; ++i) {
    const uint8_t b = p[i / 2];
    value = value * 10 + ((i % 2 == 0) ? (b >> 4) : (b & 0x0F));
  }
  return value;
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

template <class Record>
int Decode(const RAW_DESCRIPTOR* raw, DESCRIPTOR_RECORD** out,
           int (*decoder)(const uint8_t*, size_t, Record*)) {
  auto record = std::make_unique<Record>();
  // The payload copy may be shorter than its length byte claims: trust the copy.
  const size_t n = raw->data.size() < raw->length ? raw->data.size() : raw->length;
  // The tag is returned whether or not the decoder succeeded, so a caller has to look at the
  // record pointer to learn if there is one.
  if (decoder(raw->data.data(), n, record.get())) *out = record.release();
  return raw->tag;
}

}  // namespace

int ParseServiceListDescriptor(const uint8_t* p, size_t n, SERVICE_LIST_DESCR* r) {
  // Entries are three bytes, a 16-bit id and a type, and a broken last entry refuses the whole
  // list. An empty payload passes and gives an empty record. Ids and types stay parallel: the same
  // index belongs to the same service.
  if (n % 3 != 0) return 0;
  for (size_t i = 0; i + 3 <= n; i += 3) {
    r->serviceIds.push_back(Be16(p + i));
    r->serviceTypes.push_back(p[i + 2]);
    TraceLog("\tService ID: %d\n", r->serviceIds.back());
    TraceLog("\tService Type: %d\n", r->serviceTypes.back());
  }
  return 1;
}

int ParseSatelliteDeliveryDescriptor(const uint8_t* p, size_t n, SAT_DELIVERY_DESCR* r) {
  if (n != 11) return 0;
  // The digits count units of 10 kHz, so 01 17 25 00 becomes 11725000 kHz.
  r->frequency = BcdDigits(p, 8) * 10;
  r->orbitalPosition = BcdDigits(p + 4, 4);
  r->westEast = p[6] >> 7;
  r->polarisation = (p[6] >> 5) & 3;
  r->modulation = p[6] & 0x1F;
  // Seven digits end in the high nibble of p[10], whose low nibble is the FEC. The digits 0275000
  // become 27500000 symbols per second.
  r->symbolRate = BcdDigits(p + 7, 7) * 100;
  r->innerFec = p[10] & 0x0F;
  const uint32_t rawFrequency = static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  const uint32_t rawSymbolRate = static_cast<uint32_t>(p[7]) << 20 | p[8] << 12 | p[9] << 4 | p[10] >> 4;
  TraceLog("\tFrequency: %d (0x%08X)\n", static_cast<int>(r->frequency), rawFrequency);
  TraceLog("\tOrbitalPosition: %d (0x%04X)\n", static_cast<int>(r->orbitalPosition), Be16(p + 4));
  TraceLog("\tWestEast: %d\n", r->westEast);
  TraceLog("\tPolarisation: %d\n", r->polarisation);
  TraceLog("\tModulation: %d\n", r->modulation);
  TraceLog("\tSymbolRate: %d (0x%08X)\n", static_cast<int>(r->symbolRate), rawSymbolRate);
  TraceLog("\tInnerFEC: %d\n", r->innerFec);
  return 1;
}

int ParseServiceDescriptor(const uint8_t* p, size_t n, SERVICE_NAME_DESCR* r) {
  if (n < 2) return 0;
  r->serviceType = p[0];
  const size_t provider = p[1];
  // The 3 covers the type and both length bytes, so this makes sure the second length byte exists
  // before it is read. With a provider name of 3 bytes that length is at p[5] and the service name
  // starts at p[6].
  if (n < provider + 3) return 0;
  const size_t service = p[provider + 2];
  if (n < provider + 3 + service) return 0;
  std::memcpy(r->providerName, p + 2, provider);  // both lengths are below 256
  std::memcpy(r->serviceName, p + provider + 3, service);
  return 1;
}

int ParseLinkageDescriptor(const uint8_t* p, size_t n, LINKAGE_DESCR* r) {
  if (n <= 6) return 0;
  r->transportStreamId = Be16(p);
  r->originalNetworkId = Be16(p + 2);
  r->serviceId = Be16(p + 4);
  r->linkageType = p[6];
  size_t pos = 7;
  if (r->linkageType == 8) {
    if (n < 10) return 0;
    r->handOverType = p[7] >> 4;
    r->originType = p[7] & 1;
    pos = 8;
    // The two optional ids shift what follows: with hand-over type 2 and origin type 0, the
    // network id is at 8, the initial service id at 10 and the private data starts at 12.
    if (r->handOverType >= 1 && r->handOverType <= 3) {
      if (pos + 2 > n) return 0;
      r->networkId = Be16(p + pos);
      pos += 2;
    }
    if (r->originType == 0) {
      if (pos + 2 > n) return 0;
      r->initialServiceId = Be16(p + pos);
      pos += 2;
    }
  }
  r->privateData.assign(p + pos, p + n);
  TraceLog("\tLinkageDesctiptor Length = 2+%d\n", static_cast<int>(n));
  TraceLog("\tTransportStreamID = 0x%04x\n", r->transportStreamId);
  TraceLog("\tOriginalNetworkID = 0x%04x\n", r->originalNetworkId);
  TraceLog("\tServiceID = 0x%04x\n", r->serviceId);
  TraceLog("\tLinkageType = 0x%02x\n", r->linkageType);
  if (r->linkageType == 8) {
    TraceLog("\t\tBHandOverType = 0x%02x\n", r->handOverType);
    TraceLog("\t\tOriginType = 0x%02x\n", r->originType);
    if (r->handOverType >= 1 && r->handOverType <= 3) TraceLog("\t\tNetworkID = 0x%02x\n", r->networkId);
    if (r->originType == 0) TraceLog("\t\tInitialServiceID = 0x%02x\n", r->initialServiceId);
  }
  TraceLog("\tPrivate Data Length = 0x%02x\n", static_cast<int>(r->privateData.size()));
  return 1;
}

int ParseShortEventDescriptor(const uint8_t* p, size_t n, SHORT_EVENT_DESCR* r) {
  if (n <= 3) return 0;
  std::memcpy(r->language, p, 3);
  const size_t name = p[3];
  // Room for the text's length byte has to be proved first, because its position depends on the
  // name's length; the text itself is checked after that.
  if (n < name + 5) return 0;
  const size_t text = p[4 + name];
  if (n < name + text + 5) return 0;
  r->nameLength = static_cast<uint8_t>(name);
  r->name.assign(reinterpret_cast<const char*>(p + 4), name);
  r->textLength = static_cast<uint8_t>(text);
  r->text.assign(reinterpret_cast<const char*>(p + 5 + name), text);
  return 1;
}

int ParseExtendedEventDescriptor(const uint8_t* p, size_t n, EXT_EVENT_DESCR* r) {
  if (n < 6) return 0;
  r->descriptorNumber = p[0] & 0xF0;
  r->lastDescriptorNumber = p[0] & 0x0F;
  std::memcpy(r->language, p + 1, 3);
  const size_t itemsEnd = 5 + static_cast<size_t>(p[4]);
  if (itemsEnd >= n) return 0;  // the text length byte follows the items
  size_t pos = 5;
  while (pos < itemsEnd) {
    EXT_EVENT_ITEM item;
    item.descriptionLength = p[pos];
    // The description must stop short of the end of the items, since the item's own length byte
    // follows it. The item may end exactly there: with p[4] = 8 the items end at 13, a 2-byte
    // description puts the item length at 8, and a 4-byte item brings pos to 13.
    if (pos + 1 + item.descriptionLength >= itemsEnd) return 0;
    item.description.assign(reinterpret_cast<const char*>(p + pos + 1), item.descriptionLength);
    pos += 1 + item.descriptionLength;
    item.itemLength = p[pos];
    if (pos + 1 + item.itemLength > itemsEnd) return 0;
    item.item.assign(reinterpret_cast<const char*>(p + pos + 1), item.itemLength);
    pos += 1 + item.itemLength;
    r->items.push_back(std::move(item));
  }
  r->textLength = p[itemsEnd];
  if (itemsEnd + 1 + r->textLength > n) return 0;
  r->text.assign(reinterpret_cast<const char*>(p + itemsEnd + 1), r->textLength);
  return 1;
}

int ParseComponentDescriptor(const uint8_t* p, size_t n, COMPONENT_DESCR* r) {
  if (n <= 5) return 0;
  r->contentAndType = static_cast<uint16_t>((p[0] & 0x0F) << 8 | p[1]);
  r->componentTag = p[2];
  std::memcpy(r->language, p + 3, 3);
  // The text has no length byte of its own; it is whatever remains after the six fixed bytes,
  // possibly nothing.
  r->textLength = static_cast<uint8_t>(n - 6);
  r->text.assign(reinterpret_cast<const char*>(p + 6), n - 6);
  return 1;
}

int ParseContentDescriptor(const uint8_t* p, size_t n, CONTENT_DESCR* r) {
  if (n % 2 != 0) return 0;
  for (size_t i = 0; i < n; i += 2) {
    r->contentBytes.push_back(p[i]);
    r->userBytes.push_back(p[i + 1]);
  }
  return 1;
}

int ParseLocalTimeOffsetDescriptor(const uint8_t* p, size_t n, LTO_DESCR* r) {
  // Whole 13-byte entries are taken and a shorter rest is ignored, unlike the service list, which
  // refuses it.
  for (size_t pos = 0; pos + 13 <= n; pos += 13) {
    const uint8_t* e = p + pos;
    LTO_DESCRIPTION d;
    std::memcpy(d.countryCode, e, 3);
    d.regionId = e[3] >> 2;
    d.polarity = e[3] & 1;
    d.offset = Be16(e + 4);
    DecodeMjdBcdTime(&d.timeOfChange, Be16(e + 6), e[8], e[9], e[10]);
    d.nextOffset = Be16(e + 11);
    char change[64] = {};
    struct tm local = {};
    localtime_r(&d.timeOfChange, &local);
    strftime(change, sizeof change, "%d.%m.%Y %H:%M:%S", &local);
    TraceLog("ISO639langCode:\t%c%c%c\n", d.countryCode[0], d.countryCode[1], d.countryCode[2]);
    TraceLog("bRegionID:\t%d\n", d.regionId);
    TraceLog("BLTOPolarity:\t%d\n", d.polarity);
    TraceLog("bLTO:\t%X\n", d.offset);
    TraceLog("bNextLTO:\t%X\n", d.nextOffset);
    TraceLog("Change:\t%s\n", change);
    r->entries.push_back(d);
  }
  return 1;
}

int ParsePdcDescriptor(const uint8_t* p, size_t n, PDC_DESCR* r) {
  if (n < 3) return 0;
  // Day, month, hour and minute are packed into 20 bits across byte borders. The bytes 0C 65 0F
  // give day 24, month 12, 20:15.
  const int day = (p[0] & 0x0F) << 1 | p[1] >> 7;
  const int month = (p[1] >> 3) & 0x0F;
  const int hour = (p[1] & 0x07) << 2 | p[2] >> 6;
  const int minute = p[2] & 0x3F;
  const time_t now = time(nullptr);
  struct tm t = {};
  localtime_r(&now, &t);
  // The label carries no year, so the one from the current local time stays in place.
  t.tm_mday = day;
  t.tm_mon = month - 1;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = 0;
  t.tm_isdst = -1;
  r->label = mktime(&t);
  return 1;
}

int ParseDescriptor(const RAW_DESCRIPTOR* raw, DESCRIPTOR_RECORD** record) {
  if (!raw || !record) return 0;
  *record = nullptr;
  switch (raw->tag) {
    // The record type is deduced from the decoder, and its constructor sets the record's tag; a
    // new case must pair a tag with the decoder whose record carries the same one.
    case 0x41: return Decode(raw, record, ParseServiceListDescriptor);
    case 0x43: return Decode(raw, record, ParseSatelliteDeliveryDescriptor);
    case 0x48: return Decode(raw, record, ParseServiceDescriptor);
    case 0x4A: return Decode(raw, record, ParseLinkageDescriptor);
    case 0x4D: return Decode(raw, record, ParseShortEventDescriptor);
    case 0x4E: return Decode(raw, record, ParseExtendedEventDescriptor);
    case 0x50: return Decode(raw, record, ParseComponentDescriptor);
    case 0x54: return Decode(raw, record, ParseContentDescriptor);
    case 0x58: return Decode(raw, record, ParseLocalTimeOffsetDescriptor);
    case 0x69: return Decode(raw, record, ParsePdcDescriptor);
    default: return 0;
  }
}

int FreeDescriptor(DESCRIPTOR_RECORD** record) {
  if (!record) return 0;
  // Deleting through the base works because its destructor is virtual, and clearing the pointer
  // makes a second call harmless.
  delete *record;
  *record = nullptr;
  return 1;
}

void DecodeMjdBcdTime(time_t* out, uint16_t mjd, uint8_t hour, uint8_t minute, uint8_t second) {
  if (!out) return;
  const double m = mjd;
  // The factors are 1/365.25 and 1/30.6001. Day 58849 gives yp 119, mp 14 and day 1; as mp is 14,
  // k is 1, which moves the result to year 120, month 1: 1 January 2020.
  const int yp = static_cast<int>((m - 15078.2) * 0.0027378507871321013);
  const int mp = static_cast<int>((m - 14956.1 - static_cast<int>(yp * 365.25)) * 0.03267963176590926);
  int day = mjd - 14956 - static_cast<int>(yp * 365.25) - static_cast<int>(mp * 30.6001);
  const int k = (mp == 14 || mp == 15) ? 1 : 0;
  int year = yp + k;
  int month = mp - 1 - 12 * k;
  // Each field is clamped by itself, so an early date keeps its month and day but lands in 1970.
  year = year < 70 ? 70 : (year > 138 ? 138 : year);
  month = month < 1 ? 1 : (month > 12 ? 12 : month);
  day = day < 1 ? 1 : (day > 31 ? 31 : day);
  // Bytes of FF decode to 165 and are cut to 23:59:59 below.
  int h = BcdByte(hour), mi = BcdByte(minute), s = BcdByte(second);
  if (h > 23) h = 23;
  if (mi > 59) mi = 59;
  if (s > 59) s = 59;
  struct tm t = {};
  t.tm_year = year;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // With -1 mktime works out itself whether daylight saving applies on that date.
  t.tm_isdst = -1;
  *out = mktime(&t);
}
