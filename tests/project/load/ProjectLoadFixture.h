// A program base with the project file services installed, a media opener
// that makes small memory media projects for existing files, and the texts
// of every message shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <strings.h>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "support/ModelServiceSets.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectFiles.h"
#include "project/load/ProjectRecords.h"
#include "support/TestSupport.h"

class ProjectLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    savedServices_ = ExchangeModelServiceSets(ModelServiceSets{});
    // The test's media files are stand-ins the model could not open.
    savedOpener_ = SetMediaFileOpener(&ProjectLoadTest::OpenMedia);
    InstallServices(kProjectFileServices);
    Messages().clear();
    OpenedPaths().clear();
    savedPresenter_ = SetRequesterPresenter([](const RequesterRequest& request) {
      Messages().push_back(request.text);
      return RequesterBox::kIdOk;
    });
    dir_ = jxtest::ScratchDir("projects");
  }

  void TearDown() override {
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    SetRequesterPresenter(savedPresenter_);
    ExchangeModelServiceSets(savedServices_);
    SetMediaFileOpener(savedOpener_);
    FreeProgramBase();
  }

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static std::vector<std::string>& OpenedPaths() {
    static std::vector<std::string> paths;
    return paths;
  }

  // The program's own master placeholder picture, which a movie loaded
  // without its master object gets; it is none of the movie's media.
  static bool IsPlaceholderPath(const std::string& path) {
    return strcasecmp(ProjectPathName(path.c_str()).c_str(), kMasterPlaceholderFileName) == 0;
  }
  // The media projects loaded but the master placeholder's.
  static int32_t MovieMediaCount() {
    int32_t count = 0;
    for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_ProjektList)) count += !IsMasterPlaceholderProjekt(p);
    return count;
  }

  // The stand-in of the model's opener: two memory tracks named after the
  // file; the paths of the movies' media are kept.
  static ProjektInfo* OpenMedia(const char* path, int32_t, ProjektInfo*, bool, int32_t, uint32_t, int32_t) {
    if (!IsPlaceholderPath(path)) OpenedPaths().push_back(path);
    std::string folder = ProjectPathFolder(path);
    std::string name = ProjectPathName(path);
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 2;
    params.npp_FileName = name.c_str();
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = 1000;
    return CreateProjekt(&params, CPF_NO_OVERVIEWS);
  }

  // An existing media file and its media project.
  ProjektInfo* Media(const char* name) {
    std::filesystem::path file = dir_ / name;
    if (!std::filesystem::exists(file)) jxtest::WriteFileText(file, "media");
    return OpenMedia(file.c_str(), 0, nullptr, true, 0, 0, -1);
  }

  ProjektInfo* NewMovie(int32_t tracks, const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    std::string folder = dir_.string() + "/";
    params.npp_FileName = name;
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Length = 48000;
    return CreateProjekt(&params, 0);
  }

  static SampleInfo* Track(ProjektInfo* projekt, int32_t index) {
    return TrackOfNode(GetNthNode(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, index));
  }
  static PlayListEntry* Object(SampleInfo* track, int32_t index) {
    return ObjectAt(track, index);
  }

  static PlayListEntry* AddObject(MinList* list, int32_t* count, int32_t start, int32_t end, ProjektInfo* media,
                                  int32_t mediaTrack) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = end;
    if (media) {
      object->ple_SourceProjekt = media;
      object->ple_SourceSample = Track(media, mediaTrack);
      LockSample(object->ple_SourceSample);
    }
    AddTail(list, &object->ple_MinNode, count);
    return object;
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  bool ShownMessageContaining(const std::string& text) const {
    for (const std::string& message : Messages())
      if (message.find(text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir_;
  MediaFileOpener savedOpener_ = nullptr;
  ModelServiceSets savedServices_;
  RequesterPresenter savedPresenter_;
};
