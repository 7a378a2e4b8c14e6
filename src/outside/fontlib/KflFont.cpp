#include "outside/fontlib/KflFont.h"

bool CKFLFont::IsKorvaFont(const char* /*faceName*/) { return false; }

bool CKFLFont::IsKorvaFontAvailable() { return false; }
