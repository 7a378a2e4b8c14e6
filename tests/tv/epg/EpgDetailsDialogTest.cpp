// The programme details: the texts of a guide entry and of a recording's
// programme information, the picture, the attribute icons in their bands,
// the rating symbol, the channel box of an analog tuner, and "Record"
// planning the programme from the timer dialog.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Threads.h"
#include "records/ChannelList.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/EpgExtendedInfoDlg.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

// Expected texts are read from the string table by id, so the checks hold for whatever wording the
// table carries.
std::string StringOf(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// Puts `value` in place of the first '%' and the one character after it, the way a "%s" or "%d"
// would be filled. With "Part %d" and "3", `at` is 5: the first five characters stay, "3" follows,
// and the rest is taken from position 7. The string must hold such a placeholder.
std::string Fill(unsigned id, const std::string& value) {
  std::string format = StringOf(id);
  const size_t at = format.find('%');
  return format.substr(0, at) + value + format.substr(at + 2);
}

// Returns a copy, so the text can be compared after the dialog is gone. Text beyond 4095
// characters is cut off.
std::string ItemText(HWND dialog, int id) {
  char text[4096] = {};
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Reads the control's own style bit instead of asking IsWindowVisible, which also depends on the
// parent. That matters in ModalScript, which looks at the controls during WM_INITDIALOG, when the
// dialog itself may not be showing yet. A missing control counts as not visible.
bool Visible(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item && (::GetWindowLong(item, GWL_STYLE) & WS_VISIBLE);
}

// The rectangle is mapped as two points, its corners, from the screen to the dialog's client area.
// The pixel tests use the result directly as coordinates in the picture read from the dialog.
RECT ClientRect(HWND dialog, int id) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A 24-bit picture file of one colour, written from the documented layout:
// a 14-byte file header, a 40-byte info header, bottom-up rows padded to
// four bytes.
void WriteBmp(const fs::path& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  // Rounds a row's bytes up to the next multiple of four: 120 pixels need 360 bytes and stay at
  // 360, 121 pixels need 363 and take 364.
  const int stride = (width * 3 + 3) & ~3;
  // 54 is both headers together; a 120 x 90 picture gives 54 + 360 * 90 = 32454 bytes.
  const uint32_t size = 54 + stride * height;
  std::vector<uint8_t> bytes(size, 0);
  // Stores a number with its lowest byte first, as the format wants it, whatever the byte order of
  // the machine.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  // The pixel data begins right behind the two headers; the loop below writes from the same
  // offset.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  // One colour plane, then 24 bits per pixel. The header fields not written keep the zeros of the
  // vector, which for the compression field means plain, uncompressed rows.
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bytes[54 + y * stride + x * 3];
      // A pixel is stored blue first, then green, then red.
      p[0] = b, p[1] = g, p[2] = r;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The details with the test's say over the tuner and a look before they run.
class TestDetails : public CEPGExtendedInfoDlg {
 public:
  using CEPGExtendedInfoDlg::CEPGExtendedInfoDlg;
  bool HasAnalogTuner() const override { return analog; }
  BOOL OnInitDialog() override {
    const BOOL result = CEPGExtendedInfoDlg::OnInitDialog();
    // Posted, not called: the script runs only when the message loop reaches the message, after
    // the base class has finished initialising. Without a script nothing is posted, so dialogs
    // opened by Look are not affected.
    if (script) ::PostMessage(m_hWnd, WM_APP + 77, 0, 0);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APP + 77 && script) {
      // Lets the messages still waiting, such as painting, go through first, so the script meets
      // the dialog as a user would.
      JxPumpMessages();
      script(m_hWnd);
      return 0;
    }
    return CEPGExtendedInfoDlg::WindowProc(message, wParam, lParam);
  }
  // Set this before the dialog is created, because the channel box is expected to be ready when
  // the dialog opens.
  bool analog = false;
  std::function<void(HWND)> script;
};

// A timer that needs no recorder: it reports one as open, arms nothing and answers every question
// with 1. The programme details are counted and then really run, so that a ModalScript can press
// their buttons.
class TestTimer : public CEPGDlg {
 public:
  using CEPGDlg::CEPGDlg;
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override {}
  int Ask(UINT) override { return 1; }
  int RunProgrammeDetails(CWnd* parent, EventListEntry* entry, CHANNEL_LIST_ENTRY** channel) override {
    ++detailsShown;
    return CEPGDlg::RunProgrammeDetails(parent, entry, channel);
  }
  int detailsShown = 0;
};

// Runs `script` on the next dialog holding control `marker` when it has
// initialised: the hands on a modal dialog the code under test builds.
class ModalScript {
 public:
  // The hook procedure is a plain function and cannot carry `this`, so it finds its object through
  // Current(). Therefore only one ModalScript may exist at a time. The hook covers the current
  // thread only, and this kind is called after the window procedure has handled a message, so at
  // WM_INITDIALOG the controls already hold their contents.
  ModalScript(int marker, std::function<void(HWND)> script) : marker_(marker), script_(std::move(script)) {
    Current() = this;
    hook_ = SetWindowsHookEx(
        WH_CALLWNDPROCRET,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
          ModalScript* self = Current();
          if (code == 0 && self && !self->ran && call->message == WM_INITDIALOG &&
              ::GetDlgItem(call->hwnd, self->marker_)) {
            // Set before the script is called, so that a further dialog opened meanwhile cannot
            // start it again.
            self->ran = true;
            self->script_(call->hwnd);
          }
          return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
  }
  // The hook goes first, then the pointer it reads. The object has to live until the modal dialog
  // has returned.
  ~ModalScript() {
    UnhookWindowsHookEx(hook_);
    Current() = nullptr;
  }
  bool ran = false;

 private:
  static ModalScript*& Current() {
    static ModalScript* current = nullptr;
    return current;
  }
  HHOOK hook_ = nullptr;
  int marker_ = 0;
  std::function<void(HWND)> script_;
};

// Queues a press and a release in the middle of the control and returns at once. The dialog's own
// loop handles them later, so a script running during WM_INITDIALOG can return before the button
// closes the dialog.
void PostClick(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  ::GetClientRect(item, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessage(item, WM_LBUTTONUP, 0, at);
}

// Berlin's zone, 10 June 2026 at 18:00; a receiver with "Sim One" (tuned)
// and "Sim Two".
class Details : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag tells a zone that was not set from one set to an empty text; TearDown needs the
    // difference.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // The clock stands more than two hours before the 20:15 start of `entry_`, so the programme
    // still lies ahead and can be planned.
    JxSetRecorderClock([] { return CTime(2026, 6, 10, 18, 0, 0).GetTime(); });
    tv_ = jxtest::ScratchDir("tv");
    // The whole buffer is kept, as the setting is global and other tests in the process read it
    // too.
    std::memcpy(savedTv_, ProgramSettings.MyTVPath, sizeof savedTv_);
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", tv_.c_str());
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "tuner");
    std::strcpy(row.szDeviceDescription, "Tuner");
    ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "Tuner"), S_OK);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    one_ = AddChannel(device, 0x10002, "Sim One", ENTRY_ACTIVE);
    two_ = AddChannel(device, 0x10003, "Sim Two", 0);
    // The links are set by hand: "Sim One" is the device's first child and "Sim Two" its sibling.
    // The channel box test expects its lines in this order.
    device->pFirstChild = one_;
    one_->pNext = two_;
    two_->pPrev = one_;
    entry_.Event->start = CTime(2026, 6, 10, 20, 15, 0).GetTime();
    entry_.Event->end = CTime(2026, 6, 10, 21, 45, 0).GetTime();
    entry_.Event->text[EPG_TEXT_TITLE] = "The long summer";
  }
  void TearDown() override {
    // Windows a failed test left open go first, while the clock, the folder and the map they may
    // use are still in place.
    JxDestroyThreadWindows();
    JxSetRecorderClock({});
    std::memcpy(ProgramSettings.MyTVPath, savedTv_, sizeof savedTv_);
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library reads TZ again only on this call; it is needed after each change of the
    // variable.
    tzset();
  }
  // Adds a channel under the device and returns the entry for later comparison; AddEntry is
  // expected to hand back the same pointer. The sibling links are left to the caller.
  CHANNEL_LIST_ENTRY* AddChannel(CHANNEL_LIST_ENTRY* device, uint32_t number, const char* name, DWORD flags) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = number;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    EXPECT_EQ(map_->AddEntry(e, device, 0), e);
    e->pParent = device;
    return e;
  }
  // Opens the details of `entry` modelessly and hands them to `look`.
  void Look(TestDetails& dialog, const std::function<void(HWND)>& look) {
    // The map is set before the window is created, since the dialog fills its channel box from it.
    // Messages are pumped before `look`, so that pixels can be read, and the window is destroyed
    // before the caller's dialog object goes out of scope.
    dialog.SetChannelMap(map_.get());
    ASSERT_TRUE(dialog.Create(IDD_EPG_DETAILS, nullptr));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    look(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
  }

  fs::path tv_;
  char savedTv_[sizeof ProgramSettings.MyTVPath] = {};
  // Only its address is used, as the device pointer given to the map. Being declared before
  // `map_`, it is destroyed after it.
  int tuner_ = 0;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* one_ = nullptr;
  CHANNEL_LIST_ENTRY* two_ = nullptr;
  // The programme most tests share. Each test gets a fixture of its own, so changes to it do not
  // carry over.
  EventListEntry entry_;
  std::string savedZone_;
  bool hadZone_ = false;
};

}  // namespace

