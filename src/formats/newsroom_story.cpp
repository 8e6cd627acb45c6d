/*
 * Turns the body text of a newsroom story into prompt lines and places it in the run order as a
 * received story. BodyReader walks the text character by character. For each bracket kind, using
 * options built from settings for ENPS or AP, it decides whether a group is plain text, a caption
 * or a presenter instruction. It passes characters and line ends to Lines, which builds paragraphs
 * with parallel style and colour strings and limits repeated blanks and returns. ENPS slugs come
 * from the programme's tab-separated list, AP slugs from the file name and first line, and Place
 * merges slug and body into the run order.
 */
#include "formats/newsroom_story.h"

#include <algorithm>

#include "platform/files.h"
#include "runorder/story_status.h"
#include "store/studio_marks.h"

namespace telvane::formats {

namespace {

using runorder::ReceivedParagraph;
namespace lf = store::line_flag;
namespace sb = store::style_bit;

// A studio instruction longer than this is text that lost its "]".
constexpr std::size_t kMaxStudioText = 255;

// Only spaces and tabs are trimmed, and an input made only of blanks gives an empty string.
std::string TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Removes the first part from "[" to the first "]" after it.
std::string WithoutFirstBracketPart(std::string s) {
  // For example, "[NEW] Fire" becomes " Fire". Text with no "]" after its first "[" is returned
  // unchanged.
  const std::size_t open = s.find('[');
  if (open == std::string::npos) return s;
  const std::size_t close = s.find(']', open + 1);
  if (close == std::string::npos) return s;
  return s.erase(open, close - open + 1);
}

// Normal wins when both flags are set, and a group that is neither normal nor caption is an
// instruction.
BracketHandling Handling(bool normal, bool caption) {
  return normal ? BracketHandling::kNormal
                : (caption ? BracketHandling::kCaption : BracketHandling::kInstruction);
}

// The lines of a story as they are made, with the line ends that text readers make of
// carriage returns.
class Lines {
 public:
  // Each fed character takes the current style_, which SetStyle changes, and the fixed colour from
  // the options.
  explicit Lines(const NewsroomStoryOptions& o) : o_(o), style_(o.style) { cur_ = Fresh(); }

  void Feed(char c) {
    if (c == ' ' && cur_.text.empty()) return;  // a line does not start with a blank
    // Blanks beyond max_blanks in a row (at least 1) are dropped. With max_blanks 2, "a    b" is
    // kept as "a  b".
    if (c == ' ') {
      if (blanks_ >= std::max(o_.max_blanks, 1)) return;
      ++blanks_;
    } else {
      blanks_ = 0;
    }
    // Any character fed resets the run of line ends, so the next carriage return counts from one
    // again.
    line_ends_ = 0;
    cur_.text += c;
    cur_.style += static_cast<char>(style_);
    cur_.colour += static_cast<char>(o_.colour);
  }

  // Take accept_cr off and max_crets 2. Then "one\rtwo" gives "one two", while "one\r\rtwo" gives
  // "one", an empty hard-return line, then "two". With accept_cr on, one return already ends the
  // line. Returns beyond max_crets in a row are ignored, so with max_crets 1 the first example's
  // paragraphs join.
  void CarriageReturn() {
    blanks_ = 0;
    if (line_ends_ >= std::max(o_.max_crets, 1)) return;
    const bool repeated = line_ends_ > 0;
    ++line_ends_;
    if (repeated || cur_.text.empty()) {
      // A paragraph end of its own: an empty line.
      if (!cur_.text.empty()) EndLine();
      cur_.flags |= lf::kHardReturn;
      Push();
    } else if (o_.accept_cr) {
      EndLine();
    } else if (cur_.text.back() != ' ') {
      Feed(' ');
      // Feed cleared the count, so it is set back to make the joining blank still count as one
      // line end.
      line_ends_ = 1;
    }
  }

