// The video format table, and the new disc project question driven as a user
// answers it: typed name and photo time, a saved disc project browsed for,
// the mini HD DVD hint, the don't-show-again key; then the aspect checks of
// a movie loaded into a disc project, and the disc project settings of a
// movie confirmed or cancelled.
#include "settings/disc/ProjectPropertiesDlg.h"
#include "settings/disc/SystemProperties.h"
#include "settings/newdisc/NewDiscProjectDialog.h"

#include "../model/objects/ArrangementFixture.h"
#include "core/DialogScript.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/records/ProjektFunctions.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/WinApp.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "support/SkinnedControlPixels.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace new_disc_dialog_test {

// Answers the requesters opened while it lives with a key, as the keyboard
// gives it; counts them and keeps the last one's message.
class RequesterAnswer {
 public:
  // The hook captures this object's address and there is a single hook to set, so let only one of
  // these live at a time and keep it in place until its requesters have closed.
  explicit RequesterAnswer(int vk) {
    SetCReqOpenedHook([this, vk](CReq& req) {
      ++shown;
      char text[4096] = {};
      // The message is read before the key is sent, because the key can close the requester and
      // take its text control with it.
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      message = text;
      JxInputKey(vk, true);
      JxInputKey(vk, false);
    });
  }
  // Without this the hook would keep a pointer to a dead object and use it when the next requester
  // opens.
  ~RequesterAnswer() { SetCReqOpenedHook(nullptr); }
  int shown = 0;
  std::string message;
};

TEST(VideoFormatTable, HoldsTheTenFormatsInTheirOrder) {
  struct Row {
    int id;
    const char* label;
    int width, height;
    double aspect, rate;
    int hd;
  };
  // 30000 / 1001 is about 29.97. The rates and aspects below are compared exactly, so the table
  // must hold the full double values and not rounded ones such as 29.97 or 1.78.
  const double ntsc = 30000.0 / 1001.0, wide = 16.0 / 9.0, narrow = 4.0 / 3.0;
  const Row rows[] = {
      {3869, "PAL   4:3 (720x576; 25fps)", 720, 576, narrow, 25.0, 0},
      {3870, "PAL  16:9 (720x576; 25fps)", 720, 576, wide, 25.0, 0},
      {3867, "NTSC  4:3 (720x480; 29.97fps)", 720, 480, narrow, ntsc, 0},
      {3868, "NTSC 16:9 (720x480; 29.97fps)", 720, 480, wide, ntsc, 0},
      {6539, "PAL HDV1 720p 16:9 (1280x720; 25fps)", 1280, 720, wide, 25.0, 1},
      {6541, "PAL HDV2 1080i 16:9 (1440x1080; 25fps)", 1440, 1080, wide, 25.0, 1},
      {6536, "PAL HDTV 1080i 16:9 (1920x1080; 25fps)", 1920, 1080, wide, 25.0, 1},
      {6540, "NTSC HDV1 720p 16:9 (1280x720; 29,97fps)", 1280, 720, wide, ntsc, 1},
      {6535, "NTSC HDV2 1080i 16:9 (1440x1080; 29,97fps)", 1440, 1080, wide, ntsc, 1},
      {6537, "NTSC HDTV 1080i 16:9 (1920x1080; 29,97fps)", 1920, 1080, wide, ntsc, 1},
  };
  // This must stop the test on failure: the loop runs to kVideoFormatCount but the expected rows
  // number ten, so a larger count would read past their end.
  ASSERT_EQ(10, kVideoFormatCount);
  const VideoFormatRow* table = InitVideoFormatTable();
  // Both functions have to hand out the same table, not two copies with equal contents.
  ASSERT_EQ(table, GetVideoFormatTable());
  for (int i = 0; i < kVideoFormatCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].id, table[i].vf_StringId);
    EXPECT_STREQ(rows[i].label, table[i].vf_Name);
    EXPECT_EQ(rows[i].width, table[i].vf_Width);
    EXPECT_EQ(rows[i].height, table[i].vf_Height);
    EXPECT_EQ(rows[i].aspect, table[i].vf_Aspect);
    EXPECT_EQ(rows[i].rate, table[i].vf_FrameRate);
    EXPECT_EQ(rows[i].hd, table[i].vf_Flags);
  }
  EXPECT_EQ(1.7777777777777777, table[1].vf_Aspect);
}

TEST(SlideLength, LeadingDigitsBetweenFiveAndTwenty) {
  // Text without leading digits counts like a number that is too small and gives 5. "25" is cut to
  // 20, while "7x" gives 7 because reading stops at the first character that is no digit.
  const std::pair<const char*, int> cases[] = {{"0", 5}, {"", 5}, {"abc", 5}, {"25", 20}, {"7x", 7}, {"12", 12}};
  for (auto [text, value] : cases) EXPECT_EQ(value, ClampSlideLength(text)) << text;
}

