/*
 * Lays out the about page once, in the constructor: the mark beside the product name and version,
 * a one-line pitch, then the roadmap rows in a settings group. After that only the mark changes. A
 * change in the app state leads to refresh(), which hands the accent from the settings to the
 * mark, and the mark repaints itself when the colour differs. The texts and the theme's fonts and
 * colours are read at construction and stay as they were.
 */
#include "ui/settings/about/about_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kAboutCyan = 0xFF22C3E6;
constexpr int kAboutMark = 56;

// A rounded square in the accent-to-cyan gradient with a white tick.
class AboutMark : public QWidget {
 public:
  explicit AboutMark(QWidget* parent) : QWidget(parent) { setFixedSize(kAboutMark, kAboutMark); }
  // An unchanged accent returns early, so refreshes caused by other settings cost no repaint.
  void setAccent(Argb accent) {
    if (accent == _accent) return;
    _accent = accent;
    update();
  }

 protected:
  // The drawing works from kAboutMark: at 56 the corner radius is 56 * 0.28 = 15.68, the tick is
  // 56 * 6 / 10 = 33 pixels in integer maths, and it starts (56 - 33) / 2 = 11 pixels in from the
  // left and top.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, qcolor(_accent));
    fill.setColorAt(1, qcolor(kAboutCyan));
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), kAboutMark * 0.28, kAboutMark * 0.28);
    p.fillPath(square, fill);
    const int icon = kAboutMark * 6 / 10;
    const QRect at((width() - icon) / 2, (height() - icon) / 2, icon, icon);
    materialIcon(QStringLiteral("task_alt"), Qt::white, icon).paint(&p, at);
  }

 private:
  Argb _accent = 0;
};

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList& aboutRoadmap() {
  static const QStringList rows{
      QStringLiteral("Direct Google / Microsoft calendar sign-in (two-way editing)"),
      QStringLiteral("Android & iPhone home-screen widgets"),
      QStringLiteral("Location-based reminders"),
      QStringLiteral("Shared lists & family/team calendars"),
      QStringLiteral("Voice quick-add"),
  };
  return rows;
}

AboutView::AboutView(const ViewContext& context, QWidget* parent) : ReactiveView(parent), _context(context) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(8);

  auto* head = new QHBoxLayout;
  head->setSpacing(16);
  _mark = new AboutMark(this);
  _mark->setObjectName(QStringLiteral("aboutMark"));
  head->addWidget(_mark, 0, Qt::AlignVCenter);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* product = new QLabel(QStringLiteral("Mirel Pindle"), this);
  product->setObjectName(QStringLiteral("aboutName"));
  product->setFont(themeFont(t, 24, 800));
  QLabel* version = makeMutedLabel(t, t.text.bodyMedium.size, this);
  version->setObjectName(QStringLiteral("aboutVersion"));
  version->setText(QStringLiteral("Version ") + QStringLiteral(MP_VERSION) + QStringLiteral(" · preview"));
  // Equal stretches above and below keep the two lines centred against the mark.
  names->addStretch(1);
  names->addWidget(product);
  names->addWidget(version);
  names->addStretch(1);
  head->addLayout(names, 1);
  column->addLayout(head);

  QLabel* pitch = makeMutedLabel(t, t.text.bodyMedium.size, this);
  pitch->setObjectName(QStringLiteral("aboutPitch"));
  pitch->setText(QStringLiteral("Your calendars, reminders and notes, always on screen. Never in the way."));
  pitch->setWordWrap(true);
  column->addSpacing(4);
  column->addWidget(pitch);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Roadmap"), this));
  auto* roadmap = new SettingsGroup(t, this);
  roadmap->setObjectName(QStringLiteral("roadmap"));
  for (const QString& text : aboutRoadmap()) {
    auto* row = new QWidget(roadmap);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(12);
    auto* icon = new QLabel(row);
    icon->setPixmap(materialIcon(QStringLiteral("radio_button_unchecked"), qcolor(t.colors.muted), 20).pixmap(20, 20));
    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("roadmapItem"));
    label->setWordWrap(true);
    line->addWidget(icon);
    line->addWidget(label, 1);
    roadmap->add(row);
  }
  column->addWidget(roadmap);
  column->addStretch(1);
  // Comes last because refresh() uses _mark, which must exist before a state change can arrive.
  watchAppState(this, *context.state);
}

void AboutView::refresh() {
  // The header knows _mark only as a QWidget because AboutMark is local to this source; the cast
  // holds as long as the constructor puts an AboutMark there.
  static_cast<AboutMark*>(_mark)->setAccent(static_cast<Argb>(_context.state->settings().accent));
}

}  // namespace mp
