/*
 * Decodes DVB service information sections, from a file or a buffer, into lists of programmes,
 * streams, services and events that callers then read. The entry methods store the section header
 * in members and pass on a pointer to the byte after the length; the table parsers take their
 * bounds from m_wSectionLength. Guide events need BeginEventCollection first, then ParseEitSection
 * for each section, then SortEventsByStart if order matters, then GetNextEvent. GetServiceInfo
 * joins what the PMT and SDT parsers gathered. A return of 0 means refused or nothing left, and
 * some parsers keep what they gathered before a failure.
 */
#include "tv/dvb/ProgramAssociationTable.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/log/Logger.h"

namespace {

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// The top three bits of the first byte do not belong to the PID and are masked off: E1 00 gives
// PID 0x100.
uint16_t Low13(const uint8_t* p) { return static_cast<uint16_t>((p[0] & 0x1F) << 8 | p[1]); }
uint16_t Low12(const uint8_t* p) { return static_cast<uint16_t>((p[0] & 0x0F) << 8 | p[1]); }

// Copies the descriptors of a loop of `loopLength` bytes from `pos`; each one
// must lie inside the body of `bodyLength` bytes. Moves `pos` past the loop.
bool CopyDescriptors(const uint8_t* body, size_t bodyLength, size_t* pos, size_t loopLength,
                     std::vector<RAW_DESCRIPTOR>* out) {
  // A false return leaves the descriptors copied so far in `out`; the callers drop the object that
  // holds them.
  const size_t end = *pos + loopLength;
  while (*pos < end) {
    // Tag and length take two bytes, so both must lie in the body before the length is read, and
    // the data is checked in turn before it is copied.
    if (*pos + 2 > bodyLength) return false;
    const uint8_t tag = body[*pos];
    const uint8_t length = body[*pos + 1];
    if (*pos + 2 + length > bodyLength) return false;
    RAW_DESCRIPTOR d;
    d.tag = tag;
    d.length = length;
    d.data.assign(body + *pos + 2, body + *pos + 2 + length);
    out->push_back(std::move(d));
    *pos += 2 + length;
  }
  return true;
}

// The high byte is the stream content, the low byte the component type. 0x0103 gives content 1,
// type 3 and so the wide flag; 0x0205 gives the multichannel flag, as does content 4 with a type
// below 0x80.
uint32_t ComponentFlags(uint16_t word) {
  const int content = word >> 8;
  const int type = word & 0xFF;
  uint32_t flags = 0;
  if (content == 1 && ((type >= 0x02 && type <= 0x04) || (type >= 0x06 && type <= 0x08) ||
                       (type >= 0x0A && type <= 0x0C) || (type >= 0x0E && type <= 0x10)))
    flags |= kEventWide;
  if (content == 2 && type == 0x03) flags |= kEventStereo;
  if (content == 2 && type == 0x41) flags |= kEventStereoAlt;
  if ((content == 4 && type < 0x80) || (content == 2 && type == 0x05)) flags |= kEventMultichannel;
  return flags;
}

// The tags ParseEit recognises but does not evaluate. For a tag not listed it gets null and passes
// on without a log line.
const char* EitDescriptorNote(uint8_t tag) {
  switch (tag) {
    case 0x42: return "Stuffing Descriptor (not supported yet)\n";
    case 0x4A: return "Linkage Descriptor (not supported yet)\n";
    case 0x4F: return "Time Shifted Event Descriptor (not supported yet)\n";
    case 0x53: return "CA Identifier Descriptor (not supported yet)\n";
    case 0x55: return "Parental Rating Descriptor (not supported yet)\n";
    case 0x57: return "Telephone Descriptor (not supported yet)\n";
    case 0x5E: return "Multilingual Component Name Descriptor (not supported yet)\n";
    case 0x5F: return "Private Data Specifier Descriptor (not supported yet)\n";
    case 0x61: return "Short Smoothing Buffer Descriptor (not supported yet)\n";
    case 0x64: return "Data Broadcast Descriptor (not supported yet)\n";
    case 0x75: return "TVA ID Descriptor (not supported yet)\n";
    case 0x76: return "Content Identifier Descriptor (not supported yet)\n";
    default: return nullptr;
  }
}

// Here null is not silent: LogNitDescriptors then logs the tag as unknown.
const char* NitDescriptorNote(uint8_t tag) {
  switch (tag) {
    case 0x40: return "Network Name Descriptor (not supported yet)\n";
    case 0x41: return "Service List Descriptor (not supported yet)\n";
    case 0x42: return "Stuffing Descriptor (not supported yet)\n";
    case 0x43: return "Satellite Delivery System Descriptor (not supported yet)\n";
    case 0x44: return "Cable Delivery System Descriptor (not supported yet)\n";
    case 0x4A: return "Linkage Descriptor (not supported yet)\n";
    case 0x5A: return "Terrestrial Delivery System Descriptor (not supported yet)\n";
    case 0x5B: return "Multilingual Network Name Descriptor (not supported yet)\n";
    case 0x5F: return "Private Data Specifier Descriptor (not supported yet)\n";
    case 0x62: return "Frequency List Descriptor (not supported yet)\n";
    case 0x6C: return "Cell List Descriptor (not supported yet)\n";
    case 0x6D: return "Cell Frequency Link Descriptor (not supported yet)\n";
    case 0x73: return "Default Authority Descriptor (not supported yet)\n";
    case 0x77: return "Time Slice FEQ Identifier Descriptor (not supported yet)\n";
    default: return nullptr;
  }
}

// 1 video, 2 audio, -1 other; a stream of another type is audio when it
// carries an AC-3 descriptor.
int StreamKind(int streamType, bool ac3) {
  // The stream type decides first, so the AC-3 mark counts only for types other than 1 to 4, such
  // as 6 for private data.
  if (streamType == 1 || streamType == 2) return 1;
  if (streamType == 3 || streamType == 4) return 2;
  return ac3 ? 2 : -1;
}

// Zero is not counted, so CleanEventText leaves zero bytes in the text.
bool IsControlByte(unsigned char c) { return (c >= 0x01 && c <= 0x1F) || (c >= 0x7F && c <= 0x9F); }

// The calendar fields of a clock reading taken as local time.
time_t FieldsAsLocal(const struct tm& fields) {
  // mktime normalises its argument, so it works on a copy; -1 lets it find out itself whether
  // summer time applies to the date.
  struct tm t = fields;
  t.tm_isdst = -1;
  return mktime(&t);
}

}  // namespace

