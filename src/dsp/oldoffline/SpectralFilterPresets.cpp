/*
 * Saves and restores the dialog's settings through a table that ties each INI name to a byte
 * offset in the settings record, with the gain curves as raw floats beside it. The resolution read
 * from the INI decides how many floats the curve file must hold, so a load takes the keys first,
 * then prepares the curves, then reads the gains. Separate copies of the settings in file-level
 * variables serve the redraw test and the backup; nothing here locks them.
 */
#include "dsp/oldoffline/SpectralFilterPresets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "platform/win/Profile.h"
#include "platform/win/WinTypes.h"

namespace {

// The keys in the order they are written, with the field each holds. Scroll,
// zoom of the gain axis and Vol are floats stored truncated toward zero.
enum class Field { Int16, Int32, FloatTrunc };
struct Key {
  const char* name;
  // Must match the declared type of the member at the offset, because the accessors cast the raw
  // address to the type this names.
  Field kind;
  size_t offset;
};
// Key name and member are passed separately because they can differ: "Zoomy_Filter" is held in
// zoomyfilter.
#define JX_KEY(name, member, kind) {name, Field::kind, offsetof(SpectralFilterParams, member)}
const Key kKeys[] = {
    JX_KEY("Resolution", Resolution, Int32),
    JX_KEY("Mode", Mode, Int16),
    JX_KEY("Analyse_Precision", Analyse_Precision, Int16),
    JX_KEY("Morph_Mode", Morph_Mode, Int16),
    JX_KEY("Drawmode", Drawmode, Int16),
    JX_KEY("Notes_vs_kHz", Notes_vs_kHz, Int16),
    JX_KEY("Threshold", Threshold, Int16),
    JX_KEY("Freq_lin_vs_log", Freq_lin_vs_log, Int16),
    JX_KEY("dB_lin_vs_log", dB_lin_vs_log, Int16),
    JX_KEY("Edit_Mode", Edit_Mode, Int16),
    JX_KEY("Max_Range", Max_Range, Int16),
    JX_KEY("Min_Range", Min_Range, Int16),
    JX_KEY("Channels", Channels, Int16),
    JX_KEY("Gitter", Gitter, Int16),
    JX_KEY("Number_Figures", Number_Figures, Int16),
    JX_KEY("Filter_Precision", Filter_Precision, Int32),
    JX_KEY("Filter_Precision_Realtime", Filter_Precision_Realtime, Int32),
    JX_KEY("Analyse_Accuracy", Analyse_Accuracy, Int16),
    JX_KEY("Scrollx", Scrollx, FloatTrunc),
    JX_KEY("Scrolly", Scrolly, FloatTrunc),
    JX_KEY("Zoomx", Zoomx, Int16),
    JX_KEY("Zoomy", Zoomy, Int16),
    JX_KEY("Zoomy_Filter", zoomyfilter, FloatTrunc),
    JX_KEY("Anal_Frames", Anal_Frames, Int16),
    JX_KEY("Vol", Vol, FloatTrunc),
};
#undef JX_KEY
// The order the integer keys are read in ("Vol" and "Volold" follow as text).
const char* const kReadOrder[] = {"Resolution", "Analyse_Precision", "Morph_Mode", "Drawmode", "Mode",
                                  "Notes_vs_kHz", "Threshold", "Freq_lin_vs_log", "dB_lin_vs_log", "Edit_Mode",
                                  "Max_Range", "Min_Range", "Channels", "Gitter", "Number_Figures",
                                  "Filter_Precision", "Filter_Precision_Realtime", "Analyse_Accuracy", "Zoomx",
                                  "Zoomy", "Zoomy_Filter", "Scrollx", "Scrolly", "Anal_Frames"};

long FieldValue(const SpectralFilterParams& p, const Key& k) {
  const char* base = reinterpret_cast<const char*>(&p) + k.offset;
  switch (k.kind) {
    case Field::Int16: return *reinterpret_cast<const int16_t*>(base);
    case Field::Int32: return *reinterpret_cast<const int32_t*>(base);
    case Field::FloatTrunc: return static_cast<long>(std::trunc(*reinterpret_cast<const float*>(base)));
  }
  return 0;
}
// The counterpart of FieldValue. There is no range check: a value too wide for an Int16 field is
// cut to its low 16 bits, so 70000 would be stored as 4464.
void SetField(SpectralFilterParams& p, const Key& k, long value) {
  char* base = reinterpret_cast<char*>(&p) + k.offset;
  switch (k.kind) {
    case Field::Int16: *reinterpret_cast<int16_t*>(base) = static_cast<int16_t>(value); break;
    case Field::Int32: *reinterpret_cast<int32_t*>(base) = static_cast<int32_t>(value); break;
    case Field::FloatTrunc: *reinterpret_cast<float*>(base) = static_cast<float>(value); break;
  }
}
// Exact, case-sensitive search. The load uses the result without testing for null, so each name
// added to kReadOrder needs an entry in kKeys too.
const Key* FindKey(const char* name) {
  for (const Key& k : kKeys)
    if (!std::strcmp(k.name, name)) return &k;
  return nullptr;
}

// What the view compares: the record's fields, scroll positions as 16-bit
// integers.
struct Drawn {
  int32_t Resolution = 0;
  int16_t Analyse_Precision = 0, Morph_Mode = 0, Drawmode = 0, Freq_lin_vs_log = 0, dB_lin_vs_log = 0;
  int16_t Scrollx = 0, Scrolly = 0, Zoomx = 0, Zoomy = 0;
  float zoomyfilter = 0.0f;
  int16_t Analyse_Accuracy = 0, Notes_vs_kHz = 0, Threshold = 0, Edit_Mode = 0, Max_Range = 0, Min_Range = 0;
  int16_t Channels = 0, Gitter = 0, Number_Figures = 0;
  int32_t Filter_Precision = 0;
  int16_t Anal_Frames = 0, Mode = 0;
  float Vol = 0.0f;
};
// The settings as last drawn, all zero until the first snapshot. Besides the snapshot,
// SetDrawnResolution and the start of a load write its resolution.
Drawn g_drawn;
SpectralFilterParams g_backup;
bool g_backupTaken = false;

void WriteFloatsLE(std::FILE* f, const std::vector<float>& values, size_t count, bool* ok) {
  std::vector<uint8_t> bytes(count * 4, 0);
  for (size_t i = 0; i < count && i < values.size(); ++i) {
    uint32_t u;
    std::memcpy(&u, &values[i], 4);
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(u >> (8 * b));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) *ok = false;
}

}  // namespace

