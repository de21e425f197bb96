/*
 * Builds the updates section once and then refills it from two sources: the settings for the mode
 * radios and the updater for the status card. The constructor creates the widgets and subscribes
 * to both; refresh() reads them again and updates the existing widgets. User input goes the other
 * way: a radio click goes through the settings write, and a card button starts an updater task
 * through spawn(). The button handlers set no card widget themselves, so the card follows from the
 * updater's state. Without an updater the card is not built and its member pointers stay null.
 */
#include "ui/settings/updates/updates_view.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/updater/updater.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/kind_button.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/updates/updates_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kUpdateRed = 0xFFFF5C6C;
constexpr int kUpdateIcon = 26;

}  // namespace

UpdatesView::UpdatesView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Updates"), this));
  if (context.services.updater) column->addWidget(makeCard());
  column->addWidget(makeModes());
  column->addWidget(new SettingsHint(t,
                                     QStringLiteral("New versions are built on Mirel Repo and published as verified "
                                                    "releases. Every download is checked against its SHA-256 checksum "
                                                    "before it is installed."),
                                     this));
  column->addStretch(1);
  // Subscribed last: refresh() dereferences _modes, and the card's widgets too when there is an
  // updater, so they have to exist before the first notification.
  watchAppState(this, *context.state);
  if (Updater* updater = context.services.updater) watch(updater, &Updater::changed);
}

// Called only with an updater present; refresh() makes the same test before it touches the
// pointers set here. The click handlers keep the raw updater pointer, so the updater has to
// outlive these buttons.
QWidget* UpdatesView::makeCard() {
  const Theme& t = *_context.theme;
  Updater* updater = _context.services.updater;
  _card = new SettingsGroup(t, this);
  _card->setObjectName(QStringLiteral("updateCard"));
  auto* box = new QWidget(_card);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 12, 16, 14);
  column->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  _icon = new QLabel(box);
  _icon->setObjectName(QStringLiteral("updateIcon"));
  _icon->setFixedSize(kUpdateIcon, kUpdateIcon);
  head->addWidget(_icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _title = new QLabel(box);
  _title->setObjectName(QStringLiteral("updateTitle"));
  _title->setFont(themeFont(t, 15, 600));
  _status = makeMutedLabel(t, t.text.bodySmall.size, box);
  _status->setObjectName(QStringLiteral("updateStatus"));
  _status->setWordWrap(true);
  texts->addWidget(_title);
  texts->addWidget(_status);
  head->addLayout(texts, 1);
  column->addLayout(head);

  _progress = new QProgressBar(box);
  _progress->setObjectName(QStringLiteral("updateProgress"));
  // The scale of UpdateCard::percent, which turns a progress of 0 to 1 into a whole number from 0
  // to 100.
  _progress->setRange(0, 100);
  _progress->setTextVisible(false);
  _progress->setFixedHeight(6);
  column->addWidget(_progress);

  auto* buttons = new QWidget(box);
  auto* flow = new FlowLayout(buttons, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  _check = makeKindButton(t, QStringLiteral("checkNow"), QStringLiteral("Check now"), QStringLiteral("tonal"),
                        QStringLiteral("refresh"), buttons);
  // Created without a caption, since refresh() sets one that carries the version.
  _download = makeKindButton(t, QStringLiteral("downloadUpdate"), {}, {}, QStringLiteral("download"), buttons);
  _install = makeKindButton(t, QStringLiteral("installNow"), QStringLiteral("Install now"), {},
                          QStringLiteral("restart_alt"), buttons);
  _whatsNew = makeKindButton(t, QStringLiteral("whatsNew"), QStringLiteral("What's new"), QStringLiteral("text"), {},
                           buttons);
  for (QPushButton* b : {_check, _download, _install, _whatsNew}) flow->addWidget(b);
  // The tonal look would otherwise hide that a check cannot start now.
  _check->setStyleSheet(QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
                            .arg(cssColor(withOpacity(t.colors.text, 0.12)), cssColor(withOpacity(t.colors.text, 0.38))));
  column->addWidget(buttons);
  // The click handlers capture the updater and not this view, so the work they start needs nothing
  // of the section.
  connect(_check, &QPushButton::clicked, this, [updater] { spawn(updater->check(true), QStringLiteral("update check")); });
  connect(_download, &QPushButton::clicked, this,
          [updater] { spawn(updater->download(), QStringLiteral("update download")); });
  connect(_install, &QPushButton::clicked, this,
          [updater] { spawn(updater->install(), QStringLiteral("update install")); });
  connect(_whatsNew, &QPushButton::clicked, this,
          [updater] { spawn(updater->openReleasePage(), QStringLiteral("release page")); });

  _notes = new ClampedText(8, box);
  _notes->setObjectName(QStringLiteral("releaseNotes"));
  _notes->setColor(qcolor(t.colors.muted));
  _notes->setFont(themeFont(t, t.text.bodySmall.size, 400));
  column->addWidget(_notes);
  _card->add(box);
  return _card;
}

// Each radio gets the stored text of its mode as its object name, and refresh() finds it by that
// name, so both places have to use settingText().
QWidget* UpdatesView::makeModes() {
  const Theme& t = *_context.theme;
  auto* group = new SettingsGroup(t, this);
  group->setObjectName(QStringLiteral("updateModeGroup"));
  // Radio marks in the theme's colours: the platform's are faint on the dark surface.
  group->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px;"
                                      " border: 2px solid %1; background: transparent; }"
                                      "QRadioButton::indicator:checked { border: 2px solid %2; background: "
                                      "qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %2,"
                                      " stop:0.5 %2, stop:0.56 transparent, stop:1 transparent); }")
                           .arg(cssColor(t.colors.muted), cssColor(t.colors.primary)));
  // Qt's automatic exclusivity works only among siblings, and each radio here has a row widget of
  // its own as parent. The button group is what keeps them to one checked radio.
  _modes = new QButtonGroup(this);
  // Called for the titles and subtitles only; the checked flags are ignored here, and refresh()
  // sets the marks from the settings.
  for (const UpdateModeRow& r : updateModeRows(UpdateMode::automatic)) {
    auto* row = new QWidget(group);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(0);
    auto* radio = new QRadioButton(r.title, row);
    radio->setObjectName(settingText(r.value));
    radio->setFont(themeFont(t, 15, 500));
    QLabel* subtitle = makeMutedLabel(t, t.text.bodySmall.size, row);
    subtitle->setText(r.subtitle);
    subtitle->setWordWrap(true);
    // Lines the subtitle up with the radio's text instead of its mark: a style metric of 18 px
    // gives an indent of 26 px.
    subtitle->setContentsMargins(radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) + 8,
                                 0, 0, 0);
    column->addWidget(radio);
    column->addWidget(subtitle);
    _modes->addButton(radio);
    group->add(row);
    const UpdateMode mode = r.value;
    // setChecked() does not emit clicked, so refresh() cannot write the mode back. The mode is
    // captured by value because r ends with the loop.
    connect(radio, &QRadioButton::clicked, this, [this, mode] { _write([mode](Settings& s) { s.updateMode = mode; }); });
  }
  return group;
}

