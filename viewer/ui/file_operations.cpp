// The file commands over the desktop shell layer.
#include "viewer/ui/file_operations.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdio>

#include "common/frame_names.h"
#include "common/program_face.h"
#include "platform/shell/launch.h"
#include "platform/shell/trash.h"
#include "viewer/core/image_list.h"
#include "viewer/core/similarity_worker.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/core/viewer_state.h"

namespace tofra {

std::optional<std::string> SourceVideoOf(const std::string& framePath) {
    const std::optional<FrameVideo> video = VideoOfFrame(framePath, FramePrefixLength(framePath));
    if (!video) return std::nullopt;
    return video->videoPath;
}

void OnDeleteToRecycleBin(QWidget* window, bool previewOpen,
                          const std::function<void()>& showCurrent) {
    if (!previewOpen || imageTable.Empty()) return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        window, QStringLiteral("Tofra"), QStringLiteral("ごみ箱に移動しますか？"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    // The picture stays and shows again; the reason goes to stderr.
    std::string reason;
    if (!MoveToTrash(currentImagePath, &reason)) {
        std::fprintf(stderr, "tofra: %s: cannot move to the trash: %s\n",
                     ShellQuotedName(currentImagePath).c_str(), reason.c_str());
    }
    if (!orderTable.empty() && similarityTables.signaturesValid) {
        MarkUnusable(similarityTables, orderTable[static_cast<size_t>(currentIndex)]);
    }
    showCurrent();
}

void OnOpenSourceVideo(bool workerRunning) {
    if (imageTable.Empty() || workerRunning) return;
    if (const std::optional<std::string> video = SourceVideoOf(currentImagePath)) {
        OpenWithDefaultApplication(*video);
    }
}

void OnRunStartupProgram(bool previewOpen) {
    const std::string& startupProgram = viewerSettings.startupProgram;
    if (previewOpen && !imageTable.Empty()) {
        RunCommandWithArgument(startupProgram, currentImagePath);
    } else if (!currentFolder.empty()) {
        RunCommandWithArgument(startupProgram, currentFolder);
    }
}

}  // namespace tofra
