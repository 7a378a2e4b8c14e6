// Plug-ins in the slots of a movie's objects and auxiliary buses: the menu
// choices, the mixdown that hears them and the object record that keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "arranger/draw/ObjectDrawing.h"
#include "audio/MovieFixture.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnitOps.h"
#include "model/edit/Tracks.h"
#include "model/records/Objects.h"
#include "model/records/Undo.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/dialogs/ChainDialog.h"
#include "model/edit/OfflineProcessing.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "audiofx/dxplugins/OfflinePlugIns.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "audiofx/kernels/BlockTransfer.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectRecords.h"
#include "project/riff/RiffFile.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"

namespace audiotest {
namespace {

using namespace dxp;

// Counts how often a property window would have opened. It is a global because the hook set in
// SetUp is a lambda without captures.
int g_opened = 0;

// Gives each test a one-track movie, the plug-in catalogue, the host services and a hook that
// counts property windows instead of opening them. Tests put plug-ins in through the menu's own
// functions and judge them mostly by what a mixdown contains.
class PlugInSlotsTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    plugintest::UseInstalledCatalogue();
    InstallPlugInHostServices();
    // Error messages are swallowed for the length of the test; the sink that was there before is
    // kept and goes back in TearDown.
    before_ = SetPlugInErrorSink([](const std::string&) {});
    g_opened = 0;
    WindowHooks().openProperties = [](PInNode*) { ++g_opened; };
    stereo_ = plugintest::CatalogueIndex("Stereo Amplifier");
    // Item() would turn an index of -1 into the "no effect" command, so a catalogue without this
    // plug-in has to stop the test here.
    ASSERT_GE(stereo_, 0);
    ASSERT_TRUE(NewMovie(1, 12000));
  }
  void TearDown() override {
    WindowHooks() = PlugInWindowHooks{};
    // The menu target points into the movie, or in the popup test at a local variable that is
    // already gone, so it is cleared before the movie is taken down. The host services go only
    // after the movie.
    SetPlugInMenuTarget(nullptr, 0, 0);
    MovieTest::TearDown();
    UninstallPlugInHostServices();
    SetPlugInErrorSink(before_);
  }
  // Menu commands for plug-ins follow directly after "no effect": catalogue index 0 is
  // kMenuNoEffect + 1, index 3 is kMenuNoEffect + 4.
  uint32_t Item(int32_t index) const { return kMenuNoEffect + 1 + static_cast<uint32_t>(index); }
  std::vector<int16_t> Render(const char* name) { return Render(movie_, name); }
  // Mixes down frames 0 to 12000 of the movie and reads the file back as interleaved stereo, so a
  // good render has 24000 samples. A failed mixdown gives an empty vector, which is why callers
  // check the size before they compare samples.
  std::vector<int16_t> Render(ProjektInfo* movie, const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie, file.c_str(), MIXDOWN_RENDER_ONLY, 0, 12000, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  int32_t stereo_ = -1;
  PlugInErrorSink before_ = nullptr;
};

}  // namespace

// Follows one chain through its life in an object's slot: chosen from the menu, heard at half
// gain, written to and read from an object record, then removed.
TEST_F(PlugInSlotsTest, APlugInChosenForAnObjectIsHeardInTheMixdownAndKeptInItsRecord) {
  std::vector<int16_t> wave;
  for (int32_t i = 0; i < 11000; ++i) {
    const auto v = static_cast<int16_t>(12000.0 * std::sin(0.03 * i));
    // The right channel is the left one inverted, so swapped or merged channels would not pass the
    // comparison. The source is 1000 frames longer than the object that plays it.
    wave.insert(wave.end(), {v, static_cast<int16_t>(-v)});
  }
  PlayListEntry* object = AddObject(0, 0, 10000, NewSource("source", wave, 2), 0);
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * 12000);
  // With no track and an object given, the choice goes to the object's slot. A track alone would
  // select the track's slot, and neither of them the master's.
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, Item(stereo_), 0), 1);
  FilterGraph* chain = ObjectPlugInChain(object);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->Count(), 1);
  EXPECT_EQ(g_opened, 1);
  chain->Node(0)->instance->SetControlByName("Gain", 0.5f);
  const std::vector<int16_t> half = Render("half.WAV");
  ASSERT_EQ(half.size(), plain.size());
  // Two silent files would also be in the ratio of 0.5. Counting the samples beyond 1000 proves
  // there was sound to halve: of the 20000 compared, more than half must be loud.
  int32_t loud = 0;
  for (size_t i = 0; i < 2 * 10000; ++i) {
    // One step of tolerance covers the rounding to 16 bits: 11999 at half gain is 5999.5 and may
    // be stored as either neighbour.
    ASSERT_NEAR(half[i], plain[i] * 0.5, 1.0) << i;
    if (std::abs(plain[i]) > 1000) ++loud;
  }
  EXPECT_GT(loud, 10000);

  // The object's record, written and read back, holds the chain.
  const auto file = folder_ / "object.riff";
  {
    // The writer has a block of its own, so that it is committed and destroyed before the reader
    // opens the same file.
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), mmioFOURCC('T', 'E', 'S', 'T')));
    ASSERT_TRUE(WriteObjectList(writer, object, ObjectSourceRef{}));
    ASSERT_TRUE(writer.Commit());
  }
  CRiffReader reader;
  ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
  MMCKINFO form, list;
  ASSERT_TRUE(reader.EnterForm(mmioFOURCC('T', 'E', 'S', 'T'), &form));
  ASSERT_TRUE(reader.FindList(&form, mmioFOURCC('p', 'l', 'e', 'n'), &list));
  ObjectSourceRef ref;
  PlayListEntry* loaded = ReadObjectList(reader, list, &ref);
  // Closed before the checks that follow, since a failing ASSERT leaves the test at once.
  reader.Close();
  ASSERT_NE(loaded, nullptr);
  FilterGraph* again = ObjectPlugInChain(loaded);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Count(), 1);
  EXPECT_STREQ(again->Node(0)->name, "Stereo Amplifier");
  EXPECT_FLOAT_EQ(again->Node(0)->instance->Control(0), 0.5f);
  // The object read back was never put on a track, so the test has to free it itself.
  FreeUnattachedObject(loaded);
  // "no effect" in the object's slot empties and closes its chain.
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, kMenuNoEffect, 0), 1);
  EXPECT_EQ(ObjectPlugInChain(object), nullptr);
}

