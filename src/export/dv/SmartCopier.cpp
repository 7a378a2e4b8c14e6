/*
 * Decides frame by frame whether DV material can be taken over unchanged or has to be rendered. In
 * copy mode ProcessFrame hands out the source's compressed frame, read through Reader; in
 * references mode it builds a list of stretches that point into source files or into the rendered
 * target, which GetCount and GetEntry expose. Setup has to come before the first ProcessFrame, and
 * FlushSegment after the last, since it closes the stretch still open. These methods share the
 * current and previous object and the previous frame's kind, which tell where a stretch or a
 * source file changes.
 */
#include "export/dv/SmartCopier.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "core/files/Paths.h"
#include "core/system/Requesters.h"
#include "export/vidx_export/ExportHelpers.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "export/vidx_export/ExportObjectChecks.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export/ExportParams.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/engine/VideoListEntry.h"

namespace {

// Kinds of an object's media that make a picture.
constexpr uint32_t kPictureKinds = 0x10 | 0x2000 | 0x4000 | 0x10000;
// Kinds of a frame as kept in m_previousKind; a negative value there means that no frame has been
// processed yet.
constexpr int kCopied = 1, kRendered = 0;

std::string SourceFileOf(const PlayListEntry* object) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !media->pi_FileName[0]) return {};
  if (media->pi_FileName[0] == '/' || !media->pi_DirName[0]) return media->pi_FileName;
  char path[2 * kProjektPathSize] = {};
  BuildPath(path, media->pi_DirName, media->pi_FileName);
  return path;
}

// Milliseconds in the object's source of a movie position.
double SourceMs(ProjektInfo* movie, PlayListEntry* object, int64_t position) {
  // Positions count pi_Periods to the second: a local position of 96000 at 48000 gives 2000 ms.
  const int32_t local = CalcLocalPosition(object, static_cast<int32_t>(position));
  const int rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
  return static_cast<double>(local) * 1000.0 / rate;
}

}  // namespace

// The source file's DV frames through libavformat: read in order while the
// wanted frame is the next one, sought otherwise.
struct CSmartCopier::Reader {
  AVFormatContext* format = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  int64_t nextFrame = -1;
  std::string file;

