// The clean-up file list as the wizard sets it up: sizes with dots, a file in
// use that no click checks, the files a kept file needs and the files in use
// drawn in their own colours, the icons of the files' kinds, and the sort
// that keeps a group together.
#include "settings/cleaning/CleanupFileList.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CleaningTree.h"
#include "explorer/thumbs/IconStrip.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "settings/cleaning/DelFile.h"
#include "settings/cleaning/harddiskcleaning.h"

namespace cleaning_test {
namespace {

TEST(CleanupSizeTest, SizesGetADotEveryThreeDigits) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {1234567890, "1.234.567.890"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(text, FormatSizeWithDots(value));
}

// A 24-bit picture, bottom-up as the format stores it, of `width` x `height`
// pixels coloured by column.
void WritePicture(const fs::path& file, int width, int height, COLORREF (*colour)(int x)) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t bits = static_cast<uint32_t>(stride * height), whole = 54 + bits;
  std::string data(whole, '\0');
  auto put16 = [&](size_t at, uint16_t v) { data[at] = char(v & 0xFF), data[at + 1] = char(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  data[0] = 'B', data[1] = 'M';
  put32(2, whole);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x);
      const size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      data[at] = char(GetBValue(c)), data[at + 1] = char(GetGValue(c)), data[at + 2] = char(GetRValue(c));
    }
  jxtest::WriteFileText(file, data);
}

// A template that places the check box gives the three boxes cut from its
// pressed and standard pictures; one that places none gives none, and the
// list keeps boxes of its own.
TEST(CleanupCheckImagesTest, ATemplatesCheckBoxesAreCutFromItsPicturesWhereItPlacesThem) {
  const fs::path skin = jxtest::ScratchDir("checkskin");
  WritePicture(skin / "pressed.bmp", 10, 4, [](int x) {
    return x >= 2 && x < 6 ? RGB(220, 30, 30) : x >= 6 ? RGB(30, 30, 220) : RGB(30, 220, 30);
  });
  WritePicture(skin / "standard.bmp", 10, 4, [](int x) { return x >= 2 && x < 6 ? RGB(200, 200, 200) : RGB(30, 220, 30); });
  jxtest::WriteFileText(skin / "boxes.ini",
                        "[general]\ndibStandard = standard.bmp\ndibPressed = pressed.bmp\n"
                        "[Placed]\nplacementCheckbox = 2, 0, 6, 4\nplacementCheckboxIndeterminate = 6, 0, 10, 4\n"
                        "[Bare]\ntextColor = 1, 2, 3\n");
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry((skin.string() + "/").c_str(), "boxes.ini");
  ASSERT_NE(nullptr, entry);
  SIZE size{};
  EXPECT_EQ(nullptr, MakeTemplateCheckImages(entry, "Bare", &size));
  HBITMAP boxes = MakeTemplateCheckImages(entry, "Placed", &size);
  ASSERT_NE(nullptr, boxes);
  EXPECT_EQ(4, size.cx);
  EXPECT_EQ(4, size.cy);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, boxes);
  // Checked, unchecked, undetermined.
  const COLORREF want[3] = {RGB(220, 30, 30), RGB(200, 200, 200), RGB(30, 30, 220)};
  for (int box = 0; box < 3; ++box)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(want[box], ::GetPixel(dc, box * 4 + x, y)) << box << " " << x << "," << y;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(boxes);
}

class CleanupFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = jxtest::ScratchDir("list");
    wizard = new CHardDiskCleaningDlg(HardDiskCleaningDescription(), nullptr);
    ASSERT_TRUE(wizard->Create(5299, nullptr));
    wizard->ShowWindow(SW_SHOW);
    wizard->SetActivePage(kHDCPageFiles);
    JxPumpMessages();
    ASSERT_NE(nullptr, wizard->FileList());
  }
  void TearDown() override {
    if (wizard->GetSafeHwnd()) wizard->DestroyWindow();
    delete wizard;
  }
  CHDCleaningJXTLCItem* Add(IDelFile* record) {
    auto* line = new CHDCleaningJXTLCItem(record);
    EXPECT_TRUE(wizard->FileList()->AddItem(line));
    return line;
  }
  // The colours of the text drawn on the line's row.
  std::set<COLORREF> RowColours(CJX_JXTLCViewItem* line) {
    CJX_JXTLCView* view = wizard->FileList()->GetView();
    ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(view->GetControlWindow(), true);
    RECT r{};
    EXPECT_TRUE(view->GetItemRect(line, &r));
    std::set<COLORREF> colours;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left + 20; x < r.left + 200 && x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        colours.insert(RGB(qRed(p), qGreen(p), qBlue(p)));
      }
    return colours;
  }
  fs::path folder;
  CHardDiskCleaningDlg* wizard = nullptr;
};

