/*
 * Turns the byte stream from a newsroom host into stories and run-order changes in the script
 * store. Bytes enter through Feed, or through FeedNewstar, which rewrites Newstar messages into
 * the same begin, slug and end bytes. Each byte then passes through FeedChar into Receive, which
 * translates it, treats "%%" prefixes and control bytes as commands, and hands everything else to
 * the handler of the current state_. Between begin and end a story is written through import_,
 * whose insertion line import_line_ tracks so that a story whose lines vanish is forgotten;
 * EndStory then places it as new or merges it into the story it repeats. Argument states collect
 * text up to a carriage return for the drop, move, after-air, start-at and run-order list
 * commands, and template mode reads story headers and lists by the fixed columns PrepareTemplates
 * finds.
 */
#include "newsroom/host_parser.h"

#include <algorithm>
#include <limits>

#include "runorder/story_ids.h"
#include "runorder/story_merge.h"
#include "runorder/run_times.h"
#include "runorder/story_status.h"

namespace telvane::newsroom {

using config::Key;
using runorder::StoryStatus;
using store::e_object;
using store::r_object;

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kFormFeed = 12;
// Newstar identifiers are cut to this length.
constexpr std::size_t kNewstarIdLength = 8;
// Template identifier and programme columns are at most this wide.
constexpr std::size_t kMaxIdColumn = 8;

// Only the ASCII digits and letters count, whatever the locale, so a translated byte of 128 or
// above never acts as a command letter after "%%".
bool IsAlnum(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only spaces are trimmed, not tabs; an empty or all-space input gives an empty string, and "  ab
// c " gives "ab c".
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Removes every space, inner ones too: "12 A" becomes "12A".
std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// A programme read from a template column: "/" ends it.
std::string ProgrammeOf(std::string_view text) {
  // Only one slash is dropped, and only when it is the last character after trimming: " NEWS/ "
  // gives "NEWS" before runorder::TrimUpper, while "NEWS//" keeps one slash.
  std::string p = Trimmed(text);
  if (!p.empty() && p.back() == '/') p.pop_back();
  return runorder::TrimUpper(p);
}

// Lines holding only spaces count as empty; inner empty lines stay, so the positions of the
// template lines after them are kept.
void DropTrailingEmptyLines(std::vector<std::string>& lines) {
  while (!lines.empty() && Trimmed(lines.back()).empty()) lines.pop_back();
}

// The length of the first run of letter in line.
std::size_t RunLength(std::string_view line, char letter) {
  // Only the first run counts: in "  NNNN NN" the run of 'N' starts at 2 and stops at 6, giving 4.
  // A run reaching the end of the line ends at its size, and an absent letter gives 0.
  const std::size_t start = line.find(letter);
  if (start == std::string_view::npos) return 0;
  const std::size_t end = line.find_first_not_of(letter, start);
  return (end == std::string_view::npos ? line.size() : end) - start;
}

// A column whose letter was not found (start npos), or that starts past a short line, reads as
// empty. substr clips the width, so a line ending inside the column gives only what is there, and
// a width of npos reads to the line's end.
std::string ColumnOf(std::string_view line, const HostTemplates::Column& column) {
  if (column.start == std::string::npos || column.start >= line.size()) return {};
  return std::string(line.substr(column.start, column.width));
}

// A slug line's text after its bracketed identifier, as stories without identifiers are
// matched.
std::string SlugText(const store::ScriptStore& store, const e_object& line) {
  // Both halves of the line's text are joined first. The prefix up to and including the close
  // bracket goes only when the text starts with the open bracket and a close bracket follows: with
  // '[' and ']', "[12] fire" leaves " fire" for TrimUpper, while "fire [x]" is kept whole.
  const std::string text = line.text_a + line.text_b;
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == store.options().slug_open_bracket) {
    const std::size_t close = rest.find(store.options().slug_close_bracket);
    if (close != std::string_view::npos) rest.remove_prefix(close + 1);
  }
  return runorder::TrimUpper(rest);
}

// Stories with drop or temp status count as set aside: new stories are placed before them, and a
// list apply stops taking out stories at them.
bool SetAside(const r_object& entry) {
  const StoryStatus s = runorder::StatusOf(entry);
  return s == StoryStatus::kDrop || s == StoryStatus::kTemp;
}

// The story's lines as received paragraphs: lines without a hard return continue into the
// next one, so the merge lays the paragraph out again as a whole.
runorder::ReceivedStory ReadStory(const store::ScriptStore& store, r_object& entry) {
  runorder::ReceivedStory story;
  const e_object* last = runorder::LastLineOfStory(store, entry.line);
  // Each paragraph starts at the line the lambda is given and runs to the first line with a hard
  // return, or to the story's last line. The lambda leaves its reference on that end line, so the
  // next paragraph starts after it. The slug flag is taken off every paragraph's flags.
  const auto read = [&](const e_object*& line) {
    runorder::ReceivedParagraph p;
    p.flags = line->flags & ~store::line_flag::kSlugLine;
    p.studio_text = line->studio_text;
    for (;;) {
      const store::StyledText t = store.GetLineText(line);
      p.text += t.text;
      p.style += t.style;
      p.colour += t.colour;
      if (line == last || store::HasFlag(*line, store::line_flag::kHardReturn)) break;
      line = line->next;
    }
    return p;
  };
  const e_object* line = entry.line;
  story.slug = read(line);
  // When the slug paragraph already ends on the story's last line, the body stays empty.
  while (line != last) {
    line = line->next;
    story.body.push_back(read(line));
  }
  story.presenter = entry.story_presenter;
  return story;
}

}  // namespace

