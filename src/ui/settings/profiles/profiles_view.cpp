/*
 * Lists the stored alert profiles as cards and runs the actions behind their buttons.
 * watchAppState ties the view to the app state, and refresh brings the cards in line with the
 * profiles held there. A click carries only a profile id, which find looks up again in the state
 * before anything happens. Actions that have to wait for a dialog or an Undo are coroutines
 * started through spawn, and they change the profiles through the state rather than by touching
 * the cards.
 */
#include "ui/settings/profiles/profiles_view.h"

#include "core/async/spawn.h"
#include "core/records/alert_profile.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/presenter.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/profiles/profile_card.h"
#include "ui/settings/profiles/profile_editor.h"
#include "ui/settings/profiles/profiles_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

ProfilesView::ProfilesView(const ViewContext& context, QWidget* parent) : ReactiveView(parent), _context(context) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Alert profiles"), this));
  auto* intro = new QLabel(QStringLiteral("Profiles bundle how loud, how long and how persistent an alert is. Give any "
                                          "reminder its own profile."),
                           this);
  intro->setWordWrap(true);
  intro->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  column->addWidget(intro);
  // The cards get a container and layout of their own, so the keyed children do not share a layout
  // with the title, intro and button.
  auto* cards = new QWidget(this);
  _cards = new QVBoxLayout(cards);
  _cards->setContentsMargins(0, 0, 0, 0);
  _cards->setSpacing(8);
  _kept = std::make_unique<KeyedChildren>(_cards);
  column->addWidget(cards);
  auto* add = new QPushButton(QStringLiteral("New profile"), this);
  add->setObjectName(QStringLiteral("newProfile"));
  add->setProperty("kind", QStringLiteral("tonal"));
  add->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.primary), 20));
  connect(add, &QPushButton::clicked, this, [this] { spawn(addNew(), QStringLiteral("new profile")); });
  column->addWidget(add, 0, Qt::AlignLeft);
  column->addStretch(1);
  watchAppState(this, *context.state);
}

// Defined here, where KeyedChildren is a complete type, as deleting it through a unique_ptr
// requires.
ProfilesView::~ProfilesView() = default;

// Returns null for an id that is no longer stored, so callers have to check before using the
// result.
AlertProfilePtr ProfilesView::find(const QString& id) const {
  for (const AlertProfilePtr& p : _context.state->profiles())
    if (p->id == id) return p;
  return nullptr;
}

// Keyed by profile id, a card can be kept from one refresh to the next. The signals are connected
// where a card is made, so a kept card is not connected twice, while setCard runs on every pass to
// bring in changed values. The handlers capture the id rather than the profile, because a save
// puts a new object in the old one's place.
void ProfilesView::refresh() {
  const Argb accent = static_cast<Argb>(_context.state->settings().accent);
  _kept->begin();
  for (const ProfileCard& card : profileCards(_context.state->profiles(), accent)) {
    const QString id = card.id;
    auto* shown = _kept->keep<ProfileCardView>(QStringLiteral("profile:") + id, [&] {
      auto* made = new ProfileCardView(*_context.theme);
      connect(made, &ProfileCardView::tested, this, [this, id] { test(id); });
      connect(made, &ProfileCardView::edited, this, [this, id] { spawn(edit(id), QStringLiteral("profile editor")); });
      connect(made, &ProfileCardView::duplicated, this,
              [this, id] { spawn(duplicate(id), QStringLiteral("profile duplicate")); });
      connect(made, &ProfileCardView::deleted, this, [this, id] { spawn(remove(id), QStringLiteral("profile delete")); });
      return made;
    });
    shown->setCard(card);
  }
  _kept->end();
}

void ProfilesView::test(const QString& id) {
  if (const AlertProfilePtr p = find(id)) _context.state->testAlert(*p);
}

// The id is a reference into the caller's lambda, so it is read before the first wait and not
// after it.
QCoro::Task<> ProfilesView::edit(const QString& id) {
  const AlertProfilePtr p = find(id);
  if (!p) co_return;
  co_await editAlertProfile(_context, *p, this);
}

QCoro::Task<> ProfilesView::duplicate(const QString& id) {
  const AlertProfilePtr p = find(id);
  if (!p) co_return;
  auto made = std::make_shared<AlertProfile>(p->copy());
  // Stored before the editor opens: Cancel keeps the copy as made.
  _context.state->upsertProfile(made);
  // The editor works on a further copy, so the object just stored stays unchanged until Save.
  co_await editAlertProfile(_context, *made, this);
}

QCoro::Task<> ProfilesView::addNew() {
  auto made = std::make_shared<AlertProfile>(newAlertProfile());
  // As with a duplicate, the profile is stored first, so Cancel leaves "My profile" in the list.
  _context.state->upsertProfile(made);
  co_await editAlertProfile(_context, *made, this);
}

QCoro::Task<> ProfilesView::remove(const QString& id) {
  const AlertProfilePtr p = find(id);
  // The card already hides Delete for a built-in profile; this check holds the rule whatever the
  // caller.
  if (!p || p->builtIn) co_return;
  // Copied to a local so that the code after the wait does not need this view, which may be gone
  // by then.
  AppState* state = _context.state;
  // The profile is deleted at once and put back on Undo. The shared pointer p keeps the object
  // alive in the meantime.
  state->deleteProfile(p);
  auto asking = _context.presenter->snackbar(
      this, SnackRequest{.text = QStringLiteral("Deleted ") + p->name, .action = QStringLiteral("Undo"), .waits = true});
  const bool undo = co_await std::move(asking);
  // The same id again, so reminders that name it find it.
  if (undo) state->upsertProfile(p);
}

}  // namespace mp
