// The template browser's groups and names from a title folder: the subject
// "group: item" naming a folder's group, translated names without their
// first dash and blank, file names for templates without subject, no group
// for a folder of preset archives only, and the tree the editor shows.
#include "titles/dialogs/TitlePresetBrowser.h"

#include <QImage>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "TitleDialogFixture.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/IniFileReader.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/dialogs/TitleEditorDialog.h"

namespace fs = std::filesystem;

namespace {

// A template file: a RIFF "ZYLO" form holding the subject chunk "ISBJ".
std::string TemplateBytes(const std::string& subject) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string chunk = subject.empty() ? std::string() : "ISBJ" + u32(subject.size() + 1) + subject + '\0';
  if (chunk.size() % 2) chunk += '\0';
  return "RIFF" + u32(4 + chunk.size()) + "ZYLO" + chunk;
}

class TitlePresetBrowserTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    root_ = jxtest::HomeDir() / "Titles";
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", root_.c_str());
    Write("Party/balloons.tfx", TemplateBytes("Birthday: Balloons"));
    Write("Party/cake.cfx", TemplateBytes("Wedding:   Cake"));
    Write("Party/plain.tfx", TemplateBytes(""));
    Write("Party/Icons/_default_.jpg", "jpg");
    Write("Sea/sun.tfx", TemplateBytes("Sunny"));
    Write("Sea/translation.ini", "[category]\nname=Holiday\n[sun]\nname=Sun - and - Sea\n");
    Write("Sea/Icons/sun.jpg", "jpg");
    Write("Styles/one.tpt", "x");
    Write("Styles/two.tpt", "x");
  }
  void TearDown() override {
    SetTitleEditorOpenedHook(nullptr);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleDialogTest::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories((root_ / name).parent_path());
    jxtest::WriteFileText(root_ / name, bytes);
  }
  fs::path root_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(TitlePresetBrowserTest, FoldersBecomeGroupsNamedByCategoryOrSubject) {
  const std::vector<TitleTemplateGroup> groups = ScanTitleTemplates(root_.string());
  // Sorted by text; the folder of preset archives gives no group.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].text, "Birthday");  // the first subject names it, the second does not rename it
  EXPECT_EQ(groups[1].text, "Holiday");
  struct Item {
    const char* text;
    const char* file;
    const char* picture;
  };
  const Item party[] = {{"Balloons", "balloons.tfx", "_default_.jpg"},
                        {"Cake", "cake.cfx", "_default_.jpg"},
                        {"plain.tfx", "plain.tfx", "_default_.jpg"}};
  ASSERT_EQ(groups[0].items.size(), std::size(party));
  for (size_t i = 0; i < std::size(party); ++i) {
    EXPECT_EQ(groups[0].items[i].text, party[i].text) << i;
    EXPECT_EQ(fs::path(groups[0].items[i].path).filename(), party[i].file) << i;
    EXPECT_EQ(fs::path(groups[0].items[i].picture).filename(), party[i].picture) << i;
  }
  ASSERT_EQ(groups[1].items.size(), 1u);
  EXPECT_EQ(groups[1].items[0].text, "Sun and - Sea");  // the first dash and its blank go
  EXPECT_EQ(fs::path(groups[1].items[0].picture).filename(), "sun.jpg");
  EXPECT_TRUE(ScanTitleTemplates((root_ / "Styles").string()).empty());
  EXPECT_EQ(fs::path(FindFileInFolderTree(root_.string(), "sun.tfx")).parent_path().filename(), "Sea");
  EXPECT_EQ(FindFileInFolderTree(root_.string(), "none.tfx"), "");
}

