// Enters digital TV's filter classes (network providers, demultiplexer,
// sections-and-tables filter, transport information filter) and the DVB
// adapters of the system.
#pragma once

void InstallDigitalTvClasses();
// The capture services' members that make the capture engine's digital TV
// controller and know it.
void InstallDigitalTvControllerServices();
