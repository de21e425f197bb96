#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace mp {

// The stored names of an enumeration, in index order. Each enumeration
// specialises this next to its declaration:
//   template <> struct EnumNames<Priority> {
//     static constexpr std::string_view type = "Priority";
//     static constexpr std::array<std::string_view, 5> names{"none", ...};
//   };
template <class E>
struct EnumNames;

// The stored name of a value (the first name for a value out of range).
template <class E>
constexpr std::string_view enumName(E value) {
  constexpr auto& names = EnumNames<E>::names;
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : names[0];
}

// The value stored under `name`, or nullopt for a name the enumeration does not have.
template <class E>
constexpr std::optional<E> enumFromName(std::string_view name) {
  constexpr auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// The diagnostic form: type name, a dot, value name ("ItemKind.task").
template <class E>
QString enumDiagnostic(E value) {
  const std::string_view type = EnumNames<E>::type;
  const std::string_view name = enumName(value);
  return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + QLatin1Char('.') +
         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace mp