TEST_F(Details, TheTextsOfAGuideEntry) {
  // The text the dialog shows in a field for which the entry has nothing.
  const std::string none = StringOf(5885);
  struct Case {
    const char* name;
    // Applied to an event that holds only times and a title, so each case names just the fields it
    // depends on.
    std::function<void(TJXEvent&)> fill;
    int id;
    std::string expected;
  };
  // Each case checks one control. In the people field every person's line is followed by an empty
  // line, while the age rating closes the text without one; that is why "presenter and guests"
  // ends in line breaks and "director and age" does not.
  const std::vector<Case> cases = {
      {"episode with the theme", [](TJXEvent& e) { e.word[EPG_WORD_EPISODE] = 3, e.text[EPG_TEXT_THEME] = "Summer"; },
       IDC_EPGINFO_EPISODE, Fill(5836, "3") + ": Summer"},
      {"episode with the subtitle",
       [](TJXEvent& e) {
         // The theme is filled as well, to show that the subtitle wins when both are there.
         e.word[EPG_WORD_EPISODE] = 2, e.text[EPG_TEXT_SUBTITLE] = "Part two", e.text[EPG_TEXT_THEME] = "x";
       },
       IDC_EPGINFO_EPISODE, Fill(5836, "2") + ": Part two"},
      {"episode alone", [](TJXEvent& e) { e.word[EPG_WORD_EPISODE] = 1; }, IDC_EPGINFO_EPISODE, Fill(5836, "1")},
      {"no episode, the subtitle", [](TJXEvent& e) { e.text[EPG_TEXT_SUBTITLE] = "Sub"; }, IDC_EPGINFO_EPISODE,
       "Sub"},
      {"the longer short text", [](TJXEvent& e) { e.text[EPG_TEXT_LONG] = "ab", e.text[EPG_TEXT_SHORT] = "abc"; },
       IDC_EPGINFO_DESCRIPTION, "abc"},
      {"texts as long: the long one",
       [](TJXEvent& e) { e.text[EPG_TEXT_LONG] = "long", e.text[EPG_TEXT_SHORT] = "shrt"; },
       IDC_EPGINFO_DESCRIPTION, "long"},
      {"no description", [](TJXEvent&) {}, IDC_EPGINFO_DESCRIPTION, none},
      {"category and genre", [](TJXEvent& e) { e.text[EPG_TEXT_CATEGORY] = "Film", e.text[EPG_TEXT_GENRE] = "Drama"; },
       IDC_EPGINFO_GENRE, "Film: Drama"},
      {"genre alone", [](TJXEvent& e) { e.text[EPG_TEXT_GENRE] = "Drama"; }, IDC_EPGINFO_GENRE, "Drama"},
      {"country and year", [](TJXEvent& e) { e.text[EPG_TEXT_COUNTRY] = "F", e.text[EPG_TEXT_YEAR] = "2019"; },
       IDC_EPGINFO_COUNTRY, "F 2019"},
      {"no actors", [](TJXEvent&) {}, IDC_EPGINFO_ACTORS, none},
      {"actors", [](TJXEvent& e) { e.text[EPG_TEXT_ACTORS] = "A. Actor"; }, IDC_EPGINFO_ACTORS, "A. Actor"},
      {"director and age",
       [](TJXEvent& e) { e.text[EPG_TEXT_DIRECTOR] = "D. Rector", e.word[EPG_WORD_AGE_RATING] = 12; },
       IDC_EPGINFO_PEOPLE, Fill(5832, "D. Rector") + "\r\n\r\n" + Fill(5834, "12")},
      {"presenter and guests",
       [](TJXEvent& e) { e.text[EPG_TEXT_PRESENTER] = "Host", e.text[EPG_TEXT_GUESTS] = "Guest"; },
       IDC_EPGINFO_PEOPLE, Fill(5833, "Host") + "\r\n\r\n" + Fill(5835, "Guest") + "\r\n\r\n"},
      {"nobody", [](TJXEvent&) {}, IDC_EPGINFO_PEOPLE, none},
  };
  for (const Case& c : cases) {
    // A new entry for each case, so that no text of the case before remains.
    EventListEntry entry;
    entry.Event->start = entry_.Event->start;
    entry.Event->end = entry_.Event->end;
    entry.Event->text[EPG_TEXT_TITLE] = "Title";
    c.fill(*entry.Event);
    TestDetails dialog(&entry);
    Look(dialog, [&](HWND d) { EXPECT_EQ(ItemText(d, c.id), c.expected) << c.name; });
  }
}

