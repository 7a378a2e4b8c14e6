// The title editor's font dialog (the selection takes the chosen face, size,
// style and colour; black keeps the former colour), "Save as template..."
// (the text proposed as the name, the browser shows the new template), the
// use counters of the editor, and the song information of the sound under
// the title turned into its text.
#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <vector>

#include "TitleDialogFixture.h"
#include "core/files/CopyNames.h"
#include "core/settings/ProgramSettings.h"
#include "disc/discmaker/DiscObjects.h"
#include "model/insert/InsertServices.h"
#include "model/edit/SplitDelete.h"
#include "platform/ui/AnimateControl.h"
#include "platform/ui/FontDlg.h"
#include "platform/ui/RichEditControl.h"
#include "project/load/TemplateFiles.h"
#include "titles/dialogs/AudioInfoDialog.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/dialogs/TitleEditorDialog.h"
#include "titles/dialogs/TitleFileInfo.h"
#include "titles/dialogs/TitlePresetBrowser.h"
#include "titles/ttl/TitleTemplates.h"

namespace fs = std::filesystem;

namespace {

// The counting callback set in SetUp captures nothing, so it reaches its counts through this
// namespace-scope map. The map outlives each test, which is why SetUp clears it.
std::map<std::string, int> g_uses;

class TitleEditorCommandsTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    // ProgramSettings outlives the test, so its bytes are kept here for TearDown to put back;
    // savedFolder_ takes its size from the member, so the two copies cannot differ in length.
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    folder_ = jxtest::HomeDir() / "Titles";
    // "Mine" has to exist before the save test writes its template there.
    fs::create_directories(folder_ / "Mine");
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder_.c_str());
    // Copied before InstallTitleTemplateServices, so that TearDown restores the services as they
    // stood before the fixture touched them.
    savedInsert_ = GetInsertServices();
    InstallTitleTemplateServices();
    g_uses.clear();
    CopyNameServices counters = GetCopyNameServices();
    // Saved before countModuleUse is replaced; the other counters in the set stay as they were.
    savedCounters_ = counters;
    counters.countModuleUse = [](const char* name) { ++g_uses[name]; };
    SetCopyNameServices(counters);
    InstallSongInfoAttachment();
    movie_ = NewMovie(3);
    movie_->pi_Periods = kRate;
    title_ = NewTitle(movie_, 0, 5 * kRate);
    // 480 twips are 24 points (20 twips to a point). The tests below rely on this size and the
    // blue as the title's starting look.
    SetText(title_, "Hello", 480, RGB(0, 0, 255));
    // The dialog logs are cleared at both ends of a test, because the tests expect exactly one
    // entry and would also count one left by another test.
    JxClearFontDialogLog();
    JxClearFileDialogLog();
  }
  void TearDown() override {
    SetTitleEditorOpenedHook(nullptr);
    SetAudioInfoOpenedHook(nullptr);
    JxClearFontDialogLog();
    JxClearFileDialogLog();
    SetCopyNameServices(savedCounters_);
    SetInsertServices(savedInsert_);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleDialogTest::TearDown();
  }
  // Runs the editor on title_ and returns true when it ended with OK, false on Cancel. The hook
  // calls act with the open editor while OpenTitleEditor is still running, so act has to close the
  // editor itself.
  bool Edit(const std::function<void(CVideoTitle&)>& act) {
    SetTitleEditorOpenedHook([&](CVideoTitle& editor) { act(editor); });
    // The editor gets the address of a local pointer and may leave another object in it; title_
    // takes the result once the editor has returned.
    PlayListEntry* object = title_;
    const bool ok = OpenTitleEditor(&object, movie_);
    // The hook refers to act, which lives only as long as this call, so it must not stay
    // installed.
    SetTitleEditorOpenedHook(nullptr);
    title_ = object;
    return ok;
  }
  // Selects the whole text (0 to -1) and returns its character format. The selection stays on the
  // whole text afterwards, and the control must still exist, so call it before closing the editor.
  static CHARFORMAT2 FormatOfAll(CVideoTitle& editor) {
    CHARRANGE all{0, -1};
    editor.m_RichEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    CHARFORMAT2 cf{};
    // The rich edit tells CHARFORMAT2 from the shorter CHARFORMAT by this size, so it is set
    // before the query.
    cf.cbSize = sizeof cf;
    editor.m_RichEdit.GetSelectionCharFormat(cf);
    return cf;
  }
  static constexpr int32_t kRate = 48000;
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* title_ = nullptr;
  fs::path folder_;
  InsertServices savedInsert_;
  CopyNameServices savedCounters_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(TitleEditorCommandsTest, TheFontDialogGivesTheSelectionItsChoiceAndBlackKeepsTheColour) {
  struct Case {
    COLORREF chosen;
    COLORREF expected;
  };
  // Chosen red arrives as red, while chosen black leaves the blue that SetUp gave the text.
  for (const Case& c : {Case{RGB(255, 0, 0), RGB(255, 0, 0)}, Case{RGB(0, 0, 0), RGB(0, 0, 255)}}) {
    JxFontDialogAnswer answer;
    std::snprintf(answer.font.lfFaceName, sizeof answer.font.lfFaceName, "DejaVu Serif");
    answer.font.lfWeight = FW_BOLD;
    answer.font.lfItalic = 1;
    answer.pointSize = 360;  // 36 points
    answer.colour = c.chosen;
    JxScriptFontDialogAnswers({answer});
    CHARFORMAT2 after{};
    EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
      Click(&editor, CVideoTitle::kFontId);
      after = FormatOfAll(editor);
      // Cancel discards the new font, so the second case again starts from 24-point blue DejaVu
      // Sans.
      Click(&editor, IDCANCEL);
    }) == false);
    ASSERT_EQ(JxFontDialogLog().size(), 1u);
    // A copy, since the log is emptied on the next line so that the next case again finds one
    // entry.
    const JxFontDialogShown shown = JxFontDialogLog()[0];
    JxClearFontDialogLog();
    // The dialog was given the text's own font: 24 points, not bold, blue.
    EXPECT_STREQ(shown.font.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(shown.font.lfWeight, FW_NORMAL);
    // A negative lfHeight in a LOGFONT asks for the character height rather than the cell height.
    EXPECT_LT(shown.font.lfHeight, 0);
    EXPECT_EQ(shown.colour, RGB(0, 0, 255));
    // Masked, so that further flags may be set without failing the test.
    EXPECT_EQ(shown.flags & (CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT),
              CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT);
    EXPECT_STREQ(after.szFaceName, "DejaVu Serif");
    EXPECT_EQ(after.yHeight, 720);  // tenths of a point × 2: twips
    EXPECT_TRUE(after.dwEffects & CFE_BOLD);
    EXPECT_TRUE(after.dwEffects & CFE_ITALIC);
    // With CFE_AUTOCOLOR set the control would ignore crTextColor, and the colour check below
    // would prove nothing.
    EXPECT_FALSE(after.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(after.crTextColor, c.expected);
  }
  // Cancel in the font dialog changes nothing.
  JxScriptFontDialogAnswers({JxFontDialogAnswer{false}});
  CHARFORMAT2 after{};
  Edit([&](CVideoTitle& editor) {
    Click(&editor, CVideoTitle::kFontId);
    after = FormatOfAll(editor);
    Click(&editor, IDCANCEL);
  });
  EXPECT_STREQ(after.szFaceName, "DejaVu Sans");
  EXPECT_EQ(after.yHeight, 480);
}

