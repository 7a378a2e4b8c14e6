// The transport stream table parser: turns PSI/SI sections (PAT, CAT, PMT,
// SDT, EIT, TOT, NIT) into the programme list, the streams and PIDs of each
// programme, service names and guide events, and keeps the broadcast UTC
// time. The bytes come from outside: every length is checked against the
// bytes at hand before it is followed. Operations return 1 on success and 0
// on failure; a record under construction when a check fails is dropped,
// records appended before stay. The same class holds the guide's temp store
// (EpgStore.cpp).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tv/dvb/DvbDescriptors.h"
#include "tv/dvb/DvbTypes.h"

// The programme guide as the temp store hands it events: it takes ownership
// of each event, filed under its service id.
class IDvbEventGuide {
 public:
  virtual ~IDvbEventGuide() = default;
  virtual void AddDvbEvent(TJXEvent* event, int serviceId) = 0;
};

struct SECTION_INFO {
  uint8_t tableId = 0;
  uint8_t flags = 0;  // section syntax indicator (0x80), private indicator (0x40), reserved bits
  uint16_t sectionLength = 0;
  const uint8_t* body = nullptr;  // the bytes after the three header bytes
};

struct EIT_HEADER {
  uint16_t serviceId = 0;  // byte-swapped as in the events
  uint8_t versionPresent = 0;
  uint8_t currentNext = 0;
  uint8_t sectionNumber = 0;
  uint8_t lastSectionNumber = 0;
  uint8_t segmentLastSectionNumber = 0;
  uint8_t lastTableId = 0;
};

class CGenericTable {
 public:
  virtual ~CGenericTable() = default;
  virtual int ParseSection(const SECTION_INFO* section) = 0;
};

class CProgramAssociationTable : public CGenericTable {
 public:
  struct PROGRAM_ELEMENT {
    uint8_t streamType = 0;
    uint16_t elementaryPid = 0;
    uint16_t esInfoLength = 0;
    std::vector<RAW_DESCRIPTOR> descriptors;
  };
  struct PROGRAMM_MAP_SECTION {
    uint8_t tableId = 0;
    uint16_t sectionLength = 0;
    uint16_t programNumber = 0;
    uint16_t pcrPid = 0;
    uint16_t programInfoLength = 0;
    std::vector<RAW_DESCRIPTOR> descriptors;
    std::vector<std::unique_ptr<PROGRAM_ELEMENT>> streams;
  };
  struct CA_DESCRIPTOR {
    uint8_t tag = 0;
    uint8_t length = 0;
    uint16_t caSystemId = 0;
    uint16_t caPid = 0;
    std::vector<uint8_t> privateData;
  };
  struct CA_SECTION {
    uint8_t tableId = 0;
    uint16_t sectionLength = 0;
    uint8_t sectionNumber = 0;
    uint8_t lastSectionNumber = 0;
    std::vector<CA_DESCRIPTOR> descriptors;
  };
  struct SERVICE_DESCR {
    uint16_t serviceId = 0;
    uint8_t eitSchedule = 0;
    uint8_t eitPresentFollowing = 0;
    uint8_t freeCaMode = 0;
    std::vector<RAW_DESCRIPTOR> descriptors;
  };
  struct EVENT_INFORMATION {
    uint16_t serviceId = 0;  // byte-swapped against the section
    uint16_t eventId = 0;
    time_t start = 0;
    uint32_t duration = 0;
    uint8_t runningStatus = 0;
    time_t pdcLabel = 0;
    std::string name;
    std::string text;
    std::string extendedText;
    std::vector<std::string> itemDescriptions;
    std::vector<std::string> items;
    uint32_t flags = 0;
  };

  CProgramAssociationTable() = default;
  ~CProgramAssociationTable() override = default;
  CProgramAssociationTable(const CProgramAssociationTable&) = delete;
  CProgramAssociationTable& operator=(const CProgramAssociationTable&) = delete;

  int ParseSectionFile(const char* path);
  int ParseSectionBuffer(const uint8_t* bytes, size_t count);
  int ParseSection(const SECTION_INFO* section) override;
  int ParsePmtFile(const char* path, uint16_t pmtPid);

