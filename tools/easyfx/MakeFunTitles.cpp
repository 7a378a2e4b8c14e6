// Writes the easy effects editor's fun titles into <folder>/Content/Fun
// titles/: title templates (".tfx") of two styled titles each (a fun title
// is a group: its main line lies over the object, the second line on the
// track above it), made with the
// program's own title and template code, their names ("translation.ini"),
// the tabs' names (Content/translation.ini) and each template's thumbnail
// (icons/<name>.jpg, a thumbnail button's 100 x 60, drawn by the title
// renderer over a plain backdrop).
//   jx_make_fun_titles <folder>
// Run by hand when the titles change; data/ keeps what it writes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TemplateMaker.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRender.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/geometry/AspectRatio.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = CTemplateMaker::kRate;
constexpr int kIconWidth = 100, kIconHeight = 60;
constexpr int kFunTitleSeconds = 3;

struct Line {
  const char* text;
  LONG twips;
  float y;  // 0 top, 1 bottom
};

struct FunTitle {
  const char* file;  // without ".tfx"
  const char* name;
  Line main, second;
  const char* font;
  COLORREF colour, outline, shadow;  // 0x00BBGGRR; outline or shadow 0xFFFFFFFF: none
};

constexpr COLORREF kNone = 0xFFFFFFFF;

std::vector<FunTitle> Titles() {
  return {
      {"birthday", "Happy birthday", {"Happy Birthday!", 560, 0.42f}, {"All the best", 400, 0.64f}, "Liberation Sans",
       RGB(255, 204, 40), RGB(150, 20, 40), RGB(0, 0, 0)},
      {"holidays", "Holidays", {"Holidays", 840, 0.3f}, {"Sun, sea and sand", 400, 0.5f}, "Liberation Serif",
       RGB(120, 200, 255), RGB(255, 255, 255), kNone},
      {"wedding", "Just married", {"Just married", 720, 0.72f}, {"Congratulations", 400, 0.9f}, "Liberation Serif",
       RGB(255, 255, 255), RGB(220, 80, 140), RGB(60, 0, 30)},
      {"welcome", "Welcome", {"Welcome", 840, 0.45f}, {"Nice to see you", 400, 0.67f}, "Liberation Sans",
       RGB(255, 140, 30), kNone, RGB(0, 0, 0)},
      {"the-end", "The end", {"The End", 960, 0.45f}, {"Thanks for watching", 400, 0.69f}, "Liberation Serif",
       RGB(255, 255, 255), kNone, RGB(0, 0, 0)},
  };
}

void Style(PlayListEntry* title, const FunTitle& t, const Line& line) {
  HWND edit = GetMainTitleRichEdit();
  SetWindowText(edit, line.text);
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD;
  std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", t.font);
  cf.yHeight = line.twips;
  cf.crTextColor = t.colour;
  cf.dwEffects = CFE_BOLD;
  SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_CENTER;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  SaveRichEditToTitle(title, edit);
  TitleObjectRecord* r = GetTitleRecord(title);
  if (t.outline != kNone) {
    r->tr_Flags |= kTitleOutline;
    r->tr_OutlineColor = t.outline;
    r->tr_OutlineWidth = 2;
    r->tr_OutlineSolid = 1;
  }
  if (t.shadow != kNone) {
    r->tr_Flags |= kTitleShadow;
    r->tr_ShadowColor = t.shadow;
    r->tr_ShadowOffsetX = r->tr_ShadowOffsetY = 3;
  }
  title->ple_Flags |= kTitleSmoothEdges;
  // Light text is drawn on black, which the mix keys out.
  title->ple_VideoMixFlags = (title->ple_VideoMixFlags & ~kTitleWhiteBackground) | kTitleBlackBackground;
  SetTitlePosX(title, 0.5f);
  SetTitlePosY(title, line.y);
}