TEST_F(TitleEditorCommandsTest, SaveAsTemplateProposesTheTextAndTheBrowserShowsIt) {
  // A name unlike the text shows that the proposed "Hello.tfx" comes from the text, and that OK
  // replaces the object's name.
  std::snprintf(title_->ple_Name, sizeof title_->ple_Name, "Own name");
  const fs::path target = folder_ / "Mine" / "greeting.tfx";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  bool listed = false;
  EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
    Click(&editor, CVideoTitle::kSaveTemplateId);
    ASSERT_NE(editor.m_pPresets, nullptr);
    // Searched while the editor is still open, so the browser has to list the new file without
    // being reopened.
    for (const TitleTemplateGroup& group : editor.m_pPresets->Groups())
      for (const TitleTemplateItem& item : group.items)
        if (fs::path(item.path) == target && item.text == "Hello") listed = true;
    Click(&editor, IDOK);
  }));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(JxFileDialogLog()[0].file, "Hello.tfx");
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_TRUE(listed);
  TemplateFile file;
  ASSERT_TRUE(ReadTemplateFile(target.c_str(), &file));
  EXPECT_EQ(file.subject, "Hello");
  ASSERT_EQ(file.objects.size(), 1u);
  // A substring is enough here, as titleText may hold more than the bare word.
  EXPECT_NE(file.objects[0].titleText.find("Hello"), std::string::npos);
  FreeTemplateFile(&file);
  // The object keeps its own name until OK gives it the text's.
  EXPECT_STREQ(title_->ple_Name, "Hello");
}

