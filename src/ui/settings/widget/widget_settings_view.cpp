/*
 * Builds the widget section once, in four groups, and refills it from the settings in refresh().
 * Each control writes through _write with a small function that changes its own setting. Changes
 * that concern the widget window take one of two routes: mode, display, corners and window
 * switches pass widgetApply with the write, while the window sliders store each step and reach the
 * window through applyWindow(). The lists filled during construction, such as _modes, _corners and
 * _sliders, are what refresh() walks, so a control left out of them would not follow the settings.
 */
#include "ui/settings/widget/widget_settings_view.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/widget/widget_settings_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace mp {

namespace {

SettingsGroup* widgetGroup(const Theme& theme, const QString& name, QWidget* parent) {
  auto* g = new SettingsGroup(theme, parent);
  g->setObjectName(name);
  return g;
}

// A radio button with its title and a muted line under it.
QWidget* widgetModeRow(const Theme& theme, const WidgetModeChoice& choice, QRadioButton** button, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* grid = new QVBoxLayout(row);
  grid->setContentsMargins(16, 8, 16, 8);
  grid->setSpacing(0);
  *button = new QRadioButton(row);
  (*button)->setText(choice.label);
  (*button)->setFont(themeFont(theme, 15, 500));
  (*button)->setAutoExclusive(false);  // the settings say which is on
  QLabel* sub = makeMutedLabel(theme, 12.5, row);
  setPlainText(sub, choice.subtitle);
  // Sets the line under the title instead of under the radio mark, which is 18 px wide with its
  // borders (14 + 2 * 2) in the style sheet of the group.
  sub->setContentsMargins(26, 0, 0, 0);
  grid->addWidget(*button);
  grid->addWidget(sub);
  return row;
}

// The section's sliders start their tracks at one line.
void alignSliderLabel(SettingsSlider* slider) {
  // A slider without a child of that name is left as it is.
  if (auto* label = slider->findChild<QLabel*>(QStringLiteral("label"))) label->setMinimumWidth(120);
}

}  // namespace

