// The two-clip movie (a one-second cross-fade, the second clip brightened)
// exported through the export commands of the movie, each into the format
// of an outside module library: every file read back by ffprobe (container,
// codecs, size, rate, aspect, duration within one frame, the frame count
// ffprobe counts) and frames that ffmpeg decodes in the middle of the fade
// and inside the brightened clip compared with the engine's render of that
// position (exact for the uncompressed formats, above a stated PSNR floor
// for the others).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "model/records/SaveCommandNotice.h"
#include "export/commands/ExportCommands.h"
#include "export/dv/DvExportDialog.h"
#include "export/vidx_export_config/EmailFormatDialog.h"
#include "platform/ui/UiTest.h"
#include "export/support/QuickExportAnswer.h"
#include "export/support/TwoClipMovie.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/QuickExport.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

namespace fs = std::filesystem;
using exporttest::kH;
using exporttest::kW;
using exporttest::RunTool;

// ffprobe's answer as "section.key" = value ("stream.0.codec_name").
std::map<std::string, std::string> Probe(const fs::path& file, const fs::path& scratch) {
  const std::string out = (scratch / "probe.txt").string();
  std::map<std::string, std::string> values;
  if (!RunTool({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                "stream=codec_type,codec_name,width,height,r_frame_rate,display_aspect_ratio,nb_read_frames,"
                "duration,start_time,channels,sample_rate:format=format_name,duration",
                "-of", "flat", file.string()},
               out))
    return values;
  std::istringstream in(jxtest::ReadFileText(out));
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key.rfind("streams.", 0) == 0) key = key.substr(8);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    values[key] = value;
  }
  return values;
}

// Frame n of the file as RGB24 rows from the top, as ffmpeg decodes it.
std::vector<uint8_t> DecodeFrame(const fs::path& file, int n, const fs::path& scratch) {
  const std::string out = (scratch / "frame.rgb").string();
  if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", file.string(), "-vf",
                "select=eq(n\\," + std::to_string(n) + ")", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
                out}))
    return {};
  return jxtest::ReadFileBytes(out);
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  if (sum == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

// The PSNR floors lie about 3 dB below what the encoders give at frames 37
// and 60 (Motion JPEG 35.5 and 38.4 dB, wmv2 34.1/37.6, rv20 34.1/37.9, mpeg4
// in MOV 35.7/38.0 and in MP4 33.0/38.1, VCD 31.9/34.5, SVCD 34.2/35.7, DVD
// 37.6/39.6, DV 36.4/37.4).
struct Case {
  const char* name;
  int index;  // the command's row; 0: the MP4 module through the quick export
  const char* file;
  const char* container;  // a name of ffprobe's format_name
  const char* video;      // null: sound only
  const char* audio;      // null: pictures only
  LONG width, height;
  double psnrFloor;  // INFINITY: exact
  // The container keeps no picture aspect ratio (square pixels are read).
  bool noAspect = false;
  // ffprobe gives the stream's end time as its duration (ASF).
  bool durationIsEnd = false;
};

const Case kCases[] = {
    {"AVI", 38, "movie.avi", "avi", "mjpeg", "pcm_s16le", kW, kH, 32},
    {"UncompressedAVI", 40, "raw.avi", "avi", "rawvideo", "pcm_s16le", kW, kH, INFINITY},
    {"WindowsMedia", 42, "movie.wmv", "asf", "wmv2", "wmav2", kW, kH, 31, false, true},
    {"RealMedia", 43, "movie.rm", "rm", "rv20", "ac3", kW, kH, 31, true},
    {"QuickTime", 41, "movie.mov", "mov", "mpeg4", "aac", kW, kH, 32},
    {"Bitmaps", 36, "still.bmp", "image2", "bmp", nullptr, kW, kH, INFINITY, true},
    {"Vcd", 49, "vcd.mpg", "mpeg", "mpeg1video", "mp2", 352, 288, 29},
    {"Svcd", 48, "svcd.mpg", "mpeg", "mpeg2video", "mp2", 480, 576, 31},
    {"Dvd", 47, "dvd.mpg", "mpeg", "mpeg2video", "mp2", 720, 576, 34},
    {"MiniDvd", 50, "minidvd.mpg", "mpeg", "mpeg2video", "mp2", 720, 576, 31},
    {"Mp3", 7, "movie.mp3", "mp3", nullptr, "mp3", 0, 0, 0},
    {"CompressedWave", 3, "sound.wav", "wav", nullptr, "pcm_s16le", 0, 0, 0},
    {"WindowsMediaAudio", 6, "sound.wma", "asf", nullptr, "wmav2", 0, 0, 0},
    {"DvPal", 39, "dv.avi", "avi", "dvvideo", "pcm_s16le", 720, 576, 33},
    {"Mp4", 0, "movie.mp4", "mp4", "mpeg4", "aac", kW, kH, 30},
};

class ExportCommandMovieTest : public exporttest::TwoClipMovieTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    exporttest::TwoClipMovieTest::TearDown();
  }
};