// Works out the column layout used by TemplateHeaderLine and TemplateListLine from the two
// template texts, after dropping their trailing empty lines.
HostTemplates PrepareTemplates(std::vector<std::string> header,
                               std::vector<std::string> run_order) {
  HostTemplates t;
  DropTrailingEmptyLines(header);
  DropTrailingEmptyLines(run_order);
  t.header = std::move(header);
  t.run_order = std::move(run_order);
  const auto with = [](const std::vector<std::string>& lines, char letter) {
    return std::find_if(lines.begin(), lines.end(), [letter](const std::string& l) {
      return l.find(letter) != std::string::npos;
    });
  };
  // The header line that gives the column widths is the first holding 'R', else the first holding
  // 'S'; with neither it is empty and every width is 0. has_id looks only at that line, while
  // has_programme looks for 'R' on any header line.
  auto line = with(t.header, 'R');
  if (line == t.header.end()) line = with(t.header, 'S');
  const std::string header_line = line == t.header.end() ? std::string() : *line;
  t.has_id = header_line.find('N') != std::string::npos;
  t.has_programme = with(t.header, 'R') != t.header.end();
  // Columns start where their letters stand on the first run-order line holding 'S', and
  // run_order_skip is that line's index: with it third, the first two list lines received are
  // skipped. Widths come from the first run on the header line, capped, so ten 'N' give an id
  // width of 8.
  const auto list_line = with(t.run_order, 'S');
  t.run_order_skip = static_cast<std::size_t>(list_line - t.run_order.begin());
  if (list_line != t.run_order.end()) {
    const auto column = [&](char letter, std::size_t limit) {
      HostTemplates::Column c;
      c.start = list_line->find(letter);
      c.width = std::min(RunLength(header_line, letter), limit);
      return c;
    };
    t.id = column('N', kMaxIdColumn);
    t.programme = column('R', kMaxIdColumn);
    t.slug = column('S', std::string::npos);
  }
  return t;
}

// descript_width is clamped to at least 0, and the background keeps only the low three bits, so 13
// becomes 5. Only the first character of the skip setting counts; an empty setting leaves
// skip_char unset.
HostParserOptions HostParserOptionsFrom(const config::Settings& s, bool feed_system) {
  HostParserOptions o;
  o.import = formats::TextImportOptionsFrom(s);
  // The parser takes the skip character itself: it switches off again with "%%W".
  o.import.has_skip_char = false;
  o.descript_width = std::max(s.Int(Key::kTemplateDescriptWidth), 0);
  o.force_bold = s.Bool(Key::kTemplateForceBold);
  o.background = s.Int(Key::kColorSelBgSel) & 7;
  const std::string& skip = s.Text(Key::kMainHostSkipChar);
  if (!skip.empty()) o.skip_char = static_cast<std::uint8_t>(skip[0]);
  o.feed_system = feed_system;
  o.load_dropped = s.Bool(Key::kMainNexusLoadDroppedStories);
  o.auto_resequence = s.Bool(Key::kMainAutoResequence);
  o.auto_delete_on_air = s.Bool(Key::kScriptAutoDeleteOnAir);
  o.multi_run = s.Bool(Key::kMenuMultiRun);
  o.auto_prompt_restart = s.Bool(Key::kTemplateAutoPromptRestart);
  o.force_host_format = s.Bool(Key::kTemplateForceHostFormat);
  o.new_line_on_inverse = s.Bool(Key::kTemplateNewLineOnInverse);
  o.inverse_brackets = s.Bool(Key::kMainNexusInverseBrackets);
  o.cloak_curly_brackets = s.Bool(Key::kMainNexusCloakCurlyBrackets);
  o.template_mode = s.Bool(Key::kTemplateTemplate);
  o.remove_spaces = s.Bool(Key::kTemplateRemoveSpaces);
  o.host_id_drop = s.Text(Key::kMainHostIdDropString);
  return o;
}

// first_story_number_ keeps the configured starting number, so Reset can return to it while
// auto_story_number counts on.
HostParser::HostParser(runorder::RunOrder& run, HostParserHooks& hooks, HostParserOptions options)
    : run_(run),
      store_(run.store()),
      hooks_(hooks),
      options_(std::move(options)),
      first_story_number_(options_.import.auto_story_number),
      import_line_(store_.refs(), store::OnDelete::kClear, store::OnNewScript::kClear) {}

// The running story number survives an options change: counting at 57 with new options saying 1,
// stories go on from 57, and only Reset goes back to 1.
void HostParser::SetOptions(HostParserOptions options) {
  const int number = options_.import.auto_story_number;
  options_ = std::move(options);
  first_story_number_ = options_.import.auto_story_number;
  options_.import.auto_story_number = number;
}

// Only an open story is reported to the hooks as ended, and the numbering returns to its start.
void HostParser::Reset() {
  if (import_) hooks_.StoryReceiving(false);
  import_.reset();
  state_ = State::kIdle;
  history_ = {};
  held_.clear();
  skipping_ = false;
  descript_count_ = 0;
  argument_.clear();
  list_.clear();
  header_line_.clear();
  story_programme_.reset();
  newstar_line_ = 0;
  newstar_text_.clear();
  options_.import.auto_story_number = first_story_number_;
}

void HostParser::Feed(std::string_view bytes) {
  for (const char c : bytes) FeedChar(static_cast<std::uint8_t>(c));
}

void HostParser::FeedNewstar(std::string_view bytes) {
  for (const char c : bytes) FeedNewstarChar(static_cast<std::uint8_t>(c));
}

