// The video effect plug-in host with plug-ins of the tests' own (a wipe, a
// pass-through and one that calls every host function), copied into a
// plug-in folder: which files load, the render through the engine with the
// result taken from either source or the destination, the thumbnail, the
// host's memory, the 3D manager's stand-in, and what the host refuses.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "videofx/vfx/plugins/CallsFindings.h"
#include "app/frame/commands/FrameMessages.h"
#include "app/services/VfxHostServices.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Profile.h"
#include "core/memory/TypedMemory.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/records/ProjectStoreServices.h"
#include "project/load/ProjectFiles.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/ShellServices.h"
#include "core/memory/MinList.h"
#include "records/Ranges.h"
#include "videofx/transitions/TransitionCommands.h"
#include "model/records/RecordAttachments.h"
#include "platform/ui/HandedPointers.h"
#include "platform/win/Folders.h"
#include "video/pictures/PictureLoaders.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"
#include "video/geometry/Placement.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionMenus.h"
#include "videofx/vfx/VFX.h"
#include "videofx/vfx/Vfx3D.h"
#include "videofx/vfx/VfxMemory.h"
#include "videofx/vfx/ObjectPreview.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"

namespace {

namespace fs = std::filesystem;

constexpr LONG kW = 64, kH = 48;

class VfxHost : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host_ = GetVideoEffectHostServices();
    insert_ = GetInsertServices();
    effects_ = EffectResourceServiceSlot().Get();
    store_ = ProjectStoreServiceSlot().Get();
    InstallVfxHostServices();
    root_ = jxtest::HomeDir() / "vfx";
    plugins_ = root_ / "Plugins";
    fs::create_directories(plugins_);
    fs::create_directories(root_ / "elsewhere");
    SetTransitionFoldersForTest(plugins_.string() + "/", (root_ / "Series").string() + "/");
  }
  void TearDown() override {
    EngineTest::TearDown();  // movies and media first: their records go with them
    SetTransitionFoldersForTest("", "");
    SetVideoEffectHostServices(host_);
    SetInsertServices(insert_);
    EffectResourceServiceSlot().Update([this](EffectResourceServices& e) { e = effects_; });
    ProjectStoreServiceSlot().Update([this](ProjectStoreServices& s) { s = store_; });
    FreeTransitionLists();
  }

  // A copy of a test plug-in in a folder.
  std::string Plugin(const char* name, const fs::path& folder) {
    const fs::path to = folder / name;
    // A library in use is never written over.
    if (fs::exists(to)) return to.string();
    fs::copy_file(fs::path(JX_TEST_PLUGIN_DIR) / name, to, fs::copy_options::overwrite_existing);
    return to.string();
  }

  ProjektInfo* PluginMedia(const std::string& path, ProjektInfo* movie) {
    ProjektInfo* media = vfx::CreatePluginMediaProject(path.c_str(), movie);
    if (media) projekts_.push_back(media);
    return media;
  }

  // Two overlapping clips (red, then blue) and a plug-in transition object
  // over their overlap between them, as a transition is set.
  PlayListEntry* TransitionMovie(ProjektInfo* media, int32_t tracks = 1) {
    movie_ = NewMovie(tracks);
    AddVideo(Track(movie_, 0), 0, 30000, FlatMedia(0, 0, 240));
    PlayListEntry* fx = AddObject(Track(movie_, 0), 10000, 30000, NewSource(SF_VFX, 100000));
    AddVideo(Track(movie_, 0), 10000, 40000, FlatMedia(240, 0, 0));
    fx->ple_Flags2 |= PLE2_TRANSITION;
    fx->ple_SourceProjekt = media;
    fx->ple_Volume = kVolumeUnity;
    fx->ple_VideoMixFlags = VMF_STAMP;
    ResetPLESizePosition(fx);
    return fx;
  }

  static bool IsLoaded(const std::string& path) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module) dlclose(module);
    return module != nullptr;
  }

  VideoEffectHostServices host_;
  InsertServices insert_;
  EffectResourceServices effects_;
  ProjectStoreServices store_;
  fs::path root_, plugins_;
  ProjektInfo* movie_ = nullptr;
};

TEST_F(VfxHost, OnlyPlugInsOfTheProgramsOwnFoldersAreTriedOrLoaded) {
  const std::string own = Plugin("wipe.vfx", plugins_);
  const std::string foreign = Plugin("pass.vfx", root_ / "elsewhere");
  jxtest::WriteFileText(plugins_ / "broken.vfx", "no library");
  EXPECT_TRUE(vfx::IsVideoPluginFile(own.c_str()));
  EXPECT_FALSE(vfx::IsVideoPluginFile((plugins_ / "broken.vfx").string().c_str()));
  // A file elsewhere is never loaded to be told apart, nor as media.
  EXPECT_FALSE(vfx::IsVideoPluginFile(foreign.c_str()));
  EXPECT_FALSE(IsLoaded(foreign));
  // A name that leads out of the folder through ".." is the same refusal.
  const std::string climbing = (plugins_ / ".." / "elsewhere" / "pass.vfx").string();
  EXPECT_FALSE(vfx::IsVideoPluginFile(climbing.c_str()));
  EXPECT_FALSE(IsLoaded(foreign));
}