void CleanEventText(std::string* text) {
  if (!text) return;
  std::string out;
  out.reserve(text->size());
  for (unsigned char c : *text) {
    // 0x8A, the line break of DVB text, lies within the control range and would be dropped below,
    // joining two words; turned into a space first, it stays.
    if (c == 0x8A) c = ' ';
    if (!IsControlByte(c)) out.push_back(static_cast<char>(c));
  }
  *text = std::move(out);
}

// A file shorter than its length field says is refused, though the header members already hold its
// values by then; bytes after the section are ignored.
int CProgramAssociationTable::ParseSectionFile(const char* path) {
  if (!path) return 0;
  FILE* file = fopen(path, "rb");
  if (!file) return 0;
  uint8_t header[3];
  if (fread(header, 1, 3, file) != 3) {
    fclose(file);
    return 0;
  }
  m_bTableId = header[0];
  m_bSyntax = header[1] >> 7;
  m_bPrivate = (header[1] >> 6) & 1;
  m_wSectionLength = static_cast<uint16_t>((header[1] & 0x0F) << 8 | header[2]);
  std::vector<uint8_t> body(m_wSectionLength);
  const size_t got = m_wSectionLength ? fread(body.data(), 1, m_wSectionLength, file) : 0;
  fclose(file);
  if (got != m_wSectionLength) return 0;
  return Dispatch(body.data(), true);
}

