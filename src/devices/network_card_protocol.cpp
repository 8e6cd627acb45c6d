/*
 * Encodes and parses the framed stream between the program and the display. Every frame is the
 * eight-byte header built by Header, holding "TV", the kind, a zero byte and the payload length in
 * little-endian order, followed by the payload. FrameReader::Receive buffers incoming bytes,
 * checks each header byte through CheckHeader as it arrives and queues complete frames for
 * TakeFrame, and the first error it meets is kept for all later input. The key handshake pairs
 * NewChallenge on the display with KeyResponse on the sender, and ResponseProvesKey checks the
 * answer.
 */
#include "devices/network_card_protocol.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace telvane::devices::netcard {

namespace {

std::vector<std::uint8_t> Header(FrameKind kind, std::size_t length) {
  return {'T',
          'V',
          static_cast<std::uint8_t>(kind),
          0,
          static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 24)};
}

std::size_t LengthOf(std::span<const std::uint8_t> header) {
  // For example, bytes 10 00 00 00 at positions 4 to 7 read as a length of 16.
  return std::size_t{header[4]} | std::size_t{header[5]} << 8 | std::size_t{header[6]} << 16 |
         std::size_t{header[7]} << 24;
}

}  // namespace

std::vector<std::uint8_t> EncodeWords(std::span<const std::uint32_t> words) {
  std::vector<std::uint8_t> frame = Header(FrameKind::kWords, words.size() * 4);
  frame.reserve(kHeaderBytes + words.size() * 4);
  for (const std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Each word goes out least significant byte first, so 0x01020304 becomes 04 03 02 01.
      frame.push_back(static_cast<std::uint8_t>(word >> shift));
    }
  }
  return frame;
}

std::vector<std::uint8_t> EncodeEvents(std::span<const std::uint8_t> events) {
  std::vector<std::uint8_t> frame = Header(FrameKind::kEvents, events.size());
  frame.insert(frame.end(), events.begin(), events.end());
  return frame;
}

std::vector<std::uint8_t> EncodeTaken() {
  // A taken frame is the header alone, with length 0.
  return Header(FrameKind::kTaken, 0);
}

std::vector<std::uint8_t> EncodeChallenge(std::span<const std::uint8_t> challenge) {
  std::vector<std::uint8_t> frame = Header(FrameKind::kChallenge, challenge.size());
  frame.insert(frame.end(), challenge.begin(), challenge.end());
  return frame;
}

std::vector<std::uint8_t> EncodeResponse(std::span<const std::uint8_t> response) {
  std::vector<std::uint8_t> frame = Header(FrameKind::kResponse, response.size());
  frame.insert(frame.end(), response.begin(), response.end());
  return frame;
}

std::vector<std::uint8_t> NewChallenge() {
  std::vector<std::uint8_t> challenge(kChallengeBytes);
  // Without the system's random source a challenge could be foreseen: nothing is proven.
  if (RAND_bytes(challenge.data(), static_cast<int>(challenge.size())) != 1) {
    throw std::runtime_error("no random source for the presenter display's challenge");
  }
  return challenge;
}

std::vector<std::uint8_t> KeyResponse(std::string_view key,
                                      std::span<const std::uint8_t> challenge) {
  // The label keeps a response from being taken for the key's use anywhere else.
  static constexpr std::string_view kLabel = "TVKEY1";
  std::vector<std::uint8_t> message(kLabel.begin(), kLabel.end());
  message.insert(message.end(), challenge.begin(), challenge.end());
  std::vector<std::uint8_t> mac(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  // The response is HMAC-SHA256 over the label followed by the challenge, keyed with the key's
  // bytes. HMAC sets size to the digest length, 32 bytes, and mac is cut to that length.
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(),
       mac.data(), &size);
  mac.resize(size);
  return mac;
}

bool ResponseProvesKey(std::string_view key, std::span<const std::uint8_t> challenge,
                       std::span<const std::uint8_t> response) {
  const std::vector<std::uint8_t> expected = KeyResponse(key, challenge);
  // The length is compared first. CRYPTO_memcmp then compares in time that does not depend on
  // where the bytes differ.
  return response.size() == expected.size() &&
         CRYPTO_memcmp(response.data(), expected.data(), expected.size()) == 0;
}

