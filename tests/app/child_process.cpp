/*
 * Starts a program in a forked child. Its standard error goes into a pipe that the parent reads,
 * and its standard input and output go to /dev/null. ReadAvailable appends whatever the pipe holds
 * to output_, and both WaitForOutput and WaitForExit call it in short polls. The exit status is
 * cached in status_ once the child is reaped. The destructor terminates and reaps a child that no
 * wait has reaped.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace telvane::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
  int pipe_fds[2];
  // If the pipe cannot be made, pid_ and stderr_fd_ stay -1 and no child is started. O_CLOEXEC
  // closes both pipe ends at exec; the duplicate on descriptor 2 stays open, because dup2 clears
  // that flag.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(pipe_fds[1], 2);
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    // setenv runs in the child only, and execv passes the changed environment on to the program.
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  stderr_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
  // Only a child that was never reaped is signalled; a cached status means the pid may already
  // belong to another process.
  if (pid_ > 0 && !status_) {
    // Asked first, so that a server removes its sockets and locks; killed if it lingers.
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The loop checks every 20 ms for up to 3 s before resorting to SIGKILL.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (stderr_fd_ >= 0) ::close(stderr_fd_);
}

void ChildProcess::ReadAvailable(int timeout_ms) {
  if (stderr_fd_ < 0) return;
  pollfd p{stderr_fd_, POLLIN, 0};
  // A timeout or a poll error returns without reading.
  if (::poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  const ssize_t n = ::read(stderr_fd_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
  } else {
    ::close(stderr_fd_);
    // A read of 0 (end of file) or an error closes the descriptor, and -1 then ends every reading
    // loop.
    stderr_fd_ = -1;
  }
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    // The loop stops early once standard error is closed, because no more text can arrive.
    if (std::chrono::steady_clock::now() >= end || stderr_fd_ < 0) {
      return output_.find(text) != std::string::npos;
    }
    ReadAvailable(50);
  }
  return true;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A signal death is reported as 128 plus the signal number, for example 137 for SIGKILL (9).
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= end) break;
    ReadAvailable(20);
  }
  while (stderr_fd_ >= 0 && status_) ReadAvailable(0);
  return status_;
}

}  // namespace telvane::testing
