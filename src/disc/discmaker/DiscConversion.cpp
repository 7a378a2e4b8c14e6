/*
 * Turns movies, single video files and still pictures into disc files through the one shared
 * exporter, and works out sizes and bitrates for the disc. The library's conversion callbacks
 * check their records and end in ConvertMovieForDisc, which either answers an estimate or runs the
 * export engine. GetDiscSpaceFigures opens a counting pass in the shared disc state; size queries
 * answered while it is active add to its totals, and the two bitrate functions read those totals
 * afterwards. Because the exporter is shared, conversions save its settings or encoder state first
 * and put them back at the end.
 */
#include "disc/discmaker/DiscConversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/preview/SmartPreviewObject.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Exceptions.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "disc/discmaker/ContentFormat.h"
#include "disc/discmaker/DestinationFileList.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscSizes.h"
#include "disc/discmaker/ExporterSettingsBackup.h"
#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportParams.h"
#include "export/vidx_segmenter/ExportSegmenter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/VideoStream.h"
#include "model/insert/AddFile.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "records/Sample.h"
#include "records/Ranges.h"

namespace jx::disc {

using namespace jx::discmaker;

namespace {

// The kind of a picture object's source.
constexpr uint32_t kPictureObjectKind = 0x2000;

// A non-null result carries its own reference, which the caller has to release. A null object
// gives null, so the exporter can be passed in unchecked.
template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  return object && SUCCEEDED(object->QueryInterface(iid, &out)) ? static_cast<I*>(out) : nullptr;
}

// The fallback keeps the divisions by this rate from dividing by zero when there is no movie or it
// has no rate.
int32_t RateOf(const ProjektInfo* movie) { return movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100; }

// `mask` says which values are wanted. On failure the code is in `result` and the record has to be
// ignored: without an exporter it holds nothing but its size and mask.
VideoStreamInfo ExportInfo(IJXVideoExport* exporter, DWORD mask, HRESULT* result) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = mask;
  *result = exporter ? exporter->GetExportInfo(&info, 0) : E_FAIL;
  return info;
}


// The source files the smart segments of a size estimate copy from, by path.
struct SmartSource {
  // The sum over the smart segments that copy from this file, not the length of the file itself.
  int64_t length = 0;  // samples
  // Borrowed from the media project without an added reference, so it is good only while that
  // project stays loaded.
  IJXVideoStream* reader = nullptr;
};

// The estimate of a movie whose longest copied source file is written at
// that file's own rate, the rest at the exporter's; 0 when it cannot be made
// (the plain estimate is taken then).
int64_t EstimateSmartRenderedSize(ProjektInfo* movie, int32_t last, EstimateRecord* record) {
  IJXVideoExport* exporter = GetDiscExporter();
  IJXCompressedVideoExport* compressed = Query<IJXCompressedVideoExport>(exporter, IID_IJXCompressedVideoExport);
  if (!compressed) {
    DiscLog("%s: the exporter copies nothing (0x%.8x)", "CDiscMaker: SR size estimation aborted",
            static_cast<unsigned>(E_FAIL));
    return 0;
  }
  constexpr uint32_t kAnalysingDiscCopy = SEGMENTER_ANALYZING | SEGMENTER_DISC_SMART_COPY | 0x4;
  CExportSegmenter segmenter;
  std::map<std::string, SmartSource> sources;
  try {
    ExportSegmenterRun run;
    run.rangeStart = 0;
    run.rangeEnd = last;
    run.movie = movie;
    run.exporter = exporter;
    run.compressed = compressed;
    run.options = kAnalysingDiscCopy;
    segmenter.Segment(run);
  } catch (const CInfoException& failure) {
    // Segment reports failure by exception, so the compressed interface is released here as well
    // as on the normal way out.
    compressed->Release();
    DiscLog("%s: segmenting failed (0x%.8x)", "CDiscMaker: SR size estimation aborted",
            static_cast<unsigned>(failure.GetResult()));
    return 0;
  }
  compressed->Release();
  for (int32_t i = 0; i < segmenter.GetSegmentCount(); ++i) {
    CExportSegment segment;
    if (!segmenter.GetSegment(i, segment) || !segment.IsSmartSegment()) continue;
    const PlayListEntry* object = segment.GetSourceObject();
    ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
    if (!media || !media->pi_MediaReader) continue;
    char path[MAX_PATH] = {};
    BuildPath(path, media->pi_DirName, media->pi_FileName);
    // Segments are summed by path: two objects that copy 1000 and 500 samples from the same file
    // make one entry of 1500. The reader of the last one seen is kept.
    SmartSource& source = sources[path];
    source.length += segment.end - segment.start;
    source.reader = static_cast<IJXVideoStream*>(media->pi_MediaReader);
  }
  // The longest; of equal ones the first by path.
  auto chosen = sources.end();
  for (auto at = sources.begin(); at != sources.end(); ++at)
    if (chosen == sources.end() || at->second.length > chosen->second.length) chosen = at;
  if (chosen == sources.end()) {
    DiscLog("%s: no appropriate file found", "CDiscMaker: SR size estimation aborted");
    return 0;
  }
  HRESULT failure = S_OK;
  LONGLONG duration = 0;
  struct stat file {};
  int64_t bytesPerSecond = -1;
  const double rate = static_cast<double>(movie->pi_Periods);
  const int64_t length = chosen->second.length;
  const HRESULT timed = chosen->second.reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &duration);
  // The checks stop at the first failure. A duration below 1 ms is refused before it serves as a
  // divisor, and a copied length beyond the movie's end would make the rendered rest negative.
  if (FAILED(timed)) failure = timed;
  else if (duration < 1 || stat(chosen->first.c_str(), &file) != 0) failure = E_FAIL;
  else if (!GetDiscBytesPerSecond(&bytesPerSecond) || last < length) failure = E_FAIL;
  if (failure != S_OK) {
    DiscLog("%s: \"%s\" (0x%.8x)", "CDiscMaker: SR size estimation aborted", chosen->first.c_str(),
            static_cast<unsigned>(failure));
    return 0;
  }
  // The size is divided by milliseconds first and then multiplied, so fractions of a byte per
  // millisecond are dropped: 10000000 bytes in 20000 ms give 500000 bytes per second, one byte
  // less gives 499000.
  const auto fileBytesPerSecond =
      static_cast<uint32_t>(static_cast<uint64_t>(file.st_size) / static_cast<uint64_t>(duration) * 1000);
  // For a copy of 30 s from a file of 59.5 s the factor below is 1.08 - 30 / 60 * 0.08 = 1.04. The
  // added half second also keeps the divisor away from zero for very short files.
  const double smartSeconds = static_cast<int32_t>(length) / rate;
  // The longer the copy runs against the file, the less the file's own
  // overhead counts; a copy as long as the file or longer keeps the full one.
  const double factor = 1.08 - smartSeconds / (duration * 0.001 + 0.5) * 0.08;
  const int64_t smartBytes = ApplyOverheadFactor(fileBytesPerSecond, static_cast<int64_t>(smartSeconds), factor);
  // The samples that are not copied from the chosen file count as rendered, including segments
  // copied from other files.
  const double renderedSeconds = (last - length) / rate;
  const int64_t result =
      smartBytes + ApplyOverheadFactor(bytesPerSecond, static_cast<int64_t>(renderedSeconds), -1);
  // The record is filled at the very end. An estimate given up earlier leaves the zeros
  // EstimateMovieSizeEx put there, so the bitrate choice counts no copied part for this movie.
  record->smartSeconds = smartSeconds;
  record->smartBytes = smartBytes;
  DiscLog("DiskMaker: EstimateMovieSizeEx: \"%s\"==%lld", movie->pi_FileName, static_cast<long long>(result));
  return result;
}


}  // namespace

