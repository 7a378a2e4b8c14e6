// The object volume dialog opened headless over a movie of the arrangement
// fixture, with the shipped skin: where it opens, what its fader and mute
// box change, and when it closes or refuses to open.
#include "model/dialogs/ObjectVolumeDialog.h"

#include "../objects/ArrangementFixture.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "core/system/Requesters.h"
#include "model/edit/TempoVolume.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ProgramPump.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>
#include <string>
#include <vector>

namespace object_volume_dialog_test {

// Adds nothing to CWnd. It is the owner given to the dialogs, stands in for the movie's view, and
// takes the activation away when a dialog is to lose it.
class OwnerWnd : public CWnd {};

// Walks the top-level windows and keeps those whose permanent C++ object is a volume dialog. Other
// windows yield null from the map or the cast and are passed over. The vector travels through the
// LPARAM because the callback captures nothing. The pointers hold only as long as the dialogs stay
// open.
std::vector<CObjectVolumeDlg*> OpenVolumeDialogs() {
  std::vector<CObjectVolumeDlg*> found;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (auto* dialog = dynamic_cast<CObjectVolumeDlg*>(CWnd::FromHandlePermanent(hwnd))) {
          reinterpret_cast<std::vector<CObjectVolumeDlg*>*>(param)->push_back(dialog);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A volume dialog whose skin file can be pointed elsewhere.
class SkinProbeDlg : public CObjectVolumeDlg {
 public:
  SkinProbeDlg(ProjektInfo* projekt, PlayListEntry* object, const char* skin)
      : CObjectVolumeDlg(projekt, object, nullptr, 1) {
    // The name must be in place before Create is called, because the skin is loaded during
    // OnInitDialog.
    m_pszSkinFile = skin;
    m_bModal = true;  // owned by the test, never deletes itself
  }
  BOOL OnInitDialog() override {
    initResult = CObjectVolumeDlg::OnInitDialog();
    return initResult;
  }
  // The start value is neither TRUE nor FALSE, so a test can tell an initialisation that failed
  // from one that never ran.
  BOOL initResult = -1;
};

class ObjectVolumeDialogTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    // One screen of 1280 × 1024 whose work area ends at 984. The placement tests count on these
    // numbers.
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    JxClearMessageBoxLog();
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                               nullptr));
    movie = NewMovie(2);
    sound = NewSource(SF_MEMORY | SF_WAVE);
    picture = NewSource(SF_PICTURE);
  }
  void TearDown() override {
    // The loop runs over a finished list, so dialogs may vanish while it goes on. They are closed
    // before the owner window and the movie they work on are taken down.
    for (CObjectVolumeDlg* dialog : OpenVolumeDialogs()) dialog->DestroyWindow();
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    ArrangementTest::TearDown();
  }

  // Gives null unless exactly one volume dialog is open afterwards, so a test must destroy its
  // dialog before it opens the next.
  CObjectVolumeDlg* OpenAt(PlayListEntry* object, int x, int y, int showMuteBox = 1) {
    EXPECT_EQ(1, ShowObjectVolumeDialog(movie, object, &owner, x, y, showMuteBox));
    JxPumpMessages();
    std::vector<CObjectVolumeDlg*> open = OpenVolumeDialogs();
    return open.size() == 1 ? open.front() : nullptr;
  }

  // Drags the dialog's fader thumb by dy pixels (negative: upwards).
  void DragFader(CObjectVolumeDlg* dialog, int dy) {
    CJX_Fader& fader = dialog->m_Fader;
    // The thumb's rectangle is worked out afresh, so that the press lands on the thumb where it
    // stands now.
    fader.RecalcGeometry();
    POINT p = fader.GetThumbRect().CenterPoint();
    fader.ClientToScreen(&p);
    JxInputMouseButton(p, VK_LBUTTON, true);
    // The messages are pumped after each event, so that the fader has taken the press before the
    // pointer moves, and the move before the release.
    JxPumpMessages();
    p.y += dy;
    JxInputMouseMove(p);
    JxPumpMessages();
    JxInputMouseButton(p, VK_LBUTTON, false);
    JxPumpMessages();
  }

  OwnerWnd owner;
  ProjektInfo* movie = nullptr;
  SampleInfo* sound = nullptr;
  // A source without sound. Its objects must be left alone by the dialog and cannot serve as its
  // target.
  SampleInfo* picture = nullptr;
};

