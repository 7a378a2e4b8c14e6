// jxmp3s: MP3 sound files (LAME through libavcodec).
#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

JX_DEFINE_GUID(CLSID_Mp3, 0x6295AB64, 0xA05E, 0x43D2, 0x84, 0x55, 0x56, 0xF1, 0x66, 0x2E, 0xA7, 0xB7);

const ExportFormat kMp3{"MP3", "mp3", 0x80000, 0, "mp3", nullptr, 0, 0, 0, 0, -1, "libmp3lame", 0, 192000, false,
                        false, 0, 0, 0, 0, false};

}  // namespace

// DllGetClassObject walks this list and stops at the first null format, so the closing row must
// stay last and a new class goes above it.
const ModuleClass kClasses[] = {
    {CLSID_Mp3, &kMp3, nullptr, nullptr},
    {GUID_NULL, nullptr, nullptr, nullptr},
};

}  // namespace jxexportmodules
