// Small template files and skin bitmaps written by the template tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/GuiTestSupport.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "support/TestSupport.h"

namespace template_test_files {

// A 24-bit bitmap file of one colour.
inline void WriteBmp(const std::filesystem::path& file, int width, int height) {
  gui_test::WriteBmp24(file, width, height, RGB(0x40, 0x40, 0x40));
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
