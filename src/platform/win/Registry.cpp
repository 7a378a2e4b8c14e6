#include "platform/win/Registry.h"

#include "platform/win/Folders.h"
#include "platform/win/Names.h"
#include "platform/win/PerformanceData.h"
#include "platform/win/Handles.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/StoreFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// ---- the in-memory tree of one root ----

struct RegValueEntry {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct RegNode {
  std::string name;  // as first spelt
  long long writeTimeNs = 0;
  std::vector<RegValueEntry> values;  // in the order first set
  std::map<std::string, std::unique_ptr<RegNode>> children;  // by upper-cased name

  RegValueEntry* FindValue(const std::string& valueName);
};

// Names compare as Windows does: without case, ordered by their upper-case form.
std::string RegFoldName(const std::string& name) { return JxUpperName(name); }

RegValueEntry* RegNode::FindValue(const std::string& valueName) {
  std::string folded = RegFoldName(valueName);
  for (RegValueEntry& v : values) {
    if (RegFoldName(v.name) == folded) return &v;
  }
  return nullptr;
}

long long RegNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

FILETIME RegFileTimeOf(long long unixNs) {
  // FILETIME counts 100 ns steps since 1601-01-01.
  unsigned long long ticks = static_cast<unsigned long long>(unixNs / 100) + 116444736000000000ull;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

// ---- the file form ----
// "jxregistry 1", then for every key (parents first) a line
//   key <path> <write time ns>
// followed by one line per value
//   value <name> <type> <hex data>
// Names and paths escape bytes up to 0x20, 0x7F, "%" and "@" as %XX; an empty
// name or path is written "@".

const char kRegMagic[] = "jxregistry 1";

std::string RegEscape(const std::string& text) {
  if (text.empty()) return "@";
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '%' || c == '@') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int RegHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool RegUnescape(const std::string& text, std::string& out) {
  out.clear();
  if (text == "@") return true;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    int hi = RegHexDigit(text[i + 1]), lo = RegHexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// `path` is the node's escaped path, extended and cut back for the children,
// so that a deep tree costs what it writes.
void RegSerializeNode(const RegNode& node, std::string& path, std::string& out) {
  static const char hex[] = "0123456789abcdef";
  out += "key ";
  out += path.empty() ? "@" : path;
  out += ' ';
  out += std::to_string(node.writeTimeNs);
  out += '\n';
  for (const RegValueEntry& v : node.values) {
    out += "value ";
    out += RegEscape(v.name);
    out += ' ';
    out += std::to_string(v.type);
    out += ' ';
    for (unsigned char c : v.data) {
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    out += '\n';
  }
  for (const auto& [folded, child] : node.children) {
    const size_t length = path.size();
    if (!path.empty()) path += '\\';
    path += RegEscape(child->name);
    RegSerializeNode(*child, path, out);
    path.resize(length);
  }
}

std::vector<std::string> RegSplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// Unreadable lines are skipped: a damaged file loses only what it lost.
std::unique_ptr<RegNode> RegParse(const std::string& text) {
  auto root = std::make_unique<RegNode>();
  RegNode* current = nullptr;
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      first = false;
      if (line != kRegMagic) return root;
      continue;
    }
    std::vector<std::string> words = RegSplitWords(line);
    if (words.size() == 3 && words[0] == "key") {
      current = root.get();
      if (static_cast<size_t>(std::count(words[1].begin(), words[1].end(), '\\')) >= kJxRegMaxKeyDepth) {
        current = nullptr;  // deeper than any key may be: its values are skipped too
      } else if (words[1] != "@") {
        size_t start = 0;
        const std::string& path = words[1];
        while (current && start <= path.size()) {
          size_t sep = path.find('\\', start);
          if (sep == std::string::npos) sep = path.size();
          std::string name;
          if (!RegUnescape(path.substr(start, sep - start), name) || name.empty()) {
            current = nullptr;
            break;
          }
          auto& slot = current->children[RegFoldName(name)];
          if (!slot) {
            slot = std::make_unique<RegNode>();
            slot->name = name;
          }
          current = slot.get();
          start = sep + 1;
        }
      }
      if (current) current->writeTimeNs = std::atoll(words[2].c_str());
    } else if (words.size() >= 3 && words.size() <= 4 && words[0] == "value" && current) {
      RegValueEntry v;
      const std::string hexData = words.size() == 4 ? words[3] : std::string();
      if (!RegUnescape(words[1], v.name) || hexData.size() % 2 != 0) continue;
      v.type = static_cast<DWORD>(std::strtoul(words[2].c_str(), nullptr, 10));
      bool ok = true;
      for (size_t i = 0; i < hexData.size(); i += 2) {
        int hi = RegHexDigit(hexData[i]), lo = RegHexDigit(hexData[i + 1]);
        if (hi < 0 || lo < 0) {
          ok = false;
          break;
        }
        v.data += static_cast<char>(hi * 16 + lo);
      }
      if (ok && !current->FindValue(v.name)) current->values.push_back(std::move(v));
    }
  }
  return root;
}

// ---- roots, stores and open keys ----

// Constant-initialised, so that static objects of other files may use the
// registry before this file's dynamic initialisation has run.
struct RegRootInfo {
  intptr_t key;          // the predefined handle's value
  const char* fileName;  // null: a root this machine does not have
};

constexpr intptr_t RegPredefined(uint32_t value) { return static_cast<intptr_t>(static_cast<LONG>(value)); }

constexpr RegRootInfo kRegRoots[] = {
    {RegPredefined(0x80000000u), "HKEY_CLASSES_ROOT"},  {RegPredefined(0x80000001u), "HKEY_CURRENT_USER"},
    {RegPredefined(0x80000002u), "HKEY_LOCAL_MACHINE"}, {RegPredefined(0x80000003u), "HKEY_USERS"},
    {RegPredefined(0x80000004u), nullptr},              {RegPredefined(0x80000005u), "HKEY_CURRENT_CONFIG"},
    {RegPredefined(0x80000006u), nullptr},
};

// A change of a tree; it answers ERROR_SUCCESS when it changed the tree and
// anything else, before touching it, to refuse. It holds its own copies of
// what it needs, so that a batch can apply it again later.
using RegChange = std::function<LONG(RegNode&)>;

struct RegStore {
  int root = 0;
  JxFileStamp stamp;
  long long loadedAtNs = 0;
  bool loaded = false;
  std::unique_ptr<RegNode> tree;
  // Changes of an open batch not yet in the file, in their order; applied
  // again to the tree each time it is read from the file.
  std::vector<RegChange> pending;
};

struct RegKeyRef {
  int root = 0;
  std::vector<std::string> path;
  REGSAM access = 0;
};

struct RegState {
  std::recursive_mutex lock;
  std::unordered_map<std::string, RegStore> stores;  // by file path
  std::unordered_map<uintptr_t, RegKeyRef> keys;
  uintptr_t next = 0x1000;
  int batchDepth = 0;      // open JxRegistryBatch scopes of batchProcess
  pid_t batchProcess = 0;
  size_t fileWrites = 0;   // whole-file replacements of store files
};

RegState& Reg() {
  static RegState* state = new RegState;  // outlives static destructors that close keys
  return *state;
}

// A forked child starts without its parent's batches: what they gathered is
// the parent's to write.
void RegLeaveParentBatches() {
  RegState& s = Reg();
  if (s.batchDepth == 0 || s.batchProcess == getpid()) return;
  s.batchDepth = 0;
  for (auto& [file, store] : s.stores) {
    store.pending.clear();
    store.loaded = false;
  }
}

std::string RegFolder() { return JxHomeDir() + "/registry"; }

int RegRootIndex(HKEY key) {
  for (int i = 0; i < static_cast<int>(sizeof kRegRoots / sizeof kRegRoots[0]); ++i) {
    if (kRegRoots[i].key == reinterpret_cast<intptr_t>(key)) return i;
  }
  return -1;
}

// The full rights a handle opened with `desired` holds.
REGSAM RegEffectiveAccess(REGSAM desired) {
  REGSAM access = desired & 0xFFFF;
  if (desired & (MAXIMUM_ALLOWED | 0x10000000u)) access |= KEY_ALL_ACCESS;
  if (desired & 0x80000000u) access |= KEY_READ;   // generic read
  if (desired & 0x40000000u) access |= KEY_WRITE;  // generic write
  return access;
}

// Resolves a handle into root and path. ERROR_INVALID_HANDLE for unknown keys
// and roots without a store.
LONG RegResolve(HKEY key, RegKeyRef& out) {
  int root = RegRootIndex(key);
  if (root >= 0) {
    if (!kRegRoots[root].fileName) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    out.root = root;
    out.path.clear();
    out.access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  auto it = Reg().keys.find(reinterpret_cast<uintptr_t>(key));
  if (it == Reg().keys.end()) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  out = it->second;
  return ERROR_SUCCESS;
}

// Splits a sub-key path at "\". A leading "\" is refused; a trailing one and
// doubled ones are ignored. Over-long components are refused.
LONG RegSplitPath(LPCSTR subKey, std::vector<std::string>& parts) {
  parts.clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  if (subKey[0] == '\\') return static_cast<LONG>(ERROR_BAD_PATHNAME);
  std::string path = subKey;
  size_t start = 0;
  while (start <= path.size()) {
    size_t sep = path.find('\\', start);
    if (sep == std::string::npos) sep = path.size();
    if (sep > start) {
      if (sep - start > kJxRegMaxKeyNameLength) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
      parts.push_back(path.substr(start, sep - start));
    }
    start = sep + 1;
  }
  return ERROR_SUCCESS;
}

std::string RegStoreFile(int root) { return RegFolder() + "/" + kRegRoots[root].fileName; }

// The current tree of a root, reloaded when another process replaced the file.
RegNode& RegLoad(int root) {
  RegLeaveParentBatches();
  std::string file = RegStoreFile(root);
  RegStore& store = Reg().stores[file];
  store.root = root;
  JxFileStamp stamp = JxStampOf(file);
  // File times are coarse: a file changed within a few milliseconds of our
  // last load may look unchanged, so such a recent file is read again. While
  // changes wait for the end of a batch, the tree is only read again when
  // another writer replaced the file.
  long long mtimeNs = stamp.mtimeSec * 1000000000LL + stamp.mtimeNsec;
  bool settled = mtimeNs < store.loadedAtNs - 100000000LL || !store.pending.empty();
  if (!store.loaded || !(stamp == store.stamp) || !settled) {
    store.loadedAtNs = RegNowNs();
    std::optional<std::string> text = stamp.exists ? JxReadWholeFile(file) : std::nullopt;
    store.tree = text ? RegParse(*text) : std::make_unique<RegNode>();
    store.stamp = stamp;
    store.loaded = true;
    for (const RegChange& change : store.pending) change(*store.tree);
  }
  return *store.tree;
}

RegNode* RegFind(RegNode& root, const std::vector<std::string>& path) {
  RegNode* node = &root;
  for (const std::string& part : path) {
    auto it = node->children.find(RegFoldName(part));
    if (it == node->children.end()) return nullptr;
    node = it->second.get();
  }
  return node;
}

DWORD RegErrorFromErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_CANTWRITE;
  }
}

// Runs `changes` on the freshest tree of `root` under the root's file lock and
// writes the result once. A change that refuses leaves the file as it was
// when `allOrNothing`; otherwise it is skipped. The pending changes of the
// root go into the same write.
LONG RegWriteChanges(int root, const std::vector<RegChange>& changes, bool allOrNothing) {
  std::string folder = RegFolder();
  mkdir(folder.c_str(), 0700);
  std::string file = RegStoreFile(root);
  JxFileLock fileLock(file + ".lock", 0600);
  if (!fileLock.Held()) return static_cast<LONG>(RegErrorFromErrno(errno));
  RegStore& store = Reg().stores[file];
  store.loaded = false;  // always start from what is on disk now (and the pending changes)
  RegNode& tree = RegLoad(root);
  for (const RegChange& change : changes) {
    LONG result = change(tree);
    if (result != ERROR_SUCCESS && allOrNothing) {
      store.loaded = false;  // drop whatever a failed change touched
      return result;
    }
  }
  std::string text = std::string(kRegMagic) + "\n";
  std::string path;
  RegSerializeNode(tree, path, text);
  if (!JxReplaceFile(file, text, 0600)) {
    int saved = errno;
    store.loaded = false;
    return static_cast<LONG>(RegErrorFromErrno(saved));
  }
  ++Reg().fileWrites;
  store.pending.clear();
  store.stamp = JxStampOf(file);
  return ERROR_SUCCESS;
}

// Applies `change` to `root`: at once to the file, or inside a batch to the
// tree in memory, kept for the batch's end.
LONG RegModify(int root, RegChange change) {
  RegLeaveParentBatches();
  if (Reg().batchDepth == 0) return RegWriteChanges(root, {change}, true);
  RegNode& tree = RegLoad(root);
  LONG result = change(tree);
  if (result != ERROR_SUCCESS) return result;
  Reg().stores[RegStoreFile(root)].pending.push_back(std::move(change));
  return ERROR_SUCCESS;
}

// Writes the pending changes of every store (of `root` alone when it is 0 or
// more); the first failure is answered, the others still written.
LONG RegWritePending(int root) {
  LONG first = ERROR_SUCCESS;
  std::vector<int> roots;
  for (auto& [file, store] : Reg().stores)
    if (!store.pending.empty() && (root < 0 || store.root == root)) roots.push_back(store.root);
  std::sort(roots.begin(), roots.end());
  for (int r : roots) {
    RegStore& store = Reg().stores[RegStoreFile(r)];
    std::vector<RegChange> changes = std::move(store.pending);
    store.pending.clear();
    LONG rc = RegWriteChanges(r, changes, false);
    if (rc != ERROR_SUCCESS) {
      // Kept for a later try; the tree in memory still shows them.
      RegStore& again = Reg().stores[RegStoreFile(r)];
      again.pending.insert(again.pending.begin(), changes.begin(), changes.end());
      again.loaded = false;
      if (first == ERROR_SUCCESS) first = rc;
    }
  }
  return first;
}

HKEY RegNewHandle(const RegKeyRef& open) {
  RegState& s = Reg();
  uintptr_t value;
  do {
    value = s.next;
    s.next += 4;
    if (s.next >= 0x7FFFFFF0u) s.next = 0x1000;
  } while (s.keys.count(value));
  s.keys.emplace(value, open);
  return reinterpret_cast<HKEY>(value);
}

bool RegIsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The common start of creating and opening: the parent key, the sub-key's
// parts and the reference the new handle will hold.
LONG RegPrepareSubKey(HKEY key, LPCSTR subKey, REGSAM desired, RegKeyRef& parent, std::vector<std::string>& parts,
                      RegKeyRef& opened) {
  LONG rc = RegResolve(key, parent);
  if (rc != ERROR_SUCCESS) return rc;
  if ((rc = RegSplitPath(subKey, parts)) != ERROR_SUCCESS) return rc;
  if (parent.path.size() + parts.size() > kJxRegMaxKeyDepth) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  opened = parent;
  opened.path.insert(opened.path.end(), parts.begin(), parts.end());
  opened.access = RegEffectiveAccess(desired);
  return ERROR_SUCCESS;
}

// ---- the roots the system fills itself ----
// Their keys have handles of their own, 2 above a multiple of 4, so that they
// never meet the store's (multiples of 4); the provider is asked outside the
// registry's lock, since it may read the system's statistics.

struct RegSpecialKey {
  JxRegistryRootProvider* provider = nullptr;
  uintptr_t id = 0;
};

struct RegSpecialState {
  std::mutex lock;
  JxRegistryRootProvider* standIn[2] = {nullptr, nullptr};  // performance data, dynamic data
  std::unordered_map<uintptr_t, RegSpecialKey> keys;
  uintptr_t next = 0x1002;
};

RegSpecialState& RegSpecial() {
  static RegSpecialState* state = new RegSpecialState;  // outlives static destructors that close keys
  return *state;
}

// 0 for HKEY_PERFORMANCE_DATA, 1 for HKEY_DYN_DATA, else -1.
int RegSpecialRoot(HKEY key) {
  if (key == HKEY_PERFORMANCE_DATA) return 0;
  if (key == HKEY_DYN_DATA) return 1;
  return -1;
}

JxRegistryRootProvider* RegRootProvider(int special) {
  std::lock_guard<std::mutex> hold(RegSpecial().lock);
  if (JxRegistryRootProvider* standIn = RegSpecial().standIn[special]) return standIn;
  return special == 0 ? JxSystemPerformanceData() : nullptr;
}

// The key behind a root or a handle of the system's roots; false for any other.
bool RegSpecialKeyOf(HKEY key, RegSpecialKey& out) {
  const int special = RegSpecialRoot(key);
  if (special >= 0) {
    out.provider = RegRootProvider(special);
    out.id = 0;
    return true;
  }
  std::lock_guard<std::mutex> hold(RegSpecial().lock);
  auto it = RegSpecial().keys.find(reinterpret_cast<uintptr_t>(key));
  if (it == RegSpecial().keys.end()) return false;
  out = it->second;
  return true;
}

LONG RegOpenSpecialKey(int special, HKEY root, LPCSTR subKey, PHKEY result) {
  JxRegistryRootProvider* provider = RegRootProvider(special);
  if (!provider) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  if (!subKey || !*subKey) {
    *result = root;
    return ERROR_SUCCESS;
  }
  uintptr_t id = 0;
  const LONG rc = provider->OpenKey(subKey, &id);
  if (rc != ERROR_SUCCESS) return rc;
  RegSpecialState& s = RegSpecial();
  std::lock_guard<std::mutex> hold(s.lock);
  uintptr_t value;
  do {
    value = s.next;
    s.next += 4;
    if (s.next >= 0x7FFFFFF0u) s.next = 0x1002;
  } while (s.keys.count(value));
  s.keys.emplace(value, RegSpecialKey{provider, id});
  *result = reinterpret_cast<HKEY>(value);
  return ERROR_SUCCESS;
}

}  // namespace

