/*
 * Feeds rendered prompt rows, segment by segment, from a feed position that it advances in place.
 * The two wrappers route the rows either into a byte vector or through the card's row encoding.
 * StartPosition works out the first feed position for a start of prompting.
 */
#include "prompt/prompt_page.h"

#include <algorithm>

namespace telvane::prompt {

void FeedRows(const PromptRenderer& renderer, LineRaster& raster, PromptPosition& feed, int rows,
              const RowFeedSink& sink) {
  // A segment that an edit made shorter may leave the offset past its end.
  ClampPosition(renderer.store(), feed, renderer.options());
  int left = rows;
  // The segment last rendered into raster; only a move to another line or segment renders again,
  // so the rows of one segment cost one render.
  const store::e_object* rendered_line = nullptr;
  store::Segment rendered_segment = store::Segment::kA;
  int height = 0;
  while (left > 0) {
    if (feed.line != rendered_line || feed.segment != rendered_segment) {
      height = renderer.RenderSegment(feed, raster);
      rendered_line = feed.line;
      rendered_segment = feed.segment;
      if (sink.segment_reached) sink.segment_reached(feed);
    }
    // from is the row within the segment at the feed offset, and take is bounded both by the rows
    // still wanted and by the rows left in the segment.
    const int from = feed.row();
    const int take = std::min(left, height - from);
    for (int row = from; row < from + take; ++row) {
      sink.row(std::span<const std::uint8_t>(raster.Row(row), LineRaster::kWidth));
    }
    left -= take;
    // Part of the segment remains, so the offset points at the next unsent row, in bytes, at
    // kRowBytes per row.
    if (from + take < height) {
      feed.offset = (from + take) * kRowBytes;
    } else if (!StepForward(renderer.store(), feed, renderer.options())) {
      feed.offset = 0;
    }
  }
}

void FeedRows(const PromptRenderer& renderer, LineRaster& raster, PromptPosition& feed, int rows,
              std::vector<std::uint8_t>& out) {
  FeedRows(renderer, raster, feed, rows,
           {.segment_reached = nullptr, .row = [&out](std::span<const std::uint8_t> row) {
              out.insert(out.end(), row.begin(), row.end());
            }});
}

void FeedCardRows(const PromptRenderer& renderer, LineRaster& raster, const CardColourMap& map,
                  PromptPosition& feed, int rows,
                  const std::function<void(const PromptPosition&)>& segment_reached,
                  std::vector<std::uint32_t>& words) {
  FeedRows(renderer, raster, feed, rows,
           {.segment_reached = segment_reached,
            .row = [&](std::span<const std::uint8_t> row) { EncodeRow(row, map, words); }});
}

PromptPosition StartPosition(const PromptRenderer& renderer, store::e_object* line,
                             int start_offset_rows) {
  const store::ScriptStore& store = renderer.store();
  const RenderOptions& options = renderer.options();
  // A line that is not prompted moves on to the next prompted one; if there is none, the given
  // line stays.
  if (!IsPrompted(store, *line, options)) {
    if (store::e_object* next = NextPrompted(store, line, options)) {
      line = next;
    }
  }
  PromptPosition position{line, store::Segment::kA, 0};
  int passed = 0;
  // Steps back whole segments until at least start_offset_rows rows lie before the start; at the
  // chain's start it returns with offset 0.
  while (passed < start_offset_rows) {
    if (!StepBack(store, position, options)) {
      return position;
    }
    passed += SegmentRows(store, *position.line, position.segment);
  }
  // The overshoot becomes the offset: for 100 rows over 60-row segments, two steps pass 120, so
  // the feed starts 20 rows into the earlier segment.
  position.offset = (passed - start_offset_rows) * kRowBytes;
  return position;
}

}  // namespace telvane::prompt
