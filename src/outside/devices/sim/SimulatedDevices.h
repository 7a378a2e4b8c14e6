// Simulated capture devices: when the environment variable
// JX_DEVICE_SIMULATION names a folder, every "*.ini" file there describes
// one device, fed by a real file beside it, and the system device
// enumerator lists it in its category as if it were plugged in. Tests and
// the picture script set the variable; the program never does by itself.
//
// [Device]
// Category=video | audio | crossbar | tuner | capture | dvb | mixer (a DVB receiver: see
//                         TsFileTuner.h; a sound-card mixer: SimulatedMixer.h)
// FriendlyName=…          the name the device shows
// Bus=usb | firewire | pci   (udev's ID_BUS / subsystem)
// Vendor=1822, Product=3202, Interface=00, Subsystem=…, Specifier=00a02d
// SysPath=…               its sysfs path (default: the INI file itself)
// Media=video/dvsd | video/yuy2 | audio/pcm | stream/mpeg2ts …
// Width=720, Height=576, FrameRate=25
// Source=tape.dv          the file the device plays (relative to the folder)
// Formats=720x576@25/yuy2;640x480@15-30/rgb24   the capture pin's capability
//                         list (its stream configuration); the first is current
// PreviewFormats=…        a preview pin beside it with its own format list
// Standards=0x11, Standard=0x10   the video decoder's standards and its own
// DriverProvider=, DriverDesc=, DriverVersion=, DriverDate=, DevName=   what
//                         udev and the device node tell of its driver
// AudioPin=1              a sound output pin beside the pictures
// V4l2=1                 a Video4Linux camera: the real picture capture
//                         filter on a simulated node whose Formats= are the
//                         node's own (SimulatedV4l2Node.h)
// Alsa=1, Channels=2, Rate=48000   a sound device: the real ALSA capture filter
//                         on an ALSA file PCM whose infile is the source
// ActualRate=48048        a sound device whose clock runs off its nominal 48000
// Inputs=tuner,composite,… a TV card with crossbars and a tuner (SimulatedTvCard.h)
// Loop=1                  plays the file again from its start at its end
// Encoder=1               an MPEG-2 encoder (Media=stream/mpeg2ps): its filter
//                         takes the encoder property set (V4l2Encoder.h),
//                         logs every write with the V4L2 settings it stands
//                         for, and delivers Stream<i>= (a program stream at
//                         size index i; default: Source) at the bit rate set
// The device delivers by the graph's reference clock (the wall clock without
// one): frame n when the clock has gone n frame times past the run's start.
// LoseAfterFrames=n       is unplugged after n frames (the device-lost event)
// StartLate=0.08          its first sample comes that many seconds after the
//                         run's start (stamped with that time), the rest follow
// Tape=1                  a DV camcorder: the source is its tape, whose
//                         transport answers AV/C (VirtualTape.h) and moves
//                         only as the tape commands say; each frame's sample
//                         times are its place on the tape (frame n starts at
//                         n frame times, so its ATN is 2n)
#pragma once

#include <string>
#include <vector>

#include "outside/devices/v4l2/V4l2Encoder.h"
#include "platform/media/dshow/DeviceEnumerator.h"

constexpr const char* kDeviceSimulationVariable = "JX_DEVICE_SIMULATION";

// The devices of the folder named by the variable (none without it); a
// description whose source file is missing describes no device.
std::vector<JxCaptureDevice> ReadSimulatedDevices();
// Puts the simulated devices into every enumeration, and the simulated
// mixers (outside/devices/sim/SimulatedMixer.h) into the mixer devices.
void InstallSimulatedDevices();

// What the simulated encoders were given, in order: each property written,
// its bytes and the V4L2 settings it stands for.
struct SimulatedEncoderWrite {
  DWORD property = 0;
  std::vector<BYTE> data;
  std::vector<V4l2EncoderSetting> settings;
};
std::vector<SimulatedEncoderWrite> SimulatedEncoderWrites();
void ClearSimulatedEncoderWrites();
