// The schema as the program describes it: named objects (tables and their
// columns, the view, keys, indexes, generators, exceptions, functions, the
// collation, triggers and procedures) in collections that are compared with
// the database's catalogue and create or alter what is missing or older.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/schema/ColumnMask.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace jxdba {

// Names without regard to case and without the catalogue's trailing blanks.
std::string NameKey(const std::string& name);

class CNamedObject {
 public:
  explicit CNamedObject(const char* name) : m_name(name) {}
  virtual ~CNamedObject() = default;
  // A catalogue row of this object was seen; `row` stands on it.
  virtual void OnFound(client::Statement& row);
  virtual void ResetFound() { m_found = false; }
  // Creates or alters the object through `st` when needed.
  virtual void Create(client::Statement& st) = 0;
  const char* Name() const { return m_name; }
  bool Found() const { return m_found; }

 protected:
  const char* m_name;
  bool m_found = false;
};

class CNamedObjects {
 public:
  explicit CNamedObjects(const char* query) : m_query(query) {}
  virtual ~CNamedObjects() = default;
  CNamedObjects(const CNamedObjects&) = delete;
  CNamedObjects& operator=(const CNamedObjects&) = delete;
  virtual void Add(CNamedObject* object);
  virtual void ResetAll();
  virtual void CreateAll(client::Statement& st);
  virtual void Verify(client::Statement& st);
  // ResetAll, Verify, CreateAll on a statement of the started transaction;
  // commits nothing.
  void Synchronize(client::Database& db, client::Transaction& tr);
  CNamedObject* Find(const std::string& name) const;
  const std::vector<CNamedObject*>& Objects() const { return m_objects; }
  const char* Query() const { return m_query; }

 protected:
  std::vector<CNamedObject*> m_objects;
  std::map<std::string, CNamedObject*> m_byName;
  const char* m_query;
};

// Runs one schema statement (prepare and execute), tracing it after `what`.
void RunSchemaStatement(client::Statement& st, const char* what, const std::string& sql);
// While set, every schema statement run is also appended to `script` (so that
// the program can write its DDL out); null stops it.
void SetSchemaScript(std::vector<std::string>* script);

// The version record kept in an object's description: "<version>|<text>".
struct DescriptionRecord {
  int version = 0;
  std::string text;
  std::string Encoded() const;
  // False when `stored` is not a record (the object is then left alone).
  static bool Decode(const std::string& stored, DescriptionRecord* record);
};

// ----------------------------------------------------------------- tables

class CColumn : public CNamedObject {
 public:
  CColumn(const char* name, const char* type, const CJXDBCol& mask, const char* join, bool notNull = false,
          int collation = 0, const char* computed = nullptr, const char* defaultValue = nullptr)
      : CNamedObject(name),
        m_type(type),
        m_mask(mask),
        m_join(join),
        m_computed(computed),
        m_notNull(notNull),
        m_collation(collation),
        m_default(defaultValue) {}
  void Create(client::Statement&) override {}
  // `notNull` false leaves the column's NOT NULL out (a column added to a
  // table that holds rows, which the engine refuses to add as NOT NULL).
  virtual void AppendDefinition(std::ostream& out, bool add, bool notNull = true) const;
  const CJXDBCol& Mask() const { return m_mask; }
  bool NotNull() const { return m_notNull; }
  const char* Join() const { return m_join; }
  const char* Type() const { return m_type; }
  void MarkFound() { m_found = true; }

 private:
  const char* m_type;
  CJXDBCol m_mask;
  const char* m_join;
  const char* m_computed;
  bool m_notNull;
  int m_collation;
  const char* m_default;
};

class CTable : public CNamedObject, public CNamedObjects {
 public:
  CTable(const char* name, std::vector<CColumn*> columns);
  void OnFound(client::Statement& row) override;
  void ResetFound() override;
  void Create(client::Statement& st) override;
  void CreateNewTable(client::Statement& st);
  std::string CreateText() const;
  const CJXDBCol& TableMask() const { return m_mask; }
  const std::vector<CColumn*>& Columns() const { return m_columns; }

