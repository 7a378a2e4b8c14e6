/*
 * Checks the values the recorder writes to the registry about its next planned recording, and how
 * the tray server is located and started. The first test writes from a list holding one recording,
 * from the emptied list and from no list, reading the values back after each write. Its reads go
 * through Read, on top of which Dword and Text also check the stored type. The second test
 * compares switches and paths, then really starts the program.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderRegistry.h"

namespace {

struct Value {
  // Stays 0, which is REG_NONE, when the key can't be opened, so the type checks in Dword and Text
  // fail.
  DWORD type = 0;
  std::vector<BYTE> data;
};

Value Read(const char* name) {
  HKEY key = nullptr;
  Value value;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRecorderRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  // The first query passes no buffer and only learns type and size; the second fills the buffer
  // sized from it.
  if (RegQueryValueEx(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    RegQueryValueEx(key, name, nullptr, &value.type, value.data.data(), &size);
  }
  RegCloseKey(key);
  return value;
}

DWORD Dword(const char* name) {
  Value value = Read(name);
  EXPECT_EQ(value.type, REG_DWORD) << name;
  // Returned when the data isn't four bytes long, so a missing value can't pass for the 0 expected
  // when nothing is planned.
  DWORD number = 0xFFFFFFFF;
  if (value.data.size() == sizeof number) std::memcpy(&number, value.data.data(), sizeof number);
  return number;
}

std::string Text(const char* name) {
  Value value = Read(name);
  EXPECT_EQ(value.type, REG_SZ) << name;
  // A stored empty text still holds its terminating zero byte and reads as "", which keeps it
  // apart from a value without data.
  return value.data.empty() ? "<missing>" : std::string(reinterpret_cast<const char*>(value.data.data()));
}

TEST(RecorderRegistry, TheNextPlannedRecordingIsLeftForTheTrayServer) {
  const time_t now = CTime(2007, 3, 8, 12, 0, 0).GetTime();
  // Pinned to the noon the entry's times are counted from: it starts at 13:00 and ends at 14:00,
  // whatever the real date. The empty function at the end of the test takes this clock out again.
  JxSetRecorderClock([now] { return now; });
  {
    CExtRecCtrl list((jxtest::ScratchDir("registry") / "JX_RecEventList.log").string());
    auto* record = new struct_ExtendedRecordList;
    record->pStartTime = new CTime(now + 3600);
    record->pEndTime = new CTime(now + 7200);
    std::snprintf(record->szChannelName, sizeof record->szChannelName, "Sim One");
    record->pszCaptureDeviceVideo = JxDupRecordString("Sim Video");
    record->pszFileName = JxDupRecordString("/rec/a.MPG");
    list.InsertRecord(record);
    ASSERT_TRUE(WriteRecorderRegistry(&list));
    EXPECT_EQ(Dword("StartTime"), static_cast<DWORD>(now + 3600));
    EXPECT_EQ(Dword("EndTime"), static_cast<DWORD>(now + 7200));
    EXPECT_EQ(Text("Channel"), "Sim One");
    EXPECT_EQ(Text("CaptureDeviceVideo"), "Sim Video");
    // The record names no audio device, yet the value must exist as an empty text.
    EXPECT_EQ(Text("CaptureDeviceAudio"), "");
    char program[MAX_PATH] = {};
    GetModuleFileName(nullptr, program, sizeof program);
    EXPECT_EQ(Text("ProgramPath"), program);
    EXPECT_FALSE(std::string(program).empty());

    // Nothing planned: zeros and empty texts, the program path too.
    list.RemoveRecord(list.GetFirstRecordEntry());
    ASSERT_TRUE(WriteRecorderRegistry(&list));
    EXPECT_EQ(Dword("StartTime"), 0u);
    EXPECT_EQ(Dword("EndTime"), 0u);
    for (const char* name : {"Channel", "CaptureDeviceVideo", "CaptureDeviceAudio", "ProgramPath"})
      EXPECT_EQ(Text(name), "") << name;
  }
  // A null list is accepted too and gives a zero start time.
  ASSERT_TRUE(WriteRecorderRegistry(nullptr));
  EXPECT_EQ(Dword("StartTime"), 0u);
  JxSetRecorderClock({});
}

TEST(RecorderRegistry, TheTrayServerIsStartedByItsPathWithItsSwitch) {
  EXPECT_EQ(TrayServerArguments(TrayServerCommand::Close), std::vector<std::string>{"/close"});
  EXPECT_EQ(TrayServerArguments(TrayServerCommand::Start), std::vector<std::string>{});
  EXPECT_EQ(TrayServerArguments(TrayServerCommand::Register), std::vector<std::string>{"/register"});
  EXPECT_EQ(TrayServerArguments(TrayServerCommand::Unregister), std::vector<std::string>{"/unregister"});
  EXPECT_EQ(TrayServerPath(), JxProgramDir() + "/TrayServer.exe");
  EXPECT_EQ(TrayServerPath().front(), '/');
  // Built into the program folder beside the program: found and started
  // (with nothing running, "/close" has nothing to end).
  EXPECT_TRUE(StartTrayServer(TrayServerCommand::Close));
  char found[260] = "untouched";
  ASSERT_TRUE(FindTrayServer(found, sizeof found));
  EXPECT_EQ(std::string(found), TrayServerPath());
  char cut[16] = "untouched";
  ASSERT_TRUE(FindTrayServer(cut, sizeof cut));
  // A short buffer still counts as success: 16 bytes take the first 15 characters and the
  // terminator.
  EXPECT_EQ(std::string(cut), TrayServerPath().substr(0, sizeof cut - 1));
  EXPECT_FALSE(FindTrayServer(nullptr, 260));
  EXPECT_FALSE(FindTrayServer(found, 0));
}

}  // namespace