// The main window: it runs the remembered questions for other callers, as
// the main frame does, and notes the commands posted to it.
std::vector<WPARAM> g_mainCommands;
// A remembered question is answered with the result of RunFlexReqMessage, which goes back to the
// sender. Commands are only noted and still reach the default procedure.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  if (msg == WM_COMMAND) g_mainCommands.push_back(wParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class NewDiscProjectDialog : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    JxClearMessageBoxLog();
    profile_ = std::make_unique<CProgramProfile>();
    // SetProgramProfile returns the profile that was active until now. It is kept so that TearDown
    // can put it back before the fixture's own profile is destroyed with its members.
    before_ = SetProgramProfile(profile_.get());
    // The name, the photo time of 10 and the 4:3 aspect are the starting values the tests compare
    // against. Changing one here changes what "left as it was" means in the tests below.
    std::strcpy(SampleBase->sb_DefaultProjektName, "Holiday");
    ProgramSettings.DefaultSlideLength = 10;
    InitialSettings.movieAspect = 4.0 / 3.0;
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "NewDiscProjectMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "NewDiscProjectMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("NewDiscProjectTest");
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
    // The list is global and outlives a test, so commands noted by an earlier test are dropped
    // here.
    g_mainCommands.clear();
  }
  // The order matters: the application lets go of the main window first, the wrapper gives up its
  // handle, and only then is the window destroyed. The earlier profile is active again before
  // profile_ goes away with the fixture.
  void TearDown() override {
    app_->m_pMainWnd = nullptr;
    mainWnd_.Detach();
    DestroyWindow(main_);
    app_.reset();
    SetProgramProfile(before_);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    ArrangementTest::TearDown();
  }
  static void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    // Selecting the whole text first makes the typed text replace the old one. Without it, typing
    // "3" into a field holding "10" would add to the 10.
    SendMessage(edit, EM_SETSEL, 0, -1);
    JxTypeText(text);
  }
  // Picks a list entry as the keyboard does: the selection, then the list's
  // selection-change notice to the dialog.
  static void Choose(HWND dialog, int id, int item) {
    HWND list = GetDlgItem(dialog, id);
    SendMessage(list, CB_SETCURSEL, item, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  std::unique_ptr<CProgramProfile> profile_;
  // The profile that was active before the test; it is only remembered here, not owned.
  CProgramProfile* before_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
  HWND main_ = nullptr;
};

TEST_F(NewDiscProjectDialog, CancelAnswersZeroAndChangesNothing) {
  NewDiscProjectRequest request;
  dialogtest::ModalScript script([](HWND d) {
    TypeInto(d, CNewProjDefSetDlg::kSlideLengthField, "3");
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_EQ(0, ShowNewDiscProjectDialog(&request));
  EXPECT_TRUE(script.Ran());
  // The photo time is still the 10 from SetUp although 3 was typed, so the field is taken over on
  // OK and not while typing.
  EXPECT_EQ(10, ProgramSettings.DefaultSlideLength);
  EXPECT_STREQ("Holiday", SampleBase->sb_DefaultProjektName);
}

TEST_F(NewDiscProjectDialog, TheTitleBarsCloseBoxCancels) {
  NewDiscProjectRequest request;
  dialogtest::ModalScript script([](HWND d) {
    TypeInto(d, CNewProjDefSetDlg::kSlideLengthField, "3");
    // The click goes to the close box by position, a point inside its client area, so the box
    // itself has to handle the mouse and end the dialog as Cancel does.
    JxClickClient(GetDlgItem(d, CNewProjDefSetDlg::kTitleClose), POINT{7, 7});
  });
  EXPECT_EQ(0, ShowNewDiscProjectDialog(&request));
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(10, ProgramSettings.DefaultSlideLength);
}

TEST_F(NewDiscProjectDialog, OkTakesTheTypedNameTimeAnd16To9) {
  NewDiscProjectRequest request;
  int refreshed = 0;
  // The counter shows that confirming calls the caption callback exactly once.
  request.refreshDiscCaption = [&] { ++refreshed; };
  std::string shownName, shownTime, firstEntry;
  dialogtest::ModalScript script([&](HWND d) {
    // The fields are read before anything is typed, so these are the values the dialog loaded: the
    // default name and the photo time of 10.
    shownName = dialogtest::ItemText(d, CNewProjDefSetDlg::kNameField);
    shownTime = dialogtest::ItemText(d, CNewProjDefSetDlg::kSlideLengthField);
    char text[64] = {};
    SendDlgItemMessage(d, CNewProjDefSetDlg::kRecentList, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    firstEntry = text;
    TypeInto(d, CNewProjDefSetDlg::kNameField, "Summer/Trip");
    TypeInto(d, CNewProjDefSetDlg::kSlideLengthField, "25");
    dialogtest::Click(d, CNewProjDefSetDlg::kUse16To9);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(1, ShowNewDiscProjectDialog(&request));
  EXPECT_EQ("Holiday", shownName);
  EXPECT_EQ("10", shownTime);
  EXPECT_EQ(" ----- ", firstEntry);
  // The typed 25 is over the upper limit and is stored as 20, by the same rule as in the
  // SlideLength test.
  EXPECT_EQ(20, ProgramSettings.DefaultSlideLength);
  // The slash is dropped from "Summer/Trip", and the same cleaned name lands in both the program
  // base and the initial settings.
  EXPECT_STREQ("SummerTrip", SampleBase->sb_DefaultProjektName);
  EXPECT_STREQ("SummerTrip", InitialSettings.name);
  EXPECT_EQ(16.0 / 9.0, GetDefaultAspectRatio());
  EXPECT_EQ(1, refreshed);
}

TEST_F(NewDiscProjectDialog, ABrowsedSavedDiscProjectAnswersMinusOneWithItsPath) {
  const std::string file = (jxtest::HomeDir() / "Wedding.dip").string();
  // The file has to exist on disk: as the recent files test shows, an entry whose file is gone is
  // answered as a new project.
  jxtest::WriteFileText(file, "disc");
  // One answer is queued for each of the two browse commands, both naming the same file.
  JxScriptFileDialogAnswers({{true, {file}}, {true, {file}}});
  int entries = 0;
  bool fieldsOn = true;
  dialogtest::ModalScript script([&](HWND d) {
    SendMessage(d, WM_COMMAND, CNewProjDefSetDlg::kBrowse, 0);
    SendMessage(d, WM_COMMAND, CNewProjDefSetDlg::kBrowse, 0);  // twice: one browsed entry
    entries = static_cast<int>(SendDlgItemMessage(d, CNewProjDefSetDlg::kRecentList, CB_GETCOUNT, 0, 0));
    // With the file listed once there are 2 entries: the new project line at 0 and the browsed
    // file at 1, so the last one is chosen.
    Choose(d, CNewProjDefSetDlg::kRecentList, entries - 1);
    fieldsOn = IsWindowEnabled(GetDlgItem(d, CNewProjDefSetDlg::kNameField));
    dialogtest::Click(d, IDOK);
  });
  NewDiscProjectRequest request;
  EXPECT_EQ(-1, ShowNewDiscProjectDialog(&request));
  EXPECT_EQ(2, entries);
  // A saved disc project brings its own name, so the name field is switched off once such an entry
  // is chosen.
  EXPECT_FALSE(fieldsOn);
  EXPECT_EQ(file, request.path);
  // The name comes from the file, without folder and extension.
  EXPECT_STREQ("Wedding", InitialSettings.name);
}

TEST_F(NewDiscProjectDialog, TheRecentFilesAreOfferedAndAVanishedOneCountsAsNew) {
  const std::string kept = (jxtest::HomeDir() / "A rather long disc project name.dip").string();
  jxtest::WriteFileText(kept, "disc");
  const std::string gone = (jxtest::HomeDir() / "Gone.dip").string();
  // The list has room for four files. Slot 0 gets the missing one and slot 2 the existing one, so
  // the dialog should show three entries: the new project line, then "Gone", then the long name.
  app_->m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", 4);
  (*app_->m_pRecentFileList)[0] = gone.c_str();
  (*app_->m_pRecentFileList)[2] = kept.c_str();  // an empty entry between is skipped
  struct Case {
    int item;
    int result;
    std::string path;
  };
  // Entry 1 is the missing file: the answer is 1, as for a new project, and the path stays empty.
  // Entry 2 exists, so the answer is -1 with its full path.
  for (const Case& c : {Case{1, 1, ""}, Case{2, -1, kept}}) {
    std::vector<std::string> shown;
    dialogtest::ModalScript script([&](HWND d) {
      const int count = static_cast<int>(SendDlgItemMessage(d, CNewProjDefSetDlg::kRecentList, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[260] = {};
        SendDlgItemMessage(d, CNewProjDefSetDlg::kRecentList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        shown.push_back(text);
      }
      Choose(d, CNewProjDefSetDlg::kRecentList, c.item);
      dialogtest::Click(d, IDOK);
    });
    NewDiscProjectRequest request;
    EXPECT_EQ(c.result, ShowNewDiscProjectDialog(&request)) << c.item;
    EXPECT_EQ(c.path, request.path);
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("Gone", shown[1]);
    // The name has 31 characters without its extension, so it must have been shortened to at most
    // 20 for the list.
    EXPECT_LE(shown[2].size(), 20u) << shown[2];
  }
}

TEST_F(NewDiscProjectDialog, TheIntroductoryVideoButtonCancelsAndAsksTheMainWindowForTheVideo) {
  dialogtest::ModalScript script([](HWND d) {
    // The dialog hides this button when there is no introductory video, so the script shows it
    // before clicking.
    ShowWindow(GetDlgItem(d, CNewProjDefSetDlg::kIntroVideo), SW_SHOW);
    dialogtest::Click(d, CNewProjDefSetDlg::kIntroVideo);
  });
  NewDiscProjectRequest request;
  EXPECT_EQ(0, ShowNewDiscProjectDialog(&request));
  // The command is posted to the main window and not sent, so it still waits in the queue when the
  // dialog has returned. Without pumping, the list would be empty.
  JxPumpMessages();
  ASSERT_EQ(1u, g_mainCommands.size());
  EXPECT_EQ(33338u, LOWORD(g_mainCommands[0]));
}

// Without the introductory video its row is hidden: the check box and the
// buttons below it move up into its place, so the dialog shows no empty
// band, and it ends below its buttons by the template's margin.
TEST_F(NewDiscProjectDialog, WithoutTheIntroductoryVideoTheDialogClosesUpItsRow) {
  int longestEmptyBand = 0, bottomMargin = 0, templateMargin = 0;
  bool rowHidden = false;
  dialogtest::ModalScript script([&](HWND d) {
    rowHidden = !IsWindowVisible(GetDlgItem(d, CNewProjDefSetDlg::kIntroVideo)) &&
                !IsWindowVisible(GetDlgItem(d, 2250));
    // The dialog is painted now, because the checks below read real pixels from its device
    // context.
    UpdateWindow(d);
    RECT client{};
    GetClientRect(d, &client);
    RECT first{}, ok{};
    GetWindowRect(GetDlgItem(d, CNewProjDefSetDlg::kRecentList), &first);
    GetWindowRect(GetDlgItem(d, IDOK), &ok);
    // GetWindowRect gives screen coordinates. Mapping the two corners as 2 points turns them into
    // client coordinates of the dialog, which GetPixel and the margin need.
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&first), 2);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&ok), 2);
    HDC dc = GetDC(d);
    // A pixel near the lower left corner, away from the controls, serves as the colour of an empty
    // row.
    const COLORREF ground = GetPixel(dc, 1, client.bottom - 2);
    int band = 0;
    for (int y = first.top; y < ok.bottom; ++y) {
      bool empty = true;
      // A row is empty when each of its pixels has the ground colour, and the scan ends at the
      // first that differs. A row with content sets the run back to 0, so the longest run of empty
      // rows is what remains.
      for (int x = 0; x < client.right && empty; ++x) empty = GetPixel(dc, x, y) == ground;
      band = empty ? band + 1 : 0;
      longestEmptyBand = std::max(longestEmptyBand, band);
    }
    ReleaseDC(d, dc);
    bottomMargin = client.bottom - ok.bottom;
    RECT margin{0, 0, 0, 196 - 188};  // the template's height below its buttons
    // The 8 units are dialog units, which depend on the dialog's font. MapDialogRect turns them
    // into pixels, so the comparison with the measured margin holds for whatever font is in use.
    MapDialogRect(d, &margin);
    templateMargin = margin.bottom;
    dialogtest::Click(d, IDCANCEL);
  });
  NewDiscProjectRequest request;
  EXPECT_EQ(0, ShowNewDiscProjectDialog(&request));
  ASSERT_TRUE(script.Ran());
  EXPECT_TRUE(rowHidden);
  EXPECT_LE(longestEmptyBand, 30) << "an empty band between the controls";
  EXPECT_EQ(templateMargin, bottomMargin);
}

// The dialog wears its skin: the skin's dark ground instead of the platform's
// light face, and both lists on the skin's combo box face, the focused empty
// one too, never a bare selection-coloured bar.
TEST_F(NewDiscProjectDialog, TheDialogStandsOnTheSkinsGroundAndItsListsWearTheSkinsComboFace) {
  // The script only gathers the picture, places and styles while the dialog is open. The checks
  // follow after it has closed, when its windows can no longer be asked.
  QImage image;
  std::vector<RECT> faces;
  std::vector<bool> wearsSkin;
  COLORREF ground = 0;
  DWORD style = 0;
  RECT firstRow{}, closeBox{}, client{};
  dialogtest::ModalScript script([&](HWND d) {
    style = static_cast<DWORD>(GetWindowLong(d, GWL_STYLE));
    GetClientRect(d, &client);
    for (auto [id, place] : {std::pair<int, RECT*>{CNewProjDefSetDlg::kRecentList, &firstRow},
                             std::pair<int, RECT*>{CNewProjDefSetDlg::kTitleClose, &closeBox}}) {
      GetWindowRect(GetDlgItem(d, id), place);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(place), 2);
    }
    for (int id : {int(CNewProjDefSetDlg::kRecentList), int(CNewProjDefSetDlg::kDiscTypeList)}) {
      HWND combo = GetDlgItem(d, id);
      // The cast gives null when the handle has no CJX_ComboBox object behind it. The plain combo
      // window is then measured instead, and the wearsSkin check reports the failure.
      auto* skinned = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(combo));
      wearsSkin.push_back(skinned != nullptr);
      HWND face = skinned && skinned->GetDisplayButton() ? skinned->GetDisplayButton()->GetSafeHwnd() : combo;
      // Each list gets the focus in turn, and the disc type list comes last. It therefore still
      // has the focus when the picture is taken.
      SetFocus(face);
      JxPumpMessages();
      RECT place{};
      GetWindowRect(face, &place);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&place), 2);
      faces.push_back(place);
    }
    // Selecting -1 empties the list, so the picture shows the focused, empty case in which a bare
    // selection bar would be seen.
    SendMessage(GetDlgItem(d, CNewProjDefSetDlg::kDiscTypeList), CB_SETCURSEL, WPARAM(-1), 0);
    image = jxtest::RepaintedWindow(d);
    RECT client{};
    GetClientRect(d, &client);
    const QRgb p = image.pixel(2, client.bottom - 3);
    ground = RGB(qRed(p), qGreen(p), qBlue(p));
    dialogtest::Click(d, IDCANCEL);
  });
  NewDiscProjectRequest request;
  EXPECT_EQ(0, ShowNewDiscProjectDialog(&request));
  ASSERT_TRUE(script.Ran());
  EXPECT_NE(GetSysColor(COLOR_BTNFACE), ground) << "the platform's face as the dialog's ground";
  // qGray runs from 0 to 255, so a value under 96 means a dark colour without fixing the exact
  // shade.
  EXPECT_LT(qGray(GetRValue(ground), GetGValue(ground), GetBValue(ground)), 96) << "the skin's dark ground";
  ASSERT_EQ(2u, faces.size());
  // The title stands in the skin's caption band, above the first row, with
  // the band's close box in its right corner; the system's caption is gone.
  EXPECT_EQ(0u, style & WS_CAPTION);
  EXPECT_GE(firstRow.top, 22) << "the first row under the caption band";
  EXPECT_LE(closeBox.bottom, 20);
  EXPECT_GE(closeBox.right, client.right - 6);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "saved disc projects" : "disc type");
    EXPECT_TRUE(wearsSkin[i]) << "the list wears the skin's combo box";
    const RECT& place = faces[i];
    ASSERT_GT(place.right, place.left);
    int highlighted = 0;
    for (int y = place.top; y < place.bottom; ++y)
      for (int x = place.left; x < place.right; ++x) {
        const QRgb p = image.pixel(x, y);
        // Only an exact match with the system's selection colour counts, so even a single such
        // pixel on the face fails the test.
        if (RGB(qRed(p), qGreen(p), qBlue(p)) == highlight) ++highlighted;
      }
    EXPECT_EQ(0, highlighted) << "selection-coloured pixels on the face";
    const QRgb middle = image.pixel((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    EXPECT_LT(qGray(middle), 96) << "the skin's dark face";
  }
}

