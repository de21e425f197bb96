/*
 * Builds the three dialogs of the Devices page: a message, this computer's name, and a power
 * action at a time. Each function sets up its widgets right away and returns the task of
 * answerOf(), which shows the dialog and waits. The answer travels in a shared optional that the
 * main button's handler fills before it accepts the dialog. Any other ending yields no value,
 * which callers can tell apart from an empty text. The schedule dialog keeps its state in one
 * shared choice that the handlers change and `show` draws.
 */
#include "ui/pages/devices/remote_dialogs.h"

#include "core/format/date_time_format.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/titled_dialog.h"
#include "ui/kit/kind_button.h"
#include "ui/pages/devices/remote_look.h"
#include "ui/pages/devices/remote_schedule_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace mp {

namespace {

// A message field: Enter sends, Shift+Enter breaks the line.
class RemoteMessageField : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // Called for Enter in place of a line break; while it is unset, Enter does nothing.
  std::function<void()> submitted;
  // Its width changed: the lines wrap anew.
  std::function<void()> resized;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // The base class goes first so the text is laid out for the new width before the callback
    // counts lines. The width check matters because the callback sets the field's height, which
    // resizes it again.
    QPlainTextEdit::resizeEvent(event);
    if (resized && event->size().width() != event->oldSize().width()) resized();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Covers the main Enter key and the one on the keypad. The event is not passed on, so no line
    // break is added; with modifiers other than Shift, such as Ctrl, Enter still submits.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
      if (submitted) submitted();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

constexpr int kScheduleDialogWidth = 420;

// Cancel and the main button at the end of a dialog.
QPushButton* addDialogButtons(const Theme& t, QDialog* dialog, QVBoxLayout* column, const QString& cancelLabel,
                              const QString& okName, const QString& okLabel, const QString& okIcon) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  QPushButton* cancel = makeKindButton(t, QStringLiteral("cancel"), cancelLabel, QStringLiteral("text"), {}, dialog);
  QPushButton* ok = makeKindButton(t, okName, okLabel, {}, okIcon, dialog);
  row->addWidget(cancel);
  row->addWidget(ok);
  column->addLayout(row);
  // Cancel is wired here, but the main button is returned unconnected, because each dialog has to
  // store its own answer before accepting.
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return ok;
}

// Shows `dialog` and gives what `answer` holds once it was accepted.
template <typename T>
QCoro::Task<std::optional<T>> answerOf(Presenter* presenter, QDialog* dialog, std::shared_ptr<std::optional<T>> answer) {
  // The answer is shared with the button handlers, so it doesn't depend on the dialog's widgets
  // still being there when the wait ends. Accepting without filling it would also give no value.
  auto shown = presenter->dialog(dialog);
  const int result = co_await std::move(shown);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

}  // namespace

// Gives the text as typed, spaces and all, and leaves trimming to the caller.
QCoro::Task<std::optional<QString>> askRemoteMessage(ViewContext context, QWidget* parent, QString deviceName) {
  const Theme& t = *context.theme;
  QVBoxLayout* column = nullptr;
  QDialog* dialog =
      makeTitledDialog(t, QStringLiteral("remoteMessage"), QStringLiteral("Message to ") + deviceName, 420, parent, &column);
  auto* field = new RemoteMessageField(dialog);
  field->setObjectName(QStringLiteral("messageText"));
  field->setPlaceholderText(QStringLiteral("e.g. Dinner is ready"));
  field->setTabChangesFocus(true);
  QLabel* counter = makeMutedLabel(t, t.text.bodySmall.size, dialog);
  counter->setObjectName(QStringLiteral("messageCount"));
  counter->setAlignment(Qt::AlignRight);
  column->addWidget(field);
  column->addWidget(counter);
  auto answer = std::make_shared<std::optional<QString>>();
  QPushButton* send = addDialogButtons(t, dialog, column, QStringLiteral("Cancel"), QStringLiteral("send"),
                                       QStringLiteral("Send"), QStringLiteral("send"));
  // Keeps the text limit, the counter and the height in step: run once at the start, then on each
  // text change and each change of width.
  const auto fit = [field, counter] {
    QString text = field->toPlainText();
    if (text.size() > kRemoteMessageLength) {
      // As a length-limited field does: what goes beyond the limit is not taken.
      QSignalBlocker quiet(field);
      // setPlainText() would report a text change and run this again from inside itself, hence the
      // blocker. It also puts the cursor at the start, so the cursor is moved to the end
      // afterwards.
      text.truncate(kRemoteMessageLength);
      field->setPlainText(text);
      field->moveCursor(QTextCursor::End);
    }
    counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kRemoteMessageLength));
    // A plain text edit's document gives its height in lines, not pixels. One to four lines are
    // shown and longer text scrolls. With a line spacing of 17, a document margin of 4 and a frame
    // width of 1, two lines come to 34 + 8 + 2 + 16 = 60 px.
    const int lines = std::clamp(int(field->document()->size().height()), 1, 4);
    // The style's padding (7 px above and below) and border come on top of the lines.
    field->setFixedHeight(lines * field->fontMetrics().lineSpacing() + int(2 * field->document()->documentMargin()) +
                          2 * field->frameWidth() + 16);
  };
  fit();
  QObject::connect(field, &QPlainTextEdit::textChanged, dialog, fit);
  field->resized = fit;
  // Stores first, then accepts, as answerOf() reads the value once the dialog has closed. Enter
  // and the button share this path, and an empty text is not held back here.
  const auto submit = [dialog, field, answer] {
    *answer = field->toPlainText();
    dialog->accept();
  };
  field->submitted = submit;
  QObject::connect(send, &QPushButton::clicked, dialog, submit);
  field->setFocus();
  return answerOf<QString>(context.presenter, dialog, answer);
}

