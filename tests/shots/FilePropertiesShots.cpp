// The file properties dialog over a generated wave file with its texts.
#include "Shots.h"
#include "ShownFolders.h"

#include <cstring>
#include <string>
#include <vector>

#include "audio/midi/FileProperties.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

// Builds a PCM wave file in memory: a format chunk, three seconds of silence and a list of texts.
// The RIFF size is written as 0 first and filled in once the total is known.
std::string TakeWave() {
  jxtest::ByteWriter w;
  w.Id("RIFF").U32(0).Id("WAVE");
  // Format 1 is PCM, with 2 channels of 16 bits. One frame takes 2 * 2 = 4 bytes, so the byte rate
  // is 44100 * 4 = 176400.
  w.Id("fmt ").U32(16).U16(1).U16(2).U32(44100).U32(44100 * 4).U16(4).U16(16);
  w.Id("data").U32(44100 * 4 * 3).Zeros(44100 * 4 * 3);
  jxtest::ByteWriter list;
  list.Id("INFO");
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"INAM", "Harbour at dawn, take 2"}, {"ICOP", "(c) The family archive"}, {"ISFT", "Field recorder 3.1"}}) {
    // The size counts the text's terminating zero but not the padding. RIFF chunks start on even
    // offsets, so "Field recorder 3.1", 18 characters and size 19, gets one extra byte.
    const uint32_t size = static_cast<uint32_t>(std::strlen(text) + 1);
    list.Id(id).U32(size).Text(text);
    if (size & 1) list.U8(0);
  }
  w.Id("LIST").U32(static_cast<uint32_t>(list.size())).Raw(list.bytes());
  std::vector<uint8_t> bytes = w.bytes();
  // The RIFF size leaves out the 8 bytes of the id and the size field itself. The loop stores it
  // at offset 4, lowest byte first, as the format requires.
  const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
  // The dialog shows the path: the shots show the folder as the person's.
  const std::filesystem::path folder = jxtest::ScratchDir("file-properties-shot");
  const std::filesystem::path path = folder / "harbour.wav";
  jxtest::WriteFileBytes(path, bytes);
  return path.string();
}

void FilePropertiesShot(ShotFixture& f, ShotRun& run) {
  const std::string path = TakeWave();
  const ShowFolderAs shown(std::filesystem::path(path).parent_path(), "/home/user/Music");
  CWaveInfo dialog(&f.owner);
  // No project is passed, so the properties come from the file at this path. The dialog is filled
  // before Create.
  FillFileProperties(dialog, nullptr, path.c_str());
  if (!dialog.Create(CWaveInfo::kTemplateId, &f.owner)) return;
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

// Command 33149 on a MIDI object: its project's tempo and key; a project
// has no audio format or length to show.
void ProjectPropertiesShot(ShotFixture& f, ShotRun& run) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "harbour-theme.mid";
  params.npp_DirName = "";
  params.npp_SampleRate = 48000;
  params.npp_Sample.sp_Length = 48000;
  // The movie may be null on failure; the shot then ends without a picture.
  ProjektInfo* project = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!project) return;
  project->pi_PiRv.pirv_BPM_Integer = 96;
  project->pi_PiRv.pirv_BPM_Fraction = 0;
  // Copies both letters and the terminating zero to byte 34 of the record. The offset bypasses the
  // member names, so it must follow any change in the record's layout.
  std::memcpy(reinterpret_cast<char*>(&project->pi_PiRv) + 34, "Dm", 3);  // the record's first text
  CWaveInfo dialog(&f.owner);
  // The path is display text here; this function creates no such file.
  FillFileProperties(dialog, project, "/home/user/Music/harbour-theme.mid");
  // A condition instead of an early return, so the project is deleted even when the window cannot
  // be created.
  if (dialog.Create(CWaveInfo::kTemplateId, &f.owner)) {
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
  }
  DeleteProjekt(project);
}

std::vector<Shot> FilePropertiesShotTable() {
  return {{"file-properties", "File properties of a wave file: format, length, rights notice, software and its name",
           FilePropertiesShot},
          {"file-properties-project", "File properties of a MIDI object's project: its tempo and key, no format",
           ProjectPropertiesShot}};
}

// Passes the table function to the group under a name of its own, separate from the export dialogs
// that share the number 62.
const ShotGroup kFilePropertiesShots("62-file-properties", FilePropertiesShotTable);

}  // namespace
}  // namespace shots
