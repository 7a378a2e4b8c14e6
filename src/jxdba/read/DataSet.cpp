/*
 * Serves the column values of one fetched row and helps to unpack a stored media time. The getters
 * go through GetValue, which reads the live statement of the read while the data set is attached
 * and the column was selected, and otherwise runs a one-row SELECT by file id. The data set and
 * its read share a lifetime: the data set holds a reference on the read until Detach or its own
 * destruction, while the read keeps only a plain pointer back. The file id is taken in the
 * constructor, so it is still there when the read has moved to another row.
 */
#include "jxdba/read/DataSet.h"

#include "jxdba/categories/Categories.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/read/Read.h"
#include "jxdba/read/Retry.h"
#include "jxdba/schema/NamedObjects.h"
#include "jxdba/volumes/VolumeManager.h"

#include <cstdio>
#include <new>
#include <sstream>
#include <type_traits>

namespace jxdba {

namespace {

// Picks the client call from the type: text, floating point, or integer narrowed to T. A null
// number would come out as 0, so GetValue tests IsNull first to keep null and zero apart.
template <class T>
T ReadColumn(client::Statement& st, int column) {
  if constexpr (std::is_same_v<T, std::string>) {
    return st.GetString(column);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(st.GetDouble(column).value_or(0));
  } else {
    return static_cast<T>(st.GetInt(column).value_or(0));
  }
}

}  // namespace

// Cuts the fields out by decimal position: the remainder drops the digits to the left, the
// division those to the right. 202403151430251235 gives year 2024, month 3, day 15, 14:30:25, 123
// milliseconds and weekday 5. Nothing is range-checked, so a stored 0 gives a time with all fields
// 0.
SYSTEMTIME SplitMediaTime(int64_t v) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(v / 100000000000000LL);
  t.wMonth = static_cast<WORD>(v % 100000000000000LL / 1000000000000LL);
  t.wDay = static_cast<WORD>(v % 1000000000000LL / 10000000000LL);
  t.wHour = static_cast<WORD>(v % 10000000000LL / 100000000LL);
  t.wMinute = static_cast<WORD>(v % 100000000LL / 1000000LL);
  t.wSecond = static_cast<WORD>(v % 1000000LL / 10000LL);
  t.wMilliseconds = static_cast<WORD>(v % 10000LL / 10);
  t.wDayOfWeek = static_cast<WORD>(v % 10);
  return t;
}

CDataSet::CDataSet(CRead* read) : m_read(read) {
  m_read->AddRef();
  // The id is remembered only if the file id is the first selected column and a row is at hand.
  // Without it, columns outside the row cannot be read on demand, and after Detach no column can
  // be read.
  if (m_read->Columns().GetColumnIndex(COL_FileID) == 1 && m_read->CurrentStatement()) {
    m_hasFileId = true;
    m_fileId = static_cast<int32_t>(m_read->CurrentStatement()->GetInt(1).value_or(0));
  }
}

CDataSet::~CDataSet() {
  if (m_read) {
    // The read must forget this object before the reference goes: Release may destroy the read,
    // and its teardown detaches whatever data set it still points to.
    m_read->ForgetDataSet(this);
    m_read->Release();
  }
}

void CDataSet::Detach() {
  // The member is cleared before Release, so a second call does nothing and the destructor does
  // not release the same reference again.
  CRead* read = m_read;
  m_read = nullptr;
  // The read calls this itself; its own reference goes without destroying it.
  if (read) read->Release();
}

