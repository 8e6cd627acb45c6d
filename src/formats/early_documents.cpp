#include "formats/early_documents.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace telvane::formats {

namespace {

constexpr std::size_t kPage = 128;
constexpr std::uint32_t kFirstText = 128;
constexpr std::uint16_t kWriteIdent = 0xBE31;
constexpr std::uint16_t kWriteIdentWithObjects = 0xBE32;
constexpr std::uint16_t kWriteTool = 0xAB00;
// Header words, as byte offsets.
constexpr std::size_t kToolAt = 4;
constexpr std::size_t kTextEndAt = 14;  // the text's end: 128 + its length
constexpr std::size_t kParagraphPageAt = 18;
constexpr std::size_t kFootnotePageAt = 20;  // the page after the paragraph pages
// A page of formatting: the first text offset it covers, six-byte descriptors from byte 4,
// their property groups after them, and the count of descriptors in its last byte.
constexpr std::size_t kDescriptorsAt = 4;
constexpr std::size_t kDescriptorSize = 6;
constexpr std::size_t kCountAt = 127;
constexpr std::uint16_t kDefaultProperties = 0xFFFF;
// Character properties: bold and italic in byte 1, underline and the page-number mark in
// byte 3. Paragraph properties: the picture bit in byte 16.
constexpr std::size_t kBoldItalicByte = 1;
constexpr std::uint8_t kBold = 0x01;
constexpr std::uint8_t kItalic = 0x02;
constexpr std::size_t kUnderlineByte = 3;
constexpr std::uint8_t kUnderline = 0x01;
constexpr std::uint8_t kSpecial = 0x40;
constexpr std::size_t kGraphicsByte = 16;
constexpr std::uint8_t kGraphics = 0x10;

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kLineBreak = 11;
constexpr std::uint8_t kPageBreak = 12;
constexpr std::uint8_t kReturn = 13;

std::uint16_t U16(std::string_view d, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) |
                                    (static_cast<std::uint8_t>(d[at + 1]) << 8));
}
std::uint32_t U32(std::string_view d, std::size_t at) {
  return U16(d, at) | (static_cast<std::uint32_t>(U16(d, at + 2)) << 16);
}

// A run of text with the property bytes of its descriptor (empty for the defaults).
struct Run {
  std::uint32_t start;
  std::uint32_t end;
  std::string_view props;
};

std::uint8_t PropByte(const Run* run, std::size_t i) {
  return run != nullptr && i < run->props.size() ? static_cast<std::uint8_t>(run->props[i]) : 0;
}

// Reads the descriptors of the pages first to last (not included). False when any of them
// leaves its page or the text.
bool ReadRuns(std::string_view d, std::size_t first, std::size_t last, std::uint32_t text_end,
              std::vector<Run>& out) {
  for (std::size_t page = first; page < last; ++page) {
    const std::size_t base = page * kPage;
    const std::string_view p = d.substr(base, kPage);
    const std::size_t count = static_cast<std::uint8_t>(p[kCountAt]);
    if (kDescriptorsAt + count * kDescriptorSize > kCountAt) return false;
    std::uint32_t start = U32(p, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = kDescriptorsAt + i * kDescriptorSize;
      const std::uint32_t end = U32(p, at);
      const std::uint16_t offset = U16(p, at + 4);
      if (end < start || end > text_end) return false;
      std::string_view props;
      if (offset != kDefaultProperties) {
        const std::size_t group = kDescriptorsAt + offset;
        if (group >= kCountAt) return false;
        const std::size_t size = static_cast<std::uint8_t>(p[group]);
        if (group + 1 + size > kCountAt) return false;
        props = p.substr(group + 1, size);
      }
      out.push_back({start, end, props});
      start = end;
    }
  }
  return true;
}

const Run* RunAt(const std::vector<Run>& runs, std::uint32_t fc) {
  auto it = std::upper_bound(runs.begin(), runs.end(), fc,
                             [](std::uint32_t v, const Run& r) { return v < r.start; });
  if (it == runs.begin()) return nullptr;
  --it;
  return fc < it->end ? &*it : nullptr;
}

}  // namespace

