// The transitions page: sections listed by the skin key by key with gaps,
// a section of missing files, paging twelve at a time, applying a
// transition to the cut before the object, and the thumbnail strips.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "EasyFxFixture.h"
#include "outside/jpeg/JpegCodec.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "titles/easyfx/EasyFxTransitions.h"
#include "platform/win/Folders.h"
#include "titles/easyfx/EasyFxFunContent.h"
#include "titles/ttl/TitleRecord.h"
#include "video/geometry/AspectRatio.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"

namespace fs = std::filesystem;

namespace {

EasyFxSkinValue SkinOf(const std::map<std::string, std::string>& values) {
  return [values](const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
}

class EasyFxTransitionsTest : public EasyFxTest {};

// The size of a JPEG picture file; false when it is missing or no picture.
bool PictureSize(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CJpegDecoder decoder;
  return !bytes.empty() && decoder.ReadSize(bytes.data(), bytes.size(), width, height);
}

TEST_F(EasyFxTransitionsTest, SectionsAllowGapsOfTwentyKeysAndTheTwentyFirstEndsThem) {
  const EasyFxTransitionSections sections = BuildTransitionSections(
      SkinOf({{"fade_1_1", "eTranCrossFade, Fade ,"},
              {"fade_1_22", " eTranThruBlack,*,"},    // after 20 missing keys
              {"fade_1_44", "eTranCrossFade,Late,"},  // after 21: not reached
              {"fade_1_2", "eTranUnknown,Odd,"}}),
      jxtest::ScratchDir("easyfx-fades").string());
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].size(), 2u);
  EXPECT_EQ(sections[0][0].kind, TRANS_CROSSFADE);
  EXPECT_EQ(sections[0][0].display, "Fade");
  EXPECT_EQ(sections[0][0].listIndex, 1);
  EXPECT_EQ(sections[0][1].kind, TRANS_THRU_BLACK);
  EXPECT_EQ(sections[0][1].display, sections[0][1].name) << "an empty text shows the transition's name";
}

TEST_F(EasyFxTransitionsTest, ASectionOfMissingFilesIsEmptyButKeepsItsNumber) {
  const EasyFxTransitionSections sections =
      BuildTransitionSections(SkinOf({{"fade_1_1", "eTranAlpha,Gone,Transitions/none.jxv"},
                                      {"fade_2_1", "eTranCrossFade,Fade,"},
                                      {"fade_3", "Transitions/*.jxv"}}),
                              jxtest::ScratchDir("easyfx-fades").string());
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_TRUE(sections[0].empty());
  EXPECT_EQ(sections[1].size(), 1u) << "no online catalogue entry while the online services offer none";
  for (const auto& section : sections)
    for (const _TTransitionList& entry : section) EXPECT_NE(entry.file, "QDLLink");
}

TEST_F(EasyFxTransitionsTest, TwentyFiveEntriesPageToOffsetsTwelveAndTwentyFour) {
  PlayListEntry* next = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  SetCurrentObject(movie_, next, false);
  CEasyFxDialog* editor = Open(2);
  ASSERT_NE(editor, nullptr);
  std::map<std::string, std::string> keys;
  for (int n = 1; n <= 25; ++n) keys["fade_1_" + std::to_string(n)] = "eTranCrossFade,Fade " + std::to_string(n) + ",";
  editor->m_sections = BuildTransitionSections(SkinOf(keys), jxtest::ScratchDir("easyfx-fades").string());
  ASSERT_EQ(editor->m_sections[0].size(), 25u);
  editor->UpdateControls();
  EXPECT_TRUE(Enabled(editor, 4550));
  EXPECT_FALSE(Enabled(editor, 4551));
  EXPECT_FALSE(Enabled(editor, 4572));
  EXPECT_EQ(TextOf(editor, 4558), "Fade 1");
  Click(editor, 4573);
  EXPECT_EQ(editor->m_nScroll, 12);
  Click(editor, 4573);
  EXPECT_EQ(editor->m_nScroll, 24);
  EXPECT_TRUE(Enabled(editor, 4558));
  EXPECT_EQ(TextOf(editor, 4558), "Fade 25");
  EXPECT_FALSE(Enabled(editor, 4559));
  EXPECT_FALSE(Enabled(editor, 4573));
  Click(editor, 4572);
  EXPECT_EQ(editor->m_nScroll, 12);

  // A button puts its transition on the cut before the object.
  Click(editor, 4558);
  CTransitionInfo applied;
  applied.ReadFromObject(video_);
  EXPECT_EQ(applied.ti_Kind, TRANS_CROSSFADE);
  editor->UpdateControls();
  EXPECT_TRUE(Checked(editor, 4558));
  EXPECT_TRUE(Enabled(editor, 4571));
  Click(editor, 4571);  // "Reset": a cut
  applied.ReadFromObject(video_);
  EXPECT_EQ(applied.ti_Kind, TRANS_CUT);
}

