/*
 * Runs socat as a child process to join two pseudo-terminals behind the links dir/a and dir/b, and
 * keeps the b end open in raw, non-blocking mode for the test. Plug starts the child and waits for
 * both links before opening b. Unplug closes b before ending the child, so Plug can be called
 * again on the same object. Write and both read calls use the one descriptor fd_, which is -1
 * while unplugged.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace telvane::testing {

PtyPair::PtyPair(std::string dir) : dir_(std::move(dir)), a_(dir_ + "/a"), b_(dir_ + "/b") {
  Plug();
}

PtyPair::~PtyPair() {
  Unplug();
}

bool PtyPair::Plug() {
  // A running child counts as plugged, so a second Plug starts no second socat.
  if (pid_ > 0) return true;
  // Links left by an earlier run would satisfy the wait below before the new socat had made its
  // own.
  unlink(a_.c_str());
  unlink(b_.c_str());
  const std::string left = "pty,raw,echo=0,link=" + a_;
  const std::string right = "pty,raw,echo=0,link=" + b_;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execlp("socat", "socat", left.c_str(), right.c_str(), static_cast<char*>(nullptr));
    // Reached only when socat cannot be run; the child's exit is then seen by waitpid below, and
    // Plug returns false.
    _exit(127);
  }
  pid_ = pid;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  struct stat st {};
  // Checks every 10 ms for up to 10 seconds; an exited child or the deadline leaves pid_ at -1, so
  // available() is false.
  while (stat(a_.c_str(), &st) != 0 || stat(b_.c_str(), &st) != 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > until) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return OpenTestEnd();
}

void PtyPair::Unplug() {
  CloseTestEnd();
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool PtyPair::OpenTestEnd() {
  // O_NONBLOCK makes write and read return at once, so Write and the reads wait with poll instead.
  fd_ = open(b_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  termios t{};
  tcgetattr(fd_, &t);
  // Turns off echo and line processing so bytes pass through unchanged.
  cfmakeraw(&t);
  tcsetattr(fd_, TCSANOW, &t);
  return true;
}

void PtyPair::CloseTestEnd() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool PtyPair::Write(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    // A refused write waits up to 2 seconds for room; a timeout returns false, possibly with part
    // of the bytes already sent.
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 2000) <= 0) return false;
  }
  return true;
}

std::vector<std::uint8_t> PtyPair::Read(std::size_t count, int timeout_ms) {
  std::vector<std::uint8_t> got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Each read takes up to 4096 bytes, so the result can exceed count; a deadline, a failed poll or
  // a failed read ends the loop with what has arrived.
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    std::uint8_t buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got;
}

std::vector<std::uint8_t> PtyPair::ReadUntilQuiet(int quiet_ms) {
  std::vector<std::uint8_t> got;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // With quiet_ms 0, poll does not wait, so ReadAvailable takes only what is already buffered.
    if (poll(&p, 1, quiet_ms) <= 0) return got;
    std::uint8_t buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.insert(got.end(), buffer, buffer + n);
  }
}

}  // namespace telvane::testing
