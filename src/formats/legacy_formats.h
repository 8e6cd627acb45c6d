#pragma once

// Readers of older newsroom exchange files that carry their text in a simple frame: the
// "[edoc]" section of a "[ver" file, the "<VER" story named by its file, and the "|Sto" files
// of bar-introduced fields. Each feeds the engine and finishes it, or places nothing and
// returns false when the file holds no part it knows.

#include <string_view>

#include "formats/text_import.h"

namespace telvane::formats {

// The lines after the "[edoc]" line, up to the next line that is a section name alone.
bool ImportEdocSection(std::string_view data, TextImport& engine);

// A story whose identifier is the file name's second to seventh characters; its text is the
// file after its first line.
bool ImportNamedStory(std::string_view data, std::string_view path, TextImport& engine);

// Fields "|X=...": N story text, V the slug (the first one only, numbered automatically),
// R the studio instruction of the current line; H or any other letter ends the story.
bool ImportFieldStory(std::string_view data, TextImport& engine);

}  // namespace telvane::formats
