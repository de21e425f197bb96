/*
 * An event filter on the application sees tooltip changes of its widgets and copies the words into
 * the accessible name. A property on the widget marks names given this way, so a later tooltip may
 * replace them while an unmarked name stays. A tooltip set before installation is not picked up
 * until it changes.
 */
#include "ui/kit/accessible_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace mp {

namespace {

// Marks a name this filter gave, so the next tooltip replaces it.
constexpr char kFromTip[] = "mpNameFromTooltip";

// A tooltip's words without the "&" of a mnemonic ("&&" stays one "&").
QString spoken(const QString& tip) {
  // "Save && E&xit" becomes "Save & Exit"; an "&" at the very end has nothing after it and is
  // kept.
  QString out;
  out.reserve(tip.size());
  for (qsizetype i = 0; i < tip.size(); ++i) {
    if (tip.at(i) == QLatin1Char('&') && i + 1 < tip.size()) ++i;
    out.append(tip.at(i));
  }
  return out;
}

bool namedByTooltip(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text().isEmpty();
  // className() gives the nearest class that has Q_OBJECT, so a widget class without it is judged
  // by its base.
  return QLatin1String(widget->metaObject()->className()).startsWith(QLatin1String("mp::"));
}

class TooltipNames final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTipChange || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const bool ours = widget->property(kFromTip).toBool();
    if (!ours && !widget->accessibleName().isEmpty()) return false;
    if (!namedByTooltip(widget)) return false;
    widget->setAccessibleName(spoken(widget->toolTip()));
    widget->setProperty(kFromTip, true);
    return false;
  }
};

}  // namespace

void installAccessibleNames(QApplication& app) {
  const QString name = QStringLiteral("mpTooltipNames");
  if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new TooltipNames(&app);
  filter->setObjectName(name);
  app.installEventFilter(filter);
}

}  // namespace mp
