#pragma once

// The byte side of the MOS link: one connection's receive buffer cut into whole messages
// (8-bit or two-byte big-endian characters), the tolerant element reader, and the writer that
// turns reply lines back into bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::newsroom {

// Bytes of one connection, cut at each "</mos>". The buffer is bounded: a peer that sends
// more than limit bytes without an end tag overflows it.
class MosFramer {
 public:
  MosFramer(bool unicode, std::size_t limit) : unicode_(unicode), limit_(limit) {}
  // False when the buffer would exceed its bound; the bytes are then not taken.
  bool Append(std::span<const std::uint8_t> bytes);
  // The next whole message as UTF-8 text, from the first byte up to and including the end tag.
  std::optional<std::string> Next();
  std::size_t buffered() const { return buffer_.size(); }
  void Clear() { buffer_.clear(); }

 private:
  bool unicode_;
  std::size_t limit_;
  std::vector<std::uint8_t> buffer_;
  // Where the end-tag search resumes: bytes before it hold no end tag.
  std::size_t searched_ = 0;
};

// One element: its name (without attributes), its own character data (references decoded,
// not trimmed) and its child elements in order.
struct MosElement {
  std::string name;
  std::string text;
  std::string attributes;  // the tag's text after its name, as written
  std::vector<MosElement> children;
  // Where the element began in its parent's text: mixed content (a story body) is the
  // parent's text up to the first child's position, that child, the text up to the next...
  std::size_t at = 0;

  // The value of attribute name="value" (or 'value'), empty when absent.
  std::string Attribute(std::string_view attribute) const;

  const MosElement* Child(std::string_view child_name) const;
  // The child's text trimmed of blanks, empty when there is no such child.
  std::string Value(std::string_view child_name) const;
  std::vector<const MosElement*> All(std::string_view child_name) const;
};

struct MosReadResult {
  std::optional<MosElement> root;  // the <mos> element
  std::string error;               // why there is none
};

// Reads one message. Attributes and self-closing tags are read as empty elements; processing
// instructions and comments are skipped; reading stops at "</mos>".
MosReadResult ReadMosMessage(std::string_view utf8);

// Replaces & < > " ' with their entity names, for values written into replies.
std::string EscapeXml(std::string_view text);
std::string TrimBlanks(std::string_view text);
// "<tag>" value "</tag>", the value escaped.
std::string MosLine(std::string_view tag, std::string_view value);

// Each line followed by CR LF, as two-byte big-endian characters when unicode, otherwise as
// 8-bit text (characters beyond one byte become "?").
std::vector<std::uint8_t> EncodeMosLines(const std::vector<std::string>& lines, bool unicode);

}  // namespace telvane::newsroom
