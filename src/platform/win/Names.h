// Names of profile sections and keys and of registry keys and values compare
// without case, as the original system compares them: by their upper-case
// form, letters beyond ASCII included (names are UTF-8 here).
#pragma once

#include <string>

// The name in its upper-case form; text that is not valid UTF-8 keeps its
// non-ASCII bytes as they are.
std::string JxUpperName(const std::string& name);
bool JxSameNameNoCase(const std::string& a, const std::string& b);
