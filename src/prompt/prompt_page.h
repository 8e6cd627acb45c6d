#pragma once

// Rows of the prompt as the card is fed them: segment after segment from a feed position.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "prompt/prompt_render.h"
#include "prompt/row_encoding.h"

namespace telvane::prompt {

inline constexpr int kPageRows = 896;
inline constexpr int kFillRows = 128;

// The one loop that feeds rows, for the engine, the tool, the tests and the benchmark: from
// feed on, renders each segment as it is reached, tells segment_reached of it (before its
// first row goes), hands each row (668 bytes) to row, and leaves feed just after the last
// row. At the end of the chain the last segment repeats.
struct RowFeedSink {
  std::function<void(const PromptPosition&)> segment_reached;
  std::function<void(std::span<const std::uint8_t>)> row;
};
void FeedRows(const PromptRenderer& renderer, LineRaster& raster, PromptPosition& feed, int rows,
              const RowFeedSink& sink);
// The rows appended to out.
void FeedRows(const PromptRenderer& renderer, LineRaster& raster, PromptPosition& feed, int rows,
              std::vector<std::uint8_t>& out);
// The rows as the card takes them, run words appended to words.
void FeedCardRows(const PromptRenderer& renderer, LineRaster& raster, const CardColourMap& map,
                  PromptPosition& feed, int rows,
                  const std::function<void(const PromptPosition&)>& segment_reached,
                  std::vector<std::uint32_t>& words);

// Where a start of prompting at line sends its first row from: the first prompted line from
// line on, backed off segment by segment by start_offset rows so that the start line's first
// row lies that many rows down the page.
PromptPosition StartPosition(const PromptRenderer& renderer, store::e_object* line,
                             int start_offset_rows);

}  // namespace telvane::prompt
