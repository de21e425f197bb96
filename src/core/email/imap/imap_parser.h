#pragma once

#include "core/email/imap/imap_response.h"

#include <QByteArray>

#include <cstdint>
#include <deque>

namespace mp {

// Turns the bytes a server sends, in pieces of any size, into whole responses:
// tagged, untagged and continuation lines with their literals. A line or
// literal over the cap, or a response that cannot be read, throws ImapError.
class ImapParser {
 public:
  static constexpr qsizetype kDefaultCap = 50 * 1024 * 1024;

  explicit ImapParser(qsizetype cap = kDefaultCap) : _cap(cap) {}

  void feed(const QByteArray& bytes);
  bool hasResponse() const { return !_ready.empty(); }
  ImapResponse take();

 private:
  bool _frameOne();

  qsizetype _cap;
  QByteArray _buffer;
  qsizetype _start = 0;        // where the response being framed begins
  qsizetype _scan = 0;         // where the search for the line end goes on
  qsizetype _segment = 0;      // start of the current line segment (after the last literal)
  qsizetype _literalLeft = 0;  // bytes of a literal still to come
  std::deque<ImapResponse> _ready;
};

// Reads one framed response (its line breaks and literals complete); throws ImapError.
ImapResponse parseImapResponse(const QByteArray& framed);

}  // namespace mp
