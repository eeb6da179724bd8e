// Errors at the edges (files, layouts, devices) are values with messages: Status and Result<T>.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kivo {

// Carries success or failure as a return value: Status holds an optional message whose absence
// means success, and Result adds a value to that. Both are nodiscard, so a caller that drops one
// gets a compiler warning.
class [[nodiscard]] Status {
  public:
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message)); }
    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // The static empty string gives the success case something to refer to; on failure the
    // reference lives only as long as this Status.
    const std::string& message() const {
        static const std::string none;
        return error_ ? *error_ : none;
    }

  private:
    Status() = default;
    explicit Status(std::string m) : error_(std::move(m)) {}
    std::optional<std::string> error_;
};

// Both constructors are implicit, so a function can return a plain T or a Status. Test ok() before
// value(), * or ->, since reading an empty optional is undefined.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status error) : error_(std::move(error)) {}
    static Result Error(std::string message) { return Result(Status::Error(std::move(message))); }
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    const std::string& message() const { return error_.message(); }
    Status status() const { return ok() ? Status::Ok() : error_; }

  private:
    std::optional<T> value_;
    Status error_ = Status::Ok();
};

}  // namespace kivo
