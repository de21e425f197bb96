/*
 * Builds the dialog where the user sets what each app's notifications do. PhoneChoicesBody creates
 * its fixed parts once and fills in the values in refresh(), from the settings and the hub. A
 * choice travels the other way: the combo box reports it, PhoneModePicker emits `chosen`, and the
 * body writes it to the settings. Showing a mode must therefore never emit `chosen`, or a refresh
 * would write settings again.
 */
#include "ui/phone/phone_choices_dialog.h"

#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/titled_dialog.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mp {

PhoneChoiceRow::PhoneChoiceRow(const Theme& theme, const QString& pickerName, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  _name = new ElidedLabel(QString(), this);
  _name->setFont(themeFont(theme, 14, 500));
  _name->setColor(qcolor(theme.colors.text));
  _sub = new ElidedLabel(QString(), this);
  _sub->setFont(themeFont(theme, 12, 400));
  _sub->setColor(qcolor(theme.colors.muted));
  texts->addWidget(_name);
  texts->addWidget(_sub);
  // The stretch gives the texts all spare width, which keeps the picker at the right edge.
  row->addLayout(texts, 1);
  _picker = new PhoneModePicker(theme, this);
  _picker->setObjectName(pickerName);
  row->addWidget(_picker, 0, Qt::AlignVCenter);
}

void PhoneChoiceRow::set(const QString& title, const QString& subtitle, const QString& mode) {
  _name->setText(title);
  _sub->setText(subtitle);
  // Hidden rather than left blank, so that a row without a sub-line does not keep an empty line
  // under the name.
  _sub->setVisible(!subtitle.isEmpty());
  _picker->setMode(mode);
}

// Starts from the apps seen and appends those that have just a stored mode. Without them, a choice
// for an app that is no longer seen could not be changed here. Such an app has no reported name,
// so a fallback made from its id stands in.
PhoneApps phoneChoiceApps(const Settings& settings, const PhoneHub* hub) {
  PhoneApps apps = phoneAppsSeen(settings, hub);
  for (const auto& chosen : settings.phoneAppMode) {
    const QString& id = chosen.first;
    const bool listed = std::any_of(apps.begin(), apps.end(), [&](const auto& e) { return e.first == id; });
    if (!listed) apps.emplace_back(id, phoneAppFallbackName(id));
  }
  return apps;
}

PhoneModePicker::PhoneModePicker(const Theme& theme, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  _combo = new QComboBox(this);
  _combo->setMaximumWidth(190);
  for (const PhoneMode& m : phoneModes())
    _combo->addItem(materialIcon(m.icon, qcolor(theme.colors.text), 18), m.label, m.mode);
  row->addWidget(_combo);
  setMaximumWidth(190);
  // `activated` comes from the user's action alone, while currentIndexChanged would also fire when
  // code sets the index. It also fires when the user picks the current entry again.
  connect(_combo, &QComboBox::activated, this, [this](int) { emit chosen(mode()); });
}

void PhoneModePicker::setMode(const QString& mode) {
  // An unknown mode gives -1, which leaves the combo box with no selection; mode() then answers
  // "list".
  const int at = _combo->findData(mode);
  // Leaves the combo box untouched when nothing changes, as refresh() calls this for every row
  // each time.
  if (_combo->currentIndex() == at) return;
  const QSignalBlocker quiet(_combo);
  _combo->setCurrentIndex(at);
}

QString PhoneModePicker::mode() const {
  const QString m = _combo->currentData().toString();
  return m.isEmpty() ? QStringLiteral("list") : m;
}