TEST_F(TitlePresetBrowserTest, TheEditorShowsTheGroupsAndAClickOnAGroupTogglesIt) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  size_t groups = 0;
  UINT before = 0, after = 0;
  std::string chosen = "-";
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    ASSERT_NE(editor.m_pPresets, nullptr);
    groups = editor.m_pPresets->Groups().size();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM group = v->GetChildItem(JXTLI_ROOT);
    before = v->GetItemState(group) & JXTLIS_EXPANDED;
    editor.m_pPresets->Click(group, &chosen);
    after = v->GetItemState(group) & JXTLIS_EXPANDED;
    Click(&editor, IDOK);
  });
  OpenTitleEditor(&title, movie);
  EXPECT_EQ(groups, 2u);
  EXPECT_NE(before, after);
  EXPECT_EQ(chosen, "");
}

}  // namespace

#include <memory>

#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "model/insert/InsertServices.h"
#include "platform/mfc/WinApp.h"

namespace {

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A click in the middle of a row of the browser, as the mouse gives it.
void ClickRow(CJXTreeListBaseV1_13* v, HJXTLITEM item) {
  RECT r{};
  ASSERT_TRUE(v->GetItemRect(item, &r, 0));
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(v->GetSafeHwnd(), &at);
  JxClickAt(at);
  JxPumpMessages();
}

TEST_F(TitlePresetBrowserTest, ATemplateWithAMinimumLengthAsksOnceAndTheNextOneGivesTheLengthBack) {
  Write("Party/presetinfo.ini", "[balloons]\nminlength=10\n");
  // The program's main window runs the questions that are answered once.
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  auto profile = std::make_unique<CProgramProfile>();
  CProgramProfile* beforeProfile = SetProgramProfile(profile.get());
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "PresetMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "PresetMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  auto app = std::make_unique<CWinApp>("PresetTest");
  CWnd mainWnd;
  mainWnd.Attach(main);
  app->m_pMainWnd = &mainWnd;
  int asked = 0;
  SetCReqOpenedHook([&](CReq& req) {
    ++asked;
    HWND yes = ::GetDlgItem(req.GetSafeHwnd(), 197);
    ::PostMessage(yes, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::PostMessage(yes, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  });
  static std::vector<std::string> applied;
  applied.clear();
  const InsertServices savedInsert = GetInsertServices();
  InsertServices insert = savedInsert;
  insert.applyTitleTemplateToObject = [](PlayListEntry*, const char* path) {
    applied.push_back(fs::path(path).filename().string());
    return 1;
  };
  SetInsertServices(insert);

  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  PlayListEntry* title = NewTitle(movie, 0, 5 * 48000);
  SetText(title, "Hello");
  int32_t lengthened = 0, restored = 0;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM party = v->GetChildItem(JXTLI_ROOT);
    const HJXTLITEM sea = v->GetNextSiblingItem(party);
    ClickRow(v, party);  // opens the group
    ClickRow(v, v->GetChildItem(party));  // "Balloons", at least 10 seconds
    lengthened = editor.m_pCurrent->ple_EndZeit - editor.m_pCurrent->ple_StartZeit;
    ClickRow(v, sea);
    ClickRow(v, v->GetChildItem(sea));  // "Sun ...", no minimum
    restored = editor.m_pCurrent->ple_EndZeit - editor.m_pCurrent->ple_StartZeit;
    Click(&editor, IDOK);
  });
  OpenTitleEditor(&title, movie);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(lengthened, 10 * 48000);
  EXPECT_EQ(restored, 5 * 48000);
  EXPECT_EQ(applied, (std::vector<std::string>{"balloons.tfx", "sun.tfx"}));

  SetInsertServices(savedInsert);
  SetCReqOpenedHook(nullptr);
  app->m_pMainWnd = nullptr;
  mainWnd.Detach();
  DestroyWindow(main);
  app.reset();
  SetProgramProfile(beforeProfile);
}


TEST(TitlePresetMetrics, TheSkinGivesTheRowsTheirSizesColoursAndFont) {
  struct Case {
    const char* skin;
    int group, title, fader, top, bottom;
    COLORREF selected;
    const char* face;
    int fontHeight;
    RECT margins;
    SIZE icon;
  };
  const Case cases[] = {
      // Nothing given: the defaults.
      {"", 26, 44, 17, 25, 28, 0x92D6FF, "Arial", 14, {8, 2, 8, 2}, {48, 36}},
      {"[initialization]\njxtlc_preset_heightgroup = 30\njxtlc_preset_heighttitle = 60\n"
       "jxtlc_preset_vfaderwidth = 21\njxtlc_preset_textcolortitleselected = 10, 20, 30\n"
       "jxtlc_preset_font.name = DejaVu Sans\njxtlc_preset_font.height = 12\n"
       "jxtlc_preset_iconmargins = 4, 1, 4, 1\njxtlc_preset_iconsize = 0, 0, 64, 48\n"
       "[IDC_TTL_PRESETS]\nfaderTop = 20\nfaderBottom = 22\n",
       30, 60, 21, 20, 22, RGB(10, 20, 30), "DejaVu Sans", 12, {4, 1, 4, 1}, {64, 48}},
      // Sizes that make no sense keep their defaults; margins that leave
      // nothing of the picture are dropped.
      {"[initialization]\njxtlc_preset_heightgroup = 0\njxtlc_preset_heighttitle = -5\n"
       "jxtlc_preset_iconsize = 0, 0, 10, 4\njxtlc_preset_font.height = 9999\n"
       "[IDC_TTL_PRESETS]\nfaderTop = -1\n",
       26, 44, 17, 25, 28, 0x92D6FF, "Arial", 14, {0, 0, 0, 0}, {10, 4}},
  };
  for (const Case& c : cases) {
    CJXIniFileReader skin;
    ASSERT_TRUE(skin.LoadFromMemory(c.skin, static_cast<int>(std::strlen(c.skin)))) << c.skin;
    const TitlePresetMetrics m = ReadTitlePresetMetrics(&skin);
    EXPECT_EQ(m.groupHeight, c.group) << c.skin;
    EXPECT_EQ(m.titleHeight, c.title) << c.skin;
    EXPECT_EQ(m.faderWidth, c.fader) << c.skin;
    EXPECT_EQ(m.faderTop, c.top) << c.skin;
    EXPECT_EQ(m.faderBottom, c.bottom) << c.skin;
    EXPECT_EQ(m.selectedFill, c.selected) << c.skin;
    EXPECT_STREQ(m.font.lfFaceName, c.face) << c.skin;
    EXPECT_EQ(m.font.lfHeight, c.fontHeight) << c.skin;
    EXPECT_EQ(m.font.lfWeight, 700) << c.skin;
    EXPECT_EQ(m.iconMargins.left, c.margins.left) << c.skin;
    EXPECT_EQ(m.iconMargins.top, c.margins.top) << c.skin;
    EXPECT_EQ(m.iconSize.cx, c.icon.cx) << c.skin;
    EXPECT_EQ(m.iconSize.cy, c.icon.cy) << c.skin;
  }
  EXPECT_EQ(ReadTitlePresetMetrics(nullptr).titleHeight, 44);
  // The group bars' bitmap and parts; a part that is no rectangle keeps its default.
  const char* bars =
      "[IDC_TTL_PRESETS]\nbitmap = bars.bmp\npreset = 0, 10, 100, 36\npresetExpBorder = 5, 0, 5, 0\n"
      "presetExp = 9, 9, 3, 3\n";
  CJXIniFileReader skin;
  ASSERT_TRUE(skin.LoadFromMemory(bars, static_cast<int>(std::strlen(bars))));
  const TitlePresetMetrics m = ReadTitlePresetMetrics(&skin);
  EXPECT_EQ(m.barBitmap, "bars.bmp");
  EXPECT_EQ(m.preset.top, 10);
  EXPECT_EQ(m.preset.right, 100);
  EXPECT_EQ(m.presetBorder.left, 50);
  EXPECT_EQ(m.presetExpBorder.left, 5);
  EXPECT_EQ(m.presetExp.top, 26);
  EXPECT_EQ(m.presetExp.bottom, 52);
}

TEST_F(TitlePresetBrowserTest, TheEditorsRowsTakeTheSkinsHeightsAndTheSelectedRowItsColour) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  int groupHeight = 0, titleHeight = 0, filled = 0, filledBefore = 0;
  TitlePresetMetrics metrics;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    metrics = editor.m_pPresets->Metrics();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM party = v->GetChildItem(JXTLI_ROOT);
    v->Expand(party, 2, FALSE);
    JxPumpMessages();
    const HJXTLITEM first = v->GetChildItem(party);
    RECT g{}, t{};
    ASSERT_TRUE(v->GetItemRect(party, &g, 0));
    ASSERT_TRUE(v->GetItemRect(first, &t, 0));
    groupHeight = g.bottom - g.top;
    titleHeight = t.bottom - t.top;
    // Pixels of the selected row's fill inside the template's row.
    auto fill = [&] {
      ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
      ::UpdateWindow(v->GetSafeHwnd());
      const QImage image = JxReadWindowPixels(v->GetSafeHwnd(), true);
      int n = 0;
      for (int y = std::max<LONG>(0, t.top); y < std::min<LONG>(image.height(), t.bottom); ++y)
        for (int x = std::max<LONG>(0, t.left); x < std::min<LONG>(image.width(), t.right); ++x)
          if ((image.pixel(x, y) & 0xFFFFFF) == (QRgb(GetRValue(metrics.selectedFill)) << 16 |
                                                 GetGValue(metrics.selectedFill) << 8 |
                                                 GetBValue(metrics.selectedFill)))
            ++n;
      return n;
    };
    filledBefore = fill();
    v->SelectItem(first);
    filled = fill();
    Click(&editor, IDCANCEL);
  });
  OpenTitleEditor(&title, movie);
  // The shipped skin names the rows' sizes and colours.
  EXPECT_EQ(metrics.selectedFill, RGB(255, 214, 146));
  EXPECT_EQ(groupHeight, metrics.groupHeight);
  EXPECT_EQ(titleHeight, metrics.titleHeight);
  EXPECT_EQ(filledBefore, 0);
  EXPECT_GT(filled, 500);
}

