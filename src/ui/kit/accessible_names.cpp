#include "ui/kit/accessible_names.h"

#include "ui/kit/tappable.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace mp {

namespace {

// Marks a name this filter gave, so the next tooltip replaces it.
constexpr char kFromTip[] = "mpNameFromTooltip";

// A tooltip's words without the "&" of a mnemonic ("&&" stays one "&").
QString spoken(const QString& tip) {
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

// A tappable area is a button whose words are its children: read as a push
// button named by its own name, else its tooltip, else the texts inside it.
class TappableAccessible final : public QAccessibleWidget {
 public:
  explicit TappableAccessible(Tappable* tappable) : QAccessibleWidget(tappable, QAccessible::PushButton) {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    const QWidget* w = widget();
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (!w->toolTip().isEmpty()) return spoken(w->toolTip());
    QStringList words;
    for (const QWidget* child : w->findChildren<QWidget*>()) {
      if (child->isHidden()) continue;
      const auto* label = qobject_cast<const QLabel*>(child);
      const QString text = label ? label->text() : child->accessibleName();
      if (!text.trimmed().isEmpty()) words.append(text.trimmed());
    }
    return words.join(QStringLiteral(", "));
  }
  QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
  void doAction(const QString& action) override {
    if (action == QAccessibleActionInterface::pressAction()) static_cast<Tappable*>(widget())->click();
  }
};

QAccessibleInterface* tappableAccessible(const QString&, QObject* object) {
  if (auto* tappable = qobject_cast<Tappable*>(object)) return new TappableAccessible(tappable);
  return nullptr;
}

}  // namespace

void installAccessibleNames(QApplication& app) {
  const QString name = QStringLiteral("mpTooltipNames");
  if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new TooltipNames(&app);
  filter->setObjectName(name);
  app.installEventFilter(filter);
  QAccessible::installFactory(tappableAccessible);
}

}  // namespace mp
