// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog and the number parsing of its edit fields, which
// follows the C library's scanf rules in the C locale.
#include "viewer/ui/settings_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "common/command_line.h"

namespace tofra {

namespace {

QLineEdit* NumberEdit(QWidget* parent, const char* name, long long value, int maxLength = 0) {
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

QCheckBox* FlagBox(QWidget* parent, const char* name, const QString& label, bool checked) {
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

// Limits what can be typed into an edit, not what it was given:
// QLineEdit::setMaxLength would also cut a longer text loaded into it. A text
// over the limit may shrink, never grow.
class TypingLimit : public QValidator {
  public:
    TypingLimit(QLineEdit* edit, qsizetype limit)
        : QValidator(edit), m_limit(limit), m_accepted(edit->text().size()) {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_accepted = text.size(); });
    }
    State validate(QString& input, int& /*pos*/) const override {
        return input.size() <= std::max(m_limit, m_accepted) ? Acceptable : Invalid;
    }

  private:
    qsizetype m_limit;
    qsizetype m_accepted;  // length of the text the edit holds now
};

void SetFlag(uint32_t& flags, uint32_t bit, bool on) {
    flags = on ? (flags | bit) : (flags & ~bit);
}

}  // namespace

SettingsDialog::SettingsDialog(const ViewerSettings& settings, uint32_t flags, QWidget* parent)
    : QDialog(parent),
      m_previewInterval(NumberEdit(this, "previewInterval", settings.previewIntervalMs)),
      m_fullScreenInterval(NumberEdit(this, "fullScreenInterval", settings.fullScreenIntervalMs)),
      m_fastStepInterval(NumberEdit(this, "fastStepInterval", settings.fastStepIntervalMs)),
      m_similarityParameter(
          NumberEdit(this, "similarityParameter", settings.similarityThreshold, 5)),
      m_noSameVideo(FlagBox(this, "noSameVideo", QStringLiteral("同一動画で類似比較しない"),
                            flags & FLAG_NO_SAME_VIDEO_SIMILARITY)),
      m_rotateFullScreen(FlagBox(this, "rotateFullScreen", QStringLiteral("回転するか（全画面）？"),
                                 flags & FLAG_ROTATE_FULLSCREEN)),
      m_fullScreenOnFile(FlagBox(this, "fullScreenOnFile",
                                 QStringLiteral("ファイルを送るで全画面？"),
                                 flags & FLAG_FULLSCREEN_ON_FILE)),
      m_startupProgram(new QLineEdit(QString::fromStdString(settings.startupProgram), this)),
      m_similarityThreshold(settings.similarityThreshold) {
    setWindowTitle(QStringLiteral("設定"));
    m_startupProgram->setObjectName(QStringLiteral("startupProgram"));
    m_startupProgram->setValidator(new TypingLimit(m_startupProgram, STARTUP_PROGRAM_TYPING_LIMIT));

    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString& label, QLineEdit* edit, bool milliseconds) {
        auto* caption = new QLabel(label, this);
        // The label names its field for assistive technology.
        caption->setBuddy(edit);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        if (milliseconds) grid->addWidget(new QLabel(QStringLiteral("(ms)"), this), row, 2);
        ++row;
    };
    addRow(QStringLiteral("ページ送り（プレビュー）"), m_previewInterval, true);
    addRow(QStringLiteral("ページ送り（全画面）"), m_fullScreenInterval, true);
    addRow(QStringLiteral("早送り・巻戻し"), m_fastStepInterval, true);
    addRow(QStringLiteral("類似パラメータ(0:一致から50000まで）"), m_similarityParameter, false);
    addRow(QStringLiteral("起動プログラム"), m_startupProgram, false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_noSameVideo);
    layout->addWidget(m_rotateFullScreen);
    layout->addWidget(m_fullScreenOnFile);
    layout->addWidget(buttons);
}

void SettingsDialog::accept() {
    const uint16_t parameter = ParseUnsignedShort(m_similarityParameter->text().toStdString())
                                   .value_or(m_similarityThreshold);
    if (parameter > SIMILARITY_PARAMETER_MAX) {
        QMessageBox::warning(this, QStringLiteral("Tofra"),
                             QStringLiteral("類似パラメータは0から50000です!"));
        return;
    }
    m_similarityThreshold = parameter;
    QDialog::accept();
}

void SettingsDialog::ApplyTo(ViewerSettings& settings, uint32_t& flags) const {
    const auto parseInto = [](const QLineEdit* edit, int32_t& value) {
        const std::string text = edit->text().toStdString();
        std::string_view rest = text;
        if (const std::optional<int32_t> parsed = ScanDecimal(rest)) value = *parsed;
    };
    parseInto(m_previewInterval, settings.previewIntervalMs);
    parseInto(m_fullScreenInterval, settings.fullScreenIntervalMs);
    parseInto(m_fastStepInterval, settings.fastStepIntervalMs);
    settings.similarityThreshold = m_similarityThreshold;
    SetFlag(flags, FLAG_ROTATE_FULLSCREEN, m_rotateFullScreen->isChecked());
    SetFlag(flags, FLAG_FULLSCREEN_ON_FILE, m_fullScreenOnFile->isChecked());
    SetFlag(flags, FLAG_NO_SAME_VIDEO_SIMILARITY, m_noSameVideo->isChecked());
    settings.startupProgram = m_startupProgram->text().toStdString();
}

void OnSettings(QWidget* window, ViewerContext& context) {
    SettingsDialog dialog(context.viewerSettings, context.viewerFlags, window);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.ApplyTo(context.viewerSettings, context.viewerFlags);
    }
}

}  // namespace tofra