  // The current line ends here when it holds text.
  void Break() {
    blanks_ = 0;
    if (!cur_.text.empty()) EndLine();
  }

  // The flag changes on the current line at once, and through instruction_ it also applies to the
  // lines Fresh makes later.
  void SetInstruction(bool on) {
    instruction_ = on;
    if (on) {
      cur_.flags |= lf::kPresenterInstruction;
    } else {
      cur_.flags &= ~lf::kPresenterInstruction;
    }
  }

  void SetStyle(std::uint8_t bit, bool on) {
    style_ =
        on ? static_cast<std::uint8_t>(style_ | bit) : static_cast<std::uint8_t>(style_ & ~bit);
  }

  // Several instructions met on one line are joined into its studio_text, and instructions made
  // only of blanks are dropped.
  void StudioInstruction(std::string_view text) {
    const std::string trimmed = TrimBlanks(text);
    if (!trimmed.empty()) cur_.studio_text = store::JoinInstructions(cur_.studio_text, trimmed);
  }

  // With force_hard_line 2, the first hard-blank line is pushed inside the loop and the second by
  // the hard-blank check below. A remaining line is otherwise pushed only when it holds text or a
  // studio instruction.
  std::vector<ReceivedParagraph> Finish() {
    if (o_.force_hard_line > 0) {
      if (!cur_.text.empty()) EndLine();
      for (int i = 0; i < o_.force_hard_line; ++i) {
        if (i > 0) Push();
        cur_.flags |= lf::kHardBlank;
      }
    }
    if (!cur_.text.empty() || !cur_.studio_text.empty()) {
      EndLine();
    } else if ((cur_.flags & lf::kHardBlank) != 0) {
      Push();
    }
    return std::move(lines_);
  }

 private:
  ReceivedParagraph Fresh() const {
    ReceivedParagraph p;
    p.flags = o_.line_flags;
    if (instruction_) p.flags |= lf::kPresenterInstruction;
    return p;
  }
  void EndLine() {
    cur_.flags |= lf::kHardReturn;
    Push();
  }
  void Push() {
    // The blank a joining line end left behind ends no paragraph.
    while (!cur_.text.empty() && cur_.text.back() == ' ') {
      // Style and colour lose a character with each blank, keeping all three strings the same
      // length.
      cur_.text.pop_back();
      cur_.style.pop_back();
      cur_.colour.pop_back();
    }
    lines_.push_back(std::move(cur_));
    cur_ = Fresh();
    blanks_ = 0;
  }

  // Held by reference, so the options must outlive this object.
  const NewsroomStoryOptions& o_;
  std::uint8_t style_;
  ReceivedParagraph cur_;
  std::vector<ReceivedParagraph> lines_;
  // Whether lines made by Fresh start as presenter instructions.
  bool instruction_ = false;
  // Carriage returns taken in a row since the last character fed.
  int line_ends_ = 0;
  // Blanks in a row on the current line.
  int blanks_ = 0;
};

// Reads the body once, left to right from i_. SkipPast moves i_ forward over parts that are
// dropped or cut out.
class BodyReader {
 public:
  BodyReader(std::string_view text, const NewsroomStoryOptions& o)
      : text_(text), o_(o), lines_(o) {}

