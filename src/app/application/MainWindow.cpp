#include "app/application/MainWindow.h"

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "core/log/Logger.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/MdiFrameWnd.h"

CDocTemplate* CreateDocTemplate() {
  return reinterpret_cast<CDocTemplate*>(CallAppHook("CreateDocTemplate", kDocTemplateResource, 0));
}

CFrameWnd* CreateMainFrame() {
  auto* frame = new CMDIFrameWnd();
  if (!frame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW)) {
    delete frame;
    return nullptr;
  }
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  return frame;
}

void OpenGraphics() { CallAppHook("CreateVideoMonitorWindow"); }

void CreateFirstMovie(int workScreen) {
  CBex4App* app = GetBex4App();
  POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr;
  CDocTemplate* movies = pos ? app->GetNextDocTemplate(pos) : nullptr;
  if (movies)
    movies->OpenDocumentFile(nullptr);
  else
    LogPrintf(1, "CreateNewProjekt: no movie window template");
  CallAppHook("SetWorkMode", workScreen);
}

void OpenMovieFile(const std::string& path) {
  CBex4App* app = GetBex4App();
  if (app) app->OpenDocumentFile(path.c_str());
}
