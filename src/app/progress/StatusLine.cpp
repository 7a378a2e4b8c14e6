#include "app/progress/StatusLine.h"

#include "core/samples/SamplePages.h"
#include "core/text/ResString.h"
#include "gui/dialogs/requester/RequesterSkin.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/FormatText.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

char ProgressBaseText[1024] = {};
int ProgressLastX = 0;

namespace status_line_impl {

std::atomic<CStatusLine*> g_mainLine{nullptr};

void Copy(char* buffer, const char* text) {
  const std::string value = text ? text : "";
  const size_t n = std::min<size_t>(value.size(), 1023);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
}

}  // namespace status_line_impl

void FormatRemainingTime(long seconds, char* text, size_t size) {
  const long h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
  if (h > 0)
    std::snprintf(text, size, "%ldh %ldmin %ldsec", h, m, s);
  else if (m > 0)
    std::snprintf(text, size, "%ldmin %ldsec", m, s);
  else
    std::snprintf(text, size, "%ldsec", s);
}

CStatusLine::CStatusLine() : m_pfnNow(timeGetTime) {}

void CStatusLine::SetStatusText(const char* text) {
  if (std::strcmp(text ? text : "", m_szStatusText) == 0) return;
  m_bShowsProgressText = false;
  status_line_impl::Copy(m_szStatusText, text);
  ResetStatusDisplay();
  if (m_pDisplay) SetWorkDisplayText(m_szStatusText, FALSE);
}

void CStatusLine::ResetStatusDisplay() {
  if (m_pDisplay) {
    HDC dc = m_pDisplay->GetDisplayDC();
    if (dc) {
      m_pDisplay->DrawBackground(dc);
      m_pDisplay->ReleaseDisplayDC(dc);
    }
  }
  if (IsRecorderWindowActive() && m_RecorderStatus) m_RecorderStatus("");
}

void CStatusLine::SetWorkDisplayText(const char* text, BOOL redraw) {
  if (m_pDisplay) {
    m_pDisplay->SetText(text, redraw);
    m_pDisplay->SetText(text, FALSE);
  }
  if (IsRecorderWindowActive() && m_RecorderStatus) m_RecorderStatus(text);
}

void CStatusLine::BeginProgress(const char* text, int current, int total, int mode) {
  ResetStatusDisplay();
  status_line_impl::Copy(m_szStatusText, text);
  if (mode == kProgressCounted) {
    if (total > 0 && total >= current) {
      const std::string counted = JxFormat(GetResStringOrDefault(3523, "%s %d of %d"), std::string(m_szStatusText),
                                           current, total);
      status_line_impl::Copy(m_szStatusText, counted.c_str());
    }
    m_dwProgressStart = 0;
  } else if (mode == kProgressTimed) {
    m_nProgressLastPercent = 0;
    m_dwProgressStart = m_pfnNow();
  } else {
    m_dwProgressStart = 0;
  }
  m_bShowsProgressText = true;
  if (m_pDisplay) SetWorkDisplayText(m_szStatusText, TRUE);
}

void CStatusLine::EndProgress() {
  ResetStatusDisplay();
  if (!m_bShowsProgressText) return;
  m_bShowsProgressText = false;
  m_dwProgressStart = 0;
  status_line_impl::Copy(m_szStatusText, "");
  if (m_pDisplay) SetWorkDisplayText(m_szStatusText, TRUE);
}

void IWorkDisplay::DrawProgressColumns(HDC dc, int from, int to) {
  const RECT r = GetDisplayRect();
  const int oldRop = ::SetROP2(dc, R2_NOT);
  for (int column = from; column <= to; ++column) {
    ::MoveToEx(dc, column, r.top + 1, nullptr);
    ::LineTo(dc, column, r.bottom - 1);
  }
  ::SetROP2(dc, oldRop);
}

void CStatusLine::InvertColumns(int x) {
  HDC dc = m_pDisplay->GetDisplayDC();
  if (!dc) return;
  if (x != ProgressLastX) m_pDisplay->DrawProgressColumns(dc, x - ProgressLastX < 2 ? x : ProgressLastX + 1, x);
  ProgressLastX = x;
  m_pDisplay->ReleaseDisplayDC(dc);
}

