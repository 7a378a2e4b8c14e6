// The decoration page's content from folders the test writes: tabs by
// folder key (a missing key shifts no button), translated names and minimum
// lengths, "decoration.ini" items by their tab, file names from content
// files kept below their folder, and the too-short rule.
#include <filesystem>
#include <map>

#include "EasyFxFixture.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CReq.h"
#include "model/objects/EffectTable.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/easyfx/EasyFxTemplates.h"
#include "titles/ttl/TitleTemplates.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "titles/easyfx/EasyFxFunContent.h"

namespace fs = std::filesystem;

namespace {

EasyFxContentSkin SkinOf(const std::map<std::string, std::string>& values) {
  return [values](const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
}

class EasyFxFunContentTest : public EasyFxTest {
 protected:
  void SetUp() override {
    EasyFxTest::SetUp();
    root_ = jxtest::ScratchDir("easyfx-content");
    for (const char* folder : {"Content/Frames", "Content/Party", "Content/Snow"}) fs::create_directories(root_ / folder);
    jxtest::WriteFileText(root_ / "Content/translation.ini", "[Frames]\nname=Picture frames\n[Snow]\nname=Winter\n");
    jxtest::WriteFileText(root_ / "Content/Frames/gold.cfx", "template");
    jxtest::WriteFileText(root_ / "Content/Frames/notes.txt", "not content");
    jxtest::WriteFileText(root_ / "Content/Frames/translation.ini",
                          "[gold]\nname=Golden frame\nmin_length=5\nmin_length_dec=1500\n");
    jxtest::WriteFileText(root_ / "Content/Party/balloons.TFX", "template");
    jxtest::WriteFileText(root_ / "Content/Snow/flakes.cfx", "template");
  }
  fs::path root_;
};

TEST_F(EasyFxFunContentTest, AMissingFolderKeyShiftsNoTabButton) {
  const EasyFxFunContent content =
      LoadFunContent(SkinOf({{"fun_content_dir_1", "Content/Frames"},
                             {"fun_content_dir_2", "Content/Party"},
                             {"fun_content_dir_4", "Content/Snow"}}),
                     root_.string());
  ASSERT_EQ(content.tabs.size(), 3u);
  EXPECT_EQ(content.buttonTab[0], 0);
  EXPECT_EQ(content.buttonTab[1], 1);
  EXPECT_EQ(content.buttonTab[2], -1);
  EXPECT_EQ(content.buttonTab[3], 2) << "button 4 selects the tab of folder 4";
  EXPECT_EQ(content.captions[0], "Picture frames");
  EXPECT_EQ(content.captions[1], "Party");
  EXPECT_EQ(content.captions[3], "Winter");
  ASSERT_EQ(content.tabs[0].size(), 1u) << "no online catalogue item while the online services offer none";
  const EasyFxFunContentItem& gold = content.tabs[0][0];
  EXPECT_EQ(gold.name, "Golden frame");
  EXPECT_EQ(gold.minObjectSeconds, 5);
  EXPECT_EQ(gold.minContentMs, 1500);
  EXPECT_EQ(content.tabs[1][0].name, "balloons");
  EXPECT_EQ(content.tabs[1][0].minObjectSeconds, -1);
  EXPECT_EQ(content.tabs[1][0].minContentMs, 500);
  EXPECT_EQ(GetFunContentThumb(content, 0, gold), (root_ / "Content/Frames/icons/gold.jpg").string());
}

TEST_F(EasyFxFunContentTest, TheEditorsTabButtonsFollowTheirFolders) {
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  editor->m_fun = LoadFunContent(SkinOf({{"fun_content_dir_1", "Content/Frames"},
                                         {"fun_content_dir_2", "Content/Party"},
                                         {"fun_content_dir_4", "Content/Snow"}}),
                                 root_.string());
  editor->UpdateControls();  // the new tabs' buttons as the page shows them
  Click(editor, 4587);  // the fourth tab button
  EXPECT_EQ(editor->m_nFunTab, 2);
  EXPECT_TRUE(Checked(editor, 4587));
  EXPECT_EQ(TextOf(editor, 4600), "flakes");
  EXPECT_FALSE(Enabled(editor, 4601));
  Click(editor, 4586);  // the third has no folder: its page is empty
  EXPECT_TRUE(Checked(editor, 4586));
  EXPECT_FALSE(Checked(editor, 4587));
  EXPECT_EQ(TextOf(editor, 4600), "");
  EXPECT_FALSE(Enabled(editor, 4600));
  Click(editor, 4584);
  EXPECT_EQ(TextOf(editor, 4600), "Golden frame");
}

// Every tab button is enabled, those a folder stands behind with the
// folder's name; pressing one without a folder shows an empty page (no item,
// nothing to scroll) with that button checked, also after a visit to
// another page.
TEST_F(EasyFxFunContentTest, EveryTabButtonIsEnabledAndOneWithoutAFolderShowsAnEmptyPage) {
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  editor->m_contentSkin = SkinOf({{"fun_content_dir_1", "Content/Frames"},
                                  {"fun_content_dir_2", "Content/Party"},
                                  {"fun_content_dir_4", "Content/Snow"}});
  editor->m_contentRoot = root_.string();
  editor->ReloadFunContent();
  editor->UpdateControls();
  struct Case {
    int id;
    const char* name;  // nullptr: no folder behind it
  };
  const Case cases[] = {{4584, "Picture frames"}, {4585, "Party"}, {4586, nullptr}, {4587, "Winter"},
                        {4596, nullptr},          {4597, nullptr}, {4598, nullptr}, {4599, nullptr}};
  auto expectTabs = [&](const char* when) {
    for (const Case& c : cases) {
      HWND tab = ::GetDlgItem(editor->GetSafeHwnd(), c.id);
      ASSERT_NE(tab, nullptr) << c.id;
      EXPECT_TRUE(::IsWindowVisible(tab)) << c.id << " " << when;
      EXPECT_TRUE(Enabled(editor, c.id)) << c.id << " " << when;
      if (c.name) EXPECT_EQ(TextOf(editor, c.id), c.name) << when;
    }
  };
  auto expectEmptyPage = [&](int checkedTab, const char* when) {
    for (const Case& c : cases) EXPECT_EQ(Checked(editor, c.id), c.id == checkedTab) << c.id << " " << when;
    for (int id = 4600; id <= 4611; ++id) {
      EXPECT_FALSE(Enabled(editor, id)) << id << " " << when;
      EXPECT_EQ(TextOf(editor, id), "") << id << " " << when;
    }
    EXPECT_FALSE(Enabled(editor, 4589)) << when;
    EXPECT_FALSE(Enabled(editor, 4590)) << when;
  };
  expectTabs("first shown");
  ASSERT_TRUE(Checked(editor, 4584));
  ASSERT_EQ(TextOf(editor, 4600), "Golden frame");
  Click(editor, 4586);
  expectEmptyPage(4586, "the third tab pressed");
  Click(editor, 4446);  // the Fades page
  Click(editor, 5681);  // back to the decorations
  expectTabs("shown again");
  expectEmptyPage(4586, "shown again");
  Click(editor, 4599);
  expectEmptyPage(4599, "the eighth tab pressed");
  Click(editor, 4587);
  EXPECT_TRUE(Checked(editor, 4587));
  EXPECT_FALSE(Checked(editor, 4599));
  EXPECT_EQ(TextOf(editor, 4600), "flakes");
  // A folder that comes behind the pressed button (the catalogue filled
  // it) fills its page.
  Click(editor, 4596);
  fs::create_directories(root_ / "Content/Extra");
  jxtest::WriteFileText(root_ / "Content/Extra/rain.cfx", "template");
  editor->m_contentSkin = SkinOf({{"fun_content_dir_1", "Content/Frames"},
                                  {"fun_content_dir_2", "Content/Party"},
                                  {"fun_content_dir_4", "Content/Snow"},
                                  {"fun_content_dir_5", "Content/Extra"}});
  editor->ReloadFunContent();
  editor->UpdateControls();
  EXPECT_TRUE(Checked(editor, 4596));
  EXPECT_EQ(TextOf(editor, 4596), "Extra");
  EXPECT_EQ(TextOf(editor, 4600), "rain");
}

TEST_F(EasyFxFunContentTest, DecorationListsFillTheirTabsAndStayInsideTheirFolder) {
  fs::create_directories(root_ / "Deco/sub");
  jxtest::WriteFileText(root_ / "Deco/sub/star.cfx", "template");
  jxtest::WriteFileText(root_ / "Deco/heart.cfx", "template");
  jxtest::WriteFileText(root_ / "secret.cfx", "outside");
  jxtest::WriteFileText(root_ / "Deco/decoration.ini",
                        "[none]\npath=heart.cfx\n"
                        "[zero]\npath=sub/star.cfx\ndecorate_section=0\n"
                        "[first]\npath=heart.cfx\ndecorate_section=1\n"
                        "[third]\npath=heart.cfx\ndecorate_section=3\n"
                        "[climb]\npath=../secret.cfx\n"
                        "[absolute]\npath=" + (root_ / "secret.cfx").string() + "\n"
                        "[missing]\npath=gone.cfx\n");
  const EasyFxFunContent content = LoadFunContent(
      SkinOf({{"fun_content_dir_1", "Content/Frames"}, {"fun_content_dir_2", "Content/Party"},
              {"fun_content_add", " Deco , ../outside "}}),
      root_.string());
  ASSERT_EQ(content.tabs.size(), 2u);
  ASSERT_EQ(content.tabs[0].size(), 2u);
  EXPECT_EQ(content.tabs[0][1].file, (root_ / "Deco/heart.cfx").string());
  ASSERT_EQ(content.tabs[1].size(), 3u) << "without or with an invalid section: the second tab";
  EXPECT_EQ(content.tabs[1][1].file, (root_ / "Deco/heart.cfx").string());
  EXPECT_EQ(content.tabs[1][2].file, (root_ / "Deco/sub/star.cfx").string());
  EXPECT_EQ(content.tabs[1][2].fromDecorationList, 1);
  EXPECT_EQ(GetFunContentThumb(content, 1, content.tabs[1][2]), (root_ / "Content/Party/icons/star.jpg").string());
  EXPECT_EQ(ContentPathBelow("/c", "a/../../b"), "");
  EXPECT_EQ(ContentPathBelow("/c", "/etc/passwd"), "");
  EXPECT_EQ(ContentPathBelow("/c", "C:\\x.cfx"), "");
  EXPECT_EQ(ContentPathBelow("/c", "a\\b.cfx"), "/c/a/b.cfx");
}

TEST_F(EasyFxFunContentTest, AnItemsMinimumLengthAsksOnAShorterObjectOnly) {
  // The program's profile keeps the question's silenced answer; the
  // question is answered "No" (its second button, 399).
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  CProgramProfile profile;
  CProgramProfile* const savedProfile = SetProgramProfile(&profile);
  std::vector<std::string> shown;
  const CReqOpenedHook savedHook = SetCReqOpenedHook([&shown](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    shown.emplace_back(text);
    HWND item = GetDlgItem(req.GetSafeHwnd(), 399);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  });
  ProjektInfo* maker = NewMovie(1);
  maker->pi_Periods = kRate;
  PlayListEntry* framed = AddVideo(Track(maker, 0), 0, Samples(1.0), media_);
  SetEffectSliderValue(framed, RFX_CONTRAST, 70);
  const std::string file = (root_ / "long.cfx").string();
  ASSERT_TRUE(WriteObjectsAsTemplate(maker, {framed}, file.c_str(), true));
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  EasyFxFunContentItem item;
  item.name = "Long";
  item.file = file;
  item.minObjectSeconds = 5;
  editor->m_fun.tabs = {{item}};
  editor->m_nFunTab = 0;
  struct Case {
    double seconds;
    bool asked, applied;
  };
  for (const Case& c : {Case{4.9, true, false}, Case{5.0, false, true}}) {
    shown.clear();
    video_->ple_EndZeit = Samples(c.seconds);
    editor->UpdateControls();
    Click(editor, 4600);
    EXPECT_EQ(shown.size(), c.asked ? 1u : 0u) << c.seconds;
    if (!shown.empty()) EXPECT_NE(shown[0].find("too short"), std::string::npos);
    EXPECT_EQ(HasDecoration(video_), c.applied) << c.seconds;
    EXPECT_EQ(editor->m_currentFun.name, "Long");
  }
  SetCReqOpenedHook(savedHook);
  SetProgramProfile(savedProfile);
}

TEST(EasyFxFunContentLength, AMinimumLengthAsksOnlyForShorterObjects) {
  EasyFxFunContentItem item;
  item.minObjectSeconds = 5;
  EXPECT_TRUE(IsObjectTooShortFor(item, 4.9 * 48000, 48000));
  EXPECT_FALSE(IsObjectTooShortFor(item, 5 * 48000, 48000));
  EXPECT_TRUE(IsObjectTooShortFor(item, 4 * 44100, 0));
  item.minObjectSeconds = -1;
  EXPECT_FALSE(IsObjectTooShortFor(item, 1, 48000));
}

}  // namespace

namespace {

TEST_F(EasyFxFunContentTest, MovingTheDurationOfAFunTitleTrimsItsGroupWithOneUndoStep) {
  // A fun title over the object: a title and a picture of one group.
  PlayListEntry* title = NewTitle(movie_, 0, Samples(3.0));
  SampleInfo* over = Track(movie_, 1);
  // (Without a media project: the flat test media have no track list to trim.)
  PlayListEntry* picture = AddVideo(over, 0, Samples(3.0), nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
  std::snprintf(picture->ple_Name, sizeof picture->ple_Name, "%s", "star POS");
  title->ple_GroupId = picture->ple_GroupId = 9;
  EXPECT_TRUE(HasFunTitle(movie_, video_));
  EXPECT_EQ(FindFunTitlePosObject(CollectFunTitleGroup(movie_, video_)), picture);
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Enabled(editor, 4507));
  EXPECT_TRUE(Enabled(editor, 4588));
  ASSERT_EQ(editor->m_funDuration.GetHandleCount(), 2);
  EXPECT_DOUBLE_EQ(editor->m_funDuration.GetHandlePos(0), 0.0);
  EXPECT_DOUBLE_EQ(editor->m_funDuration.GetHandlePos(1), 1.0);
  const int32_t steps = movie_->pi_UndoProjekts;
  editor->m_funDuration.SetHandlePos(0, 1.0 / 3, TRUE);
  TSelectNotify n;
  n.hwndFrom = editor->m_funDuration.m_hWnd;
  n.nEvent = SELECT_NOTIFY_DRAG_END;
  editor->SendMessage(WM_SKIN_SELECTNOTIFY, reinterpret_cast<WPARAM>(editor->m_funDuration.m_hWnd),
                      reinterpret_cast<LPARAM>(&n));
  EXPECT_EQ(title->ple_StartZeit, Samples(1.0));
  EXPECT_EQ(picture->ple_StartZeit, Samples(1.0));
  EXPECT_EQ(title->ple_EndZeit, Samples(3.0));
  EXPECT_EQ(movie_->pi_UndoProjekts, steps + 1);
  // "Reset" takes the fun title away.
  Click(editor, 4588);
  EXPECT_FALSE(HasFunTitle(movie_, video_));
  EXPECT_FALSE(Enabled(editor, 4588));
}

// The length bar of the decoration page is wider than the other pages' bars:
// with the fun title over the whole object its fill runs from the left
// handle to the right one, and nothing of the artwork beside the bar's strips
// (a second handle) shows at its right end.
TEST_F(EasyFxFunContentTest, TheLengthBarFillsFromHandleToHandleWithOneHandleAtEachEnd) {
  PlayListEntry* title = NewTitle(movie_, 0, Samples(3.0));
  PlayListEntry* picture = AddVideo(Track(movie_, 1), 0, Samples(3.0), nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
  std::snprintf(picture->ple_Name, sizeof picture->ple_Name, "%s", "star POS");
  title->ple_GroupId = picture->ple_GroupId = 9;
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->m_funDuration.GetHandleCount(), 2);
  ASSERT_DOUBLE_EQ(editor->m_funDuration.GetHandlePos(1), 1.0);
  const HWND bar = editor->m_funDuration.m_hWnd;
  ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(bar, true);
  ASSERT_GE(image.width(), 300);
  // The skin places the slide 10 pixels inside each end and the fill 8 below
  // its top, above the text the bar writes into it; the handles are 11 wide.
  const int slideLeft = 10, slideRight = image.width() - 10, y = 9;
  auto orange = [](QRgb p) { return qRed(p) > 120 && qRed(p) > qGreen(p) + 40 && qGreen(p) > qBlue(p); };
  int unfilled = 0, firstUnfilled = -1;
  for (int x = slideLeft + 7; x < slideRight - 7; ++x)
    if (!orange(image.pixel(x, y)) && ++unfilled == 1) firstUnfilled = x;
  EXPECT_EQ(unfilled, 0) << "the fill is missing from x=" << firstUnfilled << " of " << image.width();
  // Beyond the right handle lies the bar's own background: no handle face, no fill.
  for (int x = slideRight + 7; x < image.width(); ++x)
    EXPECT_FALSE(orange(image.pixel(x, y))) << "at x=" << x;
}

// With the online content library there, every tab ends with the catalogue's
// item and its picture; choosing it opens the catalogue at decorations and
// fun titles, forgets the content chosen before and reads the folders again,
// so that what was downloaded shows.
TEST_F(EasyFxFunContentTest, TheCatalogueItemEndsEveryTabAndReadsTheContentAgain) {
  static std::vector<int32_t> opened;
  static fs::path downloads;
  opened.clear();
  downloads = root_ / "Content/Frames";
  const EasyFxCatalogueServices saved = EasyFxCatalogueServiceSlot().Update([](EasyFxCatalogueServices& s) {
    s.openCatalogue = [](int32_t category) {
      opened.push_back(category);
      jxtest::WriteFileText(downloads / "silver.cfx", "template");
    };
  });
  const EasyFxContentSkin skin = SkinOf({{"fun_content_dir_1", "Content/Frames"},
                                         {"fun_content_dir_2", "Content/Party"},
                                         {"fun_content.qdl_icon", "Skin/catalogue.jpg"}});
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  editor->m_contentSkin = skin;
  editor->m_contentRoot = root_.string();
  editor->ReloadFunContent();
  editor->UpdateControls();
  ASSERT_EQ(editor->m_fun.tabs.size(), 2u);
  for (const auto& tab : editor->m_fun.tabs) {
    ASSERT_FALSE(tab.empty());
    EXPECT_EQ(tab.back().file, kEasyFxCatalogueFile);
    EXPECT_EQ(tab.back().name, editor->CatalogueCaption());
  }
  EXPECT_EQ(GetFunContentThumb(editor->m_fun, 0, editor->m_fun.tabs[0].back()),
            (root_ / "Skin/catalogue.jpg").string());
  EXPECT_EQ(TextOf(editor, 4600), "Golden frame");
  EXPECT_EQ(TextOf(editor, 4601), "More...");
  editor->m_currentFun = editor->m_fun.tabs[0][0];
  Click(editor, 4601);
  EXPECT_EQ(opened, std::vector<int32_t>{kEasyFxCatalogueFunContent});
  EXPECT_EQ(editor->m_currentFun.name, "");
  EXPECT_EQ(editor->m_currentFun.file, "");
  EXPECT_EQ(editor->m_currentFun.minContentMs, 500);
  EXPECT_EQ(editor->m_currentFun.minObjectSeconds, -1);
  ASSERT_EQ(editor->m_fun.tabs[0].size(), 3u) << "the downloaded decoration came in";
  EXPECT_FALSE(Checked(editor, 4600));
  bool silver = false;
  for (const EasyFxFunContentItem& item : editor->m_fun.tabs[0]) silver |= item.name == "silver";
  EXPECT_TRUE(silver);
  EasyFxCatalogueServiceSlot().Exchange(saved);
}

}  // namespace