TEST_P(ExportCommandMovieTest, TheMovieBecomesAFileOfItsFormatWithTheEnginesPictures) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  movie_->pi_Res[0] = kW;
  movie_->pi_Res[1] = kH;
  const fs::path target = out_ / c.file;
  ExportParams p;
  InitExportParams(&p);
  SetExportFileName(&p, target.string().c_str());
  // The DV module asks in its dialog unless told to take its defaults (PAL).
  p.ep_ConfigureSilently = 1;
  if (c.index) {
    // The module commands open the quick export dialog; the user names the file and presses OK.
    exporttest::QuickExportAnswer answer(target.string());
    static std::vector<std::pair<int32_t, uint32_t>> notices;
    notices.clear();
    const SaveCommandListener before =
        SetSaveCommandListener([](int32_t result, uint32_t id) { notices.push_back({result, id}); });
    ASSERT_EQ(RunExportCommand(movie_, c.index, &p), S_OK);
    SetSaveCommandListener(before);
    // Only the command that saves the movie for another program (the MP3 row) is told on.
    if (c.index == 7)
      EXPECT_EQ((std::vector<std::pair<int32_t, uint32_t>>{{S_OK, 34852u}}), notices);
    else
      EXPECT_TRUE(notices.empty()) << c.index;
  } else {
    ASSERT_EQ(RunQuickExport(movie_, &CreateJxMpeg4Exporter, 6104, "mp4", 0, 1, 0, 0, 0, target.string().c_str(), FALSE,
                             0, nullptr),
              S_OK);
  }
  // The DVD command runs the MPEG module with its preset.
  if (c.index == 47) EXPECT_EQ(p.ep_ModuleOptions, 0x11Bu);
  if (c.index == 50) EXPECT_EQ(p.ep_ModuleOptions, 0x11Fu);  // miniDVD
  const bool sequence = c.index == 36;
  const fs::path written = sequence ? out_ / "still_%05d.bmp" : target;
  if (sequence) {
    EXPECT_TRUE(fs::exists(out_ / "still_00001.bmp"));
    EXPECT_TRUE(fs::exists(out_ / "still_00075.bmp"));
    EXPECT_FALSE(fs::exists(out_ / "still_00076.bmp"));
  } else {
    ASSERT_TRUE(fs::exists(target));
  }

  std::map<std::string, std::string> probe = Probe(written, out_);
  ASSERT_FALSE(probe.empty()) << c.name;
  EXPECT_NE(("," + probe["format.format_name"] + ",").find(std::string(",") + c.container + ","), std::string::npos)
      << probe["format.format_name"];
  // The streams by their kind, in whatever order the container keeps them.
  std::string v, a;
  for (int i = 0; i < 4; ++i) {
    const std::string s = "stream." + std::to_string(i) + ".";
    if (probe[s + "codec_type"] == "video" && v.empty()) v = s;
    if (probe[s + "codec_type"] == "audio" && a.empty()) a = s;
  }
  EXPECT_EQ(!v.empty(), c.video != nullptr);
  EXPECT_EQ(!a.empty(), c.audio != nullptr);
  double duration = 0;
  if (c.video) {
    EXPECT_EQ(probe[v + "codec_type"], "video");
    EXPECT_EQ(probe[v + "codec_name"], c.video);
    EXPECT_EQ(probe[v + "width"], std::to_string(c.width));
    EXPECT_EQ(probe[v + "height"], std::to_string(c.height));
    EXPECT_EQ(probe[v + "r_frame_rate"], "25/1");
    // MPEG-1 keeps the nearest pel aspect ratio of its table.
    const std::string dar = probe[v + "display_aspect_ratio"];
    const size_t colon = dar.find(':');
    if (c.noAspect && colon == std::string::npos) {
      EXPECT_EQ(dar, "N/A");
      EXPECT_NEAR(static_cast<double>(c.width) / c.height, 4.0 / 3, 1e-9);
    } else {
      ASSERT_NE(colon, std::string::npos) << dar;
      EXPECT_NEAR(std::atof(dar.c_str()) / std::atof(dar.c_str() + colon + 1), 4.0 / 3, 0.01) << dar;
    }
    EXPECT_EQ(probe[v + "nb_read_frames"], "75");
    duration = std::atof(probe[sequence ? "format.duration" : v + "duration"].c_str());
    if (c.durationIsEnd) duration -= std::atof(probe[v + "start_time"].c_str());
  }
  if (c.audio) {
    EXPECT_EQ(probe[a + "codec_type"], "audio");
    EXPECT_EQ(probe[a + "codec_name"], c.audio);
    EXPECT_EQ(probe[a + "channels"], "2");
    if (!c.video) duration = std::atof(probe["format.duration"].c_str());
  }
  EXPECT_NEAR(duration, 3.0, 1.0 / 25 + 1e-6) << c.name;
  if (!c.video) return;

  // Frame 37 lies in the middle of the cross-fade, 60 inside the brightened clip.
  CGraphicBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffersSize(c.width, c.height, __FILE__, __LINE__));
  const RECT rect{0, 0, c.width, c.height};
  for (int n : {37, 60}) {
    const std::vector<uint8_t> decoded = sequence ? std::vector<uint8_t>{} : DecodeFrame(written, n, out_);
    std::vector<uint8_t> got = decoded;
    if (sequence) {
      char name[64];
      std::snprintf(name, sizeof name, "still_%05d.bmp", n + 1);
      got = DecodeFrame(out_ / name, 0, out_);
    }
    ASSERT_EQ(got.size(), static_cast<size_t>(3 * c.width * c.height)) << n;
    EnterFrameCacheBypass(true);
    BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie_, n * 1920, nullptr, &rect, {c.width, c.height},
                                                             4.0 / 3.0, &buffers, 52);
    EnterFrameCacheBypass(false);
    ASSERT_NE(frame, nullptr);
    const BYTE* pixels = GetLpbiPixels(frame);
    const size_t stride = LpbiStride(c.width, 24);
    std::vector<uint8_t> want(got.size());
    for (LONG y = 0; y < c.height; ++y)
      for (LONG x = 0; x < c.width; ++x)
        for (int k = 0; k < 3; ++k)
          want[3 * (y * c.width + x) + k] = pixels[stride * (c.height - 1 - y) + 3 * x + (2 - k)];
    const double psnr = Psnr(got, want);
    if (std::isinf(c.psnrFloor))
      EXPECT_TRUE(std::isinf(psnr)) << c.name << " frame " << n << ": " << psnr << " dB";
    else
      EXPECT_GE(psnr, c.psnrFloor) << c.name << " frame " << n;
  }
}

