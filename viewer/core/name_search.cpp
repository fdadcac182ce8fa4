// SPDX-License-Identifier: GPL-3.0-or-later
// Matching against folded copies: the file systems here are case-sensitive,
// so the stored paths must stay exactly as the scan found them.
#include "viewer/core/name_search.h"

namespace tofra {

std::string FoldToLower(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return folded;
}

void NameSearch::Reset() {
    m_caseFoldState = 0;
    m_folded = {};
}

std::optional<Grouping> NameSearch::Search(const ImageTable& table, std::string_view text,
                                           bool includeFolders) {
    const int32_t count = table.Count();
    if (m_caseFoldState <= 1 && includeFolders) {
        m_folded.assign(static_cast<size_t>(count), {});
        for (int32_t i = 0; i < count; ++i)
            m_folded[static_cast<size_t>(i)] = FoldToLower(table.Entry(i).path);
        m_caseFoldState = 2;
    } else if (m_caseFoldState == 0) {
        m_folded.assign(static_cast<size_t>(count), {});
        for (int32_t i = 0; i < count; ++i)
            m_folded[static_cast<size_t>(i)] = FoldToLower(table.Entry(i).Name());
        m_caseFoldState = 1;
    }

    Grouping grouping;
    grouping.order.reserve(static_cast<size_t>(count));
    std::vector<uint16_t> rest;
    for (int32_t i = 0; i < count; ++i) {
        std::string_view searched = m_folded[static_cast<size_t>(i)];
        if (m_caseFoldState == 2 && !includeFolders)
            searched.remove_prefix(table.Entry(i).folderPrefixLength);
        const auto index = static_cast<uint16_t>(i);
        if (searched.find(text) != std::string_view::npos) {
            grouping.order.push_back(index);
        } else {
            rest.push_back(index);
        }
    }
    if (grouping.order.empty()) return std::nullopt;
    grouping.matchCount = static_cast<int>(grouping.order.size());
    grouping.order.insert(grouping.order.end(), rest.begin(), rest.end());
    return grouping;
}

}  // namespace tofra
