// How the core speaks to the user: message boxes of three kinds, the platform's error display and the
// beep. The desktop programs show real boxes, the command-line tool writes to standard error, tests
// record. Texts keep their single carriage returns ('\r'); whoever displays them turns each into a
// line break.
#pragma once

#include <string>

namespace brindle {

class Messenger {
public:
    virtual ~Messenger() = default;

    virtual void Beep() = 0;
    // A warning box with one OK button.
    virtual void Warning(const std::string& text) = 0;
    // An information box with one OK button.
    virtual void Information(const std::string& text) = 0;
    // A confirmation box with Yes and No; true for Yes.
    virtual bool Confirmation(const std::string& text) = 0;
    // The error display for failures the program does not handle itself (argument errors of the
    // distribution library, floating-point errors, file errors).
    virtual void Error(const std::string& text) = 0;
};

// Says nothing and answers No: for callers that have checked the inputs already, and for benchmarks.
class SilentMessenger : public Messenger {
public:
    void Beep() override {}
    void Warning(const std::string&) override {}
    void Information(const std::string&) override {}
    bool Confirmation(const std::string&) override { return false; }
    void Error(const std::string&) override {}
};

// Each carriage return as a line feed, for displays that break lines on '\n'.
std::string WithLineBreaks(const std::string& text);

}  // namespace brindle
