#include "capture/dvcontroller/DVLivePlayer.h"

void CDVLivePlayer::SetFrameFormat(double frameMs, DWORD) {
  m_frameMs = frameMs;
  m_sampleStop = static_cast<REFERENCE_TIME>(frameMs * 10000.0);
}

void CDVLivePlayer::SetRecordDelay(int32_t ms) {
  if (ms >= 0 && ms <= kDVLongestRecordDelayMs) m_recordDelay = ms;
}

int32_t CDVLivePlayer::SetPlayOut(CDVPlayOut* playOut) {
  if (!playOut) return 0;
  m_pPlayOut = playOut;
  return 1;
}

DWORD CDVLivePlayer::SilenceLength(DWORD bufferLength) {
  if (m_frameMs == 40.0) return bufferLength;
  const double exact = m_frameMs * kDVSoundBytesPerMs;
  const auto whole = static_cast<int64_t>(exact);
  const double carry = exact + m_silenceCarry - static_cast<double>(whole);
  if (2.0 - carry > 0) {
    m_silenceCarry = 2.0 - carry;
    return static_cast<DWORD>(whole - 2);
  }
  m_silenceCarry = carry - 2.0;
  return static_cast<DWORD>(whole + 2);
}