  NewsroomBody Read() {
    NewsroomBody out;
    while (i_ < text_.size()) {
      const char c = text_[i_++];
      // When a skip character is set, it ends the body, and nothing after it is read.
      if (o_.skip_char != '\0' && c == o_.skip_char) break;
      // After a group closes, the next carriage return is not fed, because EndGroup has already
      // broken the line. In AP text any character other than a line end cancels this, while in
      // ENPS text only text and group openings do.
      if (o_.ap && c != '\r' && c != '\n') group_end_ = false;
      switch (c) {
        case '\t':
          lines_.Feed(' ');
          break;
        // Line feeds are ignored, so "\r\n" counts as a single line end.
        case '\n':
          break;
        case '\r':
          if (!group_end_) lines_.CarriageReturn();
          group_end_ = false;
          break;
        case '(':
          Open(o_.round, o_.inverse_round, c);
          break;
        case ')':
          Close(o_.round, o_.inverse_round, c);
          break;
        case '{':
          // An AP "{...}" group with non-normal handling and remove_curly set is dropped whole
          // after ending the current line. Without a "}", the rest of the body is dropped.
          if (o_.ap && o_.curly != BracketHandling::kNormal && o_.remove_curly) {
            group_end_ = false;
            lines_.Break();
            SkipPast('}', false);
          } else {
            Open(o_.curly, true, c);
          }
          break;
        case '}':
          Close(o_.curly, true, c);
          break;
        case '<':
          out.angle_group = true;
          AngleOpen();
          break;
        case '>':
          AngleClose();
          break;
        case '[':
          // In ENPS with square_groups, "[...]" is an inverse instruction group. Otherwise the
          // part up to "]" or the next carriage return is cut out, and in ENPS it becomes the
          // line's studio instruction, capped at 255 characters; for example, "[CAM 2]" adds "CAM
          // 2".
          if (!o_.ap && o_.square_groups) {
            Open(BracketHandling::kInstruction, true, c);
          } else {
            const std::size_t start = i_;
            const std::size_t end = SkipPast(']', true) ? i_ - 1 : i_;
            if (!o_.ap) {
              lines_.StudioInstruction(text_.substr(start, std::min(end - start, kMaxStudioText)));
            }
          }
          break;
        case ']':
          if (!o_.ap && o_.square_groups) Close(BracketHandling::kInstruction, true, c);
          break;
        default:
          Text(c);
      }
    }
    out.paragraphs = lines_.Finish();
    return out;
  }

 private:
  void Text(char c) {
    group_end_ = false;
    lines_.Feed(c);
  }

  // A non-normal group starts on a line of its own. The bracket is kept as text and fed after the
  // style change, so it too appears inverse.
  void Open(BracketHandling how, bool inverse, char c) {
    if (how != BracketHandling::kNormal) {
      group_end_ = false;
      lines_.Break();
      if (how == BracketHandling::kInstruction) lines_.SetInstruction(true);
    }
    if (inverse) lines_.SetStyle(sb::kInverse, true);
    Text(c);
  }

  // The closing bracket is fed before inverse is cleared, so it matches the opening bracket's
  // style.
  void Close(BracketHandling how, bool inverse, char c) {
    Text(c);
    if (how != BracketHandling::kNormal) EndGroup();
    if (inverse) lines_.SetStyle(sb::kInverse, false);
  }

  void EndGroup() {
    lines_.Break();
    lines_.SetInstruction(false);
    group_end_ = true;
  }

  void AngleOpen() {
    // AP text has no plain angle brackets: "<" always opens a group.
    const BracketHandling how =
        o_.ap && o_.angle == BracketHandling::kNormal ? BracketHandling::kInstruction : o_.angle;
    if (how == BracketHandling::kNormal) {
      Text('<');
      return;
    }
    // A caption's text stays visible on new lines and its "<" is not kept. Inverse italics apply
    // only when non_prompted_inverse_italics is set.
    group_end_ = false;
    lines_.Break();
    if (how == BracketHandling::kCaption) {
      if (o_.non_prompted_inverse_italics) {
        lines_.SetStyle(sb::kInverse, true);
        lines_.SetStyle(sb::kItalic, true);
      }
      return;
    }
    // The group's text is not shown: the line keeps "<>" to mark where it was.
    lines_.SetInstruction(true);
    lines_.Feed('<');
    SkipPast('>', false);
    lines_.Feed('>');
    EndGroup();
  }

