// Shots of the model's helpers on screen: a transport button in place of a
// dialog item, a picture with its caption, and a help image with its text.
#include "Shots.h"

#include <QImage>

#include "gui/legacy/COwnerDrawnButton.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "support/TestSupport.h"
#include "video/engine/EngineServices.h"
#include "video/paint/VideoPaint.h"
#include "video/pictures/HelpImages.h"
#include "video/pictures/PictureDrawing.h"
#include "video/pictures/PictureProjects.h"

namespace shots {
namespace {

// Shows three drawing helpers of the model on screen: a dialog whose Play item is given over to a
// transport button, and two pictures drawn through a device context. The dialog is built from a
// template in memory and grabbed directly. The other two shots hand BitmapStage a drawing
// function; it runs that on a memory bitmap, shows the bitmap in a static control and grabs the
// stage. The help image reaches its context through replaced video output services, which are put
// back afterwards.
void TransportButtonShot(ShotFixture& f, ShotRun& run) {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.cx = 150;
  t.cy = 40;
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  const char* texts[] = {"Back", "Play", "Stop"};
  for (int i = 0; i < 3; ++i) {
    DLGITEMTEMPLATE item;
    item.className = WC_BUTTON;
    item.id = 101 + i;
    // Dialog units, not pixels: the items start at 10, 55 and 100, each 40 wide with a gap of 5.
    item.x = static_cast<short>(10 + i * 45);
    item.y = 10;
    item.cx = 40;
    item.cy = 20;
    item.style = WS_VISIBLE | WS_TABSTOP;
    item.text = texts[i];
    t.items.push_back(item);
  }
  CDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(&t, &f.owner));
  COwnerDrawnButton play;
  play.SetOptions(ODB_RELIEF);
  // 102 is the id of the middle item, Play, so the dialog and its items must have been created by
  // now.
  ASSERT_TRUE(CreateTransportButton(&dialog, &play, 102, 999));
  run.Grab(dialog.m_hWnd);
  // Closed here, while the button object declared after the dialog is still alive.
  dialog.DestroyWindow();
}

// Draws into a bitmap that a static control of the stage shows.
template <class Draw>
void BitmapStage(ShotFixture& f, ShotRun& run, int w, int h, Draw draw) {
  Stage stage(&f.owner, w, h);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so its first row in memory is the top one.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc);
  // The bitmap must be out of the context before the control shows it and before it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  HWND image = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, w, h, stage.m_hWnd, nullptr,
                              nullptr, nullptr);
  SendMessage(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  run.Grab(stage.m_hWnd);
  // The control goes first, as it shows the bitmap without owning it; deleting the bitmap is left
  // to this function.
  DestroyWindow(image);
  DeleteObject(bitmap);
}

void CaptionShot(ShotFixture& f, ShotRun& run) {
  QImage photo(320, 200, QImage::Format_RGB32);
  // The gradients stay within a byte: red 40 to 119, green 90 to 156, blue 160 down to 111.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) photo.setPixel(x, y, qRgb(40 + x / 4, 90 + y / 3, 160 - y / 4));
  const std::string path = (jxtest::ScratchDir("captionshot") / "lake.png").string();
  ASSERT_TRUE(photo.save(QString::fromStdString(path)));
  InstallPictureServices();
  DWORD flags = 0;
  ProjektInfo* project = CreatePictureProjekt(path.c_str(), nullptr, &flags);
  ASSERT_NE(project, nullptr);
  BitmapStage(f, run, 320, 200, [&](HDC dc) {
    DrawPictureWithCaption(project, 0, 0, 320, 200, dc, "Summer at the lake, the second week", 20, 120, 16,
                           RGB(255, 255, 255), 1.0, 1.0);
  });
  // Takes the project as its argument, so it has to run before the project is deleted.
  ReleaseProjectDrawDib(project);
  DeleteProjekt(project);
}

// The bitmap's context for the time of the help image shot; a global, because the service lambda
// that returns it captures nothing.
HDC g_monitorDC = nullptr;

void HelpImageShot(ShotFixture& f, ShotRun& run) {
  VideoOutputServices output = GetVideoOutputServices();
  const VideoOutputServices saved = output;
  output.acquireMonitorDC = []() -> HDC { return g_monitorDC; };
  // Does nothing, since the context belongs to BitmapStage, which deletes it after drawing.
  output.releaseMonitorDC = [](HDC) {};
  output.refreshMonitor = nullptr;
  SetVideoOutputServices(output);
  BitmapStage(f, run, 460, 280, [](HDC dc) {
    g_monitorDC = dc;
    DrawHelpImage(false, nullptr, nullptr, nullptr);
    ShowHelpImageForPage(1);
  });
  DrawHelpImage(false, nullptr, nullptr, nullptr);
  g_monitorDC = nullptr;
  // The services are shared by the whole program, so later shots need the saved ones back.
  SetVideoOutputServices(saved);
}

std::vector<Shot> ModelHelperShotTable() {
  return {
      {"model-transport-button", "Transport button in place of a dialog item", TransportButtonShot},
      {"model-picture-caption", "Picture with its caption", CaptionShot},
      {"model-help-image", "Help image of an empty area with its text", HelpImageShot},
  };
}

}  // namespace

const ShotGroup kModelHelperShots("63-model-helpers", ModelHelperShotTable);

}  // namespace shots
