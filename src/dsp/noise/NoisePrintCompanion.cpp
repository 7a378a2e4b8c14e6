#include "dsp/noise/NoisePrintCompanion.h"

#include <cstring>

#include "dsp/noise/NoiseSampleStore.h"
#include "model/media/MediaProjekts.h"

namespace {

bool IsNoisePrintEntry(const char* text) {
  return text && (std::strcmp(text, kNoisePrintEntry) == 0 || std::strcmp(text, kNoisePrintChangedEntry) == 0);
}
bool IsUserName(const char* text) { return text && std::strstr(text, "_User") != nullptr; }

CSpectralNoiseCompanion* MakeCompanion() { return new CDSP1(); }

}  // namespace

CDSP1::~CDSP1() { ReleaseOwnNoisePrintSample(); }

void InstallNoisePrintCompanion() { SetSpectralCompanionMaker(&MakeCompanion); }

void CDSP1::ReleaseOwnNoisePrintSample() {
  if (!m_pOwnNoisePrintSample) return;
  if (m_pCurrentNoiseSample == m_pOwnNoisePrintSample) m_pCurrentNoiseSample = nullptr;
  ReleaseNoiseSampleProjekt(m_pOwnNoisePrintSample);
  m_pOwnNoisePrintSample = nullptr;
}

int32_t CDSP1::NoisePrintEntryIndex() const {
  for (int32_t i = 0; i < m_list.GetCount(); ++i)
    if (IsNoisePrintEntry(m_list.GetString(i))) return i;
  return -1;
}

std::string CDSP1::SelectedName() const {
  const char* text = m_list.GetString(m_list.GetCurSel(kNoiseSampleListId));
  return text ? text : "";
}

bool CDSP1::FillNoisePrintList(const char* filter) {
  bool defaultMet = false;
  int32_t insertAt = NoisePrintEntryIndex() + 1;
  for (const std::string& title : StoredNoiseSampleTitles()) {
    if (filter && title != filter) continue;
    if (title == kDefaultNoiseSample) defaultMet = true;
    if (title == kNoiseSampleProjectName) continue;
    const bool user = IsUserName(title.c_str());
    if (m_list.FindStringExact(kNoiseSampleListId, -1, title.c_str()) >= 0) {
      if (user) ++insertAt;
    } else if (user) {
      m_list.InsertString(kNoiseSampleListId, insertAt++, title.c_str());
    } else {
      m_list.AddString(kNoiseSampleListId, title.c_str());
    }
  }
  return defaultMet;
}

void CDSP1::AddNoisePrintEntry(const char* name, int32_t listId, int32_t* savedIndex) {
  if (!name) return;
  if (std::strcmp(name, kNoisePrintEntry) == 0) m_list.DeleteString(listId, kNoisePrintChangedEntry);
  if (std::strcmp(name, kNoisePrintChangedEntry) == 0) m_list.DeleteString(listId, kNoisePrintEntry);
  if (m_list.FindStringExact(listId, -1, name) < 0 && std::strcmp(name, kNoisePrintSampleTemp) != 0) {
    if (IsUserName(name))
      m_list.InsertString(listId, NoisePrintEntryIndex() + 1, name);
    else if (IsNoisePrintEntry(name))
      m_list.InsertString(listId, 0, name);
    else
      m_list.AddString(listId, name);
  }
  SelectNoisePrintEntry(name, listId, savedIndex);
}

int32_t CDSP1::SelectNoisePrintEntry(const char* name, int32_t listId, int32_t* savedIndex) {
  const int32_t index = m_list.FindStringExact(listId, -1, name);
  if (index < 0) return -1;
  m_list.SetCurSel(listId, index);
  if (savedIndex) *savedIndex = index;
  return index;
}

void CDSP1::SetNoisePrintName(const char* name) {
  std::string n = name ? name : kNoisePrintEntry;
  if (n.size() > 255) n.resize(255);
  AddNoisePrintEntry(n.c_str(), kNoiseSampleListId, &m_savedListIndex);
  SelectNoisePrintEntry(n.c_str(), kNoiseSampleListId, &m_savedListIndex);
  if (engine && engine->m_pParams) engine->m_pParams->SetSpectralStringParameter("NoisePrintName", n.c_str(), 0);
  if (engine && engine->m_pDenoiseSettings) {
    std::strncpy(engine->m_pDenoiseSettings->noisePrintName, n.c_str(), 255);
    engine->m_pDenoiseSettings->noisePrintName[255] = '\0';
  }
}
