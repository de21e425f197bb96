/*
 * Shows the choices for adding a routine and carries out the one picked. Each row reports a string
 * key through the choose callback, and showRoutineTemplates waits for that key as the sheet's
 * result. The key then selects the gym plan dialog, an unsaved routine in the editor, or a
 * template that is saved first and opened afterwards. Rows and handler share the key format and
 * the order of routineTemplates(), so these must change together.
 */
#include "ui/pages/routines/routine_templates_sheet.h"

#include "core/records/reminder.h"
#include "core/time/clock.h"
#include "ui/kit/presenter.h"
#include "ui/kit/tappable.h"
#include "ui/openers/openers.h"
#include "ui/pages/routines/gym_plan_dialog.h"
#include "ui/pages/routines/routine_templates.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace mp {

namespace {

QWidget* templateEntry(const Theme& t, const QString& key, const QString& icon, const QString& name,
                       const QString& line, const std::function<void(const QString&)>& choose) {
  // Key and callback are captured by value, because the parameters are references and the tap
  // comes long after this function has returned.
  auto* row = new Tappable([choose, key] { choose(key); });
  row->setObjectName(key);
  row->setLook(0, 0, t.measures.listTileRadius, withOpacity(t.colors.text, 0.06));
  row->setMinimumHeight(56);
  row->setAccessibleName(name);
  // The row is the layout's parent widget, so the labels created below without a parent become the
  // row's children and are deleted with it.
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(16);
  auto* glyph = new QLabel;
  glyph->setPixmap(materialIcon(icon, qcolor(t.colors.primary), 24).pixmap(24, 24));
  layout->addWidget(glyph);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* title = new QLabel(name);
  title->setFont(themeFont(t, 15, 600));
  auto* sub = new QLabel(line);
  sub->setFont(themeFont(t, 12.5, 400));
  sub->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  texts->addWidget(title);
  texts->addWidget(sub);
  layout->addLayout(texts, 1);
  return row;
}

}  // namespace

QWidget* routineTemplatesContent(const Theme& theme, const std::function<void(const QString&)>& choose) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("routineTemplates"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(templateEntry(theme, QStringLiteral("tpl-gym"), QStringLiteral("fitness_center"),
                                  QStringLiteral("Weekly gym plan"),
                                  QStringLiteral("A different workout on each training day"), choose));
  const QList<RoutineTemplate>& templates = routineTemplates();
  for (qsizetype i = 0; i < templates.size(); ++i)
    column->addWidget(templateEntry(theme, QStringLiteral("tpl-%1").arg(i), templates[i].icon, templates[i].name,
                                    routineTemplateLine(templates[i]), choose));
  column->addWidget(templateEntry(theme, QStringLiteral("tpl-own"), QStringLiteral("edit"),
                                  QStringLiteral("My own routine"), QStringLiteral("Start from scratch"), choose));
  return box;
}

// The context is taken by value, so the coroutine keeps its own copy while it is suspended. The
// openers are held by reference and must outlive the whole flow.
QCoro::Task<> showRoutineTemplates(ViewContext ctx, Openers& openers, QWidget* over) {
  // The widget can be destroyed while the sheet waits for an answer. The QPointer then turns null,
  // where the raw pointer would dangle.
  QPointer<QWidget> guard(over);
  const Theme theme = *ctx.theme;
  SheetRequest request{.title = QStringLiteral("Add a routine"),
                       .content = [theme](auto choose) { return routineTemplatesContent(theme, choose); }};
  auto asked = ctx.presenter->sheet(over, std::move(request));
  const std::optional<QString> chosen = co_await std::move(asked);
  // A sheet closed without a choice gives no value. In that case, or when the widget is gone,
  // nothing is created.
  if (!chosen || !guard) co_return;
  if (*chosen == QLatin1String("tpl-gym")) {
    auto gym = showGymPlanDialog(ctx, guard);
    co_await std::move(gym);
    co_return;
  }
  if (*chosen == QLatin1String("tpl-own")) {
    // This routine is not in the state yet, hence true here and false for the template below,
    // which has been saved by then.
    openers.openReminderEditor(guard, newOwnRoutine(now().date()), true);
    co_return;
  }
  bool ok = false;
  // Skips the four characters of "tpl-": "tpl-2" leaves "2" and gives index 2. A key without a
  // number clears ok and ends the flow below.
  const int index = chosen->mid(4).toInt(&ok);
  const QList<RoutineTemplate>& templates = routineTemplates();
  if (!ok || index < 0 || index >= templates.size()) co_return;
  const RoutineTemplate& t = templates[index];
  const ReminderPtr made = makeRoutine(*ctx.state, t.name, t.freq, t.weekdays, t.hour, t.minute, t.steps);
  // The routine is saved by now whatever happens to the window; only opening the editor depends on
  // the widget still being there.
  if (guard) openers.openReminderEditor(guard, made, false);
}

}  // namespace mp
