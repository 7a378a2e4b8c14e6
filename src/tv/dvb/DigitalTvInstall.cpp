/*
 * Runs the three registrations for digital TV classes and DVB adapters.
 */
#include "tv/dvb/DigitalTvInstall.h"

#include "outside/devices/dvb/BdaDevices.h"
#include "tv/dvb/BdaGraphFilters.h"

void InstallDigitalTvClasses() {
  JxRegisterBdaClasses();
  JxRegisterDigitalTvFilterClasses();
  InstallLinuxDvbDevices();
}
