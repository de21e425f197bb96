#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/tappable.h"
#include "ui/pages/medications/medications_page_snapshot.h"
#include "ui/theme/theme.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace mp {

class ClampedText;
class ElidedLabel;

// One medicine group on the medications page: the pill icon, the title, up to
// three lines of detail and a chevron; a tap opens its editor.
class MedCard : public Tappable {
  Q_OBJECT

 public:
  MedCard(const Theme& theme, std::function<void()> onTap, QWidget* parent = nullptr);
  void setCard(const MedCardSnapshot& card);

 private:
  std::optional<MedCardSnapshot> _shown;
  ElidedLabel* _title;
  ClampedText* _detail;
};

// One dense line of the recent doses: icon, "Taken: Metformin", day and time.
class RecentDoseLine : public QWidget {
  Q_OBJECT

 public:
  RecentDoseLine(const Theme& theme, QWidget* parent = nullptr);
  void setDose(const RecentDoseSnapshot& dose);

 private:
  Theme _theme;
  std::optional<RecentDoseSnapshot> _shown;
  QLabel* _icon;
  ElidedLabel* _text;
  QLabel* _when;
};

// The card of the newest doses taken or skipped, one dense line each.
class RecentDosesCard : public QFrame {
  Q_OBJECT

 public:
  RecentDosesCard(const Theme& theme, QWidget* parent = nullptr);
  void setDoses(const QList<RecentDoseSnapshot>& doses);

 private:
  Theme _theme;
  std::unique_ptr<KeyedChildren> _lines;
};

}  // namespace mp