void HostParser::FeedNewstarChar(std::uint8_t byte) {
  if (byte == 0 || byte == kLf) return;
  if (newstar_line_ == 4) {
    if (byte != kFormFeed) {
      FeedChar(byte);
      return;
    }
    FeedChar(3);
    // Resequencing happens only while the prompt is stopped and the run order has stories.
    if (options_.auto_resequence && !store_.prompting() && !run_.empty()) run_.Resequence();
    newstar_line_ = 0;
    return;
  }
  if (byte == kFormFeed) {
    // A message without its story text: the next one starts afresh.
    newstar_line_ = 0;
    newstar_text_.clear();
    return;
  }
  if (byte != kCr) {
    // Header text beyond kMaxArgument characters is dropped.
    if (newstar_text_.size() < kMaxArgument) newstar_text_.push_back(static_cast<char>(byte));
    return;
  }
  const std::string line = Trimmed(newstar_text_);
  newstar_text_.clear();
  if (newstar_line_ == 1) newstar_slug_ = line;
  if (newstar_line_++ != 3) return;
  // A fourth line "AB123456789 X" gives the identifier "AB123456789", cut to "AB123456", so the
  // story begins as "AB123456 " followed by the slug.
  std::string id = line.substr(0, line.find(' '));
  if (id.size() > kNewstarIdLength) id.resize(kNewstarIdLength);
  FeedChar(2);
  for (const char c : id + ' ' + newstar_slug_) FeedChar(static_cast<std::uint8_t>(c));
  FeedChar(kCr);
}

// The check runs before each byte, so a story whose insertion line was deleted since the last byte
// is forgotten before anything more is written to it. Afterwards the reference points at the
// import's current insertion line, or is cleared when no story is open.
void HostParser::FeedChar(std::uint8_t byte) {
  ForgetLostStory();
  Receive(byte);
  import_line_ = import_ ? import_->insertion_line() : nullptr;
}

// import_line_ was set up to clear when its line is deleted or a new script starts. An open import
// with a cleared reference has lost its place, so it is dropped without EndStory, and the hooks
// hear that receiving stopped.
void HostParser::ForgetLostStory() {
  if (!import_ || import_line_.get() != nullptr) return;
  import_.reset();
  held_.clear();
  state_ = State::kIdle;
  hooks_.StoryReceiving(false);
}

// An open story is ended as if byte 3 had come, and the parse state is then cleared; unlike Reset,
// the story numbering is kept.
void HostParser::EndOfFeed() {
  ForgetLostStory();
  if (import_) EndStory();
  import_line_ = nullptr;
  state_ = State::kIdle;
  history_ = {};
  held_.clear();
  skipping_ = false;
  argument_.clear();
  list_.clear();
  header_line_.clear();
  newstar_line_ = 0;
  newstar_text_.clear();
}

// Each byte is translated through options_.translation before anything else, and history_ keeps
// the last three translated bytes. Two 'q' before the newest byte are rewritten to '%', so "qqB"
// acts as "%%B".
void HostParser::Receive(std::uint8_t byte) {
  // A NUL ends nothing: it is only dropped.
  if (byte == 0) return;
  const std::uint8_t c = options_.translation[byte];
  history_[0] = history_[1];
  history_[1] = history_[2];
  history_[2] = c;
  if (history_[0] == 'q' && history_[1] == 'q') history_[0] = history_[1] = '%';
  // Commands are recognised on the characters as received, before any folding to upper
  // case: "%%m" and "%%M" are different commands.
  if (options_.skip_char && c == *options_.skip_char) {
    Command('X', false);
    return;
  }
  // Control bytes act as commands without a prefix: 2 is B, 3 is E, 4 and 17 are I, 5 and 16 are
  // V, 30 is U and 31 is L.
  switch (c) {
    case 2:
      Command('B', false);
      return;
    case 3:
      Command('E', false);
      return;
    case 4:
    case 17:
      Command('I', false);
      return;
    case 5:
    case 16:
      Command('V', false);
      return;
    case 30:
      Command('U', false);
      return;
    case 31:
      Command('L', false);
      return;
    default:
      break;
  }
  // Only a letter or digit right after the prefix is a command; "%% " and "%%-" stay text.
  if (IsAlnum(c) && history_[0] == '%' && history_[1] == '%') {
    // "%%%%B": the command's own prefix cannot start another one.
    history_[2] = 0;
    Command(c, true);
    return;
  }
  switch (state_) {
    // Outside a story and any argument, bytes are dropped.
    case State::kIdle:
      return;
    case State::kText:
      Text(c);
      return;
    case State::kSkipToken:
      // The skipped token ends at a space or a carriage return.
      if (c == kCr || c == ' ') state_ = Resting();
      return;
    case State::kTemplateHeader:
      TemplateHeaderChar(c);
      return;
    case State::kTemplateList:
      TemplateListChar(c);
      return;
    default:
      Argument(c);
      return;
  }
}

