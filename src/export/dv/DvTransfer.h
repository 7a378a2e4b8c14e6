// Output after rendering: what a DV export produced goes to the camcorder
// through the capture subsystem's DV transmitter. Without a transmitter (no
// IEEE 1394 device) the user is told so and the written file stays.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "export/dv/SourceVideoStream.h"
#include "export/vidx_export/ExportParams.h"

struct ProjektInfo;

// The DV transfer target of an export (ep_TransferTarget).
constexpr DWORD EXPORT_TRANSFER_DV_DEVICE = 1;

struct DvTransmitServices {
  // Plays out the movie's DV: the written files (list kind 0) or, with
  // `references`, the sound file (kind 0) and the stretches of the source
  // and rendered files (kind 1). Answers the transfer's HRESULT.
  HRESULT (*transmit)(ProjektInfo* movie, IJXVideoExportList* list, bool references) = nullptr;
};
ServiceSlot<DvTransmitServices>& DvTransmitServiceSlot();

// Target 1 only (else E_FAIL). Without a transmitter the message "There is no
// capture device." shows (unless the export is silent) and the answer is 0:
// the file is kept for a later transfer. `renamed` maps the names the files
// were written under to the names they have now.
HRESULT PlayOutToDvDevice(const CExportEngineParams& params, IJXVideoExportList* list, bool references,
                          const std::vector<std::pair<std::string, std::string>>& renamed = {});

// A stand-in transmitter for machines without a DV device: it writes the DV
// frames it would send, one after the other as a raw DV stream, into `file`.
// Returns the set it replaced.
DvTransmitServices InstallDvFileTransmitter(const std::string& file);