// Prepares the exporter for one conversion; a split point of -1 means that none is set. Only a
// missing exporter is an error here: a refused split point is logged, and an exporter without a
// file splitter is used as it is.
HRESULT SetDiscExportTargets(int64_t splitPoint) {
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter) return E_FAIL;
  if (splitPoint != -1) {
    if (IJXParameter* parameter = Query<IJXParameter>(exporter, IID_IJXParameter)) {
      if (FAILED(parameter->SetParameter(26, 12, &splitPoint, 8, 0)))
        DiscLog("DiscMaker: cannot set double layer split point");
      parameter->Release();
    }
  }
  if (IJXExportFileSplitter* splitter = Query<IJXExportFileSplitter>(exporter, IID_IJXExportFileSplitter)) {
    // The limit is 1073739776 bytes, 1 GiB less 2048, and so a whole number of 2048-byte blocks.
    // The state flag is set only when the splitter accepts it, and ConvertMovieForDisc clears it
    // again after the engine has run.
    constexpr ULONGLONG kLimit = 0x3FFFF800ull;
    if (SUCCEEDED(splitter->SetMaxFileSize(static_cast<DWORD>(kLimit), 0, 0)))
      DiscState().stateFlags |= EXPORT_OPT_NO_MODULE_MAX_SIZE;
    splitter->Release();
  }
  return S_OK;
}

// Collects what the encoder is set to and lets FillContentFormat turn it into the library's
// record. A missing interface or failed export information ends the call before the record is
// touched. The two single parameters may be unreadable: their read flags tell FillContentFormat
// whether the values count.
bool FillContentFormatFromMPEGEncoderSettings(ContentFormat* record, bool keep, ProjektInfo* movie) {
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter || !record) {
    DiscLog("DiskMaker: Filling MPEG content settings failed!");
    return false;
  }
  ContentFormatSource source;
  source.discType = GetCurrentDiscType();
  source.windowsMedia = DiscState().exporterKind == DiscExporterKind::kWindowsMedia;
  if (IJXParameter* parameter = Query<IJXParameter>(exporter, IID_IJXParameter)) {
    DWORD type = PAI_TYPE_CODE, size = 4, value = 0;
    source.vbrRead = parameter->GetParameter(23, &type, &value, &size, 0) == S_OK;
    source.vbr = value;
    type = 8;
    size = 4;
    value = 0;
    DWORD probeType = 0, probeSize = 0;
    // The first call passes no buffer and asks just for the parameter's type; the second one reads
    // the value with that type. If the question fails, the preset type is used.
    if (parameter->GetParameter(17, &probeType, nullptr, &probeSize, 0) == S_OK) type = probeType;
    source.codecRead = parameter->GetParameter(17, &type, &value, &size, 0) == S_OK;
    source.codec = value;
    parameter->Release();
  } else {
    DiscLog("DiskMaker: Filling MPEG content settings failed!");
    return false;
  }
  HRESULT hr = S_OK;
  const VideoStreamInfo info = ExportInfo(exporter, VSI_ALL, &hr);
  if (FAILED(hr)) {
    DiscLog("DiskMaker: Filling MPEG content settings failed!");
    return false;
  }
  source.width = info.vsi_Frame.right - info.vsi_Frame.left;
  source.height = info.vsi_Frame.bottom - info.vsi_Frame.top;
  // An exporter that reports no aspect ratio is taken as 4:3.
  source.aspect = info.vsi_AspectRatio > 0 ? info.vsi_AspectRatio : 4.0 / 3.0;
  source.frameRate = info.vsi_FrameRate;
  source.fieldOrder = info.vsi_FieldOrder;
  source.audioChannels = info.vsi_AudioChannels;
  source.audioSampleRate = info.vsi_AudioSampleRate;
  source.audioBits = info.vsi_AudioBits;
  (void)movie;
  std::string log;
  const bool filled = FillContentFormat(record, source, keep, &log);
  if (!log.empty()) DiscLog("%s", log.c_str());
  return filled;
}

// The out value is -1 unless both bitrates could be read. It may be null when the caller only
// wants to know whether they can be read.
bool GetDiscBytesPerSecond(int64_t* bytesPerSecond) {
  if (bytesPerSecond) *bytesPerSecond = -1;
  IJXBitrateInfoAndControl* bitrate = Query<IJXBitrateInfoAndControl>(GetDiscExporter(), IID_IJXBitrateInfoAndControl);
  if (!bitrate) return false;
  DWORD video = 0, audio = 0;
  // The last argument selects the stream: 2 reads the video bitrate, 1 the audio bitrate.
  const HRESULT v = bitrate->GetBitrate(&video, nullptr, nullptr, nullptr, 2);
  const HRESULT a = bitrate->GetBitrate(&audio, nullptr, nullptr, nullptr, 1);
  bitrate->Release();
  if (v != S_OK || a != S_OK) return false;
  if (bytesPerSecond) *bytesPerSecond = DiscBytesPerSecond(video, audio);
  return true;
}

// The plain estimate treats the movie as encoded throughout at the current bitrates. It answers -1
// without a movie or readable bitrates; a result of 0 or less is logged with its inputs but still
// returned.
int64_t EstimateMovieSize(ProjektInfo* movie) {
  int64_t bytesPerSecond = -1;
  if (!movie || !GetDiscBytesPerSecond(&bytesPerSecond)) return -1;
  const int32_t last = GetEndOfLastObject(movie, false);
  const int64_t size = PlainMovieEstimate(bytesPerSecond, last, RateOf(movie));
  if (size <= 0)
    DiscLog("DiskMaker: EstimateMovieSize=%d (\"%s\", ProjectLength=%d, Samplerate=%d, BytesPerSecond=%d) !",
            static_cast<int>(size), movie->pi_FileName, last, RateOf(movie), static_cast<int>(bytesPerSecond));
  return size;
}

