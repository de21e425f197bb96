/*
 * Draws a button for a refresh run that it shares with others through Refresher. A click starts
 * the run in go(), but the look does not change there: the refreshingChanged signal reaches
 * onChange(), which starts or stops the spin and the result timer. Each of these steps ends in
 * apply(), which works the whole look out again from the refresher's state, _showResult and
 * _angle. That makes apply() fit to be called from a signal, an animation tick or a timer alike.
 */
#include "ui/kit/refresh_button.h"

#include "core/refresh/refresher.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/presenter.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

namespace mp {

// build: on its own: copy_codes.cpp beside it has a kGreen of its own.
namespace {
const QString kRefreshTip = QStringLiteral("Refresh now: calendars, email and your other devices");
constexpr Argb kGreen = 0xFF34C77B;
constexpr int kSpinMs = 900;
}  // namespace

// The order of the checks sets the precedence: a run in progress hides the last result, and a
// result hides the idle look. Problems are therefore ignored once showResult is false, even if the
// list still holds some.
RefreshButtonLook refreshButtonLook(bool refreshing, bool showResult, const QStringList& problems) {
  if (refreshing)
    return {.icon = QStringLiteral("sync"), .tooltip = QStringLiteral("Refreshing…"), .enabled = false,
            .spinning = true};
  if (!showResult) return {.icon = QStringLiteral("sync"), .tooltip = kRefreshTip};
  if (!problems.isEmpty())
    return {.icon = QStringLiteral("sync_problem"), .tooltip = problems.join(QLatin1Char('\n')), .problem = true};
  return {.icon = QStringLiteral("check"), .tooltip = kRefreshTip, .ok = true};
}

RefreshButton::RefreshButton(const ViewContext& context, int iconSize, bool compact, bool tonal, QWidget* parent)
    : QWidget(parent), _context(context), _iconSize(iconSize) {
  setObjectName(QStringLiteral("refreshButton"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _button = new QToolButton(this);
  _button->setObjectName(QStringLiteral("refreshButton.button"));
  _button->setIconSize(QSize(iconSize, iconSize));
  _button->setCursor(Qt::PointingHandCursor);
  const Theme& theme = *context.theme;
  if (tonal) {
    _button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; padding: 8px; }")
                               .arg(cssColor(withOpacity(theme.colors.primary, 0.16)))
                               .arg(theme.measures.iconButtonRadius));
  } else if (compact) {
    _button->setStyleSheet(QStringLiteral("QToolButton { padding: 4px; }"));
    _button->setMinimumSize(30, 30);
  }
  layout->addWidget(_button);
  connect(_button, &QToolButton::clicked, this, &RefreshButton::go);
  if (Refresher* refresher = context.services.refresher) {
    connect(refresher, &Refresher::refreshingChanged, this, &RefreshButton::onChange);
    // A button created in the middle of a run has missed the signal that announced it, so the spin
    // is started by hand.
    if (refresher->refreshing()) onChange(true);
  }
  // Gives the button its first icon and tooltip when no run is under way or there is no refresher.
  apply();
}

RefreshButton::~RefreshButton() = default;

void RefreshButton::onChange(bool refreshing) {
  if (refreshing) {
    // The animation is made on the first run and reused for later ones; this widget owns it as its
    // parent.
    if (!_spin) {
      _spin = new QVariantAnimation(this);
      _spin->setStartValue(0.0);
      _spin->setEndValue(360.0);
      _spin->setDuration(kSpinMs);
      // -1 loops until stop() is called, with one full turn each 900 ms.
      _spin->setLoopCount(-1);
      connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _angle = v.toDouble();
        apply();
      });
    }
    _spin->start();
  } else {
    if (_spin) _spin->stop();
    // Back to zero, so that apply() skips the rotation and the result sign stands upright.
    _angle = 0;
    _showResult = true;
    // A run that starts before this fires does not cancel it. Clearing _showResult during a run
    // does no harm, because the running look comes first and the end of that run sets the flag
    // again.
    _resultTimer.start(kShowResultFor, [this] {
      _showResult = false;
      apply();
    });
  }
  apply();
}

void RefreshButton::apply() {
  Refresher* refresher = _context.services.refresher;
  // Without a refresher the button reads as idle and has no problems to show.
  const bool refreshing = refresher && refresher->refreshing();
  _look = refreshButtonLook(refreshing, _showResult, refresher ? refresher->lastRefreshProblems() : QStringList());
  const ThemeColors& c = _context.theme->colors;
  const Argb ink = _look.problem ? c.error : _look.ok ? kGreen : c.text;
  QIcon icon = materialIcon(_look.icon, qcolor(ink), _iconSize);
  if (_angle != 0) {
    // The arrows turn with the spin.
    QPixmap turned(_iconSize, _iconSize);
    turned.fill(Qt::transparent);
    QPainter p(&turned);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre, turns, and moves it back, so the icon spins in place: a 20
    // px icon turns around (10, 10). Without the two moves it would swing around its top left
    // corner.
    p.translate(_iconSize / 2.0, _iconSize / 2.0);
    p.rotate(_angle);
    p.translate(-_iconSize / 2.0, -_iconSize / 2.0);
    p.drawPixmap(0, 0, icon.pixmap(_iconSize, _iconSize));
    p.end();
    icon = QIcon(turned);
  }
  _button->setIcon(icon);
  _button->setToolTip(_look.tooltip);
  _button->setEnabled(_look.enabled);
}

void RefreshButton::go() {
  Refresher* refresher = _context.services.refresher;
  if (!refresher) return;
  runGuarded(
      this, refresher->refreshEverything(),
      [this](QStringList problems) {
        // The run may end after the button was hidden; its outcome is then not announced here.
        if (!isVisible() || !_context.presenter) return;
        // Problems are listed one to a line and stay for 6 seconds, against 2 for the short
        // success text.
        SnackRequest snack{.text = problems.isEmpty() ? kUpToDate : problems.join(QLatin1Char('\n')),
                           .duration = problems.isEmpty() ? seconds(2) : seconds(6)};
        runGuarded(this, _context.presenter->snackbar(this, std::move(snack)), [](bool) {},
                   QStringLiteral("Refresh snack bar"));
      },
      QStringLiteral("Refresh"));
}

}  // namespace mp
