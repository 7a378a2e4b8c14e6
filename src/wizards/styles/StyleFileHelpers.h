// What the rest of the program asks about the video style wizard and about
// transitions that come as a pair of files: a ".jxv" video played as the
// transition and a ".cfx" effect file of the same name beside it, whose
// effects go onto the object the transition leads into.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
class CTransitionInfo;

// The wizard's state that these answers read; the wizard dialog keeps it
// while it exists.
struct StyleWizardState {
  bool visible = false;
  bool previewReady = false;
  bool switchingPlayback = false;
  ProjektInfo* movie = nullptr;
  int32_t sliderStart = 0;  // inclusive
  int32_t sliderEnd = 0;    // exclusive
  // Shows the position in the wizard's time display and, within the slider's
  // range, on its slider.
  void (*showPosition)(StyleWizardState* wizard, int32_t position) = nullptr;
  void* owner = nullptr;  // the wizard dialog
};
// Null while no wizard exists.
StyleWizardState* CurrentStyleWizard();
void SetCurrentStyleWizard(StyleWizardState* wizard);

bool IsVideoStyleWizardVisible();
// The play position in the wizard's time display and on its slider, while the
// wizard shows with its preview ready and is not switching playback.
void UpdateStyleWizardPosition(int32_t position);
bool IsStyleWizardObject(const PlayListEntry* object);
// effectKind true: a ".cfx" with its ".jxv"; false: a ".jxv" with its ".cfx";
// both in the transitions folder.
bool HasStyleCompanionFile(const char* path, bool effectKind);
bool HasStyleCompanionFolder(const char* folder);
bool IsUserCfxEffectFile(const char* path);
// A style's effect file (while the wizard is hidden) or a user effect file put
// on an object: the object takes the length the style's entry for the file,
// or the "translation.ini" beside it, asks for. Other files change nothing.
void ApplyStyleEffectToObject(ProjektInfo* movie, PlayListEntry* object, const char* path);
// The ".jxv" beside a ".cfx" as the video transition after the object;
// false (with a message) on an object without a next one.
bool ApplyVideoTransitionFile(PlayListEntry* object, const char* path);
// A removed or replaced pair transition takes its effects off the object
// it led into.
void ResetStyleTransitionOfObject(PlayListEntry* object);

// After a pair's video was applied as the transition of the object: the
// pair's effect file onto the object the transition leads into.
void LoadCompanionEffect(ProjektInfo* movie, PlayListEntry* object, const char* path);
// The objects an effect file of a pair brought for the object: its main
// objects are put at the movie's end, and the effect switches and envelopes of
// its pictures go to the object the transition leads into (the object itself
// when its transition lies at its own start).
void ApplyCompanionEffectObjects(ProjektInfo* movie, PlayListEntry* object, PlayListEntry* const* objects,
                                 int32_t count);
// After a pair's transition of the object was applied: the transition entry
// after the object (before it, backwards) takes its length anew and the
// carrier's envelopes follow it.
void RefreshCompanionTransition(ProjektInfo* movie, PlayListEntry* object, CTransitionInfo* transition,
                                bool backwards);
// The length of the pair's transition in front of the object, 0 when there is
// none.
int32_t GetCompanionTransitionLength(PlayListEntry* object);
