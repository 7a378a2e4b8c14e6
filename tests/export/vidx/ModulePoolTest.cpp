// The pool of outside module libraries, driven with the test module
// libraries of the program folder's RegModule: a library is loaded once and
// handed the host once, the pool refuses everything once closed, and a
// library that does not lie in RegModule is never loaded.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/application/AppHooks.h"
#include "app/services/ExportHooks.h"
#include "core/system/ProgramVersion.h"
#include "export/vidx/ExportHost.h"
#include "export/vidx/ModulePool.h"
#include "platform/win/Library.h"
#include "support/TestSupport.h"

namespace {

// Of these three ids, the first yields an exporter from both test libraries, the second is one for
// which the plain library gives no factory, and the third is one it answers with 0x80040111, the
// standard code for a class that is not available.
JX_DEFINE_GUID(CLSID_JxTestExporter, 0x7E57A001, 0x5D1E, 0x4C3B, 0x9A, 0x61, 0x0C, 0x0F, 0xFE, 0xE0, 0x00, 0x01);
JX_DEFINE_GUID(CLSID_JxTestNullFactory, 0x7E57A001, 0x5D1E, 0x4C3B, 0x9A, 0x61, 0x0C, 0x0F, 0xFE, 0xE0, 0x00, 0x02);
JX_DEFINE_GUID(CLSID_Unknown, 0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);

// These paths are built during static initialisation, so ModuleLibraryPath has to work before
// main. They name the files in full, because the pool refuses a relative path.
const std::string kHostLibrary = ModuleLibraryPath("jxtesthost.so");
const std::string kPlainLibrary = ModuleLibraryPath("jxtestplain.so");

// What a test module library saw, read through its own exports while the
// test holds the library loaded by a handle of its own.
class ModuleProbe {
 public:
  // This handle belongs to the probe alone, so the exports can still be read after the pool has
  // closed and given up its own handle.
  explicit ModuleProbe(const std::string& path) : module_(LoadLibraryEx(path.c_str(), nullptr, 0)) {}
  ~ModuleProbe() {
    if (module_) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  // Calls that pass null count as well. The counter lives in the library and may carry over from
  // an earlier test, so callers compare it with a value read at their start.
  int setHostCalls() const { return Call<int (*)()>("JxTestModuleSetHostCalls")(); }
  IJXHostComm* host() const { return Call<IJXHostComm* (*)()>("JxTestModuleHost")(); }
  std::string hostName() const { return Call<const char* (*)()>("JxTestModuleHostName")(); }
  int liveObjects() const { return Call<int (*)()>("JxTestModuleLiveObjects")(); }

 private:
  template <class F>
  F Call(const char* name) const {
    // The library must be loaded and must export the name, since the accessors call the result at
    // once. Copying the bytes turns the FARPROC into the wanted function type without a cast
    // between function types.
    FARPROC proc = GetProcAddress(module_, name);
    F f = nullptr;
    std::memcpy(&f, &proc, sizeof f);
    return f;
  }
  HMODULE module_;
};

bool IsLoadedNow(const std::string& path) {
  // With RTLD_NOLOAD, dlopen only finds a library that is already loaded. A hit still adds a
  // reference, which dlclose must give back or the library would stay loaded.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The caller owns the returned reference and must release it. The pointer starts at null, so a
// failure that leaves it alone reads as null.
IUnknown* Create(CModulePool& pool, const std::string& path, REFCLSID classId, bool giveHost, HRESULT* result) {
  void* object = nullptr;
  *result = pool.CreateObject(path.c_str(), classId, IID_IJXVideoExport, &object, giveHost);
  return static_cast<IUnknown*>(object);
}

TEST(ModulePool, LoadsALibraryOnceHandsItTheHostOnceAndTakesItBackAtClosing) {
  ModuleProbe probe(kHostLibrary);
  ASSERT_TRUE(probe.loaded()) << kHostLibrary;
  const int before = probe.setHostCalls();
  CModulePool pool;
  HRESULT hr = E_FAIL;
  // The first creation loads the library and hands over the host; the second, for the same path,
  // must do neither again.
  IUnknown* first = Create(pool, kHostLibrary, CLSID_JxTestExporter, true, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(first, nullptr);
  IUnknown* second = Create(pool, kHostLibrary, CLSID_JxTestExporter, true, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(probe.setHostCalls(), before + 1);
  EXPECT_EQ(probe.host(), static_cast<IJXHostComm*>(&ExportHostObject()));
  // The library asked the host for the program's name through the boundary.
  EXPECT_EQ(probe.hostName(), GetVersionInfoString("InternalName"));
  HMODULE again = nullptr;
  EXPECT_EQ(pool.Load(kHostLibrary.c_str(), &again, true), S_OK);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(probe.setHostCalls(), before + 1);
  // Load creates no object, so only the two exporters are alive here.
  EXPECT_EQ(probe.liveObjects(), 2);
  first->Release();
  second->Release();
  EXPECT_EQ(probe.liveObjects(), 0);

  EXPECT_EQ(pool.Close(), S_OK);
  // Closing passes a null host through the same export, so the count goes from before + 1 to
  // before + 2.
  EXPECT_EQ(probe.setHostCalls(), before + 2);
  EXPECT_EQ(probe.host(), nullptr);
  // Closed for good.
  HMODULE none = reinterpret_cast<HMODULE>(1);
  // The handle was filled with a non-null value, so reading null afterwards proves that a refused
  // Load clears it.
  EXPECT_EQ(pool.Load(kHostLibrary.c_str(), &none, true), E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(Create(pool, kHostLibrary, CLSID_JxTestExporter, true, &hr), nullptr);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(pool.Count(), 0u);
  // A second Close finds nothing to do and still succeeds.
  EXPECT_EQ(pool.Close(), S_OK);
}

TEST(ModulePool, ALibraryFirstLoadedWithoutTheHostIsNeverGivenIt) {
  ModuleProbe probe(kHostLibrary);
  ASSERT_TRUE(probe.loaded());
  const int before = probe.setHostCalls();
  {
    CModulePool pool;
    HMODULE module = nullptr;
    // The first load settles whether the library gets the host. The second call asks for it,
    // succeeds, and still hands nothing over.
    ASSERT_EQ(pool.Load(kHostLibrary.c_str(), &module, false), S_OK);
    ASSERT_EQ(pool.Load(kHostLibrary.c_str(), &module, true), S_OK);
  }  // closed by its end
  // The closing made no call either: taking back a host that was never given would have raised the
  // count.
  EXPECT_EQ(probe.setHostCalls(), before);
}

TEST(ModulePool, ALibraryWithoutJXSetHostIsStillUsed) {
  CModulePool pool;
  HMODULE module = nullptr;
  // S_FALSE is a success code here: the library is loaded and its handle set, but it has no export
  // to take the host. Creating an object from it reports plain S_OK.
  EXPECT_EQ(pool.Load(kPlainLibrary.c_str(), &module, true), S_FALSE);
  EXPECT_NE(module, nullptr);
  HRESULT hr = E_FAIL;
  IUnknown* object = Create(pool, kPlainLibrary, CLSID_JxTestExporter, true, &hr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_NE(object, nullptr);
  object->Release();
  EXPECT_EQ(pool.Close(), S_OK);
}

TEST(ModulePool, ALibraryOutsideRegModuleIsRefusedAndNeverLoaded) {
  const std::filesystem::path folder = jxtest::ScratchDir("planted");
  const std::filesystem::path copy = folder / "jxtesthost.so";
  std::filesystem::copy_file(kHostLibrary, copy);
  // If the copy were loaded already, the same question at the end of the test would prove nothing.
  ASSERT_FALSE(IsLoadedNow(copy.string()));

  CModulePool pool;
  HMODULE module = nullptr;
  struct Case {
    const char* name;
    std::string path;
    HRESULT result;
  };
  // The third path starts with RegModule's own folder and climbs out of it to the real copy, so
  // comparing the beginning of the text would not be enough to refuse it. The empty path alone
  // counts as a bad argument.
  const Case cases[] = {
      {"a copy in a user's folder", copy.string(), E_FAIL},
      {"a relative path", "RegModule/jxtesthost.so", E_FAIL},
      {"a path that leaves RegModule",
       ModuleLibraryPath("") + std::filesystem::relative(copy, ModuleLibraryPath("")).string(), E_FAIL},
      {"no library of that name", ModuleLibraryPath("missing.so"), E_FAIL},
      {"an empty path", "", E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pool.Load(c.path.c_str(), &module, true), c.result);
    EXPECT_EQ(module, nullptr);
  }
  EXPECT_EQ(pool.Count(), 0u);
  // The copy is a loadable file, so the refusal has to come before the load: loading runs a
  // library's initialisers.
  EXPECT_FALSE(IsLoadedNow(copy.string()));

  // The names CreateModuleObject takes are plain file names of RegModule.
  void* object = nullptr;
  // Flags of 0 create the object outside the pool. A null name gives E_POINTER, while a name with
  // a folder part, relative or absolute, gives E_INVALIDARG.
  EXPECT_EQ(CreateModuleObject(nullptr, CLSID_JxTestExporter, IID_IJXVideoExport, &object, 0), E_POINTER);
  EXPECT_EQ(CreateModuleObject("../jxtesthost.so", CLSID_JxTestExporter, IID_IJXVideoExport, &object, 0),
            E_INVALIDARG);
  EXPECT_EQ(CreateModuleObject(copy.c_str(), CLSID_JxTestExporter, IID_IJXVideoExport, &object, 0), E_INVALIDARG);
  EXPECT_EQ(object, nullptr);
}

TEST(ModulePool, TheClassFactorysAnswersArePassedBack) {
  // Outside the pool, a library that gives no factory answers S_FALSE and no
  // object; through the pool that is a failure.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateModuleObject("jxtestplain.so", CLSID_JxTestNullFactory, IID_IJXVideoExport, &object, 0), S_FALSE);
  object = nullptr;
  EXPECT_EQ(CreateModuleObject("jxtestplain.so", CLSID_Unknown, IID_IJXVideoExport, &object, 0),
            static_cast<HRESULT>(0x80040111u));
  EXPECT_EQ(object, nullptr);
  CModulePool pool;
  HRESULT hr = S_OK;
  EXPECT_EQ(Create(pool, kPlainLibrary, CLSID_JxTestNullFactory, false, &hr), nullptr);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(Create(pool, kPlainLibrary, CLSID_Unknown, false, &hr), nullptr);
  // A failure code from the library passes through the pool unchanged; only the S_FALSE above
  // becomes E_FAIL.
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80040111u));
  // An object outside the pool.
  object = nullptr;
  ASSERT_EQ(CreateModuleObject("jxtestplain.so", CLSID_JxTestExporter, IID_IJXVideoExport, &object, 0), S_OK);
  ASSERT_NE(object, nullptr);
  static_cast<IUnknown*>(object)->Release();
}

// The process's own pool closes for good, so this runs in a child process.
TEST(ModulePoolDeathTest, TheExitStepClosesTheProcesssPool) {
  // In this style the child starts the test program anew and runs only this test, so its pool is
  // fresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code names the step that failed: 2 for the first pooled creation, 3 for a pool that
  // still serves CreateModuleObject, 4 for one that still serves LoadPooledModule, 5 for the
  // creation outside the pool.
  EXPECT_EXIT(
      {
        InstallExportHooks();
        void* object = nullptr;
        const DWORD pooled = MODULE_FLAG_POOLED | MODULE_FLAG_SET_HOST;
        if (CreateModuleObject("jxtesthost.so", CLSID_JxTestExporter, IID_IJXVideoExport, &object, pooled) != S_OK)
          std::_Exit(2);
        static_cast<IUnknown*>(object)->Release();
        CallAppHook("ExitExportHost");
        object = nullptr;
        if (CreateModuleObject("jxtesthost.so", CLSID_JxTestExporter, IID_IJXVideoExport, &object, pooled) !=
                E_FAIL ||
            object)
          std::_Exit(3);
        HMODULE module = nullptr;
        if (LoadPooledModule(kHostLibrary.c_str(), &module, TRUE) != E_FAIL) std::_Exit(4);
        // Outside the pool a library still loads.
        if (CreateModuleObject("jxtestplain.so", CLSID_JxTestExporter, IID_IJXVideoExport, &object, 0) != S_OK)
          std::_Exit(5);
        static_cast<IUnknown*>(object)->Release();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Only a final .aif or .aiff counts, in either case. A name without a dot, a dot in a folder's
// name, an empty name and null are all answered with false.
TEST(ModulePool, AiffNamesAreToldByTheirExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"song.AIF", true},   {"song.aiff", true},   {"song.aifc", false}, {"song.aiffx", false},
      {"aif", false},       {"folder.aif/song", false}, {"", false},     {nullptr, false},
  };
  for (const auto& [name, aiff] : cases) EXPECT_EQ(IsAiffFileName(name), aiff) << (name ? name : "(null)");
}

}  // namespace
