// SPDX-License-Identifier: GPL-3.0-or-later
// The file name search: ASCII case folding and the matching that brings the
// hits to the front of the display order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/image_table.h"
#include "viewer/core/similarity.h"

namespace tofra {

// A copy of `text` with the ASCII capitals A–Z in lower case. Every other
// byte stays; bytes 0x41–0x5A never occur inside a UTF-8 multi-byte
// character, so those pass unchanged.
std::string FoldToLower(std::string_view text);

// The search over one image list. The entries' paths are never changed: the
// search matches folded copies, which it makes once per list and kind (file
// names, whole paths) and keeps until Reset(). Main-window thread.
class NameSearch {
  public:
    // 0 nothing folded, 1 the file names of all entries, 2 their whole paths.
    int caseFoldState() const { return m_caseFoldState; }

    // For a rebuilt list: forget the folded copies.
    void Reset();

    // The entries whose folded file name (or whole path, with
    // includeFolders) contains `text` (an empty text is in every string), in
    // ascending index order, then all others ascending; matchCount is the
    // number of hits. nullopt when nothing matches. `text` is expected in
    // lower case, as the dialog delivers it.
    std::optional<Grouping> Search(const ImageTable& table, std::string_view text,
                                   bool includeFolders);

  private:
    int m_caseFoldState = 0;
    // Folded copies by entry index: the file names (state 1) or the whole paths (state 2).
    std::vector<std::string> m_folded;
};

}  // namespace tofra
