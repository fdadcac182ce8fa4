// The re-sort, name search and settings dialogs on a real X server, driven
// with key and mouse events.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/x11/qt_application.h"
#include "viewer/name_search_dialog.h"
#include "viewer/resort_dialog.h"

namespace tofra {
namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "dialogs_test";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: Qt's own statics go first.
    static QApplication* app = StartQtApplication(argc, argv, "dialogs_test").release();
    return *app;
}

// Runs `act` on the next modal window once it is shown, inside its loop.
void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(&App());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

QPushButton* DialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// A radio button reacts on its indicator and label only, not on the whole
// width the layout gives it.
void ClickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

template <typename Widget>
Widget* Child(QWidget* dialog, const char* name) {
    Widget* widget = dialog->findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { App(); }
};

TEST_F(DialogsTest, ResortDialogResults) {
    struct Row {
        const char* name;
        int resortMode;
        std::function<void(QWidget*)> act;
        int result;
        const char* text;
    };
    const auto clickOk = [](QWidget* d) {
        QTest::mouseClick(DialogButton(d, QDialogButtonBox::Ok), Qt::LeftButton);
    };
    for (const Row& row : {
             Row{"AllKept", 0, clickOk, ResortDialog::RESULT_ALL, "25000"},
             Row{"AroundKept", 1, clickOk, ResortDialog::RESULT_AROUND_CURRENT, "25000"},
             Row{"AroundChosen", 0,
                 [&](QWidget* d) {
                     ClickRadio(Child<QRadioButton>(d, "aroundCurrent"));
                     QLineEdit* edit = Child<QLineEdit>(d, "parameter");
                     edit->selectAll();
                     QTest::keyClicks(edit, "1234567");  // five characters at most
                     clickOk(d);
                 },
                 ResortDialog::RESULT_AROUND_CURRENT, "12345"},
             Row{"AllChosenWithEnter", 1,
                 [&](QWidget* d) {
                     ClickRadio(Child<QRadioButton>(d, "all"));
                     QTest::keyClick(Child<QLineEdit>(d, "parameter"), Qt::Key_Return);
                 },
                 ResortDialog::RESULT_ALL, "25000"},
             Row{"CancelButton", 0,
                 [](QWidget* d) {
                     QTest::mouseClick(DialogButton(d, QDialogButtonBox::Cancel), Qt::LeftButton);
                 },
                 ResortDialog::RESULT_CANCEL, ""},
             Row{"Escape", 0, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); },
                 ResortDialog::RESULT_CANCEL, ""},
         }) {
        SCOPED_TRACE(row.name);
        ResortDialog dialog(row.resortMode, 25000);
        bool checked = false;
        WhenModal([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("類似画像並替え(再度）"));
            EXPECT_EQ(Child<QRadioButton>(d, "all")->isChecked(), row.resortMode == 0);
            EXPECT_EQ(Child<QLineEdit>(d, "parameter")->text(), QStringLiteral("25000"));
            EXPECT_EQ(DialogButton(d, QDialogButtonBox::Cancel)->text(), QStringLiteral("ｷｬﾝｾﾙ"));
            checked = true;
            row.act(d);
        });
        EXPECT_EQ(dialog.exec(), row.result);
        EXPECT_TRUE(checked);
        EXPECT_EQ(dialog.ParameterText(), QString::fromUtf8(row.text));
    }
}

TEST_F(DialogsTest, NameSearchDialogTypesLowerCase) {
    for (const bool includeFolders : {false, true}) {
        SCOPED_TRACE(includeFolders);
        NameSearchDialog dialog(includeFolders);
        WhenModal([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("ファイル名検索"));
            QCheckBox* box = Child<QCheckBox>(d, "includeFolders");
            EXPECT_EQ(box->text(), QStringLiteral("フォルダ名も含める"));
            EXPECT_EQ(box->isChecked(), includeFolders);
            QLineEdit* edit = Child<QLineEdit>(d, "text");
            QTest::keyClicks(edit, "Clip ABC");
            EXPECT_EQ(edit->text(), QStringLiteral("clip abc"));
            edit->insert(QStringLiteral("ＸＹ") + QString(40, QLatin1Char('Q')));
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::mouseClick(DialogButton(d, QDialogButtonBox::Ok), Qt::LeftButton);
        });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        // Pasted text is folded too, and cut at 32 characters.
        EXPECT_EQ(dialog.Text(), "clip abcＸＹqqqqqqqqqqqqqqqqqqqqqq");
        EXPECT_EQ(dialog.IncludeFolders(), !includeFolders);
    }
}

TEST_F(DialogsTest, NameSearchDialogCancel) {
    NameSearchDialog dialog(false);
    WhenModal([](QWidget* d) {
        QTest::mouseClick(DialogButton(d, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace tofra
