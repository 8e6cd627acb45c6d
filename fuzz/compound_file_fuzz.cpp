// Any bytes as a compound file: never a read outside the bytes, never an endless chain.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane::formats;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CompoundError error = CompoundError::kNone;
  const auto file = CompoundFile::Open(bytes, &error);
  if (!file) {
    if (error == CompoundError::kNone) std::abort();
    return 0;
  }
  for (const std::u16string_view name : {u"WordDocument", u"1Table", u"0Table", u"Data"}) {
    const auto stream = file->ReadStream(name, &error);
    // A stream is never larger than the file that holds it.
    if (stream && stream->size() > size) std::abort();
    if (!stream && error == CompoundError::kNone) std::abort();
  }
  return 0;
}