// Each index doubles the size, so 4096 = 256 << 4 gives 4.
int32_t FftSizeIndexOf(int32_t resolution) {
  for (int32_t i = 0; i < 10; ++i)
    if (resolution == (256 << i)) return i;
  return -1;
}

std::string SpectralFilterPresetBase(const std::string& folder) {
  // The separator is added only where it is missing, so "a/b" and "a/b/" both give "a/b/fftfilt".
  if (!folder.empty()) return folder + (folder.back() == '/' ? "" : "/") + "fftfilt";
  char path[MAX_PATH] = {};
  GetPathInProgramFolder(path, "", MAX_PATH);
  GetFxPresetPath(path, "fftfilt");
  return path;
}

// The curves go first, so the INI is left untouched when they fail. A failure among the keys
// returns at once, with the new curves and the earlier keys already written.
bool SaveSpectralFilterPreset(const std::string& folder) {
  const std::string base = SpectralFilterPresetBase(folder);
  const SpectralFilterParams& p = OfflineFilterSettings();
  FilterCurveStore& c = OfflineFilterCurves();
  // Floats per set: a resolution of 4096 gives 2048, hence 3 x 2048 x 4 = 24576 bytes in the file.
  // A negative resolution counts as 0.
  const size_t half = static_cast<size_t>(std::max(0, p.Resolution / 2));
  // A curve file that cannot be written fails the save: the curves would be
  // lost without a word.
  std::FILE* f = std::fopen((base + ".tfix").c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const FilterCurveSet& s : c.sets) WriteFloatsLE(f, s.Gain, half, &ok);
  // Buffered data may reach the disk only on closing, so a full disk can first show here.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) return false;
  const std::string ini = base + ".tfi";
  char text[64];
  for (const Key& k : kKeys) {
    std::snprintf(text, sizeof text, "%ld", FieldValue(p, k));
    if (!WritePrivateProfileString(kSpectralFilterSection, k.name, text, ini.c_str())) return false;
  }
  std::snprintf(text, sizeof text, "%lf", static_cast<double>(p.Volold));
  return WritePrivateProfileString(kSpectralFilterSection, "Volold", text, ini.c_str()) != 0;
}

