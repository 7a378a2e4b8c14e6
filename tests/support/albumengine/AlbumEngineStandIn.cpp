// The album engine's stand-in (see AlbumEngineStandIn.h). One engine state
// per process; every instance shares it.
#include "support/albumengine/AlbumEngineStandIn.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <system_error>
#include <vector>

#include "online/album/AlbumEngine.h"

namespace fs = std::filesystem;

namespace {

constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);

// What all services and the exported functions share. Folders, albums and files are not held here:
// they are the directory tree root/folder/album/file, listed afresh by each call that needs them,
// so a test may change them on disk between calls. The mutex is not recursive, and the helpers
// from Note to FillFile do not take it but leave that to their callers.
struct State {
  std::mutex lock;
  fs::path root;
  int32_t version[4] = {2, 1, 0, 0};
  std::vector<int32_t> accepted;
  std::string user, password, newsText, memoryText;
  std::vector<std::vector<std::string>> newsMessages;
  int32_t newsFlags = 1;
  bool failInformation = false;
  bool failNewsFeed = false;
  fs::path holdFoldersFile;
  fs::path holdThumbnailsFile;
  fs::path holdDownloadFile;
  // Held without a counted reference: the callback has to live until a logout, another login or a
  // new setup replaces it.
  IJxOFACB_SyncInfo* info = nullptr;  // the last login's callback
  bool loggedIn = false;
  std::map<std::string, int> ids;  // relative path → id
  // Separate counters keep the kinds of id apart at a glance: the first folder seen gets 1, the
  // first album 100, the first file 1000.
  int nextFolder = 1, nextAlbum = 100, nextFile = 1000;
  std::string journal;
};

// Built at the first call and then the same object for the life of the process, so a login through
// one service object holds for the others too.
State& S() {
  static State state;
  return state;
}

void Note(const std::string& line) { S().journal += line + "\n"; }


// Gives the id of a path, handing out the next one the first time the path is seen. emplace leaves
// an existing entry alone, so the counter moves on only for a new path. Entries stay until the
// next setup: a deleted file's id goes to no other path, and a file put back under the same name
// has its old id again.
int IdOf(const fs::path& relative, int& next) {
  auto [it, added] = S().ids.emplace(relative.generic_string(), next);
  if (added) ++next;
  return it->second;
}