// A group row shows the skin's bar of a closed group, and once opened the
// bar of an opened one.
TEST_F(TitlePresetBrowserTest, AGroupRowShowsTheSkinsBarOfItsState) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  TitlePresetMetrics metrics;
  QRgb closedPixel = 0, openedPixel = 0;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    metrics = editor.m_pPresets->Metrics();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM group = v->GetChildItem(JXTLI_ROOT);
    auto pixel = [&] {
      RECT r{};
      v->GetItemRect(group, &r, 0);
      ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
      ::UpdateWindow(v->GetSafeHwnd());
      const QImage image = JxReadWindowPixels(v->GetSafeHwnd(), true);
      // Inside the bar's left border, which keeps the bitmap's pixels.
      return image.pixel(r.left + 6 + 6, r.top + 4 + 13) & 0xFFFFFF;
    };
    v->Expand(group, 1, FALSE);  // closed
    closedPixel = pixel();
    v->Expand(group, 2, FALSE);  // opened
    openedPixel = pixel();
    Click(&editor, IDCANCEL);
  });
  OpenTitleEditor(&title, movie);
  ASSERT_FALSE(metrics.barBitmap.empty());
  char path[1024] = {};
  GetPathInProgramFolder(path, ("Bitmaps/jxgui.4.0/" + metrics.barBitmap).c_str(), sizeof path);
  const QImage bars(QString::fromUtf8(path));
  ASSERT_FALSE(bars.isNull()) << path;
  EXPECT_EQ(closedPixel, bars.pixel(metrics.preset.left + 6, metrics.preset.top + 13) & 0xFFFFFF);
  EXPECT_EQ(openedPixel, bars.pixel(metrics.presetExp.left + 6, metrics.presetExp.top + 13) & 0xFFFFFF);
  EXPECT_NE(closedPixel, openedPixel);
}

