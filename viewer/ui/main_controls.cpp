// Making and placing the main window's controls.
#include "viewer/ui/main_controls.h"

#include <algorithm>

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
// the command each one gives (its accessible name) and the key that gives it
// too, if any: the tooltip names both.
struct ButtonDef {
    int id;
    const char* text;
    const char* command;
    const char* key;
};
constexpr ButtonDef BUTTONS[] = {
    {CMD_PREVIEW, "≫", "プレビューを開く・閉じる", nullptr},
    {CMD_END, "終", "終了", "Esc"},
    {CMD_PLAY, "再", "この場面から動画を再生", nullptr},
    {CMD_SOURCE_VIDEO, "動", "元の動画を開く", nullptr},
    {CMD_SIMILARITY, "類", "似た画像を並べる（実行中は中止）", nullptr},
    {CMD_NAME_SEARCH, "検", "ファイル名で検索", nullptr},
    {CMD_STARTUP_PROGRAM, "起", "外部プログラムで開く", nullptr},
    {CMD_DELETE, "削", "ごみ箱に移動", nullptr},
    {CMD_PREVIEW_SIZE, "拡", "プレビューの拡大・縮小", "Shift+Home"},
    {CMD_SAMPLING, "サ", "動画から静止画を切り出す", nullptr},
    {CMD_SETTINGS, "設", "設定", nullptr},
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
      pathCarrier(new QWidget(&window)),
      progressBar(new QProgressBar(&window)),
      subfolders(new QCheckBox("サブフォルダ", &window)) {
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    const QModelIndex root = model->setRootPath(treeRoot);

    tree->setModel(model);
    if (treeRoot != QStringLiteral("/")) tree->setRootIndex(root);
    tree->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column) tree->hideColumn(column);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);

    status->setObjectName(QString::number(STATUS_ID));
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->setTextFormat(Qt::PlainText);

    timeLabel->setObjectName("timeLabel");
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLabel->hide();

    // Native children: a helper's video window lives inside videoArea, and
    // pathCarrier's window text crosses to the helper.
    videoArea->setObjectName("videoArea");
    videoArea->setAttribute(Qt::WA_NativeWindow);
    videoArea->hide();
    pathCarrier->setObjectName("pathCarrier");
    pathCarrier->setAttribute(Qt::WA_NativeWindow);
    pathCarrier->hide();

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
        auto* button = new QPushButton(QString::fromUtf8(def.text), &window);
        button->setObjectName(QString::number(def.id));
        const QString command = QString::fromUtf8(def.command);
        button->setAccessibleName(command);
        button->setToolTip(def.key != nullptr
                               ? command + QStringLiteral("（") + QString::fromUtf8(def.key) +
                                     QStringLiteral("）")
                               : command);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setEnabled(CommandRegistry::OwnCommand(def.id));
        buttons.emplace(def.id, button);
    }
    tree->setFocus();
}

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

int MainControls::FolderPartMinimumWidth() const {
    return 8 + std::max(88, subfolders->sizeHint().width()) + 8 + BUTTON_ROW_WIDTH;
}

}  // namespace tofra