// A title drawn for a 640 x 384 frame over the icon, scaled as the frame is,
// at its height in the frame; false when it could not be drawn.
bool DrawIntoIcon(PlayListEntry* title, float yPlace, std::vector<BYTE>& icon) {
  IJXVideoFrame* frame = TitleHQRender(title, {640, 384}, 640.0 / 384.0, nullptr);
  if (!frame) return false;
  SIZE size{};
  frame->GetSize(&size);
  const BYTE* colour = frame->GetColorBits();
  const BYTE* alpha = frame->GetAlphaBits();
  const size_t cStride = LpbiStride(size.cx, 24), aStride = LpbiStride(size.cx, 8);
  // One icon pixel per 6.4 frame pixels; the title keeps its proportions.
  const double scale = std::min({kIconWidth / 640.0, kIconHeight / 384.0, (kIconWidth - 6.0) / size.cx});
  const int w = std::max(1, static_cast<int>(size.cx * scale)), h = std::max(1, static_cast<int>(size.cy * scale));
  const int left = (kIconWidth - w) / 2;
  const int top = std::clamp(static_cast<int>(yPlace * kIconHeight - h / 2.0), 0, std::max(0, kIconHeight - h));
  for (int y = 0; y < h && top + y < kIconHeight; ++y)
    for (int x = 0; x < w && left + x < kIconWidth; ++x) {
      // The mean of the frame pixels the icon pixel covers (rows from the bottom).
      const int x0 = static_cast<int>(x / scale), x1 = std::max(x0 + 1, static_cast<int>((x + 1) / scale));
      const int y0 = static_cast<int>(y / scale), y1 = std::max(y0 + 1, static_cast<int>((y + 1) / scale));
      double sum[3] = {}, cover = 0;
      int n = 0;
      for (int sy = y0; sy < y1 && sy < size.cy; ++sy)
        for (int sx = x0; sx < x1 && sx < size.cx; ++sx, ++n) {
          const size_t row = static_cast<size_t>(size.cy - 1 - sy);
          const double a = alpha ? alpha[row * aStride + sx] / 255.0 : 1.0;
          for (int c = 0; c < 3; ++c) sum[c] += colour[row * cStride + 3 * static_cast<size_t>(sx) + c] * a;
          cover += a;
        }
      if (!n) continue;
      BYTE* p = &icon[(static_cast<size_t>(top + y) * kIconWidth + left + x) * 3];
      const double a = cover / n;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(std::clamp(sum[c] / n + p[c] * (1 - a), 0.0, 255.0));
    }
  frame->Release();
  return true;
}

// The group's titles over a dark backdrop, as a thumbnail button shows them.
bool WriteIcon(const std::vector<std::pair<PlayListEntry*, float>>& titles, const fs::path& path) {
  std::vector<BYTE> icon(static_cast<size_t>(kIconWidth) * kIconHeight * 3);
  for (int y = 0; y < kIconHeight; ++y)
    for (int x = 0; x < kIconWidth; ++x) {
      BYTE* p = &icon[(static_cast<size_t>(y) * kIconWidth + x) * 3];
      p[0] = static_cast<BYTE>(70 - y / 2), p[1] = static_cast<BYTE>(40 - y / 3), p[2] = static_cast<BYTE>(30 - y / 3);
    }
  for (const auto& [title, y] : titles)
    if (!DrawIntoIcon(title, y, icon)) return false;
  std::vector<BYTE> jpeg;
  CJpegEncoder encoder;
  if (!encoder.Encode(icon.data(), kIconWidth * 3, kIconWidth, kIconHeight, JpegPixelLayout::Bgr24, 85, jpeg))
    return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  return static_cast<bool>(out);
}

bool Write(const FunTitle& t, const fs::path& folder) {
  CTemplateMaker maker(folder.string(), 2, MEDIA_KIND_TITLE);
  ProjektInfo* movie = maker.Movie();
  if (!movie) return false;
  movie->pi_Res[0] = 640;
  movie->pi_Res[1] = 384;
  // The main line on the lower track, the second line on the one above it.
  // The main line takes the object's length when laid; the second line comes
  // in half a second later and ends with the template, so an object of the
  // template's length holds both (the shortest the names ask for).
  PlayListEntry* lines[2] = {maker.Add(1, 0, kFunTitleSeconds * kRate, t.name),
                             maker.Add(0, kRate / 2, kFunTitleSeconds * kRate, t.second.text)};
  if (!lines[0] || !lines[1]) return false;
  bool ok = CreateTitleRecord(lines[0]) == 1 && CreateTitleRecord(lines[1]) == 1;
  if (ok) {
    Style(lines[0], t, t.main);
    Style(lines[1], t, t.second);
    ok = WriteObjectsAsTemplate(movie, {lines[0], lines[1]}, (folder / (std::string(t.file) + ".tfx")).c_str(), false) &&
         WriteIcon({{lines[0], t.main.y}, {lines[1], t.second.y}}, folder / "icons" / (std::string(t.file) + ".jpg"));
  }
  return ok;
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jx_make_fun_titles <folder>\n");
    return 2;
  }
  const fs::path content = fs::path(argv[1]) / "Content";
  const fs::path folder = content / "Fun titles";
  fs::create_directories(folder / "icons");
  const auto home = fs::temp_directory_path() / "jxstudio-make-fun-titles";
  fs::create_directories(home);
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  InstallServices();
  if (InitProgramBase() != 1) return 1;
  int failed = 0;
  std::string names;
  for (const FunTitle& t : Titles()) {
    if (!Write(t, folder)) {
      std::fprintf(stderr, "jx_make_fun_titles: %s failed\n", t.file);
      ++failed;
    }
    names += std::string("[") + t.file + "]\r\nname=" + t.name + "\r\nmin_length=" + std::to_string(kFunTitleSeconds) +
             "\r\n";
  }
  if (!WriteText(folder / "translation.ini", names) ||
      !WriteContentTabNames(content.string()))
    ++failed;
  DestroyWindow(GetMainTitleRichEdit());
  FreeProgramBase();
  return failed == 0 ? 0 : 1;
}
