#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace mp {

// One value of an IMAP response: an atom (numbers and flags included), a
// quoted or literal string, NIL, or a parenthesised list.
struct ImapValue {
  enum class Kind { atom, string, nil, list };
  Kind kind = Kind::nil;
  QByteArray text;
  std::vector<ImapValue> items;

  bool isList() const { return kind == Kind::list; }
  bool isNil() const { return kind == Kind::nil; }
  // The text of an atom or string; "" for NIL and lists.
  QByteArray str() const { return kind == Kind::atom || kind == Kind::string ? text : QByteArray(); }
  std::optional<std::uint64_t> number() const;
};

// One complete server response.
struct ImapResponse {
  enum class Type { tagged, untagged, continuation };
  Type type = Type::untagged;
  QByteArray tag;                      // tagged only
  QByteArray status;                   // OK, NO, BAD, BYE or PREAUTH (upper case); "" for data
  QByteArray text;                     // the rest of a status response or continuation, as sent
  std::optional<std::uint64_t> number; // "* 12 EXISTS", "* 3 FETCH (…)"
  QByteArray name;                     // EXISTS, FETCH, FLAGS, CAPABILITY… (upper case)
  std::vector<ImapValue> values;       // what follows the name
};

}  // namespace mp
