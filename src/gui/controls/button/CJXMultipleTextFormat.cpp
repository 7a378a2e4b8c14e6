/*
 * Holds several texts under numeric keys, each with one optional format per control state, and
 * draws them all into the same rectangle. State 0 is the fallback for states without a format of
 * their own.
 */
#include "gui/controls/button/CJXMultipleTextFormat.h"

// Takes ownership of the format even when it fails: a state out of range deletes it, and a valid
// one replaces and frees the format held before.
bool CJXMultipleTextFormat::SetFormat(uint32_t key, int state, IJXTextFormat* format) {
  if (!format) return false;
  if (state < 0 || state >= kStates) {
    delete format;
    return false;
  }
  m_entries[key].formats[state].reset(format);
  return true;
}

bool CJXMultipleTextFormat::AddFormat(uint32_t key, const CJXTextFormat& format) {
  // Stores a clone, so the caller keeps its own object.
  return SetFormat(key, 0, format.Clone());
}

bool CJXMultipleTextFormat::SetText(uint32_t key, const char* text) {
  if (!text) return false;
  m_entries[key].text = text;
  return true;
}

const char* CJXMultipleTextFormat::GetText(uint32_t key) const {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? nullptr : it->second.text.c_str();
}

bool CJXMultipleTextFormat::Draw(HDC dc, const RECT* rect, int state) {
  if (!dc || !rect) return false;
  if (state < 0 || state >= kStates) state = 0;
  for (auto& [key, entry] : m_entries) {
    // An entry with neither this state's format nor one for state 0 is skipped.
    IJXTextFormat* format = entry.formats[state] ? entry.formats[state].get() : entry.formats[0].get();
    if (!format) continue;
    RECT fresh = *rect;  // margins of one entry must not add up with the next
    format->Draw(dc, entry.text.c_str(), &fresh);
  }
  return true;
}

// Deep copy: every format is cloned, so the two objects share nothing, and the caller owns the
// result.
IJXMultipleTextFormat* CJXMultipleTextFormat::Clone() const {
  auto* copy = new CJXMultipleTextFormat;
  for (const auto& [key, entry] : m_entries) {
    Entry& target = copy->m_entries[key];
    target.text = entry.text;
    for (int i = 0; i < kStates; ++i)
      if (entry.formats[i]) target.formats[i].reset(entry.formats[i]->Clone());
  }
  return copy;
}