JxRegistryRootProvider* JxSetRegistryRootProvider(HKEY root, JxRegistryRootProvider* provider) {
  const int special = RegSpecialRoot(root);
  if (special < 0) return nullptr;
  std::lock_guard<std::mutex> hold(RegSpecial().lock);
  JxRegistryRootProvider* before = RegSpecial().standIn[special];
  RegSpecial().standIn[special] = provider;
  return before;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES,
                    PHKEY result, LPDWORD disposition) {
  if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef parent, opened;
  std::vector<std::string> parts;
  LONG rc = RegPrepareSubKey(key, subKey, desired, parent, parts, opened);
  if (rc != ERROR_SUCCESS) return rc;
  bool created = false;
  RegNode* existing = RegFind(RegLoad(parent.root), opened.path);
  if (!existing) {
    auto madeNew = std::make_shared<bool>(false);
    rc = RegModify(parent.root, [parentPath = parent.path, parts, madeNew](RegNode& tree) -> LONG {
      RegNode* node = RegFind(tree, parentPath);
      if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
      for (const std::string& part : parts) {
        auto& slot = node->children[RegFoldName(part)];
        if (!slot) {
          slot = std::make_unique<RegNode>();
          slot->name = part;
          slot->writeTimeNs = RegNowNs();
          node->writeTimeNs = slot->writeTimeNs;
          *madeNew = true;
        }
        node = slot.get();
      }
      return ERROR_SUCCESS;
    });
    created = *madeNew;
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = parts.empty() && RegRootIndex(key) >= 0 ? key : RegNewHandle(opened);
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result,
                        nullptr);
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  *result = nullptr;  // a failed open leaves no stale handle behind
  if (const int special = RegSpecialRoot(key); special >= 0) return RegOpenSpecialKey(special, key, subKey, result);
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef parent, opened;
  std::vector<std::string> parts;
  LONG rc = RegPrepareSubKey(key, subKey, desired, parent, parts, opened);
  if (rc != ERROR_SUCCESS) return rc;
  RegNode& tree = RegLoad(parent.root);
  if (!RegFind(tree, parent.path)) return static_cast<LONG>(ERROR_KEY_DELETED);
  if (!RegFind(tree, opened.path)) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  *result = parts.empty() && RegRootIndex(key) >= 0 ? key : RegNewHandle(opened);
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegOpenKeyEx(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LONG RegCloseKey(HKEY key) {
  if (const int special = RegSpecialRoot(key); special >= 0) {
    JxRegistryRootProvider* provider = RegRootProvider(special);
    return provider ? provider->CloseKey(0) : static_cast<LONG>(ERROR_SUCCESS);
  }
  {
    std::unique_lock<std::mutex> hold(RegSpecial().lock);
    auto it = RegSpecial().keys.find(reinterpret_cast<uintptr_t>(key));
    if (it != RegSpecial().keys.end()) {
      const RegSpecialKey open = it->second;
      RegSpecial().keys.erase(it);
      hold.unlock();
      return open.provider->CloseKey(open.id);
    }
  }
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  if (RegRootIndex(key) >= 0) return ERROR_SUCCESS;
  return Reg().keys.erase(reinterpret_cast<uintptr_t>(key)) ? static_cast<LONG>(ERROR_SUCCESS)
                                                             : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

size_t JxOpenRegistryKeyCount() {
  size_t special = 0;
  {
    std::lock_guard<std::mutex> hold(RegSpecial().lock);
    special = RegSpecial().keys.size();
  }
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  return Reg().keys.size() + special;
}

namespace {

// Copies a value's data out with the size rules of the query and enumeration.
LONG RegCopyData(const RegValueEntry& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data && !dataSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  if (type) *type = v.type;
  DWORD needed = static_cast<DWORD>(v.data.size());
  if (!data) {
    if (dataSize) *dataSize = needed;
    return ERROR_SUCCESS;
  }
  DWORD room = *dataSize;
  *dataSize = needed;
  if (room < needed) return static_cast<LONG>(ERROR_MORE_DATA);
  if (needed) std::memcpy(data, v.data.data(), needed);
  // A string stored without its zero is followed by one where the buffer has
  // room for it (not counted); an empty value stays empty.
  if (RegIsStringType(v.type) && room > needed && needed > 0 && v.data.back() != '\0') data[needed] = 0;
  return ERROR_SUCCESS;
}

// Resolves `key` to its node in the current tree, checking `need` rights.
LONG RegNodeOf(HKEY key, REGSAM need, RegKeyRef& open, RegNode*& node) {
  LONG rc = RegResolve(key, open);
  if (rc != ERROR_SUCCESS) return rc;
  if ((open.access & need) != need) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  node = RegFind(RegLoad(open.root), open.path);
  return node ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_KEY_DELETED);
}

}  // namespace

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (RegSpecialKey special; RegSpecialKeyOf(key, special)) {
    if (!special.provider) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    return special.provider->QueryValue(special.id, valueName ? valueName : "", type, data, dataSize);
  }
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  RegNode* node = nullptr;
  LONG rc = RegNodeOf(key, KEY_QUERY_VALUE, open, node);
  if (rc != ERROR_SUCCESS) return rc;
  RegValueEntry* v = node->FindValue(valueName ? valueName : "");
  if (!v) {
    // A size query hears 0 (callers that skip the result read a size of 0);
    // the size of a given buffer is left as it was.
    if (dataSize && !data) *dataSize = 0;
    return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  }
  return RegCopyData(*v, type, data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::string name = valueName ? valueName : "";
  if (name.size() > kJxRegMaxValueNameLength || dataSize > kJxRegMaxValueBytes)
    return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  RegNode* node = nullptr;
  LONG rc = RegNodeOf(key, KEY_SET_VALUE, open, node);
  if (rc != ERROR_SUCCESS) return rc;
  std::string bytes(reinterpret_cast<const char*>(data), dataSize);
  // A text whose given size leaves out its terminating zero, where that zero
  // follows in the caller's text, is stored with it; otherwise the bytes are
  // stored as given (an empty text stays empty).
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && dataSize > 0 && data[dataSize - 1] != 0 && data[dataSize] == 0)
    bytes.push_back('\0');
  return RegModify(open.root, [path = open.path, name, type, bytes](RegNode& tree) -> LONG {
    RegNode* target = RegFind(tree, path);
    if (!target) return static_cast<LONG>(ERROR_KEY_DELETED);
    RegValueEntry* v = target->FindValue(name);
    if (!v) {
      target->values.push_back(RegValueEntry{name, type, std::string()});
      v = &target->values.back();
    }
    v->type = type;
    v->data = bytes;
    target->writeTimeNs = RegNowNs();
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  RegNode* node = nullptr;
  LONG rc = RegNodeOf(key, KEY_SET_VALUE, open, node);
  if (rc != ERROR_SUCCESS) return rc;
  std::string folded = RegFoldName(valueName ? valueName : "");
  return RegModify(open.root, [path = open.path, folded](RegNode& tree) -> LONG {
    RegNode* target = RegFind(tree, path);
    if (!target) return static_cast<LONG>(ERROR_KEY_DELETED);
    auto it = std::find_if(target->values.begin(), target->values.end(),
                           [&](const RegValueEntry& v) { return RegFoldName(v.name) == folded; });
    if (it == target->values.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    target->values.erase(it);
    target->writeTimeNs = RegNowNs();
    return ERROR_SUCCESS;
  });
}

namespace {

// Deletes below `key`: the sub-key itself (`removeKey`), only when it has no
// sub-keys (`leafOnly`), or just its contents.
LONG RegDeleteBelow(HKEY key, LPCSTR subKey, bool removeKey, bool leafOnly) {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  LONG rc = RegResolve(key, open);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> parts;
  if ((rc = RegSplitPath(subKey, parts)) != ERROR_SUCCESS) return rc;
  std::vector<std::string> path = open.path;
  path.insert(path.end(), parts.begin(), parts.end());
  if (removeKey && path.empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);  // a root stays
  RegNode& current = RegLoad(open.root);
  if (!RegFind(current, open.path)) return static_cast<LONG>(ERROR_KEY_DELETED);
  if (!RegFind(current, path)) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  return RegModify(open.root, [path, removeKey, leafOnly](RegNode& tree) -> LONG {
    RegNode* target = RegFind(tree, path);
    if (!target) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (leafOnly && !target->children.empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    if (!removeKey) {
      target->children.clear();
      target->values.clear();
      target->writeTimeNs = RegNowNs();
      return ERROR_SUCCESS;
    }
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    RegNode* parent = RegFind(tree, parentPath);
    parent->children.erase(RegFoldName(path.back()));
    parent->writeTimeNs = RegNowNs();
    return ERROR_SUCCESS;
  });
}

}  // namespace

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  if (!subKey) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  return RegDeleteBelow(key, subKey, true, true);
}

LONG RegDeleteTree(HKEY key, LPCSTR subKey) {
  bool whole = subKey && *subKey;
  return RegDeleteBelow(key, subKey, whole, false);
}

DWORD SHDeleteKey(HKEY key, LPCSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  return static_cast<DWORD>(RegDeleteBelow(key, subKey, true, false));
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                  FILETIME* lastWriteTime) {
  if (!name || !nameSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  RegNode* node = nullptr;
  LONG rc = RegNodeOf(key, 0, open, node);
  if (rc != ERROR_SUCCESS) return rc;
  if (index >= node->children.size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
  auto it = node->children.begin();
  std::advance(it, index);
  const RegNode& child = *it->second;
  if (child.name.size() >= *nameSize) return static_cast<LONG>(ERROR_MORE_DATA);
  std::memcpy(name, child.name.c_str(), child.name.size() + 1);
  *nameSize = static_cast<DWORD>(child.name.size());
  if (keyClass && classSize && *classSize) keyClass[0] = '\0';
  if (classSize) *classSize = 0;
  if (lastWriteTime) *lastWriteTime = RegFileTimeOf(child.writeTimeNs);
  return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  DWORD size = nameSize;
  return RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize) {
  if (!valueName || !valueNameSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  RegNode* node = nullptr;
  LONG rc = RegNodeOf(key, KEY_QUERY_VALUE, open, node);
  if (rc != ERROR_SUCCESS) return rc;
  if (index >= node->values.size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
  const RegValueEntry& v = node->values[index];
  if (data && !dataSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  if (v.name.size() >= *valueNameSize) {
    // The name does not fit (its zero counted): nothing is copied, the name
    // buffer and its size stay as they were; the type and the size of the
    // data come back.
    if (type) *type = v.type;
    if (dataSize) *dataSize = static_cast<DWORD>(v.data.size());
    return static_cast<LONG>(ERROR_MORE_DATA);
  }
  if (data && *dataSize < v.data.size()) {
    // Only the data does not fit: the caller learns the type and the size it
    // needs; the name buffer and its size stay as they were.
    if (type) *type = v.type;
    *dataSize = static_cast<DWORD>(v.data.size());
    return static_cast<LONG>(ERROR_MORE_DATA);
  }
  std::memcpy(valueName, v.name.c_str(), v.name.size() + 1);
  *valueNameSize = static_cast<DWORD>(v.name.size());
  return RegCopyData(v, type, data, dataSize);
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                     LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, FILETIME* lastWriteTime) {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  RegNode* node = nullptr;
  LONG rc = RegNodeOf(key, 0, open, node);
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && classSize && *classSize) keyClass[0] = '\0';
  if (classSize) *classSize = 0;
  DWORD longestKey = 0, longestName = 0, longestData = 0;
  for (const auto& [folded, child] : node->children)
    longestKey = std::max(longestKey, static_cast<DWORD>(child->name.size()));
  for (const RegValueEntry& v : node->values) {
    longestName = std::max(longestName, static_cast<DWORD>(v.name.size()));
    longestData = std::max(longestData, static_cast<DWORD>(v.data.size()));
  }
  if (subKeys) *subKeys = static_cast<DWORD>(node->children.size());
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = static_cast<DWORD>(node->values.size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestData;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  if (lastWriteTime) *lastWriteTime = RegFileTimeOf(node->writeTimeNs);
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegKeyRef open;
  LONG rc = RegResolve(key, open);
  if (rc != ERROR_SUCCESS) return rc;
  return RegWritePending(open.root);
}

JxRegistryBatch::JxRegistryBatch() {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  RegLeaveParentBatches();
  ++Reg().batchDepth;
  Reg().batchProcess = getpid();
}

JxRegistryBatch::~JxRegistryBatch() { Commit(); }

LONG JxRegistryBatch::Commit() {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  if (!open_) return ERROR_SUCCESS;
  open_ = false;
  RegLeaveParentBatches();  // a batch opened in the parent ends here with nothing
  if (Reg().batchDepth == 0) return ERROR_SUCCESS;
  if (--Reg().batchDepth > 0) return ERROR_SUCCESS;
  return RegWritePending(-1);
}

size_t JxRegistryFileWriteCount() {
  std::lock_guard<std::recursive_mutex> guard(Reg().lock);
  return Reg().fileWrites;
}
