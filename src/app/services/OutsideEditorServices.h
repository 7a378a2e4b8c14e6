// The outside editors' part of the wiring: the companions connected over the
// local channel, which hear of a file handed to the music editor, and the
// document's commands that hand the selected picture to the photo editor.
#pragma once

void InstallOutsideEditorServices();
