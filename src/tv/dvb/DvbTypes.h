// The records digital TV hands between its parts: a programme of a
// transponder with its streams, and one programme guide event.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// One elementary stream of a programme: kind 1 video, 2 audio (also AC-3
// audio in a private stream), -1 other.
struct DVB_SERVICE {
  int32_t nKind = 0;
  int32_t nStreamType = 0;
  int32_t nPid = 0;
  int32_t nProgramNumber = 0;
  int32_t nPcrPid = 0;
  uint8_t bComponentTag = 0;
};

// Flags of a programme.
constexpr uint32_t kProgramFavourite = 0x1;
constexpr uint32_t kProgramEpgRequested = 0x2;

// One programme (service) of a transponder.
struct DVB_PROGRAM {
  uint32_t dwFlags = 0;
  int32_t nProgramNumber = 0;
  // The channel search puts the PMT PID here; the table parser replaces it
  // with the PCR PID of the programme's PMT section.
  int32_t nPmtPid = 0;
  std::string strServiceName;
  std::string strProviderName;
  uint16_t wVideoPid = 0;  // first video stream, 0 = none
  uint16_t wAudioPid = 0;  // selected audio stream, 0 = none
  std::vector<DVB_SERVICE> Streams;
  int32_t nFreeCaMode = 0;
  int32_t nEitSchedule = 0;
  int32_t nEitPresentFollowing = 0;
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
