// Shots of the dynamic effects dialog: a picture object with two active
// effects and the zoom's curve current, and a sound object with its volume
// curve being edited.
#include "Shots.h"

#include <cstdio>

#include "model/objects/RubberBands.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "titles/dynamicfx/DynamicFxDialog.h"
#include "video/geometry/AspectRatio.h"

namespace shots {
namespace {

// Read by the getActiveProjekt service that DialogShot installs, so it has to name the movie for
// as long as that service is in place.
ProjektInfo* g_active = nullptr;

void DialogShot(ShotFixture& f, ShotRun& run, bool sound) {
  CWinApp app("DynamicFxShots");
  app.m_pMainWnd = &f.owner;
  f.movie->pi_Periods = 48000;
  // At 48000 periods a second the object runs from 0 to 192000, four seconds; a sound goes on
  // track 1, a picture on track 0.
  PlayListEntry* o = sound ? f.ObjectOn(f.movie, 1, 0, 4 * 48000, f.Source(0x1, 100000000))
                           : f.ObjectOn(f.movie, 0, 0, 4 * 48000, f.Source(MEDIA_KIND_PICTURE, 100000000));
  std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", sound ? "Beach waves" : "Harbour at dusk");
  const int32_t current = sound ? 0 : 8;  // Volume, Zoom
  RFXSetActive(o, current);
  RFXSetActive(o, sound ? 30 : 6);  // Panorama, X-pos.
  AddRubberPoint(o, current, 0, 20000, 0, true);
  // The second point lies at 96000, two seconds in: the volume curve goes from 20000 to 32767, the
  // zoom curve from 20000 to -8000.
  AddRubberPoint(o, current, 2 * 48000, sound ? 32767 : -8000, 0, true);
  o->ple_ShownRubberBand = current;
  // One second in, midway between the two curve points.
  SetCursorEntry(f.movie, "START", MARKER_START, 48000);
  g_active = f.movie;
  // Update hands back the services as they were before the change, kept here for the Exchange at
  // the end.
  const ShellServices shell = ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return g_active; }; });
  OpenDynamicFXDialog(o);
  JxPumpMessages();
  CDynamicFXDlg* dialog = CDynamicFXDlg::Current();
  ASSERT_NE(dialog, nullptr);
  run.Grab(dialog->m_hWnd);
  // Closed and its messages pumped while the movie and the service still stand; only then are both
  // taken back.
  CloseDynamicFXDialog();
  JxPumpMessages();
  ShellServiceSlot().Exchange(shell);
  g_active = nullptr;
  app.m_pMainWnd = nullptr;
}

std::vector<Shot> DynamicFxShotTable() {
  return {
      {"dynamicfx-picture", "Dynamic effects, a picture: X-pos. and Zoom active, the zoom's curve at the cursor",
       [](ShotFixture& f, ShotRun& run) { DialogShot(f, run, false); }},
      {"dynamicfx-sound", "Dynamic effects, a sound object: only the Audio effects, Volume and Panorama active",
       [](ShotFixture& f, ShotRun& run) { DialogShot(f, run, true); }},
  };
}

const ShotGroup kDynamicFxShots("74-dynamicfx", DynamicFxShotTable);

}  // namespace
}  // namespace shots
