#include "online/news/NewsFeedCollectionSynchronizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/system/ProgramVersion.h"
#include "online/album/KorvaZir.h"

namespace {

constexpr HRESULT kNfFail = static_cast<HRESULT>(0x80004005u);
constexpr time_t kNfDay = 86400;
// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kNfFileTimeEpoch = 11644473600LL;

// A FILETIME (UTC) in seconds since 1970; the comparisons with now are the
// same as between local times.
time_t NfFileTimeSeconds(int64_t fileTime) { return static_cast<time_t>(fileTime / 10000000 - kNfFileTimeEpoch); }

std::string NfText(const BYTE* record, int offset, int size) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string(text, strnlen(text, static_cast<size_t>(size)));
}

void NfClearRecord(BYTE* record) {
  std::memset(record, 0, kNewsRecordSize);
  AlbumPut32(record, 0, kNewsRecordSize);
}

}  // namespace

CJX_NewsFeedCollectionSynchronizer::CJX_NewsFeedCollectionSynchronizer() {
  IZirInstance* engine = CreateAlbumEngineInstance();
  if (!engine) return;
  IZirNewsFeed* service = nullptr;
  if (engine->QueryInterface(IID_IZirNewsFeed, reinterpret_cast<void**>(&service)) >= 0) m_pService = service;
  engine->Release();
}

CJX_NewsFeedCollectionSynchronizer::~CJX_NewsFeedCollectionSynchronizer() {
  if (m_pService) m_pService->Release();
}

bool CJX_NewsFeedCollectionSynchronizer::Setup(const NewsFeedSynchronizerSettings& settings,
                                               INewsFeedItemsCollection* collection) {
  if (!settings.readIds) return false;
  m_address = settings.address;
  m_pCollection = collection;
  m_pReadIds = settings.readIds;
  m_product = settings.product;
  m_reference = m_clock ? m_clock() : time(nullptr);
  int month = 0, day = 0, year = 0;
  if (std::sscanf(settings.installDate.c_str(), "%d/%d/%d", &month, &day, &year) == 3 && month > 0 && day > 0 &&
      year > 0) {
    tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_isdst = -1;
    const time_t midnight = mktime(&date);
    if (midnight != static_cast<time_t>(-1)) m_reference = midnight;
  }
  return true;
}

bool CJX_NewsFeedCollectionSynchronizer::Refresh(INewsFeedItemsCollection* collection, bool userAsked) {
  if (!collection || !m_pService) return false;
  m_pCollection = collection;
  if (m_pService->ConnectNewsFeed(static_cast<IJxOFACB_NewsFeedListener*>(this), m_address.c_str(), 0) != S_OK)
    return false;
  if (m_pService->StartNewsFeed(userAsked ? 2 : 3) != S_OK) return false;
  char text[kNewsServiceTextSize] = {};
  if (m_pService->GetServiceText(text, kNewsServiceTextSize) >= 0) std::memcpy(m_serviceText, text, sizeof text);
  std::memset(text, 0, sizeof text);
  if (m_pService->GetServiceText2(text, kNewsServiceTextSize) >= 0) std::memcpy(m_serviceText2, text, sizeof text);
  m_serviceText[kNewsServiceTextSize - 1] = m_serviceText2[kNewsServiceTextSize - 1] = '\0';
  return true;
}

bool CJX_NewsFeedCollectionSynchronizer::IsCurrent(const BYTE* record, time_t now) const {
  // A bound of another rule or base is no bound.
  bool hasStart = false;
  time_t start = 0;
  switch (AlbumGet32(record, kNewsStartRuleOffset)) {
    case 2:
      start = NfFileTimeSeconds(AlbumGet64(record, kNewsStartOffset));
      hasStart = true;
      break;
    case 1:
      if (AlbumGet32(record, kNewsStartOffset) == 1) {
        start = m_reference + static_cast<time_t>(AlbumGet32(record, kNewsStartOffset + 4)) * kNfDay;
        hasStart = true;
      }
      break;
    default:
      break;
  }
  bool hasEnd = false;
  time_t end = 0;
  switch (AlbumGet32(record, kNewsEndRuleOffset)) {
    case 2:
      end = NfFileTimeSeconds(AlbumGet64(record, kNewsEndOffset));
      hasEnd = true;
      break;
    case 1: {
      const int32_t base = AlbumGet32(record, kNewsEndOffset);
      const time_t days = static_cast<time_t>(AlbumGet32(record, kNewsEndOffset + 4)) * kNfDay;
      if (base == 1) {
        end = m_reference + days;
        hasEnd = true;
      } else if (base == 2 && hasStart) {
        end = start + days;
        hasEnd = true;
      }
      break;
    }
    default:
      break;
  }
  if (hasStart && now < start) return false;
  if (hasEnd && now > end) return false;
  return true;
}

