// What the rest of the program asks about the video style wizard and about
// transitions that come as a pair of files: a ".jxv" video played as the
// transition and a ".cfx" effect file of the same name beside it, whose
// effects go onto the object the transition leads into.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// The wizard's state that these answers read; the wizard dialog keeps it
// while it exists.
struct StyleWizardState {
  bool visible = false;
  bool previewReady = false;
  bool switchingPlayback = false;
  ProjektInfo* movie = nullptr;
  int32_t sliderStart = 0;  // inclusive
  int32_t sliderEnd = 0;    // exclusive
};
// Null while no wizard exists.
StyleWizardState* CurrentStyleWizard();
void SetCurrentStyleWizard(StyleWizardState* wizard);

bool IsVideoStyleWizardVisible();
bool IsStyleWizardObject(const PlayListEntry* object);
// effectKind true: a ".cfx" with its ".jxv"; false: a ".jxv" with its ".cfx";
// both in the transitions folder.
bool HasStyleCompanionFile(const char* path, bool effectKind);
bool HasStyleCompanionFolder(const char* folder);
bool IsUserCfxEffectFile(const char* path);
// The ".jxv" beside a ".cfx" as the video transition after the object;
// false (with a message) on an object without a next one.
bool ApplyVideoTransitionFile(PlayListEntry* object, const char* path);
// A removed or replaced pair transition takes its effects off the object
// it led into.
void ResetStyleTransitionOfObject(PlayListEntry* object);