// A list longer than its area scrolls on the skin's fader: its arrow ends
// stand in the skin picture's pixels and its thumb carries the picture's grip.
TEST_F(TitlePresetBrowserTest, TheFaderWearsTheSkinsPicturesOfItsArrowEndsAndThumb) {
  for (int i = 0; i < 14; ++i)
    Write("Many/t" + std::to_string(i) + ".tfx", TemplateBytes("Many: Title " + std::to_string(i)));
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  TitlePresetMetrics metrics;
  QImage image;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    metrics = editor.m_pPresets->Metrics();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    for (HJXTLITEM group = v->GetChildItem(JXTLI_ROOT); group; group = v->GetNextSiblingItem(group))
      v->Expand(group, 2, FALSE);
    ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(v->GetSafeHwnd());
    image = JxReadWindowPixels(v->GetSafeHwnd(), true);
    Click(&editor, IDCANCEL);
  });
  OpenTitleEditor(&title, movie);
  ASSERT_FALSE(image.isNull());
  ASSERT_FALSE(metrics.barBitmap.empty());
  char path[1024] = {};
  GetPathInProgramFolder(path, ("Bitmaps/jxgui.4.0/" + metrics.barBitmap).c_str(), sizeof path);
  const QImage skin(QString::fromUtf8(path));
  ASSERT_FALSE(skin.isNull()) << path;
  const int left = image.width() - metrics.faderWidth, height = image.height();
  const RECT& ground = metrics.presetBkg;
  // The ends keep the picture's pixels; the thumb is stretched over its place.
  for (int x : {1, 8, 14})
    for (int y : {3, 12, 20}) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      EXPECT_EQ(image.pixel(left + x, y) & 0xFFFFFF, skin.pixel(ground.left + x, ground.top + y) & 0xFFFFFF);
      EXPECT_EQ(image.pixel(left + x, height - 1 - y) & 0xFFFFFF,
                skin.pixel(ground.left + x, ground.bottom - 1 - y) & 0xFFFFFF);
    }
  const RECT& thumb = metrics.presetVFader;
  const QRgb grip = skin.pixel((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2) & 0xFFFFFF;
  int gripRows = 0;
  for (int y = metrics.faderTop; y < height - metrics.faderBottom; ++y)
    if ((image.pixel(left + metrics.faderWidth / 2, y) & 0xFFFFFF) == grip) ++gripRows;
  EXPECT_GT(gripRows, 0) << "the thumb shows the picture's grip";
}

