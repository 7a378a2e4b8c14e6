/*
 * Keeps one program-wide stack of owners and hands the live mode from one to the next as owners
 * are activated, deactivated or destroyed. A mode is built from the parameters its owner supplies,
 * stored through the address GetVideoModeSlot gives, and put in or taken out under the owner's
 * lock. The free functions at the end act on the top owner; several take a counted reference
 * through GetActiveVideoMode, so the mode stays alive after the lock is given back. The stack has
 * no lock of its own, so code that changes it must stay on the user-interface thread.
 */
#include "monitor/videomode/CJxVideoModeOwner.h"

#include <algorithm>

#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/CJxVideoModeSettings.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"

namespace {

// Built on first use, so it is ready whatever the order in which static objects are initialised.
// The last element is the top.
std::vector<CJxVideoModeOwner*>& Stack() {
  static std::vector<CJxVideoModeOwner*> stack;
  return stack;
}

void BlankCoveredOwners() {
  // The loop runs on a copy, so a change to the stack during SendCommand8 cannot upset it. The top
  // is dropped from the copy: with A, B and C on the stack, A and B get the command and C does
  // not.
  std::vector<CJxVideoModeOwner*> covered = Stack();
  if (covered.empty()) return;
  covered.pop_back();
  for (CJxVideoModeOwner* owner : covered) owner->SendCommand8();
}

}  // namespace

const std::vector<CJxVideoModeOwner*>& GetVideoModeOwnerStack() { return Stack(); }

CJxVideoModeOwner::~CJxVideoModeOwner() {
  // This owner leaves the stack before the new top makes its mode, because CreateVideoMode ends by
  // calling the covered owners and must not reach one that is being destroyed. If it was not on
  // top, the live mode is left alone.
  auto& stack = Stack();
  const bool wasTop = !stack.empty() && stack.back() == this;
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  if (wasTop && !stack.empty()) stack.back()->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
  if (m_pLock) m_pLock->Release();
  m_pLock = nullptr;
}

HRESULT CJxVideoModeOwner::CreateVideoMode(LONG kind) {
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  VideoModeCreationData creation;
  HRESULT result = GetVideoModeParams(&params, &creation, kind);
  if (result >= 0) {
    // Each creation gets a fresh lock. A thread still inside a VideoModeLockHold on the old one
    // keeps that lock alive by its own reference.
    if (m_pLock) m_pLock->Release();
    m_pLock = NewVideoModeLock();
    // With a null slot no mode is made, and the result of GetVideoModeParams is returned as it is.
    if (IJxVideoMode** slot = GetVideoModeSlot()) {
      // Made outside the mode's lock and only put in under it: a mode that
      // fails to start is released at once, which frees its graphic buffers
      // under the engine mutex (ranked below the mode's lock).
      IJxVideoMode* made = nullptr;
      result = CreateVideoModeObject(&params, GetOwnerKind() == 1 ? &creation : nullptr, &made, m_pLock, 0);
      if (made) {
        VideoModeLockHold hold(m_pLock);
        *slot = made;
      }
    }
  }
  BlankCoveredOwners();
  return result;
}

HRESULT CJxVideoModeOwner::ReleaseVideoMode() {
  IJxVideoMode* mode = nullptr;
  {
    // The slot is emptied under the lock, so a GetActiveVideoMode on the same lock has either
    // counted its own reference already or finds null.
    VideoModeLockHold hold(m_pLock);
    IJxVideoMode** slot = GetVideoModeSlot();
    if (!slot) return E_FAIL;
    mode = *slot;
    *slot = nullptr;
  }
  if (!mode) return E_FAIL;
  // Released outside the mode's lock: the mode frees its graphic buffers
  // under the engine mutex, and a render holding that mutex takes the mode's
  // lock to find the active mode.
  m_bReleasing = true;
  // Gives back only the owner's reference; a caller of GetActiveVideoMode may still hold the mode.
  // IsReleasing is true just while this call runs.
  mode->Release();
  m_bReleasing = false;
  return S_OK;
}

