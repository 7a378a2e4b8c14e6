// The clipboard's list of files as the desktop's file managers exchange it:
// "text/uri-list" and, for a cut, "x-special/gnome-copied-files"; files a
// file manager put there read back with their cut marker.
#include "platform/ui/Clipboard.h"
#include "platform/ui/Presenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    JxUsePresenter(JxPresenterKind::Qt);
    ASSERT_NE(QGuiApplication::instance(), nullptr);
  }
  void TearDown() override {
    JxEmptyClipboard();
    JxUsePresenter(JxPresenterKind::Null);
  }
};

TEST_F(ClipboardTest, FilesGoOnAsAddressesWithTheirCopyOrCutMarker) {
  struct Case {
    bool cut;
    const char* marker;
  };
  for (const Case& c : {Case{false, "copy"}, Case{true, "cut"}}) {
    SCOPED_TRACE(c.marker);
    ASSERT_TRUE(JxSetClipboardFiles({"/tmp/a b.avi", "/tmp/c#.wav"}, c.cut));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data("text/uri-list").toStdString(), "file:///tmp/a%20b.avi\r\nfile:///tmp/c%23.wav\r\n");
    EXPECT_EQ(data->data("x-special/gnome-copied-files").toStdString(),
              std::string(c.marker) + "\nfile:///tmp/a%20b.avi\nfile:///tmp/c%23.wav");
    std::vector<std::string> files;
    bool cut = !c.cut;
    ASSERT_TRUE(JxGetClipboardFiles(&files, &cut));
    EXPECT_EQ(files, (std::vector<std::string>{"/tmp/a b.avi", "/tmp/c#.wav"}));
    EXPECT_EQ(cut, c.cut);
  }
  JxEmptyClipboard();
  std::vector<std::string> files;
  EXPECT_FALSE(JxGetClipboardFiles(&files, nullptr));
  EXPECT_FALSE(JxSetClipboardFiles({}, false));
}

TEST_F(ClipboardTest, AnotherProgramsFilesAreReadAndWhatIsNoLocalFileIsNot) {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile("/home/u/clip.mpg")});
  data->setData("x-special/gnome-copied-files", "cut\nfile:///home/u/clip.mpg");
  QGuiApplication::clipboard()->setMimeData(data);
  std::vector<std::string> files;
  bool cut = false;
  ASSERT_TRUE(JxGetClipboardFiles(&files, &cut));
  EXPECT_EQ(files, std::vector<std::string>{"/home/u/clip.mpg"});
  EXPECT_TRUE(cut);

  auto* web = new QMimeData;
  web->setUrls({QUrl("https://example.org/a.avi")});
  web->setText("just text");
  QGuiApplication::clipboard()->setMimeData(web);
  files.clear();
  EXPECT_FALSE(JxGetClipboardFiles(&files, &cut));
  EXPECT_TRUE(files.empty());
}

// A text goes on as the desktop's plain text and replaces a list of files;
// a list of files replaces a text; another program's text reads back.
TEST_F(ClipboardTest, TextGoesOnAsPlainTextAndReplacesTheFiles) {
  ASSERT_TRUE(JxSetClipboardFiles({"/tmp/a.avi"}, false));
  JxSetClipboardText("Holiday \xC3\xA9t\xC3\xA9\r\nline two");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text().toStdString(), "Holiday \xC3\xA9t\xC3\xA9\r\nline two");
  std::vector<std::string> files;
  EXPECT_FALSE(JxGetClipboardFiles(&files, nullptr));
  std::string text;
  ASSERT_TRUE(JxGetClipboardText(&text));
  EXPECT_EQ(text, "Holiday \xC3\xA9t\xC3\xA9\r\nline two");

  QGuiApplication::clipboard()->setText("from another program");
  ASSERT_TRUE(JxGetClipboardText(&text));
  EXPECT_EQ(text, "from another program");

  JxEmptyClipboard();
  EXPECT_FALSE(JxGetClipboardText(&text));
}

// Off the interface thread the clipboard is this process's own: a text put
// there reads back there, and a list of files replaces it.
TEST_F(ClipboardTest, OffTheInterfaceThreadTheTextIsKeptLocally) {
  std::string text;
  bool had = true;
  std::vector<std::string> files;
  std::thread worker([&] {
    JxSetClipboardText("local");
    if (!JxGetClipboardText(&text)) text = "(none)";
    JxSetClipboardFiles({"/tmp/b.avi"}, true);
    std::string after;
    had = JxGetClipboardText(&after);
    JxGetClipboardFiles(&files, nullptr);
  });
  worker.join();
  EXPECT_EQ(text, "local");
  EXPECT_FALSE(had);
  EXPECT_EQ(files, std::vector<std::string>{"/tmp/b.avi"});
}

}  // namespace
