// The outside editors' part of the wiring: the companions connected over the
// local channel, which hear of a file handed to the music editor.
#pragma once

void InstallOutsideEditorServices();
