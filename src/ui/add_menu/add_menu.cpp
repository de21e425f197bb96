/*
 * Turns the AddKind values into menu entries and the chosen entry back into an AddKind. The kind's
 * name serves as the entry's key, which is what makes the way back possible.
 */
#include "ui/add_menu/add_menu.h"

#include "ui/kit/presenter.h"

#include <QWidget>

namespace mp {

QList<MenuEntry> addMenuEntries() {
  QList<MenuEntry> entries;
  // Casting 0 to 10 covers the enum only while its values run without gaps and kAddKindCount
  // matches them.
  for (int i = 0; i < kAddKindCount; ++i) {
    const auto kind = static_cast<AddKind>(i);
    entries.append({.key = AddKindX::name(kind),
                    .label = AddKindX::label(kind),
                    .icon = AddKindX::icon(kind),
                    .separatorBefore = AddKindX::dividerAbove(kind)});
  }
  return entries;
}

QCoro::Task<std::optional<AddKind>> showAddMenu(Presenter& presenter, QWidget* owner, QPoint windowPos) {
  const QPoint global = owner->window()->mapToGlobal(windowPos);
  auto menu = presenter.menuAt(owner, global, addMenuEntries());
  const std::optional<QString> chosen = co_await std::move(menu);
  if (!chosen) co_return std::nullopt;
  co_return AddKindX::fromName(*chosen);
}

}  // namespace mp
