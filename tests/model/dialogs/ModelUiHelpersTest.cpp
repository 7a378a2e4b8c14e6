// The model's user-interface helpers: edit-mode tests and the movies open in
// views, the case-blind search, texts cut with an ellipsis in a real font,
// scaled rectangles, a band of a window's controls closed up, and the
// multimedia error texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <cstring>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/system/WindowsVersion.h"
#include "gui/legacy/COwnerDrawnButton.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Sample.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

// The two tests are not opposites: modes 1, 3 and -1 are neither timeline nor storyboard, so a
// false answer from one says nothing about the other.
TEST(ModelUiHelpers, EditModes) {
  struct Case {
    int32_t mode;
    bool timeline, storyboard;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}, Case{3, false, false},
                        Case{4, false, true}, Case{-1, false, false}}) {
    EXPECT_EQ(modelui::IsTimelineMode(c.mode), c.timeline) << c.mode;
    EXPECT_EQ(modelui::IsStoryboardMode(c.mode), c.storyboard) << c.mode;
  }
}

TEST(ModelUiHelpers, CollectProjektsCountsTheMoviesOpenInViewsThatTheFilterTakes) {
  ASSERT_EQ(1, InitProgramBase());
  // Only the address of this int is used. It makes pi_BexView non-null, which is what counts as
  // open here, so the code under test must not follow the pointer.
  int view = 0;  // stands for a view window
  std::vector<ProjektInfo*> made;
  for (int32_t mode : {0, 2, 4, 0}) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_FileName = "Film.LRF";
    params.npp_DirName = "";
    ProjektInfo* movie = CreateProjekt(&params, 0);
    ASSERT_NE(movie, nullptr);
    movie->pi_EditMode = mode;
    movie->pi_BexView = &view;
    made.push_back(movie);
  }
  // This movie has mode 0 and would pass a null filter, so the count of 3 below shows that the
  // missing view alone leaves it out.
  made[3]->pi_BexView = nullptr;  // not open in a view
  // The vector starts with a timeline movie that the filter refuses. The exact comparison below
  // therefore shows that old contents are dropped, not added to.
  std::vector<ProjektInfo*> found{made[0]};
  EXPECT_EQ(modelui::CollectProjekts(modelui::IsStoryboardMode, &found), 2);
  EXPECT_EQ(found, (std::vector<ProjektInfo*>{made[1], made[2]}));
  // A null filter takes any mode and a null vector asks for the count alone: four movies less the
  // one without a view gives 3.
  EXPECT_EQ(modelui::CollectProjekts(nullptr, nullptr), 3);
  EXPECT_EQ(modelui::CollectProjekts([](int32_t) { return false; }, &found), 0);
  EXPECT_TRUE(found.empty());
  for (ProjektInfo* movie : made) {
    // The pointer leads to a local int and not to a view, so it is taken away before the movie is
    // deleted.
    movie->pi_BexView = nullptr;
    DeleteProjekt(movie);
  }
  FreeProgramBase();
}

// The results are compared as addresses, so a match must be a pointer into the caller's own text:
// "WAV" is found at index 8 of "Loop120.wav". A null on either side gives null.
TEST(ModelUiHelpers, StrStrNoCasePointsIntoTheText) {
  const char* text = "Loop120.wav";
  EXPECT_EQ(StrStrNoCase(text, "LOOP"), text);
  EXPECT_EQ(StrStrNoCase(text, "WAV"), text + 8);
  EXPECT_EQ(StrStrNoCase(text, "mp3"), nullptr);
  EXPECT_EQ(StrStrNoCase(nullptr, "a"), nullptr);
  EXPECT_EQ(StrStrNoCase(text, nullptr), nullptr);
}

