/*
 * Runs an export through the engine and answers questions about its result. Run stops playback,
 * lets the configurator complete the parameters if asked, hands a copy to m_Engine and writes the
 * choices back into the caller's record. The other methods read what the engine kept, so they
 * belong after Run.
 */
#include "export/vidx_export/Export.h"

#include <cstring>

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "export/vidx_export_config/ExportConfigurator.h"

namespace {

constexpr const char* kUnit = "Formate\\vidx_export";

// A success code passed by mistake still comes back as E_FAIL, so callers can rely on a failure.
HRESULT Fail(HRESULT result, long line, const char* text = nullptr) {
  TraceInfoExceptionThrown(kUnit, line, result);
  if (text) LogPrintf(1, "ExportEngine: %s\n", text);
  return FAILED(result) ? result : E_FAIL;
}

}  // namespace

HRESULT CExport::Run(ExportParams* params) {
  if (!params) return Fail(E_FAIL, __LINE__);
  const HRESULT stopped = CExportEngine::IsPlayingAndStopIt(params->ep_Project);
  if (FAILED(stopped)) return Fail(stopped, __LINE__, "CExportEngine::IsPlayingAndStopIt failed");
  // A record that asks for it is completed by the configurator (the quick
  // export dialog); a ready-made record is used as it stands.
  ExportParams configured;
  InitExportParams(&configured);
  const ExportParams* used = params;
  if ((params->ep_Options & EXPORT_OPT_CONFIGURATOR) && !(params->ep_Options & EXPORT_OPT_READY_MADE)) {
    CExportConfigEasy configurator;
    const HRESULT hr = configurator.Configure(params, &configured);
    if (FAILED(hr)) return hr;
    used = &configured;
  }
  CExportEngineParams own;
  own.TakeFrom(*used);
  HRESULT result = m_Engine.Run(own);
  // The caller sees what was chosen (its file name, range and play-out).
  if (used == &configured) {
    // The exporter in the configured record is released here, after the engine has finished with
    // it, and does not travel back to the caller.
    if (configured.ep_Exporter) configured.ep_Exporter->Release();
    configured.ep_Exporter = nullptr;
    SetExportFileName(params, configured.ep_FileName);
    params->ep_RangeMode = configured.ep_RangeMode;
    params->ep_TransferTarget = configured.ep_TransferTarget;
  }
  if (FAILED(result)) return result;
  return S_OK;
}

HRESULT CExport::GetFileCount(LONG* count) const {
  if (FAILED(m_Engine.GetResult())) {
    if (count) *count = -1;
    return E_FAIL;
  }
  if (count) *count = m_Engine.GetFileCount();
  return S_OK;
}

HRESULT CExport::GetFileName(LONG index, char* buffer, DWORD length) const {
  if (FAILED(m_Engine.GetResult())) return E_FAIL;
  if (index < 0 || index >= m_Engine.GetFileCount()) return E_INVALIDARG;
  if (!buffer || length == 0) return E_FAIL;
  const char* name = m_Engine.GetFileName(index);
  const size_t size = std::strlen(name);
  // One byte is kept for the zero: a length of 5 turns "/a/film.mpg" into "/a/f" and answers
  // E_FAIL.
  const size_t copied = std::min<size_t>(size, length - 1);
  std::memcpy(buffer, name, copied);
  buffer[copied] = 0;
  return copied == size ? S_OK : E_FAIL;
}

HRESULT CExport::GetRange(LONGLONG* start, LONGLONG* length) const {
  if (FAILED(m_Engine.GetResult())) return E_FAIL;
  int64_t s = 0, l = 0;
  m_Engine.GetRange(&s, &l);
  // Either pointer may be null when only the other value is wanted.
  if (start) *start = s;
  if (length) *length = l;
  return S_OK;
}
