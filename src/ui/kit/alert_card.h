#pragma once

#include "core/alerts/active_alert.h"
#include "core/time/scheduler.h"
#include "ui/kit/alert_card_snapshot.h"
#include "ui/kit/view_context.h"

#include <QMargins>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace mp {

class ClampedText;
class CopyCodes;
class ElidedLabel;

// The card of one active alert: what it is about, when it was due, and the
// buttons that answer it. Loud and violent alerts that were not missed flash
// for 45 seconds from when the card is first shown. Hosts call setAlert() on
// each rebuild.
class AlertCard : public QWidget {
  Q_OBJECT

 public:
  AlertCard(const ViewContext& ctx, ActiveAlertPtr alert, bool large = false, std::function<void()> onOpen = {},
            QWidget* parent = nullptr);
  ~AlertCard() override;

  void setAlert(ActiveAlertPtr alert);
  const AlertCardSnapshot& snapshot() const { return _snapshot; }
  // The pulse value the card is drawn with (0 when it does not flash).
  double pulse() const { return _pulse; }
  bool pulsing() const;
  // Draws the card at pulse value p (the pulse, when running, moves on from there).
  void setPulse(double p);

  static constexpr Duration kFlashFor = seconds(45);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void apply();
  void startFlash();
  void openSnoozeMenu();

  ViewContext _ctx;
  ActiveAlertPtr _alert;
  bool _large;
  std::function<void()> _onOpen;
  AlertCardSnapshot _snapshot;
  double _pulse = 0;
  bool _flashDecided = false;
  QVariantAnimation* _anim = nullptr;
  Timer _flashStop;

  QLabel* _icon;
  ElidedLabel* _header;
  QLabel* _nags;
  QLabel* _game;
  ClampedText* _title;
  ClampedText* _subtitle;
  CopyCodes* _codes;
  QPushButton* _done;
  QPushButton* _snooze;
  QPushButton* _dismiss;
};

// "3 alerts waiting" with "Dismiss all", shown only while two or more alerts
// are active. Hosts call refresh() on each rebuild.
class DismissAllAlerts : public QWidget {
  Q_OBJECT

 public:
  DismissAllAlerts(const ViewContext& ctx, QMargins insets = {}, QWidget* parent = nullptr);
  void refresh();
  QString text() const;

 private:
  ViewContext _ctx;
  ElidedLabel* _text;
};

}  // namespace mp
