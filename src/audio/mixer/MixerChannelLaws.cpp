/*
 * Converts control positions from 0 to 1 into the numbers the mixer stores and the decibel texts
 * it shows, and back again. Fader travel passes through one piecewise-linear curve that is scaled
 * to -70..+6 dB and then turned into a gain; pan and aux knobs use their own direct formulas. The
 * control callbacks near the end are thin adapters over these laws, while the Apply functions
 * write converted values into a track record. Only the master link button changes other controls.
 */
#include "audio/mixer/MixerChannelLaws.h"

#include <cmath>
#include <cstdio>

#include "audio/output/MixerStrips.h"
#include "records/Sample.h"

namespace {

// Entries pair up by index, and both tables must ascend because FaderCurve swaps them to invert
// the law. Travel 0.7826 gives 0.921, and 0.921 * 76 - 70 is -0.004 dB, so unity gain sits there.
constexpr double kTravel[] = {0, 0.1739, 0.3665, 0.4658, 0.5714, 0.6646, 0.7826, 0.9, 1.0};
constexpr double kCurve[] = {0, 0.3947, 0.6579, 0.7895, 0.8421, 0.88, 0.921, 0.96, 1.0};
constexpr int kPoints = 9;
constexpr uint32_t kAutomationOn = 0x100;

// A one-decimal text without a negative zero.
void OneDecimal(double v, const char* format, char* out, int size) {
  // Adding 0.0 turns a negative zero positive: -0.004 rounds to -0.0 and would otherwise print as
  // "-0.0".
  double rounded = std::round(v * 10.0) / 10.0 + 0.0;
  std::snprintf(out, static_cast<size_t>(size), format, rounded);
}

}  // namespace

// Inputs outside the table clamp to its end values. The scan stops at the first xs that descends,
// so the points before it form the whole curve.
double InterpolateCurve(double x, const double* xs, const double* ys, int count) {
  if (count <= 0) return 0;
  if (x <= xs[0]) return ys[0];
  int last = 0;
  for (int i = 1; i < count && xs[i] >= xs[i - 1]; ++i) {
    last = i;
    if (x <= xs[i]) {
      double span = xs[i] - xs[i - 1];
      return span > 0 ? ys[i - 1] + (x - xs[i - 1]) / span * (ys[i] - ys[i - 1]) : ys[i];
    }
  }
  return ys[last];
}

double FaderCurve(double travel, int32_t direction) {
  return direction == 0 ? InterpolateCurve(travel, kTravel, kCurve, kPoints)
                        : InterpolateCurve(travel, kCurve, kTravel, kPoints);
}

double FaderToDb(double travel) { return FaderCurve(travel, 0) * 76.0 - 70.0; }

// Levels at or below -70 dB give 0; those above +6 dB clamp to 1 in the curve lookup.
double DbToFader(double db) {
  double y = (db + 70.0) / 76.0;
  if (y <= 0) return 0;
  return FaderCurve(y, 1);
}

// Pulls near-unity volumes onto exact unity. Travel 0.7826 yields 32736, which becomes 32767.
int32_t SnapTrackVolume(int32_t volume) { return volume > 32500 && volume < 33000 ? 32767 : volume; }

// Stored volume is gain * 65535 - 32768, so unity is 32767 and full travel, at +6 dB, reaches
// about 97991, beyond 16 bits.
int32_t TrackVolumeFromFader(double travel) {
  double gain = std::pow(10.0, FaderToDb(travel) / 20.0);
  return SnapTrackVolume(static_cast<int32_t>(gain * 65535) - 32768);
}

double FaderFromTrackVolume(int32_t volume) {
  // At -32768 the divisor would be zero, so that value takes the -70 dB floor instead.
  double db = volume < -32767 ? -70.0 : -20.0 * std::log10(65535.0 / (volume + 32768.0));
  return DbToFader(db);
}

float MasterGainFromFader(double travel) { return static_cast<float>(std::pow(10.0, FaderToDb(travel) / 20.0)); }

double FaderFromMasterGain(float gain) { return DbToFader(gain > 0 ? 20.0 * std::log10(gain) : -70.0); }

// Centre travel 0.5 gives -0.5, which truncates to 0; the ends give -32768 and 32767.
int32_t PanFromKnob(double travel) { return static_cast<int32_t>(travel * 65535 - 32768); }
double KnobFromPan(int32_t pan) { return (pan + 32768.0) / 65535.0; }

double PanDisplay(double travel) {
  float b = static_cast<float>(travel * 200);
  if (b == 100.0f) return 0;
  if (b < 1) return -90;
  if (b > 199) return 90;
  if (b < 100) return 20.0 * std::log10(b / 100.0);
  return -20.0 * std::log10((200.0 - b) / 100.0);
}

