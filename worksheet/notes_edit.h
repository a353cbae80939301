// The notes field: a text box that holds at most 250 characters, a line break counting as two, and that
// can tell its lines as it shows them (a long line that wraps counts as several). It is one line tall, and
// opens to show several while it has the focus and holds more than one line (or Enter starts a second).
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace brindle {

class NotesEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 250;
    static constexpr int kClosedHeight = 25;
    static constexpr int kOpenHeight = 70;

    explicit NotesEdit(QWidget* parent = nullptr);

    // The lines as the field shows them; an empty last line is not one.
    QStringList ShownLines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int Room() const;
};

}  // namespace brindle
