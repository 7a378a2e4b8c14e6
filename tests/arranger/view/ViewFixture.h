// A main frame with movies of the arrangement fixture opened in arranger
// views: a document template of documents that hold a movie, shown in
// document frames with a CBex4View each, headless (null presenter).
#pragma once

#include "../../model/objects/ArrangementFixture.h"
#include "../../platform/mfc/FrameTestKit.h"
#include "arranger/view/CArrangerDocument.h"
#include "arranger/view/CBex4View.h"

#include "core/system/Requesters.h"
#include "model/objects/ObjectEditServices.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

// The movie the next new document takes.
ProjektInfo*& NextMovie();

class MovieDoc : public CArrangerDocument {
  DECLARE_DYNCREATE(MovieDoc)
 public:
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
  // Checks the mode button of the mode the movie shows, so that the view's
  // tests see the buttons' faces; the program's document has its own rule
  // for it, and its tests pin that rule.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};

class ViewTest : public ArrangementTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the movie in a new view and document frame; the view, or null.
  CBex4View* Open(ProjektInfo* movie);
  // Closes the movie's document frame.
  void Close(CBex4View* view);
  // A movie of n tracks, 10 seconds long at 48 kHz, in edit mode 1.
  ProjektInfo* Movie(int32_t tracks);
  CWnd* DrawModeWindowOf(CBex4View* view, int32_t mode);
  // Every track of the movie shows samples 0 .. end in each view.
  static void ShowSpan(ProjektInfo* movie, int32_t end);
  // A screen point of a view's client point.
  static POINT Screen(CBex4View* view, int32_t x, int32_t y);
  // A 16-bit mono wave of the given length (a name in the test's scratch
  // folder, or a whole path).
  std::string WriteWave(const std::string& name, int32_t frames, int32_t rate = 48000);

  std::filesystem::path resources_;
  std::filesystem::path media_;  // the test's media files
  std::unique_ptr<frametest::KitApp> app_;
  std::unique_ptr<frametest::KitShell> shell_;
  CMultiDocTemplate* template_ = nullptr;
  ObjectEditServices savedEdits_;
  // The requesters the test raised (answered with their default buttons).
  static inline std::vector<std::string> requests_;
  RequesterPresenter savedViewRequester_;
};

}  // namespace viewtest
