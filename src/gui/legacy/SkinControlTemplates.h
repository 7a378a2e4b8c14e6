// The control templates of a skin folder: its control template file
// "jxgui4_0_controls.ini", read once through the shared template cache, for
// the displays that take their colours and pictures from a template of it
// (the progress bar "JXGUIProgressBar", the edit field "JXGUIEdit" ...).
#pragma once

class CJXControlTemplateCacheEntry;

// The cached templates of the folder's control template file (a separator is
// added to a folder that does not end in one); null for no folder or a file
// that cannot be read.
CJXControlTemplateCacheEntry* SkinControlTemplates(const char* folder);