TEST_F(Details, TheTitleAndTheDateLine) {
  TestDetails dialog(&entry_);
  dialog.SetChannelName("Sim One");
  // Built with the same locale functions as the dialog's parts, so the test does not depend on the
  // machine's date format. The shape is "Sim One ( date, start - end )".
  const std::string expected = std::string("Sim One ( ") + FormatLocaleShortDate(CTime(entry_.Event->start)).GetString() +
                               ", " + FormatLocaleTime(CTime(entry_.Event->start), kTimeNoSeconds).GetString() + " - " +
                               FormatLocaleTime(CTime(entry_.Event->end), kTimeNoSeconds).GetString() + " )";
  Look(dialog, [&](HWND d) {
    EXPECT_EQ(ItemText(d, IDC_EPGINFO_TITLE), "The long summer");
    EXPECT_EQ(ItemText(d, IDC_EPGINFO_DATE), expected);
    EXPECT_TRUE(Visible(d, IDC_EPGINFO_RECORD));
    EXPECT_FALSE(Visible(d, IDC_EPGINFO_CHANNEL)) << "no analog tuner, no channel box";
  });
  // Without a channel name the line stays empty.
  TestDetails nameless(&entry_);
  Look(nameless, [&](HWND d) { EXPECT_EQ(ItemText(d, IDC_EPGINFO_DATE), ""); });
}

