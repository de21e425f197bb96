/*
 * Hosts one view at a time and keeps the theme that the views draw with. The constructor builds
 * the theme, the presenter and the shared context, and shows the view for the shell's current
 * mode; after that, signals drive everything. A mode change replaces the view, while a change of
 * settings or desktop preference rewrites the theme in place and fades out a picture of the old
 * look.
 */
#include "app/root_view.h"

#include "core/ports/system_color_scheme.h"
#include "core/state/app_state.h"
#include "platform/desktop_shell/desktop_shell.h"
#include "ui/kit/accessible_names.h"
#include "ui/phone/phone_alert_choices.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/alert_window_view.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mp {

namespace {

// A rounded card in the theme's surface colour around a few lines of text.
class PlaceholderCard final : public QWidget {
 public:
  PlaceholderCard(const Theme& theme, const QString& title, const QString& line) : _theme(theme) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch();
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setFont(themeFont(theme, theme.text.titleLarge));
    heading->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(theme.colors.text)));
    heading->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(line);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setWordWrap(true);
    text->setFont(themeFont(theme, theme.text.bodyMedium));
    text->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(theme.colors.muted)));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addWidget(text);
    column->addStretch();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    const double r = _theme.measures.cardRadius;
    // The half-pixel inset centres the 1-pixel outline on whole pixels, so it stays sharp and is
    // not cut off at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    p.fillPath(card, qcolor(_theme.colors.background));
    p.setPen(QPen(qcolor(_theme.colors.hairline), 1));
    p.drawPath(card);
  }

 private:
  // Not owned: the theme must outlive the card. The root view overwrites its theme object instead
  // of replacing it, so this reference stays good across theme changes.
  const Theme& _theme;
};

}  // namespace

QWidget* makeMainWindowPlaceholder(const ViewContext& ctx) {
  return new PlaceholderCard(*ctx.theme, QStringLiteral("Mirel Pindle"),
                             QStringLiteral("The main window comes in a later version."));
}

RootView::RootView(AppState& state, DesktopShell& shell, ViewServices services, const SystemColorScheme* system,
                   MainWindowFactory makeMainWindow, QWidget* parent)
    : QWidget(parent),
      _state(state),
      _shell(shell),
      _system(system),
      _makeMainWindow(std::move(makeMainWindow)),
      _theme(std::make_unique<Theme>(
          buildTheme(state.settings(), chooseBrightness(state.settings().themeMode, system)))),
      _presenter(std::make_unique<QtPresenter>(*_theme)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The one supported locale: dates, times and numbers as in the United States.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) installAccessibleNames(*app);
  // Filled before the first view is made, since each view receives this context. Its pointers
  // remain valid because the theme and presenter objects are never exchanged.
  _ctx = ViewContext{.state = &state, .presenter = _presenter.get(), .theme = _theme.get(), .services = services};
  alertCardHooks() = phoneAlertCardHooks();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  applyCurrentTheme();
  showMode(shell.mode());
  // Connected after the first showMode, which has already covered the mode in force.
  connect(&shell, &DesktopShell::modeChanged, this, [this](ShellMode mode) { showMode(mode); });
  connect(&state, &AppState::changed, this, [this] { followTheme(); });
  if (system) connect(system, &SystemColorScheme::changed, this, [this] { followTheme(); });
}

RootView::~RootView() = default;

void RootView::applyCurrentTheme() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyTheme(*app, *_theme);
  _presenter->setTheme(*_theme);
}

void RootView::showMode(ShellMode mode) {
  // The old view goes before the new one is made, so two views never exist together. On the first
  // call the pointer is null and the delete does nothing.
  delete _content;
  QWidget* next = nullptr;
  switch (mode) {
    case ShellMode::app:
      // Without a factory, app mode shows the placeholder card.
      next = _makeMainWindow ? _makeMainWindow(_ctx, _shell) : makeMainWindowPlaceholder(_ctx);
      break;
    case ShellMode::widget: next = new WidgetView(_ctx); break;
    case ShellMode::alert: next = new AlertWindowView(_ctx); break;
  }
  _content = next;
  layout()->addWidget(next);
  next->show();
}

void RootView::followTheme() {
  Theme fresh = buildTheme(_state.settings(), chooseBrightness(_state.settings().themeMode, _system));
  const Theme& old = *_theme;
  // The state signals changes of many kinds; these four values decide whether the look counts as
  // changed. If they match, nothing is repainted or faded.
  const bool same = fresh.brightness == old.brightness && fresh.colors.primary == old.colors.primary &&
                    fresh.colors.background == old.colors.background && fresh.fontFamily == old.fontFamily;
  if (same) return;
  // The old look stays on top as a picture and fades out over the new one.
  QPixmap before = isVisible() ? grab() : QPixmap();
  *_theme = std::move(fresh);
  // Content is swapped only on a mode change: views read the theme as they draw.
  applyCurrentTheme();
  update();
  // A hidden window gave no picture, so the new theme simply applies without a fade.
  if (before.isNull()) return;
  // A fade still running is part of the picture just taken, so the new fade carries on from what
  // was on screen.
  delete _fade;
  auto* fade = new QLabel(this);
  fade->setPixmap(before);
  fade->setGeometry(rect());
  // Clicks reach the view underneath while the picture fades.
  fade->setAttribute(Qt::WA_TransparentForMouseEvents);
  fade->show();
  fade->raise();
  _fade = fade;
  // Owned by the label, so deleting the label early also ends its animation.
  auto* effectAnim = new QVariantAnimation(fade);
  effectAnim->setDuration(kThemeFadeMs);
  effectAnim->setStartValue(1.0);
  effectAnim->setEndValue(0.0);
  // Each step draws the untouched picture at the current opacity, for example 0.5 after 100 ms of
  // the 200. Fading the previous step's result instead would multiply the opacities and darken the
  // curve.
  connect(effectAnim, &QVariantAnimation::valueChanged, fade, [fade, before](const QVariant& v) {
    QPixmap faded(before.size());
    // The size above is in device pixels. On a screen with ratio 2, a picture of 800 by 600 must
    // cover 400 by 300 units, so the copy needs the same ratio.
    faded.setDevicePixelRatio(before.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(v.toDouble());
    p.drawPixmap(0, 0, before);
    p.end();
    fade->setPixmap(faded);
  });
  // Deletion is deferred because the label owns the animation that is sending this signal.
  connect(effectAnim, &QVariantAnimation::finished, fade, &QObject::deleteLater);
  effectAnim->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace mp