TEST_F(NewDiscProjectDialog, MiniHdDvdAsksFor16To9AndAdjustTicksIt) {
  for (bool adjust : {true, false}) {
    SCOPED_TRACE(adjust);
    // The first round ends with 16:9 as the default, so the aspect is set back to 4:3 or the
    // second round would not be asked.
    InitialSettings.movieAspect = 4.0 / 3.0;
    std::string asked;
    int ticked = -1;
    dialogtest::ModalScript script([&](HWND d) {
      // The answer object lives inside the script, so it covers the requester that Choose opens.
      // Enter accepts the adjustment and Escape declines it.
      RequesterAnswer hint(adjust ? VK_RETURN : VK_ESCAPE);
      Choose(d, CNewProjDefSetDlg::kDiscTypeList, 3);  // "Mini HD-DVD"
      // The box is read before OK, so this is the tick the hint itself made and not something done
      // on confirming.
      ticked = static_cast<int>(SendDlgItemMessage(d, CNewProjDefSetDlg::kUse16To9, BM_GETCHECK, 0, 0));
      EXPECT_EQ(1, hint.shown);
      asked = hint.message;
      dialogtest::Click(d, IDOK);
    });
    NewDiscProjectRequest request;
    EXPECT_EQ(1, ShowNewDiscProjectDialog(&request));
    EXPECT_EQ(adjust ? BST_CHECKED : BST_UNCHECKED, ticked);
    // After Enter the default is 16:9. After Escape it stays at 4:3, yet the dialog is confirmed
    // with 1 in both cases.
    EXPECT_EQ(adjust ? 16.0 / 9.0 : 4.0 / 3.0, GetDefaultAspectRatio());
    EXPECT_NE(asked.find("mini HD DVD"), std::string::npos) << asked;
    // The hint is kept quiet once answered only when the user says so.
    WriteProgramIniString("Hidden Dialogs", nullptr, nullptr);
  }
}

