// SPDX-License-Identifier: GPL-3.0-or-later
// The entry table of the image list.
#include "viewer/core/image_table.h"

#include <algorithm>

#include "common/frame_names.h"

namespace tofra {

bool ImageTable::IsPictureName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    return extension.starts_with("jpg") || extension.starts_with("JPG") ||
           extension.starts_with("jpeg") || extension.starts_with("JPEG");
}

ImageEntry ImageTable::Entry(int32_t index) const {
    const Record& record = m_records[static_cast<size_t>(index)];
    return {PathOf(record), record.videoPrefixLength, record.folderPrefixLength};
}

void ImageTable::Append(std::string_view folder, std::string_view name) {
    Record record{};
    record.pathOffset = m_pathBytes.size();
    m_pathBytes.append(folder);
    if (folder.empty() || folder.back() != '/') m_pathBytes.push_back('/');
    record.folderPrefixLength = static_cast<uint32_t>(m_pathBytes.size() - record.pathOffset);
    m_pathBytes.append(name);
    record.pathLength = static_cast<uint32_t>(m_pathBytes.size() - record.pathOffset);
    record.videoPrefixLength = static_cast<uint32_t>(FramePrefixLength(PathOf(record)));
    m_records.push_back(record);
}

void ImageTable::SortNames(int32_t first, int32_t end) {
    // std::string_view compares through char_traits<char>, which orders bytes
    // as unsigned char, the order the names must have.
    const auto nameOf = [this](const Record& record) {
        return PathOf(record).substr(record.folderPrefixLength);
    };
    std::sort(m_records.begin() + first, m_records.begin() + end,
              [&nameOf](const Record& a, const Record& b) { return nameOf(a) < nameOf(b); });
}

void ImageTable::Arrange(const std::vector<Range>& ranges) {
    std::vector<Record> arranged;
    arranged.reserve(m_records.size());
    for (const Range& range : ranges) {
        arranged.insert(arranged.end(), m_records.begin() + range.first,
                        m_records.begin() + range.end);
    }
    m_records.swap(arranged);
}

int32_t ImageTable::Find(std::string_view path) const {
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (PathOf(m_records[i]) == path) return static_cast<int32_t>(i);
    }
    return -1;
}

void ImageTable::Release() {
    std::vector<Record>().swap(m_records);
    std::string().swap(m_pathBytes);
}

}  // namespace tofra
