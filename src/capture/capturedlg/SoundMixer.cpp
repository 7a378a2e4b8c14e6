/*
 * Opens the sound mixer program, through a replaceable starter when one is set and as a real
 * program start otherwise.
 */
#include "capture/capturedlg/SoundMixer.h"

#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/win/ProgramStart.h"

namespace {

SoundMixerStarter g_starter = nullptr;

bool Start(const std::vector<std::string>& arguments) {
  return g_starter ? g_starter(kSoundMixerProgram, arguments) : JxStartProgram(kSoundMixerProgram, arguments);
}

}  // namespace

SoundMixerStarter SetSoundMixerStarter(SoundMixerStarter starter) {
  const SoundMixerStarter before = g_starter;
  g_starter = starter;
  return before;
}

// Returns 33 as soon as one start succeeds, and 0 after the message when both fail.
int OpenSoundMixer() {
  // The recording page first, then the mixer as it opens by itself.
  if (Start({"--tab=2"}) || Start({})) return 33;
  ShowMessage(GetResStringOrDefault(3303, "No sound mixer found!"));
  return 0;
}
