// Folder trees for the clean-up tests, written with the project's own RIFF
// writer: movies whose "phys" lists name their media at the documented
// offsets of the media reference record, HD projects with their "SHDP" names,
// disc projects, side, preview and backup files, and files of other programs.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "project/riff/RiffFile.h"
#include "support/TestSupport.h"

namespace cleaning_test {

namespace fs = std::filesystem;

// A movie naming each media file (folder at 1520, name at 1780 of a 2296-byte record).
inline void WriteMovie(const fs::path& movie, const std::vector<fs::path>& media) {
  CRiffWriter writer;
  ASSERT_TRUE(writer.Begin(movie.string().c_str(), FORM_ZYLO));
  ASSERT_TRUE(writer.WriteChunk(RiffId("SVIP"), "\0\0\0\0", 4));
  ASSERT_TRUE(writer.BeginList(RiffId("phys")));
  for (const fs::path& m : media) {
    std::vector<uint8_t> record(2296, 0);
    const std::string folder = m.parent_path().string() + "/", name = m.filename().string();
    std::copy(folder.begin(), folder.end(), record.begin() + 1520);
    std::copy(name.begin(), name.end(), record.begin() + 1780);
    ASSERT_TRUE(writer.WriteChunk(RiffId("file"), record.data(), record.size()));
  }
  ASSERT_TRUE(writer.End());
  ASSERT_TRUE(writer.Commit());
}

// An HD project whose "SHDP" chunk names the sound file, the media source and the parent video.
inline void WriteHDProject(const fs::path& project, const fs::path& media) {
  CRiffWriter writer;
  ASSERT_TRUE(writer.Begin(project.string().c_str(), FORM_ZYLO));
  CChunkWriter names;
  names.PutFixedText("", 260);
  names.PutFixedText(media.string().c_str(), 260);
  names.PutFixedText(media.string().c_str(), 260);
  ASSERT_TRUE(writer.WriteChunk(RiffId("SHDP"), names));
  ASSERT_TRUE(writer.Commit());
}

inline void WriteDiscProject(const fs::path& disc, const std::vector<fs::path>& movies, const std::string& title) {
  std::string text = "[COMMON]\nOutDirName=\nMovies=" + std::to_string(movies.size()) + "\n[MAINMENU]\nTitle=" + title + "\n";
  for (size_t i = 0; i < movies.size(); ++i)
    text += "[Movie" + std::to_string(i) + "]\nMoviefile=" + movies[i].string() + "\n";
  jxtest::WriteFileText(disc, text);
}

inline void WriteBytes(const fs::path& file, size_t size) {
  fs::create_directories(file.parent_path());
  jxtest::WriteFileText(file, std::string(size, 'x'));
}

// Every file below the folder, as normalized paths.
inline std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.insert(fs::canonical(e.path()).string());
  return files;
}

inline std::string Real(const fs::path& p) { return fs::canonical(p).string(); }

}  // namespace cleaning_test
