// Title objects in movies of the engine's test fixture, with the titles'
// services installed and the fixed font of tests/fixtures/fonts (DejaVu
// Sans) known to the text layout.
#pragma once

#include "core/memory/ProgramBase.h"
#include "model/records/VideoEngineServices.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <algorithm>
#include <string>

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleServices.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"

class TitleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GdiEnsureGuiApplication();
    static const int font = QFontDatabase::addApplicationFont(
        QString::fromStdString(jxtest::Fixture("fonts/DejaVuSans.ttf").string()));
    ASSERT_GE(font, 0);
    savedTitles_ = GetVideoTitleServices();
    savedEngine_ = VideoEngineServiceSlot().Get();
    InstallTitleServices();
  }
  void TearDown() override {
    SetVideoTitleServices(savedTitles_);
    VideoEngineServiceSlot().Update([this](VideoEngineServices& v) { v = savedEngine_; });
    // The hidden rich edit control the titles share lives until the program
    // ends; each test lets its own go.
    DestroyWindow(GetMainTitleRichEdit());
    // The projects the code under test opened (the media of a template's
    // titles, files a dialog read) go with the test's own, as the program
    // deletes every project left at its end.
    if (SampleBase)
      for (ProjektInfo* projekt : NodeRange<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount))
        if (std::find(projekts_.begin(), projekts_.end(), projekt) == projekts_.end()) projekts_.push_back(projekt);
    EngineTest::TearDown();
  }

  // A title object on the movie's first track over [start, end).
  PlayListEntry* NewTitle(ProjektInfo* movie, int32_t start = 0, int32_t end = 1000) {
    PlayListEntry* title = AddVideo(Track(movie, 0), start, end, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
    EXPECT_EQ(CreateTitleRecord(title), 1);
    return title;
  }

  // The title's text: lines of the fixed font at the height in twips,
  // centred, in the colour (0x00BBGGRR).
  static void SetText(PlayListEntry* title, const char* text, LONG twips = 480, COLORREF colour = 0x000000) {
    HWND edit = GetMainTitleRichEdit();
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, text);
    CHARRANGE all{0, -1};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD;
    std::strcpy(cf.szFaceName, "DejaVu Sans");
    cf.yHeight = twips;
    cf.crTextColor = colour;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    SaveRichEditToTitle(title, edit);
  }

  VideoTitleServices savedTitles_;
  VideoEngineServices savedEngine_;
};