// Saves a movie whose object has a plug-in, reads it back as a second movie and compares the two
// mixdowns exactly. The object starts at frame 500, so its position has to survive the round trip
// too.
TEST_F(PlugInSlotsTest, AnObjectsPlugInIsHeardAgainInTheMovieReadFromItsFile) {
  std::vector<int16_t> wave;
  for (int32_t i = 0; i < 11000; ++i) {
    const auto v = static_cast<int16_t>(10000.0 * std::sin(0.021 * i) + 4000.0 * std::sin(0.17 * i));
    wave.insert(wave.end(), {v, static_cast<int16_t>(v / 2)});
  }
  PlayListEntry* object = AddObject(0, 500, 10000, NewSource("source", wave, 2), 0);
  object->ple_SourceProjekt = media_.back();  // the movie file names it
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, Item(stereo_), 0), 1);
  ObjectPlugInChain(object)->Node(0)->instance->SetControlByName("Gain", 0.25f);
  const std::vector<int16_t> quiet = Render("quiet.WAV");
  ASSERT_EQ(quiet.size(), plain.size());
  // Two failed renders would both be empty and thus equal in size, so the length is also checked
  // against the expected 24000 samples.
  ASSERT_EQ(quiet.size(), 2u * 12000);
  int32_t changed = 0;
  for (size_t i = 0; i < quiet.size(); ++i) {
    ASSERT_NEAR(quiet[i], plain[i] * 0.25, 1.0) << i;
    // A sample beyond 2000 has to drop by more than 1500 at a gain of 0.25, far outside the
    // tolerance. Counting these shows that the plug-in really changed the sound.
    if (std::abs(plain[i]) > 2000) ++changed;
  }
  EXPECT_GT(changed, 8000);

  const std::string file = (folder_ / "object-plugin.vip").string();
  ASSERT_TRUE(WriteMovieFile(movie_, file.c_str(), 0));
  ProjektInfo* loaded = ReadMovieFile(file.c_str(), 0);
  ASSERT_NE(loaded, nullptr);
  // A movie read from a file may come without a mixer, and the chains and the mixdown need one; an
  // existing mixer must not be set up twice.
  if (!GetMixMaster(loaded)) InitProjectMixer(loaded);
  // The list's head is cast straight to the track, and below to the object, which relies on the
  // list node being the first part of both structures.
  auto* track = reinterpret_cast<SampleInfo*>(loaded->pi_SampleInfoList.mlh_Head);
  ASSERT_NE(track, nullptr);
  auto* again = reinterpret_cast<PlayListEntry*>(track->si_PlayListEntryList.mlh_Head);
  ASSERT_NE(again, nullptr);
  FilterGraph* chain = ObjectPlugInChain(again);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->Count(), 1);
  EXPECT_EQ(chain->SlotKind(), kSlotObject);
  EXPECT_STREQ(chain->Node(0)->name, "Stereo Amplifier");
  // The movie read back sounds as the one that was saved, sample for sample.
  EXPECT_EQ(Render(loaded, "loaded.WAV"), quiet);
  // The mixer is reached through the movie, so it has to be freed first. The test owns this second
  // movie.
  FreeProjectMixer(loaded);
  DeleteProjektAndTexts(loaded);
}

