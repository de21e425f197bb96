#pragma once

#include "core/time/time.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTime>

#include <cstdint>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace mp {

struct MenuEntry {
  QString key;  // what the menu answers when this entry is chosen
  QString label;
  QString icon;  // a Material icon name, or empty
  bool destructive = false;
  bool enabled = true;
  bool separatorBefore = false;
  bool checkable = false;  // shows a tick while `checked`
  bool checked = false;
  // A filled circle of this colour (0xAARRGGBB) in place of an icon.
  std::optional<std::uint32_t> swatch;
};

struct ConfirmRequest {
  QString title;
  QString message;
  QString confirmLabel = QStringLiteral("OK");
  QString cancelLabel = QStringLiteral("Cancel");
  bool destructive = false;
};

struct PromptRequest {
  QString title;
  QString label;
  QString text;  // the initial value
  QString hint;
  QString okLabel = QStringLiteral("OK");
  QString cancelLabel = QStringLiteral("Cancel");
};

struct SheetRequest {
  QString title;
  // Builds the sheet's content; calling `choose(key)` closes the sheet with that answer.
  std::function<QWidget*(std::function<void(const QString&)> choose)> content;
};

struct SnackRequest {
  QString text;
  QString action;  // empty: no action button
  Duration duration = seconds(4);
  // Stays until its action is pressed, it is dismissed or a newer snack bar
  // replaces it (an undo bar); `duration` is then not used.
  bool waits = false;
};

// The days a date picker offers; none = open on that side.
struct DateBounds {
  std::optional<QDate> first;
  std::optional<QDate> last;

  bool contains(const QDate& day) const {
    return day.isValid() && (!first || day >= *first) && (!last || day <= *last);
  }
};

// Everything a view asks the user in passing goes through here: the real one
// shows Qt widgets without nested event loops and awaits their signals; tests
// answer from a script. An answer of none means the user dismissed it.
class Presenter {
 public:
  virtual ~Presenter() = default;

  virtual QCoro::Task<std::optional<QString>> menu(QWidget* anchor, QList<MenuEntry> entries) = 0;
  // The same menu opened at a screen position (a right-click); by default under `owner`.
  virtual QCoro::Task<std::optional<QString>> menuAt(QWidget* owner, QPoint globalPos, QList<MenuEntry> entries) {
    (void)globalPos;
    return menu(owner, std::move(entries));
  }
  virtual QCoro::Task<bool> confirm(QWidget* parent, ConfirmRequest request) = 0;
  virtual QCoro::Task<std::optional<QString>> prompt(QWidget* parent, PromptRequest request) = 0;
  // Only a day within `bounds` is answered; `initial` is the day shown first.
  virtual QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, QDate initial, DateBounds bounds) = 0;
  virtual QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial, bool use24h) = 0;
  // Opens a prepared dialog (the presenter owns it from here) and gives its result code.
  virtual QCoro::Task<int> dialog(QDialog* dialog) = 0;
  virtual QCoro::Task<std::optional<QString>> sheet(QWidget* parent, SheetRequest request) = 0;
  // True when the user pressed the action before the snack bar went away.
  // One shows at a time: a newer one ends the one showing with false, and so
  // does the destruction of `parent`.
  virtual QCoro::Task<bool> snackbar(QWidget* parent, SnackRequest request) = 0;
};

}  // namespace mp
