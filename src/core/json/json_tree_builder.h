#pragma once

#include "core/json/json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mp {

// Builds a value from the reader's events, as the library's own tree builder
// does, in time linear in the number of members: the library's ordered object
// searches its members for every key it adds, so an object of n keys took
// n²/2 comparisons (80,000 keys: seconds). Members keep the order they are
// read in; a repeated key keeps its first place and takes its last value.
class JsonTreeBuilder {
 public:
  // Reading errors are reported by is_errored(), never thrown.
  explicit JsonTreeBuilder(Json& result) : _root(result) {}

  bool null() { return _add(nullptr); }
  bool boolean(bool v) { return _add(v); }
  bool number_integer(Json::number_integer_t v) { return _add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return _add(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return _add(v); }
  bool string(Json::string_t& v) { return _add(std::move(v)); }
  bool binary(Json::binary_t& v) { return _add(Json::binary(std::move(v))); }
  bool key(Json::string_t& key);
  bool start_object(std::size_t);
  bool end_object();
  bool start_array(std::size_t);
  bool end_array();
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    _errored = true;
    return false;
  }
  bool is_errored() const { return _errored; }

 private:
  // An object or array being filled. An object's members gather here and
  // move into it at its end: the ordered object's storage copies every member
  // each time it grows (its keys are const), this one moves them. Past a few
  // members the keys are indexed, so each new key is found or added at once.
  struct Open {
    Json* value;
    std::vector<std::pair<std::string, Json>> members;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> keys;
  };

  template <class V>
  bool _add(V&& v) {
    _place(Json(std::forward<V>(v)));
    return true;
  }
  Json* _place(Json&& value);

  Json& _root;
  bool _errored = false;
  std::vector<Open> _open;
  Json* _member = nullptr;  // the member the last key named
};

}  // namespace mp
