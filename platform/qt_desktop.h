// The real desktop: QMessageBox, QApplication::beep, QFileDialog and the default QPrinter.
#pragma once

#include "platform/desktop.h"

namespace brindle {

// Modal message boxes over the active window; each '\r' of a text becomes a line break.
class QtMessenger : public Messenger {
public:
    void Beep() override;
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Confirmation(const std::string& text) override;
    void Error(const std::string& text) override;
};

class QtDesktop : public Desktop {
public:
    Messenger& Messages() override { return messenger_; }
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& offeredName, const QString& filter) override;
    std::optional<QString> ChooseOpenFile(QWidget* parent, const QString& filter) override;
    PrintLayout PrintText(const QString& text, const QFont& font) override;
    void Quit() override;
    void BeginBusy() override;
    void EndBusy() override;

private:
    QtMessenger messenger_;
};

}  // namespace brindle
