// The file properties dialog over a generated wave file with its texts.
#include "Shots.h"

#include <cstring>
#include <string>
#include <vector>

#include "audio/midi/FileProperties.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

std::string TakeWave() {
  jxtest::ByteWriter w;
  w.Id("RIFF").U32(0).Id("WAVE");
  w.Id("fmt ").U32(16).U16(1).U16(2).U32(44100).U32(44100 * 4).U16(4).U16(16);
  w.Id("data").U32(44100 * 4 * 3).Zeros(44100 * 4 * 3);
  jxtest::ByteWriter list;
  list.Id("INFO");
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"INAM", "Harbour at dawn, take 2"}, {"ICOP", "(c) The family archive"}, {"ISFT", "Field recorder 3.1"}}) {
    const uint32_t size = static_cast<uint32_t>(std::strlen(text) + 1);
    list.Id(id).U32(size).Text(text);
    if (size & 1) list.U8(0);
  }
  w.Id("LIST").U32(static_cast<uint32_t>(list.size())).Raw(list.bytes());
  std::vector<uint8_t> bytes = w.bytes();
  const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
  // A folder of a fixed name: the dialog shows the path, and a test home's
  // made-up name would change the picture from run to run.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jx-shots";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "harbour.wav";
  jxtest::WriteFileBytes(path, bytes);
  return path.string();
}

void FilePropertiesShot(ShotFixture& f, ShotRun& run) {
  const std::string path = TakeWave();
  CWaveInfo dialog(&f.owner);
  FillFileProperties(dialog, nullptr, path.c_str());
  if (!dialog.Create(CWaveInfo::kTemplateId, &f.owner)) return;
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

std::vector<Shot> FilePropertiesShotTable() {
  return {{"file-properties", "File properties of a wave file: format, length, rights notice, software and its name",
           FilePropertiesShot}};
}

const ShotGroup kFilePropertiesShots("62-file-properties", FilePropertiesShotTable);

}  // namespace
}  // namespace shots
