#include "app/services/SettingsDialogServices.h"

#include "app/application/AppHooks.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "settings/disc/SystemProperties.h"
#include "settings/newdisc/NewDiscProjectDialog.h"

#include <cstring>
#include <string>
#include <thread>

namespace {

void RefreshDiscCaption() {
  CWnd* frame = AfxGetMainWnd();
  if (!frame || !frame->GetSafeHwnd()) return;
  const std::string path = jx::disc::GetDiscProjektPath(jx::disc::GetDiscProjekt());
  UpdateDiscProjectCaption(frame, path.c_str());
}

// A run without a display (the null presenter) has nobody to answer the
// question: it goes on as confirmed unchanged, as its requesters answer as
// Enter would.
bool QuestionCanBeShown() {
  JxPresenter* presenter = JxCurrentPresenter();
  return presenter && std::strcmp(presenter->Name(), "null") != 0 &&
         presenter->OwnsThread(std::this_thread::get_id());
}

}  // namespace

void InstallSettingsDialogServices() {
  // 1: a new disc project (the start-up then applies the default format);
  // 0: cancelled, or a saved disc project chosen, which is loaded here so
  // that the start-up asks for no other one.
  SetAppHook("ShowNewProjectDefaultsDialog", [](intptr_t) -> intptr_t {
    if (!QuestionCanBeShown()) return 1;
    NewDiscProjectRequest request;
    request.refreshDiscCaption = RefreshDiscCaption;
    const int result = ShowNewDiscProjectDialog(&request);
    if (result >= 0) return result;
    LoadChosenDiscProject(request.path, RefreshDiscCaption);
    return 0;
  });
  SetAppHook("ApplyDefaultVideoFormat", [](intptr_t) -> intptr_t {
    ApplyDefaultVideoFormat(shell::GetActiveProjekt());
    return 1;
  });
}
