#include "core/json/json_tree_builder.h"

namespace mp {

namespace {

// Below this many members a search is cheaper than an index.
constexpr std::size_t kIndexFrom = 16;

}  // namespace

Json* JsonTreeBuilder::_place(Json&& value) {
  if (_open.empty()) {
    _root = std::move(value);
    return &_root;
  }
  Json& container = *_open.back().value;
  if (container.is_array()) {
    auto& elements = container.get_ref<Json::array_t&>();
    elements.push_back(std::move(value));
    return &elements.back();
  }
  *_member = std::move(value);
  return _member;
}

bool JsonTreeBuilder::key(Json::string_t& key) {
  Open& open = _open.back();
  // The ordered object's own insert would search every member; its storage
  // is a vector of pairs, appended to here once the key is known to be new.
  auto& members = open.value->get_ref<Json::object_t&>();
  if (!open.keys && members.size() >= kIndexFrom) {
    open.keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    open.keys->reserve(members.size() * 2);
    for (std::size_t i = 0; i < members.size(); ++i) open.keys->emplace(members.begin()[static_cast<std::ptrdiff_t>(i)].first, i);
  }
  if (open.keys) {
    const auto [at, added] = open.keys->emplace(key, members.size());
    if (!added) {
      _member = &members.begin()[static_cast<std::ptrdiff_t>(at->second)].second;
      return true;
    }
  } else {
    for (auto& [name, value] : members) {
      if (name == key) {
        _member = &value;
        return true;
      }
    }
  }
  _member = &members.emplace_back(std::move(key), nullptr).second;
  return true;
}

bool JsonTreeBuilder::start_object(std::size_t) {
  _open.push_back({_place(Json(Json::value_t::object)), nullptr});
  return true;
}

bool JsonTreeBuilder::end_object() {
  _open.pop_back();
  return true;
}

bool JsonTreeBuilder::start_array(std::size_t) {
  _open.push_back({_place(Json(Json::value_t::array)), nullptr});
  return true;
}

bool JsonTreeBuilder::end_array() {
  _open.pop_back();
  return true;
}

}  // namespace mp
