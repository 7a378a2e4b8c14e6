// Free functions over the filter graph that the capture, DV, digital TV,
// playback and monitor code use instead of walking pins and enumerators
// themselves. They keep no state; every interface they obtain is released
// before they return, and a pin they hand out carries one reference.
// Pin searches answer 0 for a pin found and 1 for none (a null pin then).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/dshow/DShow.h"

// The program's own filter and reader modules, all in "RegModule" of the
// program folder.
struct FilterModuleRow {
  const char* file;
  const char* extension;
  const char* subFolder;
};
const FilterModuleRow* FilterModuleTable(int32_t* count);
// The rows in the order RegisterFilterModules (row 0 first) or
// UnregisterFilterModules (the last row first) walks them.
std::vector<int32_t> FilterModuleOrder(bool unregister);

// Loads the module from the sub folder of the program folder by its full
// path and calls its "DllRegisterServer" ("DllUnregisterServer"); true when
// that answered S_OK. Modules load only from "RegModule": another folder, a
// name with a folder part or ".." is refused.
bool RegisterDllInFolder(const char* file, const char* extension, const char* subFolder);
bool RegisterRegModuleDll(const char* file, const char* extension);
bool RegisterDllInProgramFolder(const char* file, const char* extension);
bool UnregisterDllInFolder(const char* file, const char* extension, const char* subFolder);
bool UnregisterDllInProgramFolder(const char* file, const char* extension);
void RegisterFilterModules();
void UnregisterFilterModules();

// Creating filters and taking them out of a graph.
HRESULT CreateAndAddFilter(IGraphBuilder* graph, REFCLSID classId, IBaseFilter** filter, LPCWSTR name,
                           void** further = nullptr, REFIID furtherId = IID_IUnknown);
HRESULT CreateAndAddRegModuleFilter(IGraphBuilder* graph, const char* module, REFCLSID classId, IBaseFilter** filter,
                                    LPCWSTR name, void** further = nullptr, REFIID furtherId = IID_IUnknown);
HRESULT DisconnectFilterPins(IFilterGraph* graph, IBaseFilter* filter);
HRESULT RemoveFilterFromGraph(IFilterGraph* graph, IBaseFilter* filter);
void RemoveDownstreamFilters(IFilterGraph* graph, IBaseFilter* filter);
void RemoveDownstreamOfPin(IFilterGraph* graph, IPin* output);

// Finding pins.
HRESULT FindUnconnectedPin(IBaseFilter* filter, IPin** pin);
HRESULT FindOutputPin(IBaseFilter* filter, IPin** pin);
HRESULT FindInputPin(IBaseFilter* filter, IPin** pin, BOOL unconnectedOnly);
HRESULT FindPinByMajorType(IBaseFilter* filter, GUID major, IPin** pin);
HRESULT FindOutputPinByMajorType(IBaseFilter* filter, GUID major, IPin** pin, BOOL unconnectedOnly);
HRESULT FindAudioOutputPin(IBaseFilter* filter, IPin** pin, BOOL unconnectedOnly);
HRESULT FindPinByName(IBaseFilter* filter, IPin** pin, LPCWSTR name);

// Connecting: the upstream filter's first unconnected output to the
// downstream filter's first unconnected input; directly (with the type when
// its major type is set, which is then freed and refilled with the
// connection's) or through intelligent connect.
HRESULT ConnectFilters(IGraphBuilder* graph, IBaseFilter* upstream, IBaseFilter* downstream, AM_MEDIA_TYPE* type,
                       BOOL direct);
HRESULT ConnectFiltersByMajorType(IGraphBuilder* graph, IBaseFilter* upstream, GUID major, IBaseFilter* downstream,
                                  BOOL direct, AM_MEDIA_TYPE* type);
HRESULT ConnectPinIdToFilter(IGraphBuilder* graph, IBaseFilter* upstream, LPCWSTR pinId, IBaseFilter* downstream,
                             BOOL direct, AM_MEDIA_TYPE* type);
bool IsFilterConnectedTo(IBaseFilter* a, IBaseFilter* b);

// Media types of pins.
HRESULT PinOffersMajorType(IPin* pin, GUID major);
HRESULT PinOffersSubtype(IPin* pin, GUID subtype);
HRESULT PinOffersMediaType(IPin* pin, GUID major, GUID subtype);
HRESULT PinOffersDVSubtype(IPin* pin);
HRESULT GetPinCategory(IPin* pin, GUID* category);
HRESULT GetPinVideoFormat(IPin* pin, RECT* rect, double* framesPerSecond, BITMAPINFOHEADER* header);
// The subtype's table name (without "MEDIASUBTYPE_" when strip is set), or
// "unknown"; out holds at least 64 bytes.
void GetMediaSubtypeName(char* out, REFGUID subtype, BOOL strip);
int32_t MediaSubtypeNameCount();
bool IsDllAviReaderClass(GUID classId);

// Graph and filter properties.
HRESULT QueryGraphControls(IGraphBuilder* graph, IMediaControl** control, IMediaSeeking** seeking,
                           LONGLONG* durationTime, LONGLONG* durationFrames, GUID timeFormat);
HRESULT SetGraphClockFromFilter(IGraphBuilder* graph, IBaseFilter* filter);
HRESULT SetSinkFileName(IBaseFilter* sink, const char* path);
HRESULT DumpGraph(IGraphBuilder* graph, const char* title, const char* path);
// The tuner property records: a 24-byte header, then the data.
HRESULT GetTunerModeCaps(IBaseFilter* filter, BYTE* record56);
HRESULT SetTunerFrequency(IBaseFilter* filter, BYTE* record56);
HRESULT GetTunerStatus(IBaseFilter* filter, BYTE* record40);