// The field starts with the current name and has the computer's own one as placeholder, so
// clearing it shows the name that will apply. An empty answer is therefore valid and returned as
// such.
QCoro::Task<std::optional<QString>> askDeviceName(ViewContext context, QWidget* parent, QString current,
                                                  QString ownName) {
  const Theme& t = *context.theme;
  QVBoxLayout* column = nullptr;
  QDialog* dialog =
      makeTitledDialog(t, QStringLiteral("renameDevice"), QStringLiteral("Name this device"), 380, parent, &column);
  auto* field = new QLineEdit(dialog);
  field->setObjectName(QStringLiteral("deviceName"));
  field->setMaxLength(kDeviceNameLength);
  field->setText(current);
  field->setPlaceholderText(ownName);
  column->addWidget(field);
  auto answer = std::make_shared<std::optional<QString>>();
  QPushButton* save = addDialogButtons(t, dialog, column, QStringLiteral("Cancel"), QStringLiteral("save"),
                                       QStringLiteral("Save"), {});
  const auto submit = [dialog, field, answer] {
    *answer = field->text();
    dialog->accept();
  };
  QObject::connect(save, &QPushButton::clicked, dialog, submit);
  QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
  field->setFocus();
  return answerOf<QString>(context.presenter, dialog, answer);
}

