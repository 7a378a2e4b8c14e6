/*
 * Exercises the import side from file to samples: small files go to a scratch folder, the
 * controller names the module that takes each, and the readers it makes are opened and read. The
 * fixture gives each controller test a fresh controller, which the dialog filter strings also
 * depend on. The remaining tests call the recognisers, the recent folder list, the audio format
 * mask and the import record directly. The folder list and the mask are global, so the tests that
 * change them also reset them.
 */
#include "model/media/ImportFileInfo.h"
#include "formats/import/FormatMasks.h"
#include "formats/import/ImportController.h"
#include "formats/import/ImportFilters.h"
#include "formats/import/Recognisers.h"
#include "formats/audio/AudioReaders.h"
#include "formats/audio/CDAudio.h"
#include "formats/support/FfmpegTool.h"
#include "formats/support/ReaderFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

class ImportControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { controller = CreateImportController(); }
  // This also runs after a test that has destroyed the controller itself, so a second destroy in a
  // row has to be harmless.
  void TearDown() override { DestroyImportController(); }
  iFileImportController* controller = nullptr;
};

TEST_F(ImportControllerTest, FindsTheModuleForEachKindOfFile) {
  const auto dir = jxtest::ScratchDir();
  readerfix::WriteWav((dir / "a.wav").string(), readerfix::WavRecipe{});
  jxtest::WriteFileBytes(dir / "a.aif", readerfix::MakeAiff(readerfix::AiffRecipe{}));
  ASSERT_TRUE(readerfix::WriteOggVorbis((dir / "a.ogg").string(), 1, 22050, 3000));
  ASSERT_TRUE(readerfix::WriteMp3((dir / "a.mp3").string(), 1, 22050, 3000));
  // A bare MIDI header chunk: length 6, format 0, one track, 96 ticks per quarter note. No track
  // chunk follows, since the head is enough for the file to be recognised.
  jxtest::WriteFileBytes(dir / "a.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
  ASSERT_TRUE(JxWriteCDTrackFile((dir / "Track01.cda").string(), JxCDTrackFile{1, 1, 7, 150, 300}));
  ASSERT_TRUE(readerfix::WriteVideo((dir / "a.avi").string(), readerfix::VideoRecipe{}));
  // The content is plain text, so this one can only be recognised by its extension.
  jxtest::WriteFileText(dir / "a.vfx", "plug-in");
  // This file and the next part two kinds of failure: a module claims ".wav" but turns the content
  // down, which gives JX_FIND_REFUSED, while no module claims ".xyz", which gives JX_FIND_NONE.
  jxtest::WriteFileText(dir / "bad.wav", "this is no wave file at all");
  jxtest::WriteFileText(dir / "a.xyz", "nothing known");
  // Still pictures by their heads; a PNG under another name is found by its
  // head, a text named ".jpg" is refused.
  jxtest::WriteFileBytes(dir / "a.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0});
  // The eight signature bytes, then the start of the IHDR chunk with its length of 13. The same
  // bytes are copied to png.dat below, where the name gives no help.
  jxtest::WriteFileBytes(dir / "a.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  jxtest::WriteFileBytes(dir / "b.bmp", {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0});
  std::filesystem::copy_file(dir / "a.png", dir / "png.dat");
  jxtest::WriteFileText(dir / "text.jpg", "no picture");
  const struct {
    const char* name;
    LONG type;
  } cases[] = {{"a.wav", JX_TYPE_WAVE},         {"a.aif", JX_TYPE_AIFF},   {"a.ogg", JX_TYPE_OGG_VORBIS},
               {"a.mp3", JX_TYPE_DECODED_AUDIO}, {"a.mid", JX_TYPE_MIDI},   {"Track01.cda", JX_TYPE_CD_TRACK},
               {"a.avi", JX_TYPE_VIDEO},         {"a.vfx", JX_TYPE_VFX},    {"bad.wav", JX_FIND_REFUSED},
               {"a.xyz", JX_FIND_NONE},          {"none.wav", JX_FIND_CANNOT_OPEN},
               {"a.jpg", JX_TYPE_PICTURE},       {"a.png", JX_TYPE_PICTURE}, {"b.bmp", JX_TYPE_PICTURE},
               {"png.dat", JX_TYPE_PICTURE},     {"text.jpg", JX_FIND_REFUSED}};
  for (const auto& c : cases) {
    GUID id = GUID_NULL;
    // The id receives the accepting module. It serves below both to look up that module's flags
    // and as the place from which a continued search goes on.
    EXPECT_EQ(controller->FindModuleForFile((dir / c.name).string().c_str(), &id, 0), c.type) << c.name;
    // Positive answers are type codes. For the JX_FIND_ results there is no module to ask about,
    // so the lookups are left out.
    if (c.type > 0) {
      DWORD first = 0, flags = 0;
      ASSERT_EQ(controller->GetModuleFlags(&id, &first, &flags), S_OK) << c.name;
      // The first value GetModuleFlags returns is the module's type code, which must agree with
      // the answer of the search.
      EXPECT_EQ(static_cast<LONG>(first), c.type);
      // Continuing after the accepting module finds no other for these files.
      EXPECT_LE(controller->FindModuleForFile((dir / c.name).string().c_str(), &id, JX_FIND_CONTINUE), 0) << c.name;
    }
  }
  // A WAV file named ".mp3" is still found by its content.
  std::filesystem::copy_file(dir / "a.wav", dir / "wav.mp3");
  // The id is optional: a caller that needs only the type passes null.
  EXPECT_EQ(controller->FindModuleForFile((dir / "wav.mp3").string().c_str(), nullptr, 0), JX_TYPE_WAVE);
  EXPECT_NE(controller->GetFileTypeFlags((dir / "a.ogg").string().c_str()) & JX_MODULE_AUDIO, 0u);

  IJXVovorAudioReader* reader = nullptr;
  // Type 0 leaves the choice of module to the controller, whereas a type code, as for the AVI
  // below, asks for a module of that kind.
  ASSERT_EQ(controller->CreateReaderForFile((dir / "a.aif").string().c_str(), 0, IID_IJXVovorAudioReader,
                                            reinterpret_cast<void**>(&reader)),
            S_OK);
  EXPECT_EQ(reader->Open((dir / "a.aif").string().c_str(), 0, 0, nullptr), S_OK);
  reader->Release();
  IJXVideoStream* stream = nullptr;
  ASSERT_EQ(controller->CreateReaderForFile((dir / "a.avi").string().c_str(), JX_TYPE_VIDEO, IID_IJXVideoStream,
                                            reinterpret_cast<void**>(&stream)),
            S_OK);
  stream->Release();
  // The MIDI file is recognised, but no reader can be made for it. That gives E_NOTIMPL, distinct
  // from the invalid format code for a file no module takes.
  EXPECT_EQ(controller->CreateReaderForFile((dir / "a.mid").string().c_str(), 0, IID_IUnknown,
                                            reinterpret_cast<void**>(&stream)),
            E_NOTIMPL);
}

// What FFmpeg reads is taken: by the modules' extensions, and by probing the
// content where the name tells nothing.
TEST_F(ImportControllerTest, TakesTheFilesFfmpegReads) {
  // One second at 25 frames per second, and below one second at 48000 Hz, so each video must
  // report 25 frames and each sound 48000 samples. For Opus this holds only if the padding its
  // encoder adds is not counted.
  const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1"};
  const std::vector<std::string> sound = {"-f", "lavfi", "-i", "sine=f=440:d=1:r=48000"};
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    LONG type;
  } cases[] = {
      {"a.webm", with(picture, {"-c:v", "libvpx", "-b:v", "200k"}), JX_TYPE_VIDEO},
      {"a.ogv", with(picture, {"-c:v", "libtheora"}), JX_TYPE_VIDEO},
      {"a.mpv", with(picture, {"-c:v", "mpeg2video", "-f", "mpeg2video"}), JX_TYPE_VIDEO},
      {"a.flac", with(sound, {"-c:a", "flac"}), JX_TYPE_DECODED_AUDIO},
      {"a.opus", with(sound, {"-c:a", "libopus"}), JX_TYPE_DECODED_AUDIO},
      // Opus where the Ogg Vorbis module claims the name and refuses it.
      {"opus.ogg", with(sound, {"-c:a", "libopus", "-f", "ogg"}), JX_TYPE_DECODED_AUDIO},
      // Names no module lists.
      {"video.dat", with(picture, {"-c:v", "mpeg4", "-f", "matroska"}), JX_TYPE_VIDEO},
      {"sound.dat", with(sound, {"-c:a", "flac", "-f", "flac"}), JX_TYPE_DECODED_AUDIO},
  };
  for (const auto& c : cases) {
    const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
    ASSERT_FALSE(path.empty()) << c.name;
    GUID id = GUID_NULL;
    EXPECT_EQ(controller->FindModuleForFile(path.c_str(), &id, 0), c.type) << c.name;
    // The module that took it reads it.
    if (c.type == JX_TYPE_VIDEO) {
      IJXVideoStream* stream = nullptr;
      ASSERT_EQ(controller->CreateReaderForFile(path.c_str(), 0, IID_IJXVideoStream, reinterpret_cast<void**>(&stream)),
                S_OK)
          << c.name;
      // Making a reader does not open the file, so Open comes before any question about length.
      EXPECT_EQ(stream->Open(path.c_str(), nullptr, 0), S_OK) << c.name;
      LONGLONG frames = 0;
      EXPECT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames), S_OK);
      EXPECT_EQ(frames, 25) << c.name;
      stream->Release();
    } else {
      IJXVovorAudioReader* reader = nullptr;
      ASSERT_EQ(controller->CreateReaderForFile(path.c_str(), 0, IID_IJXVovorAudioReader,
                                                reinterpret_cast<void**>(&reader)),
                S_OK)
          << c.name;
      ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK) << c.name;
      JXAudioInfo info{};
      info.cbSize = JX_AUDIOINFO_SIZE;
      ASSERT_EQ(reader->GetAudioInfo(&info), S_OK);
      const LONGLONG length = info.llLength;  // the record is packed: no reference to its members
      EXPECT_EQ(length, 48000) << c.name;
      reader->Release();
    }
  }
  // The dialogs offer the new names.
  std::string filter;
  // The filter strings are built from the modules' extension lists, so a format that is found but
  // missing from its module's list would fail here.
  ASSERT_TRUE(BuildImportFilterString(filter, JX_IDS_VIDEO_FILTER));
  for (const char* ext : {"*.webm", "*.ogv", "*.mpv"}) EXPECT_NE(filter.find(ext), std::string::npos) << ext;
  ASSERT_TRUE(BuildImportFilterString(filter, JX_IDS_AUDIO_FILTER));
  for (const char* ext : {"*.flac", "*.opus"}) EXPECT_NE(filter.find(ext), std::string::npos) << ext;
}