using jxtest::PumpAsTheProgram;

// A key typed at the dialog's window on screen (Qt's offscreen platform).
void TypeAt(QWindow* window, int key, const char* text = "") {
  QPointer<QWindow> qw(window);  // the key may close the window
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
  QGuiApplication::sendEvent(qw, &down);
  PumpAsTheProgram();
  // A key such as Escape may have closed the window on the press, and then there is nothing left
  // to send the release to.
  if (!qw) return;
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
  QGuiApplication::sendEvent(qw, &up);
  PumpAsTheProgram();
}

TEST_F(ObjectVolumeDialogTest, KeysAndTheWheelWorkTheDialog) {
  // Qt reads this variable when its application object is made, so it is set before the presenter
  // changes. The last argument 0 keeps a platform that was already chosen outside.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  object->ple_Volume = 65535;  // 0 dB
  CObjectVolumeDlg* dialog = OpenAt(object, 100, 100);
  ASSERT_NE(dialog, nullptr);
  PumpAsTheProgram();
  QWindow* qw = JxPresenterWindow(dialog->GetSafeHwnd());
  ASSERT_NE(qw, nullptr);
  HWND fader = dialog->m_Fader.GetSafeHwnd();
  HWND mute = ::GetDlgItem(dialog->GetSafeHwnd(), CObjectVolumeDlg::kMuteBoxId);
  // The walk below needs the fader focused, so Tab is pressed only if the dialog did not open that
  // way.
  if (GetFocus() != fader) TypeAt(qw, Qt::Key_Tab);
  ASSERT_EQ(GetFocus(), fader);
  // Arrow and page keys step the focused fader; the object follows.
  struct Step {
    int key;
    int value;
  };
  // Each key moves the fader by 10, the page keys no further than the arrows. From 400 it goes to
  // 410, 420, 410, 400, 390 and back to 400.
  const Step steps[] = {{Qt::Key_Up, 410}, {Qt::Key_Up, 420}, {Qt::Key_PageDown, 410}, {Qt::Key_Down, 400},
                        {Qt::Key_Left, 390}, {Qt::Key_PageUp, 400}};
  for (const Step& step : steps) {
    TypeAt(qw, step.key);
    EXPECT_EQ(dialog->m_Fader.GetValue(), step.value) << step.key;
  }
  // The steps ended at 400, where they began, so one more step down is needed to bring the volume
  // below its starting value.
  TypeAt(qw, Qt::Key_Down);
  EXPECT_LT(object->ple_Volume, 65535);
  // Tab moves the focus to the mute box and back; Space ticks it.
  TypeAt(qw, Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), mute);
  TypeAt(qw, Qt::Key_Space, " ");
  EXPECT_EQ(SendMessage(mute, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The tick alone would not do: the object itself must carry the flag.
  EXPECT_TRUE(object->ple_Flags & PLE_MUTED);
  TypeAt(qw, Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), fader);
  // The wheel over the fader steps it (the dialog hands the wheel to the window under the pointer).
  RECT r, d;
  ::GetWindowRect(fader, &r);
  ::GetWindowRect(dialog->GetSafeHwnd(), &d);
  // Qt wants the position relative to the top-level window as well as on the screen, so the
  // dialog's corner is subtracted here and added back for the second argument.
  const QPointF local((r.left + r.right) / 2 - d.left, (r.top + r.bottom) / 2 - d.top);
  const int before = dialog->m_Fader.GetValue();
  // An angle of 120 is one notch of the wheel, and one notch upwards moves the fader as far as one
  // arrow key.
  QWheelEvent wheel(local, local + QPointF(d.left, d.top), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(qw, &wheel);
  PumpAsTheProgram();
  EXPECT_EQ(dialog->m_Fader.GetValue(), before + 10);
  // Escape closes it.
  TypeAt(qw, Qt::Key_Escape);
  EXPECT_TRUE(OpenVolumeDialogs().empty());
  // Back to the presenter that SetUp chose, before the windows are torn down.
  JxUsePresenter(JxPresenterKind::Null);
}

// A left press and release at a window's centre, as Qt reports them.
void ClickAt(QWindow* window, HWND hwnd) {
  RECT r, top;
  ::GetWindowRect(hwnd, &r);
  ::GetWindowRect(::GetAncestor(hwnd, GA_ROOT), &top);
  const QPointF local((r.left + r.right) / 2 - top.left, (r.top + r.bottom) / 2 - top.top);
  const QPointF global = local + QPointF(top.left, top.top);
  // The last button argument is the state after the event: the left button is held after the press
  // and none after the release.
  QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &down);
  PumpAsTheProgram();
  QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &up);
  PumpAsTheProgram();
}

