#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tv/dvb/DvbDescriptors.h"
#include "tv/dvb/SectionWriter.h"

namespace {

using dvbfix::Bytes;

RAW_DESCRIPTOR Raw(const Bytes& whole) {
  RAW_DESCRIPTOR r;
  r.tag = whole[0];
  r.length = whole[1];
  r.data.assign(whole.begin() + 2, whole.end());
  return r;
}

RAW_DESCRIPTOR Raw(uint8_t tag, const Bytes& payload) { return Raw(dvbfix::Descriptor(tag, payload)); }

struct tm Local(time_t t) {
  struct tm out = {};
  localtime_r(&t, &out);
  return out;
}

TEST(DvbTime, ModifiedJulianDateAndBcdClockDecodeToTheirLocalReading) {
  struct Case {
    uint16_t mjd;
    uint8_t h, m, s;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {45218, 0x12, 0x45, 0x00, 1982, 9, 6, 12, 45, 0},
      {45218, 0x25, 0x45, 0x00, 1982, 9, 6, 23, 45, 0},   // hour clamped to 23
      {45218, 0x10, 0x75, 0x99, 1982, 9, 6, 10, 59, 59},  // minute and second clamped
      {0, 0x00, 0x00, 0x00, 1970, 1, 19, 0, 0, 0},
      {dvbfix::ToBroadcastTime(2026, 12, 30, 6, 0, 0).mjd, 0x06, 0x00, 0x00, 2026, 12, 30, 6, 0, 0},
  };
  for (const Case& c : cases) {
    time_t t = 0;
    DecodeMjdBcdTime(&t, c.mjd, c.h, c.m, c.s);
    const struct tm got = Local(t);
    SCOPED_TRACE(c.mjd);
    EXPECT_EQ(got.tm_year + 1900, c.year);
    EXPECT_EQ(got.tm_mon + 1, c.month);
    EXPECT_EQ(got.tm_mday, c.day);
    EXPECT_EQ(got.tm_hour, c.hour);
    EXPECT_EQ(got.tm_min, c.minute);
    EXPECT_EQ(got.tm_sec, c.second);
  }
}

// Payloads that break their tag's rules: the tag comes back, never a record.
TEST(DvbDescriptors, DamagedPayloadsGiveTheTagWithoutARecord) {
  struct Case {
    const char* what;
    RAW_DESCRIPTOR raw;
  } cases[] = {
      {"short event name past the end", Raw(0x4D, {'d', 'e', 'u', 9, 'a', 'b'})},
      {"short event text past the end", Raw(0x4D, {'d', 'e', 'u', 1, 'a', 7, 'x'})},
      {"short event of 3 bytes", Raw(0x4D, {'d', 'e', 'u'})},
      {"service name past the end", Raw(0x48, {1, 2, 'P', 'Q', 5, 'x'})},
      {"service provider past the end", Raw(0x48, {1, 9, 'P'})},
      {"extended event item past the items", Raw(0x4E, {0x00, 'd', 'e', 'u', 3, 5, 'a', 'b', 0})},
      {"extended event without the text length", Raw(0x4E, {0x00, 'd', 'e', 'u', 1, 0})},
      {"extended event text past the end", Raw(0x4E, {0x00, 'd', 'e', 'u', 0, 4, 'a'})},
      {"component of 5 bytes", Raw(0x50, {1, 2, 3, 'd', 'e'})},
      {"content of 5 bytes", Raw(0x54, {0xB1, 0, 0x10, 0, 0x20})},
      {"satellite delivery of 10 bytes", Raw(0x43, Bytes(10, 0x11))},
      {"satellite delivery of 12 bytes", Raw(0x43, Bytes(12, 0x11))},
      {"service list of 4 bytes", Raw(0x41, {0, 1, 1, 0})},
      {"linkage of 6 bytes", Raw(0x4A, Bytes(6, 0))},
      {"hand-over linkage without its network id", Raw(0x4A, {0, 1, 0, 2, 0, 3, 8, 0x10, 0, 0})},
      {"PDC of 2 bytes", Raw(0x69, {1, 2})},
      {"length byte beyond the copy", RAW_DESCRIPTOR{0x4D, 200, {'d', 'e', 'u', 4, 'a'}}},
  };
  for (const Case& c : cases) {
    DESCRIPTOR_RECORD* record = reinterpret_cast<DESCRIPTOR_RECORD*>(0x1);
    EXPECT_EQ(ParseDescriptor(&c.raw, &record), c.raw.tag) << c.what;
    EXPECT_EQ(record, nullptr) << c.what;
  }
}

TEST(DvbDescriptors, DecodeEachUnderstoodTag) {
  DESCRIPTOR_RECORD* record = nullptr;
  // Short event.
  RAW_DESCRIPTOR shortEvent = Raw(dvbfix::ShortEventDescriptor("deu", "News", "Today"));
  ASSERT_EQ(ParseDescriptor(&shortEvent, &record), 0x4D);
  auto* se = static_cast<SHORT_EVENT_DESCR*>(record);
  ASSERT_NE(se, nullptr);
  EXPECT_EQ(std::string(se->language, 3), "deu");
  EXPECT_EQ(se->name, "News");
  EXPECT_EQ(se->text, "Today");
  EXPECT_EQ(FreeDescriptor(&record), 1);
  EXPECT_EQ(record, nullptr);

  // Extended event with two items, and one without items.
  RAW_DESCRIPTOR ext =
      Raw(dvbfix::ExtendedEventDescriptor(2, 3, "eng", {{"Director", "A. Smith"}, {"Cast", "B"}}, "Long text"));
  ASSERT_EQ(ParseDescriptor(&ext, &record), 0x4E);
  auto* ee = static_cast<EXT_EVENT_DESCR*>(record);
  ASSERT_NE(ee, nullptr);
  EXPECT_EQ(ee->descriptorNumber, 0x20);
  EXPECT_EQ(ee->lastDescriptorNumber, 3);
  ASSERT_EQ(ee->items.size(), 2u);
  EXPECT_EQ(ee->items[0].description, "Director");
  EXPECT_EQ(ee->items[0].item, "A. Smith");
  EXPECT_EQ(ee->items[1].item, "B");
  EXPECT_EQ(ee->text, "Long text");
  FreeDescriptor(&record);
  RAW_DESCRIPTOR extNoItems = Raw(dvbfix::ExtendedEventDescriptor(0, 0, "eng", {}, "T"));
  ASSERT_EQ(ParseDescriptor(&extNoItems, &record), 0x4E);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(static_cast<EXT_EVENT_DESCR*>(record)->items.empty());
  FreeDescriptor(&record);

  // Component of exactly 6 bytes: no text.
  RAW_DESCRIPTOR component = Raw(dvbfix::ComponentDescriptor(0x01, 0x03, 7, ""));
  ASSERT_EQ(ParseDescriptor(&component, &record), 0x50);
  auto* cd = static_cast<COMPONENT_DESCR*>(record);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->contentAndType, 0x0103);
  EXPECT_EQ(cd->componentTag, 7);
  EXPECT_TRUE(cd->text.empty());
  FreeDescriptor(&record);

