/*
 * Connects title objects with files: it finds template files, loads presets and text into a
 * title's record, and reads the ini files that lie beside presets. Formatted text is not edited in
 * the record; it goes through the main rich edit control, which is filled, changed by messages and
 * then written back with SaveRichEditToTitle. That control is shared, so a load, its changes and
 * the save belong together. Functions that change a title's content finish by flushing its cached
 * pictures where they do so themselves. The flag kTitleUserText links two of the paths: a ticker
 * description sets it, and localising a template then leaves that text alone.
 */
#include "titles/ttl/TitleFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/objects/ObjectEditServices.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "titles/ttl/TitlePreset.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRender.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOpenTitleFileTitle = 278;
constexpr int kTitleFileFilter = 283;
constexpr UINT kInvalidExtensionMessage = 280;

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII letters.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The result includes the dot, so "Intro.TFX" gives ".tfx". A null path gives an empty string,
// which matches none of the kinds tested below.
std::string Extension(const char* path) { return path ? Lower(fs::path(path).extension().string()) : std::string(); }

// The service is a hook that may be unset, in which case nothing happens. Call it after the title
// has been changed.
void DropPictures(PlayListEntry* object) {
  if (const auto flush = GetObjectEditServices().flushPictureObjectCache) flush(object, 0);
}

std::string FolderOf(const char* path) { return fs::path(path).parent_path().string(); }
std::string StemOf(const char* path) { return fs::path(path).stem().string(); }

// Values are cut to 1023 characters by the buffer. The fallback is returned when the file, section
// or key is missing.
std::string IniString(const char* section, const char* key, const char* fallback, const std::string& file) {
  char buffer[1024] = {};
  GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
  return buffer;
}

void SelectAll(HWND edit) {
  // For a rich edit control, 0 to -1 means the whole text.
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
}

}  // namespace

bool IsTitleTextFile(const char* path) {
  const std::string e = Extension(path);
  return e == ".ttl" || e == ".rtf";
}

// 1 is a preset that LoadTitleFileIntoObject can read, 2 an effect file that it turns down, 0
// anything else, a null path included.
int GetTitlePresetFileKind(const char* path) {
  const std::string e = Extension(path);
  return e == ".tpt" ? 1 : (e == ".tfx" || e == ".cfx") ? 2 : 0;
}

// Works on the text alone and does not look whether the file exists. An empty result means the
// name was refused. For folder "/t", the name "a\b.ttl" gives "/t/a/b.ttl".
std::string ResolveContentPath(const std::string& folder, const char* name) {
  if (!name || !*name || folder.empty()) return std::string();
  const std::string n = name;
  // Absolute in either form, or a drive letter.
  if (n[0] == '/' || n[0] == '\\' || (n.size() > 1 && n[1] == ':')) return std::string();
  std::string part;
  for (size_t i = 0; i <= n.size(); ++i) {
    // The loop runs one step past the end so that the last part is compared as well. Only a part
    // that is exactly ".." is refused: "a/../b" fails, "a..b" passes.
    if (i == n.size() || n[i] == '/' || n[i] == '\\') {
      if (part == "..") return std::string();
      part.clear();
    } else {
      part += n[i];
    }
  }
  std::string base = folder;
  if (base.back() != '/') base += '/';
  std::string relative = n;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return base + relative;
}

std::string ResolveProgramContentPath(const char* name) {
  char folder[MAX_PATH] = {};
  if (GetPathInProgramFolder(folder, "", sizeof folder) <= 0) return std::string();
  return ResolveContentPath(folder, name);
}