TEST_F(VfxHost, AMovieNamingAPlugInOutsideTheFoldersGetsNoMediaAndNothingIsLoaded) {
  ProjektInfo* movie = NewMovie(1);
  const std::string own = Plugin("wipe.vfx", plugins_);
  const std::string foreign = Plugin("pass.vfx", root_ / "elsewhere");
  // The road a movie's or a preset's file name takes into media.
  ProjektInfo* media = OpenMediaFileAsProjekt(own.c_str(), 0, movie, true, 0, MEDIA_OPEN_INSERTABLE_BY_TYPE, -1);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  EXPECT_NE(vfx::GetPluginMedia(media), nullptr);
  EXPECT_NE(vfx::GetPluginMedia(media)->entry, nullptr);
  EXPECT_EQ(media->pi_SampleInfos, 1);
  EXPECT_EQ(OpenMediaFileAsProjekt(foreign.c_str(), 0, movie, true, 0, MEDIA_OPEN_INSERTABLE_BY_TYPE, -1), nullptr);
  EXPECT_FALSE(IsLoaded(foreign));
}

TEST_F(VfxHost, AWipeRendersThroughTheEngineWhicheverPictureItLeavesItsResultIn) {
  struct Case {
    uint8_t mode;
    const char* where;
  };
  const Case cases[] = {{0, "destination"}, {1, "source 1"}, {2, "source 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
    ASSERT_NE(media, nullptr);
    PlayListEntry* fx = TransitionMovie(media);
    VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
    ASSERT_NE(record, nullptr);
    record->pluginFields[0] = c.mode;
    // Half-way: the left half already shows the second clip.
    BITMAPINFOHEADER* frame = Render(movie_, 20000, {kW, kH});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Pixel(frame, 5, 10), (std::vector<int>{240, 0, 0}));
    EXPECT_EQ(Pixel(frame, kW - 5, 10), (std::vector<int>{0, 0, 240}));
    EXPECT_EQ(fx->ple_Flags & PLE_MUTED, 0u);
    // A quarter in: a quarter of the width.
    frame = Render(movie_, 15000, {kW, kH});
    EXPECT_EQ(Pixel(frame, kW / 4 - 2, 10), (std::vector<int>{240, 0, 0}));
    EXPECT_EQ(Pixel(frame, kW / 4 + 2, 10), (std::vector<int>{0, 0, 240}));
  }
}

TEST_F(VfxHost, APlugInReachesEveryCallbackAndEveryMemoryOperation) {
  ProjektInfo* media = PluginMedia(Plugin("calls.vfx", plugins_), nullptr);
  ASSERT_NE(media, nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  vfx::EnsureObjectPluginRecord(fx);
  const int32_t before = Memory[MEMTYPE_VFX].load();
  LogCapture log;
  BITMAPINFOHEADER* frame = Render(movie_, 20000, {kW, kH});
  const std::string text = log.Text();
  ASSERT_NE(frame, nullptr);
  auto* record = static_cast<VfxParamRecord*>(fx->ple_pEffectData);
  ASSERT_NE(record, nullptr);
  uint32_t found = 0;
  std::memcpy(&found, record->pluginFields, sizeof found);
  EXPECT_EQ(found, kFoundAll) << std::hex << found;
  // StretchBits halved the first source (the red clip) into the result.
  EXPECT_EQ(Pixel(frame, 10, 10), (std::vector<int>{0, 0, 120}));
  for (const char* call : {"FXCallBack", "DistortPolygon", "MapPolygon", "AudioStretch", "AudioSum", "AudioLimit",
                           "DistortFixed", "FixedToFixed", "StretchBits", "disposeHandle", "updateAllWindows",
                           "getMainWnd", "ppixGetPixels", "ppixGetBounds", "ppixGetRowbytes"})
    EXPECT_NE(text.find(std::string("Aufruf von ") + call), std::string::npos) << call;
  // What the plug-in freed is counted free again (its disposed handles' blocks among it).
  EXPECT_EQ(Memory[MEMTYPE_VFX].load(), before);
}

TEST_F(VfxHost, TheThumbnailKeepsThePictureThePlugInLeftItsResultIn) {
  for (uint8_t mode : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
    ASSERT_NE(media, nullptr);
    PlayListEntry* fx = TransitionMovie(media);
    vfx::EnsureObjectPluginRecord(fx)->pluginFields[0] = mode;
    BITMAPINFOHEADER* thumbnail = vfx::GetPluginThumbnail(media, fx);
    ASSERT_NE(thumbnail, nullptr);
    // Part 50 of 100: the left half from Dummy_B, the right from Dummy_A.
    const std::string folder = JxProgramDir() + "/Bitmaps/";
    BITMAPINFOHEADER* a = LoadBmpFileToLpbi24((folder + "Dummy_A.bmp").c_str());
    BITMAPINFOHEADER* b = LoadBmpFileToLpbi24((folder + "Dummy_B.bmp").c_str());
    ASSERT_TRUE(a && b);
    const int w = thumbnail->biWidth;
    EXPECT_EQ(Pixel(thumbnail, 2, 7), Pixel(b, 2, 7));
    EXPECT_EQ(Pixel(thumbnail, w - 2, 7), Pixel(a, w - 2, 7));
    EXPECT_NE(Pixel(a, 2, 7), Pixel(b, 2, 7));
    FreePictureLpbi(a);
    FreePictureLpbi(b);
    // Made once.
    EXPECT_EQ(vfx::GetPluginThumbnail(media, fx), thumbnail);
  }
}

TEST_F(VfxHost, ASettingsCallGetsTheMediaFolderAndTheObjectsName) {
  ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  std::snprintf(fx->ple_Name, sizeof fx->ple_Name, "%s", "Wipe 1");
  VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
  vfx::ShowPluginProperties(fx);
  EXPECT_EQ(record->pluginFields[1], 6);
  EXPECT_EQ(record->pluginFields[2], 1);
  EXPECT_EQ(record->mediaFolder, nullptr);
  // The notice of a changed setting is taken only from within such a call.
  EXPECT_FALSE(JxIsHandedPointer(&fx->ple_pEffectData));
}

// "Properties..." opens the settings of the transition's plug-in, chosen as
// the current object or the transition that follows it.
PlayListEntry* g_current = nullptr;

TEST_F(VfxHost, ThePropertiesCommandOpensTheSettingsOfTheTransitionAtOrAfterTheCurrentObject) {
  ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  std::snprintf(fx->ple_Name, sizeof fx->ple_Name, "%s", "Wipe 1");
  const ShellServices before = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return g_current; }; });
  PlayListEntry* clip = ObjectOfNode(GetHead(&Track(movie_, 0)->si_PlayListEntryList));
  ASSERT_NE(clip, fx);
  for (PlayListEntry* current : {clip, fx}) {
    VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
    record->pluginFields[1] = 0;
    g_current = current;
    EXPECT_TRUE(RunTransitionCommand(kTransitionPluginPropertiesCommand, movie_));
    EXPECT_EQ(record->pluginFields[1], 6) << "the plug-in's settings call ran and read the object's name";
  }
  // The clip after the transition is followed by no transition.
  g_current = NextObject(fx);
  EXPECT_FALSE(RunTransitionCommand(kTransitionPluginPropertiesCommand, movie_));
  g_current = nullptr;
  ShellServiceSlot().Exchange(before);
}