std::vector<std::uint32_t> WordsOf(std::span<const std::uint8_t> payload) {
  // Bytes past the last whole multiple of four are ignored. CheckHeader already refuses words
  // frames whose length is not a multiple of four.
  std::vector<std::uint32_t> words(payload.size() / 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::span<const std::uint8_t> b = payload.subspan(i * 4, 4);
    words[i] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
  }
  return words;
}

Status FrameReader::CheckHeader() const {
  const std::span<const std::uint8_t> h(buffer_.data(), std::min(buffer_.size(), kHeaderBytes));
  // Checked as soon as each byte is there, so garbage is refused at its first byte.
  if (!h.empty() && h[0] != 'T') return Error{"not a presenter display stream"};
  if (h.size() > 1 && h[1] != 'V') return Error{"not a presenter display stream"};
  if (h.size() > 2) {
    const auto kind = static_cast<FrameKind>(h[2]);
    // Each side accepts only the kinds the other end sends: the display takes words and responses,
    // and the other side takes events, taken and challenge frames.
    const bool allowed = side_ == Side::kDisplay
                             ? kind == FrameKind::kWords || kind == FrameKind::kResponse
                             : kind == FrameKind::kEvents || kind == FrameKind::kTaken ||
                                   kind == FrameKind::kChallenge;
    if (!allowed) return Error{"frame of kind " + std::to_string(h[2]) + " not expected here"};
  }
  if (h.size() > 3 && h[3] != 0) return Error{"frame header with a reserved byte set"};
  // A partial header that has passed so far is accepted, and the length checks wait for the
  // complete header.
  if (h.size() < kHeaderBytes) return {};
  const std::size_t length = LengthOf(h);
  switch (static_cast<FrameKind>(h[2])) {
    case FrameKind::kWords:
      // A words frame must carry at least one whole word and stay within kMaxPayloadBytes.
      if (length == 0 || length % 4 != 0 || length > kMaxPayloadBytes) {
        return Error{"words frame of " + std::to_string(length) + " bytes"};
      }
      break;
    case FrameKind::kEvents:
      if (length > kMaxEventBytes) {
        return Error{"events frame of " + std::to_string(length) + " bytes"};
      }
      break;
    case FrameKind::kTaken:
      if (length != 0) return Error{"taken frame with a payload"};
      break;
    case FrameKind::kChallenge:
    case FrameKind::kResponse:
      if (length != kChallengeBytes) {
        return Error{"key frame of " + std::to_string(length) + " bytes"};
      }
      break;
  }
  return {};
}

Status FrameReader::Receive(std::span<const std::uint8_t> bytes) {
  // Once refused, the reader stays refused: every later call returns the same error without
  // looking at the bytes.
  if (!error_.empty()) return Error{error_};
  while (!bytes.empty()) {
    // Header bytes one at a time, so that each is checked on arrival; the payload in one go.
    std::size_t want = 1;
    if (buffer_.size() >= kHeaderBytes) {
      // Once the header is complete, want is kHeaderBytes plus the length minus what is buffered.
      // A 12-byte payload is therefore taken in one step, or across as many reads as it takes to
      // arrive.
      want = kHeaderBytes + LengthOf(std::span(buffer_).first(kHeaderBytes)) - buffer_.size();
    }
    const std::size_t take = std::min(want, bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    // The check runs on every header byte, including the last one, which brings in the length
    // checks.
    if (buffer_.size() <= kHeaderBytes) {
      if (Status status = CheckHeader(); !status) {
        error_ = status.error().message;
        buffer_.clear();
        return status;
      }
    }
    if (buffer_.size() < kHeaderBytes) continue;
    const std::size_t length = LengthOf(std::span(buffer_).first(kHeaderBytes));
    // A zero-length frame completes as soon as its header does, so a taken frame is queued right
    // after its last header byte.
    if (buffer_.size() == kHeaderBytes + length) {
      Frame frame;
      frame.kind = static_cast<FrameKind>(buffer_[2]);
      frame.payload.assign(buffer_.begin() + kHeaderBytes, buffer_.end());
      frames_.push_back(std::move(frame));
      buffer_.clear();
    }
  }
  return {};
}

Frame FrameReader::TakeFrame() {
  // Frames leave in arrival order. The queue is read without a check, so callers test HasFrame
  // first.
  Frame frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

}  // namespace telvane::devices::netcard
