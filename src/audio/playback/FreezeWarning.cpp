/*
 * Asks whether to change to wave output after the sound output hung; OK makes the switch and
 * returns true, another answer changes nothing.
 */
#include "audio/playback/FreezeWarning.h"

#include "audio/playback/DirectSoundOutput.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"

const char* CDirectSoundFreezeWarning::GetText() {
  return "The sound output stopped responding during the last playback.\n\n"
         "The standard wave output works with more sound cards, at a slightly longer delay. Switch to it now?";
}

INT_PTR CDirectSoundFreezeWarning::DoModal() {
  return ShowMessageTyped(GetText(), RequesterBox::kOkCancel | RequesterBox::kIconWarning);
}

bool ShowDirectSoundFreezeWarning() {
  CDirectSoundFreezeWarning warning;
  if (warning.DoModal() != RequesterBox::kIdOk) return false;
  // The settings flag and the unit's output choice are stored separately, so both change here.
  SetProgramFlags2(FLAGS2_DIRECTSOUND_OUTPUT, false);
  EnableWaveOutOutput();
  return true;
}