// Tries the estimate with copied parts first and falls back to the plain one whenever that gives
// nothing. A movie without a sample rate goes straight to the plain estimate, since the rate is
// used as a divisor below.
int64_t EstimateMovieSizeEx(ProjektInfo* movie) {
  if (!movie || movie->pi_Periods < 1 || !GetDiscExporter()) return EstimateMovieSize(movie);
  HRESULT hr = S_OK;
  const VideoStreamInfo info = ExportInfo(GetDiscExporter(), 0x27F, &hr);
  const int32_t last = GetEndOfLastObject(movie, true);
  if (last <= 10000) DiscLog("CDiscMaker::EstimateMovieSizeEx: GetEndOfLastObject=%d (short!)", last);
  auto& cache = DiscState().estimates;
  auto it = cache.find(movie);
  // A movie gets its record at the first estimate, and the length in it stays until
  // GetDiscSpaceFigures clears the cache. Only the figures for the copied part are reset on later
  // calls, so no old ones survive when this estimate is given up.
  if (it == cache.end())
    it = cache.emplace(movie, EstimateRecord{movie, static_cast<double>(last / movie->pi_Periods), 0.0, 0}).first;
  it->second.smartSeconds = 0.0;
  it->second.smartBytes = 0;
  int64_t result = 0;
  if (FAILED(hr) || !(info.vsi_Flags & EXPORT_FLAG_DV_SMART_COPY))
    DiscLog("%s: no smart rendering activated", "CDiscMaker: SR size estimation aborted");
  else if (IsSmartRenderBitrateBound() == 1)
    DiscLog("%s: no special size calculation, because export is rendering normal or in special SR mode to contain "
            "the bitrate",
            "CDiscMaker: SR size estimation aborted");
  else
    result = EstimateSmartRenderedSize(movie, last, &it->second);
  return result > 0 ? result : EstimateMovieSize(movie);
}

// Answers -1 when the exporter cannot be asked, 0 when smart copying is off or the setting is
// absent or zero, and 1 when it is set. EstimateMovieSizeEx gives up its special calculation only
// for 1.
int32_t IsSmartRenderBitrateBound() {
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter) return -1;
  HRESULT hr = S_OK;
  const VideoStreamInfo info = ExportInfo(exporter, 0x27F, &hr);
  if (FAILED(hr)) return -1;
  if (!(info.vsi_Flags & EXPORT_FLAG_DV_SMART_COPY)) return 0;
  IJXParameter* parameter = Query<IJXParameter>(exporter, IID_IJXParameter);
  if (!parameter) return 0;
  constexpr DWORD kBitrateBoundParameter = 34, kNumberType = 5;
  DWORD type = kNumberType, size = 4, value = 0;
  const bool bound = parameter->GetParameter(kBitrateBoundParameter, &type, &value, &size, 0) == S_OK && value != 0;
  parameter->Release();
  return bound ? 1 : 0;
}

// Needs the loaded library, an open disc project with a handle, and the export; if one is missing
// the answer is E_FAIL with a record that is zeroed apart from its size and type-only fields.
// Without `querySize` the library is asked for the type alone.
HRESULT QueryVideoDiscMetrics(DiscMetrics* metrics, bool querySize) {
  if (!metrics) return E_POINTER;
  std::memset(metrics, 0, sizeof *metrics);
  metrics->cbSize = kDiscMetricsSize;
  if (!querySize) metrics->typeOnly = 1;
  ProjektInfo* disc = GetDiscProjekt();
  auto query = DiscExport<QueryDiscMetricsFn>("QueryDiscMetrics");
  if (!IsDiscMakerLoaded() || !disc || !GetDiscHandle(disc) || !query) return E_FAIL;
  if (query(GetDiscHandle(disc), metrics) != 0) return E_FAIL;
  // An unknown disc size is no failure: it is set to 0, and the used bytes can still be read.
  if (querySize && !metrics->isDiscSizeValid) {
    DiscLog("DiskMaker: : QueryDiscMetrics: ((true == QuerySize) && (false == DiscMetrics.isDiscSizeValid))!");
    metrics->discSize = 0;
  }
  return S_OK;
}

// Resets the pass and the cached estimates, then has the library measure the disc. Size queries
// that reach ConvertMovieForDisc meanwhile add their movies to the pass. The totals and estimates
// stay in the shared state afterwards, so callers must read them before the next call starts over.
HRESULT GetDiscSpaceFigures(int64_t* used, int64_t* capacity, int64_t* fixed) {
  DiscMakerState& s = DiscState();
  s.pass = UsedSizePass{};
  s.pass.active = true;
  s.estimates.clear();
  DiscMetrics metrics{};
  const HRESULT hr = QueryVideoDiscMetrics(&metrics, true);
  // Closed before the result is tested, so that later size queries do not add to the totals even
  // when this one failed.
  s.pass.active = false;
  if (FAILED(hr)) return hr;
  const int64_t usedBytes = metrics.usedBytes;
  // What remains is the part a bitrate change does not touch. With 4000 MB used, 3500 MB of
  // movies, 200 MB of animated menus and 50 MB of still menus, 250 MB are fixed.
  const int64_t fixedBytes = usedBytes - s.pass.movieBytes - s.pass.animatedMenuBytes - s.pass.stillMenuBytes;
  int64_t room = 0;
  if (!CapacityOfDiscType(GetCurrentDiscType(), metrics.isDiscSizeValid ? metrics.discSize : 0, &room)) return E_FAIL;
  if (used) *used = usedBytes;
  if (capacity) *capacity = room;
  if (fixed) *fixed = fixedBytes;
  return S_OK;
}

namespace {

// The size of a file, 0 when there is none; counted in 32 bits.
int64_t FileSize32(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint32_t>(st.st_size);
}

// A dot counts only behind the last slash: "/a/c.bmp" becomes "/a/c.jpx", while "/a.b/c" becomes
// "/a.b/c.jpx" and keeps its folder.
std::string WithExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has ? path.substr(0, dot) : path) + extension;
}

// The pictures' track and the sounds' track of a picture disc's movie.
constexpr int32_t kPictureTrack = 0;
// These are positions in the movie's track order, counted from 0, so sounds are looked for on the
// fifth track.
constexpr int32_t kSlideSoundTrack = 4;

}  // namespace

// Each picture counts its source file and the ".jpx" file beside it, each sound the ".wav" file
// beside its source. Files that do not exist count as 0, so the sum covers what is on the hard
// disk at the moment.
int64_t EstimatePcJpegSize(ProjektInfo* movie) {
  if (!movie) return -1;
  int64_t size = 0;
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    const int32_t at = index++;
    if (at != kPictureTrack && at != kSlideSoundTrack) continue;
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      if (!object->ple_SourceProjekt) continue;
      char path[MAX_PATH] = {};
      if (!GetProjektSourcePath(object->ple_SourceProjekt, path, sizeof path)) continue;
      const uint32_t kind = ObjectKind(object);
      if (at == kPictureTrack && (kind & kPictureObjectKind))
        size += FileSize32(path) + FileSize32(WithExtension(path, ".jpx"));
      if (at == kSlideSoundTrack && (kind & KIND_AUDIO)) size += FileSize32(WithExtension(path, ".wav"));
    }
  }
  return size;
}