  ~Reader() { Close(); }
  void Close() {
    av_packet_free(&packet);
    if (format) avformat_close_input(&format);
    stream = -1;
    nextFrame = -1;
    file.clear();
  }
  bool Open(const std::string& name) {
    Close();
    if (avformat_open_input(&format, name.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return Fail();
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0 || format->streams[stream]->codecpar->codec_id != AV_CODEC_ID_DVVIDEO) return Fail();
    packet = av_packet_alloc();
    if (!packet) return Fail();
    file = name;
    return true;
  }
  bool Fail() {
    Close();
    return false;
  }
  // The size of the file's first DV frame; 0 when it has none.
  LONG FirstFrameSize(const std::string& name) {
    if (!Open(name)) return 0;
    while (av_read_frame(format, packet) >= 0) {
      const bool ours = packet->stream_index == stream;
      const int size = packet->size;
      av_packet_unref(packet);
      if (ours) return size;
    }
    return 0;
  }
  // The frame shown at `ms`, copied into `into` (its size must match).
  bool Read(double ms, std::vector<BYTE>& into) {
    if (!format) return false;
    AVStream* s = format->streams[stream];
    AVRational rate = s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate;
    if (!rate.num) return false;
    // The tiny addend keeps a product that falls just short of a whole number from landing on the
    // frame before. At 25 frames a second 40 ms gives 40 * 25 / 1000 = 1, and 79 ms gives 1.975,
    // still frame 1.
    const int64_t frame = static_cast<int64_t>(std::floor(ms * rate.num / (1000.0 * rate.den) + 1e-6));
    const int64_t wanted = av_rescale_q(frame, av_inv_q(rate), s->time_base);
    // Consecutive frames need no seek. Otherwise the seek lands at or before the wanted time, and
    // the loop below reads forward over other streams and earlier frames.
    if (frame != nextFrame) {
      if (av_seek_frame(format, stream, wanted, AVSEEK_FLAG_BACKWARD) < 0) return false;
    }
    for (;;) {
      av_packet_unref(packet);
      if (av_read_frame(format, packet) < 0) return false;
      if (packet->stream_index != stream) continue;
      if (packet->pts != AV_NOPTS_VALUE && packet->pts < wanted) continue;
      // Only an exact hit counts: a later frame, one without a timestamp or one of another size is
      // refused, and into is left as it was.
      if (packet->pts != wanted || static_cast<size_t>(packet->size) != into.size()) return false;
      std::memcpy(into.data(), packet->data, into.size());
      nextFrame = frame + 1;
      return true;
    }
  }
};

namespace {

std::string g_defaultFolder;

}  // namespace

std::string SetSmartCopierDefaultFolder(const char* folder) {
  std::string before = g_defaultFolder;
  g_defaultFolder = folder ? folder : "";
  return before;
}

std::string SmartCopierDefaultFile(bool ntsc) {
  const std::string folder = g_defaultFolder.empty() ? JxProgramDir() + "/Default" : g_defaultFolder;
  return folder + (ntsc ? "/defNTSC.avi" : "/default.avi");
}

CSmartCopier::CSmartCopier(IJXVideoExport* module) : m_reader(std::make_unique<Reader>()) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  if (!module || FAILED(module->GetExportInfo(&info, 0))) return;
  // The norm's default DV file tells the size of one frame, which is the
  // whole sample; without it the copier has no frame access.
  const LONG size = m_reader->FirstFrameSize(SmartCopierDefaultFile((info.vsi_Flags & DVF_NTSC) != 0));
  m_reader->Close();
  if (size <= 0) return;
  m_description = DvFrameBufferInfo{1, size, 1, 0};
  m_frame.assign(static_cast<size_t>(size), 0);
  // m_sample points into m_frame, so the vector must keep its size and storage from here on;
  // Reader::Read copies into it without resizing.
  m_sample = DvFrameSample{m_frame.data(), static_cast<DWORD>(size)};
  m_access = true;
}

// In references mode the copier removes the sound file with itself, so it has to outlive a
// transfer that gets that file through GetEntry.
CSmartCopier::~CSmartCopier() {
  if (m_mode == kSmartCopierReferences && !m_soundFile.empty()) DeleteFileIfPresent(m_soundFile.c_str());
}

int CSmartCopier::Setup(int mode, double frameMs, const char* target, const char* soundFile) {
  if (!target || !soundFile || frameMs == 0) return 0;
  m_mode = mode;
  m_frameMs = frameMs;
  m_target = target;
  m_soundFile = soundFile;
  return 1;
}

int CSmartCopier::SetTargetFile(const char* name) {
  if (name) m_target = name;
  // Rendered times are relative to the target file, so a new target starts at 0 again.
  m_renderedStart = m_renderedEnd = 0;
  return 1;
}

int CSmartCopier::GetReferenceSource(void** out) {
  if (!m_access || !out) return 0;
  *out = &m_description;
  return 1;
}

// With several hits the last one is returned, so only a count of 1 makes the result unambiguous.
// An object covers its start but not its end: of two that meet at 1000, only the second is found
// there.
PlayListEntry* CSmartCopier::FindSingleVideoObjectAt(ProjektInfo* movie, int64_t position, int* count) {
  if (count) *count = 0;
  if (!movie || movie->pi_Type == PROJEKT_MEDIA) return nullptr;
  PlayListEntry* found = nullptr;
  for (SampleInfo* track : TracksOf(movie)) {
    if (track->si_TrackFlags & 0x1) continue;
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (!o->ple_SourceSample || !(o->ple_SourceSample->si_Kind & kPictureKinds)) continue;
      if (static_cast<int64_t>(o->ple_StartZeit) <= position && static_cast<int64_t>(o->ple_TempEndZeit) > position) {
        if (count) ++*count;
        found = o;
      }
    }
  }
  return found;
}