// The thumb keeps the skin picture's top and bottom border rows as they stand
// and stretches only the rows between them over its length, at the top of the
// list and at its end.
TEST_F(TitlePresetBrowserTest, TheFadersThumbKeepsItsEndRowsAndStretchesItsMiddle) {
  for (int i = 0; i < 14; ++i)
    Write("Many/t" + std::to_string(i) + ".tfx", TemplateBytes("Many: Title " + std::to_string(i)));
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  TitlePresetMetrics metrics;
  QImage atTop, atEnd;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    metrics = editor.m_pPresets->Metrics();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    for (HJXTLITEM group = v->GetChildItem(JXTLI_ROOT); group; group = v->GetNextSiblingItem(group))
      v->Expand(group, 2, FALSE);
    ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(v->GetSafeHwnd());
    atTop = JxReadWindowPixels(v->GetSafeHwnd(), true);
    ::SendMessage(v->GetSafeHwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(v->GetSafeHwnd());
    atEnd = JxReadWindowPixels(v->GetSafeHwnd(), true);
    Click(&editor, IDCANCEL);
  });
  OpenTitleEditor(&title, movie);
  ASSERT_FALSE(atTop.isNull());
  ASSERT_FALSE(atEnd.isNull());
  char path[1024] = {};
  GetPathInProgramFolder(path, ("Bitmaps/jxgui.4.0/" + metrics.barBitmap).c_str(), sizeof path);
  const QImage skin(QString::fromUtf8(path));
  ASSERT_FALSE(skin.isNull()) << path;
  const RECT& thumb = metrics.presetVFader;
  const int border = metrics.presetVFaderBorder.top, bottomBorder = metrics.presetVFaderBorder.bottom;
  ASSERT_GT(border, 0);
  ASSERT_GT(bottomBorder, 0);
  // The colours of a band of the skin's thumb rows.
  auto colours = [&](int from, int to) {
    std::set<QRgb> set;
    for (int y = thumb.top + from; y < thumb.top + to; ++y)
      for (int x = thumb.left; x < thumb.right; ++x) set.insert(skin.pixel(x, y) & 0xFFFFFF);
    return set;
  };
  const int pictureHeight = thumb.bottom - thumb.top;
  const std::set<QRgb> middle = colours(border, pictureHeight - bottomBorder);
  // Every pixel of a drawn row across the thumb's columns, its right edge
  // too, comes from the given band.
  auto rowFrom = [&](const QImage& image, int y, const std::set<QRgb>& band) {
    const int left = image.width() - metrics.faderWidth;
    for (int x = left + 2; x < image.width() - 2; ++x)
      if (!band.count(image.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
  };
  // At the top the thumb starts under the up arrow.
  for (int y = 0; y < border; ++y)
    EXPECT_TRUE(rowFrom(atTop, metrics.faderTop + y, colours(y, y + 1))) << "top row " << y;
  // At the end it stops over the down arrow.
  const int end = atEnd.height() - metrics.faderBottom;
  for (int y = 0; y < bottomBorder; ++y)
    EXPECT_TRUE(rowFrom(atEnd, end - bottomBorder + y,
                        colours(pictureHeight - bottomBorder + y, pictureHeight - bottomBorder + y + 1)))
        << "bottom row " << y;
  // The rows between come from the picture's middle: the thumb is longer than the picture here.
  int middleRows = 0;
  for (int y = metrics.faderTop + border; y < end; ++y) {
    if (!rowFrom(atTop, y, middle)) break;
    ++middleRows;
  }
  EXPECT_GT(middleRows, pictureHeight - border - bottomBorder);
}

}  // namespace