// Sends three commands to one slot and follows the chain pointer: empty to filled, filled with the
// same plug-in again, and back to empty.
TEST_F(PlugInSlotsTest, MenuChoicesForASlotReplaceOpenOrRemoveItsPlugIn) {
  PlayListEntry* object = AddObject(0, 0, 1000, NewSource("s", std::vector<int16_t>(4000, 0), 2), 0);
  FilterGraph** slot = ObjectPlugInChainSlot(object);
  // HandlePlugInMenuCommand is given no slot; it works on the target set here. The last argument
  // is the place in the slot, which comes back below as the node's slotId of 1.
  SetPlugInMenuTarget(slot, kSlotObject, 1);
  // Installing the chain services changes the audio services, so the present ones are copied first
  // and put back after the label checks.
  const AudioServices playback = GetAudioServices();
  InstallAudioEffectChainServices();
  EXPECT_EQ(ComposeObjectLabel(object, movie_).find("DirectX"), std::string::npos);
  ASSERT_EQ(HandlePlugInMenuCommand(movie_, Item(stereo_)), 1);
  ASSERT_NE(*slot, nullptr);
  ASSERT_EQ((*slot)->Count(), 1);
  EXPECT_EQ((*slot)->Node(0)->slotId, 1);
  EXPECT_EQ(g_opened, 1);
  // The object's label in the arranger tells of its plug-in chain.
  EXPECT_NE(ComposeObjectLabel(object, movie_).find("  DirectX"), std::string::npos);
  UninstallAudioEffectChainServices();
  SetAudioServices(playback);
  // The plug-in that fills the slot opens its window and stays.
  FilterGraph* before = *slot;
  // The chain and the node are remembered by address. Equal addresses after the second choice show
  // that nothing was closed and inserted anew; only the count of opened windows rises, from 1 to
  // 2.
  PInNode* node = before->Node(0);
  ASSERT_EQ(HandlePlugInMenuCommand(movie_, Item(stereo_)), 1);
  EXPECT_EQ(*slot, before);
  EXPECT_EQ(before->Node(0), node);
  EXPECT_EQ(g_opened, 2);
  // "no effect" on the only plug-in closes the chain.
  ASSERT_EQ(HandlePlugInMenuCommand(movie_, kMenuNoEffect), 1);
  EXPECT_EQ(*slot, nullptr);
}

// Checks that choosing the reverb for the first auxiliary bus empties its plug-in slot and takes
// the reverb over from the second bus.
TEST_F(PlugInSlotsTest, TheReverbChoiceOfAnAuxiliarySlotRemovesThePlugInAndSwitchesItsReverbOn) {
  MixMaster* master = GetMixMaster(movie_);
  ASSERT_NE(master, nullptr);
  // The other bus's reverb is switched on beforehand so that the test can see the choice switch it
  // off.
  master->mm_Flags |= MIX_AUX2_REVERB;
  FilterGraph** slot = MasterPlugInChainSlot(movie_, 1);
  SetPlugInMenuTarget(slot, 3, 0);
  ASSERT_EQ(HandlePlugInMenuCommand(movie_, Item(stereo_)), 1);
  ASSERT_NE(*slot, nullptr);
  // Putting the plug-in in must not switch the bus's reverb on; only the reverb command further
  // down may do that.
  EXPECT_FALSE(master->mm_Flags & MIX_AUX1_REVERB);
  ASSERT_EQ(HandlePlugInMenuCommand(movie_, kMenuReverb), 1);
  EXPECT_EQ(*slot, nullptr);
  EXPECT_TRUE(master->mm_Flags & MIX_AUX1_REVERB);
  EXPECT_FALSE(master->mm_Flags & MIX_AUX2_REVERB);
  EXPECT_FALSE(master->mm_Flags & MIX_AUX1_REVERB_BYPASS);
}

// Puts the same plug-in on the track and on the master, each at half gain, so the mixdown must
// fall to 0.5 * 0.5 = 0.25. Muting the track's one must bring it back up to 0.5.
TEST_F(PlugInSlotsTest, TheTrackAndMasterChainsAreHeardInTheMixdown) {
  std::vector<int16_t> wave;
  for (int32_t i = 0; i < 11000; ++i) {
    const auto v = static_cast<int16_t>(12000.0 * std::sin(0.02 * i));
    wave.insert(wave.end(), {v, v});
  }
  AddObject(0, 0, 10000, NewSource("source", wave, 2), 0);
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * 12000);
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, Track(0), nullptr, Item(stereo_), 0), 1);
  FilterGraph* track = *TrackPlugInChainSlot(Track(0));
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->Count(), 1);
  track->Node(0)->instance->SetControl(0, 0.5f);
  // Neither a track nor an object is given, so the choice goes to the master's slot.
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, nullptr, Item(stereo_), 0), 1);
  FilterGraph* master = MasterPlugInChain(movie_, 0);
  ASSERT_NE(master, nullptr);
  master->Node(0)->instance->SetControl(0, 0.5f);
  EXPECT_TRUE(GetMixMaster(movie_)->mm_Flags & MIX_MASTER_CHAIN);
  const std::vector<int16_t> quarter = Render("quarter.WAV");
  ASSERT_EQ(quarter.size(), plain.size());
  // Compares frames 100 to 9899 of the 10000-frame object and leaves out both its edges. The
  // indexes are doubled because the samples are interleaved.
  for (size_t i = 2 * 100; i < 2 * 9900; ++i) ASSERT_NEAR(quarter[i], plain[i] * 0.25, 1.0) << i;
  // Muting the track's plug-in through its slot leaves the master's.
  EXPECT_EQ(TrackSlotCommand(movie_, Track(0), 0, kSlotToggleMute, 0), 1);
  // The query answers 1 because the plug-in is now muted; for one that sounds the answer is 0.
  EXPECT_EQ(TrackSlotCommand(movie_, Track(0), 0, kSlotQuery, 0), 1);
  char name[64];
  TrackSlotName(movie_, Track(0), 0, name, sizeof name, 0);
  EXPECT_STREQ(name, "Stereo Amplifier");
  // Position 1 lies past the only plug-in, and an empty position is named "no effect".
  TrackSlotName(movie_, Track(0), 1, name, sizeof name, 0);
  EXPECT_STREQ(name, "no effect");
  const std::vector<int16_t> half = Render("half.WAV");
  ASSERT_EQ(half.size(), plain.size());
  for (size_t i = 2 * 100; i < 2 * 9900; ++i) ASSERT_NEAR(half[i], plain[i] * 0.5, 1.0) << i;
}