int CProgramAssociationTable::ParseSectionBuffer(const uint8_t* bytes, size_t count) {
  if (!bytes || count < 3) return 0;
  const uint16_t length = static_cast<uint16_t>((bytes[1] & 0x0F) << 8 | bytes[2]);
  // Bytes beyond the section are allowed. Length 13 needs at least 16 bytes, the three of the
  // header included. The members change only after this test, so a short buffer leaves them alone.
  if (count < static_cast<size_t>(length) + 3) return 0;
  m_bTableId = bytes[0];
  m_bSyntax = bytes[1] >> 7;
  m_bPrivate = (bytes[1] >> 6) & 1;
  m_wSectionLength = length;
  return Dispatch(bytes + 3, false);
}

int CProgramAssociationTable::ParseSection(const SECTION_INFO* section) {
  // A null body passes only with length 0; the parsers then refuse it by the length before they
  // read a byte.
  if (!section || (!section->body && section->sectionLength)) return 0;
  m_bTableId = section->tableId;
  m_bSyntax = section->flags >> 7;
  m_bPrivate = (section->flags >> 6) & 1;
  m_wSectionLength = section->sectionLength & 0x0FFF;
  switch (m_bTableId) {
    case 0x00: return ParsePat(section->body);
    case 0x01: return ParseCat(section->body);
    case 0x02: return ParsePmt(section->body);
    case 0x4E: return ParseEit(section->body);
    default: return 0;
  }
}

// Only ParseSectionFile lets a NIT through; ParseNit logs it and stores nothing. A table 0x4E that
// comes this way is taken for whatever service it names, without the check of ParseEitSection.
int CProgramAssociationTable::Dispatch(const uint8_t* body, bool withNit) {
  switch (m_bTableId) {
    case 0x00: return ParsePat(body);
    case 0x01: return ParseCat(body);
    case 0x02: return ParsePmt(body);
    case 0x40:
    case 0x41: return withNit ? ParseNit(body) : 0;
    case 0x42: return ParseSdt(body);
    case 0x4E: return ParseEit(body);
    case 0x73: return ParseTot(body);
    default: return 0;
  }
}

int CProgramAssociationTable::ParsePmtFile(const char* path, uint16_t pmtPid) {
  if (!m_bPatSeen) return 0;
  bool known = false;
  // The low half of an entry is the PMT PID, as ParsePat packs it, so the PMT file is read only if
  // a PAT has announced its PID.
  for (uint32_t entry : m_Programs) known = known || (entry & 0xFFFF) == pmtPid;
  return known ? ParseSectionFile(path) : 0;
}

int CProgramAssociationTable::ParsePat(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  if (L <= 4) return 0;
  m_bPatSeen = true;
  // Each PAT section replaces the programme list and rewinds GetNextProgram.
  m_Programs.clear();
  m_nProgramCursor = 0;
  // Five bytes precede the four-byte groups. A length of 13 gives (13 - 5) / 4 = 2 groups: one
  // programme and the CRC. With fewer than two groups there is no programme, and the list stays
  // empty.
  if (L < 5 || (L - 5) % 4 != 0) return 0;
  const size_t entries = (L - 5) / 4;
  if (entries < 2) return 0;  // the last group is the CRC
  for (size_t i = 0; i + 1 < entries; ++i) {
    const uint8_t* g = body + 5 + 4 * i;
    const uint16_t number = Be16(g);
    const uint16_t pid = Low13(g + 2);
    m_Programs.push_back(static_cast<uint32_t>(number) << 16 | pid);
    TraceLog("Program Number: %d(TUNE_RESULT.wProgramNumber) - Program Map PID: %d(TUNE_RESULT.wServiceID)\n",
             number, pid);
  }
  return 1;
}

