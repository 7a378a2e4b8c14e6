// Title files and templates: kinds, content names kept below their folder,
// the title folder's template look-up, preset and text files made into
// titles, template folder INI files, tickers and older font sizes.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "platform/ui/UiTest.h"
#include "titles/ttl/TitleFiles.h"
#include "titles/ttl/TitleFixture.h"
#include "titles/ttl/TitleRender.h"

namespace fs = std::filesystem;

namespace {

// Checks how title files are recognised, looked up, turned into title objects and read for their
// INI settings. The title folder reaches the code under test through the global
// ProgramSettings.TitleDirectory, so SetUp points it at a folder under the test home and TearDown
// puts the saved bytes back. A test writes its files, makes a title object with the fixture's
// helpers and calls the function under test. Results are read from the title's record or from the
// shared rich edit control, which must be loaded again after the title changes.
class TitleFilesTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    // The whole buffer is kept, not just the string in it, so TearDown restores the setting byte
    // for byte.
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    folder_ = jxtest::HomeDir() / "Titles";
    fs::create_directories(folder_);
    // The setting ends in a slash, while folder_ has none. A path longer than the field would be
    // cut by snprintf, not written past its end.
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder_.c_str());
  }
  void TearDown() override {
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleTest::TearDown();
  }
  // Opening the stream empties an existing file, so a second Write to the same path replaces its
  // content; the tests that change an INI file halfway rely on this. Binary mode keeps the line
  // ends as given.
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A title object whose media project names the file.
  PlayListEntry* TitleOfFile(ProjektInfo* movie, const fs::path& file) {
    // The path is split over two fields, the folder without a closing slash and the bare file
    // name. No title record is made here, unlike in NewTitle, so a test has to load the file
    // before it reads the record.
    ProjektInfo* media = FlatMedia(0, 0, 0, 1, 1);
    std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s", file.parent_path().c_str());
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", file.filename().c_str());
    return AddVideo(Track(movie, 0), 0, 1000, media, VMF_STAMP, MEDIA_KIND_TITLE);
  }
  fs::path folder_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(TitleFilesTest, KindsFollowTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    bool text;
    int kind;
  };
  // Kind 0 alone does not tell a title text file from an unknown one: "a.rtf" and "e.txt" both
  // give 0, and just IsTitleTextFile tells them apart.
  for (const Case& c : {Case{"a.TTL", true, 0}, Case{"a.rtf", true, 0}, Case{"b.Tpt", false, 1},
                        Case{"c.tfx", false, 2}, Case{"d.CFX", false, 2}, Case{"e.txt", false, 0}}) {
    EXPECT_EQ(IsTitleTextFile(c.path), c.text) << c.path;
    EXPECT_EQ(GetTitlePresetFileKind(c.path), c.kind) << c.path;
  }
}

TEST_F(TitleFilesTest, ContentNamesStayBelowTheirFolder) {
  struct Case {
    const char* name;
    const char* resolved;  // "" refused
  };
  // A ".." between separators of either sort is refused even where the path would end inside the
  // folder, as "a\..\x" would. Dots within a name, as in "a..b.tfx", are no step upwards and pass.
  for (const Case& c : {Case{"ticker1.tfx", "/prog/ticker1.tfx"}, Case{"sub\\icon.bmp", "/prog/sub/icon.bmp"},
                        Case{"/etc/passwd", ""}, Case{"\\\\server\\x", ""}, Case{"C:\\x.tfx", ""},
                        Case{"../x.tfx", ""}, Case{"a/../../x", ""}, Case{"a\\..\\x", ""}, Case{"", ""},
                        Case{"a..b.tfx", "/prog/a..b.tfx"}})
    EXPECT_EQ(ResolveContentPath("/prog", c.name), c.resolved) << c.name;
}

TEST_F(TitleFilesTest, AMissingTemplateFallsBackToTheFirstTemplateOfTheFolder) {
  Write(folder_ / "b.tfx", "x");
  Write(folder_ / "a.tfx", "x");
  Write(folder_ / "0.rtf", "x");
  Write(folder_ / "Title.TFX", "x");
  std::string path;
  ASSERT_EQ(FindTitleTemplateFile(&path, "title.tfx"), 1);
  EXPECT_EQ(fs::path(path).filename(), "Title.TFX");  // as found on disk
  // The order is by character code: "Title.TFX" comes before "a.tfx" because 'T' (0x54) is below
  // 'a' (0x61). "0.rtf" would sort earlier still but has another extension.
  ASSERT_EQ(FindTitleTemplateFile(&path, "ticker1.tfx"), 1);
  EXPECT_EQ(fs::path(path).filename(), "Title.TFX");  // the first ".tfx" by name
  // A name that climbs out of the folder is treated like a missing one, so the answer is still a
  // file directly in the title folder.
  ASSERT_EQ(FindTitleTemplateFile(&path, "../escape.tfx"), 1);
  EXPECT_EQ(fs::path(path).parent_path(), folder_);
  // Without a name there is no fallback, although the folder holds templates.
  EXPECT_EQ(FindTitleTemplateFile(&path, nullptr), 0);
}

