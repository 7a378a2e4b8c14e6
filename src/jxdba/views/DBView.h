// Grouped views: a read that first makes a view "DYN_VIEW_nnnn" in the
// database and then reads from it. The explorer's database tree shows one per
// level: the distinct values of a column (albums, artists, folders, years ...)
// with the number of files, the newest times and the total size of each.
#pragma once

#include "jxdba/read/Read.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace jxdba {

class CDBView : public CRead {
 public:
  explicit CDBView(IJXDBCondition* condition);
  ~CDBView() override;

  JXDBResult AddColumnOfInterest(const CJXDBCol& columns, int distinct) override;
  JXDBResult Execute(int unused) override;
  JXDBResult GetCount(int32_t* count) override;
  JXDBResult WatchEvent(const JXDBWatchRequest& request) override;

  // The view's definition; its values written as checked literals.
  virtual void BuildCreateView(std::ostream& out);
  virtual void GetSelectStatement(std::ostream& out);
  const std::string& ViewName() const { return m_viewName; }

  static const char kInsertBody[], kUpdateBody[], kDeleteBody[];

 protected:
  void CreateViewOnce();
  void ExecuteView();
  void CountView(int32_t* count);

  std::string m_viewName;
  int16_t m_number;
};

class CEnhancedGroupedView : public CDBView {
 public:
  using CDBView::CDBView;
  JXDBResult AddColumnOfInterest(const CJXDBCol& columns, int distinct) override;
  void BuildCreateView(std::ostream& out) override;
  void GetSelectStatement(std::ostream& out) override;

 protected:
  void WriteGroupColumns(std::ostream& out);
  void WriteGroupFrom(std::ostream& out);
  void WriteJoins(std::ostream& out);
};

JXDBResult CreateEnhancedGroupedView(IJXDBCondition* condition, IJXDBRead** view);

}  // namespace jxdba
