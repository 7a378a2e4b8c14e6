// A project that a run is filling: a generator marks the project busy while
// it builds the project's objects, and whatever would save, close or start
// another run on that project leaves it alone meanwhile. The mark lives
// beside the project, never in its file; marks nest.
#pragma once

struct ProjektInfo;

void SetProjektBusy(ProjektInfo* projekt, bool busy);
bool IsProjektBusy(const ProjektInfo* projekt);
// The project goes away: its marks with it.
void ForgetProjektBusy(const ProjektInfo* projekt);

// Busy while it lives.
class ProjektBusyScope {
 public:
  explicit ProjektBusyScope(ProjektInfo* projekt) : projekt_(projekt) { SetProjektBusy(projekt_, true); }
  ~ProjektBusyScope() { SetProjektBusy(projekt_, false); }
  ProjektBusyScope(const ProjektBusyScope&) = delete;
  ProjektBusyScope& operator=(const ProjektBusyScope&) = delete;

 private:
  ProjektInfo* projekt_;
};
