// Both windows of one program run, as the program creates them, with the saved statistics in a
// folder of the test's choosing and the recording desktop in place of the real one.
#pragma once

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "casework/variant_profile.h"
#include "results/results_window.h"
#include "tests/gui/recording_desktop.h"
#include "worksheet/worksheet_window.h"

namespace brindle::testing {

using Messages = std::vector<RecordedMessage>;

// The message boxes expected, one of each (kind, text) pair.
inline Messages Boxes(std::initializer_list<std::pair<const char*, std::string>> boxes) {
    Messages expected;
    for (const auto& [kind, text] : boxes) expected.push_back({kind, text});
    return expected;
}

// What QCOMPARE prints when recorded messages differ.
inline char* toString(const Messages& messages) {
    QByteArray shown = "[";
    for (const auto& m : messages) shown += "\n  " + QByteArray::fromStdString(m.kind + ": " + m.text);
    shown += "]";
    return qstrdup(shown.replace('\r', "\\r").constData());
}

inline void PinLocaleToC() {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class Program {
public:
    explicit Program(const QString& folder, Variant variant = Variant::Correlation)
        : dataFile(folder + u'/' + QString::fromStdString(ProfileFor(variant).dataFileName)),
          worksheet({variant, dataFile.toStdString()}, desktop),
          results(desktop, &worksheet) {
        worksheet.SetResultsWindow(&results);
        worksheet.show();
        // Focus moves only inside the active window, as on a desktop where the user works in it.
        worksheet.activateWindow();
        activated = QTest::qWaitForWindowActive(&worksheet);
    }

    template <typename T>
    T* Find(const char* name) {
        if (auto* found = worksheet.findChild<T*>(QString::fromLatin1(name))) return found;
        return results.findChild<T*>(QString::fromLatin1(name));
    }

    QLineEdit* Input(int k) { return Find<QLineEdit>(QStringLiteral("inputEdit%1").arg(k).toLatin1().constData()); }
    QPlainTextEdit* TextEdit(const char* name) { return Find<QPlainTextEdit>(name); }

    void Click(const char* buttonName) { QTest::mouseClick(Find<QPushButton>(buttonName), Qt::LeftButton); }

    // Clicks into each edit and types its text over what it held.
    void TypeInputs(const QStringList& texts) {
        for (int k = 1; k <= texts.size(); ++k) {
            QLineEdit* edit = Input(k);
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            if (texts[k - 1].isEmpty())
                QTest::keyClick(edit, Qt::Key_Delete);
            else
                QTest::keyClicks(edit, texts[k - 1]);
        }
    }

    QStringList ResultLines() { return TextEdit("resultsEdit")->toPlainText().split(u'\n'); }

    QString dataFile;
    bool activated = false;
    RecordingDesktop desktop;
    WorksheetWindow worksheet;
    ResultsWindow results;
};

// The worked example: mean and SD of X, mean and SD of Y, r, N, the individual's X and Y.
inline const QStringList kWorkedExample = {"100", "15", "105", "15", "0.8", "40", "120", "100"};

}  // namespace brindle::testing