  // A ">" is plain text only in ENPS with normal handling. It ends the group only for captions;
  // otherwise it is dropped, since AngleOpen has already skipped past an instruction group's ">".
  void AngleClose() {
    if (!o_.ap && o_.angle == BracketHandling::kNormal) {
      Text('>');
      return;
    }
    if (o_.angle != BracketHandling::kCaption) return;
    lines_.SetStyle(sb::kInverse, false);
    lines_.SetStyle(sb::kItalic, false);
    EndGroup();
  }

  // Skips to just after the next end character (or a carriage return, when it also ends the
  // part); an unterminated part runs to the end of the text, and the result is false.
  bool SkipPast(char end, bool carriage_return_ends) {
    while (i_ < text_.size()) {
      const char c = text_[i_++];
      if (c == end || (carriage_return_ends && c == '\r')) return true;
    }
    return false;
  }

  std::string_view text_;
  const NewsroomStoryOptions& o_;
  Lines lines_;
  std::size_t i_ = 0;
  bool group_end_ = false;
};

// force_hard_line is held to the range 0 to 100. An empty skip setting gives '\0', which
// BodyReader treats as having no skip character.
NewsroomStoryOptions CommonOptions(const config::Settings& s) {
  using config::Key;
  NewsroomStoryOptions o;
  o.non_prompted_inverse_italics = s.Bool(Key::kMainNonPromptedTextAsInverseItalics);
  o.accept_cr = s.Bool(Key::kScriptAcceptCr) || s.Bool(Key::kTemplateAcceptCr);
  o.max_crets = s.Int(Key::kTemplateMaxCrets);
  o.max_blanks = s.Int(Key::kTemplateMaxParaSpaces);
  o.force_hard_line = std::clamp(s.Int(Key::kTemplateForceHardLine), 0, 100);
  const std::string& skip = s.Text(Key::kMainHostSkipChar);
  o.skip_char = skip.empty() ? '\0' : skip[0];
  return o;
}

ReceivedParagraph SlugParagraph(const std::string& text, const NewsroomStoryOptions& o) {
  ReceivedParagraph slug;
  slug.text = text;
  slug.style.assign(text.size(), static_cast<char>(o.style));
  slug.colour.assign(text.size(), static_cast<char>(o.colour));
  slug.flags = o.line_flags;
  return slug;
}

// The story is merged with a null second argument and false. A null entry in the result means it
// was not placed, and the importers then set no fields on it.
NewsroomImport Place(runorder::RunOrder& run, const std::string& slug, std::string_view body,
                     const NewsroomStoryOptions& o) {
  NewsroomBody converted = ConvertNewsroomBody(body, o);
  runorder::ReceivedStory story;
  story.slug = SlugParagraph(slug, o);
  story.body = std::move(converted.paragraphs);
  const runorder::MergeResult merged = runorder::MergeReceivedStory(run, nullptr, story, false);
  return {merged.entry, converted.angle_group};
}

}  // namespace

NewsroomStoryOptions EnpsStoryOptionsFrom(const config::Settings& s) {
  using config::Key;
  NewsroomStoryOptions o = CommonOptions(s);
  o.round = Handling(s.Bool(Key::kMainEnpsNormalNormalBrackets),
                     s.Bool(Key::kMainEnpsCaptionNormalBrackets));
  o.curly = Handling(s.Bool(Key::kMainEnpsNormalCurlyBrackets),
                     s.Bool(Key::kMainEnpsCaptionCurlyBrackets));
  o.angle = Handling(s.Bool(Key::kMainEnpsNormalAngleBrackets),
                     s.Bool(Key::kMainEnpsCaptionAngleBrackets));
  o.square_groups = s.Bool(Key::kMainEnpsAcceptSquareBrackets);
  o.inverse_round = s.Bool(Key::kMainEnpsInverseBrackets);
  return o;
}

// In AP, round brackets are either normal or instructions and never captions. Angle brackets are
// either captions or instructions and never normal.
NewsroomStoryOptions ApStoryOptionsFrom(const config::Settings& s) {
  using config::Key;
  NewsroomStoryOptions o = CommonOptions(s);
  o.ap = true;
  o.round = Handling(s.Bool(Key::kMainApNewsNormalNormalBrackets), false);
  o.curly = Handling(s.Bool(Key::kMainApNewsNormalCurlyBrackets),
                     s.Bool(Key::kMainApNewsCaptionCurlyBrackets));
  o.angle = Handling(false, s.Bool(Key::kMainApNewsCaptionAngleBrackets));
  o.remove_curly = s.Bool(Key::kMainApNewsRemoveCurlyBrackets);
  o.inverse_round = s.Bool(Key::kMainApNewsInverseBrackets);
  return o;
}

NewsroomBody ConvertNewsroomBody(std::string_view text, const NewsroomStoryOptions& options) {
  return BodyReader(text, options).Read();
}

// Lines end at carriage returns, with line feeds removed, and the first line is the header and is
// skipped. A row needs three tabs: "k\ta\tb\t[X] Slug" gives "k", "a", "b" and the slug "Slug".
// Any further tabs stay in the slug, and a row with fewer tabs is skipped.
std::vector<EnpsListedStory> ReadEnpsStoryList(std::string_view text) {
  std::vector<EnpsListedStory> rows;
  bool header = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\r');
    std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::erase(line, '\n');
    if (header) {
      header = false;
      continue;
    }
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    const std::size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
    if (t3 == std::string::npos) continue;
    rows.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1),
                    line.substr(t2 + 1, t3 - t2 - 1),
                    TrimBlanks(WithoutFirstBracketPart(line.substr(t3 + 1)))});
  }
  return rows;
}

