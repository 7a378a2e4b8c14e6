/*
 * Carries a picture's edits between the effect values of its object and a profile file with the
 * extension .jpx next to the picture. Reading resets the object and then applies section after
 * section; writing stores the same sections when something differs from the defaults. The visible
 * part is stored twice, as fractions under "Detail" and as the program's own values under
 * "vdparams", and a copy of the fractions in "fmcalc" tells the reader whether the second form
 * still holds. SetPictureDetail and GetPictureDetail convert between the fractions and crop,
 * rotation and placement. Titles go through optional services kept in one shared slot.
 */
#include "videofx/video4/PictureSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/win/Profile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureProjects.h"
#include "videofx/kernels/ColorTables.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/video4/RedEye.h"

// One slot for the whole program, built on the first call. The reader and the writer fetch their
// title service from it and test the pointer, so an unset service just means no title.
ServiceSlot<PictureTitleServices>& PictureTitleServiceSlot() {
  static ServiceSlot<PictureTitleServices> slot;
  return slot;
}

namespace vfx {

// Makes one line of a title's text, because a profile value cannot span lines. Blank lines at both
// ends are dropped, but one in the middle still adds its blank: "Hello", an empty line and "World"
// become "Hello  World" with two blanks.
std::string PictureCommentOf(const std::string& text) {
  // The lines, split at any line end.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A carriage return with its line feed is one line end; either of them alone counts as well.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  const auto blank = [](const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
  };
  size_t first = 0, last = lines.size();
  while (first < last && blank(lines[first])) ++first;
  while (last > first && blank(lines[last - 1])) --last;
  std::string comment;
  for (size_t i = first; i < last; ++i) {
    if (i > first) comment += ' ';  // the line end, as a blank
    comment += lines[i];
  }
  for (char& c : comment) {
    // Plain char may be signed, and then bytes above 127 would be negative and pass the test for
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || u == 255) c = ' ';
  }
  return comment;
}
namespace {

constexpr double kFineRotationPerDegree = 182.04444444444445;  // 65536 / 360
constexpr double kDegreesToRadians = 0.017453292222222222;
// Far from any fraction or angle, so a number missing from "fmcalc" fails the comparison in
// ReadObjectVideoEffects.
constexpr double kMissing = 1e12;
// Bounds of what is read from a file that another program writes: floats
// take up to 9 characters, the program's own lines up to 1024, a red-eye
// key up to 255.
constexpr DWORD kFloatChars = 10;
constexpr DWORD kLineChars = 1024;
constexpr DWORD kRedEyeChars = 256;

constexpr char kBrightness[] = "BrightnessTrafos";
constexpr char kSelBrightness[] = "SelBrightness";
constexpr char kColorCorrection[] = "ColorCorrection";
constexpr char kDetail[] = "Detail";
constexpr char kVdParams[] = "vdparams";
constexpr char kRedEye[] = "RedEyeProcessing";
constexpr char kAutoLevel[] = "AutoLevel";
constexpr char kWhiteBalance[] = "WhiteBalance";
constexpr char kDescription[] = "Description";

// False for a null object. The media kind is tested as bits, so either kind is enough.
bool IsPictureOrVideo(const PlayListEntry* object) {
  return object && (GetPLEMediaKind(object) & (MEDIA_KIND_VIDEO | MEDIA_KIND_PICTURE));
}

// An absent or empty key gives the fallback, but text that is no number gives 0, as atof does.
double ReadFloat(const char* section, const char* key, double fallback, const char* file) {
  char text[kFloatChars] = {};
  GetPrivateProfileString(section, key, "", text, kFloatChars, file);
  if (!text[0]) return fallback;
  return std::atof(text);
}

int32_t ReadInt(const char* section, const char* key, const char* file) {
  return static_cast<int32_t>(GetPrivateProfileInt(section, key, 0, file));
}

// An absent key comes back as an empty string, which is how callers recognise it.
std::string ReadLine(const char* section, const char* key, DWORD chars, const char* file) {
  std::vector<char> text(chars, '\0');
  GetPrivateProfileString(section, key, "", text.data(), chars, file);
  return std::string(text.data());
}

void WriteText(const char* section, const char* key, const std::string& value, const char* file) {
  WritePrivateProfileString(section, key, value.c_str(), file);
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string FormatInt(int64_t value) { return std::to_string(value); }

// Whitespace-separated numbers of a line; missing ones take the fallback.
std::vector<double> Numbers(const std::string& line, size_t count, double fallback) {
  // The result has exactly `count` entries whatever the line holds. Parsing stops at the first
  // text that is no number: "1 0 x 5" with count 4 and fallback 0 gives 1, 0, 0, 0.
  std::vector<double> out(count, fallback);
  const char* p = line.c_str();
  for (size_t i = 0; i < count; ++i) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) break;
    out[i] = v;
    p = end;
  }
  return out;
}

int32_t Clamp16(double value) {
  // Written as a negation so that a NaN from the file lands here too and does not reach the cast
  // below. Other values are cut toward zero.
  if (!(value > -32768)) return -32768;
  if (value > 32767) return 32767;
  return static_cast<int32_t>(value);
}