// Tries three ways in turn: the named file, the first .tfx or else .rtf of the title folder, and
// last a file dialog. A name that is not found is therefore replaced by another template without
// an error. On 0 the path is left unchanged.
int FindTitleTemplateFile(std::string* path, const char* name) {
  if (!path || !name) return 0;
  const std::string folder = ProgramSettings.TitleDirectory;
  std::error_code error;
  std::vector<fs::path> files;
  if (!folder.empty() && fs::is_directory(folder, error))
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.is_regular_file(error)) files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the choice of the first .tfx or .rtf repeatable.
  std::sort(files.begin(), files.end());
  const std::string wanted = ResolveContentPath(folder, name);
  if (!wanted.empty()) {
    const std::string target = Lower(fs::path(wanted).filename().string());
    // The file name is compared without case and the path found on disk is returned, so its real
    // spelling is used. The parent folders must be equal too, so a name that leads into a
    // subfolder finds nothing here.
    for (const fs::path& f : files)
      if (Lower(f.filename().string()) == target && fs::path(wanted).parent_path() == f.parent_path()) {
        *path = f.string();
        return 1;
      }
  }
  for (const char* kind : {".tfx", ".rtf"})
    for (const fs::path& f : files)
      if (Lower(f.extension().string()) == kind) {
        *path = f.string();
        return 1;
      }
  // None in the folder: the user picks a title file.
  char chosen[MAX_PATH] = {};
  char start[MAX_PATH] = {};
  std::snprintf(start, sizeof start, "%s", folder.c_str());
  if (ShowFileDialog(chosen, kOpenTitleFileTitle, start, nullptr, kTitleFileFilter,
                     kFileDialogForceOpen | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST) != 1 || !chosen[0])
    return 0;
  // Checked again because the dialog may return a file of another type.
  const std::string extension = Extension(chosen);
  if (extension != ".tfx" && extension != ".rtf") {
    std::string message;
    JxLoadString(kInvalidExtensionMessage, message);
    ShowMessage(message.c_str());
    return 0;
  }
  *path = chosen;
  return 1;
}

int LoadTitleFileIntoObject(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return 0;
  const ProjektInfo* media = object->ple_SourceProjekt;
  std::string path = media->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  path += media->pi_FileName;
  // The record is created before the kind is known, so the object can have one even when 0 is
  // returned below.
  if (!CreateTitleRecord(object)) return 0;
  TitleObjectRecord* record = GetTitleRecord(object);
  const int kind = GetTitlePresetFileKind(path.c_str());
  if (kind == 2) return 0;
  if (kind == 1) {
    try {
      const CTitlePreset& p = LoadTitlePresetFile(path.c_str());
      record->tr_3DColor = p.m_cr3D;
      record->tr_3DOffsetY = p.m_n3DY;
      record->tr_3DOffsetX = p.m_n3DX;
      record->tr_OutlineColor = p.m_crOutline;
      record->tr_OutlineSolid = static_cast<int32_t>(p.m_bOutlineSolid);
      record->tr_OutlineWidth = p.m_nOutlineWidth;
      record->tr_ShadowColor = p.m_crShadow;
      record->tr_ShadowOffsetX = p.m_nShadowX;
      record->tr_ShadowOffsetY = p.m_nShadowY;
      // Only the three effect bits are replaced; the record's other flags survive.
      record->tr_Flags = (record->tr_Flags & ~(kTitle3D | kTitleOutline | kTitleShadow)) | (p.m_b3D ? kTitle3D : 0) |
                         (p.m_bOutline ? kTitleOutline : 0) | (p.m_bShadow ? kTitleShadow : 0);
      object->ple_TitleScrollFlags = static_cast<uint8_t>(p.m_nMotion);
      object->ple_VideoMixFlags &= ~(kTitleBlackBackground | kTitleWhiteBackground);
      // The background is reduced to two choices: 0 is black, any other colour sets the white
      // flag.
      object->ple_VideoMixFlags |= p.m_crBackground ? kTitleWhiteBackground : kTitleBlackBackground;
      SetTitlePosX(object, static_cast<float>(p.m_dPosX));
      SetTitlePosY(object, static_cast<float>(p.m_dPosY));
      if (!p.m_text.empty()) {
        SetTitleText(record, p.m_text.data(), p.m_text.size());
      } else if (HWND edit = GetMainTitleRichEdit()) {
        // The preset's name in the colour that stands out from its background.
        SetWindowText(edit, p.m_strName.c_str());
        SelectAll(edit);
        CHARFORMAT cf{};
        cf.cbSize = kCharFormatSize;
        cf.dwMask = CFM_COLOR;
        // Subtracting from white inverts each colour byte: black gives white, and 0x0000FF gives
        // 0xFFFF00.
        cf.crTextColor = 0xFFFFFF - p.m_crBackground;
        SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
        SaveRichEditToTitle(object, edit);
      }
    } catch (const TitlePresetFileError&) {
      return 0;
    }
    DropPictures(object);
    return 1;
  }
  if (IsTitleTextFile(path.c_str())) {
    // Binary mode keeps the bytes as they are in the file. A file that cannot be opened yields no
    // bytes rather than an error, and the length test at the end decides the result.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SetTitleText(record, bytes.data(), bytes.size());
    DropPictures(object);
  }
  object->ple_VideoMixFlags |= kTitleWhiteBackground;
  // For a file that is neither preset nor text the record's text was not touched, so this reports
  // whether it already had some.
  return record->tr_TextLength > 0 ? 1 : 0;
}

