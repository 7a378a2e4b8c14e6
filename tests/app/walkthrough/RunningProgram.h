// The program for the walks through its windows, headless: started as main()
// starts it on a null presenter and one screen, its queue taken as its own
// loop takes it, and ended through its main window's close.
#pragma once

#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Ranges.h"
#include "support/ProgramPump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace walktest {

// Whether the main window's command update enables the command, as a menu
// item or a transport button asks for it: a command nobody updates is lit
// where someone handles it.
inline bool CommandEnabled(CWnd* mainWindow, UINT id) {
  struct Probe : CCmdUI {
    bool enabled = false;
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
  } probe;
  probe.m_nID = id;
  probe.DoUpdate(mainWindow, TRUE);
  return probe.enabled;
}

class RunningProgram {
 protected:
  // The requester's button that answers No to a question to keep the changes.
  static constexpr int kNoButton = 399;

  // Starts the program on one screen. Whatever an earlier test of this
  // process left behind goes first: a held key or button, scripted answers,
  // the dialogs' logs and its windows. `scratch` names the folder of the
  // test's media files (media_). Call with ASSERT_NO_FATAL_FAILURE.
  void StartProgram(const std::string& scratch, RECT screen = RECT{0, 0, 1920, 1080}) {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({screen});
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
      if (GetKeyState(vk) < 0) JxInputKey(vk, false);
    for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
      if (GetKeyState(button) < 0) JxInputMouseButton(POINT{0, 0}, button, false);
    JxScriptFileDialogAnswers({});
    JxClearFileDialogLog();
    JxScriptMessageBoxAnswers({});
    JxClearMessageBoxLog();
    JxDestroyThreadWindows();
    // The window services set the process-wide GUI option word and the
    // product tips' services (which refuse every tip while the settings say
    // tips are off); both are put back at the end.
    savedGuiOptions_ = GetGuiOptions();
    if (!tipsSaved_) savedTips_ = GetProductToolTipServices();
    tipsSaved_ = true;
    InstallServices();
    InstallWindowServices();
    if (beforeStart_) beforeStart_();
    media_ = jxtest::ScratchDir(scratch);
    app_ = std::make_unique<CBex4App>();
    app_->SetCommandLine(commandLine_);
    ASSERT_TRUE(app_->InitInstance());
    main_ = app_->m_pMainWnd ? app_->m_pMainWnd->m_hWnd : nullptr;
    ASSERT_TRUE(IsWindow(main_));
    Pump();
  }

  // Closes the main window and runs the program's loop to its end, with the
  // requesters answered by `answer` (by default: No to keeping the changes);
  // the loop's exit code, or -1 when the program was not running.
  int EndProgram(const std::function<void()>& answer = nullptr) {
    int exitCode = -1;
    if (app_ && IsWindow(main_)) {
      if (answer)
        answer();
      else
        SetCReqOpenedHook([](CReq& req) { PostMessage(req.GetSafeHwnd(), WM_COMMAND, kNoButton, 0); });
      PostMessage(main_, WM_CLOSE, 0, 0);
      exitCode = app_->Run();
    }
    SetCReqOpenedHook(nullptr);
    app_.reset();
    JxDestroyThreadWindows();
    SetGuiOptions(savedGuiOptions_);
    if (tipsSaved_) SetProductToolTipServices(savedTips_);
    tipsSaved_ = false;
    return exitCode;
  }

  // The queue as the program's loop takes it (accelerators and idle work included).
  void Pump() { jxtest::PumpAsTheApplication(*app_); }
  void Key(int vk) {
    JxInputKey(vk, true);
    Pump();
    JxInputKey(vk, false);
    Pump();
  }
  // A press at one point of the screen dragged to another in even steps, as
  // a hand moves the mouse; the pause before the press keeps it from pairing
  // with an earlier click.
  void Drag(POINT from, POINT to, int steps = 4) {
    JxAdvanceClock(1000);
    JxMoveMouse(from);
    JxInputMouseButton(from, VK_LBUTTON, true);
    Pump();
    for (int i = 1; i <= steps; ++i) {
      JxAdvanceClock(60);
      JxMoveMouse(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
      Pump();
    }
    JxInputMouseButton(to, VK_LBUTTON, false);
    Pump();
  }
  CBex4View* View() { return dynamic_cast<CBex4View*>(GetActiveMdiChildView()); }
  // What one field of the main window's information bar shows.
  std::string InfoBarText(UINT id) {
    CMainFrame* frame = GetMainFrame();
    VQ_Static* field = frame ? frame->GetInfoText(id) : nullptr;
    return field && field->GetText() ? field->GetText() : "";
  }
  ProjektInfo* Movie() { return GetActiveProjekt(); }
  bool CommandEnabled(UINT id) { return walktest::CommandEnabled(app_->m_pMainWnd, id); }
  // The file dropped on the movie's first track, near the end of its first
  // cell, as a person drops it.
  void DropOnTheFirstTrack(const std::string& path) {
    SampleInfoView* cells = &FirstTrack(Movie())->si_View[0];
    POINT at{cells->siv_Left + cells->siv_Width - 20, cells->siv_Top + cells->siv_Height / 2};
    ::ClientToScreen(View()->m_hWnd, &at);
    ASSERT_NE(nullptr, JxInputDropFiles(at, {path}));
    Pump();
    ASSERT_EQ(0, JxPendingDropCount());
  }

  std::filesystem::path media_;  // the test's media files
  // Runs once the services are installed, before the program starts.
  std::function<void()> beforeStart_;
  // What the program is started with: by default no file and no check for
  // another running program.
  std::vector<std::string> commandLine_{"-nocheck"};
  std::unique_ptr<CBex4App> app_;
  HWND main_ = nullptr;

 private:
  int savedGuiOptions_ = 0;
  ProductToolTipServices savedTips_;
  bool tipsSaved_ = false;
};

}  // namespace walktest