  // Content: pairs, and the empty payload.
  RAW_DESCRIPTOR content = Raw(dvbfix::ContentDescriptor({0xB1, 0x05, 0x10, 0x06}));
  ASSERT_EQ(ParseDescriptor(&content, &record), 0x54);
  auto* ct = static_cast<CONTENT_DESCR*>(record);
  ASSERT_NE(ct, nullptr);
  EXPECT_EQ(ct->contentBytes, (std::vector<uint8_t>{0xB1, 0x10}));
  EXPECT_EQ(ct->userBytes, (std::vector<uint8_t>{0x05, 0x06}));
  FreeDescriptor(&record);
  RAW_DESCRIPTOR emptyContent = Raw(0x54, {});
  ASSERT_EQ(ParseDescriptor(&emptyContent, &record), 0x54);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(static_cast<CONTENT_DESCR*>(record)->contentBytes.empty());
  FreeDescriptor(&record);

  // Service name.
  RAW_DESCRIPTOR service = Raw(0x48, {0x01, 3, 'A', 'V', 'B', 4, 'D', 'a', 'c', '1'});
  ASSERT_EQ(ParseDescriptor(&service, &record), 0x48);
  auto* sn = static_cast<SERVICE_NAME_DESCR*>(record);
  ASSERT_NE(sn, nullptr);
  EXPECT_EQ(sn->serviceType, 1);
  EXPECT_STREQ(sn->providerName, "AVB");
  EXPECT_STREQ(sn->serviceName, "Dac1");
  FreeDescriptor(&record);

