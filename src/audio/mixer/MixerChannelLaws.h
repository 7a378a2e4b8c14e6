// The laws between the mixer's channel controls and the model: the fader's
// nine-point travel curve and its decibels, track and master volumes, pan
// and aux sends and returns, and the texts the user reads and types. The
// slider callbacks of the control kit use them.
#pragma once

#include <cstdint>

#include "audio/mixer/SCtrl.h"

struct SampleInfo;

// Piecewise linear through the points while they rise (a lower point ends
// the table); the first y at or below the first x, the last above the last.
double InterpolateCurve(double x, const double* xs, const double* ys, int count);

double FaderToDb(double travel);
double DbToFader(double db);
// Travel to curve value (direction 0) and back (1).
double FaderCurve(double travel, int32_t direction);

// Track volume: 32767 is unity; values strictly between 32500 and 33000 snap
// to unity.
int32_t TrackVolumeFromFader(double travel);
double FaderFromTrackVolume(int32_t volume);
int32_t SnapTrackVolume(int32_t volume);
float MasterGainFromFader(double travel);
double FaderFromMasterGain(float gain);

int32_t PanFromKnob(double travel);
double KnobFromPan(int32_t pan);
double PanDisplay(double travel);
double PanParse(double db);

int32_t AuxSendFromKnob(double travel);
double KnobFromAuxSend(int32_t send);
float AuxReturnFromKnob(double travel);
double KnobFromAuxReturn(float level);
double AuxDisplay(double travel);
double AuxParse(double db);

// Labels, at most `size` bytes.
void FormatFaderDb(double travel, char* out, int size);
void FormatPanValue(double travel, char* out, int size);
void FormatAuxValue(double travel, char* out, int size);

// The kit's callbacks for the mixer's faders, pan and aux knobs.
double FaderDbDisplay(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
double FaderDbParse(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
double FaderLinkTransform(SCtrl* ctrl, float value, int32_t direction);
void FaderDbLabel(SCtrl* ctrl);
double PanKnobDisplay(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
double PanKnobParse(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
void PanKnobLabel(SCtrl* ctrl);
double AuxKnobDisplay(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
double AuxKnobParse(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
void AuxKnobLabel(SCtrl* ctrl);

// The master link button: on, the master's link flag is set and both master
// faders move together (link group 64000, relative); off, neither.
void OnMasterLinkButton(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
constexpr int32_t kMasterFaderLinkGroup = 64000;

// What a moved control writes into a track (the record the renderer mixes
// and its channel copy): the volume (not while the
// track's automation is on), the pan, an aux send (sub 0 or 1).
void ApplyTrackVolumeFader(SampleInfo* track, double travel);
void ApplyTrackPanKnob(SampleInfo* track, double travel);
void ApplyTrackAuxKnob(SampleInfo* track, int32_t subIndex, double travel);
