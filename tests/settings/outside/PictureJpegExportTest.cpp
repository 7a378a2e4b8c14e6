// Picture objects saved as JPEG files beside their pictures, read back from
// the files written: the first free name, the drawn picture, the size of a
// turned picture, and the offer of each name (take, rename, all
// automatically, cancel) answered by clicks.
#include "settings/outside/PictureJpegExport.h"

#include "core/system/Requesters.h"
#include "gui/legacy/requester/CReq.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/VideoEngineServices.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/EngineFixture.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace picturetest;

class PictureJpegExport : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    savedVideo_ = VideoEngineServiceSlot().Get();
    InstallPictureServices();
    folder_ = jxtest::ScratchDir("jpeg export");
    movie_ = NewMovie(1);
  }
  void TearDown() override {
    SetCReqOpenedHook(nullptr);
    EngineTest::TearDown();
    VideoEngineServiceSlot().Exchange(savedVideo_);
    JxDestroyThreadWindows();
  }
  // A picture file of two flat halves, red on the left and blue on the right,
  // shown by an object of the movie.
  PlayListEntry* PictureObject(const std::string& name, int width, int height, const char* objectName = "photo") {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 230));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, QColor(230, 0, 0));
    image.save(QString::fromStdString((folder_ / name).string()));
    DWORD flags = 0;
    ProjektInfo* picture = CreatePictureProjekt((folder_ / name).c_str(), nullptr, &flags);
    EXPECT_NE(picture, nullptr);
    projekts_.push_back(picture);
    PlayListEntry* o = AddVideo(Track(movie_, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
    o->ple_SourceProjekt = picture;
    std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", objectName);
    return o;
  }
  // The requesters offering the names: each text kept, each answered by a
  // click on the next button given (197 OK, 399 rename, 834 all
  // automatically, 401 cancel).
  void AnswerOffers(std::vector<int> buttons) {
    answers_ = std::move(buttons);
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      offers_.emplace_back(text);
      const int button = offers_.size() <= answers_.size() ? answers_[offers_.size() - 1] : 401;
      HWND item = GetDlgItem(req.GetSafeHwnd(), button);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  static bool Export(std::vector<PlayListEntry*> objects, bool silent) {
    return ExportPictureObjectsAsJpeg(objects.data(), static_cast<int>(objects.size()), silent);
  }

  VideoEngineServices savedVideo_;
  fs::path folder_;
  ProjektInfo* movie_ = nullptr;
  ScriptedRequesters requesters_;
  std::vector<int> answers_;
  std::vector<std::string> offers_;
};

TEST_F(PictureJpegExport, APictureIsSavedUnderTheFirstNameNeitherItsJpegNorItsSettingsFileTakes) {
  PlayListEntry* picture = PictureObject("pic.bmp", 64, 48);
  PlayListEntry* video = AddVideo(Track(movie_, 0), 1000, 2000, FlatMedia(10, 20, 30));
  jxtest::WriteFileText(folder_ / "pic_1.jpg", "taken");
  jxtest::WriteFileText(folder_ / "pic_2.jpx", "taken");
  ASSERT_TRUE(Export({video, picture}, true));
  const QImage written(QString::fromStdString((folder_ / "pic_3.jpg").string()));
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), QSize(64, 48));
  const QColor left = written.pixelColor(10, 24), right = written.pixelColor(54, 24);
  EXPECT_GT(left.red(), 180);
  EXPECT_LT(left.blue(), 60);
  EXPECT_GT(right.blue(), 180);
  EXPECT_LT(right.red(), 60);
  EXPECT_EQ("taken", jxtest::ReadFileText(folder_ / "pic_1.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "pic_2.jpg"));
  EXPECT_TRUE(requesters_.Shown().empty());

  // Without a picture among them nothing is written, and the user hears why.
  EXPECT_FALSE(Export({video}, false));
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("None of the chosen objects shows a picture.", requesters_.Shown()[0].text);
  EXPECT_FALSE(Export({}, true));
  EXPECT_EQ(1u, requesters_.Shown().size()) << "silent";
}

TEST_F(PictureJpegExport, ATurnedPictureIsSavedInTheBoxOfItsTurnAtThePicturesSize) {
  struct Case {
    int width, height;
    int quarterTurns;
    double fineDegrees;  // the rotation effect's part
    QSize expected;
  };
  const Case cases[] = {
      {640, 480, 1, 0, QSize(480, 640)},
      {640, 480, 0, 45, QSize(640, 640)},
      {1000, 750, 0, 30, QSize(1000, 926)},
      {1000, 750, 2, 0, QSize(1000, 750)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    const std::string name = "turn" + std::to_string(n) + ".bmp";
    PlayListEntry* o = PictureObject(name, c.width, c.height);
    o->ple_Rotation = static_cast<uint32_t>(c.quarterTurns);
    if (c.fineDegrees != 0) {
      SFXSetActive(o, RFX_ROTATION_Z);
      o->ple_EffectValues[RFX_ROTATION_Z] = static_cast<int32_t>(c.fineDegrees * 65536 / 360);
    }
    ASSERT_TRUE(Export({o}, true));
    const QImage written(QString::fromStdString((folder_ / ("turn" + std::to_string(n) + "_1.jpg")).string()));
    EXPECT_EQ(written.size(), c.expected);
  }
}

TEST_F(PictureJpegExport, EachNameIsOfferedUntilTheUserAsksForAllAutomatically) {
  PlayListEntry* first = PictureObject("a.bmp", 32, 24, "Beach");
  PlayListEntry* second = PictureObject("b.bmp", 32, 24, "Dunes");
  PlayListEntry* third = PictureObject("c.bmp", 32, 24, "Sea");
  AnswerOffers({197, 834});
  EXPECT_TRUE(Export({first, second, third}, false));
  ASSERT_EQ(2u, offers_.size());
  EXPECT_EQ(0u, offers_[0].find("The object 'Beach' will be saved in")) << offers_[0];
  EXPECT_NE(std::string::npos, offers_[0].find((folder_ / "a_1.jpg").string())) << offers_[0];
  EXPECT_NE(std::string::npos, offers_[1].find("'Dunes'")) << offers_[1];
  for (const char* name : {"a_1.jpg", "b_1.jpg", "c_1.jpg"}) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
}

TEST_F(PictureJpegExport, ARenameTakesTheChosenNameAndACancelEndsTheRun) {
  PlayListEntry* first = PictureObject("a.bmp", 32, 24);
  PlayListEntry* second = PictureObject("b.bmp", 32, 24);
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({{true, {(folder_ / "holiday").string()}}});
  AnswerOffers({399, 401});
  EXPECT_FALSE(Export({first, second}, false)) << "cancelled at the second";
  EXPECT_TRUE(fs::exists(folder_ / "holiday.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "a_1.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "b_1.jpg"));
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ("a_1.jpg", JxFileDialogLog()[0].file);

  // A rename whose file dialog is cancelled ends the run with nothing written.
  offers_.clear();
  JxScriptFileDialogAnswers({{false, {}}});
  AnswerOffers({399});
  EXPECT_FALSE(Export({second}, false));
  EXPECT_FALSE(fs::exists(folder_ / "b_1.jpg"));
}

// A picture whose folder went away cannot be saved: the user is told which
// file could not be written, the run ends there, and what was written
// before stays.
TEST_F(PictureJpegExport, AFileThatCannotBeWrittenIsReportedAndEndsTheRun) {
  PlayListEntry* first = PictureObject("a.bmp", 32, 24);
  fs::create_directories(folder_ / "gone");
  PlayListEntry* second = PictureObject("gone/b.bmp", 32, 24);
  PlayListEntry* third = PictureObject("c.bmp", 32, 24);
  fs::remove_all(folder_ / "gone");
  EXPECT_TRUE(Export({first, second, third}, true)) << "one file was written";
  EXPECT_TRUE(fs::exists(folder_ / "a_1.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "c_1.jpg")) << "the run ended at the failure";
  ASSERT_EQ(1u, requesters_.Shown().size());
  const std::string& text = requesters_.Shown()[0].text;
  EXPECT_NE(std::string::npos, text.find((folder_ / "gone" / "b_1.jpg").string())) << text;
  EXPECT_NE(std::string::npos, text.find("could not be written")) << text;
}

// A picture whose size is not known yet and whose file no longer reads as a
// picture has no size: the user is told, and the run ends with nothing
// written.
TEST_F(PictureJpegExport, APictureWithoutASizeIsReportedAndEndsTheRun) {
  PlayListEntry* broken = PictureObject("broken.bmp", 32, 24);
  PlayListEntry* fine = PictureObject("fine.bmp", 32, 24);
  CBMP* picture = GetProjectPictureObject(broken->ple_SourceProjekt);
  ASSERT_NE(nullptr, picture);
  jxtest::WriteFileText(folder_ / "broken.bmp", "not a picture");
  // As a picture object whose size was never read.
  picture->m_nWidth = picture->m_nHeight = 0;
  EXPECT_FALSE(Export({broken, fine}, true));
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("The picture has no size and cannot be saved.", requesters_.Shown()[0].text);
  EXPECT_FALSE(fs::exists(folder_ / "broken_1.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "fine_1.jpg")) << "the run ended there";
}

// A picture too large for the render buffers is reported as out of memory;
// the run ends there and what was written before stays.
TEST_F(PictureJpegExport, APictureTooLargeToRenderIsReportedAndEndsTheRun) {
  PlayListEntry* first = PictureObject("a.bmp", 32, 24);
  PlayListEntry* huge = PictureObject("huge.bmp", 32, 24);
  PlayListEntry* last = PictureObject("c.bmp", 32, 24);
  CBMP* picture = GetProjectPictureObject(huge->ple_SourceProjekt);
  ASSERT_NE(nullptr, picture);
  // As a picture whose header gives 60000 × 60000 pixels: more than one
  // buffer may hold, so none is allocated.
  picture->m_nWidth = picture->m_nHeight = 60000;
  EXPECT_TRUE(Export({first, huge, last}, true)) << "one file was written";
  EXPECT_TRUE(fs::exists(folder_ / "a_1.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "huge_1.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "c_1.jpg")) << "the run ended there";
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Out of memory.", requesters_.Shown()[0].text);
}

}  // namespace