 private:
  std::vector<CColumn*> m_columns;
  std::set<CNamedObject*> m_foundColumns;
  CJXDBCol m_mask;
};

class CVTableCatAssignCount : public CTable {
 public:
  CVTableCatAssignCount(std::vector<CColumn*> columns) : CTable("VT_CatAssignCount", std::move(columns)) {}
  void OnFound(client::Statement&) override { m_found = true; }
  void Create(client::Statement& st) override;
  static const char kText[];
};

class CTables : public CNamedObjects {
 public:
  CTables();
};

// The schema model: every column, the 21 tables and the view, and the map
// from single-bit masks to columns. One for the program, built on first use.
class CPredefinedTabs : public CTables {
 public:
  static CPredefinedTabs& Instance();
  void Add(CNamedObject* object) override;
  // The column whose mask equals `mask` exactly, or null.
  const CColumn* GetColumn(const CJXDBCol& mask) const;
  // True when every set bit has a column.
  bool CheckColumns(const CJXDBCol& mask) const;
  const CTable* Table(const std::string& name) const;
  size_t MaskEntries() const { return m_byMask.size(); }

 private:
  CPredefinedTabs();
  struct MaskLess {
    bool operator()(const CJXDBCol& a, const CJXDBCol& b) const;
  };
  std::map<CJXDBCol, const CColumn*, MaskLess> m_byMask;
  std::vector<std::unique_ptr<CColumn>> m_columns;
  std::vector<std::unique_ptr<CTable>> m_tables;
};

// The join clauses a read on T_Files appends.
extern const char J1[], J2[], J3[], J4[], J5[], J6[], J7[], J8[], J9[], J10[], J11[], J12[], J13[], J14[], J15[];

// ----------------------------------------------------------------- procedures and triggers

class CStoredProcedure : public CNamedObject {
 public:
  CStoredProcedure(int version, const char* name, const char* description, std::string body)
      : CNamedObject(name), m_body(std::move(body)), m_description(description), m_version(version) {}
  void OnFound(client::Statement& row) override;
  void ResetFound() override {
    m_found = false;
    m_outOfDate = false;
  }
  void Create(client::Statement& st) override;
  bool OutOfDate() const { return m_outOfDate; }
  int Version() const { return m_version; }
  const std::string& Body() const { return m_body; }
  const char* Description() const { return m_description; }
  // The procedure with its parameters and an empty block, so that procedures
  // calling each other can all be created before their bodies are set.
  void CreateStub(client::Statement& st);
  void MarkStub() {
    m_found = true;
    m_outOfDate = true;
  }

 protected:
  void StoreDescription(client::Statement& st, const char* kind, const std::string& name);
  std::string m_body;
  const char* m_description;
  int m_version;
  bool m_outOfDate = false;
};

class CTrigger : public CStoredProcedure {
 public:
  CTrigger(int version, const char* name, const char* description, const char* table, std::string body)
      : CStoredProcedure(version, name, description, std::move(body)), m_table(table) {}
  void OnFound(client::Statement& row) override;
  void Create(client::Statement& st) override;
  virtual void Drop(client::Statement& st);
  const char* Table() const { return m_table; }

 protected:
  const char* m_table;
  int16_t m_inactive = 0;
};

class CStoredProcedures : public CNamedObjects {
 public:
  CStoredProcedures();
  void CreateAll(client::Statement& st) override;

 private:
  std::vector<std::unique_ptr<CStoredProcedure>> m_items;
};

class CTriggers : public CNamedObjects {
 public:
  CTriggers();

 private:
  std::vector<std::unique_ptr<CTrigger>> m_items;
};

// ----------------------------------------------------------------- keys and indexes

class CIndex : public CNamedObject {
 public:
  CIndex(const char* name, const char* table, const char* columns) : CNamedObject(name), m_table(table), m_columns(columns) {}
  void Create(client::Statement& st) override;

