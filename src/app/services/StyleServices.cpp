#include "app/services/StyleServices.h"

#include "app/document/commands/FeatureForwards.h"

#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "wizards/styles/StyleFileHelpers.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CVideoStyleWizard.h"

namespace {

bool IsStyleOrUserEffectFile(const char* path) {
  return IsUserCfxEffectFile(path) || IsStyleEffectFile(path, 3) || HasStyleCompanionFile(path, true);
}

constexpr int32_t kWizardsArea = static_cast<int32_t>(FeatureArea::Wizards);
// "Video style wizard..." (Ctrl+Shift+M).
constexpr UINT kVideoStyleWizard = 34178;

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

// Providers of one area that pass on to the one before can come to pass to
// each other when installed again; a command that comes back has found nobody.
thread_local bool g_passing = false;

template <class Call, class... Args>
bool Pass(Call call, Args... args) {
  if (g_passing || !call) return false;
  g_passing = true;
  const bool answer = call(args...);
  g_passing = false;
  return answer;
}

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == kVideoStyleWizard) return movie != nullptr;
  return Pass(Before().canRun[kWizardsArea], id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kVideoStyleWizard) return movie && OpenVideoStyleWizard(movie) == 1;
  return Pass(Before().run[kWizardsArea], id, movie, argument);
}

bool IsChecked(UINT id, ProjektInfo* movie) {
  if (id == kVideoStyleWizard) return false;
  return Pass(Before().isChecked[kWizardsArea], id, movie);
}

}  // namespace

void InstallStyleServices() {
  InsertServices insert = GetInsertServices();
  insert.isStyleOrUserEffectFile = IsStyleOrUserEffectFile;
  SetInsertServices(insert);
  ArrangementServices arrangement = GetArrangementServices();
  arrangement.resetStyleTransition = ResetStyleTransitionOfObject;
  SetArrangementServices(arrangement);
  // The video style wizard: its command and its preview as a video output.
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    if (features.run[kWizardsArea] != Run) Before() = features;
    features.canRun[kWizardsArea] = CanRun;
    features.run[kWizardsArea] = Run;
    features.isChecked[kWizardsArea] = IsChecked;
  });
  InstallStyleWizardPreviewOutput();
}
