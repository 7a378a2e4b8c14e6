// A movie in a storyboard draw mode: clips and pictures laid end to end on
// the first track, with the model's own functions, and the storyboard
// clipboard emptied after every test.
#pragma once

#include <string>
#include <vector>

#include "arranger/storyboard/MoveGroup.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "arranger/view/DrawModeTable.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Lookups.h"
#include "records/Ranges.h"
#include "records/Sample.h"

class StoryboardTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    ModelServiceSets sets = CurrentModelServiceSets();
    sets.views.viewModeFlags = [](int32_t mode) -> uint64_t { return mode == 1 ? 0x100 : 0; };
    // The views' shown ends follow the objects (no transitions overlap here).
    sets.views.updateObjectOverlapRanges = [](ProjektInfo*, SampleInfo* track) {
      if (track)
        for (PlayListEntry* o : ObjectsOf(track)) o->ple_TempEndZeit = o->ple_EndZeit;
    };
    ExchangeModelServiceSets(sets);
    // Mode 1 is the multi-line storyboard.
    savedMode_ = GetDrawModeEntry(1);
    SetDrawModeEntry(1, 0x100 | (static_cast<uint64_t>(DMH_MULTI_LINE) << 32));
    videoMedia_ = NewMedia(SF_VIDEO, "clip.avi");
    pictureMedia_ = NewMedia(SF_PICTURE, "photo.jpg");
    video_ = FirstTrack(videoMedia_);
    picture_ = FirstTrack(pictureMedia_);
    sound_ = NewSource(KIND_AUDIO, 1000000);
  }
  void TearDown() override {
    FreeStoryboardClipboard();
    SetDrawModeEntry(1, savedMode_);
    ArrangementTest::TearDown();
  }

  // A media project of one track of the kind, without a file behind it.
  ProjektInfo* NewMedia(uint32_t kind, const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_MOVIE_TRACK;
    params.npp_Sample.sp_Length = 10;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!media) return nullptr;
    projekts_.push_back(media);
    FirstTrack(media)->si_Kind = kind;
    FirstTrack(media)->si_Length = 1000000;
    media->pi_Flags2 |= 0x10000000;  // no file behind it
    return media;
  }

  // A storyboard movie whose first track holds cells of the given lengths,
  // named "A", "B", ... end to end from 0, each on its own source range.
  ProjektInfo* NewStoryboard(const std::vector<int32_t>& lengths, int32_t tracks = 2) {
    ProjektInfo* movie = NewMovie(tracks);
    movie->pi_DrawMode = 1;
    SampleInfo* first = Track(movie, 0);
    int32_t at = 0, source = 0;
    char name[2] = "A";
    for (int32_t length : lengths) {
      PlayListEntry* o = AddObject(first, at, at + length, video_, source);
      o->ple_SourceProjekt = videoMedia_;
      std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
      ++name[0];
      at += length;
      source += length + 1000;
    }
    movie->pi_Size = at;
    return movie;
  }

  // The names of the first track's objects in order ("ABC").
  static std::string Names(ProjektInfo* movie) {
    std::string s;
    for (PlayListEntry* o : ObjectsOf(Track(movie, 0))) s += IsTransitionObject(o) ? "~" : o->ple_Name;
    return s;
  }
  // "AB|" style: the selected objects of the first track.
  static std::string Selected(ProjektInfo* movie) {
    std::string s;
    for (PlayListEntry* o : ObjectsOf(Track(movie, 0)))
      if (o->ple_Flags & PLE_SELECTED) s += o->ple_Name;
    return s;
  }
  static PlayListEntry* Cell(ProjektInfo* movie, const char* name) {
    for (PlayListEntry* o : ObjectsOf(Track(movie, 0)))
      if (std::string(o->ple_Name) == name) return o;
    return nullptr;
  }
  static void Select(ProjektInfo* movie, const std::string& names) {
    for (SampleInfo* t : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(t)) {
        const bool on = t == Track(movie, 0) && o->ple_Name[0] && names.find(o->ple_Name[0]) != std::string::npos;
        o->ple_Flags = on ? (o->ple_Flags | PLE_SELECTED) : (o->ple_Flags & ~PLE_SELECTED);
      }
  }
  // Cells lie end to end from 0 without gaps.
  static bool Contiguous(ProjektInfo* movie) {
    int32_t at = 0;
    for (PlayListEntry* o : ObjectsOf(Track(movie, 0))) {
      if (IsTransitionObject(o)) continue;
      if (o->ple_StartZeit != at) return false;
      at = o->ple_EndZeit;
    }
    return true;
  }

  uint64_t savedMode_ = 0;
  ProjektInfo* videoMedia_ = nullptr;
  ProjektInfo* pictureMedia_ = nullptr;
  SampleInfo* video_ = nullptr;
  SampleInfo* picture_ = nullptr;
  SampleInfo* sound_ = nullptr;
};
