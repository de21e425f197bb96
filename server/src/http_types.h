#pragma once

#include <boost/beast/http.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace mps {

namespace http = boost::beast::http;

// An answer's body: text of its own, or an unchanging text that many answers share, so a
// large cached answer is written from its one buffer instead of copied for each request.
struct TextBody {
  class value_type {
  public:
    value_type& operator=(std::string text) {
      own_ = std::move(text);
      shared_.reset();
      return *this;
    }
    void share(std::shared_ptr<const std::string> text) {
      shared_ = std::move(text);
      own_.clear();
    }
    std::string_view view() const { return shared_ ? std::string_view(*shared_) : std::string_view(own_); }

  private:
    std::string own_;
    std::shared_ptr<const std::string> shared_;
  };

  static std::uint64_t size(const value_type& body) { return body.view().size(); }

  class writer {
  public:
    using const_buffers_type = boost::asio::const_buffer;
    template <bool isRequest, class Fields>
    writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}
    void init(boost::system::error_code& ec) { ec = {}; }
    boost::optional<std::pair<const_buffers_type, bool>> get(boost::system::error_code& ec) {
      ec = {};
      const std::string_view text = body_.view();
      return {{const_buffers_type(text.data(), text.size()), false}};
    }

  private:
    const value_type& body_;
  };
};

using Request = http::request<http::string_body>;
using Response = http::response<TextBody>;

// Decodes "%41" and, in forms, "+" as a space.
std::string percentDecode(std::string_view text, bool plusIsSpace);
// The "name=value&…" pairs of a query or a form; a repeated name keeps its first value.
std::map<std::string, std::string> parsePairs(std::string_view text, bool plusIsSpace);
std::string htmlEscape(std::string_view text);
// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// At most `max` bytes of UTF-8 text, never ending inside a character.
std::string utf8Prefix(std::string_view text, std::size_t max);

}  // namespace mps
