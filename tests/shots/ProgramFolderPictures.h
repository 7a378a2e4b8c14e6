// While it lives the older controls' pictures come from the program folder,
// as the main frame loads them.
#pragma once

#include "app/frame/MainFrameAccess.h"
#include "gui/legacy/LegacyControlServices.h"
#include "video/bitmaps/dib/CDIB.h"

namespace shots {

class ProgramFolderPictures {
 public:
  ProgramFolderPictures() : before_(GetLegacyControlServices()) {
    LegacyControlServices controls = before_;
    controls.loadMainFrameDib = [](const char* path, CDIB** out) {
      const int loaded = LoadDibFromFile(path, out, TRUE, FALSE);
      if (!loaded) {
        delete *out;
        *out = nullptr;
      }
      return loaded;
    };
    SetLegacyControlServices(controls);
  }
  ~ProgramFolderPictures() { SetLegacyControlServices(before_); }
  ProgramFolderPictures(const ProgramFolderPictures&) = delete;
  ProgramFolderPictures& operator=(const ProgramFolderPictures&) = delete;

 private:
  LegacyControlServices before_;
};

}  // namespace shots