TEST_F(TitleEditorCommandsTest, EachRunCountsAndEachOkCountsAgain) {
  Edit([&](CVideoTitle& editor) { Click(&editor, IDOK); });
  Edit([&](CVideoTitle& editor) { Click(&editor, IDCANCEL); });
  // Two runs, one ended with OK and one with Cancel, give 2 here and 1 for the OK counter.
  EXPECT_EQ(g_uses["UseTitleEditor"], 2);
  EXPECT_EQ(g_uses["UseTitleEditorOK"], 1);
}

TEST_F(TitleEditorCommandsTest, TheSongUnderTheTitleBecomesItsTextAndChapter) {
  struct Case {
    const char* artist;
    const char* text;
  };
  // The artist takes a line of its own above the name, except that "unknown" drops that line. The
  // time is the sound's 8 seconds, not the title's 5.
  const Case cases[] = {{"The Band", "The Band\r\nSea (00:08:00)"}, {"unknown", "Sea (00:08:00)"}};
  for (const Case& c : cases) {
    // The sound lies on the next track from 0 to 8 seconds and so overlaps the title at 0 to 5.
    PlayListEntry* sound = AddObject(Track(movie_, 1), 0, 8 * kRate, NewSource(SF_MEMORY | SF_WAVE, 8 * kRate));
    sound->ple_ObjectId = 41;
    SetSongInfo(sound, TitleSongInfo{"See", "Someone", "Album"});
    std::string shown;
    SetAudioInfoOpenedHook([&](CEditAudioInfoDlg& dialog) {
      // Read before typing, to catch the stored name "See" that the dialog opened with.
      shown = TextOf(&dialog, CEditAudioInfoDlg::kTitleId);
      TypeInto(&dialog, CEditAudioInfoDlg::kTitleId, "Sea");
      TypeInto(&dialog, CEditAudioInfoDlg::kArtistId, c.artist);
      Click(&dialog, IDOK);
    });
    std::string text;
    EXPECT_TRUE(Edit([&](CVideoTitle& editor) {
      editor.SendMessage(WM_COMMAND, MAKEWPARAM(CVideoTitle::kInsertSoundInfoId, BN_CLICKED), 0);
      JxPumpMessages();
      char buffer[256] = {};
      ::GetWindowText(editor.m_RichEdit.GetSafeHwnd(), buffer, sizeof buffer);
      text = buffer;
      Click(&editor, IDOK);
    }));
    EXPECT_EQ(shown, "See");
    EXPECT_EQ(text, c.text);
    ASSERT_NE(GetSongInfo(sound), nullptr);
    EXPECT_EQ(GetSongInfo(sound)->name, "Sea");
    // The artist is stored as typed, so "unknown" is kept in the song information although the
    // title's text leaves it out.
    EXPECT_EQ(GetSongInfo(sound)->artists, c.artist);
    MarkerListEntry* chapter = jx::disc::FindObjectChapterMarker(movie_, sound);
    ASSERT_NE(chapter, nullptr);
    EXPECT_STREQ(chapter->mle_ChapterTitle, "Sea");
    // Removed so that the next case finds only its own sound, and the last part of the test finds
    // none.
    DeleteObject(movie_, sound);
  }
  // Without a sound under the title nothing opens.
  int opened = 0;
  SetAudioInfoOpenedHook([&](CEditAudioInfoDlg& dialog) {
    ++opened;
    // Should the dialog open after all, this closes it, so the test fails on the count instead of
    // waiting.
    Click(&dialog, IDCANCEL);
  });
  Edit([&](CVideoTitle& editor) {
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(CVideoTitle::kInsertSoundInfoId, BN_CLICKED), 0);
    Click(&editor, IDOK);
  });
  EXPECT_EQ(opened, 0);
}

