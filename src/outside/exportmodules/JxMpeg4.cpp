// jxmpeg4: MP4 files (MPEG-4 part 2 pictures and AAC sound).
extern "C" {
#include <libavutil/pixfmt.h>
}

#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

JX_DEFINE_GUID(CLSID_Mpeg4, 0xDD1ADC3C, 0x62AE, 0x4F84, 0x8A, 0xF9, 0x8E, 0x42, 0xBE, 0xCB, 0x5F, 0x8C);

const ExportFormat kMp4{"MP4", "mp4", 0x7000000, 0, "mp4", "mpeg4", AV_PIX_FMT_YUV420P, 2000000, 0, 25, 2, "aac", 0,
                        192000, false, false, 0, 0, 0, 0, false};

}  // namespace

const ModuleClass kClasses[] = {
    {CLSID_Mpeg4, &kMp4, nullptr, nullptr},
    {GUID_NULL, nullptr, nullptr, nullptr},
};

}  // namespace jxexportmodules