TEST_F(NewDiscProjectDialog, DontShowAgainIsKeptUnderTheTemplateIdAndSkipsTheDialog) {
  dialogtest::ModalScript script([](HWND d) {
    dialogtest::Click(d, CNewProjDefSetDlg::kDontShowAgain);
    dialogtest::Click(d, IDOK);
  });
  NewDiscProjectRequest request;
  EXPECT_EQ(1, ShowNewDiscProjectDialog(&request));
  // The file is read directly from disk, so the key must have been written by the time the dialog
  // has returned.
  const std::string ini = jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName);
  EXPECT_NE(ini.find("[Hidden Dialogs]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("0x0b17=1"), std::string::npos) << ini;

  // A fresh profile reads the key: the dialog ends at once, as confirmed
  // with the name and photo time unchanged.
  SetProgramProfile(before_);
  // This assignment destroys the old profile, which is why the earlier one was made active first.
  profile_ = std::make_unique<CProgramProfile>();
  SetProgramProfile(profile_.get());
  ProgramSettings.DefaultSlideLength = 8;
  // No script stands ready here, so a dialog that did open would find nobody to close it. The
  // photo time is set to 8 beforehand to show that the skipped dialog leaves the current value
  // alone and does not bring back 10.
  EXPECT_EQ(1, ShowNewDiscProjectDialog(&request));
  EXPECT_EQ(8, ProgramSettings.DefaultSlideLength);
  EXPECT_STREQ("Holiday", SampleBase->sb_DefaultProjektName);
}

class DiscAspect : public NewDiscProjectDialog {};

TEST_F(DiscAspect, AMovieOfTheDiscProjectsAspectPassesAndAnotherIsAsked) {
  ProjektInfo* movie = NewMovie(1);
  InitialSettings.movieAspect = 16.0 / 9.0;
  // 1.78 is not exactly 16 / 9, which is about 1.7778. The check must allow for such a small
  // difference and pass the movie without a question.
  movie->pi_AspectRatio = 1.78;
  EXPECT_EQ(1, CheckLoadedMovieAspect(movie));
  EXPECT_TRUE(JxMessageBoxLog().empty());

  struct Case {
    int key;
    int answer;
    double aspectAfter;
  };
  // Escape answers 0 and leaves the movie at 4:3. Enter answers 1 and changes the movie to the
  // disc project's 16:9.
  for (Case c : {Case{VK_ESCAPE, 0, 4.0 / 3.0}, Case{VK_RETURN, 1, 16.0 / 9.0}}) {
    movie->pi_AspectRatio = 4.0 / 3.0;
    RequesterAnswer question(c.key);
    EXPECT_EQ(c.answer, CheckLoadedMovieAspect(movie));
    EXPECT_EQ(1, question.shown);
    EXPECT_NE(question.message.find("aspect ratio of 4:3"), std::string::npos) << question.message;
    EXPECT_NE(question.message.find("aspect ratio of 16:9"), std::string::npos) << question.message;
    EXPECT_NEAR(c.aspectAfter, movie->pi_AspectRatio, 1e-9);
  }
  // No movie gives 0, the same answer as a declined question.
  EXPECT_EQ(0, CheckLoadedMovieAspect(nullptr));
}

TEST_F(DiscAspect, MiniHdDvdWithA16To9DefaultAnswersIgnoreUnasked) {
  InitialSettings.movieAspect = 16.0 / 9.0;
  // With 16:9 already the default the answer is 2. No requester answer is installed yet at this
  // point, because no question may open.
  EXPECT_EQ(2, AskMiniHdDvdAspect(1));
  InitialSettings.movieAspect = 4.0 / 3.0;
  RequesterAnswer question(VK_RETURN);
  // With a 4:3 default the question does open. Enter answers 1 and also moves the default to 16:9.
  EXPECT_EQ(1, AskMiniHdDvdAspect(1));
  EXPECT_EQ(1, question.shown);
  EXPECT_EQ(16.0 / 9.0, GetDefaultAspectRatio());
  EXPECT_EQ(16, GetDisplayColorDepth());
}

// The controls of the page are children of the page and not of the dialog. GetDlgItem searches
// direct children only, so the tests must go through Page to reach them.
class DiscProjectSettings : public NewDiscProjectDialog {
 protected:
  // The properties page inside the dialog's tab control.
  static HWND Page(HWND dialog) { return GetWindow(GetDlgItem(dialog, ProjectPropertiesDlg::kTabControl), GW_CHILD); }
  static bool Checked(HWND page, int id) { return SendDlgItemMessage(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

TEST_F(DiscProjectSettings, CancelLeavesTheMovieAndTheDefaultsAsTheyWere) {
  ProjektInfo* movie = NewMovie(2);
  movie->pi_ShiftBits = 3;
  movie->pi_AspectRatio = 4.0 / 3.0;
  // The change count is taken before the dialog opens, so the comparison at the end also catches a
  // change that was made and then undone.
  const int32_t changes = GetProjektChangeCount(movie);
  dialogtest::ModalScript script([](HWND d) {
    // The same click followed by OK switches the aspect, as the next test shows, so here Cancel
    // has something to discard.
    dialogtest::Click(Page(d), 6907);
    dialogtest::Click(d, IDCANCEL);
  });
  ShowDiscProjectSettings(movie, 0);
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(3, movie->pi_ShiftBits);
  EXPECT_EQ(4.0 / 3.0, movie->pi_AspectRatio);
  EXPECT_EQ(4.0 / 3.0, GetDefaultAspectRatio());
  EXPECT_EQ(changes, GetProjektChangeCount(movie));
  ShowDiscProjectSettings(nullptr, 0);  // nothing to show
}

TEST_F(DiscProjectSettings, TheBoxDecidesTheAspectOfTheDefaultsAndTheMovie) {
  struct Case {
    const char* name;
    double defaultBefore;
    bool click;
    double after;
  };
  const Case cases[] = {
      {"ticked on a 4:3 disc project", 4.0 / 3.0, true, 16.0 / 9.0},
      {"unticked on a 16:9 one (also in NTSC countries)", 16.0 / 9.0, true, 4.0 / 3.0},
      {"left as it is", 16.0 / 9.0, false, 16.0 / 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(2);
    SetDefaultAspectRatio(c.defaultBefore);
    // The movie and the defaults start with the same aspect, and both must end with the new one. A
    // click toggles the box: from 4:3 it ticks it and gives 16:9, from 16:9 it unticks it and
    // gives 4:3.
    movie->pi_AspectRatio = c.defaultBefore;
    movie->pi_ShiftBits = 2;
    bool tickedAtStart = false;
    std::string title;
    dialogtest::ModalScript script([&](HWND d) {
      char text[64] = {};
      GetWindowText(d, text, sizeof text);
      title = text;
      tickedAtStart = Checked(Page(d), 6907);
      if (c.click) dialogtest::Click(Page(d), 6907);
      dialogtest::Click(d, IDOK);
    });
    ShowDiscProjectSettings(movie, 0);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ("New disc project settings", title);
    EXPECT_EQ(c.defaultBefore == 16.0 / 9.0, tickedAtStart);
    EXPECT_EQ(c.after, GetDefaultAspectRatio());
    EXPECT_EQ(c.after, movie->pi_AspectRatio);
    // Confirming always gives the movie its full volume back.
    EXPECT_EQ(0, movie->pi_ShiftBits);
    // The movie was made with 2, and confirming must not alter that number.
    EXPECT_EQ(2, movie->pi_SampleInfos);
  }
}

TEST_F(DiscProjectSettings, ConfirmingWithoutAChangeCountsNone) {
  ProjektInfo* movie = NewMovie(8);
  SetDefaultAspectRatio(4.0 / 3.0);
  movie->pi_AspectRatio = 4.0 / 3.0;
  // 0 is the value that confirming writes in any case. With the box untouched as well, OK has
  // nothing to change and the count must stay the same.
  movie->pi_ShiftBits = 0;
  const int32_t changes = GetProjektChangeCount(movie);
  // The information tab has no window: the properties tab is the one shown.
  bool pageShown = false;
  int tab = -1;
  dialogtest::ModalScript script([&](HWND d) {
    pageShown = IsWindowVisible(Page(d));
    tab = static_cast<int>(SendDlgItemMessage(d, ProjectPropertiesDlg::kTabControl, TCM_GETCURSEL, 0, 0));
    dialogtest::Click(d, IDOK);
  });
  // Tab 1 is asked for, but the dialog must fall back to tab 0, which has a page to show.
  ShowDiscProjectSettings(movie, 1);
  ASSERT_TRUE(script.Ran());
  EXPECT_TRUE(pageShown);
  EXPECT_EQ(0, tab);
  EXPECT_EQ(8, movie->pi_SampleInfos);
  EXPECT_EQ(changes, GetProjektChangeCount(movie));
}

TEST_F(DiscProjectSettings, CustomSettingsMakeTheMoviesFormatTheNewMovieDefaults) {
  ProjektInfo* movie = NewMovie(8);
  SetDefaultAspectRatio(4.0 / 3.0);
  movie->pi_AspectRatio = 4.0 / 3.0;
  movie->pi_Res[0] = 1280;
  movie->pi_Res[1] = 720;
  movie->pi_Periods = 44100;
  movie->pi_FrameRate = 25.0;
  // The movie's switch is worded the other way round from the setting: with PLAY_LOOP_OFF set,
  // playLoop has to come out as 0.
  movie->pi_PlaySwitches |= PLAY_LOOP_OFF;
  InitialSettings.useCustomSettings = 1;
  InitialSettings.autoSaveOverwrite = 1;
  // The movie starts with auto save into new files while the setting asks for overwriting, so OK
  // has to exchange one flag for the other and keep PF_AUTOSAVE.
  movie->pi_Flags |= PF_AUTOSAVE | PF_AUTOSAVE_NEW_FILE;
  dialogtest::ModalScript script([](HWND d) {
    dialogtest::Click(Page(d), 6907);
    dialogtest::Click(d, IDOK);
  });
  ShowDiscProjectSettings(movie, 0);
  ASSERT_TRUE(script.Ran());
  // The setting does not hold the track count itself: 8 tracks are stored as 1.
  EXPECT_EQ(1, InitialSettings.trackNumber);  // 8 tracks
  EXPECT_EQ(1280, InitialSettings.movieWidth);
  EXPECT_EQ(720, InitialSettings.movieHeight);
  EXPECT_EQ(44100, InitialSettings.sampleRate);
  EXPECT_EQ(25.0, InitialSettings.frameRate);
  EXPECT_EQ(0, InitialSettings.playLoop);
  EXPECT_EQ(1, InitialSettings.autoSaveActive);
  EXPECT_EQ(16.0 / 9.0, GetDefaultAspectRatio());
  // Auto save stays on, now overwriting as the setting says; the size stays.
  EXPECT_EQ(PF_AUTOSAVE | PF_AUTOSAVE_OVERWRITE,
            movie->pi_Flags & (PF_AUTOSAVE | PF_AUTOSAVE_OVERWRITE | PF_AUTOSAVE_NEW_FILE));
  EXPECT_EQ(1280, movie->pi_Res[0]);
  EXPECT_EQ(720, movie->pi_Res[1]);
}

TEST_F(DiscProjectSettings, TheTypedNameBecomesTheDiscProjectsCutTo259Characters) {
  jx::disc::SetDiscMakerLibraryName("");
  ASSERT_TRUE(jx::disc::InitDiscMaker(nullptr));
  ProjektInfo* disc = jx::disc::GetDiscProjekt();
  ASSERT_NE(disc, nullptr);
  jx::disc::SetDiscProjektFileName(disc, "Wedding");
  ProjektInfo* movie = NewMovie(2);
  struct Case {
    std::string typed, kept;
  };
  // 300 characters are more than the name can hold. 255 of them are kept, and with the four of
  // ".DIP" the result is 259 long.
  const std::string longName(300, 'a');
  // The disc project's file name keeps room for its extension.
  const Case cases[] = {{"Summer", "Summer.DIP"}, {longName, longName.substr(0, 255) + ".DIP"}};
  for (const Case& c : cases) {
    std::string shown;
    dialogtest::ModalScript script([&](HWND d) {
      shown = dialogtest::ItemText(Page(d), 865);
      SetDlgItemText(Page(d), 865, c.typed.c_str());
      dialogtest::Click(d, IDOK);
    });
    // The name is read anew in each round, because the first round renames the project: the second
    // one must show "Summer.DIP" in the field.
    const std::string before = jx::disc::GetDiscProjektName(disc);
    ShowDiscProjectSettings(movie, 0);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(before, shown);
    EXPECT_EQ(c.kept, jx::disc::GetDiscProjektName(disc));
  }
  jx::disc::ExitDiscMaker();
  jx::disc::UnloadDiscMakerLibrary();
}

TEST_F(DiscProjectSettings, TheMonitorIsAdaptedOnlyAsTheStoredAnswerAllows) {
  // No stored answer: the silent question says yes; a stored "no" never.
  EXPECT_TRUE(AskAdjustVideoResolution(16.0 / 9.0, true));
  // The stored text "2" stands for no and "1" for yes. The second argument asks silently, so none
  // of the three calls may open a message box.
  WriteProgramIniString("Hidden Dialogs", "ReallyAdjustVideoRes", "2");
  EXPECT_FALSE(AskAdjustVideoResolution(16.0 / 9.0, true));
  WriteProgramIniString("Hidden Dialogs", "ReallyAdjustVideoRes", "1");
  EXPECT_TRUE(AskAdjustVideoResolution(16.0 / 9.0, true));
  EXPECT_TRUE(JxMessageBoxLog().empty());
}

}  // namespace new_disc_dialog_test
