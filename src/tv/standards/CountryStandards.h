// The analog TV standard of the user's country: a table of countries (by
// geographical id, locale id or telephone country code) and their analog
// video standards, the program-wide NTSC answer, the warning shown when the
// system's norm and the program's differ, and country names by code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

// Analog video standard bits.
constexpr uint32_t AnalogVideo_NTSC_M = 0x1;
constexpr uint32_t AnalogVideo_NTSC_M_J = 0x2;
constexpr uint32_t AnalogVideo_NTSC_433 = 0x4;
constexpr uint32_t AnalogVideo_PAL_B = 0x10;
constexpr uint32_t AnalogVideo_PAL_D = 0x20;
constexpr uint32_t AnalogVideo_PAL_I = 0x100;
constexpr uint32_t AnalogVideo_PAL_M = 0x200;
constexpr uint32_t AnalogVideo_PAL_N = 0x400;
constexpr uint32_t AnalogVideo_SECAM_B = 0x1000;
constexpr uint32_t AnalogVideo_SECAM_D = 0x2000;
constexpr uint32_t AnalogVideo_SECAM_G = 0x4000;
constexpr uint32_t AnalogVideo_SECAM_K = 0x10000;
constexpr uint32_t AnalogVideo_SECAM_L = 0x40000;
constexpr uint32_t kAnalogVideoNtscMask = 0x7;
constexpr uint32_t kAnalogVideoSecamMask = 0xFF000;

// The program's TV norm setting, two bits of the settings record's "Factors"
// "Flags3": one of them, or neither (then the country decides, once).
constexpr uint32_t kTvNormNtsc = 0x1000;
constexpr uint32_t kTvNormNotNtsc = 0x2000;

// The functions keep to their own namespace: the arranger keeps a cached
// IsNtscCountry of its own.
namespace tvnorm {

struct CountryTvRow {
  uint16_t code;      // telephone country code
  uint32_t standards;
  int32_t geoId;      // 0: none
  uint32_t lcid;      // 0: none
};

// The table in search order (the first matching row wins).
const CountryTvRow* CountryTvTable(int32_t* count);

// What the system tells of the user's country. Here there are no
// geographical or locale ids: the telephone code comes from the setting
// ("Special" "TvCountryCode") or else from the locale's telephone prefix
// (LC_TELEPHONE), the name from the locale's address data (LC_ADDRESS).
struct CountrySystemFacts {
  int32_t geoId = 0;
  uint32_t lcid = 0;
  int32_t code = 0;
  std::string countryName;
};
CountrySystemFacts ReadCountrySystemFacts();
// Tests put in their own facts; a null function puts the system back.
using CountryFactsSource = CountrySystemFacts (*)();
CountryFactsSource SetCountryFactsSource(CountryFactsSource source);

// The user's country's standards, code and name (128 bytes); each out may be
// null. True when the standards are NTSC ones.
bool GetCountryTvStandard(int* standards, int* code, char* name);
// The program's TV norm: the setting's bit, else the country's answer, found
// once and kept. The bits are those of the settings record, so a standard
// picked on the settings page or read from the settings file answers at
// once. The norm's bits are the setting's, else the kept country answer's
// (0 before the country was asked); setting them writes the settings
// record's bits and forgets the country's answer.
bool IsNtscCountry();
uint32_t GetProgramTvNormBits();
void SetProgramTvNormBits(uint32_t bits);
// The warning when the system's norm and the program's (the byte at
// programNtsc, or IsNtscCountry for null) differ; true when it was shown.
bool ShowTvSystemWarning(const BYTE* programNtsc);
// The name of the country of that telephone code (128 bytes): true when the
// table holds the code and a name is known for it.
bool GetCountryNameByCode(const int* code, char* name);

}  // namespace tvnorm