// A command reached by prefix first undoes what the prefix bytes did in the current state. In
// text, each prefix byte was either held or counted as descript: with a width of 5 and a count of
// 3, "%%" brings the count to 5 and holds nothing, so 2 are given back and the count returns to 3.
// A command from a control byte flushes held text instead, so a held "%" before byte 3 still
// reaches the story.
void HostParser::Command(std::uint8_t letter, bool from_prefix) {
  if (from_prefix) {
    // The prefix was taken as text: it goes again, wherever it went.
    if (state_ == State::kText) {
      const std::size_t eaten = 2 - std::min<std::size_t>(held_.size(), 2);
      descript_count_ = std::max(0, descript_count_ - static_cast<int>(eaten));
      held_.clear();
    } else if (state_ == State::kTemplateHeader) {
      if (header_line_.ends_with("%%")) header_line_.resize(header_line_.size() - 2);
    } else if (argument_.size() >= 2) {
      argument_.resize(argument_.size() - 2);
    }
  } else {
    FlushHeld();
  }
  // A story header is read whole: only the story's begin and end act within it.
  if (state_ == State::kTemplateHeader && letter != 'B' && letter != 'b' && letter != 'E' &&
      letter != 'e') {
    return;
  }
  switch (letter) {
    case 'B':
    case 'b':
      BeginStory();
      return;
    case 'E':
    case 'e':
      EndStory();
      return;
    case 'P':
    case 'p':
    case 'Q':
    case 'q':
    case 'S':
    case 's':
    case 'T':
    case 't':
    case 'U':
    case 'u':
    case 'L':
    case 'l':
    case 'F':
    case 'f':
    case 'G':
    case 'g':
    case 'J':
    case 'j':
    case 'K':
    case 'k':
    case '0':
    case '1':
      // These letters go straight to the import, and only while a story is open.
      if (import_) import_->Command(static_cast<char>(letter));
      return;
    case 'I':
    case 'i':
    case 'V':
    case 'v': {
      if (!import_) return;
      // Inverse text on lines of its own: the line before ends with a hard return.
      const bool own_lines = options_.new_line_on_inverse && !import_->slug_pending();
      if (own_lines) import_->Finish();
      import_->Command(static_cast<char>(letter));
      if (own_lines) import_->SetRightToLeft(false);
      return;
    }
    case '2':
    case '3':
      // The card's hold goes through the prompt's own hold handshake, so that nothing else the
      // prompt does in between lets the card go before the host does.
      if (!store_.prompting()) return;
      if (letter == '2') {
        hooks_.HoldForHost();
      } else {
        hooks_.ReleaseForHost();
      }
      return;
    case 'R':
    case 'r':
      list_.clear();
      argument_.clear();
      list_lines_ = 0;
      // The list is read by template columns only in template mode with templates set; otherwise
      // it is a run of identifiers.
      state_ = options_.template_mode && !options_.templates.empty() ? State::kTemplateList
                                                                     : State::kRunList;
      return;
    case 'O':
    case 'o':
      // The apply command also ends a list still being received.
      if (state_ == State::kTemplateList && !argument_.empty()) TemplateListLine();
      if (state_ == State::kRunList && !argument_.empty() && list_.size() < kMaxListStories) {
        list_.push_back({Trimmed(argument_)});
      }
      if (state_ == State::kRunList || state_ == State::kTemplateList) {
        argument_.clear();
        state_ = Resting();
      }
      ApplyRunOrderList();
      return;
    case 'd':
      // Lower-case d takes an identifier to drop, except inside a story on a feed system, where
      // its argument is skipped as a token. Upper-case D only skips a token, and only on a feed
      // system.
      if (options_.feed_system && import_) {
        state_ = State::kSkipToken;
        return;
      }
      argument_.clear();
      state_ = State::kDrop;
      return;
    case 'D':
      if (options_.feed_system) state_ = State::kSkipToken;
      return;
    case 'M':
    case 'm':
      argument_.clear();
      // 'M' moves before and 'm' after; both read "story,target" up to the carriage return.
      state_ = letter == 'M' ? State::kMoveBefore : State::kMoveAfter;
      return;
    case 'A':
    case 'a':
      argument_.clear();
      state_ = State::kAfterAir;
      return;
    case 'C':
      argument_.clear();
      state_ = State::kStartAt;
      return;
    // Lower-case c holds the card for the host at once, while upper-case C reads the story to
    // start at.
    case 'c':
      hooks_.HoldForHost();
      hooks_.HostStatus({host_message::kHeldForHost});
      return;
    case 'Y':
    case 'y':
      // The script is cleared only while the prompt is stopped, or when auto restart is set.
      if (!store_.prompting() || options_.auto_prompt_restart) {
        hooks_.ClearScript();
        Reset();
      }
      return;
    case 'X':
    case 'x':
      // Skip and resume act on text. From idle they also switch to the text state, where bytes
      // still go nowhere until a story is open.
      skipping_ = true;
      if (state_ == State::kIdle) state_ = State::kText;
      return;
    case 'W':
    case 'w':
      skipping_ = false;
      if (state_ == State::kIdle) state_ = State::kText;
      return;
    default:
      return;
  }
}

// Within a line, the first descript_width bytes are dropped, and the carriage return restarts the
// count. With a width of 6, "SOT01 Hello" reaches the story as "Hello". A line feed is never
// counted.
void HostParser::Text(std::uint8_t c) {
  if (skipping_ || !import_) return;
  if (c == kCr) {
    FlushHeld();
    import_->PutChar(c);
    descript_count_ = 0;
    return;
  }
  if (c != kLf && descript_count_ < options_.descript_width) {
    ++descript_count_;
    return;
  }
  // '%' and 'q' are held, up to two, in case a command letter follows. A third pushes the oldest
  // straight to the import, past the bracket handling in TextChar.
  if (c == '%' || c == 'q') {
    held_.push_back(static_cast<char>(c));
    if (held_.size() > 2) {
      const std::uint8_t first = static_cast<std::uint8_t>(held_.front());
      held_.erase(0, 1);
      import_->PutChar(first);
    }
    return;
  }
  FlushHeld();
  TextChar(c);
}

// While the slug line is still pending, every byte goes in as it is, brackets included.
void HostParser::TextChar(std::uint8_t c) {
  if (import_->slug_pending()) {
    import_->PutChar(c);
    return;
  }
  if (options_.inverse_brackets && c == '(') {
    // The bracketed text is an instruction for the presenter, on a line of its own.
    import_->Finish();
    import_->Command('F');
    e_object* line = import_->insertion_line();
    if (import_->line_open()) line->flags |= store::line_flag::kPresenterInstruction;
    import_->PutChar(c);
    return;
  }
  // The closing bracket goes in before the line is finished and 'G' is sent.
  if (options_.inverse_brackets && c == ')') {
    import_->PutChar(c);
    import_->Finish();
    import_->Command('G');
    return;
  }
  // 'J' is sent before the opening brace and 'K' after the closing one, so both braces fall
  // between them.
  if (options_.cloak_curly_brackets && c == '{') {
    import_->Command('J');
    import_->PutChar(c);
    return;
  }
  import_->PutChar(c);
  if (options_.cloak_curly_brackets && c == '}') import_->Command('K');
}