NewsroomImport ImportEnpsStory(runorder::RunOrder& run, const EnpsListedStory& listed,
                               std::string_view text, const NewsroomStoryOptions& options,
                               int& auto_number) {
  // A story without an identifier takes the next automatic number, which then advances. With
  // auto_number 7 the slug starts "7 " and auto_number becomes 8.
  const std::string id = listed.story_id.empty() ? std::to_string(auto_number++) : listed.story_id;
  NewsroomImport out = Place(run, id + " " + listed.slug, text, options);
  if (out.entry != nullptr) {
    out.entry->load_id = listed.key;
    out.entry->second_id = listed.second_id;
  }
  return out;
}

// For example, "/in/ZA123456789.TXT" gives "ZA123456": the extension is removed and the first
// eight characters are kept. A name whose only dot is first keeps that dot.
std::string ApStoryIdentifier(std::string_view path) {
  std::string name = platform::BaseName(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.substr(0, 8);
}

NewsroomImport ImportApStory(runorder::RunOrder& run, std::string_view identifier,
                             std::string_view text, std::uint32_t file_time,
                             const NewsroomStoryOptions& options) {
  // Text without a carriage return is all body, and the slug is then the identifier alone.
  std::string slug(identifier);
  std::string_view body = text;
  const std::size_t cr = text.find('\r');
  if (cr != std::string_view::npos) {
    slug += " " + std::string(text.substr(0, cr));
    std::erase(slug, '\n');
    // The body starts after the line end, whether or not a line feed follows the return.
    body = text.substr(cr + 1);
    if (!body.empty() && body.front() == '\n') body.remove_prefix(1);
  }
  slug = TrimBlanks(WithoutFirstBracketPart(std::move(slug)));
  NewsroomImport out = Place(run, slug, body, options);
  if (out.entry != nullptr) {
    out.entry->file_time = file_time;
    // An identifier that starts with Z or z gives the placed story drop status.
    if (!identifier.empty() && (identifier[0] == 'Z' || identifier[0] == 'z')) {
      run.SetStatus(out.entry, runorder::StoryStatus::kDrop);
    }
  }
  return out;
}

}  // namespace telvane::formats
