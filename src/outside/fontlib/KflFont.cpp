/*
 * Answers each query with a fixed no or empty name, keeping no state.
 */
#include "outside/fontlib/KflFont.h"

bool CKFLFont::Init() { return false; }

bool CKFLFont::IsKorvaFont(const char* /*faceName*/) { return false; }

bool CKFLFont::IsKorvaFontAvailable() { return false; }

const char* CKFLFont::FontName() { return ""; }