// Each attribute shows its own symbol in its band, flat on the dialog's
// ground: "16:9" in a wide frame, "LIVE" beside a red lamp, a disc half
// black, half white beside "B/W", a gold star for a tip.
TEST_F(Details, TheAttributeIconsSitInTheirBands) {
  // Colours are compared for equality, so each point looked at must lie on a solid part of its
  // symbol, not on a blended edge.
  const QColor text(224, 228, 236), red(228, 48, 40), dark(16, 16, 16), light(240, 240, 240), gold(240, 190, 60);
  struct Case {
    uint32_t flags;
    bool wide, live, mono, tip;
  };
  // The first and third case are opposites: 0x100 with 0x400 shows wide screen and tip, 0x200 with
  // 0x2 shows live and black and white. The middle one sets all four, so each symbol is seen both
  // drawn and left out.
  const Case cases[] = {{0x100 | 0x400, true, false, false, true}, {0x100 | 0x200 | 0x2 | 0x400, true, true, true, true},
                        {0x200 | 0x2, false, true, true, false}};
  for (const Case& c : cases) {
    entry_.Event->word[EPG_WORD_FLAGS] = c.flags;
    TestDetails dialog(&entry_);
    Look(dialog, [&](HWND d) {
      // Without the loaded icons the pixel checks below would say nothing, so the look ends here.
      ASSERT_GE(dialog.IconCount(), 10) << "EPGInfoIcons.bmp of the program folder";
      const QImage picture = JxReadWindowPixels(d, true);
      const RECT r = ClientRect(d, IDC_EPGINFO_ICONS);
      // The control only marks the place and stays hidden; the dialog paints the symbols into its
      // rectangle.
      EXPECT_FALSE(Visible(d, IDC_EPGINFO_ICONS));
      const int l = r.left, t = r.top, w = r.right - r.left, h = r.bottom - r.top;
      const int x = l + w / 2 - 20;
      auto at = [&](int band, int dx, int dy) {
        // The area is split into four equal bands, and this is the top of a 28 px high cell
        // centred in its band. With a height of 160, band 1 has its middle at 20 and its cell
        // starts at 6; band 4 has its middle at 140 and its cell starts at 126. The cell's left
        // edge `x` is centred likewise, for a width of 40.
        const int y = t + band * (h / 4) - h / 8 - 14;
        return picture.pixelColor(x + dx, y + dy);
      };
      // Band 1 wide screen: the frame's corner and the "1" of "16:9".
      EXPECT_EQ(at(1, 3, 4) == text, c.wide) << c.flags;
      EXPECT_EQ(at(1, 10, 10) == text, c.wide) << c.flags;
      // Band 2 live: the lamp and the "L".
      EXPECT_EQ(at(2, 7, 14) == red, c.live) << c.flags;
      EXPECT_EQ(at(2, 15, 11) == text, c.live) << c.flags;
      // Band 3 black and white: the two halves of the disc.
      EXPECT_EQ(at(3, 6, 14) == dark && at(3, 12, 14) == light, c.mono) << c.flags;
      // Band 4 tip: the star's middle and its top point.
      EXPECT_EQ(at(4, 20, 15) == gold && at(4, 20, 5) == gold, c.tip) << c.flags;
      for (int band = 1; band <= 4; ++band) {
        // No plate: where no symbol is drawn the cell shows the ground
        // beside it, and a cell's transparent corner is never magenta.
        EXPECT_EQ(at(band, 20, 2), at(band, -3, 2)) << c.flags << " band " << band;
        EXPECT_EQ(at(band, 36, 26), at(band, -3, 26)) << c.flags << " band " << band;
        EXPECT_NE(at(band, 1, 1), QColor(255, 0, 255));
      }
    });
  }
}

