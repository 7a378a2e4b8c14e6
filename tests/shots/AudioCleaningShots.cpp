// Shots of the audio cleaning dialog on the sound of a clip, one on each
// page, its preview showing the clip's picture.
#include "Shots.h"

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/services/InstallServices.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "dsp/dlgaudioclean/DlgAudioCleaning.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/dlgaudioclean/CleaningPages.h"
#include "dsp/dlgaudioclean/DlgDenoisAdv.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "dsp/effects/SpectralEffects.h"
#include "formats/import/ImportController.h"
#include "formats/services/FormatServices.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjectStoreServices.h"
#include "project/load/ProjectFiles.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "support/ModelServiceSets.h"

namespace shots {
namespace {

class CleaningShotDialog : public CDlgAudioCleaning {
 public:
  using CDlgAudioCleaning::CDlgAudioCleaning;
  void PostNcDestroy() override {}
};

ShotRun* g_filterRun = nullptr;

// A clip of a birthday table with its sound, added to a movie of its own as
// the explorer adds it: the picture on the first track, the sound on the
// second. The sound object is the one cleaned; the preview shows the
// picture above it.
PlayListEntry* BirthdayClip(ShotFixture& f, ProjektInfo** movie) {
  const std::string clip = readerfix::FfmpegFixture(
      "Birthday speech.avi",
      {"-f", "lavfi", "-i",
       "color=c=0x3C2A1E:size=320x240:rate=25,drawbox=x=0:y=150:w=320:h=90:color=0xC8A070:t=fill,"
       "drawbox=x=120:y=90:w=80:h=60:color=0xF0E0D0:t=fill,drawbox=x=150:y=60:w=6:h=30:color=0xF8F0E0:t=fill,"
       "drawbox=x=148:y=48:w=10:h=12:color=0xFFC040:t=fill,drawbox=x=30:y=40:w=50:h=110:color=0x4060A0:t=fill",
       "-f", "lavfi", "-i", "sine=frequency=220:sample_rate=48000", "-t", "10", "-c:v", "mpeg4", "-q:v", "3",
       "-c:a", "pcm_s16le", "-shortest", "-f", "avi"});
  if (clip.empty()) return nullptr;
  *movie = f.FreshMovie(2);
  (*movie)->pi_Periods = 48000;
  (*movie)->pi_FrameRate = 25;
  PlayListEntry* picture = AddFileToArrangement(clip.c_str(), clip.c_str(), 0, 0, *movie, 0, true, 0,
                                                ADD_FROM_EXPLORER, -1);
  if (!picture) return nullptr;
  for (SampleInfo* track : TracksOf(*movie))
    for (auto* node = track->si_PlayListEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
      if (auto* object = reinterpret_cast<PlayListEntry*>(node); object != picture) return object;
  return nullptr;
}

// The equalizer's voice curve, and a curve with bands at both ends of their
// range and at the widest values between.
constexpr float kVoiceCurve[10] = {-6.25f, -3.125f, 0, 1.04f, 2.08f, 3.125f, 4.17f, 3.125f, 0, -2.08f};
constexpr float kEndsCurve[10] = {-12.5f, -10.0f, -10.42f, -11.46f, -6.25f, 0, 6.25f, 10.42f, 11.46f, 12.5f};

void CleaningShot(ShotFixture& f, ShotRun& run, int page, bool advanced = false, bool folded = false,
                  bool filter = false, const float (&curve)[10] = kVoiceCurve) {
  InstallAudioEffectTypes();
  InstallSpectralEffectTypes();
  InstallChainRowPlaceholders();
  InstallAudioEffectChainServices();
  const ModelServiceSets savedSets = CurrentModelServiceSets();
  InstallServices(kFormatServices | kArrangementServices | kImportServices);
  const bool madeController = !JxGetImportController() && CreateImportController();
  ProjektInfo* movie = f.movie;
  PlayListEntry* object = BirthdayClip(f, &movie);
  ASSERT_NE(object, nullptr) << "the clip's sound was not added to the movie";
  std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", "Birthday speech");
  ASSERT_TRUE(InitObjectAudioFX(object, nullptr, -1));
  // Settings to show: a voice curve, a light compression, a wider stereo.
  CAudioEffect* chain = GetObjectChain(object, 0);
  if (CAudioEffect* eq = chain->FindFirstEff(101, 0)) {
    for (int i = 0; i < 10; ++i) eq->SetParameterValueByIndex(i, curve[i], false, false);
    eq->SetEffectOn(true, true, false);
  }
  if (CAudioEffect* declipper = chain->FindFirstEff(193, 0)) declipper->SetParameterValueById(2, -1.5f, false, false);
  if (CAudioEffect* denoiser = chain->FindFirstEff(200, 0)) denoiser->SetParameterValueById(1, 18.0f, false, false);
  // Noise samples in the store, as the box lists them, read through the
  // project files.
  InstallNoisePrintCompanion();
  const ProjectStoreServices savedStore = ProjectStoreServiceSlot().Get();
  const InsertServices savedInsert = SetInsertServices(InsertServices{});
  InstallFormatServices();
  InstallProjectFileServices();
  // "Default" a second of hum with its harmonics over a little hiss, so the
  // advanced denoiser has a print to picture.
  for (const char* name : {"Default", "Hum_User"}) {
    const bool hum = std::strcmp(name, "Default") == 0;
    const uint32_t frames = hum ? 48000 : 0, bytes = 2 * frames;
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                 1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0, 0x77, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    auto put32 = [&](size_t at, uint32_t v) {
      for (int b = 0; b < 4; ++b) wave[at + b] = static_cast<uint8_t>(v >> (8 * b));
    };
    put32(4, 36 + bytes);
    put32(40, bytes);
    uint32_t state = 7;
    for (uint32_t i = 0; i < frames; ++i) {
      state = state * 1664525u + 1013904223u;
      double v = static_cast<double>(static_cast<int>(state >> 20) - 2048) * 0.4;
      for (int h = 1; h <= 6; ++h) v += 2400.0 / h * std::sin(2.0 * 3.14159265358979 * 50.0 * h * i / 48000.0);
      const auto sample = static_cast<int16_t>(v);
      wave.push_back(static_cast<uint8_t>(sample & 0xFF));
      wave.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    std::FILE* file = std::fopen((NoiseSampleStoreFolder() + name + ".wav").c_str(), "wb");
    if (file) {
      std::fwrite(wave.data(), 1, wave.size(), file);
      std::fclose(file);
    }
  }
  if (CAudioEffect* comp = chain->FindFirstEff(80, 0)) comp->SetParameterValueByIndex(0, 2.0f, false, false);
  if (CAudioEffect* fx = chain->FindFirstEff(171, 0)) {
    fx->SetParameterValueByIndex(0, 140.0f, false, false);
    fx->SetParameterValueByIndex(2, -10.0f, false, false);
  }
  {
    CleaningShotDialog dialog(&f.owner);
    dialog.Init(movie, object, CDlgAudioCleaning::kKindMask, kPrevNextMultiSelection, nullptr);
    ASSERT_TRUE(dialog.Create(CDlgAudioCleaning::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    dialog.Tabs().SetCurSel(page);
    dialog.ShowPage(page);
    if (folded) dialog.ShowHints(false, false);
    JxPumpMessages();
    if (advanced) {
      // The advanced denoiser over the dialog, as "Advanced..." opens it.
      CDlgDenoisAdv denoiser(chain->FindFirstEff(200, 0), object, &dialog);
      ASSERT_TRUE(denoiser.Create(CDlgDenoisAdv::IDD, &dialog));
      denoiser.ShowWindow(SW_SHOW);
      JxPumpMessages();
      run.Grab(denoiser.m_hWnd);
      denoiser.DestroyWindow();
    } else if (filter) {
      // The spectral effect dialog, as "FFT filter..." opens it: pictured
      // once it shows, then cancelled.
      InstallSpectralDialogMaker();
      g_filterRun = &run;
      SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        HWND shown = GetActiveWindow();
        g_filterRun->Grab(shown);
        PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
      });
      if (CWnd* noise = dialog.GetPage(0))
        noise->SendMessage(WM_COMMAND, MAKEWPARAM(CACDenoiserDehisser::kFilterDialog, BN_CLICKED), 0);
      g_filterRun = nullptr;
      SetSpectralDialogMaker(nullptr);
    } else {
      dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      JxPumpMessages();
      // The preview shows the clip's picture above the sound, not an empty
      // place: the table's beige fills its lower part.
      if (CWnd* monitor = dialog.GetDlgItem(CDlgAudioCleaning::kMonitor)) {
        RECT r{};
        monitor->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        const QImage shown = JxReadWindowPixels(dialog.m_hWnd, true);
        const QRgb table = shown.pixel((r.left + r.right) / 2, r.bottom - (r.bottom - r.top) / 8);
        EXPECT_GT(qRed(table), 150) << "the preview shows the clip's picture";
      }
      run.Grab(dialog.m_hWnd);
    }
    // The program remembers folded tips: the next shots show them again.
    if (folded) dialog.ShowHints(true, false);
    dialog.DestroyWindow();
  }
  FreeObjectAudioFX(object);
  UninstallAudioEffectChainServices();
  SetSpectralCompanionMaker(nullptr);
  ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = savedStore; });
  SetInsertServices(savedInsert);
  if (madeController) DestroyImportController();
  ExchangeModelServiceSets(savedSets);
}

std::vector<Shot> AudioCleaningShotTable() {
  return {
      {"audio-cleaning-noise", "Audio cleaning: the noise reduction page of a sound object",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 0); }},
      {"audio-cleaning-advanced-denoiser", "Audio cleaning: the advanced denoiser over the noise reduction page",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 0, true); }},
      {"audio-cleaning-fft-filter", "Audio cleaning: the spectral effect dialog that the dehisser's \"FFT filter...\" opens",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 0, false, false, true); }},
      {"audio-cleaning-equalizer", "Audio cleaning: the equalizer page with a voice curve",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 1); }},
      {"audio-cleaning-equalizer-ends", "Audio cleaning: the equalizer page with bands at -12.50 and +12.50 dB and between",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 1, false, false, false, kEndsCurve); }},
      {"audio-cleaning-compressor", "Audio cleaning: the compressor page at ratio 2",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 2); }},
      {"audio-cleaning-tips-folded", "Audio cleaning: the tips folded away, the dialog as short as its buttons",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 1, false, true); }},
      {"audio-cleaning-stereo", "Audio cleaning: the stereo page, wider and balanced to the left",
       [](ShotFixture& f, ShotRun& run) { CleaningShot(f, run, 3); }},
  };
}

}  // namespace

const ShotGroup kAudioCleaningShots("75-audioclean", AudioCleaningShotTable);

}  // namespace shots
