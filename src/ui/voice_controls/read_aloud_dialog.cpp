/*
 * Builds the dialog that controls what is read aloud: the voice choice for this device, a switch
 * per kind of content, word limits and a button that turns everything off. The body creates its
 * controls once, and each one writes to the shared settings; refresh() brings titles, values and
 * visibility back from a new snapshot. The dialog function wraps the body in a titled window and
 * borrows its "Turn all off" button for the bottom row.
 */
#include "ui/voice_controls/read_aloud_dialog.h"

#include "core/phone/phone_choices.h"
#include "core/state/app_state.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/titled_dialog.h"
#include "ui/kit/watch_state.h"
#include "ui/phone/phone_read_out_dialog.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/read_words_row_view.h"
#include "ui/voice_controls/voice_controls_snapshot.h"
#include "ui/voice_controls/voice_here_row.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setProperty("divider", true);
  return line;
}
}  // namespace

ReadAloudBody::ReadAloudBody(const ViewContext& context, QWidget* parent)
    : ReactiveView(parent), _context(context) {
  setObjectName(QStringLiteral("readAloud"));
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new VoiceHereRow(context, this));
  column->addWidget(divider(this));
  // This first snapshot only decides how many tiles there are, their order and their keys. Titles,
  // subtitles and values are set in refresh(), so no phone summary is worked out here.
  const ReadAloudSnapshot first = readAloudSnapshot(context.state->settings(), QString());
  for (const ReadAloudSwitch& s : first.switches) {
    auto* tile = new SwitchTile(t, this);
    tile->setObjectName(s.key);
    // The key is copied into the handler because the snapshot it comes from ends with the
    // constructor.
    connect(tile, &SwitchTile::toggled, this, [this, key = s.key](bool on) {
      _context.state->updateSettings([&](Settings& x) { setReadAloudSwitch(x, key, on); });
    });
    column->addWidget(tile);
    _switches.append(tile);
  }
  _phoneApps = new QPushButton(QStringLiteral("Choose which phone apps…"), this);
  _phoneApps->setObjectName(QStringLiteral("phoneApps"));
  _phoneApps->setProperty("kind", QStringLiteral("text"));
  column->addWidget(_phoneApps, 0, Qt::AlignLeft);
  // Nothing is left to do after the dialog closes: what it changes in the settings comes back
  // through the watch on the app state.
  connect(_phoneApps, &QPushButton::clicked, this, [this] {
    runGuarded(this, showPhoneReadOutDialog(_context, this), [] {}, QStringLiteral("phone read-out dialog failed"));
  });
  column->addWidget(divider(this));
  auto* heading = new QLabel(QStringLiteral("How many words"), this);
  heading->setFont(themeFont(t, 15, 700));
  column->addWidget(heading);
  for (const char* which : {"phone", "email", "alert", "other"})
    column->addWidget(new ReadWordsRowView(context, QString::fromLatin1(which), this));
  auto* note = makeMutedLabel(t, t.text.bodySmall.size, this);
  note->setText(
      QStringLiteral("These switches are shared with your other devices. To silence only this one, use the voice "
                     "choice at the top."));
  column->addSpacing(4);
  column->addWidget(note);

  // The button is made and connected here but not added to this column. makeReadAloudDialog places
  // it beside "Done"; other users of the body have to place it themselves.
  _turnAllOff = new QPushButton(QStringLiteral("Turn all off"), this);
  _turnAllOff->setObjectName(QStringLiteral("turnAllOff"));
  _turnAllOff->setProperty("kind", QStringLiteral("text"));
  connect(_turnAllOff, &QPushButton::clicked, this, [this] {
    _context.state->updateSettings([](Settings& x) { setReadAloudSwitch(x, QString(), false); });
  });
  watchAppState(this, *context.state);
}

void ReadAloudBody::refresh() {
  const Settings& settings = _context.state->settings();
  const ReadAloudSnapshot r = readAloudSnapshot(settings, phoneReadOutSummary(settings, _context.services.phoneHub));
  // Tiles and switches are paired by position, so readAloudSnapshot must return the same switches
  // in the same order whatever the settings are. A longer list would index past _switches, and a
  // changed order would put a title on a tile that writes another key.
  for (qsizetype i = 0; i < r.switches.size(); ++i)
    _switches[i]->setValues(r.switches[i].title, r.switches[i].subtitle, r.switches[i].on);
  _phoneApps->setVisible(r.phoneApps);
  _turnAllOff->setVisible(r.turnAllOff);
}

// Only builds the dialog and returns it without showing it; showReadAloudDialog hands it to the
// presenter.
QDialog* makeReadAloudDialog(const ViewContext& context, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QDialog* dialog = makeTitledDialog(*context.theme, QStringLiteral("readAloudDialog"),
                                     QStringLiteral("What's read aloud"), 440, parent, &layout);
  auto* body = new ReadAloudBody(context, dialog);
  layout->addWidget(body);
  auto* buttons = new QHBoxLayout;
  // Laying the button out here makes the dialog its parent instead of the body. The body still
  // holds the pointer and shows or hides the button in refresh().
  buttons->addWidget(body->turnAllOff());
  buttons->addStretch(1);
  auto* done = new QPushButton(QStringLiteral("Done"), dialog);
  done->setObjectName(QStringLiteral("done"));
  // As the default button, "Done" is pressed by Enter.
  done->setDefault(true);
  buttons->addWidget(done);
  layout->addLayout(buttons);
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

// Holds its own copy of the context across the wait, and completes when the presenter's task for
// the dialog does.
QCoro::Task<> showReadAloudDialog(ViewContext context, QWidget* parent) {
  auto shown = context.presenter->dialog(makeReadAloudDialog(context, parent));
  co_await std::move(shown);
}

}  // namespace mp
