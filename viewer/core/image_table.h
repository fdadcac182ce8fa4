// SPDX-License-Identifier: GPL-3.0-or-later
// The entry table of the image list: fixed-size records in one contiguous
// array, pointing into one block of path bytes, so that an entry is found by
// index arithmetic and a list of many thousand files is a handful of
// allocations. Not thread-safe: one owner at a time (see image_list.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/image_entry.h"

namespace tofra {

class ImageTable {
  public:
    // The file filter of both scans: the name has a dot and the text after
    // its last dot begins with "jpg", "JPG", "jpeg" or "JPEG" (case-sensitive).
    static bool IsPictureName(std::string_view name);

    int32_t Count() const { return static_cast<int32_t>(m_records.size()); }
    bool Empty() const { return m_records.empty(); }

    // Precondition: 0 <= index < Count().
    ImageEntry Entry(int32_t index) const;

    // Appends folder + "/" + name (no second "/" when the folder ends in one)
    // with its derived offsets.
    void Append(std::string_view folder, std::string_view name);

    // Orders the entries [first, end) ascending by file name, bytes compared
    // as unsigned values; a name that is a prefix of another comes first.
    // Names within one folder are unique, so the order is total.
    void SortNames(int32_t first, int32_t end);

    // A run of entries [first, end).
    struct Range {
        int32_t first;
        int32_t end;
    };
    // Puts the ranges one after the other in the order given; together they
    // must cover every entry once. Only the records move, not the paths.
    void Arrange(const std::vector<Range>& ranges);

    // Index of the first entry whose path equals `path`, or -1.
    int32_t Find(std::string_view path) const;

    // Releases everything (not just the count).
    void Release();

  private:
    struct Record {
        size_t pathOffset;
        uint32_t pathLength;
        uint32_t videoPrefixLength;
        uint32_t folderPrefixLength;
    };

    std::string_view PathOf(const Record& record) const {
        return {m_pathBytes.data() + record.pathOffset, record.pathLength};
    }

    std::vector<Record> m_records;
    std::string m_pathBytes;
};

}  // namespace tofra
