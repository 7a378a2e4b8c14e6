// While it lives, the older picture controls (faders, buttons) load their
// pictures from the program folder, as the main frame loads them in the
// running program.
#pragma once

#include <memory>

#include "gui/legacy/LegacyControlServices.h"
#include "platform/mfc/File.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/dib/CDIB.h"

namespace jxtest {

class ProgramFolderPictures {
 public:
  ProgramFolderPictures() : before_(GetLegacyControlServices()) {
    LegacyControlServices controls = before_;
    controls.loadMainFrameDib = [](const char* path, CDIB** out) {
      CFile file;
      if (!file.Open((JxProgramDir() + "/" + JxToNativePath(path)).c_str(), CFile::modeRead)) return 0;
      auto dib = std::make_unique<CDIB>();
      if (!dib->ReadFromFile(&file)) return 0;
      *out = dib.release();
      return 1;
    };
    SetLegacyControlServices(controls);
  }
  ~ProgramFolderPictures() { SetLegacyControlServices(before_); }
  ProgramFolderPictures(const ProgramFolderPictures&) = delete;
  ProgramFolderPictures& operator=(const ProgramFolderPictures&) = delete;

 private:
  LegacyControlServices before_;
};

}  // namespace jxtest