// held_ is emptied before its bytes are replayed, so the TextChar calls see nothing held. With no
// story open, or while skipping, the held bytes are discarded.
void HostParser::FlushHeld() {
  if (held_.empty()) return;
  const std::string held = std::move(held_);
  held_.clear();
  if (!import_ || skipping_) return;
  for (const char h : held) TextChar(static_cast<std::uint8_t>(h));
}

// Control bytes other than the carriage return are dropped. In a run list, a space or comma ends
// an identifier and empty pieces are skipped: "12,,15 20" gives 12, 15 and 20. Past
// kMaxListStories, further identifiers are dropped.
void HostParser::Argument(std::uint8_t c) {
  if (c == kCr) {
    EndArgument();
    return;
  }
  if (c < 32) return;
  if (state_ == State::kRunList) {
    if (c == ' ' || c == ',') {
      if (!argument_.empty() && list_.size() < kMaxListStories) list_.push_back({argument_});
      argument_.clear();
      return;
    }
  }
  // A peer that never sends the end of the argument cannot grow it without end.
  if (argument_.size() < kMaxArgument) argument_.push_back(static_cast<char>(c));
}

void HostParser::EndArgument() {
  const State state = state_;
  const std::string argument = Trimmed(argument_);
  argument_.clear();
  // The action runs with the parser already back in its resting state and the argument already
  // cleared.
  state_ = Resting();
  switch (state) {
    case State::kRunList:
      // The identifier still being collected when the carriage return came becomes the list's
      // last.
      if (!argument.empty() && list_.size() < kMaxListStories) list_.push_back({argument});
      ApplyRunOrderList();
      return;
    case State::kDrop:
      DropStory(argument);
      return;
    case State::kMoveBefore:
    case State::kMoveAfter:
      MoveStory(argument, state == State::kMoveBefore);
      return;
    case State::kAfterAir:
      InsertAfterAir(argument);
      return;
    case State::kStartAt:
      StartAt(argument);
      return;
    default:
      return;
  }
}

// An empty identifier finds nothing. The run order's end marker returned by FindStory becomes
// nullptr, so callers test a single value.
r_object* HostParser::Find(std::string_view id) const {
  if (id.empty()) return nullptr;
  r_object* found = runorder::FindStory(store_, id, "", false);
  return found == run_.run_end() ? nullptr : found;
}

void HostParser::BeginStory() {
  // A story that was never ended is ended now, so that its text is neither lost nor joined
  // to the next story.
  if (import_) EndStory();
  skipping_ = false;
  // The story goes on a fresh line at the end of the script, unless the last line is already empty
  // and not a slug line. If no line can be inserted, no story opens and its text is dropped.
  e_object* line = store_.last_line();
  if (!store::IsEmptyLine(*line) || store::IsSlugLine(*line)) line = store_.InsertLine(line, true);
  if (line == nullptr) return;
  formats::TextImportOptions options = options_.import;
  // "Max CRets" counts the empty lines after a paragraph's end; the engine counts the
  // carriage return that ended the paragraph too.
  options.max_crets = std::max(options.max_crets, 1) + 1;
  if (options_.force_host_format) {
    // The host's own line ends stay: each carriage return ends a line, each further one
    // adds an empty line.
    options.accept_cr = true;
    options.max_crets = std::numeric_limits<int>::max();
  }
  import_.emplace(store_, line, options);
  import_->SetBackground(options_.background);
  if (options_.force_bold) import_->SetBold(true);
  held_.clear();
  story_programme_.reset();
  hooks_.StoryReceiving(true);
  // In template mode the import's 'B' waits until the header has given the slug; MakeTemplateSlug
  // sends it.
  if (options_.template_mode && !options_.templates.empty()) {
    header_line_.clear();
    header_index_ = 0;
    field_id_.clear();
    field_programme_.clear();
    field_slug_.clear();
    id_done_ = programme_done_ = slug_done_ = slug_made_ = false;
    state_ = State::kTemplateHeader;
    return;
  }
  import_->Command('B');
  // A full count means nothing on the first line is dropped as descript; dropping starts after the
  // first carriage return.
  descript_count_ = options_.descript_width;
  state_ = State::kText;
}

// Line feeds are ignored, and the header line is capped at kMaxArgument bytes.
void HostParser::TemplateHeaderChar(std::uint8_t c) {
  if (c == kLf) return;
  if (c == kCr) {
    TemplateHeaderLine();
    return;
  }
  if (header_line_.size() < kMaxArgument) header_line_.push_back(static_cast<char>(c));
}

// Each received header line is matched against the template header line of the same index. The
// byte under each 'N', 'R' or 'S' joins the id, programme or slug field, and positions past the
// end of the received line give spaces. With pattern "NNNN  SSSS" and line "12A   FIRE", the id
// gets "12A " and the slug "FIRE". Fields grow across lines, and the slug line is made as soon as
// all three have been seen.
void HostParser::TemplateHeaderLine() {
  const HostTemplates& t = options_.templates;
  const std::string& pattern = t.header[header_index_];
  bool id = false, programme = false, slug = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char at = i < header_line_.size() ? header_line_[i] : ' ';
    switch (pattern[i]) {
      case 'N':
        id = true;
        field_id_.push_back(at);
        break;
      case 'R':
        programme = true;
        field_programme_.push_back(at);
        break;
      case 'S':
        slug = true;
        field_slug_.push_back(at);
        break;
      default:
        break;
    }
  }
  header_line_.clear();
  // Without an identifier column the story is numbered when its slug arrives.
  id_done_ = id_done_ || id || (!t.has_id && slug);
  programme_done_ = programme_done_ || programme || !t.has_programme;
  slug_done_ = slug_done_ || slug;
  if (!slug_made_ && id_done_ && programme_done_ && slug_done_) MakeTemplateSlug();
  // header_index_ stays within t.header because the state leaves the header after the last pattern
  // line; text then follows, with descript counting from zero.
  if (++header_index_ < t.header.size()) return;
  // A header that never gave every field still makes the story's slug line.
  if (!slug_made_) MakeTemplateSlug();
  descript_count_ = 0;
  state_ = State::kText;
}

