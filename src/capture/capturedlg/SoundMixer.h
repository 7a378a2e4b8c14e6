// The desktop's sound mixer, opened on its recording page from the capture
// dialogs: the program file at its fixed place, started with an argument
// list, never looked up by name.
#pragma once

#include <string>
#include <vector>

constexpr const char* kSoundMixerProgram = "/usr/bin/pavucontrol";
// The result is above 32 when the mixer was started; message 3303 when it
// could not be.
int OpenSoundMixer();
// How the program is started (tests watch it; null: the platform's).
using SoundMixerStarter = bool (*)(const std::string& path, const std::vector<std::string>& arguments);
SoundMixerStarter SetSoundMixerStarter(SoundMixerStarter starter);
