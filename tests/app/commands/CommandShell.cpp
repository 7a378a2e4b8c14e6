/*
 * Starts the program's base, a main frame and one new movie for each test and takes them down
 * again afterwards. Commands and item states go through the frame's own message handling, so a
 * test sees what a user of the menus would. Feature commands end in hooks that read and write one
 * shared Recorder: a test sets there what is available, checked and answered, and reads back the
 * calls made. SetUp saves each process-wide set before replacing it, and TearDown may restore
 * these only once the windows and movies that use them are gone.
 */
#include "CommandShell.h"

#include <cstdlib>
#include <cstring>

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "core/memory/MinList.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/View.h"
#include "platform/ui/ColorDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "support/ModalSteps.h"

namespace cmdtest {

namespace {

constexpr UINT kFillLevelQuery = 33126;

// The hooks' arguments do not name an area, so each area gets its own instance with the number
// built into it.
template <int N>
struct AreaHooks {
  static bool CanRun(UINT, ProjektInfo*) { return Recorded().available.count(static_cast<FeatureArea>(N)) != 0; }
  static bool Run(UINT id, ProjektInfo* projekt, intptr_t argument) {
    // The information bar asks the disc for its size whenever a movie window
    // is activated or left; that question is the frame's own, not a command's.
    if (static_cast<FeatureArea>(N) != FeatureArea::Disc || id != kFillLevelQuery)
      Recorded().calls.push_back({static_cast<FeatureArea>(N), id, projekt, argument});
    // The call is recorded even when its area is not available; only the result depends on that. A
    // test can therefore see a command that reached an area not on offer.
    return Recorded().answer && CanRun(id, projekt);
  }
  static bool IsChecked(UINT id, ProjektInfo*) { return Recorded().checked.count(id) != 0; }
};

template <int... N>
void FillHooks(FeatureCommandServices& set, std::integer_sequence<int, N...>) {
  ((set.canRun[N] = &AreaHooks<N>::CanRun, set.run[N] = &AreaHooks<N>::Run, set.isChecked[N] = &AreaHooks<N>::IsChecked),
   ...);
}

}  // namespace

// One object for the whole run. SetUp empties it by assignment, so references to it stay valid
// from test to test.
Recorder& Recorded() {
  static Recorder recorder;
  return recorder;
}

// Handles what is waiting without blocking and returns the number of messages taken, so 0 means
// that the queue was empty. A WM_QUIT is counted and ends the loop at once.
int CommandApp::Pump() {
  int n = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++n;
    if (msg.message == WM_QUIT) break;
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return n;
}

void CommandShell::SetUp() {
  JxUsePresenter(JxPresenterKind::Null);
  // Windows left by an earlier test would otherwise receive messages pumped in this one.
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  ASSERT_EQ(1, InitProgramBase());
  savedInitial = InitialSettings;
  savedSettings = ProgramSettings;
  // A fresh settings record whatever an earlier start-up left in it.
  ProgramSettings = ProgramSettingsRecord{};
  std::strcpy(InitialSettings.name, "Movie");
  InitialSettings.sampleRate = 48000;
  InitialSettings.flags = 0x3C00183;
  Recorded() = Recorder{};
  FeatureCommandServices recording;
  FillHooks(recording, std::make_integer_sequence<int, kFeatureAreaCount>{});
  savedFeatures = FeatureCommandServiceSlot().Exchange(recording);
  // The model's sets start empty whatever an earlier test installed.
  savedModel = ExchangeModelServiceSets(ModelServiceSets{});
  savedArrangement = SetArrangementServices(ArrangementServices{});
  InstallServices(kMainFrameServices);
  app = std::make_unique<CommandApp>();
  // Not held by a smart pointer: an MFC frame deletes itself when its window is destroyed, so
  // TearDown calls DestroyWindow and then just clears the pointer.
  frame = new CMainFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX));
  app->m_pMainWnd = frame;
  frame->MoveWindow(0, 0, 1024, 768);
  frame->ShowWindow(SW_SHOW);
  docTemplate = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc), RUNTIME_CLASS(CBexMDIChildLayoutWnd),
                                         RUNTIME_CLASS(CBex4View));
  app->AddDocTemplate(docTemplate);
  // The template and the document services have to be in place before CreateNewProjekt below opens
  // the first movie in a window.
  SetBexDocTemplate(docTemplate);
  InstallDocumentServices();
  movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  app->Pump();
  ASSERT_NE(nullptr, movie);
}