// A size of 0 x 0 means the resolution could not be found; code that divides by the size must test
// for that first.
SIZE SourceSize(PlayListEntry* object) {
  if (!UpdatePLESourceResolution(object)) return {0, 0};
  return GetPLESourceResolution(object);
}

// In pixels of the source before its quarter turns; GetPictureDetail turns the rectangle itself.
RECT CropRect(PlayListEntry* object, SIZE source) {
  return CalcPLESourceRect(PLE_ROTATION_CROP, object, source.cx, source.cy, 0, {0, 0});
}

// SetPictureDetail, GetPictureDetail and ReadPictureSettingsRotation split an angle here, so they
// agree on which part of it is quarter turns and which part is left over.
int32_t QuarterTurnsOf(double degrees) { return AngleToQuarterRotation(NormalizeDegrees(degrees)); }

// The mask keeps numbers read from a file within 0 to 3: 4 becomes 0 and -1 becomes 3.
void SetQuarterTurns(PlayListEntry* object, int32_t turns) { SetPLEQuarterRotation(object, turns & 3); }

void Switch(PlayListEntry* object, int32_t id, bool on) {
  if (on)
    SFXSetActive(object, id);
  else
    SFXSetPassive(object, id);
}

// A level pair packed as upper << 16 | lower, 16 bits each.
int32_t PackLevels(int32_t lower, int32_t upper) {
  // Lower 10 and upper 200 give 13107210. The shift is done unsigned, so an upper value with its
  // top bit set is no problem.
  return static_cast<int32_t>((static_cast<uint32_t>(upper & 0xFFFF) << 16) | static_cast<uint32_t>(lower & 0xFFFF));
}
int32_t LowerOf(int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) & 0xFFFF); }
// Shifting as unsigned brings back an upper value of 32768 or more as a positive number.
int32_t UpperOf(int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) >> 16); }

// The movie a picture object sits in and that movie's frame.
ProjektInfo* MovieOfObject(PlayListEntry* object) { return object ? GetProjektOfObject(object) : nullptr; }

}  // namespace

// Returns how much larger a picture must be drawn so that its tilted edges leave no empty corners,
// as the part above 1. For 10 degrees and 1600 x 900 it is (0.1736 / 0.5625 + 0.9848 - 1) * 1.08,
// about 0.317, so the picture is drawn at 1.317 times its size. The sign of the angle does not
// matter, and a tiny angle or an empty size gives 0.
double RotationZoom(double degrees, double width, double height) {
  if (std::fabs(degrees) < 1e-6 || !(width > 1e-6) || !(height > 1e-6)) return 0;
  const double a = std::fabs(degrees) * kDegreesToRadians;
  return (std::sin(a) / std::min(width / height, height / width) + std::cos(a) - 1) * 1.08;
}

// An empty result stands for "no settings file", and callers stop on it.
std::string GetPictureSettingsPath(const char* picturePath) {
  if (!picturePath || !*picturePath) return {};
  return std::string(ChangeFileExtensionString(picturePath, ".jpx").GetString());
}

std::string GetPictureSettingsPath(const PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return {};
  const CString path = GetProjectFilePathString(object->ple_SourceProjekt);
  return GetPictureSettingsPath(path.GetString());
}

// Switches the effects off and clears their stored numbers too, since other code here reads
// ple_EffectValues directly.
void ResetPictureSettings(PlayListEntry* object) {
  if (!object) return;
  for (int32_t id : {RFX_BRIGHTNESS, FX_BRIGHT_GAMMA, FX_GAMMA_TYPE, RFX_CONTRAST, RFX_CLRCORR_LEVEL}) {
    SFXSetPassive(object, id);
    object->ple_EffectValues[id] = 0;
  }
  // The angle has no switch of its own here; it counts while RFX_CLRCORR_LEVEL is active.
  object->ple_EffectValues[RFX_CLRCORR_ANGLE] = 0;
  SetQuarterTurns(object, 0);
  for (int32_t id : {RFX_ROTATION_Z, RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT}) {
    SFXSetPassive(object, id);
    object->ple_EffectValues[id] = 0;
  }
  ResetPLECrop(object);
  ClearRedEyeAreas(object);
  object->ple_Flags |= PLE_CHANGED;
}

