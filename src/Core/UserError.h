#pragma once
#include <exception>
#include <string>

// A failure whose message is meant for the user; the application's error box shows it.
class UserError : public std::exception {
public:
    explicit UserError(std::wstring message) : message_(std::move(message)) {}
    [[nodiscard]] const std::wstring& Message() const noexcept { return message_; }
    [[nodiscard]] const char* what() const noexcept override { return "UserError"; }

private:
    std::wstring message_;
};
