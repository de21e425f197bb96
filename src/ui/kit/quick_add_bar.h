#pragma once

#include "core/records/reminder.h"
#include "ui/kit/quick_add_snapshot.h"
#include "ui/kit/view_context.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace mp {

struct QuickAddOptions {
  // The field takes the keyboard focus when first shown.
  bool autofocus = false;
  bool compact = false;
  std::function<void(const Reminder&)> onAdded;
  // When given, "More options" hands it the parsed, unsaved reminder.
  std::function<void(const Reminder&)> onMore;
  std::function<void(const QString&)> onChanged;
};

// The one-line field in which a reminder is typed the way it is said; shows
// the due time and priority it understood, and adds it on Enter.
class QuickAddBar : public QWidget {
  Q_OBJECT

 public:
  QuickAddBar(const ViewContext& ctx, QuickAddOptions options = {}, QWidget* parent = nullptr);

  QLineEdit* field() const { return _field; }
  const std::optional<Reminder>& preview() const { return _preview; }
  const QList<QuickAddPill>& pills() const { return _pills; }
  // Adds the typed reminder (Enter).
  void submit();
  // Hands the parsed reminder to `onMore` without saving it.
  void more();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void textChanged(const QString& text);
  void showPills();

  ViewContext _ctx;
  QuickAddOptions _options;
  QLineEdit* _field;
  QWidget* _previewRow;
  QHBoxLayout* _previewLayout;
  std::optional<Reminder> _preview;
  QList<QuickAddPill> _pills;
  bool _focusedOnce = false;
};

}  // namespace mp
