// Shots of the online services' windows: the catalogue's terms of use, as
// it opens and with the terms accepted, the choice of a download variant
// and the advanced search.
#include "Shots.h"

#include "core/files/Digests.h"
#include "online/contentlib/OclDownloadDlg.h"
#include "online/contentlib/OclSearchDlg.h"
#include "online/contentlib/TWDBDialog.h"
#include "outside/jpeg/JpegCodec.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ConfigFiles.h"
#include "online/http/Redirect.h"
#include "online/support/LocalServer.h"
#include "online/xml/QDLAgreements.h"
#include "core/settings/ProgramProfile.h"
#include "online/album/ZirLoginDlg.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirSync.h"
#include "gui/legacy/requester/CReq.h"
#include "online/album/ZirUnsupportedAudioDialog.h"
#include "platform/win/Library.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "support/albumengine/AlbumEngineStandIn.h"

#include <QImage>
#include <QPainter>
#include <filesystem>
#include "online/dialup/InternetConnection.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "online/news/NewsFeedPanel.h"
#include "platform/win/Folders.h"

#include <cstring>

namespace shots {
namespace {

// The dialog is made with Create, not run modally, so control comes back here while its window is
// up and the picture can be taken. Each call builds a dialog of its own, and the suffix tells its
// picture from the other call's.
void AgreementShot(ShotFixture& f, ShotRun& run, bool accepted, const char* suffix) {
  CQDLAgreements dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CQDLAgreements::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  if (accepted) {
    HWND check = GetDlgItem(dialog.GetSafeHwnd(), CQDLAgreements::kCheckId);
    RECT r{};
    GetClientRect(check, &r);
    // The click goes through the control's own mouse handling, which setting the check state
    // directly would pass by. The point is in client coordinates: 10 pixels in from the left,
    // where a check box has its square, and halfway down, so a control 20 high is hit at y = 10.
    JxClickClient(check, POINT{10, (r.bottom - r.top) / 2});
    // In MFC the modal loop calls ContinueModal on its passes. A dialog shown with Create has no
    // such loop, so the call is made by hand before the picture.
    dialog.ContinueModal();
    JxPumpMessages();
  }
  run.Grab(dialog.GetSafeHwnd(), suffix);
}

// The dialog gets the item's address, so the item is declared first: locals go in reverse order,
// and the item outlives the dialog.
void DownloadVariantShot(ShotFixture& f, ShotRun& run) {
  COclItem item;
  item.name = "Summer song";
  const char* texts[3] = {"OGG Vorbis 192 kbit/s", "WAV 44.1 kHz", "MP3 128 kbit/s"};
  // Taken as bytes these are 3, 25.5 and 2 times 1048576. Entry i belongs to texts[i], so the two
  // arrays must keep the same order and length.
  const int sizes[3] = {3145728, 26738688, 2097152};
  for (int i = 0; i < 3; ++i) {
    item.downloadAddresses[i] = "http://127.0.0.1/files/summer";
    item.downloadTexts[i] = texts[i];
    item.fileSizes[i] = sizes[i];
  }
  COclDownloadDlg dialog(&item, &f.owner);
  ASSERT_TRUE(dialog.Create(COclDownloadDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
}

// The query is set before Create, so the dialog has its values by the time its controls are made.
// The category goes in twice, as the object and by its id: the "12" in the call must stay the id
// in rock.
void SearchShot(ShotFixture& f, ShotRun& run) {
  const OclCategory rock{"Rock and Pop", "12", {}};
  COclSearchDlg dialog(&f.owner);
  dialog.SetFromQuery("summer beach", &rock, "12", "2026-03-09", 1);
  ASSERT_TRUE(dialog.Create(COclSearchDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
}

void AlbumLoginShot(ShotFixture& f, ShotRun& run) {
  AlbumSessionUserName() = "anna@example.org";  // the session's name, in memory only
  CJxZIRSyncLoginDlg dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CJxZIRSyncLoginDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  // The password field exists once Create has made the controls, so its text can't be set any
  // earlier.
  SetWindowText(GetDlgItem(dialog.GetSafeHwnd(), CJxZIRSyncLoginDlg::kPasswordId), "secret");
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  // The name is session state outside the dialog; dropped here, it doesn't show up in a later
  // shot's login.
  ForgetAlbumSessionUserName();
}

void AlbumWebsiteShot(ShotFixture& f, ShotRun& run) {
  // A stored address: the dialog asks no album service.
  WriteProgramIniString("ofva", "my_webpage", "https://album.example.org/anna");
  CJxZIRMyWebpageDlg dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CJxZIRMyWebpageDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  WriteProgramIniString("ofva", "my_webpage", nullptr);
}

void UnsupportedAudioShot(ShotFixture& f, ShotRun& run) {
  CZirUnsupportedAudioDialog dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CZirUnsupportedAudioDialog::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

// The notice is opened inside the program's own function, which hands no window back. The hook is
// the way to it: it's called with the opened requester, takes the picture and asks the window to
// close.
void UnsupportedMediaShot(ShotFixture&, ShotRun& run) {
  CReqOpenedHook before = SetCReqOpenedHook([&run](CReq& req) {
    run.Grab(req.GetSafeHwnd());
    // Posted, not sent: the close waits in the queue until the hook has returned, so the requester
    // isn't closed in the middle of the call that announces it.
    PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  ShowUnsupportedMediaNotice();
  // The hook holds a reference to run, which ends with the caller's shot, so it must not stay
  // installed after this function.
  SetCReqOpenedHook(before);
}

// The helper's loading and freeing enclose the life of the dialog's window: it's loaded before the
// dialog is made and freed after the window is destroyed. One dialog serves both pictures, so the
// second shows what the click changed in the first.
void DialUpShot(ShotFixture& f, ShotRun& run) {
  LoadRasHelper();
  CInternetConnectionDlg dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CInternetConnectionDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  // A dial: this system has no phone-book entry to dial.
  HWND dial = GetDlgItem(dialog.GetSafeHwnd(), CInternetConnectionDlg::kDialId);
  RECT r{};
  GetClientRect(dial, &r);
  // A client rectangle starts at 0,0, so half of right and bottom is the button's centre.
  JxClickClient(dial, POINT{r.right / 2, r.bottom / 2});
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd(), "-dialled");
  dialog.DestroyWindow();
  FreeRasHelper();
}

void AlbumDownloadShot(ShotFixture& f, ShotRun& run) {
  HMODULE engine = LoadLibrary(kAlbumEngineLibrary);
  ASSERT_NE(engine, nullptr);
  // GetProcAddress gives an untyped function pointer, so the compiler can't check this cast: the
  // type must match the exported function's signature.
  auto setup = reinterpret_cast<ZirStandInSetupProc>(GetProcAddress(engine, kZirStandInSetup));
  ASSERT_NE(setup, nullptr);
  const std::filesystem::path album = jxtest::ScratchDir("album-shot");
  for (const char* name : {"Holidays/Beach 2020", "Holidays/Mountains", "Family/Birthday"})
    std::filesystem::create_directories(album / name);
  // Each photo shows its subject: a sun low over the sea, waves on a beach,
  // a summit under the sky.
  auto photo = [&](const char* name, QColor sky, QColor middle, QColor ground, QColor sun, int sunX, int sunY) {
    // A new QImage's pixels are uninitialised. The three bands below cover all 48 rows (26 + 10 +
    // 12), so a changed height needs changed bands.
    QImage picture(64, 48, QImage::Format_RGB888);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 64, 26, sky);
    painter.fillRect(0, 26, 64, 10, middle);
    painter.fillRect(0, 36, 64, 12, ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    // sunX and sunY are the top left corner of a 12 x 12 box. The sunset's sun at y = 18 reaches
    // down to 30, 4 rows past the horizon at 26, and covers the sea there because it's painted
    // last; the one at y = 4 stays in the sky.
    painter.drawEllipse(sunX, sunY, 12, 12);
    // Without this the painter would stay active on the picture until the lambda ends, which is
    // after the save.
    painter.end();
    picture.save(QString::fromStdString((album / name).string()), "JPEG");
  };
  photo("Holidays/Beach 2020/sunset.jpg", QColor(238, 140, 90), QColor(120, 60, 110), QColor(60, 40, 80),
        QColor(255, 214, 90), 26, 18);
  photo("Holidays/Beach 2020/waves.jpg", QColor(130, 190, 236), QColor(30, 108, 168), QColor(232, 208, 144),
        QColor(255, 236, 120), 46, 4);
  photo("Holidays/Mountains/summit.jpg", QColor(110, 170, 230), QColor(120, 120, 130), QColor(70, 120, 60),
        QColor(255, 240, 160), 8, 4);
  // Filler bytes under media names, so neither file can be played. With the two photos they give
  // the album Beach 2020 four entries of three kinds.
  jxtest::WriteFileText(album / "Holidays/Beach 2020/surfing.wmv", std::string(4000, 'x'));
  jxtest::WriteFileText(album / "Holidays/Beach 2020/seagulls.mp3", std::string(3000, 'x'));
  // The configuration takes plain character pointers, so each path is kept in a named string that
  // lives to the end of the function. Calling c_str() on the temporary from album.string() would
  // leave a dangling pointer.
  const std::string root = album.string();
  ZirStandInConfig config;
  config.root = root.c_str();
  // The same name and password are given to the dialog below; change them in both places.
  config.user = "anna@example.org";
  config.password = "shot";
  // The server first keeps the tree waiting.
  const std::filesystem::path hold = jxtest::ScratchDir("album-shot-hold") / "folders";
  std::filesystem::create_directories(hold.parent_path());
  jxtest::WriteFileText(hold, "slow");
  const std::string holdText = hold.string();
  config.holdFoldersFile = holdText.c_str();
  // A download stays after its first quarter while this file exists.
  const std::filesystem::path holdDownload = hold.parent_path() / "download";
  jxtest::WriteFileText(holdDownload, "slow");
  const std::string holdDownloadText = holdDownload.string();
  config.holdDownloadFile = holdDownloadText.c_str();
  // Called once all fields are filled, the two hold files included, and before the dialog can ask
  // for anything.
  setup(&config);
  WriteProgramIniString("ofva", "download_path", (jxtest::HomeDir() / "Album downloads").c_str());
  {
    // The dialog works on this object's engine, so it's declared after it and destroyed before it.
    // The block ends both before the engine is released and its library freed below.
    CKorvaZir zir(kZirModeAlbum);
    CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", &f.owner, "anna@example.org", "shot");
    ASSERT_TRUE(dialog.Create(CJxZIRSyncDlg::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    // While the server is asked the wait picture shows over the media.
    for (int i = 0; i < 20; ++i) SendMessage(dialog.GetSafeHwnd(), WM_TIMER, CJxZIRSyncDlg::kBusyTimerId, 0);
    run.Grab(dialog.GetSafeHwnd(), "-waiting");
    std::error_code error;
    // This opens the first gate. The overload with an error code reports a failure there and
    // doesn't throw.
    std::filesystem::remove(hold, error);
    // The tree is read in the background.
    jxtest::PollUntil([&] { return !dialog.IsBuildingTree(); }, [] { JxPumpMessages(); });
    // The album Beach 2020 chosen in the tree, its media selected.
    CJXTreeListBaseV1_13* tree = dialog.TreeView();
    HJXTLITEM beach = 0;
    // The search goes two levels down, albums within folders, and both loops stop once beach is
    // set. Without a tree the first folder is 0 and neither loop runs, so a beach other than 0
    // also means that tree is valid, which the click below relies on.
    for (HJXTLITEM folder = tree ? tree->GetChildItem(JXTLI_ROOT) : 0; folder && !beach;
         folder = tree->GetNextSiblingItem(folder))
      for (HJXTLITEM a = tree->GetChildItem(folder); a && !beach; a = tree->GetNextSiblingItem(a))
        if (dialog.ItemOf(tree, a)->Name() == "Beach 2020") beach = a;
    RECT row{};
    if (beach && tree->GetItemRect(beach, &row, 0))
      JxClickClient(tree->GetSafeHwnd(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    JxPumpMessages();
    // The click on the album starts this fetch, so the wait comes after it; otherwise the picture
    // could catch the media without their thumbnails.
    jxtest::PollUntil([&] { return !dialog.IsFetchingThumbnails(); }, [] { JxPumpMessages(); });
    dialog.OnSelectAll();
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd());
    // The selected media on their way, the bar at the first quarter.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CJxZIRSyncDlg::kDownloadId, BN_CLICKED), 0);
    // This waits for the download's first progress, not for its end. The second hold file keeps it
    // from finishing, so the bar stands still for the picture however fast the machine is.
    jxtest::PollUntil([&] { return dialog.ProgressBar().GetPos() > 0; }, [] { JxPumpMessages(); });
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd(), "-downloading");
    // With the gate open the download runs to its end, and the wait after it sees to that before
    // the dialog is maximised and then destroyed.
    std::filesystem::remove(holdDownload, error);
    jxtest::PollUntil([&] { return !dialog.IsDownloading(); }, [] { JxPumpMessages(); });
    JxPumpMessages();
    // Maximised over the work area: the lists grow, the rows below go down.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CJxZIRSyncDlg::kMaximizeId, BN_CLICKED), 0);
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd(), "-maximised");
    dialog.DestroyWindow();
  }
  ReleaseStaticAlbumEngine();
  ZirStandInConfig empty;
  // An empty configuration replaces the one whose pointers end with this function. The call has to
  // come before FreeLibrary, as setup points into that library.
  setup(&empty);
  FreeLibrary(engine);
  WriteProgramIniString("ofva", "download_path", nullptr);
}

// A small landscape as the catalogue sends it: sky over water or sand,
// its colours by `index`, JPEG in base64.
std::string CatalogueIcon(int index, int width, int height) {
  // Three bytes a pixel with no padding between rows, which is the stride of width * 3 given to
  // the encoder. A 64 x 48 icon takes 9216 bytes.
  std::vector<BYTE> rows(static_cast<size_t>(width) * height * 3);
  // The bytes of a pixel are in the order blue, green, red, here and below, to match the Bgr24
  // layout the encoder is told.
  const BYTE ground[][3] = {{90, 160, 230}, {60, 110, 200}, {40, 90, 40}, {150, 150, 150}, {30, 40, 60}, {160, 120, 40}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &rows[(static_cast<size_t>(y) * width + x) * 3];
      // The sky takes 5, 6 or 7 twelfths of the height by index. At index 0 and height 48 that is
      // 48 * 5 / 12 = 20 rows, at index 2 and height 60 it is 35.
      const bool sky = y < height * (5 + index % 3) / 12;
      // The squared distance from the sun's centre, which saves a root. At 64 x 48 the centre is
      // 42,12 and the limit below is 64 * 64 / 60 = 68, a radius of about 8 pixels.
      const int sun = (x - width * 2 / 3) * (x - width * 2 / 3) + (y - height / 4) * (y - height / 4);
      if (sky && sun < width * width / 60) {
        p[0] = 60, p[1] = 210, p[2] = 255;
      } else if (sky) {
        // Blue fades downwards, from 230 in the top row to 207 in row 19 of 48. Green grows by 8
        // per index and fits a byte up to index 10; the caller stops at 5.
        p[0] = static_cast<BYTE>(230 - y * 60 / height), p[1] = static_cast<BYTE>(170 + index * 8), p[2] = 120;
      } else {
        // The added pattern runs from 0 to 19 and keeps the ground from being one flat colour. The
        // largest ground value, 230, becomes at most 249, so no byte wraps round.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(ground[index % 6][c] + (x * 7 + y * 3) % 20);
      }
    }
  std::vector<BYTE> jpeg;
  CJpegEncoder encoder;
  // A failed encoding gives an empty string, which the page builder treats like an item without an
  // icon.
  if (!encoder.Encode(rows.data(), width * 3, width, height, JpegPixelLayout::Bgr24, 90, jpeg)) return {};
  INT size = 0;
  // The first call has no buffer and asks for the size; the second fills a string of that size.
  Base64Encode(jpeg.data(), static_cast<INT>(jpeg.size()), nullptr, &size, 0);
  std::string text(static_cast<size_t>(size), '\0');
  Base64Encode(jpeg.data(), static_cast<INT>(jpeg.size()), text.data(), &size, 0);
  // Cuts the string at its first zero byte, so no terminator or unused space counted in the size
  // gets into the page's XML.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The content library against a local catalogue: the category tree, a page
// of tiles with one marked, and the item information.
void ContentLibraryShot(ShotFixture& f, ShotRun& run) {
  const std::filesystem::path program = jxtest::ScratchDir("ocl-shot-program");
  std::filesystem::create_directories(program);
  jxtest::LocalServer server(jxtest::ScratchDir("ocl-shot-server"));
  ASSERT_TRUE(server.Running());
  // The program finds its web services through this address, so pointing it at the local server
  // brings the requests here. The file is written before the folder holding it is made the
  // configuration folder.
  jxtest::WriteFileText(program / "install.cfg", "[web]\nQDLScriptAddress=" + server.Url("/qdl.php") + "\n");
  ConfigFolders old = SetConfigFolders({program.string() + "/", jxtest::HomeDir().string() + "/", "-"});
  SetRedirectScriptFetched(true);
  // in_list is the number of items in this page and must match the eight names below; total stands
  // for the whole category, which has more than one page shows.
  std::string page = "<qdl><OCL><NUM_ITEMS total=\"14\" in_list=\"8\"/>";
  const char* names[] = {"Summer beach", "Sunset over the bay", "Harbour lights", "Morning fog",
                         "The long summer evening at the beach", "City at night", "Waves", "Forest walk"};
  // The catalogue sends most items' icons inside the page; the last two
  // have none and keep the plain field.
  int index = 0;
  for (const char* name : names) {
    // Items 2 and 5 get upright icons of 40 x 60 and the other four 64 x 48, so the tiles show
    // both shapes.
    std::string icon = index < 6 ? CatalogueIcon(index, index % 3 == 2 ? 40 : 64, index % 3 == 2 ? 60 : 48) : "";
    // An empty icon closes the ICON tag at once. Base64 has no character that XML reserves, so the
    // text goes in unescaped.
    page += std::string("<ITEM name=\"") + name + "\" description=\"A clip for holiday films\">"
            "<ICON type=\"video\"" + (icon.empty() ? std::string("/>") : " encode=\"base64\">" + icon + "</ICON>") +
            "<DOWNLOAD href=\"http://x/v.wmv\" filesize=\"2400000\" formattext=\"WMV\" id=\"D1\">WMV</DOWNLOAD>"
            "<PRICE>1,00</PRICE></ITEM>";
    ++index;
  }
  page += "</OCL></qdl>";
  auto route = [](const char* method, const char* path, const char* query, const std::string& body) {
    jxtest::Route r;
    r.method = method;
    r.path = path;
    r.query = query;
    r.body = body;
    return r;
  };
  // The replies build on each other: the first gives the session S1 and the addresses of the
  // services, the second answers at the path that carries that session, and the catalogue address
  // then serves the category list and the page, told apart by the job in the query.
  server.SetRoutes({route("POST", "/qdl.php", "",
                          "<qdl><response result=\"1\"><session>S1</session><url type=\"ocl\">" +
                              server.Url("/ocl.php") + "</url><url type=\"payment\">" + server.Url("/pay") +
                              "</url><url type=\"account\">" + server.Url("/account") + "</url></response></qdl>"),
                    route("POST", "/qdl.php;S1", "", "<qdl><response result=\"1\"/></qdl>"),
                    route("GET", "/ocl.php", "job=catlist",
                          "<qdl><list><CAT name=\"Video\" id=\"20\"><CAT name=\"Holidays\" id=\"21\"/>"
                          "<CAT name=\"Nature\" id=\"22\"/></CAT><CAT name=\"Audio\" id=\"10\"/>"
                          "<CAT name=\"Transitions\" id=\"30\"/></list></qdl>"),
                    route("GET", "/ocl.php", "job=content", page)});
  {
    // The dialog has a block of its own, so it's gone before the configuration folders are put
    // back, while the server it asks is still there.
    CTWDBDialog dialog(&f.owner);
    ASSERT_TRUE(dialog.Create(CTWDBDialog::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    // The id must be one the category list above gives; 21 is Holidays, below Video.
    dialog.SelectCategory("21");
    dialog.RefreshContent(true);
    // The page comes in the background.
    jxtest::PollUntil([&] { return !dialog.IsWaitingForPage(); }, [] { JxPumpMessages(); });
    CJXTreeListBaseV1_13* list = dialog.ResultList();
    // The second tile is the first one's next sibling. It's 0 without a list, and the click is
    // then left out.
    HJXTLITEM second = list ? list->GetNextSiblingItem(list->GetChildItem(JXTLI_ROOT)) : 0;
    RECT r{};
    if (second && dialog.ItemRect(second, &r))
      JxClickClient(list->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
    dialog.StartShowPreview();
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
  }
  SetRedirectScriptFetched(false);
  SetConfigFolders(old);
}

// The news panel below its button: an offer and a tip unread (the support
// news read), then with nothing unread.
void NewsPanelShot(ShotFixture& f, ShotRun& run) {
  const std::string folder = JxProgramDir() + "/Bitmaps/jxgui.4.0/mainscreen/";
  Stage stage(&f.owner, 520, 60);
  auto* record = GetControlTemplateCacheEntry(folder.c_str(), "jxgui4_0_controls.ini")
                     ->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton");
  ASSERT_NE(record, nullptr);
  // A copy, because the record belongs to the template cache: changes made through the pointer
  // would reach later users of the same template.
  CJXUniButtonTemplate t = *record;
  t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  // The button is 84 x 22 and lies inside the 520 x 60 stage, near its right end.
  t.rcWindow = RECT{420, 9, 504, 31};
  strncpy(t.szText, "News", sizeof t.szText - 1);
  CJX_UniButton button;
  ASSERT_TRUE(button.ApplyControlTemplate(&stage, 7055, &t));
  CJX_NewsFeedItemsCollection items;
  const struct {
    int32_t kind, id;
    const char* title;
    const char* text;
    bool read;
  } messages[] = {{kNewsKindOffers, 1, "Spring offer", "30 title animations at half price", false},
                  {kNewsKindSupport, 2, "Update 2.1", "Fixes the DVD menu preview", true},
                  {kNewsKindTips, 3, "Trim faster",
                   "Drag an object's edge with Shift held and the objects after it move along, so that no gap opens "
                   "in the movie. Held with Ctrl as well, the edge snaps to the markers, the cuts of the other tracks "
                   "and the beats of the music, which makes quick work of a slide show set to a song.",
                   false}};
  for (const auto& m : messages) {
    // The collection takes the pointer, and the same items are reached again through GetAt when
    // they are marked as read.
    auto* item = new CJX_NewsFeedItem;
    item->SetKind(m.kind);
    item->SetId(m.id);
    item->SetTitle(m.title);
    item->SetText(m.text);
    item->SetRead(m.read);
    items.Add(item);
  }
  {
    // The panel is given the stage, the button and the items, so its block ends before the button
    // is destroyed.
    CJX_NewsFeedPanel panel;
    ASSERT_TRUE(panel.Create(&stage, &button, folder, "NewsFeedControlDlg.ini", kNewsPanelTemplate, nullptr));
    panel.Produce(&items);
    // The button's text depends on what the panel shows first, so this must follow Produce.
    SetNewsButtonText(&button, panel.FirstShownCategory(), panel.HasContent(), "News");
    panel.Show(true);
    // FromHandlePermanent finds the object that really owns the window and makes no temporary
    // wrapper, which the cast to the derived class could not match. With no such object the cast
    // gives null and the assertion stops the shot.
    auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel.GetPopupWindow()));
    ASSERT_NE(fading, nullptr);
    // The popup fades in, so the picture waits until it's almost opaque.
    jxtest::PollUntil([&] { return fading->GetAlpha() >= 250; }, [] { JxPumpMessages(); });
    run.Grab(stage.m_hWnd);
    run.Grab(panel.GetPanelWindow(), "-panel");
    for (size_t i = 0; i < items.GetCount(); ++i) items.GetAt(i)->SetRead(true);
    // The items are produced again after their flags change, so the panel is filled from the new
    // state before the last picture.
    panel.Produce(&items);
    JxPumpMessages();
    run.Grab(panel.GetPanelWindow(), "-read");
  }
  button.DestroyWindow();
}

std::vector<Shot> OnlineShotTable() {
  return {
      {"online-agreement", "The catalogue's terms of use, before and after the box is checked",
       [](ShotFixture& f, ShotRun& run) {
         // Two calls within one shot, so the states before and after acceptance belong to the same
         // entry and differ by their suffix.
         AgreementShot(f, run, false, "");
         AgreementShot(f, run, true, "-accepted");
       }},
      {"online-download-variants", "The content library's choice of one of three download variants",
       DownloadVariantShot},
      {"online-search", "The content library's advanced search with the last search and a date", SearchShot},
      {"online-album-login", "The album login with the session's e-mail address and a typed password", AlbumLoginShot},
      {"online-album-website", "The user's own album website with its stored address", AlbumWebsiteShot},
      {"online-album-unsupported-audio", "The album's notice that selected sound which is no MP3 file stays out",
       UnsupportedAudioShot},
      {"online-album-unsupported-media", "The album's notice that none of the files given to it is of a kind it takes",
       UnsupportedMediaShot},
      {"online-album-download", "The album download while the server is asked (-waiting), then with an album chosen and all its media selected, then with their download on its way (-downloading), and maximised (-maximised)",
       AlbumDownloadShot},
      {"online-content-library", "The content library with its category tree, a page of tiles, one marked, and its information",
       ContentLibraryShot},
      {"online-news-panel", "The news panel below its button: the first unread offer and a long tip, cut after a word (-panel), then nothing unread (-read)",
       NewsPanelShot},
      {"online-dialup", "The dial-up connection without phone-book entries, before and after a dial", DialUpShot},
  };
}

// Constructed as the program starts, before main. It's handed the function and not a finished
// list.
const ShotGroup kOnlineShots("77-online", OnlineShotTable);

}  // namespace
}  // namespace shots
