#include "app/services/StyleServices.h"

#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "wizards/styles/StyleFileHelpers.h"
#include "wizards/styles/VideoStyles.h"

namespace {

bool IsStyleOrUserEffectFile(const char* path) {
  return IsUserCfxEffectFile(path) || IsStyleEffectFile(path, 3) || HasStyleCompanionFile(path, true);
}

}  // namespace

void InstallStyleServices() {
  InsertServices insert = GetInsertServices();
  insert.isStyleOrUserEffectFile = IsStyleOrUserEffectFile;
  SetInsertServices(insert);
  ArrangementServices arrangement = GetArrangementServices();
  arrangement.resetStyleTransition = ResetStyleTransitionOfObject;
  SetArrangementServices(arrangement);
}