// Disc types 4 to 7 are summed here from the movies open in a view; the other types up to 10 are
// measured by the library. `used` is set to 0 first and written again only on success, so a failed
// call does not leave a partial sum in it.
bool GetUsedDiscSize(int64_t* used) {
  if (used) *used = 0;
  const uint32_t type = GetCurrentDiscType();
  if (type > 10) return false;
  if (type >= 4 && type <= 7) {
    // The picture and HD discs: the movies open in views at their fixed rates.
    int64_t sum = 0;
    if (SampleBase) {
      for (MinNode* node = SampleBase->sb_PLProjektList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
        auto* movie = reinterpret_cast<ProjektInfo*>(node);
        if (!IsProjektOpenInView(movie)) continue;
        int64_t size = 0;
        if (type == 5) size = EstimatePcJpegSize(movie);
        if (type == 6) size = EstimateHdSize(GetEndOfLastObject(movie, false), movie->pi_Periods, kHd720BytesPerSecond);
        if (type == 7) size = EstimateHdSize(GetEndOfLastObject(movie, false), movie->pi_Periods, kHd1080BytesPerSecond);
        if (type == 4) {
          // The TV picture disc: a fixed size for every picture of the first track.
          SampleInfo* first = FirstTrack(movie);
          if (!first) return false;
          for (PlayListEntry* object : NodesOf<PlayListEntry>(&first->si_PlayListEntryList, &first->si_PlayListEntries))
            if (ObjectKind(object) & kPictureObjectKind) size += kTvJpegBytesPerPicture;
        }
        // One movie whose size cannot be told makes the whole answer fail, because the sum would
        // be too small.
        if (size < 0) return false;
        sum += size;
      }
    }
    if (used) *used = sum;
    return true;
  }
  DiscMetrics metrics{};
  if (FAILED(QueryVideoDiscMetrics(&metrics, true))) {
    DiscLog("DiscMaker: cannot calc used disk size");
    return false;
  }
  if (used) *used = metrics.usedBytes;
  return true;
}

// Serves both requests of the library: a size query ends after the estimate, and anything else
// encodes the movie into the target. The disc type is switched in both cases, since size and
// settings depend on it. Codes for the library come from DiscMakerResultFromHResult or are
// returned directly.
int32_t ConvertMovieForDisc(ProjektInfo* movie, int32_t kind, ConvertInfo* info, ContentFormat* format,
                            const ProgressParms* progress) {
  // The exporter's settings are given back however the call ends.
  struct Restorer {
    CExporterSettingsBackup backup;
    IJXVideoExport* exporter = nullptr;
    // The exporter pointer stays null until the settings are about to be stored, so the returns
    // before that point restore nothing.
    ~Restorer() {
      if (exporter) backup.Restore(exporter, 1);
    }
  } kept;
  HRESULT hr = S_OK;
  if (!IsLoadedProjekt(movie)) return DiscMakerResultFromHResult(E_FAIL);
  if (!info) return DiscMakerResultFromHResult(E_INVALIDARG);
  uint32_t type = 0;
  if (!DiscTypeOfConvertKind(kind, DiscState().lastReportedType, &type)) return DiscMakerResultFromHResult(E_FAIL);
  hr = SwitchDiscType(type, false, 1);
  if (FAILED(hr)) return DiscMakerResultFromHResult(hr);
  // Fetched after the switch of the disc type, so that it is the exporter in use for the new type.
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter) return DiscMakerResultFromHResult(E_FAIL);

  if (info->sizeQuery) {
    if (format && !FillContentFormatFromMPEGEncoderSettings(format, false, movie)) return kCbFailed;
    int64_t size = EstimateMovieSizeEx(movie);
    // An estimate that cannot be made is answered as 1 byte and a valid size instead of an error.
    // It is not added to the pass.
    if (size < 0) {
      DiscLog("DiskMaker: : EstimateMovieSizeEx delivered %d", static_cast<int>(size));
      size = 1;
    } else if (DiscState().pass.active) {
      DiscState().pass.movieBytes += size;
      // Each movie adds 0.3 s to its own length: 441000 samples at 44100 Hz count as 10.3 s.
      // ComputeFittingBitrate uses these seconds.
      DiscState().pass.movieSeconds += static_cast<double>(GetEndOfLastObject(movie, false)) / RateOf(movie) + 0.3;
    }
    info->size = size;
    info->sizeValid = 1;
    return kCbDone;
  }

  // A conversion must be able to tell the library what it made: without a
  // content format record it is refused before anything is encoded.
  if (!format || format->cbSize != kContentFormatSize) {
    DiscLog("DiskMaker: CDiscMaker::CBConvertMovie failed: no TContentFormat");
    return kCbBadRecord;
  }
  if (!info->targetPath || !info->targetPath[0]) return DiscMakerResultFromHResult(E_INVALIDARG);
  if (!progress) return DiscMakerResultFromHResult(E_INVALIDARG);
  if (progress->cbSize != kProgressParmsSize) {
    DiscLog("DiskMaker: wrong TProgressParms::cbSize!");
    return DiscMakerResultFromHResult(E_FAIL);
  }
  DVDBurnerUI& ui = DiscBurnerUI();
  // The progress functions must be handed over before the engine runs, because the engine reports
  // through this shared interface and its status is read again at the end.
  ui.Begin(*progress);
  SetDiscExportTargets(info->splitPoint);

  ExportParams params;
  InitExportParams(&params);
  params.ep_Project = movie;
  params.ep_Exporter = exporter;
  SetExportFileName(&params, info->targetPath);
  params.ep_UserInterface = &ui;
  params.ep_ConfigureSilently = 1;
  params.ep_ModuleOptions = GetDiscContentFormatCode();
  params.ep_Options = GetDiscExportFlags();
  params.ep_RangeMode = EXPORT_RANGE_MOVIE;
  kept.exporter = exporter;
  kept.backup.Store(exporter, GetDiscContentFormatCode());
  std::vector<std::string> files;
  {
    CExportEngine engine;
    CExportEngineParams engineParams;
    engineParams.TakeFrom(params);
    hr = engine.Run(engineParams);
    if (SUCCEEDED(hr)) {
      // The names are copied into strings because the engine is gone at the end of this block,
      // while the list is needed after it.
      for (int32_t i = 0; i < engine.GetFileCount(); ++i)
        if (const char* name = engine.GetFileName(i)) files.emplace_back(name);
    }
  }
  // Cleared before the result is tested, so that the flag does not carry over from a failed
  // conversion into the next one.
  DiscState().stateFlags &= ~EXPORT_OPT_NO_MODULE_MAX_SIZE;
  if (FAILED(hr)) {
    DiscLog("DiskMaker: CDiscMaker::CBConvertMovie failed (0x%.8x)", static_cast<unsigned>(hr));
    return DiscMakerResultFromHResult(hr);
  }
  // When the engine names no files, the target itself is taken as the single result.
  if (files.empty()) files.emplace_back(info->targetPath);
  if (!BuildDestinationFileList(files, info->fileList)) {
    DiscLog("DiskMaker: Filling destination file buffer (for VORIvedi) failed!");
    return kCbFailed;
  }
  // Restored before the format is read, so that the record describes the settings the exporter had
  // before the run and not what the engine left on it. The guard restores once more on return.
  kept.backup.Restore(exporter, 1);
  if (!FillContentFormatFromMPEGEncoderSettings(format, false, nullptr)) return kCbFailed;
  // The interface can hold a failure although the engine succeeded. It is passed on, and the
  // finished flag is not set.
  if (FAILED(ui.Status())) return DiscMakerResultFromHResult(ui.Status());
  info->resultFlags |= kConvertFinished;
  return kCbDone;
}

