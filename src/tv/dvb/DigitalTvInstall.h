// Enters digital TV's filter classes (network providers, demultiplexer,
// sections-and-tables filter, transport information filter) and the DVB
// adapters of the system.
#pragma once

void InstallDigitalTvClasses();
