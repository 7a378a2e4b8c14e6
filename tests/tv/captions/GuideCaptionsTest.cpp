// The programme guide's own dialogs each show one caption: the skin's band
// with the dialog's title, which the window is dragged by, and no caption
// bar of the platform above it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Time.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "support/SkinnedCaption.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgExtendedInfoDlg.h"
#include "tv/epg/EpgManualEditDlg.h"
#include "tv/epg/EpgOverView.h"
#include "tv/epg/EpgSettingsDlg.h"
#include "tv/epg/RecorderClock.h"

namespace {

// Opens each of the guide's dialogs in turn and checks the caption it shows, on a fixture that
// holds all they need. SetUp fills a channel map, hands it to the guide's store and to the timer
// dialog, publishes that dialog through SetEPGDialog and plans one recording in it. The test then
// walks a table of openers: a row either shows the fixture's own timer or makes a dialog that
// lives for one pass of the loop. The timer's subclass reports an open recorder and arms nothing,
// so the planned recording starts no work here.
class OpenRecorderTimer : public CEPGDlg {
 public:
  using CEPGDlg::CEPGDlg;
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override {}
};

// A receiver with one channel, a programme of the evening on it and one
// planned recording.
class GuideCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The evening of the planned recording is still to come.
    JxSetRecorderClock([] { return CTime(2026, 6, 10, 18, 5, 0).GetTime(); });
    // ProgramSettings outlives the test, so the whole array is kept before the next call
    // overwrites it. TearDown also runs after a failed ASSERT further down, and by then it has
    // these bytes to put back.
    std::memcpy(savedTv_, ProgramSettings.MyTVPath, sizeof savedTv_);
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s",
                  jxtest::ScratchDir("tv").c_str());
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "bda");
    std::strcpy(row.szDeviceDescription, "Receiver");
    ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "Receiver"), S_OK);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    channel_ = CChannelMap::NewEntry();
    channel_->nType = ENTRY_KIND_CHANNEL;
    channel_->nChannel = 0x10002;
    channel_->dwFlags = ENTRY_ACTIVE;
    std::strcpy(channel_->szName, "Sim One");
    ASSERT_EQ(map_->AddEntry(channel_, device, 0), channel_);
    // AddEntry is followed by the tree links, set by hand in both directions. A single channel
    // needs no sibling links.
    channel_->pParent = device;
    device->pFirstChild = channel_;
    guide_.SetEpgFolder(jxtest::ScratchDir("epg").string());
    guide_.SetChannelMap(map_.get());
    timer_ = std::make_unique<OpenRecorderTimer>((jxtest::ScratchDir("rec") / "JX_RecEventList.log").string());
    timer_->SetChannelMap(map_.get());
    timer_->SetGuide(&guide_);
    SetEPGDialog(timer_.get());
    // The record and its two times are heap objects that go to the timer with InsertRecord; the
    // fixture keeps no pointer to them and deletes none.
    auto* record = new struct_ExtendedRecordList();
    record->pStartTime = new CTime(2026, 6, 10, 20, 15, 0);
    record->pEndTime = new CTime(2026, 6, 10, 21, 45, 0);
    // The recording refers to its channel by the map's key for the entry, not by nChannel, so the
    // entry is made and linked first.
    record->nChannel = static_cast<int32_t>(map_->GetChannelKey(channel_));
    JxSetRecordString(record->pszTitle, "The long summer");
    JxSetRecordString(record->pszFileName, (jxtest::ScratchDir("tv") / "The long summer.MPG").c_str());
    timer_->InsertRecord(record);
    // The guide's event has the same start, end and title as the planned recording, 20:15 to
    // 21:45.
    entry_.Event->start = CTime(2026, 6, 10, 20, 15, 0).GetTime();
    entry_.Event->end = CTime(2026, 6, 10, 21, 45, 0).GetTime();
    entry_.Event->text[EPG_TEXT_TITLE] = "The long summer";
  }
  void TearDown() override {
    // The published pointer is withdrawn before the timer is deleted, so that nothing can reach a
    // dead dialog through it.
    SetEPGDialog(nullptr);
    timer_.reset();
    JxDestroyThreadWindows();
    JxSetRecorderClock({});
    std::memcpy(ProgramSettings.MyTVPath, savedTv_, sizeof savedTv_);
  }

  int tuner_ = 0;
  char savedTv_[sizeof ProgramSettings.MyTVPath] = {};
  // Declared before guide_ and timer_, which hold its plain pointer: members are destroyed in
  // reverse order, so the map outlives both.
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* channel_ = nullptr;
  CJXEPG guide_;
  std::unique_ptr<OpenRecorderTimer> timer_;
  EventListEntry entry_;
};

