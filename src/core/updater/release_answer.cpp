/*
 * Picks out of the release API's JSON what the updater needs: tag, notes, page, package and
 * checksum file. The two field helpers turn a missing or unsuitable value into an empty optional,
 * so that only a body that is no JSON object makes the reading fail.
 */
#include "core/updater/release_answer.h"

#include "core/json/json.h"

#include <stdexcept>

namespace mp {
namespace {

const char* const kPackageSuffix = "-linux-x86_64.tar.gz";
const char* const kChecksumName = "sha256sums.txt";

std::optional<QString> textField(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return fromUtf8(it->get<std::string>());
}

std::optional<QUrl> httpsField(const Json& object, const char* key) {
  const std::optional<QString> text = textField(object, key);
  if (!text) return std::nullopt;
  // Strict parsing turns a malformed address into an invalid one instead of repairing it; the
  // scheme and host tests then drop relative and plain http addresses.
  const QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || url.host().isEmpty())
    return std::nullopt;
  return url;
}

}  // namespace

ReleaseAnswer readReleaseAnswer(const QByteArray& body) {
  const Json json = parseJson(body);
  if (json.is_discarded() || !json.is_object()) throw std::runtime_error("The update information could not be read.");

  ReleaseAnswer answer;
  answer.tag = textField(json, "tag_name").value_or(QString()).trimmed();
  answer.notes = textField(json, "body").value_or(QString()).trimmed();
  answer.pageUrl = httpsField(json, "html_url");

  const auto assets = json.find("assets");
  // Tag, notes and page are still of use without files, so this is no error.
  if (assets == json.end() || !assets->is_array()) return answer;
  for (const Json& item : *assets) {
    if (!item.is_object()) continue;
    const std::optional<QString> name = textField(item, "name");
    if (!name) continue;
    const QString lower = name->toLower();
    // Testing for an earlier find keeps the first match when several assets fit.
    const bool isPackage = !answer.package && lower.endsWith(QLatin1String(kPackageSuffix));
    const bool isChecksums = !answer.checksums && lower == QLatin1String(kChecksumName);
    if (!isPackage && !isChecksums) continue;
    // The name keeps its own case, because checksumFor() later looks for exactly that spelling.
    // Either address may be empty.
    ReleaseAsset asset{.name = *name, .apiUrl = httpsField(item, "url"), .browserUrl = httpsField(item, "browser_download_url")};
    if (isPackage) answer.package = asset;
    else answer.checksums = asset;
  }
  return answer;
}

}  // namespace mp