std::string ReadPresetInfoText(const char* path, bool text, bool category) {
  if (!path || !*path) return std::string();
  const std::string ini = (fs::path(FolderOf(path)) / "translation.ini").string();
  // The file name without extension is the section: for "/p/Intro.tfx" with text set, the key
  // "text" of [Intro] in "/p/translation.ini" is read. With category set, the section is the same
  // for the whole folder.
  const std::string section = category ? "category" : StemOf(path);
  return IniString(section.c_str(), text ? "text" : "name", "", ini);
}

// -1 stands for no minimum given, whether the path, the file or the key is missing.
int32_t ReadPresetMinLength(const char* path) {
  if (!path || !*path) return -1;
  const std::string ini = (fs::path(FolderOf(path)) / "presetinfo.ini").string();
  return static_cast<int32_t>(GetPrivateProfileInt(StemOf(path).c_str(), "minlength", -1, ini.c_str()));
}

int32_t GetDefaultTitleLength(const ProjektInfo* movie) {
  // The length is five times the rate: 240000 for 48000, which is also assumed without a movie or
  // a positive rate, and 220500 for 44100.
  const int32_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
  return static_cast<int32_t>(std::lround(5000.0 * rate / 1000.0));
}

// Scales sizes from a layout height of 216 to the current one. Every call scales again, so it must
// run only once on a title.
void ConvertTitleFontSizesToScreen(PlayListEntry* title) {
  if (!GetTitleRecord(title)) return;
  const int u = TitleLayoutUnitHeight();
  if (u == 216) return;
  HWND edit = LoadTitleIntoMainRichEdit(title);
  if (!edit) return;
  const LONG n = static_cast<LONG>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  // One character at a time, because a single selection over mixed sizes could not keep each
  // character's own size.
  for (LONG i = n - 1; i >= 0; --i) {
    CHARRANGE one{i, i + 1};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&one));
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    // With the mask cut down to the size, the other attributes just read are not written back. At
    // a unit height of 270, a size of 240 becomes 300; the division truncates.
    cf.dwMask = CFM_SIZE;
    cf.yHeight = cf.yHeight * u / 216;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  }
  SaveRichEditToTitle(title, edit);
}