TEST_F(CleanupFileListTest, KeptAndInUseFilesAreDrawnApartAndAFileInUseCannotBeChecked) {
  WriteBytes(folder / "plain.avi", 1000);
  WriteBytes(folder / "needed.avi", 10);
  CDelFile plain((folder / "plain.avi").string().c_str(), 0);
  CDelFile needed((folder / "needed.avi").string().c_str(), 0);
  CDelFile kept((folder / "Kept.LRF").string().c_str(), 0);
  kept.SetFlags(kDelFileHeldBack);
  needed.AddParent(&kept);
  CDelFile gone((folder / "gone.avi").string().c_str(), 0);  // cannot be opened: in use
  ASSERT_TRUE(gone.GetFlags() & kDelFileInUse);
  CHDCleaningJXTLCItem* plainLine = Add(&plain);
  CHDCleaningJXTLCItem* neededLine = Add(&needed);
  CHDCleaningJXTLCItem* goneLine = Add(&gone);
  char size[32] = {};
  ASSERT_TRUE(plainLine->GetColumnText(kCleanupColumnSize, size, sizeof size));
  EXPECT_STREQ("1.000", size);
  ASSERT_TRUE(goneLine->GetColumnText(kCleanupColumnSize, size, sizeof size));
  EXPECT_STREQ("0", size);
  // The two looks of the skin's special cases.
  EXPECT_TRUE(RowColours(neededLine).count(RGB(240, 180, 60)));
  EXPECT_FALSE(RowColours(plainLine).count(RGB(240, 180, 60)));
  EXPECT_TRUE(RowColours(goneLine).count(RGB(130, 132, 140)));
  EXPECT_FALSE(RowColours(plainLine).count(RGB(130, 132, 140)));
  // A click on each box: the file in use stays unchecked.
  CJX_JXTLCView* view = wizard->FileList()->GetView();
  for (CJX_JXTLCViewItem* line : {static_cast<CJX_JXTLCViewItem*>(plainLine), static_cast<CJX_JXTLCViewItem*>(goneLine)}) {
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(line, &r));
    const int y = (r.top + r.bottom) / 2;
    int x = r.left;
    while (x < r.left + 60 && !view->IsPointOnCheckImage(line, x, y)) ++x;
    JxClickClient(view->GetControlWindow(), POINT{x + 2, y});
    JxPumpMessages();
  }
  EXPECT_TRUE(view->IsItemChecked(plainLine));
  EXPECT_FALSE(view->IsItemChecked(goneLine));
}