// The unnamed numbers are not used. The record's size must match exactly here, and the loose
// progress arguments are packed into the one record ConvertMovieForDisc expects.
int32_t CBConvertMovie(void* movie, int32_t kind, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t, ConvertInfo* info, ContentFormat* format, ProgressFunction progress, void* userData,
                       MessageFunction message) {
  if (!info) return DiscMakerResultFromHResult(E_INVALIDARG);
  if (info->cbSize != kConvertInfoSize) {
    DiscLog("DiskMaker: wrong TConvertInfo::cbSize!");
    return kCbBadRecord;
  }
  const ProgressParms parms{kProgressParmsSize, progress, message, userData};
  return ConvertMovieForDisc(static_cast<ProjektInfo*>(movie), kind, info, format, &parms);
}

// Only size queries are served. The buffered request is carried over into an ordinary one without
// a target or split point. `progress` is passed on unchecked, as a size query returns before it is
// looked at.
int32_t CBConvertMovieBuffered(void* movie, int32_t kind, ConvertInfoBuf* request, ContentFormat* format,
                               ProgressParms* progress, void*, void*) {
  if (!request) return DiscMakerResultFromHResult(E_INVALIDARG);
  if (request->cbSize != kConvertInfoBufSize) {
    DiscLog("DiskMaker: wrong TConvertInfoBuf::cbSize!");
    return kCbBadRecord;
  }
  if (!request->sizeQuery) {
    DiscLog("DiskMaker: CDiscMaker::CBConvertMovie failed: a stream without a target file is not made");
    return kCbFailed;
  }
  ConvertInfo info{};
  info.cbSize = kConvertInfoSize;
  info.fromBuffered40 = request->value4;
  info.fromBuffered44 = request->value8;
  info.sizeQuery = request->sizeQuery;
  info.splitPoint = -1;
  const int32_t result = ConvertMovieForDisc(static_cast<ProjektInfo*>(movie), kind, &info, format, progress);
  // The size is handed back on success alone; a failed query leaves the request unchanged.
  if (result == kCbDone) request->size = info.size;
  return result;
}

// The movies the program makes for the library are 30 s long at first.
constexpr int32_t kDiscMakerMovieLength = 1323000;

// Makes an empty movie for a single conversion and answers null without a usable sample rate. The
// caller owns the movie and has to delete it.
ProjektInfo* CreateDiscMakerMovie(const char* name) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  const int32_t rate = params.npp_SampleRate;
  if (rate < 1) return nullptr;
  // The defaults were needed for the sample rate alone; everything not set below is zero.
  std::memset(&params, 0, sizeof params);
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  params.npp_TrackCount = 6;
  params.npp_DirName = folder;
  params.npp_Type = 2;
  params.npp_SampleRate = rate;
  params.npp_BPM = 120.0;
  // The length is in samples: 1323000 is 30 s at 44100 Hz, but only about 27.6 s at 48000 Hz.
  params.npp_Sample.sp_Length = kDiscMakerMovieLength;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MOVIE;
  params.npp_FileName = name;
  ProjektInfo* movie = CreateProjekt(&params, 4);
  // IsChapterMarkerKept tests the same flag before it keeps chapter markers that have no object.
  if (movie) movie->pi_StateFlags |= PS_DISC_MAKER;
  return movie;
}

// Squared distances are compared. 1.5 is nearer to 4:3 (0.028 against 0.077), 1.6 is nearer to
// 16:9 (0.071 against 0.032), and a tie goes to 4:3.
double NearestDiscAspect(double aspect) {
  constexpr double kNarrow = 4.0 / 3.0, kWide = 16.0 / 9.0;
  const double narrow = (aspect - kNarrow) * (aspect - kNarrow), wide = (aspect - kWide) * (aspect - kWide);
  return wide < narrow ? kWide : kNarrow;
}

namespace {

// The movie a single video file is converted in.
constexpr const char* kVideofileMovieName = "DVDIntro";
// The add flags of the file: a quiet load of a file the explorer might add;
// the program-wide option adds 0x8000.
constexpr uint32_t kVideofileAddFlags = 0x1440;
constexpr uint32_t kProgramOptionAddFlag = 0x10000000;


// The exporter's encoder state, read to be written back however the call ends.
HRESULT ReadEncoderStateOf(IJXStatus* status, std::vector<BYTE>* state) {
  // The first call asks for the size, the second fetches the data into a buffer of that size. A
  // size of zero or a used second word is an error, so success means that there is a state to
  // write back.
  DWORD size[2] = {0, 0};
  HRESULT hr = status->GetStatusData(nullptr, size, 0);
  if (SUCCEEDED(hr) && (size[0] == 0 || size[1] != 0)) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    state->resize(size[0]);
    hr = status->GetStatusData(state->data(), size, 0);
  }
  return hr;
}

