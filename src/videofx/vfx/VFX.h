// The host of video effect plug-ins: shared libraries exporting "xEffect"
// that compute a transition or effect frame from two pictures. The host
// recognises a plug-in file, opens it as a media project, gives every object
// that uses it a parameter record with the host's tables, hands the video
// engine a call record per track, paints a plug-in's thumbnail, opens its
// settings, and asks the 3D effects manager about graphics memory.
//
// Libraries are loaded only from the program's own plug-in folder
// ("Plugins" in the program folder) and the transitions folder; a file
// anywhere else is never loaded, whoever names it (a movie, a preset, a
// content package), and takes the path of a missing plug-in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "outside/vfx3d/VfxRecords.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

namespace vfx {

// A plug-in media project's own data: the library, its entry point and the
// cached thumbnail.
struct PluginMedia {
  void* module = nullptr;
  VfxEntryPoint entry = nullptr;
  BITMAPINFOHEADER* thumbnail = nullptr;
};

// A track's plug-in instance: the engine's call record and what it serves.
struct VfxInstance {
  VfxPlugInRecord call{};
  PlayListEntry* object = nullptr;
  SampleInfo* media = nullptr;  // the object's source track when made
  int32_t rangeStart = 0;
  int32_t rangeEnd = 0;
  double time = 0.0;
  double duration = 0.0;
};

// Whether a library at that path may be loaded: a file inside the program's
// plug-in folder or the transitions folder (links resolved first).
bool IsInOwnPluginFolders(const char* path);
// The library the host loads for a plug-in file: the file itself, or for a
// 3D file (".T3D", ".M3D") the 3D transition plug-in that renders it.
std::string PluginLibraryFor(const char* path);

// A video effect plug-in: a ".vfx" file in the own folders that loads and
// exports "xEffect" (it is unloaded again). A file elsewhere is never loaded.
bool IsVideoPluginFile(const char* path);
// The media project of a plug-in file, or null when its library is refused
// or does not load; a library without "xEffect" gives a project whose
// objects render nothing.
ProjektInfo* CreatePluginMediaProject(const char* path, ProjektInfo* movie);
// The plug-in data of a media project (null for other media).
PluginMedia* GetPluginMedia(const ProjektInfo* media);
bool IsPluginObject(const PlayListEntry* object);
// A plug-in object whose media names a ".M3D" or ".T3D" file.
bool Is3DPluginObject(const PlayListEntry* object);
// The smart preview's notice (selector 4) to the first 3D plug-in object of
// the movie's first track; E_FAIL without one, without its record or entry.
HRESULT NotifyFirst3DPluginObject(ProjektInfo* movie);

// Parameter records.
VfxParamRecord* NewPluginRecord();
// A copy with its own copy of the private data (null when there is none).
VfxParamRecord* DuplicatePluginRecord(const VfxParamRecord* record);
void FreePluginRecord(VfxParamRecord* record);
// The object's record, made when it has none (null for other objects).
VfxParamRecord* EnsureObjectPluginRecord(PlayListEntry* object);
// The plug-in forgets the object (selector 3) and its record is freed.
void ReleaseObjectPluginData(PlayListEntry* object);

// A track's instance.
VfxInstance* PreparePluginInstance(SampleInfo* track, PlayListEntry* object, int32_t position, int32_t value);
void ReleaseVfxInstance(SampleInfo* track);
bool InstanceServes(const VfxInstance* instance, const PlayListEntry* object, int32_t position);
// Writes the 3D data block of a 3D plug-in before a frame of the size: the
// object's target rectangle in it (null: the whole frame), the two values
// and the pass; false without call record, parameter record or object.
bool Prepare3DPluginFrame(VfxPlugInRecord* call, PlayListEntry* object, LONG width, LONG height, const RECT* target,
                          int32_t value1, int32_t value2, bool secondPass);

// The plug-in's settings (selector 1).
void ShowPluginProperties(PlayListEntry* object);
// A 3D plug-in's file name from its private data: only a plain file name,
// held within the block, inside the media's own folder.
void UpdatePluginObjectFileName(PlayListEntry* object);
// Whether the object is the one whose record pointer (or record) that is.
bool UsesPluginRecord(const PlayListEntry* object, const void* record);
// The thumbnail of a plug-in transition: the plug-in run once on the two
// dummy pictures; the picture that holds its result is kept.
void DrawPluginThumbnail(HDC dc, ProjektInfo* media, const RECT* rect, PlayListEntry* object);
// The cached thumbnail (made when missing), or null.
BITMAPINFOHEADER* GetPluginThumbnail(ProjektInfo* media, PlayListEntry* object);

// Direction: 1 source 1 is the left picture, 2 reversed.
void SetObjectReverse(PlayListEntry* object, int32_t direction);
int32_t GetPluginDirection(PlayListEntry* object);
void DecidePluginDirection(PlayListEntry* object);

bool ProjektHas3DTransitions(ProjektInfo* movie);
// Whether background updates may stay on: with 3D transitions in an open
// movie that render through OpenGL they may not, which a note (until
// silenced) says; false then.
bool Check3DTransitionsForBackgroundUpdate();

// Frees the shared tables, descriptors and handles (program exit).
void FreeVfxGlobals();

// Installs the model's attachment kinds (objects' parameter records, the
// tracks' instances, the plug-in media) and the transition record's block calls.
void RegisterVfxAttachments();

}  // namespace vfx