// The slug is built with the store's brackets: id "57", slug "FIRE" and brackets '[' ']' give
// "[57] FIRE". Spaces inside the id are removed only with remove_spaces, and the id field is
// ignored when the templates have no id column.
void HostParser::MakeTemplateSlug() {
  slug_made_ = true;
  std::string id = options_.templates.has_id ? Trimmed(field_id_) : std::string();
  if (options_.remove_spaces) id = WithoutBlanks(std::move(id));
  if (options_.templates.has_programme) story_programme_ = ProgrammeOf(field_programme_);
  const store::StoreOptions& so = store_.options();
  // Empty brackets: the import numbers the story.
  const std::string slug = so.slug_open_bracket + id + so.slug_close_bracket + ' ' +
                           Trimmed(field_slug_);
  if (options_.multi_run && story_programme_) {
    // A listed programme's stories are prompted in its font, from the slug line on.
    if (const std::optional<int> font = hooks_.ProgrammeFont(*story_programme_)) {
      import_->SetFont(*font);
      if (options_.force_bold) import_->SetBold(true);
    }
  }
  // The slug text goes through PutChar after 'B' and ends with a carriage return.
  import_->Command('B');
  for (const char c : slug) import_->PutChar(static_cast<std::uint8_t>(c));
  import_->PutChar(kCr);
}

// A carriage return processes the collected line and clears it for the next one; other control
// bytes are dropped.
void HostParser::TemplateListChar(std::uint8_t c) {
  if (c == kCr) {
    TemplateListLine();
    argument_.clear();
    return;
  }
  if (c < 32) return;
  if (argument_.size() < kMaxArgument) argument_.push_back(static_cast<char>(c));
}

// list_lines_ counts lines since the 'R' command, and the first run_order_skip of them are
// skipped. Without identifiers a line is keyed by its slug column. Otherwise it is keyed by its id
// column, and lines whose id is empty or starts with 'M' or 'X' are skipped.
void HostParser::TemplateListLine() {
  const HostTemplates& t = options_.templates;
  const std::string& line = argument_;
  if (++list_lines_ <= t.run_order_skip) return;
  // Page headings of the host's printout.
  if (line.starts_with(' ') && line.find(" PAGE ") != std::string::npos) return;
  HostListEntry entry;
  if (WithoutIds()) {
    entry.slug = Trimmed(ColumnOf(line, t.slug));
    if (entry.slug.empty()) return;
  } else {
    entry.story_id = Trimmed(ColumnOf(line, t.id));
    if (options_.remove_spaces) entry.story_id = WithoutBlanks(std::move(entry.story_id));
    if (entry.story_id.empty() || entry.story_id[0] == 'M' || entry.story_id[0] == 'X') return;
  }
  entry.program_id = ProgrammeOf(ColumnOf(line, t.programme));
  if (list_.size() < kMaxListStories) list_.push_back(std::move(entry));
}

// The run order is scanned from its first story, and the first story whose slug text matches is
// returned, passing over besides; an empty slug finds nothing.
r_object* HostParser::FindBySlug(std::string_view slug, const r_object* besides) const {
  const std::string wanted = runorder::TrimUpper(slug);
  if (wanted.empty()) return nullptr;
  for (r_object* e = run_.first_story(); e != run_.run_end(); e = e->next) {
    if (e != besides && e->line != nullptr && SlugText(store_, *e->line) == wanted) return e;
  }
  return nullptr;
}

// The import is finished and its story number carried onward. The import and the state are
// cleared, and the hooks told that receiving stopped, before the story is placed. placed is false
// when the import made no story, and then nothing more happens.
void HostParser::EndStory() {
  if (!import_) return;
  if (state_ == State::kTemplateHeader && !slug_made_) MakeTemplateSlug();
  FlushHeld();
  skipping_ = false;
  import_->Finish();
  options_.import.auto_story_number = import_->auto_story_number();
  e_object* last = import_->insertion_line();
  const bool placed = import_->stories() > 0;
  import_.reset();
  state_ = State::kIdle;
  hooks_.StoryReceiving(false);
  if (!placed) return;
  r_object* entry = run_.StoryOfLine(last);
  // A trailing empty line left by the import is deleted, unless it is the script's only line.
  if (store::IsEmptyLine(*last) && !store::IsSlugLine(*last) && !store_.IsOnlyLine(last)) {
    store_.DeleteLine(last);
  }
  if (entry == nullptr) return;
  if (story_programme_) entry->second_id = *story_programme_;

  r_object* old = nullptr;
  runorder::ReceivedStory story = ReadStory(store_, *entry);
  // A match is looked for by slug text when WithoutIds() holds. Otherwise it is looked for by
  // padded identifier and, with several programmes, in the same programme.
  if (WithoutIds()) {
    old = FindBySlug(SlugText(store_, *entry->line), entry);
    if (old != nullptr) {
      // The story keeps its identifier and slug line; its new number was not needed.
      story.slug = ReadStory(store_, *old).slug;
      --options_.import.auto_story_number;
    }
  } else if (!entry->story_id.empty()) {
    for (r_object* e = run_.first_story(); e != run_.run_end(); e = e->next) {
      if (e != entry && runorder::PaddedId(e->story_id) == runorder::PaddedId(entry->story_id) &&
          (!options_.multi_run || e->second_id == entry->second_id)) {
        old = e;
        break;
      }
    }
  }
  if (old == nullptr) {
    // A running prompt sends its page again: a story that lands within it would otherwise
    // never reach the card. Not prompting, the windows follow each story as it loads.
    const bool prompting = store_.prompting();
    if (prompting) run_.BeginNewsroomChange();
    PlaceNewStory(entry);
    if (prompting) run_.EndNewsroomChange();
    return;
  }
  // The received copy's lines are deleted, and its text is merged into the story already in the
  // run order.
  run_.DeleteStoryLines(entry);
  const runorder::MergeResult merged = runorder::MergeReceivedStory(run_, old, story, true);
  if (merged.entry == nullptr) return;
  hooks_.StoryLoaded(*merged.entry);
  // The host drops a story it sent before by sending it again under the drop programme.
  if (story_programme_ && IsDropProgramme(*story_programme_)) DropEntry(merged.entry);
}

