// The component run time: per-thread initialisation, task memory, and the
// process-wide table of in-process classes behind CoCreateInstance. There is
// no system class registry: a module enters its classes with
// JxRegisterComClass at start-up.
#pragma once

#include <new>

#include "platform/com/Unknown.h"

// Concurrency models.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

// Server kinds asked for by CoCreateInstance; only in-process ones exist here.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// A thread asked for a concurrency model other than the one it already has.
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);

// S_OK on the thread's first call, S_FALSE on a further one (each success
// must be matched by one CoUninitialize); RPC_E_CHANGED_MODE when the model
// differs from the thread's current one (nothing to undo then).
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// Unloading of unused class libraries: the table holds no libraries, so there
// is nothing to unload.
void CoFreeUnusedLibraries();

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// Makes an instance of a class: the function creates the object and returns
// the asked interface through ppv with one reference (or fails, leaving it
// null).
typedef HRESULT (*JxComCreateFunction)(REFIID riid, void** ppv);

// The creation function of a class whose objects start with one reference
// of their own: the asked interface is taken, that reference let go.
template <typename Object>
HRESULT JxCreateComObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  auto* object = new (std::nothrow) Object();
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

// Enters or replaces a class; a null function removes it.
void JxRegisterComClass(REFCLSID clsid, JxComCreateFunction create);
void JxUnregisterComClass(REFCLSID clsid);
bool JxIsComClassRegistered(REFCLSID clsid);

// E_POINTER for a null ppv; CO_E_NOTINITIALIZED on a thread that has not
// initialised (unless some thread of the process runs the multithreaded
// model, which every thread shares); REGDB_E_CLASSNOTREG for a class not in
// the table or a context without in-process servers; CLASS_E_NOAGGREGATION
// for an outer object; else the result of the class's function.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