  // Satellite delivery: 11.836 GHz as BCD 01183600, 19.2 E, 27500 kS/s, FEC 3/4.
  RAW_DESCRIPTOR sat = Raw(0x43, {0x01, 0x18, 0x36, 0x00, 0x01, 0x92, 0x81, 0x02, 0x75, 0x00, 0x03});
  ASSERT_EQ(ParseDescriptor(&sat, &record), 0x43);
  auto* sd = static_cast<SAT_DELIVERY_DESCR*>(record);
  ASSERT_NE(sd, nullptr);
  EXPECT_EQ(sd->frequency, 11836000u);
  EXPECT_EQ(sd->orbitalPosition, 192u);
  EXPECT_EQ(sd->westEast, 1);
  EXPECT_EQ(sd->polarisation, 0);
  EXPECT_EQ(sd->modulation, 1);
  EXPECT_EQ(sd->symbolRate, 27500000u);
  EXPECT_EQ(sd->innerFec, 3);
  FreeDescriptor(&record);

  // Service list of two triples.
  RAW_DESCRIPTOR list = Raw(0x41, {0x6D, 0x66, 0x01, 0x6D, 0x67, 0x02});
  ASSERT_EQ(ParseDescriptor(&list, &record), 0x41);
  auto* sl = static_cast<SERVICE_LIST_DESCR*>(record);
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->serviceIds, (std::vector<uint16_t>{28006, 28007}));
  FreeDescriptor(&record);

  // Hand-over linkage with network id and initial service id.
  RAW_DESCRIPTOR link = Raw(0x4A, {0, 1, 0, 2, 0, 3, 8, 0x10, 0x12, 0x34, 0x56, 0x78, 0xAA});
  ASSERT_EQ(ParseDescriptor(&link, &record), 0x4A);
  auto* ld = static_cast<LINKAGE_DESCR*>(record);
  ASSERT_NE(ld, nullptr);
  EXPECT_EQ(ld->handOverType, 1);
  EXPECT_EQ(ld->networkId, 0x1234);
  EXPECT_EQ(ld->initialServiceId, 0x5678);
  EXPECT_EQ(ld->privateData, (std::vector<uint8_t>{0xAA}));
  FreeDescriptor(&record);

  // Local time offset: 12 bytes give no entry, 26 bytes two.
  RAW_DESCRIPTOR lto12 = Raw(0x58, Bytes(12, 0));
  ASSERT_EQ(ParseDescriptor(&lto12, &record), 0x58);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(static_cast<LTO_DESCR*>(record)->entries.empty());
  FreeDescriptor(&record);
  const dvbfix::BroadcastTime change = dvbfix::ToBroadcastTime(2026, 3, 29, 1, 0, 0);
  Bytes entry = {'D', 'E', 'U', 0x02, 0x01, 0x00, static_cast<uint8_t>(change.mjd >> 8),
                 static_cast<uint8_t>(change.mjd), 0x01, 0x00, 0x00, 0x02, 0x00};
  Bytes two = entry;
  two.insert(two.end(), entry.begin(), entry.end());
  RAW_DESCRIPTOR lto26 = Raw(0x58, two);
  ASSERT_EQ(ParseDescriptor(&lto26, &record), 0x58);
  auto* lt = static_cast<LTO_DESCR*>(record);
  ASSERT_NE(lt, nullptr);
  ASSERT_EQ(lt->entries.size(), 2u);
  EXPECT_EQ(lt->entries[0].offset, 0x0100);
  EXPECT_EQ(lt->entries[0].nextOffset, 0x0200);
  EXPECT_EQ(Local(lt->entries[1].timeOfChange).tm_mday, 29);
  FreeDescriptor(&record);

  // PDC: 14 June, 20:15.
  const int day = 14, month = 6, hour = 20, minute = 15;
  RAW_DESCRIPTOR pdc = Raw(0x69, {static_cast<uint8_t>(0xF0 | (day >> 1)),
                                  static_cast<uint8_t>((day & 1) << 7 | month << 3 | hour >> 2),
                                  static_cast<uint8_t>((hour & 3) << 6 | minute)});
  ASSERT_EQ(ParseDescriptor(&pdc, &record), 0x69);
  ASSERT_NE(record, nullptr);
  const struct tm label = Local(static_cast<PDC_DESCR*>(record)->label);
  EXPECT_EQ(label.tm_mday, 14);
  EXPECT_EQ(label.tm_mon + 1, 6);
  EXPECT_EQ(label.tm_hour, 20);
  EXPECT_EQ(label.tm_min, 15);
  FreeDescriptor(&record);

  // An unknown tag.
  RAW_DESCRIPTOR other = Raw(0x5F, {0, 0, 0, 1});
  EXPECT_EQ(ParseDescriptor(&other, &record), 0);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(FreeDescriptor(nullptr), 0);
  EXPECT_EQ(FreeDescriptor(&record), 1);
}

}  // namespace
