/*
 * Turns changes to T_Files into window messages. Triggers are written as SQL text and created in
 * the database, where they post a named event; a CDBEvent registered under that same name is then
 * called, and CWindowEvent posts its message. The name is all that links the two sides: NamesOf
 * puts the kind of change into it and EventKindOfName reads it back.
 */
#include "jxdba/events/DBEvent.h"

#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/SqlText.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/SqlValues.h"
#include "platform/ui/User.h"

#include <sstream>

namespace jxdba {

namespace {

const char* KindText(int kind) { return kind == jxdbEventInsert ? "INS" : kind == jxdbEventUpdate ? "UPD" : "DEL"; }

// Base "Q7" with "INS" gives "Q7_INS_Event" and "Q7_INS_Trigger". EventKindOfName depends on the
// underscores around the kind.
CEventTriggerNames NamesOf(const std::string& base, const char* kind) {
  return {base + "_" + kind + "_Event", base + "_" + kind + "_Trigger"};
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // cannot cause an endless loop.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

// The marks are tested in this order and the first hit decides, so a base name must not contain
// one of them itself.
WPARAM EventKindOfName(const std::string& name) {
  if (name.find("_INS_") != std::string::npos) return 1;
  if (name.find("_UPD_") != std::string::npos) return 2;
  if (name.find("_DEL_") != std::string::npos) return 4;
  return 0;
}

// ---------------------------------------------------------------- CDBEvent

void CDBEvent::Register(const std::string& name, client::Database& db) { db.DefineEvent(name, this); }

// Client exceptions are caught and retried here, and a final failure is only traced, because the
// destructor calls this and must not throw.
void CDBEvent::RemoveRegistrations() {
  DBRetryContext ctx;
  do {
    try {
      CDBAccess* access = CDBAccessMap::Instance().FindOrCreateAccess();
      if (access && access->HasDatabase()) access->GetDatabase().ClearEvents(this);
      return;
    } catch (const client::Exception& e) {
      if (!HandleExceptionForCurrentThread(e, ctx)) break;
    }
  } while (ctx.NextAttempt());
  Trace(kTraceErrors, "CDBEvent::~CDBEvent could not call RemoveEvent");
}

CDBEvent::~CDBEvent() { RemoveRegistrations(); }

// ---------------------------------------------------------------- CWindowEvent

void CWindowEvent::SetTarget(HWND window, UINT message, LPARAM parameter) {
  // The window is stored last and OnEvent loads it first, so an event that sees the new window
  // also sees the message and parameter stored before it.
  m_parameter.store(parameter);
  m_message.store(message);
  m_window.store(window);
}

// The count is ignored: one call posts one message, however many changes it stands for.
void CWindowEvent::OnEvent(const std::string& name, unsigned) {
  HWND window = m_window.load();
  UINT message = m_message.load();
  if (!window || !message) return;
  // A window that is gone makes the post fail; nothing else follows.
  PostMessage(window, message, EventKindOfName(name), m_parameter.load());
}

// ---------------------------------------------------------------- triggers

std::string ReadTriggerBody(int kind, const std::string& eventName, CBaseCondition* condition,
                            const CJXDBCol& columns) {
  std::ostringstream body;
  // The changed row is selected from the table together with the condition, so it must be there:
  // after an insert, but before a delete.
  if (kind == jxdbEventInsert || kind == jxdbEventDelete) {
    body << (kind == jxdbEventInsert ? "AFTER INSERT" : "BEFORE DELETE")
         << " POSITION 8000 AS\n\t\tDECLARE VARIABLE TEMP INTEGER;\n\t\tBEGIN\n\t\t\tFOR SELECT C_FileID FROM T_Files "
            "WHERE C_FileID="
         << (kind == jxdbEventInsert ? "NEW" : "OLD") << ".C_FileID AND (";
    std::ostringstream test;
    SqlValues values;
    if (condition) condition->WriteFrom(test, nullptr, values);
    // A trigger's text cannot hold parameters, so the condition's values are written into it.
    body << InlineValues(test.str(), values) << ") INTO :TEMP\n\t\t\tDO POST_EVENT '" << eventName << "';\n END;";
    return body.str();
  }
  // An update posts when a watched column changes, without testing the condition. Album, artist,
  // genre and extension are watched through the reference columns that T_Files holds for them.
  CJXDBCol watched = columns;
  if ((columns & COL_Album).any()) watched |= COL_RefAlbumID;
  if ((columns & COL_Artist).any()) watched |= COL_RefArtistID;
  if ((columns & COL_Genre).any()) watched |= COL_RefGenreID;
  if ((columns & (COL_Extension | COL_MediatypeFlags)).any()) watched |= COL_RefExtensionID;
  if (condition) watched |= condition->GetColumns();
  // Comes after the condition's columns are added, so that a year used only there is watched too.
  if ((watched & COL_Year).any()) watched |= COL_MediaCreationTm;
  const CTable* files = CPredefinedTabs::Instance().Table("T_Files");
  body << "BEFORE UPDATE POSITION 8000 AS\n\t\tDECLARE VARIABLE TEMP INTEGER;\n\t\tBEGIN\n";
  for (size_t bit = 0; bit < kColumnBits; ++bit) {
    if (!watched.test(bit) || !files || !files->TableMask().test(bit)) continue;
    const CColumn* column = CPredefinedTabs::Instance().GetColumn(CJXDBCol::Bit(bit));
    if (!column || bit == 36) continue;  // C_Year is computed from C_MediaCreationTm
    // IS DISTINCT FROM: a change from or to NULL counts too.
    body << "if( NEW." << column->Name() << " IS DISTINCT FROM OLD." << column->Name() << ") THEN POST_EVENT '"
         << eventName << "';\n";
  }
  body << " END;";
  return body.str();
}

// CTrigger's argument reads triggerName, so the CEventTriggerNames base has to be constructed
// first.
CReadEventTrigger::CReadEventTrigger(CEventTriggerNames names, std::string body)
    : CEventTriggerNames(std::move(names)), CTrigger(0, triggerName.c_str(), "", "T_Files", std::move(body)) {}

CReadEventTrigger::CReadEventTrigger(const std::string& dynamicName, int kind, client::Statement& st,
                                     CBaseCondition* condition, const CJXDBCol& columns)
    : CReadEventTrigger(NamesOf(dynamicName, KindText(kind)), std::string()) {
  // The body needs eventName, which exists only once the delegated constructor has run.
  m_body = ReadTriggerBody(kind, eventName, condition, columns);
  CreateInDatabase(st, false);
}

// Names cannot be bound as values, so the trigger name is checked before it is joined into the
// text. The created mark is set only after the statement succeeds.
void CReadEventTrigger::CreateInDatabase(client::Statement& st, bool replace) {
  CheckedSqlName(triggerName, "CReadEventTrigger");
  RunSchemaStatement(st, "Execute_intern: ",
                     std::string(replace ? "CREATE OR ALTER TRIGGER " : "CREATE TRIGGER ") + triggerName +
                         " FOR T_Files ACTIVE " + m_body);
  m_created = true;
}

// Does nothing for a trigger that was not created or is already dropped. A failed drop keeps the
// mark, so it can be tried again.
void CReadEventTrigger::Drop(client::Statement& st) {
  if (!m_created) return;
  RunSchemaStatement(st, "Execute : ", "DROP TRIGGER " + triggerName);
  m_created = false;
}

CViewEventTrigger::CViewEventTrigger(const std::string& viewName, const char* kind, client::Statement& st,
                                     const std::string& body)
    : CReadEventTrigger(NamesOf(viewName, kind), std::string()) {
  // The body is a template whose "<view>" and "<event>" marks are filled in here. Unlike the read
  // trigger, an existing trigger of this name is replaced.
  m_body = Replaced(Replaced(body, "<view>", viewName), "<event>", eventName);
  CreateInDatabase(st, true);
}

}  // namespace jxdba
