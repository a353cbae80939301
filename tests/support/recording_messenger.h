// A Messenger that records every message (kind and exact text) and answers confirmations from a script,
// so that no test ever waits on a modal dialog.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "method/messages.h"

namespace brindle::testing {

struct RecordedMessage {
    std::string kind;  // "beep", "warning", "information", "confirmation", "error"
    std::string text;
    bool operator==(const RecordedMessage&) const = default;
};

class RecordingMessenger : public Messenger {
public:
    void Beep() override { messages.push_back({"beep", ""}); }
    void Warning(const std::string& text) override { messages.push_back({"warning", text}); }
    void Information(const std::string& text) override { messages.push_back({"information", text}); }
    bool Confirmation(const std::string& text) override {
        messages.push_back({"confirmation", text});
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Error(const std::string& text) override { messages.push_back({"error", text}); }

    // Messages other than beeps, in order.
    std::vector<RecordedMessage> Boxes() const {
        std::vector<RecordedMessage> boxes;
        for (const auto& m : messages)
            if (m.kind != "beep") boxes.push_back(m);
        return boxes;
    }
    int BeepCount() const {
        int n = 0;
        for (const auto& m : messages) n += m.kind == "beep";
        return n;
    }
    void Clear() { messages.clear(); }

    std::vector<RecordedMessage> messages;
    std::deque<bool> answers;  // scripted answers to confirmations; No when empty
};

}  // namespace brindle::testing
