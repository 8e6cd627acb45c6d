/*
 * Reads slug identifiers into run-order entries, brackets the identifiers of an unbracketed slug,
 * finds stories by identifier, orders identifiers, and gives slug text without its bracketed part.
 * ParseSlug wraps ReadSlugIds and upper-cases the second identifier unless newstar_remote_script
 * is set; FindStory compares zero-padded upper-case forms, so "12" matches "00000012", and
 * StoryIdLess orders by decimal value or by a sort key that places letters after the digits before
 * them.
 */
#include "runorder/story_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "store/line_fit.h"

namespace telvane::runorder {

namespace {

constexpr std::size_t kIdLimit = kStoryIdLimit;

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string_view Trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) {
    return {};
  }
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

SlugIds ParseSlug(std::string_view text, const RunOrderOptions& o) {
  SlugIds ids = ReadSlugIds(text, o.slug_open_bracket, o.slug_close_bracket);
  if (!o.newstar_remote_script) {
    std::transform(ids.second_id.begin(), ids.second_id.end(), ids.second_id.begin(), Upper);
  }
  return ids;
}

// Returns true only when either identifier differed; the slug's two segments are read as one text.
bool ReparseSlugIds(store::r_object& entry, const RunOrderOptions& o) {
  if (entry.line == nullptr) return false;
  SlugIds ids = ParseSlug(entry.line->text_a + entry.line->text_b, o);
  if (ids.story_id == entry.story_id && ids.second_id == entry.second_id) return false;
  entry.story_id = std::move(ids.story_id);
  entry.second_id = std::move(ids.second_id);
  return true;
}

void ParseSlugInto(store::ScriptStore& store, store::r_object& entry, const RunOrderOptions& o) {
  store::e_object* line = entry.line;
  if (line == nullptr) {
    return;
  }
  store::StyledText full = store.GetLineText(line);
  const SlugIds ids = ParseSlug(full.text, o);
  entry.story_id = ids.story_id;
  entry.second_id = ids.second_id;
  // With remove_number_on_prompt, or a slug already bracketed, only the identifiers are stored and
  // the line is left as it is.
  if (o.remove_number_on_prompt || ids.bracketed) {
    return;
  }
  // Without an identifier the brackets take the selected prompt font and colour byte 240;
  // otherwise the first identifier character's font bits and colour, which needs style and colour
  // as long as the text.
  char style = static_cast<char>((o.selected_prompt_font & 7) << store::style_bit::kFontShift);
  char colour = static_cast<char>(240);
  if (!ids.story_id.empty()) {
    style = static_cast<char>(full.style[ids.id_begin] & store::style_bit::kFontMask);
    colour = full.colour[ids.id_begin];
  }
  if (o.force_bold) {
    style = static_cast<char>(style | store::style_bit::kBold);
  }
  // The identifiers as typed, with their style and colour bytes, inside the brackets.
  store::StyledText rewritten{std::string(1, o.slug_open_bracket), std::string(1, style),
                              std::string(1, colour)};
  // The bracketed part runs from id_begin to rest_begin, so a comma and second identifier, and
  // characters past the eighth, stay inside; erase also drops leading blanks. "  12,AB Fire"
  // becomes "[12,AB] Fire".
  const std::size_t id_end = std::min(ids.rest_begin, full.size());
  store::StyledText id{full.text.substr(ids.id_begin, id_end - ids.id_begin),
                       full.style.substr(ids.id_begin, id_end - ids.id_begin),
                       full.colour.substr(ids.id_begin, id_end - ids.id_begin)};
  rewritten.append(id);
  rewritten.append(
      {std::string(1, o.slug_close_bracket), std::string(1, style), std::string(1, colour)});
  full.erase(0, id_end);
  rewritten.append(full);
  line->text_a.clear();
  line->style_a.clear();
  line->colour_a.clear();
  line->text_b.clear();
  line->style_b.clear();
  line->colour_b.clear();
  store::FitSegment(store, *line, rewritten, store::Segment::kA, 0);
  store::FitSegment(store, *line, rewritten, store::Segment::kB, 0);
  if (!rewritten.empty()) {
    // A slug line holds two rows; what does not fit stays in segment B unbroken.
    line->text_b += rewritten.text;
    line->style_b += rewritten.style;
    line->colour_b += rewritten.colour;
  }
}

std::string TrimUpper(std::string_view text) {
  std::string s(Trim(text));
  std::transform(s.begin(), s.end(), s.begin(), Upper);
  return s;
}

// "12" becomes "00000012"; identifiers of eight or more characters are only trimmed and
// upper-cased.
std::string PaddedId(std::string_view id) {
  std::string s = TrimUpper(id);
  if (s.size() < kIdLimit) {
    s.insert(0, kIdLimit - s.size(), '0');
  }
  return s;
}

store::r_object* FindStory(const store::ScriptStore& store, std::string_view id,
                           std::string_view program, bool multi_run) {
  const std::string want = PaddedId(id);
  const std::string want_program = TrimUpper(program);
  // The first matching entry in run order wins; the programme is compared only with multi_run.
  // run_end, not null, means none was found.
  for (store::r_object* e = store.run_head()->next; e != store.run_end(); e = e->next) {
    if (PaddedId(e->story_id) != want) {
      continue;
    }
    std::string second = e->second_id;
    std::transform(second.begin(), second.end(), second.begin(), Upper);
    if (!multi_run || second == want_program) {
      return e;
    }
  }
  return store.run_end();
}

namespace {

// '#' reads as '0', and an empty or blank identifier as "0", so SortKey always has a first
// character.
std::string Normalised(std::string_view id) {
  std::string s(Trim(id));
  std::replace(s.begin(), s.end(), '#', '0');
  return s.empty() ? "0" : s;
}

// Keeps digits and the first dot only: "12A.5" gives 12.5, "1.2.3" gives 1.23, and an identifier
// without digits gives 0.
double DecimalValue(const std::string& s) {
  std::string digits;
  bool dot = false;
  bool any_digit = false;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      digits += c;
      any_digit = true;
    } else if (c == '.' && !dot) {
      digits += c;
      dot = true;
    }
  }
  return any_digit ? std::strtod(digits.c_str(), nullptr) : 0.0;
}