TEST_F(TitleEditorCommandsTest, TheMovementAnimationsPlayAtTheirPlacesAndGoWithDelete) {
  std::vector<jxui::AnimateState> states;
  std::vector<LONG> offsets;
  bool goneAfterDelete = false;
  Edit([&](CVideoTitle& editor) {
    for (int i = 0; i < 4; ++i) {
      // Animation 10 + i belongs to the placeholder 823 + i, up to 13 and 826. The placeholder is
      // hidden but still has a rectangle to compare with.
      HWND animation = ::GetDlgItem(editor.GetSafeHwnd(), 10 + i);
      HWND place = ::GetDlgItem(editor.GetSafeHwnd(), 823 + i);
      ASSERT_NE(animation, nullptr) << i;
      ASSERT_NE(place, nullptr) << i;
      EXPECT_FALSE(::IsWindowVisible(place)) << i;
      states.push_back(jxui::AnimateStateOf(animation));
      RECT a{}, p{};
      ::GetWindowRect(animation, &a);
      ::GetWindowRect(place, &p);
      EXPECT_EQ(a.bottom - a.top, 20) << i;
      offsets.push_back((a.top + a.bottom) / 2 - (p.top + p.bottom) / 2);
    }
    // The handle is taken before Delete, because the control can no longer be looked up once the
    // editor's windows are gone.
    HWND first = ::GetDlgItem(editor.GetSafeHwnd(), 10);
    Click(&editor, CVideoTitle::kDeleteId);
    goneAfterDelete = !::IsWindow(first);
  });
  // A failed ASSERT inside the lambda leaves only the lambda, so the count is checked again here
  // before the loops.
  ASSERT_EQ(states.size(), 4u);
  for (const jxui::AnimateState& s : states) {
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.frames, 10);
  }
  // Halving whole pixels can shift a centre by one: a span from 100 to 121 gives 110, not 110.5.
  for (LONG offset : offsets) EXPECT_LE(std::abs(offset), 1);
  EXPECT_TRUE(goneAfterDelete);
}

// A template's picture of its folder's "Icons" shows in its row.
TEST_F(TitleEditorCommandsTest, ATemplatesRowShowsThePictureOfItsIconsFolder) {
  // Only balloons.tfx gets a picture of the same base name; cake.tfx is the row to compare
  // against.
  fs::create_directories(folder_ / "Party" / "Icons");
  jxtest::WriteFileText(folder_ / "Party" / "balloons.tfx", "template");
  jxtest::WriteFileText(folder_ / "Party" / "cake.tfx", "template");
  QImage red(48, 36, QImage::Format_RGB32);
  red.fill(QColor(230, 20, 20));
  ASSERT_TRUE(red.save(QString::fromStdString((folder_ / "Party" / "Icons" / "balloons.jpg").string()), "JPG"));
  int withPicture = 0, without = 0;
  Edit([&](CVideoTitle& editor) {
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM party = v->GetChildItem(JXTLI_ROOT);  // the one folder with templates
    ASSERT_TRUE(party);
    v->Expand(party, 2, FALSE);
    JxPumpMessages();
    // Counts the clearly red pixels in an item's row, clipped to the window's picture. The limits
    // are looser than the fill of 230, 20, 20 because JPEG and scaling alter the colour a little.
    auto reds = [&](HJXTLITEM item) {
      RECT r{};
      v->GetItemRect(item, &r, 0);
      const QImage image = JxReadWindowPixels(v->GetSafeHwnd(), true);
      int n = 0;
      for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(image.height(), r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(image.width(), r.right); ++x) {
          const QRgb px = image.pixel(x, y);
          if (qRed(px) > 180 && qGreen(px) < 70 && qBlue(px) < 70) ++n;
        }
      return n;
    };
    // Relies on balloons being listed before cake; in the other order the two counts would be
    // swapped.
    const HJXTLITEM balloons = v->GetChildItem(party);
    withPicture = reds(balloons);
    without = reds(v->GetNextSiblingItem(balloons));
    Click(&editor, IDCANCEL);
  });
  // The full picture has 48 × 36 = 1728 pixels, so 200 leaves room for it to be drawn smaller.
  EXPECT_GT(withPicture, 200);
  EXPECT_EQ(without, 0);
}

}  // namespace
