/*
 * Replays recorded MOS byte streams through one MosDevice built on an empty headless script and
 * run order. It writes every reply and then the resulting stories to out. RunMosReplayCommand
 * reads the options and files and calls ReplayMosRecordings. That function detects each
 * recording's encoding, cuts it into messages with a MosFramer, re-encodes each message as
 * two-byte text for the device, and decodes the replies the same way. The time handed to the
 * device is fixed, so a replay prints the same text on every run.
 */
#include "newsroom/mos_replay.h"

#include <optional>
#include <span>

#include "formats/loaded_script.h"
#include "newsroom/mos_device.h"
#include "platform/files.h"
#include "prompt/prompt_fonts.h"
#include "runorder/headless_run_order.h"
#include "runorder/run_order.h"
#include "store/code_pages.h"

namespace telvane::newsroom {
namespace {

// 64 << 20 is 64 MiB: the largest file read, and the base for the device's buffer bound.
constexpr std::uintmax_t kMaxRecording = 64u << 20;

// Two-byte text starts with a zero byte before its first "<" (or a byte order mark).
bool IsTwoByte(const std::string& bytes) {
  // A zero byte just before the first "<" is the high byte of a big-endian "<". For example,
  // "\0<\0m" gives lt 1 with bytes[0] zero. Little-endian text starts "<\0", so lt is 0 and it
  // counts as 8-bit.
  const std::size_t lt = bytes.find('<');
  return (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
          static_cast<unsigned char>(bytes[1]) == 0xFF) ||
         (lt != std::string::npos && lt > 0 && bytes[lt - 1] == '\0');
}

std::string Decode(const std::vector<std::uint8_t>& reply, bool unicode) {
  // A limit one byte above the reply size lets Append always take it. Text after the last "</mos>"
  // is not printed.
  MosFramer framer(unicode, reply.size() + 1);
  framer.Append(reply);
  std::string text;
  while (std::optional<std::string> message = framer.Next()) text += *message;
  return text;
}

}  // namespace

void ReplayMosRecordings(const std::vector<std::string>& recordings, std::string mos_id,
                         std::ostream& out) {
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{out};
  store::ScriptStore script(fonts, notices);
  script.NewScript();
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(script, observer, dialogs);
  const platform::LocalTime now{2026, 1, 1, 0, 0, 0};
  // One device for all recordings: each is cut into messages in its own encoding and handed
  // over in two-byte characters, which carry any text.
  std::optional<MosDevice> device;
  int slot = 0;
  for (const std::string& recording : recordings) {
    const bool unicode = IsTwoByte(recording);
    std::string bytes = recording;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
      // The byte order mark only chooses the encoding and is cut before framing.
      bytes.erase(0, 2);
    }
    MosFramer framer(unicode, bytes.size() + 1);
    framer.Append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    while (std::optional<std::string> message = framer.Next()) {
      // The device is made at the first whole message so mos_id can come from it. If no recording
      // holds a whole message, only the run order heading is printed.
      if (!device) {
        // Whoever the recording was addressed to is the device replaying it.
        if (mos_id.empty()) {
          if (const MosReadResult read = ReadMosMessage(*message); read.root) {
            mos_id = read.root->Value("mosID");
          }
        }
        MosDeviceSettings settings;
        settings.mos_id = mos_id;
        // The device always reads two-byte text, because each message is re-encoded that way
        // below.
        settings.unicode = true;
        // Twice the file bound leaves room for a whole recording of 8-bit text at two bytes per
        // character.
        settings.buffer_limit = kMaxRecording * 2;
        device.emplace(run, settings);
        slot = *device->Connect();
      }
      // The message is handed over as a single line with CR LF appended.
      const MosOutput output = device->Receive(slot, EncodeMosLines({*message}, true), now);
      for (const auto& reply : output.replies) out << Decode(reply, true);
    }
  }
  out << "run order:\n";
  for (const store::r_object* e : run.Stories()) {
    const store::e_object& slug = *e->line;
    // The slug is stored in the code page of its character set and is converted to UTF-8 for
    // printing.
    const std::string text = store::CodePageToUtf8(
        slug.text_a + slug.text_b, store::CodePageOfCharset(store::CharsetOf(slug)));
    out << e->load_id << '\t' << text << '\t' << runorder::StatusName(runorder::StatusOf(*e))
        << '\n';
  }
}

int RunMosReplayCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  std::string mos_id;
  std::vector<std::string> recordings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A trailing "--mos-id" with no value is read as a file name; when the option is repeated, the
    // last value wins.
    if (args[i] == "--mos-id" && i + 1 < args.size()) {
      mos_id = args[++i];
      continue;
    }
    // All files are read before any replay, so an unreadable one ends the command with code 1 and
    // nothing written to out.
    auto bytes = platform::ReadWholeFile(args[i], kMaxRecording);
    if (!bytes) {
      err << "mos-replay: cannot read " << args[i] << '\n';
      return 1;
    }
    recordings.push_back(std::move(*bytes));
  }
  if (recordings.empty()) {
    err << "usage: telvane-tool mos-replay [--mos-id ID] FILE...\n";
    return 2;
  }
  ReplayMosRecordings(recordings, mos_id, out);
  return 0;
}

}  // namespace telvane::newsroom