TEST(ModelUiHelpers, FitTextWithEllipsisCutsToTheWidth) {
  JxUsePresenter(JxPresenterKind::Null);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CFont font;
  font.CreatePointFont(90, "Arial");
  CFont* old = dc.SelectObject(&font);
  const char* kLong = "Summer holiday at the lake, second afternoon.wav";
  struct Case {
    int width;
    bool atStart;
  };
  for (const Case& c : {Case{80, false}, Case{80, true}, Case{0, false}, Case{0, true}}) {
    SCOPED_TRACE(c.width);
    CString text = kLong;
    FitTextWithEllipsis(&dc, text, c.width, c.atStart);
    const std::string s = static_cast<LPCTSTR>(text);
    ASSERT_GE(s.size(), 5u);  // two characters and the dots at the least
    if (c.atStart) {
      // Searching backwards from position 0 can match at the very start and nowhere else, so this
      // asks whether the text begins with the dots.
      EXPECT_EQ(s.rfind("...", 0), 0u);
      // The kept part must be the unbroken end of the name. With 48 characters in kLong, a result
      // of 13 holds the dots and 10 characters, which are compared with kLong from index 38.
      EXPECT_EQ(std::string(kLong).substr(std::strlen(kLong) - (s.size() - 3)), s.substr(3));
    } else {
      // The subtraction is unsigned and would wrap for a text shorter than three. The size
      // assertion above rules that out.
      EXPECT_EQ(s.substr(s.size() - 3), "...");
      EXPECT_EQ(std::string(kLong).substr(0, s.size() - 3), s.substr(0, s.size() - 3));
    }
    // At width 0 not even the dots fit, so the cut stops at its floor of two characters and three
    // dots and the result is wider than asked. The width can therefore be checked for the positive
    // cases alone.
    if (c.width > 0) {
      EXPECT_LE(dc.GetTextExtent(text).cx, c.width);
    } else {
      EXPECT_EQ(s.size(), 5u);
    }
  }
  CString fitting = "Clip";
  FitTextWithEllipsis(&dc, fitting, 400, false);
  EXPECT_STREQ(fitting, "Clip");
  // The font is declared after the device context and so is destroyed first. It has to be
  // deselected by then, because a GDI object must not be deleted while a context still holds it.
  dc.SelectObject(old);
}

TEST(ModelUiHelpers, ScaledRectanglesRoundHalfUpAndMayKeepTheirCentre) {
  RECT r{};
  // Each edge is scaled by itself, x by 1.5 and y by 0.5: 10 and 30 become 15 and 45, 20 and 41
  // become 10 and 20.5.
  ScaleRect(10, 20, 30, 41, &r, 1.5, 0.5);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 45);
  EXPECT_EQ(r.bottom, 21);  // 20.5 rounds up
  // The centre (50, 25) stays put. The half width 50 shrinks to 25, giving 25 to 75, and the half
  // height 25 grows to 50, giving -25 to 75.
  ScaleRectAroundCenter(0, 0, 100, 50, &r, 0.5, 2.0, true);
  EXPECT_EQ(r.left, 25);
  EXPECT_EQ(r.right, 75);
  EXPECT_EQ(r.top, -25);
  EXPECT_EQ(r.bottom, 75);
  // The product overflows a double to infinity, which no LONG can hold. Such an edge is expected
  // at the smallest LONG.
  ScaleRect(1e300, 0, 1, 1, &r, 1e300, 1);
  EXPECT_EQ(r.left, std::numeric_limits<LONG>::min());
}

TEST(ModelUiHelpers, ClosingABandTakesItsControlsAwayAndMovesTheOthersUp) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  HWND parent = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(parent, nullptr);
  auto child = [&](int top, int height) {
    return CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, top, 100, height, parent, nullptr, nullptr,
                          nullptr);
  };
  // One control for each relation to the band of rows 100 to 200: above it at 10 to 30, within it
  // at 110 to 140, reaching into it at 90 to 130, and below it at 220 to 240.
  HWND above = child(10, 20), inside = child(110, 30), across = child(90, 40), below = child(220, 20);
  CloseChildWindowGap(parent, 100, 200, true);
  auto rectOf = [&](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into the
    // parent's, in which the band is given.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  EXPECT_FALSE(IsWindow(inside));
  EXPECT_EQ(rectOf(above).top, 10);
  EXPECT_EQ(rectOf(above).bottom, 30);
  EXPECT_EQ(rectOf(across).top, 90);     // starts above the band
  EXPECT_EQ(rectOf(across).bottom, 100);  // loses its 30 rows inside it
  EXPECT_EQ(rectOf(below).top, 120);     // up by the whole band
  EXPECT_EQ(rectOf(below).bottom, 140);
  // The remaining child windows go with their parent.
  DestroyWindow(parent);
}

TEST(ModelUiHelpers, MultimediaErrorsHaveTheirTexts) {
  EXPECT_STREQ(MmioErrorText(257), "MIOERROR: FILENOTFOUND");
  EXPECT_STREQ(MmioErrorText(265), "MIOERROR: CHUNKNOTFOUND");
  EXPECT_STREQ(MmioErrorText(266), "MIOERROR: UNBUFFERED");
  EXPECT_STREQ(MmioErrorText(256), "MIOERROR: UNKNOWN");
  // Shown, except where the system wants it in the trace log.
  ScriptedRequesters requesters;
  // The requester script already stands at this point, so a message box raised by the call is
  // recorded in its list.
  EXPECT_EQ(ReportMmioError(259), 0);
  if (IsWindowsVista(nullptr)) {
    EXPECT_TRUE(requesters.Shown().empty());
  } else {
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, "MIOERROR: CANNOTOPEN");
  }
}

}  // namespace