// Each dialog as its command opens it, with the title its template gives.
TEST_F(GuideCaptions, EachGuideDialogShowsOneCaptionTheSkinsWithItsTitle) {
  struct Row {
    // Compared as it stands, including the leading space of " Edit manually".
    const char* title;
    // Opens the dialog; a dialog made here is kept in `made`.
    std::function<CJX_BeautyDialog*(std::unique_ptr<CJX_BeautyDialog>& made)> open;
  };
  const Row rows[] = {
      {"Timer",
       [this](std::unique_ptr<CJX_BeautyDialog>&) -> CJX_BeautyDialog* {
         // The openers return a value, which rules out ASSERT macros in them. They use EXPECT or
         // return null, and the loop's ASSERT_NE stops the test.
         EXPECT_EQ(timer_->ShowDialog(), 1);
         return timer_.get();
       }},
      {" Edit manually",
       [this](std::unique_ptr<CJX_BeautyDialog>& made) -> CJX_BeautyDialog* {
         // front() on an empty list is undefined, so a missing recording is reported as a null
         // dialog.
         if (timer_->Records().empty()) return nullptr;
         auto* d = new CEPGManualEditDlg(timer_->Records().front(), nullptr, timer_.get());
         // Ownership passes to `made` before Create, so a dialog whose window fails to come up is
         // still deleted.
         made.reset(d);
         return d->Create(IDD_EPG_MANUAL_EDIT, nullptr) ? d : nullptr;
       }},
      {"More information",
       [this](std::unique_ptr<CJX_BeautyDialog>& made) -> CJX_BeautyDialog* {
         auto* d = new CEPGExtendedInfoDlg(&entry_, nullptr);
         d->SetChannelName("Sim One");
         made.reset(d);
         return d->Create(IDD_EPG_DETAILS, nullptr) ? d : nullptr;
       }},
      {"KORVA Online TV Guide settings",
       [this](std::unique_ptr<CJX_BeautyDialog>& made) -> CJX_BeautyDialog* {
         auto* d = new CEPGSettingsDlg(&guide_, nullptr);
         made.reset(d);
         return d->Create(IDD_EPG_SETTINGS, nullptr) ? d : nullptr;
       }},
      {"Online TV guide",
       [this](std::unique_ptr<CJX_BeautyDialog>& made) -> CJX_BeautyDialog* {
         auto* d = new CEPGOverView(nullptr, (jxtest::ScratchDir("guide") / "EPGChannelTable.ini").string());
         d->SetGuide(&guide_);
         made.reset(d);
         return d->Create(IDD_EPG_OVERVIEW, nullptr) ? d : nullptr;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    std::unique_ptr<CJX_BeautyDialog> made;
    CJX_BeautyDialog* dialog = row.open(made);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWindow(SW_SHOW);
    JxPumpMessages();
    jxtest::ExpectOneSkinnedCaption(*dialog, row.title);
    // The window goes first and its queued messages are pumped; then the pass ends and `made`
    // deletes the dialog object.
    dialog->DestroyWindow();
    JxPumpMessages();
  }
}

}  // namespace
