// The navigation of the object dialogs: stepping through the titles of a
// track, the question when several objects are selected, the dialog's
// result for all selected titles, and the one undo checkpoint.
#include "titles/dialogs/PrevNextDialog.h"

#include <functional>
#include <memory>

#include "TitleDialogFixture.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/WinApp.h"
#include "titles/dialogs/TitleAdvancedDialog.h"

namespace {

// The main window runs the requesters that answer once and for all, as the
// main frame does.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The navigation over a small dialog of the titles, driven without its
// buttons: steps are the commands the buttons send.
class Navigating : public CBasePrevNextDialog<CVideoTitleAdvancedDlg> {
 public:
  using CBasePrevNextDialog::CBasePrevNextDialog;
  void LoadObject(PlayListEntry* previous) override {
    loaded.push_back(m_pCurrent);
    CBasePrevNextDialog::LoadObject(previous);
  }
  void ApplyToObject(PlayListEntry* object) override { applied.push_back(object); }
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
  void Command(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::vector<PlayListEntry*> loaded;
  std::vector<PlayListEntry*> applied;
};

class PrevNextDialogTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    before_ = SetProgramProfile(profile_.get());
    SetCReqOpenedHook([this](CReq& req) {
      ++asked;
      // The requester's first button is 197, its second 399.
      ::PostMessage(::GetDlgItem(req.GetSafeHwnd(), answer), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      ::PostMessage(::GetDlgItem(req.GetSafeHwnd(), answer), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    });
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "PrevNextMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "PrevNextMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("PrevNextTest");
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
    movie_ = NewMovie(2);
    for (int i = 0; i < 3; ++i) titles_[i] = NewTitle(movie_, i * 1000, i * 1000 + 800);
    video_ = AddVideo(Track(movie_, 0), 3000, 4000, nullptr);
  }
  void TearDown() override {
    SetCReqOpenedHook(nullptr);
    SetProgramProfile(before_);
    app_->m_pMainWnd = nullptr;
    mainWnd_.Detach();
    DestroyWindow(main_);
    app_.reset();
    TitleDialogTest::TearDown();
  }
  int answer = 197;
  int asked = 0;
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* titles_[3] = {};
  PlayListEntry* video_ = nullptr;

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* before_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
  HWND main_ = nullptr;
};

TEST_F(PrevNextDialogTest, StepsWalkTheTitlesOfTheTrackAndSelectTheNewOne) {
  Navigating dialog(nullptr);
  ObjectMap visited;
  ASSERT_EQ(dialog.Init(movie_, titles_[0], SF_TITLE, kPrevNextUseUndo, &visited), 1);
  EXPECT_EQ(dialog.Init(movie_, nullptr, SF_TITLE, 0, nullptr), 0);
  ASSERT_EQ(dialog.Init(movie_, titles_[0], SF_TITLE, kPrevNextUseUndo, &visited), 1);
  dialog.m_pObject = titles_[0];
  ASSERT_TRUE(dialog.Open());
  // The first title of the track: no way back, a way on.
  EXPECT_EQ(GetNeighbourObjectOfKind(titles_[0], SF_TITLE, true), nullptr);
  dialog.Command(kPrevNextNextId);
  dialog.Command(kPrevNextNextId);
  EXPECT_EQ(dialog.m_pCurrent, titles_[2]);
  dialog.Command(kPrevNextNextId);  // the video after it is no title
  EXPECT_EQ(dialog.m_pCurrent, titles_[2]);
  EXPECT_EQ(dialog.m_pPrevious, titles_[1]);
  EXPECT_TRUE(titles_[2]->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(titles_[1]->ple_Flags & PLE_SELECTED);
  dialog.Command(kPrevNextPreviousId);
  EXPECT_EQ(dialog.m_pCurrent, titles_[1]);
  EXPECT_EQ(visited.size(), 2u);  // the two it stepped to
  EXPECT_EQ(asked, 0);
  dialog.DestroyWindow();
}

TEST_F(PrevNextDialogTest, ChangeAllSelectedMarksEveryTitleAndCancelOnAStepKeepsTheSelection) {
  for (PlayListEntry* t : titles_) t->ple_Flags |= PLE_SELECTED;
  video_->ple_Flags |= PLE_SELECTED;  // selected, but of another kind
  struct Case {
    int answer;
    size_t applied;
    bool othersChanged;
  };
  for (const Case& c : {Case{197, 2, true}, Case{399, 0, false}}) {
    for (PlayListEntry* t : titles_) t->ple_Flags &= ~PLE_CHANGED;
    Navigating dialog(nullptr);
    ASSERT_EQ(dialog.Init(movie_, titles_[0], SF_TITLE, kPrevNextUseUndo | kPrevNextMultiSelection, nullptr), 1);
    EXPECT_EQ(dialog.m_Selection.size(), 2u);
    dialog.m_pObject = titles_[0];
    ASSERT_TRUE(dialog.Open());
    // "Cancel" at the question keeps the object and the selection.
    answer = 399;
    asked = 0;
    dialog.Command(kPrevNextNextId);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.m_pCurrent, titles_[0]);
    EXPECT_EQ(dialog.m_Selection.size(), 2u);
    EXPECT_TRUE(titles_[1]->ple_Flags & PLE_SELECTED);
    titles_[0]->ple_Flags |= PLE_CHANGED;  // the dialog changed its object
    answer = c.answer;
    dialog.Command(IDOK);
    EXPECT_EQ(dialog.applied.size(), c.applied) << c.answer;
    EXPECT_EQ((titles_[1]->ple_Flags & PLE_CHANGED) != 0, c.othersChanged);
    EXPECT_EQ((titles_[2]->ple_Flags & PLE_CHANGED) != 0, c.othersChanged);
    EXPECT_TRUE(titles_[0]->ple_Flags & PLE_CHANGED);
    dialog.DestroyWindow();
  }
}

TEST_F(PrevNextDialogTest, CancelRevertsTheWholeDialogThroughItsOneCheckpoint) {
  CreateUndoProjekt(movie_);  // the step of the last edit
  Navigating dialog(nullptr);
  ASSERT_EQ(dialog.Init(movie_, titles_[0], SF_TITLE, kPrevNextUseUndo, nullptr), 1);
  dialog.m_pObject = titles_[0];
  ASSERT_TRUE(dialog.Open());
  titles_[0]->ple_EndZeit = 900;
  dialog.Command(kPrevNextNextId);
  titles_[1]->ple_EndZeit = 1900;
  dialog.Command(IDCANCEL);
  // The movie is the one before the dialog: the first track's objects have their old ends.
  SampleInfo* track = Track(movie_, 0);
  std::vector<int32_t> ends;
  for (PlayListEntry* o : ObjectsOf(track)) ends.push_back(o->ple_EndZeit);
  EXPECT_EQ(ends, (std::vector<int32_t>{800, 1800, 2800, 4000}));
  dialog.DestroyWindow();
}

}  // namespace