WidgetSettingsView::WidgetSettingsView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Desktop widget"), this));
  auto* modes = widgetGroup(t, QStringLiteral("widgetModeGroup"), this);
  for (const WidgetModeChoice& choice : widgetModeChoices()) {
    // Filled in by widgetModeRow(), which returns the row but hands the button out separately, so
    // that it can be connected and listed here.
    QRadioButton* button = nullptr;
    modes->add(widgetModeRow(t, choice, &button, modes));
    button->setObjectName(QStringLiteral("widgetMode-") + WidgetModeX::name(choice.value));
    const WidgetMode mode = choice.value;
    // clicked is not emitted by setChecked(), so marks set from the settings do not write the mode
    // again.
    connect(button, &QRadioButton::clicked, this, [this, mode] {
      _write([mode](Settings& s) { s.widgetMode = mode; }, {.widgetApply = true});
    });
    // Appended in the order of widgetModeChoices(), because refresh() pairs the two by index.
    _modes.append(button);
  }
  // The style's own indicator hardly shows on the dark card.
  modes->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px;"
                                      " border: 2px solid %1; background: transparent; }"
                                      "QRadioButton::indicator:checked { border: 5px solid %2; width: 8px;"
                                      " height: 8px; }")
                           .arg(cssColor(t.colors.muted), cssColor(t.colors.primary)));
  // Both indicator states above are 18 px wide, 14 + 2 * 2 unchecked and 8 + 2 * 5 checked, so the
  // title does not shift when the mark changes.
  column->addWidget(modes);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Placement"), this));
  auto* placement = widgetGroup(t, QStringLiteral("placementGroup"), this);
  auto* displayRow = new SettingsRow(t, QStringLiteral("Display"), QStringLiteral("Which monitor the widget lives on"),
                                     placement);
  displayRow->setObjectName(QStringLiteral("widgetDisplayRow"));
  // The display goes through chooseWidgetDisplay() and not straight into its field, since a custom
  // anchor has to change in the same write.
  _display = new DisplayPicker(context.services.desktop, false, [this](const std::optional<QString>& id) {
    _write([id](Settings& s) { chooseWidgetDisplay(s, id); }, {.widgetApply = true});
  });
  _display->setObjectName(QStringLiteral("widgetDisplayId"));
  displayRow->setTrailing(_display);
  placement->add(displayRow);

  auto* positionRow = new SettingsRow(t, QStringLiteral("Position"), {}, placement);
  positionRow->setObjectName(QStringLiteral("widgetAnchorRow"));
  auto* chips = new QWidget;
  auto* chipLine = new QHBoxLayout(chips);
  chipLine->setContentsMargins(0, 0, 0, 0);
  chipLine->setSpacing(6);
  // Default settings are enough here: only the anchors, tooltips and icons are used, and refresh()
  // sets which chip is checked.
  for (const WidgetCornerChip& c : widgetSettingsSnapshot(Settings{}).corners) {
    auto* chip = new QPushButton(chips);
    chip->setObjectName(QStringLiteral("corner-") + settingText(c.value));
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setToolTip(c.tooltip);
    chip->setAccessibleName(c.tooltip);
    chip->setIcon(materialIcon(c.icon, qcolor(t.colors.text), 18));
    chip->setIconSize(QSize(18, 18));
    chip->setFixedWidth(44);
    const WidgetAnchor anchor = c.value;
    // Tapping the chip already chosen writes and re-applies again.
    connect(chip, &QPushButton::clicked, this, [this, anchor] {
      _write([anchor](Settings& s) { s.widgetAnchor = anchor; }, {.widgetApply = true});
    });
    chipLine->addWidget(chip);
    _corners.append(chip);
  }
  // Shows a state and offers no action: it has no click handler and takes no focus, and refresh()
  // makes it visible only while the anchor is custom.
  _customCorner = new QPushButton(QStringLiteral("Custom (dragged)"), chips);
  _customCorner->setObjectName(QStringLiteral("corner-custom"));
  _customCorner->setProperty("chip", true);
  _customCorner->setFocusPolicy(Qt::NoFocus);
  chipLine->addWidget(_customCorner);
  positionRow->setTrailing(chips);
  placement->add(positionRow);
  placement->add(makeWindowSlider(QStringLiteral("widgetWidth"), QStringLiteral("Width"), 260, 560, widgetPixelText,
                                  &Settings::widgetWidth));
  placement->add(makeWindowSlider(QStringLiteral("widgetHeight"), QStringLiteral("Height"), 200, 1000,
                                  widgetPixelText, &Settings::widgetHeight));
  placement->add(makeSwitch(QStringLiteral("widgetLocked"), true));
  column->addWidget(placement);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Look"), this));
  auto* look = widgetGroup(t, QStringLiteral("lookGroup"), this);
  // Opacities are stored as fractions, so the limits are too; widgetPercentText() shows 0.4 as
  // "40%".
  look->add(makeWindowSlider(QStringLiteral("widgetOpacity"), QStringLiteral("Sticky opacity"), 0.4, 1.0,
                             widgetPercentText, &Settings::widgetOpacity));
  look->add(makeWindowSlider(QStringLiteral("overlayOpacity"), QStringLiteral("Overlay opacity"), 0.25, 1.0,
                             widgetPercentText, &Settings::overlayOpacity));
  // Text size: the widget view reads it when it redraws; the window stays as it is.
  auto* fontScale = new SettingsSlider(t, {.minimum = 0.8, .maximum = 1.4}, widgetPercentText,
                                       [this](double v) { _write([v](Settings& s) { s.widgetFontScale = v; }); });
  fontScale->setObjectName(QStringLiteral("widgetFontScale"));
  alignSliderLabel(fontScale);
  // Entered by hand, because this slider does not come from makeWindowSlider(); without the entry
  // refresh() would give it neither its label nor its value.
  _sliders.append({fontScale, &Settings::widgetFontScale, QStringLiteral("Text size")});
  look->add(fontScale);
  look->add(makeSwitch(QStringLiteral("overlayClickThrough"), true));
  look->add(makeSwitch(QStringLiteral("stickyOnTop"), true));
  column->addWidget(look);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Content"), this));
  auto* content = widgetGroup(t, QStringLiteral("contentGroup"), this);
  auto* showRow = new SettingsRow(t, QStringLiteral("Show"), {}, content);
  showRow->setObjectName(QStringLiteral("widgetRangeRow"));
  _range = new SegmentedChoice(t);
  _range->setObjectName(QStringLiteral("widgetRange"));
  connect(_range, &SegmentedChoice::chosen, this, [this](const QString& value) {
    // A text that names no range falls back to today.
    const WidgetRange range = settingFromText<WidgetRange>(value).value_or(WidgetRange::today);
    _write([range](Settings& s) { s.widgetRange = range; });
  });
  showRow->setTrailing(_range);
  content->add(showRow);
  for (const WidgetSwitchText& text : widgetSwitchTexts()) {
    const QString key = QString::fromLatin1(text.key);
    // Switches with a window effect are already in the placement and look groups; adding them here
    // would show them twice.
    if (text.windowEffect) continue;
    // The count row goes in just ahead of this switch, so both email details follow the "Email"
    // switch in the table's order.
    if (key == QLatin1String("widgetEmailUnreadOnly")) {
      auto* countRow = new SettingsRow(t, QStringLiteral("Emails on the widget"), {}, content);
      countRow->setObjectName(QStringLiteral("widgetEmailMaxRow"));
      _emailMax = new QComboBox;
      _emailMax->setObjectName(QStringLiteral("widgetEmailMax"));
      // Added in list order, so that a combo box index is also an index into widgetEmailCounts().
      for (const int n : widgetEmailCounts()) _emailMax->addItem(QString::number(n));
      // activated comes from a choice by the user, not from setCurrentIndex(), so refresh() does
      // not trigger a write.
      connect(_emailMax, &QComboBox::activated, this, [this](int index) {
        const std::int64_t count = widgetEmailCountAt(index);
        _write([count](Settings& s) { s.widgetEmailMax = count; });
      });
      countRow->setTrailing(_emailMax);
      content->add(countRow);
      // Both rows go into _emailRows, so that refresh() shows and hides them together.
      _emailRows.append(countRow);
      _emailRows.append(makeSwitch(key, false));
      content->add(_emailRows.last());
      continue;
    }
    content->add(makeSwitch(key, false));
  }
  column->addWidget(content);
  column->addStretch(1);

  // Comes last, because refresh() uses the controls built above, among them _display, _range and
  // _emailMax.
  watchAppState(this, *context.state);
}