// A WAV whose RIFF size counts the form's 8 header bytes as well (it runs 8
// bytes past the file) is found and read to the end of its data chunk.
TEST_F(ImportControllerTest, ReadsAWaveWhoseFormRunsPastTheFile) {
  const auto dir = jxtest::ScratchDir();
  readerfix::WavRecipe recipe;
  recipe.frames = 1234;
  std::vector<uint8_t> bytes = readerfix::MakeWav(recipe);
  const uint32_t stated = static_cast<uint32_t>(bytes.size());  // 8 more than the form holds
  // RIFF keeps this size in bytes 4 to 7, lowest byte first: a file of 0x1234 bytes gets 34 12 00
  // 00. The proper value would be 0x122C, the file size less 8.
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(stated >> (8 * i));
  const std::string path = (dir / "long.wav").string();
  jxtest::WriteFileBytes(path, bytes);

  GUID id = GUID_NULL;
  ASSERT_EQ(controller->FindModuleForFile(path.c_str(), &id, 0), JX_TYPE_WAVE);
  IJXVovorAudioReader* reader = nullptr;
  ASSERT_EQ(controller->CreateReaderForFile(path.c_str(), 0, IID_IJXVovorAudioReader, reinterpret_cast<void**>(&reader)),
            S_OK);
  ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK);
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  ASSERT_EQ(reader->GetAudioInfo(&info), S_OK);
  const LONGLONG length = info.llLength;
  EXPECT_EQ(length, 1234);
  const std::vector<uint8_t> pcm = readerfix::MakePcm(recipe);
  // The buffer is 64 bytes longer than the sound, so the read runs past the end of the data chunk.
  // The 0x55 filling keeps bytes that were never written from passing as samples.
  std::vector<uint8_t> got(pcm.size() + 64, 0x55);
  DWORD read = 0;
  reader->GetAudioBuffer(0, got.data(), static_cast<DWORD>(got.size()), &read);
  // The count may go beyond the sound, as the request did. Only the part the recipe produced is
  // compared.
  ASSERT_GE(read, pcm.size());
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), got.begin()));
  reader->Release();
  // The wave reader itself takes it, not only the decoder behind it.
  reader = JxCreateWaveReader();
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK);
  // The buffer still holds the right samples from the first reader. Without refilling it, a second
  // reader that wrote nothing would pass the comparison.
  std::fill(got.begin(), got.end(), 0x55);
  read = 0;
  // This request ends exactly with the data, so a full S_OK and an exact count are required,
  // unlike the longer read above.
  EXPECT_EQ(reader->GetAudioBuffer(0, got.data(), static_cast<DWORD>(pcm.size()), &read), S_OK);
  EXPECT_EQ(read, pcm.size());
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), got.begin()));
  reader->Release();
}