namespace {

TEST(ModelUiHelpers, ASourceFileOfAnotherKindOrTheParentVideoIsRecognised) {
  ASSERT_EQ(1, InitProgramBase());
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "Trip.avi";
  params.npp_DirName = "/videos/cam";
  params.npp_Sample.sp_Flags = SF_MEMORY;
  params.npp_Sample.sp_Length = 100;
  ProjektInfo* loaded = CreateProjekt(&params, CPF_NO_PROGRESS);
  ASSERT_NE(loaded, nullptr);
  // This record is filled by hand and owned by the pointer, so the movie made by CreateProjekt is
  // the one that goes through DeleteProjekt.
  auto sound = std::make_unique<ProjektInfo>();
  std::snprintf(sound->pi_ParentVideoFilePath, sizeof(sound->pi_ParentVideoFilePath), "/videos/cam/Trip.avi");
  // The title is in capitals on purpose: trip.MOV must still count as another version of it, so
  // letter case may not matter.
  std::snprintf(sound->pi_SourceFileName, sizeof(sound->pi_SourceFileName), "/videos/cam/TRIP.mpg");
  struct Case {
    const char* file;
    bool parentVideo, otherVersion;
  };
  const Case cases[] = {
      {"/elsewhere/Trip.avi", true, true},   // another copy of the video the loaded project is
      {"/videos/cam/Trip.avi", false, false},  // the parent video itself
      {"/videos/cam/trip.MOV", false, true},
      {"/videos/cam/Trip.mpg", false, false},  // the source itself (same extension)
      {"/videos/cam/Trap.mov", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameFileAsParentVideo(c.file, sound.get()), c.parentVideo) << c.file;
    EXPECT_EQ(IsOtherVersionOfSource(c.file, sound.get()), c.otherVersion) << c.file;
  }
  EXPECT_FALSE(IsSameFileAsParentVideo("/a/Trip.avi", nullptr));
  DeleteProjekt(loaded);
  FreeProgramBase();
}

TEST(ModelUiHelpers, TheLastBlockEntryAndTheDrivesOfTheSystem) {
  ASSERT_EQ(1, InitProgramBase());
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Flags = SF_MEMORY;
  params.sp_Bits = 16;
  params.sp_Length = 3 * MemBlockSize;  // elements of two bytes: several blocks
  SampleInfo* sample = CreateSample(nullptr, &params, nullptr, false);
  ASSERT_NE(sample, nullptr);
  // With a single block the first and the last would be the same, and the search would prove
  // nothing.
  ASSERT_GT(sample->si_Blocks, 1);
  BlockEntry* last = FindLastBlockEntry(sample);
  ASSERT_NE(last, nullptr);
  // An earlier block would end short of the sample's length, so this equality singles out the last
  // one.
  EXPECT_EQ(static_cast<int64_t>(last->be_End), sample->si_Length);
  DeleteSample(nullptr, sample);
  EXPECT_EQ(FindLastBlockEntry(nullptr), nullptr);

  std::vector<std::string> drives{"kept"};
  // Drives are appended and the caller's entries stay, unlike CollectProjekts, which empties its
  // vector first.
  ListLogicalDrives(drives);
  ASSERT_GE(drives.size(), 2u);
  EXPECT_EQ(drives[0], "kept");
  EXPECT_EQ(drives[1], "/");
#if defined(__x86_64__) || defined(__i386__)
  // Any processor of these days counts more than a million ticks a second.
  EXPECT_GT(MeasureCpuClock(20), 1000);
#endif
  EXPECT_EQ(MeasureCpuClock(0), 0);
  FreeProgramBase();
}

}  // namespace

namespace {

TEST(ModelUiHelpers, EffectFilesOfTheUserOrAStyleHaveTheirOwnKind) {
  // The services are shared by the whole program, so they are copied here and put back at the end
  // for the tests that follow.
  InsertServices saved = GetInsertServices();
  InsertServices services = saved;
  services.isStyleOrUserEffectFile = [](const char* path) { return std::strstr(path, "style") != nullptr; };
  SetInsertServices(services);
  // A path that the service recognises gets 128 on top of the plain 32.
  EXPECT_EQ(GetEffectFileKindFlags("/fx/style-warm.vfx"), 160u);
  EXPECT_EQ(GetEffectFileKindFlags("/fx/blur.vfx"), 32u);
  // The stub would pass null on to strstr, which does not allow it, so the helper has to answer
  // before it asks the service.
  EXPECT_EQ(GetEffectFileKindFlags(nullptr), 32u);
  // With no service to ask, even a style path falls back to the plain 32.
  services.isStyleOrUserEffectFile = nullptr;
  SetInsertServices(services);
  EXPECT_EQ(GetEffectFileKindFlags("/fx/style-warm.vfx"), 32u);
  SetInsertServices(saved);
}

}  // namespace

