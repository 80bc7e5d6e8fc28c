// A platform over another that lets every query through and stops every
// change: a call that would change the registry, the files, the Internet
// cache or the URL history, or act through the shell, user32 or the running
// program, is not passed on; it is noted in changes(), and fails as a
// refused call fails (the shell's folder lookup, which writes to the registry
// as it answers, is noted and answered by the lookup that does not). Put
// under a preview, it shows that nothing the preview does reaches the system.
// The kernel and the text reach nothing beyond the program and pass whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tv {

class ChangeAlarm {
 public:
  void raise(std::string call) { changes_.push_back(std::move(call)); }
  const std::vector<std::string>& changes() const { return changes_; }

 private:
  std::vector<std::string> changes_;
};

// The last error of a wrapped area: the alarm's refusal until the next call
// passes through, then the real area's.
class AlarmLastError {
 protected:
  template <class Result>
  Result refuse(ChangeAlarm& alarm, std::string call, Result failure) {
    alarm.raise(std::move(call));
    refused_ = true;
    return failure;
  }
  void passing() { refused_ = false; }
  DWORD lastError(DWORD real) const { return refused_ ? static_cast<DWORD>(ERROR_ACCESS_DENIED_) : real; }

 private:
  bool refused_ = false;
};

class AlarmRegistry : public Registry {
 public:
  AlarmRegistry(Registry& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD sam, RegKey* result) override {
    return real_.RegOpenKeyExA(root, subKey, options, sam, result);
  }
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override {
    return real_.RegOpenKeyA(root, subKey, result);
  }
  LONG RegQueryValueExA(RegKey key, const std::string& name, DWORD* type, std::uint8_t* data, DWORD* size) override {
    return real_.RegQueryValueExA(key, name, type, data, size);
  }
  LONG RegQueryValueExW(RegKey key, const std::wstring& name, DWORD* type, std::uint8_t* data, DWORD* size) override {
    return real_.RegQueryValueExW(key, name, type, data, size);
  }
  LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) override {
    return real_.RegEnumValueA(key, index, name, type);
  }
  LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) override {
    return real_.RegEnumKeyExA(key, index, name);
  }
  LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) override {
    return real_.RegEnumKeyExW(key, index, name);
  }
  LONG RegCreateKeyExA(RegKey, const std::string& subKey, DWORD, RegKey* result, DWORD*) override {
    alarm_.raise("RegCreateKeyExA " + subKey);
    if (result != nullptr) *result = RegKey{};
    return ERROR_ACCESS_DENIED_;
  }
  LONG RegSetValueExA(RegKey, const std::string& name, DWORD, const std::uint8_t*, DWORD) override {
    alarm_.raise("RegSetValueExA " + name);
    return ERROR_ACCESS_DENIED_;
  }
  LONG RegDeleteValueA(RegKey, const std::string& name) override {
    alarm_.raise("RegDeleteValueA " + name);
    return ERROR_ACCESS_DENIED_;
  }
  LONG RegCloseKey(RegKey key) override { return real_.RegCloseKey(key); }

 private:
  Registry& real_;
  ChangeAlarm& alarm_;
};

