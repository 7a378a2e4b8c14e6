// The broadcast descriptors this program understands, typed from their raw
// copies, and the broadcast time format (16-bit Modified Julian Date with BCD
// hour, minute and second). A decoder never reads outside the payload it is
// given: a payload too short for its next field, or whose own lengths point
// past its end, yields no record.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A descriptor as it came: tag, length and a copy of the payload.
struct RAW_DESCRIPTOR {
  uint8_t tag = 0;
  uint8_t length = 0;
  std::vector<uint8_t> data;
};

// Every typed record starts with its tag.
struct DESCRIPTOR_RECORD {
  explicit DESCRIPTOR_RECORD(uint8_t t) : tag(t) {}
  virtual ~DESCRIPTOR_RECORD() = default;
  uint8_t tag;
};

struct SERVICE_LIST_DESCR : DESCRIPTOR_RECORD {
  SERVICE_LIST_DESCR() : DESCRIPTOR_RECORD(0x41) {}
  std::vector<uint16_t> serviceIds;
  std::vector<uint8_t> serviceTypes;
};

struct SAT_DELIVERY_DESCR : DESCRIPTOR_RECORD {
  SAT_DELIVERY_DESCR() : DESCRIPTOR_RECORD(0x43) {}
  uint32_t frequency = 0;  // kHz
  uint32_t orbitalPosition = 0;
  uint8_t westEast = 0;
  uint8_t polarisation = 0;
  uint8_t modulation = 0;
  uint32_t symbolRate = 0;
  uint8_t innerFec = 0;
};

struct SERVICE_NAME_DESCR : DESCRIPTOR_RECORD {
  SERVICE_NAME_DESCR() : DESCRIPTOR_RECORD(0x48) {}
  uint8_t serviceType = 0;
  char providerName[256] = {};
  char serviceName[256] = {};
};

struct LINKAGE_DESCR : DESCRIPTOR_RECORD {
  LINKAGE_DESCR() : DESCRIPTOR_RECORD(0x4A) {}
  uint16_t transportStreamId = 0;
  uint16_t originalNetworkId = 0;
  uint16_t serviceId = 0;
  uint8_t linkageType = 0;
  uint8_t handOverType = 0;
  uint8_t originType = 0;
  uint16_t networkId = 0;
  uint16_t initialServiceId = 0;
  std::vector<uint8_t> privateData;
};

struct SHORT_EVENT_DESCR : DESCRIPTOR_RECORD {
  SHORT_EVENT_DESCR() : DESCRIPTOR_RECORD(0x4D) {}
  char language[3] = {};
  uint8_t nameLength = 0;
  std::string name;
  uint8_t textLength = 0;
  std::string text;
};

struct EXT_EVENT_ITEM {
  uint8_t descriptionLength = 0;
  std::string description;
  uint8_t itemLength = 0;
  std::string item;
};

struct EXT_EVENT_DESCR : DESCRIPTOR_RECORD {
  EXT_EVENT_DESCR() : DESCRIPTOR_RECORD(0x4E) {}
  uint8_t descriptorNumber = 0;  // the high nibble as it stands in the byte
  uint8_t lastDescriptorNumber = 0;
  char language[3] = {};
  std::vector<EXT_EVENT_ITEM> items;
  uint8_t textLength = 0;
  std::string text;
};

struct COMPONENT_DESCR : DESCRIPTOR_RECORD {
  COMPONENT_DESCR() : DESCRIPTOR_RECORD(0x50) {}
  uint16_t contentAndType = 0;  // stream content << 8 | component type
  uint8_t componentTag = 0;
  char language[3] = {};
  uint8_t textLength = 0;
  std::string text;
};

struct CONTENT_DESCR : DESCRIPTOR_RECORD {
  CONTENT_DESCR() : DESCRIPTOR_RECORD(0x54) {}
  std::vector<uint8_t> contentBytes;
  std::vector<uint8_t> userBytes;
};

struct LTO_DESCRIPTION {
  char countryCode[3] = {};
  uint8_t regionId = 0;
  uint8_t polarity = 0;
  uint16_t offset = 0;  // BCD hours and minutes as broadcast
  time_t timeOfChange = 0;
  uint16_t nextOffset = 0;
};

struct LTO_DESCR : DESCRIPTOR_RECORD {
  LTO_DESCR() : DESCRIPTOR_RECORD(0x58) {}
  std::vector<LTO_DESCRIPTION> entries;
};

struct PDC_DESCR : DESCRIPTOR_RECORD {
  PDC_DESCR() : DESCRIPTOR_RECORD(0x69) {}
  time_t label = 0;
};

// The tag and a new typed record for the tags above; 0 and no record for any
// other tag; the tag and no record for a payload that breaks its tag's rules.
int ParseDescriptor(const RAW_DESCRIPTOR* raw, DESCRIPTOR_RECORD** record);
// Frees the record and clears the pointer; 0 for a null argument, else 1.
int FreeDescriptor(DESCRIPTOR_RECORD** record);

int ParseServiceListDescriptor(const uint8_t* p, size_t n, SERVICE_LIST_DESCR* r);
int ParseSatelliteDeliveryDescriptor(const uint8_t* p, size_t n, SAT_DELIVERY_DESCR* r);
int ParseServiceDescriptor(const uint8_t* p, size_t n, SERVICE_NAME_DESCR* r);
int ParseLinkageDescriptor(const uint8_t* p, size_t n, LINKAGE_DESCR* r);
int ParseShortEventDescriptor(const uint8_t* p, size_t n, SHORT_EVENT_DESCR* r);
int ParseExtendedEventDescriptor(const uint8_t* p, size_t n, EXT_EVENT_DESCR* r);
int ParseComponentDescriptor(const uint8_t* p, size_t n, COMPONENT_DESCR* r);
int ParseContentDescriptor(const uint8_t* p, size_t n, CONTENT_DESCR* r);
int ParseLocalTimeOffsetDescriptor(const uint8_t* p, size_t n, LTO_DESCR* r);
int ParsePdcDescriptor(const uint8_t* p, size_t n, PDC_DESCR* r);

// The broadcast date and clock time as a local time value: the date fields
// are clamped to the years 1970-2038, the clock fields to 23:59:59.
void DecodeMjdBcdTime(time_t* out, uint16_t mjd, uint8_t hour, uint8_t minute, uint8_t second);
// A BCD byte: tens nibble * 10 + units nibble.
inline int BcdByte(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
