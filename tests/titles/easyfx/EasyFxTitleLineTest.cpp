// The object bar's title line: typing makes a title over the object half a
// second after the last key, in the style of the nearest title without a
// group before the object; clearing the line deletes it as late; and the
// neighbour buttons and the length edit by the object's kind.
#include <filesystem>

#include "EasyFxFixture.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "titles/ttl/TitleRecord.h"

namespace fs = std::filesystem;

namespace {

class EasyFxTitleLineTest : public EasyFxTest {
 protected:
  void SetUp() override {
    EasyFxTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    const fs::path folder = jxtest::HomeDir() / "Titles";
    fs::create_directories(folder);
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder.c_str());
    jxtest::WriteFileText(folder / "title.tfx", "template");
    self_ = this;
    savedInsert_ = GetInsertServices();
    InsertServices insert = savedInsert_;
    // The project files' part: a template becomes a new title read from it.
    insert.applyTitleTemplateToObject = [](PlayListEntry*, const char*) { return 2; };
    insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo*, SampleInfo* track, int32_t position,
                                          int32_t) -> PlayListEntry* {
      PlayListEntry* title =
          self_->AddVideo(track, position, position + self_->Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
      CreateTitleRecord(title);
      SetText(title, "Template");
      ++self_->made_;
      return title;
    };
    SetInsertServices(insert);
  }
  void TearDown() override {
    SetInsertServices(savedInsert_);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    EasyFxTest::TearDown();
  }
  // Titles go to the first empty track after the pictures; the model title
  // lies on the third.
  int32_t Tracks() const override { return 3; }
  static inline EasyFxTitleLineTest* self_ = nullptr;
  int made_ = 0;
  InsertServices savedInsert_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(EasyFxTitleLineTest, TypingMakesOneTitleAfterTheLastKeyAndClearingDeletesIt) {
  // The object after an earlier clip with a title over it.
  PlayListEntry* object = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  PlayListEntry* styleTitle = AddVideo(Track(movie_, 2), 0, Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(styleTitle), 1);
  SetText(styleTitle, "Model", 480, 0x0000FF);
  SetCurrentObject(movie_, object, false);
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->m_pObject, object);
  EXPECT_EQ(editor->GetTitleOverObject(), nullptr);

  HWND line = ::GetDlgItem(editor->m_hWnd, 4438);
  ::SetFocus(line);
  JxPumpMessages();
  for (const char* key : {"S", "u", "n"}) {
    JxTypeText(key);
    JxPumpMessages();
    Tick(4);  // 200 ms between the keys
    EXPECT_EQ(made_, 0);
  }
  Tick(6);  // 500 ms after the last key
  EXPECT_EQ(made_, 1);
  PlayListEntry* title = editor->GetTitleOverObject();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::string(editor->GetTitleText().GetString()), "Sun");
  EXPECT_EQ(GetStartMarkerPos(movie_), (title->ple_StartZeit + title->ple_EndZeit) / 2);
  EXPECT_EQ(editor->m_pStyleTitle, styleTitle);
  Tick(20);
  EXPECT_EQ(made_, 1) << "one title for the three keys";

  // Clearing the line deletes the title half a second later.
  ::SendMessage(line, EM_SETSEL, 0, -1);
  JxPressKey(VK_DELETE);
  JxPumpMessages();
  EXPECT_NE(editor->GetTitleOverObject(), nullptr);
  Tick(10);
  EXPECT_EQ(editor->GetTitleOverObject(), nullptr);
}

TEST_F(EasyFxTitleLineTest, TheBarStepsBetweenObjectsAndTakesLengthsOnlyForPictures) {
  PlayListEntry* picture = AddVideo(Track(movie_, 0), Samples(3.0), Samples(7.0), media_, VMF_STAMP, MEDIA_KIND_PICTURE);
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(Enabled(editor, 4448));
  EXPECT_TRUE(Enabled(editor, 4449));
  EXPECT_FALSE(Enabled(editor, 4436)) << "no length for a video";
  Click(editor, 4449);
  EXPECT_EQ(editor->m_pObject, picture);
  EXPECT_FALSE(Enabled(editor, 4449)) << "no step past the track's last object";
  EXPECT_TRUE(Enabled(editor, 4436));
}

}  // namespace
