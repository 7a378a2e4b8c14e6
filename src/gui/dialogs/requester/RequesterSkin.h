// The requester's skin: "CReqJXGUI.ini" in the skin folder, or the recorder's
// own skin while the video recorder is the active graphics window.
#pragma once

class CJXPirv_BeautyDialog;

constexpr const char* kRequesterSkinFile = "CReqJXGUI.ini";
constexpr const char* kRecorderRequesterSkinFile = "vcr/CReqJXGUI_vcr.ini";
constexpr const char* kRequesterSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kRequesterCaptionControl = "IDC_TITLE_CAPTION";
constexpr const char* kRequesterCaptionFont = "jxgui4_0_caption";

// Loads the skin quietly (the dialog keeps its template layout on failure),
// then gives the caption control the skin font; true when both succeeded.
bool LoadRequesterSkin(CJXPirv_BeautyDialog* dialog);

// Whether the video recorder window is the active graphics window. The
// recorder registers its answer at start-up; until then it is false.
using RecorderWindowActiveQuery = bool (*)();
RecorderWindowActiveQuery SetRecorderWindowActiveQuery(RecorderWindowActiveQuery query);
bool IsRecorderWindowActive();
