// The guide's drawing base, checked through what it draws into a memory
// bitmap from a skin written by the test.
#include "tv/epg/EpgDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/mfc/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/ui/Presenter.h"
#include "support/TestSupport.h"
#include "tv/epg/EpgDataManager.h"

namespace {

// These colours all differ from one another and from the canvas ground and skin background used
// below, so one pixel read back tells which part of the skin was drawn there. A new colour must
// stay distinct too, since the tests compare exact values.
const COLORREF kNormal = RGB(200, 30, 30);
const COLORREF kTip = RGB(30, 200, 30);
const COLORREF kSelected = RGB(30, 30, 200);
const COLORREF kHighlighted = RGB(200, 200, 30);
const COLORREF kChannel = RGB(90, 0, 90);
const COLORREF kTimeline = RGB(0, 90, 90);
const COLORREF kHeader = RGB(60, 60, 60);
const COLORREF kPicture = RGB(250, 120, 0);
const COLORREF kText = RGB(255, 255, 255);
const COLORREF kTextSelected = RGB(0, 0, 0);

void WriteBmp(const std::filesystem::path& file, int width, int height, const std::function<COLORREF(int, int)>& at) {
  // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes of pixels and
  // gives a stride of 16, while a width of 100 needs 300 and gets no padding.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> bytes;
  // Appends the low n bytes of v, lowest byte first, which is the byte order BMP headers use. The
  // first call turns 0x4D42 into the bytes 42 4D, the letters BM.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(0x4D42, 2);
  // The file size is the 14-byte file header plus the 40-byte info header plus the padded rows.
  // For a 100 by 20 bitmap that is 54 + 300 * 20 = 6054.
  put(static_cast<uint32_t>(54 + stride * height), 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  // A positive height in the header means the bottom row is stored first. Walking y downwards
  // keeps the callback's y = 0 at the top of the picture.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = at(x, y);
      // 24-bit BMP pixels are stored blue, green, red.
      bytes.push_back(GetBValue(c));
      bytes.push_back(GetGValue(c));
      bytes.push_back(GetRValue(c));
    }
    for (size_t p = static_cast<size_t>(width) * 3; p < stride; ++p) bytes.push_back(0);
  }
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The standard state bitmap holds, side by side, the normal programme item,
// the tip item, the channel item, the time line cell and the header cell;
// the pressed and hilite bitmaps are of one colour each.
struct GuideSkin {
  std::filesystem::path dir = jxtest::ScratchDir("epgskin");
  CJXControlTemplateCacheEntry* entry = nullptr;

