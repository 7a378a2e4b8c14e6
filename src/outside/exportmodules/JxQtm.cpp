// jxqtm: QuickTime movies (MPEG-4 pictures and AAC sound in "mov").
extern "C" {
#include <libavutil/pixfmt.h>
}

#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

JX_DEFINE_GUID(CLSID_QuickTime, 0x54C297F9, 0xC99F, 0x4D38, 0x8B, 0x61, 0x6E, 0x55, 0xA3, 0xB9, 0x68, 0xA8);

const ExportFormat kQuickTime{"QuickTime", "mov", 2, 0, "mov", "mpeg4", AV_PIX_FMT_YUV420P, 0, 2, 25, 0, "aac", 0,
                              192000, false, false, 0, 0, 0, 0, false};

}  // namespace

const ModuleClass kClasses[] = {
    {CLSID_QuickTime, &kQuickTime, nullptr, nullptr},
    {GUID_NULL, nullptr, nullptr, nullptr},
};

}  // namespace jxexportmodules
