/*
 * Turns peak levels into meter pictures in two stages. SetMeterLevels finds the models of a track
 * or the master and feeds them; a model's level rises at once, falls through DecayMeterLevel, and
 * keeps its hold and overload until a full reset. UpdateMeterControl then translates the highest
 * lit segment into a control level between 0 and 1 and has DrawBitmapMeter draw it, while the
 * segment painters work from the model directly. Models live in a map keyed by owner address under
 * gModelsLock, and each model's fields are guarded by its own lock.
 */
#include "audio/mixer/MixerMeters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/SCtrlPaint.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "model/records/Lookups.h"
#include "platform/win/Time.h"
#include "records/Sample.h"

namespace {
// The arranger flags of a track armed for recording.
constexpr uint32_t kTrackArmedForRecording = 0x10000100u;


// Level 0 lights nothing, not even the lowest segment with its threshold of 0; level 1 lights that
// one.
bool Lit(int32_t threshold, int32_t level) { return level > 0 && threshold <= level; }

// The hold rises to the highest threshold the level reaches (lock held).
void RaiseHold(MeterModel* m) {
  // Thresholds rise with the index, so the first lit segment found from the top is the highest.
  // The hold stores that segment's threshold, not the level, which lets the painters find the held
  // segment by equality. It is not lowered here.
  for (int i = m->count - 1; i >= 0; --i) {
    if (Lit(m->segments[i].threshold, m->level)) {
      if (m->segments[i].threshold > m->peakHold) m->peakHold = m->segments[i].threshold;
      return;
    }
  }
}

void SetColoursAndThresholds(MeterModel* m) {
  // Colours are COLORREF values with red in the low byte, so 0x00FFFF is yellow and 0x0080FF
  // orange. The caller holds the model's lock and must have set the flags, since METER_ALT_TOP
  // picks the top colour.
  for (int k = 0; k < kMeterSegments; ++k) {
    MeterSegment& s = m->segments[k];
    if (k <= 20) {
      s.onColor = 0x00FF00;
      s.offColor = 0x404040;
    } else if (k <= 37) {
      s.onColor = 0x00FFFF;
      s.offColor = 0x808080;
    } else if (k == 38) {
      s.onColor = 0x0080FF;
      s.offColor = 0x404040;
    } else {
      // The mixer's own meters show the top segment in crimson.
      s.onColor = (m->flags & METER_ALT_TOP) ? 0x6400C8 : 0x0000FF;
      s.offColor = 0x404040;
    }
    if (k == 0) s.threshold = 0;
    else if (k <= 37) s.threshold = static_cast<int32_t>(32768.0 * std::pow(10.0, FaderPositionToDb((k - 1) / 37.0) / 20.0));
    else if (k == 38) s.threshold = 65534;
    else s.threshold = 66000;
  }
}

void FillSegment(HDC dc, const MeterSegment& s, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  // A segment's bottom is its last row, while FillRect leaves out the bottom edge, hence the + 1.
  RECT r{s.left, s.top, s.right, s.bottom + 1};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A control without its own bitmap borrows the one of its nearest ancestor that has this slot. The
// root panel's bitmaps are passed over.
MixerBitmap* Picture(SCtrl* c, int slot) {
  if (c->bitmaps[slot]) return c->bitmaps[slot];
  for (SCtrl* holder = c->parent; holder; holder = holder->parent)
    if (holder->bitmaps[slot] && holder->kind != SCTRL_ROOTPANEL) return holder->bitmaps[slot];
  return nullptr;
}

// Rows [from, to) of a meter picture, counted from the control's top.
void PictureRows(SCtrl* c, MixerBitmap* b, int slot, int32_t from, int32_t to) {
  if (!b || to <= from) return;
  // The stored rectangle applies only to the control's own bitmap. For a borrowed one, or an empty
  // rectangle, the whole bitmap is the picture.
  RECT base = c->bitmaps[slot] ? c->bitmapRects[slot] : RECT{0, 0, 0, 0};
  if (base.right == 0 && base.bottom == 0) base = RECT{0, 0, b->width, b->height};
  RECT part{base.left, base.top + from, base.right, base.top + to};
  // The same row offset is used in the picture and on the control, so lit and unlit pictures line
  // up wherever the border between them falls.
  DrawMixerBitmapPart(b, c->panel->drawDC, c->left, c->top + from, &part, 0);
}

void PictureColumns(SCtrl* c, MixerBitmap* b, int slot, int32_t from, int32_t to) {
  if (!b || to <= from) return;
  RECT base = c->bitmaps[slot] ? c->bitmapRects[slot] : RECT{0, 0, 0, 0};
  if (base.right == 0 && base.bottom == 0) base = RECT{0, 0, b->width, b->height};
  RECT part{base.left + from, base.top, base.left + to, base.bottom};
  DrawMixerBitmapPart(b, c->panel->drawDC, c->left + from, c->top, &part, 0);
}

// Takes unscaled panel coordinates and scales them itself in scale mode 3, because FillRect works
// on the device context directly; at a scale of 1.5, 10 becomes 15.
void Fill(SCtrl* c, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour) {
  SCtrlPanel* p = c->panel;
  double sx = p->scaleMode == 3 ? p->scaleX : 1.0, sy = p->scaleMode == 3 ? p->scaleY : 1.0;
  RECT rect{static_cast<LONG>(l * sx), static_cast<LONG>(t * sy), static_cast<LONG>(r * sx), static_cast<LONG>(b * sy)};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(p->drawDC, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

double FaderPositionToNormalised(double position) { return FaderCurve(position, 0); }

double FaderPositionToDb(double position) { return FaderToDb(position); }

void InitMeterModel(MeterModel* m, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SCtrl*) {
  if (!m) return;
  std::lock_guard<std::mutex> hold(m->lock);
  m->count = kMeterSegments;
  m->decay = 0.9;
  if (x != -1) {
    m->x = x;
    m->y = y;
    m->width = width;
    m->height = height;
    m->flags = flags;
    // Segments are stacked from the top one down, and rows left over by the integer division stay
    // unused. A height of 200 gives a step of 5: segment 39 covers y - 3 to y + 1 and segment 0
    // covers y + 192 to y + 196.
    int32_t step = height / kMeterSegments;
    int32_t top = y - 3;
    for (int k = kMeterSegments - 1; k >= 0; --k) {
      MeterSegment& s = m->segments[k];
      s.top = top;
      s.bottom = top + step - 1;
      s.left = width >= 5 ? x + 1 : x;
      s.right = width >= 5 ? x + width - 1 : x + width;
      // Neither lit nor unlit, so the next paint fills the segment in either state.
      s.drawn = 0;
      top += step;
    }
  }
  SetColoursAndThresholds(m);
}

// Without full, just the current level drops; the hold, the highest value and the overload flag
// survive.
void ResetMeterModel(MeterModel* m, bool full) {
  if (!m) return;
  std::lock_guard<std::mutex> hold(m->lock);
  m->decay = 0.9;
  m->level = 0;
  if (full) {
    m->peakHold = 0;
    m->peakValue = 0;
    m->flags &= ~METER_OVERLOAD;
  }
}

void FeedMeterLevel(MeterModel* m, int32_t level, uint32_t time) {
  if (!m) return;
  std::lock_guard<std::mutex> hold(m->lock);
  // Feeding can only raise the level; falling is left to DecayMeterLevel. An equal level still
  // renews the time.
  if (level >= m->level) {
    m->level = level;
    m->levelTime = time ? time : timeGetTime();
  }
  // 32767, the largest 16-bit sample, already counts as overload. The flag stays until a full
  // reset.
  if (level > 32766) m->flags |= METER_OVERLOAD;
  // The exact peak is kept beside the hold because the hold knows only segment thresholds, too
  // coarse for a text in decibels.
  if (level > m->peakValue) m->peakValue = level;
  RaiseHold(m);
}

// Each call multiplies by the decay, so the speed of the fall depends on how often it is called:
// 1000 becomes 900, then 810. Cutting to an integer lets small levels reach 0 (1 becomes 0). The
// level does not end below floor.
void DecayMeterLevel(MeterModel* m, int32_t floor) {
  if (!m) return;
  std::lock_guard<std::mutex> hold(m->lock);
  if (floor > m->level) m->level = floor;
  else m->level = static_cast<int32_t>(std::max(m->level * m->decay, static_cast<double>(floor)));
  // A floor above the old level raises it, so the hold may have to follow.
  RaiseHold(m);
}

float MeterPeakDb(MeterModel* m) {
  if (!m) return -100.0f;
  std::lock_guard<std::mutex> hold(m->lock);
  // Keeps zero away from the logarithm. A peak of 16384 gives about -6.0 dB.
  if (m->peakValue <= 0) return -100.0f;
  return static_cast<float>(20.0 * std::log10(m->peakValue / 32768.0));
}

void ReadMeterModel(MeterModel* m, int32_t* level, int32_t* peakHold, uint32_t* flags) {
  // The outputs stay untouched without a model, so callers need to preset them.
  if (!m) return;
  std::lock_guard<std::mutex> hold(m->lock);
  if (level) *level = m->level;
  if (peakHold) *peakHold = m->peakHold;
  if (flags) *flags = m->flags;
}

// Fills with the brush selected in the device context, not with the segments' own colours. The
// caller selects one colour and passes the range that shares it, such as 0 to 20, once for lit and
// once for unlit segments. The drawn state skips those that already look right.
void PaintMeterSegments(MeterModel* m, HDC dc, int32_t from, int32_t to, bool lit) {
  if (!m || !dc) return;
  std::lock_guard<std::mutex> hold(m->lock);
  from = std::max(from, 0);
  to = std::min(to, m->count - 1);
  HBRUSH brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
  for (int32_t k = from; k <= to; ++k) {
    MeterSegment& s = m->segments[k];
    // The held segment counts as lit even when the level has fallen below it.
    bool on = Lit(s.threshold, m->level) || (s.threshold == m->peakHold && m->peakHold > 0);
    RECT r{s.left, s.top, s.right, s.bottom + 1};
    if (lit && on && !(s.drawn & METERSEG_LIT)) {
      FillRect(dc, &r, brush);
      s.drawn = METERSEG_LIT;
    } else if (!lit && !on && !(s.drawn & METERSEG_UNLIT)) {
      FillRect(dc, &r, brush);
      s.drawn = METERSEG_UNLIT;
    }
  }
}

void PaintAllMeterSegments(MeterModel* m, HDC dc, bool always) {
  if (!m || !dc) return;
  std::lock_guard<std::mutex> hold(m->lock);
  if (!always && !(m->flags & METER_REPAINT_ALL)) return;
  for (int k = 0; k < m->count; ++k) {
    MeterSegment& s = m->segments[k];
    bool held = s.threshold == m->peakHold && m->peakHold > 0;
    FillSegment(dc, s, held ? s.onColor : s.offColor);
    // Segments under the current level are marked unlit here as well, so that a later lit pass
    // finds them due for painting.
    s.drawn = held ? METERSEG_LIT : METERSEG_UNLIT;
  }
  m->flags &= ~METER_REPAINT_ALL;
}

void UpdateMeterControl(MeterModel* m, HDC, SCtrl* c, bool greyed) {
  if (!m || !c || c->kind != SCTRL_METER) return;
  int32_t highest = -1;
  uint32_t flags;
  {
    std::lock_guard<std::mutex> hold(m->lock);
    for (int k = 0; k < m->count; ++k) {
      MeterSegment& s = m->segments[k];
      if (Lit(s.threshold, m->level)) {
        if (s.drawn & METERSEG_UNLIT) s.drawn = METERSEG_LIT;
        highest = k;
      } else if (s.drawn & METERSEG_LIT) {
        s.drawn = METERSEG_UNLIT;
      }
    }
    flags = m->flags;
  }
  double before = c->level;
  // With 40 segments the divisor is 37, so segment 19 gives about 0.51 and segment 37 gives 1.0.
  // The two above it also show as full scale, and no lit segment gives 0.
  double level = highest < 0 ? 0.0 : highest > m->count - 3 ? 1.0 : static_cast<double>(highest) / (m->count - 3);
  c->level = level;
  // The control's peak only rises here; ResetMeterHold with full takes it back.
  c->peakLevel = std::max(c->peakLevel, level);
  bool full = false;
  // The look is set once and survives later updates. Clearing it for good takes a full reset of
  // the model too, since a model that still has METER_OVERLOAD sets it again at the next update.
  if ((flags & METER_OVERLOAD) && !(c->meterFlags & METERCTRL_OVERLOAD_LOOK)) {
    c->meterFlags |= METERCTRL_OVERLOAD_LOOK;
    full = true;
  }
  if (greyed != ((c->meterFlags & METERCTRL_GREYED_LOOK) != 0)) {
    c->meterFlags ^= METERCTRL_GREYED_LOOK;
    full = true;
  }
  if (!c->panel || !c->panel->drawDC) return;
  // The peak rises only together with the level, so comparing the level covers both. A changed
  // look alters parts an incremental pass would skip and needs a complete drawing.
  if (full || level != before) {
    DrawBitmapMeter(c, !full);
    InvalidateSCtrl(c);
  }
}

void DrawBitmapMeter(SCtrl* c, bool incremental) {
  if (!c || !c->panel || !c->panel->drawDC) return;
  bool greyed = (c->meterFlags & METERCTRL_GREYED_LOOK) != 0;
  MixerBitmap* unlit = Picture(c, 0);
  int unlitSlot = 0;
  // The overload picture is used only if the control itself has one. The slot changes with it, so
  // that the matching source rectangle is taken.
  if ((c->meterFlags & METERCTRL_OVERLOAD_LOOK) && c->bitmaps[2]) {
    unlit = c->bitmaps[2];
    unlitSlot = 2;
  }
  MixerBitmap* lit = Picture(c, 1);
  double level = std::clamp(c->level, 0.0, 1.0), peak = std::clamp(c->peakLevel, 0.0, 1.0);
  // A horizontal meter is drawn whole each time and ignores incremental.
  if (c->meterFlags & METERCTRL_HORIZONTAL) {
    int32_t w = c->width;
    int32_t L = static_cast<int32_t>(w * level), P = static_cast<int32_t>(w * peak);
    if (!greyed) PictureColumns(c, lit, 1, 0, L);
    else if (L > 0) Fill(c, c->left, c->top, c->left + L, c->bottom, SCtrlColors().grayedPeak);
    PictureColumns(c, unlit, unlitSlot, L, w);
    if (P > L) {
      // The peak mark is 4 columns wide and kept inside the control: at width 100 a peak of 98 is
      // drawn from 96 to 100.
      int32_t at = std::min(P, w - 4);
      PictureColumns(c, lit, 1, at, at + 4);
    }
    c->lastLitLength = L;
    c->lastPeakPosition = P;
  } else {
    int32_t h = c->height;
    int32_t L = static_cast<int32_t>(h * level), P = static_cast<int32_t>(h * peak);
    int32_t litFrom = h - L, litTo = h;
    // Rows count from the top while the meter fills from the bottom. With height 100, a rise from
    // 40 to 60 draws lit rows 40 to 60 only; a fall from 60 to 30 draws unlit rows 40 to 70. An
    // unchanged or negative last length leads to a complete drawing.
    if (incremental && c->lastLitLength >= 0 && c->lastLitLength < L) litTo = h - c->lastLitLength;
    if (greyed) {
      if (L > 0) Fill(c, c->left, c->top + litFrom, c->right, c->top + litTo, SCtrlColors().grayedPeak);
    } else {
      PictureRows(c, lit, 1, litFrom, litTo);
    }
    int32_t unlitTo = h - L;
    int32_t unlitFrom = 0;
    if (incremental && c->lastLitLength > L) unlitFrom = h - c->lastLitLength;
    PictureRows(c, unlit, unlitSlot, unlitFrom, unlitTo);
    // Comes after the unlit part, which would otherwise paint over the mark.
    if (P > L) {
      int32_t top = std::max(h - P, 0);
      PictureRows(c, lit, 1, top, std::min(top + 4, h));
    }
    c->lastLitLength = L;
    c->lastPeakPosition = P;
  }
  // A square of 4 by 4 in the lower left corner, drawn last so that it lies on top; -1 means no
  // mark.
  if (c->colors[1] != -1) Fill(c, c->left, c->bottom - 4, c->left + 4, c->bottom, static_cast<COLORREF>(c->colors[1]));
}

void ResetMeterHold(SCtrl* c, bool redraw, bool full) {
  if (!c || c->kind != SCTRL_METER) return;
  bool changed = false;
  if (c->level != 0) {
    c->level = 0;
    changed = true;
  }
  if (full) {
    if (c->meterFlags & METERCTRL_OVERLOAD_LOOK) {
      c->meterFlags &= ~METERCTRL_OVERLOAD_LOOK;
      changed = true;
    }
    if (c->peakLevel != 0) {
      c->peakLevel = 0;
      changed = true;
    }
  }
  if (redraw && changed && c->panel && c->panel->drawDC) {
    // Drawn completely, because a removed peak mark lies above the rows an incremental pass would
    // touch, and the overload picture may have gone.
    DrawBitmapMeter(c, false);
    InvalidateSCtrl(c);
  }
}

namespace {
// Guards the map, not the levels. ModelsOf takes a model's lock while holding this one, so code
// holding a model's lock must not ask for this one.
std::mutex gModelsLock;
std::map<const void*, std::unique_ptr<MeterModel[]>>& Models() {
  static std::map<const void*, std::unique_ptr<MeterModel[]>> models;
  return models;
}

// Both channels are created together at the first request. The returned pointer is used after the
// lock is released and stays valid until ForgetMeterModels is called for the owner.
MeterModel* ModelsOf(const void* owner, int32_t channel) {
  if (!owner || channel < 0 || channel > 1) return nullptr;
  std::lock_guard<std::mutex> hold(gModelsLock);
  auto& slot = Models()[owner];
  if (!slot) {
    slot.reset(new MeterModel[2]());
    for (int i = 0; i < 2; ++i) {
      // Set before the call, because an x of -1 keeps the flags and the top colour is chosen from
      // them.
      slot[i].flags = METER_ALT_TOP;
      InitMeterModel(&slot[i], -1, 0, 0, 0, 0, nullptr);
    }
  }
  return &slot[channel];
}
}  // namespace

MeterModel* GetTrackMeter(ProjektInfo*, SampleInfo* track, int32_t channel) { return ModelsOf(track, channel); }

// The models belong to the mix master, not to the project, so that is the address
// ForgetMeterModels needs. The feeding and reading functions accept the null result.
MeterModel* GetMasterMeter(ProjektInfo* project, int32_t channel, int32_t selector) {
  if (selector != 0 || !GetMixMaster(project)) return nullptr;
  return ModelsOf(GetMixMaster(project), channel);
}

// Frees both channels, so no pointer to them may be in use any more. It has to run when the owner
// goes, or a new object at the same address would inherit the old levels.
void ForgetMeterModels(const void* owner) {
  std::lock_guard<std::mutex> hold(gModelsLock);
  Models().erase(owner);
}

bool IsTrackMeterLeftToRecording(const SampleInfo* track) {
  // One of the two bits in the mask is enough to count as armed.
  return track && (track->si_TrackFlags & kTrackArmedForRecording) && AudioRecordingMetersArmedTracks();
}

void SetMeterLevels(ProjektInfo* project, int32_t trackNumber, int32_t left, int32_t right, uint32_t time) {
  if (!project) return;
  // Taken once, so that both channels get the same time.
  if (time == 0) time = timeGetTime();
  if (trackNumber < 0) {
    if (trackNumber != -1) return;
    FeedMeterLevel(GetMasterMeter(project, 0, 0), left, time);
    FeedMeterLevel(GetMasterMeter(project, 1, 0), right, time);
    return;
  }
  SampleInfo* track = GetTrackAtIndex(project, trackNumber);
  if (!track || IsTrackMeterLeftToRecording(track)) return;
  if (track->si_Channels == 2) {
    FeedMeterLevel(GetTrackMeter(project, track, 0), left, time);
    FeedMeterLevel(GetTrackMeter(project, track, 1), right, time);
    return;
  }
  // A mono track feeds both of its meters with one side: with left 100 and right 300, a track
  // flagged SF_PAIR_RIGHT shows 300 on both.
  int32_t level = (track->si_Kind & SF_PAIR_RIGHT) ? right : left;
  FeedMeterLevel(GetTrackMeter(project, track, 0), level, time);
  FeedMeterLevel(GetTrackMeter(project, track, 1), level, time);
}

void SetMeterLevelsNow(ProjektInfo* project, int32_t trackNumber, int32_t left, int32_t right) {
  SetMeterLevels(project, trackNumber, left, right, timeGetTime());
}

void FormatMasterPeak(float db, char* out, int size) {
  if (!out || size <= 0) return;
  // This also catches the -100 that MeterPeakDb returns for no peak. From -9.9 up one decimal is
  // shown; -10.4 becomes "-10", which keeps the text short.
  if (db < -70.0f) std::snprintf(out, static_cast<size_t>(size), "-99");
  else if (db >= -9.9f) std::snprintf(out, static_cast<size_t>(size), "%.1f", db);
  else std::snprintf(out, static_cast<size_t>(size), "%.0f", db);
}
