#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace office {

// The outcome of an office step: its value, or the reason there is none.
// The reason is for the log (category scrivel.office, off by default); what
// the user sees stays the caller's business.
template <typename T = std::monostate>
class [[nodiscard]] Result
{
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failed(QString reason)
    {
        Result r;
        r.reason_ = std::move(reason);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *value_; }
    T value_or(T fallback) const { return value_.value_or(std::move(fallback)); }
    const QString &reason() const { return reason_; }

private:
    Result() = default;
    std::optional<T> value_;
    QString reason_;
};

// A step without a value.
using Status = Result<>;
inline Status done()
{
    return Status(std::monostate{});
}

} // namespace office
