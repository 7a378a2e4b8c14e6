#pragma once

// The ALSA library writes its own diagnostics to the standard error: every
// look-up of a PCM, mixer or sequencer on a machine without a sound card
// prints a screenful of configuration errors. The program reports such
// failures itself (the device's error text, the missing device message), so
// the library's messages are turned off once, before the first ALSA call of
// any part of the program.
void JxQuietAlsaLibrary();
