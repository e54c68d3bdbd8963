#pragma once

#include <QStringList>
#include <optional>
#include <utility>

// What an operation that may refuse gives back: its value, or the Polish messages that say why
// not (one per failed check, in the order they failed). Refusals are expected; a failure that is
// not (a database error, a missing file) is thrown as AppError instead.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
  static Result refused(QStringList messages) {
    Result r;
    r.messages_ = std::move(messages);
    return r;
  }

  explicit operator bool() const { return value_.has_value(); }
  bool ok() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  const QStringList& messages() const { return messages_; }

 private:
  Result() = default;
  std::optional<T> value_;
  QStringList messages_;
};

// For an operation with nothing to give back but "done".
struct Done {};
inline Result<Done> refusedUnless(const QStringList& messages) {
  return messages.isEmpty() ? Result<Done>(Done{}) : Result<Done>::refused(messages);
}