// The line of a file a kept file needs is written in the font of its special
// case, the others in the list's own: a case font twice as high and bold
// writes taller letters.
TEST_F(CleanupFileListTest, AFileAKeptFileNeedsIsWrittenInItsCasesFont) {
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  WriteBytes(folder / "a" / "needed.avi", 10);
  WriteBytes(folder / "b" / "plainz.avi", 10);
  CDelFile needed((folder / "a" / "needed.avi").string().c_str(), 0);
  CDelFile plain((folder / "b" / "plainz.avi").string().c_str(), 0);
  CDelFile kept((folder / "Kept.LRF").string().c_str(), 0);
  kept.SetFlags(kDelFileHeldBack);
  needed.AddParent(&kept);
  CHDCleaningJXTLCListBox* list = wizard->FileList();
  CHDCleaningJXTLCListBox::_tTextFormat big;
  ASSERT_TRUE(list->GetItemTextFormat(&big, nullptr));
  big.font.lfHeight = big.font.lfHeight < 0 ? 2 * big.font.lfHeight : -28;
  big.font.lfWeight = 700;
  big.font.lfItalic = 0;
  list->SetTextFormat(big, 0);
  CHDCleaningJXTLCItem* neededLine = Add(&needed);
  CHDCleaningJXTLCItem* plainLine = Add(&plain);
  CJX_JXTLCView* view = list->GetView();
  ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(view->GetControlWindow(), true);
  // The rows the line's text ink covers: the paths are cut to the column's
  // width either way, the case's letters are taller.
  auto inkRows = [&](CJX_JXTLCViewItem* line, COLORREF ink) {
    RECT r{};
    EXPECT_TRUE(view->GetItemRect(line, &r));
    int rows = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      bool any = false;
      for (int x = r.left; x < image.width() && !any; ++x) {
        const QRgb p = image.pixel(x, y);
        any = RGB(qRed(p), qGreen(p), qBlue(p)) == ink;
      }
      rows += any;
    }
    return rows;
  };
  CHDCleaningJXTLCListBox::_tTextFormat own;
  ASSERT_TRUE(list->GetItemTextFormat(&own, nullptr));
  const int plainRows = inkRows(plainLine, own.color);
  ASSERT_GT(plainRows, 5);
  EXPECT_GE(inkRows(neededLine, big.color), plainRows + 3);
  // The list's own font is back for the lines drawn after it.
  EXPECT_EQ(nullptr, view->GetItemFont());
}

// A box ticked on one of several chosen lines ticks every chosen line that
// may be ticked: a file in use among them stays unticked, a line not chosen
// stays as it was.
TEST_F(CleanupFileListTest, ABoxTickedInAChoiceTicksEveryChosenLineButOneInUse) {
  WriteBytes(folder / "a.avi", 100);
  WriteBytes(folder / "b.avi", 100);
  WriteBytes(folder / "c.avi", 100);
  CDelFile a((folder / "a.avi").string().c_str(), 0);
  CDelFile b((folder / "b.avi").string().c_str(), 0);
  CDelFile c((folder / "c.avi").string().c_str(), 0);
  CDelFile gone((folder / "gone.avi").string().c_str(), 0);
  ASSERT_TRUE(gone.GetFlags() & kDelFileInUse);
  CHDCleaningJXTLCItem* aLine = Add(&a);
  CHDCleaningJXTLCItem* bLine = Add(&b);
  CHDCleaningJXTLCItem* goneLine = Add(&gone);
  CHDCleaningJXTLCItem* cLine = Add(&c);
  CHDCleaningJXTLCListBox* list = wizard->FileList();
  CJX_JXTLCView* view = list->GetView();
  list->SelectItemEx(aLine, true, false);
  list->SelectItemEx(bLine, true, true);
  list->SelectItemEx(goneLine, true, true);
  JxPumpMessages();
  ASSERT_TRUE(view->IsItemSelected(bLine));
  RECT r{};
  ASSERT_TRUE(view->GetItemRect(aLine, &r));
  const int y = (r.top + r.bottom) / 2;
  int x = r.left;
  while (x < r.left + 60 && !view->IsPointOnCheckImage(aLine, x, y)) ++x;
  JxClickClient(view->GetControlWindow(), POINT{x + 2, y});
  JxPumpMessages();
  EXPECT_TRUE(view->IsItemChecked(aLine));
  EXPECT_TRUE(view->IsItemChecked(bLine));
  EXPECT_FALSE(view->IsItemChecked(goneLine));
  EXPECT_FALSE(view->IsItemChecked(cLine)) << "not chosen";
}

