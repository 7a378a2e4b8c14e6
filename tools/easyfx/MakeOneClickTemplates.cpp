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

#include "app/services/InstallServices.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/geometry/AspectRatio.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 48000;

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
  NewProjektParams params;
  InitNewProjektParams(&params);
  const std::string dir = folder.string() + "/";
  params.npp_TrackCount = 1;
  params.npp_FileName = "oneclick.vip";
  params.npp_DirName = dir.c_str();
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = kRate;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  if (!movie) return false;
  movie->pi_Periods = kRate;
  SampleParams sp;
  InitSampleParams(&sp);
  sp.sp_Flags = SF_MOVIE_TRACK;
  sp.sp_Length = 10;
  SampleInfo* source = CreateSample(nullptr, &sp, nullptr, false);
  if (!source) {
    DeleteProjekt(movie);
    return false;
  }
  source->si_Kind = MEDIA_KIND_VIDEO;
  source->si_Channels = 1;
  source->si_Length = 100000000;
  PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
  o->ple_StartZeit = 0;
  o->ple_EndZeit = o->ple_TempEndZeit = 5 * kRate;
  o->ple_StartSample = o->ple_OrigStartSample = 0;
  o->ple_EndSample = o->ple_OrigEndSample = 5 * kRate;
  o->ple_SourceSample = source;
  LockSample(source);
  std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", t.name);
  SampleInfo* track = reinterpret_cast<SampleInfo*>(GetHead(&movie->pi_SampleInfoList));
  AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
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
  const bool ok = WriteObjectsAsTemplate(movie, {o}, (folder / t.file).c_str(), true);
  DeleteProjekt(movie);
  DeleteSample(nullptr, source);
  return ok;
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
