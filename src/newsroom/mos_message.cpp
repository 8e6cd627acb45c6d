/*
 * Turns the bytes of one connection into MOS messages and builds the bytes of replies. MosFramer
 * collects bytes through Append, and each Next call cuts off one message ending in "</mos>",
 * decoded from big-endian UTF-16 or code page 1252 into UTF-8. ReadMosMessage parses that text
 * into a MosElement tree, which Child, Value, Attribute and All then query. Replies are built as
 * lines, often with MosLine, and EncodeMosLines turns them back into the connection's encoding.
 */
#include "newsroom/mos_message.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "store/code_pages.h"

namespace telvane::newsroom {
namespace {

// Counts the root too, so a message allows the root plus 63 nested levels before it is rejected.
constexpr int kMaxDepth = 64;
// A "&" whose ";" lies more than this many characters further on is kept as a plain "&" rather
// than read as a reference.
constexpr std::size_t kMaxReferenceLength = 12;

// Rejects NUL, anything past U+10FFFF, and the surrogate halves U+D800 to U+DFFF.
bool ValidScalar(char32_t c) {
  return c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Reads two bytes per unit, high byte first, and ignores a trailing odd byte; a surrogate pair
// such as D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
std::string DecodeUtf16Be(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        store::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // NUL units are dropped, while lone surrogates and other invalid units become U+FFFD.
    if (unit == 0) continue;
    store::AppendUtf8(out, ValidScalar(unit) ? unit : 0xFFFD);
  }
  return out;
}

// One UTF-8 sequence from text at i (advancing i); U+FFFD for a broken one.
char32_t NextScalar(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  // The lead byte gives the number of continuation bytes; a stray continuation byte (0x80 to 0xBF)
  // gets -1.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload bits: for 0xC3 0xA9, 0xC3 & 0x1F = 3, then (3 << 6) |
  // 0x29 = U+00E9.
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A short or broken sequence yields U+FFFD, and i stays past the bytes already consumed.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Compares ASCII letters without regard to case, so "&AMP;" decodes like "&amp;".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The character of a reference body (between "&" and ";"), none when malformed or out of
// range.
std::optional<char32_t> ReferenceValue(std::string_view body) {
  static constexpr std::pair<std::string_view, char32_t> kNames[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [name, c] : kNames) {
    if (EqualNoCase(body, name)) return c;
  }
  // Numeric forms follow: "#65" is decimal and "#x41" is hexadecimal, both giving 'A'.
  if (body.size() < 2 || body[0] != '#') return std::nullopt;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t value = 0;
  for (char d : digits) {
    int v = -1;
    if (d >= '0' && d <= '9') v = d - '0';
    if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
    if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
    if (v < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
    // Stops as soon as the value exceeds U+10FFFF, so a long run of digits cannot wrap char32_t.
    if (value > 0x10FFFF) return std::nullopt;
  }
  // Also refuses "&#0;" and references to surrogates.
  if (!ValidScalar(value)) return std::nullopt;
  return value;
}

// Character data with its references decoded; a malformed reference is dropped.
void AppendDecoded(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    out.append(text.substr(i, amp - i));
    const std::size_t semi = text.find(';', amp + 1);
    // Without a near ";", only the "&" is copied and scanning continues after it, so the following
    // text stays as it is.
    if (semi == std::string_view::npos || semi - amp - 1 > kMaxReferenceLength) {
      out += '&';
      i = amp + 1;
      continue;
    }
    // A well-formed but unknown reference, such as "&nbsp;", is dropped whole: "a &nbsp; b"
    // becomes "a  b".
    if (const auto c = ReferenceValue(text.substr(amp + 1, semi - amp - 1)))
      store::AppendUtf8(out, *c);
    i = semi + 1;
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool MosFramer::Append(std::span<const std::uint8_t> bytes) {
  // Written as a subtraction from limit_ only after bytes.size() <= limit_ is known, so the sum
  // cannot overflow; on false nothing is appended.
  if (bytes.size() > limit_ || buffer_.size() > limit_ - bytes.size()) return false;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

std::optional<std::string> MosFramer::Next() {
  static constexpr std::string_view kEnd = "</mos>";
  const std::size_t width = unicode_ ? 2 : 1;
  const std::size_t tag_bytes = kEnd.size() * width;
  // In two-byte mode characters start at even offsets only.
  std::size_t found = std::string::npos;
  // Stepping by width keeps every probe on a character boundary; in two-byte mode each tag
  // character is 00 followed by its ASCII byte.
  for (std::size_t at = searched_; at + tag_bytes <= buffer_.size(); at += width) {
    bool match = true;
    for (std::size_t k = 0; k < kEnd.size() && match; ++k) {
      const std::size_t p = at + k * width;
      match = unicode_ ? buffer_[p] == 0 && buffer_[p + 1] == static_cast<std::uint8_t>(kEnd[k])
                       : buffer_[p] == static_cast<std::uint8_t>(kEnd[k]);
    }
    if (match) {
      found = at;
      break;
    }
  }
  if (found == std::string::npos) {
    // Resume where a partly received end tag could begin.
    const std::size_t keep = tag_bytes - width;
    std::size_t resume = buffer_.size() > keep ? buffer_.size() - keep : 0;
    resume -= resume % width;
    searched_ = std::max(searched_, resume);
    return std::nullopt;
  }
  const std::size_t end = found + tag_bytes;
  // The message runs from the buffer's start through the end tag, so any bytes before "<mos>" are
  // included; ReadMosMessage ignores them.
  const std::span<const std::uint8_t> message(buffer_.data(), end);
  std::string text =
      unicode_
          ? DecodeUtf16Be(message)
          : store::CodePageToUtf8(
                std::string_view(reinterpret_cast<const char*>(message.data()), message.size()),
                1252);
  // Line breaks between messages are not part of the next one.
  std::size_t rest = end;
  while (rest + width <= buffer_.size()) {
    const std::uint8_t c = buffer_[rest + width - 1];
    // In two-byte mode a unit counts as a line break only when its high byte is 0.
    if ((unicode_ && buffer_[rest] != 0) || (c != '\t' && c != '\n' && c != '\r')) break;
    rest += width;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(rest));
  // The remaining bytes belong to the next message and have not been searched from their start
  // yet.
  searched_ = 0;
  return text;
}

// Returns the first child with exactly this name; the match is case-sensitive.
const MosElement* MosElement::Child(std::string_view child_name) const {
  for (const MosElement& c : children) {
    if (c.name == child_name) return &c;
  }
  return nullptr;
}

std::string MosElement::Value(std::string_view child_name) const {
  const MosElement* c = Child(child_name);
  // A missing child and an empty one both give an empty string.
  return c ? TrimBlanks(c->text) : std::string();
}

std::string MosElement::Attribute(std::string_view attribute) const {
  // Searches the raw attribute text: a hit counts only at the start or after a blank, followed by
  // optional blanks, "=", optional blanks and a quote. For ` xid="a" id='b'` and "id", the hit
  // inside "xid" is skipped and 'b' is returned. The value is returned without decoding
  // references.
  for (std::size_t at = attributes.find(attribute); at != std::string::npos;
       at = attributes.find(attribute, at + 1)) {
    const bool starts = at == 0 || IsBlank(attributes[at - 1]);
    std::size_t p = at + attribute.size();
    while (p < attributes.size() && IsBlank(attributes[p])) ++p;
    if (!starts || p >= attributes.size() || attributes[p] != '=') continue;
    ++p;
    while (p < attributes.size() && IsBlank(attributes[p])) ++p;
    if (p >= attributes.size() || (attributes[p] != '"' && attributes[p] != '\'')) continue;
    const std::size_t end = attributes.find(attributes[p], p + 1);
    if (end == std::string::npos) return {};
    return attributes.substr(p + 1, end - p - 1);
  }
  return {};
}

// The pointers refer into children and stay valid only while that vector is left unchanged.
std::vector<const MosElement*> MosElement::All(std::string_view child_name) const {
  std::vector<const MosElement*> out;
  for (const MosElement& c : children) {
    if (c.name == child_name) out.push_back(&c);
  }
  return out;
}

std::string TrimBlanks(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

MosReadResult ReadMosMessage(std::string_view text) {
  MosReadResult result;
  MosElement root;
  // The open elements below root, innermost last; root itself is open once "<mos>" was read.
  std::vector<MosElement*> open;
  bool in_root = false;
  std::size_t i = 0;
  // Character data goes to the innermost open element with references decoded; text before "<mos>"
  // is discarded.
  while (i < text.size()) {
    const std::size_t lt = text.find('<', i);
    const std::size_t stop = lt == std::string_view::npos ? text.size() : lt;
    if (in_root) AppendDecoded(open.back()->text, text.substr(i, stop - i));
    if (lt == std::string_view::npos) break;
    if (text.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = text.find("-->", lt + 4);
      // An unclosed comment ends the parse with an error.
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const std::size_t gt = text.find('>', lt + 1);
    if (gt == std::string_view::npos) break;
    // A "<" that never closed before the next one is stray text, not the start of a tag that
    // would swallow the next one.
    if (const std::size_t next = text.find('<', lt + 1); next < gt) {
      if (in_root) AppendDecoded(open.back()->text, text.substr(lt, next - lt));
      i = next;
      continue;
    }
    std::string_view tag = text.substr(lt + 1, gt - lt - 1);
    i = gt + 1;
    // Processing instructions and declarations are skipped up to their first ">".
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    const bool closing = tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    // Safe to read back(), since an empty tag was skipped above; "<a/>" makes a child that never
    // opens.
    const bool self_closing = !closing && tag.back() == '/';
    if (self_closing) tag.remove_suffix(1);
    std::size_t name_end = 0;
    while (name_end < tag.size() && !IsBlank(tag[name_end]) && tag[name_end] != '/') ++name_end;
    const std::string_view name = tag.substr(0, name_end);
    if (name.empty()) continue;
    if (!in_root) {
      if (!closing && name == "mos") {
        root.name = "mos";
        // "<mos/>" stops the parse while in_root is still false, so it is reported as having no
        // <mos> element.
        if (self_closing) break;
        in_root = true;
        open.push_back(&root);
      }
      continue;
    }
    if (closing) {
      auto match = std::find_if(open.rbegin(), open.rend(),
                                [&](const MosElement* e) { return e->name == name; });
      if (match == open.rend()) continue;  // a stray closing tag changes nothing
      // Closes the nearest open element of that name together with everything opened inside it:
      // with [mos, a, b] open, "</a>" leaves [mos].
      open.erase(std::next(match).base(), open.end());
      // Only the closing of mos empties the list, and anything after it is ignored.
      if (open.empty()) {
        result.root = std::move(root);
        return result;
      }
      continue;
    }
    if (open.size() >= kMaxDepth) {
      result.error = "elements nested too deeply";
      return result;
    }
    MosElement& child = open.back()->children.emplace_back();
    // Records where in the parent's text the child began, so text and children can be interleaved
    // again.
    child.at = open.back()->text.size();
    child.name = std::string(name);
    child.attributes = std::string(tag.substr(name_end));
    if (!self_closing) open.push_back(&child);
  }
  // Reached when the text runs out, or a tag, end tag or comment is cut off, before "</mos>"
  // closes the root.
  result.error = in_root ? "the message ends before </mos>" : "no <mos> element";
  return result;
}

// Escapes the five predefined entities and copies every other byte, so UTF-8 sequences pass
// unchanged.
std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string MosLine(std::string_view tag, std::string_view value) {
  std::string out = "<";
  out += tag;
  out += '>';
  out += EscapeXml(value);
  out += "</";
  out += tag;
  out += '>';
  return out;
}

// Each line ends in CRLF. The one-byte form goes through code page 1252; the two-byte form is
// UTF-16 with the high byte first, and U+1F600 becomes D83D DE00.
std::vector<std::uint8_t> EncodeMosLines(const std::vector<std::string>& lines, bool unicode) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  std::vector<std::uint8_t> out;
  if (!unicode) {
    const std::string bytes = store::Utf8ToCodePage(text, 1252);
    out.assign(bytes.begin(), bytes.end());
    return out;
  }
  out.reserve(text.size() * 2);
  auto unit = [&out](char32_t u) {
    out.push_back(static_cast<std::uint8_t>(u >> 8));
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
  };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextScalar(text, i);
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

}  // namespace telvane::newsroom