// Expects an object whose crop, fine rotation and placement are already cleared, as
// ResetPictureSettings leaves it. A whole picture or an angle without a remainder skips its block
// and would leave older values standing.
void SetPictureDetail(PlayListEntry* object, const PictureDetail& d) {
  if (!IsPictureOrVideo(object)) return;
  const SIZE s = SourceSize(object);
  const bool whole = d.left == 0 && d.top == 0 && d.right == 1 && d.bottom == 1;
  // An empty or reversed rectangle, or an unknown source size, means no crop.
  if (!whole && d.left < d.right && d.top < d.bottom && s.cx > 0 && s.cy > 0) {
    SFXSetActive(object, FX_CROP);
    // Crop edges are stored as pixels minus 32768: a quarter of 4000 is 1000, stored as -31768.
    // Truncation works on the shifted number, so below 32768 pixels a fraction goes up: 500.5 is
    // stored as -32267, which is pixel 501.
    object->ple_EffectValues[FX_CROP] = static_cast<int32_t>(std::trunc(s.cx * d.left - 32768));
    object->ple_EffectValues[FX_CROP_TOP] = static_cast<int32_t>(std::trunc(s.cy * d.top - 32768));
    object->ple_EffectValues[FX_CROP_RIGHT] = static_cast<int32_t>(std::trunc(s.cx * d.right - 32768));
    object->ple_EffectValues[FX_CROP_BOTTOM] = static_cast<int32_t>(std::trunc(s.cy * d.bottom - 32768));
  }
  const double rotation = NormalizeDegrees(d.rotation);
  const int32_t turns = QuarterTurnsOf(rotation);
  SetQuarterTurns(object, turns);
  double rest = rotation - RotationCodeToDegrees(static_cast<uint32_t>(turns));
  // Brings the remainder to the short way round: 350 degrees over zero quarter turns becomes -10.
  if (rest > 180) rest -= 360;
  if (std::fabs(rest) > 1e-6) {
    SFXSetActive(object, RFX_ROTATION_Z);
    // A full circle is 65536 units, so 10 degrees are stored as 1820.
    object->ple_EffectValues[RFX_ROTATION_Z] = Clamp16(std::trunc(rest * kFineRotationPerDegree + 0.5));
    // Crop and quarter turns must be stored by now, because the rectangle is worked out from the
    // object.
    const RECT shown = CalcPLESourceRect(object->ple_Rotation & PLE_ROTATION_MASK, object, s.cx, s.cy, 1, {0, 0});
    const double W = shown.right - shown.left, H = shown.bottom - shown.top;
    const double u = RotationZoom(rest, W, H);
    // The zoom is 0 if the shown rectangle is empty; the rotation is then set without a placement.
    if (u != 0) {
      for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT}) SFXSetActive(object, id);
      // Half of the growth goes to each side, which keeps the picture centred. With a zoom of
      // 0.317 and 1600 x 900 shown, the position becomes -254, -143.
      object->ple_EffectValues[RFX_X_POSITION] = -static_cast<int32_t>(std::trunc((u * W + 1) * 0.5));
      object->ple_EffectValues[RFX_Y_POSITION] = -static_cast<int32_t>(std::trunc((u * H + 1) * 0.5));
      // Scale 1 lies 6553.5 above -32768, a tenth of the 16-bit range. A zoom of 0.317 gives about
      // -24137 for both width and height.
      const int32_t size = RoundDoubleToLong((u + 1) * 6553.5 - 32768, 1.0);
      object->ple_EffectValues[RFX_WIDTH] = size;
      object->ple_EffectValues[RFX_HEIGHT] = size;
    }
  }
  object->ple_Flags |= PLE_CHANGED;
}

