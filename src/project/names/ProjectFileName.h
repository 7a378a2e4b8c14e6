// A project or media file name taken apart, with the tests that tell the
// program's own file kinds by their extensions, and the names of backups.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// Kinds of BuildBackupName.
constexpr int kBackupNamePlain = 0;     // the title as it is
constexpr int kBackupNameBak = 5;       // title + "_BAK"
constexpr int kBackupNameNumbered = 6;  // title + "_BAK%ld": a format for the copy number
// Extension kinds of BuildBackupName.
constexpr int kBackupExtensionSame = 0;
constexpr int kBackupExtensionMarked = 5;  // the last character replaced by "_"
// Locations of BuildBackupName.
constexpr int kBackupLocationGiven = 0;  // the folder argument (none: no folder)
constexpr int kBackupLocationOwn = 1;    // the name's own folder

class CProjectFileName {
 public:
  explicit CProjectFileName(const char* path);
  CProjectFileName(const CProjectFileName&) = default;
  CProjectFileName& operator=(const CProjectFileName&) = default;
  virtual ~CProjectFileName() = default;

  // The parts. The folder keeps its separators, the extension its dot; the
  // drive is always empty.
  const std::string& GetPath() const { return m_path; }
  const std::string& GetDrive() const { return m_drive; }
  const std::string& GetFolder() const { return m_folder; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetExtension() const { return m_extension; }
  std::string GetFolderPart() const { return m_drive + m_folder; }
  std::string GetNameWithExtension() const { return m_title + m_extension; }

  // The tests, in this order. The extension is compared without case.
  virtual bool HasExtension(const char* extension) const;
  // Mode 0: ".LRF" or its backup form ".LR_"; mode 1: the file's type code
  // is that of a movie (100).
  virtual bool IsMovieFile(int mode = 0) const;
  virtual bool IsDiscProject() const;      // ".DIP"
  virtual bool IsLmsFile() const;          // ".lms"
  virtual bool IsAlbumOrPlayList() const;  // ".ALB", ".PLR"
  virtual bool IsSynFile() const;          // ".SYN"
  virtual bool IsVisFile() const;          // ".VIS"
  virtual bool IsHDProject() const;        // ".HDP"
  virtual bool IsVideoDescription() const; // ".AVD"
  virtual bool IsH0File() const;           // ".H0"
  virtual bool IsSideFile() const;         // ".HDP", ".AVD", ".H0"
  virtual bool IsTitleTemplate() const;    // ".TFX", ".TPT"
  virtual bool Is3DFile() const;           // ".M3D", ".T3D"
  virtual bool IsVideoEffectFile() const;  // ".VFX" or a 3D file

  // What cannot be inserted into a movie as an object: project files (movies
  // and their backups, disc projects, ".lms", albums, play lists, ".SYN",
  // ".VIS", HD projects), MIDI files and effect files.
  bool IsProjectFile() const;
  bool IsMidiFile() const;    // ".MID"
  bool IsEffectFile() const;  // ".IFX", ".VFX", ".CFX" and the audio effect files ".afx", ".MOK"

  // A name built from this path (see the kinds above), written into `output`
  // (MAX_PATH bytes). `name` replaces the title when given. False, with an
  // empty output, when the result does not fit.
  bool BuildBackupName(char* output, const char* name, int location, int kind, int extensionKind,
                       const char* folder) const;

 private:
  std::string m_path;
  std::string m_drive;
  std::string m_folder;
  std::string m_title;
  std::string m_extension;
};