int CProgramAssociationTable::ParseCat(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  if (L < 5) return 0;
  CA_SECTION cat;
  cat.tableId = m_bTableId;
  cat.sectionLength = static_cast<uint16_t>(L);
  cat.sectionNumber = body[3];
  cat.lastSectionNumber = body[4];
  size_t pos = 5;
  // With fewer than ten bytes no descriptor is looked for; only length 9, five fixed bytes and the
  // CRC, then passes the last test.
  if (L >= 10) {
    while (L - pos > 4) {
      if (pos + 2 > L) return 0;
      CA_DESCRIPTOR d;
      d.tag = body[pos];
      d.length = body[pos + 1];
      // System id and PID take four bytes, so a shorter descriptor fails the whole section; what
      // follows them is the private data.
      if (d.length < 4 || pos + 2 + d.length > L) return 0;
      const uint8_t* p = body + pos + 2;
      d.caSystemId = Be16(p);
      d.caPid = Low13(p + 2);
      d.privateData.assign(p + 4, p + d.length);
      cat.descriptors.push_back(std::move(d));
      // The length comes from the body, as `d` has already been moved away.
      pos += 2 + body[pos + 1];
    }
  }
  // Exactly the CRC must be left. One descriptor of length 4 in a section of length 15 moves `pos`
  // from 5 to 11 and leaves 4.
  if (L - pos != 4) return 0;
  m_Cat.push_back(std::move(cat));
  return 1;
}

int CProgramAssociationTable::ParsePmt(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  if (L < 9) return 0;
  auto pmt = std::make_unique<PROGRAMM_MAP_SECTION>();
  pmt->tableId = m_bTableId;
  pmt->sectionLength = static_cast<uint16_t>(L);
  pmt->programNumber = Be16(body);
  pmt->pcrPid = Low13(body + 5);
  pmt->programInfoLength = Low12(body + 7);
  TraceLog("Programm Number: %d , PCR_PID: %d\n", pmt->programNumber, pmt->pcrPid);
  size_t pos = 9;
  if (!CopyDescriptors(body, L, &pos, pmt->programInfoLength, &pmt->descriptors)) return 0;
  // `pos < L` comes first because the unsigned difference would wrap otherwise. More than four
  // bytes left means at least five, the fixed part of a stream entry, so the reads of that part
  // stay inside the body.
  while (pos < L && L - pos > 4) {
    auto stream = std::make_unique<PROGRAM_ELEMENT>();
    stream->streamType = body[pos];
    stream->elementaryPid = Low13(body + pos + 1);
    stream->esInfoLength = Low12(body + pos + 3);
    pos += 5;
    if (!CopyDescriptors(body, L, &pos, stream->esInfoLength, &stream->descriptors)) return 0;
    pmt->streams.push_back(std::move(stream));
  }
  if (pos > L || L - pos != 4) return 0;
  // Only a section that parsed to its end is stored; the streams of a failed one go with `pmt`.
  m_Pmt.push_back(std::move(pmt));
  return 1;
}

int CProgramAssociationTable::ParseSdt(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  if (L < 9) return 0;
  // Eight fixed bytes and the CRC make 12: such a table is valid and has no service.
  if (L <= 12) return 1;
  size_t pos = 8;
  while (pos < L && L - pos > 4) {
    auto service = std::make_unique<SERVICE_DESCR>();
    const uint8_t* p = body + pos;
    service->serviceId = Be16(p);
    // 0xFD in this byte means no schedule but present and following events: bit 1 is clear, bit 0
    // set.
    service->eitSchedule = (p[2] >> 1) & 1;
    service->eitPresentFollowing = p[2] & 1;
    service->freeCaMode = (p[3] >> 4) & 1;
    const size_t loop = Low12(p + 3);
    pos += 5;
    if (!CopyDescriptors(body, L, &pos, loop, &service->descriptors)) return 0;
    // Unlike the streams of a PMT, services read before a damaged one stay in the list although
    // the section returns 0.
    m_Services.push_back(std::move(service));
  }
  return 1;
}

