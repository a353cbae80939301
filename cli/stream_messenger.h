// The command-line tool's Messenger: every message goes to one text stream (standard error), its
// carriage returns as line breaks. There is nobody to answer a question, so a confirmation is No.
#pragma once

#include <ostream>
#include <string>

#include "method/messages.h"

namespace brindle::cli {

class StreamMessenger : public Messenger {
public:
    explicit StreamMessenger(std::ostream& stream) : stream_(stream) {}

    void Beep() override {}
    void Warning(const std::string& text) override { Write(text); }
    void Information(const std::string& text) override { Write(text); }
    bool Confirmation(const std::string& text) override {
        Write(text);
        return false;
    }
    void Error(const std::string& text) override { Write(text); }

    // The message written last: after a refusal, its reason.
    const std::string& LastMessage() const { return last_; }

private:
    void Write(const std::string& text) {
        stream_ << WithLineBreaks(text) << '\n';
        last_ = text;
    }

    std::ostream& stream_;
    std::string last_;
};

}  // namespace brindle::cli
