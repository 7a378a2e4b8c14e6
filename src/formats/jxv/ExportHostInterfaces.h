// What an export module library sees of the program: the host object it is
// handed through its exported JXSetHost, with the active movie, a movie's
// video format and the host's typed parameters. Kept beside the module
// interfaces, so that the module libraries see both.
//
// Method order, identifiers, record sizes and offsets are a binary contract
// with the module libraries (see ExportModuleInterfaces.h for the rules on
// records that carry pointers).
#pragma once

#include <cstddef>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

JX_DEFINE_GUID(IID_IJXHostComm, 0xD98D117A, 0xFB42, 0x4AD4, 0xBE, 0x22, 0xFC, 0x5E, 0x48, 0xD8, 0x2D, 0xA1);

// The video format of a movie (64 bytes), filled field by field as
// hvf_Flags asks.
struct HostVideoFormat {
  DWORD hvf_Size;           // 0: 64
  LONG hvf_Width;           // 4: HVF_SIZE
  LONG hvf_Height;          // 8: HVF_SIZE
  LONG hvf_Interlaced;      // 12: HVF_INTERLACE, 1 for interlaced video
  double hvf_AspectRatio;   // 16: HVF_ASPECT
  double hvf_FrameRate;     // 24: HVF_FRAMERATE
  DWORD hvf_Mode;           // 32: HVF_MODE, always 0
  DWORD hvf_Norm;           // 36: HVF_NORM, 1 PAL, 2 NTSC
  LONG hvf_SampleRate;      // 40: HVF_SAMPLERATE
  DWORD hvf_Channels;       // 44: HVF_CHANNELS, always 2
  BYTE hvf_Reserved[8];     // 48: never written
  DWORD hvf_Capabilities;   // 56: HVF_CAPABILITIES, always 0
  DWORD hvf_Flags;          // 60: the fields to fill
};
static_assert(sizeof(HostVideoFormat) == 64, "HostVideoFormat is 64 bytes");
static_assert(offsetof(HostVideoFormat, hvf_AspectRatio) == 16 && offsetof(HostVideoFormat, hvf_FrameRate) == 24 &&
                  offsetof(HostVideoFormat, hvf_Norm) == 36 && offsetof(HostVideoFormat, hvf_SampleRate) == 40 &&
                  offsetof(HostVideoFormat, hvf_Channels) == 44 &&
                  offsetof(HostVideoFormat, hvf_Capabilities) == 56 && offsetof(HostVideoFormat, hvf_Flags) == 60,
              "HostVideoFormat offsets are a binary contract");
constexpr DWORD kHostVideoFormatSize = 64;
constexpr DWORD HVF_SIZE = 0x100;
constexpr DWORD HVF_FRAMERATE = 0x200;
constexpr DWORD HVF_ASPECT = 0x400;
constexpr DWORD HVF_MODE = 0x800;
constexpr DWORD HVF_INTERLACE = 0x1000;
constexpr DWORD HVF_CAPABILITIES = 0x2000;
constexpr DWORD HVF_NORM = 0x4000;
constexpr DWORD HVF_SAMPLERATE = 0x8000;
constexpr DWORD HVF_CHANNELS = 0x10000;

// The requester a module asks the host to show (host parameter 14). The
// record is known by its documented size, kHostRequesterSize, in hr_Size and
// in the size argument; its texts are real pointers here, so the record in
// memory is larger than that number.
struct HostRequester {
  DWORD hr_Size;               // kHostRequesterSize
  DWORD hr_Flags;              // HR_*; bit 0 the checkbox state, in and out
  const char* hr_Text;         // the message
  const char* hr_CheckboxText; // with HR_CHECKBOX_MODE
  const char* hr_AnswerKey;    // with HR_STORED_ANSWER_MODE
  const char* hr_Buttons[4];   // a null text leaves that button without one
  DWORD hr_Unused;
};
constexpr DWORD kHostRequesterSize = 40;
constexpr DWORD HR_CHECKED = 0x1;
constexpr DWORD HR_STORED_ANSWER_MODE = 0x800000;
constexpr DWORD HR_CHECKBOX_MODE = 0x1000000;

// Host parameters of the host object's IJXParameter.
constexpr DWORD PAI_HOST_INTERNAL_NAME = 2;     // get, text
constexpr DWORD PAI_HOST_INFO = 5;              // get, 16-byte record {1, 2, 0, 0}
constexpr DWORD PAI_HOST_MODULE_LOG_LEVEL = 6;  // get, number
constexpr DWORD PAI_HOST_LOG_LEVEL = 7;         // get, number
constexpr DWORD PAI_HOST_LOG_TEXT = 8;          // set, text
constexpr DWORD PAI_HOST_PROGRAM_FOLDER = 9;    // get, text ending in a separator
constexpr DWORD PAI_HOST_DEFAULT_FOLDER = 10;   // get, text; 11 and 12 answer the same
constexpr DWORD PAI_HOST_ADD_FILE = 13;         // set, text: an existing file for the file lists
constexpr DWORD PAI_HOST_REQUESTER = 14;        // get and set, HostRequester
constexpr DWORD PAI_HOST_CHECK_CANCEL = 24;     // get, number
constexpr DWORD PAI_HOST_HELP = 31;             // get and set, code
// GetParameter flag of PAI_HOST_CHECK_CANCEL: ask before cancelling.
constexpr DWORD PAI_HOST_CHECK_CANCEL_ASK = 0x400;
// Help codes of PAI_HOST_HELP.
constexpr DWORD PAI_HOST_HELP_CODE_A = 32;
constexpr DWORD PAI_HOST_HELP_CODE_B = 0x10000;
constexpr DWORD PAI_HOST_HELP_CODE_C = 0x2000000;

// What the host answers for GetHostObject.
constexpr DWORD HOST_OBJECT_ACTIVE_MOVIE = 1;
constexpr DWORD HOST_OBJECT_NONE = 2;

struct IJXHostComm : IUnknown {
  virtual HRESULT GetHostObject(DWORD kind, void** object) = 0;
  // movie: one of the open movies, or null for the defaults.
  virtual HRESULT GetVideoFormat(void* movie, HostVideoFormat* format) = 0;
};

// The entry points a module library exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID classId, REFIID interfaceId, void** object);
using JXSetHostFunction = HRESULT (*)(IJXHostComm* host, DWORD reserved);
