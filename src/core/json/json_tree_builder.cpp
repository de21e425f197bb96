/*
 * Assembles a JSON tree from parser events, keeping a stack of the containers still open. Values
 * go through _place, which puts them at the root, at the end of the innermost array, or in the
 * member key() last picked, so key() must run before each member's value. An object's members wait
 * in its stack entry until end_object moves them over.
 */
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
  // An object's member, named by the key just read.
  *_member = std::move(value);
  return _member;
}

bool JsonTreeBuilder::key(Json::string_t& key) {
  Open& open = _open.back();
  auto& members = open.members;
  if (!open.keys && members.size() >= kIndexFrom) {
    open.keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    open.keys->reserve(members.size() * 2);
    for (std::size_t i = 0; i < members.size(); ++i) open.keys->emplace(members[i].first, i);
  }
  if (open.keys) {
    // emplace copies the key, leaving it whole for the move below; members.size() is the position
    // the new member is about to take.
    const auto [at, added] = open.keys->emplace(key, members.size());
    if (!added) {
      _member = &members[at->second].second;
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
  // _place runs before the push, so the new object lands in its parent; the pointer holds because
  // the parent gains nothing until this object closes.
  _open.push_back({_place(Json(Json::value_t::object)), {}, nullptr});
  return true;
}

bool JsonTreeBuilder::end_object() {
  Open& open = _open.back();
  auto& object = open.value->get_ref<Json::object_t&>();
  object.reserve(open.members.size());
  for (auto& [key, value] : open.members) object.emplace_back(std::move(key), std::move(value));
  _open.pop_back();
  return true;
}

bool JsonTreeBuilder::start_array(std::size_t) {
  _open.push_back({_place(Json(Json::value_t::array)), {}, nullptr});
  return true;
}

bool JsonTreeBuilder::end_array() {
  _open.pop_back();
  return true;
}

}  // namespace mp
