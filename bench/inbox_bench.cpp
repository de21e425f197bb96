// The mail pages over the well-used data folder of the load benchmark with
// 300 mails in three accounts (the most the mail service keeps): the inbox
// snapshot, the inbox's refresh and frame after one mail was marked read (as
// the service notifies at once), and the widget's mail section rebuilt.
#include "core/email/email_service.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "core/time/clock.h"
#include "support/fake_time.h"
#include "support/fakes/fake_openers.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/sample_mailbox.h"
#include "support/shown.h"
#include "ui/pages/inbox/inbox_snapshot.h"
#include "ui/pages/inbox/inbox_view.h"
#include "ui/widget/email_widget_section.h"
#include "ui/widget/email_widget_snapshot.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace mp;

namespace {

// Writes a sample mailbox into the loaded data folder, lets a real EmailService load it, and times
// the mail views over it. The setup is built once by inboxSetup() and shared, so read marks and
// settings changed by one benchmark stay for the next. The refresh benchmarks flip a mail, emit
// the service's signal by hand, let the event loop run the deferred refresh and then repaint.
// Members are built in declared order, which puts the fake time in place before the page data and
// the sample mails that are dated by it.
struct InboxSetup {
  test::FakeTime time{bench::loadFolderStart().startOfDay().addDays(2) + hours(9)};
  bench::LoadedPage loaded;
  QTemporaryDir secretsDir;
  std::shared_ptr<Secrets> secrets;
  std::unique_ptr<EmailService> email;
  test::FakeOpeners openers;

  InboxSetup() {
    // The mail document beside the state's, as the mail service leaves it.
    QFile file(loaded.dir.path() + QLatin1Char('/') + EmailService::kStoreKey + QStringLiteral(".json"));
    // Stops the whole run, as the benchmarks would otherwise measure a mailbox without the sample
    // mails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    // Three accounts with 100 mails each give the 300.
    file.write(QByteArray::fromStdString(dumpCompact(test::sampleMailbox(time.now(), 3, 100))));
    // Closing writes out what is still buffered, so the document is complete before a store opens
    // the folder.
    file.close();
    std::shared_ptr<Store> store = test::await(Store::at(loaded.dir.path()));
    const QByteArray key = SecretboxProtector::newKey();
    // The callback holds its own copy of the key and returns the same one at each call, so secrets
    // stay readable for the whole run. They live in a temporary folder apart from the mail data.
    secrets = test::await(Secrets::open(secretsDir.path(), std::make_shared<SecretboxProtector>([key](bool) {
                                          return std::optional<QByteArray>(key);
                                        })));
    email = std::make_unique<EmailService>(store, secrets);
    // The benchmarks index into messages(), so loading must have finished before the setup is
    // handed out.
    test::await(email->load());
    loaded.context.view.services.email = email.get();
    loaded.context.openers = &openers;
  }
};

InboxSetup& inboxSetup() {
  static InboxSetup s;
  return s;
}

void BM_InboxSnapshot(benchmark::State& run) {
  InboxSetup& s = inboxSetup();
  qsizetype rows = 0;
  for (auto _ : run) {
    // Calls the snapshot function directly, with no widget or event loop involved.
    const InboxSnapshot snap =
        inboxSnapshot(s.email->accounts(), s.email->messages(), false, s.loaded.state->settings());
    rows = snap.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  run.counters["mails"] = static_cast<double>(s.email->messages().size());
  run.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_InboxSnapshot)->Unit(benchmark::kMillisecond);

void BM_InboxRefreshAfterOneMark(benchmark::State& run) {
  InboxSetup& s = inboxSetup();
  auto page = bench::shown<InboxPage>({1280, 800}, s.loaded.context);
  const EmailItemPtr mail = s.email->messages().at(1);
  for (auto _ : run) {
    // Flipping instead of setting means each iteration has a real change: an unread mail becomes
    // read, then unread again.
    mail->read = !mail->read;
    // The flag is set on the item directly, which notifies nobody, so the signal has to be sent by
    // hand.
    emit s.email->changed();
    // The page's deferred refresh, then its frame.
    QCoreApplication::processEvents();
    page->repaint();
  }
}
BENCHMARK(BM_InboxRefreshAfterOneMark)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmailWidgetSectionRefresh(benchmark::State& run) {
  InboxSetup& s = inboxSetup();
  s.loaded.state->updateSettings([](Settings& st) {
    // With unread-only off, flipping the read mark does not filter the mail out of the section, so
    // iterations draw a comparable list of up to 10 mails.
    st.widgetEmailUnreadOnly = false;
    st.widgetEmailMax = 10;
  });
  auto section = bench::shown<EmailWidgetSection>({320, 500}, s.loaded.context.view, OfferUndo{}, [] {});
  const EmailItemPtr mail = s.email->messages().at(0);
  for (auto _ : run) {
    mail->read = !mail->read;
    emit s.email->changed();
    // Runs the refresh that the signal queued; without it the repaint would draw the old content.
    QCoreApplication::processEvents();
    section->repaint();
  }
}
BENCHMARK(BM_EmailWidgetSectionRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