QCoro::Task<std::optional<RemoteScheduleAnswer>> showRemoteScheduleDialog(ViewContext context, QWidget* parent,
                                                                          RemoteDevice device) {
  const Theme& t = *context.theme;
  AppState* state = context.state;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(t, QStringLiteral("remoteSchedule"), device.name + QStringLiteral(": at a time"),
                                     kScheduleDialogWidth, parent, &column);
  // Shared because the handlers below each hold their own copy of `show`; through the pointer they
  // all change and draw the same choice.
  auto choice = std::make_shared<RemoteScheduleChoice>(remoteScheduleStart(device));

  auto* actions = new QWidget(dialog);
  auto* actionFlow = new FlowLayout(actions, 8, 8);
  actionFlow->setContentsMargins(0, 0, 0, 0);
  QList<QPushButton*> actionChips;
  for (const QString& action : choice->choices) {
    const RemoteLook look = remoteLook(action);
    auto* chip = new QPushButton(literalMnemonic(look.label), actions);
    // The object name doubles as the chip's value: "choice.restart" is compared when drawing and
    // cut back to "restart" on a click. The prefix has to be the same in all three places.
    chip->setObjectName(QStringLiteral("choice.") + action);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setIcon(materialIcon(look.icon, qcolor(t.colors.text), 18));
    actionFlow->addWidget(chip);
    actionChips << chip;
  }
  column->addWidget(actions);

  auto* mode = new SegmentedChoice(t, dialog);
  mode->setObjectName(QStringLiteral("mode"));
  column->addWidget(mode);

  auto* minutes = new QWidget(dialog);
  auto* minuteFlow = new FlowLayout(minutes, 8, 8);
  minuteFlow->setContentsMargins(0, 0, 0, 0);
  QList<QPushButton*> minuteChips;
  // The chips are added in the order of kRemoteScheduleMinutes, because index i later picks both
  // the chip and its value.
  for (int m : kRemoteScheduleMinutes) {
    auto* chip = new QPushButton(remoteScheduleMinutesLabel(m), minutes);
    chip->setObjectName(QStringLiteral("minutes.%1").arg(m));
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    minuteFlow->addWidget(chip);
    minuteChips << chip;
  }
  column->addWidget(minutes);

  QPushButton* timeOfDay =
      makeKindButton(t, QStringLiteral("timeOfDay"), {}, QStringLiteral("outlined"), QStringLiteral("schedule"), dialog);
  column->addWidget(timeOfDay, 0, Qt::AlignLeft);

  QLabel* explanation = makeMutedLabel(t, t.text.bodySmall.size, dialog);
  explanation->setObjectName(QStringLiteral("explanation"));
  explanation->setTextFormat(Qt::PlainText);
  column->addWidget(explanation);

  auto answer = std::make_shared<std::optional<RemoteScheduleAnswer>>();
  QPushButton* setIt =
      addDialogButtons(t, dialog, column, QStringLiteral("Close"), QStringLiteral("setIt"), QStringLiteral("Set it"), {});

  // Shows the choice; run after every change.
  const auto show = [=, theme = context.theme] {
    // Sets every chip from the choice, which also undoes a checkable chip's own toggle: clicking
    // the selected one leaves it checked. The theme is captured as a pointer, since capturing the
    // reference t by value would copy the whole Theme.
    for (QPushButton* chip : actionChips) chip->setChecked(chip->objectName() == QStringLiteral("choice.") + choice->action);
    mode->setSegments({{QStringLiteral("at"), QStringLiteral("At a time"), {}, !choice->afterAWhile},
                       {QStringLiteral("in"), QStringLiteral("After a while"), {}, choice->afterAWhile}});
    for (qsizetype i = 0; i < minuteChips.size(); ++i)
      minuteChips[i]->setChecked(kRemoteScheduleMinutes[i] == choice->minutes);
    minutes->setVisible(choice->afterAWhile);
    timeOfDay->setVisible(!choice->afterAWhile);
    timeOfDay->setText(fmtTime(choice->timeOfDay, state->settings().use24h));
    explanation->setText(remoteScheduleExplanation(device.name, *choice, now(), state->settings()));
    setKindButtonIcon(setIt, *theme, remoteLook(choice->action).icon);
    // Wrapped rows and text take the height they need at the dialog's fixed width.
    const int inner = kScheduleDialogWidth - 48;
    // The width here is 420 - 48 = 372 px. The heights come after the texts and visibility are set
    // and before adjustSize(), which sizes the dialog from them.
    actions->setFixedHeight(actionFlow->heightForWidth(inner));
    minutes->setFixedHeight(minuteFlow->heightForWidth(inner));
    explanation->setFixedHeight(explanation->heightForWidth(inner));
    dialog->adjustSize();
  };
  show();
  for (QPushButton* chip : actionChips)
    QObject::connect(chip, &QPushButton::clicked, dialog, [=] {
      choice->action = chip->objectName().mid(int(qstrlen("choice.")));
      show();
    });
  for (qsizetype i = 0; i < minuteChips.size(); ++i)
    QObject::connect(minuteChips[i], &QPushButton::clicked, dialog, [=] {
      choice->minutes = kRemoteScheduleMinutes[i];
      show();
    });
  QObject::connect(mode, &SegmentedChoice::chosen, dialog, [=](const QString& value) {
    choice->afterAWhile = value == u"in";
    show();
  });
  Presenter* presenter = context.presenter;
  QObject::connect(timeOfDay, &QPushButton::clicked, dialog, [=] {
    runGuarded(
        dialog, presenter->pickTime(dialog, choice->timeOfDay, state->settings().use24h),
        [=](std::optional<QTime> picked) {
          // Without a pick the old time stays. Otherwise only hour and minute are taken over, so
          // the seconds are zero.
          if (!picked) return;
          choice->timeOfDay = QTime(picked->hour(), picked->minute());
          show();
        },
        QStringLiteral("schedule time"));
  });
  // The explanation names "today" or "tomorrow": it moves on with the clock.
  QObject::connect(state, &AppState::minuteTicked, dialog, show);
  // The target is worked out from the clock at the click, not from when the dialog opened, so time
  // spent choosing doesn't make it stale.
  QObject::connect(setIt, &QPushButton::clicked, dialog, [=] {
    *answer = RemoteScheduleAnswer{choice->action, remoteScheduleTarget(*choice, now())};
    dialog->accept();
  });
  return answerOf<RemoteScheduleAnswer>(context.presenter, dialog, answer);
}

}  // namespace mp
