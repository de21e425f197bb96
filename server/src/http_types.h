#pragma once

#include <boost/beast/http.hpp>

#include <map>
#include <string>
#include <string_view>

namespace mps {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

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
