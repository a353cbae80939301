// A Qt generic plugin that works an installed program as a user would, for the install test. Loaded
// through QT_QPA_GENERIC_PLUGINS=brindle_drive:STEP (and QT_PLUGIN_PATH), it waits for the worksheet and
//   compute: types the worked example and clicks Compute; passes when the results window shows its report;
//   restore: passes when inputs 1 to 6 show the saved statistics and inputs 7 and 8 are empty;
//   clear:   clicks Clear Data.
// It then ends the program: exit code 0 when the step passed, 1 when it failed (the reason on standard
// error), 2 when the worksheet never appeared. A message box is a failure and is closed at once, so the
// program never waits on it.
#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kGiveUpMilliseconds = 60000;

class Driver : public QObject {
public:
    explicit Driver(QString step) : step_(std::move(step)) {
        // Two timers: Qt does not fire a timer again while its own handler runs, and a message box runs
        // inside the step's click.
        connect(&poll_, &QTimer::timeout, this, &Driver::Poll);
        connect(&watch_, &QTimer::timeout, this, &Driver::CloseMessageBox);
        poll_.start(kPollMilliseconds);
        watch_.start(kPollMilliseconds);
        QTimer::singleShot(kGiveUpMilliseconds, this, [] {
            std::fprintf(stderr, "brindle_drive: no worksheet after %d ms\n", kGiveUpMilliseconds);
            QCoreApplication::exit(2);
        });
    }

private:
    template <typename T>
    static T* Find(const QString& name) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = window->findChild<T*>(name)) return found;
        return nullptr;
    }
    static QLineEdit* Input(int k) { return Find<QLineEdit>(QStringLiteral("inputEdit%1").arg(k)); }

    void Fail(const QString& reason) {
        std::fprintf(stderr, "brindle_drive %s: %s\n", qPrintable(step_), qPrintable(reason));
        failed_ = true;
    }

    void CloseMessageBox() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            Fail("a message box opened: " + (box ? box->text() : modal->windowTitle()));
            modal->close();
        }
    }

    void Poll() {
        if (started_) return;
        auto* compute = Find<QPushButton>(QStringLiteral("computeButton"));
        if (!compute || !compute->isVisible()) return;
        started_ = true;
        RunStep();
        QCoreApplication::exit(failed_ ? 1 : 0);
    }

    void RunStep() {
        const QStringList example = {"100", "15", "105", "15", "0.8", "40", "120", "100"};
        if (step_ == "compute") {
            for (int k = 1; k <= 8; ++k) Input(k)->setText(example[k - 1]);
            Find<QPushButton>(QStringLiteral("computeButton"))->click();
            auto* results = Find<QPlainTextEdit>(QStringLiteral("resultsEdit"));
            if (!results || !results->isVisible() || !results->toPlainText().contains("= 1.601049%"))
                Fail("no report of the worked example after Compute");
        } else if (step_ == "restore") {
            for (int k = 1; k <= 8; ++k) {
                const QString expected = k <= 6 ? example[k - 1] : QString();
                if (Input(k)->text() != expected)
                    Fail(QStringLiteral("input %1 shows '%2', not '%3'").arg(k).arg(Input(k)->text(), expected));
            }
        } else if (step_ == "clear") {
            Find<QPushButton>(QStringLiteral("clearDataButton"))->click();
        } else {
            Fail("unknown step");
        }
    }

    QString step_;
    QTimer poll_;
    QTimer watch_;
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace

class DrivePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "drive_plugin.json")
public:
    QObject* create(const QString& key, const QString& step) override {
        return key.compare("brindle_drive", Qt::CaseInsensitive) == 0 ? new Driver(step) : nullptr;
    }
};

#include "drive_plugin.moc"
