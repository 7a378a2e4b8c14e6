// The disc menus the library designs and the program encodes: a still menu
// picture becomes an MPEG still loop of the menu's length through the disc
// exporter's menu format (slot 21), or, without a target, only its expected
// size is answered.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

// The library's record copied: E_FAIL when either is missing or the given
// one is smaller than 112 bytes (logged); defaults 4:3 and no loops.
HRESULT SetEncodeAnimInfo(jx::discmaker::EncodeAnimInfo* copy, const jx::discmaker::EncodeAnimInfo* given);
// The menu's length in 1/48000 s by the length mode: 0 the longer of video
// and audio (equal: the audio one), 2 the audio one, otherwise the video one.
int64_t GetEncodeAnimLength(const jx::discmaker::EncodeAnimInfo& info);

int32_t CBEncodeMenu(const char* target, const jx::discmaker::MenuDescription* menu, const char* soundPath,
                     const void* menuPicture, const void* alphaPicture, jx::discmaker::EncodeAnimInfo* info,
                     jx::discmaker::ContentFormat* format, jx::discmaker::ProgressFunction progress, void* userData,
                     jx::discmaker::MessageFunction message);

}  // namespace jx::disc
