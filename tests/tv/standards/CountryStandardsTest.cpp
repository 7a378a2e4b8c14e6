#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "capture/common/CaptureTvServices.h"
#include "core/memory/ProgramBase.h"
#include "tv/services/TvServices.h"
#include "tv/standards/CountryStandards.h"

namespace {

using namespace tvnorm;

CountrySystemFacts g_facts;
CountrySystemFacts FakeFacts() { return g_facts; }

class CountryStandards : public testing::Test {
 protected:
  void SetUp() override {
    before_ = SetCountryFactsSource(FakeFacts);
    bits_ = GetProgramTvNormBits();
    SetProgramTvNormBits(0);
    g_facts = CountrySystemFacts{};
  }
  void TearDown() override {
    SetCountryFactsSource(before_);
    SetProgramTvNormBits(bits_);
  }

 private:
  CountryFactsSource before_ = nullptr;
  uint32_t bits_ = 0;
};

TEST_F(CountryStandards, TheGeographicalIdFindsTheStandardAndTheCode) {
  const struct {
    int32_t geoId;
    int standards;
    int code;
    bool ntsc;
  } cases[] = {{244, AnalogVideo_NTSC_M, 1, true},    {122, AnalogVideo_NTSC_M_J, 81, true},
               {32, AnalogVideo_PAL_M, 55, false},    {84, AnalogVideo_SECAM_L, 33, false},
               {61, AnalogVideo_PAL_B, 45, false},    {94, AnalogVideo_PAL_B, 49, false},
               {48, 0x15, 61, true},                  {167, AnalogVideo_PAL_B, 61, false},
               {99999, 0, 7, false}};
  for (const auto& c : cases) {
    g_facts = CountrySystemFacts{c.geoId, 0x0407, 7, "Somewhere"};
    int standards = -1, code = -1;
    char name[128] = {};
    EXPECT_EQ(GetCountryTvStandard(&standards, &code, name), c.ntsc) << c.geoId;
    EXPECT_EQ(standards, c.standards) << c.geoId;
    EXPECT_EQ(code, c.code) << c.geoId;  // an unknown id keeps the locale's code
    EXPECT_STREQ(name, "Somewhere");
  }
}

TEST_F(CountryStandards, WithoutAGeographicalIdTheLocaleIdThenTheCodeDecide) {
  // 0x0412 stands in two rows: the first, of code 82, wins.
  g_facts = CountrySystemFacts{0, 0x0412, 0, ""};
  int standards = -1;
  EXPECT_TRUE(GetCountryTvStandard(&standards, nullptr, nullptr));
  EXPECT_EQ(standards, static_cast<int>(AnalogVideo_NTSC_M));
  // The telephone code alone: the first row of that code.
  const struct {
    int32_t code;
    int standards;
  } codes[] = {{61, AnalogVideo_PAL_B}, {269, AnalogVideo_SECAM_K}, {590, AnalogVideo_SECAM_K},
               {672, 0x15},            {49, AnalogVideo_PAL_B},    {1, AnalogVideo_NTSC_M},
               {0, 0},                 {999, 0}};
  for (const auto& c : codes) {
    g_facts = CountrySystemFacts{0, 0, c.code, ""};
    int code = -1;
    GetCountryTvStandard(&standards, &code, nullptr);
    EXPECT_EQ(standards, c.standards) << c.code;
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(CountryStandards, TheTableHoldsItsRowsInSearchOrder) {
  int32_t count = 0;
  const CountryTvRow* rows = CountryTvTable(&count);
  EXPECT_EQ(count, 260);
  int ntsc = 0, secam = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (rows[i].standards & kAnalogVideoNtscMask) ++ntsc;
    else if (rows[i].standards & kAnalogVideoSecamMask) ++secam;
  }
  EXPECT_EQ(ntsc, 58 + 1 + 26);
  EXPECT_EQ(secam, 14 + 20 + 1 + 25 + 2);
}

TEST_F(CountryStandards, TheProgramSettingWinsAndTheCountryAnswerIsKept) {
  g_facts = CountrySystemFacts{0, 0, 49, ""};
  SetProgramTvNormBits(kTvNormNtsc);
  EXPECT_TRUE(IsNtscCountry());
  SetProgramTvNormBits(kTvNormNotNtsc);
  g_facts.code = 1;
  EXPECT_FALSE(IsNtscCountry());
  // Neither bit: the country decides once, and its answer becomes the setting.
  SetProgramTvNormBits(0);
  EXPECT_TRUE(IsNtscCountry());
  EXPECT_EQ(GetProgramTvNormBits(), kTvNormNtsc);
  g_facts.code = 49;
  EXPECT_TRUE(IsNtscCountry());
}

// The setting is the settings record's pair of bits of "Factors" "Flags3":
// what the settings page or the file puts there answers at once, the other
// bits of the word stay, and the country's answer is not written into it.
TEST_F(CountryStandards, TheSettingIsTheStandardOfTheSettingsRecord) {
  const uint32_t saved = InitialSettings.flags3;
  g_facts = CountrySystemFacts{0, 0, 1, ""};  // an NTSC country
  InitialSettings.flags3 = 0x02A00F90u | 0x2000u;
  EXPECT_FALSE(IsNtscCountry());
  InitialSettings.flags3 = 0x02A00F90u | 0x1000u;
  g_facts.code = 49;
  EXPECT_TRUE(IsNtscCountry());
  InitialSettings.flags3 = 0x02A00F90u;  // neither: the country
  EXPECT_FALSE(IsNtscCountry());
  EXPECT_EQ(InitialSettings.flags3, 0x02A00F90u);
  EXPECT_EQ(GetProgramTvNormBits(), kTvNormNotNtsc);
  SetProgramTvNormBits(kTvNormNtsc);
  EXPECT_EQ(InitialSettings.flags3, 0x02A00F90u | 0x1000u);
  EXPECT_TRUE(IsNtscCountry());
  InitialSettings.flags3 = saved;
}

TEST_F(CountryStandards, CountryNamesComeForCodesOfTheTable) {
  g_facts = CountrySystemFacts{0, 0, 49, "Germany"};
  char name[128] = "x";
  const int germany = 49, unknown = 999, france = 33;
  EXPECT_TRUE(GetCountryNameByCode(&germany, name));
  EXPECT_STREQ(name, "Germany");
  EXPECT_FALSE(GetCountryNameByCode(&unknown, name));
  EXPECT_STREQ(name, "");
  // The system names only its own country: the others are named by the
  // program's table.
  EXPECT_TRUE(GetCountryNameByCode(&france, name));
  EXPECT_STREQ(name, "France");
  EXPECT_FALSE(GetCountryNameByCode(nullptr, name));
}

// In the C locale the system names no country at all; every code of the
// table still has its name, and the user's own country keeps the locale's.
TEST_F(CountryStandards, EveryCodeOfTheTableIsNamedWithoutALocaleCountry) {
  g_facts = CountrySystemFacts{};
  int32_t rows = 0;
  const CountryTvRow* table = CountryTvTable(&rows);
  for (int32_t i = 0; i < rows; ++i) {
    const int code = table[i].code;
    char name[128] = {};
    EXPECT_TRUE(GetCountryNameByCode(&code, name)) << code;
    EXPECT_NE(name[0], 0) << code;
  }
  g_facts = CountrySystemFacts{0, 0, 49, "Deutschland"};
  char name[128] = {};
  const int germany = 49;
  EXPECT_TRUE(GetCountryNameByCode(&germany, name));
  EXPECT_STREQ(name, "Deutschland");
}

TEST_F(CountryStandards, TheInstalledServicesAnswerCaptureAndTheProgramBase) {
  const CaptureTvServices capture = CaptureTvServiceSlot().Get();
  const ProgramBaseServices base = SetProgramBaseServices(ProgramBaseServices{});
  SetProgramBaseServices(base);
  char name[128] = {};
  const int code = 1;
  g_facts = CountrySystemFacts{0, 0, 1, "United States"};
  EXPECT_FALSE(capturetv::GetCountryName(&code, name));  // nothing installed yet
  InstallTvServices();
  EXPECT_TRUE(ProgramBaseIsNtscCountry());
  EXPECT_TRUE(capturetv::GetCountryName(&code, name));
  EXPECT_STREQ(name, "United States");
  int standards = 0;
  EXPECT_TRUE(capturetv::GetCountryTvStandard(&standards, nullptr, nullptr));
  EXPECT_EQ(standards, static_cast<int>(AnalogVideo_NTSC_M));
  EXPECT_TRUE(capturetv::HasDigitalTv());  // the digital TV controller is there
  CaptureTvServiceSlot().Exchange(capture);
  SetProgramBaseServices(base);
}

// The locale's telephone prefix is the country where no setting names one.
TEST_F(CountryStandards, TheSystemFactsComeFromTheLocaleWithoutASetting) {
  SetCountryFactsSource(nullptr);
  // The tests run in the C locale, which has no country.
  const CountrySystemFacts facts = ReadCountrySystemFacts();
  EXPECT_EQ(facts.geoId, 0);
  EXPECT_EQ(facts.lcid, 0u);
  EXPECT_EQ(facts.code, 0);
  EXPECT_FALSE(IsNtscCountry());
}

}  // namespace
