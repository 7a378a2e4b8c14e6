// What the rows of the explorer's file list show: in the thumbnail view a
// picture's row draws its thumbnail, centred in its tile, made once per path
// and kept until the row goes; the small views draw no thumbnail.
#include "EasyExplorerFixture.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/thumbs/ThumbnailCacheService.h"
#include "explorer/view/ImageListManager.h"
#include "formats/import/ImportController.h"
#include "platform/ui/UiTest.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

using easy_test::EasyExplorerTest;

constexpr QRgb kPictureColour = 0xFF20A040;

bool NearPicture(QRgb pixel) {
  const QColor c(pixel), want(kPictureColour);
  return std::abs(c.red() - want.red()) <= 24 && std::abs(c.green() - want.green()) <= 24 &&
         std::abs(c.blue() - want.blue()) <= 24;
}

class ItemImagesTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    InstallThumbnailCacheServices();
    CreateImportController();
    config_.reset();
    GetExplorerSettings().showAllFiles = true;
    QImage picture(96, 72, QImage::Format_RGB32);
    picture.fill(kPictureColour);
    ASSERT_TRUE(picture.save(QString::fromStdString(Plain("Photos/green.png")), "PNG"));
    Make();
  }
  // The picture's pixels inside the row's cell as the list draws it.
  int PicturePixelsIn(const std::string& name) {
    CJX_JXTLCViewItem* row = Row(name);
    EXPECT_NE(row, nullptr) << name;
    RECT cell{};
    if (!row || !list_->GetView()->GetItemRect(row, &cell)) return -1;
    const QImage shown = JxReadWindowPixels(list_->GetView()->GetControlWindow(), true);
    int count = 0;
    for (int y = std::max<LONG>(0, cell.top); y < std::min<LONG>(shown.height(), cell.bottom); ++y)
      for (int x = std::max<LONG>(0, cell.left); x < std::min<LONG>(shown.width(), cell.right); ++x)
        count += NearPicture(shown.pixel(x, y)) ? 1 : 0;
    return count;
  }
};

TEST_F(ItemImagesTest, APicturesRowDrawsItsThumbnailInTheThumbnailViewOnly) {
  Browse("Photos");
  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdLargeSymbols, nullptr));
  JxPumpMessages();
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(Row("Photos/green.png"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->m_marks & kRowLargeImageDone);
  CJXExplorerImageListManager* images = config_->GetImageListManager();
  const int32_t index = images->GetImageIndex(kExplorerThumbnailImages, Plain("Photos/green.png"));
  EXPECT_GE(index, 0) << "the thumbnail is in the large list";
  EXPECT_EQ(images->GetImageList(kExplorerThumbnailImages)->GetAddedCount(), 1) << "one picture for the one file";
  // The whole 48 x 36 thumbnail (the picture's proportions) shows in the tile.
  EXPECT_GE(PicturePixelsIn("Photos/green.png"), 48 * 36 * 9 / 10);

  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdDetails, nullptr));
  JxPumpMessages();
  EXPECT_EQ(PicturePixelsIn("Photos/green.png"), 0) << "small images are icons";
  EXPECT_EQ(images->GetImageList(kExplorerThumbnailImages)->GetAddedCount(), 1) << "drawing makes none again";

  // A row that goes lets its pictures go.
  config_->ForgetItemImages(row);
  EXPECT_FALSE(row->m_marks & (kRowLargeImageDone | kRowSmallImageDone));
  EXPECT_EQ(images->GetImageIndex(kExplorerThumbnailImages, Plain("Photos/green.png")), -1);
}

}  // namespace
