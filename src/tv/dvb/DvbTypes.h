// The records digital TV hands between its parts: a programme of a
// transponder with its streams, and one programme guide event.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// One stream of a programme: kind 1 video, 2 audio, -1 other.
struct DVB_SERVICE {
  int32_t kind = 0;
  int32_t streamType = 0;
  int32_t elementaryPid = 0;
  int32_t programNumber = 0;
  int32_t pcrPid = 0;
  uint8_t componentTag = 0;
};

// One programme (service) of a transponder as the table parser fills it.
struct DVB_PROGRAM {
  uint16_t programNumber = 0;
  // The channel search puts the PMT PID here; the parser replaces it with the
  // PCR PID.
  uint16_t pmtPid = 0;
  std::string serviceName;
  std::string providerName;
  uint16_t videoPid = 0;  // first video stream, 0 = none
  uint16_t audioPid = 0;  // first audio stream, 0 = none
  std::vector<DVB_SERVICE> streams;
  uint8_t freeCaMode = 0;
  uint8_t eitSchedule = 0;
  uint8_t eitPresentFollowing = 0;
};

// One programme guide event: digital TV fills start, end, the title (text 2),
// the short text (3), the long text (4), the description head (5) and the
// feature flags (word 2).
struct TJXEvent {
  time_t start = 0;
  time_t end = 0;
  std::string text[13];
  uint32_t word[4] = {};
  char name[260] = {};
};

// Feature flags of an event.
constexpr uint32_t kEventBlackAndWhite = 0x02;
constexpr uint32_t kEventScrambled = 0x10;
constexpr uint32_t kEventStereoAlt = 0x20;
constexpr uint32_t kEventStereo = 0x40;
constexpr uint32_t kEventMultichannel = 0x80;
constexpr uint32_t kEventWide = 0x100;
constexpr uint32_t kEventLive = 0x200;