void CStatusLine::UpdateProgress(int position) {
  if (!ProgressDisplayActive || !m_pDisplay) return;
  int64_t current = position < 0 ? int64_t{MainProgress.ps_Current} - position : int64_t{position};
  current = std::min<int64_t>(current, MainProgress.ps_End);
  MainProgress.ps_Current = static_cast<int32_t>(current);
  const int64_t range = int64_t{MainProgress.ps_End} - MainProgress.ps_Start;
  const RECT r = m_pDisplay->GetDisplayRect();
  const int width = r.right - r.left - 2;
  if (range == 0) return;
  if (m_dwProgressStart) {
    const int done =
        static_cast<int>(100 - (int64_t{MainProgress.ps_End} - current) * 100 / std::max<int64_t>(range, 1));
    if (m_nProgressLastPercent == 0) status_line_impl::Copy(ProgressBaseText, m_szStatusText);
    if (done >= 1 && done > m_nProgressLastPercent) {
      const DWORD elapsed = m_pfnNow() - m_dwProgressStart;
      const long remainingMs = static_cast<long>(elapsed / static_cast<DWORD>(done)) * (100 - done);
      const long seconds = remainingMs / 1000;
      if (seconds > 0) {
        char duration[64];
        FormatRemainingTime(seconds, duration, sizeof duration);
        const std::string text =
            *ProgressBaseText
                ? JxFormat(GetResStringOrDefault(3524, "%s, remaining time: %s"), std::string(ProgressBaseText),
                           std::string(duration))
                : JxFormat(GetResStringOrDefault(7286, "remaining time: %s"), std::string(duration));
        status_line_impl::Copy(m_szStatusText, text.c_str());
        SetWorkDisplayText(m_szStatusText, TRUE);
      }
    }
    m_nProgressLastPercent = done;
  }
  const int x = r.left + 1 +
                static_cast<int>(static_cast<double>(current - MainProgress.ps_Start) * width / static_cast<double>(range));
  InvertColumns(x);
}

void CStatusLine::DrawProgressLine(const ProgressState* progress, int forwardPosition, int backwardPosition) {
  if (!ProgressDisplayActive || !m_pDisplay || !progress || !progress->ps_Active) return;
  const int64_t range = int64_t{progress->ps_End} - progress->ps_Start;
  const RECT r = m_pDisplay->GetDisplayRect();
  const int64_t width = std::max(r.right - r.left - 2, 1);
  int x;
  if (range > 0) {
    const int64_t units = range > width ? range / width : 1;
    x = r.left + 1 + static_cast<int>((int64_t{forwardPosition} - progress->ps_Start) / units);
  } else {
    const int64_t units = range < -width ? range / width : -1;
    x = r.left + 1 - static_cast<int>((int64_t{progress->ps_Start} - backwardPosition) / units);
  }
  InvertColumns(x);
}

bool CStatusLine::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == kStatusTextMessage) {
    SetStatusText(reinterpret_cast<const char*>(lParam));
  } else if (message == kProgressPositionMessage) {
    UpdateProgress(static_cast<int>(wParam));
  } else {
    return false;
  }
  if (result) *result = 0;
  return true;
}

CStatusLine* SetMainFrameStatusLine(CStatusLine* line) { return status_line_impl::g_mainLine.exchange(line); }

void SetMainFrameStatusText(const char* text) {
  if (CStatusLine* line = status_line_impl::g_mainLine.load()) line->SetStatusText(text);
}

namespace status_line_impl {
std::atomic<CStatusLine*> g_progressLine{nullptr};

void ShowProgressText(const char* text, int32_t count, int32_t total, int32_t mode) {
  if (CStatusLine* line = g_progressLine.load()) line->BeginProgress(text, count, total, mode);
}
void DrawProgressPosition(const ProgressState* state) {
  if (CStatusLine* line = g_progressLine.load(); line && state) line->UpdateProgress(state->ps_Current);
}
void ClearProgressDisplay() {
  if (CStatusLine* line = g_progressLine.load()) line->EndProgress();
}
void DrawPointerProgress(VPointer* pointer, BlockEntry*) {
  CStatusLine* line = g_progressLine.load();
  if (!line || !pointer) return;
  line->DrawProgressLine(&pointer->vp_Progress, pointer->vp_Progress.ps_Current, pointer->vp_Progress.ps_Current);
}
}  // namespace status_line_impl

ProgressDisplayServices InstallStatusLineProgress(CStatusLine* line) {
  status_line_impl::g_progressLine.store(line);
  // The pump belongs to the message layer: it is kept.
  const bool shown = line != nullptr;
  return ProgressDisplayServiceSlot().Update([shown](ProgressDisplayServices& services) {
    services.showProgressText = shown ? status_line_impl::ShowProgressText : nullptr;
    services.drawProgressPosition = shown ? status_line_impl::DrawProgressPosition : nullptr;
    services.clearProgressDisplay = shown ? status_line_impl::ClearProgressDisplay : nullptr;
    services.drawPointerProgress = shown ? status_line_impl::DrawPointerProgress : nullptr;
  });
}
