// Picture settings files: a still picture's side file of the same name with
// the extension ".jpx", an INI file that an outside photo editor writes too.
// It holds the picture's brightness, gamma, contrast, colour correction, the
// visible part ("Detail") and rotation, red-eye areas, automatic levels and
// white balance; the program keeps its exact values in the section
// "vdparams" beside them, so that a file nobody changed gives back exactly
// what was written. Writes go through one crash-safe replacement of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"

struct LevelsRequest;
struct PlayListEntry;

// The look of a title lying over a picture, as the side file keeps it: its
// text (its lines as the title has them), the text's colour, face, size in
// twips and effect flags, and its shadow.
struct PictureTitleLook {
  std::string text;
  uint32_t colour = 0;
  std::string face;
  int32_t size = 0;
  uint32_t effects = 0;
  bool shadow = false;
  uint32_t shadowColour = 0;
  int32_t shadowX = 0, shadowY = 0;
};

// What the side files ask of the titles. Without them no title is read from
// a side file and none is written into one ("Description" stays as it is).
struct PictureTitleServices {
  // The look of the title over the object; false when none lies over it.
  bool (*titleOverObject)(PlayListEntry* object, PictureTitleLook* look) = nullptr;
  // A title over the object from the side file's "Description" (with the
  // title flags of the reader's caller).
  void (*createTitleFromFile)(PlayListEntry* object, const char* path, uint32_t titleFlags) = nullptr;
};
ServiceSlot<PictureTitleServices>& PictureTitleServiceSlot();

namespace vfx {

// A title's text as the side file's "Comment" holds it: leading and trailing
// lines that are empty or hold only blanks and tabs dropped, every character
// below 32 (the line ends among them), 127 and 255 a blank.
std::string PictureCommentOf(const std::string& text);

// The program setting bit (setting word Flags2) that switches the side
// files on; set by default.
constexpr uint32_t kPictureSettingsFilesFlag = 0x200000;

// The visible part of a picture as fractions 0..1 of its source and its
// rotation in degrees.
struct PictureDetail {
  double left = 0, top = 0, right = 1, bottom = 1;
  double rotation = 0;
  double fixedAspect = 0;
};

// The path with its extension replaced by ".jpx"; for an object, beside its
// source file (empty without a source media project).
std::string GetPictureSettingsPath(const char* picturePath);
std::string GetPictureSettingsPath(const PlayListEntry* object);

// Reads the object's side file into its effects (a still picture, the
// setting on, the file there); fills the optional levels request from the
// automatic levels.
void ReadObjectVideoEffects(PlayListEntry* object, uint32_t titleFlags, LevelsRequest* levels);
// Writes the object's settings into the side file of `path` (a picture path
// whose extension is replaced), leaves the side file's path in the buffer
// when it fits into `capacity` characters, and answers whether anything was
// written.
bool WriteObjectVideoEffects(PlayListEntry* object, char* path, size_t capacity);
// The quarter turns the "Detail" rotation of a picture's side file asks for.
int32_t ReadPictureSettingsRotation(const char* picturePath);

bool HasPictureSettings(PlayListEntry* object);
void ResetPictureSettings(PlayListEntry* object);
PictureDetail GetPictureDetail(PlayListEntry* object);
void SetPictureDetail(PlayListEntry* object, const PictureDetail& detail);
// The zoom that hides the corners a fine rotation of d degrees opens in a
// W × H picture; 0 for no rotation or a degenerate side.
double RotationZoom(double degrees, double width, double height);

}  // namespace vfx
