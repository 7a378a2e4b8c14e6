// Title and effect templates (".tfx", ".cfx") and video effect presets
// (".ifx"): objects kept as a file of their own, to be put into any movie or
// onto any object later. A RIFF form "ZYLO" whose first chunk ("STFX" for a
// title template, "SCFX" for an effect template, "SIFX" for a video effect
// preset, which holds one object) says what the file is and which span of
// time the objects took; a template of several objects says so with "SCOI", and the name a
// browser shows is the subject "ISBJ". Each object is a
// LIST "tobj": its place ("tobh"), the object as a movie keeps it (LIST
// "plen", without a media reference: a template carries no media), and for
// a title its record ("titl") and text ("ttxt"). The title chunks are kept
// here as bytes; the titles read and make them. Written crash-safely: a new
// file beside the target, renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/Mmio.h"

struct PlayListEntry;

inline constexpr FOURCC kChunkTitleTemplate = mmioFOURCC('S', 'T', 'F', 'X');
inline constexpr FOURCC kChunkEffectTemplate = mmioFOURCC('S', 'C', 'F', 'X');
inline constexpr FOURCC kChunkCombinedObjects = mmioFOURCC('S', 'C', 'O', 'I');
inline constexpr FOURCC kChunkVideoEffectPreset = mmioFOURCC('S', 'I', 'F', 'X');

// The most objects one template holds.
inline constexpr uint32_t kTemplateObjectLimit = 256;
// The longest title text a template keeps.
inline constexpr size_t kTemplateTitleTextLimit = 16u << 20;

struct TemplateObject {
  PlayListEntry* object = nullptr;  // unattached, no source
  int32_t trackOffset = 0;          // from the template's first track
  uint8_t titleMotion = 0;          // ple_TitleScrollFlags
  bool title = false;               // a "titl" chunk was kept
  std::vector<uint8_t> titleRecord;
  std::string titleText;
};

struct TemplateFile {
  FOURCC kind = kChunkTitleTemplate;
  int32_t start = 0;  // the span the objects took, in samples at `rate`
  int32_t end = 0;
  uint32_t rate = 0;
  std::string subject;  // "ISBJ": the name the template browser shows, when not empty
  std::vector<TemplateObject> objects;
};

// Writes the file (the objects are only read). False when it cannot be
// written; nothing is left at the path then.
bool WriteTemplateFile(const char* path, const TemplateFile& file);
// False (out empty) for a missing file or one that is no template or is
// damaged in any part: a template is taken whole or not at all.
bool ReadTemplateFile(const char* path, TemplateFile* out);
void FreeTemplateFile(TemplateFile* file);

// Whether the template holds several objects ("SCOI"), and how many it says.
bool TemplateHasCombinedObjects(const char* path);
int32_t GetTemplateObjectCount(const char* path);