  void ResetProgramIterator() { m_nProgramCursor = 0; }
  int GetNextProgram(uint16_t* programNumber, uint16_t* pmtPid);
  int GetServiceInfo(DVB_PROGRAM* program);

  int BeginEventCollection(uint16_t serviceId, time_t windowLength, time_t windowStart, int* firstSection);
  int ParseEitSection(const uint8_t* bytes, size_t count);
  static int ParseEitHeader(EIT_HEADER* header, const uint8_t* bytes, size_t count);
  void ResetEventIterator() { m_nEventCursor = 0; }
  int GetNextEvent(TJXEvent* event, uint16_t serviceId);
  void SortEventsByStart();
  int GetUtcTime(time_t* out) const;

  // The guide's temp store (EpgStore.cpp): one store file per service in the
  // EPG folder, "EPGtemp<n>.ini", and the index "EPGtemp.ini" listing them.
  // Writes the collected events to the store file; 1 when it was written and
  // is in the index (once, however often it is saved), 0 when it cannot be
  // created.
  int SaveTable(const char* path);
  // 1 when the service's store file is whole and less than 48 hours old.
  static int InformationAlwaysThere(int serviceId);
  static void ClearInformation(int serviceId);
  // Appends the service's stored events, then keeps the running or next one
  // and the one after.
  static void GetCurrentEvents(std::vector<TJXEvent>* events, int serviceId);
  // Hands every event of every indexed store file to the guide.
  static void GetEvents(IDvbEventGuide* guide);

  // What the parse kept, for the callers that read the lists directly.
  bool PatSeen() const { return m_bPatSeen; }
  const std::vector<uint32_t>& Programs() const { return m_Programs; }
  const std::vector<std::unique_ptr<PROGRAMM_MAP_SECTION>>& PmtSections() const { return m_Pmt; }
  const std::vector<std::unique_ptr<SERVICE_DESCR>>& Services() const { return m_Services; }
  const std::vector<std::unique_ptr<EVENT_INFORMATION>>& Events() const { return m_Events; }
  const std::vector<CA_SECTION>& CaSections() const { return m_Cat; }
  const std::vector<RAW_DESCRIPTOR>& TotDescriptors() const { return m_TotDescriptors; }
  time_t LocalTimeOffset() const { return m_tLocalOffset; }

 private:
  int Dispatch(const uint8_t* body, bool withNit);
  int ParsePat(const uint8_t* body);
  int ParseCat(const uint8_t* body);
  int ParsePmt(const uint8_t* body);
  int ParseSdt(const uint8_t* body);
  int ParseEit(const uint8_t* body);
  int ParseTot(const uint8_t* body);
  int ParseNit(const uint8_t* body);
  int LogNitDescriptors(const uint8_t* p, size_t length);

  // The last section header.
  uint8_t m_bTableId = 0;
  uint8_t m_bSyntax = 0;
  uint8_t m_bPrivate = 0;
  uint16_t m_wSectionLength = 0;

  bool m_bPatSeen = false;
  std::vector<uint32_t> m_Programs;
  size_t m_nProgramCursor = 0;
  std::vector<CA_SECTION> m_Cat;
  std::vector<std::unique_ptr<PROGRAMM_MAP_SECTION>> m_Pmt;
  std::vector<std::unique_ptr<SERVICE_DESCR>> m_Services;
  std::vector<std::unique_ptr<EVENT_INFORMATION>> m_Events;
  size_t m_nEventCursor = 0;
  uint16_t m_wCollectionService = 0;
  time_t m_tLocalOffset = 0;
  time_t m_tWindowStart = 0;
  time_t m_tWindowLength = 0;
  uint8_t m_bTotTableId = 0;
  uint16_t m_wTotLength = 0;
  bool m_bTotSeen = false;
  time_t m_tUtc = 0;
  std::vector<RAW_DESCRIPTOR> m_TotDescriptors;
};

// Removes the broadcast control codes from a guide text in place: 0x8A (the
// line break code) becomes a space, then 0x01-0x1F and 0x7F-0x9F go.
void CleanEventText(std::string* text);
