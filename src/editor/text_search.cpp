#include "editor/text_search.h"

#include <algorithm>
#include <array>
#include <string>

#include "store/code_pages.h"

namespace telvane::editor {

bool IsWordCharacter(std::uint8_t c) {
  return c == '\'' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c >= 128;
}

namespace {

using store::e_object;

// The line's text, and the search text, as they are compared: folded to upper case when the
// case does not matter. The fold table and folded search text follow the line's code page.
class Comparer {
 public:
  Comparer(std::string_view text, bool match_case) : text_(text), match_case_(match_case) {}

  // Prepares line; yields the folded search text for it.
  std::string_view Load(const e_object& line) {
    buffer_.assign(line.text_a);
    buffer_.append(line.text_b);
    if (match_case_) return text_;
    const int code_page = store::CodePageOfCharset(store::CharsetOf(line));
    if (code_page != code_page_) {
      code_page_ = code_page;
      for (int b = 0; b < 256; ++b) {
        fold_[static_cast<std::size_t>(b)] =
            store::ToUpperByte(static_cast<std::uint8_t>(b), code_page);
      }
      folded_text_.assign(text_);
      Fold(folded_text_);
    }
    Fold(buffer_);
    return folded_text_;
  }
  const std::string& line() const { return buffer_; }

 private:
  void Fold(std::string& s) const {
    for (char& c : s) c = static_cast<char>(fold_[static_cast<std::uint8_t>(c)]);
  }

  std::string_view text_;
  bool match_case_;
  int code_page_ = -1;
  std::array<std::uint8_t, 256> fold_{};
  std::string folded_text_;
  std::string buffer_;
};

// The characters on either side of the occurrence in its line are no word characters.
bool IsWhole(const std::string& line, std::size_t at, std::size_t length) {
  const auto at_byte = [&line](std::size_t i) { return static_cast<std::uint8_t>(line[i]); };
  if (at > 0 && IsWordCharacter(at_byte(at - 1))) return false;
  const std::size_t end = at + length;
  return end >= line.size() || !IsWordCharacter(at_byte(end));
}

// The first occurrence at or after from.
std::optional<std::size_t> Forward(const std::string& line, std::string_view text, std::size_t from,
                                   bool whole_word) {
  for (std::size_t at = line.find(text, from); at != std::string::npos;
       at = line.find(text, at + 1)) {
    if (!whole_word || IsWhole(line, at, text.size())) return at;
  }
  return std::nullopt;
}

// The last occurrence that ends at or before end.
std::optional<std::size_t> Backward(const std::string& line, std::string_view text, std::size_t end,
                                    bool whole_word) {
  if (end > line.size()) end = line.size();
  if (text.size() > end) return std::nullopt;
  for (std::size_t from = end - text.size();;) {
    const std::size_t at = line.rfind(text, from);
    if (at == std::string::npos) return std::nullopt;
    if (!whole_word || IsWhole(line, at, text.size())) return at;
    if (at == 0) return std::nullopt;
    from = at - 1;
  }
}

bool IsReal(const store::ScriptStore& store, const e_object* line) {
  return line != nullptr && line != store.edit_head() && line != store.edit_tail() &&
         !store::IsMargin(*line);
}

}  // namespace

std::optional<Occurrence> FindOccurrence(const store::ScriptStore& store, std::string_view text,
                                         const SearchFlags& flags, e_object* line, int column) {
  if (text.empty() || !IsReal(store, line)) return std::nullopt;
  Comparer comparer(text, flags.match_case);
  auto from = static_cast<std::size_t>(std::max(column, 0));
  for (e_object* at = line; IsReal(store, at); at = flags.forward ? at->next : at->prev) {
    const std::string_view wanted = comparer.Load(*at);
    const std::string& searched = comparer.line();
    if (at != line) from = flags.forward ? 0 : searched.size();
    const std::optional<std::size_t> found =
        flags.forward ? (from <= searched.size() ? Forward(searched, wanted, from, flags.whole_word)
                                                 : std::nullopt)
                      : Backward(searched, wanted, from, flags.whole_word);
    if (found) return Occurrence{at, static_cast<int>(*found)};
  }
  return std::nullopt;
}

}  // namespace telvane::editor
