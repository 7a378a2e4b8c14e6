// A program base with movies made by the model, the main frame's services
// installed, and the main frame itself made from its resource as the
// program makes it (headless, null presenter).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "core/settings/ConfigFiles.h"
#include "gui/legacy/LegacySkinServices.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"
#include "video/bitmaps/dib/DibServices.h"

// A bottom-up 24-bit picture file, written byte by byte (file header, info
// header, rows padded to four bytes); pixel(x, y) gives 0x00RRGGBB, y from the top.
inline void WriteBmp24(const std::filesystem::path& file, int width, int height,
                       const std::function<uint32_t(int, int)>& pixel) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t size = 54 + static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> b;
  auto u16 = [&b](uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  b.push_back('B');
  b.push_back('M');
  u32(size);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);
  u32(static_cast<uint32_t>(stride * height));
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, row);
      b.push_back(c & 0xFF);
      b.push_back((c >> 8) & 0xFF);
      b.push_back((c >> 16) & 0xFF);
    }
    for (int pad = width * 3; pad < stride; ++pad) b.push_back(0);
  }
  std::filesystem::create_directories(file.parent_path());
  jxtest::WriteFileBytes(file, b);
}

class MainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    ASSERT_EQ(1, InitProgramBase());
    savedModel_ = CurrentModelServiceSets();
    savedDib_ = GetDibServices();
    InstallServices(kMainFrameServices);
  }
  void TearDown() override {
    CloseFrame();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    if (skinSwapped_) {
      SetLegacySkinServices(savedSkin_);
      SetConfigFolders(savedFolders_);
    }
    for (auto it = movies_.rbegin(); it != movies_.rend(); ++it) DeleteProjekt(*it);
    movies_.clear();
    ExchangeModelServiceSets(savedModel_);
    SetDibServices(savedDib_);
    FreeProgramBase();
  }

  // The frame loaded as the start-up loads it, shown at 1024 x 768; null
  // when its creation failed.
  CMainFrame* OpenFrame() {
    frame_ = new CMainFrame;
    if (!frame_->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) {
      frame_ = nullptr;  // a failed frame deletes itself with its window
      return nullptr;
    }
    frame_->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
    frame_->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
    frame_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return frame_;
  }
  // The skin surface file with `edit` applied to the shipped text; every
  // reader of the skin's rectangles and values reads it until the test ends.
  void UseSkinSurface(const std::function<std::string(std::string)>& edit) {
    const std::filesystem::path shipped = std::filesystem::path(JxProgramDir()) / "Bitmaps/Default/surface.ini";
    const std::filesystem::path folder = jxtest::ScratchDir("program");
    std::filesystem::create_directories(folder / "Bitmaps/Default");
    jxtest::WriteFileText(folder / "Bitmaps/Default/surface.ini", edit(jxtest::ReadFileText(shipped)));
    static std::string s_file;
    s_file = (folder / "Bitmaps/Default/surface.ini").string();
    LegacySkinServices skin = GetLegacySkinServices();
    skin.defaultConfigFilePath = [](DWORD) { return s_file; };
    savedSkin_ = SetLegacySkinServices(skin);
    ConfigFolders folders;
    folders.programFolder = folder.string() + "/";
    savedFolders_ = SetConfigFolders(folders);
    skinSwapped_ = true;
  }
  HWND FrameWindow() const { return frame_ ? frame_->m_hWnd : nullptr; }
  void CloseFrame() {
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    frame_ = nullptr;
  }

  ProjektInfo* NewMovie(const char* name, int32_t rate = 48000) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_SampleRate = rate;
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (movie) movies_.push_back(movie);
    return movie;
  }

  CMainFrame* frame_ = nullptr;
  bool skinSwapped_ = false;
  LegacySkinServices savedSkin_;
  ConfigFolders savedFolders_;
  std::vector<ProjektInfo*> movies_;
  ModelServiceSets savedModel_;
  DibServices savedDib_;
};