HRESULT CJxVideoModeOwner::SendCommand8() {
  IJxVideoMode** slot = GetVideoModeSlot();
  if (!slot || !*slot) return E_FAIL;
  (*slot)->Command(8);
  return S_OK;
}

HRESULT CJxVideoModeOwner::SendCommand3() {
  IJxVideoMode** slot = GetVideoModeSlot();
  if (!slot || !*slot) return E_FAIL;
  (*slot)->Command(3);
  return S_OK;
}

// Compares kinds only: a running kind 2 with kind 3 configured is released and made again, while a
// change of window or aspect alone leaves the mode as it is.
HRESULT CJxVideoModeOwner::UpdateVideoMode() {
  IJxVideoMode** slot = GetVideoModeSlot();
  if (!slot) return E_FAIL;
  bool recreate = false;
  if (IJxVideoMode* mode = *slot) {
    VideoModeParams current{};
    current.cbSize = VIDEOMODE_PARAMS_SIZE;
    current.dwMask = VMP_KIND;
    VideoModeParams wanted{};
    wanted.cbSize = VIDEOMODE_PARAMS_SIZE;
    // If either query fails, recreate stays false and the running mode is kept.
    if (mode->GetParams(&current) >= 0 && GetVideoModeParams(&wanted, nullptr, VIDEOMODE_KIND_CONFIGURED) >= 0)
      recreate = current.nKind != wanted.nKind;
  } else {
    // Without a mode, only the top owner may make one; a covered owner returns S_OK and stays
    // empty.
    recreate = !Stack().empty() && Stack().back() == this;
  }
  if (!recreate) return S_OK;
  // The result is ignored because E_FAIL is expected here when the slot was already empty.
  ReleaseVideoMode();
  return CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
}

HRESULT CJxVideoModeOwner::Activate() {
  auto& stack = Stack();
  if (std::find(stack.begin(), stack.end(), this) != stack.end()) return S_FALSE;
  // The previous top gives up its mode before the new owner goes on the stack. No mode is made
  // here; that takes a later CreateVideoMode or UpdateVideoMode.
  if (!stack.empty()) stack.back()->ReleaseVideoMode();
  stack.push_back(this);
  return S_OK;
}

HRESULT CJxVideoModeOwner::Deactivate() {
  auto& stack = Stack();
  auto found = std::find(stack.begin(), stack.end(), this);
  if (found != stack.end()) {
    // The mode goes first, then the stack entry, so the owner below can make its own: with A and B
    // on the stack, deactivating B leaves A on top with a new mode.
    ReleaseVideoMode();
    stack.erase(found);
  }
  if (!stack.empty()) stack.back()->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
  return S_OK;
}

HRESULT CJxVideoModeOwner::ApplyWindowParams() {
  IJxVideoMode** slot = GetVideoModeSlot();
  if (!slot || !*slot) return E_FAIL;
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  const HRESULT r = GetVideoModeParams(&params, nullptr, VIDEOMODE_KIND_CONFIGURED);
  if (r < 0) return r;
  // Set after the query, so that of all the values the owner filled in, only these three groups
  // are applied to the running mode.
  params.dwMask = VMP_DEST | VMP_ASPECT | VMP_WINDOW;
  return (*slot)->SetParams(&params);
}

CJxVideoModeOwner* GetActiveVideoModeOwner() { return Stack().empty() ? nullptr : Stack().back(); }

HRESULT GetActiveVideoMode(IJxVideoMode** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  CJxVideoModeOwner* owner = GetActiveVideoModeOwner();
  if (!owner) return E_FAIL;
  // The reference is counted under the lock, so ReleaseVideoMode on another thread cannot free the
  // mode between reading the slot and AddRef. The caller must release the result.
  VideoModeLockHold hold(owner->GetLock());
  IJxVideoMode** slot = owner->GetVideoModeSlot();
  if (!slot || !*slot) return E_FAIL;
  *result = *slot;
  (*result)->AddRef();
  return S_OK;
}