int CProgramAssociationTable::ParseEit(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  if (L < 11) return 0;
  // The id is kept with its bytes swapped: service 0x283D is stored as 0x3D28. ParseEitHeader
  // gives the same order and GetNextEvent allows for it, so a change here concerns both.
  const uint16_t swappedService = static_cast<uint16_t>(body[1] << 8 | body[0]);
  // Eleven fixed bytes plus the CRC make 15; a section without events is a success, not an error.
  if (L <= 15) return 1;
  size_t pos = 11;
  while (pos < L && L - pos > 4) {
    // The fixed part of an event takes 12 bytes, and the CRC needs another four behind it.
    if (pos + 12 + 4 > L) return 0;
    const uint8_t* p = body + pos;
    auto event = std::make_unique<EVENT_INFORMATION>();
    event->serviceId = swappedService;
    event->eventId = Be16(p);
    time_t start = 0;
    DecodeMjdBcdTime(&start, Be16(p + 2), p[4], p[5], p[6]);
    // The broadcast start is UTC. BeginEventCollection works out the offset, so it must have run
    // before.
    event->start = start + m_tLocalOffset;
    // The duration is BCD: 01 30 00 gives 3600 + 1800 = 5400 seconds.
    event->duration = static_cast<uint32_t>(BcdByte(p[7]) * 3600 + BcdByte(p[8]) * 60 + BcdByte(p[9]));
    event->runningStatus = p[10] >> 5;
    if (p[10] & 0x10) event->flags |= kEventScrambled;
    // The loop length shares its first byte with the running status and the scrambled bit, which
    // Low12 masks off. The end is not compared with the section here; the two tests in the loop
    // hold each descriptor inside it.
    const size_t loopEnd = pos + 12 + Low12(p + 10);
    pos += 12;
    while (pos < loopEnd) {
      if (pos + 2 > L) return 0;
      RAW_DESCRIPTOR raw;
      raw.tag = body[pos];
      raw.length = body[pos + 1];
      if (pos + 2 + raw.length > L) return 0;
      raw.data.assign(body + pos + 2, body + pos + 2 + raw.length);
      pos += 2 + raw.length;
      DESCRIPTOR_RECORD* typed = nullptr;
      // `typed` is cast by tag below and may be null, so each case tests it. The values are copied
      // out before FreeDescriptor runs.
      ParseDescriptor(&raw, &typed);
      switch (raw.tag) {
        case 0x4D:
          if (auto* d = static_cast<SHORT_EVENT_DESCR*>(typed)) {
            event->name = d->name;
            event->text = d->text;
          }
          break;
        case 0x4E:
          if (auto* d = static_cast<EXT_EVENT_DESCR*>(typed)) {
            // An extended text may be spread over several descriptors, so it is appended. Items
            // and their descriptions are pushed together and share one index.
            event->extendedText += d->text;
            for (const EXT_EVENT_ITEM& item : d->items) {
              event->items.push_back(item.item);
              event->itemDescriptions.push_back(item.description);
            }
          }
          break;
        case 0x50:
          if (auto* d = static_cast<COMPONENT_DESCR*>(typed)) event->flags |= ComponentFlags(d->contentAndType);
          break;
        case 0x54:
          if (auto* d = static_cast<CONTENT_DESCR*>(typed)) {
            for (uint8_t b : d->contentBytes) {
              if (b == 0xB1) event->flags |= kEventBlackAndWhite;
              if (b == 0xB3) event->flags |= kEventLive;
            }
          }
          break;
        case 0x69:
          if (auto* d = static_cast<PDC_DESCR*>(typed)) event->pdcLabel = d->label;
          break;
        default:
          if (const char* note = EitDescriptorNote(raw.tag)) TraceLog("%s", note);
          break;
      }
      FreeDescriptor(&typed);
    }
    bool known = false;
    // Sections are broadcast again and again, so an event id already held is dropped and the first
    // copy stays. Ids are compared without the service.
    for (const auto& e : m_Events) known = known || e->eventId == event->eventId;
    if (!known) m_Events.push_back(std::move(event));
  }
  return 1;
}

int CProgramAssociationTable::ParseTot(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  if (L < 7) return 0;
  m_bTotTableId = m_bTableId;
  m_wTotLength = static_cast<uint16_t>(L);
  // The time is stored before the descriptors are walked, so a bad loop returns 0 while GetUtcTime
  // already gives the new time.
  DecodeMjdBcdTime(&m_tUtc, Be16(body), body[2], body[3], body[4]);
  m_bTotSeen = m_bTableId == 0x73;
  size_t pos = 7;
  const size_t end = pos + Low12(body + 5);
  while (pos < end) {
    if (pos + 2 > L) return 0;
    RAW_DESCRIPTOR raw;
    raw.tag = body[pos];
    raw.length = body[pos + 1];
    if (pos + 2 + raw.length > L) return 0;
    raw.data.assign(body + pos + 2, body + pos + 2 + raw.length);
    pos += 2 + raw.length;
    DESCRIPTOR_RECORD* typed = nullptr;
    ParseDescriptor(&raw, &typed);  // logs a local time offset descriptor
    FreeDescriptor(&typed);
    // Moved only here, after ParseDescriptor has read it.
    m_TotDescriptors.push_back(std::move(raw));
  }
  return 1;
}