// Order matters here: the line width is set first, then the padded text is measured, the real text
// put in, the position limited by the measurement, and the edit saved. Only then are shadow,
// outline and flags set in the record. Without a record, ini path, comment or edit control it
// returns 0 and leaves the title alone.
int ApplyTickerDescription(ProjektInfo* movie, PlayListEntry* title, const char* iniPath, uint32_t stateBits) {
  TitleObjectRecord* record = GetTitleRecord(title);
  if (!record || !iniPath) return 0;
  const std::string ini = iniPath;
  const std::string comment = IniString("Description", "Comment", "", ini).substr(0, 1023);
  if (comment.empty()) return 0;
  HWND edit = LoadTitleIntoMainRichEdit(title);
  if (!edit) return 0;
  const int u = TitleLayoutUnitHeight();
  // An aspect outside 0.1 to 10 is replaced by 4:3. With a unit height of 216 that makes the
  // layout area 288 by 216.
  const double aspect = movie && movie->pi_AspectRatio >= 0.1 && movie->pi_AspectRatio <= 10 ? movie->pi_AspectRatio
                                                                                                 : 4.0 / 3;
  const LONG rectW = static_cast<LONG>(std::lround(u * aspect)), rectH = u;
  auto setLineWidth = [&](bool horizontal) { SetTitleLineWidth(edit, rectW, horizontal); };
  bool horizontal = (title->ple_TitleScrollFlags & kTitleMovesHorizontally) != 0;
  setLineWidth(horizontal);
  // The text in the description's format.
  SelectAll(edit);
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  // While the automatic colour effect is set, a rich edit ignores crTextColor. The cleared value
  // is also the fallback for the Effects key below, which replaces all effect bits when present.
  cf.dwEffects &= ~CFE_AUTOCOLOR;
  // Read as hexadecimal in COLORREF order, blue-green-red: the default 80ff is red 255, green 128,
  // blue 0.
  cf.crTextColor = static_cast<COLORREF>(std::strtoul(IniString("Description", "Color", "80ff", ini).c_str(), nullptr, 16));
  const std::string face = IniString("Description", "Font", "Comic Sans MS", ini);
  std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
  // At most one byte less than the field is copied, so the zero written by memset still ends the
  // name.
  std::memcpy(cf.szFaceName, face.data(), std::min(face.size(), sizeof cf.szFaceName - 1));
  cf.yHeight = std::atoi(IniString("Description", "Fontsize", "180", ini).c_str());
  // Also catches text that is not a number, for which atoi gives 0. Sizes are in twips, so 180 is
  // 9 points.
  if (cf.yHeight <= 0) cf.yHeight = 180;
  cf.dwEffects = static_cast<DWORD>(GetPrivateProfileInt("Description", "Effects", static_cast<INT>(cf.dwEffects),
                                                         ini.c_str()));
  // Text for measuring only. A character position is its top left corner, so the final newline
  // adds a position one line lower, and the height then includes the last line of text.
  const std::string padded = " " + comment + " \n";
  SetWindowText(edit, padded.c_str());
  SelectAll(edit);
  SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  // The bounding box of every character position.
  constexpr LONG kFar = std::numeric_limits<LONG>::max();
  LONG left = kFar, top = kFar, right = -kFar, bottom = -kFar;
  const LONG n = static_cast<LONG>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  // Includes position n, the one behind the last character.
  for (LONG i = 0; i <= n; ++i) {
    POINTL p{};
    SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), i);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const double textW = right - left, textH = bottom - top;
  SetWindowText(edit, comment.c_str());
  SelectAll(edit);
  // Set again because the text has just been replaced.
  SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  // Where the title's centre may go.
  double x0 = 0.1, x1 = 0.9, y0 = 0.1, y1 = 0.9;
  if (movie) {
    const int32_t* m = movie->pi_AntiCroppingPercent;
    // The four percentages are used as left, top, right and bottom margins: 10 for each gives 0.1
    // to 0.9 both ways.
    x0 = m[0] / 100.0, y0 = m[1] / 100.0, x1 = 1 - m[2] / 100.0, y1 = 1 - m[3] / 100.0;
  }
  y0 += textH / rectH;
  y1 -= textH / rectH;
  // The centre must stay half a text width away from each side. Text 144 wide in an area of 288
  // narrows 0.1 to 0.9 down to 0.35 to 0.65. Text wider than the free space makes x0 larger than
  // x1.
  x0 += 0.5 * textW / rectW;
  x1 -= 0.5 * textW / rectW;
  // A short text that fits is centred and stands still, whatever movement the title had. The line
  // width has to be switched back first if it was set for horizontal movement.
  if (comment.size() <= 49 && x0 <= x1) {
    if (horizontal) setLineWidth(false);
    SelectAll(edit);
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    SetTitlePosX(title, 0.5f);
    title->ple_TitleScrollFlags = 0;
    horizontal = false;
  }
  char fallback[64];
  if (!horizontal) {
    // The ini's position runs opposite to the title's and at twice its distance from the middle.
    // This is the exact reverse of the formula that stores it: 0.7 in the ini is stored as 0.4,
    // and 0.4 gives 0.7 here.
    std::snprintf(fallback, sizeof fallback, "%f", 0.5 - (GetTitlePosX(title) - 0.5) * 2);
    double v = std::atof(IniString("Description", "PosX", fallback, ini).c_str());
    // The limits may have crossed for wide text, and std::clamp requires them in order, hence min
    // and max.
    v = std::clamp(v, std::min(x0, x1), std::max(x0, x1));
    SetTitlePosX(title, static_cast<float>(0.5 - (v - 0.5) * 0.5));
  }
  std::snprintf(fallback, sizeof fallback, "%f", GetTitlePosY(title));
  double y = std::atof(IniString("Description", "PosY", fallback, ini).c_str());
  y = std::clamp(y, std::min(y0, y1), std::max(y0, y1));
  SetTitlePosY(title, static_cast<float>(y));
  SaveRichEditToTitle(title, edit);
  // Fetched again after the save instead of using the pointer from the start.
  record = GetTitleRecord(title);
  record->tr_ShadowColor = 0;
  record->tr_ShadowOffsetX = record->tr_ShadowOffsetY = 1;
  // The default is 1, so a description that does not mention the shadow gets one, black and offset
  // by 1 each way.
  if (GetPrivateProfileInt("Description", "UseShadow", 1, ini.c_str())) {
    record->tr_Flags |= kTitleShadow;
    record->tr_ShadowColor =
        static_cast<COLORREF>(std::strtoul(IniString("Description", "ShadowColor", "0", ini).c_str(), nullptr, 16));
    record->tr_ShadowOffsetY = static_cast<int32_t>(GetPrivateProfileInt("Description", "ShadowOffsetVERT", 1, ini.c_str()));
    record->tr_ShadowOffsetX = static_cast<int32_t>(GetPrivateProfileInt("Description", "ShadowOffsetHOR", 1, ini.c_str()));
  } else {
    record->tr_Flags &= ~kTitleShadow;
  }
  record->tr_Flags &= ~kTitleOutline;
  record->tr_OutlineColor = 0;
  record->tr_OutlineWidth = 0;
  record->tr_OutlineSolid = 1;
  // Marks the text as the user's, which keeps LocaliseTemplateTitle from replacing it.
  record->tr_Flags |= kTitleUserText;
  title->ple_Flags |= stateBits;
  DropPictures(title);
  return 1;
}

void LocaliseTemplateTitle(ProjektInfo* movie, PlayListEntry* object, const char* templatePath) {
  // A title, or any object of a group with a title; the user's own text
  // stays, also when it is reached through another object of its group.
  const TitleObjectRecord* record = GetTitleRecord(FindTitleToChange(movie, object));
  if (!record || (record->tr_Flags & kTitleUserText)) return;
  const std::string text = ReadPresetInfoText(templatePath, true, false);
  // Without a translation, or without a template path, the title keeps the text it has.
  if (!text.empty()) SetTitleTextFromString(movie, object, text.c_str(), true);
}
