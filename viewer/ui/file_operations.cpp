// The file commands over the desktop shell layer.
#include "viewer/ui/file_operations.h"

#include <QMessageBox>
#include <QWidget>

#include "common/frame_names.h"
#include "platform/shell/launch.h"
#include "platform/shell/trash.h"

namespace tofra {

std::optional<std::string> SourceVideoOf(const std::string& framePath) {
    const std::optional<FrameVideo> video = VideoOfFrame(framePath, FramePrefixLength(framePath));
    if (!video) return std::nullopt;
    return video->videoPath;
}

void OnDeleteToRecycleBin(QWidget* window, ImageList& list, bool previewOpen,
                          const std::function<void()>& showCurrent) {
    if (!previewOpen || list.Empty()) return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        window, QStringLiteral("Tofra"), QStringLiteral("ごみ箱に移動しますか？"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    // As the desktop's own delete does, a failure is not reported here: the
    // picture simply stays and shows again.
    MoveToTrash(list.currentImagePath);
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