SpectralFilterLoad LoadSpectralFilterPreset(const std::string& folder) {
  SpectralFilterLoad result;
  SpectralFilterParams& p = OfflineFilterSettings();
  // Takes the resolution in force before the load as the drawn one, so the comparison at the end
  // reports a resolution that the preset changed.
  g_drawn.Resolution = p.Resolution;
  const std::string base = SpectralFilterPresetBase(folder);
  const std::string ini = base + ".tfi";
  for (const char* name : kReadOrder) {
    const Key* k = FindKey(name);
    const long current = FieldValue(p, *k);
    char text[64] = {}, fallback[32];
    // The current value is the fallback, so a missing key keeps its integer value; text without a
    // leading number is read as 0.
    std::snprintf(fallback, sizeof fallback, "%ld", current);
    GetPrivateProfileString(kSpectralFilterSection, name, fallback, text, sizeof text, ini.c_str());
    SetField(p, *k, std::strtol(text, nullptr, 10));
  }
  // Unlike the keys above, these two keep their fraction and fall back to fixed values, 0.0 and
  // 1.0, not to the current settings.
  char text[101] = {};
  GetPrivateProfileString(kSpectralFilterSection, "Vol", "0.0", text, sizeof text, ini.c_str());
  p.Vol = static_cast<float>(std::strtod(text, nullptr));
  GetPrivateProfileString(kSpectralFilterSection, "Volold", "1.0", text, sizeof text, ini.c_str());
  p.Volold = static_cast<float>(std::strtod(text, nullptr));
  // The index is not stored in the preset but derived from the resolution; a size outside the
  // table leaves the old index.
  if (const int32_t index = FftSizeIndexOf(p.Resolution); index >= 0) p.FftSizeIndex = static_cast<int16_t>(index);
  // Has to follow the keys, since the curves belong to the resolution just read, and precede the
  // gains, which are written into these sets.
  PrepareFilterCurves();
  FilterCurveStore& c = OfflineFilterCurves();
  const size_t half = static_cast<size_t>(std::max(0, p.Resolution / 2));
  if (std::FILE* f = std::fopen((base + ".tfix").c_str(), "rb")) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    // The file carries no size: one written at another resolution would put
    // the curves out of line, so it is refused and the curves stay.
    if (bytes.size() != 3 * half * 4) {
      // At 4096, for example, a file of 49152 bytes saved at 8192 is refused. A missing file
      // leaves both curve flags false.
      result.curvesRefused = true;
    } else {
      for (size_t s = 0; s < 3; ++s) {
        std::vector<float>& gain = c.sets[s].Gain;
        // Only grows the vector; the filler 1.0 is overwritten by the loop below.
        if (gain.size() < half) gain.resize(half, 1.0f);
        for (size_t i = 0; i < half; ++i) {
          // The sets lie one after another: with half = 2048, value 3 of set 1 starts at byte
          // (2048 + 3) x 4 = 8204.
          const uint8_t* b = &bytes[(s * half + i) * 4];
          const uint32_t u = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
          std::memcpy(&gain[i], &u, 4);
        }
      }
      result.curvesRead = true;
    }
  }
  // Runs even when no gains were read, because the bases may belong to a new resolution. The
  // bounds stop at the shortest of the three vectors.
  for (FilterCurveSet& s : c.sets)
    for (size_t i = 0; i < half && i < s.Result.size() && i < s.Base.size() && i < s.Gain.size(); ++i)
      s.Result[i] = s.Base[i] * s.Gain[i];
  result.changed = ParamsChangedSinceDraw();
  return result;
}