 private:
  const char* m_table;
  const char* m_columns;
};

class CConstraint : public CStoredProcedure {
 public:
  CConstraint(int version, const char* name, const char* table, const char* kind, std::string definition)
      : CStoredProcedure(version, name, "", std::string()), m_table(table), m_kind(kind), m_definition(std::move(definition)) {}
  void Create(client::Statement& st) override;
  std::string AddText() const;

 private:
  const char* m_table;
  const char* m_kind;
  std::string m_definition;
};

class CPrimKeyConstraint : public CConstraint {
 public:
  CPrimKeyConstraint(const char* name, const char* table, const char* columns)
      : CConstraint(0, name, table, " PRIMARY KEY ", std::string("(") + columns + ")") {}
};
class CUnqConstraint : public CConstraint {
 public:
  CUnqConstraint(int version, const char* name, const char* table, const char* columns)
      : CConstraint(version, name, table, " UNIQUE ", std::string("(") + columns + ")") {}
};
class CForeignKeyConstraint : public CConstraint {
 public:
  CForeignKeyConstraint(const char* name, const char* table, const char* column, const char* refTable,
                        const char* refColumn, const char* onDelete, const char* onUpdate);
};

class CIndexes : public CNamedObjects {
 public:
  CIndexes();

 private:
  std::vector<std::unique_ptr<CIndex>> m_items;
};

class CConstraints : public CNamedObjects {
 public:
  CConstraints();

 private:
  std::vector<std::unique_ptr<CConstraint>> m_items;
};

// ----------------------------------------------------------------- generators, exceptions, functions, collation

class CGenerator : public CNamedObject {
 public:
  CGenerator(const char* name, int initial = 0, bool setInitial = false)
      : CNamedObject(name), m_initial(initial), m_setInitial(setInitial) {}
  void Create(client::Statement& st) override;

 private:
  int m_initial;
  bool m_setInitial;
};

class CDBException : public CNamedObject {
 public:
  CDBException(const char* name, const char* message) : CNamedObject(name), m_message(message) {}
  void Create(client::Statement& st) override;
  const char* Message() const { return m_message; }

 private:
  const char* m_message;
};

// A function the schema's code calls. Debian's engine runs no outside
// function modules (UdfAccess = None), so each is a function of the schema
// with the name and signature of its module's original.
class CUserDefinedFunction : public CNamedObject {
 public:
  CUserDefinedFunction(const char* name, const char* declaration) : CNamedObject(name), m_declaration(declaration) {}
  void Create(client::Statement& st) override;

 private:
  const char* m_declaration;
};

// The case-insensitive collation of the database's character set; its id is
// the server's.
class CCollation : public CNamedObject {
 public:
  CCollation(std::string name, std::string charset, std::string base);
  void Create(client::Statement& st) override;
  std::string CreateText() const;

 private:
  std::string m_nameText;
  std::string m_charset;
  std::string m_base;
};

class CGenerators : public CNamedObjects {
 public:
  CGenerators();

 private:
  std::vector<std::unique_ptr<CGenerator>> m_items;
};

class CDBExceptions : public CNamedObjects {
 public:
  CDBExceptions();

 private:
  std::vector<std::unique_ptr<CDBException>> m_items;
};

class CUserDefinedFunctions : public CNamedObjects {
 public:
  CUserDefinedFunctions();

 private:
  std::vector<std::unique_ptr<CUserDefinedFunction>> m_items;
};

class CCollations : public CNamedObjects {
 public:
  // The collation of the given character set.
  explicit CCollations(const std::string& charset);

 private:
  std::unique_ptr<CCollation> m_collation;
};

// The page size a new database gets: 4096 for single-byte character sets;
// 8192 for UTF8, whose case-insensitive keys of 252 characters do not fit the
// key limit of 4096-byte pages.
int DatabasePageSize(const std::string& charset);

}  // namespace jxdba
