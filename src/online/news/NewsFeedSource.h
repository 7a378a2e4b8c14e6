// Where the main screen's news come from: the news feed service of the album
// engine library, which delivers the feed's text for the address. Without
// the library (or its news service) there is no feed.
#pragma once

#include <string>

// True with the text when the engine delivered one for the address.
bool ReadNewsFeedFromEngine(const char* address, std::string* text);
