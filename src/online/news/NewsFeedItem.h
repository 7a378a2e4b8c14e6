// One message of the news feed as the main screen's news panel shows it:
// title, text, its address (twice: the panel opens the copy), its kind
// (1 offers, 2 tips, 3 support), what a click does (1 open the address,
// 2 start the program's update), the service's id and the read flag.
#pragma once

#include <cstdint>
#include <string>

class INewsFeedItem {
 public:
  virtual ~INewsFeedItem() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual const std::string& GetTitle() const = 0;
  virtual void SetAddress(const std::string& address) = 0;
  virtual const std::string& GetAddress() const = 0;
  virtual void SetId(int32_t id) = 0;
  virtual int32_t GetId() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual const std::string& GetText() const = 0;
  virtual void SetAddressCopy(const std::string& address) = 0;
  virtual const std::string& GetAddressCopy() const = 0;
  virtual void SetKind(int32_t kind) = 0;
  virtual int32_t GetKind() const = 0;
  virtual void SetAction(int32_t action) = 0;
  virtual int32_t GetAction() const = 0;
  virtual void SetSpareNumber(int32_t value) = 0;
  virtual int32_t GetSpareNumber() const = 0;
  virtual void SetSparePointer(void* pointer) = 0;
  virtual void* GetSparePointer() const = 0;
  virtual void SetRead(bool read) = 0;
  virtual bool IsRead() const = 0;
};

// The news kinds and actions.
constexpr int32_t kNewsKindOffers = 1;
constexpr int32_t kNewsKindTips = 2;
constexpr int32_t kNewsKindSupport = 3;
constexpr int32_t kNewsActionOpenAddress = 1;
constexpr int32_t kNewsActionUpdate = 2;

class CJX_NewsFeedItem : public INewsFeedItem {
 public:
  void SetTitle(const std::string& title) override { m_title = title; }
  const std::string& GetTitle() const override { return m_title; }
  void SetAddress(const std::string& address) override { m_address = address; }
  const std::string& GetAddress() const override { return m_address; }
  void SetId(int32_t id) override { m_id = id; }
  int32_t GetId() const override { return m_id; }
  void SetText(const std::string& text) override { m_text = text; }
  const std::string& GetText() const override { return m_text; }
  void SetAddressCopy(const std::string& address) override { m_addressCopy = address; }
  const std::string& GetAddressCopy() const override { return m_addressCopy; }
  void SetKind(int32_t kind) override { m_kind = kind; }
  int32_t GetKind() const override { return m_kind; }
  void SetAction(int32_t action) override { m_action = action; }
  int32_t GetAction() const override { return m_action; }
  void SetSpareNumber(int32_t value) override { m_spare = value; }
  int32_t GetSpareNumber() const override { return m_spare; }
  void SetSparePointer(void* pointer) override { m_sparePointer = pointer; }
  void* GetSparePointer() const override { return m_sparePointer; }
  void SetRead(bool read) override { m_read = read; }
  bool IsRead() const override { return m_read; }

 private:
  std::string m_title, m_text, m_address, m_addressCopy;
  int32_t m_kind = 0, m_action = 0, m_id = 0, m_spare = 0;
  void* m_sparePointer = nullptr;
  bool m_read = false;
};