// Walks the loop for the log alone; nothing is stored. A descriptor that runs over the loop's end
// returns 0, and ParseNit then gives up the section.
int CProgramAssociationTable::LogNitDescriptors(const uint8_t* p, size_t length) {
  size_t pos = 0;
  while (pos < length) {
    TraceLog("DescriptorLength: %d\n", static_cast<int>(length - pos));
    if (pos + 2 > length) return 0;
    RAW_DESCRIPTOR raw;
    raw.tag = p[pos];
    raw.length = p[pos + 1];
    if (pos + 2 + raw.length > length) return 0;
    raw.data.assign(p + pos + 2, p + pos + 2 + raw.length);
    pos += 2 + raw.length;
    DESCRIPTOR_RECORD* typed = nullptr;
    ParseDescriptor(&raw, &typed);
    FreeDescriptor(&typed);
    if (const char* note = NitDescriptorNote(raw.tag))
      TraceLog("%s", note);
    else
      TraceLog("%X Unknown Descriptor (not supported yet)\n", raw.tag);
  }
  return 1;
}

int CProgramAssociationTable::ParseNit(const uint8_t* body) {
  const size_t L = m_wSectionLength;
  // Five fixed bytes, two loop lengths of two bytes each and the CRC make 13, the shortest
  // possible NIT.
  if (L < 13) return 0;
  const size_t networkLoop = Low12(body + 5);
  if (7 + networkLoop > L) return 0;
  if (!LogNitDescriptors(body + 7, networkLoop)) return 0;
  size_t pos = 7 + networkLoop;
  if (pos + 2 > L) return 0;
  const size_t tsLoop = Low12(body + pos);
  pos += 2;
  if (pos + tsLoop > L) return 0;
  size_t left = tsLoop;
  while (left > 0) {
    TraceLog("***************************** New Transport Stream Descriptor Loop\nTSLoopLength: %d\n",
             static_cast<int>(left));
    // An entry has six fixed bytes with the descriptor length in the last two, so they must be
    // there before it is read. With 20 bytes left and 14 of descriptors, `left` drops to 0 and the
    // walk ends; entries that do not add up to the loop length return 0.
    if (left < 6) return 0;
    const size_t descriptors = Low12(body + pos + 4);
    if (6 + descriptors > left) return 0;
    if (!LogNitDescriptors(body + pos + 6, descriptors)) return 0;
    pos += 6 + descriptors;
    left -= 6 + descriptors;
    TraceLog("%s\n", std::string(66, '*').c_str());
  }
  TraceLog("SUCCEEDED\n");
  return 1;
}

// Steps through the list once; at the end it returns 0 until a new PAT rewinds the cursor. Either
// pointer may be null, and the cursor still moves on.
int CProgramAssociationTable::GetNextProgram(uint16_t* programNumber, uint16_t* pmtPid) {
  if (!m_bPatSeen || m_nProgramCursor >= m_Programs.size()) return 0;
  const uint32_t entry = m_Programs[m_nProgramCursor++];
  if (programNumber) *programNumber = static_cast<uint16_t>(entry >> 16);
  if (pmtPid) *pmtPid = static_cast<uint16_t>(entry & 0xFFFF);
  return 1;
}

