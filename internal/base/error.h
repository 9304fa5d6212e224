// Errors as values: bd::Error carries the program's message, may wrap a cause,
// and may carry a typed payload (an HTTP status, say) that callers find with As.
#pragma once

#include <concepts>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace bd {

// ErrorPayload is the base of typed error details found with Error::As.
struct ErrorPayload {
  virtual ~ErrorPayload() = default;
};

class Error {
 public:
  // A plain error with a message and no cause.
  explicit Error(std::string message);

  // An error whose message mentions cause and that wraps it ("config: %w").
  Error(std::string message, Error cause);

  // A sentinel: an error compared by identity with Is ("no frame yet").
  static Error Sentinel(std::string message) { return Error(std::move(message)); }

  // An error carrying a typed payload; the message is the payload's text.
  template <std::derived_from<ErrorPayload> P>
  static Error WithPayload(std::string message, P payload) {
    Error e(std::move(message));
    e.node_ = std::make_shared<Node>(Node{e.node_->message, nullptr,
                                          std::make_shared<const P>(std::move(payload))});
    return e;
  }

  // The whole message, causes included as the format wrote them.
  const std::string& Message() const { return node_->message; }

  // The wrapped cause, or nullptr.
  const Error* Cause() const { return node_->cause.get(); }

  // Whether this error or any cause is the same error as target (identity).
  bool Is(const Error& target) const;

  // The first payload of type P in the chain, or nullptr.
  template <class P>
  const P* As() const {
    for (const Error* e = this; e != nullptr; e = e->Cause()) {
      if (auto* p = dynamic_cast<const P*>(e->node_->payload.get())) return p;
    }
    return nullptr;
  }

 private:
  struct Node {
    std::string message;
    std::shared_ptr<const Error> cause;
    std::shared_ptr<const ErrorPayload> payload;
  };
  std::shared_ptr<const Node> node_;
};

template <class T>
using Result = std::expected<T, Error>;

namespace detail {
template <class T>
inline constexpr bool kIsError = std::is_same_v<std::remove_cvref_t<T>, Error>;

inline const Error* FirstError() { return nullptr; }
template <class A, class... Rest>
const Error* FirstError(const A& a, const Rest&... rest) {
  if constexpr (kIsError<A>) {
    return &a;
  } else {
    return FirstError(rest...);
  }
}
}  // namespace detail

// Errorf formats a message with {fmt}; the first bd::Error among the arguments
// becomes the wrapped cause (the "%w" of the program's formats).
template <class... A>
Error Errorf(fmt::format_string<const A&...> f, const A&... args) {
  std::string msg = fmt::format(f, args...);
  if (const Error* cause = detail::FirstError(args...)) return Error(std::move(msg), *cause);
  return Error(std::move(msg));
}

// Failf is Errorf wrapped for a `return` from a function returning Result.
template <class... A>
std::unexpected<Error> Failf(fmt::format_string<const A&...> f, const A&... args) {
  return std::unexpected(Errorf(f, args...));
}

inline std::unexpected<Error> Fail(Error e) { return std::unexpected(std::move(e)); }

// Ok is the success value of a Result<void>.
inline Result<void> Ok() { return {}; }

}  // namespace bd

template <>
struct fmt::formatter<bd::Error> : fmt::formatter<std::string_view> {
  auto format(const bd::Error& e, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.Message(), ctx);
  }
};

// BD_TRY(expr) evaluates a Result; on failure it returns the error from the
// enclosing function, else it yields the value. Keeps the happy path linear.
#define BD_TRY(expr)                                                   \
  ({                                                                   \
    auto&& bd_try_result_ = (expr);                                    \
    if (!bd_try_result_) return std::unexpected(std::move(bd_try_result_).error()); \
    std::move(bd_try_result_).value();                                 \
  })

// BD_TRYF(expr, "step: {}") is BD_TRY that wraps the error with a prefix format
// whose one placeholder receives the cause.
#define BD_TRYF(expr, fmtstr)                                          \
  ({                                                                   \
    auto&& bd_try_result_ = (expr);                                    \
    if (!bd_try_result_) return ::bd::Failf(fmtstr, bd_try_result_.error()); \
    std::move(bd_try_result_).value();                                 \
  })