// An opened group's template names read as names a person can choose: their
// ink stands out from the list's ground (at least 4.5 : 1) and their lines
// stand beside the middle of the picture, not along its top edge.
TEST_F(TitlePresetBrowserTest, ATemplatesNameReadsBesideTheMiddleOfItsPicture) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  int inkTop = -1, inkBottom = -1, iconMiddle = 0;
  double contrast = 0;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    const TitlePresetMetrics metrics = editor.m_pPresets->Metrics();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM party = v->GetChildItem(JXTLI_ROOT);
    v->Expand(party, 2, FALSE);
    JxPumpMessages();
    // The second template of the group ("Cake"), clear of the group bars.
    const HJXTLITEM second = v->GetNextSiblingItem(v->GetChildItem(party));
    RECT t{};
    ASSERT_TRUE(v->GetItemRect(second, &t, 0));
    ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(v->GetSafeHwnd());
    const QImage image = JxReadWindowPixels(v->GetSafeHwnd(), true);
    const int iconWidth = metrics.iconSize.cx - metrics.iconMargins.left - metrics.iconMargins.right;
    const int iconHeight = metrics.iconSize.cy - metrics.iconMargins.top - metrics.iconMargins.bottom;
    const int iconTop = t.top + 4 + 2;
    iconMiddle = iconTop + iconHeight / 2;
    const int textLeft = t.left + 6 + 5 + iconWidth + 5;
    const QRgb ground = image.pixel(t.right - 4, t.top + 2) & 0xFFFFFF;
    auto luminance = [](QRgb c) {
      auto ch = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * ch(qRed(c)) + 0.7152 * ch(qGreen(c)) + 0.0722 * ch(qBlue(c));
    };
    for (int y = std::max<LONG>(0, t.top); y < std::min<LONG>(image.height(), t.bottom); ++y)
      for (int x = textLeft; x < std::min<LONG>(image.width(), t.right - 10); ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFF;
        if (p == ground) continue;
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
        const double a = luminance(p), b = luminance(ground);
        contrast = std::max(contrast, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
      }
    Click(&editor, IDCANCEL);
  });
  OpenTitleEditor(&title, movie);
  ASSERT_GE(inkTop, 0) << "no name drawn";
  EXPECT_NEAR((inkTop + inkBottom) / 2.0, iconMiddle, 4.0) << inkTop << ".." << inkBottom;
  EXPECT_GE(contrast, 4.5);
}