// Lists one level of the tree, either its directories or everything else, in path order so that
// indexes are repeatable. Hidden names (such as an album's .kinds), orders.txt and cache are left
// out, as they are not album content. A folder that cannot be read gives an empty list, because
// the error code keeps the iterator's constructor from throwing.
std::vector<fs::path> Sorted(const fs::path& folder, bool folders) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(folder, error)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || name == "orders.txt" || name == "cache") continue;
    if (e.is_directory() == folders) entries.push_back(e.path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<fs::path> Folders() { return Sorted(S().root, true); }

// Looks an id up by walking the listing and asking IdOf for each entry, which also gives ids to
// entries not seen before. With folders A and B just after a setup, looking for 2 numbers A as 1
// and B as 2 and finds B. `out` is written only when the id is found.
bool FindFolder(int id, fs::path* out) {
  for (const fs::path& f : Folders()) {
    if (IdOf(fs::relative(f, S().root), S().nextFolder) == id) {
      *out = f;
      return true;
    }
  }
  return false;
}

// Same walk one level deeper. Album ids are unique over all folders, so no folder is needed to
// find one.
bool FindAlbum(int id, fs::path* out) {
  for (const fs::path& f : Folders())
    for (const fs::path& a : Sorted(f, true))
      if (IdOf(fs::relative(a, S().root), S().nextAlbum) == id) {
        *out = a;
        return true;
      }
  return false;
}

// Same walk over the files of every album. The result can lie in any album, so a caller that was
// also given an album has to compare the parent itself.
bool FindFile(int id, fs::path* out) {
  for (const fs::path& f : Folders())
    for (const fs::path& a : Sorted(f, true))
      for (const fs::path& file : Sorted(a, false))
        if (IdOf(fs::relative(file, S().root), S().nextFile) == id) {
          *out = file;
          return true;
        }
  return false;
}

// Goes by the extension alone, in any letter case: "A.JPG" gives 1, and an extension not listed
// gives 0. The cast to unsigned char is needed because tolower is undefined for negative values.
int KindOfName(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".jpg" || ext == ".jpeg" ? 1 : ext == ".mp3" ? 2 : ext == ".wmv" ? 4 : ext == ".flv" ? 6 : 0;
}

// Reads the numbers CreateAlbum wrote to .kinds, up to the first thing that is not a number.
std::vector<int32_t> AlbumKinds(const fs::path& album) {
  std::vector<int32_t> kinds;
  std::ifstream in(album / ".kinds");
  int32_t k;
  while (in >> k) kinds.push_back(k);
  // An album made by hand on disk has no .kinds file, and one created with all kinds zero has an
  // empty one; both get this default set.
  if (kinds.empty()) kinds = {1, 2, 3, 5};
  return kinds;
}

// Writes a whole file record from what is on disk. The record is cleared first, so anything the
// caller passed in it is lost and must be read before this call.
void FillFile(const fs::path& file, BYTE* record) {
  std::memset(record, 0, kAlbumFileRecordSize);
  AlbumPut32(record, 0, kAlbumFileRecordSize);
  // The title is the name without its extension: "beach.jpg" is shown as "beach".
  AlbumPutText(record, kAlbumNameOffset, file.stem().string(), kAlbumTitleLimit);
  AlbumPutText(record, kFileInfoOffset, "stand-in file", 200);
  AlbumPut32(record, kFileIdOffset, IdOf(fs::relative(file, S().root), S().nextFile));
  AlbumPut32(record, kFileKindOffset, KindOfName(file));
  std::error_code error;
  struct stat st {};
  // If the file cannot be read, time and size keep the zeros from the clearing above. A
  // modification time of 0 (the start of 1970) becomes 116444736000000000.
  if (stat(file.c_str(), &st) == 0) {
    // FILETIME: 100 ns steps since 1601.
    int64_t filetime = (static_cast<int64_t>(st.st_mtime) + 11644473600LL) * 10000000LL;
    AlbumPut64(record, kFileTimeOffset, filetime);
    AlbumPut64(record, kFileSizeOffset, static_cast<int64_t>(st.st_size));
  }
}

// Copies over an existing target. An error while making the folders is not looked at here, because
// the copy then fails and gives false.
bool CopyInto(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

// Asks a callback object for one of its interfaces. Null stands for no callback, a refusal, or a
// success that delivered no object, so callers need just one check. Interface has to be the type
// that belongs to `iid`, since the cast from void* checks nothing.
template <typename Interface>
Interface* Query(IUnknown* callback, REFIID iid) {
  void* object = nullptr;
  if (!callback || callback->QueryInterface(iid, &object) < 0) return nullptr;
  return static_cast<Interface*>(object);
}

// The album service over the directory tree. Calls on folders, albums and files fail until Login
// has matched. Record calls take an index from 1 into the sorted listing, while the other calls
// take ids; a folder added later can sort first and still have the highest id. The count starts at
// 1 for whoever receives the new object, so their Release deletes it.
class AlbumService : public IZirAlbumService {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Login(IJxOFACB_SyncInfo* info, const char* address, const char* user, const char* password) override {
    std::lock_guard<std::mutex> guard(S().lock);
    char mandant[64] = {};
    // A missing callback, or one that does not answer S_OK, is journalled as "-".
    std::string mandantText = info && info->GetMandant(mandant, sizeof mandant) == S_OK ? mandant : "-";
    // An empty configured user refuses every login, even one with an empty name and password.
    const bool ok = user && password && S().user == user && S().password == password && !S().user.empty();
    // The journal never holds the password.
    Note(std::string("login ") + (address ? address : "") + " " + (user ? user : "") + " " + mandantText + " " +
         (ok ? "ok" : "refused"));
    S().loggedIn = ok;
    // A refused login also drops the callback and the login that were there before.
    S().info = ok ? info : nullptr;
    return ok ? S_OK : kFail;
  }
  HRESULT Logout() override {
    std::lock_guard<std::mutex> guard(S().lock);
    Note("logout");
    S().loggedIn = false;
    S().info = nullptr;
    return S_OK;
  }
  // A slow server: no answer while the hold file exists, at most a minute.
  static void WaitWhileHeld(fs::path State::*hold) {
    // The path is copied under the lock and the wait runs without it, so other calls go on while
    // this one hangs. Callers must not hold the lock when they come here.
    fs::path file;
    {
      std::lock_guard<std::mutex> guard(S().lock);
      file = S().*hold;
    }
    std::error_code error;
    // 6000 rounds of 10 ms make up the minute. An empty path means nothing is held and ends the
    // loop at once.
    for (int i = 0; !file.empty() && fs::exists(file, error) && i < 6000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  HRESULT GetFolderCount(int* count) override {
    // Has to come before the guard, since WaitWhileHeld takes the same lock.
    WaitWhileHeld(&State::holdFoldersFile);
    std::lock_guard<std::mutex> guard(S().lock);
    if (!count || !S().loggedIn) return kFail;
    *count = static_cast<int>(Folders().size());
    return S_OK;
  }
  HRESULT GetFolderRecord(int index, BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    auto folders = Folders();
    // With 3 folders, indexes 1 to 3 are valid; 0 and 4 are refused.
    if (!record || !S().loggedIn || index < 1 || index > static_cast<int>(folders.size())) return E_INVALIDARG;
    const fs::path& f = folders[index - 1];
    std::memset(record, 0, kAlbumFolderRecordSize);
    AlbumPutText(record, kAlbumNameOffset, f.filename().string(), kAlbumNameLimit);
    AlbumPut32(record, kAlbumIdOffset, IdOf(fs::relative(f, S().root), S().nextFolder));
    AlbumPutText(record, kFolderInfoOffset, "stand-in folder", 200);
    AlbumPut32(record, kFolderAlbumCountOffset, static_cast<int32_t>(Sorted(f, true).size()));
    return S_OK;
  }
  HRESULT GetFolderAlbumCount(int folder, int* count) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path f;
    if (!count || !S().loggedIn || !FindFolder(folder, &f)) return kFail;
    *count = static_cast<int>(Sorted(f, true).size());
    return S_OK;
  }
  HRESULT GetAlbumRecord(int folder, int index, BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path f;
    if (!record || !S().loggedIn || !FindFolder(folder, &f)) return kFail;
    auto albums = Sorted(f, true);
    if (index < 1 || index > static_cast<int>(albums.size())) return E_INVALIDARG;
    const fs::path& a = albums[index - 1];
    std::memset(record, 0, kAlbumAlbumRecordSize);
    AlbumPutText(record, kAlbumNameOffset, a.filename().string(), kAlbumNameLimit);
    AlbumPut32(record, kAlbumIdOffset, IdOf(fs::relative(a, S().root), S().nextAlbum));
    AlbumPut32(record, kAlbumParentOffset, folder);
    AlbumPutText(record, kAlbumInfoOffset, "stand-in album", 200);
    auto kinds = AlbumKinds(a);
    // Kinds beyond kAlbumKindCount are dropped, and unused places stay zero from the clearing
    // above.
    for (size_t i = 0; i < kinds.size() && i < static_cast<size_t>(kAlbumKindCount); ++i)
      AlbumPut32(record, kAlbumKindsOffset + 4 * static_cast<int>(i), kinds[i]);
    return S_OK;
  }
  HRESULT GetAlbumFileCount(int album, int* count) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path a;
    if (!count || !S().loggedIn || !FindAlbum(album, &a)) return kFail;
    *count = static_cast<int>(Sorted(a, false).size());
    return S_OK;
  }
  HRESULT GetFileRecord(int album, int index, BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path a;
    if (!record || !S().loggedIn || !FindAlbum(album, &a)) return kFail;
    auto files = Sorted(a, false);
    if (index < 1 || index > static_cast<int>(files.size())) return E_INVALIDARG;
    FillFile(files[index - 1], record);
    return S_OK;
  }
  HRESULT Reserved10() override { return E_NOTIMPL; }
  HRESULT DownloadAlbumFile(int album, int file, const char* nameOrFolder, int mode, char* path, int size) override {
    // Waits before the lock is taken, as WaitWhileHeld locks for itself.
    if (mode == 1) WaitWhileHeld(&State::holdThumbnailsFile);
    // A unique_lock, not a lock_guard, because the whole-file branch gives the lock up for the
    // time of the copy.
    std::unique_lock<std::mutex> guard(S().lock);
    fs::path a, f;
    // The file id alone would find the file in any album, so its parent is compared with the album
    // asked for.
    if (!S().loggedIn || !nameOrFolder || !path || size < 1 || !FindAlbum(album, &a) || !FindFile(file, &f) ||
        f.parent_path() != a)
      return kFail;
    fs::path target;
    if (mode == kAlbumDownloadThumbnail) {
      // Only names that count as JPEG have a thumbnail, because the "thumbnail" is a plain copy of
      // the file under a .jpg name, such as thumb1000.jpg for file 1000.
      if (KindOfName(f) != 1) return kFail;
      target = fs::path(nameOrFolder) / ("thumb" + std::to_string(file) + ".jpg");
    } else if (mode == kAlbumDownloadWhole) {
      // The whole file goes to the path given in the buffer.
      target = path[0] ? fs::path(path) : fs::path(nameOrFolder) / f.filename();
    } else {
      return E_INVALIDARG;
    }
    // Leaves room for the closing null that strcpy writes below: a path of 20 characters needs a
    // size of at least 21. Checked before copying, so a refusal leaves no file behind.
    if (static_cast<int>(target.string().size()) >= size) return kFail;
    if (mode == kAlbumDownloadWhole) {
      // CopyTelling takes the lock itself and calls the callback, which may call the service
      // again; keeping the lock here would block both.
      guard.unlock();
      if (!CopyTelling(f, target)) {
        std::lock_guard<std::mutex> again(S().lock);
        Note("download " + std::to_string(file) + " stopped");
        return kFail;
      }
      // Taken again for the journal line below.
      guard.lock();
    } else if (!CopyInto(f, target)) {
      return kFail;
    }
    std::strcpy(path, target.c_str());
    Note("download " + std::to_string(file) + " mode " + std::to_string(mode));
    return S_OK;
  }
  // The whole file in four parts, the progress told after each as 0..255;
  // the callback is called without the lock, as the engine calls out.
  static bool CopyTelling(const fs::path& from, const fs::path& to) {
    IJxOFACB_SyncInfo* info = nullptr;
    fs::path hold;
    {
      // The callback and the hold path are taken together here and used without the lock from then
      // on. The callback has to stay alive until the copy ends, even if a logout comes in between.
      std::lock_guard<std::mutex> guard(S().lock);
      info = S().info;
      hold = S().holdDownloadFile;
    }
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // A file that could not be opened makes this false; the loop is then skipped and the empty
    // target removed.
    bool ok = static_cast<bool>(in) || in.eof();
    {
      // The inner block closes the stream before the target may be removed below.
      std::ofstream out(to, std::ios::binary | std::ios::trunc);
      // Rounded up so that four parts cover everything. 10 bytes make parts of 3, 3, 3 and 1; 5
      // bytes make 2, 2, 1 and 0. An empty file still reports its progress four times.
      const size_t part = (bytes.size() + 3) / 4;
      for (int quarter = 1; ok && quarter <= 4; ++quarter) {
        const size_t begin = std::min(bytes.size(), part * (quarter - 1)), end = std::min(bytes.size(), part * quarter);
        out.write(bytes.data() + begin, static_cast<std::streamsize>(end - begin));
        // Without the flush a test that looks at the target during the hold could still find it
        // empty.
        out.flush();
        // Tells 63, 127, 191 and 255. Any answer but S_OK stops the copy.
        if (info && info->OnProgress(quarter * 255 / 4, 255) != S_OK) ok = false;
        // The hold comes after the first quarter, so a test can stop a download that is partly
        // written. The callback is asked every 10 ms, for at most about a minute, and the copy
        // goes on once the hold file is gone.
        for (int i = 0; ok && quarter == 1 && !hold.empty() && fs::exists(hold, error) && i < 6000; ++i) {
          if (info && info->ContinueCheck(0, 0) != S_OK) ok = false;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      ok = ok && static_cast<bool>(out);
    }
    // A stopped or failed download leaves no partial file.
    if (!ok) fs::remove(to, error);
    return ok;
  }
  HRESULT UploadAlbumFile(int album, const char* path, BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path a;
    if (!S().loggedIn || !path || !record || !FindAlbum(album, &a)) return kFail;
    // The title in the record names the new file; an empty one falls back to the name of the
    // source file.
    std::string title(reinterpret_cast<const char*>(record + kAlbumNameOffset));
    fs::path target = a / (title.empty() ? fs::path(path).filename().string() : title);
    // A title without an extension takes the source's: "beach" from pic.jpg is stored as
    // beach.jpg. A title that has one keeps it, so the kind reported later follows the title.
    if (target.extension().empty()) target += fs::path(path).extension();
    if (!CopyInto(path, target)) return kFail;
    // The kind is journalled as the caller sent it. FillFile below clears the record and puts in
    // the kind that follows from the extension, so this line has to come first.
    Note("upload " + a.filename().string() + "/" + target.filename().string() + " kind " +
         std::to_string(AlbumGet32(record, kFileKindOffset)));
    FillFile(target, record);
    return S_OK;
  }
  HRESULT DeleteAlbumFile(int file) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path f;
    if (!S().loggedIn || !FindFile(file, &f)) return kFail;
    std::error_code error;
    fs::remove(f, error);
    Note("delete " + std::to_string(file));
    return S_OK;
  }
  HRESULT Reserved14() override { return E_NOTIMPL; }
  HRESULT CreateAlbum(BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path f;
    if (!S().loggedIn || !record || !FindFolder(AlbumGet32(record, kAlbumParentOffset), &f)) return kFail;
    // strnlen bounds the read, as a name that fills its field need not end in a null.
    std::string name(reinterpret_cast<const char*>(record + kAlbumNameOffset),
                     strnlen(reinterpret_cast<const char*>(record + kAlbumNameOffset), kAlbumNameLimit));
    // The name becomes one level of the tree: a slash would make it several, and ".." would step
    // out of the folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return E_INVALIDARG;
    std::error_code error;
    fs::create_directories(f / name, error);
    // Written anew even for an album that already exists, which therefore takes over the kinds of
    // the latest request. Zero entries are left out.
    std::ofstream kinds(f / name / ".kinds");
    for (int i = 0; i < kAlbumKindCount; ++i)
      if (int32_t k = AlbumGet32(record, kAlbumKindsOffset + 4 * i)) kinds << k << "\n";
    Note("create album " + f.filename().string() + "/" + name);
    // Only the id is written back; the rest of the caller's record stays as it was.
    AlbumPut32(record, kAlbumIdOffset, IdOf(fs::relative(f / name, S().root), S().nextAlbum));
    return S_OK;
  }
  HRESULT CreateFolder(BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    if (!S().loggedIn || !record) return kFail;
    std::string name(reinterpret_cast<const char*>(record + kAlbumNameOffset),
                     strnlen(reinterpret_cast<const char*>(record + kAlbumNameOffset), kAlbumNameLimit));
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return E_INVALIDARG;
    std::error_code error;
    fs::create_directories(S().root / name, error);
    Note("create folder " + name);
    // The name is already relative to root, so it is the same key that the listing calls later
    // look up.
    AlbumPut32(record, kAlbumIdOffset, IdOf(fs::path(name), S().nextFolder));
    return S_OK;
  }
  HRESULT RefreshFileRecord(int file, BYTE* record) override {
    std::lock_guard<std::mutex> guard(S().lock);
    fs::path f;
    if (!S().loggedIn || !record || !FindFile(file, &f)) return kFail;
    FillFile(f, record);
    return S_OK;
  }
  HRESULT GetWebsiteAddress(char* buffer, int size) override {
    const char* address = "https://album.korva.invalid/my";
    if (!buffer || size <= static_cast<int>(std::strlen(address))) return kFail;
    std::strcpy(buffer, address);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// Keeps empty parts: "a\t\tb" gives "a", "" and "b", so later fields keep their places. Empty text
// gives one empty part, not none.
std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The news feed service: a start hands the configured messages to the
// connected listener at once, which then reads them record by record.
class NewsService : public IZirNewsFeed {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IZirNewsFeed) && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IZirNewsFeed*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT ConnectNewsFeed(IUnknown* listener, const char* address, int) override {
    if (!listener) return kFail;
    IJxOFACB_NewsFeedListener* news = nullptr;
    if (listener->QueryInterface(IID_IJxOFACB_NewsFeedListener, reinterpret_cast<void**>(&news)) < 0 || !news)
      return kFail;
    // The listener owns this service and outlives it: no counted reference,
    // which would keep both alive.
    news->Release();
    listener_ = news;
    {
      std::lock_guard<std::mutex> guard(S().lock);
      Note(std::string("newsfeed connect ") + (address ? address : ""));
    }
    return S_OK;
  }
  HRESULT StartNewsFeed(int mode) override {
    int count = 0, flags = 0;
    {
      std::lock_guard<std::mutex> guard(S().lock);
      Note("newsfeed start " + std::to_string(mode));
      // A copy of the messages, so reading goes on over the same list even if a new setup changes
      // the state.
      messages_ = S().newsMessages;
      count = static_cast<int>(messages_.size());
      flags = S().newsFlags;
    }
    if (!listener_) return kFail;
    // Reset before the call out, because the listener may read its messages from inside
    // OnNewsFeed. The lock is already released there, so the listener can also call ReadNewsText,
    // which takes it.
    next_ = 0;
    listener_->OnNewsFeed(count, flags);
    return S_OK;
  }
  HRESULT GetServiceText(char* buffer, int size) override { return CopyShort("zir-news", buffer, size); }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT GetFirstMessage(BYTE* record) override {
    next_ = 0;
    return GetNextMessage(record);
  }
  HRESULT GetNextMessage(BYTE* record) override {
    // The caller has to put the record size in the first four bytes before each call.
    if (!record || AlbumGet32(record, 0) != kNewsRecordSize) return E_INVALIDARG;
    // The failure is how a reader learns that there are no more messages.
    if (next_ >= messages_.size()) return kFail;
    std::vector<std::string> f = messages_[next_++];
    // Missing fields at the end become empty texts, which the number reading below turns into 0,
    // so a short line in the configuration still gives a full record.
    f.resize(12);
    auto number = [](const std::string& text) { return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)); };
    AlbumPut32(record, kNewsKindOffset, static_cast<int32_t>(number(f[0])));
    AlbumPut32(record, kNewsActionOffset, static_cast<int32_t>(number(f[1])));
    AlbumPut32(record, kNewsStartRuleOffset, static_cast<int32_t>(number(f[2])));
    // The rule in field 2 decides how the start is stored: with rule 2, field 3 is one 64-bit
    // number and field 4 is ignored; otherwise fields 3 and 4 are two 32-bit numbers in the same
    // eight bytes. The end does the same with fields 5 to 7.
    if (number(f[2]) == 2) {
      AlbumPut64(record, kNewsStartOffset, number(f[3]));
    } else {
      AlbumPut32(record, kNewsStartOffset, static_cast<int32_t>(number(f[3])));
      AlbumPut32(record, kNewsStartOffset + 4, static_cast<int32_t>(number(f[4])));
    }
    AlbumPut32(record, kNewsEndRuleOffset, static_cast<int32_t>(number(f[5])));
    if (number(f[5]) == 2) {
      AlbumPut64(record, kNewsEndOffset, number(f[6]));
    } else {
      AlbumPut32(record, kNewsEndOffset, static_cast<int32_t>(number(f[6])));
      AlbumPut32(record, kNewsEndOffset + 4, static_cast<int32_t>(number(f[7])));
    }
    AlbumPut32(record, kNewsIdOffset, static_cast<int32_t>(number(f[8])));
    AlbumPut32(record, kNewsUnreadOffset, 1);
    // The limits are one less than the field sizes, which leaves a byte for the closing null.
    AlbumPutText(record, kNewsTitleOffset, f[9], kNewsTitleSize - 1);
    AlbumPutText(record, kNewsTextOffset, f[10], kNewsTextSize - 1);
    AlbumPutText(record, kNewsAddressOffset, f[11], kNewsAddressSize - 1);
    return S_OK;
  }
  HRESULT GetServiceText2(char* buffer, int size) override { return CopyShort("2.1", buffer, size); }
  HRESULT ReadNewsText(const char* address, char* buffer, int* size) override {
    if (!size) return E_POINTER;
    std::lock_guard<std::mutex> guard(S().lock);
    // Asking for the size alone is not journalled, so the usual pair of calls leaves one line.
    if (buffer) Note(std::string("news ") + (address ? address : ""));
    const std::string& text = S().newsText;
    if (text.empty()) return kFail;
    // Counts the closing null: "hello" needs 6. The caller gets this number in *size, both when it
    // passes no buffer and when its buffer is too small, and can call again with enough room.
    const int needed = static_cast<int>(text.size()) + 1;
    if (!buffer) {
      *size = needed;
      return S_OK;
    }
    if (*size < needed) {
      *size = needed;
      return kZirBufferTooSmall;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return S_OK;
  }

 private:
  // Fails when the text and its null do not fit: "2.1" needs a size of at least 4.
  static HRESULT CopyShort(const char* text, char* buffer, int size) {
    if (!buffer || size <= static_cast<int>(std::strlen(text))) return kFail;
    std::strcpy(buffer, text);
    return S_OK;
  }
  std::atomic<ULONG> refs_{1};
  IJxOFACB_NewsFeedListener* listener_ = nullptr;
  std::vector<std::vector<std::string>> messages_;
  size_t next_ = 0;
};

// The entry object, from which the other services are reached. Its two bases share one reference
// count, since AddRef and Release override both. It holds no settings of its own: they are in
// State, and a second Engine behaves the same.
class Engine : public IZirInstance, public IZirInformation {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The casts matter: each base has its own address inside the object, and a void pointer to the
    // wrong one would call the wrong methods. An interface switched off in the setup falls through
    // to E_NOINTERFACE.
    if (IsEqualIID(iid, IID_IZirInformation) && !S().failInformation) {
      *object = static_cast<IZirInformation*>(this);
    } else if (IsEqualIID(iid, IID_IZirAlbumService)) {
      *object = static_cast<IZirAlbumService*>(new AlbumService);
      // Returns before the AddRef below, which would count a reference on the Engine; the new
      // service already starts with a count of 1.
      return S_OK;
    } else if (IsEqualIID(iid, IID_IZirNewsFeed) && !S().failNewsFeed) {
      *object = static_cast<IZirNewsFeed*>(new NewsService);
      return S_OK;
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetVersion(BYTE* record) override {
    if (!record) return E_POINTER;
    for (int i = 0; i < 4; ++i) AlbumPut32(record, kZirVersionMajorOffset + 4 * i, S().version[i]);
    return S_OK;
  }
  HRESULT Run(IUnknown* callback, int operation, int parameter) override;
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT GetLanguages(IUnknown*, BYTE* list) override {
    if (!list) return E_POINTER;
    AlbumPut32(list, 0, 0x0409);
    AlbumPut32(list, 64, 1);
    return S_OK;
  }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  // Hands out a pointer to the Engine's own buffer, not a copy. It is good until the next call
  // here rewrites it or the Engine is released, and the caller must not free it.
  HRESULT GetServiceInfo(int mode, const BYTE** block) override {
    if (!block) return E_POINTER;
    std::memset(info_, 0, sizeof info_);
    AlbumPut32(info_, 0, kZirServiceInfoSize);
    AlbumPut32(info_, 4, mode);
    AlbumPut32(info_, kZirServiceTypeCountOffset, static_cast<int32_t>(S().accepted.size()));
    for (size_t i = 0; i < S().accepted.size() && i < 64; ++i)
      AlbumPut32(info_, kZirServiceTypesOffset + 4 * static_cast<int>(i), S().accepted[i]);
    *block = info_;
    return S_OK;
  }
  HRESULT GetMenuBlock(BYTE* block) override {
    if (!block) return E_POINTER;
    AlbumPut32(block, 0, kZirMenuBlockSize);
    AlbumPutText(block, 4, "Online album services", 255);
    AlbumPutText(block, 260, "Print service", 255);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  BYTE info_[kZirServiceInfoSize] = {};
};

// Asks twice: first without a buffer for the size, then for the text. The final resize cuts the
// null and anything after it, so a size of 5 for "Trip" gives a name of 4 characters. Any failure
// gives an empty name, which makes Deliver give up.
std::string AlbumName(IJxOFACB_Album* album, int index) {
  int size = 0;
  if (album->GetAlbumName(index, nullptr, &size) < 0 || size < 1) return {};
  std::string name(static_cast<size_t>(size), '\0');
  if (album->GetAlbumName(index, name.data(), &size) < 0) return {};
  name.resize(std::strlen(name.c_str()));
  return name;
}

std::string FileName(IJxOFACB_Album* album, int a, int f) {
  char name[512] = {};
  int size = sizeof name;
  return album->GetFileProperty(a, f, kZirPropertyName, name, &size) < 0 ? std::string() : std::string(name);
}

// Goes through each file of each album, has the callback prepare it, and stores the result as a
// print order or as a file below `target`. Failing to read the structure (counts, names, types)
// ends the run at once. A file that fails to prepare is skipped, and the last such error is
// returned after the others are delivered. The caller holds the lock, as Note needs.
HRESULT Deliver(IJxOFACB_Album* album, int operation, const fs::path& target) {
  int albums = 0;
  if (album->GetAlbumCount(&albums) < 0) return kFail;
  HRESULT result = S_OK;
  for (int a = 0; a < albums; ++a) {
    const std::string name = AlbumName(album, a);
    int files = 0;
    if (name.empty() || album->GetFileCount(a, &files) < 0) return kFail;
    for (int f = 0; f < files; ++f) {
      int32_t type = 0;
      int size = 4;
      if (album->GetFileProperty(a, f, kZirPropertyType, &type, &size) < 0) return kFail;
      std::string fileName = FileName(album, a, f);
      ZirConversionSettings settings;
      ZirFileDataResult data;
      HRESULT r;
      // When printing, the type is ignored and everything is asked for as a picture.
      if (operation == kZirRunPrint || type == 1) {
        // Prints and album pictures: large JPEG pictures, unchanged when they fit.
        settings.kind = 1;
        settings.sizeClass = 3;
        settings.maxWidth = 4000;
        settings.maxHeight = 4000;
        r = album->PreparePicture(a, f, &settings, &data);
      } else if (type == 5 || type == 6) {
        // Movies arrive exported: video as WMV, sound as MP3.
        settings.kind = type == 5 ? 4 : 2;
        settings.maxWidth = 320;
        settings.maxHeight = 240;
        settings.videoFrameRate = 25;
        settings.videoBitRate = 450000;
        settings.audioBitRate = 128000;
        settings.audioChannels = 2;
        settings.audioSampleRate = 44100;
        // The extension follows the exported format: "clip.avi" becomes "clip.wmv" for type 5 and
        // "clip.mp3" for type 6. The new name is the one passed on, journalled and stored.
        fileName = fs::path(fileName).stem().string() + (type == 5 ? ".wmv" : ".mp3");
        r = album->PrepareFile(a, f, &settings, &data, fileName.c_str(), "");
      } else {
        r = album->PrepareFile(a, f, &settings, &data, "", "");
      }
      // Journalled before the result is looked at, so failed files show up too.
      Note("prepare " + name + "/" + fileName + " type " + std::to_string(type) + " result " +
           std::to_string(r) + " bytes " + std::to_string(data.dataSize) + " " + std::to_string(data.width) + "x" +
           std::to_string(data.height));
      if (r < 0) {
        result = r;
        continue;
      }
      std::error_code error;
      if (operation == kZirRunPrint) {
        // Appended, so orders of several runs add up: one line per file with album, name and byte
        // count. Sorted leaves orders.txt out of the listings.
        std::ofstream orders(S().root / "orders.txt", std::ios::app);
        orders << name << "\t" << fileName << "\t" << data.dataSize << "\n";
      } else {
        fs::create_directories(target / name, error);
        std::ofstream out(target / name / fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data), static_cast<std::streamsize>(data.dataSize));
      }
      // The bytes were used in place, so they are given back only after they have been written or
      // counted.
      album->FreeFileData(data.data, 0);
    }
  }
  return result;
}

// The lock is held for the whole run, callbacks included. A callback must not call a method that
// takes it, such as Logout, on the same thread: that would wait for itself.
HRESULT Engine::Run(IUnknown* callback, int operation, int parameter) {
  std::lock_guard<std::mutex> guard(S().lock);
  Note("run " + std::to_string(operation) + " " + std::to_string(parameter));
  if (IJxOFACB_Log* log = Query<IJxOFACB_Log>(callback, IID_IJxOFACB_Log)) {
    int level = 0;
    if (log->GetLogLevel(&level) >= 0 && level > 0) log->LogMessage("stand-in engine run");
  }
  switch (operation) {
    case kZirRunAlbum:
      if (parameter == kZirMandatorParameter) {
        auto* impersonation = Query<IJxOFACB_Impersonation>(callback, IID_IJxOFACB_Impersonation);
        if (!impersonation) return kFail;
        // Two records of different length back to back, each starting with its own size. The
        // second begins at byte 600, so a reader has to step by the stored size and not by a fixed
        // one. The vector lives only until this call returns.
        std::vector<BYTE> records(600 + 516, 0);
        AlbumPut32(records.data(), 0, 600);
        AlbumPutText(records.data(), 4, "first mandator", 100);
        AlbumPut32(records.data() + 600, 0, 516);
        AlbumPutText(records.data() + 600, 4, "second mandator", 100);
        return impersonation->SetMandators(records.data(), 2);
      }
      // With any other parameter the album run delivers files just as the print run does; Deliver
      // tells the two apart by `operation`.
      [[fallthrough]];
    case kZirRunPrint: {
      auto* album = Query<IJxOFACB_Album>(callback, IID_IJxOFACB_Album);
      if (!album) return kFail;
      return Deliver(album, operation, S().root / "Uploads");
    }
    case kZirRunConfiguration: {
      // The configuration's browser window: its size and its parent.
      int width = 0, height = 0;
      // Both interfaces are optional here: without them the journal shows 0x0 and parent 0, and
      // the run still succeeds.
      if (auto* size = Query<IJxOFACB_GetIESize>(callback, IID_IJxOFACB_GetIESize)) size->GetBrowserSize(&width, &height);
      HWND parent = nullptr;
      if (auto* owner = Query<IJxOFACB_GetParentWindow>(callback, IID_IJxOFACB_GetParentWindow))
        owner->GetParentWindow(&parent);
      Note("configuration " + std::to_string(width) + "x" + std::to_string(height) + " parent " +
           std::to_string(reinterpret_cast<uintptr_t>(parent)));
      return S_OK;
    }
    case kZirRunServices:
    case kZirRunServicesUpdate:
      return S_OK;
    case kZirRunDownloadToMemory: {
      auto* sink = Query<IJxOFACB_DataSink>(callback, IID_IJxOFACB_DataSink);
      // Both a missing sink and one that reports no target end the run before anything is written.
      if (!sink || sink->HasDataTarget() < 0) return kFail;
      sink->ResetData();
      const std::string& text = S().memoryText;
      return sink->WriteData(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
    }
    default:
      return E_INVALIDARG;
  }
}

}  // namespace

// C linkage keeps the plain name, so a program that loads the library can look it up. Each call
// makes a new object with a count of 1, which the caller ends with Release; the state behind it is
// shared.
extern "C" __attribute__((visibility("default"))) IZirInstance* CreateZIRInstance() { return new Engine; }

// Replaces the whole configuration and starts over: no login, no ids, an empty journal. Texts are
// copied, so `config` may go away afterwards. A null config or null text counts as empty, and a
// null config sets the version to zeros, not to the defaults in State. Files already on disk are
// left alone.
extern "C" __attribute__((visibility("default"))) void ZirStandInSetup(const ZirStandInConfig* config) {
  std::lock_guard<std::mutex> guard(S().lock);
  State& s = S();
  s.root = config && config->root ? config->root : "";
  for (int i = 0; i < 4; ++i) s.version[i] = config ? config->version[i] : 0;
  // The count is held between 0 and 8, so a negative one gives an empty list and at most 8 entries
  // are read.
  s.accepted.assign(config ? config->acceptedTypes : nullptr,
                    config ? config->acceptedTypes + std::clamp(config->acceptedCount, 0, 8) : nullptr);
  s.user = config && config->user ? config->user : "";
  s.password = config && config->password ? config->password : "";
  s.newsText = config && config->newsText ? config->newsText : "";
  s.newsMessages.clear();
  // One message per line, its fields split at tabs. Empty lines are skipped, so a newline at the
  // end adds no message.
  for (const std::string& line : SplitText(config && config->newsMessages ? config->newsMessages : "", '\n'))
    if (!line.empty()) s.newsMessages.push_back(SplitText(line, '\t'));
  s.newsFlags = config ? config->newsFlags : 1;
  s.memoryText = config && config->memoryText ? config->memoryText : "";
  s.failInformation = config && config->failInformation;
  s.failNewsFeed = config && config->failNewsFeed;
  s.holdFoldersFile = config && config->holdFoldersFile ? config->holdFoldersFile : "";
  s.holdThumbnailsFile = config && config->holdThumbnailsFile ? config->holdThumbnailsFile : "";
  s.holdDownloadFile = config && config->holdDownloadFile ? config->holdDownloadFile : "";
  s.info = nullptr;
  s.loggedIn = false;
  // Must go together with the counters below, or old paths would keep ids that are handed out
  // again.
  s.ids.clear();
  s.nextFolder = 1;
  s.nextAlbum = 100;
  s.nextFile = 1000;
  s.journal.clear();
}

// Copies as much of the journal as fits and returns the size needed for all of it, closing null
// included. A null buffer just asks for that size. With 10 characters and a size of 5, the caller
// gets 4 characters and a null, and 11 as the answer, which shows that text was cut off.
extern "C" __attribute__((visibility("default"))) int ZirStandInJournal(char* buffer, int size) {
  std::lock_guard<std::mutex> guard(S().lock);
  const std::string& text = S().journal;
  if (buffer && size > 0) {
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size()) + 1;
}
