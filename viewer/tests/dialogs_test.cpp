// SPDX-License-Identifier: GPL-3.0-or-later
// The re-sort, name search and settings dialogs on a real X server, driven
// with key and mouse events.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_application.h"
#include "tests/support/when_modal.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/ui/name_search_dialog.h"
#include "viewer/ui/resort_dialog.h"
#include "viewer/ui/settings_dialog.h"

namespace tofra {
namespace {

using testing::WhenModal;
using testing::WhenModalAgain;

QApplication& App() { return testing::TestApplication("dialogs_test"); }

QPushButton* DialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// Radio buttons and check boxes react on their indicator and label only,
// not on the whole width the layout gives them.
void ClickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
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

// A keyboard user reaches every control of the dialog with Tab, and assistive
// technology hears a name for every field.
void ExpectEveryControlReachableAndNamed(QWidget* dialog) {
    std::set<QWidget*> reached;
    QWidget* start = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    QWidget* widget = start;
    for (int step = 0; step < 200; ++step) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            reached.insert(widget);
        }
        widget = widget->nextInFocusChain();
        if (widget == start) break;
    }
    int controls = 0;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled()) continue;
        if (qobject_cast<QLineEdit*>(control) == nullptr &&
            qobject_cast<QAbstractButton*>(control) == nullptr) {
            continue;
        }
        ++controls;
        // Tab enters a group of radio buttons once; the arrow keys choose in it.
        bool inReach = reached.count(control) != 0;
        if (!inReach && qobject_cast<QRadioButton*>(control) != nullptr) {
            for (QRadioButton* other : control->parentWidget()->findChildren<QRadioButton*>()) {
                inReach = inReach || reached.count(other) != 0;
            }
        }
        EXPECT_TRUE(inReach) << control->objectName().toStdString();
        const QString name =
            QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
    }
    EXPECT_GE(controls, 3);
}