// The module's automatic aspect is switched off and the disc aspect set.
void SetExporterAspect(IJXExportSettings* settings, double aspect) {
  ExportSettingsRecord record{};
  record.esr_Size = kExportSettingsRecordSize;
  // The automatic is switched off only when the module reports it as switchable. A refusal here or
  // at the aspect itself is logged and the conversion goes on.
  if (settings->DoWithSettings(&record, ESC_READ_CAPABILITIES) == S_OK && (record.esr_SwitchableFlags & ESF_AUTO_ASPECT)) {
    ExportSettingsRecord change{};
    change.esr_Size = kExportSettingsRecordSize;
    change.esr_FlagState = 0;
    change.esr_SwitchableFlags = ESF_AUTO_ASPECT;
    if (settings->DoWithSettings(&change, ESC_SWITCH_FLAGS) != S_OK)
      DiscLog("CDiscMaker::CBConvertVideofile: pSettings->DoWithSettings: reset AutoAspectRatio failed!");
  }
  ExportSettingsRecord set{};
  set.esr_Size = kExportSettingsRecordSize;
  set.esr_AspectRatio = aspect;
  set.esr_Answered = ESK_ASPECT;
  if (settings->DoWithSettings(&set, ESC_SET_ASPECT) != S_OK)
    DiscLog("CDiscMaker::CBConvertVideofile: pSettings->DoWithSettings: set AspectRatio failed!");
}

}  // namespace

// Converts one video file by placing it in a temporary movie and passing that to CBConvertMovie.
// `hr` carries the first failure past the later steps, so the clean-up at the end is reached from
// every one of them. The caller's record must be at least the known size; a larger one is
// accepted.
int32_t CBConvertVideofile(const char* target, int32_t kind, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int32_t, int32_t, ConvertInfo* info, ContentFormat* format, ProgressFunction progress,
                           void* userData, MessageFunction message) {
  if (!info) return kCbFailed;
  if (info->cbSize < kConvertInfoSize) {
    DiscLog("DiskMaker: Old VorIvedi.dll (sizeof(TConvertInfo) > pConvertInfo->cbSize!)");
    return kCbBadRecord;
  }
  // In this request the record's target path names the file to read; the file to write comes in
  // `target`.
  const char* source = info->targetPath;
  // Projects are closed before the temporary movie is created, as afterwards it would be among
  // those closed.
  CloseProjektsMarkedForClose();
  shell::CloseAllProjekts();

  ProjektInfo* movie = nullptr;
  IJXStatus* status = nullptr;
  IJXExportSettings* settings = nullptr;
  std::vector<BYTE> state;
  int32_t converted = kCbDone;
  HRESULT hr = source && *source ? S_OK : E_FAIL;
  if (SUCCEEDED(hr)) {
    movie = CreateDiscMakerMovie(kVideofileMovieName);
    if (!movie) hr = E_FAIL;
  }
  PlayListEntry* object = nullptr;
  if (SUCCEEDED(hr)) {
    const auto options = GetArrangementServices().programOptions;
    const uint32_t flags =
        options && (options() & kProgramOptionAddFlag) ? kVideofileAddFlags | 0x8000 : kVideofileAddFlags;
    object = AddFileToArrangement(source, nullptr, 0, 0, movie, 2, false, 0, flags, 0);
    if (!object || !object->ple_SourceProjekt) hr = E_FAIL;
  }
  IJXVideoExport* exporter = SUCCEEDED(hr) ? GetDiscExporter() : nullptr;
  if (SUCCEEDED(hr) && !exporter) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    status = Query<IJXStatus>(exporter, IID_IJXStatus);
    settings = Query<IJXExportSettings>(exporter, IID_IJXExportSettings);
    hr = !status ? E_POINTER : !settings ? E_FAIL : ReadEncoderStateOf(status, &state);
  }
  if (SUCCEEDED(hr)) {
    const ProjektInfo* media = object->ple_SourceProjekt;
    // The media's own aspect is used first, then its picture size, then 4:3. A file of 720 by 576
    // without a stated aspect gives 1.25 and so becomes 4:3.
    const double own = media->pi_AspectRatio > 0 ? media->pi_AspectRatio
                       : media->pi_Res[1] > 0    ? static_cast<double>(media->pi_Res[0]) / media->pi_Res[1]
                                                 : 4.0 / 3.0;
    movie->pi_AspectRatio = NearestDiscAspect(own);
    SetExporterAspect(settings, movie->pi_AspectRatio);

    // CBConvertMovie reads the target from this record, so a copy is changed and the caller's
    // source path stays. The second path points to a local buffer that ends with this block; of
    // the results, size, validity and file list are copied back below.
    ConvertInfo local = *info;
    local.cbSize = kConvertInfoSize;
    local.targetPath = target ? target : "";
    char second[260] = {};
    local.secondPath = second;
    converted = CBConvertMovie(movie, kind, 0, 0, 0, 0, 0, 0, 0, 0, &local, format, progress, userData, message);
    if (converted != kCbDone) DiscLog("DiskMaker: CDiscMaker::CBConvertMovie failed");
    info->sizeValid = local.sizeValid;
    info->size = local.size;
    std::memcpy(info->fileList, local.fileList, sizeof info->fileList);
  }
  // Checked again because the movie may have been closed during the conversion, and then the
  // pointer must not be used.
  if (movie && IsLoadedProjekt(movie)) DeleteProjekt(movie);
  if (status && !state.empty()) {
    const HRESULT restored = status->SetStatusData(state.data(), static_cast<DWORD>(state.size()), 0, 0);
    // A failed restore becomes the result only when everything before it went well, so the first
    // cause is not covered up.
    if (SUCCEEDED(hr)) hr = restored;
  }
  if (status) status->Release();
  if (settings) settings->Release();
  // The code of the conversion itself goes first, since it is already one of the library's; `hr`
  // tells only about the steps around it.
  if (converted != kCbDone) {
    DiscLog("DiskMaker: CDiscMaker::CBConvertVideofile failed");
    return converted;
  }
  if (FAILED(hr)) DiscLog("DiskMaker: CDiscMaker::CBConvertVideofile failed");
  return DiscMakerResultFromHResult(hr);
}

// Unit 0 counts 48000 to the second, unit 1 counts milliseconds, and any other unit is taken as
// seconds. 240000 of unit 0 at 25 frames make 125 frames; 5000 ms at 29.97 make 149, as the
// fraction is dropped. At least one frame is always answered.
int64_t StillImageFrameCount(int64_t duration, uint32_t unit, bool ntsc) {
  if (duration <= 0) return 1;
  int64_t frames = static_cast<int64_t>(static_cast<double>(duration) * (ntsc ? 29.97 : 25.0));
  if (unit == 0) frames /= 48000;
  else if (unit == 1) frames /= 1000;
  return frames < 1 ? 1 : frames;
}

// The same picture is handed out for every frame, which makes a still film of the given length.
bool ConvertBitmapToMPEGForMenu(const char* path, const BITMAPINFOHEADER* header, int64_t frames,
                                ProgressFunction progress, void* userData) {
  return ConvertBitmapsToMPEGForMenu(path, header, frames, [header](int64_t) { return header; }, progress, userData);
}