// A reader is made only by a module that accepts the file.
TEST_F(ImportControllerTest, NoReaderFromAModuleThatDoesNotTakeTheFile) {
  const auto dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "a.xyz", "nothing known");
  readerfix::WriteWav((dir / "a.wav").string(), readerfix::WavRecipe{});
  for (const char* name : {"a.xyz", "a.wav"}) {
    // The pointer starts as a non-null dummy that is never followed, so the null check below
    // proves that a failed call clears the caller's pointer.
    IJXVideoStream* stream = reinterpret_cast<IJXVideoStream*>(1);
    EXPECT_EQ(controller->CreateReaderForFile((dir / name).string().c_str(), JX_TYPE_VIDEO, IID_IJXVideoStream,
                                              reinterpret_cast<void**>(&stream)),
              VFW_E_INVALID_FILE_FORMAT)
        << name;
    EXPECT_EQ(stream, nullptr);
  }
  IUnknown* unknown = nullptr;
  EXPECT_EQ(controller->CreateReaderForFile((dir / "a.xyz").string().c_str(), 0, IID_IUnknown,
                                            reinterpret_cast<void**>(&unknown)),
            VFW_E_INVALID_FILE_FORMAT);
  // A missing file is told apart from one that no module accepts, even when a type is given.
  EXPECT_EQ(controller->CreateReaderForFile((dir / "none.avi").string().c_str(), JX_TYPE_VIDEO, IID_IUnknown,
                                            reinterpret_cast<void**>(&unknown)),
            JX_E_FILE_NOT_FOUND);
  // The file is a good wave here, so the error comes from the type code alone, which belongs to no
  // module.
  EXPECT_EQ(controller->CreateReaderForFile((dir / "a.wav").string().c_str(), 999, IID_IUnknown,
                                            reinterpret_cast<void**>(&unknown)),
            E_INVALIDARG);
}