int CSmartCopier::ReadCompressedFrame(ProjektInfo* movie, int64_t position, DvFrameSample** out) {
  if (!out || !m_access || !m_current) return 0;
  const std::string file = SourceFileOf(m_current);
  if (file.empty()) return 0;
  // The open reader is kept only while the same object is copied on. This tests the previous
  // frame's kind, so ProcessFrame must not update m_previousKind before the call.
  if (m_current != m_previous || m_previousKind != kCopied || m_reader->file != file) {
    if (!m_reader->Open(file)) return 0;
  }
  if (!m_reader->Read(SourceMs(movie, m_current, position), m_frame)) {
    // Closing clears the reader's file name, so the next attempt opens the source anew.
    m_reader->Close();
    return 0;
  }
  *out = &m_sample;
  return 1;
}

void CSmartCopier::AppendRecord(ProjektInfo* movie) {
  SourceVideoStream record{};
  record.svs_Kind = SVS_KIND_DV;
  record.svs_Flags = SVS_FLAG_SOUND | SVS_FLAG_DV;
  // Describes the stretch that has ended, hence m_previous and not m_current. Rendered stretches
  // lie back to back in the target, so the next one starts where this one ends.
  if (m_previousKind == kCopied && m_previous) {
    std::snprintf(record.svs_FileName, sizeof record.svs_FileName, "%s", SourceFileOf(m_previous).c_str());
    record.svs_StartMs = SourceMs(movie, m_previous, m_segmentStart);
    record.svs_EndMs = SourceMs(movie, m_previous, m_segmentEnd);
  } else {
    std::snprintf(record.svs_FileName, sizeof record.svs_FileName, "%s", m_target.c_str());
    record.svs_StartMs = m_renderedStart;
    record.svs_EndMs = m_renderedEnd;
    m_renderedStart = m_renderedEnd;
  }
  m_list.push_back(record);
  m_segmentStart = m_segmentEnd;
}

HRESULT CSmartCopier::ProcessFrame(ProjektInfo* movie, PlayListEntry* object, int64_t position, int64_t segmentEnd,
                                   DvFrameSample** sample, DWORD decision) {
  m_previous = m_current;
  m_current = object;
  if (!movie) return E_POINTER;
  bool copy = false;
  if (decision & SMART_DECIDED) {
    const bool c = (decision & SMART_COPY) != 0, r = (decision & SMART_RENDER) != 0;
    if (c == r) return E_FAIL;
    copy = c;
  } else {
    if (!object) return E_POINTER;
    int count = 0;
    PlayListEntry* found = FindSingleVideoObjectAt(movie, position, &count);
    // The count is tested first, so the other checks get a single, non-null object.
    copy = count == 1 && !ObjectNeedsRendering(movie, found, position) && IsSourceFormatCompatible(movie, found);
    m_current = found;
  }
  if (m_mode == kSmartCopierCopy) {
    if (!sample || !m_current) return E_POINTER;
    HRESULT answer = 1;
    // A frame that was to be copied but cannot be read falls back to rendering, answer 1. That is
    // a success code as well, so SUCCEEDED cannot tell it from a copied frame's 0.
    if (copy && ReadCompressedFrame(movie, position, sample)) answer = 0;
    m_previousKind = answer == 0 ? kCopied : kRendered;
    return answer;
  }
  if (m_mode != kSmartCopierReferences) return E_FAIL;
  const int kind = copy ? kCopied : kRendered;
  if (copy) {
    if (m_segmentStart < 0) m_segmentStart = position;
  } else {
    m_renderedEnd += m_frameMs;
  }
  m_segmentEnd = position;
  const int64_t oneFrame = static_cast<int64_t>(movie->pi_Periods * m_frameMs / 1000.0);
  // A stretch ends at this position when the kind or the object changes, or when segmentEnd is no
  // more than one frame ahead. At 48000 and 40 ms a frame is 1920: at position 3840 with
  // segmentEnd 5760 the test 5760 > 5760 fails and a record is appended. The first frame only
  // opens a stretch.
  const bool goesOn = m_previousKind < 0 || (kind == m_previousKind && m_current == m_previous &&
                                             segmentEnd > position + oneFrame);
  if (!goesOn) AppendRecord(movie);
  m_previousKind = kind;
  return S_OK;
}

