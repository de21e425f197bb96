#include "ui/pages/projects/project_card_view.h"

#include "core/async/spawn.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/tappable.h"
#include "ui/kit/undo_bar.h"
#include "ui/openers/openers.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

// The done ÷ steps bar over a faint track.
class ProjectProgressBar : public QWidget {
 public:
  ProjectProgressBar(Argb track, QWidget* parent) : QWidget(parent), _track(track) {}
  void set(double fraction, Argb color, double height) {
    _fraction = fraction;
    _color = color;
    setFixedHeight(qRound(height));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(qcolor(_track));
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (_fraction <= 0) return;
    p.setBrush(qcolor(_color));
    p.drawRoundedRect(QRectF(0, 0, width() * std::min(1.0, _fraction), height()), r, r);
  }

 private:
  Argb _track;
  Argb _color = 0;
  double _fraction = 0;
};

namespace {

QPixmap projectIcon(const QString& name, Argb color, double size) {
  const int px = qRound(size);
  return materialIcon(name, qcolor(color), px).pixmap(px, px);
}

}  // namespace

void completeProject(const ViewContext& context, QWidget* view, const QString& projectId, const OfferUndo& offerUndo) {
  AppState* state = context.state;
  const ReminderPtr live = reads::reminderById(*state, projectId);
  if (!live || live->deleted || live->done) return;
  // The project as it was: completing a repeating one moves its due time and unticks its steps.
  const auto before = std::make_shared<const Reminder>(*live);
  state->completeReminder(live);
  const QString message = QStringLiteral("Project complete: ") + before->title;
  std::function<void()> undo = [state, before] {
    // A project deleted meanwhile stays deleted.
    const ReminderPtr now = reads::reminderById(*state, before->id);
    if (!now || now->deleted) return;
    state->upsertReminder(std::make_shared<Reminder>(*before), false);
  };
  if (offerUndo) return offerUndo(message, std::move(undo));
  offerUndoBar(context.presenter, view, message, std::move(undo));
}

ProjectCard::ProjectCard(const ViewContext& context, ProjectCardHooks hooks, QWidget* parent)
    : QWidget(parent), _context(context), _hooks(std::move(hooks)) {
  const Theme& t = *_context.theme;
  setCursor(Qt::PointingHandCursor);
  _column = new QVBoxLayout(this);
  _column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  _rocket = new QLabel(this);
  header->addWidget(_rocket, 0, Qt::AlignTop);
  _title = new ClampedText(4, this);
  _title->setObjectName(QStringLiteral("project.title"));
  _title->setColor(qcolor(t.colors.text));
  header->addWidget(_title, 1);
  _menu = new QToolButton(this);
  _menu->setObjectName(QStringLiteral("projectMenu"));
  _menu->setToolTip(QStringLiteral("Project"));
  _menu->setIcon(materialIcon(QStringLiteral("more_vert"), qcolor(t.colors.muted), 20));
  _menu->setAutoRaise(true);
  connect(_menu, &QToolButton::clicked, this, [this] { spawn(openMenu(), QStringLiteral("project menu")); });
  header->addWidget(_menu, 0, Qt::AlignTop);
  _column->addLayout(header);

  _bar = new ProjectProgressBar(withOpacity(t.colors.text, 0.1), this);
  _bar->setObjectName(QStringLiteral("project.bar"));
  _column->addWidget(_bar);
  _detail = new QLabel(this);
  _detail->setObjectName(QStringLiteral("project.detail"));
  _detail->setTextFormat(Qt::PlainText);
  _detail->setWordWrap(true);
  _column->addWidget(_detail);

  _allDone = new QWidget(this);
  auto* allDone = new QHBoxLayout(_allDone);
  allDone->setContentsMargins(0, 2, 0, 0);
  allDone->setSpacing(8);
  _allDoneIcon = new QLabel(_allDone);
  _allDoneText = new QLabel(QStringLiteral("Every step is done"), _allDone);
  _allDoneText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.text)));
  _complete = new QPushButton(QStringLiteral("Complete project"), _allDone);
  _complete->setObjectName(QStringLiteral("completeProject"));
  _complete->setProperty("kind", QStringLiteral("tonal"));
  connect(_complete, &QPushButton::clicked, this, [this] {
    if (_hooks.complete) _hooks.complete(_card.id);
  });
  allDone->addWidget(_allDoneIcon);
  allDone->addWidget(_allDoneText, 1);
  allDone->addWidget(_complete);
  _column->addWidget(_allDone);

  _next = new Tappable([this] { tickNext(); }, this);
  _next->setObjectName(QStringLiteral("nextStep"));
  // A button keeps at least its natural width; the step wraps instead.
  _next->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  _next->setLook(0, 0, 8, withOpacity(t.colors.text, 0.05));
  auto* next = new QHBoxLayout(_next);
  next->setContentsMargins(0, 4, 4, 4);
  next->setSpacing(8);
  _nextIcon = new QLabel(_next);
  _nextLead = new QLabel(QStringLiteral("Next: "), _next);
  _nextLead->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  _nextText = new ClampedText(4, _next);
  _nextText->setObjectName(QStringLiteral("project.next"));
  _nextText->setColor(qcolor(t.colors.text));
  next->addWidget(_nextIcon, 0, Qt::AlignTop);
  next->addWidget(_nextLead, 0, Qt::AlignTop);
  next->addWidget(_nextText, 1);
  _column->addWidget(_next);

  _addSteps = new QPushButton(QStringLiteral("Add the steps"), this);
  _addSteps->setObjectName(QStringLiteral("addSteps"));
  _addSteps->setProperty("kind", QStringLiteral("text"));
  _addSteps->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.primary), 18));
  connect(_addSteps, &QPushButton::clicked, this, [this] {
    if (_hooks.open) _hooks.open(_card.id);
  });
  _column->addWidget(_addSteps, 0, Qt::AlignLeft);
}