namespace {

// A dialog that notes the commands its controls send.
class CommandNotingDialog : public CDialog {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // wParam holds the control's id in its low word and the notification code in its high word. It
    // is noted before the base class acts on the command.
    commands.push_back(wParam);
    return CDialog::OnCommand(wParam, lParam);
  }
  std::vector<WPARAM> commands;
};

DLGITEMTEMPLATE ButtonItem(int id, short x, const char* text) {
  DLGITEMTEMPLATE t;
  t.className = WC_BUTTON;
  t.id = id;
  t.x = x;
  t.y = 10;
  t.cx = 40;
  t.cy = 20;
  t.style = WS_VISIBLE | WS_TABSTOP;
  t.text = text;
  return t;
}

TEST(ModelUiHelpers, ATransportButtonTakesTheDialogItemsPlaceAndAnswersClicks) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 200;
  t.cy = 60;
  // Item 102 stands in the middle so that it has a neighbour on both sides, which the check of the
  // window order needs.
  t.items = {ButtonItem(101, 10, "Rewind"), ButtonItem(102, 60, "Play"), ButtonItem(103, 110, "Stop")};
  CommandNotingDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(&t, nullptr));
  HWND d = dialog.GetSafeHwnd();
  // The handle is taken now because after the replacement the id 102 leads to the new button.
  HWND item = GetDlgItem(d, 102);
  RECT place{};
  GetWindowRect(item, &place);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&place), 2);

  COwnerDrawnButton play;
  ASSERT_TRUE(CreateTransportButton(&dialog, &play, 102, 874));
  EXPECT_FALSE(IsWindow(item));
  HWND button = play.GetSafeHwnd();
  EXPECT_EQ(GetDlgItem(d, 102), button);
  char text[32] = {};
  GetWindowText(button, text, sizeof text);
  EXPECT_STREQ(text, "TransportButton");
  // The value is WS_CHILD, WS_VISIBLE and BS_OWNERDRAW together. The template item's WS_TABSTOP is
  // not carried over.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(button, GWL_STYLE)), 0x5000000Bu);
  RECT now{};
  GetWindowRect(button, &now);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&now), 2);
  EXPECT_TRUE(EqualRect(&now, &place));
  // Between its neighbours in the window order, as the item was.
  EXPECT_EQ(GetWindow(button, GW_HWNDPREV), GetDlgItem(d, 101));
  EXPECT_EQ(GetWindow(button, GW_HWNDNEXT), GetDlgItem(d, 103));

  // The program icon's play sign, at 16 × 16 in the middle of the face.
  ICONINFO info{};
  // GetIconInfo hands out new bitmaps that belong to the caller, hence the two deletions below.
  ASSERT_TRUE(GetIconInfo(play.GetOwnIcon(), &info));
  BITMAP bitmap{};
  GetObject(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 16);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  const QImage pixels = JxReadWindowPixels(button, true);
  const int w = now.right - now.left, h = now.bottom - now.top;
  const QRgb centre = pixels.pixel(w / 2, h / 2);
  EXPECT_TRUE(qRed(centre) > 0xC0 && qBlue(centre) < 0x60) << std::hex << centre << ": the accent colour";
  // A centred icon of 16 columns starts at w / 2 - 8, so this is the first column outside it and
  // must show the bare face. The mask drops the alpha byte.
  EXPECT_EQ(pixels.pixel(w / 2 - 9, h / 2) & 0xFFFFFF, pixels.pixel(2, 2) & 0xFFFFFF) << "left of the icon";
  EXPECT_EQ(pixels.pixel(2, 2) & 0xFFFFFF, pixels.pixel(w - 3, h - 3) & 0xFFFFFF);

  JxClickClient(button, POINT{w / 2, h / 2});
  ASSERT_FALSE(dialog.commands.empty());
  // The click arrives under the template item's id, so the dialog's handlers need no change. The
  // last command is looked at, as others may have come before it.
  EXPECT_EQ(dialog.commands.back(), MAKEWPARAM(102, BN_CLICKED));

  COwnerDrawnButton missing;
  // An id without an item and a missing dialog are both refused, and the button object is left
  // without a window.
  EXPECT_FALSE(CreateTransportButton(&dialog, &missing, 999, 874));
  EXPECT_FALSE(CreateTransportButton(nullptr, &missing, 101, 874));
  EXPECT_EQ(missing.GetSafeHwnd(), nullptr);
  // The button's window is a child and goes with the dialog while both C++ objects are still
  // alive.
  dialog.DestroyWindow();
}

}  // namespace
