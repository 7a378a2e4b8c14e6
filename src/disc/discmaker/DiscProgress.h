// The progress object of the disc conversions: the export engine reports to
// it, and it forwards the progress in percent to the disc maker library's
// progress function, whose answer (go on, cancel, disc full, failure) becomes
// the status the engine polls. One object serves every conversion, one at a
// time, on the user-interface thread.
#pragma once

#include <cstdint>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

class DVDBurnerUI final : public IJXUserInterfaceCallback {
 public:
  // Takes the library's functions and user data; the output range becomes 0..100.
  void Begin(const jx::discmaker::ProgressParms& parms);
  // The percent range the library sees (20..80 maps 0..100 into it).
  void SetOutputRange(int32_t low, int32_t high);
  HRESULT Status() const { return status_; }
  int32_t Position() const { return position_; }

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR text, DWORD level) override;
  HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) override;
  HRESULT SetProgressPos(LONG position) override;
  HRESULT CloseProgress() override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return status_; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;

 private:
  void* userData_ = nullptr;
  jx::discmaker::ProgressFunction progress_ = nullptr;
  jx::discmaker::MessageFunction message_ = nullptr;
  int32_t rangeStart_ = 0, rangeEnd_ = 100, position_ = 0;
  int32_t outputLow_ = 0, outputHigh_ = 100;
  HRESULT status_ = S_OK;
  double stepScale_ = 1.0, carried_ = 0.0;
};

// The one progress object.
DVDBurnerUI& DiscBurnerUI();

// The library's small result code of an outcome: 0 done, 4 cancelled
// (E_ABORT and the export's cancel), 10 smart rendering failed, 1 anything else.
int32_t DiscMakerResultFromHResult(HRESULT result);

}  // namespace jx::disc
