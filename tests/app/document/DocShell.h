// What the document and movie window tests share: the program base, a shown
// MDI main frame with the program's movie template (documents in movie
// windows with a plain view until the arranger's view is there), and an
// application whose loop the tests pump.
#pragma once

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/InsertServices.h"
#include "support/ModelServiceSets.h"
#include "app/frame/CMainFrame.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace doctest {

class PlainMovieView : public CView {
  DECLARE_DYNCREATE(PlainMovieView)
 public:
  void OnDraw(CDC* pDC) override;
};

class ShellApp : public CWinApp {
 public:
  ShellApp() : CWinApp("jxstudio") {}
  // Dispatches what is queued as the application's loop does.
  int Pump();

 protected:
  BOOL OnOpenRecent(UINT nID);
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
  // Answers the next requesters by clicking their buttons (197, 399, 834:
  // first, second, third), and records their texts.
  void AnswerRequesters(std::vector<int> buttons);
  std::vector<std::string> requesterTexts;

  CMainFrame* main = nullptr;
  CBexMultiDocTemplate* docTemplate = nullptr;
  std::filesystem::path folder;
  InitialProgramSettings savedSettings;
  ModelServiceSets savedModel;
  InsertServices savedInsert;
};

}  // namespace doctest