TEST_F(EasyFxTransitionsTest, TheFirstObjectOfATrackTakesNoTransition) {
  CEasyFxDialog* editor = Open(2);
  ASSERT_NE(editor, nullptr);
  editor->m_sections = BuildTransitionSections(SkinOf({{"fade_1_1", "eTranCrossFade,Fade,"}}),
                                               jxtest::ScratchDir("easyfx-fades").string());
  editor->UpdateControls();
  const int32_t changes = movie_->pi_ChangeCount;
  Click(editor, 4558);
  EXPECT_EQ(movie_->pi_ChangeCount, changes);
  EXPECT_FALSE(Enabled(editor, 4442));
}

TEST_F(EasyFxTransitionsTest, AStripOfFortyFramesRoundTripsItsFrameCountAndSize) {
  const auto file = jxtest::ScratchDir("easyfx-strip") / "cross.efb";
  ASSERT_TRUE(WriteTransitionStrip(movie_, 0, Samples(2.0), file.string()));
  std::ifstream in(file, std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  CJpegDecoder decoder;
  int width = 0, height = 0;
  ASSERT_TRUE(decoder.ReadSize(bytes.data(), bytes.size(), &width, &height));
  EXPECT_EQ(width, 40 * 64);
  EXPECT_EQ(height, 48);
  // The thumbnail button counts the strip's frames by its thumb area.
  _TTransitionList entry;
  entry.file = "/some/where/cross.vfx";
  EXPECT_EQ(TransitionThumbnailFile(entry, SkinOf({}), "/prog"), "/some/where/cross.efb");
  entry.file.clear();
  entry.kind = TRANS_CROSSFADE;
  EXPECT_EQ(TransitionThumbnailFile(entry, SkinOf({{"fadethumbs.target", "thumbs"}}), "/prog"), "/prog/thumbs/thumb_3.efb");
}

}  // namespace

namespace {

TEST_F(EasyFxTransitionsTest, AdvancedOffersTheTransitionMenuOnlyWithAnObjectBefore) {
  CEasyFxDialog* editor = Open(2);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->RunAdvanced(false));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(editor->m_hWnd, 4441)));
  PlayListEntry* next = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  SetCurrentObject(movie_, next, false);
  Tick();
  EXPECT_TRUE(editor->RunAdvanced(false));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(editor->m_hWnd, 4441)));
  // A menu command that no transition menu gave is left alone.
  EXPECT_FALSE(editor->SendMessage(WM_COMMAND, MAKEWPARAM(50001, 0), 0));
}

}  // namespace