TEST_F(ImportControllerTest, ModulesByIndexAndFlagsById) {
  LONG count = 0;
  ASSERT_EQ(controller->GetModuleCount(&count), S_OK);
  ASSERT_GT(count, 8);
  bool sawAvi = false;
  for (LONG i = 0; i < count; ++i) {
    IJXVideoImportPlugIn* module = nullptr;
    ASSERT_EQ(controller->GetModuleByIndex(i, &module, 0), S_OK);
    JXPlugInInfo info{};
    ASSERT_EQ(module->GetPlugInInfo(&info), S_OK);
    // GetModuleByIndex hands out a reference, which has to be given back on each turn of the loop.
    module->Release();
    EXPECT_NE(info.szExtensions[0], 0);
    if (info.clsid == JX_MODULE_ID_AVI) {
      sawAvi = true;
      // A module lists its extensions without dots, separated by bars. The dialog filters turn
      // "avi|mpg" into "*.avi;*.mpg".
      EXPECT_NE(std::string(info.szExtensions).find("avi|mpg"), std::string::npos);
    }
    // Modules of these three types must carry the hidden flag.
    if (info.lTypeCode == JX_TYPE_M3D || info.lTypeCode == JX_TYPE_T3D || info.lTypeCode == JX_TYPE_VFX) {
      EXPECT_TRUE(info.dwFlags & JX_MODULE_HIDDEN);
    }
  }
  EXPECT_TRUE(sawAvi);
  IJXVideoImportPlugIn* none = nullptr;
  // Valid indexes run from 0 to count - 1, so count itself is the first one refused.
  EXPECT_EQ(controller->GetModuleByIndex(count, &none, 0), E_INVALIDARG);

  DWORD words[4];
  // The calls by id take the GUID as four 32-bit words. Copying its 16 bytes avoids reading the
  // GUID through a pointer of another type.
  std::memcpy(words, &JX_MODULE_ID_AVI, 16);
  DWORD flags = 0;
  ASSERT_EQ(controller->GetModuleFlagsById(words, &flags, nullptr), S_OK);
  EXPECT_EQ(flags & JX_MODULE_ALT_IMPORT, 0u);
  // The flags just read are passed back with the new bit added, so the other bits are written as
  // they were.
  ASSERT_EQ(controller->SetModuleFlagsById(words, flags | JX_MODULE_ALT_IMPORT), S_OK);
  ASSERT_EQ(controller->GetModuleFlagsById(words, &flags, nullptr), S_OK);
  EXPECT_NE(flags & JX_MODULE_ALT_IMPORT, 0u);
  // Flipping one bit gives an id that no module has, which must be refused rather than matched to
  // a near one.
  words[0] ^= 1;
  EXPECT_EQ(controller->GetModuleFlagsById(words, &flags, nullptr), E_INVALIDARG);
  GUID unknown = GUID_NULL;
  EXPECT_TRUE(FAILED(controller->GetModuleFlags(&unknown, nullptr, &flags)));
}

