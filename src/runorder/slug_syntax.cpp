/*
 * Finds a slug line's story and second identifiers and where they and any bracketed part lie, with
 * ReadId scanning each.
 */
#include "runorder/slug_syntax.h"

namespace telvane::runorder {

namespace {

// pos passes every identifier character but only kStoryIdLimit are kept, so pos may lie beyond
// id_begin plus the kept size.
std::string ReadId(std::string_view text, std::size_t& pos, char stop) {
  std::string id;
  while (pos < text.size() && text[pos] != ' ' && text[pos] != ',' && text[pos] != stop) {
    if (id.size() < kStoryIdLimit) id += text[pos];
    ++pos;
  }
  return id;
}

}  // namespace

SlugIds ReadSlugIds(std::string_view text, char open, char close) {
  SlugIds ids;
  std::size_t pos = text.find_first_not_of(' ');
  pos = pos == std::string_view::npos ? text.size() : pos;
  char stop = ' ';
  // An open bracket with no closing one is read as an identifier character.
  if (pos < text.size() && text[pos] == open) {
    const std::size_t closing = text.find(close, pos + 1);
    if (closing != std::string_view::npos) {
      ids.bracketed = true;
      ids.open_at = pos;
      ids.close_at = closing;
      stop = close;
      ++pos;
    }
  }
  ids.id_begin = pos;
  ids.story_id = ReadId(text, pos, stop);
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
    ids.second_id = ReadId(text, pos, stop);
  }
  ids.rest_begin = ids.bracketed ? ids.close_at + 1 : pos;
  return ids;
}

}  // namespace telvane::runorder