TEST_F(Details, TheRatingSymbolBesideTheTitle) {
  const struct {
    uint32_t value;
    // 0 has no symbol, which -1 stands for. 1 and 2 share the first symbol, and 7 stays on the
    // last one, the same as 5.
    int index;
  } table[] = {{0, -1}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}, {7, 3}};
  for (const auto& row : table) EXPECT_EQ(CEPGExtendedInfoDlg::RatingIndex(row.value), row.index) << row.value;
  for (uint32_t value : {2u, 7u}) {
    entry_.Event->word[EPG_WORD_EXTRA] = value;
    TestDetails dialog(&entry_);
    Look(dialog, [&](HWND d) {
      const CJX_DIB& symbol = dialog.RatingBitmap(CEPGExtendedInfoDlg::RatingIndex(value));
      ASSERT_FALSE(symbol.IsEmpty());
      RECT client{};
      ::GetClientRect(d, &client);
      const QImage picture = JxReadWindowPixels(d, true);
      // The symbol stands 10 px from the right edge of the dialog, its top level with the title.
      const int left = client.right - 10 - symbol.GetWidth();
      const int top = ClientRect(d, IDC_EPGINFO_TITLE).top;
      // The gold squares: one for 2 (the first symbol), four for 7.
      int squares = 0;
      // Looks at one point in each of the four squares, 9 px apart: 5, 14, 23 and 32 px from the
      // symbol's left. A match adds 1.
      for (int k = 0; k < 4; ++k) squares += picture.pixelColor(left + 5 + 9 * k, top + 6) == QColor(240, 190, 60);
      EXPECT_EQ(squares, value == 2 ? 1 : 4) << value;
    });
  }
}