// A title folder without templates: the user opens a title file in the
// file dialog, which starts in the title folder; a file of another kind is
// refused with a message, and a cancelled dialog finds nothing.
TEST_F(TitleFilesTest, AFolderWithoutTemplatesAsksForATitleFile) {
  // The folder is not empty, but a ".txt" file is no candidate for the fallback, so the look-up
  // has to go on to the dialog.
  Write(folder_ / "notes.txt", "x");
  struct Case {
    bool ok;
    std::string chosen;
    int found;
    bool message;
  };
  const std::string elsewhere = (jxtest::HomeDir() / "Elsewhere").string();
  const Case cases[] = {{true, elsewhere + "/Mine.tfx", 1, false},
                        {true, elsewhere + "/mine.RTF", 1, false},
                        {true, elsewhere + "/notes.txt", 0, true},
                        {false, "", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Made anew for each case, so that Shown() below counts the messages of this case alone.
    ScriptedRequesters requesters;
    JxClearFileDialogLog();
    // The answer has to be queued before the look-up opens the dialog. A cancelled dialog answers
    // with ok false and an empty list.
    JxScriptFileDialogAnswers({JxFileDialogAnswer{c.ok, c.ok ? std::vector<std::string>{c.chosen}
                                                              : std::vector<std::string>{}}});
    std::string path = "unchanged";
    EXPECT_EQ(FindTitleTemplateFile(&path, "title.tfx"), c.found);
    // The caller's path is written on success only; after a refusal or a cancel it still reads
    // "unchanged".
    EXPECT_EQ(path, c.found ? c.chosen : "unchanged");
    ASSERT_EQ(JxFileDialogLog().size(), 1u);
    EXPECT_FALSE(JxFileDialogLog()[0].save);
    EXPECT_EQ(JxFileDialogLog()[0].title, "Open title file:");
    // A slash is added to both sides and doubled ones are folded by lexically_normal, so the
    // folder matches whether or not the dialog got it with a closing slash.
    EXPECT_EQ(fs::path(JxFileDialogLog()[0].initialDir + "/").lexically_normal(), (folder_ / "").lexically_normal());
    ASSERT_EQ(requesters.Shown().size(), c.message ? 1u : 0u);
    if (c.message) EXPECT_EQ(requesters.Shown()[0].text, "Selected file has not a valid extension!");
  }
  JxClearFileDialogLog();
}

TEST_F(TitleFilesTest, APresetWithoutTextShowsItsNameAgainstItsBackground) {
  ProjektInfo* movie = NewMovie(1);
  fs::copy_file(jxtest::Fixture("titles/v20.tpt"), folder_ / "white.tpt");
  PlayListEntry* title = TitleOfFile(movie, folder_ / "white.tpt");
  ASSERT_EQ(LoadTitleFileIntoObject(title), 1);
  // Masking with both background bits shows that white is set and black is not.
  EXPECT_EQ(title->ple_VideoMixFlags & (kTitleBlackBackground | kTitleWhiteBackground), kTitleWhiteBackground);
  const TitleObjectRecord* r = GetTitleRecord(title);
  // The text is taken by its stored length, not up to a terminating zero. This preset's own text
  // is empty, so "Twenty" can come from its name alone.
  const std::string text(r->tr_Text, r->tr_TextLength);
  EXPECT_NE(text.find("Twenty"), std::string::npos);
  EXPECT_EQ(r->tr_Flags & (kTitleShadow | kTitleOutline | kTitle3D), kTitleShadow | kTitleOutline | kTitle3D);
  // Black on white: the name's colour is 0xFFFFFF − white.
  IJXVideoFrame* frame = TitleHQRender(title, {320, 240}, 4.0 / 3, nullptr);
  ASSERT_NE(frame, nullptr);
  // The rendered frame comes with a reference that the caller has to give back.
  frame->Release();
  Write(folder_ / "plain.rtf", "{\\rtf1 Plain}");
  PlayListEntry* plain = TitleOfFile(movie, folder_ / "plain.rtf");
  ASSERT_EQ(LoadTitleFileIntoObject(plain), 1);
  // A text file goes into the record unchanged, without a pass through the rich edit control that
  // would rewrite the RTF.
  EXPECT_EQ(std::string(GetTitleRecord(plain)->tr_Text, GetTitleRecord(plain)->tr_TextLength), "{\\rtf1 Plain}");
  EXPECT_TRUE(plain->ple_VideoMixFlags & kTitleWhiteBackground);
}

TEST_F(TitleFilesTest, TemplateFoldersGiveTextsNamesAndMinimumLengths) {
  // "\\n" puts a backslash and an "n" into the file, not a line break. "Wave.tfx" itself is never
  // written: its path just gives the folder of the INI files and, without the extension, the
  // section name.
  Write(folder_ / "Set" / "translation.ini", "[Wave]\nname=Waving\ntext=Hello\\nWorld\n[category]\nname=Set one\n");
  Write(folder_ / "Set" / "presetinfo.ini", "[Wave]\nminlength=250\n");
  const std::string path = (folder_ / "Set" / "Wave.tfx").string();
  EXPECT_EQ(ReadPresetInfoText(path.c_str(), false, false), "Waving");
  // The text comes back raw, with the backslash and "n" still in it; turning them into a line
  // break is left to LocaliseTemplateTitle.
  EXPECT_EQ(ReadPresetInfoText(path.c_str(), true, false), "Hello\\nWorld");
  EXPECT_EQ(ReadPresetInfoText(path.c_str(), false, true), "Set one");
  EXPECT_EQ(ReadPresetInfoText((folder_ / "Set" / "None.tfx").string().c_str(), false, false), "");
  EXPECT_EQ(ReadPresetMinLength(path.c_str()), 250);
  // This path lies in the title folder itself, where no presetinfo.ini was written; -1 stands for
  // "no minimum given".
  EXPECT_EQ(ReadPresetMinLength((folder_ / "None.tfx").string().c_str()), -1);
  EXPECT_EQ(GetDefaultTitleLength(nullptr), 240000);
}

TEST_F(TitleFilesTest, TwentyFourPointsBecomeTwentyOnANinetySixDotScreen) {
  // The expected size below holds for this layout height, so the test stops here if it differs.
  ASSERT_EQ(TitleLayoutUnitHeight(), 180);
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  // A twip is a twentieth of a point: 480 / 20 = 24 points before, 400 / 20 = 20 points after the
  // conversion.
  SetText(title, "Old", 480);  // 24 points
  ConvertTitleFontSizesToScreen(title);
  HWND edit = LoadTitleIntoMainRichEdit(title);
  // With SCF_SELECTION the control reports the format of the selected characters, so one has to be
  // selected first.
  CHARRANGE first{0, 1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&first));
  CHARFORMAT cf{};
  // The control tells by cbSize which form of the structure it was given, so this has to be set
  // before the message is sent.
  cf.cbSize = kCharFormatSize;
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_EQ(cf.yHeight, 400);  // 20 points
}