// Padded on the left with "0" to 8 characters and upper-cased; the first letter (code 64 or
// above) moves to position 9, so letters sort after the digits before them ("12" < "12A" <
// "13"); blanks fill to 16. An identifier that begins with a letter has no number at all and
// comes after every numbered one ("10" < "A"), as operators read a run order.
std::string SortKey(const std::string& s) {
  std::string k = s;
  if (k.size() < kIdLimit) {
    k.insert(0, kIdLimit - k.size(), '0');
  }
  std::transform(k.begin(), k.begin() + kIdLimit, k.begin(), Upper);
  for (std::size_t i = 0; i < kIdLimit; ++i) {
    // "12A" pads to "0000012A"; 'A' at index 7 gets one more zero in front, giving "00000012A", so
    // it compares at index 8 where "12" has a blank and "13" already differs at index 7.
    if (static_cast<unsigned char>(k[i]) >= 64) {
      // Position i + 1 (1-based) moves to position 9.
      k.insert(0, kIdLimit - i, '0');
      break;
    }
  }
  k.resize(std::max<std::size_t>(k.size(), 16), ' ');
  const bool unnumbered = static_cast<unsigned char>(s.front()) >= 64;
  return (unnumbered ? "1" : "0") + k.substr(0, 16);
}

}  // namespace

bool StoryIdLess(std::string_view a, std::string_view b, bool decimal_story_numbers,
                 bool multi_run) {
  const std::string na = Normalised(a);
  const std::string nb = Normalised(b);
  // Decimal values order identifiers only without multi_run; otherwise the sort keys are compared.
  if (decimal_story_numbers && !multi_run) {
    return DecimalValue(na) < DecimalValue(nb);
  }
  const std::string ka = SortKey(na);
  const std::string kb = SortKey(nb);
  // Unsigned bytes, as the identifiers' code page orders them.
  return std::lexicographical_compare(
      ka.begin(), ka.end(), kb.begin(), kb.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

std::string SlugText(const store::r_object& entry, const RunOrderOptions& o, bool remove_number) {
  if (entry.line == nullptr) {
    return {};
  }
  std::string text = entry.line->text_a + entry.line->text_b;
  // The bracket and everything between is removed but the blank after it stays: "[12] Fire" gives
  // " Fire".
  if (remove_number) {
    const SlugIds ids = ReadSlugIds(text, o.slug_open_bracket, o.slug_close_bracket);
    if (ids.bracketed) {
      text.erase(ids.open_at, ids.close_at - ids.open_at + 1);
    }
  }
  return text;
}

}  // namespace telvane::runorder