// Reads the parsed PMT and SDT lists, so both sections must have been taken first. The SDT is
// searched only for a programme found in a PMT; otherwise the names stay empty, and the return is
// still 1.
int CProgramAssociationTable::GetServiceInfo(DVB_PROGRAM* program) {
  if (!program) return 0;
  program->strServiceName.clear();
  program->strProviderName.clear();
  for (const auto& pmt : m_Pmt) {
    if (pmt->programNumber != program->nProgramNumber) continue;
    for (const auto& stream : pmt->streams) {
      uint8_t componentTag = 0;
      bool ac3 = false;
      for (const RAW_DESCRIPTOR& d : stream->descriptors) {
        if (d.tag == 0x52) componentTag = d.data.empty() ? 0 : d.data[0];
        if (d.tag == 0x6A) ac3 = true;
      }
      const int type = stream->streamType;
      const int kind = StreamKind(type, ac3);
      if (kind == 2 && type != 3 && type != 4 && type != 6)
        TraceLog("!!! find AC3-Stream with Streamtype %d (%s - %s)\n", type, program->strServiceName.c_str(),
                 program->strProviderName.c_str());
      DVB_SERVICE service;
      service.nKind = kind;
      service.nStreamType = type;
      service.nPid = stream->elementaryPid;
      service.nProgramNumber = pmt->programNumber;
      service.nPcrPid = pmt->pcrPid;
      service.bComponentTag = componentTag;
      // The streams are added to those the caller's programme already holds.
      program->Streams.push_back(service);
      // A PID of 0 means not yet chosen: the first stream of a fitting type wins, and a PID the
      // caller set is kept. A stream that is audio only by its AC-3 descriptor is not chosen.
      if ((type == 1 || type == 2) && program->wVideoPid == 0) program->wVideoPid = stream->elementaryPid;
      if ((type == 3 || type == 4) && program->wAudioPid == 0) program->wAudioPid = stream->elementaryPid;
    }
    program->nPmtPid = pmt->pcrPid;
    for (const auto& sdt : m_Services) {
      if (sdt->serviceId != program->nProgramNumber) continue;
      program->nFreeCaMode = sdt->freeCaMode;
      program->nEitPresentFollowing = sdt->eitPresentFollowing;
      program->nEitSchedule = sdt->eitSchedule;
      for (const RAW_DESCRIPTOR& d : sdt->descriptors) {
        DESCRIPTOR_RECORD* typed = nullptr;
        // 0x48 is the service descriptor. The cast holds only for that tag, so both the tag and
        // the pointer are tested.
        if (ParseDescriptor(&d, &typed) == 0x48 && typed) {
          const auto* name = static_cast<const SERVICE_NAME_DESCR*>(typed);
          program->strServiceName = name->serviceName;
          program->strProviderName = name->providerName;
          // A misspelt provider name is put right for one service, and only when number, provider
          // and service name all match.
          if (program->nProgramNumber == 10020 && program->strProviderName == "Deutshe Welle" &&
              program->strServiceName == "DW-TV")
            program->strProviderName = "Deutsche Welle";
        }
        FreeDescriptor(&typed);
      }
    }
  }
  TraceLog("%s - %s\n", program->strProviderName.c_str(), program->strServiceName.c_str());
  return 1;
}

// Must run before ParseEitSection, which compares sections with the service set here, and it drops
// the events of the collection before.
int CProgramAssociationTable::BeginEventCollection(uint16_t serviceId, time_t windowLength, time_t windowStart,
                                                   int* firstSection) {
  m_Events.clear();
  m_nEventCursor = 0;
  m_wCollectionService = serviceId;
  m_tWindowStart = windowStart;
  m_tWindowLength = windowLength;
  const time_t now = time(nullptr);
  struct tm utc = {}, local = {};
  gmtime_r(&now, &utc);
  localtime_r(&now, &local);
  // Both clock readings are taken as local time, so their difference is the offset from UTC. At
  // 14:00 local and 12:00 UTC it is 7200 seconds.
  m_tLocalOffset = FieldsAsLocal(local) - FieldsAsLocal(utc);
  struct tm midnight = local;
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  const time_t adjusted = FieldsAsLocal(midnight) - m_tLocalOffset;
  const long hours = static_cast<long>((windowStart - adjusted) / 3600);
  // A schedule table is cut into three-hour segments of eight sections each. 20 hours give 20 / 3
  // = 6 whole segments and so section 48; below three hours, negative values included, it is 0.
  const int first = hours >= 3 ? static_cast<int>(8 * (hours / 3)) : 0;
  if (firstSection) *firstSection = first;
  return 1;
}