int CSmartCopier::FlushSegment(ProjektInfo* movie) {
  if (m_mode != kSmartCopierReferences || m_previousKind < 0) return 1;
  // The open stretch ends behind its last frame.
  m_previous = m_current;
  // m_segmentEnd is still the start of the last frame, so one frame is added: 3840 becomes 5760 at
  // 48000 and 40 ms. Call this once, as m_previousKind stays set and another call would append
  // another record.
  m_segmentEnd += static_cast<int64_t>((movie ? movie->pi_Periods : 48000) * m_frameMs / 1000.0);
  AppendRecord(movie);
  return 1;
}

HRESULT CSmartCopier::GetCount(DWORD kind, DWORD* count) {
  if (!count) return E_POINTER;
  if (kind == 0) {
    *count = 1;
  } else if (kind == 1) {
    *count = static_cast<DWORD>(m_list.size());
  } else {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CSmartCopier::GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) {
  if (!record) return E_POINTER;
  if (kind == 0) {
    // Fills in only the name and one flag and does not look at index; the caller's other fields
    // stay.
    std::snprintf(record->svs_FileName, sizeof record->svs_FileName, "%s", m_soundFile.c_str());
    record->svs_Flags |= SVS_FLAG_SOUND;
  } else if (kind == 1) {
    if (index < m_list.size()) *record = m_list[index];
  } else {
    return E_FAIL;
  }
  return S_OK;
}

// S_OK means one file, also without asking when the movie fits; 1 means output without that file,
// and VID_E_EXP_USER_CANCEL means abort. With a limit of 4 GiB the question comes above 4294967296
// / 4194304 = 1024 seconds, about 17 minutes.
HRESULT AskSplitDvAndReferences(ULONGLONG options, double seconds, const char* target) {
  if (!target || !*target || !(options & EXPORT_OPT_DV_SEPARATE_REFERENCES)) return E_FAIL;
  // DV takes about 4 MiB a second.
  if (seconds <= static_cast<double>(GetMaxFileSize(target) / 4194304)) return S_OK;
  std::string text;
  if (!JxLoadString(120, text) || text.empty())
    text = "Your movie may be too large for an export into a single DV file under the current operating system. You "
           "can output it to your DV device without exporting it to a single file - only changed parts will be "
           "rendered then.";
  // Enter is "Output", Escape "Abort"; a ticked answer stands from then on.
  CFlexReq request(nullptr, 3);
  request.SetText(text.c_str());
  const std::pair<UINT, const char*> buttons[] = {{122, "Proceed"}, {121, "Output"}, {1506, "Abort"}};
  for (int i = 0; i < 3; ++i) {
    std::string label;
    if (!JxLoadString(buttons[i].first, label) || label.empty()) label = buttons[i].second;
    request.SetButtonText(i, label.c_str());
  }
  // These flags count the buttons from 1, while SetButtonText and the answer of Run count from 0.
  request.SetFlags(ReqFlag::kEscape3 | ReqFlag::kEnter2);
  request.SetDontShowAgainMode(2, "SPLIT_DV_AND_REFERENCES");
  switch (request.Run()) {
    case 0: return S_OK;
    case 1: return 1;
    case 2: return VID_E_EXP_USER_CANCEL;
    default: return E_FAIL;
  }
}