// The Windows Media command's quick export dialog driven as a user does: a
// smaller picture, another frame rate, a typed bit rate and the file; the
// written file has what was chosen.
class QuickExportDialogMovieTest : public exporttest::TwoClipMovieTest {};

TEST_F(QuickExportDialogMovieTest, TheSizeRateAndBitRateChosenInTheDialogAreWhatTheFileHas) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  movie_->pi_Res[0] = kW;
  movie_->pi_Res[1] = kH;
  const fs::path target = out_ / "chosen.wmv";
  ExportParams p;
  InitExportParams(&p);
  std::vector<std::string> sizes;
  int64_t estimate = 0;
  char title[64] = {};
  exporttest::QuickExportAnswer answer(target.string(), [&](CExportQuickConfDlg& dialog, HWND d) {
    GetWindowText(d, title, sizeof title);
    auto choose = [d](int id, const char* text) {
      HWND combo = GetDlgItem(d, id);
      const LRESULT index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
      ASSERT_GE(index, 0) << text;
      SendMessage(combo, CB_SETCURSEL, index, 0);
      SendMessage(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    };
    choose(CExportQuickConfDlg::kResolution, "320x240");
    choose(CExportQuickConfDlg::kFrameRate, "15.00");
    HWND edit = GetDlgItem(d, CExportQuickConfDlg::kBitrateEdit);
    ASSERT_TRUE(edit);
    SetWindowText(edit, "1200");
    SendMessage(d, WM_COMMAND, MAKEWPARAM(CExportQuickConfDlg::kBitrateEdit, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(edit));
    estimate = dialog.GetEstimatedSize();
  });
  ASSERT_EQ(RunExportCommand(movie_, 42, &p), S_OK);
  EXPECT_EQ(1, answer.Opened());
  EXPECT_STREQ("Windows Media-Export", title);
  ASSERT_TRUE(fs::exists(target));
  std::map<std::string, std::string> probe = Probe(target, out_);
  ASSERT_FALSE(probe.empty());
  std::string v;
  for (int i = 0; i < 4 && v.empty(); ++i)
    if (probe["stream." + std::to_string(i) + ".codec_type"] == "video") v = "stream." + std::to_string(i) + ".";
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(probe[v + "codec_name"], "wmv2");
  EXPECT_EQ(probe[v + "width"], "320");
  EXPECT_EQ(probe[v + "height"], "240");
  EXPECT_EQ(probe[v + "r_frame_rate"], "15/1");
  EXPECT_EQ(probe[v + "nb_read_frames"], "45");
  // Three seconds at 1200 kbit/s and the overhead the dialog counts for
  // Windows Media.
  EXPECT_EQ(static_cast<int64_t>(3.0 * 1.18 * 1200000 * 0.125), estimate);
  // The file is within the estimate (the encoder keeps below its rate for such pictures).
  EXPECT_LT(static_cast<int64_t>(fs::file_size(target)), estimate);
}

// The DV-AVI command with the norm and the picture shape chosen as a user
// does: NTSC in the DV module's own settings dialog (the quick export
// dialog's settings button), 16:9 in the quick export dialog's aspect ratio.
class DvCommandMovieTest : public exporttest::TwoClipMovieTest {
 protected:
  void TearDown() override {
    SetDvExportDialogOpenedHook(nullptr);
    exporttest::TwoClipMovieTest::TearDown();
  }
  static void Click(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  }
};

TEST_F(DvCommandMovieTest, NtscAndWidePicturesChosenInTheDialogsAreWhatTheDvFileHas) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  movie_->pi_Res[0] = kW;
  movie_->pi_Res[1] = kH;
  constexpr int kNtscButton = 235;
  const struct {
    const char* name;
    bool ntsc;
    bool wide;
    const char* size;
    const char* rate;
    const char* frames;
    double aspect;
  } cases[] = {
      {"ntsc.avi", true, false, "720x480", "30000/1001", "90", 4.0 / 3.0},
      {"wide.avi", false, true, "720x576", "25/1", "75", 16.0 / 9.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = out_ / c.name;
    int settingsShown = 0;
    SetDvExportDialogOpenedHook([&](DVExDlg& dialog) {
      ++settingsShown;
      Click(dialog.GetSafeHwnd(), kNtscButton);
      Click(dialog.GetSafeHwnd(), IDOK);
    });
    exporttest::QuickExportAnswer answer(target.string(), [&](CExportQuickConfDlg&, HWND d) {
      if (c.ntsc) SendMessage(d, WM_COMMAND, MAKEWPARAM(CExportQuickConfDlg::kAdvanced, BN_CLICKED), 0);
      if (c.wide) {
        HWND combo = GetDlgItem(d, CExportQuickConfDlg::kAspectRatio);
        const LRESULT index =
            SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("16:9"));
        ASSERT_GE(index, 0);
        SendMessage(combo, CB_SETCURSEL, index, 0);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(CExportQuickConfDlg::kAspectRatio, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo));
      }
    });
    ExportParams p;
    InitExportParams(&p);
    ASSERT_EQ(RunExportCommand(movie_, 39, &p), S_OK);
    SetDvExportDialogOpenedHook(nullptr);
    EXPECT_EQ(answer.Opened(), 1);
    EXPECT_EQ(settingsShown, c.ntsc ? 1 : 0);
    ASSERT_TRUE(fs::exists(target));
    std::map<std::string, std::string> probe = Probe(target, out_);
    std::string v, a;
    for (int i = 0; i < 4; ++i) {
      const std::string s = "stream." + std::to_string(i) + ".";
      if (probe[s + "codec_type"] == "video" && v.empty()) v = s;
      if (probe[s + "codec_type"] == "audio" && a.empty()) a = s;
    }
    ASSERT_FALSE(v.empty());
    ASSERT_FALSE(a.empty());
    EXPECT_NE(("," + probe["format.format_name"] + ",").find(",avi,"), std::string::npos);
    EXPECT_EQ(probe[v + "codec_name"], "dvvideo");
    EXPECT_EQ(probe[v + "width"] + "x" + probe[v + "height"], c.size);
    EXPECT_EQ(probe[v + "r_frame_rate"], c.rate);
    EXPECT_EQ(probe[v + "nb_read_frames"], c.frames);
    const std::string dar = probe[v + "display_aspect_ratio"];
    const size_t colon = dar.find(':');
    ASSERT_NE(colon, std::string::npos) << dar;
    EXPECT_NEAR(std::atof(dar.c_str()) / std::atof(dar.c_str() + colon + 1), c.aspect, 0.02) << dar;
    EXPECT_EQ(probe[a + "codec_name"], "pcm_s16le");
    EXPECT_EQ(probe[a + "sample_rate"], "48000");
    EXPECT_NEAR(std::atof(probe[v + "duration"].c_str()), 3.0, 1.0 / 25 + 1e-6);
    // A frame inside the brightened clip against the engine's render of it.
    const LONG w = std::atoi(c.size), h = std::atoi(std::strchr(c.size, 'x') + 1);
    const int n = c.ntsc ? 75 : 62;
    const std::vector<uint8_t> got = DecodeFrame(target, n, out_);
    ASSERT_EQ(got.size(), static_cast<size_t>(3 * w * h));
    CGraphicBuffers buffers;
    ASSERT_TRUE(buffers.CheckBuffersSize(w, h, __FILE__, __LINE__));
    const RECT rect{0, 0, w, h};
    const int32_t position = static_cast<int32_t>(n * (c.ntsc ? 1601.6 : 1920.0));
    EnterFrameCacheBypass(true);
    BITMAPINFOHEADER* frame =
        DrawRealTimeBMPandAVIToBuffers(movie_, position, nullptr, &rect, {w, h}, c.aspect, &buffers, 52);
    EnterFrameCacheBypass(false);
    ASSERT_NE(frame, nullptr);
    const BYTE* pixels = GetLpbiPixels(frame);
    const size_t stride = LpbiStride(w, 24);
    std::vector<uint8_t> want(got.size());
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) want[3 * (y * w + x) + k] = pixels[stride * (h - 1 - y) + 3 * x + (2 - k)];
    // About 3 dB below what the DV encoder gives (NTSC 38.9 dB, 16:9 37.4 dB).
    EXPECT_GE(Psnr(got, want), 34.0);
  }
}

