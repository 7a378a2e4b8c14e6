// Rubber-band envelopes: the course of one effect over an object as a list
// of points (source position, value), evaluated linearly or along a natural
// cubic spline, the switches that put an envelope in force, and the keeping
// of points in step with edits of the object.
#pragma once

#include <cstdint>

#include "records/Envelope.h"

struct ProjektInfo;
struct PlayListEntry;

// A new point's value, and the value range of points.
constexpr int32_t kNewRubberPointValue = 30000;
constexpr int32_t kRubberValueMin = -32768;
constexpr int32_t kRubberValueMax = 32767;
// Point flags.
constexpr uint32_t RP_SELECTED = 0x1;
constexpr uint32_t RP_DRAWN_SELECTED = 0x2;
// ScaleRubberBandsToObject modes.
constexpr int32_t RB_SCALE_EDGES = 0x1;        // points keep their distance to the nearer edge
constexpr int32_t RB_SCALE_RELATIVE = 0x2;     // points keep their relative place
constexpr int32_t RB_SCALE_START = 0x4;        // points keep their distance to the start
constexpr int32_t RB_SCALE_TRANSITION = 0x8;   // points follow the transition before the object

// Stored <-> source positions (stored = source x the user-defined tempo factor).
int32_t RubberStoredToSource(PlayListEntry* object, int32_t stored);
int32_t RubberSourceToStored(PlayListEntry* object, int32_t source);

// Envelopes of an object.
RubberBand* FindRubberBand(PlayListEntry* object, int32_t id, bool create);
RubberBand* CreateRubberBand(PlayListEntry* object, int32_t id);
// An envelope in no list yet (a reader fills it and adds it); made the way
// the object's release frees it.
RubberBand* NewRubberBand(int32_t id);
void RemoveRubberBand(PlayListEntry* object, int32_t id);
RubberBand* ResetRubberBand(PlayListEntry* object, int32_t id);
void FreeRubberBand(RubberBand* band);
void FreeRubberBandList(PlayListEntry* object);
void FreeRubberBandsInList(MinList* list, int32_t* count);
bool CopyRubberBandPoints(RubberBand* destination, const RubberBand* source);
bool CopyRubberBands(PlayListEntry* destination, const PlayListEntry* source, bool onlyActive);
// A copied object takes every envelope of the original with its points; one
// that cannot be made is skipped (false). The copy's own list is kept.
bool AppendRubberBandCopies(PlayListEntry* copy, const PlayListEntry* object);
bool ReplaceRubberBandInList(MinList* list, int32_t* count, const RubberBand* band);
bool CopyRubberBandById(MinList* list, int32_t* count, const MinList* sourceList, int32_t sourceCount, int32_t id);
bool CopyRubberBandList(MinList* list, int32_t* count, const MinList* sourceList, int32_t sourceCount);
// A temporary envelope (id -1, not in the object's list) with the points of
// all listed effects at their arrangement times; null when it would be empty.
RubberBand* MergeRubberBands(PlayListEntry* object, const int32_t* ids, int32_t idCount);

// Points.
RubberPoint* InsertRubberPoint(RubberBand* band, int32_t storedPosition, int32_t value, uint32_t flags,
                               double relative = -1.0);
RubberPoint* AppendRubberPoint(RubberBand* band, int32_t storedPosition, int32_t value, uint32_t flags,
                               double relative = -1.0);
RubberPoint* AddRubberPoint(PlayListEntry* object, int32_t id, int32_t position, int32_t value, uint32_t flags,
                            bool convert);
void DeleteRubberPoint(RubberPoint* point, RubberBand* band);
void DeletePointsInRange(PlayListEntry* object, int32_t id, int32_t from, int32_t to);
bool SetPointValueAt(PlayListEntry* object, int32_t id, int32_t time, int32_t value);
RubberPoint* FindPointNear(PlayListEntry* object, int32_t id, int32_t position, int32_t distance);
RubberPoint* FindNearestPoint(RubberBand* band, int32_t position);
RubberPoint* GetFirstSelectedPoint(PlayListEntry* object, int32_t id);
void DeselectPoints(PlayListEntry* object);
void AddToPointValue(PlayListEntry* object, RubberPoint* point, int32_t delta);
void InvertRubberBand(PlayListEntry* object, int32_t id);
int32_t GetFirstPointValue(PlayListEntry* object, int32_t id);
int32_t GetLastPointValue(PlayListEntry* object, int32_t id);
double GetRubberPointRelative(PlayListEntry* object, int32_t sourcePosition);

// The envelope's value at an arrangement time; 0 outside the object, without
// envelope or without points.
int32_t GetRubberBandValueAt(PlayListEntry* object, int32_t time, int32_t id);

// Switches.
bool RFXIsActive(const PlayListEntry* object, int32_t id, int32_t unused = 0);
void RFXSetActive(PlayListEntry* object, int32_t id);
void RFXSetPassive(PlayListEntry* object, int32_t id);
void ReleaseInactiveRubberBands(PlayListEntry* object);
void SetRubberBandKeepsRelative(PlayListEntry* object, int32_t id);
bool IsShownRubberBand(const PlayListEntry* object, int32_t id);
void ToggleVolumeRubberBand(ProjektInfo* projekt);
void MarkObjectEnvelopeChanged(PlayListEntry* object, ProjektInfo* projekt);

// Keeping points in step with the object.
void ScaleRubberBandsToObject(PlayListEntry* object, PlayListEntry* reference, int32_t mode);
void ScaleRubberBandPositions(RubberBand* band, double factor);
void ScaleObjectRubberBandPositions(PlayListEntry* object, double factor);
void RescaleRubberBandsForLength(MinList* list, int32_t oldStart, int32_t oldEnd, double factorOld, int32_t newStart,
                                 int32_t newEnd, double factorNew);
void ShiftRubberBandPositions(MinList* list, int32_t oldStart, double factorOld, int32_t newStart, double factorNew);