// Two tracks get a chain each, the second track is deleted and the deletion undone. It shows which
// chain survives and that the restored track does not hold a pointer to a closed chain.
TEST_F(PlugInSlotsTest, ADeletedTrackClosesItsChainAndItsUndoLeavesTheClosedChainOut) {
  ASSERT_NE(InsertTracks(movie_, IT_ADD_TRACK_COMMAND, 1), nullptr);
  ASSERT_EQ(movie_->pi_SampleInfos, 2);
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, Track(0), nullptr, Item(stereo_), 0), 1);
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, Track(1), nullptr, Item(stereo_), 0), 1);
  FilterGraph* kept = *TrackPlugInChainSlot(Track(0));
  FilterGraph* deleted = *TrackPlugInChainSlot(Track(1));
  ASSERT_TRUE(IsLiveChain(kept));
  ASSERT_TRUE(IsLiveChain(deleted));
  CreateUndoProjekt(movie_);
  SetMarkedTrackRange(movie_, 1, 1);
  DeleteMarkedTracksOrRange(movie_, true, false, true);
  ASSERT_EQ(movie_->pi_SampleInfos, 1);
  // The pointer may now refer to freed memory, so it is only looked up with IsLiveChain and never
  // followed.
  EXPECT_FALSE(IsLiveChain(deleted));
  EXPECT_TRUE(IsLiveChain(kept));
  // The undo step only shared the deleted track's pointer: the track comes
  // back without it, the other keeps its own.
  ASSERT_EQ(UndoProjekt(movie_), 1);
  ASSERT_EQ(movie_->pi_SampleInfos, 2);
  EXPECT_EQ(*TrackPlugInChainSlot(Track(0)), kept);
  EXPECT_EQ(*TrackPlugInChainSlot(Track(1)), nullptr);
  EXPECT_TRUE(IsLiveChain(kept));
}

// Renders the same half gain twice, once live through the object's slot and once offline into the
// samples themselves, and expects the two mixdowns to agree within one step.
TEST_F(PlugInSlotsTest, AnOfflineRenderIntoTheMediaEqualsTheRealTimeMixdownOfTheObject) {
  std::vector<int16_t> wave;
  for (int32_t i = 0; i < 11000; ++i) {
    const auto v = static_cast<int16_t>(9000.0 * std::sin(0.05 * i) + 3000.0 * std::sin(0.31 * i));
    wave.insert(wave.end(), {v, static_cast<int16_t>(v / 3)});
  }
  SampleInfo* source = NewSource("source", wave, 2);
  PlayListEntry* object = AddObject(0, 0, 10000, source, 0);
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, Item(stereo_), 0), 1);
  ObjectPlugInChain(object)->Node(0)->instance->SetControl(0, 0.5f);
  const std::vector<int16_t> realTime = Render("realtime.WAV");
  ASSERT_EQ(realTime.size(), 2u * 12000);
  // The object's own plug-in has to go before the offline render, or the last mixdown would be
  // halved twice.
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, kMenuNoEffect, 0), 1);

  EXPECT_EQ(ApplyOfflineEdit(media_[0], 0, 11000), 0);  // no offline chain yet
  CreateChain(&OfflineChain(), media_[0], kChainOffline, kSlotOffline, false);
  ASSERT_NE(OfflineChain(), nullptr);
  ASSERT_EQ(OfflineChain()->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
  OfflineChain()->Node(0)->instance->SetControl(0, 0.5f);
  // The count is one more than the number of full 8192-frame blocks: 8191 frames give 1 and
  // exactly 8192 already give 2.
  EXPECT_EQ(OfflineBlockCount(8192), 2);
  EXPECT_EQ(OfflineBlockCount(8191), 1);
  // The render shows its progress under its own text, a step a block.
  static std::vector<std::string> shown;
  // Static like the texts above, because the display lambdas capture nothing. Statics outlive the
  // test body, hence the clearing before use.
  static std::vector<int32_t> steps;
  shown.clear();
  steps.clear();
  ProgressDisplayServices display;
  display.showProgressText = [](const char* text, int32_t, int32_t, int32_t) { shown.emplace_back(text); };
  display.drawProgressPosition = [](const ProgressState* state) { steps.push_back(state->ps_Current); };
  const ProgressDisplayServices saved = SetProgressDisplayServices(display);
  const bool rendered = ApplyPlugInChainToMedia(media_[0], nullptr);
  // The display is put back before the result is asserted, so that a failed render does not leave
  // the test's lambdas installed.
  SetProgressDisplayServices(saved);
  ASSERT_TRUE(rendered);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "Calculate DirectX plug-in");
  ASSERT_FALSE(steps.empty());
  // Steps count from 0, so the last one drawn is the block count less one.
  EXPECT_EQ(steps.back(), OfflineBlockCount(11000) - 1);
  // The offline chain does not belong to the movie, so it has to be closed explicitly or it would
  // remain for the next test.
  CloseOfflineChain();
  const std::vector<int16_t> offline = Render("offline.WAV");
  ASSERT_EQ(offline.size(), realTime.size());
  int32_t loud = 0;
  for (size_t i = 0; i < offline.size(); ++i) {
    ASSERT_NEAR(offline[i], realTime[i], 1.0) << i;
    if (std::abs(offline[i]) > 2000) ++loud;
  }
  EXPECT_GT(loud, 5000);
}