void ProjectCard::setCard(const ProjectCardSnapshot& s) {
  if (_built && s == _card) return;
  const Theme& t = *_context.theme;
  if (!_built || s.titleSize != _card.titleSize || s.compact != _card.compact) {
    _column->setContentsMargins(s.compact ? QMargins(10, 8, 8, 8) : QMargins(14, 12, 8, 12));
    _column->setSpacing(s.compact ? 5 : 8);
    _title->setFont(themeFont(t, s.titleSize, 700));
    _title->setMaxLines(s.lines);
    _detail->setFont(themeFont(t, s.detailSize, 400));
    _allDoneText->setFont(themeFont(t, s.allDoneSize, 600));
    _allDoneIcon->setPixmap(projectIcon(QStringLiteral("celebration"), kProjectDoneColor, s.allDoneIconSize));
    _nextLead->setFont(themeFont(t, s.nextSize, 400));
    _nextText->setFont(themeFont(t, s.nextSize, 700));
    _nextText->setMaxLines(s.lines);
  }
  _rocket->setPixmap(projectIcon(QStringLiteral("rocket_launch"), s.color, s.rocketSize));
  _nextIcon->setPixmap(projectIcon(QStringLiteral("check_box_outline_blank"), s.color, s.checkSize));
  _title->setText(s.title);
  _menu->setVisible(s.menu);
  _bar->set(s.progress, s.barColor, s.barHeight);
  setPlainText(_detail, s.detail);
  _detail->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.overdue ? kProjectOverdueColor : t.colors.muted)));
  _allDone->setVisible(s.footer == ProjectFooter::allDone);
  _next->setVisible(s.footer == ProjectFooter::nextStep);
  _nextText->setText(s.nextStepText);
  _addSteps->setVisible(s.footer == ProjectFooter::addSteps);
  setAccessibleName(s.title);
  _card = s;
  _built = true;
  update();
}

void ProjectCard::tickNext() {
  AppState& state = *_context.state;
  // The step the card showed, on the project as stored now.
  if (const ReminderPtr live = reads::reminderById(state, _card.id); live && !_card.nextStepId.isEmpty())
    state.tickStep(live, _card.nextStepId, true);
}