TEST_F(ImportControllerTest, DialogFiltersListTheModulesExtensions) {
  std::string filter;
  ASSERT_TRUE(BuildImportFilterString(filter, JX_IDS_VIDEO_FILTER));
  // A percent sign left in the result would mean that a placeholder of the filter text was not
  // filled in.
  EXPECT_EQ(filter.find('%'), std::string::npos);
  EXPECT_NE(filter.find("*.avi;*.mpg"), std::string::npos);
  EXPECT_EQ(filter.find("*.wav"), std::string::npos);
  ASSERT_TRUE(BuildImportFilterString(filter, JX_IDS_AUDIO_FILTER));
  EXPECT_NE(filter.find("*.wav;*.aif"), std::string::npos);
  EXPECT_EQ(filter.find("*.avi"), std::string::npos);
  // The fixture's pointer is stale from here on. What follows goes through the global controller,
  // and the filter builder must report failure when there is none.
  DestroyImportController();
  EXPECT_FALSE(BuildImportFilterString(filter, JX_IDS_AUDIO_FILTER));
  EXPECT_EQ(JxGetImportController(), nullptr);
}

TEST(Recognisers, HeadsAndExtensions) {
  const struct {
    std::vector<BYTE> head;
    // A MIDI file may also come wrapped in RIFF, so the form name at byte 8 decides: RMID counts
    // and WAVE does not. The three-byte head checks that the given length is respected.
    bool midi;
  } heads[] = {{{'M', 'T', 'h', 'd'}, true},
               {{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'R', 'M', 'I', 'D'}, true},
               {{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
               {{'M', 'T', 'h'}, false}};
  for (const auto& h : heads) EXPECT_EQ(IsMidiFileHeader(h.head.data(), h.head.size()), h.midi);
  EXPECT_TRUE(IsVisFile("/x/y.VIS"));
  // Only the extension of the last path part counts, and its case does not matter. A folder named
  // "x.vis" must not make the file "y" match.
  EXPECT_FALSE(IsVisFile("/x.vis/y"));
  EXPECT_TRUE(IsVideoPluginFile("a.vfx"));
  const auto dir = jxtest::ScratchDir();
  readerfix::VideoRecipe wm;
  wm.container = "asf";
  wm.codec = "wmv2";
  wm.audioCodec = "wmav2";
  ASSERT_TRUE(readerfix::WriteVideo((dir / "a.wmv").string(), wm));
  EXPECT_TRUE(IsWindowsMediaFile((dir / "a.wmv").string().c_str()));
  EXPECT_TRUE(HasAudioTrack((dir / "a.wmv").string().c_str()));
  // The same bytes under ".avi" are refused, and so is a wave named ".wmv" below: both the name
  // and the content have to fit.
  std::filesystem::copy_file(dir / "a.wmv", dir / "a.avi");
  EXPECT_FALSE(IsWindowsMediaFile((dir / "a.avi").string().c_str()));
  readerfix::WriteWav((dir / "a.wav").string(), readerfix::WavRecipe{});
  std::filesystem::copy_file(dir / "a.wav", dir / "w.wmv");
  EXPECT_FALSE(IsWindowsMediaFile((dir / "w.wmv").string().c_str()));
  // The default recipe makes a video without sound, the counterpart to the clip above, which names
  // an audio codec.
  ASSERT_TRUE(readerfix::WriteVideo((dir / "silent.avi").string(), readerfix::VideoRecipe{}));
  EXPECT_FALSE(HasAudioTrack((dir / "silent.avi").string().c_str()));
  ASSERT_TRUE(readerfix::WriteMp3((dir / "a.mp3").string(), 2, 44100, 3000));
  EXPECT_TRUE(IsMp3File((dir / "a.mp3").string().c_str()));
  // Here too the extension is not enough: a wave renamed to ".mp3" fails on its content.
  std::filesystem::copy_file(dir / "a.wav", dir / "b.mp3");
  EXPECT_FALSE(IsMp3File((dir / "b.mp3").string().c_str()));
}

TEST(RecentFolderList, KeepsSixteenFoldersNewestFirst) {
  // The list is global and may hold entries from earlier use, so it is emptied before its exact
  // contents are compared.
  RecentFolders().clear();
  AddRecentFolder("/media/Video/a.avi");
  AddRecentFolder("db::Album 1");
  AddRecentFolder("/MEDIA/video/b.avi");  // the same folder, other case
  // Adding a known folder moves it to the front in its newest spelling instead of storing it
  // twice. A path loses its file name, while the "db::" entry is kept whole.
  EXPECT_EQ(RecentFolders(), (std::vector<std::string>{"/MEDIA/video", "db::Album 1"}));
  // Twenty different folders overflow the list. The oldest entries drop off the end and the last
  // one added, "/f19", stands in front.
  for (int i = 0; i < 20; ++i) AddRecentFolder(("/f" + std::to_string(i) + "/x").c_str());
  EXPECT_EQ(RecentFolders().size(), JX_RECENT_FOLDERS_MAX);
  EXPECT_EQ(RecentFolders().front(), "/f19");
  RecentFolders().clear();
}

}  // namespace

namespace {

TEST(AudioFormatTable, DefaultMaskAndSelectedFormats) {
  DWORD expected = 0;
  for (int n = 0; n < JX_AUDIO_FORMAT_COUNT; ++n)
    if (GetAudioFormatEntry(n).flags & JX_AUDIO_FORMAT_NO_OVERVIEW) expected |= 1u << n;
  EXPECT_EQ(GetDefaultNoSubsampleMask(), expected);
  // The mask in use is global and expected to start at the default, which holds only while every
  // test that changes it puts it back.
  EXPECT_EQ(GetNoSubsampleMask(), expected);
  EXPECT_EQ(MatchesSelectedFormatType(JX_TYPE_DECODED_AUDIO), 1);
  EXPECT_EQ(MatchesSelectedFormatType(JX_TYPE_WAVE), 0);
  // A type code that is not in the table matches nothing, whatever the mask.
  EXPECT_EQ(MatchesSelectedFormatType(12345), 0);
  // With only bit 0 set, entry 0 matches and decoded audio, selected by default, no longer does.
  SetNoSubsampleMask(1);  // only the first entry
  EXPECT_EQ(MatchesSelectedFormatType(GetAudioFormatEntry(0).typeCode), 1);
  EXPECT_EQ(MatchesSelectedFormatType(JX_TYPE_DECODED_AUDIO), 0);
  SetNoSubsampleMask(GetDefaultNoSubsampleMask());
  // Index 7 gives the very entry that index 0 gives; the addresses are compared, so an equal copy
  // would not pass.
  EXPECT_EQ(&GetAudioFormatEntry(7), &GetAudioFormatEntry(0));
}

// The file-type tests record their result in the model's import file
// information: the type code and the length the loader resets to 44100.
TEST(FileTypeResult, RecordsTheLastTest) {
  InitIFIFormat(JX_TYPE_M3D, 44100);
  // The result is read from the global record, where a later test of a file would replace it.
  // Length and sample rate both stand at 44100 after the call.
  EXPECT_EQ(IFIRecord.ifi_Type, JX_TYPE_M3D);
  EXPECT_EQ(IFIRecord.ifi_Length, 44100);
  EXPECT_EQ(IFIRecord.ifi_SampleRate, 44100);
}

}  // namespace
