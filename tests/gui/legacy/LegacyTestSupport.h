// Helpers of the older skinned controls' tests: the layout file and program
// font through the skin services, and small BMP and JPEG pictures of one
// colour per region.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../GuiTestSupport.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinTables.h"
#include "outside/jpeg/JpegCodec.h"
#include "support/TestSupport.h"

namespace legacy_test {

// Points the layout file at a file of the test's own and forgets the tables;
// puts everything back afterwards.
class SkinFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("skin");
    LayoutPath() = (folder_ / "surface.ini").string();
    LegacySkinServices s;
    s.defaultConfigFilePath = [](DWORD selector) {
      return selector == kSkinLayoutConfigSelector ? LayoutPath() : std::string();
    };
    s.programLogFont = [](LOGFONT* f) {
      std::memset(f, 0, sizeof *f);
      f->lfHeight = -13;
      f->lfWeight = 400;
      std::strcpy(f->lfFaceName, "Tahoma");
    };
    before_ = SetLegacySkinServices(s);
    ResetSkinTables();
  }
  void TearDown() override {
    SetLegacySkinServices(before_);
    ResetSkinTables();
  }
  void WriteLayout(const std::string& text) { jxtest::WriteFileText(LayoutPath(), text); }
  static std::string& LayoutPath() {
    static std::string path;
    return path;
  }
  std::filesystem::path folder_;

 private:
  LegacySkinServices before_;
};

// A JPEG file (best quality) whose pixel (x, y from the top) is colour(x, y).
inline void WriteJpeg(const std::filesystem::path& file, int width, int height,
                      const std::function<COLORREF(int, int)>& colour) {
  std::vector<BYTE> rows(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      BYTE* p = &rows[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  CJpegEncoder encoder;
  std::vector<BYTE> out;
  ASSERT_TRUE(encoder.Encode(rows.data(), width * 3, width, height, JpegPixelLayout::Bgr24, 100, out));
  jxtest::WriteFileBytes(file, std::vector<uint8_t>(out.begin(), out.end()));
}

// Colours compared with a little room for the JPEG coding.
inline bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

}  // namespace legacy_test