double PanParse(double d) {
  if (d <= -90) return 0;
  if (d >= 90) return 1;
  if (d > 0) return (200.0 - 100.0 * std::pow(10.0, -d / 20.0)) * 0.005;
  return 100.0 * std::pow(10.0, d / 20.0) * 0.005;
}

int32_t AuxSendFromKnob(double travel) { return static_cast<int32_t>(travel * 32768); }
double KnobFromAuxSend(int32_t send) { return send / 32768.0; }
float AuxReturnFromKnob(double travel) { return static_cast<float>(2 * travel); }
double KnobFromAuxReturn(float level) { return level / 2.0; }

// Travel 0.5 is 0 dB and 1 is about +6; gains below 0.01 show as -40.
double AuxDisplay(double travel) { return 2 * travel >= 0.01 ? 20.0 * std::log10(2 * travel) : -40.0; }

double AuxParse(double d) {
  double g = std::pow(10.0, d / 20.0);
  return g < 0.01 ? 0 : g / 2;
}

void FormatFaderDb(double travel, char* out, int size) {
  double db = FaderToDb(travel);
  // Only the very bottom of the travel, exactly -70 dB, reads "off".
  if (db < -69.999999) std::snprintf(out, static_cast<size_t>(size), "off");
  else OneDecimal(db, " %.1f", out, size);
}

void FormatPanValue(double travel, char* out, int size) {
  if (travel == 0.5) std::snprintf(out, static_cast<size_t>(size), "0.0");
  else if (travel <= 0) std::snprintf(out, static_cast<size_t>(size), "-90");
  else if (travel >= 1) std::snprintf(out, static_cast<size_t>(size), "90");
  else OneDecimal(PanDisplay(travel), "%.1f", out, size);
}

void FormatAuxValue(double travel, char* out, int size) {
  if (travel <= 0) std::snprintf(out, static_cast<size_t>(size), "off");
  else OneDecimal(20.0 * std::log10(2 * travel), "%.1f", out, size);
}

double FaderDbDisplay(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return FaderToDb(v); }
double FaderDbParse(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return DbToFader(v); }
double FaderLinkTransform(SCtrl*, float v, int32_t direction) { return FaderCurve(v, direction); }
void FaderDbLabel(SCtrl* c) { FormatFaderDb(c->value, c->label, sizeof c->label); }
double PanKnobDisplay(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return PanDisplay(v); }
double PanKnobParse(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return PanParse(v); }
void PanKnobLabel(SCtrl* c) { FormatPanValue(c->value, c->label, sizeof c->label); }
double AuxKnobDisplay(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return AuxDisplay(v); }
double AuxKnobParse(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return AuxParse(v); }
void AuxKnobLabel(SCtrl* c) { FormatAuxValue(c->value, c->label, sizeof c->label); }

void OnMasterLinkButton(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float value) {
  if (!c || !c->panel) return;
  bool on = value > 0.5f;
  // The flag and the fader links are set independently, so a missing master record still leaves
  // the two faders linked or unlinked.
  if (MixMaster* master = GetMixMaster(owner)) master->mm_Flags = on ? (master->mm_Flags | 0x1) : (master->mm_Flags & ~0x1u);
  for (int32_t sub = 0; sub < 2; ++sub)
    if (SCtrl* fader = FindSCtrl(c->panel, 210, -1, sub))
      SetSCtrlLinkGroup(fader, on ? kMasterFaderLinkGroup : 0, on ? SCL_RELATIVE : 0);
}

void ApplyTrackVolumeFader(SampleInfo* track, double travel) {
  // While the automation bit is set, fader moves leave the track's volume untouched; pan and aux
  // have no such check.
  if (!track || (track->si_MixChannel.mc_State & kAutomationOn)) return;
  // The renderer mixes the track record's volume; the channel keeps a copy.
  track->si_Volume = track->si_MixChannel.mc_Volume = TrackVolumeFromFader(travel);
}

void ApplyTrackPanKnob(SampleInfo* track, double travel) {
  if (track) track->si_Pan = track->si_MixChannel.mc_Pan = PanFromKnob(travel);
}

void ApplyTrackAuxKnob(SampleInfo* track, int32_t subIndex, double travel) {
  if (!track) return;
  if (subIndex == 0) track->si_AuxSend1 = AuxSendFromKnob(travel);
  else if (subIndex == 1) track->si_AuxSend2 = AuxSendFromKnob(travel);
}
