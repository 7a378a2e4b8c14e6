/*
 * Swaps three shared settings in the constructor, the country facts source, the TV norm bits and
 * the program base's services, and puts them back in the destructor in reverse order. In between,
 * Use changes the facts the installed source hands out and zeroes the norm bits.
 */
#include "TestCountry.h"

#include "core/memory/ProgramBase.h"
#include "tv/standards/CountryStandards.h"

namespace {

tvnorm::CountrySystemFacts g_facts;
tvnorm::CountrySystemFacts Facts() { return g_facts; }

}  // namespace

struct TestCountry::Before {
  tvnorm::CountryFactsSource facts = nullptr;
  uint32_t bits = 0;
  ProgramBaseServices base;
};

TestCountry::TestCountry() : before_(new Before) {
  before_->facts = tvnorm::SetCountryFactsSource(Facts);
  before_->bits = tvnorm::GetProgramTvNormBits();
  before_->base = ProgramBaseServiceSlot().Update([](ProgramBaseServices& s) { s.isNtscCountry = tvnorm::IsNtscCountry; });
}

TestCountry::~TestCountry() {
  ProgramBaseServiceSlot().Exchange(before_->base);
  tvnorm::SetProgramTvNormBits(before_->bits);
  tvnorm::SetCountryFactsSource(before_->facts);
  delete before_;
}

void TestCountry::Use(int32_t code) {
  g_facts = tvnorm::CountrySystemFacts{0, 0, code, code == 1 ? "United States" : code == 49 ? "Germany" : ""};
  tvnorm::SetProgramTvNormBits(0);
}