// ------------------------------------------------------------- private data

// A private data block of `held` bytes stating `stated` in its first four.
void* Block(int32_t held, int32_t stated) {
  void* block = vfx::NewHostBlock(held);
  std::memcpy(block, &stated, std::min<size_t>(4, static_cast<size_t>(held)));
  return block;
}

TEST_F(VfxHost, ACopiedRecordCopiesNoMoreThanItsBlockReallyHolds) {
  const int32_t before = Memory[MEMTYPE_VFX].load();
  struct Case {
    int32_t held, stated, copied;
  };
  // A stored block claiming far more than it holds is copied by what it holds.
  const Case cases[] = {{296, 296, 296}, {296, 1 << 20, 296}, {296, 40, 40}, {296, 0, -1}, {2, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    VfxParamRecord* record = vfx::NewPluginRecord();
    record->privateData = Block(c.held, c.stated);
    VfxParamRecord* copy = vfx::DuplicatePluginRecord(record);
    ASSERT_NE(copy, nullptr);
    if (c.copied < 0) {
      EXPECT_EQ(copy->privateData, nullptr);
    } else {
      ASSERT_NE(copy->privateData, nullptr);
      EXPECT_EQ(vfx::HeldBlockSize(copy->privateData), c.copied);
    }
    EXPECT_EQ(copy->callbacks, record->callbacks);
    vfx::FreePluginRecord(copy);
    vfx::FreePluginRecord(record);
  }
  // A record without private data copies to one without.
  VfxParamRecord* empty = vfx::NewPluginRecord();
  VfxParamRecord* copy = vfx::DuplicatePluginRecord(empty);
  EXPECT_EQ(copy->privateData, nullptr);
  vfx::FreePluginRecord(copy);
  vfx::FreePluginRecord(empty);
  EXPECT_EQ(Memory[MEMTYPE_VFX].load(), before);
}

TEST_F(VfxHost, AThreeDPlugInsFileNameIsTakenOnlyAsAPlainNameInItsOwnFolder) {
  ProjektInfo* media = PluginMedia((plugins_ / "3D" / "cube.t3d").string(), nullptr);
  ASSERT_NE(media, nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  ASSERT_TRUE(vfx::Is3DPluginObject(fx));
  const std::string original = media->pi_OriginalFileName;
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {{"tiles.t3d", true},         {"../../etc/x.t3d", false}, {"sub/x.t3d", false},
                        {"..\\x.t3d", false},        {"a..b.t3d", false},        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::snprintf(media->pi_OriginalFileName, sizeof media->pi_OriginalFileName, "%s", original.c_str());
    VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
    vfx::FreeHostBlock(record->privateData);
    record->privateData = Block(296, 296);
    std::strcpy(static_cast<char*>(record->privateData) + kVfxNoticeNameOffset, c.name);
    vfx::UpdatePluginObjectFileName(fx);
    const std::string expected = c.taken ? (plugins_ / "3D" / c.name).string() : original;
    EXPECT_EQ(std::string(media->pi_OriginalFileName), expected);
  }
  // A name that does not end within the block is not read past it.
  VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
  vfx::FreeHostBlock(record->privateData);
  record->privateData = Block(16, 16);
  std::memset(static_cast<char*>(record->privateData) + kVfxNoticeNameOffset, 'a', 16 - kVfxNoticeNameOffset);
  std::snprintf(media->pi_OriginalFileName, sizeof media->pi_OriginalFileName, "%s", original.c_str());
  vfx::UpdatePluginObjectFileName(fx);
  EXPECT_EQ(std::string(media->pi_OriginalFileName), original);
}

// ---------------------------------------------------------------------- 3D

using SetState = void (*)(int64_t, int32_t);
using SetError = void (*)(int16_t);

template <class F>
F Export(void* module, const char* name) {
  void* symbol = dlsym(module, name);
  F f = nullptr;
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

TEST_F(VfxHost, TheThreeDManagerAnswersForTheFrameSizeFromItsState) {
  // Held open, the stand-in keeps the state the test gives it.
  void* manager = dlopen((JxProgramDir() + "/Plugins/JX3dVfx_Manager.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(manager, nullptr);
  auto setState = Export<SetState>(manager, "jxSetManagerState");
  ASSERT_NE(setState, nullptr);
  Vfx3dVideoMemoryChecker checker;
  struct Case {
    int64_t memory;
    int32_t renderer;
    int32_t expected;
  };
  const Case cases[] = {{int64_t{1920} * 1080 * 12, 1, 0},
                        {int64_t{1280} * 720 * 12, 1, kVfx3dShortOfMemory},
                        {int64_t{1920} * 1080 * 12, 0, kVfx3dNoRenderer}};
  for (const Case& c : cases) {
    setState(c.memory, c.renderer);
    EXPECT_EQ(Check3DVideoMemory(&checker, 1920, 1080), c.expected);
  }
  setState(int64_t{4096} * 4096 * 12, 1);
  auto logOns = Export<int32_t (*)()>(manager, "jxManagerLogOnCount");
  const int32_t before = logOns();
  LogOn3DManager(&checker);
  EXPECT_EQ(logOns(), before + 1);
  char product[8] = {};
  EXPECT_EQ(checker.ProductName(product, sizeof product), 5);
  EXPECT_STREQ(product, "pirv");
  dlclose(manager);
  // The short-memory answer is the code whose text tells of graphics memory.
  EXPECT_NE(std::string(PluginErrorText(kVfx3dShortOfMemory)).find("graphics card memory"), std::string::npos);
}

TEST_F(VfxHost, AThreeDPlugInThatFailsCrossFadesItsObjectFromThenOn) {
  ProjektInfo* media = PluginMedia((plugins_ / "3D" / "cube.t3d").string(), nullptr);
  ASSERT_NE(media, nullptr);
  ASSERT_NE(vfx::GetPluginMedia(media)->entry, nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  void* tiles = dlopen((JxProgramDir() + "/Plugins/tiles.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(tiles, nullptr);
  auto setError = Export<SetError>(tiles, "jxSetStandInError");
  // Rendering: at the start the first clip shows.
  BITMAPINFOHEADER* frame = Render(movie_, 10000, {kW, kH});
  EXPECT_EQ(Pixel(frame, 30, 20), (std::vector<int>{0, 0, 240}));
  EXPECT_EQ(fx->ple_Flags & PLE_MUTED, 0u);
  setError(kVfx3dShortOfMemory);
  frame = Render(movie_, 20000, {kW, kH});
  setError(0);
  EXPECT_NE(fx->ple_Flags & PLE_MUTED, 0u);
  // Half-way of the cross-fade that stands in.
  const std::vector<int> mid = Pixel(frame, 30, 20);
  EXPECT_NEAR(mid[0], 120, 3);
  EXPECT_NEAR(mid[2], 120, 3);
  dlclose(tiles);
}

// Before each frame a 3D plug-in's block gets the rectangle of the frame
// the transition mixes its two clips in: here both at half their width.
TEST_F(VfxHost, AThreeDPlugInIsToldTheRectangleItsClipsLieIn) {
  ProjektInfo* media = PluginMedia((plugins_ / "3D" / "cube.t3d").string(), nullptr);
  ASSERT_NE(media, nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  for (PlayListEntry* clip : {PrevObject(fx), NextObject(fx)}) {
    ASSERT_NE(clip, nullptr);
    clip->ple_EffectValues[RFX_WIDTH] = -32768 + 6553 / 2;  // half the width
    SFXSetActive(clip, RFX_WIDTH);
  }
  VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
  ASSERT_NE(record, nullptr);
  vfx::FreeHostBlock(record->privateData);
  record->privateData = Block(296, 296);
  const int32_t version = 2;
  std::memcpy(static_cast<char*>(record->privateData) + 4, &version, 4);
  const RECT placed = CalcPLEPlacementRect(NextObject(fx), movie_, 20000, {kW, kH}, static_cast<double>(kW) / kH);
  ASSERT_LT(placed.right - placed.left, kW) << "narrower than the frame";
  ASSERT_NE(Render(movie_, 20000, {kW, kH}), nullptr);
  int32_t written[4] = {};
  std::memcpy(written, static_cast<char*>(record->privateData) + kVfx3DTargetOffset, sizeof written);
  EXPECT_EQ(written[0], placed.left);
  EXPECT_EQ(written[1], placed.top);
  EXPECT_EQ(written[2], placed.right);
  EXPECT_EQ(written[3], placed.bottom);
}

TEST_F(VfxHost, AnEffectObjectsPreviewPlaysItsRangeWithOnlyWhatItMixes) {
  ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
  ASSERT_NE(media, nullptr);
  PlayListEntry* fx = TransitionMovie(media, 2);
  PlayListEntry* red = GetPrevVisibleObject(fx);
  PlayListEntry* blue = NextObject(fx);
  // A green clip on the other track from the transition's end on.
  PlayListEntry* green = AddVideo(Track(movie_, 1), 30000, 60000, FlatMedia(0, 240, 0));
  movie_->pi_Size = 60000;
  AddRangeMarkers(movie_, 0, 60000);
  const std::vector<int> greenPixel{0, 240, 0}, bluePixel{240, 0, 0};
  auto at35000 = [&] { return Pixel(Render(movie_, 35000, {kW, kH}), kW / 2, kH / 2); };
  ASSERT_EQ(at35000(), greenPixel) << "the upper track covers the lower";
  // The preview plays: its range and what it shows while it plays.
  const PlaybackServices saved = PlaybackServiceSlot().Exchange([] {
    PlaybackServices s = PlaybackServiceSlot().Get();
    s.isPlaying = [](ProjektInfo*) { return true; };
    return s;
  }());
  const int32_t half = movie_->pi_Periods / 2;
  ASSERT_TRUE(vfx::StartObjectPreview(fx, movie_));
  EXPECT_EQ(GetStartMarkerPos(movie_), std::max(0, fx->ple_StartZeit - half));
  EXPECT_EQ(GetEndMarkerPos(movie_), fx->ple_TempEndZeit + half);
  for (PlayListEntry* shown : {fx, red, blue}) EXPECT_TRUE(shown->ple_ViewFlags & PLEV_OBJECT_PREVIEW);
  EXPECT_FALSE(green->ple_ViewFlags & PLEV_OBJECT_PREVIEW);
  EXPECT_EQ(Track(movie_, 0)->si_PreviewFlag, 1);
  EXPECT_EQ(Track(movie_, 1)->si_PreviewFlag, 1);
  EXPECT_EQ(at35000(), bluePixel) << "the clip on the other track is left out";
  // A second preview while one runs stops the playback instead.
  EXPECT_FALSE(vfx::StartObjectPreview(blue, movie_));
  events::OnPlaybackEvent().Publish({movie_, PLAYBACK_EVENT_PLAYING});
  EXPECT_EQ(vfx::ObjectPreviewMovie(), movie_);
  // The range played once: everything goes back.
  events::OnPlaybackEvent().Publish({movie_, PLAYBACK_EVENT_ONCE_END});
  EXPECT_EQ(vfx::ObjectPreviewMovie(), nullptr);
  EXPECT_EQ(GetStartMarkerPos(movie_), 0);
  EXPECT_EQ(GetEndMarkerPos(movie_), 60000);
  for (PlayListEntry* shown : {fx, red, blue}) EXPECT_FALSE(shown->ple_ViewFlags & PLEV_OBJECT_PREVIEW);
  EXPECT_EQ(Track(movie_, 0)->si_PreviewFlag, 0);
  EXPECT_EQ(Track(movie_, 1)->si_PreviewFlag, 0);
  EXPECT_EQ(at35000(), greenPixel);
  // Playback that does not start leaves nothing behind.
  PlaybackServiceSlot().Exchange(saved);
  ASSERT_TRUE(vfx::StartObjectPreview(fx, movie_));
  EXPECT_EQ(vfx::ObjectPreviewMovie(), nullptr);
  EXPECT_FALSE(fx->ple_ViewFlags & PLEV_OBJECT_PREVIEW);
  EXPECT_EQ(GetEndMarkerPos(movie_), 60000);
}

// The requesters the 3D questions show: their texts, each answered by a
// click on a button (197 the first, 399 the second) with the box (1026)
// ticked or not; the program's profile keeps a silenced note.
class ThreeDQuestions : public VfxHost {
 protected:
  void SetUp() override {
    VfxHost::SetUp();
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    savedProfile_ = SetProgramProfile(profile_.get());
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      shown.emplace_back(text);
      if (tick) SendMessage(GetDlgItem(req.GetSafeHwnd(), 1026), BM_SETCHECK, BST_CHECKED, 0);
      HWND item = GetDlgItem(req.GetSafeHwnd(), button);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
    manager_ = dlopen((JxProgramDir() + "/Plugins/JX3dVfx_Manager.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(manager_, nullptr);
    setState_ = Export<SetState>(manager_, "jxSetManagerState");
    ASSERT_NE(setState_, nullptr);
  }
  void TearDown() override {
    if (manager_) {
      setState_(int64_t{4096} * 4096 * 12, 1);
      dlclose(manager_);
    }
    SetCReqOpenedHook(nullptr);
    SetProgramProfile(savedProfile_);
    JxDestroyThreadWindows();
    VfxHost::TearDown();
  }

  std::vector<std::string> shown;
  int button = 197;
  bool tick = false;
  void* manager_ = nullptr;
  SetState setState_ = nullptr;

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* savedProfile_ = nullptr;
};

TEST_F(ThreeDQuestions, AnExportShortOfGraphicsMemoryAsksWhetherToGoOnWithCrossFades) {
  struct Case {
    const char* what;
    int64_t memory;
    int32_t format;
    int button;
    HRESULT expected;
    std::vector<const char*> texts;  // the start of each text shown
  };
  const int64_t enough = int64_t{1920} * 1080 * 12, short_ = int64_t{640} * 480 * 12;
  const Case cases[] = {
      {"enough memory", enough, 0, 197, S_OK, {}},
      {"short: Ignore goes on", short_, 0, 197, S_OK, {"There is not enough graphics card memory"}},
      {"short: Cancel cancels", short_, 0, 399, E_ABORT, {"There is not enough graphics card memory"}},
      {"QuickTime: its note", enough, kExportFormatQuickTime, 197, S_OK, {"Note: Exporting your movie in Quicktime"}},
      {"QuickTime: Cancel at the note", enough, kExportFormatQuickTime, 399, E_ABORT,
       {"Note: Exporting your movie in Quicktime"}},
      {"short and QuickTime: both", short_, kExportFormatQuickTime, 197, S_OK,
       {"There is not enough graphics card memory", "Note: Exporting your movie in Quicktime"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    button = c.button;
    setState_(c.memory, 1);
    EXPECT_EQ(c.expected, Check3DVideoMemoryForExport(nullptr, RECT{0, 0, 1920, 1080}, c.format));
    ASSERT_EQ(shown.size(), c.texts.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].rfind(c.texts[i], 0), 0u) << shown[i];
  }
  // Silenced once, the QuickTime note answers as it was answered.
  tick = true;
  button = 197;
  shown.clear();
  setState_(enough, 1);
  EXPECT_EQ(S_OK, Check3DVideoMemoryForExport(nullptr, RECT{0, 0, 1920, 1080}, kExportFormatQuickTime));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(S_OK, Check3DVideoMemoryForExport(nullptr, RECT{0, 0, 1920, 1080}, kExportFormatQuickTime));
  EXPECT_EQ(shown.size(), 1u) << "not asked again";
}

TEST_F(ThreeDQuestions, BackgroundUpdatesStayOnUnlessAnOpenMovieHasThreeDTransitionsThroughOpenGL) {
  EXPECT_TRUE(vfx::Check3DTransitionsForBackgroundUpdate()) << "no movie with a 3D transition";
  ProjektInfo* media = PluginMedia((plugins_ / "3D" / "cube.t3d").string(), nullptr);
  ASSERT_NE(media, nullptr);
  TransitionMovie(media);
  HostCallback3D(3, nullptr);  // the transitions render through DirectX
  EXPECT_TRUE(vfx::Check3DTransitionsForBackgroundUpdate());
  EXPECT_TRUE(shown.empty());
  // The engine's answer, which the main frame's switch asks for each movie.
  EXPECT_FALSE(Check3DEffectsForBackgroundRender(movie_));
  HostCallback3D(2, nullptr);  // through OpenGL
  EXPECT_TRUE(Check3DEffectsForBackgroundRender(movie_));
  EXPECT_TRUE(shown.empty()) << "the engine's answer asks nothing";
  EXPECT_FALSE(vfx::Check3DTransitionsForBackgroundUpdate());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("In your film you'll find fades that do not support", 0), 0u) << shown[0];
}

TEST_F(VfxHost, AReleasedObjectTellsItsPlugInAndFreesItsRecord) {
  ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
  PlayListEntry* fx = TransitionMovie(media);
  const int32_t before = Memory[MEMTYPE_VFX].load();
  vfx::EnsureObjectPluginRecord(fx);
  Render(movie_, 20000, {kW, kH});
  EXPECT_NE(Track(movie_, 0)->si_VfxInstance, nullptr);
  vfx::ReleaseVfxInstance(Track(movie_, 0));
  EXPECT_EQ(Track(movie_, 0)->si_VfxInstance, nullptr);
  vfx::ReleaseObjectPluginData(fx);
  EXPECT_EQ(fx->ple_pEffectData, nullptr);
  EXPECT_EQ(Memory[MEMTYPE_VFX].load(), before);
}

// The user's way: a crossfade from the transition menu between two clips,
// made two seconds long, then the plug-in of the transitions folder from the
// same menu. The plug-in comes in as a transition object spanning the
// overlap, keeping the two seconds, and the engine renders its wipe there.
TEST_F(VfxHost, APlugInChosenFromTheMenuReplacesACrossfadeKeepingItsLengthAndRendersItsWipe) {
  WriteProgramIniInt("Video Settings", "PreviewTransitions", 0);
  ProjectStoreServiceSlot().Update([](ProjectStoreServices& s) { s.loadProjectFile = LoadProjectFile; });
  Plugin("wipe.vfx", plugins_);
  FreeTransitionLists();
  movie_ = NewMovie(1);
  movie_->pi_Periods = 48000;
  movie_->pi_FrameRate = 25.0;
  PlayListEntry* red = AddVideo(Track(movie_, 0), 0, 480000, FlatMedia(0, 0, 240));
  PlayListEntry* blue = AddVideo(Track(movie_, 0), 480000, 960000, FlatMedia(240, 0, 0));
  blue->ple_Flags |= PLE_SELECTED;
  auto choose = [&](UINT command) {
    TW_Menu menu;
    menu.AppendTextItem(kTransitionCommandBase, "Cut (no fade)", 0);
    menu.AppendTextItem(kTransitionCommandBase + 1, "CrossFade", 0);
    menu.AppendTextItem(kTransitionCommandBase + 2, "Thru Black", 0);
    menu.AppendTextItem(0, "", 0);
    FillTransitionMenu(&menu, kTransitionMenu, blue, false);
    char text[64] = {};
    menu.GetItemText(kTransitionCommandBase + 3, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("wipe", text);
    const bool ran = RunTransitionCommand(command, movie_);
    ForgetTransitionMenu(menu.m_hMenu);
    return ran;
  };
  ASSERT_TRUE(choose(kTransitionCommandBase + 1));
  ASSERT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(red, nullptr));
  ASSERT_TRUE(SetObjectTransitionLength(movie_, red, 96000, false));
  ASSERT_EQ(96000, red->ple_EndZeit - blue->ple_StartZeit);

  ASSERT_TRUE(choose(kTransitionCommandBase + 3));
  std::vector<PlayListEntry*> objects;
  for (PlayListEntry* o : ObjectsOf(Track(movie_, 0))) objects.push_back(o);
  ASSERT_EQ(3u, objects.size());
  PlayListEntry* fx = objects[1];
  EXPECT_EQ(red, objects[0]);
  EXPECT_EQ(blue, objects[2]);
  if (fx->ple_SourceProjekt) projekts_.push_back(fx->ple_SourceProjekt);  // freed after the movie
  EXPECT_TRUE(fx->ple_Flags2 & PLE2_TRANSITION);
  EXPECT_TRUE(vfx::IsPluginObject(fx));
  int32_t index = -1;
  EXPECT_EQ(TRANS_PLUGIN, GetObjectTransitionKind(red, &index));
  EXPECT_EQ(0, index);
  EXPECT_EQ(96000, GetObjectTransitionLength(movie_, red)) << "the crossfade's length is kept";
  EXPECT_EQ(blue->ple_StartZeit, fx->ple_StartZeit);
  EXPECT_EQ(red->ple_EndZeit, fx->ple_EndZeit);
  EXPECT_EQ(0, red->ple_EndOffset) << "a plug-in transition has no fades";
  EXPECT_EQ(0, blue->ple_StartOffset);
  EXPECT_TRUE(red->ple_Flags & PLE_OVERLAP_END);
  EXPECT_TRUE(blue->ple_Flags & PLE_OVERLAP_START);

  // Half way through the overlap the left half already shows the second clip.
  BITMAPINFOHEADER* frame = Render(movie_, fx->ple_StartZeit + 48000, {kW, kH});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 5, 10), (std::vector<int>{240, 0, 0}));
  EXPECT_EQ(Pixel(frame, kW - 5, 10), (std::vector<int>{0, 0, 240}));
  // Before and after it, the clips alone.
  EXPECT_EQ(Pixel(Render(movie_, fx->ple_StartZeit - 4800, {kW, kH}), 5, 10), (std::vector<int>{0, 0, 240}));
  EXPECT_EQ(Pixel(Render(movie_, fx->ple_EndZeit + 4800, {kW, kH}), kW - 5, 10), (std::vector<int>{240, 0, 0}));

  // The menu now ends with the plug-in's "Properties...".
  {
    TW_Menu menu;
    menu.AppendTextItem(kTransitionCommandBase, "Cut (no fade)", 0);
    menu.AppendTextItem(kTransitionCommandBase + 1, "CrossFade", 0);
    menu.AppendTextItem(kTransitionCommandBase + 2, "Thru Black", 0);
    FillTransitionMenu(&menu, kTransitionMenu, blue, false);
    const int count = menu.GetMenuItemCount();
    ASSERT_GT(count, 0);
    EXPECT_EQ(kTransitionPropertiesCommand, menu.GetMenuItemID(count - 1));
    EXPECT_TRUE(menu.GetMenuState(kTransitionCommandBase + 3, MF_BYCOMMAND) & MF_CHECKED) << "the wipe is checked";
    EXPECT_FALSE(menu.GetMenuState(kTransitionCommandBase + 1, MF_BYCOMMAND) & MF_CHECKED);
    ForgetTransitionMenu(menu.m_hMenu);
  }
  // Back to a crossfade from the menu: the transition object goes.
  ASSERT_TRUE(choose(kTransitionCommandBase + 1));
  objects.clear();
  for (PlayListEntry* o : ObjectsOf(Track(movie_, 0))) objects.push_back(o);
  EXPECT_EQ(2u, objects.size());
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(red, nullptr));
  EXPECT_EQ(96000, GetObjectTransitionLength(movie_, red));
}

// Which picture a plug-in object takes as its first source: a transition
// object and a lone effect are reversed (source 1 the earlier picture); an
// effect over a clip on a track above or below it follows the clip, turned
// when both start together; a direction once fixed stays.
TEST_F(VfxHost, AnEffectsDirectionFollowsTheClipAboveOrBelowIt) {
  struct Case {
    const char* what;
    int32_t tracks, effectTrack, clipTrack;  // clipTrack -1: no clip
    int32_t clipStart;
    uint32_t flags, flags2;
    int32_t direction;
  };
  const Case cases[] = {
      {"a transition object", 1, 0, -1, 0, 0, PLE2_TRANSITION, 1},
      {"an effect alone", 2, 1, -1, 0, 0, 0, 1},
      {"a clip above that starts before it", 2, 1, 0, 0, 0, 0, 1},
      {"a clip above that starts with it", 2, 1, 0, 10000, 0, 0, 2},
      {"a clip two tracks above", 3, 2, 0, 0, 0, 0, 1},
      {"a clip below that starts before it", 2, 0, 1, 0, 0, 0, 2},
      {"a clip below that starts with it", 2, 0, 1, 10000, 0, 0, 1},
      {"a fixed direction", 2, 1, 0, 0, PLE_TRANS_DIR, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = NewMovie(c.tracks);
    if (c.clipTrack >= 0) AddVideo(Track(movie, c.clipTrack), c.clipStart, 30000, FlatMedia(0, 0, 240));
    PlayListEntry* fx = AddObject(Track(movie, c.effectTrack), 10000, 20000, NewSource(SF_VFX, 100000));
    fx->ple_Flags |= c.flags;
    fx->ple_Flags2 |= c.flags2;
    vfx::DecidePluginDirection(fx);
    EXPECT_EQ(c.direction, vfx::GetPluginDirection(fx));
  }
  // An object in no open movie is reversed.
  PlayListEntry loose{};
  vfx::DecidePluginDirection(&loose);
  EXPECT_EQ(1, vfx::GetPluginDirection(&loose));
}

// An alpha wipe runs one way or the other by the order of its two luminance
// thresholds: setting the direction orders them, and thresholds left in the
// other order turn the direction (and fix it).
TEST_F(VfxHost, AnAlphaWipesDirectionIsTheOrderOfItsThresholds) {
  PlayListEntry wipe{};
  wipe.ple_VideoMixFlags = VMF_ALPHA;
  wipe.ple_AlphaLumaRange[0] = 20;
  wipe.ple_AlphaLumaRange[1] = 80;
  vfx::SetObjectReverse(&wipe, 2);
  EXPECT_EQ(80, wipe.ple_AlphaLumaRange[0]);
  EXPECT_EQ(20, wipe.ple_AlphaLumaRange[1]);
  EXPECT_EQ(2, vfx::GetPluginDirection(&wipe));
  vfx::SetObjectReverse(&wipe, 1);
  EXPECT_EQ(20, wipe.ple_AlphaLumaRange[0]);
  EXPECT_EQ(80, wipe.ple_AlphaLumaRange[1]);
  EXPECT_EQ(1, vfx::GetPluginDirection(&wipe));
  EXPECT_EQ(0u, wipe.ple_Flags & PLE_TRANS_DIR);
  // Thresholds turned behind its back: the direction follows them.
  std::swap(wipe.ple_AlphaLumaRange[0], wipe.ple_AlphaLumaRange[1]);
  EXPECT_EQ(2, vfx::GetPluginDirection(&wipe));
  EXPECT_NE(0u, wipe.ple_Flags & PLE_TRANS_DIR);
  // Another object's thresholds are not its direction.
  PlayListEntry plain{};
  plain.ple_AlphaLumaRange[0] = 20;
  plain.ple_AlphaLumaRange[1] = 80;
  vfx::SetObjectReverse(&plain, 2);
  EXPECT_EQ(20, plain.ple_AlphaLumaRange[0]);
  EXPECT_EQ(2, vfx::GetPluginDirection(&plain));
}

// The smart preview's notice reaches the first 3D plug-in object of the first
// track, once, and only one that has its record and a plug-in to call.
TEST_F(VfxHost, ThePreviewNoticeReachesTheFirstThreeDObjectOfTheFirstTrack) {
  ProjektInfo* media = PluginMedia(Plugin("wipe.vfx", plugins_), nullptr);
  ASSERT_NE(media, nullptr);
  PlayListEntry* fx = TransitionMovie(media, 2);
  EXPECT_EQ(E_FAIL, vfx::NotifyFirst3DPluginObject(movie_)) << "a plain plug-in is no 3D object";
  std::snprintf(media->pi_OriginalFileName, sizeof media->pi_OriginalFileName, "%s", "cube.t3d");
  ASSERT_TRUE(vfx::Is3DPluginObject(fx));
  EXPECT_EQ(E_FAIL, vfx::NotifyFirst3DPluginObject(movie_)) << "without its record";
  VfxParamRecord* record = vfx::EnsureObjectPluginRecord(fx);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(S_OK, vfx::NotifyFirst3DPluginObject(movie_));
  EXPECT_EQ(1, record->pluginFields[3]);
  // One on the second track only is not looked for.
  ProjektInfo* other = NewMovie(2);
  PlayListEntry* below = AddObject(Track(other, 1), 0, 10000, NewSource(SF_VFX, 100000));
  below->ple_SourceProjekt = media;
  EXPECT_EQ(E_FAIL, vfx::NotifyFirst3DPluginObject(other));
  EXPECT_EQ(E_FAIL, vfx::NotifyFirst3DPluginObject(nullptr));
  EXPECT_EQ(1, record->pluginFields[3]);
}

}  // namespace
