/*
 * Runs the dialog that turns the current line into a slug line. Open proposes the next story
 * number. Ok checks the entry's length, emptiness and uniqueness. MakeSlugLine writes the
 * identifier in front of the line's text, moves any overflow to the next line and creates the
 * story through the run order. last_slug_number_ is raised by Open, lowered by Cancel, and set to
 * the identifier's first number by MakeSlugLine.
 */
#include "editor/slug_dialog.h"

#include <algorithm>

#include "editor/set_line_text.h"
#include "store/line_fit.h"

namespace telvane::editor {

namespace {

namespace lf = store::line_flag;
// Statuses whose stories are left out of the duplicate check.
constexpr std::uint32_t kStatusPnew = 2;
constexpr std::uint32_t kStatusTemp = 5;

// The first run of digits, 0 when there is none. An identifier has at most eight
// characters, so the number always fits.
int FirstNumber(const std::string& s) {
  // For example, "A12B3" gives 12.
  const std::size_t from = s.find_first_of("0123456789");
  if (from == std::string::npos) return 0;
  int n = 0;
  for (std::size_t i = from; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    n = n * 10 + (s[i] - '0');
  }
  return n;
}

std::string Trimmed(const std::string& s) {
  // Only blanks are trimmed, at both ends: "  12 " gives "12", and an entry of blanks only gives
  // an empty string.
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string PresenterCaption(std::string_view caption, std::string_view name) {
  constexpr std::string_view kMark = ":: ";
  // Everything up to and including the first ":: " is removed, then name and ":: " go in front. An
  // empty name leaves the bare caption; caption "Ann:: Hello" with name "Bob" gives "Bob:: Hello".
  const std::size_t mark = caption.find(kMark);
  if (mark != std::string_view::npos) caption.remove_prefix(mark + kMark.size());
  if (name.empty()) return std::string(caption);
  std::string out(name);
  out += kMark;
  out += caption;
  return out;
}

std::optional<std::string> SlugDialog::Open() {
  // A second Open while the dialog is open proposes nothing and leaves the number alone.
  if (open_) return std::nullopt;
  open_ = true;
  ++last_slug_number_;
  return std::to_string(last_slug_number_);
}

void SlugDialog::Cancel() {
  --last_slug_number_;
  open_ = false;
}

bool SlugDialog::IsDuplicate(const std::string& identifier) const {
  std::string id = identifier;
  // A leading S or s is dropped before comparing, so "S12" and "12" match; a lone "S" is kept.
  if (id.size() > 1 && (id.front() == 'S' || id.front() == 's')) id.erase(0, 1);
  const store::e_object* current = store_.current_line().get();
  // The current line's own story and stories with the two listed statuses are left out, so making
  // a slug again on the same line is no duplicate.
  for (const store::r_object* e = store_.run_head()->next; e != store_.run_end(); e = e->next) {
    if (e->line == nullptr || e->line == current) continue;
    const std::uint32_t status = e->line->flags & lf::kStatusMask;
    if (status != kStatusPnew && status != kStatusTemp && e->story_id == id) return true;
  }
  return false;
}

bool SlugDialog::Ok(const std::string& field) {
  std::string text = field;
  // Over-long text is cut to the limit with a notice and then trimmed. An entry of blanks only
  // yields false and keeps the dialog open.
  if (text.size() > kSlugIdentifierLimit) {
    text.resize(kSlugIdentifierLimit);
    store_.notices().InformationWithValue(slug_message::kTooLongBefore,
                                          std::to_string(kSlugIdentifierLimit),
                                          slug_message::kTooLongAfter);
  }
  const std::string identifier = Trimmed(text);
  if (identifier.empty()) return false;
  if (IsDuplicate(identifier)) {
    if (!store_.notices().Confirm(slug_message::kDuplicate)) return false;
    // A confirmed duplicate is made all the same. Cancel then lowers the number MakeSlugLine set
    // and closes the dialog, so identifier 12 leaves last_slug_number_ at 11.
    MakeSlugLine(identifier);
    Cancel();
    return true;
  }
  MakeSlugLine(identifier);
  open_ = false;
  return true;
}

void SlugDialog::MakeSlugLine(const std::string& identifier) {
  // The next Open proposes one above this number.
  last_slug_number_ = FirstNumber(identifier);
  store::e_object* line = store_.current_line().get();
  if (store_.options().cloak_all_sluglines) line->flags |= lf::kCloaked;
  store::StyledText old = store_.GetLineText(line);
  const std::string prefix = identifier + ' ';
  // The identifier and its blank take the style and colour of the line's first character, or the
  // typing style and colour on an empty line.
  const char style = old.empty() ? static_cast<char>(store_.typing().style) : old.style.front();
  const char colour = old.empty() ? static_cast<char>(store_.typing().colour) : old.colour.front();
  store::StyledText text{prefix, std::string(prefix.size(), style),
                         std::string(prefix.size(), colour)};
  text.append(old);
  // The flag is set only for the fitting, so the line is laid out as a slug line; it is cleared
  // before CreateStory, which sets it again itself.
  line->flags |= lf::kSlugLine;
  store::FitSegment(store_, *line, text, store::Segment::kA, 0);
  store::FitSegment(store_, *line, text, store::Segment::kB, 0);
  const store::StoreOptions& o = store_.options();
  const bool truncated = o.inverse_slug && (o.truncate_slugline || o.limit_slugline);
  // A truncated slug line keeps only what fits; otherwise the rest moves to the next line.
  if (!truncated) {
    store::e_object* next = line->next;
    // Overflow never goes in front of another story's slug line or a hard blank line.
    const bool own_line = next == store_.edit_tail() ||
                          (!text.empty() && (IsSlugLine(*next) || HasFlag(*next, lf::kHardBlank)));
    // When the overflow cannot go in front of the next line, a new line is inserted for it. The
    // overflow is then put before that line's text and reflowed from there.
    if (own_line) next = store_.InsertLine(line, true);
    if (next != nullptr && !text.empty()) {
      text.append(store_.GetLineText(next));
      SetLineText(store_, next, std::move(text), 0, false);
    }
  }
  line->flags &= ~lf::kSlugLine;
  store::r_object* entry = run_order_.CreateStory(*line);
  // Cleared on every make; set only in presenter mode when a story was made.
  made_presenter_.reset();
  if (presenter_mode_ && entry != nullptr) {
    entry->story_presenter = store_.typing().presenter;
    made_presenter_ = entry->story_presenter;
  }
  // The caret goes to the end of the slug line.
  store_.caret_column = static_cast<int>(store::TextLength(*line));
  store_.MarkChanged(true);
}

}  // namespace telvane::editor