HRESULT CJX_NewsFeedCollectionSynchronizer::OnNewsFeed(int count, int flags) {
  std::fill(std::begin(m_kindCounts), std::end(m_kindCounts), 0);
  if (!m_pCollection || !m_pService || count <= 0) return kNfFail;
  std::set<int32_t> before;
  INewsFeedItem* item = nullptr;
  for (bool more = m_pCollection->GetFirst(&item); more; more = m_pCollection->GetNext(&item))
    before.insert(item->GetId());
  m_pCollection->RemoveAll();
  const time_t now = m_clock ? m_clock() : time(nullptr);
  bool newMessages = false;
  std::vector<BYTE> record(kNewsRecordSize);
  NfClearRecord(record.data());
  HRESULT read = m_pService->GetFirstMessage(record.data());
  for (int i = 0; i < count; ++i) {
    // A record the service could not give is not a message.
    if (read >= 0) {
      const BYTE* r = record.data();
      const int32_t kind = AlbumGet32(r, kNewsKindOffset);
      if (IsCurrent(r, now)) {
        auto* news = new CJX_NewsFeedItem;
        news->SetTitle(NfText(r, kNewsTitleOffset, kNewsTitleSize));
        news->SetText(NfText(r, kNewsTextOffset, kNewsTextSize));
        news->SetAddress(NfText(r, kNewsAddressOffset, kNewsAddressSize));
        news->SetAddressCopy(news->GetAddress());
        news->SetKind(kind);
        news->SetAction(AlbumGet32(r, kNewsActionOffset));
        news->SetId(AlbumGet32(r, kNewsIdOffset));
        if (!before.count(news->GetId())) newMessages = true;
        m_pCollection->Add(news);
      }
      if ((flags & 1) && kind >= 1 && kind <= 3) ++m_kindCounts[kind - 1];
    }
    NfClearRecord(record.data());
    read = m_pService->GetNextMessage(record.data());
  }
  m_messageCount = count;
  if (!m_inDelivery) {
    m_inDelivery = true;
    CJX_Sender sender(this, 0);
    NotifySynchronized(&sender, count, (flags & 1) != 0, newMessages);
    m_inDelivery = false;
  }
  return S_OK;
}

HRESULT CJX_NewsFeedCollectionSynchronizer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_NOINTERFACE;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IJxOFACB_NewsFeedListener))
    *object = static_cast<IJxOFACB_NewsFeedListener*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_GetProductInfo))
    *object = static_cast<IJxOFACB_GetProductInfo*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CJX_NewsFeedCollectionSynchronizer::AddRef() { return ++m_refs; }

ULONG CJX_NewsFeedCollectionSynchronizer::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CJX_NewsFeedCollectionSynchronizer::GetProductInfo(BYTE* record) {
  if (!record) return E_POINTER;
  int major = 0, minor = 0, third = 0, fourth = 0;
  std::sscanf(GetProductVersion().c_str(), "%d.%d.%d.%d", &major, &minor, &third, &fourth);
  AlbumPut32(record, 128, major);
  AlbumPut32(record, 132, minor);
  AlbumPut32(record, 136, third);
  AlbumPut32(record, 140, fourth);
  if (m_product.empty()) return 1;
  AlbumPutText(record, 0, m_product, 127);
  return S_OK;
}

void ApplyReadIds(INewsFeedItemsCollection* collection, const std::vector<std::string>& readIds) {
  if (!collection) return;
  for (const std::string& text : readIds) {
    int id = 0;
    if (std::sscanf(text.c_str(), "%d", &id) != 1) continue;
    if (INewsFeedItem* item = collection->FindById(id)) item->SetRead(true);
  }
}

std::vector<std::string> CollectReadIds(const INewsFeedItemsCollection* collection) {
  std::vector<std::string> ids;
  if (!collection) return ids;
  for (size_t i = 0; i < collection->GetCount(); ++i)
    if (const INewsFeedItem* item = collection->GetAt(i); item && item->IsRead())
      ids.push_back(std::to_string(item->GetId()));
  return ids;
}
