// What the pages of the audio cleaning dialog share: locking every effect
// chain of an object while one of its effects is backed up or restored,
// filling a preset box from an effect, drawing a skinned label, and the
// fader grid the pages map effect parameters on (position p of 0..240 means
// minimum + (maximum - minimum) * p / 240).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CAudioEffect;
struct PlayListEntry;

namespace audioclean {

// The string of the preset box's text when no preset matches.
inline constexpr int kNoPresetString = 2946;
inline constexpr int kFaderGridSteps = 240;

// Takes (releases) the lock of every chain the object has; the number of
// chains, 0 for no object. Callers pair the two on one thread around a
// backup or a restore.
int32_t LockObjectAudioFX(PlayListEntry* object);
int32_t UnlockObjectAudioFX(PlayListEntry* object);

// Fills the combo box with the effect's presets and selects the one that
// matches its settings ("no preset" as text otherwise); the item count.
int32_t FillEffectPresetCombo(HWND combo, CAudioEffect* effect);
// Shows "no preset" in the box with nothing selected.
void ShowNoPreset(HWND combo);

// A picture that knows its size and draws itself stretched.
class SkinLabelBitmap {
 public:
  virtual ~SkinLabelBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void DrawStretched(HDC dc, const RECT& rect) const = 0;
};
// The bitmap stretched over the control's place in the window and, with a
// string id of 0 or more, the string in capitals centred on it in white.
void DrawSkinLabel(HWND window, HDC dc, int controlId, const SkinLabelBitmap* bitmap, int stringId);

// The fader grid of parameter `index`.
float ParameterValueOfPosition(CAudioEffect* effect, int32_t index, int32_t position);
int32_t GetParameterPosition(CAudioEffect* effect, int32_t index);
int32_t GetDefaultParameterPosition(CAudioEffect* effect, int32_t index);
// Stores the grid value of the position (held to 0..240 with `clamp`).
void SetParameterFromPosition(CAudioEffect* effect, int32_t index, int32_t position, bool notify, bool clamp);
// The value as the pages show it ("%4.2f").
std::string FormatPageValue(double value);

// The effect's own switch and its bypass.
bool IsEffectActive(CAudioEffect* effect);
void SetEffectActive(CAudioEffect* effect, bool on);
void SetEffectBypassed(CAudioEffect* effect, bool bypass);

}  // namespace audioclean
