/*
 * Implements the dump, check and convert commands of the command-line tool. Each command checks
 * its arguments and returns 2 with a usage line when they do not fit, then reads the input through
 * LoadedScript and returns 1 when that read fails. Dump walks the loaded lines and writes each as
 * one JSON object, with text decoded to UTF-8 and style and colour bytes as hex. Check prints the
 * store's link report. Convert writes the script back out in the format that the output file's
 * extension picks.
 */
#include "formats/script_tool.h"

#include <cstdio>
#include <optional>

#include "formats/loaded_script.h"
#include "formats/native_file.h"
#include "formats/rtf_files.h"
#include "formats/script_files.h"
#include "formats/text_files.h"
#include "platform/files.h"
#include "store/code_pages.h"

namespace telvane::formats {

namespace {

void JsonString(std::ostream& out, std::string_view utf8) {
  out << '"';
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out << "\\\"";
        break;
      case '\\':
        out << "\\\\";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\r':
        out << "\\r";
        break;
      case '\t':
        out << "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
          out << buffer;
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

// Writes each byte as two lowercase hex digits, high nibble first, inside quotes: bytes 0x0A 0xFF
// give "0aff".
void Hex(std::ostream& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out << '"';
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    out << kDigits[u >> 4] << kDigits[u & 15];
  }
  out << '"';
}

void DumpLine(std::ostream& out, const store::e_object& line) {
  // The line's charset picks the code page that its text fields are decoded from; the story fields
  // below use the default code page instead.
  const int code_page = store::CodePageOfCharset(store::CharsetOf(line));
  const auto text = [&](std::string_view bytes) {
    JsonString(out, store::CodePageToUtf8(bytes, code_page));
  };
  out << "{\"flags\":" << line.flags << ",\"flags2\":" << line.flags2 << ",\"text_a\":";
  text(line.text_a);
  out << ",\"text_b\":";
  text(line.text_b);
  out << ",\"style_a\":";
  Hex(out, line.style_a);
  out << ",\"style_b\":";
  Hex(out, line.style_b);
  out << ",\"colour_a\":";
  Hex(out, line.colour_a);
  out << ",\"colour_b\":";
  Hex(out, line.colour_b);
  out << ",\"line_colour\":" << static_cast<int>(line.line_colour)
      << ",\"keyboard_layout\":" << line.keyboard_layout << ",\"presenter\":" << line.presenter
      << ",\"bookmark_name\":";
  text(line.bookmark_name);
  out << ",\"studio_text\":";
  text(line.studio_text);
  out << ",\"story\":";
  // Only a slug line with a story attached gets a story object; any other line, and a slug line
  // whose story is null, gets null.
  if (!store::IsSlugLine(line) || line.story == nullptr) {
    out << "null";
  } else {
    const store::r_object& s = *line.story;
    const auto field = [&](const char* name, const std::string& value) {
      out << '"' << name << "\":";
      JsonString(out, store::CodePageToUtf8(value, store::kDefaultCodePage));
    };
    out << '{';
    field("story_id", s.story_id);
    out << ',';
    field("second_id", s.second_id);
    out << ',';
    field("load_id", s.load_id);
    out << ',';
    field("remote_key", s.remote_key);
    out << ",\"length\":" << s.length << ",\"program\":" << s.program
        << ",\"story_presenter\":" << s.story_presenter << '}';
  }
  out << '}';
}

}  // namespace

int RunDumpCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Anything but exactly "--json FILE" is a usage error.
  if (args.size() != 2 || args[0] != "--json") {
    err << "usage: telvane-tool dump --json FILE\n";
    return 2;
  }
  LoadedScript script(err);
  if (!script.Read(args[1])) return 1;
  out << "{\"lines\":[";
  bool first = true;
  // The walk follows next from the first line and stops before edit_tail, which is not dumped.
  for (const store::e_object* line = script.store().first_line();
       line != script.store().edit_tail(); line = line->next) {
    // A comma goes before every object but the first, so the array stays valid JSON; with no lines
    // it is written empty.
    if (!first) out << ',';
    first = false;
    out << '\n';
    DumpLine(out, *line);
  }
  out << "\n]}\n";
  return 0;
}

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: telvane-tool check FILE\n";
    return 2;
  }
  LoadedScript script(err);
  if (!script.Read(args[0])) return 1;
  const store::LinkReport report = script.store().CheckScriptLinks();
  out << store::LinkReportText(report) << '\n';
  // The report text is printed whatever its code; the exit status is 0 only when the code is 0.
  return report.code == 0 ? 0 : 1;
}

int RunConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  std::optional<ScriptFiles::TextAnswer> text;
  std::optional<ScriptFiles::StoryAnswer> story;
  // An option takes the next argument as its value only when one follows, so a trailing --text or
  // --story is taken as a file name.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--text" && i + 1 < args.size()) {
      const std::string& kind = args[++i];
      if (kind == "dos") {
        text = ScriptFiles::TextAnswer::kDos;
      } else if (kind == "windows") {
        text = ScriptFiles::TextAnswer::kWindows;
      } else {
        // An unknown value empties the file list, so the size check below prints the usage and
        // returns 2; --story does the same.
        files.clear();
        break;
      }
    } else if (args[i] == "--story" && i + 1 < args.size()) {
      const std::string& kind = args[++i];
      if (kind == "enps") {
        story = ScriptFiles::StoryAnswer::kEnps;
      } else if (kind == "ap") {
        story = ScriptFiles::StoryAnswer::kAp;
      } else {
        files.clear();
        break;
      }
    } else {
      files.push_back(args[i]);
    }
  }
  // What is left must be exactly the input and then the output path.
  if (files.size() != 2) {
    err << "usage: telvane-tool convert [--text dos|windows] [--story enps|ap] IN OUT\n";
    return 2;
  }
  LoadedScript script(err);
  if (text) script.SetTextAnswer(*text);
  if (story) script.SetStoryAnswer(*story);
  if (!script.Read(files[0])) {
    err << "telvane-tool: nothing was read from " << files[0] << '\n';
    return 1;
  }
  const std::string& target = files[1];
  std::string bytes;
  // The output format comes from the extension, compared ignoring case, so "OUT.TVL" also writes a
  // native file.
  if (platform::EndsWithIgnoringCase(target, ".tvl")) {
    NativeWriteSetup setup;
    setup.presenter_enabled = script.settings().Bool(config::Key::kPresenterEnabled);
    bytes = WriteNativeFile(script.store(), script.store().first_line(),
                            FontTableOf(script.settings()), setup);
  } else if (platform::EndsWithIgnoringCase(target, ".txt")) {
    bytes = ExportText(script.store(), script.store().first_line(), true, false, true);
  } else if (platform::EndsWithIgnoringCase(target, ".rtf")) {
    // One name for each of the eight prompt fonts in the settings, indexes 0 to 7.
    std::array<std::string, 8> fonts;
    for (int i = 0; i < 8; ++i) {
      fonts[static_cast<std::size_t>(i)] = script.settings().PromptFont(i).name;
    }
    bytes = ExportRtf(script.store(), script.store().first_line(), nullptr, true, fonts);
  } else {
    err << "telvane-tool: cannot write " << target
        << ": only .tvl, .txt and .rtf files can be written\n";
    return 1;
  }
  // The bytes are built in full before anything is written, so an unsupported extension returns
  // before the target is touched.
  const Status written = platform::WriteFileAtomically(target, bytes);
  if (!written) {
    err << "telvane-tool: " << written.error().message << '\n';
    return 1;
  }
  out << "wrote " << target << '\n';
  return 0;
}

}  // namespace telvane::formats