int CProgramAssociationTable::ParseEitSection(const uint8_t* bytes, size_t count) {
  if (!bytes || count < 3) return 0;
  const uint8_t table = bytes[0];
  // Present/following and the schedules, this transport stream's and the
  // other one's: the guide's collection reads the latter for a programme
  // whose own stream carries no schedule.
  if (table != 0x4E && (table < 0x50 || table > 0x6F)) return 0;
  const uint16_t length = static_cast<uint16_t>((bytes[1] & 0x0F) << 8 | bytes[2]);
  if (count < static_cast<size_t>(length) + 3) return 0;
  m_bTableId = table;
  m_bSyntax = bytes[1] >> 7;
  m_bPrivate = (bytes[1] >> 6) & 1;
  m_wSectionLength = length;
  // A section of another service also returns 0, so the caller cannot tell it from a damaged one.
  // The length test comes first: the service id must lie inside the section.
  if (length < 2 || Be16(bytes + 3) != m_wCollectionService) return 0;
  return ParseEit(bytes + 3);
}

// Fills only `header` and leaves the object's state alone, so it can be called before deciding
// whether to parse the section. The 14 bytes reach to the last field read, index 13.
int CProgramAssociationTable::ParseEitHeader(EIT_HEADER* header, const uint8_t* bytes, size_t count) {
  if (!header || !bytes || count < 14) return 0;
  header->serviceId = static_cast<uint16_t>(bytes[4] << 8 | bytes[3]);
  // The version is only tested for zero: version 0 gives false, 1 to 31 give true.
  header->versionPresent = ((bytes[5] >> 1) & 0x1F) != 0;
  header->currentNext = bytes[5] & 1;
  header->sectionNumber = bytes[6];
  header->lastSectionNumber = bytes[7];
  header->segmentLastSectionNumber = bytes[12];
  header->lastTableId = bytes[13];
  return 1;
}

// The cursor moves past events of other services too, so asking for a second service continues
// from there; BeginEventCollection sets it back to the start.
int CProgramAssociationTable::GetNextEvent(TJXEvent* out, uint16_t serviceId) {
  if (!out) return 0;
  const uint16_t swapped = static_cast<uint16_t>(serviceId << 8 | serviceId >> 8);
  while (m_nEventCursor < m_Events.size()) {
    EVENT_INFORMATION& e = *m_Events[m_nEventCursor++];
    // ParseEit stores the id byte-swapped, so the caller's 0x283D matches a stored 0x3D28; the
    // plain order is accepted as well.
    if (e.serviceId != serviceId && e.serviceId != swapped) continue;
    CleanEventText(&e.name);
    CleanEventText(&e.text);
    CleanEventText(&e.extendedText);
    out->start = e.start;
    out->end = e.start + static_cast<time_t>(e.duration);
    // An empty text leaves the caller's field as it is, so an `out` used again can keep the text
    // of the event before.
    if (!e.name.empty()) out->text[1] = e.name;
    if (!e.text.empty()) out->text[2] = e.text;
    if (!e.extendedText.empty()) out->text[3] = e.extendedText;
    out->word[1] = e.flags;
    return 1;
  }
  return 0;
}

// The cursor of GetNextEvent is an index and is not moved here, so sorting belongs before the
// first read; between two reads it could repeat or skip events.
void CProgramAssociationTable::SortEventsByStart() {
  // Equal starts keep their order.
  for (size_t j = 0; j < m_Events.size(); ++j)
    for (size_t i = j + 1; i < m_Events.size(); ++i)
      if (m_Events[j]->start > m_Events[i]->start) std::swap(m_Events[j], m_Events[i]);
}

// Returns 0 until a TOT has been parsed. `out` may be null to ask just that.
int CProgramAssociationTable::GetUtcTime(time_t* out) const {
  if (!m_bTotSeen) return 0;
  if (out) *out = m_tUtc;
  return 1;
}
