#pragma once
// The rules the e-mail forms share (login, registration, guest binding): the fields are read as
// typed, the e-mail is lower-cased as a whole, and the first failing check decides:
//   1. empty e-mail        "邮箱不能为空"
//   2. empty password      "密码不能为空"
//   3. not an e-mail       "非法邮箱"      (Expand::isMatcEmailWithString, linear time)
//   4. password length outside 6…20 UTF-16 units   "密码长度为6-20个字符"
#include <optional>
#include <string>
#include <string_view>

namespace AccountForm {

inline constexpr const char* kEmptyEmail = "邮箱不能为空";
inline constexpr const char* kEmptyPassword = "密码不能为空";
inline constexpr const char* kInvalidEmail = "非法邮箱";
inline constexpr const char* kPasswordLength = "密码长度为6-20个字符";
inline constexpr std::size_t kMinPasswordLength = 6;
inline constexpr std::size_t kMaxPasswordLength = 20;

struct Result {
    std::string email;     // lower-cased
    std::string password;  // as typed
    // The message of the first failing check; none when the form may be sent.
    std::optional<std::string> message;

    bool passed() const { return !message.has_value(); }
};

Result check(std::string_view typedEmail, std::string_view typedPassword);

// The text with its letters in lower case (ASCII, Latin-1, Greek and Cyrillic capitals).
std::string lowercased(std::string_view text);

}  // namespace AccountForm