// The user's part in the offline editor: the kept chain emptied, the Stereo
// Amplifier inserted at half gain, then OK.
int32_t g_editorPlugIn = -1;
// Runs from the dialog's message loop while RunOfflineEditDialog is still waiting. It stops its
// timer first, so it acts only once, then fills the chain and finally posts OK instead of sending
// it, so the callback returns before the dialog handles it.
void OfflineEditorAtHalfGain(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ::FindWindow(nullptr, "Plug-in chain");
  if (!dialog || !OfflineChain()) return;  // not open yet: the timer comes again
  ::KillTimer(nullptr, id);
  while (OfflineChain()->Count() > 0) OfflineChain()->RemovePlugIn(0, true);
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInstalled), LB_SETCURSEL, static_cast<WPARAM>(g_editorPlugIn), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CDirectEdDlg::kInsert, BN_CLICKED), 0);
  // If the insertion failed there is no node to set; the test then sees the wrong chain length
  // after the dialog has closed.
  if (OfflineChain()->Node(0)) OfflineChain()->Node(0)->instance->SetControl(0, 0.5f);
  ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The offline editor as its command runs it: the chain built in the dialog,
// then OK renders it into the selected object's media, which the movie then
// plays at half its level.
TEST_F(PlugInSlotsTest, TheOfflineEditorRendersItsChainIntoTheSelectedObject) {
  std::vector<int16_t> wave;
  for (int32_t i = 0; i < 11000; ++i) {
    const auto v = static_cast<int16_t>(9000.0 * std::sin(0.05 * i) + 3000.0 * std::sin(0.31 * i));
    wave.insert(wave.end(), {v, static_cast<int16_t>(v / 3)});
  }
  PlayListEntry* object = AddObject(0, 0, 10000, NewSource("edited", wave, 2), 0);
  object->ple_SourceProjekt = media_.back();
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * 12000);
  object->ple_Flags |= PLE_SELECTED;
  // The timer callback takes no argument of the test's own, so the index is handed over in a
  // global, set before the timer starts.
  g_editorPlugIn = stereo_;
  ::SetTimer(nullptr, 0, 1, &OfflineEditorAtHalfGain);
  // The call returns only after the callback has posted OK. It leaves the filled chain behind but
  // the media untouched; the rendering is done by ApplyAudioProcessToProjekt below.
  ASSERT_EQ(RunOfflineEditDialog(movie_), 1);
  ASSERT_NE(OfflineChain(), nullptr);
  EXPECT_EQ(OfflineChain()->Count(), 1);
  AudioProcessParams params{movie_, kProcessPluginChain, 1.0f, 0};
  EXPECT_NE(ApplyAudioProcessToProjekt(&params, true), 0);
  // From here on the half gain can only come from the media's samples, as the object never had a
  // chain of its own.
  CloseOfflineChain();
  const std::vector<int16_t> edited = Render("edited.WAV");
  ASSERT_EQ(edited.size(), plain.size());
  int32_t loud = 0;
  for (size_t i = 0; i < edited.size(); ++i) {
    ASSERT_NEAR(edited[i], plain[i] * 0.5, 1.0) << i;
    if (std::abs(edited[i]) > 2000) ++loud;
  }
  EXPECT_GT(loud, 4000);
}

