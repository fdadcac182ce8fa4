// The trash goes through Qt, which implements the freedesktop.org layout.
#include "platform/shell/trash.h"

#include <QFile>

namespace tofra {

bool MoveToTrash(const std::string& path) {
    if (path.empty()) return false;
    return QFile::moveToTrash(QFile::decodeName(QByteArray::fromStdString(path)));
}

}  // namespace tofra
