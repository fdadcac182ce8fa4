// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands over the desktop shell layer.
#include "viewer/ui/file_operations.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdio>

#include "common/frame_names.h"
#include "common/program_face.h"
#include "platform/shell/launch.h"
#include "platform/shell/trash.h"

namespace tofra {

std::optional<std::string> SourceVideoOf(const std::string& framePath) {
    const std::optional<FrameVideo> video = VideoOfFrame(framePath, FramePrefixLength(framePath));
    if (!video) return std::nullopt;
    return video->videoPath;
}

void OnDeleteToRecycleBin(QWidget* window, ImageList& list, bool previewOpen,
                          const std::function<void()>& showCurrent,
                          const std::function<void(const QString&)>& sayInStatusLine) {
    if (!previewOpen || list.Empty()) return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        window, QStringLiteral("Tofra"), QStringLiteral("ごみ箱に移動しますか？"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    std::string reason;
    if (!MoveToTrash(list.currentImagePath, &reason)) {
        // The picture stays and shows again, with the reason below it.
        std::fprintf(stderr, "tofra: %s: cannot move to the trash: %s\n",
                     ShellQuotedName(list.currentImagePath).c_str(), reason.c_str());
        showCurrent();
        sayInStatusLine(QStringLiteral("ごみ箱に移動できません（%1）: %2")
                            .arg(QString::fromStdString(reason),
                                 QString::fromStdString(list.currentImagePath)));
        return;
    }
    if (!list.orderTable.empty() && list.similarityTables.signaturesValid) {
        MarkUnusable(list.similarityTables, list.EntryIndexAt(list.currentIndex));
    }
    showCurrent();
}

void OnOpenSourceVideo(const ImageList& list) {
    if (list.Empty()) return;
    if (const std::optional<std::string> video = SourceVideoOf(list.currentImagePath)) {
        OpenWithDefaultApplication(*video);
    }
}

void OnRunStartupProgram(const ViewerContext& context, const ImageList& list, bool previewOpen) {
    const std::string& startupProgram = context.viewerSettings.startupProgram;
    if (previewOpen && !list.Empty()) {
        RunCommandWithArgument(startupProgram, list.currentImagePath);
    } else if (!context.currentFolder.empty()) {
        RunCommandWithArgument(startupProgram, context.currentFolder);
    }
}

}  // namespace tofra
