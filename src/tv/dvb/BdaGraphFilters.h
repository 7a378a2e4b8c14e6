// The filters digital TV puts behind a receiver in its graph: the MPEG-2
// demultiplexer (its output pins carry the packets of the PIDs mapped on
// them, its section pins every packet), the transport information filter
// and the sections-and-tables filter, which assembles the sections of the
// PIDs asked for and hands them out as streams, single sections or whole
// tables.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/Mpeg2Demultiplexer.h"
#include "tv/dvb/SectionFilter.h"

JX_DEFINE_GUID(CLSID_MPEG2Demultiplexer, 0x4A580D01, 0x6D75, 0x7800, 0x81, 0x0A, 0x44, 0x65, 0x6D, 0x75, 0x78, 0x01);
JX_DEFINE_GUID(CLSID_Mpeg2Data, 0x4A580D02, 0x6D75, 0x7800, 0x81, 0x0A, 0x53, 0x65, 0x63, 0x74, 0x00, 0x02);
JX_DEFINE_GUID(CLSID_TransportInformation, 0x4A580D03, 0x6D75, 0x7800, 0x81, 0x0A, 0x54, 0x49, 0x46, 0x00, 0x00,
               0x03);
JX_DEFINE_GUID(MEDIATYPE_MPEG2_SECTIONS, 0x4A580D10, 0x6D75, 0x7800, 0x81, 0x0A, 0x53, 0x49, 0x00, 0x00, 0x00, 0x10);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG2DATA, 0x4A580D11, 0x6D75, 0x7800, 0x81, 0x0A, 0x44, 0x61, 0x74, 0x61, 0x00, 0x11);
JX_DEFINE_GUID(MEDIASUBTYPE_DVB_SI, 0x4A580D12, 0x6D75, 0x7800, 0x81, 0x0A, 0x44, 0x53, 0x49, 0x00, 0x00, 0x12);
JX_DEFINE_GUID(IID_IMPEG2PIDMap, 0x4A580D20, 0x6D75, 0x7800, 0x81, 0x0A, 0x50, 0x49, 0x44, 0x00, 0x00, 0x20);
JX_DEFINE_GUID(IID_IJxSectionsFilter, 0x4A580D21, 0x6D75, 0x7800, 0x81, 0x0A, 0x53, 0x46, 0x00, 0x00, 0x00, 0x21);

constexpr ULONG MEDIA_TRANSPORT_PAYLOAD = 3;

// The PIDs of one demultiplexer output pin.
struct IMPEG2PIDMap : IUnknown {
  virtual HRESULT MapPID(ULONG count, const ULONG* pids, ULONG content) = 0;
  virtual HRESULT UnmapPID(ULONG count, const ULONG* pids) = 0;
  virtual std::vector<ULONG> MappedPids() = 0;
};

// The sections-and-tables filter's reads. The section list of a read is
// each section whole (header included).
struct IJxSectionsFilter : IUnknown {
  virtual IMpeg2Data* Data() = 0;
  // The first section of the PID and table id (and extension) that arrives
  // within the time-out: S_OK, or E_FAIL (time-out, nothing).
  virtual HRESULT GetSection(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, DWORD timeoutMs,
                             std::vector<std::vector<uint8_t>>* sections) = 0;
  // Every section of the table (numbers 0 to its last_section_number of the
  // first one seen): S_OK when complete, S_FALSE with what arrived when the
  // time-out ended it first, E_FAIL with none.
  virtual HRESULT GetTable(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, DWORD timeoutMs,
                           std::vector<std::vector<uint8_t>>* sections) = 0;
};

// The three classes in the platform's class table.
void JxRegisterDigitalTvFilterClasses();
