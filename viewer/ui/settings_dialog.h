// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: the timer intervals, the similarity parameter, three
// behaviour flags and the external program, edited in memory.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

#include "viewer/core/viewer_context.h"

class QCheckBox;
class QLineEdit;

namespace tofra {

inline constexpr uint16_t SIMILARITY_PARAMETER_MAX = 50000;
// Characters that can be typed into the external program's field; a longer
// program loaded from the settings file is kept whole.
inline constexpr qsizetype STARTUP_PROGRAM_TYPING_LIMIT = 64;

class SettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // Filled from `settings` and `flags`; the dialog itself writes nothing back.
    SettingsDialog(const ViewerSettings& settings, uint32_t flags, QWidget* parent = nullptr);

    // After OK: copies the dialog's values: the intervals whose text begins
    // with a number ("%d"), the accepted similarity parameter, bits 2, 4 and 8
    // of `flags` (bit 1 and any other bit kept) and the external program.
    void ApplyTo(ViewerSettings& settings, uint32_t& flags) const;

    // Checks the similarity parameter: above 50000 the message
    // "類似パラメータは0から50000です!" and the dialog stays open.
    void accept() override;

  private:
    QLineEdit* m_previewInterval;
    QLineEdit* m_fullScreenInterval;
    QLineEdit* m_fastStepInterval;
    QLineEdit* m_similarityParameter;
    QCheckBox* m_noSameVideo;
    QCheckBox* m_rotateFullScreen;
    QCheckBox* m_fullScreenOnFile;
    QLineEdit* m_startupProgram;
    uint16_t m_similarityThreshold;  // the accepted parameter
};

// Command "設": runs the dialog over the context's viewerSettings and
// viewerFlags, which change only on OK.
void OnSettings(QWidget* window, ViewerContext& context);

}  // namespace tofra
