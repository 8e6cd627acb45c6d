#include "devices/frame_log.h"

#include <algorithm>
#include <cmath>

namespace telvane::devices {

std::vector<FrameLogLine> ReadFrameLog(std::istream& in) {
  std::vector<FrameLogLine> lines;
  FrameLogLine line;
  while (in >> line.frame >> line.advance >> line.position >> line.speed >> line.wall_us) {
    lines.push_back(line);
  }
  return lines;
}

double Evenness::speed_error() const {
  if (nominal_lines_per_refresh == 0) return measured_lines_per_refresh == 0 ? 0 : 1;
  return std::abs(measured_lines_per_refresh / nominal_lines_per_refresh - 1);
}

Evenness MeasureEvenness(std::span<const FrameLogLine> all, const FrameGeometry& geometry,
                         std::int64_t settle_us) {
  Evenness result;
  if (all.empty()) return result;
  const std::int64_t from = all.front().wall_us + settle_us;
  const auto first = std::find_if(all.begin(), all.end(),
                                  [from](const FrameLogLine& f) { return f.wall_us >= from; });
  const std::span<const FrameLogLine> frames(first, all.end());
  if (frames.size() < 2) return result;
  result.nominal_lines_per_refresh = SpeedLinesPerRefresh(frames.front().speed, geometry).value();
  const double period_us = 1e9 / static_cast<double>(geometry.refresh_millihertz);

  // The screen's refresh lies half a period away from the frames' usual moment of
  // presentation, so a frame presented anywhere within half a period of its time is shown on
  // its own refresh; one later than that shows a refresh late, as on a real screen.
  std::vector<double> phases;
  phases.reserve(frames.size());
  for (const FrameLogLine& f : frames)
    phases.push_back(std::fmod(static_cast<double>(f.wall_us), period_us));
  std::nth_element(phases.begin(), phases.begin() + static_cast<std::ptrdiff_t>(phases.size() / 2),
                   phases.end());
  const double phase = phases[phases.size() / 2] + period_us / 2;

  const double start = static_cast<double>(frames.front().wall_us);
  const double end = static_cast<double>(frames.back().wall_us);
  double refresh = std::floor((start - phase) / period_us + 1) * period_us + phase;
  std::size_t shown = 0;  // the frame on the screen at the refresh
  std::int64_t last_position = frames.front().position;
  bool have_last = false;
  for (; refresh <= end; refresh += period_us) {
    while (shown + 1 < frames.size() && static_cast<double>(frames[shown + 1].wall_us) <= refresh) {
      ++shown;
    }
    const std::int64_t position = frames[shown].position;
    if (have_last) {
      ++result.refreshes;
      const double advance = static_cast<double>(position - last_position);
      if (std::abs(advance - result.nominal_lines_per_refresh) <= 1.0) ++result.even;
    }
    last_position = position;
    have_last = true;
  }
  // The travel over wall time is the least-squares slope of position against the time of
  // presentation, so that a late first or last frame does not tilt it.
  double mean_t = 0;
  double mean_p = 0;
  for (const FrameLogLine& f : frames) {
    mean_t += static_cast<double>(f.wall_us - frames.front().wall_us);
    mean_p += static_cast<double>(f.position - frames.front().position);
  }
  mean_t /= static_cast<double>(frames.size());
  mean_p /= static_cast<double>(frames.size());
  double covariance = 0;
  double variance = 0;
  for (const FrameLogLine& f : frames) {
    const double t = static_cast<double>(f.wall_us - frames.front().wall_us) - mean_t;
    covariance += t * (static_cast<double>(f.position - frames.front().position) - mean_p);
    variance += t * t;
  }
  if (variance > 0) result.measured_lines_per_refresh = covariance / variance * period_us;
  return result;
}

}  // namespace telvane::devices
