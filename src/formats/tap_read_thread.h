#pragma once

// Reads a whole file on a worker thread, so that a slow network folder or a file that a
// newsroom system holds for a moment never stalls the editor or the prompt. The worker touches
// nothing but the file and its own result; what the text becomes is decided on the main
// thread, in the completion handler posted there.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"

namespace telvane::formats {

enum class ReadMode {
  kPlain,
  // Wire copies: the file must exist, its last-write time is kept, and every byte is mapped
  // through the DOS character table (a 0 it gives becomes 127).
  kWire,
};

struct TapReadResult {
  std::string text;
  bool read = false;             // the whole file was read
  std::int64_t write_stamp = 0;  // the file's last-write time (wire mode)
};

class TAPReadThread {
 public:
  static constexpr int kAttempts = 20;
  static constexpr platform::Milliseconds kRetryWait = 100;
  static constexpr std::size_t kBlock = 8192;

  using DosTable = std::array<std::uint8_t, 256>;
  using Completion = std::function<void(TapReadResult)>;

  // Starts the read; done() is true once the text is in, and on_done (when given) then runs on
  // the main thread through loop, unless this object is gone by then.
  TAPReadThread(platform::EventLoop& loop, std::string path, ReadMode mode,
                std::optional<DosTable> table = std::nullopt, std::size_t limit = kLimit,
                Completion on_done = nullptr);
  ~TAPReadThread();
  TAPReadThread(const TAPReadThread&) = delete;
  TAPReadThread& operator=(const TAPReadThread&) = delete;

  bool done() const { return shared_->done.load(); }
  // Waits for the worker and hands over its result (once).
  TapReadResult Take();

  // The reading itself, as the worker runs it; sleep is called between attempts.
  static TapReadResult Read(const std::string& path, ReadMode mode,
                            const std::optional<DosTable>& table, std::size_t limit,
                            const std::function<void(platform::Milliseconds)>& sleep);

  static constexpr std::size_t kLimit = std::size_t{16} << 20;

 private:
  struct Shared {
    std::atomic<bool> done{false};
    std::atomic<bool> alive{true};
    TapReadResult result;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread worker_;
};

// Reads the files one after another on one worker while the loop goes on serving events and
// timers, and returns their texts once all are in: one per path, empty where a file could not
// be read whole. Past total bytes the rest are not read.
std::vector<std::optional<std::string>> ReadFilesInBackground(
    platform::EventLoop& loop, const std::vector<std::string>& paths,
    std::size_t limit = TAPReadThread::kLimit, std::size_t total = std::size_t{256} << 20);

}  // namespace telvane::formats