TEST_F(TitleFilesTest, AFiftyCharacterTickerRunsAndAFortyNineCharacterOneStands) {
  ProjektInfo* movie = NewMovie(1);
  // The two lengths lie on either side of the limit at which a ticker starts to run.
  for (size_t length : {size_t{50}, size_t{49}}) {
    SCOPED_TRACE(length);
    const std::string ini = (folder_ / ("ticker" + std::to_string(length) + ".ini")).string();
    Write(ini, "[Description]\nComment=" + std::string(length, 'i') + "\nFontsize=60\nFont=DejaVu Sans\n"
               "Color=ff\nShadowOffsetHOR=3\n");
    PlayListEntry* title = NewTitle(movie);
    SetText(title, "ticker");
    // Movement is switched on beforehand, so the 0 expected for 49 characters shows that the call
    // cleared it.
    title->ple_TitleScrollFlags = kTitleMovesHorizontally;
    ASSERT_EQ(ApplyTickerDescription(nullptr, title, ini.c_str(), 0x100), 1);
    const TitleObjectRecord* r = GetTitleRecord(title);
    EXPECT_EQ(title->ple_TitleScrollFlags, length == 50 ? kTitleMovesHorizontally : 0);
    if (length == 49) EXPECT_EQ(GetTitlePosX(title), 0.5);
    // ShadowOffsetHOR alone switches the shadow on, while the outline bit stays off. The user text
    // bit is what later keeps LocaliseTemplateTitle from replacing the text.
    EXPECT_EQ(r->tr_Flags & (kTitleShadow | kTitleOutline | kTitleUserText), kTitleShadow | kTitleUserText);
    EXPECT_EQ(r->tr_ShadowOffsetX, 3);
    // The INI file gives no vertical offset, so this 1 does not come from it.
    EXPECT_EQ(r->tr_ShadowOffsetY, 1);
    EXPECT_EQ(r->tr_OutlineSolid, 1);
    // The last argument of the call, 0x100, ends up in the object's flags.
    EXPECT_TRUE(title->ple_Flags & 0x100);
    EXPECT_NE(std::string(r->tr_Text, r->tr_TextLength).find(std::string(length, 'i')), std::string::npos);
  }
  PlayListEntry* none = NewTitle(movie);
  const std::string empty = (folder_ / "empty.ini").string();
  // This description has no Comment, thus no text for the ticker, and the call reports 0.
  Write(empty, "[Description]\nFont=x\n");
  EXPECT_EQ(ApplyTickerDescription(nullptr, none, empty.c_str(), 0), 0);
}

