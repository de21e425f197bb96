/*
 * Lets the user choose which phone notifications are spoken. Every control writes its change
 * straight into the settings. The state's change signal then brings refresh(), which reads the
 * settings back into the controls, so the settings stay the one source of what is shown.
 * showPhoneReadOutDialog puts this body in a scroll area inside a titled dialog, and "Done" only
 * closes it because there is nothing left to save.
 */
#include "ui/phone/phone_read_out_dialog.h"

#include "core/phone/phone_choices.h"
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/titled_dialog.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/read_words_row_view.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mp {

PhoneReadOutBody::PhoneReadOutBody(const ViewContext& ctx, QWidget* parent) : ReactiveView(parent), _ctx(ctx) {
  const Theme& t = *_ctx.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  _switch = new SwitchTile(t, this);
  _switch->setObjectName(QStringLiteral("phoneSpeak"));
  connect(_switch, &SwitchTile::toggled, this,
          [this](bool on) { _ctx.state->updateSettings([on](Settings& s) { s.phoneSpeak = on; }); });
  column->addWidget(_switch);

  _more = new QWidget(this);
  auto* more = new QVBoxLayout(_more);
  more->setContentsMargins(0, 0, 0, 0);
  more->setSpacing(6);
  _words = new ReadWordsRowView(ctx, QStringLiteral("phone"), _more);
  more->addWidget(_words);
  auto* line = new QFrame(_more);
  line->setProperty("divider", true);
  more->addWidget(line);
  _hint = makeMutedLabel(t, 12.5, _more);
  _hint->setObjectName(QStringLiteral("phoneQuietHint"));
  more->addWidget(_hint);
  auto* apps = new QVBoxLayout;
  apps->setSpacing(0);
  more->addLayout(apps);
  _apps = std::make_unique<KeyedChildren>(apps);
  column->addWidget(_more);
  column->addStretch(1);

  // Only changes that touch the settings collection matter here; the filter drops the rest.
  watch(_ctx.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  // The hub is optional. Without it the body follows the settings alone.
  if (_ctx.services.phoneHub) watch(_ctx.services.phoneHub, &PhoneHub::changed);
}

// Defined here, where KeyedChildren is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
PhoneReadOutBody::~PhoneReadOutBody() = default;

void PhoneReadOutBody::refresh() {
  const Settings& s = _ctx.state->settings();
  const bool on = s.phoneSpeak;
  _switch->setValues(QStringLiteral("Read them aloud"),
                     on ? QStringLiteral("New ones are read out on this PC.")
                        : QStringLiteral("They still show on the widget and in History, without the voice."),
                     on);
  _more->setVisible(on);
  // While the switch is off the app list is hidden and left as it was; the next refresh with the
  // switch on brings it up to date.
  if (!on) return;
  const PhoneApps apps = phoneAppsSeen(s, _ctx.services.phoneHub);
  _hint->setText(apps.empty() ? QStringLiteral("Apps appear here once they send a notification.")
                              : QStringLiteral("Untick an app to keep it quiet:"));
  // Boxes are matched by app id between begin() and end(), so the label and tick below are set
  // again on each pass, for old and new boxes alike.
  _apps->begin();
  for (const auto& [id, name] : apps) {
    auto* box = _apps->keep<QCheckBox>(QStringLiteral("phone-quiet-") + id, [&, app = id] {
      auto* made = new QCheckBox(_more);
      // clicked, unlike toggled, does not fire on setChecked, so showing a stored value is not
      // taken for a user's choice. The id is captured by copy because the handler outlives this
      // loop.
      connect(made, &QCheckBox::clicked, this, [this, app](bool heard) {
        _ctx.state->updateSettings(
            [&](Settings& x) { x.phoneQuietApps = phoneQuietAfter(x.phoneQuietApps, app, heard); });
      });
      return made;
    });
    // A check box's text is never read as markup; "&" would mark a shortcut key.
    QString label = name;
    // The replacement works on a copy: "R&D" becomes "R&&D" here and is displayed as "R&D".
    box->setText(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The settings list the quiet apps, so the tick is the inverse: an app that is not listed,
    // such as a new one, starts ticked.
    setQuietly(box, !s.phoneQuietApps.contains(id));
  }
  _apps->end();
}

QCoro::Task<> showPhoneReadOutDialog(ViewContext ctx, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QDialog* dialog = makeTitledDialog(*ctx.theme, QStringLiteral("phoneReadOutDialog"),
                                     QStringLiteral("Reading phone notifications aloud"), 420, parent, &layout);
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made without a parent because the scroll area takes ownership in setWidget.
  scroll->setWidget(new PhoneReadOutBody(ctx));
  layout->addWidget(scroll, 1);
  auto* done = new QPushButton(QStringLiteral("Done"), dialog);
  done->setObjectName(QStringLiteral("phoneReadOutDone"));
  done->setProperty("kind", QStringLiteral("text"));
  layout->addWidget(done, 0, Qt::AlignRight);
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  auto shown = ctx.presenter->dialog(dialog);
  co_await std::move(shown);
}

}  // namespace mp
