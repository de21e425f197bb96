// The Shopping page and the Today page's projects over a long-used data
// folder (10,000 reminders, 30,000 history entries) with a long shopping list
// (300 items, a third of them ticked, a full memory of names) and 50 open
// projects of 20 steps: the page's snapshot, its refresh after one tick, one
// keystroke in the add box (the suggestions), and the projects section.
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/fake_openers.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "ui/kit/lazy_rows.h"
#include "ui/pages/projects/project_card_snapshot.h"
#include "ui/pages/projects/project_card_view.h"
#include "ui/pages/shopping/shopping_page_snapshot.h"
#include "ui/pages/shopping/shopping_page_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

constexpr int kShopItems = 300;
constexpr int kProjects = 50;
constexpr int kProjectSteps = 20;

// "a", "b" … "z", "ba" …: names that differ without digits, which the entry parser reads as amounts.
QString letters(int n) {
  QString out;
  do {
    out.prepend(QChar(u'a' + n % 26));
    n /= 26;
  } while (n > 0);
  return out;
}

struct Setup {
  test::FakeTime time{bench::loadFolderStart() + days(3)};
  bench::LoadedPage loaded;
  test::FakeOpeners openers;

  Setup() {
    Shopping& shop = *loaded.state->shopping;
    // Names used once and gone: the memory a long-used list has.
    QStringList past;
    for (int i = 0; i < int(Shopping::kMemoryLimit); ++i) past << QStringLiteral("Remembered %1").arg(letters(i));
    for (const ShopItemPtr& item : shop.add(past.join(QStringLiteral(", ")))) shop.remove(item);
    const char* kinds[] = {"apples", "bread", "ham", "salmon", "milk", "rice", "crisps", "juice", "peas", "soap",
                           "shampoo", "nappies", "cat food", "plasters", "string"};
    QStringList items;
    for (int i = 0; i < kShopItems; ++i)
      items << QStringLiteral("%1 %2 %3").arg(i % 4 + 1).arg(QString::fromLatin1(kinds[i % 15]), letters(i));
    const QList<ShopItemPtr> added = shop.add(items.join(QStringLiteral(", ")));
    for (int i = 0; i < added.size(); i += 3) shop.toggle(added[i]);
    for (int p = 0; p < kProjects; ++p) {
      auto project = std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Project %1").arg(p),
                                                         .kind = ItemKind::project});
      for (int s = 0; s < kProjectSteps; ++s)
        project->subtasks.append({.text = QStringLiteral("Step %1 of the project").arg(s), .done = s < p % kProjectSteps});
      loaded.state->upsertReminder(project);
    }
    QCoreApplication::processEvents();
  }

  ShopItemPtr firstToGet() const { return loaded.state->shopping->toGet(true).value(0); }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_ShoppingPageSnapshot(benchmark::State& run) {
  const Shopping& shop = *setup().loaded.state->shopping;
  std::size_t lines = 0;
  for (auto _ : run) {
    const ShoppingPageSnapshot s = shoppingPageSnapshot(shop, true, true);
    lines = s.lines.size();
    benchmark::DoNotOptimize(s.lines.data());
  }
  run.counters["lines"] = double(lines);
  run.counters["items"] = double(shop.items().size());
}
BENCHMARK(BM_ShoppingPageSnapshot)->Unit(benchmark::kMillisecond);

struct ShownPage {
  QWidget window;
  ShoppingPage* page;
  ShownPage() {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    page = new ShoppingPage(setup().loaded.context, &window);
    column->addWidget(page);
    window.resize(900, 800);
    window.show();
    QCoreApplication::processEvents();
    page->refreshIfDirty();
  }
};

// Ticks the first item to get (the list's own work, with its save, is not the
// page's), then times the turn on which the page redraws.
void BM_ShoppingPageRefreshAfterATick(benchmark::State& run) {
  ShownPage shown;
  Shopping& shop = *setup().loaded.state->shopping;
  for (auto _ : run) {
    run.PauseTiming();
    const ShopItemPtr item = setup().firstToGet();
    shop.toggle(item);
    run.ResumeTiming();
    shown.page->refreshIfDirty();
    QCoreApplication::processEvents();
    run.PauseTiming();
    shop.toggle(item);
    shown.page->refreshIfDirty();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
  run.counters["rowsMade"] = double(shown.page->rows()->madeCount());
}
BENCHMARK(BM_ShoppingPageRefreshAfterATick)->Unit(benchmark::kMillisecond)->UseRealTime();

// One letter typed into the add box: the suggestions follow.
void BM_ShoppingSuggestionKeystroke(benchmark::State& run) {
  ShownPage shown;
  QLineEdit* box = shown.page->addBox();
  box->setText(QStringLiteral("milk, remembered b"));
  bool longer = false;
  for (auto _ : run) {
    longer = !longer;
    box->setText(longer ? QStringLiteral("milk, remembered") : QStringLiteral("milk, remembere"));
    QCoreApplication::processEvents();
  }
  run.counters["offered"] = double(shown.page->suggestions().size());
}
BENCHMARK(BM_ShoppingSuggestionKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectsSectionSnapshot(benchmark::State& run) {
  const AppState& state = *setup().loaded.state;
  qsizetype cards = 0;
  for (auto _ : run) {
    const ProjectsSectionSnapshot s =
        projectsSectionSnapshot(state.openProjects(), state.settings(), setup().loaded.theme.colors.primary, now());
    cards = s.cards.size();
    benchmark::DoNotOptimize(s.cards.data());
  }
  run.counters["cards"] = double(cards);
}
BENCHMARK(BM_ProjectsSectionSnapshot)->Unit(benchmark::kMillisecond);

// A step ticked on the first card, then the turn on which the section redraws.
void BM_ProjectsSectionRefreshAfterATick(benchmark::State& run) {
  QScrollArea window;
  window.setWidgetResizable(true);
  window.resize(600, 900);
  auto* section = new ProjectsSection(setup().loaded.context.view, &setup().openers);
  window.setWidget(section);
  window.show();
  QCoreApplication::processEvents();
  AppState& state = *setup().loaded.state;
  for (auto _ : run) {
    run.PauseTiming();
    const ReminderPtr first = state.openProjects().first();
    auto untick = std::make_shared<Reminder>(*first);
    for (SubTask& s : untick->subtasks) s.done = false;
    state.upsertReminder(untick, false);
    section->refreshIfDirty();
    const ReminderPtr live = state.openProjects().first();
    state.tickStep(live, live->subtasks.first().id);
    run.ResumeTiming();
    section->refreshIfDirty();
    QCoreApplication::processEvents();
  }
  run.counters["cards"] = double(section->snapshot().cards.size());
}
BENCHMARK(BM_ProjectsSectionRefreshAfterATick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