// Sets the radios first, since they exist with or without an updater, and goes on to the card only
// if there is one.
void UpdatesView::refresh() {
  const UpdateMode mode = _context.state->settings().updateMode;
  for (const UpdateModeRow& r : updateModeRows(mode)) {
    for (QAbstractButton* b : _modes->buttons()) {
      if (b->objectName() != settingText(r.value)) continue;
      // Keeps toggled from being emitted for a change that came from the settings and not from the
      // user.
      const QSignalBlocker quiet(b);
      // In an exclusive group setChecked(false) has no effect on the checked radio. Going from
      // automatic to ask, the call for automatic is ignored, and the one for ask, with true, moves
      // the mark.
      b->setChecked(r.checked);
    }
  }
  Updater* updater = _context.services.updater;
  if (!updater) return;
  const Theme& t = *_context.theme;
  const UpdateCard c = updateCard(updateFacts(*updater), QStringLiteral(MP_VERSION));
  // Every stage but failed gets the verified badge, also while a check or a download is running.
  _icon->setPixmap(materialIcon(c.failed ? QStringLiteral("error") : QStringLiteral("verified"),
                                qcolor(c.failed ? kUpdateRed : t.colors.primary), kUpdateIcon)
                       .pixmap(kUpdateIcon, kUpdateIcon));
  setPlainText(_title, c.title);
  // The error text and the release notes come from the release feed.
  setPlainText(_status, c.subtitle);
  // percent is set only while downloading. Otherwise the bar is hidden and put back to 0, so that
  // old progress does not stay in it.
  _progress->setVisible(c.percent.has_value());
  _progress->setValue(c.percent.value_or(0));
  _check->setEnabled(c.checkEnabled);
  // An empty text means that no download is on offer. The replacement below works on a copy,
  // because c is const and replace() changes a string in place.
  _download->setVisible(!c.download.isEmpty());
  // A lone "&" would mark a mnemonic and vanish.
  _download->setText(QString(c.download).replace(QLatin1Char('&'), QStringLiteral("&&")));
  _install->setVisible(c.installNow);
  _whatsNew->setVisible(c.whatsNew);
  _notes->setText(c.notes);
  // Hidden when empty, so that the column reserves no room for it.
  _notes->setVisible(!c.notes.isEmpty());
  _card->update();
}

}  // namespace mp
