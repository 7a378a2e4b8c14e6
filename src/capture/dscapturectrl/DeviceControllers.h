// The controllers of the device families that need an initialisation of
// their own: the hardware encoder cards whose preview passes through the
// card's colour converter, the SAA713x and 2388x TV cards whose capture pin
// may be unusable and whose unsupported drivers are told to the user, and
// the USB MPEG-2 encoder (Mpeg2HwEncoderController.h). The factory makes
// them (ControllerFactory.h).
#pragma once

#include "capture/dscapturectrl/DirectShowController.h"

// The colour converter of the hardware encoder cards, and the class tried
// when that one is not installed.
JX_DEFINE_GUID(CLSID_WinPvrColorConverter, 0x89B7EC37, 0xC81D, 0x492C, 0x90, 0xFF, 0x07, 0xAA, 0x6D, 0xC9, 0x5B, 0x7F);
JX_DEFINE_GUID(CLSID_WinPvrColorConverterOld, 0x32EDFAC2, 0x2540, 0x11D6, 0x91, 0x9F, 0x00, 0xA0, 0x0C, 0xA0, 0xF7,
               0xC6);

// The TV card whose driver of the wrong version leaves one empty format.
constexpr const char* kSaa7133BackupDriverCard = "VEN_1131&DEV_7133&SUBSYS_000716BE";
constexpr long kIdsIncompatibleTvCardDriver = 6572;
constexpr long kIdsUnsupportedDriver = 6564;

class CHauppaugeWinPVR : public CDirectShowController {
 public:
  CHauppaugeWinPVR(const char* name, IUnknown* outer, HRESULT* result) : CDirectShowController(name, outer, result) {}
  HRESULT Initialize(const JXVideoDevice* device) override;
  // The record graph takes the converter's pictures.
  HRESULT BuildRecordGraph(IJXRecordItem* item) override;
  int32_t VideoDeviceHasAudioPin() override { return 1; }
  int32_t SelectCaptureSubtype(GUID) override { return 1; }

 protected:
  bool IsWinPvrController() const override { return true; }
};

class CPhilips713xTuner : public CDirectShowController {
 public:
  CPhilips713xTuner(const char* name, IUnknown* outer, HRESULT* result) : CDirectShowController(name, outer, result) {}
  HRESULT Initialize(const JXVideoDevice* device) override;
};
