// The skin folder the program ships (made by tools/skins): its control
// template file reads completely and its dialog skins build their controls.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace shippedskin {

std::string SkinFolder() {
  char path[1024] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/", sizeof path);
  return path;
}

RECT ChildRect(CWnd* dialog, int id) {
  RECT rc = {0, 0, 0, 0};
  CWnd* child = dialog->GetDlgItem(id);
  if (!child) return rc;
  child->GetWindowRect(&rc);
  dialog->ScreenToClient(&rc);
  return rc;
}

class SkinDialog : public CJX_BeautyDialog {
 public:
  explicit SkinDialog(UINT id) : CJX_BeautyDialog(id, nullptr) {}
};

class ShippedSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    std::filesystem::path dir = jxtest::ScratchDir("shipped-dialogs");
    std::ofstream volume(dir / "4712.dlg");
    volume << "dialog 0 0 40 150 WS_POPUP|WS_CAPTION|WS_SYSMENU\n"
              "item \"Static\" 810 10 10 12 80 WS_VISIBLE \"\"\n"
              "item \"Button\" 988 5 130 30 10 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"Mute\"\n";
    volume.close();
    std::ofstream requester(dir / "4713.dlg");
    requester << "dialog 0 0 221 114 WS_POPUP|DS_MODALFRAME\n"
                 "item \"Button\" 4283 202 3 16 12 WS_VISIBLE \"x\"\n"
                 "item \"Button\" 1026 32 80 183 10 WS_VISIBLE|BS_AUTOCHECKBOX \"Don't show\"\n"
                 "item \"Button\" 197 5 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"1\"\n"
                 "item \"Button\" 399 59 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"2\"\n"
                 "item \"Button\" 834 113 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"3\"\n"
                 "item \"Button\" 401 167 97 50 14 WS_VISIBLE|BS_PUSHBUTTON \"4\"\n";
    requester.close();
    JxSetDialogTemplateFolder(dir.string());
  }
  void TearDown() override {
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
    JxSetDialogTemplateFolder("");
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  std::unique_ptr<SkinDialog> dialog;
};

TEST_F(ShippedSkin, ControlTemplateFileReadsEveryTemplate) {
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(SkinFolder().c_str(), "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  const char* names[] = {"JXGUIDialog",         "JXGUIToolDialog", "JXGUIRequesterDialog",
                         "JXGUIButton",         "JXGUICheckBox",   "JXGUICaptionClose",
                         "JXGUIFaderVertical"};
  for (const char* name : names) {
    int index = entry->FindTemplateIndex(name);
    ASSERT_GE(index, 0) << name;
    ControlTemplateEntry t = entry->GetTemplateAt(index);
    EXPECT_TRUE(t.bResolved) << name;
    EXPECT_NE(t.pRecord, nullptr) << name;
  }
  for (int state : {1, 2, 4, 8}) EXPECT_NE(entry->GetStateDib(state), nullptr) << state;
  for (int n = 0; n <= 14; ++n)
    EXPECT_NE(entry->GetDib(("dib" + std::to_string(n)).c_str()), nullptr) << "dib" << n;
}

