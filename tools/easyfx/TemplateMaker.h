// A scratch movie to make templates from: a movie of its own with a source
// track of one media kind, and objects of that source laid on its tracks. The
// movie and the source go when the maker goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/memory/MinList.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

class CTemplateMaker {
 public:
  static constexpr int32_t kRate = 48000;

  CTemplateMaker(const std::string& folder, int32_t tracks, uint32_t kind) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    const std::string dir = folder + "/";
    params.npp_TrackCount = tracks;
    params.npp_FileName = "template.vip";
    params.npp_DirName = dir.c_str();
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = kRate;
    m_movie = CreateProjekt(&params, 0);
    if (!m_movie) return;
    m_movie->pi_Periods = kRate;
    SampleParams sp;
    InitSampleParams(&sp);
    sp.sp_Flags = SF_MOVIE_TRACK;
    sp.sp_Length = 10;
    m_source = CreateSample(nullptr, &sp, nullptr, false);
    if (!m_source) return;
    m_source->si_Kind = kind;
    m_source->si_Channels = 1;
    m_source->si_Length = 100000000;
  }
  ~CTemplateMaker() {
    if (m_movie) DeleteProjekt(m_movie);
    if (m_source) DeleteSample(nullptr, m_source);
  }
  CTemplateMaker(const CTemplateMaker&) = delete;
  CTemplateMaker& operator=(const CTemplateMaker&) = delete;

  ProjektInfo* Movie() const { return m_source ? m_movie : nullptr; }

  // An object of the source on the track over [start, end) in samples.
  PlayListEntry* Add(int32_t trackIndex, int32_t start, int32_t end, const char* name) {
    MinNode* node = m_movie && m_source ? GetHead(&m_movie->pi_SampleInfoList) : nullptr;
    for (int32_t i = 0; node && i < trackIndex; ++i) node = GetSucc(node);
    if (!node) return nullptr;
    SampleInfo* track = reinterpret_cast<SampleInfo*>(node);
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = start;
    o->ple_EndZeit = o->ple_TempEndZeit = end;
    o->ple_StartSample = o->ple_OrigStartSample = 0;
    o->ple_EndSample = o->ple_OrigEndSample = end - start;
    o->ple_SourceSample = m_source;
    LockSample(m_source);
    std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
    return o;
  }

 private:
  ProjektInfo* m_movie = nullptr;
  SampleInfo* m_source = nullptr;
};

// The names of the content tabs' folders, in <content>/translation.ini.
inline bool WriteContentTabNames(const std::string& content) {
  std::ofstream out(content + "/translation.ini", std::ios::binary);
  out << "[Fun titles]\r\nname=Fun titles\r\n[Decorations]\r\nname=Decorations\r\n";
  return static_cast<bool>(out);
}
