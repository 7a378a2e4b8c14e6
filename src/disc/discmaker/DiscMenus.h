// The disc menus the library designs and the program encodes: the menu
// picture (or an animated menu's pictures) with its alpha picture over the
// background video or movie and with the background sound, rendered through
// the export engine in the disc exporter's menu format (slots 21 and 22), or,
// without a target, only the expected size is answered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

// The library's record copied: E_FAIL when either is missing or the given
// one is smaller than 112 bytes (logged); defaults 4:3 and no loops.
HRESULT SetEncodeAnimInfo(jx::discmaker::EncodeAnimInfo* copy, const jx::discmaker::EncodeAnimInfo* given);

int32_t CBEncodeMenu(const char* target, const jx::discmaker::MenuDescription* menu, const char* soundPath,
                     const void* menuPicture, const void* alphaPicture, jx::discmaker::EncodeAnimInfo* info,
                     jx::discmaker::ContentFormat* format, jx::discmaker::ProgressFunction progress, void* userData,
                     jx::discmaker::MessageFunction message);

// An animated menu: the numbered pictures "<name>0000", "<name>0001" ... of
// the first picture's folder and extension, taken while they exist (at most
// 10,000), become the menu's frames, one each, the last one held to the
// menu's end.
// Without a target only the size is answered. The pictures are deleted
// afterwards only when they lie in the disc's temporary folder, where the
// library makes its own; pictures elsewhere are the user's and stay.
int32_t CBEncodeAnimatedMenu(const char* target, const jx::discmaker::MenuDescription* menu, const char* soundPath,
                             const char* firstPicturePath, const void* alphaPicture,
                             jx::discmaker::EncodeAnimInfo* info, jx::discmaker::ContentFormat* format,
                             jx::discmaker::ProgressFunction progress, void* userData,
                             jx::discmaker::MessageFunction message);
// The pictures of the sequence that begins with `firstPicturePath`, in order;
// empty when its name does not end in four digits.
std::vector<std::string> AnimatedMenuPictures(const std::string& firstPicturePath);

}  // namespace jx::disc
