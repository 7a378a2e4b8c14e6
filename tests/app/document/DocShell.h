// What the document and movie window tests share: the program base, a shown
// MDI main frame with the program's movie template (documents in movie
// windows with a plain view until the arranger's view is there), and an
// application whose loop the tests pump.
#pragma once

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "core/memory/ProgramBase.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace doctest {

class PlainMovieView : public CView {
  DECLARE_DYNCREATE(PlainMovieView)
 public:
  void OnDraw(CDC* pDC) override;
};

class ShellFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(ShellFrame)
};

class ShellApp : public CWinApp {
 public:
  ShellApp() : CWinApp("jxstudio") {}
  // Dispatches what is queued as the application's loop does.
  int Pump();
  DECLARE_MESSAGE_MAP()
};

class DocShell : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new movie through the model's new-movie road (a window of its own).
  ProjektInfo* NewMovie();
  // WM_COMMAND from a menu to the main frame.
  void Command(UINT id);
  std::vector<ProjektInfo*> OpenMovies() const;
  CBexMDIChildWnd* FrameOf(ProjektInfo* projekt) const;

  std::unique_ptr<ShellApp> app;
  ShellFrame* main = nullptr;
  CBexMultiDocTemplate* docTemplate = nullptr;
  std::filesystem::path folder;
  InitialProgramSettings savedSettings;
};

}  // namespace doctest
