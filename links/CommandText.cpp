/*
 * A text passes only when it is non-empty, at most kMaxCommand characters long, and every
 * character lies in 0x20 to 0x7E.
 */
#include "links/CommandText.h"

#include <algorithm>

namespace links {

bool is_command_text(const QString& text) {
  return !text.isEmpty() && text.size() <= kMaxCommand &&
         std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

}  // namespace links