// Works backwards from what the movie frame shows: its corners are traced through placement, crop
// and quarter turns to source points, which become fractions of the source size. An object of
// another kind or without a known size gives a default-constructed detail.
PictureDetail GetPictureDetail(PlayListEntry* object) {
  PictureDetail d;
  if (!IsPictureOrVideo(object)) return d;
  const SIZE s = SourceSize(object);
  if (s.cx <= 0 || s.cy <= 0) return d;
  const uint32_t turns = object->ple_Rotation & PLE_ROTATION_MASK;
  double rotation = RotationCodeToDegrees(turns);
  // The stored number counts only while the effect is on; 1820 units give back 9.998 degrees.
  if (SFXIsActive(object, RFX_ROTATION_Z)) rotation += object->ple_EffectValues[RFX_ROTATION_Z] * 360.0 / 65536;
  rotation = NormalizeDegrees(rotation);
  double rest = rotation - RotationCodeToDegrees(static_cast<uint32_t>(QuarterTurnsOf(rotation)));
  if (rest > 180) rest -= 360;
  d.rotation = rotation;

  // The source points the movie frame's two corners show: through the
  // object's placement back into the turned crop, then turned back.
  const RECT crop = CropRect(object, s);
  ProjektInfo* movie = MovieOfObject(object);
  const SIZE frame = movie ? SIZE{movie->pi_Res[0], movie->pi_Res[1]} : SIZE{0, 0};
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (frame.cx > 0 && frame.cy > 0 && crop.right > crop.left && crop.bottom > crop.top) {
    // The placement is taken at the object's start time, so one moment stands for the whole
    // object.
    const CDblRect place = CalcPLEPlacementQuad(object, movie, object->ple_StartZeit, frame,
                                                GetProjectAspectRatio(movie), nullptr, PLACEMENT_NO_ROUNDING);
    const RECT turned = RotateRectInSize(crop, s, turns);
    const SIZE turnedSize = SwapSizeForRotation(s, turns);
    // Scales a frame point from the placed rectangle to the turned crop. With the placement
    // starting at -100 and 2000 wide over a crop from 0 to 1000, frame x 0 shows crop x 50. The
    // result is held inside the crop, which matters when the object does not fill the frame.
    auto sourcePoint = [&](double fx, double fy, double* sx, double* sy) {
      double tx = fx, ty = fy;
      if (place.Width() > 0 && place.Height() > 0) {
        tx = turned.left + (fx - place.left) / place.Width() * (turned.right - turned.left);
        ty = turned.top + (fy - place.top) / place.Height() * (turned.bottom - turned.top);
      }
      // Back from the turned frame into the source.
      double ux = tx, uy = ty;
      // Undoes the quarter turn. For a 4000 x 3000 source and turn 1, the turned point (500, 200)
      // comes from (200, 2500). The full sizes are used, not size minus 1, because these are edges
      // and not pixel indexes.
      switch (turns) {
        case 1: ux = ty; uy = turnedSize.cx - tx; break;
        case 2: ux = s.cx - tx; uy = s.cy - ty; break;
        case 3: ux = turnedSize.cy - ty; uy = tx; break;
        default: break;
      }
      *sx = std::clamp<double>(ux, crop.left, crop.right);
      *sy = std::clamp<double>(uy, crop.top, crop.bottom);
    };
    // Two opposite corners are enough, since quarter turns keep the rectangle upright. They can
    // swap order, hence the minimum and maximum below.
    sourcePoint(0, 0, &x0, &y0);
    sourcePoint(frame.cx, frame.cy, &x1, &y1);
  }
  double left = std::min(x0, x1) / s.cx, right = std::max(x0, x1) / s.cx;
  double top = std::min(y0, y1) / s.cy, bottom = std::max(y0, y1) / s.cy;
  // Takes the zoom that covers a tilted picture back out by widening the visible part. The ratio
  // of a square is used here, not that of the picture.
  const double u = RotationZoom(rest, 1, 1);
  const double l2 = left - u * (right - left) / 2;
  // Uses the left edge already moved: 0.2 to 0.6 with a zoom of 0.25 becomes 0.15 to 0.65625. Top
  // and bottom work the same way, and the clamps below catch what passes the picture's edge.
  const double r2 = right + u * (right - l2) / 2;
  const double t2 = top - u * (bottom - top) / 2;
  const double b2 = bottom + u * (bottom - t2) / 2;
  d.left = static_cast<float>(std::clamp(l2, 0.0, 1.0));
  d.right = static_cast<float>(std::clamp(r2, 0.0, 1.0));
  d.top = static_cast<float>(std::clamp(t2, 0.0, 1.0));
  d.bottom = static_cast<float>(std::clamp(b2, 0.0, 1.0));
  d.fixedAspect = 0;
  return d;
}

// Decides whether the writer stores the picture's keys at all. A gamma type alone does not count,
// nor does a title, which the writer handles separately.
bool HasPictureSettings(PlayListEntry* object) {
  if (!object) return false;
  const PictureDetail d = GetPictureDetail(object);
  if (d.left != 0 || d.top != 0 || d.right != 1 || d.bottom != 1 || d.rotation != 0) return true;
  // These three count by value, the effects in the next list by being switched on.
  for (int32_t id : {RFX_BRIGHTNESS, FX_BRIGHT_GAMMA, RFX_CONTRAST})
    if (SFXGetValue(object, id) != SFXGetDefaultValue(id, 0)) return true;
  for (int32_t id : {RFX_CLRCORR_LEVEL, FX_RED_EYE_FILTER, FX_WHITE_BALANCE, FX_COLOR_RED_AUTO_EXPOSURE,
                     FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR})
    if (SFXIsActive(object, id)) return true;
  return false;
}