// The user stops a render while its progress shows the second block: with
// Escape held, or a dialog clearing the go-on flag. The first block stays
// rendered, the rest of the range keeps its samples, and the next render
// runs to its end again.
int g_stopAt = -1;
// Chooses how the progress callback stops the render: true presses Escape, false clears
// ProcessingEnabledFlag.
bool g_stopWithEscape = true;
// Stops a render at its second block in both ways, reads the media back directly, and then renders
// the same range in full on top of it.
TEST_F(PlugInSlotsTest, AStoppedOfflineRenderKeepsTheBlocksRenderedSoFar) {
  std::vector<int16_t> wave;
  for (int32_t i = 0; i < 20000; ++i) {
    const auto v = static_cast<int16_t>(9000.0 * std::sin(0.05 * i));
    wave.insert(wave.end(), {v, static_cast<int16_t>(-v / 2)});
  }
  CreateChain(&OfflineChain(), nullptr, kChainOffline, kSlotOffline, false);
  ASSERT_NE(OfflineChain(), nullptr);
  ASSERT_EQ(OfflineChain()->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
  OfflineChain()->Node(0)->instance->SetControl(0, 0.5f);
  ProgressDisplayServices display;
  display.drawProgressPosition = [](const ProgressState* state) {
    // Steps count from 0, so a g_stopAt of 1 means the second block, and -1 matches no step and
    // lets the render finish.
    if (state->ps_Current != g_stopAt) return;
    if (g_stopWithEscape) JxInputKey(VK_ESCAPE, true);
    else ProcessingEnabledFlag.store(0);
  };
  const ProgressDisplayServices saved = SetProgressDisplayServices(display);
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "go-on flag");
    SampleInfo* source = NewSource(escape ? "escape" : "flag", wave, 2);
    ASSERT_NE(source, nullptr);
    g_stopWithEscape = escape;
    g_stopAt = 1;
    // A stopped render still returns 1, so the result alone does not tell it from a finished one;
    // the samples have to be checked.
    EXPECT_EQ(ApplyOfflineEdit(media_.back(), 0, 20000), 1);
    // The callback only pressed the key. Left down, it would stop the next render as well.
    JxInputKey(VK_ESCAPE, false);
    // In the second pass the callback set the flag to 0 and the test does not set it back, so a
    // value of 1 shows that the render restored it.
    EXPECT_EQ(ProcessingEnabledFlag.load(), 1);
    // Room for 20000 stereo frames as interleaved floats. The values read are on the 16-bit scale,
    // so they compare with the source wave directly.
    std::vector<float> block(2 * 20000);
    SampleBlockTransfer t;
    t.block = block.data();
    t.left = source;
    t.length = 20000;
    t.end = 20000;
    ReadSampleBlockAsFloat(t);
    for (int32_t i = 0; i < 20000; ++i) {
      // Only the first block was finished before the stop, so frames below kOfflineBlockFrames are
      // at half level and the rest are as they were.
      const double gain = i < kOfflineBlockFrames ? 0.5 : 1.0;
      for (int32_t c = 0; c < 2; ++c)
        ASSERT_NEAR(block[2 * static_cast<size_t>(i) + c], wave[2 * static_cast<size_t>(i) + c] * gain, 1.0)
            << i << " " << c;
    }
    // Not stopped, the whole range is rendered.
    g_stopAt = -1;
    EXPECT_EQ(ApplyOfflineEdit(media_.back(), 0, 20000), 1);
    ReadSampleBlockAsFloat(t);
    for (int32_t i = 0; i < 20000; ++i) {
      // The second render works on the result of the first: the first block goes from 0.5 to 0.25,
      // the rest from 1.0 to 0.5.
      const double gain = i < kOfflineBlockFrames ? 0.25 : 0.5;
      ASSERT_NEAR(block[2 * static_cast<size_t>(i)], wave[2 * static_cast<size_t>(i)] * gain, 1.0) << i;
    }
  }
  SetProgressDisplayServices(saved);
  CloseOfflineChain();
}

// Gives the three chains different states, a gain of 0.25, a bypass and a gain of 3.0, so chains
// that were mixed up in the file would be noticed.
TEST_F(PlugInSlotsTest, TheTrackMasterAndBusChainsAreSavedWithTheMovieAndReadBack) {
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, Track(0), nullptr, Item(stereo_), 0), 1);
  (*TrackPlugInChainSlot(Track(0)))->Node(0)->instance->SetControl(0, 0.25f);
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, nullptr, Item(stereo_), 0), 1);
  MasterPlugInChain(movie_, 0)->ToggleBypass(0);
  // A bus has no argument in ApplyPlugInMenuChoice as used here, so its slot is set as the menu
  // target and the command is sent to that.
  SetPlugInMenuTarget(MasterPlugInChainSlot(movie_, 2), 6, 0);
  ASSERT_EQ(HandlePlugInMenuCommand(movie_, Item(stereo_)), 1);
  MasterPlugInChain(movie_, 2)->Node(0)->instance->SetControl(0, 3.0f);
  const std::string file = (folder_ / "chains.vip").string();
  ASSERT_TRUE(WriteMovieFile(movie_, file.c_str(), 0));
  ProjektInfo* loaded = ReadMovieFile(file.c_str(), 0);
  ASSERT_NE(loaded, nullptr);
  SampleInfo* track = reinterpret_cast<SampleInfo*>(loaded->pi_SampleInfoList.mlh_Head);
  FilterGraph* trackChain = *TrackPlugInChainSlot(track);
  ASSERT_NE(trackChain, nullptr);
  ASSERT_EQ(trackChain->Count(), 1);
  EXPECT_EQ(trackChain->SlotKind(), kSlotTrack);
  EXPECT_FLOAT_EQ(trackChain->Node(0)->instance->Control(0), 0.25f);
  ASSERT_NE(MasterPlugInChain(loaded, 0), nullptr);
  EXPECT_EQ(MasterPlugInChain(loaded, 0)->GetNodeMode(0), kModeBypassed);
  // The first bus never had a plug-in, and reading the file must not make an empty chain for it.
  EXPECT_EQ(MasterPlugInChain(loaded, 1), nullptr);
  ASSERT_NE(MasterPlugInChain(loaded, 2), nullptr);
  EXPECT_EQ(MasterPlugInChain(loaded, 2)->SlotKind(), kSlotAux);
  EXPECT_FLOAT_EQ(MasterPlugInChain(loaded, 2)->Node(0)->instance->Control(0), 3.0f);
  FreeProjectMixer(loaded);
  DeleteProjektAndTexts(loaded);
}

