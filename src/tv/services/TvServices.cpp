#include "tv/services/TvServices.h"

#include "capture/common/CaptureTvServices.h"
#include "core/memory/ProgramBase.h"
#include "tv/standards/CountryStandards.h"

void InstallTvServices() {
  ProgramBaseServices base = SetProgramBaseServices(ProgramBaseServices{});
  base.isNtscCountry = tvnorm::IsNtscCountry;
  SetProgramBaseServices(base);
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.getCountryName = tvnorm::GetCountryNameByCode;
    s.getCountryTvStandard = tvnorm::GetCountryTvStandard;
    s.showCountryStandardWarning = [] { tvnorm::ShowTvSystemWarning(nullptr); };
  });
}