class AlarmFiles : public Files, AlarmLastError {
 public:
  AlarmFiles(Files& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override {
    return refuse(alarm_, "SetFileAttributesA " + path + " " + std::to_string(attributes), FALSE_);
  }
  DWORD GetFileAttributesA(const std::string& path) override { return passing(), real_.GetFileAttributesA(path); }
  BOOL DeleteFileA(const std::string& path) override { return refuse(alarm_, "DeleteFileA " + path, FALSE_); }
  BOOL RemoveDirectoryA(const std::string& path) override { return refuse(alarm_, "RemoveDirectoryA " + path, FALSE_); }
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    return passing(), real_.ListFolder(folder, entries);
  }
  bool SearchFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    return passing(), real_.SearchFolder(folder, entries);
  }
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override {
    return passing(), real_.FindFirstFileA(path, entry);
  }
  DWORD GetLastError() override { return lastError(real_.GetLastError()); }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override {
    if (flags & kDeleteOnClose) return refuse(alarm_, "CreateFileA (delete on close) " + path, FileHandle{});
    return passing(), real_.CreateFileA(path, access, share, flags);
  }
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override {
    return passing(), real_.GetFinalPathNameByHandleW(file, path);
  }
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override {
    return passing(), real_.GetFileInformationByHandle(file, information);
  }
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override {
    return passing(), real_.ReadFile(file, limit, bytes);
  }
  BOOL SetFileAttributesByHandle(FileHandle, DWORD attributes) override {
    return refuse(alarm_, "SetFileAttributesByHandle " + std::to_string(attributes), FALSE_);
  }
  // A delete disposition set and cleared again on the same handle, with no
  // call between, is a question (would the system take it?) that changes
  // nothing; any other is a change.
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override {
    if (deleteFile)
      return probe(file, "SetFileDispositionByHandle 1",
                   [&] { return real_.SetFileDispositionByHandle(file, deleteFile); });
    return cleared(file), real_.SetFileDispositionByHandle(file, deleteFile);
  }
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override {
    return passing(), real_.ReOpenFile(file, access, share, flags);
  }
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override {
    // Without the delete flag it keeps the entry: the preview asks so whether the system knows the call.
    if (!(flags & FILE_DISPOSITION_FLAG_DELETE_)) return cleared(file), real_.SetFileDispositionExByHandle(file, flags);
    return probe(file, "SetFileDispositionExByHandle " + std::to_string(flags),
                 [&] { return real_.SetFileDispositionExByHandle(file, flags); });
  }
  BOOL CloseHandle(FileHandle file) override { return passing(), real_.CloseHandle(file); }
  // The shell writes the folder's "Shell Folders" value as it answers: noted,
  // and answered by the lookup that writes nothing, so a clean goes on alike.
  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    alarm_.raise("SHGetKnownFolderPath " + std::to_string(static_cast<int>(folder)));
    return passing(), real_.ReadKnownFolderPath(folder, path);
  }
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    return passing(), real_.ReadKnownFolderPath(folder, path);
  }

 private:
  static constexpr DWORD kDeleteOnClose = 0x04000000;  // FILE_FLAG_DELETE_ON_CLOSE

  // Every call that passes first checks that no delete disposition was left set.
  void passing() {
    if (probed_) alarm_.raise(probedCall_ + " (not cleared at once)");
    probed_.reset();
    AlarmLastError::passing();
  }
  template <class Set>
  BOOL probe(FileHandle file, std::string call, const Set& set) {
    passing();
    const BOOL taken = set();
    if (taken) probed_ = file, probedCall_ = std::move(call);
    return taken;
  }
  void cleared(FileHandle file) {
    if (probed_ && *probed_ == file) probed_.reset();
    passing();
  }

  Files& real_;
  ChangeAlarm& alarm_;
  std::optional<FileHandle> probed_;  // a delete disposition set, to be cleared by the very next call
  std::string probedCall_;
};

class AlarmUrlCache : public UrlCache, AlarmLastError {
 public:
  AlarmUrlCache(UrlCache& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  UrlCacheFind FindFirstUrlCacheEntryA(const char* pattern, void* entryInfo, DWORD* size) override {
    return passing(), real_.FindFirstUrlCacheEntryA(pattern, entryInfo, size);
  }
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* size) override {
    return passing(), real_.FindNextUrlCacheEntryA(find, entryInfo, size);
  }
  BOOL FindCloseUrlCache(UrlCacheFind find) override { return passing(), real_.FindCloseUrlCache(find); }
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* size) override {
    return passing(), real_.GetUrlCacheEntryInfoA(url, entryInfo, size);
  }
  BOOL DeleteUrlCacheEntryA(const std::string& url) override {
    return refuse(alarm_, "DeleteUrlCacheEntryA " + url, FALSE_);
  }
  DWORD GetLastError() override { return lastError(real_.GetLastError()); }

 private:
  UrlCache& real_;
  ChangeAlarm& alarm_;
};

// A database opened to be changed is a change; one whose changes are kept aside is not.
class AlarmDatabases : public Databases {
 public:
  AlarmDatabases(Databases& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  int openToChange(const DatabasePlace& place, sqlite3** db) override {
    const std::wstring path = place.path();
    alarm_.raise("openToChange " + std::string(path.begin(), path.end()));
    *db = nullptr;
    return 14;  // SQLITE_CANTOPEN
  }
  int openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) override {
    return real_.openChangesAside(place, aside, db);
  }
  void leftAlone(const std::wstring& item) override { real_.leftAlone(item); }
  void expectGone(const DatabasePlace& place, const std::string& query) override { real_.expectGone(place, query); }