EarlyReadOutcome ImportWriteDocument(std::string_view d, TextImport& engine) {
  const EarlyReadOutcome damaged{false, "its formatting pages are damaged"};
  if (d.size() < kPage) return {false, "it is cut short"};
  const std::uint16_t ident = U16(d, 0);
  if ((ident != kWriteIdent && ident != kWriteIdentWithObjects) || U16(d, kToolAt) != kWriteTool) {
    return {false, "it is not a Write document"};
  }
  const std::uint32_t text_end = U32(d, kTextEndAt);
  if (text_end < kPage || text_end > d.size()) return {false, "it is cut short"};
  const std::size_t pages = d.size() / kPage;
  const std::size_t char_pages = (std::size_t{text_end} + kPage - 1) / kPage;
  const std::size_t para_pages = U16(d, kParagraphPageAt);
  const std::size_t after_para = U16(d, kFootnotePageAt);
  if (para_pages < char_pages || after_para < para_pages || after_para > pages) return damaged;
  std::vector<Run> characters;
  std::vector<Run> paragraphs;
  if (!ReadRuns(d, char_pages, para_pages, text_end, characters) ||
      !ReadRuns(d, para_pages, after_para, text_end, paragraphs)) {
    return damaged;
  }

  bool after_break = false;
  for (std::uint32_t fc = kFirstText; fc < text_end; ++fc) {
    const Run* para = RunAt(paragraphs, fc);
    // A picture (or an embedded object) is a paragraph of its own whose bytes are its data.
    // Text never holds a zero byte and a picture's header always does, so a paragraph with
    // one is skipped too, whatever its properties say.
    if (para != nullptr && fc == std::max(para->start, kFirstText) &&
        ((PropByte(para, kGraphicsByte) & kGraphics) != 0 ||
         d.substr(fc, para->end - fc).find('\0') != std::string_view::npos)) {
      fc = para->end - 1;
      continue;
    }
    const Run* chars = RunAt(characters, fc);
    const auto c = static_cast<std::uint8_t>(d[fc]);
    // The page-number mark of headers and footers has no text of its own.
    if ((PropByte(chars, kUnderlineByte) & kSpecial) != 0) continue;
    engine.SetBold((PropByte(chars, kBoldItalicByte) & kBold) != 0);
    engine.SetItalic((PropByte(chars, kBoldItalicByte) & kItalic) != 0);
    engine.SetUnderline((PropByte(chars, kUnderlineByte) & kUnderline) != 0);
    const bool broke = after_break;
    after_break = false;
    switch (c) {
      case kReturn:
        if (!broke) engine.PutChar('\r');
        break;
      case kLineBreak:
        engine.PutChar('\r');
        break;
      case kPageBreak:
        engine.MarkPageBreak();
        after_break = true;
        break;
      case kTab:
        engine.PutTab();
        break;
      case kLineFeed:
        after_break = broke;
        break;
      default:
        // Optional hyphens and other control bytes have no text.
        if (c >= 32) engine.PutChar(c);
        break;
    }
  }
  engine.Finish();
  return {true, {}};
}

namespace {

// The first Word for Windows files: a header, then the text as one block of 8-bit characters.
constexpr std::uint16_t kWord1Ident = 0xA59B;
constexpr std::uint16_t kWord2Ident = 0xA5DB;
constexpr std::size_t kWordFlagsAt = 0x0A;
constexpr std::uint16_t kComplex = 0x0004;
constexpr std::uint16_t kEncrypted = 0x0100;
constexpr std::size_t kTextStartAt = 0x18;
constexpr std::size_t kMainTextCountAt = 0x34;
constexpr std::size_t kWordHeader = 0x38;

constexpr std::uint8_t kCellMark = 7;
constexpr std::uint8_t kFieldBegin = 0x13;
constexpr std::uint8_t kFieldSeparator = 0x14;
constexpr std::uint8_t kFieldEnd = 0x15;
constexpr std::uint8_t kNonBreakingHyphen = 0x1E;

}  // namespace

EarlyReadOutcome ImportEarlyWordDocument(std::string_view d, TextImport& engine) {
  if (d.size() < kWordHeader) return {false, "it is cut short"};
  const std::uint16_t ident = U16(d, 0);
  if (ident != kWord1Ident && ident != kWord2Ident) {
    return {false, "it is a kind of Word document this station cannot read"};
  }
  const std::uint16_t flags = U16(d, kWordFlagsAt);
  if ((flags & kEncrypted) != 0) return {false, "it is protected by a password"};
  // A fast-saved file keeps its edits in pieces out of order: only a full save lays the text
  // out in one block.
  if ((flags & kComplex) != 0) return {false, "it was fast-saved; save it again in full"};
  const std::uint32_t start = U32(d, kTextStartAt);
  const std::uint32_t count = U32(d, kMainTextCountAt);
  if (start < kWordHeader || start > d.size() || count > d.size() - start) {
    return {false, "its text lies outside the file"};
  }

  std::vector<bool> fields;  // open fields, innermost last: whether its result has begun
  bool after_break = false;
  for (std::size_t i = start; i < std::size_t{start} + count; ++i) {
    const auto c = static_cast<std::uint8_t>(d[i]);
    if (c == kFieldBegin) {
      fields.push_back(false);
      continue;
    }
    if (c == kFieldSeparator) {
      if (!fields.empty()) fields.back() = true;
      continue;
    }
    if (c == kFieldEnd) {
      if (!fields.empty()) fields.pop_back();
      continue;
    }
    if (std::find(fields.begin(), fields.end(), false) != fields.end()) continue;
    const bool broke = after_break;
    after_break = false;
    switch (c) {
      case kReturn:
        if (!broke) engine.PutChar('\r');
        break;
      case kLineBreak:
        engine.PutChar('\r');
        break;
      case kPageBreak:
        engine.MarkPageBreak();
        after_break = true;
        break;
      case kCellMark:
        engine.PutChar(' ');
        break;
      case kTab:
        engine.PutTab();
        break;
      case kNonBreakingHyphen:
        engine.PutChar('-');
        break;
      default:
        // Pictures and the optional hyphen have no text.
        if (c >= 32) engine.PutChar(c);
        break;
    }
  }
  engine.Finish();
  return {true, {}};
}

}  // namespace telvane::formats