template <class T>
JXDBResult CDataSet::GetValue(const CJXDBCol& column, T& value) {
  // The body may run more than once, so it decides anew on each attempt where the value comes
  // from. On any result but kJxdbOk the caller's value is left untouched.
  return RunWithRetry([&]() -> JXDBResult {
    // All bits of the asked column must be in the read's mask; only then does its index point into
    // the current row.
    if (m_read && m_read->CurrentStatement() && CJXDBCol(m_read->Columns() & column) == column) {
      int index = m_read->Columns().GetColumnIndex(column);
      client::Statement& st = *m_read->CurrentStatement();
      // A null in the row is a final answer: it fails without trying the slower query, which is
      // for columns the row does not carry.
      if (st.IsNull(index)) return kJxdbFailed;
      value = ReadColumn<T>(st, index);
      return kJxdbOk;
    }
    if (!m_hasFileId) return kJxdbInvalidArgument;
    const CColumn* described = CPredefinedTabs::Instance().GetColumn(column);
    if (!described) throw CIBPPExtensionException("CDataSet::GetValue", "unknown column", kJxdbInvalidArgument);
    if (TraceWanted(kTraceDetails)) {
      Trace(kTraceDetails,
            std::string("WARNING reduced performance - better use  IJXDBRead::AddColumnOfInterest to add column: ") +
                described->Name());
    }
    std::ostringstream text;
    text << "SELECT " << described->Name() << " FROM T_Files ";
    // Adds the joins that the one column needs, so a name kept outside T_Files can be selected in
    // the same way as a plain file column.
    CColCollection(column).GetJoinString(text, nullptr);
    text << " WHERE C_FileID=?";
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    // While attached, the read's own snapshot answers: no transaction of its own.
    client::Transaction* shared = m_read && m_read->CurrentDatabase() == &db ? m_read->CurrentTransaction() : nullptr;
    // Borrowing works only if this thread's connection is the one the read uses and its
    // transaction is running. Otherwise, as after Detach, a short read transaction is opened, and
    // the value is then the one stored now, which may differ from the one at fetch time.
    std::unique_ptr<client::Transaction> own;
    if (!shared || !shared->Started()) {
      own = std::make_unique<client::Transaction>(db, client::Access::Read, client::Isolation::Concurrency,
                                                  client::LockWait::Wait);
      own->Start();
      shared = own.get();
    }
    client::Statement st(db, *shared, text.str());
    st.Set(1, static_cast<int64_t>(m_fileId));
    st.Execute();
    JXDBResult result = kJxdbFailed;
    if (st.Fetch() && !st.IsNull(1)) {
      value = ReadColumn<T>(st, 1);
      result = kJxdbOk;
    }
    st.Close();
    // Only a transaction started here is committed. Committing the borrowed one would end the
    // snapshot the read is still fetching from.
    if (own) own->Commit();
    return result;
  });
}

#define JXDBA_DEFINE_GETTER(name, type, column) \
  JXDBResult CDataSet::name(type& value) { return GetValue(column, value); }
// Expands to one forwarding method per entry of the getter list, which also instantiates GetValue
// for the listed types. A getter that needs more than its raw column is written out below instead.
JXDBA_DATASET_GETTERS(JXDBA_DEFINE_GETTER)
#undef JXDBA_DEFINE_GETTER

JXDBResult CDataSet::GetDrive(std::string& value) {
  int32_t location = 0;
  JXDBResult result = GetLocation(location);
  if (result != kJxdbOk) return result;
  // Locations 1 to 3 are found by volume serial, 4 by its network name, and any other value fails.
  // The serial is stored signed and goes on as unsigned with the same bits, so -1 is looked up as
  // 0xFFFFFFFF.
  if (location >= 1 && location <= 3) {
    int32_t serial = 0;
    if ((result = GetVolumeSerial(serial)) != kJxdbOk) return result;
    std::string stored;
    GetValue(COL_Drive, stored);
    return CVolumeManager::Instance().GetDriveBySerial(static_cast<uint32_t>(serial), location, value);
  }
  if (location == 4) {
    std::string network;
    if ((result = GetValue(COL_Drive, network)) != kJxdbOk) return result;
    return CVolumeManager::Instance().GetDriveByNetworkName(network, value);
  }
  Trace(kTraceNotable, "CDataSet::GetDrive unknown drive");
  return kJxdbFailed;
}

JXDBResult CDataSet::GetPath(std::string& value) {
  std::string name, directory, drive;
  JXDBResult result = GetFilename(name);
  if (result == kJxdbOk) result = GetDirectory(directory);
  if (result != kJxdbOk) return result;
  result = GetDrive(drive);
  // The folder is kept from the volume's root on: "/" joins them once.
  while (!drive.empty() && drive.back() == '/' && !directory.empty() && directory.front() == '/') drive.pop_back();
  // Drive "C:/", folder "/Music/" and name "a.mp3" give "C:/Music/a.mp3". The path is cut at 4096
  // bytes. It is also written when GetDrive failed, so the result must be checked before the path
  // is used.
  value = (drive + directory + name).substr(0, 4096);
  return result;
}

