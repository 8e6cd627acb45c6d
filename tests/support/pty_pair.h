#pragma once

// A pair of connected pseudo-terminals made by socat, standing in for a serial cable: the
// program opens one end as its port, the test reads and writes the other.

#include <cstdint>
#include <string>
#include <vector>

namespace telvane::testing {

class PtyPair {
 public:
  // Makes the links "a" and "b" in dir; available() is false when socat cannot be run.
  explicit PtyPair(std::string dir);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool available() const { return pid_ > 0; }
  const std::string& program_end() const { return a_; }
  // Ends socat: the program's end sees its line go away (an unplugged cable).
  void Unplug();
  // socat again, with the same links.
  bool Plug();

  // The test's end: written at once; read with a limit in real time.
  bool Write(const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> Read(std::size_t count, int timeout_ms);
  // What has arrived, without waiting.
  std::vector<std::uint8_t> ReadAvailable() { return ReadUntilQuiet(0); }
  // Everything that arrives within quiet_ms of the last byte.
  std::vector<std::uint8_t> ReadUntilQuiet(int quiet_ms);

 private:
  void CloseTestEnd();
  bool OpenTestEnd();
  std::string dir_;
  std::string a_;
  std::string b_;
  int pid_ = -1;
  int fd_ = -1;
};

}  // namespace telvane::testing