TEST_F(ShippedSkin, VolumeDialogGetsItsFaderAndMuteBoxAndKeepsThemAnchored) {
  dialog = std::make_unique<SkinDialog>(4712);
  ASSERT_TRUE(dialog->Create(4712));
  dialog->AddControlEntry("IDC_SCROLLBAR_VERTICAL", 810, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK_MUTE", 988, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(SkinFolder().c_str(), "CObjectVolumeDlg.ini", dialog.get()));

  RECT client;
  dialog->GetClientRect(&client);
  EXPECT_EQ(client.right, 64);
  EXPECT_EQ(client.bottom, 212);
  CString text;
  dialog->GetWindowText(text);
  EXPECT_STREQ(text.GetString(), "Volume");

  DesignerControlInfo fader;
  ASSERT_GE(dialog->FindControlInfo("IDC_SCROLLBAR_VERTICAL", &fader), 0);
  EXPECT_TRUE(dynamic_cast<CJX_Fader*>(fader.control));
  EXPECT_EQ(fader.window, dialog->GetDlgItem(810)->GetSafeHwnd());
  DesignerControlInfo mute;
  ASSERT_GE(dialog->FindControlInfo("IDC_CHECK_MUTE", &mute), 0);
  EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(mute.control));

  // The tool dialog's close button wears the template its dialog template
  // names, 3 pixels from the right and 4 from the top.
  CJX_UniButton* close = nullptr;
  UINT closeId = 0;
  ASSERT_TRUE(dialog->GetCaptionButton(JXBDLG_FLG_CLOSE_BUTTON, &close, &closeId));
  ASSERT_NE(close, nullptr);
  RECT placement = {0, 0, 0, 0};
  CJX_DIB* face = close->GetStateBitmap(JXB_DIB_STANDARD, &placement);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(placement.right, 14);
  EXPECT_EQ(placement.bottom, 14);

  struct Case {
    int height;
  };
  for (Case c : {Case{212}, Case{262}}) {
    dialog->SetWindowPosByClient(nullptr, 0, 0, 64, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    dialog->ResizeLayout(0, 64, c.height);
    RECT f = ChildRect(dialog.get(), 810);
    EXPECT_EQ(f.left, 18) << c.height;
    EXPECT_EQ(f.top, 22) << c.height;
    EXPECT_EQ(f.right, 46) << c.height;
    EXPECT_EQ(f.bottom, c.height - 36) << c.height;
    RECT m = ChildRect(dialog.get(), 988);
    EXPECT_EQ(m.left, 8) << c.height;
    EXPECT_EQ(m.top, c.height - 26) << c.height;
    EXPECT_EQ(m.bottom - m.top, 16) << c.height;
  }
}

TEST_F(ShippedSkin, VolumeDialogDrawsItsSkinWithoutTheKeyColour) {
  dialog = std::make_unique<SkinDialog>(4712);
  ASSERT_TRUE(dialog->Create(4712));
  dialog->AddControlEntry("IDC_SCROLLBAR_VERTICAL", 810, nullptr, nullptr);
  dialog->AddControlEntry("IDC_CHECK_MUTE", 988, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(SkinFolder().c_str(), "CObjectVolumeDlg.ini", dialog.get()));
  dialog->ShowWindow(SW_SHOW);
  dialog->UpdateWindow();
  QImage image = JxReadWindowPixels(dialog->GetSafeHwnd(), true);
  ASSERT_EQ(image.width(), 64);
  ASSERT_EQ(image.height(), 212);
  struct Case {
    const char* what;
    int x;
    int y;
    QRgb colour;
  };
  const Case cases[] = {
      {"dialog ground left of the fader", 10, 100, qRgb(40, 44, 54)},
      {"fader groove", 18 + 13, 22 + 20, qRgb(24, 28, 36)},
      {"fader ground beside the groove", 18 + 5, 22 + 20, qRgb(40, 44, 54)},
  };
  for (const Case& c : cases) EXPECT_EQ(image.pixel(c.x, c.y) & 0xFFFFFF, c.colour & 0xFFFFFF) << c.what;
  int magenta = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) magenta += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
  EXPECT_EQ(magenta, 0);
}

TEST_F(ShippedSkin, RequesterSkinSubclassesItsButtons) {
  dialog = std::make_unique<SkinDialog>(4713);
  ASSERT_TRUE(dialog->Create(4713));
  struct Case {
    const char* name;
    int id;
  };
  const Case cases[] = {{"IDC_REQ_CLOSE", 4283}, {"IDC_REQ_CHECK", 1026}, {"IDC_REQ_BUTTON1", 197},
                        {"IDC_REQ_BUTTON2", 399}, {"IDC_REQ_BUTTON3", 834}, {"IDC_REQ_BUTTON4", 401}};
  for (const Case& c : cases) dialog->AddControlEntry(c.name, c.id, nullptr, nullptr);
  ASSERT_TRUE(dialog->LoadFromIni(SkinFolder().c_str(), "CReqJXGUI.ini", dialog.get()));
  for (const Case& c : cases) {
    DesignerControlInfo info;
    ASSERT_GE(dialog->FindControlInfo(c.name, &info), 0) << c.name;
    EXPECT_TRUE(dynamic_cast<CJX_UniButton*>(info.control)) << c.name;
    EXPECT_EQ(info.window, dialog->GetDlgItem(c.id)->GetSafeHwnd()) << c.name;
  }
}

TEST_F(ShippedSkin, CaptionFontDrawsEveryPrintableLetter) {
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load((SkinFolder() + "fonts/jxgui4_0_caption").c_str()));
  EXPECT_EQ(font.GetGlyphHeight(), 16);
  EXPECT_EQ(font.GetFirstCode(), ' ');
  EXPECT_EQ(font.GetLastCode(), 'z');

  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  font.SetTextColor(RGB(200, 0, 0));
  font.SetBackgroundColor(RGB(255, 255, 255));
  struct Case {
    const char* text;
    int height;
    int width;
  };
  // Letters are 12 pixels wide at their own height, the blank 6.
  const Case cases[] = {{"Volume", 16, 72}, {"Mute it", 16, 78}, {"Volume", 8, 36}};
  for (const Case& c : cases)
    EXPECT_EQ(font.TextOut(dc, 0, 0, c.text, static_cast<int>(std::strlen(c.text)), c.height), c.width) << c.text;
  // "I": a bar of three dots on top, so ink at (4, 0) and ground at (0, 0).
  font.TextOut(dc, 0, 20, "I", 1, 16);
  EXPECT_EQ(::GetPixel(dc, 4, 20), RGB(200, 0, 0));
  EXPECT_EQ(::GetPixel(dc, 0, 20), RGB(255, 255, 255));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

}  // namespace shippedskin