namespace {

// A skin that asks for the strips has each entry's strip made from the
// sample movie as the sections are built: the transition goes after the
// movie's first object and the movie closes again without changes.
TEST_F(EasyFxTransitionsTest, TheSkinHasTheStripsMadeFromTheSampleMovie) {
  AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  SetCursorEntry(movie_, "END", MARKER_END, Samples(6.0));
  const fs::path folder = jxtest::ScratchDir("easyfx-thumbs");
  fs::create_directories(folder / "thumbs");
  std::map<std::string, std::string> keys{{"fade_1_1", "eTranCrossFade,Fade,"},
                                          {"fadethumbs.file", "sample.mov"},
                                          {"fadethumbs.target", "thumbs"}};
  std::vector<std::string> opened;
  int closed = 0;
  EasyFxSampleMovie sample;
  sample.open = [&](const std::string& path) {
    opened.push_back(path);
    return movie_;
  };
  sample.close = [&](ProjektInfo* movie) { closed += movie == movie_; };
  const auto build = [&] {
    const EasyFxSkinValue skin = SkinOf(keys);
    return BuildTransitionSections(skin, folder.string(), [&](const _TTransitionList& entry) {
      EXPECT_TRUE(MakeTransitionThumbnail(entry, skin, folder.string(), sample));
    });
  };
  build();
  EXPECT_TRUE(opened.empty()) << "without \"fadethumbs.create\" no strip is made";

  keys["fadethumbs.create"] = "1";
  movie_->pi_ChangeCount = 5;
  const EasyFxTransitionSections sections = build();
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (folder / "sample.mov").string());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(movie_->pi_ChangeCount, 0);
  CTransitionInfo applied;
  applied.ReadFromObject(video_);
  EXPECT_EQ(applied.ti_Kind, TRANS_CROSSFADE);
  std::ifstream in(folder / "thumbs/thumb_3.efb", std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CJpegDecoder decoder;
  int width = 0, height = 0;
  ASSERT_TRUE(decoder.ReadSize(bytes.data(), bytes.size(), &width, &height));
  EXPECT_EQ(width, 40 * 64);
  EXPECT_EQ(height, 48);

  // Without a sample movie nothing is made.
  sample.open = [](const std::string&) -> ProjektInfo* { return nullptr; };
  EXPECT_FALSE(MakeTransitionThumbnail(sections[0][0], SkinOf(keys), folder.string(), sample));
}

// With the online content library there, every section ends with its
// catalogue entry: a section whose files are all missing offers that alone
// and stays disabled; the entry opens the catalogue at the transitions even
// over a title, and the decoration page's content is read again afterwards.
TEST_F(EasyFxTransitionsTest, TheCatalogueEntryEndsEverySectionAndOpensTheCatalogueOverATitleToo) {
  static std::vector<int32_t> opened;
  static fs::path downloads;
  opened.clear();
  const fs::path root = jxtest::ScratchDir("easyfx-catalogue");
  downloads = root / "Content/Frames";
  fs::create_directories(downloads);
  const EasyFxCatalogueServices saved = EasyFxCatalogueServiceSlot().Update([](EasyFxCatalogueServices& s) {
    s.openCatalogue = [](int32_t category) {
      opened.push_back(category);
      jxtest::WriteFileText(downloads / "silver.cfx", "template");
    };
  });
  const auto skin = SkinOf({{"fade_1_1", "eTranAlpha,Gone,Transitions/none.jxv"},
                            {"fade_2_1", "eTranCrossFade,Fade,"},
                            {"fun_content.qdl_icon", "Skin/catalogue.jpg"},
                            {"fun_content_dir_1", "Content/Frames"}});
  const EasyFxTransitionSections sections = BuildTransitionSections(skin, root.string(), {}, "More...");
  ASSERT_EQ(sections.size(), 2u);
  ASSERT_EQ(sections[0].size(), 1u);
  ASSERT_EQ(sections[1].size(), 2u);
  EXPECT_EQ(sections[1][1].file, kEasyFxCatalogueFile);
  EXPECT_EQ(sections[1][1].display, "More...");
  EXPECT_EQ(TransitionThumbnailFile(sections[1][1], skin, root.string()), (root / "Skin/catalogue.jpg").string());

  CEasyFxDialog* editor = Open(2);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->CatalogueCaption(), "More...") << "the text of the editor's own \"More...\"";
  editor->m_sections = sections;
  editor->m_contentSkin = skin;
  editor->m_contentRoot = root.string();
  editor->UpdateControls();
  EXPECT_FALSE(Enabled(editor, 4550)) << "the catalogue entry alone";
  EXPECT_TRUE(Enabled(editor, 4551));
  Click(editor, 4551);
  EXPECT_EQ(TextOf(editor, 4559), "More...");
  EXPECT_FALSE(Checked(editor, 4559));
  Click(editor, 4559);
  EXPECT_EQ(opened, std::vector<int32_t>{kEasyFxCatalogueTransitions});
  ASSERT_EQ(editor->m_fun.tabs.size(), 1u);
  ASSERT_EQ(editor->m_fun.tabs[0].size(), 2u) << "the downloaded decoration and the catalogue's item";
  EXPECT_EQ(editor->m_fun.tabs[0][0].file, (downloads / "silver.cfx").string());
  EXPECT_EQ(editor->m_fun.tabs[0][1].file, kEasyFxCatalogueFile);

  // A title's editor shows the decoration page; the entry still opens the catalogue.
  PlayListEntry* title = AddVideo(Track(movie_, 1), 0, Samples(3.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(title), 1);
  editor->SetTarget(movie_, title);
  ASSERT_EQ(editor->m_pObject, title);
  editor->m_nSection = 1;
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(4559, BN_CLICKED), 0);
  EXPECT_EQ(opened, (std::vector<int32_t>{kEasyFxCatalogueTransitions, kEasyFxCatalogueTransitions}));
  EasyFxCatalogueServiceSlot().Exchange(saved);
}

}  // namespace

