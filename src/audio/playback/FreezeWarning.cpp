#include "audio/playback/FreezeWarning.h"

#include "audio/playback/DirectSoundOutput.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"

const char* CDirectSoundFreezeWarning::GetText() {
  return "The sound output stopped responding during the last playback.\n\n"
         "Playing through the wave-out output instead works with more sound cards, at a somewhat longer delay. "
         "Switch to the wave-out output now?";
}

INT_PTR CDirectSoundFreezeWarning::DoModal() {
  return ShowMessageTyped(GetText(), RequesterBox::kOkCancel | RequesterBox::kIconWarning);
}

bool ShowDirectSoundFreezeWarning() {
  CDirectSoundFreezeWarning warning;
  if (warning.DoModal() != RequesterBox::kIdOk) return false;
  SetProgramFlags2(FLAGS2_DIRECTSOUND_OUTPUT, false);
  EnableWaveOutOutput();
  return true;
}
