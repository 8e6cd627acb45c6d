/*
 * Reads a whole file while keeping writers out, retrying a file that cannot be opened, either on
 * the caller's thread or on a worker that reports back through the event loop. Read is the routine
 * both paths use. TAPReadThread runs it once on its own thread, with a sleep that stops waiting
 * once the object is going away. ReadFilesInBackground runs it over a list of paths under one byte
 * budget. The worker and its owner share one state object that holds the result and the done and
 * alive flags; clearing alive cuts waits short and suppresses the completion.
 */
#include "formats/tap_read_thread.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "formats/shared_file.h"
#include "platform/files.h"

namespace telvane::formats {

// Sets read to true only when the whole file is in text. A missing file returns at once. A read
// error, or a file over limit, returns what was read so far with read false and takes no further
// attempt. Only a failure to open or rewind the file leads to another attempt.
TapReadResult TAPReadThread::Read(const std::string& path, ReadMode mode,
                                  const std::optional<DosTable>& table, std::size_t limit,
                                  const std::function<void(platform::Milliseconds)>& sleep) {
  TapReadResult result;
  // A missing file is not one that is busy: there is nothing to wait for.
  if (!platform::FileExists(path)) return result;
  // The stamp is taken once, before the first attempt.
  if (mode == ReadMode::kWire) result.write_stamp = platform::FileWriteStamp(path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) sleep(kRetryWait);
    // Read with writers kept out, so a story is never taken half written.
    auto file = SharedFile::Open(path, Access::kRead, Share::kReadOnly);
    if (!file || ::lseek(file->fd(), 0, SEEK_SET) != 0) continue;
    std::string text;
    char block[kBlock];
    for (;;) {
      const ssize_t n = ::read(file->fd(), block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      // The test allows exactly limit bytes: with limit 8192, a file of 8192 bytes is read and one
      // of 8193 is not.
      if (n < 0 || text.size() + static_cast<std::size_t>(n) > limit) {
        // What was read stays, but it is not the file.
        result.text = std::move(text);
        return result;
      }
      text.append(block, static_cast<std::size_t>(n));
      // A zero-byte read marks the end; it was appended first, but that adds nothing.
      if (n == 0) break;
    }
    if (mode == ReadMode::kWire && table) {
      for (char& c : text) {
        const std::uint8_t mapped = (*table)[static_cast<std::uint8_t>(c)];
        // Each byte is replaced by its table entry, and an entry of 0 is written as 127, so no
        // mapped byte becomes NUL.
        c = static_cast<char>(mapped == 0 ? 127 : mapped);
      }
    }
    result.text = std::move(text);
    result.read = true;
    return result;
  }
  return result;
}

TAPReadThread::TAPReadThread(platform::EventLoop& loop, std::string path, ReadMode mode,
                             std::optional<DosTable> table, std::size_t limit, Completion on_done) {
  // The lambda copies the shared-state pointer, so the posted completion can still reach that
  // state once this object is gone. The loop is held by reference and must outlive the worker.
  worker_ = std::thread([&loop, shared = shared_, path = std::move(path), mode,
                         table = std::move(table), limit, on_done = std::move(on_done)] {
    const auto sleep = [&shared](platform::Milliseconds ms) {
      // Waits in short steps so that a reader no one wants any more ends soon.
      for (platform::Milliseconds waited = 0; waited < ms && shared->alive.load(); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    };
    shared->result = Read(path, mode, table, limit, sleep);
    shared->done.store(true);
    if (on_done) {
      loop.Post([shared, on_done] {
        // Checked again on the loop's thread, so a reader destroyed after the post gets no
        // callback.
        if (shared->alive.load()) on_done(std::move(shared->result));
      });
    }
  });
}

TAPReadThread::~TAPReadThread() {
  // alive is cleared before the join, so a worker waiting between attempts stops within one 10 ms
  // step instead of serving the full wait.
  shared_->alive.store(false);
  if (worker_.joinable()) worker_.join();
}

TapReadResult TAPReadThread::Take() {
  // Blocks until the worker ends, then moves the result out of the shared state.
  if (worker_.joinable()) worker_.join();
  return std::move(shared_->result);
}

std::vector<std::optional<std::string>> ReadFilesInBackground(platform::EventLoop& loop,
                                                              const std::vector<std::string>& paths,
                                                              std::size_t limit,
                                                              std::size_t total) {
  struct Batch {
    std::vector<std::optional<std::string>> texts;
    std::atomic<bool> done{false};
  };
  auto batch = std::make_shared<Batch>();
  batch->texts.resize(paths.size());
  auto work = [batch, paths, limit, total] {
    std::size_t bytes = 0;
    const auto sleep = [](platform::Milliseconds ms) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    // Files are read in order under one budget, and each gets the smaller of limit and what total
    // leaves. With limit 100 and total 250, after two 100-byte files the third may have at most 50
    // bytes. Once total is reached, the remaining slots stay empty.
    for (std::size_t i = 0; i < paths.size() && bytes < total; ++i) {
      TapReadResult r = TAPReadThread::Read(paths[i], ReadMode::kPlain, std::nullopt,
                                            std::min(limit, total - bytes), sleep);
      // A file that was not read, for any reason, leaves its slot empty and uses none of the
      // budget.
      if (!r.read) continue;
      bytes += r.text.size();
      batch->texts[i] = std::move(r.text);
    }
    batch->done.store(true);
  };
  std::thread worker;
  try {
    worker = std::thread(work);
  } catch (const std::system_error&) {
    work();  // no thread to be had: read here rather than not at all
  }
  // Waits on the loop until the batch reports done, whether the work ran on the worker or already
  // ran here.
  loop.WaitUntil([&batch] { return batch->done.load(); }, -1);
  if (worker.joinable()) worker.join();
  return std::move(batch->texts);
}

}  // namespace telvane::formats
