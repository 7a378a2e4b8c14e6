// The database client library, loaded at run time on the first use of any
// client operation: the program does not link it, so that a missing or too old
// client is a result the media database reports, not a start failure.
//
// Search order: beside the program ("libfbembed.so", then "libfbclient.so.2"),
// then the server instance's folder named by "DefaultInstance" below
// "Software\Korva\Common\Database" (HKEY_LOCAL_MACHINE) followed directly by
// "lib/libfbclient.so.2", then the system search path ("libfbclient.so.2",
// then "libgds.so.0"). The library stays loaded until the process ends.
#pragma once

#include <ibase.h>

#include <mutex>
#include <string>
#include <vector>

namespace jxdba::client {

// The entry points, all required, in the order they are resolved.
#define JXDBA_CLIENT_ENTRY_POINTS(X)                                                                         \
  X(isc_create_database) X(isc_attach_database) X(isc_detach_database) X(isc_drop_database)                \
  X(isc_database_info) X(isc_open_blob2) X(isc_create_blob2) X(isc_close_blob) X(isc_cancel_blob)          \
  X(isc_get_segment) X(isc_put_segment) X(isc_blob_info) X(isc_array_lookup_bounds) X(isc_array_get_slice) \
  X(isc_array_put_slice) X(isc_vax_integer) X(isc_sqlcode) X(isc_sql_interprete) X(isc_interprete)         \
  X(isc_que_events) X(isc_event_block) X(isc_event_counts) X(isc_cancel_events) X(isc_start_multiple)      \
  X(isc_commit_transaction) X(isc_commit_retaining) X(isc_rollback_transaction)                            \
  X(isc_rollback_retaining) X(isc_dsql_execute_immediate) X(isc_dsql_allocate_statement)                   \
  X(isc_dsql_describe) X(isc_dsql_describe_bind) X(isc_dsql_prepare) X(isc_dsql_execute)                   \
  X(isc_dsql_execute2) X(isc_dsql_fetch) X(isc_dsql_free_statement) X(isc_dsql_set_cursor_name)            \
  X(isc_dsql_sql_info) X(isc_service_attach) X(isc_service_detach) X(isc_service_start)                    \
  X(isc_service_query) X(isc_decode_sql_date) X(isc_decode_sql_time) X(isc_decode_timestamp)               \
  X(isc_encode_sql_date) X(isc_encode_sql_time) X(isc_encode_timestamp)

// The places the gateway tries, in order; the defaults are those above.
struct LibrarySearch {
  std::vector<std::string> besideProgram;  // full paths
  bool readDefaultInstance = true;
  std::string instanceLibrary = "lib/libfbclient.so.2";  // appended directly to "DefaultInstance"
  std::vector<std::string> systemNames = {"libfbclient.so.2", "libgds.so.0"};
  static LibrarySearch Defaults();
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class Gateway {
 public:
  // The process's gateway, loaded and resolved; raises client::LogicException
  // when no library could be loaded or an entry point is missing (the next
  // call tries again).
  static Gateway& Call();

  // Loads by `search` into this object; raises as Call does. For the
  // process's gateway use Call().
  void Load(const LibrarySearch& search);
  bool Ready() const { return m_ready; }
  // The file the library was loaded from, as it was named to the loader.
  const std::string& LoadedFrom() const { return m_loadedFrom; }
  int ClientVersion() const { return m_clientVersion; }

#define JXDBA_DECLARE_ENTRY(name) decltype(&::name) m_##name = nullptr;
  JXDBA_CLIENT_ENTRY_POINTS(JXDBA_DECLARE_ENTRY)
#undef JXDBA_DECLARE_ENTRY

 private:
  bool m_ready = false;
  void* m_handle = nullptr;
  int m_clientVersion = 0;
  std::string m_loadedFrom;
};
#pragma GCC diagnostic pop

// The lock folder of the embedded engine: the run folder's "firebird"
// ($XDG_RUNTIME_DIR/jxstudio/firebird, else the home folder's run/firebird).
std::string EngineLockFolder();

}  // namespace jxdba::client
