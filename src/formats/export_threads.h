#pragma once

// Text and RTF exports written by a worker thread. The lines are copied when the export is
// made (main thread), so the operator may go on editing while the worker turns the copy into
// the file's bytes and writes them; the worker never touches the store.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formats/text_files.h"
#include "store/script_store.h"

namespace telvane::formats {

// Writes bytes to path, creating its folder first: a save result code (0 when written).
int WriteSaveTarget(const std::string& path, const std::string& bytes);

class ExportThread {
 public:
  virtual ~ExportThread() = default;
  ExportThread(const ExportThread&) = delete;
  ExportThread& operator=(const ExportThread&) = delete;

  // On the worker: the file's bytes from the copied lines, written to the target. A save
  // result code.
  int Execute() const { return WriteSaveTarget(target_, Bytes()); }
  const std::string& target() const { return target_; }
  virtual std::string Bytes() const = 0;

 protected:
  ExportThread(std::string target, std::vector<ExportLine> lines)
      : target_(std::move(target)), lines_(std::move(lines)) {}
  const std::vector<ExportLine>& lines() const { return lines_; }

 private:
  std::string target_;
  std::vector<ExportLine> lines_;
};

class TSaveAsTextThread : public ExportThread {
 public:
  std::string Bytes() const override;

 protected:
  TSaveAsTextThread(std::string target, std::vector<ExportLine> lines, bool dos)
      : ExportThread(std::move(target), std::move(lines)), dos_(dos) {}

 private:
  bool dos_;
};

// The whole script from first on.
class TSaveScriptAsTextThread : public TSaveAsTextThread {
 public:
  TSaveScriptAsTextThread(const store::ScriptStore& store, std::string target,
                          const store::e_object* first, bool dos, bool with_cloaked);
};

// The story that line belongs to.
class TSaveStoryAsTextThread : public TSaveAsTextThread {
 public:
  TSaveStoryAsTextThread(const store::ScriptStore& store, std::string target,
                         const store::e_object* line, bool dos, bool with_cloaked);
};

// The lines from first up to end (not included; null: the end of the script).
class TSaveAsRtfThread : public ExportThread {
 public:
  TSaveAsRtfThread(const store::ScriptStore& store, std::string target,
                   const store::e_object* first, const store::e_object* end, bool with_cloaked,
                   std::array<std::string, 8> font_names);
  std::string Bytes() const override;

 private:
  std::array<std::string, 8> font_names_;
};

}  // namespace telvane::formats