void CommandShell::TearDown() {
  JxUseColorDialogWindows(false);
  JxUseManualClock(false);
  // A test may have closed the frame itself, so the handle is checked first.
  if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  frame = nullptr;
  SetBexDocTemplate(nullptr);
  if (app) app->m_pMainWnd = nullptr;
  app.reset();
  JxDestroyThreadWindows();
  CWnd::DeleteTempMap();
  // The limit ends the loop if a projekt cannot be removed from the head of the list; the test run
  // then goes on instead of hanging.
  for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
  for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_ProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  // Deleted after the movies, because AddObject locks a source for each object that plays it.
  for (SampleInfo* sample : sources) DeleteSample(nullptr, sample);
  sources.clear();
  FeatureCommandServiceSlot().Exchange(savedFeatures);
  ExchangeModelServiceSets(savedModel);
  SetArrangementServices(savedArrangement);
  FreeProgramBase();
  InitialSettings = savedInitial;
  ProgramSettings = savedSettings;
}

void CommandShell::Command(UINT id) {
  // SendMessage returns when the handler is done; the pump then handles what the handler posted,
  // so a test can check the result straight away.
  frame->SendMessage(WM_COMMAND, id, 0);
  app->Pump();
}

// Only arms the steps, so it has to be called before the command that opens the dialog. The
// pointer in started is written while the dialog is open and must stay valid until then.
void CommandShell::AnswerColourDialog(int cell, bool ok, COLORREF* started) {
  JxUseManualClock(true);
  JxUseColorDialogWindows(true);
  jxtest::ModalSteps::Arm({[cell, started](HWND d) {
                             if (started) {
                               char text[8] = {};
                               int rgb[3] = {};
                               for (int k = 0; k < 3; ++k) {
                                 GetDlgItemText(d, kColorDlgRed + k, text, sizeof text);
                                 rgb[k] = std::atoi(text);
                               }
                               *started = RGB(rgb[0], rgb[1], rgb[2]);
                             }
                             // The middle of the cell (eight a row, six rows).
                             HWND cells = GetDlgItem(d, kColorDlgBasic);
                             RECT r;
                             GetClientRect(cells, &r);
                             // Cell 10 is column 2 of row 1. In an area of 160 by 120 its middle
                             // is x = 2 * 20 + 10 = 50 and y = 1 * 20 + 10 = 30.
                             POINT p{(cell % 8) * (r.right / 8) + r.right / 16, (cell / 8) * (r.bottom / 6) + r.bottom / 12};
                             ClientToScreen(cells, &p);
                             JxInputMouseMove(p);
                             JxInputMouseButton(p, VK_LBUTTON, true);
                             JxInputMouseButton(p, VK_LBUTTON, false);
                           },
                           [ok](HWND) {
                             JxInputKey(ok ? VK_RETURN : VK_ESCAPE, true);
                             JxInputKey(ok ? VK_RETURN : VK_ESCAPE, false);
                           }});
}

// Puts the command alone into a temporary popup and has the frame update it as if the menu were
// opening. The state must be read before the menu is destroyed.
ItemState CommandShell::Item(UINT id) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, id, "item");
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
  UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
  menu.DestroyMenu();
  return {!(state & (MF_GRAYED | MF_DISABLED)), (state & MF_CHECKED) != 0};
}

SampleInfo* CommandShell::Source(uint32_t kind) {
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Flags = SF_MOVIE_TRACK;
  params.sp_Length = 10;
  SampleInfo* sample = CreateSample(nullptr, &params, nullptr, false);
  if (!sample) return nullptr;
  sample->si_Kind = kind;
  sample->si_Channels = 1;
  // Ten seconds at 48000, set by hand after creation with a length of 10, so objects can refer to
  // a long source without sound data behind it.
  sample->si_Length = 480000;
  sources.push_back(sample);
  return sample;
}

// Times on the track are absolute, while the source is played from its beginning: 96000 to 144000
// plays samples 0 to 48000. The object goes to the end of the list unsorted, so tests add a
// track's objects in order of time. An unknown track gives null.
PlayListEntry* CommandShell::AddObject(int32_t trackIndex, int32_t start, int32_t end, SampleInfo* source) {
  SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, trackIndex));
  if (!track) return nullptr;
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  object->ple_StartZeit = start;
  object->ple_EndZeit = end;
  object->ple_TempEndZeit = end;
  object->ple_StartSample = object->ple_OrigStartSample = 0;
  object->ple_EndSample = object->ple_OrigEndSample = end - start;
  object->ple_SourceSample = source;
  LockSample(source);
  AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  return object;
}

void CommandShell::OfferAllFeatures(bool on) {
  // Cleared in both cases, so switching on does not depend on earlier entries and switching off
  // leaves no area available.
  Recorded().available.clear();
  if (on)
    for (int i = 0; i < kFeatureAreaCount; ++i) Recorded().available.insert(static_cast<FeatureArea>(i));
}

}  // namespace cmdtest