// The editor as the program opens it, with the program folder's own skin and
// transitions: the built-in transitions play their strips, the program's 3D
// transitions and wipes fill their sections and show the standard picture,
// a wipe's button holds the program's file, and the online catalogue's entry has its picture
// on both pages.
TEST_F(EasyFxTransitionsTest, TheProgramsOwnTransitionsFillTheirSectionsWithTheirPictures) {
  const std::string program = JxProgramDir();
  // The program's settings name its own transitions folder.
  struct ProgramTransitions {
    explicit ProgramTransitions(const std::string& folder) {
      SetTransitionFoldersForTest(folder + "/Plugins/", folder + "/Plugins/3dSeries/");
      FreeTransitionLists();
    }
    ~ProgramTransitions() {
      SetTransitionFoldersForTest("", "");
      FreeTransitionLists();
    }
  } transitions(program);
  struct Catalogue {
    Catalogue()
        : saved(EasyFxCatalogueServiceSlot().Update([](EasyFxCatalogueServices& s) { s.openCatalogue = [](int32_t) {}; })) {}
    ~Catalogue() { EasyFxCatalogueServiceSlot().Exchange(saved); }
    EasyFxCatalogueServices saved;
  } catalogue;
  PlayListEntry* next = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  SetCurrentObject(movie_, next, false);
  CEasyFxDialog* editor = Open(2);
  ASSERT_NE(editor, nullptr);
  const CRect area = editor->ReadSkinFileRect("fade_but1.thumbarea", CRect(0, 0, 0, 0));
  ASSERT_GT(area.Width(), 0);

  ASSERT_GE(editor->m_sections.size(), 4u);
  const std::vector<_TTransitionList>& builtIn = editor->m_sections[0];
  ASSERT_EQ(builtIn.size(), 4u) << "cut, cross-fade, through black and the catalogue";
  for (int k = 0; k < 3; ++k) {
    int width = 0, height = 0;
    EXPECT_TRUE(PictureSize(editor->m_fadeBut[k].m_strThumbFile.GetString(), &width, &height)) << builtIn[k].display;
    EXPECT_EQ(height, area.Height());
    EXPECT_EQ(width % area.Width(), 0);
    EXPECT_GT(width / area.Width(), 1) << "a strip of frames";
  }
  const std::string icon = editor->m_fadeBut[3].m_strThumbFile.GetString();
  EXPECT_EQ(TextOf(editor, 4561), "More...");
  int width = 0, height = 0;
  EXPECT_TRUE(PictureSize(icon, &width, &height));
  EXPECT_EQ(width, area.Width());
  EXPECT_EQ(height, area.Height());
  ASSERT_FALSE(editor->m_fun.tabs.empty() && editor->m_fun.catalogueIcon.empty());
  EXPECT_EQ(editor->m_fun.catalogueIcon, icon) << "the same picture ends the decoration tabs";

  // "3D": the program's two 3D transitions.
  EXPECT_TRUE(Enabled(editor, 4551));
  ASSERT_EQ(editor->m_sections[1].size(), 3u);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(editor->m_sections[1][k].kind, TRANS_3D);
  // "Wipes": every wipe the program brings, by the names its folder gives them.
  EXPECT_TRUE(Enabled(editor, 4553));
  const std::vector<_TTransitionList>& wipes = editor->m_sections[3];
  ASSERT_EQ(wipes.size(), 7u) << "six wipes and the catalogue";
  EXPECT_EQ(wipes[3].file, program + "/Plugins/Wipes/circle.avi");
  EXPECT_EQ(wipes[3].display, "Circle opening");
  Click(editor, 4553);
  const std::string standard = editor->m_fadeBut[0].m_strThumbFile.GetString();
  EXPECT_TRUE(PictureSize(standard, &width, &height)) << "a wipe without a strip shows the standard picture";
  EXPECT_EQ(width, area.Width());

  // What a wipe's button puts on the cut is the program's own file.
  for (size_t k = 0; k + 1 < wipes.size(); ++k) {
    CTransitionInfo applied;
    ASSERT_TRUE(applied.SetStandardType(wipes[k].listIndex));
    EXPECT_EQ(applied.ti_Kind, TRANS_ALPHA);
    EXPECT_STRCASEEQ(applied.ti_Path, wipes[k].file.c_str());
  }

  easyfx::CloseEasyFxDialog();
  JxPumpMessages();
}