// Call after a full drawing. A field added here also needs a place in Drawn and in
// ParamsChangedSinceDraw.
void SnapshotDrawnParams() {
  const SpectralFilterParams& p = OfflineFilterSettings();
  Drawn& d = g_drawn;
  d.Resolution = p.Resolution;
  d.Analyse_Precision = p.Analyse_Precision;
  d.Morph_Mode = p.Morph_Mode;
  d.Drawmode = p.Drawmode;
  d.Freq_lin_vs_log = p.Freq_lin_vs_log;
  d.dB_lin_vs_log = p.dB_lin_vs_log;
  // The cast drops the fraction, so a scroll position compares equal later only if it is a whole
  // number.
  d.Scrollx = static_cast<int16_t>(p.Scrollx);
  d.Scrolly = static_cast<int16_t>(p.Scrolly);
  d.Zoomx = p.Zoomx;
  d.Zoomy = p.Zoomy;
  d.zoomyfilter = p.zoomyfilter;
  d.Analyse_Accuracy = p.Analyse_Accuracy;
  d.Notes_vs_kHz = p.Notes_vs_kHz;
  d.Threshold = p.Threshold;
  d.Edit_Mode = p.Edit_Mode;
  d.Max_Range = p.Max_Range;
  d.Min_Range = p.Min_Range;
  d.Channels = p.Channels;
  d.Gitter = p.Gitter;
  d.Number_Figures = p.Number_Figures;
  d.Filter_Precision = p.Filter_Precision;
  // In mode 0 the copy keeps the count from the last snapshot taken in another mode.
  if (p.Mode != 0) d.Anal_Frames = p.Anal_Frames;
  d.Mode = p.Mode;
  d.Vol = p.Vol;
}

void SetDrawnResolution(int32_t resolution) { g_drawn.Resolution = resolution; }

// Floats are compared exactly, without tolerance. Filter_Precision_Realtime, FftSizeIndex and
// Volold are left out, so a change in them alone does not report a difference.
bool ParamsChangedSinceDraw() {
  const SpectralFilterParams& p = OfflineFilterSettings();
  const Drawn& d = g_drawn;
  return d.Resolution != p.Resolution || d.Analyse_Precision != p.Analyse_Precision ||
         d.Morph_Mode != p.Morph_Mode || d.Drawmode != p.Drawmode || d.Freq_lin_vs_log != p.Freq_lin_vs_log ||
         d.dB_lin_vs_log != p.dB_lin_vs_log || static_cast<float>(d.Scrollx) != p.Scrollx ||
         static_cast<float>(d.Scrolly) != p.Scrolly || d.Zoomx != p.Zoomx || d.Zoomy != p.Zoomy ||
         d.zoomyfilter != p.zoomyfilter || d.Analyse_Accuracy != p.Analyse_Accuracy ||
         d.Notes_vs_kHz != p.Notes_vs_kHz || d.Threshold != p.Threshold || d.Edit_Mode != p.Edit_Mode ||
         d.Max_Range != p.Max_Range || d.Min_Range != p.Min_Range || d.Channels != p.Channels ||
         d.Gitter != p.Gitter || d.Number_Figures != p.Number_Figures ||
         d.Filter_Precision != p.Filter_Precision || d.Anal_Frames != p.Anal_Frames || d.Mode != p.Mode ||
         d.Vol != p.Vol;
}

// There is one slot: a second call replaces the first backup. The gain curves are not part of it.
void BackupFilterParams() {
  g_backup = OfflineFilterSettings();
  g_backupTaken = true;
}

// Does nothing before the first backup. The backup stays valid afterwards, so it can be restored
// repeatedly.
void RestoreFilterParams() {
  if (!g_backupTaken) return;
  SpectralFilterParams& p = OfflineFilterSettings();
  // The mode in force survives the restore; the other settings return to their backed-up values.
  const int16_t mode = p.Mode;
  p = g_backup;
  p.Mode = mode;
}