// The templates stand on the list's ground: after a group opens under the
// mouse, and after a page click on the fader, no bar or name of a row that
// stood there before shows through between them.
TEST_F(TitlePresetBrowserTest, OpeningAGroupOrScrollingLeavesNothingOfTheRowsBefore) {
  for (int i = 0; i < 8; ++i)
    Write("Many/t" + std::to_string(i) + ".tfx", TemplateBytes("Many: Title " + std::to_string(i)));
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  TitlePresetMetrics metrics;
  QRgb ground = 0;
  std::vector<std::string> stale;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    metrics = editor.m_pPresets->Metrics();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    // The strip at the right of each template's row holds nothing of its own.
    auto check = [&](const char* when) {
      const QImage image = JxReadWindowPixels(v->GetSafeHwnd(), true);
      ground = image.pixel(image.width() - metrics.faderWidth - 4, image.height() - 2) & 0xFFFFFF;
      for (HJXTLITEM h = v->GetFirstVisibleItem(); h; h = v->GetNextVisibleItem(h)) {
        if (!v->GetParentItem(h)) continue;  // a group's bar
        RECT r{};
        if (!v->GetItemRect(h, &r, 0) || r.bottom <= 0 || r.top >= image.height()) continue;
        for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(image.height(), r.bottom); ++y)
          for (int x = r.right - 8; x < r.right - 3; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != ground) {
              stale.push_back(std::string(when) + " at " + std::to_string(x) + ", " + std::to_string(y));
              return;
            }
      }
    };
    ClickRow(v, v->GetChildItem(JXTLI_ROOT));  // the first group opens over the bars below it
    check("opened");
    // Page by page to the end, in the fader's track above its down arrow.
    RECT client{};
    ::GetClientRect(v->GetSafeHwnd(), &client);
    for (int i = 0; i < 10; ++i)
      JxClickClient(v->GetSafeHwnd(), POINT{client.right - metrics.faderWidth / 2, client.bottom - metrics.faderBottom - 2});
    JxPumpMessages();
    check("scrolled");
    Click(&editor, IDCANCEL);
  });
  OpenTitleEditor(&title, movie);
  EXPECT_EQ(ground, static_cast<QRgb>(0x2A303A)) << std::hex << ground;
  EXPECT_TRUE(stale.empty()) << stale.front();
}

TEST(TitlePresetText, AColourThatDoesNotReadMovesAwayFromItsGround) {
  struct Case {
    COLORREF ink, ground;
    bool kept;
  };
  for (const Case& c : {Case{RGB(108, 116, 129), RGB(42, 48, 58), false}, Case{RGB(246, 246, 246), RGB(42, 48, 58), true},
                        Case{RGB(108, 116, 129), RGB(255, 214, 146), false}, Case{RGB(0, 0, 0), RGB(255, 214, 146), true}}) {
    const COLORREF got = ReadableTextColour(c.ink, c.ground);
    EXPECT_EQ(got == c.ink, c.kept) << std::hex << c.ink << " on " << c.ground;
    // Moved colours keep towards the side away from the ground.
    if (!c.kept) EXPECT_NE(got, c.ground);
  }
}
