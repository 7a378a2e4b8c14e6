// The explorer window's file list in details, its columns wider than the
// list: the skin's horizontal bar stands below the rows, and after the window
// grows (as a maximised main screen lays the explorer out wider) the bar is
// one piece again, its end caps beyond its arrows and nothing of them left
// standing on the track or the thumb. Read from what the list draws.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "core/files/ProgramFolders.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/SkinnedBarReading.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct DetailsConfig : CJXExplorerConfig {
  DetailsConfig() {
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/explorer/", sizeof folder);
    SetSkin(folder, "CExplorerV3MainWin.ini");
  }
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
    list->SetViewMode(name == "IDC_JXTLC2" ? kFileListTree : kFileListDetails);
  }
};

class FileListBarTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-details-bar");
    for (const char* name : {"Beach.avi", "Garden.mpg", "Party.mp3", "Snow.jpg"}) std::ofstream(dir_ / name) << "x";
  }
  void Open(int width, int height) {
    ::SetWindowPos(parent, nullptr, 0, 0, width, height, SWP_NOZORDER);
    ASSERT_TRUE(config_.CreateMainWindow(CWnd::FromHandle(parent), 77, true));
    main_ = config_.GetMainWindow();
    for (int i = 0; CJXExplorerJxtlcFileList* list = config_.GetFileList(i); ++i)
      if (list->GetDlgCtrlID() == main_->GetControlId("IDC_JXTLC1")) files_ = list;
    ASSERT_NE(files_, nullptr);
    files_->BrowseTo("fs::" + dir_.string() + "/");
    JxPumpMessages();
  }
  void Resize(int width, int height) {
    ::SetWindowPos(parent, nullptr, 0, 0, width, height, SWP_NOZORDER);
    ::SetWindowPos(main_->GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    JxPumpMessages();
  }
  HWND List() { return files_->GetView()->GetControlWindow(); }
  treelist_test::SkinnedBar Bar() { return treelist_test::ReadSkinnedBar(files_->GetView(), 0); }
  // The bar's end cap behind its right arrow, in the list's client pixels.
  RECT TrailingCap() {
    auto* bar = dynamic_cast<CJX_JXTLCScrollBar*>(files_->GetView()->GetSkinnedScrollBar(0));
    CWnd* cap = bar ? bar->GetPart(CJX_ScrollBar::kTrailingPiece, FALSE) : nullptr;
    return treelist_test::PlaceInList(List(), cap ? cap->GetSafeHwnd() : nullptr);
  }
  // The narrow runs of columns (three at most) on the track's middle row that
  // draw otherwise than the columns on both their sides: a track and a thumb
  // of one piece have none outside the thumb's ends and its grip.
  static std::string Stripes(const QImage& img, const RECT& track, int thumbFrom, int thumbTo) {
    std::string out;
    const int y = (track.top + track.bottom) / 2;
    for (int x = track.left + 1; x < track.right - 1; ++x) {
      if (img.pixel(x, y) == img.pixel(x - 1, y)) continue;
      int run = 1;
      while (x + run < track.right && img.pixel(x + run, y) == img.pixel(x, y)) ++run;
      const bool nearEnd = std::abs(x - thumbFrom) <= 2 || std::abs(x + run - thumbTo) <= 2;
      const bool inGrip = std::abs(x - (thumbFrom + thumbTo) / 2) <= 8;
      if (run <= 3 && x + run < track.right && img.pixel(x + run, y) == img.pixel(x - 1, y) && !nearEnd && !inGrip)
        out += std::to_string(x - track.left) + "+" + std::to_string(run) + " ";
    }
    return out;
  }

  fs::path dir_;
  DetailsConfig config_;
  CJXExplorerMainWindow* main_ = nullptr;
  CJXExplorerJxtlcFileList* files_ = nullptr;
};

TEST_F(FileListBarTest, AfterTheWindowGrowsTheBarsEndCapStandsBehindItsArrowAndTheTrackDrawsInOnePiece) {
  Open(620, 480);
  treelist_test::SkinnedBar bar = Bar();
  ASSERT_TRUE(bar.made) << "the list wears the skin's bar";
  ASSERT_TRUE(bar.shown) << "the details' columns are wider than the list";
  for (int grow : {60, 200}) {
    SCOPED_TRACE("grown by " + std::to_string(grow));
    Resize(620 + grow, 480);
    ::UpdateWindow(List());
    bar = Bar();
    ASSERT_TRUE(bar.shown) << "the columns are still wider than the list";
    const RECT cap = TrailingCap();
    EXPECT_EQ(cap.left, bar.second.right) << "the end cap follows the right arrow";
    EXPECT_EQ(cap.top, bar.second.top);
    const int thumbFrom = bar.track.left + bar.thumbFrom;
    EXPECT_EQ(Stripes(JxReadWindowPixels(List(), true), bar.track, thumbFrom, thumbFrom + bar.thumbLength), "")
        << "columns that stand out of the track or the thumb (from the track's start, how many)";
  }
}

}  // namespace
