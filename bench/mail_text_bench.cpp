// Turning a 1 MiB HTML mail into readable text (strip, then tidy): an ordinary
// newsletter-like body, and hostile tag soup (unclosed "<script>" openers, stray
// "<" and entities everywhere).
#include "core/email/email_service.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

// Counted in QChars, not bytes: 1,048,576 UTF-16 units, which take 2 MiB in memory.
constexpr qsizetype kSize = 1024 * 1024;

// Repeats the unit until the text is long enough, then cuts it to exactly kSize, so the last copy
// may end inside a tag or entity. The unit must not be empty, or the loop would never end.
QString fill(const QString& unit) {
  QString s;
  // The last append overshoots by less than one unit, so this room spares the text any regrowth.
  s.reserve(kSize + unit.size());
  while (s.size() < kSize) s += unit;
  s.truncate(kSize);
  return s;
}

const QString& ordinary() {
  static const QString html = fill(QStringLiteral(
      "<div class=\"row\"><table><tr><td style=\"padding:4px\"><h2>News &amp; notes</h2>"
      "<p>Fr&ouml;sche and <a href=\"https://example.test/x?y=1&amp;z=2\">a link</a> &mdash; more text here,\n"
      "over two lines.<br/>Next&nbsp;line.</p><ul><li>One</li><li>Two</li></ul></td></tr></table></div>\n"
      "<style>.row{color:red}</style><script>var x = 1 < 2;</script>\n"));
  return html;
}

const QString& hostile() {
  // No opener is ever closed, and the trailing "<p" runs straight into the next copy's "<script>".
  static const QString html = fill(QStringLiteral("<script><style>< &amp;lt; &#x1F600; &bogus <title>x <br <p"));
  return html;
}

void readable(benchmark::State& state, const QString& html) {
  for (auto _ : state) benchmark::DoNotOptimize(EmailService::_tidy(EmailService::_stripHtml(html)));
  // Two bytes per QChar, so the reported rate is for UTF-16 input.
  state.SetBytesProcessed(state.iterations() * kSize * 2);
}

void BM_OrdinaryHtml(benchmark::State& state) { readable(state, ordinary()); }
void BM_HostileHtml(benchmark::State& state) { readable(state, hostile()); }

BENCHMARK(BM_OrdinaryHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileHtml)->Unit(benchmark::kMillisecond);

}  // namespace
