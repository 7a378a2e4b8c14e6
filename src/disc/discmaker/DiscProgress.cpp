/*
 * Converts an export's positions and steps into percent for the library's progress function and
 * its answer into an HRESULT. Begin supplies the functions, OpenProgress sets the range and clears
 * the status, and SetProgressPos does the arithmetic. The answer is not returned by SetProgressPos
 * but kept in status_, which CheckContinue and Status hand out.
 */
#include "disc/discmaker/DiscProgress.h"

#include <cstring>

namespace jx::disc {

void DVDBurnerUI::Begin(const jx::discmaker::ProgressParms& parms) {
  progress_ = parms.progress;
  message_ = parms.message;
  userData_ = parms.userData;
  outputLow_ = 0;
  outputHigh_ = 100;
}

void DVDBurnerUI::SetOutputRange(int32_t low, int32_t high) {
  outputLow_ = low;
  outputHigh_ = high;
}

HRESULT DVDBurnerUI::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(riid, IID_IJXUserInterfaceCallback) || IsEqualGUID(riid, IID_IUnknown)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DVDBurnerUI::SetStatusText(LPCSTR text, DWORD) {
  if (!message_) return E_POINTER;
  const jx::discmaker::ProgressMessage message{0, text};
  return message_(&message, userData_) < 0 ? E_FAIL : S_OK;
}

HRESULT DVDBurnerUI::OpenProgress(LPCSTR, LONG rangeStart, LONG rangeEnd) {
  rangeStart_ = rangeStart;
  rangeEnd_ = rangeEnd;
  position_ = rangeStart;
  status_ = S_OK;
  // The scale and the carried fraction start afresh here, so a scale set through SetMode before
  // this call is lost.
  stepScale_ = 1.0;
  carried_ = 0.0;
  return S_OK;
}

HRESULT DVDBurnerUI::SetProgressPos(LONG value) {
  if (!progress_) return S_OK;
  // Zero or more is an absolute position; a negative value is a relative step of that size.
  if (value >= 0) {
    position_ = value;
    carried_ = 0.0;
  } else {
    // Negated in 64 bits, because the smallest LONG has no positive counterpart in 32 bits.
    const int64_t step = -static_cast<int64_t>(value);
    if (stepScale_ == 1.0) {
      position_ = static_cast<int32_t>(position_ + step);
    } else {
      // The fraction is carried to the next step. At a scale of 0.4, three steps of 1 give 0.4,
      // 0.8 and 1.2: the third moves the position by one and carries 0.2.
      const double t = carried_ + static_cast<double>(step) * stepScale_;
      const int64_t whole = static_cast<int64_t>(t);
      position_ = static_cast<int32_t>(position_ + whole);
      carried_ = t - static_cast<double>(whole);
    }
  }
  if (position_ > rangeEnd_) position_ = rangeEnd_;
  const int64_t span = static_cast<int64_t>(rangeEnd_) - rangeStart_;
  if (span <= 0) return S_OK;
  int64_t percent = (static_cast<int64_t>(position_) - rangeStart_) * 100 / span;
  // With an output range of 20..80, 25 percent becomes 20 + 60 * 25 / 100 = 35.
  if ((outputLow_ > 0 || outputHigh_ < 100) && outputLow_ != outputHigh_)
    percent = outputLow_ + (static_cast<int64_t>(outputHigh_) - outputLow_) * percent / 100;
  switch (progress_(static_cast<int32_t>(percent), userData_)) {
    case 0: break;
    case 1: status_ = VID_E_EXP_USER_CANCEL; break;
    case 3: status_ = VID_E_EXP_DISK_FULL; break;
    default: status_ = E_FAIL; break;
  }
  return S_OK;
}

HRESULT DVDBurnerUI::SetMode(DWORD flags, void* value, DWORD size) {
  if ((flags & SET_CONTINUE_RESULT) && value && size == 4) {
    int32_t code = 0;
    std::memcpy(&code, value, 4);
    status_ = code;
    return S_OK;
  }
  if ((flags & SET_PROGRESS_SCALE) && value && size == 8) {
    std::memcpy(&stepScale_, value, 8);
    return S_OK;
  }
  return E_INVALIDARG;
}

DVDBurnerUI& DiscBurnerUI() {
  static DVDBurnerUI ui;
  return ui;
}

int32_t DiscMakerResultFromHResult(HRESULT result) {
  if (result == S_OK) return jx::discmaker::kCbDone;
  if (result == E_ABORT || result == VID_E_EXP_USER_CANCEL) return jx::discmaker::kCbCancelled;
  if (result == VID_E_EXP_SMART_RENDER) return jx::discmaker::kCbSmartRenderFailed;
  return jx::discmaker::kCbFailed;
}

}  // namespace jx::disc