QCoro::Task<> ProjectCard::openMenu() {
  QPointer<ProjectCard> self(this);
  const QString id = _card.id;
  auto asking = _context.presenter->menu(
      _menu, {MenuEntry{.key = QStringLiteral("open"), .label = QStringLiteral("Open / add steps"), .icon = QStringLiteral("edit")},
              MenuEntry{.key = QStringLiteral("complete"), .label = QStringLiteral("Mark project complete"),
                        .icon = QStringLiteral("task_alt")}});
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  if (*chosen == QLatin1String("open") && _hooks.open) _hooks.open(id);
  if (*chosen == QLatin1String("complete") && _hooks.complete) _hooks.complete(id);
}

void ProjectCard::paintEvent(QPaintEvent*) {
  const Theme& t = *_context.theme;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _card.radius, _card.radius);
  p.fillPath(shape, qcolor(t.colors.surface));
  p.setPen(QPen(qcolor(t.colors.hairline), 1));
  p.drawPath(shape);
}

void ProjectCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  if (rect().contains(event->position().toPoint()) && _hooks.open) _hooks.open(_card.id);
  event->accept();
}

ProjectsSection::ProjectsSection(const ViewContext& context, Openers* openers, QWidget* parent)
    : ProjectsSection(context,
                      ProjectsSectionOptions{.open = [this, state = context.state, openers](const QString& id) {
                        if (const ReminderPtr live = reads::reminderById(*state, id); live && openers)
                          openers->openReminderEditor(window(), live, false);
                      }},
                      parent) {}

ProjectsSection::ProjectsSection(const ViewContext& context, ProjectsSectionOptions options, QWidget* parent)
    : ReactiveView(parent), _context(context), _options(std::move(options)) {
  setObjectName(QStringLiteral("projectsSection"));
  const Theme& t = *_context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _count = new QLabel;
  _count->setObjectName(QStringLiteral("projectsSection.count"));
  _count->setFont(themeFont(t, 12, 500));
  _count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  _label = new SectionLabel(t, QStringLiteral("Projects"), _count, std::nullopt, this);
  _label->setObjectName(QStringLiteral("projectsSection.label"));
  column->addWidget(_label);
  _cardsBox = new QWidget(this);
  auto* cards = new QVBoxLayout(_cardsBox);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(_options.compact ? 6 : 10);
  _cards = std::make_unique<KeyedChildren>(cards);
  column->addWidget(_cardsBox);
  _label->hide();
  _cardsBox->hide();
  watch(_context.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::reminders | Collection::settings); });
  // A due time passing turns "by" into "was due".
  watch(_context.state, &AppState::minuteTicked);
}

ProjectsSection::~ProjectsSection() = default;

void ProjectsSection::setEditing(const std::optional<QString>& projectId) {
  if (_editing == projectId) return;
  _editing = projectId;
  markDirty();
}

void ProjectsSection::refresh() {
  const AppState& state = *_context.state;
  QList<ReminderPtr> projects = state.openProjects();
  const int count = int(projects.size());
  if (_options.max > 0 && projects.size() > _options.max) projects.resize(_options.max);
  ProjectsSectionSnapshot s = projectsSectionSnapshot(projects, state.settings(), _context.theme->colors.primary, now(),
                                                      _options.compact, _options.fontScale);
  s.count = count;
  const bool was = _snapshot.present;
  _label->setVisible(s.present);
  _cardsBox->setVisible(s.present);
  setPlainText(_count, QString::number(s.count));
  const ProjectCardHooks hooks{
      .open = _options.open,
      .complete = [this](const QString& id) { completeProject(_context, this, id, _options.offerUndo); },
  };
  _cards->begin();
  for (const ProjectCardSnapshot& card : s.cards) {
    if (_options.keepEditor && _editing == card.id) {
      if (const ReminderPtr project = reads::reminderById(state, card.id)) {
        _options.keepEditor(*_cards, project);
        continue;
      }
    }
    _cards->keep<ProjectCard>(QStringLiteral("project-") + card.id, [&] {
      auto* made = new ProjectCard(_context, hooks, _cardsBox);
      if (_options.edit) {
        made->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(made, &QWidget::customContextMenuRequested, this, [this, id = card.id] { _options.edit(id); });
      }
      return made;
    })->setCard(card);
  }
  _cards->end();
  _snapshot = std::move(s);
  if (was != _snapshot.present) emit presentChanged(_snapshot.present);
}

}  // namespace mp
