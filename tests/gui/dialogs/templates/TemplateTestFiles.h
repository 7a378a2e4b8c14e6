// Small template files and skin bitmaps written by the template tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "support/TestSupport.h"

namespace template_test_files {

// A 24-bit bitmap file of one colour.
inline void WriteBmp(const std::filesystem::path& file, int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t imageSize = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> bytes(54 + imageSize, 0x40);
  auto put16 = [&](size_t at, uint16_t v) {
    bytes[at] = v & 0xFF;
    bytes[at + 1] = v >> 8;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = (v >> (8 * i)) & 0xFF;
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(30, 0);
  put32(34, imageSize);
  put32(38, 2835);
  put32(42, 2835);
  put32(46, 0);
  put32(50, 0);
  jxtest::WriteFileBytes(file, bytes);
}

// A skin folder with the four state bitmaps of a [general] section
// (std.bmp 10×10, prs.bmp 11×11, hil.bmp 12×12, dis.bmp 13×13).
struct SkinFolder {
  std::filesystem::path dir;
  std::string folder;  // with a trailing separator, as dialogs pass it

  explicit SkinFolder(const std::string& name = "skin") {
    dir = jxtest::ScratchDir(name);
    folder = dir.string() + "/";
    WriteBmp(dir / "std.bmp", 10, 10);
    WriteBmp(dir / "prs.bmp", 11, 11);
    WriteBmp(dir / "hil.bmp", 12, 12);
    WriteBmp(dir / "dis.bmp", 13, 13);
  }

  static std::string General() {
    return "[general]\n"
           "dibStandard = std.bmp\n"
           "dibPressed = prs.bmp\n"
           "dibHilite = hil.bmp\n"
           "dibDisabled = dis.bmp\n";
  }

  // Writes the file (the [general] section first) and loads it.
  CJXControlTemplateCacheEntry* Load(const std::string& sections, const std::string& file = "templates.ini") {
    jxtest::WriteFileText(dir / file, General() + sections);
    return GetControlTemplateCacheEntry(folder.c_str(), file.c_str());
  }
};

// A test over one template file of a skin folder; the cache is emptied after
// each test.
class TemplateFileTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeControlTemplateCache(); }

  // Writes and loads the file, then finds a record in it.
  template <class Record>
  Record* Load(const std::string& sections, const char* name) {
    entry = skin.Load(sections);
    return entry ? Find<Record>(name) : nullptr;
  }
  template <class Record>
  Record* Find(const char* name) const {
    return entry->FindTemplateRecord<Record>(name);
  }
  bool Resolved(const char* name) const { return entry->GetTemplateAt(entry->FindTemplateIndex(name)).bResolved; }

  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = nullptr;
};

inline bool SameRect(const RECT& r, LONG l, LONG t, LONG ri, LONG b) {
  return r.left == l && r.top == t && r.right == ri && r.bottom == b;
}

}  // namespace template_test_files