 private:
  Databases& real_;
  ChangeAlarm& alarm_;
};

class AlarmLevelStores : public LevelStores {
 public:
  AlarmLevelStores(LevelStores& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  std::unique_ptr<StoreEnv> envToChange(const std::wstring& path, const std::wstring&) override {
    alarm_.raise("envToChange " + std::string(path.begin(), path.end()));
    return nullptr;
  }
  std::unique_ptr<StoreEnv> envToRead(const std::wstring& path, const std::wstring& final) override {
    return real_.envToRead(path, final);
  }
  void leftAlone(const std::wstring& item) override { real_.leftAlone(item); }

 private:
  LevelStores& real_;
  ChangeAlarm& alarm_;
};

class AlarmUrlHistory : public UrlHistory {
 public:
  AlarmUrlHistory(UrlHistory& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  HRESULT CreateUrlHistory(ComObject* object) override { return real_.CreateUrlHistory(object); }
  HRESULT ClearHistory(ComObject) override {
    alarm_.raise("ClearHistory");
    return static_cast<HRESULT>(0x80070005u);  // E_ACCESSDENIED
  }
  void Release(ComObject object) override { real_.Release(object); }

 private:
  UrlHistory& real_;
  ChangeAlarm& alarm_;
};

class AlarmShell : public Shell {
 public:
  explicit AlarmShell(ChangeAlarm& alarm) : alarm_(alarm) {}
  Handle ShellExecuteA(Handle, const std::string& operation, const std::string& file, const std::string&,
                       const std::string&, int) override {
    alarm_.raise("ShellExecuteA " + operation + " " + file);
    return 5;  // SE_ERR_ACCESSDENIED
  }

 private:
  ChangeAlarm& alarm_;
};

class AlarmUser32 : public User32 {
 public:
  explicit AlarmUser32(ChangeAlarm& alarm) : alarm_(alarm) {}
  BOOL ReleaseCapture() override {
    alarm_.raise("ReleaseCapture");
    return FALSE_;
  }
  std::intptr_t SendMessageA(Handle, DWORD message, std::uintptr_t, std::intptr_t) override {
    alarm_.raise("SendMessageA " + std::to_string(message));
    return 0;
  }

 private:
  ChangeAlarm& alarm_;
};

class AlarmAppHost : public AppHost {
 public:
  AlarmAppHost(AppHost& real, ChangeAlarm& alarm) : real_(real), alarm_(alarm) {}
  std::wstring path() override { return real_.path(); }
  std::wstring exeName() override { return real_.exeName(); }
  std::wstring title() override { return real_.title(); }
  std::wstring modulePath() override { return real_.modulePath(); }
  int formCount() override { return real_.formCount(); }
  tk::Window* form(int index) override { return real_.form(index); }
  void unload(tk::Window&) override { alarm_.raise("unload"); }
  void endProcess() override { alarm_.raise("endProcess"); }

 private:
  AppHost& real_;
  ChangeAlarm& alarm_;
};

// The alarm over every area of a platform; `platform` is what a preview is
// built on.
struct AlarmPlatform {
  explicit AlarmPlatform(Platform& real)
      : registry(real.registry, alarm),
        shell(alarm),
        user32(alarm),
        app(real.app, alarm),
        files(real.files, alarm),
        urlHistory(real.urlHistory, alarm),
        urlCache(real.urlCache, alarm),
        databases(real.databases, alarm),
        levelStores(real.levelStores, alarm),
        platform{registry,   real.text,   shell,    user32,    app,        files,
                 urlHistory, real.kernel, urlCache, databases, levelStores} {}
  AlarmPlatform(const AlarmPlatform&) = delete;
  AlarmPlatform& operator=(const AlarmPlatform&) = delete;

  ChangeAlarm alarm;
  AlarmRegistry registry;
  AlarmShell shell;
  AlarmUser32 user32;
  AlarmAppHost app;
  AlarmFiles files;
  AlarmUrlHistory urlHistory;
  AlarmUrlCache urlCache;
  AlarmDatabases databases;
  AlarmLevelStores levelStores;
  Platform platform;
};

// An area added to Platform is watched here too before this builds again.
static_assert(sizeof(Platform) == 11 * sizeof(void*), "AlarmPlatform watches every area of Platform");

}  // namespace tv
