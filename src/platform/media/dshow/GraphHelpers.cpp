#include "platform/media/dshow/GraphHelpers.h"

#include <cstring>
#include <string>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/win/Folders.h"
#include "platform/win/Library.h"

namespace {

constexpr FilterModuleRow kFilterModules[] = {
    {"rzvideosource", "ax", "RegModule"}, {"rzwavsource", "ax", "RegModule"},  {"rzmultisource", "ax", "RegModule"},
    {"rzmultirend", "ax", "RegModule"},   {"flexrend", "ax", "RegModule"},     {"mixmux", "ax", "RegModule"},
    {"rzmultee", "ax", "RegModule"},      {"wavdest", "ax", "RegModule"},      {"rzvrend2", "ax", "RegModule"},
    {"dscapture", "ax", "RegModule"},     {"audiovis", "dll", "RegModule"},    {"jxvisuals", "dll", "RegModule"},
    {"JXMPEG2", "dll", "RegModule"},      {"WMServerReader", "dll", "RegModule"}, {"jxwmsync", "dll", "RegModule"},
    {"StreamWriter", "ax", "RegModule"},  {"MuxWriter", "ax", "RegModule"},    {"jxavird", "dll", "RegModule"},
    {"dvpatcher", "ax", "RegModule"},     {"vmr9conn", "ax", "RegModule"},     {"jxavireader", "dll", "RegModule"},
    {"framegrab", "ax", "RegModule"},
};
constexpr int32_t kFilterModuleCount = static_cast<int32_t>(sizeof kFilterModules / sizeof kFilterModules[0]);

struct SubtypeName {
  GUID subtype;
  const char* name;
};
constexpr SubtypeName kSubtypeNames[] = {
    {{0xE436EB8D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_AIFF"},
    {{0xE436EB8C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_AU"},
    {{0x0482DDE2, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_NTSC_M"},
    {{0x0482DDE5, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_B"},
    {{0x0482DDE6, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_D"},
    {{0x0482DDE7, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_G"},
    {{0x0482DDE8, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_H"},
    {{0x0482DDE9, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_I"},
    {{0x0482DDEA, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_M"},
    {{0x0482DDEB, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_PAL_N"},
    {{0x0482DDF0, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_B"},
    {{0x0482DDF1, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_D"},
    {{0x0482DDF2, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_G"},
    {{0x0482DDF3, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_H"},
    {{0x0482DDF4, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_K"},
    {{0x0482DDF5, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_K1"},
    {{0x0482DDF6, 0x7817, 0x11CF, {0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65}}, "MEDIASUBTYPE_AnalogVideo_SECAM_L"},
    {{0x3DB80F90, 0x9412, 0x11D1, {0xAD, 0xED, 0x00, 0x00, 0xF8, 0x75, 0x4B, 0x99}}, "MEDIASUBTYPE_Asf"},
    {{0xE436EB88, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_Avi"},
    {{0x43434643, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_CFCC"},
    {{0x524A4C43, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_CLJR"},
    {{0x414C5043, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_CPLA"},
    {{0xE06D802C, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_DOLBY_AC3"},
    {{0x53435644, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_DVCS"},
    {{0xE06D8032, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_DVD_LPCM_AUDIO"},
    {{0xE06D8030, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_DVD_NAVIGATION_DSI"},
    {{0xE06D802F, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_DVD_NAVIGATION_PCI"},
    {{0xE06D8031, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_DVD_NAVIGATION_PROVIDER"},
    {{0xE06D802D, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_DVD_SUBPICTURE"},
    {{0x44535644, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_DVSD"},
    {{0xA0AF4F82, 0xE163, 0x11D0, {0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A}}, "MEDIASUBTYPE_DssAudio"},
    {{0xA0AF4F81, 0xE163, 0x11D0, {0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A}}, "MEDIASUBTYPE_DssVideo"},
    {{0x30323449, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_I420"},
    {{0x39304649, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_IF09"},
    {{0x47504A49, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_IJPG"},
    {{0x6E8D4A22, 0x310C, 0x11D0, {0xB7, 0x9A, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}}, "MEDIASUBTYPE_Line21_BytePair"},
    {{0x6E8D4A23, 0x310C, 0x11D0, {0xB7, 0x9A, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}}, "MEDIASUBTYPE_Line21_GOPPacket"},
    {{0x6E8D4A24, 0x310C, 0x11D0, {0xB7, 0x9A, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}}, "MEDIASUBTYPE_Line21_VBIRawData"},
    {{0x4656444D, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_MDVF"},
    {{0x47504A4D, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_MJPG"},
    {{0xE436EB87, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_MPEG1Audio"},
    {{0x00000050, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_MPEG1AudioPayload"},
    {{0xE436EB80, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_MPEG1Packet"},
    {{0xE436EB81, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_MPEG1Payload"},
    {{0xE436EB84, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_MPEG1System"},
    {{0xE436EB86, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_MPEG1Video"},
    {{0xE436EB85, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_MPEG1VideoCD"},
    {{0xE06D802B, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_MPEG2_AUDIO"},
    {{0xE06D8022, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_MPEG2_PROGRAM"},
    {{0xE06D8023, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_MPEG2_TRANSPORT"},
    {{0xE06D8026, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}}, "MEDIASUBTYPE_MPEG2_VIDEO"},
    {{0xE436EB8E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_None"},
    {{0xE436EB7F, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_Overlay"},
    {{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_PCM"},
    {{0xE436EB8A, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_PCMAudio_Obsolete"},
    {{0x6D756C50, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_Plum"},
    {{0x6765706A, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_QTJpeg"},
    {{0xE436EB89, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_QTMovie"},
    {{0x20656C72, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_QTRle"},
    {{0x617A7072, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_QTRpza"},
    {{0x20636D73, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_QTSmc"},
    {{0xE436EB78, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB1"},
    {{0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB24"},
    {{0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB32"},
    {{0xE436EB79, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB4"},
    {{0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB555"},
    {{0xE436EB7B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB565"},
    {{0xE436EB7A, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_RGB8"},
    {{0x4A4D5654, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_TVMJ"},
    {{0x59565955, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_UYVY"},
    {{0x5A9B6A41, 0x1A22, 0x11D1, {0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A}}, "MEDIASUBTYPE_VPVBI"},
    {{0x5A9B6A40, 0x1A22, 0x11D1, {0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A}}, "MEDIASUBTYPE_VPVideo"},
    {{0x454B4157, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_WAKE"},
    {{0xE436EB8B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "MEDIASUBTYPE_WAVE"},
    {{0x31313259, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_Y211"},
    {{0x31313459, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_Y411"},
    {{0x50313459, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_Y41P"},
    {{0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_YUY2"},
    {{0x32315659, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_YV12"},
    {{0x39555659, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_YVU9"},
    {{0x55595659, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_YVYU"},
    {{0x64687664, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_dvhd"},
    {{0x64737664, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_dvsd"},
    {{0x6C737664, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}, "MEDIASUBTYPE_dvsl"},
};

JX_DEFINE_GUID(CLSID_JxAviReader, 0xB9C7DA5C, 0x0ADE, 0x459A, 0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26);

// A plain file name part: no folder, no "..".
bool IsPlainName(const char* text) {
  return text && *text && !std::strchr(text, '/') && !std::strchr(text, '\\') && !std::strstr(text, "..");
}

bool CallModuleEntry(const char* file, const char* extension, const char* subFolder, const char* entry) {
  if (!IsPlainName(file) || !IsPlainName(extension)) return false;
  // The program's modules lie in its RegModule folder and nowhere else.
  if (!subFolder || std::strcmp(subFolder, "RegModule") != 0) return false;
  const std::string path = JxProgramDir() + "/" + subFolder + "/" + file + "." + extension;
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  using Entry = HRESULT (*)();
  auto call = reinterpret_cast<Entry>(GetProcAddress(module, entry));
  const bool ok = call && call() == S_OK;
  FreeLibrary(module);
  return ok;
}

// The pins of a filter, each with one reference.
std::vector<JxComPtr<IPin>> PinsOf(IBaseFilter* filter) {
  std::vector<JxComPtr<IPin>> pins;
  JxComPtr<IEnumPins> list;
  if (!filter || FAILED(filter->EnumPins(list.Receive())) || !list) return pins;
  IPin* pin = nullptr;
  while (list->Next(1, &pin, nullptr) == S_OK) {
    JxComPtr<IPin> held;
    held.Attach(pin);
    pins.push_back(held);
  }
  return pins;
}

bool IsConnected(IPin* pin) {
  JxComPtr<IPin> peer;
  return SUCCEEDED(pin->ConnectedTo(peer.Receive())) && peer;
}

PIN_DIRECTION DirectionOf(IPin* pin) {
  PIN_DIRECTION direction = PINDIR_INPUT;
  pin->QueryDirection(&direction);
  return direction;
}

// The first media type of the pin's enumeration, deleted by the caller.
AM_MEDIA_TYPE* FirstMediaType(IPin* pin) {
  JxComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Receive())) || !types) return nullptr;
  AM_MEDIA_TYPE* type = nullptr;
  if (types->Next(1, &type, nullptr) != S_OK) return nullptr;
  return type;
}

// 0 with the first pin that fits, 1 with none.
template <class Fits>
HRESULT FindPinWhere(IBaseFilter* filter, IPin** out, Fits fits) {
  *out = nullptr;
  for (JxComPtr<IPin>& pin : PinsOf(filter))
    if (fits(pin.Get())) {
      *out = pin.Detach();
      return 0;
    }
  return 1;
}

template <class Test>
HRESULT PinOffers(IPin* pin, Test test) {
  if (!pin) return E_POINTER;
  JxComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Receive())) || !types) return 0;
  AM_MEDIA_TYPE* type = nullptr;
  HRESULT found = 0;
  while (!found && types->Next(1, &type, nullptr) == S_OK) {
    if (test(*type)) found = 1;
    DeleteMediaType(type);
  }
  return found;
}

// Connects two pins directly with the record's type (or none) or through
// intelligent connect, and fills the record from a direct connection.
HRESULT ConnectPins(IGraphBuilder* graph, IPin* out, IPin* in, AM_MEDIA_TYPE* type, BOOL direct,
                    bool typeOnlyWhenSet) {
  HRESULT hr = S_OK;
  if (direct) {
    if (typeOnlyWhenSet && type && type->majortype != GUID_NULL) {
      hr = graph->ConnectDirect(out, in, type);
      FreeMediaType(*type);
    } else {
      hr = graph->ConnectDirect(out, in, nullptr);
    }
    if (SUCCEEDED(hr) && type) in->ConnectionMediaType(type);
  } else {
    hr = graph->Connect(out, in);
  }
  return hr;
}

}  // namespace

const FilterModuleRow* FilterModuleTable(int32_t* count) {
  if (count) *count = kFilterModuleCount;
  return kFilterModules;
}

std::vector<int32_t> FilterModuleOrder(bool unregister) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < kFilterModuleCount; ++i) order.push_back(unregister ? kFilterModuleCount - 1 - i : i);
  return order;
}

bool RegisterDllInFolder(const char* file, const char* extension, const char* subFolder) {
  return CallModuleEntry(file, extension, subFolder, "DllRegisterServer");
}
bool RegisterRegModuleDll(const char* file, const char* extension) {
  return RegisterDllInFolder(file, extension, "RegModule");
}
bool RegisterDllInProgramFolder(const char* file, const char* extension) {
  return CallModuleEntry(file, extension, nullptr, "DllRegisterServer");
}
bool UnregisterDllInFolder(const char* file, const char* extension, const char* subFolder) {
  return CallModuleEntry(file, extension, subFolder, "DllUnregisterServer");
}
bool UnregisterDllInProgramFolder(const char* file, const char* extension) {
  return CallModuleEntry(file, extension, nullptr, "DllUnregisterServer");
}

void RegisterFilterModules() {
  for (int32_t row : FilterModuleOrder(false)) {
    const FilterModuleRow& r = kFilterModules[row];
    if (r.subFolder && *r.subFolder) RegisterDllInFolder(r.file, r.extension, r.subFolder);
    else RegisterDllInProgramFolder(r.file, r.extension);
  }
}

void UnregisterFilterModules() {
  for (int32_t row : FilterModuleOrder(true)) {
    const FilterModuleRow& r = kFilterModules[row];
    if (r.subFolder && *r.subFolder) UnregisterDllInFolder(r.file, r.extension, r.subFolder);
    else UnregisterDllInProgramFolder(r.file, r.extension);
  }
}

HRESULT CreateAndAddFilter(IGraphBuilder* graph, REFCLSID classId, IBaseFilter** filter, LPCWSTR name, void** further,
                           REFIID furtherId) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  IBaseFilter* made = nullptr;
  HRESULT hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&made));
  if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_FAIL;
  if (graph) {
    hr = graph->AddFilter(made, name);
    if (FAILED(hr)) {
      made->Release();
      return hr;
    }
  }
  *filter = made;
  if (further) made->QueryInterface(furtherId, further);
  return hr;
}

HRESULT CreateAndAddRegModuleFilter(IGraphBuilder* graph, const char* module, REFCLSID classId, IBaseFilter** filter,
                                    LPCWSTR name, void** further, REFIID furtherId) {
  HRESULT hr = CreateAndAddFilter(graph, classId, filter, name, further, furtherId);
  if (SUCCEEDED(hr) || !filter) return hr;
  // The class is not there yet: its module registers it, then once more.
  if (hr == REGDB_E_CLASSNOTREG || !JxIsComClassRegistered(classId)) RegisterRegModuleDll(module, "ax");
  return CreateAndAddFilter(graph, classId, filter, name, further, furtherId);
}

HRESULT DisconnectFilterPins(IFilterGraph* graph, IBaseFilter* filter) {
  if (!graph || !filter) return E_POINTER;
  HRESULT last = 0;
  for (JxComPtr<IPin>& pin : PinsOf(filter)) {
    JxComPtr<IPin> peer;
    if (FAILED(pin->ConnectedTo(peer.Receive())) || !peer) continue;
    last = graph->Disconnect(pin.Get());
    if (SUCCEEDED(last)) last = graph->Disconnect(peer.Get());
  }
  return last;
}

HRESULT RemoveFilterFromGraph(IFilterGraph* graph, IBaseFilter* filter) {
  if (!graph || !filter) return E_POINTER;
  DisconnectFilterPins(graph, filter);
  return graph->RemoveFilter(filter);
}

void RemoveDownstreamFilters(IFilterGraph* graph, IBaseFilter* filter) {
  if (!graph || !filter) return;
  JxComPtr<IBaseFilter> keep(filter);
  for (JxComPtr<IPin>& pin : PinsOf(filter)) {
    JxComPtr<IPin> peer;
    if (FAILED(pin->ConnectedTo(peer.Receive())) || !peer) continue;
    PIN_INFO info{};
    if (FAILED(peer->QueryPinInfo(&info))) return;
    JxComPtr<IBaseFilter> peerFilter;
    peerFilter.Attach(info.pFilter);
    if (info.dir == PINDIR_INPUT && peerFilter) {
      RemoveDownstreamFilters(graph, peerFilter.Get());
      graph->Disconnect(peer.Get());
      graph->Disconnect(pin.Get());
      graph->RemoveFilter(peerFilter.Get());
    }
  }
}

void RemoveDownstreamOfPin(IFilterGraph* graph, IPin* output) {
  if (!graph || !output) return;
  JxComPtr<IPin> peer;
  if (FAILED(output->ConnectedTo(peer.Receive())) || !peer) return;
  PIN_INFO info{};
  if (FAILED(peer->QueryPinInfo(&info))) return;
  JxComPtr<IBaseFilter> peerFilter;
  peerFilter.Attach(info.pFilter);
  if (info.dir != PINDIR_INPUT || !peerFilter) return;
  RemoveDownstreamFilters(graph, peerFilter.Get());
  graph->Disconnect(peer.Get());
  graph->Disconnect(output);
  graph->RemoveFilter(peerFilter.Get());
}

HRESULT FindUnconnectedPin(IBaseFilter* filter, IPin** pin) {
  if (!filter || !pin) {
    if (pin) *pin = nullptr;
    return 1;
  }
  return FindPinWhere(filter, pin, [](IPin* p) { return DirectionOf(p) == PINDIR_OUTPUT && !IsConnected(p); });
}

HRESULT FindOutputPin(IBaseFilter* filter, IPin** pin) {
  if (!filter || !pin) return E_FAIL;
  return FindPinWhere(filter, pin, [](IPin* p) { return DirectionOf(p) == PINDIR_OUTPUT; });
}

HRESULT FindInputPin(IBaseFilter* filter, IPin** pin, BOOL unconnectedOnly) {
  if (!filter || !pin) return E_FAIL;
  return FindPinWhere(filter, pin, [&](IPin* p) {
    return DirectionOf(p) == PINDIR_INPUT && (!unconnectedOnly || !IsConnected(p));
  });
}

namespace {

bool FirstTypeHasMajor(IPin* pin, const GUID& major) {
  AM_MEDIA_TYPE* type = FirstMediaType(pin);
  const bool match = type && type->majortype == major;
  DeleteMediaType(type);
  return match;
}

}  // namespace

HRESULT FindPinByMajorType(IBaseFilter* filter, GUID major, IPin** pin) {
  if (!filter) {
    if (pin) *pin = nullptr;
    return 1;
  }
  IPin* found = nullptr;
  const HRESULT hr = FindPinWhere(filter, &found, [&](IPin* p) { return FirstTypeHasMajor(p, major); });
  if (pin) *pin = found;
  else if (found) found->Release();
  return hr;
}

HRESULT FindOutputPinByMajorType(IBaseFilter* filter, GUID major, IPin** pin, BOOL unconnectedOnly) {
  if (!filter) return E_FAIL;
  IPin* found = nullptr;
  const HRESULT hr = FindPinWhere(filter, &found, [&](IPin* p) {
    return DirectionOf(p) == PINDIR_OUTPUT && (!unconnectedOnly || !IsConnected(p)) && FirstTypeHasMajor(p, major);
  });
  if (pin) *pin = found;
  else if (found) found->Release();
  return hr;
}

HRESULT FindAudioOutputPin(IBaseFilter* filter, IPin** pin, BOOL unconnectedOnly) {
  return FindOutputPinByMajorType(filter, MEDIATYPE_Audio, pin, unconnectedOnly);
}

HRESULT FindPinByName(IBaseFilter* filter, IPin** pin, LPCWSTR name) {
  if (!filter || !pin) return E_FAIL;
  const std::u16string wanted = name ? std::u16string(name) : std::u16string();
  return FindPinWhere(filter, pin, [&](IPin* p) {
    PIN_INFO info{};
    if (FAILED(p->QueryPinInfo(&info))) return false;
    if (info.pFilter) info.pFilter->Release();
    return wanted == info.achName;
  });
}

HRESULT ConnectFilters(IGraphBuilder* graph, IBaseFilter* upstream, IBaseFilter* downstream, AM_MEDIA_TYPE* type,
                       BOOL direct) {
  if (!graph || !upstream || !downstream) return 1;
  JxComPtr<IGraphBuilder> holdGraph(graph);
  JxComPtr<IBaseFilter> holdUp(upstream), holdDown(downstream);
  JxComPtr<IPin> out, in;
  HRESULT hr = FindUnconnectedPin(upstream, out.Receive());
  if (hr != 0) return hr;
  hr = FindInputPin(downstream, in.Receive(), TRUE);
  if (hr != 0) return hr;
  return ConnectPins(graph, out.Get(), in.Get(), type, direct, true);
}

HRESULT ConnectFiltersByMajorType(IGraphBuilder* graph, IBaseFilter* upstream, GUID major, IBaseFilter* downstream,
                                  BOOL direct, AM_MEDIA_TYPE* type) {
  if (!graph || !upstream || !downstream) return 1;
  JxComPtr<IPin> out, in;
  HRESULT hr = FindPinByMajorType(upstream, major, out.Receive());
  if (hr != 0) return hr;
  hr = FindInputPin(downstream, in.Receive(), TRUE);
  if (hr != 0) return hr;
  return ConnectPins(graph, out.Get(), in.Get(), type, direct, false);
}

HRESULT ConnectPinIdToFilter(IGraphBuilder* graph, IBaseFilter* upstream, LPCWSTR pinId, IBaseFilter* downstream,
                             BOOL direct, AM_MEDIA_TYPE* type) {
  if (!graph || !upstream || !downstream || !pinId) return 1;
  JxComPtr<IPin> out, in;
  HRESULT hr = upstream->FindPin(pinId, out.Receive());
  if (FAILED(hr) || !out) return FAILED(hr) ? hr : 1;
  hr = FindInputPin(downstream, in.Receive(), TRUE);
  if (hr != 0) return hr;
  return ConnectPins(graph, out.Get(), in.Get(), type, direct, false);
}

bool IsFilterConnectedTo(IBaseFilter* a, IBaseFilter* b) {
  if (!a || !b) return false;
  for (JxComPtr<IPin>& pin : PinsOf(a)) {
    std::vector<JxComPtr<IPin>> others = PinsOf(b);
    if (others.empty()) continue;
    JxComPtr<IPin> peer;
    if (SUCCEEDED(pin->ConnectedTo(peer.Receive())) && peer.Get() == others.front().Get()) return true;
  }
  return false;
}

HRESULT PinOffersMajorType(IPin* pin, GUID major) {
  return PinOffers(pin, [&](const AM_MEDIA_TYPE& t) { return t.majortype == major; });
}

HRESULT PinOffersSubtype(IPin* pin, GUID subtype) {
  return PinOffers(pin, [&](const AM_MEDIA_TYPE& t) { return t.subtype == subtype; });
}

HRESULT PinOffersMediaType(IPin* pin, GUID major, GUID subtype) {
  if (!pin) return E_POINTER;
  if (major == GUID_NULL || subtype == GUID_NULL) return 0;
  return PinOffers(pin, [&](const AM_MEDIA_TYPE& t) { return t.majortype == major && t.subtype == subtype; });
}

HRESULT PinOffersDVSubtype(IPin* pin) {
  if (!pin) return E_FAIL;
  const HRESULT found = PinOffers(pin, [](const AM_MEDIA_TYPE& t) {
    return t.subtype == MEDIASUBTYPE_dvsd || t.subtype == MEDIASUBTYPE_dvhd || t.subtype == MEDIASUBTYPE_dvsl;
  });
  return found == 1 ? S_OK : E_FAIL;
}

HRESULT GetPinCategory(IPin* pin, GUID* category) {
  if (!pin || !category) return E_POINTER;
  JxComPtr<IKsPropertySet> properties;
  if (FAILED(pin->QueryInterface(IID_IKsPropertySet, properties.ReceiveVoid())) || !properties) return 1;
  DWORD returned = 0;
  return properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, category, sizeof(GUID), &returned);
}

HRESULT GetPinVideoFormat(IPin* pin, RECT* rect, double* framesPerSecond, BITMAPINFOHEADER* header) {
  if (!pin || !rect) return E_POINTER;
  AM_MEDIA_TYPE type{};
  if (FAILED(pin->ConnectionMediaType(&type))) return 0;
  size_t headerOffset = 0;
  if (type.formattype == FORMAT_VideoInfo || type.formattype == FORMAT_MPEGVideo) headerOffset = 48;
  else if (type.formattype == FORMAT_VideoInfo2 || type.formattype == FORMAT_MPEG2Video) headerOffset = 72;
  if (headerOffset && type.pbFormat && type.cbFormat >= headerOffset + sizeof(BITMAPINFOHEADER)) {
    LONGLONG duration = 0;
    std::memcpy(&duration, type.pbFormat + 40, sizeof duration);
    if (duration != 0 && framesPerSecond) *framesPerSecond = 10000000.0 / static_cast<double>(duration);
    BITMAPINFOHEADER bitmap{};
    std::memcpy(&bitmap, type.pbFormat + headerOffset, sizeof bitmap);
    rect->right = bitmap.biWidth;
    rect->bottom = bitmap.biHeight;
    if (header) *header = bitmap;
  }
  FreeMediaType(type);
  return 0;
}

void GetMediaSubtypeName(char* out, REFGUID subtype, BOOL strip) {
  if (!out) return;
  for (const SubtypeName& row : kSubtypeNames) {
    if (!(row.subtype == subtype)) continue;
    std::string name = row.name;
    if (strip)
      for (size_t at; (at = name.find("MEDIASUBTYPE_")) != std::string::npos;) name.erase(at, 13);
    std::strcpy(out, name.c_str());
    return;
  }
  std::strcpy(out, "unknown");
}

int32_t MediaSubtypeNameCount() { return static_cast<int32_t>(sizeof kSubtypeNames / sizeof kSubtypeNames[0]); }

bool IsDllAviReaderClass(GUID classId) { return classId == CLSID_JxAviReader; }

HRESULT QueryGraphControls(IGraphBuilder* graph, IMediaControl** control, IMediaSeeking** seeking,
                           LONGLONG* durationTime, LONGLONG* durationFrames, GUID timeFormat) {
  if (!graph) return E_POINTER;
  HRESULT hr = E_FAIL;
  if (control) {
    hr = graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(control));
    if (FAILED(hr)) return hr;
  }
  if (!seeking) return hr;
  if (FAILED(graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking))) || !*seeking) return hr;
  if (FAILED(hr = (*seeking)->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME))) return hr;
  if (durationTime && FAILED(hr = (*seeking)->GetDuration(durationTime))) return hr;
  if (FAILED(hr = (*seeking)->SetTimeFormat(&TIME_FORMAT_FRAME))) return hr;
  if (durationFrames && FAILED(hr = (*seeking)->GetDuration(durationFrames))) return hr;
  return (*seeking)->SetTimeFormat(&timeFormat);
}

HRESULT SetGraphClockFromFilter(IGraphBuilder* graph, IBaseFilter* filter) {
  if (!graph || !filter) return E_POINTER;
  JxComPtr<IReferenceClock> clock;
  JxComPtr<IMediaFilter> media;
  if (FAILED(filter->QueryInterface(IID_IReferenceClock, clock.ReceiveVoid())) || !clock) return E_POINTER;
  if (FAILED(graph->QueryInterface(IID_IMediaFilter, media.ReceiveVoid())) || !media) return E_POINTER;
  return media->SetSyncSource(clock.Get());
}

HRESULT SetSinkFileName(IBaseFilter* sink, const char* path) {
  if (!sink || !path) return E_POINTER;
  JxComPtr<IFileSinkFilter> file;
  if (FAILED(sink->QueryInterface(IID_IFileSinkFilter, file.ReceiveVoid())) || !file) return E_FAIL;
  const std::u16string wide = JxWideFromUtf8(path);
  return file->SetFileName(reinterpret_cast<LPCWSTR>(wide.c_str()), nullptr);
}

HRESULT DumpGraph(IGraphBuilder* graph, const char*, const char*) { return graph ? S_OK : E_POINTER; }

namespace {

HRESULT TunerProperty(IBaseFilter* filter, DWORD testId, DWORD id, BYTE* record, DWORD size, bool set,
                      DWORD* returned) {
  if (!filter || !record) return E_FAIL;
  JxComPtr<IKsPropertySet> properties;
  HRESULT hr = filter->QueryInterface(IID_IKsPropertySet, properties.ReceiveVoid());
  if (FAILED(hr) || !properties) return FAILED(hr) ? hr : E_FAIL;
  DWORD support = 0;
  hr = properties->QuerySupported(PROPSETID_TUNER, testId, &support);
  if (FAILED(hr) || !(support & KSPROPERTY_SUPPORT_GET)) return FAILED(hr) ? hr : E_FAIL;
  // The data part is the instance data, the whole record the property data.
  if (set) return properties->Set(PROPSETID_TUNER, id, record + 24, size - 24, record, size);
  return properties->Get(PROPSETID_TUNER, id, record + 24, size - 24, record, size, returned);
}

}  // namespace

HRESULT GetTunerModeCaps(IBaseFilter* filter, BYTE* record56) {
  DWORD returned = 0;
  return TunerProperty(filter, KSPROPERTY_TUNER_MODE_CAPS, KSPROPERTY_TUNER_MODE_CAPS, record56, 56, false, &returned);
}

HRESULT SetTunerFrequency(IBaseFilter* filter, BYTE* record56) {
  return TunerProperty(filter, KSPROPERTY_TUNER_MODE_CAPS, KSPROPERTY_TUNER_FREQUENCY, record56, 56, true, nullptr);
}

HRESULT GetTunerStatus(IBaseFilter* filter, BYTE* record40) {
  DWORD returned = 0;
  const HRESULT hr = TunerProperty(filter, KSPROPERTY_TUNER_STATUS, KSPROPERTY_TUNER_STATUS, record40, 40, false,
                                   &returned);
  if (FAILED(hr)) return hr;
  return returned >= 40 ? hr : E_FAIL;
}
