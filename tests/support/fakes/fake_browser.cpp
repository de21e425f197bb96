/*
 * Plays the browser's part in a sign-in. Opening an address records it, then throws the scripted
 * failure, answers at once, or loads the page. With a user set, it picks the form out of the HTML
 * by regular expression and posts it back through the same HTTP client.
 */
#include "support/fakes/fake_browser.h"

#include "core/net/http_client.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <stdexcept>

namespace mp::test {

namespace {

QString htmlText(QString text) {
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  // Ampersands are decoded last, so each entity is decoded once: &amp;lt; ends as the text &lt;
  // and not as a bare angle bracket.
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text;
}

QByteArray formField(const QString& name, const QString& value) {
  // Encoding both halves keeps a value such as a&b in one field, as a%26b.
  return QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
}

}  // namespace

QCoro::Task<bool> FakeBrowser::open(QUrl url) {
  opened.append(url);
  if (failure) throw std::runtime_error(failure->toStdString());
  if (opens && visits && !user) {
    auto visiting = _http.send({.url = url});
    pageStatus = (co_await std::move(visiting)).status;
    co_return true;
  }
  // Nothing is requested here: without a user or a visit, the answer is just what the test set in
  // opens.
  if (!opens || !user) co_return opens;

  auto loading = _http.send({.url = url});
  const HttpResponse page = co_await std::move(loading);
  const QString html = QString::fromUtf8(page.body);
  const auto form = QRegularExpression(QStringLiteral(R"re(<form method="post" action="([^"]*)">)re")).match(html);
  if (!form.hasMatch()) throw std::runtime_error("the page has no sign-in form");

  // The hidden fields as the page gave them, then what the user types.
  QByteArray body;
  const QRegularExpression hidden(QStringLiteral(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re"));
  for (auto it = hidden.globalMatch(html); it.hasNext();) {
    const auto field = it.next();
    body += formField(htmlText(field.captured(1)), htmlText(field.captured(2))) + '&';
  }
  body += formField(QStringLiteral("email"), user->email) + '&' + formField(QStringLiteral("password"), user->password);

  // The form's action may be relative, so it is resolved against the address that was opened.
  auto sending = _http.send({.url = url.resolved(QUrl(htmlText(form.captured(1)))),
                             .method = "POST",
                             .headers = {{"content-type", "application/x-www-form-urlencoded"}},
                             .body = body});
  const HttpResponse answer = co_await std::move(sending);
  formStatus = answer.status;
  co_return true;
}

}  // namespace mp::test