// The first click must both tick the box and give it the focus. The Space that follows has no Tab
// before it, so it would miss the box otherwise.
TEST_F(ObjectVolumeDialogTest, SpaceAfterAClickOnTheMuteBoxTogglesItAgain) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  CObjectVolumeDlg* dialog = OpenAt(object, 100, 100);
  ASSERT_NE(dialog, nullptr);
  PumpAsTheProgram();
  QWindow* qw = JxPresenterWindow(dialog->GetSafeHwnd());
  ASSERT_NE(qw, nullptr);
  HWND mute = ::GetDlgItem(dialog->GetSafeHwnd(), CObjectVolumeDlg::kMuteBoxId);
  ASSERT_NE(mute, nullptr);
  ClickAt(qw, mute);
  EXPECT_EQ(SendMessage(mute, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(object->ple_Flags & PLE_MUTED);
  // The clicked box has the keyboard focus, as a plain check box would.
  EXPECT_EQ(GetFocus(), mute);
  TypeAt(qw, Qt::Key_Space, " ");
  EXPECT_EQ(SendMessage(mute, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(object->ple_Flags & PLE_MUTED);
  JxUsePresenter(JxPresenterKind::Null);
}

TEST_F(ObjectVolumeDialogTest, TheFaderStartsAtTheObjectsVolume) {
  struct Case {
    int32_t volume;
    int position;
  };
  // Ten positions make a decibel in these cases. 32845 is about half of 65535, or -6 dB, and
  // stands 60 below 400. 655350 is ten times as much, or +20 dB, and stands 200 above. Volume 0
  // has no decibel value and sits at the bottom.
  const Case cases[] = {{0, 0}, {65535, 400}, {32845, 340}, {655350, 600}};
  for (const Case& c : cases) {
    PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
    object->ple_Volume = c.volume;
    // The flag is cleared after the volume is set, so that finding it later could only mean that
    // opening the dialog had set it.
    object->ple_Flags &= ~PLE_CHANGED;
    CObjectVolumeDlg* dialog = OpenAt(object, 100, 100);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_Fader.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog->m_Fader.GetMinimum(), 0);
    EXPECT_EQ(dialog->m_Fader.GetMaximum(), 600);
    EXPECT_EQ(dialog->m_Fader.GetValue(), c.position) << c.volume;
    EXPECT_EQ(object->ple_Volume, c.volume);  // opening changes nothing
    EXPECT_EQ(object->ple_Flags & PLE_CHANGED, 0u);
    // The thumb is drawn where the value puts it (the default picture at 0 dB).
    CJX_Fader& fader = dialog->m_Fader;
    fader.RecalcGeometry();
    // The thumb has a picture of its own at 400, so the picture to compare with depends on the
    // position.
    const CJX_DIB* thumb = fader.GetPicture(c.position == 400 ? JXF_PIC_THUMB_DEFAULT : JXF_PIC_THUMB);
    ASSERT_TRUE(thumb && !thumb->IsEmpty());
    const QImage pixels = JxReadWindowPixels(fader.GetSafeHwnd(), true);
    const CPoint centre = fader.GetThumbRect().CenterPoint();
    const QRgb drawn = pixels.pixel(centre.x, centre.y);
    // The same spot is read twice: in the window's pixels, and in the picture after the thumb's
    // corner is subtracted.
    EXPECT_EQ(RGB(qRed(drawn), qGreen(drawn), qBlue(drawn)),
              thumb->GetPixelColor(centre.x - fader.GetThumbRect().left, centre.y - fader.GetThumbRect().top));
    // OpenAt gives null while a second dialog is open, so this one has to go before the next case.
    dialog->DestroyWindow();
  }
}

TEST_F(ObjectVolumeDialogTest, OpensAtThePointAndAboveItNearTheScreenBottom) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  CObjectVolumeDlg* dialog = OpenAt(object, 300, 200);
  ASSERT_NE(dialog, nullptr);
  CRect window;
  dialog->GetWindowRect(&window);
  EXPECT_EQ(window.TopLeft(), CPoint(300, 200));
  // Kept to show that the second dialog is moved as a whole and not cut to the room that is left.
  const int height = window.Height();
  dialog->DestroyWindow();

  dialog = OpenAt(object, 300, 950);
  ASSERT_NE(dialog, nullptr);
  dialog->GetWindowRect(&window);
  EXPECT_EQ(window.left, 300);
  // Below row 950 only 34 rows of the work area remain. The dialog then stands on the point with
  // its lower edge, and is not merely pushed up to 984.
  EXPECT_EQ(window.bottom, 950);
  EXPECT_EQ(window.Height(), height);
}

TEST_F(ObjectVolumeDialogTest, WithoutAParentThePointIsInTheMoviesViewWindow) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  owner.SetWindowPos(nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The lookup is a lambda without captures and cannot see a local variable, hence the static. It
  // is assigned separately so that each run takes the current handle.
  static HWND view;
  view = owner.GetSafeHwnd();
  const ProjektViewWindowLookup previous = SetProjektViewWindowLookup([](ProjektInfo*) { return view; });
  EXPECT_EQ(1, ShowObjectVolumeDialog(movie, object, nullptr, 100, CObjectVolumeDlg::kNoPosition, 1));
  // The lookup is shared by the program, so it is put back before any assertion can leave the test
  // early.
  SetProjektViewWindowLookup(previous);
  JxPumpMessages();
  std::vector<CObjectVolumeDlg*> open = OpenVolumeDialogs();
  ASSERT_EQ(open.size(), 1u);
  CRect window;
  open.front()->GetWindowRect(&window);
  // The point counts from the view's corner: 50 for the view and 100 within it.
  EXPECT_EQ(window.left, 150);
  // No top was asked for: the dialog stays centred vertically.
  EXPECT_EQ(window.top, (984 - window.Height()) / 2);
}

// A modal volume dialog that cancels itself once it is up.
class ModalProbeDlg : public CObjectVolumeDlg {
 public:
  ModalProbeDlg(ProjektInfo* projekt, PlayListEntry* object, CWnd* owner) : CObjectVolumeDlg(projekt, object, owner, 1) {}
  BOOL OnInitDialog() override {
    const BOOL result = CObjectVolumeDlg::OnInitDialog();
    // Posted and not sent: the command has to wait in the queue until the modal loop runs, since
    // OnInitDialog comes before it.
    PostMessage(WM_COMMAND, IDCANCEL, 0);
    return result;
  }
};

TEST_F(ObjectVolumeDialogTest, AModalDialogEndsByItsLoopAndKeepsItsObject) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  ModalProbeDlg dialog(movie, object, &owner);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The probe does not set this itself, so the mark comes from the dialog's own code. The object
  // lives on the stack and must outlast its window.
  EXPECT_TRUE(dialog.m_bModal);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(ObjectVolumeDialogTest, MovingTheFaderSetsTheVolumeWithoutAnUndoStep) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  PlayListEntry* other = AddObject(Track(movie, 1), 0, 100, sound);
  object->ple_Volume = 65535;
  CObjectVolumeDlg* dialog = OpenAt(object, 100, 100);
  ASSERT_NE(dialog, nullptr);
  // Taken before the drag, because the point of the test is that the count stays the same.
  const int undoSteps = movie->pi_UndoProjekts;
  DragFader(dialog, -40);
  const int position = dialog->m_Fader.GetValue();
  EXPECT_GT(position, 400);
  // The second object gets the volume by the same conversion, so the two can be compared exactly
  // without knowing how many positions 40 pixels make.
  SetObjectVolumeDb(other, FaderPositionToDb(position), false);  // the volume that position stands for
  EXPECT_EQ(object->ple_Volume, other->ple_Volume);
  EXPECT_NE(object->ple_Volume, 65535);
  EXPECT_EQ(movie->pi_UndoProjekts, undoSteps);
}

