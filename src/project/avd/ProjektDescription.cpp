#include "project/avd/ProjektDescription.h"

void LoadVideoDescriptionFile(ProjektInfo*, void*, void*) {}
void SaveVideoDescriptionFile(ProjektInfo*, void*, void*) {}
std::string GetProjektDescriptionPath(const ProjektInfo*) { return {}; }
void FreeProjektStreamSettings(ProjektInfo*) {}
void FreeProjektFrameAnalysis(ProjektInfo*) {}
void FreeProjektEpgInfo(ProjektInfo*) {}
void InstallVideoDescriptionServices() {}