// A ticker's "PosX" and "PosY" beyond the frame are held at the limits its
// text leaves: 2.0 places the title as 50.0 does, inside the frame; a value
// inside the limits is converted as it stands.
TEST_F(TitleFilesTest, ATickersPositionIsHeldAtItsLimits) {
  ProjektInfo* movie = NewMovie(1);
  // Each call rewrites the same INI file and applies it to a new title, so no position is carried
  // over from the call before. The check inside is an EXPECT because ASSERT needs a function that
  // returns void.
  auto place = [&](const char* x, const char* y) {
    const std::string ini = (folder_ / "placed.ini").string();
    Write(ini, std::string("[Description]\nComment=Short\nFont=DejaVu Sans\nPosX=") + x + "\nPosY=" + y + "\n");
    PlayListEntry* title = NewTitle(movie);
    SetText(title, "ticker");
    EXPECT_EQ(ApplyTickerDescription(nullptr, title, ini.c_str(), 0), 1);
    return std::make_pair(GetTitlePosX(title), GetTitlePosY(title));
  };
  const auto far = place("2.0", "2.0"), farther = place("50.0", "7");
  EXPECT_DOUBLE_EQ(far.first, farther.first);
  EXPECT_DOUBLE_EQ(far.second, farther.second);
  EXPECT_GE(far.first, 0.3);  // 0.5 − (0.9 − 0.5) × 0.5 at the most
  EXPECT_LT(far.first, 0.5);
  EXPECT_LE(far.second, 0.9);
  EXPECT_GT(far.second, 0.5);
  // The limits leave the text's own size: " Short " one line high at 12
  // pixels in a frame of 240 by 180, to a pixel.
  QFont font(QStringLiteral("DejaVu Sans"));
  // 180 / 20 = 9 points, and 9 × 96 / 72 = 12 pixels.
  font.setPixelSize(12);  // 180 twips
  const QFontMetricsF metrics(font);
  // The text is centred on its position, so half its width has to fit left of 0.9. A text 48
  // pixels wide would give 0.9 − 0.5 × 48 / 240 = 0.8.
  const double right = 0.9 - 0.5 * metrics.horizontalAdvance(QStringLiteral(" Short ")) / 240;
  // PosX is mirrored about the middle and halved: a limit of 0.8 becomes 0.5 − 0.3 × 0.5 = 0.35.
  // One pixel more of text width moves the limit by 0.5 / 240 and the result by half of that,
  // hence the tolerance.
  EXPECT_NEAR(far.first, 0.5 - (right - 0.5) * 0.5, 0.5 * 0.5 / 240);
  // PosY is neither mirrored nor halved, and the full text height is taken off, so it marks the
  // top of the text.
  EXPECT_NEAR(far.second, 0.9 - metrics.height() / 180, 1.0 / 180);
  const auto inside = place("0.6", "0.5");
  // 0.6 becomes 0.45. The small tolerance is needed because positions are stored as whole numbers
  // in effect values.
  EXPECT_NEAR(inside.first, 0.5 - (0.6 - 0.5) * 0.5, 1e-4);
  EXPECT_NEAR(inside.second, 0.5, 1e-4);
}

