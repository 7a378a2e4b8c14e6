// The skin's faces for the standard controls of the platform's own dialogs
// (file and colour dialogs, property dialogs, number questions ...): their
// push buttons, check boxes, radio buttons, combo box arrows, up-down
// buttons and caption close boxes wear the pictures the skinned dialogs
// beside them are drawn with.
#pragma once

#include "platform/gdi/ControlFaces.h"

// The faces cut from the control templates of the skin folder (ending in a
// separator): push buttons from "JXGUIButton", check boxes from
// "JXGUICheckBox", radio buttons from "JXGUIRadioButton", the drop button
// from "JXGUIComboBox", the up-down halves from "JXGUISpinButton" and the
// close box from "JXGUICaptionClose". A face whose template or picture is
// missing stays empty, and its controls keep their built-in look.
ControlFaceTable SkinControlFaces(const char* folder);
// Hands the shipped skin's faces to the platform; the program does this at
// start, beside the skin's colours, before its first window.
void InstallSkinControlFaces();
