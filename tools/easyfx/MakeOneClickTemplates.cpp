// Writes the easy effects editor's one-click templates into
// <folder>/Bitmaps/easyfx/oneclick/: effect templates (".cfx") of one video
// object each, made with the program's own template writer, that the
// optimisation page's buttons lay on the edited object. A template switches
// on only the effects it names; the object keeps its others. "Lighten edges"
// lays a white picture over the object on the track above, clear in the
// middle and ever more opaque towards the edges (the picture's own alpha); the
// picture lies beside the template.
//   jx_make_oneclick_templates <folder>
// Run by hand when the templates change; data/ keeps what it writes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "TemplateMaker.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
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
  // A picture of this name laid over the object, the edges lightened.
  const char* lightPicture = nullptr;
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
      {"lighten-edges.cfx", "Lighten edges", {}, false, false, "lighten-edges.png"},
  };
}

constexpr int kWidth = 640, kHeight = 480;

// White, clear in the middle and rising smoothly to an alpha of 160 of 255 in
// the corners: about 100 at the middle of each edge.
bool WriteEdgeLight(const fs::path& file) {
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double u = (x + 0.5 - kWidth / 2.0) / (kWidth / 2.0), v = (y + 0.5 - kHeight / 2.0) / (kHeight / 2.0);
      const double t = std::clamp((std::sqrt(u * u + v * v) - 0.45) / (std::sqrt(2.0) - 0.45), 0.0, 1.0);
      picture.setPixelColor(x, y, QColor(255, 255, 255, static_cast<int>(std::lround(160 * t * t * (3 - 2 * t)))));
    }
  return picture.save(QString::fromStdString(file.string()), "PNG");
}

bool Write(const OneClick& t, const fs::path& folder) {
  CTemplateMaker maker(folder.string(), t.lightPicture ? 2 : 1, MEDIA_KIND_VIDEO);
  ProjektInfo* movie = maker.Movie();
  PlayListEntry* o = movie ? maker.Add(0, 0, 5 * kRate, t.name) : nullptr;
  if (!o) return false;
  std::vector<PlayListEntry*> objects{o};
  if (t.lightPicture) {
    const fs::path file = folder / t.lightPicture;
    if (!WriteEdgeLight(file)) return false;
    movie->pi_Res[0] = kWidth;
    movie->pi_Res[1] = kHeight;
    // On the track above the object, over the same span (a new movie is a
    // storyboard, which would put the picture on its first track).
    PlayListEntry* light = AddFileToArrangement(file.c_str(), nullptr, 1, 0, movie, 0, true, 0,
                                                ADD_QUIET_LOAD | ADD_NO_ADAPT | IMPORT_TRACK_AS_GIVEN, -1);
    if (!light || GetTrackOfObject(movie, light) != GetTrackAtIndex(movie, 1)) return false;
    light->ple_EndZeit = light->ple_TempEndZeit = o->ple_EndZeit;
    light->ple_VideoMixFlags = (light->ple_VideoMixFlags & ~VMF_MODES) | VMF_STAMP | VMF_OWN_ALPHA;
    std::snprintf(light->ple_Name, sizeof light->ple_Name, "%s", t.name);
    objects.push_back(light);
  }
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
  return WriteObjectsAsTemplate(movie, objects, (folder / t.file).c_str(), true);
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