TEST_F(TitleFilesTest, ALocalisedTemplateTextKeepsEachLinesFormat) {
  Write(folder_ / "Set" / "translation.ini", "[Wave]\ntext=Hello\\nWorld\n");
  const std::string path = (folder_ / "Set" / "Wave.tfx").string();
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetText(title, "first line\nsecond line", 480, 0x0000FF);
  HWND edit = LoadTitleIntoMainRichEdit(title);
  // "first line" takes positions 0 to 9 and the line break counts as one, so the second line runs
  // from 11 up to, not including, 22.
  CHARRANGE second{11, 22};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&second));
  CHARFORMAT blue{};
  blue.cbSize = kCharFormatSize;
  blue.dwMask = CFM_COLOR;
  blue.crTextColor = 0xFF0000;
  SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&blue));
  // The colour change lives in the control alone until it is saved; LocaliseTemplateTitle works on
  // the title and would miss it.
  SaveRichEditToTitle(title, edit);
  LocaliseTemplateTitle(movie, title, path.c_str());
  edit = LoadTitleIntoMainRichEdit(title);
  char text[64] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "Hello\r\nWorld");
  auto colourAt = [&](LONG at) {
    CHARRANGE one{at, at + 1};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&one));
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf.crTextColor;
  };
  // Colours are 0x00BBGGRR, so this is red, the first line's colour, and 0xFF0000 below is blue.
  EXPECT_EQ(colourAt(0), 0x0000FFu);
  // GetWindowText gives the break as "\r\n", but in the control it is one position: "Hello" is 0
  // to 4, the break 5 and "W" 6.
  EXPECT_EQ(colourAt(6), 0xFF0000u);
  // The user's own text stays.
  GetTitleRecord(title)->tr_Flags |= kTitleUserText;
  Write(folder_ / "Set" / "translation.ini", "[Wave]\ntext=Other\n");
  LocaliseTemplateTitle(movie, title, path.c_str());
  GetWindowText(LoadTitleIntoMainRichEdit(title), text, sizeof text);
  EXPECT_STREQ(text, "Hello\r\nWorld");
}

// Another object of a title's group brings the localised text to the
// group's title, a backslash and "n" starting its second line; a group
// whose title holds the user's text keeps it; an object of no group, or of
// a group without a title, changes nothing.
TEST_F(TitleFilesTest, AnObjectOfAGroupGivesItsTitleTheLocalisedText) {
  Write(folder_ / "Set" / "translation.ini", "[Wave]\ntext=Hello\\nWorld\n");
  const std::string path = (folder_ / "Set" / "Wave.tfx").string();
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* video = AddVideo(Track(movie, 0), 0, 1000, FlatMedia(0, 0, 0, 320, 240));
  // NewTitle would put the title on the first track, where the video already lies, so object and
  // record are made by hand on the second.
  PlayListEntry* title = AddVideo(Track(movie, 1), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(title), 1);
  SetText(title, "first line\nsecond line");
  PlayListEntry* alone = AddVideo(Track(movie, 0), 2000, 3000, FlatMedia(0, 0, 0, 320, 240));
  // Reads a title's plain text through the shared control, replacing whatever the control held.
  auto textOf = [](PlayListEntry* t) {
    char text[64] = {};
    GetWindowText(LoadTitleIntoMainRichEdit(t), text, sizeof text);
    return std::string(text);
  };
  LocaliseTemplateTitle(movie, video, path.c_str());  // not grouped yet
  EXPECT_EQ(textOf(title), "first line\r\nsecond line");
  // The video and the title share group 7, while group 8 gets a single object and no title, for
  // the case that must change nothing.
  video->ple_GroupId = title->ple_GroupId = 7;
  alone->ple_GroupId = 8;
  LocaliseTemplateTitle(movie, alone, path.c_str());
  EXPECT_EQ(textOf(title), "first line\r\nsecond line");
  LocaliseTemplateTitle(movie, video, path.c_str());
  EXPECT_EQ(textOf(title), "Hello\r\nWorld");
  EXPECT_EQ(FindTitleToChange(nullptr, video), title);
  // The flag sits on the title, yet it has to hold when the call comes through the video as well.
  GetTitleRecord(title)->tr_Flags |= kTitleUserText;
  Write(folder_ / "Set" / "translation.ini", "[Wave]\ntext=Other\n");
  LocaliseTemplateTitle(movie, video, path.c_str());
  EXPECT_EQ(textOf(title), "Hello\r\nWorld");
}

}  // namespace
