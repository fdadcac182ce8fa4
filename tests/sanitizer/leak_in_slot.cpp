// SPDX-License-Identifier: GPL-3.0-or-later
// Leaks one block on purpose inside a Qt slot, called through Qt's signal
// machinery, so that the sanitizer build can show its leak suppressions still
// let our own leaks through (a module-wide `leak:libQt6` would hide this one).
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

namespace {

class LeakOnPurpose : public QObject {
    Q_OBJECT
  public slots:
    void Leak() {
        char* volatile block = new char[48];
        block[0] = 1;
        block = nullptr;
        QCoreApplication::quit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LeakOnPurpose leaker;
    QTimer::singleShot(0, &leaker, &LeakOnPurpose::Leak);
    return QCoreApplication::exec();
}

#include "leak_in_slot.moc"