// "Send movie as email..." as the movie's File menu runs it: the bandwidth
// (and only the sound) chosen in the e-mail format dialog, the file named in
// the save dialog, the written file handed to the mail client (a stand-in
// for xdg-email on the PATH that writes down its arguments).
class MailCommandMovieTest : public exporttest::TwoClipMovieTest {
 protected:
  void SetUp() override {
    exporttest::TwoClipMovieTest::SetUp();
    bin_ = out_ / "bin";
    fs::create_directories(bin_);
    record_ = out_ / "mail.txt";
    std::ofstream(bin_ / "xdg-email") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record_.string() << "'\n";
    fs::permissions(bin_ / "xdg-email", fs::perms::owner_all);
    savedPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin_.string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    SetEmailFormatDialogOpenedHook(nullptr);
    JxClearFileDialogLog();
    exporttest::TwoClipMovieTest::TearDown();
  }
  static void Click(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  fs::path bin_, record_;
  std::string savedPath_;
};

TEST_F(MailCommandMovieTest, TheMovieOrItsSoundGoesToTheMailClientAsAWindowsMediaFile) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  movie_->pi_Res[0] = kW;
  movie_->pi_Res[1] = kH;
  const struct {
    const char* name;
    std::vector<int> clicks;
    const char* file;  // as named in the save dialog
    const char* sent;  // as written, with the format's extension
    bool pictures;
    // What the receiver's line gets: picture size and rate, sound rate.
    const char* width;
    const char* height;
    const char* rate;
    const char* soundRate;
  } cases[] = {
      {"dual ISDN", {CSongToEmail::kDualIsdn}, "holiday", "holiday.wmv", true, "320", "240", "15/1", "22050"},
      {"28.8k modem", {CSongToEmail::kModem28}, "small", "small.wmv", true, "160", "120", "15/1", "22050"},
      {"56k, only the sound", {CSongToEmail::kOnlyAudio}, "holiday-sound.wmv", "holiday-sound.wma", false, "", "", "",
       "22050"},
      {"dual ISDN, only the sound", {CSongToEmail::kDualIsdn, CSongToEmail::kOnlyAudio}, "sound", "sound.wma", false,
       "", "", "", "44100"},
  };
  ASSERT_TRUE(CanRunExportCommand(kSendMovieByMailCommand, movie_));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(record_);
    SetEmailFormatDialogOpenedHook([&](CSongToEmail& dialog) {
      for (int id : c.clicks) Click(dialog.GetSafeHwnd(), id);
      Click(dialog.GetSafeHwnd(), IDOK);
    });
    JxClearFileDialogLog();
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(out_ / c.file).string()}, 0}});
    ASSERT_EQ(OnExportCommand(movie_, kSendMovieByMailCommand, 0), S_OK);
    ASSERT_EQ(JxFileDialogLog().size(), 1u);
    EXPECT_TRUE(JxFileDialogLog()[0].save);
    const fs::path sent = out_ / c.sent;
    ASSERT_TRUE(fs::exists(sent));
    EXPECT_EQ(jxtest::ReadFileText(record_), "--attach\n" + sent.string() + "\n");
    std::map<std::string, std::string> probe = Probe(sent, out_);
    EXPECT_NE(("," + probe["format.format_name"] + ",").find(",asf,"), std::string::npos);
    std::string kinds;
    for (int i = 0; i < 4; ++i) {
      const std::string k = "stream." + std::to_string(i) + ".";
      if (!probe[k + "codec_type"].empty()) kinds += probe[k + "codec_name"] + ",";
    }
    EXPECT_EQ(kinds, c.pictures ? "wmv2,wmav2," : "wmav2,");
    for (int i = 0; i < 2; ++i) {
      const std::string k = "stream." + std::to_string(i) + ".";
      if (probe[k + "codec_type"] == "video") {
        EXPECT_EQ(probe[k + "width"], c.width);
        EXPECT_EQ(probe[k + "height"], c.height);
        EXPECT_EQ(probe[k + "r_frame_rate"], c.rate);
      } else if (probe[k + "codec_type"] == "audio") {
        EXPECT_EQ(probe[k + "sample_rate"], c.soundRate);
      }
    }
    // The slower line gets the smaller file.
    if (std::string(c.name) == "28.8k modem")
      EXPECT_LT(fs::file_size(sent), fs::file_size(out_ / "holiday.wmv"));
  }
  // No format chosen: nothing is exported or sent.
  SetEmailFormatDialogOpenedHook([](CSongToEmail& dialog) { Click(dialog.GetSafeHwnd(), IDCANCEL); });
  fs::remove(record_);
  JxClearFileDialogLog();
  EXPECT_EQ(OnExportCommand(movie_, kSendMovieByMailCommand, 0), S_FALSE);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_FALSE(fs::exists(record_));
}

INSTANTIATE_TEST_SUITE_P(Commands, ExportCommandMovieTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
