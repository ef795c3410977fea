// The one error type of Vantrel's C++ code, and the rule that turns its message into the text
// of the error box.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// A failure the user is told about; what() is the message exactly as the user reads it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error box's text: the message with a full stop appended when its last character has a
// higher code than '.'; a message that ends in '.', a space or other low punctuation is kept.
std::string ErrorBoxText(std::string_view message);

}  // namespace vantrel