TEST_F(Details, ThePictureFillsItsPlaceAndABrokenFileShowsNone) {
  const fs::path file = tv_ / "picture.bmp";
  WriteBmp(file, 120, 90, 200, 30, 40);
  std::snprintf(entry_.Event->name, sizeof entry_.Event->name, "%s", file.c_str());
  {
    TestDetails dialog(&entry_);
    Look(dialog, [&](HWND d) {
      const RECT r = ClientRect(d, IDC_EPGINFO_PICTURE);
      const QImage picture = JxReadWindowPixels(d, true);
      EXPECT_FALSE(Visible(d, IDC_EPGINFO_PICTURE));
      // Only the middle is compared, so a border left by fitting the picture into its place would
      // not matter.
      EXPECT_EQ(picture.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2), QColor(200, 30, 40));
    });
  }
  // The same path now holds the right first two letters but no usable header. A new dialog has to
  // read it again, must not show the earlier picture and still shows the texts.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "BM not a picture";
  TestDetails broken(&entry_);
  Look(broken, [&](HWND d) {
    const RECT r = ClientRect(d, IDC_EPGINFO_PICTURE);
    const QImage picture = JxReadWindowPixels(d, true);
    EXPECT_NE(picture.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2), QColor(200, 30, 40));
    EXPECT_EQ(ItemText(d, IDC_EPGINFO_TITLE), "The long summer");
  });
}

TEST_F(Details, AnAnalogTunerOffersTheChannelsAndRecordEndsWithTheChoice) {
  TestDetails dialog(&entry_);
  dialog.analog = true;
  dialog.SetChannelMap(map_.get());
  // Given before DoModal, so the box can select it while the dialog initialises.
  dialog.SetSelectedChannel(two_);
  std::vector<std::string> lines;
  // Neither a line nor the -1 of an empty selection, so a script that never ran is told apart from
  // both.
  int selected = -2;
  dialog.script = [&](HWND d) {
    HWND box = ::GetDlgItem(d, IDC_EPGINFO_CHANNEL);
    EXPECT_TRUE(Visible(d, IDC_EPGINFO_CHANNEL));
    EXPECT_TRUE(Visible(d, IDC_EPGINFO_CHANNEL_LABEL));
    const int count = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      ::SendMessage(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    selected = static_cast<int>(::SendMessage(box, CB_GETCURSEL, 0, 0));
    // The user picks the first line, then "Record".
    ::SendMessage(box, CB_SETCURSEL, 0, 0);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_EPGINFO_CHANNEL, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    // Selecting a line by message sends no CBN_SELCHANGE, so the script has sent the notification
    // itself, as a user's pick would. Only then is "Record" pressed, and the dialog takes the new
    // choice with it.
    PostClick(d, IDC_EPGINFO_RECORD);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"Sim One", "Sim Two"}));
  EXPECT_EQ(selected, 1) << "the preset channel";
  EXPECT_EQ(dialog.GetSelectedChannel(), one_);
}

