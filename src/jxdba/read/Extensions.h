// The file extensions the database knows (T_Extension): a list that walks all
// rows, and a detached copy of one row whose flags can be written back.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace jxdba {

// Media-type bits as the search offers them.
enum : uint32_t { jxdbMediaAudio = 1, jxdbMediaVideo = 2, jxdbMediaPicture = 4, jxdbMediaPlaylist = 8 };

class IJXDBExtension : public IJXDBA {
 public:
  virtual JXDBResult GetName(std::string& name) = 0;
  virtual JXDBResult GetID(int32_t* id) = 0;
  virtual JXDBResult GetExtensionFlags(int32_t* flags) = 0;
  virtual JXDBResult SetExtensionFlags(int32_t flags) = 0;
  virtual JXDBResult GetMediatypeFlags(int32_t* flags) = 0;
  virtual JXDBResult SetMediatypeFlags(int32_t flags) = 0;
  virtual JXDBResult Commit() = 0;
};

class IJXDBExtensions : public IJXDBA {
 public:
  virtual JXDBResult Open() = 0;
  virtual JXDBResult GetNext(IJXDBExtension** extension) = 0;
};

class CExtension : public IJXDBExtension {
 public:
  explicit CExtension(client::Statement& row);
  JXDBResult GetName(std::string& name) override;
  JXDBResult GetID(int32_t* id) override;
  JXDBResult GetExtensionFlags(int32_t* flags) override;
  JXDBResult SetExtensionFlags(int32_t flags) override;
  JXDBResult GetMediatypeFlags(int32_t* flags) override;
  JXDBResult SetMediatypeFlags(int32_t flags) override;
  JXDBResult Commit() override;

 private:
  std::string m_extension;  // at most 255 characters
  std::optional<int32_t> m_id, m_extensionFlags, m_mediatypeFlags;
};

class CExtensions : public IJXDBExtensions {
 public:
  ~CExtensions() override;
  JXDBResult Open() override;
  JXDBResult GetNext(IJXDBExtension** extension) override;

 private:
  client::Database* m_database = nullptr;
  std::unique_ptr<client::Transaction> m_transaction;
  std::unique_ptr<client::Statement> m_statement;
};

JXDBResult CreateExtensions(IJXDBExtensions** extensions);

}  // namespace jxdba
