// The digital TV receiver's filters of the graph kit: the network provider
// of each network type (it takes the tune request and hands it to the tuner
// it is connected to), the tuner filter over a DvbFrontend (its output pin
// carries the tuned transponder's transport stream while the graph runs)
// and the receiver component behind it. A tuner connects only to the
// providers of the delivery systems its front end receives, and a receiver
// only to its own tuner; so trying the providers in turn finds the network
// type of a card nobody has named.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "outside/devices/dvb/DvbFrontend.h"
#include "platform/media/dshow/DeviceEnumerator.h"

JX_DEFINE_GUID(CLSID_DVBCNetworkProvider, 0x4A580C01, 0x6E70, 0x4D62, 0x81, 0x0A, 0x43, 0x61, 0x62, 0x6C, 0x65, 0x01);
JX_DEFINE_GUID(CLSID_DVBSNetworkProvider, 0x4A580C02, 0x6E70, 0x4D62, 0x81, 0x0A, 0x53, 0x61, 0x74, 0x65, 0x6C, 0x02);
JX_DEFINE_GUID(CLSID_DVBTNetworkProvider, 0x4A580C03, 0x6E70, 0x4D62, 0x81, 0x0A, 0x54, 0x65, 0x72, 0x72, 0x65, 0x03);
JX_DEFINE_GUID(KSCATEGORY_BDA_RECEIVER_COMPONENT, 0x4A580C10, 0x6E70, 0x4D62, 0x81, 0x0A, 0x52, 0x65, 0x63, 0x76, 0x00,
               0x10);
JX_DEFINE_GUID(KSCATEGORY_BDA_TRANSPORT_INFORMATION, 0x4A580C11, 0x6E70, 0x4D62, 0x81, 0x0A, 0x54, 0x49, 0x46, 0x00,
               0x00, 0x11);
// The connection of a network provider to a tuner: the subtype is the
// provider's class.
JX_DEFINE_GUID(MEDIATYPE_BdaNetwork, 0x4A580C20, 0x6E70, 0x4D62, 0x81, 0x0A, 0x4E, 0x65, 0x74, 0x00, 0x00, 0x20);
JX_DEFINE_GUID(IID_IJxScanningTuner, 0x4A580C30, 0x6E70, 0x4D62, 0x81, 0x0A, 0x53, 0x63, 0x61, 0x6E, 0x00, 0x30);
JX_DEFINE_GUID(IID_IJxBdaTuner, 0x4A580C31, 0x6E70, 0x4D62, 0x81, 0x0A, 0x54, 0x75, 0x6E, 0x65, 0x00, 0x31);

// A tune request with its locator's values.
struct JxDvbTuneRequest {
  int32_t networkType = 0;  // 1 C, 2 S, 3 T
  int32_t frequencyKHz = -1;
  int32_t symbolRate = -1;
  int32_t modulation = -1;
  int32_t innerFecRate = -1;
  int32_t outerFecRate = -1;
  int32_t polarisation = 0;
  int32_t spectralInversion = 0;
  int32_t bandwidth = -1;
  int32_t lowOscillator = 0;
  int32_t highOscillator = 0;
  int32_t lnbSwitch = 0;
  int32_t onid = -1, tsid = -1, sid = -1;
};

// The network provider's tuner side.
struct IJxScanningTuner : IUnknown {
  // Held until the provider is connected to a tuner, then tuned there.
  virtual HRESULT put_TuneRequest(const JxDvbTuneRequest* request) = 0;
  virtual HRESULT get_TuneRequest(JxDvbTuneRequest* request) = 0;
  virtual HRESULT get_SignalStrength(LONG* strength) = 0;
};

// The tuner filter's control node: the frequency filter's range (the DiSEqC
// input) and the signal statistics.
struct IJxBdaTuner : IUnknown {
  virtual HRESULT Tune(const JxDvbTuneRequest* request) = 0;
  virtual HRESULT put_Range(ULONG range) = 0;
  virtual HRESULT get_SignalQuality(LONG* quality) = 0;
  virtual HRESULT get_SignalStrength(LONG* strength) = 0;
  virtual HRESULT get_SignalLocked(BOOL* locked) = 0;
};

// The network providers' classes in the platform's class table.
void JxRegisterBdaClasses();

// The two devices (tuner and receiver component) of a front end, as the
// device enumerator lists them; `key` tells the devices of one receiver
// apart, `sysPath` (its sysfs path) is the device's identity.
void AppendDvbDevices(std::vector<JxCaptureDevice>* devices, const std::string& friendlyName, const std::string& key,
                      const std::string& sysPath, std::function<std::shared_ptr<DvbFrontend>()> openFrontend);
// Enters the adapters of the kernel's DVB interface.
void InstallLinuxDvbDevices();
