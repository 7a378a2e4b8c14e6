/*
 * Hands a finished export's file list to whichever DV transmitter sits in the service slot, and
 * supplies one that writes to a file. PlayOutToDvDevice wraps the list in RenamedList so that the
 * transmitter sees current file names, or tells the user when the slot has no transmitter. The
 * file transmitter walks the list and lets AppendFrames copy the DV packets, whole files in one
 * case and time stretches in the other.
 */
#include "export/dv/DvTransfer.h"

#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "export/vidx_export/ExportLog.h"
#include "platform/win/StringTable.h"

ServiceSlot<DvTransmitServices>& DvTransmitServiceSlot() {
  static ServiceSlot<DvTransmitServices> slot;
  return slot;
}

namespace {

// The list as it stands after the finished files took their places.
class RenamedList : public IJXVideoExportList {
 public:
  // Keeps the list and the name pairs by address only, so it must not outlive the transmit call it
  // is made for.
  RenamedList(IJXVideoExportList* list, const std::vector<std::pair<std::string, std::string>>& renamed)
      : m_list(list), m_renamed(renamed) {}
  virtual ~RenamedList() = default;
  HRESULT GetCount(DWORD kind, DWORD* count) override { return m_list->GetCount(kind, count); }
  HRESULT GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) override {
    const HRESULT hr = m_list->GetEntry(kind, index, record);
    if (SUCCEEDED(hr) && record)
      for (const auto& [written, now] : m_renamed)
        if (written == record->svs_FileName) std::snprintf(record->svs_FileName, sizeof record->svs_FileName, "%s", now.c_str());
    return hr;
  }

 private:
  IJXVideoExportList* m_list;
  const std::vector<std::pair<std::string, std::string>>& m_renamed;
};

}  // namespace

HRESULT PlayOutToDvDevice(const CExportEngineParams& params, IJXVideoExportList* list, bool references,
                          const std::vector<std::pair<std::string, std::string>>& renamed) {
  if (params.TransferTarget != EXPORT_TRANSFER_DV_DEVICE || !list) return E_FAIL;
  const DvTransmitServices& services = DvTransmitServiceSlot().Get();
  if (services.transmit) {
    RenamedList current(list, renamed);
    return services.transmit(params.Project, &current, references);
  }
  LogPrintf(ExportEngineLogCategory().GetLevel(), "ExportEngine: no DV device for the output after rendering\n");
  if (!(params.Options & EXPORT_OPT_SILENT)) {
    std::string text;
    if (!JxLoadString(3330, text) || text.empty()) text = "There is no capture device.\nPlease check the connection!";
    ShowMessage(text.c_str());
  }
  return S_OK;
}

namespace {

std::mutex g_fileLock;
std::string g_file;

// The DV frames of `name` from `startMs` up to `endMs` (negative: to its end)
// appended to `out`.
bool AppendFrames(FILE* out, const char* name, double startMs, double endMs) {
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, name, nullptr, nullptr) < 0) return false;
  bool ok = avformat_find_stream_info(in, nullptr) >= 0;
  const int video = ok ? av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
  ok = ok && video >= 0 && in->streams[video]->codecpar->codec_id == AV_CODEC_ID_DVVIDEO;
  AVPacket* packet = av_packet_alloc();
  while (ok && packet && av_read_frame(in, packet) >= 0) {
    if (packet->stream_index == video) {
      // Half a millisecond of slack absorbs rounding, and the range is half-open: with stretches 0
      // to 40 and 40 to 80, the frame at 40 ms fails 40.5 < 40 and passes 40.5 >= 40, so it is
      // copied once. A packet without a timestamp counts as 0 ms.
      const double ms = packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts * av_q2d(in->streams[video]->time_base) * 1000.0;
      // A frame belongs to the stretch its start lies in.
      if (ms + 0.5 >= startMs && (endMs < 0 || ms + 0.5 < endMs))
        ok = std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), out) == static_cast<size_t>(packet->size);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&in);
  return ok;
}

HRESULT TransmitToFile(ProjektInfo*, IJXVideoExportList* list, bool references) {
  std::string file;
  {
    // Copied under the lock and used outside it, so a long transfer does not block
    // InstallDvFileTransmitter.
    std::lock_guard<std::mutex> lock(g_fileLock);
    file = g_file;
  }
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return E_FAIL;
  const DWORD kind = references ? 1 : 0;
  DWORD count = 0;
  bool ok = SUCCEEDED(list->GetCount(kind, &count));
  for (DWORD i = 0; ok && i < count; ++i) {
    SourceVideoStream entry{};
    // The first entry that fails ends the transfer; what was written before it stays in the file.
    ok = SUCCEEDED(list->GetEntry(kind, i, &entry)) && entry.svs_FileName[0] &&
         AppendFrames(out, entry.svs_FileName, references ? entry.svs_StartMs : 0.0,
                      references ? entry.svs_EndMs : -1.0);
  }
  // fclose writes out buffered data, so its failure is a failed transfer too.
  if (std::fclose(out) != 0) ok = false;
  return ok ? S_OK : E_FAIL;
}

}  // namespace

DvTransmitServices InstallDvFileTransmitter(const std::string& file) {
  {
    std::lock_guard<std::mutex> lock(g_fileLock);
    // transmit is a plain function pointer and cannot carry the path, so the path goes through
    // g_file, set before the transmitter is exchanged in.
    g_file = file;
  }
  DvTransmitServices set;
  set.transmit = &TransmitToFile;
  return DvTransmitServiceSlot().Exchange(set);
}