  // The extra text lands after the last key, so it continues the [initialization] section. Without
  // withPressed the pressed bitmap is still written to disk, but the skin no longer names it.
  explicit GuideSkin(const std::string& extra = std::string(), bool withPressed = true) {
    // Each part is 20 pixels wide, so x / 20 picks the colour: x = 45 gives index 2, the channel
    // colour. The bands must line up with the placement rectangles in the skin text below.
    WriteBmp(dir / "std.bmp", 100, 20, [](int x, int) {
      const COLORREF parts[] = {kNormal, kTip, kChannel, kTimeline, kHeader};
      return parts[x / 20];
    });
    // The first 40 columns cover both the normal and the tip placement, so a selected item has the
    // same colour with or without the tip flag. The remaining columns have a colour that no test
    // expects.
    WriteBmp(dir / "prs.bmp", 100, 20, [](int x, int) { return x < 40 ? kSelected : RGB(10, 10, 10); });
    WriteBmp(dir / "hil.bmp", 100, 20, [](int, int) { return kHighlighted; });
    std::string text = "[general]\ndibStandard = std.bmp\n";
    if (withPressed) text += "dibPressed = prs.bmp\n";
    // Placements are left, top, right, bottom in the bitmap. The tip placement is written with
    // commas and the others with blanks, so the tip case of the state test also checks that both
    // spellings are read.
    text +=
        "dibHilite = hil.bmp\n"
        "[initialization]\n"
        "placementProgrammItem = 0 0 20 20\n"
        "placementProgrammItemTip = 20, 0, 40, 20\n"
        "bordersProgrammItem = 2 2 2 2\n"
        "drawingBordersProgramItem = 6 4 6 4\n"
        "placementChannelListItem = 40 0 60 20\n"
        "bordersChannelListItem = 2 2 2 2\n"
        "drawingBordersChannelListItem = 3 3 3 3\n"
        "placementTimeline = 60 0 80 20\n"
        "bordersTimeline = 1 1 1 1\n"
        "placementHeader = 80 0 100 20\n"
        "programItem_textcolor = 255 255 255\n"
        "programItem_textcolor_selected = 0 0 0\n"
        "channellistItem_textcolor = 255 255 255\n"
        "timeline_textcolor = 255 255 255\n"
        "header_textcolor = 255 255 255\n"
        "program_bgrcolor = 10 20 30\n"
        "programItem_font.name = Arial\nprogramItem_font.height = -11\n"
        "programItem_header_font.name = Arial\nprogramItem_header_font.height = -13\n"
        "programItem_header_font.weight = 700\n"
        "channellistItem_font.name = Arial\nchannellistItem_font.height = -12\n"
        "timeline_font.name = Arial\ntimeline_font.height = -12\n"
        "header_font.name = Arial\nheader_font.height = -12\n" +
        extra;
    jxtest::WriteFileText(dir / "epg.ini", text);
    entry = GetControlTemplateCacheEntry((dir.string() + "/").c_str(), "epg.ini");
  }
  // The entry belongs to the template cache and is released through it, not deleted here. Tests
  // declare the skin before the Drawing that loads from it, so the Drawing is destroyed first.
  ~GuideSkin() { FreeControlTemplateCache(); }
};

// A memory bitmap to draw into.
struct Canvas {
  CDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int width, height;
  Canvas(int w, int h) : width(w), height(h) {
    JxUsePresenter(JxPresenterKind::Null);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    // The bitmap that was selected before is kept because a bitmap should not be deleted while a
    // device context holds it. The destructor selects the old one back first and only then deletes
    // its own.
    old = SelectObject(dc.GetSafeHdc(), bitmap);
    RECT all{0, 0, w, h};
    // This ground colour marks untouched pixels. Finding it after a draw call means that nothing
    // was painted there.
    dc.FillSolidRect(&all, RGB(1, 2, 3));
  }
  ~Canvas() {
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
  // The bounding box of pixels of one colour, empty when there are none.
  RECT Find(COLORREF colour, const RECT& within) const {
    // The box starts inside out, and every match pulls its sides outwards. In a 200 pixel wide
    // area it begins with left 200 and right 0, and a single match at x = 50 makes it 50 to 51.
    // Right and bottom are exclusive. Only exact colours count, so blended pixels at the edges of
    // letters are passed over.
    RECT box{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
      for (int x = within.left; x < within.right; ++x)
        if (At(x, y) == colour) {
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  bool Has(COLORREF colour, const RECT& within) const {
    // Comparing the horizontal sides is enough, because a single match already makes right at
    // least left + 1, and without a match right stays below left if the area has any width.
    RECT b = Find(colour, within);
    return b.right > b.left;
  }
};

// Makes two colour fields of the base reachable from the tests and bundles its five skin loaders,
// so that a test can prepare a complete drawing with one call.
class Drawing : public CEPGDrawing {
 public:
  using CEPGDrawing::m_crProgrammBackground;
  using CEPGDrawing::m_crProgrammText;
  void LoadAll(CJXControlTemplateCacheEntry* e) {
    LoadProgrammItemSkin(e);
    LoadChannelListItemSkin(e);
    LoadTimelineSkin(e);
    LoadHeaderSkin(e);
    LoadColorsAndFonts(e);
  }
};

// Builds an event that starts at 20:15 local time, so the expected clock texts do not depend on
// the machine's time zone. The length is turned into seconds: 95 minutes put the end 5700 seconds
// after the start.
TJXEvent Programme(const char* title, int minutes, uint32_t flags = 0) {
  TJXEvent e;
  e.start = CTime(2026, 3, 7, 20, 15, 0).GetTime();
  e.end = e.start + minutes * 60;
  e.text[EPG_TEXT_TITLE] = title;
  e.text[EPG_TEXT_GENRE] = "Film";
  e.text[EPG_TEXT_COUNTRY] = "D";
  e.text[EPG_TEXT_YEAR] = "2006";
  e.text[EPG_TEXT_SHORT] = "A stranger arrives in town.";
  e.word[EPG_WORD_FLAGS] = flags;
  return e;
}

TEST(EpgDrawing, ProgrammeItemsPickTheirBitmapByStateAndTipFlag) {
  GuideSkin skin;
  ASSERT_NE(skin.entry, nullptr);
  Drawing drawing;
  drawing.LoadAll(skin.entry);
  struct Case {
    int state;
    uint32_t flags;
    COLORREF expected;
  };
  // State 1 is the normal look, 2 the selected and 3 the highlighted one. The tip flag changes the
  // bitmap part only in state 1, as the last two cases show by expecting the same colour with and
  // without it.
  for (Case c : {Case{1, 0, kNormal}, Case{1, kEpgEventTip, kTip}, Case{2, kEpgEventTip, kSelected},
                 Case{3, kEpgEventTip, kHighlighted}, Case{3, 0, kHighlighted}}) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.flags);
    Canvas canvas(200, 100);
    TJXEvent e = Programme("", 30, c.flags);
    drawing.DrawProgrammItem(&canvas.dc, c.state, RECT{0, 0, 200, 100}, &e, false);
    EXPECT_EQ(canvas.At(100, 95), c.expected);  // the stretched centre, below any text
    EXPECT_EQ(canvas.At(0, 0), c.expected);     // the border
  }
  Canvas canvas(50, 50);
  // Without an event the item's background is still drawn. Without a device context, as in the
  // call after it, the function has to return without touching anything.
  drawing.DrawProgrammItem(&canvas.dc, 1, RECT{0, 0, 50, 50}, nullptr, false);
  EXPECT_EQ(canvas.At(25, 25), kNormal);
  drawing.DrawProgrammItem(nullptr, 1, RECT{0, 0, 50, 50}, nullptr, false);
}

TEST(EpgDrawing, ASkinWithoutAStateBitmapDrawsNoItems) {
  GuideSkin skin(std::string(), /*withPressed=*/false);
  ASSERT_NE(skin.entry, nullptr);
  Drawing drawing;
  drawing.LoadAll(skin.entry);
  // Loading from a null entry must leave what was loaded before in place: the time line below
  // still has its height of 20 and its colour.
  drawing.LoadAll(nullptr);
  Canvas canvas(60, 40);
  TJXEvent e = Programme("News", 15);
  // State 1 would use the standard bitmap, which this skin has, yet programme and channel items
  // are drawn only when the bitmaps for the other states are there as well.
  drawing.DrawProgrammItem(&canvas.dc, 1, RECT{0, 0, 60, 40}, &e, false);
  drawing.DrawChannelListItem(&canvas.dc, 1, RECT{0, 0, 60, 40}, "One");
  EXPECT_EQ(canvas.At(30, 20), RGB(1, 2, 3));
  // The time line needs only the standard bitmap.
  EXPECT_EQ(drawing.GetTimelineHeight(), 20);
  drawing.DrawTimelineItem(&canvas.dc, RECT{0, 0, 60, 40}, "");
  EXPECT_EQ(canvas.At(30, 20), kTimeline);
}

TEST(EpgDrawing, ProgrammeTextStaysInsideTheInsetsInItsStateColour) {
  GuideSkin skin;
  Drawing drawing;
  drawing.LoadAll(skin.entry);
  TJXEvent e = Programme("The Long Evening", 95);
  for (int state : {1, 2}) {
    Canvas canvas(240, 160);
    const RECT item{0, 0, 240, 160};
    drawing.DrawProgrammItem(&canvas.dc, state, item, &e, false);
    const COLORREF colour = state == 2 ? kTextSelected : kText;
    const RECT text = canvas.Find(colour, item);
    // This has to hold before the sides are checked. If no text was drawn, the inside-out box from
    // Find would pass some of the comparisons below.
    ASSERT_LT(text.left, text.right) << state;
    EXPECT_GE(text.left, 6);
    EXPECT_GE(text.top, 4);
    EXPECT_LE(text.right, 240 - 6);
    // The title line starts at the inset's top.
    EXPECT_LE(text.top, 4 + 4);
    EXPECT_FALSE(canvas.Has(state == 2 ? kText : kTextSelected, item));
  }
}

TEST(EpgDrawing, APictureSitsCentredInTheRightHalfOnlyWhenAskedFor) {
  GuideSkin skin;
  Drawing drawing;
  drawing.LoadAll(skin.entry);
  const auto picture = skin.dir / "picture.bmp";
  WriteBmp(picture, 40, 30, [](int, int) { return kPicture; });
  TJXEvent e = Programme("Film", 90);
  // The event's name field carries the path of the picture file, and the drawing loads the picture
  // from there.
  std::snprintf(e.name, sizeof e.name, "%s", picture.string().c_str());
  const RECT item{0, 0, 300, 200};
  {
    Canvas canvas(300, 200);
    drawing.DrawProgrammItem(&canvas.dc, 1, item, &e, true);
    const RECT box = canvas.Find(kPicture, item);
    // Text area 6..294; middle 150; the picture's left is 150 + (294 - 150 - 80) / 2.
    EXPECT_EQ(box.left, 182);
    // The 40 by 30 picture is drawn at twice its size, 80 by 60.
    EXPECT_EQ(box.right - box.left, 80);
    EXPECT_EQ(box.bottom - box.top, 60);
    // The length line keeps to the left half.
    EXPECT_LE(canvas.Find(kText, RECT{0, box.top, 300, box.bottom}).right, 150);
  }
  {
    Canvas canvas(300, 200);
    drawing.DrawProgrammItem(&canvas.dc, 1, item, &e, false);
    EXPECT_FALSE(canvas.Has(kPicture, item));
  }
  // The measured height grows to hold the picture's 60 pixels and 2 more.
  Canvas canvas(10, 10);
  // The copy differs from the original only in its missing picture path, so any difference in
  // measured height comes from the picture.
  TJXEvent plain = e;
  plain.name[0] = 0;
  const int without = drawing.MeasureProgrammItemHeight(&canvas.dc, &plain, 300);
  const int with = drawing.MeasureProgrammItemHeight(&canvas.dc, &e, 300);
  EXPECT_GT(without, 8);
  // The 8 is the top and bottom text inset of 4 each. With the picture's 62 the item needs at
  // least 70 pixels.
  EXPECT_GE(with, 8 + 62);
  EXPECT_GT(with, without);
  // A width of zero or a missing event measures as zero height, not as the bare insets.
  EXPECT_EQ(drawing.MeasureProgrammItemHeight(&canvas.dc, &e, 0), 0);
  EXPECT_EQ(drawing.MeasureProgrammItemHeight(&canvas.dc, nullptr, 300), 0);
}

TEST(EpgDrawing, ItemTexts) {
  TJXEvent e = Programme("Evening News", 95);
  EXPECT_STREQ(CEPGDrawing::FormatItemLength(&e), "Length: 95 min(s)");
  EXPECT_STREQ(CEPGDrawing::FormatItemTitleLine(nullptr), "");
  // Without a title the whole line is empty; the start time does not appear alone.
  e.text[EPG_TEXT_TITLE].clear();
  EXPECT_STREQ(CEPGDrawing::FormatItemTitleLine(&e), "");
  struct Genre {
    const char *genre, *country, *year, *expected;
  };
  // The comma follows the genre only when a country or a year comes after it, and country and year
  // are joined by a blank. A missing part leaves no stray separator behind.
  for (Genre g : {Genre{"Film", "D", "2006", "Film, D 2006"}, Genre{"", "D", "2006", "D 2006"},
                  Genre{"Film", "", "2006", "Film, 2006"}, Genre{"Film", "USA", "", "Film, USA"},
                  Genre{"Film", "", "", "Film"}, Genre{"", "", "", ""}}) {
    e.text[EPG_TEXT_GENRE] = g.genre;
    e.text[EPG_TEXT_COUNTRY] = g.country;
    e.text[EPG_TEXT_YEAR] = g.year;
    EXPECT_STREQ(CEPGDrawing::FormatItemGenreLine(&e), g.expected);
  }
  struct Description {
    std::string shortText, longText, subtitle, theme, expected;
  };
  const std::string plain300(300, 'a');
  // 302 characters with a full stop at index 100 and a comma at index 200. The text is over the
  // limit of 256, so it is cut at the last punctuation mark within it: the comma goes, the first
  // 200 characters stay, and three dots follow.
  std::string marked = std::string(100, 'b') + "." + std::string(99, 'c') + "," + std::string(100, 'd');
  // The short text wins over the long one, the long one over the subtitle, and the theme is used
  // when the others are empty. A long text without punctuation is cut hard at 256 characters,
  // while exactly 256 characters pass unchanged and without dots.
  const Description cases[] = {
      {"Short.", "Long.", "", "", "Short."},
      {"", "Long.", "Sub", "", "Long."},
      {"", "", "", "Theme", "Theme"},
      {plain300, "", "", "", std::string(256, 'a') + "..."},
      {marked, "", "", "", std::string(100, 'b') + "." + std::string(99, 'c') + "..."},
      {std::string(256, 'e'), "", "", "", std::string(256, 'e')},
  };
  for (const Description& d : cases) {
    e.text[EPG_TEXT_SHORT] = d.shortText;
    e.text[EPG_TEXT_LONG] = d.longText;
    e.text[EPG_TEXT_SUBTITLE] = d.subtitle;
    e.text[EPG_TEXT_THEME] = d.theme;
    EXPECT_EQ(std::string(CEPGDrawing::FormatItemDescription(&e)), d.expected);
  }
}

TEST(EpgDrawing, TimeTextsFollowTheLocale) {
  const CTime evening(2026, 3, 7, 20, 15, 0);
  GuideTimeLocale day24{"%H:%M:%S", "%d.%m.%Y", "", ""};
  GuideTimeLocale day12{"%I:%M:%S %p", "%m/%d/%Y", "AM", "PM"};
  struct Case {
    const GuideTimeLocale* locale;
    DWORD flags;
    const char* expected;
  };
  // A locale without AM and PM texts gets the word Clock as its marker, a 12-hour one gets its own
  // AM or PM. Dropping the marker does not change the hour, so 20:15 becomes a bare 08:15 in the
  // 12-hour locale.
  for (Case c : {Case{&day24, 0, "20:15:00 Clock"}, Case{&day24, kTimeNoSeconds, "20:15 Clock"},
                 Case{&day24, kTimeNoSeconds | kTimeNoTimeMarker, "20:15"}, Case{&day12, 0, "08:15:00 PM"},
                 Case{&day12, kTimeNoSeconds, "08:15 PM"}, Case{&day12, kTimeNoSeconds | kTimeNoTimeMarker, "08:15"}}) {
    EXPECT_STREQ(FormatTimeInLocale(*c.locale, evening, c.flags), c.expected);
  }
  EXPECT_STREQ(FormatShortDateInLocale(day24, evening), "07.03.2026");
  GuideTimeLocale broken{"", "", "", ""};
  EXPECT_STREQ(FormatTimeInLocale(broken, evening, 0), "");
  // The title line takes the start without seconds or marker.
  TJXEvent e = Programme("Evening News", 30);
  GuideTimeLocale user;
  ASSERT_TRUE(ReadUserTimeLocale(user));
  // The expected time is built with the locale the environment gives, so the check holds whatever
  // clock format the user's settings name.
  EXPECT_EQ(std::string(CEPGDrawing::FormatItemTitleLine(&e)),
            std::string(FormatTimeInLocale(user, evening, kTimeNoSeconds | kTimeNoTimeMarker)) + " Evening News");
}

TEST(EpgDrawing, DaylightSavingCompensationKeepsTheWallClock) {
  const char* before = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  const std::string saved = before ? before : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  struct Case {
    int month, day;
    int expectedHour;
  };
  // Spring forward on 29 March, fall back on 25 October 2026.
  for (Case c : {Case{3, 28, 5}, Case{10, 24, 5}, Case{6, 1, 5}}) {
    const CTime reference(2026, c.month, c.day, 5, 0, 0);
    // Adding 86400 seconds to 5:00 on 28 March lands on 6:00 the next day, because that night is
    // an hour shorter; in October it lands on 4:00. The compensation brings both back to 5:00 and
    // leaves the June date alone.
    CTime next(reference.GetTime() + 86400);
    CompensateDaylightSaving(reference, next);
    EXPECT_EQ(next.GetHour(), c.expectedHour) << c.month;
    EXPECT_EQ(next.GetDay(), c.day + 1) << c.month;
  }
  const CTime winter(2026, 3, 28, 5, 0, 0);
  CTime summer(2026, 3, 30, 5, 0, 0);
  const time_t asIs = summer.GetTime();
  CompensateDaylightSaving(winter, summer);
  // The shift follows from the two dates' daylight saving states alone. A summer time that already
  // reads 5:00 is still moved back an hour, so callers should pass only times reached by adding
  // whole days of seconds.
  EXPECT_EQ(summer.GetTime(), asIs - 3600);
  // The process-wide time zone is put back for the tests that follow. A variable that was not set
  // is removed, since an empty TZ is not the same as none.
  if (before) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(EpgDrawing, ChannelTimelineAndPlainText) {
  GuideSkin skin;
  Drawing drawing;
  drawing.LoadAll(skin.entry);
  Canvas canvas(400, 120);
  const RECT channel{0, 0, 200, 40};
  drawing.DrawChannelListItem(&canvas.dc, 1, channel, "Dachsfunk");
  EXPECT_EQ(canvas.At(1, 1), kChannel);
  const RECT text = canvas.Find(kText, channel);
  ASSERT_LT(text.left, text.right);
  EXPECT_NEAR((text.left + text.right) / 2, 100, 4);  // centred
  EXPECT_NEAR((text.top + text.bottom) / 2, 20, 4);
  drawing.DrawChannelListItem(&canvas.dc, 3, RECT{200, 0, 400, 40}, "");
  EXPECT_EQ(canvas.At(300, 20), kHighlighted);

  const RECT cell{0, 40, 200, 80};
  drawing.DrawTimelineItem(&canvas.dc, cell, "20:00");
  EXPECT_EQ(canvas.At(150, 60), kTimeline);
  const RECT time = canvas.Find(kText, cell);
  EXPECT_LE(time.left, 10);  // left-aligned
  EXPECT_NEAR((time.top + time.bottom) / 2, 60, 4);

  const RECT plain{0, 80, 400, 120};
  drawing.DrawPlainText(&canvas.dc, plain, "No programme information.");
  // The very last pixel has the skin's programme background, so the fill reaches the far corner of
  // the rectangle.
  EXPECT_EQ(canvas.At(399, 119), RGB(10, 20, 30));
  // Plain text begins at the top of its area, not in the middle. With no text at all Find would
  // give 120 here, so the check also proves that something was written.
  EXPECT_LE(canvas.Find(kText, plain).top, 84);
}

// A time cell at the window's left edge: the time's first figure stands whole
// a few pixels inside the cell's frame line, not on it or cut by the edge.
TEST(EpgDrawing, TheTimeTextStandsInsideTheCellsFrameLine) {
  GuideSkin skin;
  Drawing drawing;
  drawing.LoadAll(skin.entry);
  for (const char* text : {"20:00", "20:00 - 00:00", "00:00 - 05:00"}) {
    SCOPED_TRACE(text);
    Canvas canvas(200, 40);
    const RECT cell{0, 0, 200, 40};
    drawing.DrawTimelineItem(&canvas.dc, cell, text);
    const RECT ink = canvas.Find(kText, cell);
    ASSERT_LT(ink.left, ink.right);
    // The frame line is 1 px; the ink begins at least 3 px right of it.
    EXPECT_GE(ink.left, 1 + 3);
    EXPECT_LE(ink.left, 12);
    // The column left of the ink is the cell's own ground, the frame line untouched.
    for (int y = 1; y < 39; ++y) ASSERT_EQ(canvas.At(0, y), kTimeline) << y;
  }
}

TEST(EpgDrawing, HeaderStripOfCellsLogosAndNames) {
  GuideSkin skin;
  Drawing drawing;
  EXPECT_EQ(drawing.GetHeaderHeight(), 0);
  Canvas canvas(10, 10);
  drawing.CreateHeaderStrip(&canvas.dc, RECT{0, 0, 210, 30}, 3);
  ASSERT_NE(drawing.GetHeaderStrip(), nullptr);
  // The strip object exists even before a skin is loaded, but it holds no image.
  EXPECT_TRUE(drawing.GetHeaderStrip()->IsEmpty());  // no header bitmap yet

  drawing.LoadAll(skin.entry);
  EXPECT_EQ(drawing.GetHeaderHeight(), 20);
  drawing.CreateHeaderStrip(&canvas.dc, RECT{0, 0, 210, 30}, 3);
  CJX_DIB* strip = drawing.GetHeaderStrip();
  ASSERT_FALSE(strip->IsEmpty());
  // Three cells of 210 pixels make 630. The height is the 20 of the skin's header part, not the 30
  // of the rectangle passed in.
  EXPECT_EQ(strip->GetWidth(), 630);
  EXPECT_EQ(strip->GetHeight(), 20);
  // The left edge, the middle and the last column of the first cell are compared with the same
  // places in the other two, which shows that each cell is drawn whole and not stretched across
  // the strip.
  for (int x : {0, 105, 209}) {
    EXPECT_EQ(strip->GetPixelColor(x, 10), kHeader);
    EXPECT_EQ(strip->GetPixelColor(x + 210, 10), strip->GetPixelColor(x, 10));
    EXPECT_EQ(strip->GetPixelColor(x + 420, 10), strip->GetPixelColor(x, 10));
  }

  // A logo pasted in, scaled to its rectangle.
  const auto logoFile = skin.dir / "logo.bmp";
  WriteBmp(logoFile, 8, 8, [](int, int) { return kPicture; });
  CJX_DIB logo;
  ASSERT_TRUE(logo.LoadFile(logoFile.string().c_str()));
  // The 8 by 8 logo is enlarged to 16 by 16 inside the second cell, which begins at 210. The
  // pixels just outside the rectangle must keep the header colour.
  drawing.PasteIntoHeaderStrip(&logo, RECT{220, 2, 236, 18});
  EXPECT_EQ(strip->GetPixelColor(228, 10), kPicture);
  EXPECT_EQ(strip->GetPixelColor(219, 10), kHeader);
  EXPECT_EQ(strip->GetPixelColor(237, 10), kHeader);

  // Names drawn into their own cells only; nothing without texts.
  drawing.DrawHeaderStripTexts(&canvas.dc, {}, {});
  for (int x = 0; x < 630; ++x) ASSERT_NE(strip->GetPixelColor(x, 10), kText);
  // Texts and rectangles are paired by index. No rectangle lies in the second cell, so it must
  // stay free of text.
  drawing.DrawHeaderStripTexts(&canvas.dc, {"One", "Three"}, {RECT{4, 0, 206, 20}, RECT{424, 0, 626, 20}});
  auto textIn = [&](int from, int to) {
    for (int y = 0; y < 20; ++y)
      for (int x = from; x < to; ++x)
        if (strip->GetPixelColor(x, y) == kText) return true;
    return false;
  };
  EXPECT_TRUE(textIn(4, 206));
  EXPECT_FALSE(textIn(210, 420));
  EXPECT_TRUE(textIn(424, 626));
  EXPECT_EQ(strip->GetPixelColor(228, 10), kPicture);  // the logo stays

  drawing.CreatePlainHeaderStrip(0, 0, 300, 24);
  // The pointer is fetched again after the strip is created anew, so the checks do not rest on the
  // earlier one.
  strip = drawing.GetHeaderStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetWidth(), 300);
  EXPECT_EQ(strip->GetHeight(), 24);
  EXPECT_EQ(strip->GetPixelColor(150, 12), RGB(10, 20, 30));
}

}  // namespace

namespace {

// WCAG contrast of two colours.
double Contrast(COLORREF a, COLORREF b) {
  auto lum = [](COLORREF c) {
    // Turns an 8-bit sRGB channel into linear light, which the weighted sum for the luminance
    // needs.
    auto lin = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
  };
  // Dividing the lighter by the darker makes the order of the arguments irrelevant. Equal colours
  // give 1, and black against white gives 1.05 / 0.05 = 21.
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The highlighted programme ("20:15 Wild Coasts" under the pointer) read at
// 4.4 : 1 at the light top of its face: the item's text reads at 4.5 : 1 on
// every row of the face the shipped skin draws, in every state whose text
// is the light one.
TEST(EpgDrawing, TheItemsTextReadsOnEveryRowOfTheShippedFaces) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/vcr/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_epg_controls.ini");
  ASSERT_NE(skin, nullptr);
  Drawing drawing;
  drawing.LoadAll(skin);
  TJXEvent e = Programme("Wild Coasts", 45);
  TJXEvent tip = Programme("Wild Coasts", 45, kEpgEventTip);
  const RECT item{0, 0, 210, 60};
  for (int state : {1, 3}) {
    for (const TJXEvent* event : {&e, &tip}) {
      Canvas canvas(210, 60);
      drawing.DrawProgrammItem(&canvas.dc, state, item, event, false);
      // Left of the text inset, inside the 3-pixel frame: the bare face.
      double worst = 100;
      int worstRow = -1;
      for (int y = 3; y < 57; ++y) {
        const double c = Contrast(drawing.m_crProgrammText, canvas.At(4, y));
        if (c < worst) worst = c, worstRow = y;
      }
      EXPECT_GE(worst, 4.5) << "state " << state << (event == &tip ? " tip" : "") << ", row " << worstRow;
    }
  }
  FreeControlTemplateCache();
}

// Where the environment names no locale of the user's, the guide writes its
// dates day first, as its other date texts ("one-off (10.06.)", the day
// buttons "Wed, 10.06."); a user's locale keeps its own order.
TEST(EpgDrawing, WithoutAUsersLocaleTheDatesAreWrittenDayFirst) {
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  const CTime wednesday(2026, 6, 10, 20, 15, 0);
  for (const char* name : {"C", "C.UTF-8", "POSIX"}) {
    ::setenv("LC_ALL", name, 1);
    // The locale is read anew on each pass, since the variable has just changed.
    GuideTimeLocale locale;
    ASSERT_TRUE(ReadUserTimeLocale(locale)) << name;
    EXPECT_EQ(locale.ShortDateFormat, "%d.%m.%y") << name;
    EXPECT_STREQ(FormatShortDateInLocale(locale, wednesday), "10.06.26") << name;
  }
  // This locale is filled in by hand, so the check needs no American locale installed on the
  // machine.
  GuideTimeLocale us{"%I:%M:%S %p", "%m/%d/%y", "AM", "PM"};
  EXPECT_STREQ(FormatShortDateInLocale(us, wednesday), "06/10/26");
  if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
  else ::unsetenv("LC_ALL");
  // What the guide writes in the tests' own environment, which names none.
  EXPECT_STREQ(FormatLocaleShortDate(wednesday), "10.06.26");
}

// The shipped guide skin has every item look the dialogs draw with.
TEST(EpgDrawing, TheShippedGuideSkinHasEveryItemLook) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/vcr/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_epg_controls.ini");
  ASSERT_NE(skin, nullptr);
  Drawing drawing;
  drawing.LoadAll(skin);
  EXPECT_EQ(drawing.GetTimelineHeight(), 24);
  EXPECT_EQ(drawing.GetHeaderHeight(), 32);
  // One canvas serves all three draws. Each item covers it completely, and its pixel is saved
  // before the next draw paints over it.
  Canvas canvas(210, 100);
  TJXEvent e = Programme("Evening News", 15);
  TJXEvent tip = Programme("Evening News", 15, kEpgEventTip);
  const RECT item{0, 0, 210, 100};
  drawing.DrawProgrammItem(&canvas.dc, 1, item, &e, false);
  const COLORREF normal = canvas.At(105, 95);
  drawing.DrawProgrammItem(&canvas.dc, 1, item, &tip, false);
  const COLORREF tipped = canvas.At(105, 95);
  drawing.DrawProgrammItem(&canvas.dc, 2, item, &e, false);
  const COLORREF selected = canvas.At(105, 95);
  // Differing from the canvas ground proves that the normal item was drawn at all; otherwise the
  // two comparisons after it would say little.
  EXPECT_NE(normal, RGB(1, 2, 3));
  EXPECT_NE(normal, tipped);
  EXPECT_NE(normal, selected);
  // More than 8 means that the measured height holds some text and not just small insets.
  EXPECT_GT(drawing.MeasureProgrammItemHeight(&canvas.dc, &e, 210), 8);
  FreeControlTemplateCache();
}

}  // namespace