// Creates a switch without texts. The key serves as its object name, by which refresh() finds its
// title, subtitle and state in widgetSwitchTexts(), so a key without an entry there leaves the
// switch blank. Callers pass a windowEffect that agrees with the flag in that table.
SettingsSwitch* WidgetSettingsView::makeSwitch(const QString& key, bool windowEffect) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, key, windowEffect](bool on) {
    _write([key, on](Settings& s) { setWidgetSwitch(s, key, on); }, {.widgetApply = windowEffect});
  });
  sw->setObjectName(key);
  _switches.append(sw);
  return sw;
}

// Serves width, height and both opacities: the member pointer says which setting to write, and the
// same pointer in _sliders lets refresh() read it back.
SettingsSlider* WidgetSettingsView::makeWindowSlider(const QString& name, const QString& label, double minimum,
                                                     double maximum, QString (*format)(double),
                                                     double Settings::*field) {
  // Every step is stored; the window follows once the hand lets go, or once
  // keys and wheel have been still for a moment.
  auto made = std::make_shared<QPointer<SettingsSlider>>();
  // The change handler has to ask the slider whether it is held down, but is created before the
  // slider exists. It therefore shares a pointer that is filled in after construction. As a
  // QPointer it does not own the slider and becomes null when the slider is destroyed.
  auto* slider = new SettingsSlider(
      *_context.theme, {.minimum = minimum, .maximum = maximum}, format,
      [this, field, made](double v) {
        _write([field, v](Settings& s) { s.*field = v; });
        // During a drag the step is only stored, and the release handler applies it. A step from
        // keys or wheel has no release, so it starts the settle timer instead.
        if (*made && !(*made)->slider()->isSliderDown()) _settle.start(kSettle, [this] { applyWindow(); });
      },
      [this] { applyWindow(); });
  *made = slider;
  alignSliderLabel(slider);
  slider->setObjectName(name);
  _sliders.append({slider, field, label});
  return slider;
}

// Reached from a slider's release and from the settle timer; both come after the value has been
// written.
void WidgetSettingsView::applyWindow() {
  // Drops a pending settle, so that a release is not followed by a second apply for the same
  // change.
  _settle.stop();
  // Without desktop services the settings stay stored and no window is touched.
  if (DesktopSteps* desktop = _context.services.desktop)
    spawn(desktop->applyWidgetSettings(), QStringLiteral("widget settings"));
}

// Sets every control from the stored settings, whatever caused the change, so it must not cause
// writes of its own.
void WidgetSettingsView::refresh() {
  const Settings& s = _context.state->settings();
  const WidgetSettingsSnapshot w = widgetSettingsSnapshot(s);
  // The index is valid for both lists, as the constructor made one button per choice.
  for (int i = 0; i < _modes.size(); ++i) setQuietly(_modes[i], widgetModeChoices()[i].value == w.mode);
  _display->setChosen(s.widgetDisplayId);
  // Relies on the snapshot listing the corners in the same order for any settings, since the chips
  // were built from a default one.
  for (int i = 0; i < _corners.size(); ++i) setQuietly(_corners[i], w.corners[i].selected);
  _customCorner->setVisible(w.customChip);
  // Inside this loop w is a slider entry and hides the snapshot of the same name; s.*w.field reads
  // the setting that the slider stands for.
  for (const WindowSlider& w : _sliders) w.slider->setValues(w.label, s.*w.field);
  _range->setSegments(w.range);
  // Matched by key and not by position, because the switches are created group by group in an
  // order that differs from the table's.
  for (const WidgetSwitchText& text : widgetSwitchTexts())
    for (SettingsSwitch* sw : _switches)
      if (sw->objectName() == QLatin1String(text.key))
        sw->setValues(QString::fromUtf8(text.title), widgetSwitch(s, sw->objectName()), QString::fromUtf8(text.subtitle));
  // Hidden, not cleared: switching "Email" back on shows the same values.
  for (QWidget* row : _emailRows) row->setVisible(w.emailRows);
  // Left alone while its list is open, so that a refresh does not move the selection under the
  // user's hand. A stored count of 7 gives index -1, which leaves the box without a selection.
  if (!_emailMax->view()->isVisible() && _emailMax->currentIndex() != w.emailCount) {
    // Keeps the box from announcing an index change that the user did not make.
    const QSignalBlocker block(_emailMax);
    _emailMax->setCurrentIndex(w.emailCount);
  }
}

}  // namespace mp
