/*
 * Picks values from a parsed ENVELOPE list by fixed position and decodes them through the MIME
 * helpers. Item lookups are bounds-checked, so a short list, a NIL or a value of the wrong kind
 * hands the decoders empty text instead of raising an error.
 */
#include "core/email/imap/imap_envelope.h"

#include "core/email/imap/mime_decode.h"

namespace mp {

namespace {

const ImapValue* field(const ImapValue& list, std::size_t i) {
  return list.isList() && i < list.items.size() ? &list.items[i] : nullptr;
}

QByteArray textAt(const ImapValue& list, std::size_t i) {
  const ImapValue* v = field(list, i);
  return v ? v->str() : QByteArray();
}

}  // namespace

MailEnvelope readEnvelope(const ImapValue& envelope) {
  MailEnvelope out;
  out.dateMs = decodeMailDate(textAt(envelope, 0));
  out.subject = decodeMailHeader(textAt(envelope, 1));
  out.messageId = QString::fromUtf8(textAt(envelope, 9)).trimmed();
  // From: a list of addresses, each (name adl mailbox host).
  if (const ImapValue* from = field(envelope, 2); from && from->isList() && !from->items.empty()) {
    const ImapValue& first = from->items.front();
    out.fromName = decodeMailHeader(textAt(first, 0)).trimmed();
    const QByteArray mailbox = textAt(first, 2);
    const QByteArray host = textAt(first, 3);
    // A NIL host leaves the mailbox alone, with no dangling '@'; without a mailbox the address
    // stays empty even if a host came.
    if (!mailbox.isEmpty()) out.fromAddress = decodeMailHeader(host.isEmpty() ? mailbox : mailbox + '@' + host);
  }
  return out;
}

}  // namespace mp
