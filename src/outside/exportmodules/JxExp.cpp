// jxexp: Windows Media (WMV with WMA in ASF), AVI (Motion JPEG, or
// uncompressed pictures, with PCM sound), RealMedia, picture sequences of
// Windows bitmaps and compressed wave files.
extern "C" {
#include <libavutil/pixfmt.h>
}

#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

// {779008D9-BE3E-4779-A3DD-FE63E6A757BC}
JX_DEFINE_GUID(CLSID_WindowsMedia, 0x779008D9, 0xBE3E, 0x4779, 0xA3, 0xDD, 0xFE, 0x63, 0xE6, 0xA7, 0x57, 0xBC);
JX_DEFINE_GUID(CLSID_Avi, 0x63CF667A, 0x1999, 0x4E86, 0xA3, 0x59, 0x1F, 0xF5, 0x15, 0x54, 0xA6, 0x35);
JX_DEFINE_GUID(CLSID_UncompressedAvi, 0x788DF3BC, 0xE362, 0x4736, 0xB4, 0xF2, 0x40, 0x2A, 0x70, 0xF8, 0x2B, 0xAE);
JX_DEFINE_GUID(CLSID_RealMedia, 0x8279F406, 0x3300, 0x4721, 0xB2, 0xDF, 0xF5, 0x12, 0x3D, 0x53, 0xD7, 0xFD);
JX_DEFINE_GUID(CLSID_Bitmaps, 0x357EBBB9, 0x8F38, 0x4279, 0xA7, 0xFF, 0x2C, 0xE9, 0x07, 0x60, 0x22, 0xDD);
JX_DEFINE_GUID(CLSID_Wave, 0x631266BC, 0xC6C2, 0x4D8D, 0x8A, 0xBB, 0x6C, 0x79, 0xB0, 0xB0, 0x28, 0x6C);

const ExportFormat kWindowsMedia{"Windows Media", "wmv", 32, 0, "asf", "wmv2", AV_PIX_FMT_YUV420P, 2000000, 0, 250, 0,
                                 "wmav2", 0, 128000, false, false, 0, 0, 0, 0, false};
const ExportFormat kWindowsMediaAudio{"Windows Media Audio", "wma", 32, 0, "asf", nullptr, 0, 0, 0, 0, -1, "wmav2", 0,
                                      128000, false, false, 0, 0, 0, 0, false};
// The Windows Media discs (content format code 53, and 32 for the same disc
// type): 720p pictures at the norm's rate.
const ExportFormat kWindowsMediaHd{"Windows Media HD", "wmv", 32, 0, "asf", "wmv2", AV_PIX_FMT_YUV420P, 8000000, 0,
                                   250, 0, "wmav2", 48000, 192000, false, true, 1280, 720, 1280, 720, true};
// The sound of a disc menu's or slide show's background (preset 20, also the
// sound-only e-mail to dual ISDN or DSL).
const ExportFormat kWindowsMediaAudioHigh{"Windows Media Audio", "wma", 32, 0, "asf", nullptr, 0, 0, 0, 0, -1, "wmav2",
                                          44100, 128000, false, false, 0, 0, 0, 0, false};
// The e-mail formats, small enough for the receiver's line: the sound alone
// for a 28.8 kBit/s modem (15), a 56 kBit/s modem or one ISDN channel (17);
// pictures and sound for the same lines (16, 19) and for dual ISDN or DSL
// (21).
const ExportFormat kMailAudioModem{"Windows Media Audio (modem)", "wma", 32, 0, "asf", nullptr, 0, 0, 0, 0, -1, "wmav2",
                                   22050, 24000, false, false, 0, 0, 0, 0, false};
const ExportFormat kMailAudioIsdn{"Windows Media Audio (ISDN)", "wma", 32, 0, "asf", nullptr, 0, 0, 0, 0, -1, "wmav2",
                                  22050, 48000, false, false, 0, 0, 0, 0, false};
const ExportFormat kMailVideoModem{"Windows Media (modem)", "wmv", 32, 0, "asf", "wmv2", AV_PIX_FMT_YUV420P, 20000, 0,
                                   150, 0, "wmav2", 22050, 24000, false, false, 0, 0, 0, 0, false, 160, 120, 15.0};
const ExportFormat kMailVideoIsdn{"Windows Media (ISDN)", "wmv", 32, 0, "asf", "wmv2", AV_PIX_FMT_YUV420P, 32000, 0, 150,
                                  0, "wmav2", 22050, 24000, false, false, 0, 0, 0, 0, false, 176, 144, 15.0};
const ExportFormat kMailVideoDsl{"Windows Media (DSL)", "wmv", 32, 0, "asf", "wmv2", AV_PIX_FMT_YUV420P, 96000, 0, 150,
                                 0, "wmav2", 22050, 32000, false, false, 0, 0, 0, 0, false, 320, 240, 15.0};
const MpegPreset kWindowsMediaPresets[] = {
    {15, &kMailAudioModem}, {16, &kMailVideoModem}, {17, &kMailAudioIsdn}, {19, &kMailVideoIsdn},
    {20, &kWindowsMediaAudioHigh}, {21, &kMailVideoDsl}, {32, &kWindowsMediaHd}, {53, &kWindowsMediaHd},
    {0, nullptr}};

const ExportFormat kAvi{"AVI (Motion JPEG)", "avi", 1, 0, "avi", "mjpeg", AV_PIX_FMT_YUVJ420P, 0, 2, 0, 0,
                        "pcm_s16le", 0, 0, false, false, 0, 0, 0, 0, false};
const ExportFormat kUncompressedAvi{"AVI (uncompressed)", "avi", 1, 0, "avi", "rawvideo", AV_PIX_FMT_BGR24, 0, 0, 0,
                                    0, "pcm_s16le", 0, 0, false, false, 0, 0, 0, 0, false};
const ExportFormat kRealMedia{"RealMedia", "rm", 256, 0, "rm", "rv20", AV_PIX_FMT_YUV420P, 1500000, 0, 50, 0, "ac3",
                              48000, 192000, false, false, 0, 0, 0, 0, false};
const ExportFormat kBitmaps{"Windows Bitmap sequence", "bmp", 0x20000, 0, "image2", "bmp", AV_PIX_FMT_BGR24, 0, 0, 0,
                            -1, nullptr, 0, 0, true, false, 0, 0, 0, 0, false};
const ExportFormat kWave{"WAV Export (compressed)", "wav", 0x800000, 0, "wav", nullptr, 0, 0, 0, 0, -1, "pcm_s16le", 0,
                         0, false, false, 0, 0, 0, 0, false};

}  // namespace

const ModuleClass kClasses[] = {
    {CLSID_WindowsMedia, &kWindowsMedia, kWindowsMediaPresets, &kWindowsMediaAudio},
    {CLSID_Avi, &kAvi, nullptr, nullptr},
    {CLSID_UncompressedAvi, &kUncompressedAvi, nullptr, nullptr},
    {CLSID_RealMedia, &kRealMedia, nullptr, nullptr},
    {CLSID_Bitmaps, &kBitmaps, nullptr, nullptr},
    {CLSID_Wave, &kWave, nullptr, nullptr},
    {GUID_NULL, nullptr, nullptr, nullptr},
};

}  // namespace jxexportmodules