bool HostParser::IsDropProgramme(std::string_view programme) const {
  return WithoutIds() && !options_.host_id_drop.empty() &&
         runorder::TrimUpper(programme) == runorder::TrimUpper(options_.host_id_drop);
}

// The slug is parsed and the host told of the new story. Feed systems and feeds without
// identifiers then reposition it. Lastly the story is switched off with its programme when needed,
// resequenced, timed, marked loaded, and dropped if its programme is the drop programme.
void HostParser::PlaceNewStory(r_object* entry) {
  // The slug reads as every other story's: bracketed identifier first.
  runorder::ParseSlugInto(store_, *entry, run_.options());
  if (story_programme_) entry->second_id = *story_programme_;
  hooks_.HostStatus({host_message::kStoryAddedBefore, entry->second_id, entry->story_id,
                     host_message::kStoryAddedAfter});
  if (options_.feed_system || WithoutIds()) {
    // At the end of its programme (or of the run order), but before the stories set aside
    // there, so that a new story never lands among the dropped ones.
    const auto same_programme = [&](const r_object& e) {
      return !options_.multi_run ||
             runorder::TrimUpper(e.second_id) == runorder::TrimUpper(entry->second_id);
    };
    r_object* reference = nullptr;
    // The reference is the last story of the same programme, found from the run order's end
    // backwards, skipping the new story itself.
    for (r_object* e = run_.run_end()->prev; e != run_.run_head(); e = e->prev) {
      if (e != entry && same_programme(*e)) {
        reference = e;
        break;
      }
    }
    // If the reference is set aside, the walk goes back over the run of set-aside stories of that
    // programme to its first. With A, B, X (drop), Y (temp) and the new story last, the new story
    // moves before X.
    if (reference != nullptr && SetAside(*reference)) {
      r_object* first_aside = reference;
      for (r_object* e = reference->prev;
           e != run_.run_head() && (e == entry || (SetAside(*e) && same_programme(*e)));
           e = e->prev) {
        if (e != entry) first_aside = e;
      }
      if (first_aside != entry->next) run_.MoveStoryBefore(entry, first_aside);
    } else if (reference != nullptr && reference != entry->prev) {
      run_.MoveStoryAfter(entry, reference);
    }
  }
  if (options_.multi_run) {
    // A story joining a programme that is switched off is switched off with it.
    r_object* beside = entry->prev != run_.run_head() ? entry->prev : entry->next;
    const bool inactive =
        beside != run_.run_end() && beside != entry &&
        runorder::TrimUpper(beside->second_id) == runorder::TrimUpper(entry->second_id) &&
        runorder::IsInactive(*beside);
    runorder::SetInactive(store_, *entry, inactive);
  }
  // Resequencing is skipped for feeds without identifiers, and while prompting.
  if (options_.auto_resequence && !WithoutIds() && !store_.prompting() && !run_.empty()) {
    run_.Resequence();
  }
  // Only the new story needs counting: a recount of all would make a long feed quadratic.
  entry->length = runorder::StoryLength(store_, *entry, run_.timing());
  store_.MarkChanged(true);
  hooks_.StoryLoaded(*entry);
  if (IsDropProgramme(entry->second_id)) DropEntry(entry);
}

// Listed stories are found, or created when missing, then laid out one after another from start.
// start is the first story of the list's programme, or the first story when that programme has
// none yet.
void HostParser::ApplyRunOrderList() {
  std::vector<HostListEntry> entries = std::move(list_);
  list_.clear();
  // An empty list would take every story out: it changes nothing.
  if (entries.empty()) return;
  run_.BeginNewsroomChange();
  // With several programmes, the list orders its own programme, from its first story on.
  const std::string programme = options_.multi_run ? entries.front().program_id : std::string();
  const auto of_programme = [&](const r_object& e) {
    return programme.empty() || runorder::TrimUpper(e.second_id) == programme;
  };
  r_object* start = run_.first_story();
  while (start != run_.run_end() && !of_programme(*start)) start = start->next;
  if (start == run_.run_end()) start = run_.first_story();
  std::vector<r_object*> order;
  for (const HostListEntry& listed : entries) {
    r_object* story = nullptr;
    if (WithoutIds()) {
      story = FindBySlug(listed.slug, nullptr);
    } else if (!listed.story_id.empty()) {
      story = runorder::FindStory(store_, listed.story_id, listed.program_id, options_.multi_run);
      if (story == run_.run_end()) story = nullptr;
    }
    // A missing story is made from a single slug line: the script's only line when that line is
    // empty and not a slug line, otherwise a line appended at the end. Without identifiers it
    // takes the next automatic number, so with the counter at 57 and slug "FIRE" the line reads
    // "[57] FIRE". If no line or entry can be made, the rest of the list is left out.
    if (story == nullptr) {
      const std::string id = WithoutIds() ? std::to_string(options_.import.auto_story_number++)
                                          : listed.story_id;
      e_object* first = store_.first_line();
      e_object* line =
          store_.IsOnlyLine(first) && store::IsEmptyLine(*first) && !store::IsSlugLine(*first)
              ? first
              : store_.InsertLine(store_.last_line(), true);
      if (line == nullptr) break;
      const std::string slug = std::string(1, store_.options().slug_open_bracket) + id +
                               store_.options().slug_close_bracket +
                               (listed.slug.empty() ? "" : " " + listed.slug);
      // The slug's style bytes carry only the selected font, shifted into its bits.
      const std::uint8_t style =
          static_cast<std::uint8_t>(options_.import.selected_font << store::style_bit::kFontShift);
      line->text_a = slug;
      line->style_a.assign(slug.size(), static_cast<char>(style));
      line->colour_a.assign(slug.size(), static_cast<char>(store::colour_bit::kDefault));
      line->flags |= store::line_flag::kSlugLine | store::line_flag::kHardReturn;
      story = run_.CreateStoryEntry(line);
      if (story == nullptr) break;
      if (!listed.program_id.empty()) story->second_id = listed.program_id;
    }
    // A story named twice keeps its first place.
    if (std::find(order.begin(), order.end(), story) != order.end()) continue;
    order.push_back(story);
  }
  // The first story goes before start unless it already is start, and each later one goes right
  // after the one before, so the listed stories end up adjacent and in list order.
  r_object* previous = nullptr;
  for (r_object* story : order) {
    if (previous == nullptr) {
      if (start != story) run_.MoveStoryBefore(story, start);
    } else {
      run_.MoveStoryAfter(story, previous);
    }
    run_.InheritStatus(story);
    previous = story;
  }
  hooks_.HostStatus({host_message::kRunOrderApplied});
  // Stories after the last listed one are taken out until a set-aside story, a story of another
  // programme or the end is reached. next is saved first because TakeOut may delete the entry's
  // lines.
  if (previous != nullptr) {
    for (r_object* e = previous->next;
         e != run_.run_end() && !SetAside(*e) && of_programme(*e);) {
      r_object* next = e->next;
      TakeOut(e);
      e = next;
    }
  }
  run_.Select(run_.first_story());
  store_.MarkChanged(true);
  run_.EndNewsroomChange();
}

