// The disc exporter and the disc type switch: the one export module every
// disc conversion, size estimate and menu uses, created for the type's kind
// (MPEG or Windows Media), its encoder settings kept per disc type under the
// disc maker's registry key, and the last disc type remembered there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

// Makes the type current: tellLibrary passes it to the library, settingsMode
// 1 applies the settings stored for the type (else its default preset).
HRESULT SwitchDiscType(uint32_t type, bool tellLibrary, int32_t settingsMode);
// By menu command: the command is stored first; false for a command that
// names no disc type, or when the library is busy.
bool SelectDiscTypeByCommand(uint32_t command);
bool SelectDiscType(uint32_t type);
uint32_t GetCurrentDiscType();
uint32_t GetCurrentDiscTypeCommand();
// The current content format code with 0x400 added (a conversion's module options).
uint32_t GetDiscContentFormatCode();
// The 64-bit options of a disc conversion.
uint64_t GetDiscExportFlags();
IJXVideoExport* GetDiscExporter();
// Releases the exporter (the disc project's close).
void ReleaseDiscExporter();

// "Software\<company>\<internal name>\DiscMaker" into the buffer; E_FAIL when
// a name is missing or the key does not fit.
HRESULT BuildDiscMakerKey(char* buffer, size_t size);
// The key of a type's encoder settings: "<disc maker key>\EncoderState-%.2x".
HRESULT BuildEncoderStateKey(char* buffer, size_t size, uint32_t type);
void WriteLastDiscSetting(uint32_t type);
// The stored last type: 0, 1, 2, 3, 8 and 10 as they are, anything else 0.
uint32_t ReadLastDiscSetting();
HRESULT LoadDiscEncoderSettings(IJXVideoExport* exporter, uint32_t formatCode, uint32_t type);
HRESULT SaveDiscEncoderSettings(IJXVideoExport* exporter, uint32_t type);

// The library's requests to write the current disc type, encoder state and
// options into a settings file (slot 33) and to take them from one (slot 34):
// 0 done, 1 failed (the cause in the log).
int32_t CBSaveEncoderSettings(uint32_t disc, const char* path);
int32_t CBLoadEncoderSettings(uint32_t disc, const char* path);

// The encoder settings dialog of the current disc type over the disc
// exporter: the MPEG dialog for DVD, VCD, SVCD, miniDVD and Mini HD-DVD (its
// anti-flicker switch taken after OK), the Windows Media dialog for WMV HD and
// the multi-disc. 0 after OK, 1 after Cancel, E_FAIL without an exporter, for
// the picture and HD types, or when no dialog could run.
HRESULT ShowDiscEncoderSettingsDialog();
// The library's request to show the encoder settings (slot 5): 3 without a
// disc exporter, else 0 after the dialog, the video norm sent again.
int32_t CBShowEncoderSettings();

// The library's disc type (a metrics query without sizes).
bool QueryLibraryDiscType(uint32_t* type);
// The library's notice that its disc type changed (callback slot 35).
int32_t CBDiscTypeChanged();

}  // namespace jx::disc
