#pragma once

// A stream layer below the WebSocket stream that watches the frames the server sends and
// keeps the payload of the last close frame. The WebSocket stream refuses a close frame whose
// reason is not UTF-8 as a protocol error; the tap still knows the code and the raw reason,
// so the task can report the close the server meant.

#include <cstdint>
#include <optional>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <boost/system/error_code.hpp>

#include "Foundation/Data.h"

namespace platform::network {

struct CloseFrame {
  std::int64_t code = 1005;
  std::optional<foundation::Data> reason;
};

// Follows the frames of a server-to-client byte stream, after the HTTP response.
class CloseFrameScanner {
 public:
  void feed(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
      if (phase_ == Phase::http) {
        // The frames start after the blank line that ends the handshake response.
        const std::uint8_t byte = *bytes++;
        --count;
        matched_ = (byte == "\r\n\r\n"[matched_]) ? matched_ + 1 : (byte == '\r' ? 1 : 0);
        if (matched_ == 4) phase_ = Phase::header;
      } else if (phase_ == Phase::header) {
        header_[headerLength_++] = *bytes++;
        --count;
        if (headerLength_ == headerSize()) startPayload();
      } else {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, count));
        if (isClose_) {
          for (std::size_t i = 0; i < take; ++i) {
            std::uint8_t byte = bytes[i];
            if (masked_) byte ^= header_[headerLength_ - 4 + (closePayload_.size() % 4)];
            if (closePayload_.size() < 125) closePayload_.push_back(byte);
          }
        }
        bytes += take;
        count -= take;
        remaining_ -= take;
        if (remaining_ == 0) endFrame();
      }
    }
  }

  [[nodiscard]] const std::optional<CloseFrame>& lastClose() const { return lastClose_; }

 private:
  enum class Phase { http, header, payload };

  [[nodiscard]] std::size_t headerSize() const {
    if (headerLength_ < 2) return 2;
    const std::uint8_t length = header_[1] & 0x7f;
    const std::size_t extended = length == 126 ? 2 : (length == 127 ? 8 : 0);
    return 2 + extended + ((header_[1] & 0x80) ? 4 : 0);
  }

  void startPayload() {
    const std::uint8_t length = header_[1] & 0x7f;
    masked_ = (header_[1] & 0x80) != 0;
    if (length == 126) {
      remaining_ = (std::uint64_t{header_[2]} << 8) | header_[3];
    } else if (length == 127) {
      remaining_ = 0;
      for (int i = 2; i < 10; ++i) remaining_ = (remaining_ << 8) | header_[i];
    } else {
      remaining_ = length;
    }
    isClose_ = (header_[0] & 0x0f) == 0x8;
    closePayload_.clear();
    phase_ = Phase::payload;
    if (remaining_ == 0) endFrame();
  }

  void endFrame() {
    if (isClose_) {
      CloseFrame frame;
      if (closePayload_.size() >= 2) {
        frame.code = (std::int64_t{closePayload_[0]} << 8) | closePayload_[1];
        if (closePayload_.size() > 2) frame.reason = foundation::Data(closePayload_.begin() + 2, closePayload_.end());
      }
      lastClose_ = std::move(frame);
    }
    headerLength_ = 0;
    isClose_ = false;
    phase_ = Phase::header;
  }

  Phase phase_ = Phase::http;
  std::size_t matched_ = 0;
  std::uint8_t header_[14] = {};
  std::size_t headerLength_ = 0;
  std::uint64_t remaining_ = 0;
  bool masked_ = false;
  bool isClose_ = false;
  foundation::Data closePayload_;
  std::optional<CloseFrame> lastClose_;
};

// A stream that passes everything through and shows what it reads to a CloseFrameScanner.
template <class Next>
class CloseFrameTap {
 public:
  using executor_type = typename Next::executor_type;
  using next_layer_type = Next;

  template <class... Args>
  explicit CloseFrameTap(Args&&... args) : next_(std::forward<Args>(args)...) {}

  Next& next_layer() { return next_; }
  const Next& next_layer() const { return next_; }
  executor_type get_executor() { return next_.get_executor(); }
  [[nodiscard]] const CloseFrameScanner& scanner() const { return scanner_; }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    next_.async_read_some(buffers, [this, buffers, handler = std::forward<Handler>(handler)](
                                       boost::system::error_code ec, std::size_t count) mutable {
      std::size_t left = count;
      for (auto it = boost::asio::buffer_sequence_begin(buffers); left > 0 && it != boost::asio::buffer_sequence_end(buffers);
           ++it) {
        const boost::asio::mutable_buffer buffer(*it);
        const std::size_t take = std::min(left, buffer.size());
        scanner_.feed(static_cast<const std::uint8_t*>(buffer.data()), take);
        left -= take;
      }
      std::move(handler)(ec, count);
    });
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    next_.async_write_some(buffers, std::forward<Handler>(handler));
  }

 private:
  Next next_;
  CloseFrameScanner scanner_;
};

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, CloseFrameTap<Next>& stream, Handler&& handler) {
  using boost::beast::websocket::async_teardown;
  async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

template <class Next>
void teardown(boost::beast::role_type role, CloseFrameTap<Next>& stream, boost::system::error_code& ec) {
  using boost::beast::websocket::teardown;
  teardown(role, stream.next_layer(), ec);
}

}  // namespace platform::network
