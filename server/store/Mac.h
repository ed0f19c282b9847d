#pragma once
// A unit's MAC address as a value of its own: read once from the text that a client, a
// file or the store gives, and from then on known to be well-formed, so that no caller
// checks or normalises it again. It writes itself in the forms its readers need, and is
// ordered (as its upper-case text sorts) and hashed, to key maps and sets. Qt Core only.
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

namespace server {

class Mac {
 public:
  // Six hex pairs split by colons, in either case: "02:00:00:00:00:0a". Nothing for any
  // other text (dashes, no separators, spaces, a pair short or long).
  static std::optional<Mac> parse(QStringView text);

  // "02:00:00:00:00:0A": upper case, as the API shows it and the store keeps it.
  QString text() const;
  // "02000000000A": upper case without separators, for file names and message topics.
  QString compact() const;

  friend bool operator==(Mac, Mac) = default;
  friend std::strong_ordering operator<=>(Mac, Mac) = default;
  friend std::size_t qHash(Mac mac, std::size_t seed = 0) noexcept {
    return ::qHash(mac.value_, seed);
  }

 private:
  explicit Mac(quint64 value) : value_(value) {}
  QString hex(QStringView separator) const;

  quint64 value_;  // the six bytes, the first the most significant
};

}  // namespace server

template <>
struct std::hash<server::Mac> {
  std::size_t operator()(server::Mac mac) const noexcept { return qHash(mac); }
};
