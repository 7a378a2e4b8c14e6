// The capture graph builders the capture code builds its preview graphs
// with: they forward every call to the graph kit's builders and add one
// thing, a video output mode accepted where a renderer filter is expected.
#pragma once

#include <atomic>

#include "platform/media/dshow/DShow.h"

// QueryInterface compares against these ids. The second is answered only by
// CJxCaptureGraphBuilder2, the first by both classes.
JX_DEFINE_GUID(IID_IJxCaptureGraphBuilder, 0x401793DD, 0x4D35, 0x48EF, 0x8D, 0x5B, 0xE9, 0x78, 0x42, 0x80, 0x49, 0x60);
JX_DEFINE_GUID(IID_IJxCaptureGraphBuilder2, 0xF022C9E1, 0x2C90, 0x47E0, 0x8E, 0x02, 0x03, 0x74, 0x9F, 0xA1, 0x87,
               0xC6);

// Callers reach these methods through the virtual table, so their order is part of what the
// interface id promises; reordering them breaks any caller built against the old order.
struct IJxCaptureGraphBuilder : ICaptureGraphBuilder {
  virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                    IFileSinkFilter** sink) = 0;
  // Has no stream type parameter, unlike the method of the same name in ICaptureGraphBuilder2.
  virtual HRESULT ControlStream(const GUID* category, IBaseFilter* filter, REFERENCE_TIME* start,
                                REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) = 0;
  virtual HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size) = 0;
  virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort, IUnknown* callback) = 0;
  // The source's stream to the mode's input filter, else to its renderer.
  virtual HRESULT RenderStreamToVideoMode(const GUID* category, IUnknown* source, IBaseFilter* compressor,
                                          IUnknown* videoMode) = 0;
};

// Not derived from IJxCaptureGraphBuilder: a class with both interfaces carries two separate
// IUnknown bases and must answer each from one count.
struct IJxCaptureGraphBuilder2 : ICaptureGraphBuilder2 {
  virtual HRESULT RenderStreamToVideoMode(const GUID* category, const GUID* type, IUnknown* source,
                                          IBaseFilter* compressor, IUnknown* videoMode) = 0;
};

// Made in two steps, construction and then CreateInner, because the inner builder's class is
// chosen by a virtual call that a base constructor could not dispatch to the derived class.
class CJxCaptureGraphBuilder : public IJxCaptureGraphBuilder {
 public:
  CJxCaptureGraphBuilder() = default;
  // A copy would share m_pInner without a reference of its own and release it a second time.
  CJxCaptureGraphBuilder(const CJxCaptureGraphBuilder&) = delete;
  CJxCaptureGraphBuilder& operator=(const CJxCaptureGraphBuilder&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetFiltergraph(IGraphBuilder* graph) override;
  HRESULT GetFiltergraph(IGraphBuilder** graph) override;
  HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                            IFileSinkFilter** sink) override;
  HRESULT FindInterface(const GUID* category, IBaseFilter* filter, REFIID riid, void** out) override;
  HRESULT RenderStream(const GUID* category, IUnknown* source, IBaseFilter* intermediate, IBaseFilter* sink) override;
  HRESULT ControlStream(const GUID* category, IBaseFilter* filter, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                        WORD startCookie, WORD stopCookie) override;
  HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size) override;
  HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort, IUnknown* callback) override;
  HRESULT RenderStreamToVideoMode(const GUID* category, IUnknown* source, IBaseFilter* compressor,
                                  IUnknown* videoMode) override;

  // Makes the kit's builder of this class anew.
  virtual HRESULT CreateInner();
  HRESULT ReleaseInner();

 protected:
  // Protected, so outside code has to go through Release; virtual, so the delete in the base's
  // Release also destroys a CJxCaptureGraphBuilder2 correctly.
  virtual ~CJxCaptureGraphBuilder();
  // The inner builder's second face (one reference), or null.
  ICaptureGraphBuilder2* Inner2() const;
  // Owns one reference. Null until CreateInner succeeds and again after ReleaseInner, so each use
  // has to test it.
  ICaptureGraphBuilder* m_pInner = nullptr;
  // Starts at 1, the creator's own reference, which the creator must give back with Release.
  std::atomic<LONG> m_cRef{1};
};

// Offers the older and the newer interface on one object with one inner builder and one reference
// count.
class CJxCaptureGraphBuilder2 : public CJxCaptureGraphBuilder, public IJxCaptureGraphBuilder2 {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  // Both bases declare AddRef and Release. These overrides fill both virtual tables, so a
  // reference taken through one face may be released through the other; without them the class
  // would stay abstract.
  ULONG AddRef() override { return CJxCaptureGraphBuilder::AddRef(); }
  ULONG Release() override { return CJxCaptureGraphBuilder::Release(); }
  // Both faces: through the inner builder's second face.
  HRESULT SetFiltergraph(IGraphBuilder* graph) override;
  // The signature is the same in both bases, so this single override serves callers of either
  // face. The same holds for SetOutputFileName, AllocCapFile and CopyCaptureFile.
  HRESULT GetFiltergraph(IGraphBuilder** graph) override;
  HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                            IFileSinkFilter** sink) override;
  HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size) override;
  HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort, IUnknown* callback) override;
  using CJxCaptureGraphBuilder::FindInterface;
  using CJxCaptureGraphBuilder::RenderStream;
  using CJxCaptureGraphBuilder::ControlStream;
  using CJxCaptureGraphBuilder::RenderStreamToVideoMode;
  // An overload with a stream type, beside the inherited one without. Declaring it would hide the
  // inherited name, which the using declarations above bring back; the same goes for the three
  // other overloads below.
  HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                        void** out) override;
  HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                       IBaseFilter* sink) override;
  HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                        REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) override;
  // Exists only on the newer face; the first class has no counterpart.
  HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                  BOOL unconnected, int index, IPin** pin) override;
  HRESULT RenderStreamToVideoMode(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* compressor,
                                  IUnknown* videoMode) override;
  // Has to stay an override: the factory calls it through a base pointer, and the base version
  // would create the older kit builder.
  HRESULT CreateInner() override;

 protected:
  ~CJxCaptureGraphBuilder2() override = default;
};

// A wrapper with its inner builder: a CJxCaptureGraphBuilder2 when builder2
// is asked for (its second face through it), else a CJxCaptureGraphBuilder.
HRESULT CreateCaptureGraphBuilderWrapper(IJxCaptureGraphBuilder** builder, IJxCaptureGraphBuilder2** builder2);
