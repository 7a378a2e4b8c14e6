// Writes the easy effects editor's one-click templates into
// <folder>/Bitmaps/easyfx/oneclick/: effect templates (".cfx") of one video
// object each, made with the program's own template writer, that the
// optimisation page's buttons lay on the edited object. A template switches
// on only the effects it names; the object keeps its others.
//   jx_make_oneclick_templates <folder>
// Run by hand when the templates change; data/ keeps what it writes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TemplateMaker.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/geometry/AspectRatio.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = CTemplateMaker::kRate;

struct Setting {
  int32_t effect;
  int value;  // on the optimisation page's scale: 0..100, 50 neutral
};

struct OneClick {
  const char* file;
  const char* name;
  std::vector<Setting> sliders;
  // Automatic levels measured on the object's own picture: lighting only, or
  // every colour channel.
  bool autoExposure = false, autoColour = false;
};

std::vector<OneClick> Templates() {
  return {
      {"none.cfx", "None", {}},
      {"auto-exposure.cfx", "Auto exposure", {}, true, false},
      {"auto-colour.cfx", "Auto color", {}, true, true},
      {"sharper.cfx", "Sharper", {{RFX_SHARPEN, 75}}},
      {"softer.cfx", "Softer", {{RFX_SHARPEN, 25}}},
      {"black-and-white.cfx", "Black and white", {{RFX_SATURATION, 0}, {RFX_CONTRAST, 55}}},
      {"nostalgic.cfx", "Nostalgic", {{RFX_SATURATION, 25}, {RFX_CONTRAST, 40}, {FX_BRIGHT_GAMMA, 56}}},
      {"feature-film.cfx", "Feature film", {{RFX_CONTRAST, 65}, {RFX_SATURATION, 40}, {FX_BRIGHT_GAMMA, 45}}},
  };
}

bool Write(const OneClick& t, const fs::path& folder) {
  CTemplateMaker maker(folder.string(), 1, MEDIA_KIND_VIDEO);
  PlayListEntry* o = maker.Movie() ? maker.Add(0, 0, 5 * kRate, t.name) : nullptr;
  if (!o) return false;
  for (const Setting& s : t.sliders) SetEffectSliderValue(o, s.effect, s.value);
  if (t.autoExposure) {
    // An upper bound below the lower one: measured when first drawn.
    SFXSetActive(o, FX_COLOR_RED_AUTO_EXPOSURE);
    o->ple_EffectValues[FX_COLOR_RED_AUTO_EXPOSURE] = 1;
  }
  if (t.autoColour) {
    SFXSetActive(o, FX_COLOR_GREEN_AUTO_COLOR);
    SFXSetActive(o, FX_COLOR_BLUE_AUTO_COLOR);
    o->ple_EffectValues[FX_COLOR_GREEN_AUTO_COLOR] = o->ple_EffectValues[FX_COLOR_BLUE_AUTO_COLOR] = 0;
  }
  return WriteObjectsAsTemplate(maker.Movie(), {o}, (folder / t.file).c_str(), true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jx_make_oneclick_templates <folder>\n");
    return 2;
  }
  const fs::path folder = fs::path(argv[1]) / "Bitmaps/easyfx/oneclick";
  fs::create_directories(folder);
  const auto home = fs::temp_directory_path() / "jxstudio-make-oneclick";
  fs::create_directories(home);
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  InstallServices();
  if (InitProgramBase() != 1) return 1;
  int failed = 0;
  for (const OneClick& t : Templates())
    if (!Write(t, folder)) {
      std::fprintf(stderr, "jx_make_oneclick_templates: %s failed\n", t.file);
      ++failed;
    }
  FreeProgramBase();
  return failed == 0 ? 0 : 1;
}
