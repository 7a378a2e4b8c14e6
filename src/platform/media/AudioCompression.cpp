/*
 * Keeps a table of codec drivers, each a plain function, and routes conversions to them. Adding a
 * driver opens it and files it by priority; opening a stream asks one driver, or one after another
 * in table order, until one accepts, and size, convert and close then go straight to that driver.
 * One mutex guards the table and the open-stream counts; a stream has no lock of its own, so it
 * must not be closed while another call uses it. Its streams have to be closed before a driver can
 * be removed.
 */
#include "platform/media/AudioCompression.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

struct JxAcmDriver {
  HINSTANCE module;
  ACMDRIVERPROC proc;
  DWORD priority;
  DWORD_PTR driverId;
  int openStreams = 0;
};

// `instance` points at the two formats stored here, so a stream must stay at one address from open
// to close; the caller's structures are not referred to afterwards.
struct JxAcmStream {
  JxAcmDriver* driver;
  ACMDRVSTREAMINSTANCE instance;
  WAVEFORMATEX source, destination;
};

namespace {

std::mutex& AcmLock() {
  static std::mutex lock;
  return lock;
}

// The process's drivers, highest priority first (then in the order added).
std::vector<JxAcmDriver*>& AcmDrivers() {
  static std::vector<JxAcmDriver*> drivers;
  return drivers;
}

// Compares addresses only and does not look into the driver, so a handle that was already removed
// can be tested. The caller holds AcmLock().
bool Holds(JxAcmDriver* driver) {
  const auto& d = AcmDrivers();
  return std::find(d.begin(), d.end(), driver) != d.end();
}

}  // namespace

MMRESULT acmDriverAdd(HACMDRIVERID* id, HINSTANCE module, LPARAM lParam, DWORD priority, DWORD flags) {
  if (!id || !module || !lParam) return MMSYSERR_INVALPARAM;
  *id = nullptr;
  if ((flags & ~(ACM_DRIVERADDF_TYPEMASK | ACM_DRIVERADDF_GLOBAL)) != 0 ||
      (flags & ACM_DRIVERADDF_TYPEMASK) != ACM_DRIVERADDF_FUNCTION || (flags & ACM_DRIVERADDF_GLOBAL))
    return MMSYSERR_INVALFLAG;
  auto proc = reinterpret_cast<ACMDRIVERPROC>(lParam);
  DWORD_PTR driverId = 0;
  auto driver = std::make_unique<JxAcmDriver>(JxAcmDriver{module, proc, priority, 0});
  // The driver sees its handle before the table holds it and is called without the lock; if it
  // refuses, the unique_ptr frees the entry and `*id` stays null.
  if (proc(0, driver.get(), ACMDM_DRIVER_OPEN, reinterpret_cast<LPARAM>(&driverId), 0) != MMSYSERR_NOERROR)
    return MMSYSERR_NOTENABLED;
  driver->driverId = driverId;
  std::lock_guard<std::mutex> hold(AcmLock());
  auto& drivers = AcmDrivers();
  // The first entry with a strictly lower priority marks the place, so equals keep the order
  // added: with 5, 3, 3 in the table a new 3 goes last and a new 4 goes right after the 5.
  const auto at = std::find_if(drivers.begin(), drivers.end(), [&](JxAcmDriver* d) { return d->priority < priority; });
  *id = driver.get();
  drivers.insert(at, driver.release());
  return MMSYSERR_NOERROR;
}

MMRESULT acmDriverRemove(HACMDRIVERID id, DWORD flags) {
  JxAcmDriver* driver = nullptr;
  {
    std::lock_guard<std::mutex> hold(AcmLock());
    if (!Holds(id)) return MMSYSERR_INVALHANDLE;
    if (flags) return MMSYSERR_INVALFLAG;
    if (id->openStreams > 0) return ACMERR_BUSY;
    auto& drivers = AcmDrivers();
    drivers.erase(std::find(drivers.begin(), drivers.end(), id));
    driver = id;
  }
  // The driver is already out of the table, so no stream can open on it while it closes, and its
  // function runs without the lock.
  driver->proc(driver->driverId, driver, ACMDM_DRIVER_CLOSE, 0, 0);
  delete driver;
  return MMSYSERR_NOERROR;
}

