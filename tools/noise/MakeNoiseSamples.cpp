// Writes the stock noise samples into a folder (the program folder's
// "NoisePrintSamples"): hum at 50 and 60 Hz with its harmonics, buzz, shaped
// hiss and a recorder's noise, one second of mono 44.1 kHz each, under the
// names the noise sample list knows. Every run gives the same bytes.
//   jx_make_noise_samples <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/media/SampleData.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kRate = 44100;

struct Recipe {
  const char* name;
  double mains;       // Hz, 0 for none
  int harmonics;      // how many partials of the mains tone
  double brightness;  // partial k has amplitude 1 / k^(2 - brightness)
  double humDb;       // level of the tone, dBFS
  double hissDb;      // level of the hiss
  double hissTilt;    // 0 white, 1 brighter (first difference), -1 darker (running sum)
};

constexpr Recipe kRecipes[] = {
    {"TapeNoise_Weak", 0, 0, 0, -200, -52, 1},      {"TapeNoise_Strong", 0, 0, 0, -200, -40, 1},
    {"Buzz_Hiss_1", 50, 12, 1.0, -44, -50, 1},      {"Buzz_Hiss_2", 60, 12, 1.0, -40, -44, 1},
    {"Buzz_50Hz_Deep_1", 50, 5, 0.0, -42, -70, 0},  {"Buzz_50Hz_Deep_2", 50, 8, 0.3, -36, -66, 0},
    {"Buzz_50Hz_Bright_1", 50, 40, 1.2, -42, -66, 0}, {"Buzz_50Hz_Bright_2", 50, 60, 1.5, -36, -62, 0},
    {"Mains_Humm_50Hz", 50, 2, 0.0, -40, -80, 0},   {"Recorder", 0, 0, 0, -200, -46, -1},
    {"Buzz_60Hz_Deep_1", 60, 5, 0.0, -42, -70, 0},  {"Buzz_60Hz_Deep_2", 60, 8, 0.3, -36, -66, 0},
    {"Buzz_60Hz_Bright_1", 60, 40, 1.2, -42, -66, 0}, {"Buzz_60Hz_Bright_2", 60, 60, 1.5, -36, -62, 0},
    {"Mains_Humm_60Hz", 60, 2, 0.0, -40, -80, 0},
};

std::vector<int16_t> Make(const Recipe& r) {
  std::vector<int16_t> out(kRate);
  uint32_t seed = 12345;
  double previous = 0, sum = 0;
  const double hum = std::pow(10.0, r.humDb / 20.0), hiss = std::pow(10.0, r.hissDb / 20.0);
  double norm = 0;
  for (int k = 1; k <= r.harmonics; ++k) norm += 1.0 / std::pow(k, 2.0 - r.brightness);
  for (int32_t i = 0; i < kRate; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double white = static_cast<int32_t>(seed) / 2147483648.0;
    double shaped = white;
    if (r.hissTilt > 0) shaped = (white - previous) * 0.7;
    if (r.hissTilt < 0) shaped = (sum = sum * 0.98 + white * 0.2);
    previous = white;
    double tone = 0;
    for (int k = 1; k <= r.harmonics; ++k)
      tone += std::sin(2 * M_PI * r.mains * k * i / kRate + 0.3 * k) / std::pow(k, 2.0 - r.brightness);
    if (norm > 0) tone /= norm;
    const double v = hum * tone + hiss * shaped * 1.7;
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lrint(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jx_make_noise_samples <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // A home folder of its own: two builds may run at once.
  std::string pattern = (std::filesystem::temp_directory_path() / "jxstudio-noise-samples-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("jx_make_noise_samples: no temporary home folder");
    return 1;
  }
  const std::filesystem::path home = pattern;
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  InstallSampleEngineServices();
  if (InitProgramBase() != 1) {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 1;
  }
  int failed = 0;
  for (const Recipe& r : kRecipes) {
    const std::vector<int16_t> samples = Make(r);
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = r.name;
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = kRate;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) {
      ++failed;
      continue;
    }
    media->pi_Periods = kRate;
    auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
    for (int16_t v : samples) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    const std::string path = (folder / (std::string(r.name) + ".wav")).string();
    if (SaveMediaProjektFile(path.c_str(), media) == 0) ++failed;
    DeleteProjekt(media);
  }
  FreeProgramBase();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return failed == 0 ? 0 : 1;
}