// The last command the owner window received. The window procedure is a lambda without captures
// and can only reach a global.
UINT g_command = 0;

// Opens the real popup menu over a window made for the test, looks at its check marks while it is
// open and picks an entry by keyboard.
TEST_F(PlugInSlotsTest, ThePopupMenuChecksTheCurrentPlugInAndSendsTheChoiceToItsWindow) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_COMMAND) g_command = LOWORD(wParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
  };
  wc.lpszClassName = "JxPlugInMenuOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("JxPlugInMenuOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(owner);
  g_command = 0;
  // The initial values are the failing ones: if the idle handler never ran, each of the three
  // checks after the menu would fail.
  bool seen = false, checked = false, noneChecked = true;
  JxOnMenuIdle([&](HWND) {
    // The handler may be called repeatedly while the menu is open; the keys must be sent only
    // once.
    if (seen) return;
    seen = true;
    HMENU menu = JxTrackedMenu(owner);
    checked = menu && (GetMenuState(menu, Item(stereo_), MF_BYCOMMAND) & MF_CHECKED);
    noneChecked = menu && (GetMenuState(menu, kMenuNoEffect, MF_BYCOMMAND) & MF_CHECKED);
    // One step down from the freshly opened menu lands on "no effect", so Return sends
    // kMenuNoEffect.
    JxInputKey(VK_DOWN, true);
    JxInputKey(VK_DOWN, false);
    JxInputKey(VK_RETURN, true);
    JxInputKey(VK_RETURN, false);
  });
  // The slot stays empty on purpose: the check mark has to follow the plug-in name passed to
  // ShowPlugInMenu, and the slot's address is what the menu target must hold.
  FilterGraph* chain = nullptr;
  ShowPlugInMenu(movie_, owner, 100, 100, &chain, kSlotTrack, "Stereo Amplifier", 0);
  JxPumpMessages();
  JxOnMenuIdle(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(noneChecked);
  EXPECT_EQ(g_command, kMenuNoEffect);
  FilterGraph** slot = nullptr;
  int32_t type = 0;
  GetPlugInMenuTarget(&slot, &type, nullptr);
  EXPECT_EQ(slot, &chain);
  EXPECT_EQ(type, kSlotTrack);
  DestroyWindow(owner);
}

// Checks both ways of starting object chains, chosen by immObjectStart: off, a chain waits for its
// first buffer; on, it runs as soon as playback starts. The objects cover frames 0 to 4000 and
// 5000 to 9000, so the first has ended before the second begins.
TEST_F(PlugInSlotsTest, ObjectChainsStartWithPlaybackOrTheirFirstBufferAndStopThoseBeforeThem) {
  SampleInfo* source = NewSource("s", std::vector<int16_t>(2 * 11000, 1000), 2);
  PlayListEntry* first = AddObject(0, 0, 4000, source, 0);
  PlayListEntry* second = AddObject(0, 5000, 4000, source, 0);
  for (PlayListEntry* o : {first, second}) ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, o, Item(stereo_), 0), 1);
  FilterGraph* a = ObjectPlugInChain(first);
  FilterGraph* b = ObjectPlugInChain(second);
  PlugInManager().immObjectStart = false;
  StartProjectChains(movie_);
  EXPECT_FALSE(a->IsRunning());
  // Although nothing runs yet, the start has already tied the chain to its movie.
  EXPECT_EQ(a->Owner(), movie_);
  // Started by its first buffer, which it then processes.
  float frame[2] = {0.25f, 0.25f};
  a->Node(0)->instance->SetControl(0, 2.0f);
  // The buffer is one stereo frame of floats with its size given in bytes. At a gain of 2.0 the
  // 0.25 becomes 0.5, so the buffer that starts the chain is also processed by it.
  ProcessObjectChain(first, frame, sizeof frame, a);
  EXPECT_TRUE(a->IsRunning());
  EXPECT_FLOAT_EQ(frame[0], 0.5f);
  // The second object's chain starting stops the first one's, which ended before it.
  SetCurrentProject(movie_);
  ProcessObjectChain(second, frame, sizeof frame, b);
  EXPECT_TRUE(b->IsRunning());
  EXPECT_FALSE(a->IsRunning());
  ClearCurrentProject();
  StopProjectChains(movie_);
  EXPECT_FALSE(b->IsRunning());
  // Also leaves the manager in the state the following test counts on, which expects
  // StartProjectChains to start chains without a buffer.
  PlugInManager().immObjectStart = true;
  StartProjectChains(movie_);
  EXPECT_TRUE(a->IsRunning());
  StopProjectChains(movie_);
}