// `header` fixes the size of the film, and `picture` is asked for each frame in order; a null
// picture ends the writing as a failure. The encoder's state is saved before the size is changed
// and written back whether or not the writing succeeded.
bool ConvertBitmapsToMPEGForMenu(const char* path, const BITMAPINFOHEADER* header, int64_t frames,
                                 const std::function<const BITMAPINFOHEADER*(int64_t frame)>& picture,
                                 ProgressFunction progress, void* userData) {
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter || !path || !*path || !header) return false;
  IJXStatus* status = Query<IJXStatus>(exporter, IID_IJXStatus);
  IJXExportSettings* settings = Query<IJXExportSettings>(exporter, IID_IJXExportSettings);
  std::vector<BYTE> state;
  HRESULT hr = status && settings ? S_OK : E_POINTER;
  if (SUCCEEDED(hr)) hr = ReadEncoderStateOf(status, &state);
  constexpr DWORD kReadAll = 0x1FF00 | ESO_READ;
  ExportSettingsRecord record{};
  record.esr_Size = kExportSettingsRecordSize;
  if (SUCCEEDED(hr)) hr = status->SetStatusData(nullptr, 0, 0, 69);
  if (SUCCEEDED(hr) && settings->DoWithSettings(&record, kReadAll) != S_OK) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    record.esr_Width = header->biWidth;
    // A bitmap stored from the top down has a negative height: -576 means 576 rows.
    record.esr_Height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    DiscLog("CDiscMaker::ConvertBitmapToMPEGForMenu: BitmapResolution=%dx%d", static_cast<int>(record.esr_Width),
            static_cast<int>(record.esr_Height));
    if (settings->DoWithSettings(&record, ESK_SIZE | ESO_SET) != S_OK) {
      DiscLog("CDiscMaker::ConvertBitmapToMPEGForMenu: pSettings->DoWithSettings failed");
      hr = E_FAIL;
    }
  }
  // Read again after the size was set, because the module's answer for the new size counts.
  // Without a positive frame rate nothing is written.
  if (SUCCEEDED(hr) && settings->DoWithSettings(&record, kReadAll) != S_OK) hr = E_FAIL;
  if (SUCCEEDED(hr) && (!(record.esr_Answered & ESK_FRAMERATE) || record.esr_FrameRate <= 0)) hr = E_FAIL;
  bool writing = false;
  if (SUCCEEDED(hr)) {
    hr = exporter->InitWriter(path, header, 1, nullptr, 0);
    // EndWriting belongs to a successful InitWriter, so this is remembered apart from `hr`, which
    // a frame can still turn into a failure.
    writing = SUCCEEDED(hr);
  }
  for (int64_t i = 0; SUCCEEDED(hr) && i < frames; ++i) {
    DWORD written = 0;
    // The MPEG module counts its pictures in frames.
    const BITMAPINFOHEADER* frame = picture(i);
    hr = frame ? exporter->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, frame, &written, 0) : E_FAIL;
    // The percentage is that of the frame's index, so it starts at 0 and stays below 100: the last
    // of 125 frames reports 99. A single picture reports nothing.
    if (progress && frames > 1) progress(static_cast<int32_t>(static_cast<uint64_t>(i) * 100 / frames), userData);
  }
  if (writing) {
    // Called after a failed frame too, so that the file is closed. An error in closing counts only
    // if the frames went well.
    const HRESULT ended = exporter->EndWriting();
    if (SUCCEEDED(hr)) hr = ended;
  }
  if (status && !state.empty()) {
    const HRESULT restored = status->SetStatusData(state.data(), static_cast<DWORD>(state.size()), 0, 0);
    if (SUCCEEDED(hr)) hr = restored;
  }
  if (status) status->Release();
  if (settings) settings->Release();
  if (FAILED(hr)) DiscLog("CDiscMaker::ConvertBitmapToMPEGForMenu failed! (0x%.8x)", static_cast<unsigned>(hr));
  return SUCCEEDED(hr);
}

// Writes a still picture as a short film. The library's picture stays unchanged, since a corrected
// copy goes to the encoder, but the request's target path is rewritten to the name really used.
int32_t CBEncodeStillImage(const void* bitmapHeader, int32_t kind, const StillImageRequest* request,
                           ProgressFunction progress, void* userData) {
  auto* header = static_cast<const BITMAPINFOHEADER*>(bitmapHeader);
  if (!header || !request || !request->targetPath || !request->targetPath[0] || !StillImagesForConvertKind(kind)) {
    DiscLog("DiskMaker: CDiscMaker::CBEncodeStillImage failed");
    return kCbFailed;
  }
  std::string path = request->targetPath;
  const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  // The extension is replaced or added, with the same rule for dots in folder names as in
  // WithExtension. The new name goes back to the caller only if it fits into 260 bytes with its
  // closing zero.
  path = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path) + ".mpg";
  if (path.size() < 260) std::memcpy(request->targetPath, path.c_str(), path.size() + 1);
  // The picture's size field as its rows make it.
  const int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  const DWORD imageSize = static_cast<DWORD>((header->biWidth + 3) / 4 * 4 * header->biBitCount * height / 8);
  const size_t pixels = static_cast<size_t>(header->biWidth) * height * header->biBitCount / 8;
  const auto* source = static_cast<const uint8_t*>(bitmapHeader);
  // A longer header is cut to the plain one: the pixels are taken from behind the source's own
  // header size and put directly behind the short header. That is why the copy's header size is
  // set anew below.
  std::vector<uint8_t> copy(source, source + sizeof(BITMAPINFOHEADER));
  copy.insert(copy.end(), source + header->biSize, source + header->biSize + std::max<size_t>(pixels, imageSize));
  auto* fixed = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
  fixed->biSize = sizeof(BITMAPINFOHEADER);
  if (fixed->biSizeImage != imageSize) fixed->biSizeImage = imageSize;
  const int64_t frames = StillImageFrameCount(request->duration, request->durationUnit, request->ntsc != 0);
  if (!ConvertBitmapToMPEGForMenu(path.c_str(), fixed, frames, progress, userData)) {
    DiscLog("DiskMaker: CDiscMaker::CBEncodeStillImage failed");
    return kCbFailed;
  }
  return kCbDone;
}

