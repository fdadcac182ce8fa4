// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters take two cells of a fixed character pitch: the East Asian
// wide and full-width ones (the characters the old code page stored in two
// bytes).
#pragma once

namespace tofra {

bool IsWideCharacter(char32_t character);

}  // namespace tofra
