#pragma once

#include "ui/settings/profiles/profiles_snapshot.h"
#include "ui/theme/theme.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace mp {

class SoftIcon;

// One alert profile's card: its intensity's badge, its name, what it does,
// and Test, Edit, Duplicate and (for the user's own) Delete.
class ProfileCardView : public QFrame {
  Q_OBJECT

 public:
  explicit ProfileCardView(const Theme& theme, QWidget* parent = nullptr);

  void setCard(const ProfileCard& card);

 signals:
  void tested();
  void edited();
  void duplicated();
  void deleted();

 private:
  SoftIcon* _badge;
  QLabel* _name;
  QLabel* _subtitle;
  QToolButton* _delete;
};

}  // namespace mp
