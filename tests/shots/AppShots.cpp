// Shots of the application object's windows: the splash window with a
// start-up step (and one whose text is longer than its line), the about box.
#include "Shots.h"

#include "app/application/AboutBundle.h"
#include "app/application/SplashWnd.h"

namespace shots {
namespace {

void SplashShot(ShotFixture&, ShotRun& run, const char* text, const char* suffix) {
  CSplashWnd splash;
  ASSERT_TRUE(splash.Create());
  splash.SetText(text);
  run.Grab(splash.m_hWnd, suffix);
}

void AboutShot(ShotFixture& f, ShotRun& run) {
  CAboutBundle about(&f.owner);
  ASSERT_TRUE(about.Create(CAboutBundle::IDD, &f.owner));
  JxPumpMessages();
  run.Grab(about.GetSafeHwnd());
}

std::vector<Shot> AppShotTable() {
  return {
      {"app-splash", "Splash window during the start-up step \"Initializing Base...\"",
       [](ShotFixture& f, ShotRun& run) { SplashShot(f, run, "Initializing Base...", ""); }},
      {"app-splash-long", "Splash window during a start-up step far longer than its line, clipped at its end",
       [](ShotFixture& f, ShotRun& run) {
         SplashShot(f, run,
                    "Registering additional COM objects... and a step text far longer than the line it is drawn "
                    "on, clipped at its end",
                    "");
       }},
      {"app-about", "About box", AboutShot},
  };
}

const ShotGroup kAppShots("10-app", AppShotTable);

}  // namespace
}  // namespace shots