void ReadObjectVideoEffects(PlayListEntry* object, uint32_t titleFlags, LevelsRequest* levels) {
  // Until the reset below nothing has been touched: with the option off, an object that is no
  // picture or no file, both the object and `levels` stay as they were.
  if (!(ProgramSettings.Flags2 & kPictureSettingsFilesFlag)) return;
  if (!object || !object->ple_SourceProjekt || GetPLEMediaKind(object) != MEDIA_KIND_PICTURE) return;
  const std::string path = GetPictureSettingsPath(object);
  // With the error code a failing file query counts as "no file" and does not throw.
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(JxProfilePath(path.c_str()), error)) return;
  const char* file = path.c_str();

  // Needed before the values are applied: SetPictureDetail turns effects on but not off, and
  // red-eye areas are added to those already there.
  ResetPictureSettings(object);

  // Brightness, gamma, contrast: a default value leaves the effect off.
  SFXSetValue(object, RFX_BRIGHTNESS, Clamp16(ReadFloat(kBrightness, "Brightness", 0, file)), true);
  SFXSetValue(object, FX_BRIGHT_GAMMA, Clamp16(ReadFloat(kBrightness, "Gamma", 0, file)), true);
  SFXSetValue(object, RFX_CONTRAST, Clamp16(ReadFloat(kBrightness, "Contrast", 0, file)), true);
  const int32_t gammaType = Clamp16(ReadFloat(kSelBrightness, "Type", 0, file));
  // Gamma must be set before this test, because its type is taken over only when gamma itself
  // became active.
  if (SFXIsActive(object, FX_BRIGHT_GAMMA) && gammaType != 0) {
    object->ple_EffectValues[FX_GAMMA_TYPE] = gammaType;
    SFXSetActive(object, FX_GAMMA_TYPE);
  }

  // Zero, negative or absent strength leaves the correction off, as the reset set it, and the
  // angle is not read.
  const int32_t strength = ReadInt(kColorCorrection, "Strength", file);
  if (strength > 0) {
    SFXSetActive(object, RFX_CLRCORR_LEVEL);
    object->ple_EffectValues[RFX_CLRCORR_LEVEL] = strength;
    object->ple_EffectValues[RFX_CLRCORR_ANGLE] = ReadInt(kColorCorrection, "Angle", file);
  }

  // The visible part: the program's own values when the editor left the
  // "Detail" values as the program wrote them.
  PictureDetail detail;
  // The fallbacks describe the whole picture without rotation, so a file without this section
  // makes SetPictureDetail set neither crop nor rotation.
  detail.left = ReadFloat(kDetail, "Left", 0, file);
  detail.top = ReadFloat(kDetail, "Top", 0, file);
  detail.right = ReadFloat(kDetail, "Right", 1, file);
  detail.bottom = ReadFloat(kDetail, "Bottom", 1, file);
  detail.rotation = ReadFloat(kDetail, "Rotation", 0, file);
  const std::string fmcalc = ReadLine(kVdParams, "fmcalc", kLineChars, file);
  const std::string vdeff = ReadLine(kVdParams, "vdeff", kLineChars, file);
  const std::string vdpar = ReadLine(kVdParams, "vdpar", kLineChars, file);
  const std::string vdval = ReadLine(kVdParams, "vdval", kLineChars, file);
  // The program's own form needs the check line, the switches and at least one of the two value
  // lines.
  bool own = !fmcalc.empty() && !vdeff.empty() && (!vdpar.empty() || !vdval.empty());
  if (own) {
    const std::vector<double> f = Numbers(fmcalc, 6, kMissing);
    // Same order as in the "fmcalc" line: rotation, left, right, top, bottom. The sixth number is
    // not compared. If an editor moves "Left" from 0.1 to 0.2, the copy still says 0.1 and the
    // "Detail" values win.
    const double written[5] = {detail.rotation, detail.left, detail.right, detail.top, detail.bottom};
    for (int i = 0; i < 5; ++i)
      if (std::fabs(f[static_cast<size_t>(i)] - written[i]) > 1e-6) own = false;
  }
  if (own) {
    // Switches for crop, fine rotation, x, y, width and height; a missing one counts as off.
    const std::vector<double> e = Numbers(vdeff, 6, 0);
    const bool crop = e[0] != 0, rotate = e[1] != 0;
    const bool moved[4] = {e[2] != 0, e[3] != 0, e[4] != 0, e[5] != 0};
    const int32_t placementIds[4] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT};
    Switch(object, FX_CROP, crop);
    Switch(object, RFX_ROTATION_Z, rotate);
    for (int i = 0; i < 4; ++i) Switch(object, placementIds[i], moved[i]);
    // "vdpar" holds pixels and effect values and goes first when both lines exist; "vdval" holds
    // fractions that are scaled to this source and movie.
    if (!vdpar.empty()) {
      // Order: source width and height, crop left, top, right and bottom, quarter turns, fine
      // rotation, x, y, width, height and a closing number. The source size and the closing number
      // are not used here.
      const std::vector<double> p = Numbers(vdpar, 13, 0);
      SetQuarterTurns(object, static_cast<int32_t>(p[6]));
      if (rotate) object->ple_EffectValues[RFX_ROTATION_Z] = Clamp16(p[7]);
      if (crop) {
        RECT r{static_cast<LONG>(p[2]), static_cast<LONG>(p[3]), static_cast<LONG>(p[4]), static_cast<LONG>(p[5])};
        ClipRectToPLESource(object, &r);
      }
      for (int i = 0; i < 4; ++i)
        if (moved[i]) SFXSetValue(object, placementIds[i], Clamp16(p[static_cast<size_t>(8 + i)]), true);
    } else {
      // Order: quarter turns, fine rotation, four crop edges as fractions of the source, then x,
      // y, width and height as fractions of the movie frame.
      const std::vector<double> v = Numbers(vdval, 10, 0);
      const SIZE s = SourceSize(object);
      ProjektInfo* movie = MovieOfObject(object);
      const double mw = movie ? movie->pi_Res[0] : 0, mh = movie ? movie->pi_Res[1] : 0;
      SetQuarterTurns(object, static_cast<int32_t>(v[0]));
      if (rotate) object->ple_EffectValues[RFX_ROTATION_Z] = Clamp16(v[1]);
      if (crop) {
        // Crop edges and sizes carry the offset of 32768, positions do not: 0.25 of 4000 is stored
        // as -31768 for the crop, while a position of 0.25 in a frame 1920 wide is stored as 480.
        object->ple_EffectValues[FX_CROP] = RoundDoubleToLong(v[2] * s.cx, kRoundNearest) - 32768;
        object->ple_EffectValues[FX_CROP_TOP] = RoundDoubleToLong(v[3] * s.cy, kRoundNearest) - 32768;
        object->ple_EffectValues[FX_CROP_RIGHT] = RoundDoubleToLong(v[4] * s.cx, kRoundNearest) - 32768;
        object->ple_EffectValues[FX_CROP_BOTTOM] = RoundDoubleToLong(v[5] * s.cy, kRoundNearest) - 32768;
      }
      if (moved[0]) object->ple_EffectValues[RFX_X_POSITION] = RoundDoubleToLong(v[6] * mw, kRoundNearest);
      if (moved[1]) object->ple_EffectValues[RFX_Y_POSITION] = RoundDoubleToLong(v[7] * mh, kRoundNearest);
      if (moved[2]) object->ple_EffectValues[RFX_WIDTH] = RoundDoubleToLong(v[8] * mw, kRoundNearest) - 32768;
      if (moved[3]) object->ple_EffectValues[RFX_HEIGHT] = RoundDoubleToLong(v[9] * mh, kRoundNearest) - 32768;
    }
  } else {
    SetPictureDetail(object, detail);
  }

  // Red-eye areas, in source pixels, up to the first key that does not parse.
  const SIZE s = SourceSize(object);
  // The areas are built relative to the source size, so without one they are skipped.
  if (s.cx > 0 && s.cy > 0) {
    for (long i = 0;; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "RE_Rect%ld", i);
      const std::string text = ReadLine(kRedEye, key, kRedEyeChars, file);
      long l = 0, t = 0, r = 0, b = 0;
      // An absent key reads as empty text, for which sscanf does not return 4; this is the normal
      // end of the loop.
      if (std::sscanf(text.c_str(), "%ld,%ld,%ld,%ld", &l, &t, &r, &b) != 4) break;
      AddRedEyeArea(object, MakeRedEyeArea(s.cx, s.cy, l, t, r, b));
    }
  }

  // Automatic levels.
  const int32_t bounds[6] = {ReadInt(kAutoLevel, "alRMin", file), ReadInt(kAutoLevel, "alRMax", file),
                             ReadInt(kAutoLevel, "alGMin", file), ReadInt(kAutoLevel, "alGMax", file),
                             ReadInt(kAutoLevel, "alBMin", file), ReadInt(kAutoLevel, "alBMax", file)};
  const bool autoContrast = ReadInt(kAutoLevel, "UseAutoKontrast", file) != 0;
  const bool autoLevel = ReadInt(kAutoLevel, "UseAutoLevel", file) != 0;
  // One pair serves the whole picture here. It is kept in the red value while green and blue are
  // off, and the writer recognises the mode by that pattern.
  if (autoContrast) {
    SFXSetActive(object, FX_COLOR_RED_AUTO_EXPOSURE);
    SFXSetPassive(object, FX_COLOR_GREEN_AUTO_COLOR);
    SFXSetPassive(object, FX_COLOR_BLUE_AUTO_COLOR);
    object->ple_EffectValues[FX_COLOR_RED_AUTO_EXPOSURE] = PackLevels(bounds[0], bounds[1]);
    object->ple_EffectValues[FX_COLOR_GREEN_AUTO_COLOR] = 0;
    object->ple_EffectValues[FX_COLOR_BLUE_AUTO_COLOR] = 0;
  }
  // Comes second, so if both flags are set the separate pairs replace the single one.
  if (autoLevel) {
    const int32_t ids[3] = {FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR};
    for (int i = 0; i < 3; ++i) {
      SFXSetActive(object, ids[i]);
      object->ple_EffectValues[ids[i]] = PackLevels(bounds[2 * i], bounds[2 * i + 1]);
    }
  }

  if (ReadInt(kWhiteBalance, "bDoWhiteBalance", file) != 0) {
    SFXSetActive(object, FX_WHITE_BALANCE);
    const std::string colour = ReadLine(kWhiteBalance, "TargetClr", kFloatChars, file);
    // Hexadecimal without a prefix, as the writer prints it: "ff8040" becomes 16744512. Parsing as
    // unsigned also takes values with the top bit set.
    object->ple_EffectValues[FX_WHITE_BALANCE] = static_cast<int32_t>(std::strtoul(colour.c_str(), nullptr, 16));
  }
  object->ple_Flags |= PLE_CHANGED;
  // The title the file describes goes over the picture.
  if (auto* create = PictureTitleServiceSlot().Get().createTitleFromFile) create(object, file, titleFlags);

  // Null means the caller does not want the bounds. They are passed on even when neither mode is
  // on, and perChannel then keeps the caller's value.
  if (levels) {
    // Channels in the request are blue, green, red.
    levels->lower[2] = bounds[0];
    levels->upper[2] = bounds[1];
    levels->lower[1] = bounds[2];
    levels->upper[1] = bounds[3];
    levels->lower[0] = bounds[4];
    levels->upper[0] = bounds[5];
    if (autoContrast) {
      // WriteObjectVideoEffects stores the same pair under all three colours in this mode, so the
      // blue pair can serve for the brightness.
      levels->lumaLower = bounds[4];
      levels->lumaUpper = bounds[5];
      levels->perChannel = false;
    }
    if (autoLevel) levels->perChannel = true;
  }
}