// The pointer over a path too long for its column brings the whole path up
// in a tip over the line; over a path that fits nothing shows.
TEST_F(CleanupFileListTest, APathThatDoesNotFitShowsWholeInATip) {
  const fs::path deep = folder / std::string(60, 'd') / std::string(60, 'e') / "a rather long file name.avi";
  WriteBytes(deep, 10);
  WriteBytes(folder / "s.avi", 10);
  CDelFile longer(deep.string().c_str(), 0);
  CDelFile shorter((folder / "s.avi").string().c_str(), 0);
  CHDCleaningJXTLCItem* shortLine = Add(&shorter);
  CHDCleaningJXTLCItem* longLine = Add(&longer);
  JxPumpMessages();
  CJX_JXTLCView* view = wizard->FileList()->GetView();
  CJXPirv_ToolTip* tip = wizard->ToolTip();
  ASSERT_NE(nullptr, tip);
  auto hover = [&](CJX_JXTLCViewItem* line) {
    RECT r{};
    EXPECT_TRUE(view->GetItemRect(line, &r));
    POINT at{r.left + 120, (r.top + r.bottom) / 2};
    ::ClientToScreen(view->GetControlWindow(), &at);
    JxMoveMouse(at);
    JxPumpMessages();
  };
  auto tipText = [&] {
    char text[1024] = {};
    ::GetWindowText(tip->GetSafeHwnd(), text, sizeof text);
    // The tip breaks a long text at a blank to fit its width.
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return shown;
  };
  hover(shortLine);
  EXPECT_FALSE(::IsWindowVisible(tip->GetSafeHwnd())) << tipText();
  hover(longLine);
  EXPECT_TRUE(::IsWindowVisible(tip->GetSafeHwnd()));
  EXPECT_EQ(longer.GetPath(), tipText());
}

// An offered file of a kind the program knows shows that kind's icon before
// its path; a file of a kind it does not know shows none, and its path keeps
// the icon's place free so that every path begins in one column.
TEST_F(CleanupFileListTest, AnOfferedFileShowsTheIconOfItsKind) {
  WriteBytes(folder / "clip.avi", 10);
  WriteBytes(folder / "clip.PRV", 10);
  CDelFile known((folder / "clip.avi").string().c_str(), 0);
  CDelFile unknown((folder / "clip.PRV").string().c_str(), 0);
  const int icon = GetFileIconIndex(known.GetPath().c_str());
  ASSERT_GT(icon, 0);
  EXPECT_EQ(-1, GetFileIconIndex(unknown.GetPath().c_str()));
  const COLORREF band = ExplorerIconColour(icon);
  ASSERT_NE(CLR_INVALID, band);
  wizard->OnFileOffered(nullptr, &known);
  wizard->OnFileOffered(nullptr, &unknown);
  JxPumpMessages();
  CJX_JXTLCView* view = wizard->FileList()->GetView();
  std::map<std::string, CJX_JXTLCViewItem*> lines;
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) lines[i->GetText()] = i;
  ASSERT_EQ(2u, lines.size());
  EXPECT_TRUE(RowColours(lines[known.GetPath()]).count(band));
  EXPECT_FALSE(RowColours(lines[unknown.GetPath()]).count(band));
  // Both paths begin after the icon's place.
  EXPECT_GE(lines[known.GetPath()]->m_nTextX, lines[known.GetPath()]->m_nPictureX + kCleanupIconSize);
  EXPECT_EQ(lines[known.GetPath()]->m_nTextX, lines[unknown.GetPath()]->m_nTextX);
  // What the list draws: the first ink of each path's name stands in the same column.
  auto firstInk = [&](CJX_JXTLCViewItem* line) {
    CJX_JXTLCView* view = wizard->FileList()->GetView();
    ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(view->GetControlWindow(), true);
    RECT r{};
    EXPECT_TRUE(view->GetItemRect(line, &r));
    const QRgb ground = image.pixel(r.right - 2 < image.width() ? r.right - 2 : image.width() - 1, r.top + 1);
    for (int x = line->m_nTextX; x < image.width(); ++x)
      for (int y = r.top + 1; y < r.bottom - 1; ++y)
        if (image.pixel(x, y) != ground) return x;
    return -1;
  };
  const int knownInk = firstInk(lines[known.GetPath()]), unknownInk = firstInk(lines[unknown.GetPath()]);
  ASSERT_GT(knownInk, 0);
  EXPECT_NEAR(knownInk, unknownInk, 1);
}

