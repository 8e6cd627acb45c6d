#pragma once

// The bytes a newsroom link moves, as they move, for the host debug window: an engineer sees
// what a newsroom computer really sends and what the prompter answered.

#include <functional>
#include <string_view>

namespace telvane::app {

enum class TapSource { kHostLine, kFeed, kMosReceived, kMosSent };

using ByteTap = std::function<void(std::string_view bytes, TapSource source)>;

}  // namespace telvane::app
