#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The one way to say "failed, because" in this program: a value, or the
// reason there is none. The reason is for the log and standard error; what
// the user sees stays the caller's business (the fixed texts of a
// subsystem). A kind is set only where some caller branches on it; callers
// never compare reason texts.
enum class ErrorKind {
    Other,
    Missing,    // the file or value is not there
    NotRegular, // a device, pipe, folder or link where a file should be
    ReadOnly,   // the file's mode says keep it (0444)
    OutOfPlace, // a link or name leading out of the folder it must stay in
    DiskFull,   // no room left on the device (ENOSPC, EDQUOT)
    TooLarge,   // over the size the program accepts
    TimedOut,
    Cancelled,
};

// A failure on its way into any Result<T>: `return Failure(why);`.
struct Failure
{
    explicit Failure(QString why, ErrorKind what = ErrorKind::Other) : reason(std::move(why)), kind(what) {}
    QString reason;
    ErrorKind kind = ErrorKind::Other;
};

template <typename T = std::monostate>
class [[nodiscard]] Result
{
public:
    Result(T held) : value_(std::move(held)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    static Result success() requires std::is_same_v<T, std::monostate> { return Result(std::monostate{}); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return *value_; }
    T &value() & { return *value_; }
    T &&value() && { return std::move(*value_); }
    const T &operator*() const & { return *value_; }
    const T *operator->() const { return &*value_; }
    T value_or(T fallback) const { return value_.value_or(std::move(fallback)); }

    // Empty on success.
    const QString &reason() const { return failure_.reason; }
    ErrorKind kind() const { return failure_.kind; }
    bool failed_with(ErrorKind kind) const { return !ok() && failure_.kind == kind; }
    // The failure, to pass on as another Result's: `return r.failure();`.
    const Failure &failure() const { return failure_; }

private:
    std::optional<T> value_;
    Failure failure_{QString()};
};

// A step without a value.
using Status = Result<>;
