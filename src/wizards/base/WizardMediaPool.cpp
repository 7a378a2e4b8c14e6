/*
 * Fills a request record for one content kind and passes it with the main window to a replaceable
 * function, whose pointer is never null, so asking needs no check.
 */
#include "wizards/base/WizardMediaPool.h"

#include "online/contentlib/TWDBDialog.h"
#include "platform/mfc/WinApp.h"

namespace {

WizardMediaPoolChooser g_chooser = ChooseFromMediaPool;

}  // namespace

bool AskWizardMediaPool(int32_t kind) {
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  request.kind = kind;
  return g_chooser(AfxGetMainWnd(), 1, &request) != 0;
}

WizardMediaPoolChooser SetWizardMediaPoolChooser(WizardMediaPoolChooser chooser) {
  const WizardMediaPoolChooser before = g_chooser;
  g_chooser = chooser ? chooser : ChooseFromMediaPool;
  return before;
}