HRESULT RecreateActiveVideoMode(LONG kind) {
  CJxVideoModeOwner* owner = GetActiveVideoModeOwner();
  return owner ? owner->CreateVideoMode(kind) : E_FAIL;
}

HRESULT ReleaseActiveVideoMode() {
  CJxVideoModeOwner* owner = GetActiveVideoModeOwner();
  return owner ? owner->ReleaseVideoMode() : E_FAIL;
}

HRESULT UpdateActiveVideoModeWindow() {
  CJxVideoModeOwner* owner = GetActiveVideoModeOwner();
  if (!owner) return E_FAIL;
  IJxVideoMode** slot = owner->GetVideoModeSlot();
  if (!slot || !*slot) return E_FAIL;
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  HRESULT r = owner->GetVideoModeParams(&params, nullptr, VIDEOMODE_KIND_CONFIGURED);
  if (r < 0) return r;
  params.dwMask = VMP_PROPERTY_FLAGS | VMP_ASPECT;
  r = (*slot)->SetParams(&params);
  // A mode that refuses the new values is dropped; the owner stays on the stack with an empty
  // slot.
  if (r < 0) owner->ReleaseVideoMode();
  return r;
}

HWND GetActiveVideoModeWindow() {
  IJxVideoMode* mode = nullptr;
  if (GetActiveVideoMode(&mode) < 0) return nullptr;
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_WINDOW;
  HWND window = mode->GetParams(&params) >= 0 ? params.hWnd : nullptr;
  mode->Release();
  return window;
}

HRESULT ReadActiveVideoModeSettings(CJxVideoModeSettings* settings) {
  if (!settings) return E_POINTER;
  IJxVideoMode* mode = nullptr;
  HRESULT r = GetActiveVideoMode(&mode);
  if (r < 0) return r;
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_KIND | VMP_USAGE;
  r = mode->GetParams(&params);
  mode->Release();
  // Passing false for save keeps the destructor of the settings object from writing these values
  // back to the table.
  if (r >= 0) settings->Set(params.nKind, params.nUsage, false);
  return r;
}

HRESULT RefreshActiveVideoModeFormat() {
  IJxVideoMode* mode = nullptr;
  if (GetActiveVideoMode(&mode) < 0) return E_FAIL;
  IJxPlaybackVideoMode* playback = nullptr;
  if (mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) < 0 || !playback) {
    mode->Release();
    return E_FAIL;
  }
  if (VideoOutputDeviceData* record = VideoEngineGetOutputDeviceData(nullptr, false, false)) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = record->renderSize.cx;
    header.biHeight = record->renderSize.cy;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = ImageSizeOf(header.biWidth, header.biHeight, 24);
    // Size and aspect are copied out before the record is given back; it must not be read after
    // that.
    const double aspect = record->aspectRatio;
    VideoEngineReleaseOutputDevice(record);
    // An empty picture size skips PrepareFormat, but the command below is still sent and S_OK
    // returned.
    if (header.biWidth > 0 && header.biHeight > 0) playback->PrepareFormat(&header, aspect, 1);
  }
  VideoEngineReleaseOutputDevice(VideoEngineGetOutputDeviceData(nullptr, false, true));
  playback->Release();
  mode->Command(0x13);
  mode->Release();
  return S_OK;
}

HRESULT EnableActiveVideoModeRefresh(int32_t event) {
  // Other events are refused before the mode is touched. Event 5 ends in EnableRefresh(false),
  // event 6 in EnableRefresh(true).
  if (event != 5 && event != 6) return E_FAIL;
  IJxVideoMode* mode = nullptr;
  if (GetActiveVideoMode(&mode) < 0) return E_FAIL;
  IJxPlaybackVideoMode* playback = nullptr;
  HRESULT r = E_FAIL;
  if (mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) >= 0 && playback) {
    r = playback->EnableRefresh(event == 6);
    playback->Release();
  }
  mode->Release();
  return r;
}
