/*
 * Lists the global hotkeys under one switch that turns them on or off. The constructor builds the
 * switch and one row per entry of hotkeyLines(), then evens out the key caps and starts watching
 * the app state. Flipping the switch goes out through the write callback, and refresh() brings the
 * stored value back into it. The rows are fixed text and are not touched after construction.
 */
#include "ui/settings/hotkeys/hotkeys_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/hotkeys/hotkeys_snapshot.h"
#include "ui/theme/theme_style.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

namespace {

// The keys in a small key-cap box, as printed on a keyboard.
QLabel* keyCap(const Theme& t, const QString& keys, QWidget* parent) {
  auto* cap = new QLabel(keys, parent);
  cap->setObjectName(QStringLiteral("keyCap"));
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(t.text.bodySmall.size * 0.75);
  cap->setFont(mono);
  cap->setAlignment(Qt::AlignCenter);
  // The #keyCap selector matches the object name set above, so the border and padding stay on this
  // label and do not spread to child widgets such as a tooltip.
  cap->setStyleSheet(QStringLiteral("QLabel#keyCap { background: %1; color: %2; border: 1px solid %3; "
                                    "border-radius: 6px; padding: 3px 8px; }")
                         .arg(cssColor(t.colors.surfaceHigh), cssColor(t.colors.text), cssColor(t.colors.outline)));
  return cap;
}

}  // namespace

HotkeysView::HotkeysView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Global hotkeys"), this));
  auto* group = new SettingsGroup(t, this);
  group->setObjectName(QStringLiteral("hotkeysGroup"));
  _enabled = new SettingsSwitch(
      t, [this](bool on) { _write([on](Settings& s) { s.hotkeysEnabled = on; }, {.hotkeys = true}); }, group);
  _enabled->setObjectName(QStringLiteral("hotkeysEnabled"));
  group->add(_enabled);
  // Key caps share one width so the descriptions line up.
  QList<QLabel*> caps;
  for (const HotkeyLine& h : hotkeyLines()) {
    auto* row = new QWidget(group);
    row->setObjectName(QStringLiteral("hotkey"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 7, 16, 7);
    line->setSpacing(14);
    QLabel* cap = keyCap(t, h.keys, row);
    caps.append(cap);
    auto* description = new QLabel(h.description, row);
    description->setObjectName(QStringLiteral("hotkeyDescription"));
    description->setWordWrap(true);
    line->addWidget(cap);
    line->addWidget(description, 1);
    group->add(row);
  }
  // Two passes are needed, since the shared width is known only once each cap exists with its font
  // and padding: hints of 80, 120 and 95 give 120 for all three.
  int widest = 0;
  for (QLabel* cap : caps) widest = std::max(widest, cap->sizeHint().width());
  for (QLabel* cap : caps) cap->setFixedWidth(widest);
  column->addWidget(group);
  column->addStretch(1);
  // Comes last because refresh() uses _enabled, which must be made by then.
  watchAppState(this, *context.state);
}

void HotkeysView::refresh() {
  _enabled->setValues(QStringLiteral("Enable hotkeys"), _context.state->settings().hotkeysEnabled);
}

}  // namespace mp
