// Helpers shared by every test binary.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace jxtest {

// The JXSTUDIO_HOME of the running test: a fresh, empty folder made before the
// test starts and removed after it ends.
std::filesystem::path HomeDir();

// A scratch folder below the test's home folder: empty the first time the test
// asks for the name, the same folder with what the test put in it after that.
std::filesystem::path ScratchDir(const std::string& name = "scratch");
// What comes after counts as a test of its own for the scratch folders: each
// name gives an empty folder again at its next first call.
void ForgetScratchDirs();

// tests/fixtures/<relative>, the small checked-in inputs.
std::filesystem::path Fixture(const std::string& relative);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteFileText(const std::filesystem::path& file, const std::string& text);
std::string ReadFileText(const std::filesystem::path& file);

// Empty text when equal, else where and how they differ.
std::string CompareFiles(const std::filesystem::path& a, const std::filesystem::path& b);

// Empty text when every pixel of a and b differs by at most `tolerance` per
// channel, else the size mismatch or the first differing pixel.
std::string CompareImages(const QImage& a, const QImage& b, int tolerance = 0);

}  // namespace jxtest
