// The read statement: the one way the program queries the media database. A
// caller hands it a condition, names the columns it wants, executes it and
// fetches the rows one by one, each as a data set; a read can count its rows
// and watch the database so that a window gets a message when a file it
// cares about changes.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/events/DBEvent.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/SqlValues.h"
#include "jxdba/schema/ColumnMask.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace jxdba {

class IJXDBDataSet;
class CDataSet;

// What a watching read reports, and to whom.
struct JXDBWatchRequest {
  uint8_t kinds = 0;  // 1 insert, 2 update, 4 delete
  HWND window = nullptr;
  UINT message = 0;
};

class IJXDBRead : public IJXDBA {
 public:
  virtual JXDBResult AddColumnOfInterest(const CJXDBCol& columns, int distinct) = 0;
  // The argument is not used (callers pass -1).
  virtual JXDBResult Execute(int unused) = 0;
  virtual JXDBResult Fetch(IJXDBDataSet** dataSet) = 0;
  virtual JXDBResult GetCount(int32_t* count) = 0;
  // Statistic forms: 0 plain, 1 SUM, 2 MIN, 3 MAX, 4 AVG.
  virtual JXDBResult ExecuteAndFetch(IJXDBDataSet** dataSet, int statType) = 0;
  virtual JXDBResult WatchEvent(const JXDBWatchRequest& request) = 0;
};

class CRead : public IJXDBRead, public CWindowEvent, public CColCollection {
 public:
  explicit CRead(IJXDBCondition* condition);
  ~CRead() override;

  JXDBResult AddColumnOfInterest(const CJXDBCol& columns, int distinct) override;
  JXDBResult Execute(int unused) override;
  JXDBResult Fetch(IJXDBDataSet** dataSet) override;
  JXDBResult GetCount(int32_t* count) override;
  JXDBResult ExecuteAndFetch(IJXDBDataSet** dataSet, int statType) override;
  JXDBResult WatchEvent(const JXDBWatchRequest& request) override;

  // The statement text (with "?" for each bound value) and its values.
  virtual void BuildSelect(std::ostream& out, int statType, SqlValues& values);
  virtual CDataSet* CreateDataSet();

  // For the data set of the current row.
  const CColCollection& Columns() const { return *this; }
  client::Statement* CurrentStatement() { return m_statement.get(); }
  client::Transaction* CurrentTransaction() { return m_transaction.get(); }
  client::Database* CurrentDatabase() { return m_database; }
  void ForgetDataSet(CDataSet* dataSet);
  bool Distinct() const { return m_distinct != 0; }
  const std::string& DynamicName() const { return m_dynamicName; }
  CBaseCondition* Condition() const { return m_condition; }
  // The text and values of the last statement run (for the trace and tests).
  const std::string& LastText() const { return m_lastText; }
  const SqlValues& LastValues() const { return m_lastValues; }

 protected:
  // The FROM part: the condition's table expression or " T_Files " and joins.
  void WriteTableExpression(std::ostream& out, SqlValues& values);
  virtual void Execute_intern(int statType);
  // The calling thread's connection; forgets what was held on another one.
  client::Database& ThreadDatabase();
  void DetachDataSet();
  void ResetStatement();
  void DropTriggers(client::Statement& st);

  int m_distinct = 0;
  std::string m_dynamicName;
  CBaseCondition* m_condition = nullptr;
  CDataSet* m_current = nullptr;
  client::Database* m_database = nullptr;
  std::unique_ptr<client::Transaction> m_transaction;
  std::unique_ptr<client::Statement> m_statement;
  std::unique_ptr<CReadEventTrigger> m_insertTrigger, m_updateTrigger, m_deleteTrigger;
  std::string m_lastText;
  SqlValues m_lastValues;
};

JXDBResult CreateRead(IJXDBCondition* condition, IJXDBRead** read);

}  // namespace jxdba
