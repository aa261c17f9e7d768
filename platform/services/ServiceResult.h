// What an outside call answers: a value, or an error with a code and a message the game can
// show. Every online operation completes with one of these on the main thread, so a caller
// never has to guess whether an empty answer means "nothing there" or "it failed".
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace fw {

// The error codes every service implementation uses; a networked implementation maps its
// transport and server answers onto them, so the game's reactions do not depend on which one runs.
enum class ServiceErrorCode {
    NotInitialized = 1,   // the service was not initialised with the build's settings
    NotSignedIn = 2,      // the operation needs a signed-in player and there is none
    Unreachable = 3,      // the service did not answer (no network, time-out)
    InvalidArgument = 4,  // the game passed something the service refuses (unknown board, NaN, ...)
    Storage = 5,          // the service could not read or write its own storage
    NotFound = 6,         // the asked-for object does not exist
    Refused = 7,          // the service answered no (expired session, too many requests, ...)
    Busy = 8,             // the same operation is already pending
};

struct ServiceError {
    ServiceErrorCode code = ServiceErrorCode::Unreachable;
    std::string message;  // plain text for the log and the status line; never holds a secret
    int Code() const { return static_cast<int>(code); }
};

// The value of an operation that answers nothing but success.
struct Done {};

template <class T>
class ServiceResult {
public:
    static ServiceResult Success(T value) { return ServiceResult(std::move(value)); }
    static ServiceResult Failure(ServiceErrorCode code, std::string message) {
        return ServiceResult(ServiceError{code, std::move(message)});
    }
    ServiceResult(ServiceError error) : error_(std::move(error)) {}

    bool Ok() const { return value_.has_value(); }
    const T& Value() const { return *value_; }  // only when Ok()
    T& Value() { return *value_; }
    const ServiceError& Error() const { return error_; }  // only when !Ok()

private:
    explicit ServiceResult(T value) : value_(std::move(value)) {}
    std::optional<T> value_;
    ServiceError error_;
};

}  // namespace fw