JXDBResult CDataSet::GetNetworkDrive(std::string& value) {
  int32_t location = 0;
  JXDBResult result = GetLocation(location);
  if (result != kJxdbOk) return result;
  if (location != 4) return kJxdbWrongLocation;
  return GetValue(COL_Drive, value);
}

JXDBResult CDataSet::GetLastDBWriteTime(SYSTEMTIME& value) {
  std::string stamp;
  JXDBResult result = GetValue(COL_LastDBWriteTime, stamp);
  if (result != kJxdbOk) return result;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The column is read as text, and all six numbers must be found. "2024-03-15 14:30:25.5000"
  // matches, the fraction being ignored; milliseconds and weekday stay 0.
  if (std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return kJxdbFailed;
  value = SYSTEMTIME{};
  value.wYear = static_cast<WORD>(y);
  value.wMonth = static_cast<WORD>(mo);
  value.wDay = static_cast<WORD>(d);
  value.wHour = static_cast<WORD>(h);
  value.wMinute = static_cast<WORD>(mi);
  value.wSecond = static_cast<WORD>(s);
  return kJxdbOk;
}

JXDBResult CDataSet::GetMediaCreationTime(SYSTEMTIME& value) {
  int64_t stored = 0;
  JXDBResult result = GetValue(COL_MediaCreationTm, stored);
  if (result == kJxdbOk) value = SplitMediaTime(stored);
  return result;
}

JXDBResult CDataSet::GetFileFlags(int32_t& value) {
  int64_t wide = 0;
  JXDBResult result = GetValue(COL_FileFlags, wide);
  // Keeps the low 32 bits as a pattern, so a stored 4294967295 comes out as -1 with all flags set.
  if (result == kJxdbOk) value = static_cast<int32_t>(wide & 0xffffffff);
  return result;
}

JXDBResult CDataSet::GetFACFlags(int32_t& value) {
  int64_t wide = 0;
  JXDBResult result = GetValue(COL_FACFlags, wide);
  if (result == kJxdbOk) value = static_cast<int32_t>(wide & 0xffffffff);
  return result;
}

JXDBResult CDataSet::GetUserRating(uint8_t& value) {
  int16_t wide = 0;
  JXDBResult result = GetValue(COL_UserRating, wide);
  if (result == kJxdbOk) value = static_cast<uint8_t>(wide & 0xff);
  return result;
}

JXDBResult CDataSet::GetMetaDataSource(int32_t& value) {
  int16_t narrow = 0;
  // Any failure, a null column included, is reported as source 0 with kJxdbOk, so callers cannot
  // tell it from a stored 0.
  value = GetValue(COL_MetaDataSource, narrow) == kJxdbOk ? narrow : 0;
  return kJxdbOk;
}

JXDBResult CDataSet::GetTempo(float& value) {
  // A read that selected only the integer tempo answers from its row, which saves the extra query
  // for COL_Tempo. Once detached, the data set asks for COL_Tempo.
  if (m_read && (m_read->Columns() & COL_TempoInt).any() &&
      (m_read->Columns() & COL_Tempo).none()) {
    return GetValue(COL_TempoInt, value);
  }
  return GetValue(COL_Tempo, value);
}

JXDBResult CDataSet::GetResolution(int32_t& width, int32_t& height) {
  JXDBResult result = GetValue(COL_HRes, width);
  if (result != kJxdbOk) return result;
  return GetValue(COL_VRes, height);
}

JXDBResult CDataSet::GetCategories(IJXDBCategoryList** list) {
  if (!list) return kJxdbInvalidArgument;
  int32_t fileId = 0;
  JXDBResult result = GetFileID(fileId);
  if (result != kJxdbOk) return result;
  auto* made = new (std::nothrow) CCategoryListForFile(fileId);
  if (!made) return kJxdbOutOfMemory;
  made->AddRef();
  result = made->Execute(1);
  // The first reference keeps the list alive during Execute; the second is the caller's. The
  // Release below drops the first, so a failed list is destroyed there and the caller's pointer
  // stays unset.
  if (result >= 0) {
    made->AddRef();
    *list = made;
  }
  made->Release();
  return result;
}

}  // namespace jxdba
