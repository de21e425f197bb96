#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace mp {

class AppState;
struct AiAction;

// The titles of the items an action's id may name: reminders (those in the
// bin too) before notes before calendar events, the first of each id. A few
// look-ups scan the lists; from the fifth on an index is built once, so the
// cards of a long chat share one pass over the state.
class ItemTitles {
 public:
  explicit ItemTitles(const AppState& state) : _state(state) {}

  // "an item" for no id or an id nothing has.
  QString title(const std::optional<QString>& id);
  bool isEvent(const std::optional<QString>& id);

 private:
  static constexpr int kScansBeforeIndex = 4;
  std::optional<QString> find(const QString& id);
  bool findEvent(const QString& id);
  void buildIndex();

  const AppState& _state;
  int _lookups = 0;
  bool _indexed = false;
  QHash<QString, QString> _titles;
  QSet<QString> _events;
};

// What an action will do, in plain words: a Material icon, a title and a
// subtitle (may be empty).
struct AiActionLabel {
  QString icon;
  QString title;
  QString subtitle;
  bool operator==(const AiActionLabel&) const = default;
};

AiActionLabel aiActionLabel(const AppState& state, const AiAction& action);
// The same with the item titles of a pass over many actions.
AiActionLabel aiActionLabel(const AppState& state, const AiAction& action, ItemTitles& titles);

// The four types that add something; their button reads "Add", every other "Do it".
bool isAddingAction(const AiAction& action);

}  // namespace mp