// `path` goes in as the picture's path and comes out as that of the settings file, even if nothing
// was written. The result is true when at least one of the two batches, picture values or title,
// was committed.
bool WriteObjectVideoEffects(PlayListEntry* object, char* path, size_t capacity) {
  if (!path || !*path || !object || !object->ple_SourceProjekt) return false;
  const std::string jpx = GetPictureSettingsPath(path);
  if (jpx.empty()) return false;
  const char* file = jpx.c_str();
  bool wrote = false;
  if (HasPictureSettings(object)) {
    // One crash-safe replacement of the file for all the keys.
    JxProfileBatch batch(file);
    WriteText(kBrightness, "Brightness", Format("%.6f", SFXGetValue(object, RFX_BRIGHTNESS)), file);
    WriteText(kBrightness, "Gamma", Format("%.6f", SFXGetValue(object, FX_BRIGHT_GAMMA)), file);
    WriteText(kSelBrightness, "Type", Format("%.6f", SFXGetValue(object, FX_GAMMA_TYPE)), file);
    const int32_t contrast = SFXGetValue(object, RFX_CONTRAST);
    if (contrast != 0) WriteText(kBrightness, "Contrast", Format("%.6f", contrast), file);

    const PictureDetail d = GetPictureDetail(object);
    // The texts are kept because "Detail" and "fmcalc" must carry the same numbers.
    const std::string left = Format("%.6f", d.left), top = Format("%.6f", d.top);
    const std::string right = Format("%.6f", d.right), bottom = Format("%.6f", d.bottom);
    const std::string rotation = Format("%.6f", d.rotation);
    WriteText(kDetail, "Left", left, file);
    WriteText(kDetail, "Top", top, file);
    WriteText(kDetail, "Right", right, file);
    WriteText(kDetail, "Bottom", bottom, file);
    WriteText(kDetail, "Rotation", rotation, file);
    WriteText(kDetail, "FixedAspectRatio", Format("%.6f", 0.0), file);

    char line[512];
    // Parsed back from the rounded texts, not taken from `d`: a third is 0.333333 in both places,
    // and the reader finds them equal.
    std::snprintf(line, sizeof line, "%f %f %f %f %f %f", std::atof(rotation.c_str()), std::atof(left.c_str()),
                  std::atof(right.c_str()), std::atof(top.c_str()), std::atof(bottom.c_str()), 0.0);
    WriteText(kVdParams, "fmcalc", line, file);
    const SIZE s = SourceSize(object);
    const RECT crop = CropRect(object, s);
    // An active crop with an empty rectangle is stored as off.
    const bool cropOn = SFXIsActive(object, FX_CROP) && crop.right > crop.left && crop.bottom > crop.top;
    // The other five switches tell whether a value differs from its default, not whether its
    // effect is on.
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %ld", static_cast<long>(cropOn),
                  static_cast<long>(SFXValueDiffersFromDefault(object, RFX_ROTATION_Z)),
                  static_cast<long>(SFXValueDiffersFromDefault(object, RFX_X_POSITION)),
                  static_cast<long>(SFXValueDiffersFromDefault(object, RFX_Y_POSITION)),
                  static_cast<long>(SFXValueDiffersFromDefault(object, RFX_WIDTH)),
                  static_cast<long>(SFXValueDiffersFromDefault(object, RFX_HEIGHT)));
    WriteText(kVdParams, "vdeff", line, file);
    // The crop goes out as plain pixels, without the offset that the effect values carry.
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", static_cast<long>(s.cx),
                  static_cast<long>(s.cy), static_cast<long>(crop.left), static_cast<long>(crop.top),
                  static_cast<long>(crop.right), static_cast<long>(crop.bottom),
                  static_cast<long>(object->ple_Rotation & PLE_ROTATION_MASK),
                  static_cast<long>(SFXGetValue(object, RFX_ROTATION_Z)),
                  static_cast<long>(SFXGetValue(object, RFX_X_POSITION)),
                  static_cast<long>(SFXGetValue(object, RFX_Y_POSITION)),
                  static_cast<long>(SFXGetValue(object, RFX_WIDTH)),
                  static_cast<long>(SFXGetValue(object, RFX_HEIGHT)), 1L);
    WriteText(kVdParams, "vdpar", line, file);

    // Strength 0 tells the reader that there is no correction.
    const bool correction = SFXIsActive(object, RFX_CLRCORR_LEVEL);
    WriteText(kColorCorrection, "Strength", FormatInt(correction ? object->ple_EffectValues[RFX_CLRCORR_LEVEL] : 0),
              file);
    WriteText(kColorCorrection, "Angle", FormatInt(correction ? object->ple_EffectValues[RFX_CLRCORR_ANGLE] : 0),
              file);

    const std::vector<RedEyeArea> areas = GetRedEyeAreas(object);
    long n = 0;
    for (const RedEyeArea& area : areas) {
      // Stored in source pixels, the unit the reader expects.
      const RECT r = RedEyeAreaToPixels(area, s.cx, s.cy);
      char key[32];
      std::snprintf(key, sizeof key, "RE_Rect%ld", n++);
      std::snprintf(line, sizeof line, "%ld,%ld,%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                    static_cast<long>(r.right), static_cast<long>(r.bottom));
      WriteText(kRedEye, key, line, file);
    }
    char next[32];
    std::snprintf(next, sizeof next, "RE_Rect%ld", n);
    // A null value deletes the key. With two areas left of five, RE_Rect2 goes and the reader
    // stops there, so the old RE_Rect3 and RE_Rect4 are not reached.
    WritePrivateProfileString(kRedEye, next, nullptr, file);

    const bool red = SFXIsActive(object, FX_COLOR_RED_AUTO_EXPOSURE);
    const bool green = SFXIsActive(object, FX_COLOR_GREEN_AUTO_COLOR);
    const bool blue = SFXIsActive(object, FX_COLOR_BLUE_AUTO_COLOR);
    const int32_t* v = object->ple_EffectValues;
    // Splits a packed value into the two keys; PackLevels joins them again on reading.
    auto writePair = [&](const char* lowKey, const char* highKey, int32_t packed) {
      WriteText(kAutoLevel, lowKey, FormatInt(LowerOf(packed)), file);
      WriteText(kAutoLevel, highKey, FormatInt(UpperOf(packed)), file);
    };
    // Red alone is the single-pair mode and all three together are the per-channel mode. Other
    // combinations write no level keys.
    if (red && !green && !blue && v[FX_COLOR_RED_AUTO_EXPOSURE] != 0) {
      writePair("alRMin", "alRMax", v[FX_COLOR_RED_AUTO_EXPOSURE]);
      writePair("alGMin", "alGMax", v[FX_COLOR_RED_AUTO_EXPOSURE]);
      writePair("alBMin", "alBMax", v[FX_COLOR_RED_AUTO_EXPOSURE]);
      WriteText(kAutoLevel, "UseAutoKontrast", "1", file);
      WriteText(kAutoLevel, "UseAutoLevel", "0", file);
    } else if (red && green && blue) {
      if (v[FX_COLOR_RED_AUTO_EXPOSURE]) writePair("alRMin", "alRMax", v[FX_COLOR_RED_AUTO_EXPOSURE]);
      if (v[FX_COLOR_GREEN_AUTO_COLOR]) writePair("alGMin", "alGMax", v[FX_COLOR_GREEN_AUTO_COLOR]);
      if (v[FX_COLOR_BLUE_AUTO_COLOR]) writePair("alBMin", "alBMax", v[FX_COLOR_BLUE_AUTO_COLOR]);
      WriteText(kAutoLevel, "UseAutoKontrast", "0", file);
      WriteText(kAutoLevel, "UseAutoLevel", "1", file);
    }
    if (SFXIsActive(object, FX_WHITE_BALANCE) && v[FX_WHITE_BALANCE] != 0) {
      WriteText(kWhiteBalance, "bDoWhiteBalance", "1", file);
      char colour[16];
      // Printed as unsigned, so a colour with its top bit set becomes eight hex digits and not a
      // negative number.
      std::snprintf(colour, sizeof colour, "%x", static_cast<unsigned>(v[FX_WHITE_BALANCE]));
      WriteText(kWhiteBalance, "TargetClr", colour, file);
    }
    wrote = batch.Commit() != FALSE;
  }
  // The title over the picture.
  PictureTitleLook look;
  auto* describe = PictureTitleServiceSlot().Get().titleOverObject;
  if (describe && describe(object, &look)) {
    // A batch of its own, because a title is stored even when the picture has no settings and the
    // block above was skipped.
    JxProfileBatch batch(file);
    char number[32];
    WriteText(kDescription, "Comment", PictureCommentOf(look.text), file);
    std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(look.colour));
    WriteText(kDescription, "Color", number, file);
    WriteText(kDescription, "Font", look.face, file);
    WriteText(kDescription, "Fontsize", FormatInt(look.size), file);
    WriteText(kDescription, "Effects", FormatInt(static_cast<int32_t>(look.effects)), file);
    WriteText(kDescription, "UseShadow", look.shadow ? "1" : "0", file);
    if (look.shadow) {
      std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(look.shadowColour));
      WriteText(kDescription, "ShadowColor", number, file);
      WriteText(kDescription, "ShadowOffsetHOR", FormatInt(look.shadowX), file);
      WriteText(kDescription, "ShadowOffsetVERT", FormatInt(look.shadowY), file);
    }
    // The commit stands first on purpose of evaluation order: with `wrote ||` in front, an earlier
    // success would skip it and the title would not be committed.
    wrote = (batch.Commit() != FALSE) || wrote;
  }
  // The terminator needs a place too, hence the strict comparison. If the buffer is too small, the
  // caller keeps the picture's path.
  if (jpx.size() < capacity) std::memcpy(path, jpx.c_str(), jpx.size() + 1);
  return wrote;
}

// Needs no object, just the picture's path. It looks at "Detail" alone and gives the quarter
// turns, without the fine remainder; a missing path, file or key gives 0.
int32_t ReadPictureSettingsRotation(const char* picturePath) {
  const std::string jpx = GetPictureSettingsPath(picturePath);
  if (jpx.empty()) return 0;
  return QuarterTurnsOf(ReadFloat(kDetail, "Rotation", 0, jpx.c_str()));
}

}  // namespace vfx