// Goes through the object's state bits twice: first which of them keep the chain from starting,
// then which slot actions clear them.
TEST_F(PlugInSlotsTest, AnObjectsHeldStateBitsKeepItsChainStoppedUntilItsPlugInIsHeardAgain) {
  SampleInfo* source = NewSource("s", std::vector<int16_t>(2 * 11000, 1000), 2);
  PlayListEntry* object = AddObject(0, 0, 4000, source, 0);
  PlayListEntry* other = AddObject(0, 5000, 4000, source, 0);
  for (PlayListEntry* o : {object, other}) ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, o, Item(stereo_), 0), 1);
  FilterGraph* chain = ObjectPlugInChain(object);
  // Each of bits 0, 1 and 3 holds the chain back; bit 2 and the others' marks do not.
  struct Case {
    uint32_t bits;
    bool starts;
  };
  for (const Case c : {Case{0x1, false}, Case{0x2, false}, Case{0x8, false}, Case{0x4, true}, Case{0x40, true}}) {
    SCOPED_TRACE(c.bits);
    object->ple_StateFlags = c.bits;
    StartProjectChains(movie_);
    EXPECT_EQ(chain->IsRunning(), c.starts);
    // The bits belong to one object; its neighbour's chain must start in every case.
    EXPECT_TRUE(ObjectPlugInChain(other)->IsRunning());
    StopProjectChains(movie_);
    EXPECT_EQ(object->ple_StateFlags, c.bits);
  }
  // A query or muting a plug-in that sounds keeps them; un-muting it releases them.
  object->ple_StateFlags = 0x8 | 0x40;
  EXPECT_EQ(ObjectSlotCommand(movie_, object, 0, kSlotQuery), 0);
  // This first toggle mutes a sounding plug-in and keeps the bits. The second one un-mutes it and
  // clears 0x8, while 0x40, which holds nothing back, stays.
  EXPECT_EQ(ObjectSlotCommand(movie_, object, 0, kSlotToggleMute), 1);
  EXPECT_EQ(object->ple_StateFlags, 0x8u | 0x40u);
  EXPECT_EQ(ObjectSlotCommand(movie_, object, 0, kSlotToggleMute), 1);
  EXPECT_EQ(object->ple_StateFlags, 0x40u);
  // Editing it and choosing a plug-in for the object release them too; a
  // position past the chain releases nothing.
  object->ple_StateFlags = 0x3;
  EXPECT_EQ(ObjectSlotCommand(movie_, object, 5, kSlotEdit), 0);
  EXPECT_EQ(object->ple_StateFlags, 0x3u);
  EXPECT_EQ(ObjectSlotCommand(movie_, object, 0, kSlotEdit), 1);
  EXPECT_EQ(object->ple_StateFlags, 0u);
  object->ple_StateFlags = 0x1;
  // The same plug-in is already in the slot, so this choice merely opens it again, and even that
  // releases the bits.
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, Item(stereo_), 0), 1);
  EXPECT_EQ(object->ple_StateFlags, 0u);
  StartProjectChains(movie_);
  EXPECT_TRUE(ObjectPlugInChain(object)->IsRunning());
  StopProjectChains(movie_);
}

// Sets a gain and a bypass on the original, copies the object and expects both in a separate
// chain.
TEST_F(PlugInSlotsTest, ACopiedObjectGetsAChainOfItsOwnWithTheSameSettings) {
  SampleInfo* source = NewSource("s", std::vector<int16_t>(2 * 4000, 0), 2);
  PlayListEntry* object = AddObject(0, 0, 4000, source, 0);
  ASSERT_EQ(ApplyPlugInMenuChoice(movie_, nullptr, object, Item(stereo_), 0), 1);
  ObjectPlugInChain(object)->Node(0)->instance->SetControl(0, 0.75f);
  ObjectPlugInChain(object)->ToggleBypass(0);
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  CopyPlayListEntry(copy, object, 0);
  FilterGraph* chain = ObjectPlugInChain(copy);
  ASSERT_NE(chain, nullptr);
  ASSERT_NE(chain, ObjectPlugInChain(object));
  ASSERT_EQ(chain->Count(), 1);
  EXPECT_FLOAT_EQ(chain->Node(0)->instance->Control(0), 0.75f);
  EXPECT_EQ(chain->GetNodeMode(0), kModeBypassed);
  // The copying must not leave its mark on the new chain's edit flags.
  EXPECT_FALSE(chain->EditFlags() & kEditCopied);
  // The copy was never added to a track, so the test frees it.
  FreePlayListEntry(copy);
}

}  // namespace audiotest