TEST_F(CleanupFileListTest, SortingByGroupKeepsWhatWasFoundTogether) {
  CDelFileBase a("/m/b-movie.LRF", 0), b("/m/a-media.avi", 0), c("/m/0-other.avi", 0);
  a.SetGroup(1);
  b.SetGroup(1);
  c.SetGroup(2);
  Add(&c);
  Add(&a);
  Add(&b);
  wizard->FileList()->SortByGroup();
  std::vector<std::string> order;
  CJX_JXTLCView* view = wizard->FileList()->GetView();
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) order.push_back(i->GetText());
  EXPECT_EQ((std::vector<std::string>{"/m/a-media.avi", "/m/b-movie.LRF", "/m/0-other.avi"}), order);
}

// The chosen line shows every column as the others do: its long path stays
// in the name column, shortened in its middle, and its size stands in the
// size column at the right, in the selection's text colour.
TEST_F(CleanupFileListTest, TheChosenLineShowsItsSizeAndItsPathStaysInItsColumn) {
  const fs::path deep = folder / std::string(40, 'd') / std::string(40, 'e') / "a rather long file name.avi";
  WriteBytes(deep, 1234567);
  WriteBytes(folder / "other.avi", 48000);
  CDelFile chosen(deep.string().c_str(), 0);
  CDelFile other((folder / "other.avi").string().c_str(), 0);
  CHDCleaningJXTLCItem* chosenLine = Add(&chosen);
  CHDCleaningJXTLCItem* otherLine = Add(&other);
  CJX_JXTLCView* view = wizard->FileList()->GetView();
  JxPumpMessages();
  RECT r{};
  ASSERT_TRUE(view->GetItemRect(chosenLine, &r));
  // A click on the path chooses the line and makes it the focus line.
  JxClickClient(view->GetControlWindow(), POINT{r.left + 120, (r.top + r.bottom) / 2});
  JxPumpMessages();
  ASSERT_TRUE(view->IsItemSelected(chosenLine));
  ASSERT_EQ(chosenLine, view->GetFocusItem());
  ASSERT_TRUE(view->IsActive());
  HWND header = view->GetControl()->GetHeader()->GetSafeHwnd();
  RECT name{}, size{};
  ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&name)));
  ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&size)));
  POINT origin{0, 0};
  ::MapWindowPoints(header, view->GetControlWindow(), &origin, 1);
  ::OffsetRect(&name, origin.x, 0);
  ::OffsetRect(&size, origin.x, 0);
  ASSERT_EQ(100, size.right - size.left);
  ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(view->GetControlWindow(), true);
  const COLORREF fill = view->GetColor(JXTLCV_COL_SELBKG) & 0xFFFFFF;
  const COLORREF ink = view->GetColor(JXTLCV_COL_SELTEXT) & 0xFFFFFF;
  ASSERT_NE(fill, ink);
  // Pixels of a colour in the columns [from, to) of the line's text band.
  auto count = [&](CJX_JXTLCViewItem* line, int from, int to, auto match) {
    RECT row{};
    EXPECT_TRUE(view->GetItemRect(line, &row));
    int n = 0;
    for (int y = row.top + 2; y < row.bottom - 2; ++y)
      for (int x = std::max(0, from); x < to && x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += match(RGB(qRed(p), qGreen(p), qBlue(p)));
      }
    return n;
  };
  auto is = [](COLORREF c) { return [c](COLORREF p) { return p == c; }; };
  auto isNot = [](COLORREF c) { return [c](COLORREF p) { return p != c; }; };
  // The path in the name column, ending before the column's edge.
  EXPECT_GT(count(chosenLine, name.left, name.right - 3, is(ink)), 20);
  // Its size, right-aligned in the size column ("1.234.567"): ink at the
  // column's right, the selection's ground at its left, where the path ran.
  EXPECT_GT(count(chosenLine, size.right - 40, size.right, is(ink)), 10);
  EXPECT_EQ(0, count(chosenLine, size.left, size.left + 30, isNot(fill)));
  // The other line as before: its size in its column.
  CHDCleaningJXTLCListBox::_tTextFormat own;
  ASSERT_TRUE(wizard->FileList()->GetItemTextFormat(&own, nullptr));
  EXPECT_GT(count(otherLine, size.right - 40, size.right, is(own.color)), 5);
}

}  // namespace
}  // namespace cleaning_test