TEST_F(ObjectVolumeDialogTest, WithoutAnObjectEverySoundObjectFollowsAndTheMuteBoxMutesThem) {
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 100, sound);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 100, sound);
  PlayListEntry* still = AddObject(Track(movie, 1), 200, 300, picture);
  // A known volume on the picture object shows later whether the fader reached it.
  still->ple_Volume = 65535;
  CObjectVolumeDlg* dialog = OpenAt(nullptr, 100, 100);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->m_bAllObjects);
  // With no object given, the first one that sounds becomes the target, and the others follow it.
  EXPECT_EQ(dialog->m_pTarget, a);
  DragFader(dialog, 30);
  EXPECT_LT(a->ple_Volume, 65535);
  EXPECT_EQ(a->ple_Volume, b->ple_Volume);
  EXPECT_EQ(still->ple_Volume, 65535);

  CWnd* mute = dialog->GetDlgItem(CObjectVolumeDlg::kMuteBoxId);
  ASSERT_NE(mute, nullptr);
  dialog->CheckDlgButton(CObjectVolumeDlg::kMuteBoxId, BST_CHECKED);
  // CheckDlgButton changes the tick without telling the dialog, so the click notice that a real
  // button would send is sent by hand.
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectVolumeDlg::kMuteBoxId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(mute->GetSafeHwnd()));
  // Muting also marks the object as changed.
  EXPECT_EQ(a->ple_Flags & (PLE_MUTED | PLE_CHANGED), PLE_MUTED | PLE_CHANGED);
  EXPECT_EQ(b->ple_Flags & PLE_MUTED, PLE_MUTED);
  EXPECT_EQ(still->ple_Flags & PLE_MUTED, 0u);
}

