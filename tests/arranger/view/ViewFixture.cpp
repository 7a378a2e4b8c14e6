/*
 * Builds a headless arranger around a test's movie. SetUp installs the arranger services, stages
 * the dialog resources and registers a document template; Open then lets that template create
 * document, frame and view. The template call has no parameter for a movie, so Open parks it in
 * the NextMovie slot and MovieDoc picks it up while the document is being made. TearDown closes
 * the documents first and then puts back the services and the requester presenter that SetUp
 * saved.
 */
#include "ViewFixture.h"

#include "arranger/draw/DrawServices.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/ViewInstall.h"
#include "support/ByteWriter.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

namespace viewtest {
using frametest::KitChild;

ProjektInfo*& NextMovie() {
  static ProjektInfo* movie = nullptr;
  return movie;
}

IMPLEMENT_DYNCREATE(MovieDoc, CDocument)

BOOL MovieDoc::OnNewDocument() {
  if (!CArrangerDocument::OnNewDocument()) return FALSE;
  // Takes null when a new document is made outside Open, since the slot is filled only for the
  // duration of that call.
  SetProjekt(NextMovie());
  return TRUE;
}

void MovieDoc::OnCloseDocument() {
  // Must come before the base call, which may delete this document; the movie would otherwise keep
  // a pointer to a closed frame.
  if (ProjektInfo* movie = GetProjekt()) movie->pi_Frame = nullptr;
  CArrangerDocument::OnCloseDocument();
}

BOOL MovieDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  static const std::pair<UINT, int32_t> modes[] = {
      {ID_DRAWMODE_ARRANGER, 0}, {ID_DRAWMODE_STORYBOARD, 1}, {ID_DRAWMODE_MLSTORYBOARD, 3}};
  for (auto [id, mode] : modes) {
    // Only state queries are answered here; a click on the same button goes on to the base class.
    if (nID != id || nCode != CN_UPDATE_COMMAND_UI || !pExtra) continue;
    // With handler info given, the framework only asks whether a handler exists, so the button is
    // left untouched.
    if (pHandlerInfo) return TRUE;
    auto* ui = static_cast<CCmdUI*>(pExtra);
    ui->Enable(TRUE);
    // A movie in draw mode 3 checks the MLSTORYBOARD button alone; mode 2 is not in the table and
    // checks none.
    ui->SetCheck(GetProjekt() && GetProjekt()->pi_DrawMode == mode ? 1 : 0);
    return TRUE;
  }
  return CArrangerDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void ViewTest::SetUp() {
  ArrangementTest::SetUp();
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  JxClearMessageBoxLog();
  InitArrangerDrawingValues(&ProgramSettings);
  // Read ahead of the Install calls, so that TearDown restores the state from before them.
  savedEdits_ = GetObjectEditServices();
  InstallArrangerGeometryServices();
  InstallArrangerDrawServices();
  InstallArrangerViewServices();
  requests_.clear();
  savedViewRequester_ = SetRequesterPresenter([](const RequesterRequest& request) {
    requests_.push_back(request.text);
    return DefaultRequesterAnswer(request);
  });
  SetLastDrawMode(0);
  resources_ = jxtest::ScratchDir("view-resources");
  media_ = jxtest::ScratchDir("view-media");
  frametest::UseResources(resources_);
  // The draw-mode windows' templates come from the program folder.
  for (const char* name : {"5699.dlg", "5700.dlg"}) {
    // copy_file creates no folders, so the dialogs folder has to exist by now; overwriting allows
    // for a copy left by an earlier test.
    std::filesystem::copy_file(std::filesystem::path(JxProgramDir()) / "dialogs" / name,
                               resources_ / "dialogs" / name, std::filesystem::copy_options::overwrite_existing);
  }
  app_ = std::make_unique<frametest::KitApp>();
  shell_ = std::make_unique<frametest::KitShell>(*app_);
  ASSERT_NE(nullptr, shell_->main);
  template_ = new CMultiDocTemplate(frametest::kDocResource, RUNTIME_CLASS(MovieDoc),
                                    RUNTIME_CLASS(KitChild), RUNTIME_CLASS(CBex4View));
  app_->AddDocTemplate(template_);
}

void ViewTest::TearDown() {
  // A shell implies an app, as SetUp makes the app first. Closing comes before the base TearDown
  // because OnCloseDocument still writes to the movie.
  if (shell_) app_->CloseAllDocuments(FALSE);
  shell_.reset();
  app_.reset();
  CWnd::DeleteTempMap();
  JxDestroyThreadWindows();
  frametest::ResetResources();
  SetObjectEditServices(savedEdits_);
  SetRequesterPresenter(savedViewRequester_);
  ArrangementTest::TearDown();
}

ProjektInfo* ViewTest::Movie(int32_t tracks) {
  ProjektInfo* movie = NewMovie(tracks);
  if (movie) movie->pi_EditMode = 1;
  return movie;
}

CBex4View* ViewTest::Open(ProjektInfo* movie) {
  NextMovie() = movie;
  CDocument* document = template_->OpenDocumentFile(nullptr);
  // Emptied at once, so a later document cannot pick up this movie by accident.
  NextMovie() = nullptr;
  if (!document || document->m_viewList.empty()) return nullptr;
  auto* view = dynamic_cast<CBex4View*>(document->m_viewList.front());
  if (view && movie) movie->pi_Frame = view->GetParentFrame();
  JxPumpMessages();
  return view;
}

void ViewTest::Close(CBex4View* view) {
  if (!view) return;
  CFrameWnd* frame = view->GetParentFrame();
  if (frame) frame->SendMessage(WM_CLOSE);
  JxPumpMessages();
}

void ViewTest::ShowSpan(ProjektInfo* movie, int32_t end) {
  for (SampleInfo* track : TracksOf(movie)) {
    for (SampleInfoView& view : track->si_View) {
      // Only the records change; a test that needs the span on screen redraws afterwards.
      view.siv_StartSample = 0;
      view.siv_EndSample = end;
    }
  }
}

POINT ViewTest::Screen(CBex4View* view, int32_t x, int32_t y) {
  POINT point{x, y};
  ::ClientToScreen(view->m_hWnd, &point);
  return point;
}

std::string ViewTest::WriteWave(const std::string& name, int32_t frames, int32_t rate) {
  const std::filesystem::path file = std::filesystem::path(name).is_absolute()
                                         ? std::filesystem::path(name)
                                         : media_ / name;
  jxtest::ByteWriter w;
  const uint32_t data = static_cast<uint32_t>(frames) * 2;
  w.Id("RIFF");
  // The 36 bytes are the WAVE id (4), the fmt chunk (8 + 16) and the data header (8). For 480
  // frames data is 960 and this field 996.
  w.U32(36 + data);
  w.Id("WAVE");
  w.Id("fmt ");
  w.U32(16);
  w.U16(1);
  w.U16(1);
  w.U32(static_cast<uint32_t>(rate));
  w.U32(static_cast<uint32_t>(rate) * 2);
  w.U16(2);
  w.U16(16);
  w.Id("data");
  w.U32(data);
  // A sawtooth from 0 to 9950 that restarts every 200 frames, so the samples never leave the
  // positive 16-bit range.
  for (int32_t i = 0; i < frames; ++i) w.U16(static_cast<uint16_t>((i % 200) * 50));
  jxtest::WriteFileBytes(file, w.bytes());
  return file.string();
}

CWnd* ViewTest::DrawModeWindowOf(CBex4View* view, int32_t mode) {
  return view ? view->GetDrawModeWindowCWnd(mode) : nullptr;
}

}  // namespace viewtest
