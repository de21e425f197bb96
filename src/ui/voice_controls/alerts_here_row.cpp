/*
 * Adds a quiet-time part to the shared mode row and supplies the alert mode's texts and choices.
 * Clicks go to the app state or the voice service, never straight to the labels; refresh() later
 * reads the settings and redraws the row. Of the two quiet-time lines one is visible at a time:
 * the running quiet time with its end button, or the buttons that start one.
 */
#include "ui/voice_controls/alerts_here_row.h"

#include "core/state/app_state.h"
#include "core/voice/quiet_time.h"
#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/voice_controls_snapshot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {
// Gives the outlined kind by default; a caller that wants another look sets the property again
// before the button is shown, as "End now" does. The key becomes the object name.
QPushButton* quietButton(QWidget* parent, const QString& key, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(key);
  b->setProperty("kind", QStringLiteral("outlined"));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}
}  // namespace

// The ModeRow constructor has already put the heading, the line and the choice into _column, so
// what is added here lands below them.
AlertsHereRow::AlertsHereRow(const ViewContext& context, QWidget* parent) : ModeRow(context, parent) {
  setObjectName(QStringLiteral("alertsHere"));
  const Theme& t = *context.theme;
  const QColor muted = qcolor(t.colors.muted);

  _quietLine = new QWidget(this);
  auto* line = new QHBoxLayout(_quietLine);
  line->setContentsMargins(0, 2, 0, 0);
  line->setSpacing(8);
  auto* moon = new QLabel(_quietLine);
  moon->setPixmap(materialIcon(QStringLiteral("bedtime"), muted, 18).pixmap(18, 18));
  _quietText = new QLabel(_quietLine);
  _quietText->setObjectName(QStringLiteral("quietText"));
  _quietText->setFont(themeFont(t, 13.5, 600));
  auto* endNow = quietButton(_quietLine, QStringLiteral("endNow"), QStringLiteral("End now"));
  endNow->setProperty("kind", QStringLiteral("text"));
  line->addWidget(moon);
  line->addWidget(_quietText);
  line->addWidget(endNow);
  line->addStretch(1);

  _quietButtons = new QWidget(this);
  auto* buttons = new QHBoxLayout(_quietButtons);
  buttons->setContentsMargins(0, 2, 0, 0);
  buttons->setSpacing(8);
  auto* hour = quietButton(_quietButtons, QStringLiteral("quietHour"), QStringLiteral("Quiet for 1 hour"));
  hour->setIcon(materialIcon(QStringLiteral("bedtime"), qcolor(t.colors.text), 18));
  auto* morning = quietButton(_quietButtons, QStringLiteral("quietMorning"), QStringLiteral("Quiet until 7 AM"));
  buttons->addWidget(hour);
  buttons->addWidget(morning);
  buttons->addStretch(1);

  _column->addWidget(_quietLine);
  _column->addWidget(_quietButtons);

  // The three handlers differ only in what they pass to setVoiceQuiet: no duration and a true flag
  // to end the quiet time, 3600 seconds for one hour, and the function's own defaults for the
  // morning. The voice service is dereferenced at the click, so it must exist by then.
  connect(endNow, &QPushButton::clicked, this,
          [this] { setVoiceQuiet(*_context.state, *_context.services.voice, std::nullopt, true); });
  connect(hour, &QPushButton::clicked, this,
          [this] { setVoiceQuiet(*_context.state, *_context.services.voice, std::chrono::seconds(3600)); });
  connect(morning, &QPushButton::clicked, this,
          [this] { setVoiceQuiet(*_context.state, *_context.services.voice); });
}

// The snapshot gets the current narrow() so that its texts fit the width; showRow then records
// that same form for the resize check.
void AlertsHereRow::refresh() {
  const AlertsHereSnapshot a = alertsHereSnapshot(_context.state->settings(), narrow());
  showRow(a.heading, a.line, a.segments);
  setPlainText(_quietText, a.quietText);
  _quietLine->setVisible(a.quiet);
  _quietButtons->setVisible(!a.quiet);
}

// A value that does not parse as an AlertsHere mode is ignored, and the setting stays as it was.
void AlertsHereRow::choose(const QString& value) {
  if (const auto mode = settingFromText<AlertsHere>(value)) chooseAlertsHere(*_context.state, *mode);
}

}  // namespace mp
