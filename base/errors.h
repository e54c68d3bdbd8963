#pragma once

#include <QString>
#include <stdexcept>

// The program's own error: it ends the running handler, and its text reaches the error box.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString text() const { return QString::fromUtf8(what()); }
};

// The user stopped what was running; the handler ends without an error box.
class Cancelled : public AppError {
 public:
  using AppError::AppError;
};

// A failure of the database layer; the text carries SQLite's message.
class DbError : public AppError {
 public:
  using AppError::AppError;
};