TEST_F(Details, ARecordingsProgrammeIsShownWithoutRecord) {
  EpgProgrammeInfo info;
  info.Texts[PROGRAMME_TITLE] = "Recorded film";
  info.Texts[PROGRAMME_DESCRIPTION] = "What happened.";
  info.Texts[PROGRAMME_CATEGORY_GENRE] = "Film: Drama";
  info.Texts[PROGRAMME_COUNTRY_YEAR] = "D 2001";
  info.Texts[PROGRAMME_CHANNEL] = "Sim Two";
  // Episode 4 (bytes 8-11), start and end (16-23), little-endian words.
  auto put = [&](int at, uint32_t v) {
    // Lowest byte first: put(8, 4) writes 4, 0, 0, 0 to bytes 8 to 11.
    for (int i = 0; i < 4; ++i) info.Time[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(8, 4);
  put(16, static_cast<uint32_t>(entry_.Event->start));
  put(20, static_cast<uint32_t>(entry_.Event->end));
  // The texts are copied out by the script, because the controls no longer exist once
  // ShowRecordingDetails has returned.
  std::string title, description, genre, country, date, episode;
  // Starts as true, so that the check at the end fails if the script did not run.
  bool recordShown = true;
  ModalScript script(IDC_EPGINFO_PEOPLE, [&](HWND d) {
    title = ItemText(d, IDC_EPGINFO_TITLE);
    description = ItemText(d, IDC_EPGINFO_DESCRIPTION);
    genre = ItemText(d, IDC_EPGINFO_GENRE);
    country = ItemText(d, IDC_EPGINFO_COUNTRY);
    date = ItemText(d, IDC_EPGINFO_DATE);
    episode = ItemText(d, IDC_EPGINFO_EPISODE);
    recordShown = Visible(d, IDC_EPGINFO_RECORD);
    PostClick(d, IDCANCEL);
  });
  EXPECT_EQ(ShowRecordingDetails(nullptr, &info), IDCANCEL);
  EXPECT_TRUE(script.ran);
  EXPECT_EQ(title, "Recorded film");
  EXPECT_EQ(description, "What happened.");
  EXPECT_EQ(genre, "Film: Drama");
  EXPECT_EQ(country, "D 2001");
  // Searching backwards from position 0 can match only at the start, so this asks whether the line
  // begins with the channel's name.
  EXPECT_EQ(date.rfind("Sim Two ( ", 0), 0u) << date;
  EXPECT_EQ(episode, Fill(5836, "4"));
  EXPECT_FALSE(recordShown);
  // The same block with an analog tuner: the channel box all the same.
  TestDetails dialog(nullptr);
  // The dialog has no guide entry here; what it shows comes from this block alone.
  dialog.SetRecordingInfo(&info);
  dialog.analog = true;
  Look(dialog, [&](HWND d) {
    EXPECT_FALSE(Visible(d, IDC_EPGINFO_RECORD));
    EXPECT_TRUE(Visible(d, IDC_EPGINFO_CHANNEL));
    EXPECT_EQ(::SendDlgItemMessage(d, IDC_EPGINFO_CHANNEL, CB_GETCOUNT, 0, 0), 2);
  });
}

TEST_F(Details, RecordInTheTimersDetailsPlansTheProgramme) {
  CJXEPG guide;
  guide.SetEpgFolder(jxtest::ScratchDir("epg").string());
  guide.SetChannelMap(map_.get());
  // Allocated on the heap because the guide takes the entry over once InsertEvent succeeds.
  auto* entry = new EventListEntry();
  entry->Event->start = entry_.Event->start;
  entry->Event->end = entry_.Event->end;
  entry->Event->text[EPG_TEXT_TITLE] = "The long summer";
  ASSERT_TRUE(guide.InsertEvent("Sim One", map_->GetChannelKey(one_), entry, -1));
  const std::string file = (jxtest::ScratchDir("rec") / "JX_RecEventList.log").string();
  TestTimer timer(file);
  timer.SetChannelMap(map_.get());
  timer.SetGuide(&guide);
  // ShowProgrammeInfoDialog is not given the timer; it reaches it through this registration, which
  // is why `detailsShown` counts both passes.
  SetEPGDialog(&timer);
  // Cancel comes first and both passes use the same timer, so a single record at the end shows
  // that only "Record" planned something. Each pass makes a new ModalScript, since one runs only
  // once.
  for (const int button : {IDCANCEL, IDC_EPGINFO_RECORD}) {
    ModalScript script(IDC_EPGINFO_PEOPLE, [&](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_EPGINFO_TITLE), "The long summer");
      EXPECT_EQ(ItemText(d, IDC_EPGINFO_DATE).rfind("Sim One ( ", 0), 0u);
      PostClick(d, button);
    });
    ShowProgrammeInfoDialog(nullptr, &guide, map_->GetChannelKey(one_), entry, false);
    EXPECT_TRUE(script.ran);
  }
  EXPECT_EQ(timer.detailsShown, 2);
  ASSERT_EQ(timer.Records().size(), 1u) << "Close plans nothing, Record plans the programme";
  EXPECT_STREQ(timer.Records().front()->pszTitle, "The long summer");
  // Saved at once.
  std::ifstream in(file);
  // Read while the timer still exists and without asking it to save, so the text can only come
  // from the planning itself.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("The long summer"), std::string::npos);
  // The timer is a local object; the registration must not outlive it.
  SetEPGDialog(nullptr);
}
