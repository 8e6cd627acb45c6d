// Any bytes through the native readers: never a crash, and the store stays consistent.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/file_detection.h"
#include "formats/native_file.h"
#include "support/fixed_measure.h"
#include "support/native_read_calls.h"
#include "support/quiet_notices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Detection sees only the first eight bytes, so inputs that share that prefix always reach the
  // same reader.
  const formats::FileFormat format = formats::DetectFileFormat(bytes.substr(0, 8));
  // A format that gives no native version is read as version 5, so every input still goes through
  // a reader.
  const int version = formats::NativeVersionOf(format) != 0 ? formats::NativeVersionOf(format) : 5;
  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  formats::FontTable fonts;
  formats::NativeReadSetup setup;
  setup.fonts = &fonts;
  setup.script_was_empty = true;
  testing::ScriptedReadCalls calls;
  formats::ReadNativeFile(bytes, version, formats::IsUnicodeNative(format), store,
                          store.first_line(), setup, calls);
  if (store.CheckScriptLinks().code != 0) std::abort();
  // The script is written out and read back as version 5, non-Unicode, into a second store.
  // Whatever the first read accepted must produce a file that reads back with its links intact.
  const std::string written = formats::WriteNativeFile(store, store.first_line(), fonts, {});
  store::ScriptStore again(measure, notices);
  again.NewScript();
  formats::ReadNativeFile(written, 5, false, again, again.first_line(), setup, calls);
  if (again.CheckScriptLinks().code != 0) std::abort();
  return 0;
}