// Stories with pnew status stay. While prompting, the story on air stays and the host is told. A
// feed system that does not load dropped stories deletes the story; otherwise it is marked dropped
// where it stands.
void HostParser::TakeOut(r_object* entry) {
  if (runorder::StatusOf(*entry) == StoryStatus::kPnew) return;
  if (store_.prompting() && (runorder::IsOnAir(*entry) || run_.air_story() == entry)) {
    hooks_.HostStatus({host_message::kAirStoryKeptBefore, entry->second_id, entry->story_id,
                       host_message::kAirStoryKeptAfter});
    return;
  }
  if (options_.feed_system && !options_.load_dropped) {
    run_.DeleteStoryLines(entry);
  } else {
    run_.SetStatus(entry, StoryStatus::kDrop);
  }
}

void HostParser::DropStory(std::string_view id) {
  if (r_object* story = Find(id)) DropEntry(story);
}

// While prompting, the story on air is kept unless auto delete on air is set. In that case the
// prompt first moves to the next story, or to the previous one when it was last, and does not move
// when it was the only story.
void HostParser::DropEntry(r_object* story) {
  const bool on_air =
      store_.prompting() && (runorder::IsOnAir(*story) || run_.air_story() == story);
  // The story the presenter is reading is not taken away under them by the feed.
  if (on_air && !options_.auto_delete_on_air) {
    hooks_.HostStatus({host_message::kAirStoryKeptBefore, story->second_id, story->story_id,
                       host_message::kAirStoryKeptAfter});
    return;
  }
  run_.BeginNewsroomChange();
  if (on_air) {
    r_object* jump = story->next;
    if (jump == run_.run_end()) jump = story->prev;
    if (jump != run_.run_head()) hooks_.StartPromptAt(*jump);
  }
  // A story already set aside stays where it is; any other goes to the run order's end with drop
  // status.
  if (options_.feed_system && !options_.load_dropped) {
    run_.DeleteStoryLines(story);
  } else if (!SetAside(*story)) {
    r_object* last = run_.run_end()->prev;
    if (last != story) run_.MoveStoryAfter(story, last);
    run_.SetStatus(story, StoryStatus::kDrop);
  }
  store_.MarkChanged(true);
  run_.EndNewsroomChange();
}

// Reads "source,target": "12, 15" with 'M' moves story 12 before story 15. A missing comma, an
// unknown identifier or the same story twice changes nothing.
void HostParser::MoveStory(std::string_view arguments, bool before) {
  const std::size_t comma = arguments.find(',');
  if (comma == std::string_view::npos) return;
  r_object* s = Find(Trimmed(arguments.substr(0, comma)));
  r_object* t = Find(Trimmed(arguments.substr(comma + 1)));
  if (s == nullptr || t == nullptr || s == t) return;
  run_.BeginNewsroomChange();
  if (before) {
    run_.MoveStoryBefore(s, t);
  } else {
    run_.MoveStoryAfter(s, t);
  }
  run_.InheritStatus(s);
  store_.MarkChanged(true);
  run_.EndNewsroomChange();
}

// Acts only while prompting: the story's status is cleared and it moves right after the story on
// air.
void HostParser::InsertAfterAir(std::string_view id) {
  if (!store_.prompting()) return;
  r_object* story = Find(id);
  r_object* air = run_.air_story();
  if (story == nullptr || air == nullptr || story == air) return;
  run_.BeginNewsroomChange();
  run_.SetStatus(story, StoryStatus::kNone);
  run_.MoveStoryAfter(story, air);
  store_.MarkChanged(true);
  run_.EndNewsroomChange();
}

// An unknown identifier does nothing; otherwise the host is told whether the prompt started or
// restarted, and the prompt starts at the story.
void HostParser::StartAt(std::string_view id) {
  r_object* story = Find(id);
  if (story == nullptr) return;
  hooks_.HostStatus(
      {store_.prompting() ? host_message::kPromptRestarted : host_message::kPromptStarted});
  hooks_.StartPromptAt(*story);
}

}  // namespace telvane::newsroom
