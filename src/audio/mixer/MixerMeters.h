// The mixer's peak meters: a 40-segment model per meter channel that maps a
// 16-bit peak to lit segments through the fader's decibel law, falls back
// by a factor per refresh, holds its highest segment and flags overload;
// and the meter controls of the kit drawn from the model, as bitmaps or as
// painted segments. Playback feeds the models from its own thread while the
// user-interface thread resets and draws them: each model has a small lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "audio/mixer/SCtrl.h"

constexpr int kMeterSegments = 40;
constexpr int kMeterSegmentSlots = 48;

// Segment drawn states.
constexpr uint32_t METERSEG_LIT = 0x4;
constexpr uint32_t METERSEG_UNLIT = 0x8;

// Model flags.
constexpr uint32_t METER_REPAINT_ALL = 0x2;
constexpr uint32_t METER_ALT_TOP = 0x10;
constexpr uint32_t METER_OVERLOAD = 0x40;

// Meter control flags (meterFlags of a kind-30 control).
constexpr uint32_t METERCTRL_HORIZONTAL = 0x1;
constexpr uint32_t METERCTRL_MASTER = 0x2;
constexpr uint32_t METERCTRL_KEEP_GEOMETRY = 0x4;
constexpr uint32_t METERCTRL_BITMAPS = 0x8;
constexpr uint32_t METERCTRL_UNBOUND = 0x10;
constexpr uint32_t METERCTRL_OVERLOAD_LOOK = 0x10000;
constexpr uint32_t METERCTRL_GREYED_LOOK = 0x40000;

struct MeterSegment {
  int32_t left, top, right, bottom;
  COLORREF onColor, offColor;
  uint32_t drawn;
  int32_t threshold;
};

struct MeterModel {
  MeterSegment segments[kMeterSegmentSlots];
  int32_t count;
  int32_t x, width, y, height;
  uint32_t flags;
  int32_t peakHold;
  int32_t level;
  uint32_t levelTime;
  // The highest level fed since the last full reset (the master's peak text).
  int32_t peakValue;
  double decay;
  // Feeding (playback) and resetting (user interface) never meet half done.
  std::mutex lock;
};

struct ProjektInfo;
struct SampleInfo;

// The models of a track (channel 0 left, 1 right) and of a project's master
// (selector 0; null without a mix master), made on first use and kept until
// forgotten with their owner.
MeterModel* GetTrackMeter(ProjektInfo* project, SampleInfo* track, int32_t channel);
// While a recording runs whose window shows the armed tracks' levels, the
// mixer's meters leave those tracks (arranger flags 0x10000100) out: they
// are fed nothing, neither fall nor are drawn.
bool IsTrackMeterLeftToRecording(const SampleInfo* track);
MeterModel* GetMasterMeter(ProjektInfo* project, int32_t channel, int32_t selector);
void ForgetMeterModels(const void* owner);
// Levels for a track (by its number in the project's order) or, with -1,
// the master; a time of 0 is now. A stereo track takes left and right, a
// mono one the left level on both, or the right with its pair-right flag.
void SetMeterLevels(ProjektInfo* project, int32_t trackNumber, int32_t left, int32_t right, uint32_t time);
void SetMeterLevelsNow(ProjektInfo* project, int32_t trackNumber, int32_t left, int32_t right);

// The fader law: position 0..1 to its normalised value and to decibels
// (-70 dB at 0, 0 dB near 0.78, +6 dB at 1).
double FaderPositionToNormalised(double position);
double FaderPositionToDb(double position);

// x of -1 keeps the geometry and the flags.
void InitMeterModel(MeterModel* model, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags,
                    SCtrl* ctrl);
void ResetMeterModel(MeterModel* model, bool full);
void FeedMeterLevel(MeterModel* model, int32_t level, uint32_t time);
void DecayMeterLevel(MeterModel* model, int32_t floor);
// The highest level fed since the last full reset in dB (32768 is 0 dB);
// -100 when none came.
float MeterPeakDb(MeterModel* model);
// The level and hold as one consistent pair.
void ReadMeterModel(MeterModel* model, int32_t* level, int32_t* peakHold, uint32_t* flags);

void PaintMeterSegments(MeterModel* model, HDC dc, int32_t from, int32_t to, bool lit);
// Every segment anew when the model asks for it (or with `always`): the
// held one lit, the others unlit; the lit part follows with the next refresh.
void PaintAllMeterSegments(MeterModel* model, HDC dc, bool always = false);
// The control's level and peak from the model, and its drawing when they
// changed (or completely on the first overload and on a change of greying).
void UpdateMeterControl(MeterModel* model, HDC dc, SCtrl* ctrl, bool greyed);
// The bitmap meter's picture at the control's level and peak; incremental
// draws only the part between the last drawn length and the new one.
void DrawBitmapMeter(SCtrl* ctrl, bool incremental);

// A meter control's hold: a lit level goes to 0; with `full` the overload
// look and the peak go too; with `redraw` the control is drawn again when
// any of them changed.
void ResetMeterHold(SCtrl* ctrl, bool redraw, bool full);

// A master peak in dB as the mixer shows it: "%.1f" from -9.9 dB up,
// "%.0f" below, "-99" under -70 dB.
void FormatMasterPeak(float db, char* out, int size);
