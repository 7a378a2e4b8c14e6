// "Accept media after download": what the content library downloads from the
// user's account goes into the active movie when the box is ticked, and only
// into its folder when it is not.
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/ImportFixture.h"
#include "online/contentlib/CatalogueSession.h"
#include "online/contentlib/TWDBDialog.h"
#include "online/support/OnlineFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using jxtest::Route;

// Fetches one picture through the catalogue dialog twice, with the box clear and then ticked, and
// compares the movie's object count around each download. Serve() lays out a chain of answers:
// /qdl.php names the session and the other addresses, the account address gives the download list,
// and the list gives the picture's address and size. The folders and the TakeFiles flag are
// process-wide, so the fixture saves them before a test and restores them after its windows are
// gone.
class TakeDownloads : public jxtest::OnlineTestOn<importtest::ImportTest> {
 protected:
  void SetUp() override {
    OnlineTestOn::SetUp();
    app_ = std::make_unique<CWinApp>("TakeDownloadsTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // Marked as fetched, the redirect script is not requested, so the address written on the next
    // line is the one in effect.
    SetRedirectScriptFetched(true);
    WriteInstallCfg("[web]\nQDLScriptAddress=" + server_->Url("/qdl.php") + "\n");
    downloads_ = jxtest::ScratchDir("downloads");
    // A folder that is not set comes back as null, which must not reach std::string.
    oldDownloads_ = GetDownloadFolder() ? GetDownloadFolder() : "";
    oldOcl_ = GetOclLastDownloadFolder() ? GetOclLastDownloadFolder() : "";
    oldTake_ = ProgramSettings.TakeFiles;
  }
  void TearDown() override {
    // The windows go before the application object, and the settings are put back once no dialog
    // is left.
    JxDestroyThreadWindows();
    app_.reset();
    ProgramSettings.TakeFiles = oldTake_;
    SetDownloadFolder(oldDownloads_.c_str());
    SetOclLastDownloadFolder(oldOcl_.c_str());
    OnlineTestOn::TearDown();
  }
  // The catalogue's opening and its answers, and the account's download list
  // of one picture (served from a file: the server's answers are texts).
  void Serve(const std::string& picture) {
    const fs::path file = jxtest::ScratchDir("served") / "lighthouse.jpg";
    jxtest::WriteFileText(file, picture);
    // The session S42 given here returns in the path of the second route, "/qdl.php;S42".
    const std::string open = "<qdl><response result=\"1\"><session>S42</session><url type=\"ocl\">" +
                             server_->Url("/ocl.php") + "</url><url type=\"payment\">" + server_->Url("/pay") +
                             "</url><url type=\"account\">" + server_->Url("/account") + "</url></response></qdl>";
    // The size must be the picture's true byte count, since the transfer drops a file whose length
    // differs from the catalogue's. The list gives no file extension, yet the test expects
    // "lighthouse.jpg".
    const std::string list = "<qdl><response result=\"1\"><download id=\"P1\" fname=\"lighthouse\" url=\"" +
                             server_->Url("/f/lighthouse") + "\" type=\"bitmap\" size=\"" +
                             std::to_string(picture.size()) + "\"/></response></qdl>";
    server_->SetRoutes(std::vector<Route>{
        {.method = "POST", .path = "/qdl.php", .body = open},
        {.method = "POST", .path = "/qdl.php;S42", .body = "<qdl><response result=\"1\"/></qdl>"},
        {.method = "GET", .path = "/ocl.php", .query = "job=catlist", .body = "<qdl><list/></qdl>"},
        {.path = "/account", .body = list},
        {.path = "/f/lighthouse", .bodyFile = file.string()}});
  }
  static std::string Jpeg() {
    QImage image(96, 64, QImage::Format_RGB888);
    image.fill(QColor(30, 90, 200));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&out, "JPEG", 90));
    // The length is passed along because JPEG data contains zero bytes, at which a plain C string
    // would end.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  // Sums the objects over the indexes 0 to 3, so the test need not know which of them receives a
  // picture.
  static int Objects(ProjektInfo* movie) {
    int n = 0;
    for (int t = 0; t < 4; ++t) n += ObjectCount(movie, t);
    return n;
  }

  std::unique_ptr<CWinApp> app_;
  fs::path downloads_;
  std::string oldDownloads_, oldOcl_;
  int32_t oldTake_ = 0;
};

TEST_F(TakeDownloads, ATickedBoxPutsTheDownloadIntoTheActiveMovie) {
  const std::string picture = Jpeg();
  Serve(picture);
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  const fs::path landed = downloads_ / "Photo & Video" / "lighthouse.jpg";
  for (bool tick : {false, true}) {
    SCOPED_TRACE(tick ? "ticked" : "not ticked");
    // The box has to start clear in both passes: the click below toggles it, and a box left ticked
    // would be cleared instead.
    ProgramSettings.TakeFiles = 0;
    // Without this, the file of the first pass would satisfy the existence check of the second.
    fs::remove(landed);
    auto dialog = std::make_unique<CTWDBDialog>(nullptr);
    ASSERT_TRUE(dialog->Create(CTWDBDialog::IDD, nullptr));
    dialog->ShowWindow(SW_SHOW);
    JxPumpMessages();
    SetDownloadFolder((downloads_.string() + "/").c_str());
    SetOclLastDownloadFolder((downloads_.string() + "/").c_str());
    // The box, as the user clicks it.
    HWND box = GetDlgItem(dialog->GetSafeHwnd(), 4366);
    ASSERT_NE(box, nullptr);
    if (tick) {
      JxClickClient(box, POINT{4, 4});
      JxPumpMessages();
    }
    EXPECT_EQ(ProgramSettings.TakeFiles != 0, tick);
    ASSERT_NE(dialog->Catalogue(), nullptr);
    // Counted anew in each pass, because the movie lives through both.
    const int before = Objects(movie);
    // The results are checked straight after this call without pumping messages, so the download
    // must be complete when it returns.
    dialog->Catalogue()->OnMyAccount();
    ASSERT_TRUE(fs::exists(landed));
    EXPECT_EQ(jxtest::ReadFileText(landed), picture);
    EXPECT_EQ(Objects(movie), before + (tick ? 1 : 0));
    dialog->DestroyWindow();
  }
  // The object is the downloaded picture.
  PlayListEntry* object = nullptr;
  // Stops at the first index that holds an object; only the ticked pass has added one.
  for (int t = 0; t < 4 && !object; ++t)
    if (ObjectCount(movie, t)) object = ObjectAt(movie, t, 0);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->ple_SourceProjekt, nullptr);
  EXPECT_EQ(fs::path(object->ple_SourceProjekt->pi_SourceFileName).filename(), "lighthouse.jpg");
}

}  // namespace