TEST_F(ObjectVolumeDialogTest, TheMuteBoxShowsTheObjectAndCanBeLeftOut) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  object->ple_Flags |= PLE_MUTED;
  CObjectVolumeDlg* dialog = OpenAt(object, 100, 100);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(
      dialog->GetDlgItem(CObjectVolumeDlg::kMuteBoxId)->GetSafeHwnd())))
      << "the skin makes the mute box a skinned check box";
  EXPECT_EQ(dialog->IsDlgButtonChecked(CObjectVolumeDlg::kMuteBoxId), static_cast<UINT>(BST_CHECKED));
  // The sizes are taken while the first dialog is open, as its windows are gone when the second
  // one is measured.
  CRect withBox;
  dialog->GetWindowRect(&withBox);
  CRect box;
  dialog->GetDlgItem(CObjectVolumeDlg::kMuteBoxId)->GetClientRect(&box);
  dialog->DestroyWindow();

  dialog = OpenAt(object, 100, 100, 0);
  ASSERT_NE(dialog, nullptr);
  // The box still exists when it is left out. It is hidden, and the window is shorter by the
  // height of the box.
  EXPECT_FALSE(dialog->GetDlgItem(CObjectVolumeDlg::kMuteBoxId)->IsWindowVisible());
  CRect without;
  dialog->GetWindowRect(&without);
  EXPECT_EQ(without.Height(), withBox.Height() - box.Height());
}

