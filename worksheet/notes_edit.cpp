/*
 * Keeps a plain-text field within kMaxLength as it is edited and makes it taller while in use.
 * Typing and pasting both measure against Room, which counts a line break as two characters. Focus
 * and key releases set the height from the lines as wrapped on screen, and losing focus closes the
 * field.
 */
#include "worksheet/notes_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace brindle {

namespace {

// Stored with CR LF line breaks, so a line break counts as two characters.
int CountedLength(const QString& text) { return static_cast<int>(text.size() + text.count(u'\n')); }

// Qt separates the lines of a selection with U+2029, which CountedLength would count as one
// character.
QString WithNewlines(QString text) {
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace

NotesEdit::NotesEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void NotesEdit::focusInEvent(QFocusEvent* event) {
    if (ShownLines().size() > 1) resize(width(), kOpenHeight);
    QPlainTextEdit::focusInEvent(event);
}

void NotesEdit::focusOutEvent(QFocusEvent* event) {
    resize(width(), kClosedHeight);
    QPlainTextEdit::focusOutEvent(event);
}

void NotesEdit::keyReleaseEvent(QKeyEvent* event) {
    if (ShownLines().size() > 1 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        resize(width(), kOpenHeight);
    QPlainTextEdit::keyReleaseEvent(event);
}

QStringList NotesEdit::ShownLines() const {
    QStringList lines;
    auto* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);  // lays out a block not yet shown
        const QTextLayout* text = block.layout();
        // A block without laid-out lines counts as one line.
        if (text == nullptr || text->lineCount() == 0) {
            lines.append(block.text());
            continue;
        }
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines.append(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    // Text ending in a line break does not count as having a further line.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

int NotesEdit::Room() const {
    // Selected text counts as room because the new text replaces it.
    return kMaxLength - CountedLength(toPlainText()) + CountedLength(WithNewlines(textCursor().selectedText()));
}

void NotesEdit::keyPressEvent(QKeyEvent* event) {
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    // Arrows, Backspace and the like type no printable text, so they pass even when the field is
    // full.
    const bool typesText = lineBreak || (!typed.isEmpty() && typed.front().isPrint());
    if (typesText && (lineBreak ? 2 : CountedLength(typed)) > Room()) return;
    QPlainTextEdit::keyPressEvent(event);
}

void NotesEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    const QString text = source->text().remove(u'\r');
    int room = Room();
    // A paste is cut to fit: with room for 3, "ab", a break and "cd" gives "ab", since the break
    // needs 2 and 1 is left.
    qsizetype fits = 0;
    while (fits < text.size() && (text[fits] == u'\n' ? 2 : 1) <= room) room -= text[fits++] == u'\n' ? 2 : 1;
    insertPlainText(text.left(fits));
}

}  // namespace brindle
