// jxmcmpeg: MPEG-1 and MPEG-2 program streams for video discs (VCD, SVCD,
// DVD and its smaller and larger kinds) and files, chosen by the preset of
// the module options (0x100 + preset) or by a content format code.
extern "C" {
#include <libavutil/pixfmt.h>
}

#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

JX_DEFINE_GUID(CLSID_Mpeg, 0x13F8A732, 0x13FE, 0x4740, 0xAD, 0x44, 0xD2, 0xD9, 0x7C, 0x1A, 0x9B, 0xB2);

const ExportFormat kDvd{"MPEG-2 (DVD)", "mpg", 0x2000000, 0, "dvd", "mpeg2video", AV_PIX_FMT_YUV420P, 6000000, 0, 15, 2,
                        "mp2", 48000, 224000, false, true, 720, 576, 720, 480, true};
const ExportFormat kMiniDvd{"MPEG-2 (miniDVD)", "mpg", 0x2000000, 0, "dvd", "mpeg2video", AV_PIX_FMT_YUV420P, 3000000, 0,
                            15, 2, "mp2", 48000, 224000, false, true, 720, 576, 720, 480, true};
const ExportFormat kSvcd{"MPEG-2 (SVCD)", "mpg", 0x2000000, 0, "svcd", "mpeg2video", AV_PIX_FMT_YUV420P, 2040000, 0, 15,
                         2, "mp2", 44100, 224000, false, true, 480, 576, 480, 480, false};
const ExportFormat kVcd{"MPEG-1 (VCD)", "mpg", 0x2000000, 0, "vcd", "mpeg1video", AV_PIX_FMT_YUV420P, 1150000, 0, 15, 2,
                        "mp2", 44100, 224000, false, true, 352, 288, 352, 240, false};
const ExportFormat kHdDvd{"MPEG-2 (HD)", "mpg", 0x2000000, 0, "dvd", "mpeg2video", AV_PIX_FMT_YUV420P, 15000000, 0, 15,
                          2, "ac3", 48000, 448000, false, true, 1920, 1080, 1920, 1080, true};

const MpegPreset kPresets[] = {
    {27, &kDvd}, {28, &kVcd}, {29, &kSvcd}, {31, &kMiniDvd}, {46, &kDvd}, {69, &kDvd}, {72, &kHdDvd}, {0, nullptr},
};

}  // namespace

const ModuleClass kClasses[] = {
    {CLSID_Mpeg, &kDvd, kPresets, nullptr},
    {GUID_NULL, nullptr, nullptr, nullptr},
};

}  // namespace jxexportmodules
