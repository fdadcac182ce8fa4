// SPDX-License-Identifier: GPL-3.0-or-later
// Making and placing the main window's controls.
#include "viewer/ui/main_controls.h"

#include <algorithm>
#include <string_view>

#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "viewer/ui/command_registry.h"

namespace tofra {

namespace {

constexpr int STATUS_ID = 9096;

// The eleven buttons from the right edge of the folder part leftwards, with
// their first captions.
struct ButtonDef {
    int id;
    const char* text;
};
constexpr ButtonDef BUTTONS[] = {
    {CMD_PREVIEW, "≫"},          {CMD_END, "終"},        {CMD_PLAY, "再"},
    {CMD_SOURCE_VIDEO, "動"},    {CMD_SIMILARITY, "類"}, {CMD_NAME_SEARCH, "検"},
    {CMD_STARTUP_PROGRAM, "起"}, {CMD_DELETE, "削"},     {CMD_PREVIEW_SIZE, "拡"},
    {CMD_SAMPLING, "サ"},        {CMD_SETTINGS, "設"},
};

// What each caption does (a button's accessible name) and the key that does
// it too, if any: the tooltip names both.
struct CaptionDef {
    const char* caption;
    const char* command;
    const char* key;
};
constexpr CaptionDef CAPTIONS[] = {
    {"≫", "プレビューを開く", nullptr},
    {"≪", "プレビューを閉じる", nullptr},
    {"終", "終了", "Esc"},
    {"再", "この場面から動画を再生", nullptr},
    {"停", "動画をしまう", nullptr},
    {"動", "元の動画を開く", nullptr},
    {"類", "似た画像を並べる", nullptr},
    {"中", "並べ替えを中止", nullptr},
    {"Ｍ", "動画の音を消す・戻す", nullptr},
    {"検", "ファイル名で検索", nullptr},
    {"Ｓ", "この場面を静止画に保存", nullptr},
    {"起", "外部プログラムで開く", nullptr},
    {"削", "ごみ箱に移動", nullptr},
    {"分", "動画を別のウィンドウに出す", nullptr},
    {"拡", "プレビューを大きく", "Shift+Home"},
    {"縮", "プレビューを小さく", "Shift+Home"},
    {"サ", "動画から静止画を切り出す", nullptr},
    {"設", "設定", nullptr},
};

// The width every control of the folder part needs in a row: the subfolder
// box, a gap, the eleven buttons and the right margin.
constexpr int BUTTON_ROW_WIDTH = 11 * 25 + 3;

}  // namespace

MainControls::MainControls(QWidget& window, FolderTreeOwner& treeOwner, const QString& treeRoot)
    : tree(new FolderTreeCtrl(treeOwner, &window)),
      model(new QFileSystemModel(&window)),
      status(new QLabel(&window)),
      timeLabel(new QLabel(&window)),
      videoArea(new QWidget(&window)),
      progressBar(new QProgressBar(&window)),
      subfolders(new QCheckBox("サブフォルダ", &window)),
      m_treeRoot(treeRoot) {
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    tree->setModel(model);
    if (treeRoot != QStringLiteral("/")) tree->setRootIndex(model->index(treeRoot));
    tree->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column) tree->hideColumn(column);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);

    status->setObjectName(QString::number(STATUS_ID));
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->setTextFormat(Qt::PlainText);

    timeLabel->setObjectName("timeLabel");
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLabel->hide();

    // A native child: a helper's video window lives inside it.
    videoArea->setObjectName("videoArea");
    videoArea->setAttribute(Qt::WA_NativeWindow);
    videoArea->hide();

    progressBar->setObjectName("progressBar");
    progressBar->setTextVisible(false);
    progressBar->hide();

    subfolders->setObjectName(QString::number(CMD_SUBFOLDERS));
    subfolders->setFocusPolicy(Qt::NoFocus);
    subfolders->setToolTip(QStringLiteral("下のフォルダの画像も読み込む"));
    status->setAccessibleDescription(QStringLiteral("状態行"));
    timeLabel->setAccessibleDescription(QStringLiteral("再生位置"));
    tree->setAccessibleName(QStringLiteral("フォルダ"));

    for (const ButtonDef& def : BUTTONS) {
        auto* button = new QPushButton(&window);
        button->setObjectName(QString::number(def.id));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setEnabled(CommandRegistry::OwnCommand(def.id));
        buttons.emplace(def.id, button);
        SetCaption(def.id, def.text);
    }
    tree->setFocus();
}

void MainControls::ListFolders() { model->setRootPath(m_treeRoot); }

void MainControls::LayOut(int width, int height, int previewLeft) {
    const int d = previewLeft != 0 ? previewLeft : width;
    tree->setGeometry(8, 28, d - 16, height - 72);
    status->setGeometry(8, 1, width - 16, 29);
    timeLabel->setGeometry(width - 128, 1, 120, 29);
    PlaceProgressBar(width);
    // At least as wide as its text: 88 pixels cut "サブフォルダ" off in the
    // IPA fonts.
    subfolders->setGeometry(8, height - 32, std::max(88, subfolders->sizeHint().width()), 22);
    int offset = 25;
    for (const ButtonDef& def : BUTTONS) {
        buttons.at(def.id)->setGeometry(d - offset, height - 32, 22, 22);
        offset += 25;
    }
}

void MainControls::PlaceProgressBar(int width) { progressBar->setGeometry(8, 6, width - 20, 18); }

void MainControls::SetCaption(int id, const char* caption) {
    QPushButton* button = buttons.at(id);
    button->setText(QString::fromUtf8(caption));
    for (const CaptionDef& def : CAPTIONS) {
        if (std::string_view(def.caption) != caption) continue;
        const QString command = QString::fromUtf8(def.command);
        button->setAccessibleName(command);
        button->setToolTip(
            def.key == nullptr
                ? command
                : QStringLiteral("%1（%2）").arg(command, QString::fromUtf8(def.key)));
        return;
    }
}

int MainControls::FolderPartMinimumWidth() const {
    return 8 + std::max(88, subfolders->sizeHint().width()) + 8 + BUTTON_ROW_WIDTH;
}

}  // namespace tofra