// The caption close button shows its whole 14 × 14 picture in the corner.
TEST_F(ObjectVolumeDialogTest, TheCloseButtonHasItsPicturesSize) {
  CObjectVolumeDlg* dialog = OpenAt(AddObject(Track(movie, 0), 0, 100, sound), 100, 100);
  ASSERT_NE(dialog, nullptr);
  CJX_UniButton* close = nullptr;
  ASSERT_TRUE(dialog->GetCaptionButton(JXBDLG_FLG_CLOSE_BUTTON, &close, nullptr));
  ASSERT_NE(close, nullptr);
  CRect r, client;
  close->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  dialog->GetClientRect(&client);
  EXPECT_EQ(r.Width(), 14);
  EXPECT_EQ(r.Height(), 14);
  // The button keeps 3 columns from the right edge and 4 rows from the top, so it covers rows 4 to
  // 17.
  EXPECT_EQ(r.right, client.right - 3);
  EXPECT_EQ(r.top, 4);
}

TEST_F(ObjectVolumeDialogTest, LosingTheFocusClosesAModelessDialog) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  CObjectVolumeDlg* dialog = OpenAt(object, 100, 100);
  ASSERT_NE(dialog, nullptr);
  // The handle is kept because the dialog object may no longer be used once the window has closed.
  const HWND hwnd = dialog->GetSafeHwnd();
  // The dialog must hold the activation first, or there would be none to lose when the owner takes
  // it.
  SetActiveWindow(hwnd);
  JxPumpMessages();
  SetActiveWindow(owner.GetSafeHwnd());
  JxPumpMessages();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(OpenVolumeDialogs().empty());
}

TEST_F(ObjectVolumeDialogTest, AMissingSkinFailsTheInitialisationWithAMessage) {
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, sound);
  ScriptedRequesters requesters;
  SkinProbeDlg dialog(movie, object, "NoSuchVolumeSkin.ini");
  dialog.Create(CObjectVolumeDlg::IDD, &owner);
  EXPECT_EQ(dialog.initResult, FALSE);
  const std::vector<RequesterRequest>& shown = requesters.Shown();
  ASSERT_EQ(shown.size(), 1u);
  // The message has to name the file that could not be found.
  EXPECT_NE(shown[0].text.find("NoSuchVolumeSkin.ini"), std::string::npos);
  dialog.DestroyWindow();

  // The same probe with the shipped skin succeeds, so the failure above comes from the file name
  // and not from the probe.
  SkinProbeDlg skinned(movie, object, "CObjectVolumeDlg.ini");
  skinned.Create(CObjectVolumeDlg::IDD, &owner);
  EXPECT_EQ(skinned.initResult, TRUE);
  skinned.DestroyWindow();
}

TEST_F(ObjectVolumeDialogTest, NoTargetMeansNoDialog) {
  AddObject(Track(movie, 0), 0, 100, picture);  // nothing that sounds
  // A movie without a sounding object and no movie at all both give 0, and no window is left
  // behind.
  EXPECT_EQ(0, ShowObjectVolumeDialog(movie, nullptr, &owner, 100, 100, 1));
  EXPECT_EQ(0, ShowObjectVolumeDialog(nullptr, nullptr, &owner, 100, 100, 1));
  JxPumpMessages();
  EXPECT_TRUE(OpenVolumeDialogs().empty());
}

}  // namespace object_volume_dialog_test
