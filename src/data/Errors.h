// The error types of the engine: a game error with a fixed message, and the stream read error.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvast {

// An error that ends the program through the error handler with its message.
class EKelvastError : public std::runtime_error {
 public:
  explicit EKelvastError(const std::string& message) : std::runtime_error(message) {}
};

// Reading past the end of data, a wrong magic, or a size that cannot be right.
class EStreamReadError : public EKelvastError {
 public:
  EStreamReadError() : EKelvastError(kMessage) {}
  static constexpr const char* kMessage = "ストリームからの読み込みエラー";
};

// A lookup by id that must succeed ("Invalid Item", "Invalid Hero", ...).
class ELookupError : public EKelvastError {
 public:
  explicit ELookupError(const std::string& message) : EKelvastError(message) {}
};

// An internal consistency check failed in the named unit ("Assertion failure (unit)").
[[noreturn]] inline void AssertionFailure(const char* unit) {
  throw EKelvastError(std::string("Assertion failure (") + unit + ")");
}

}  // namespace kelvast
