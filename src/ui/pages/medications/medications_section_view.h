#pragma once

#include "ui/kit/grows_near_viewport.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/medications/medications_section_snapshot.h"

#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace mp {

class ElidedLabel;

// A button that takes a double click as one click: the second press of a
// double click does not press it again.
class SinglePressButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// One of today's doses: the pill icon, the title, a line of detail and the
// answer or the buttons that give it. A tap outside the buttons calls `onTap`
// with the medicine group. The row keeps no state of its own beyond what it shows.
class DoseRow : public QWidget {
  Q_OBJECT

 public:
  DoseRow(const ViewContext& context, std::function<void(const QString& group)> onTap, QWidget* parent = nullptr);

  void setRow(const DoseRowSnapshot& row);
  const DoseRowSnapshot& row() const { return _row; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Takes or skips the dose the row showed, only while it is still as shown.
  void answer(bool take);
  // The widget in `slot`, made with `make` and put in its place the first
  // time it is `needed`; null until then.
  template <class W, class Make>
  W* made(W*& slot, bool needed, Make make);
  // The widgets after the texts, in the row's order; null until first shown.
  std::array<QWidget*, 6> ends() const;
  QLabel* makeLabel(const char* name);
  QPushButton* makeButton(const char* text, const char* kind, bool take);

  ViewContext _context;
  std::function<void(const QString&)> _onTap;
  DoseRowSnapshot _row;
  bool _built = false;
  QHBoxLayout* _layout;
  QLabel* _icon;
  ElidedLabel* _title;
  ElidedLabel* _detail;
  QLabel* _answerIcon = nullptr;
  QLabel* _answer = nullptr;
  QLabel* _wait = nullptr;
  QPushButton* _skip = nullptr;
  QPushButton* _taken = nullptr;
  QPushButton* _takeNow = nullptr;
};

// What the section's host does with its taps.
struct MedicationsSectionHooks {
  // "All": the medications page.
  std::function<void()> openPage;
  // A row: the medication editor for the group.
  std::function<void(const QString& group)> openMedication;
};

// The "Medications" section: a label with "All" and today's doses, in a card
// (the Today page) or without one (`compact`, the desktop widget). Hidden
// while there is no open medication. Redraws on every change of the state and
// every minute, keeping its rows by key.
class MedicationsSection : public ReactiveView, public GrowsNearViewport {
  Q_OBJECT

 public:
  MedicationsSection(const ViewContext& context, MedicationsSectionHooks hooks, bool compact = false,
                     double fontScale = 1.0, QWidget* parent = nullptr);
  ~MedicationsSection() override;

  const MedicationsSectionSnapshot& snapshot() const { return _snapshot; }
  // How many dose rows exist as widgets now.
  qsizetype built() const override { return _built; }

  void setRowBudget(qsizetype rows) override;
  void raiseBudget(qsizetype more) override;
  int pendingTop() const override;

 signals:
  // The section came or went (an open medication was added or the last one ended).
  void presentChanged(bool present);

 protected:
  void refresh() override;

 private:
  // Builds the rows of the snapshot held, as many as the budget allows.
  void applyRows();

  ViewContext _context;
  MedicationsSectionHooks _hooks;
  bool _compact;
  double _fontScale;
  MedicationsSectionSnapshot _snapshot;
  QVBoxLayout* _column;
  QWidget* _label = nullptr;
  QWidget* _box;
  std::unique_ptr<KeyedChildren> _rows;
  // Stands for the rows not built yet, as tall as they will be.
  QWidget* _pending;
  // Negative: every row is built.
  qsizetype _budget = -1;
  qsizetype _built = 0;
};

}  // namespace mp