TEST_F(DialogsTest, EveryDialogControlIsReachableByKeyboardAndNamed) {
    {
        ResortDialog dialog(0, 25000);
        WhenModal([](QWidget* d) {
            ExpectEveryControlReachableAndNamed(d);
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        dialog.exec();
    }
    {
        NameSearchDialog dialog(false);
        WhenModal([](QWidget* d) {
            ExpectEveryControlReachableAndNamed(d);
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        dialog.exec();
    }
    ViewerContext context;
    WhenModal([](QWidget* d) {
        ExpectEveryControlReachableAndNamed(d);
        QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    });
    OnSettings(nullptr, context);
}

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
                     ClickIndicator(Child<QRadioButton>(d, "aroundCurrent"));
                     QLineEdit* edit = Child<QLineEdit>(d, "parameter");
                     edit->selectAll();
                     QTest::keyClicks(edit, "1234567");  // five characters at most
                     clickOk(d);
                 },
                 ResortDialog::RESULT_AROUND_CURRENT, "12345"},
             Row{"AllChosenWithEnter", 1,
                 [&](QWidget* d) {
                     ClickIndicator(Child<QRadioButton>(d, "all"));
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
            ClickIndicator(box);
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

// What a run of the settings dialog does: the edits made, the button pressed
// (and, after a rejected parameter, the message seen).
struct SettingsCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> edits;  // object name, text typed
    std::vector<const char*> toggles;                        // check boxes clicked
    bool ok;
    bool rejectedFirst;  // OK is refused with the message, then `ok` decides
    // Afterwards:
    int32_t previewMs, fullScreenMs, fastStepMs;
    const char* program;
    uint32_t flags;
};

constexpr uint32_t START_FLAGS =
    FLAG_SUBFOLDERS | FLAG_ROTATE_FULLSCREEN | FLAG_NO_SAME_VIDEO_SIMILARITY;

class SettingsDialogTest : public DialogsTest,
                           public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsDialogTest, ChangesOnlyOnOk) {
    const SettingsCase& c = GetParam();
    ViewerContext context;
    context.viewerFlags = START_FLAGS;
    bool messageSeen = false;
    WhenModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("設定"));
        EXPECT_EQ(Child<QLineEdit>(d, "previewInterval")->text(), QStringLiteral("200"));
        EXPECT_EQ(Child<QLineEdit>(d, "fullScreenInterval")->text(), QStringLiteral("1000"));
        EXPECT_EQ(Child<QLineEdit>(d, "fastStepInterval")->text(), QStringLiteral("50"));
        EXPECT_EQ(Child<QLineEdit>(d, "similarityParameter")->text(), QStringLiteral("25000"));
        EXPECT_EQ(Child<QLineEdit>(d, "startupProgram")->text(), QStringLiteral("xdg-open"));
        EXPECT_TRUE(Child<QCheckBox>(d, "noSameVideo")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(d, "rotateFullScreen")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(d, "fullScreenOnFile")->isChecked());
        for (const auto& [name, text] : c.edits) {
            QLineEdit* edit = Child<QLineEdit>(d, name);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        for (const char* name : c.toggles) ClickIndicator(Child<QCheckBox>(d, name));
        const auto finish = [&c, d] {
            QTest::mouseClick(
                DialogButton(d, c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                Qt::LeftButton);
        };
        if (!c.rejectedFirst) {
            finish();
            return;
        }
        WhenModal([&, d, finish](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), QStringLiteral("類似パラメータは0から50000です!"));
            EXPECT_EQ(message->icon(), QMessageBox::Warning);
            messageSeen = true;
            QTest::keyClick(message, Qt::Key_Return);
            // The dialog is still open after the message.
            WhenModalAgain(d, finish);
        });
        QTest::mouseClick(DialogButton(d, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    OnSettings(nullptr, context);
    EXPECT_EQ(messageSeen, c.rejectedFirst);

    EXPECT_EQ(context.viewerSettings.previewIntervalMs, c.previewMs);
    EXPECT_EQ(context.viewerSettings.fullScreenIntervalMs, c.fullScreenMs);
    EXPECT_EQ(context.viewerSettings.fastStepIntervalMs, c.fastStepMs);
    EXPECT_EQ(context.viewerSettings.startupProgram, c.program);
    EXPECT_EQ(context.viewerSettings.similarityThreshold, 25000);
    EXPECT_EQ(context.viewerFlags, c.flags);
}

TEST_F(DialogsTest, SimilarityParameter) {
    struct Row {
        const char* typed;
        bool rejected;  // the message comes, then Cancel
        uint16_t threshold;
    };
    for (const Row& row : {Row{"50000", false, 50000}, Row{"50001", true, 25000},
                           Row{"70000", false, 4464}, Row{"0", false, 0}, Row{"", false, 25000},
                           Row{"12x", false, 12}, Row{"123456", false, 12345}}) {
        SCOPED_TRACE(row.typed);
        ViewerContext context;
        bool messageSeen = false;
        WhenModal([&](QWidget* d) {
            QLineEdit* edit = Child<QLineEdit>(d, "similarityParameter");
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, row.typed);
            if (row.rejected) {
                WhenModal([&, d](QWidget* box) {
                    messageSeen = qobject_cast<QMessageBox*>(box) != nullptr;
                    QTest::keyClick(box, Qt::Key_Return);
                    WhenModalAgain(d, [d] {
                        QTest::mouseClick(DialogButton(d, QDialogButtonBox::Cancel),
                                          Qt::LeftButton);
                    });
                });
            }
            QTest::mouseClick(DialogButton(d, QDialogButtonBox::Ok), Qt::LeftButton);
        });
        OnSettings(nullptr, context);
        EXPECT_EQ(messageSeen, row.rejected);
        EXPECT_EQ(context.viewerSettings.similarityThreshold, row.threshold);
    }
}

// The typing limit is not a limit on what the settings file gave: a longer
// program survives OK, and while it is over the limit nothing can be typed
// (as with the old edit control's limit), though it can be shortened.
TEST_F(DialogsTest, LoadedProgramOverTheTypingLimitSurvivesOk) {
    const std::string program = "/opt/" + std::string(70, 'p') + "/bin/open --new-window";
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "typed, then OK" : "shortened, then Cancel");
        ViewerContext context;
        context.viewerSettings.startupProgram = program;
        context.viewerFlags = START_FLAGS;
        WhenModal([&](QWidget* d) {
            QLineEdit* edit = Child<QLineEdit>(d, "startupProgram");
            EXPECT_EQ(edit->text().toStdString(), program);
            edit->end(false);
            if (ok) {
                QTest::keyClicks(edit, "xy");
                EXPECT_EQ(edit->text().toStdString(), program);
            } else {
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, "w");
                EXPECT_EQ(edit->text().toStdString(), program.substr(0, program.size() - 1));
            }
            QTest::mouseClick(DialogButton(d, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        OnSettings(nullptr, context);
        EXPECT_EQ(context.viewerSettings.startupProgram, program);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDialogTest,
    ::testing::Values(
        SettingsCase{"AllChanged",
                     {{"previewInterval", "150"},
                      {"fullScreenInterval", "2500"},
                      {"fastStepInterval", "-20"},
                      {"startupProgram", "nautilus --select"}},
                     {"noSameVideo", "fullScreenOnFile"},
                     true,
                     false,
                     150,
                     2500,
                     -20,
                     "nautilus --select",
                     FLAG_SUBFOLDERS | FLAG_ROTATE_FULLSCREEN | FLAG_FULLSCREEN_ON_FILE},
        SettingsCase{"CancelKeepsEverything",
                     {{"previewInterval", "150"}, {"startupProgram", "other"}},
                     {"rotateFullScreen", "fullScreenOnFile", "noSameVideo"},
                     false,
                     false,
                     200,
                     1000,
                     50,
                     "xdg-open",
                     START_FLAGS},
        SettingsCase{"TextsWithoutANumberKeepTheirValue",
                     {{"previewInterval", "fast"}, {"fullScreenInterval", "  77ms"}},
                     {},
                     true,
                     false,
                     200,
                     77,
                     50,
                     "xdg-open",
                     START_FLAGS},
        SettingsCase{"ProgramCutAt64",
                     {{"startupProgram",
                       "0123456789012345678901234567890123456789012345678901234567890123456789"}},
                     {"rotateFullScreen"},
                     true,
                     false,
                     200,
                     1000,
                     50,
                     "0123456789012345678901234567890123456789012345678901234567890123",
                     FLAG_SUBFOLDERS | FLAG_NO_SAME_VIDEO_SIMILARITY},
        SettingsCase{"RejectedParameterThenCancel",
                     {{"similarityParameter", "50001"}, {"previewInterval", "10"}},
                     {"rotateFullScreen"},
                     false,
                     true,
                     200,
                     1000,
                     50,
                     "xdg-open",
                     START_FLAGS}),
    [](const ::testing::TestParamInfo<SettingsCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tofra