// Fits the video bitrate to the free space on the disc. It reads the encoder's rates and the space
// figures and lets ChooseAdaptedBitrate decide; with `apply` the choice is written to the
// exporter. Disc type 9 is refused with 1, which SUCCEEDED counts as success, so callers have to
// compare with 0.
HRESULT RiruZuzidu2(bool apply, bool message, bool ignoreLimit, uint8_t* lowQuality) {
  if (DiscState().lastReportedType == 9) {
    DiscLog("RiruZuzidu2 aborted: not supported for typeMultiDisc !");
    return 1;
  }
  IJXVideoExport* exporter = GetDiscExporter();
  if (!exporter) return E_FAIL;
  IJXBitrateInfoAndControl* bitrate = Query<IJXBitrateInfoAndControl>(exporter, IID_IJXBitrateInfoAndControl);
  IJXParameter* parameter = Query<IJXParameter>(exporter, IID_IJXParameter);
  uint32_t shown = 0;
  HRESULT result = E_FAIL;
  BitrateFigures f;
  DWORD current = 0, reference = 0, minimum = 0, maximum = 0, audio = 0;
  HRESULT videoRead = E_FAIL, audioRead = E_FAIL, space = E_FAIL;
  if (bitrate && parameter) {
    videoRead = bitrate->GetBitrate(&current, &reference, &minimum, &maximum, 2);
    audioRead = bitrate->GetBitrate(&audio, nullptr, nullptr, nullptr, 1);
  }
  HRESULT infoRead = E_FAIL;
  const VideoStreamInfo info = ExportInfo(exporter, 0x27F, &infoRead);
  // The space is measured only after the cheaper reads succeeded, because it makes the library
  // measure the whole disc.
  if (SUCCEEDED(videoRead) && SUCCEEDED(audioRead) && SUCCEEDED(infoRead))
    space = GetDiscSpaceFigures(&f.used, &f.capacity, &f.fixed);
  if (SUCCEEDED(space)) {
    f.current = current;
    f.reference = reference;
    f.minimum = minimum;
    f.maximum = maximum;
    f.audio = audio;
    // Without an entry in the settings file the encoder's own minimum is the limit.
    f.limitSetting = static_cast<uint32_t>(
        ReadConfigFileInt(kConfigProgramIni, "DiscMaker", "BitrateAdaptionMinMaxForShrinking", static_cast<int>(minimum)));
    f.ignoreLimit = ignoreLimit;
    f.creditSetting = ReadConfigFileInt(kConfigProgramIni, "DiscMaker", "BitrateAdaptionSmartRenderCredit", 10);
    const UsedSizePass& pass = DiscState().pass;
    f.wholeSeconds = pass.stillMenuSeconds + pass.animatedMenuSeconds;
    // These records were made by the size queries during GetDiscSpaceFigures above, so the loop
    // has to come after it.
    for (const auto& [movie, record] : DiscState().estimates) {
      f.wholeSeconds += record.seconds;
      f.smartSeconds += record.smartSeconds;
      f.smartBytes += record.smartBytes;
    }
    const BitrateChoice choice = ChooseAdaptedBitrate(f);
    DiscLog("%s", choice.log.c_str());
    shown = choice.message;
    result = choice.failed ? E_FAIL : choice.result;
    if (choice.result == 0) {
      const char* note = "";
      if (apply) {
        const bool smartOn = (info.vsi_Flags & EXPORT_FLAG_DV_SMART_COPY) != 0;
        DWORD value = choice.candidate == BitrateCandidate::kRender ? 0 : 1;
        // The switch is written when rendering was chosen, or when copying was chosen but is off.
        // If copying was chosen and is already on, there is nothing to change.
        if (choice.candidate == BitrateCandidate::kRender || !smartOn) {
          if (FAILED(parameter->SetParameter(PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP, PAI_TYPE_NUMBER, &value, 4, 0))) {
            DiscLog("pParameter->SetParameter(PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP, ...) failed!");
            result = E_FAIL;
          }
          note = value ? "; SR switched really ON" : "; SR switched really OFF";
        }
        const DWORD chosen = choice.bitrate;
        // The bitrate is set only if the switch went through, so that a rate meant for one mode is
        // not used in the other.
        if (SUCCEEDED(result) && FAILED(bitrate->SetBitrate(&chosen, 2))) result = E_FAIL;
      }
      // Only ever set to 1 here, so the caller has to clear it before the call.
      if (lowQuality && choice.lowQuality) *lowQuality = 1;
      if (SUCCEEDED(result))
        DiscLog("RiruZuzidu2 succeeded: choosen Bitrate=%d (%s)%s %s", static_cast<int>(choice.bitrate),
                choice.candidate == BitrateCandidate::kSmart ? "SR" : "R", note, apply ? "-> adapt settings" : "");
    }
  } else {
    result = FAILED(space) ? space : E_FAIL;
  }
  if (bitrate) bitrate->Release();
  if (parameter) parameter->Release();
  // Shown after the interfaces are released, for failed choices too, if the caller asked for
  // messages.
  if (message && shown) ShowMessage(GetResStringOrDefault(static_cast<int>(shown), ""));
  return result;
}

// Request 16 applies the bitrate, and other requests only try it out. A given record must have
// eight readable bytes; if its first word is 8, bit 0 of the second is set when the choice
// succeeded with low quality. Nothing clears that bit.
int32_t OnAdaptBitrateCall(int32_t request, void* record) {
  uint8_t low = 0;
  const HRESULT result = RiruZuzidu2(request == 16, false, false, &low);
  if (record) {
    uint32_t words[2];
    std::memcpy(words, record, sizeof words);
    if (words[0] == 8) {
      if (result == 0 && low == 1) words[1] |= 1;
      std::memcpy(record, words, sizeof words);
    }
  }
  return result == 0 ? 0 : 1;
}

// Computes a total bitrate that fits the disc and leaves the exporter's bitrate as it is. The
// encoder's rates are read first; measuring the space then fills the pass, whose seconds for
// movies and both kinds of menus are added up below.
HRESULT ComputeFittingBitrate(uint32_t* totalBitrate) {
  IJXBitrateInfoAndControl* bitrate = Query<IJXBitrateInfoAndControl>(GetDiscExporter(), IID_IJXBitrateInfoAndControl);
  if (!bitrate || !totalBitrate) {
    if (bitrate) bitrate->Release();
    return E_FAIL;
  }
  FittingFigures f;
  DWORD video = 0, minimum = 0, maximum = 0, audio = 0;
  HRESULT hr = bitrate->GetBitrate(&video, nullptr, &minimum, &maximum, 2);
  if (SUCCEEDED(hr)) hr = bitrate->GetBitrate(&audio, nullptr, nullptr, nullptr, 1);
  bitrate->Release();
  if (FAILED(hr)) return hr;
  hr = GetDiscSpaceFigures(&f.used, &f.capacity, &f.fixed);
  if (FAILED(hr)) return hr;
  const UsedSizePass& pass = DiscState().pass;
  f.video = video;
  f.minimum = minimum;
  f.maximum = maximum;
  f.audio = audio;
  f.seconds = pass.movieSeconds + pass.animatedMenuSeconds + pass.stillMenuSeconds;
  uint32_t message = 0;
  const int32_t result = ComputeFittingTotalBitrate(f, totalBitrate, &message);
  if (message) ShowMessage(GetResStringOrDefault(static_cast<int>(message), ""));
  // A result of 1 is passed on as it is. It counts as success for SUCCEEDED, so a caller that must
  // tell it from a plain success has to compare with S_OK.
  switch (result) {
    case 1: return 1;
    case 0: return S_OK;
    default: return E_FAIL;
  }
}

}  // namespace jx::disc
