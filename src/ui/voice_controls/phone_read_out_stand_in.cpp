/*
 * Offers a one-line summary of which phone apps are read out and a small dialog to change the
 * setting. The dialog's body writes the switch to the shared settings and redraws itself from
 * them, so a change made elsewhere shows up here too. The dialog function is a coroutine that
 * finishes once the presenter's task does.
 */
#include "ui/voice_controls/phone_read_out_stand_in.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/titled_dialog.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/read_words_row_view.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// The switch handler only writes phoneSpeak; the subtitle and the visible rows follow in
// refresh(), through the watch on the app state.
class PhoneReadOutBody : public ReactiveView {
 public:
  PhoneReadOutBody(const ViewContext& context, QWidget* parent) : ReactiveView(parent), _context(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _switch = new SwitchTile(*context.theme, this);
    _switch->setObjectName(QStringLiteral("phoneSpeak"));
    _words = new ReadWordsRowView(context, QStringLiteral("phone"), this);
    _hint = makeMutedLabel(*context.theme, 13, this);
    _hint->setText(QStringLiteral("Apps appear here once they send a notification."));
    column->addWidget(_switch);
    column->addWidget(_words);
    column->addWidget(_hint);
    connect(_switch, &SwitchTile::toggled, this,
            [this](bool on) { _context.state->updateSettings([on](Settings& s) { s.phoneSpeak = on; }); });
    watchAppState(this, *context.state);
  }

 protected:
  void refresh() override {
    const bool on = _context.state->settings().phoneSpeak;
    _switch->setValues(QStringLiteral("Read them aloud"),
                       on ? QStringLiteral("New ones are read out on this PC.")
                          : QStringLiteral("They still show on the widget and in History, without the voice."),
                       on);
    // The word limit and the hint matter only while notifications are read out, so both go away
    // with the switch off.
    _words->setVisible(on);
    _hint->setVisible(on);
  }

 private:
  ViewContext _context;
  SwitchTile* _switch;
  ReadWordsRowView* _words;
  QLabel* _hint;
};

}  // namespace

// The switch wins over the list of quiet apps: with it off, the list is not looked at. At most
// three apps are named and the rest counted, so five quiet apps A to E give "Every app except A,
// B, C and 2 more", and exactly three give no count.
QString phoneReadOutSummary(const Settings& settings) {
  if (!settings.phoneSpeak) return QStringLiteral("Not read out");
  const QStringList& quiet = settings.phoneQuietApps;
  if (quiet.isEmpty()) return QStringLiteral("Every app is read out");
  QString text = QStringLiteral("Every app except ") + quiet.mid(0, 3).join(QStringLiteral(", "));
  if (quiet.size() > 3) text += QStringLiteral(" and %1 more").arg(quiet.size() - 3);
  return text;
}

// The context is taken by value so that the coroutine keeps its own copy, which stays valid across
// the wait even if the caller's is gone.
QCoro::Task<> showPhoneReadOutDialog(ViewContext context, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  // makeTitledDialog hands back the content layout through the last argument; the body and the
  // button go into it.
  QDialog* dialog = makeTitledDialog(*context.theme, QStringLiteral("phoneReadOutDialog"),
                                     QStringLiteral("Reading phone notifications aloud"), 420, parent, &layout);
  layout->addWidget(new PhoneReadOutBody(context, dialog));
  auto* done = new QPushButton(QStringLiteral("Done"), dialog);
  layout->addWidget(done, 0, Qt::AlignRight);
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  auto shown = context.presenter->dialog(dialog);
  // co_await gets the task as an rvalue, because a QCoro task can be moved but not copied.
  co_await std::move(shown);
}

}  // namespace mp