DWORD JxAcmDriverCount() {
  std::lock_guard<std::mutex> hold(AcmLock());
  return static_cast<DWORD>(AcmDrivers().size());
}

MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVERID driver, const WAVEFORMATEX* source,
                       const WAVEFORMATEX* destination, void* filter, DWORD_PTR, DWORD_PTR, DWORD flags) {
  const bool query = flags & ACM_STREAMOPENF_QUERY;
  if (stream) *stream = nullptr;
  if ((!stream && !query) || !source || !destination || filter) return MMSYSERR_INVALPARAM;
  if (flags & ~ACM_STREAMOPENF_QUERY) return MMSYSERR_INVALFLAG;
  // Held through the drivers' answers, so that a driver cannot be removed between being chosen and
  // being counted. While answering, a driver must not call functions that take this lock.
  std::lock_guard<std::mutex> hold(AcmLock());
  std::vector<JxAcmDriver*> candidates;
  if (driver) {
    if (!Holds(driver)) return MMSYSERR_INVALHANDLE;
    candidates.push_back(driver);
  } else {
    candidates = AcmDrivers();
  }
  for (JxAcmDriver* d : candidates) {
    auto opened = std::make_unique<JxAcmStream>();
    opened->driver = d;
    opened->source = *source;
    opened->destination = *destination;
    opened->instance = ACMDRVSTREAMINSTANCE{sizeof(ACMDRVSTREAMINSTANCE), &opened->source, &opened->destination,
                                            flags, 0};
    if (d->proc(d->driverId, d, ACMDM_STREAM_OPEN, reinterpret_cast<LPARAM>(&opened->instance), 0) !=
        MMSYSERR_NOERROR)
      continue;
    if (query) {
      d->proc(d->driverId, d, ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&opened->instance), 0);
      return MMSYSERR_NOERROR;
    }
    ++d->openStreams;
    *stream = opened.release();
    return MMSYSERR_NOERROR;
  }
  return ACMERR_NOTPOSSIBLE;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, DWORD* output, DWORD flags) {
  if (!stream) return MMSYSERR_INVALHANDLE;
  if (!output) return MMSYSERR_INVALPARAM;
  if (flags & ~ACM_STREAMSIZEF_DESTINATION) return MMSYSERR_INVALFLAG;
  ACMDRVSTREAMSIZE size{sizeof(ACMDRVSTREAMSIZE), flags, 0, 0};
  if (flags & ACM_STREAMSIZEF_DESTINATION)
    size.cbDstLength = input;
  else
    size.cbSrcLength = input;
  JxAcmDriver* d = stream->driver;
  const LRESULT r = d->proc(d->driverId, d, ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&stream->instance),
                            reinterpret_cast<LPARAM>(&size));
  if (r != MMSYSERR_NOERROR) return static_cast<MMRESULT>(r);
  *output = (flags & ACM_STREAMSIZEF_DESTINATION) ? size.cbSrcLength : size.cbDstLength;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags) {
  if (!stream) return MMSYSERR_INVALHANDLE;
  if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER) || (!header->pbSrc && header->cbSrcLength) ||
      (!header->pbDst && header->cbDstLength))
    return MMSYSERR_INVALPARAM;
  if (flags & ~(ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END)) return MMSYSERR_INVALFLAG;
  header->cbSrcLengthUsed = header->cbDstLengthUsed = 0;
  header->fdwStatus = flags;
  JxAcmDriver* d = stream->driver;
  return static_cast<MMRESULT>(d->proc(d->driverId, d, ACMDM_STREAM_CONVERT,
                                       reinterpret_cast<LPARAM>(&stream->instance), reinterpret_cast<LPARAM>(header)));
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags) {
  if (!stream) return MMSYSERR_INVALHANDLE;
  if (flags) return MMSYSERR_INVALFLAG;
  JxAcmDriver* d = stream->driver;
  // The count drops only after the driver has let go of the stream, so acmDriverRemove answers
  // busy until then.
  d->proc(d->driverId, d, ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&stream->instance), 0);
  {
    std::lock_guard<std::mutex> hold(AcmLock());
    --d->openStreams;
  }
  delete stream;
  return MMSYSERR_NOERROR;
}
