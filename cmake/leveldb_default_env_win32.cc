// LevelDB's default Env on Windows, built into the library in place of its
// POSIX file access: it runs the library's background work and tells the
// time, and reaches no file. Every store the program opens is given an Env
// of its own that reaches the store's checked files only.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "leveldb/env.h"

namespace leveldb {
namespace {

Status refused(const std::string& name) { return Status::NotSupported("no default file access", name); }

class ThreadsOnlyEnv : public Env {
 public:
  Status NewSequentialFile(const std::string& name, SequentialFile**) override { return refused(name); }
  Status NewRandomAccessFile(const std::string& name, RandomAccessFile**) override { return refused(name); }
  Status NewWritableFile(const std::string& name, WritableFile**) override { return refused(name); }
  Status NewAppendableFile(const std::string& name, WritableFile**) override { return refused(name); }
  bool FileExists(const std::string&) override { return false; }
  Status GetChildren(const std::string& name, std::vector<std::string>*) override { return refused(name); }
  Status DeleteFile(const std::string& name) override { return refused(name); }
  Status CreateDir(const std::string& name) override { return refused(name); }
  Status DeleteDir(const std::string& name) override { return refused(name); }
  Status GetFileSize(const std::string& name, uint64_t*) override { return refused(name); }
  Status RenameFile(const std::string& name, const std::string&) override { return refused(name); }
  Status LockFile(const std::string& name, FileLock**) override { return refused(name); }
  Status UnlockFile(FileLock*) override { return refused("lock"); }
  Status GetTestDirectory(std::string* path) override { return refused(*path); }
  Status NewLogger(const std::string& name, Logger**) override { return refused(name); }

  // One background thread runs the scheduled work in order, as the POSIX Env does.
  void Schedule(void (*function)(void*), void* arg) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
      std::thread([this] { run(); }).detach();
      started_ = true;
    }
    queue_.emplace_back(function, arg);
    wake_.notify_one();
  }
  void StartThread(void (*function)(void*), void* arg) override { std::thread(function, arg).detach(); }
  uint64_t NowMicros() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  }
  void SleepForMicroseconds(int micros) override { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

 private:
  void run() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return !queue_.empty(); });
      const auto [function, arg] = queue_.front();
      queue_.pop_front();
      lock.unlock();
      function(arg);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<void (*)(void*), void*>> queue_;
  bool started_ = false;
};

}  // namespace

Env* Env::Default() {
  static ThreadsOnlyEnv* env = new ThreadsOnlyEnv;  // never destroyed: its thread outlives main
  return env;
}

}  // namespace leveldb
