#pragma once
// What a call that may fail gives: its value, or an Error that says what went wrong and of
// which kind. The kind decides the status the API answers with (api/http/ApiError), so a
// store, a request reader and a controller each say only what failed, never how to answer
// it. [[nodiscard]]: a result left unlooked-at does not compile quietly. Result<void> is a
// write's: done, or the error.
#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace server {

struct Error {
  enum class Kind {
    BadRequest,          // the request is wrong: 400
    Unauthorized,        // no token, or an unknown one: 401
    Forbidden,           // the token or the page may not do this: 403
    NotFound,            // what it names does not exist: 404
    Conflict,            // the name is taken: 409
    PreconditionFailed,  // "If-None-Match: *" and the name is taken: 412
    UpgradeRequired,     // the path takes a WebSocket: 426
    TooManyAttempts,     // the address is refused for a while: 429
    Refused,             // the store refused it (its file's own error, a full disk): 500
    Unreachable,         // a unit did not answer as it should: 502
    Busy,                // try again later (the database held by another process, too many): 503
  };
  Kind kind;
  QString message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : held_(std::in_place_index<1>, std::move(error)) {}

  explicit operator bool() const { return held_.index() == 0; }
  const T& operator*() const& { return std::get<0>(held_); }
  T& operator*() & { return std::get<0>(held_); }
  T&& operator*() && { return std::get<0>(std::move(held_)); }
  const T* operator->() const { return &std::get<0>(held_); }
  T* operator->() { return &std::get<0>(held_); }
  // The value, or `fallback` where a failed read may stand for none.
  T value_or(T fallback) const& { return *this ? **this : std::move(fallback); }
  // Only on failure.
  const Error& error() const { return std::get<1>(held_); }

 private:
  std::variant<T, Error> held_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  explicit operator bool() const { return !error_; }
  // Only on failure.
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace server
