#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/calendar/calendars_dialog_snapshot.h"

#include <QCoroTask>
#include <QSet>

class QLabel;
class QToolButton;

namespace mp {

class ElidedLabel;
class FullWindowForm;
class Spinner;
class ToggleSwitch;

// One calendar's row: colour, name and state line, alerts, sync, switch, remove.
class CalendarSourceRowView final : public QWidget {
  Q_OBJECT

 public:
  CalendarSourceRowView(const Theme& theme, QWidget* parent = nullptr);
  void setRow(const CalendarSourceRow& row);
  const CalendarSourceRow& row() const { return _row; }

 signals:
  void colorClicked();
  void alertsClicked();
  void syncClicked();
  void enabledToggled(bool on);
  void removeClicked();

 private:
  const Theme& _theme;
  CalendarSourceRow _row;
  bool _set = false;
  QToolButton* _color;
  ElidedLabel* _name;
  ElidedLabel* _line;
  QToolButton* _alerts;
  QToolButton* _sync;
  Spinner* _spinner;
  ToggleSwitch* _enabled;
  QToolButton* _remove;
};

// "Calendars": every calendar source with its colour, state and switches, and
// the ways to add one (from Google, by address, from a file). It reads the
// state at every refresh, so sync results and counts show while it is open.
class CalendarsDialog : public ReactiveView {
  Q_OBJECT

 public:
  static CalendarsDialog* open(const PageContext& context, QWidget* over);

  const QList<CalendarSourceRow>& rows() const { return _rows; }
  const QSet<QString>& syncing() const { return _syncing; }
  FullWindowForm* form() const { return _form; }
  // The home folder "~/" stands for in Import.
  void setHome(QString home) { _home = std::move(home); }

  void cycleColor(const QString& id);
  void toggleAlerts(const QString& id);
  void setEnabled(const QString& id, bool on);
  QCoro::Task<> syncNow(QString id);
  // Removes a linked calendar at once and offers its undo.
  QCoro::Task<> remove(QString id);
  QCoro::Task<> link();
  QCoro::Task<> importFile();
  QCoro::Task<> importText(QString text);

 protected:
  void refresh() override;

 private:
  CalendarsDialog(const PageContext& context, FullWindowForm* form);
  bool closed() const;
  CalendarSourcePtr source(const QString& id) const;
  QCoro::Task<> showImportFailed(QString message);

  PageContext _context;
  FullWindowForm* _form;
  QSet<QString> _syncing;
  QList<CalendarSourceRow> _rows;
  KeyedChildren _children{nullptr};
  QString _home;
};

}  // namespace mp