PhoneChoicesBody::PhoneChoicesBody(const ViewContext& ctx, QWidget* parent) : ReactiveView(parent), _ctx(ctx) {
  const Theme& t = *_ctx.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QLabel* intro = makeMutedLabel(t, 12.5, this);
  intro->setText(QStringLiteral(
      "Choose for each app whether its notifications pop up as an alert, only show under Phone, become a to-do, "
      "or stay hidden. You can also right-click (or long-press) any phone notification."));
  column->addWidget(intro);
  auto* defaults = new PhoneChoiceRow(t, QStringLiteral("phone-default"), this);
  // The mode is left empty for now; refresh() sets this picker from `phonePopup`.
  defaults->set(QStringLiteral("Apps not listed here"), QStringLiteral("New apps follow this"), QString());
  _default = defaults->picker();
  connect(_default, &PhoneModePicker::chosen, this, [this](const QString& mode) {
    // The default is one flag with two outcomes: "alert" sets it, every other mode clears it.
    // Picking "hide" thus stores false, and refresh() shows that as "list".
    const bool popup = mode == u"alert";
    _ctx.state->updateSettings([popup](Settings& s) { s.phonePopup = popup; });
    // "Make it a to-do" and "Hide it" are no default: the row shows what the default became.
    markDirty();
  });
  column->addWidget(defaults);
  auto* line = new QFrame(this);
  line->setProperty("divider", true);
  column->addWidget(line);
  _hint = makeMutedLabel(t, 12.5, this);
  _hint->setText(QStringLiteral("Apps appear here once they send a notification."));
  column->addWidget(_hint);
  auto* rows = new QWidget(this);
  _rowsLayout = new QVBoxLayout(rows);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(0);
  _rows = std::make_unique<KeyedChildren>(_rowsLayout);
  column->addWidget(rows);
  column->addStretch(1);

  // Other collections do not affect this view, so their changes are filtered out.
  watch(_ctx.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  // The hub may be absent; the view then follows the settings alone.
  if (_ctx.services.phoneHub) watch(_ctx.services.phoneHub, &PhoneHub::changed);
}

// Defined here, where KeyedChildren is a complete type: the header just declares it, and
// unique_ptr needs the full type to delete it.
PhoneChoicesBody::~PhoneChoicesBody() = default;

void PhoneChoicesBody::refresh() {
  const Settings& s = _ctx.state->settings();
  _default->setMode(s.phonePopup ? QStringLiteral("alert") : QStringLiteral("list"));
  const PhoneApps apps = phoneChoiceApps(s, _ctx.services.phoneHub);
  // The hint stands in for the rows while no app is seen or set.
  _hint->setVisible(apps.empty());
  _rows->begin();
  for (const auto& app : apps) {
    const QString& id = app.first;
    auto* row = _rows->keep<PhoneChoiceRow>(QStringLiteral("phone-row-") + id, [&] {
      auto* made = new PhoneChoiceRow(*_ctx.theme, QStringLiteral("phone-mode-") + id, nullptr);
      // Connected as the row is made, so a row kept through later refreshes does not get a second
      // connection and store each choice twice. `id` is captured as a copy because `apps` ends
      // with this call.
      connect(made->picker(), &PhoneModePicker::chosen, this, [this, id](const QString& mode) {
        setPhoneMode(*_ctx.state, id, mode);
      });
      return made;
    });
    // Having an entry is what counts, not its value: an app set to the same mode as the default
    // still shows no "Following" line, and a later change of the default does not move it.
    const bool own = std::any_of(s.phoneAppMode.begin(), s.phoneAppMode.end(),
                                 [&](const auto& e) { return e.first == id; });
    row->set(app.second, own ? QString() : QStringLiteral("Following \"apps not listed\""), s.phoneModeOf(id));
  }
  _rows->end();
}

// `ctx` is taken by value because the coroutine still needs it after the caller has moved on.
QCoro::Task<> showPhoneChoicesDialog(ViewContext ctx, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QDialog* dialog = makeTitledDialog(*ctx.theme, QStringLiteral("phoneChoicesDialog"),
                                     QStringLiteral("What phone notifications do"), 480, parent, &layout);
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Needs no parent: the scroll area takes ownership in setWidget(). Being resizable, it gives the
  // body its own width, so long texts have to fit without a horizontal bar.
  scroll->setWidget(new PhoneChoicesBody(ctx));
  scroll->setMinimumHeight(320);
  layout->addWidget(scroll, 1);
  auto* done = new QPushButton(QStringLiteral("Done"), dialog);
  done->setObjectName(QStringLiteral("phoneChoicesDone"));
  layout->addWidget(done, 0, Qt::AlignRight);
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  auto shown = ctx.presenter->dialog(dialog);
  co_await std::move(shown);
}

}  // namespace mp
